#pragma once

#include "core/platform/platform.h"
#include "features/ledger/due_detail_sheet.h"
#include "features/ledger/due_screen_state.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class AppBar;
class BottomSheet;
class ChoiceChip;
class EmptyView;
class ErrorView;
class ExportMenuButton;
class QBoxLayout;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedLayout;
class QToolButton;
class ReportListView;
class ReportScaffold;
class ReportScrollPage;

namespace dues {
class MetricCard;
class DueRowDelegate;
} // namespace dues

// The screen at "/dues?type=...": the dues of customers (or, for the type "Creditor" exactly,
// creditors) over a period with the server's totals, the parties 50 at a time, narrowed by
// search, ledger group, period and status. A row opens the party's due detail sheet; the export
// menu prints or shares every matching party as PDF or CSV.
class DueScreen : public QWidget
{
    Q_OBJECT
public:
    using Clock = DueScreenState::Clock;

    DueScreen(PosApi api, Session session, Platform platform, const QString &type, Clock clock = {},
              QWidget *parent = nullptr);
    ~DueScreen() override;

    DueScreenState *state() const { return m_state; }
    AppBar *appBar() const { return m_appBar; }
    ExportMenuButton *exportMenu() const { return m_exportMenu; }
    QToolButton *refreshButton() const { return m_refresh; }
    ReportListView *list() const { return m_list; }
    ReportScrollPage *page() const;
    QLineEdit *searchField() const { return m_search; }
    QPushButton *clearButton() const { return m_clear; }
    QComboBox *groupBox() const { return m_group; }
    QPushButton *periodButton() const { return m_period; }
    ChoiceChip *statusChip(const QString &status) const;
    dues::MetricCard *metricCard(int index) const { return m_metrics.value(index); }
    // "loading", "error" or "content"; the error view's text and its retry button.
    QString bodyView() const;
    ErrorView *errorView() const { return m_errorView; }
    EmptyView *emptyView() const { return m_emptyView; }
    // The detail sheet open now, or null.
    DueDetailSheet *detailSheet() const { return m_detail; }

    // The export menu's actions ("print", "pdf", "csv"); each ends when its export has ended.
    QCoro::Task<> exportAs(QString value);
    QCoro::Task<> pickDateRange();
    // The due detail sheet of a row.
    void openDetail(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildFilters();
    void refresh();
    void fillGroups();
    void fitFilters();
    void placeGroup(int filterWidth);

    DueScreenState *m_state;
    Platform m_platform;

    AppBar *m_appBar = nullptr;
    ExportMenuButton *m_exportMenu = nullptr;
    QToolButton *m_refresh = nullptr;
    ReportScaffold *m_scaffold = nullptr;
    ErrorView *m_errorView = nullptr;
    QWidget *m_content = nullptr;
    QList<dues::MetricCard *> m_metrics;
    QWidget *m_filters = nullptr;
    QLineEdit *m_search = nullptr;
    QPushButton *m_clear = nullptr;
    QBoxLayout *m_pickRow = nullptr;
    QComboBox *m_group = nullptr;
    QPushButton *m_period = nullptr;
    QList<ChoiceChip *> m_chips;
    QProgressBar *m_refreshBar = nullptr;
    ReportListView *m_list = nullptr;
    dues::DueRowDelegate *m_delegate = nullptr;
    EmptyView *m_emptyView = nullptr;
    QList<LedgerGroup> m_shownGroups;
    QPointer<DueDetailSheet> m_detail;
    QPointer<BottomSheet> m_sheet;
};
