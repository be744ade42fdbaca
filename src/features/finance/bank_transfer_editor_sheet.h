#pragma once

#include "core/api/pos_api.h"
#include "core/models/cash_bank_models.h"
#include "core/models/session.h"
#include "core/utils/number_input.h"
#include "features/finance/entry_editor_sheet.h"
#include "features/finance/entry_editor_states.h"

#include <QCoroTask>
#include <optional>

class BookSegments;
class BusyButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// The bank entry editor: a cash deposit ("Deposite"), a cash withdrawal ("Withdraw") or a
// transfer between two banks ("Contra"), new or edited. It offers the bank accounts of the
// opener's last book reply, previews how cash and the banks move, warns when the amount exceeds
// the balance it comes from, checks the input and saves; saved() follows a successful save.
//
// An edited transfer is two book rows (one per bank) under one id. The editor takes the other row
// when the opener has it, so an untouched edit keeps both banks; a bank it cannot tell stays unset
// and the save asks for it rather than re-pointing the entry to some other bank.
class BankTransferEditorSheet : public EntryEditorSheet
{
    Q_OBJECT
public:
    struct Input
    {
        QList<CashBankAccountSummary> accounts;
        std::optional<CashBankBookRow> row; // none: a new entry
        std::optional<QString> entry; // the type asked for
        std::optional<CashBankBookRow> otherRow; // the edited entry's other row, when loaded
    };

    BankTransferEditorSheet(PosApi api, Session session, Input input, QWidget *parent = nullptr);

    // Shows the editor as a bottom sheet over the anchor's window; true after a save, false when
    // dismissed.
    static QCoro::Task<bool> open(QWidget *anchor, PosApi api, Session session, Input input);

    // "Deposite" for none and every text but "withdraw" and "contra" (any letter case).
    static QString normalizeType(const std::optional<QString> &type);
    QString heading() const;

    // ---- what the sheet holds ----
    QString type() const { return m_type; }
    std::optional<qint64> bankId() const { return m_bankId; }
    std::optional<qint64> fromBankId() const { return m_fromBankId; }
    std::optional<qint64> toBankId() const { return m_toBankId; }
    BankTransferSaveState *state() const { return m_state; }
    double amountValue() const;
    QString warning() const;
    // The preview lines as "label: before -> after".
    QStringList previewLines() const;

    // ---- user actions ----
    void chooseType(const QString &type);
    void chooseBank(std::optional<qint64> id);
    void chooseFromBank(std::optional<qint64> id);
    void chooseToBank(std::optional<qint64> id);

    QLineEdit *amountField() const { return m_amount; }
    QPlainTextEdit *narrationField() const { return m_narration; }
    QComboBox *bankBox() const { return m_bankBox; }
    QComboBox *toBankBox() const { return m_toBox; }
    BusyButton *saveButton() const { return m_save; }
    BookSegments *typeSegments() const { return m_types; }

protected:
    void refresh() override;
    bool takeFields(double amount) override;
    QString fingerprint() const override;

private:
    QList<CashBankAccountSummary> banks() const;
    const CashBankAccountSummary *cash() const;
    const CashBankAccountSummary *bank(std::optional<qint64> id) const;
    std::optional<qint64> firstBankId(std::optional<qint64> other = std::nullopt) const;
    double afterBalance(const CashBankAccountSummary *account) const;
    void fillBankBox(QComboBox *box, std::optional<qint64> held, std::optional<qint64> excludeId) const;

    BankTransferSaveState *m_state;
    Input m_input;
    QString m_type;
    std::optional<qint64> m_bankId;
    std::optional<qint64> m_fromBankId;
    std::optional<qint64> m_toBankId;

    BookSegments *m_types = nullptr;
    QWidget *m_contraBox = nullptr;
    QWidget *m_singleBox = nullptr;
    QComboBox *m_bankBox = nullptr;
    QComboBox *m_fromBox = nullptr;
    QComboBox *m_toBox = nullptr;
    QPushButton *m_dateRow = nullptr;
    QPlainTextEdit *m_narration = nullptr;
    QVBoxLayout *m_preview = nullptr;
    QLabel *m_warning = nullptr;
    BusyButton *m_save = nullptr;
};
