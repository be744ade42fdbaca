#pragma once

#include "core/models/cart_models.h"
#include "core/utils/number_input.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class BusyButton;
class PosScreenState;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The last step of a voucher: totals, the bill discount, cash and online amounts, the bank of
// the online payment, the walk-in customer's details, change or due, the printer and the save.
// The amounts and walk-in details are the screen's (state); the discount typed here reaches the
// screen only when the save is pressed, but the amounts the screen filled in follow the total it
// makes meanwhile.
class PaymentSheet : public QWidget
{
    Q_OBJECT
public:
    // The screen's save: true when stored; false when nothing was stored; raises the error to show.
    using SaveAction = std::function<QCoro::Task<bool>()>;

    PaymentSheet(PosScreenState *state, SaveAction onSave, std::function<void()> onSelectPrinter,
                 QWidget *parent = nullptr);
    ~PaymentSheet() override;

    // The sheet's totals, with its own discount input and percent flag.
    SaleTotals totals() const;
    double discountInput() const;
    bool isPercent() const { return m_isPercent; }
    // Writes a flat discount with its paise (11.80), a whole one without (500).
    static QString flatDiscountText(double amount);
    // Writes a percentage with one decimal, or two when it has a second (10.0, 12.35).
    static QString percentDiscountText(double percent);

    QLabel *titleLabel() const { return m_title; }
    QLabel *itemCountLabel() const { return m_itemCount; }
    QLabel *subTotalLabel() const { return m_subTotal; }
    QLabel *gstLabel() const { return m_gst; }
    QPushButton *percentChip() const { return m_percentChip; }
    QPushButton *flatChip() const { return m_flatChip; }
    QLineEdit *discountField() const { return m_discount; }
    QLabel *discountAmountLabel() const { return m_discountAmount; }
    // Why the typed discount is refused; hidden while it is accepted.
    QLabel *discountErrorLabel() const { return m_discountError; }
    // The discount a stored bill carries while the discount field is off: a row that reads it,
    // so that the rows add up to the total; hidden otherwise.
    QWidget *carriedDiscountRow() const { return m_carriedDiscountRow; }
    QLabel *carriedDiscountLabel() const { return m_carriedDiscount; }
    QWidget *roundOffRow() const { return m_roundOffRow; }
    QLabel *roundOffLabel() const { return m_roundOff; }
    QLabel *totalCaption() const { return m_totalCaption; }
    QLabel *discountNote() const { return m_discountNote; }
    QLabel *grandTotalLabel() const { return m_grandTotal; }
    QLineEdit *cashField() const { return m_cash; }
    QLineEdit *onlineField() const { return m_online; }
    // Why the cash or online amount typed is refused (the first that is); hidden while both read.
    QLabel *paidErrorLabel() const { return m_paidError; }
    QWidget *cashCustomerBox() const { return m_cashCustomerBox; }
    QLineEdit *cashNameField() const { return m_cashName; }
    QLineEdit *cashPhoneField() const { return m_cashPhone; }
    QComboBox *bankBox() const { return m_bank; }
    QFrame *changeBox() const { return m_changeBox; }
    QFrame *dueBox() const { return m_dueBox; }
    QLabel *changeLabel() const { return m_change; }
    QLabel *dueLabel() const { return m_due; }
    QFrame *errorBox() const { return m_errorBox; }
    QLabel *errorLabel() const { return m_error; }
    QPushButton *printerButton() const { return m_printer; }
    BusyButton *saveButton() const { return m_save; }
    // The total, change or due, the message of a refused save and the save button, laid out last
    // in the sheet; a bottom sheet holding the sheet keeps it in sight (BottomSheet::setFooter).
    QWidget *footer() const { return m_footer; }
    bool isSaving() const { return m_saving; }
    // The user typed into one of the sheet's fields (the discount, an amount, the walk-in details).
    bool hasTypedInput() const { return m_typed; }

    // Runs the save as the button does (tests use it too).
    QCoro::Task<> save();
    // Where the keyboard starts once the sheet is shown: on the save when the payment is already
    // filled in (preferSave) and the save shows without scrolling, else on the cash amount. The
    // sheet shows its top either way (title, discount), never scrolled down to a focused save.
    void startKeyboard(bool preferSave);

signals:
    void savingChanged(bool saving);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The constructor's parts, in the order the sheet lays them out (and Tab walks them).
    void buildHeader(QVBoxLayout *col); // icon, title, item count
    void buildDiscount(QVBoxLayout *col); // subtotal, GST, the discount (field or row) and the round off
    void buildTotalBox(QVBoxLayout *fcol); // the grand total in the footer
    void buildPayment(QVBoxLayout *col); // cash, online, walk-in customer, bank
    void buildBalance(QVBoxLayout *fcol); // change or due in the footer
    void buildPrinterAndError(QVBoxLayout *col, QVBoxLayout *fcol);
    void buildSave(QVBoxLayout *fcol);
    // Fields to the state, the keys of the save, the state back to the fields.
    void wire();
    void rebuild();
    // The figures of rebuild; raises AmountRangeError when they add up beyond what Money counts.
    void showFigures();
    void refreshPrinter();
    void setPercent(bool percent);
    void showError(const std::optional<QString> &text);
    void revealBank();
    // Asks before a new bill whose last save got no answer is sent again; true on "Save Again".
    QCoro::Task<bool> askSaveAgain();
    NumberReading discountReading() const;
    std::optional<QString> discountError() const;
    // The first paid amount its field refuses, with the words saying why; none while both read.
    std::optional<std::pair<QLineEdit *, QString>> paidRefusal() const;

    QPointer<PosScreenState> m_state;
    SaveAction m_onSave;
    std::function<void()> m_onSelectPrinter;
    bool m_isPercent = true;
    bool m_saving = false;
    // The question before a save sent again is open.
    bool m_asking = false;
    bool m_onlineEntered = false;
    bool m_typed = false;
    // The figures last added up beyond what Money counts; the error box says so.
    bool m_figuresOutOfRange = false;

    QLabel *m_title;
    QLabel *m_itemCount;
    QLabel *m_subTotal;
    QLabel *m_gst;
    QWidget *m_discountBox;
    QPushButton *m_percentChip;
    QPushButton *m_flatChip;
    QLineEdit *m_discount;
    QLabel *m_discountAmount;
    QLabel *m_discountError;
    QWidget *m_carriedDiscountRow;
    QLabel *m_carriedDiscount;
    QWidget *m_roundOffRow;
    QLabel *m_roundOff;
    QFrame *m_totalBox;
    QLabel *m_totalCaption;
    QLabel *m_discountNote;
    QLabel *m_grandTotal;
    QLineEdit *m_cash;
    QLineEdit *m_online;
    QLabel *m_paidError;
    QWidget *m_cashCustomerBox;
    QLineEdit *m_cashName;
    QLineEdit *m_cashPhone;
    QLineEdit *m_cashAddress;
    QComboBox *m_bank;
    QFrame *m_changeBox;
    QLabel *m_change;
    QFrame *m_dueBox;
    QLabel *m_due;
    QFrame *m_errorBox;
    QLabel *m_error;
    QPushButton *m_printer;
    BusyButton *m_save;
    QWidget *m_footer;
    QList<QShortcut *> m_footerKeys;
};
