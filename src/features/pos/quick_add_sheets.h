#pragma once

#include "core/api/pos_api.h"
#include "features/pos/quick_add_states.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class BusyButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

// One row of a quick-add form: the caption (with a blue " *" when required), the input below it
// and the check's message under the input.
class SheetField : public QWidget
{
    Q_OBJECT
public:
    SheetField(const QString &caption, bool required, QWidget *input, QWidget *parent = nullptr);

    QWidget *input() const { return m_input; }
    QString error() const;
    void setError(const QString &message);

private:
    QLabel *m_caption;
    QWidget *m_input;
    QLabel *m_error;
};

// The blue header of the quick-add sheets: icon, title, a line under it, and a close icon.
class QuickAddHeader : public QFrame
{
    Q_OBJECT
public:
    QuickAddHeader(const QString &iconName, const QString &title, const QString &line, QWidget *parent = nullptr);

signals:
    void closeRequested();
};

// "Add New Customer": the name and the optional fields the customer form settings switch on.
// "Save & Select" creates the customer (texts trimmed, hidden fields sent empty) and hands it back;
// a failure keeps everything typed and shows the error in a red snack bar.
class AddCustomerSheet : public QWidget
{
    Q_OBJECT
public:
    // fields: the enabled optional keys ("mobile", "address", "gst", "pan", "location", "pincode").
    AddCustomerSheet(PosApi api, qint64 companyId, const QStringList &fields, const QString &initialName,
                     QWidget *parent = nullptr);

    // Loads the field settings, opens the sheet and waits: the created customer, or none.
    static QCoro::Task<std::optional<LookupItem>> open(QWidget *anchor, PosApi api, qint64 companyId,
                                                       QString initialName = {});

    // The input of a key ("name" or one of the optional keys); null when the row is hidden.
    QLineEdit *input(const QString &key) const;
    SheetField *field(const QString &key) const;
    BusyButton *saveButton() const { return m_save; }
    bool isSaving() const { return m_state->isSaving(); }
    // Something differs from what the sheet opened with: a dismissal asks before dropping it.
    bool hasChanges() const;
    CustomerCreateState *state() const { return m_state; }

    QCoro::Task<> save();

signals:
    void created(const LookupItem &customer);
    void closeRequested();

private:
    CustomerCreateState *m_state;
    qint64 m_companyId;
    QHash<QString, SheetField *> m_fields;
    QString m_initialName;
    BusyButton *m_save;
};

// "Add New Product": name, HSN, rates, GST, opening stock, unit and group (a new group can be made
// from the "New" chip), and an optional sub-unit. "Save & Add to Cart" creates the product and
// hands it back.
class AddProductSheet : public QWidget
{
    Q_OBJECT
public:
    AddProductSheet(PosApi api, qint64 companyId, const QList<LookupItem> &units, const QList<LookupItem> &groups,
                    const QString &initialName, QWidget *parent = nullptr);

    // Reads the groups as the server keeps them now; none when they could not be read.
    using GroupReader = GroupCreateState::GroupReader;

    // Opens the sheet and waits: the created product, or none. Each group made from the "New"
    // chip is handed to onGroupCreated at once; a group whose reply was lost is looked for in the
    // groups readGroups gives, and the picker lists them as read.
    static QCoro::Task<std::optional<PosProduct>>
    open(QWidget *anchor, PosApi api, qint64 companyId, QList<LookupItem> units, QList<LookupItem> groups,
         QString initialName, std::function<void(const LookupItem &)> onGroupCreated, GroupReader readGroups = {});

    QLineEdit *nameInput() const { return m_name; }
    QLineEdit *hsnInput() const { return m_hsn; }
    QLineEdit *rateInput() const { return m_rate; }
    QLineEdit *gstInput() const { return m_gst; }
    QLineEdit *purchaseRateInput() const { return m_purchaseRate; }
    QLineEdit *openingStockInput() const { return m_openingStock; }
    QLineEdit *qtyPerUnitInput() const { return m_qtyPerUnit; }
    QLineEdit *subUnitInput() const { return m_subUnit; }
    QComboBox *unitBox() const { return m_unit; }
    QComboBox *groupBox() const { return m_group; }
    QCheckBox *multiUnitSwitch() const { return m_multiUnit; }
    QToolButton *newGroupChip() const { return m_newGroup; }
    QLabel *multiUnitLine() const { return m_unitLine; }
    SheetField *nameField() const { return m_nameField; }
    SheetField *rateField() const { return m_rateField; }
    SheetField *unitField() const { return m_unitField; }
    BusyButton *saveButton() const { return m_save; }
    ProductCreateState *state() const { return m_state; }
    std::optional<LookupItem> unit() const;
    std::optional<LookupItem> group() const;

    // Lists the group unless its id is there, and selects it.
    void addGroup(const LookupItem &group);
    // Lists these groups in the picker: the one chosen before stays chosen when it is still
    // listed, else the first is.
    void setGroups(const QList<LookupItem> &groups);
    // Where groups are read again after a "New" group whose reply was lost; none: not read, and
    // such a group is not sent again from the dialog.
    void setGroupReader(GroupReader reader) { m_readGroups = std::move(reader); }
    bool isSaving() const { return m_state->isSaving(); }
    // Something differs from what the sheet opened with: a dismissal asks before dropping it.
    bool hasChanges() const;

    QCoro::Task<> save();
    QCoro::Task<> newGroup();

signals:
    void created(const PosProduct &product);
    void groupCreated(const LookupItem &group);
    void closeRequested();

private:
    void refreshMultiUnit();
    QString snapshot() const;

    ProductCreateState *m_state;
    qint64 m_companyId;
    QList<LookupItem> m_units;
    QList<LookupItem> m_groups;
    GroupReader m_readGroups;
    QString m_initial;

    QLineEdit *m_name;
    QLineEdit *m_hsn;
    QLineEdit *m_rate;
    QLineEdit *m_gst;
    QLineEdit *m_purchaseRate;
    QLineEdit *m_openingStock;
    QLineEdit *m_qtyPerUnit;
    QLineEdit *m_subUnit;
    QComboBox *m_unit;
    QComboBox *m_group;
    QCheckBox *m_multiUnit;
    QToolButton *m_newGroup;
    QFrame *m_multiBox;
    QWidget *m_multiFields;
    QLabel *m_unitLine;
    SheetField *m_nameField;
    SheetField *m_rateField;
    SheetField *m_gstField;
    SheetField *m_purchaseRateField;
    SheetField *m_openingStockField;
    SheetField *m_qtyPerUnitField;
    SheetField *m_unitField;
    BusyButton *m_save;
};

// "New Group": one name field; "Create" makes the group (2 characters at least) and closes with it.
// A group whose reply was lost is looked for in the groups the reader gives: the dialog closes on
// it when it is there, and a second "Create" looks again before it sends the name once more.
class NewGroupDialog : public OverlayDialog
{
    Q_OBJECT
public:
    NewGroupDialog(QWidget *anchor, PosApi api, qint64 companyId);

    // Opens the dialog and waits: the created group, or none.
    static QCoro::Task<std::optional<LookupItem>> ask(QWidget *anchor, PosApi api, qint64 companyId);
    // The same for a dialog the caller made (and connected).
    static QCoro::Task<std::optional<LookupItem>> ask(NewGroupDialog *dialog);
    void setGroupReader(GroupCreateState::GroupReader reader) { m_state->setGroupReader(std::move(reader)); }

    QLineEdit *nameInput() const { return m_name; }
    BusyButton *createButton() const { return m_create; }
    GroupCreateState *state() const { return m_state; }

    QCoro::Task<> create();

signals:
    void created(const LookupItem &group);

private:
    GroupCreateState *m_state;
    QLineEdit *m_name;
    BusyButton *m_create;
};
