#pragma once

#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "features/stock_item/stock_item_save_state.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class BusyButton;
class ProductImageCache;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "New Stock Item" / "Edit Stock Item": the product master form, shown in a bottom sheet over the
// product list. "Save Item" sends the whole product (POST for a new one, PUT for an edit) and the
// sheet closes with true; a refusal shows the server's message at the top and keeps every entry.
class StockItemFormSheet : public QWidget
{
    Q_OBJECT
public:
    // images: where the product's picture comes from (null: the sheet keeps a small cache of its own).
    StockItemFormSheet(PosApi api, Session session, StockItemLookups lookups, std::optional<StockItem> item,
                       ProductImageCache *images = nullptr, QWidget *parent = nullptr);

    // Opens the sheet over anchor's window and waits: true once the product was saved.
    static QCoro::Task<bool> open(QWidget *anchor, PosApi api, Session session, StockItemLookups lookups,
                                  std::optional<StockItem> item, ProductImageCache *images = nullptr);

    QCoro::Task<> save();

    bool isSaving() const { return m_state->isSaving(); }
    StockItemSaveState *state() const { return m_state; }
    std::optional<QString> error() const { return m_error; }
    QString title() const;
    QLineEdit *nameInput() const { return m_name; }
    QLineEdit *saleRateInput() const { return m_saleRate; }
    QLineEdit *qtyPerUnitInput() const { return m_qtyPerUnit; }
    QComboBox *groupBox() const { return m_group; }
    QComboBox *unitBox() const { return m_unit; }
    QComboBox *branchBox() const { return m_branch; }
    QComboBox *commissionTypeBox() const { return m_commissionType; }
    QComboBox *stockTrackingBox() const { return m_stockTracking; }
    BusyButton *saveButton() const { return m_save; }
    // The save and its key: the part a bottom sheet keeps in sight while the fields scroll.
    QWidget *footer() const { return m_footer; }
    QPushButton *chooseButton() const { return m_choose; }
    QPushButton *optionalToggle() const { return m_optionalToggle; }
    QLabel *errorLabel() const { return m_errorText; }
    QLabel *imagePreview() const { return m_preview; }
    // The address of the product's picture; empty for a new product or one without a picture.
    QUrl initialImageUrl() const { return m_imageUrl; }
    // Something was typed or picked since the sheet opened: closing it other than by a save asks
    // first (the sheet's discard check).
    bool hasChanges() const { return fingerprint() != m_unchanged; }

signals:
    void saved();

private:
    // A number field as it opened: its text and the value it sends while that text stands.
    struct OpenedNumber
    {
        QLineEdit *edit;
        QString text;
        double value;
    };

    QString fingerprint() const;
    // Shows a stored number in its field: a quantity as stored, anything else to two decimals.
    void showNumber(QLineEdit *edit, double stored, bool quantity);
    // The value a field sends while it holds the text it opened with; none once it was edited.
    std::optional<double> untouchedValue(const QLineEdit *edit) const;
    void setError(const std::optional<QString> &message);
    void setShowOptional(bool show);
    void refreshPreview();
    QCoro::Task<> pickImage();
    QLineEdit *addLine(const QString &hint, const QString &icon, bool numeric);
    QComboBox *addCombo(const QString &hint);
    QWidget *labelled(QWidget *input, const QString &caption);

    StockItemSaveState *m_state;
    Session m_session;
    StockItemLookups m_lookups;
    std::optional<StockItem> m_item;
    QPointer<ProductImageCache> m_images;
    QUrl m_imageUrl;

    // Held as the product had them until the user picks an entry: the drop-downs show "None" and
    // "Fixed" for types they do not list, but an untouched form sends the stored type back.
    QString m_subUnit;
    QString m_stockTrackingType;
    QString m_commissionTypeValue;
    bool m_showOptional = false;
    std::optional<QString> m_error;
    QList<OpenedNumber> m_openedNumbers;
    QString m_unchanged;

    QFrame *m_errorBox;
    QLabel *m_errorText;
    QLabel *m_preview;
    QLabel *m_imageLine;
    QPushButton *m_choose;
    QLineEdit *m_name;
    QComboBox *m_group;
    QComboBox *m_unit;
    QLineEdit *m_saleRate;
    QLineEdit *m_purchaseRate;
    QLineEdit *m_openingStock;
    QComboBox *m_branch;
    QLineEdit *m_barcode;
    QLineEdit *m_hsn;
    QLineEdit *m_gstRate;
    QCheckBox *m_active;
    QPushButton *m_optionalToggle;
    QWidget *m_optional;
    QPlainTextEdit *m_description;
    QComboBox *m_subUnitBox;
    QLineEdit *m_qtyPerUnit;
    QComboBox *m_stockTracking;
    QLineEdit *m_commission;
    QComboBox *m_commissionType;
    BusyButton *m_save;
    QWidget *m_footer;
};
