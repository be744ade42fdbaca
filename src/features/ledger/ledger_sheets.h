#pragma once

#include "core/api/pos_api.h"
#include "features/ledger/ledger_form_state.h"
#include "features/ledger/ledger_load_states.h"
#include "core/models/ledger_models.h"
#include "core/models/session.h"
#include "core/platform/platform.h"
#include "shared/reports/report_list_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class BusyButton;
class ErrorView;
class ExportMenuButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;
class ProgressRing;

// The look the ledger list and its sheets share.
namespace ledgers {
// A text field with its hint inside, an optional leading icon, a white fill and a rounded
// outline that turns blue on focus. The hint is also the field's name for screen readers.
void styleInput(QLineEdit *field, const QString &hint, const QString &iconName = {});
void styleCombo(QComboBox *box, const QString &hint);
// A filled blue button at least 84 wide and minHeight high.
void styleInlineFilledButton(QPushButton *button, int minHeight = 44);
} // namespace ledgers

// The form a ledger is added or edited in. It saves on the server and then emits saved(); the
// opener closes it and reloads. Closing it any other way saves nothing.
class LedgerFormSheet : public QWidget
{
    Q_OBJECT
public:
    LedgerFormSheet(PosApi api, Session session, QString type, QList<LedgerGroup> groups,
                    std::optional<LedgerParty> ledger, QWidget *parent = nullptr);

    QCoro::Task<> save();

    QLineEdit *nameField() const { return m_name; }
    QComboBox *groupBox() const { return m_group; }
    QLineEdit *mobileField() const { return m_mobile; }
    QLineEdit *openingField() const { return m_opening; }
    QLineEdit *locationField() const { return m_location; }
    QCheckBox *billByBillSwitch() const { return m_billByBill; }
    QPushButton *moreButton() const { return m_more; }
    BusyButton *saveButton() const { return m_save; }
    QLabel *errorBox() const { return m_error; }
    QLabel *titleLabel() const { return m_title; }
    bool isSaving() const { return m_state->isSaving(); }
    std::optional<qint64> groupId() const { return m_groupId; }
    LedgerFormState *state() const { return m_state; }
    // Something was typed or chosen since the form opened that no save has sent.
    bool hasChanges() const { return fingerprint() != m_unchanged; }

signals:
    void saved();

private:
    // Every field as the user sees it, to tell an untouched form from a changed one.
    QString fingerprint() const;
    void showOptional(bool shown);
    void setError(const std::optional<QString> &text);
    void showState();

    LedgerFormState *m_state;
    QString m_type;
    std::optional<LedgerParty> m_ledger;
    std::optional<qint64> m_groupId;
    bool m_optionalShown = false;
    QString m_unchanged;

    QLabel *m_title = nullptr;
    QLabel *m_error = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_group = nullptr;
    QLineEdit *m_mobile = nullptr;
    QLineEdit *m_opening = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_gst = nullptr;
    QCheckBox *m_billByBill = nullptr;
    QPushButton *m_more = nullptr;
    QWidget *m_optional = nullptr;
    QLineEdit *m_location = nullptr;
    QLineEdit *m_pan = nullptr;
    QLineEdit *m_pincode = nullptr;
    BusyButton *m_save = nullptr;
};

// A small sheet: a title, one text field and "Save", which emits saved with the trimmed text.
class LedgerMiniSheet : public QWidget
{
    Q_OBJECT
public:
    LedgerMiniSheet(const QString &title, const QString &hint, const QString &text, QWidget *parent = nullptr);
    QLineEdit *field() const { return m_field; }
    QPushButton *saveButton() const { return m_save; }
    // The name differs from what the sheet opened with.
    bool hasChanges() const;

signals:
    void saved(const QString &text);

private:
    QString m_initial;
    QLineEdit *m_field;
    QPushButton *m_save;
};

// The groups of one ledger type: lists them, adds one, renames one; never deletes.
class LedgerGroupManagerSheet : public QWidget
{
    Q_OBJECT
public:
    LedgerGroupManagerSheet(PosApi api, qint64 companyId, QString type, QList<LedgerGroup> groups,
                            QWidget *parent = nullptr);

    // Opens the name sheet for a new group (none) or a rename; its "Save" sends the name.
    void edit(const std::optional<LedgerGroup> &group);
    // Sends a name of at least 2 characters (trimmed) and reloads the groups.
    QCoro::Task<> saveGroup(std::optional<LedgerGroup> group, QString name);

    const QList<LedgerGroup> &groups() const { return m_state->groups(); }
    bool isBusy() const { return m_state->isBusy(); }
    LedgerGroupsState *state() const { return m_state; }
    QPushButton *addButton() const { return m_add; }
    // The edit button of the group at index, or null.
    QToolButton *editButton(int index) const { return m_editButtons.value(index); }

private:
    void refresh();

    LedgerGroupsState *m_state;
    QString m_type;

    QPushButton *m_add = nullptr;
    ProgressRing *m_ring = nullptr;
    QWidget *m_listHost = nullptr;
    QVBoxLayout *m_list = nullptr;
    QList<QToolButton *> m_editButtons;
    // The group whose Edit button had the focus before a rebuild; none: Add had it.
    std::optional<qint64> m_focusGroup;
};

using LedgerStatementModel = ReportListModel<LedgerStatementItem>;

// One ledger: its figures and its statement as the server keeps it, "Full Statement", and the
// statement as a PDF to print or share.
class LedgerDetailSheet : public QWidget
{
    Q_OBJECT
public:
    LedgerDetailSheet(PosApi api, Session session, Platform platform, LedgerParty ledger, QWidget *parent = nullptr);

    // Runs on opening and from "Retry".
    QCoro::Task<> load();
    // "print" or "share"; nothing while one runs or while no rows are shown.
    QCoro::Task<> printOrShare(QString action);
    // Closes the sheet and opens the party's statement as a page.
    void openFullStatement();
    // The widget "Full Statement" pushes its page from (the ledger list); the sheet itself when unset.
    void setPageAnchor(QWidget *anchor) { m_pageAnchor = anchor; }

    const QList<LedgerStatementItem> &rows() const { return m_rows->rows(); }
    bool isBusy() const { return m_busy; }
    LedgerStatementState *state() const { return m_state; }
    // "loading", "error", "empty" or "content".
    QString bodyView() const;
    ErrorView *errorView() const { return m_errorView; }
    ReportListView *list() const { return m_list; }
    QPushButton *fullStatementButton() const { return m_fullStatement; }
    QLabel *detailsLabel() const { return m_details; }

    static QString accessibleText(const LedgerStatementItem &item);

    QSize sizeHint() const override { return {640, 4000}; }
    QSize minimumSizeHint() const override { return {300, 240}; }

signals:
    void closeRequested();

private:
    LedgerStatementState *m_state;
    Session m_session;
    Platform m_platform;
    LedgerParty m_ledger;
    QPointer<QWidget> m_pageAnchor;
    bool m_busy = false;

    QLabel *m_details = nullptr;
    QPushButton *m_fullStatement = nullptr;
    ExportMenuButton *m_actions = nullptr;
    QStackedLayout *m_body = nullptr;
    QWidget *m_loadingView = nullptr;
    ErrorView *m_errorView = nullptr;
    QWidget *m_emptyView = nullptr;
    LedgerStatementModel *m_rows = nullptr;
    ReportListView *m_list = nullptr;
};
