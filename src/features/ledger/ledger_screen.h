#pragma once

#include "core/platform/platform.h"
#include "features/ledger/ledger_screen_state.h"
#include "features/ledger/ledger_sheets.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class AppBar;
class BottomSheet;
class ErrorView;
class ExportMenuButton;
class ProgressRing;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QToolButton;
class ReportListView;
class ReportScaffold;
class ReportScrollPage;

namespace ledgers {
class LedgerRowDelegate;
} // namespace ledgers

// The screen at "/ledgers?type=...": the ledgers (party master accounts) of customers, creditors
// ("Creditor" exactly) or reference parties ("Reference" exactly), 50 at a time, narrowed by a
// search and a ledger group. From it ledgers are added, edited, opened and deleted, the groups
// of the type kept, and every matching ledger printed or shared as PDF or CSV.
class LedgerScreen : public QWidget
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // Windows at least this wide show the ledgers as a table, narrower ones as cards.
    static constexpr int tableWidth = 760;

    LedgerScreen(PosApi api, Session session, Platform platform, const QString &type, Clock clock = {},
                 QWidget *parent = nullptr);
    ~LedgerScreen() override;

    LedgerScreenState *state() const { return m_state; }
    AppBar *appBar() const { return m_appBar; }
    ExportMenuButton *exportMenu() const { return m_exportMenu; }
    QToolButton *groupsButton() const { return m_groupsAction; }
    QToolButton *refreshButton() const { return m_refresh; }
    QPushButton *newButton() const { return m_new; }
    QLineEdit *searchField() const { return m_search; }
    QComboBox *groupBox() const { return m_group; }
    QPushButton *addButton() const { return m_add; }
    ReportListView *list() const { return m_list; }
    ReportScrollPage *page() const;
    ErrorView *errorView() const;
    QLabel *headerCount() const { return m_headerCount; }
    QLabel *inlineStatus() const { return m_statusText; }
    QWidget *emptyCard() const { return m_empty; }
    QWidget *tableHeader() const { return m_tableHeader; }
    QWidget *footer() const { return m_footer; }
    QLabel *footerText() const { return m_footerText; }
    QPushButton *loadMoreButton() const { return m_loadMore; }
    // "loading", "error" or "content".
    QString bodyView() const;
    bool showsTable() const;

    // The sheet open now (or null).
    LedgerFormSheet *formSheet() const { return m_form; }
    LedgerGroupManagerSheet *groupSheet() const { return m_groups; }
    LedgerDetailSheet *detailSheet() const { return m_detail; }

    // The export menu's actions ("print", "pdf", "csv"); each ends when its export has ended.
    QCoro::Task<> exportAs(QString value);
    void openForm(const std::optional<LedgerParty> &ledger);
    void openDetail(const LedgerParty &ledger);
    void manageGroups();
    // Asks "Delete Ledger?" and deletes on "Delete".
    QCoro::Task<> deleteLedger(LedgerParty ledger);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildFilters(QWidget *parent);
    void refresh();
    void fillGroups();
    void placeNewButton();
    void toast(const QString &text);
    void onRowActivated(int row, const QString &part);
    void showRowMenu(int row, const QPoint &at);
    BottomSheet *presentSheet(QWidget *content, qreal heightFactor);

    LedgerScreenState *m_state;
    Platform m_platform;
    Clock m_clock;

    AppBar *m_appBar = nullptr;
    ExportMenuButton *m_exportMenu = nullptr;
    QToolButton *m_groupsAction = nullptr;
    QToolButton *m_refresh = nullptr;
    QPushButton *m_new = nullptr;
    ReportScaffold *m_scaffold = nullptr;
    QLabel *m_headerTitle = nullptr;
    QLabel *m_headerCount = nullptr;
    QLineEdit *m_search = nullptr;
    ProgressRing *m_searchRing = nullptr;
    QComboBox *m_group = nullptr;
    QPushButton *m_add = nullptr;
    QWidget *m_status = nullptr;
    QLabel *m_statusText = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_tableHeader = nullptr;
    ReportListView *m_list = nullptr;
    ledgers::LedgerRowDelegate *m_delegate = nullptr;
    QWidget *m_footer = nullptr;
    QLabel *m_footerText = nullptr;
    QBoxLayout *m_footerRow = nullptr;
    QPushButton *m_loadMore = nullptr;
    QList<LedgerGroup> m_shownGroups;

    QPointer<LedgerFormSheet> m_form;
    QPointer<LedgerGroupManagerSheet> m_groups;
    QPointer<LedgerDetailSheet> m_detail;
    QPointer<BottomSheet> m_sheet;
};
