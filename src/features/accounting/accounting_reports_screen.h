#pragma once

#include "nav/route_args.h"
#include "core/platform/platform.h"
#include "features/accounting/accounting_reports_screen_state.h"
#include "shared/reports/report_exporter.h"

#include <QCoroTask>
#include <QWidget>

class AppBar;
class DayBookRowDelegate;
class ErrorView;
class ExportMenuButton;
class FlowLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;
class ReportBandLayout;
class ReportListView;
class ReportScrollPage;
class ReportScaffold;
class ReportTableHeader;

// The screen at "/accounting-reports": the day book, trial balance, profit and loss and balance
// sheet of one period, as the server computes them, with a hero of the totals, alerts, drill-down
// to dues, reports and the cash/bank book, and CSV, PDF and print exports of the selected tab.
class AccountingReportsScreen : public QWidget
{
    Q_OBJECT
public:
    AccountingReportsScreen(PosApi api, Session session, const QString &tab, AccountingReportsCallbacks callbacks,
                            Platform platform, AccountingReportsScreenState::Clock clock = {},
                            PreferenceStore *store = nullptr, QWidget *parent = nullptr);
    ~AccountingReportsScreen() override;

    AccountingReportsScreenState *state() const { return m_state; }
    ReportListView *dayBookList() const { return m_dayBookList; }
    ReportScrollPage *page() const;
    DayBookRowDelegate *dayBookDelegate() const { return m_delegate; }
    ReportTableHeader *dayBookHeader() const { return m_tableHeader; }
    QTabBar *tabBar() const { return m_tabBar; }

    // "csv", "pdf" or "print"; a second choice while one runs is ignored.
    QCoro::Task<> exportTab(QString kind);
    bool isExporting() const { return m_exporting; }
    // The details sheet of one loaded day-book row.
    void showDayBookDetails(int row);
    // Runs the drill-down of a line label (the tap of a trial row or a statement line).
    void openLine(const QString &label);
    QCoro::Task<> pickDateRange();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildAppBar();
    QWidget *buildHero();
    QWidget *buildFilters();
    QWidget *buildDayBookTab();
    void refresh();
    void refreshHero();
    void refreshAlerts();
    void refreshDayBook();
    void rebuildOverviewTabs();
    void updateWidth();
    void toast(const QString &text);
    std::function<void()> lineAction(const QString &label);
    QWidget *summaryCard(const QString &label, Tone tone, double amount, QWidget *parent, bool compact = false);
    QWidget *lineRow(const QString &label, const QString &note, double amount, Tone tone, int amountWidth,
                     QWidget *parent);
    // The titles over the trial balance's columns, amountWidth wide each.
    // The titles over a table of rows: the name column's, then each amount column's (its title
    // and object name), in the rows' margins, spacing and widths.
    QWidget *columnHeading(const QString &objectName, const QString &nameTitle,
                           const QList<std::pair<QString, QString>> &amountColumns, int amountWidth, QWidget *parent);
    // The width of an amount column: what the widest of the amounts needs, and never under 110.
    int amountColumnWidth(const QList<double> &amounts) const;
    static constexpr int trialAmountWidth = 110;
    static constexpr int trialChevronWidth = 20;
    static constexpr int trialSpacing = 8;

    AccountingReportsScreenState *m_state;
    AccountingReportsCallbacks m_callbacks;
    ReportExporter m_exporter;
    bool m_exporting = false;
    quint64 m_shownOverview = ~quint64(0);

    AppBar *m_appBar = nullptr;
    ExportMenuButton *m_exportMenu = nullptr;
    ReportScaffold *m_scaffold = nullptr;
    QLabel *m_heroPeriod = nullptr;
    QList<QLabel *> m_heroLabels;
    QList<QLabel *> m_heroValues;
    QPushButton *m_periodButton = nullptr;
    QWidget *m_typeBox = nullptr;
    QComboBox *m_typeCombo = nullptr;
    QLineEdit *m_search = nullptr;
    QProgressBar *m_refreshBar = nullptr;
    QWidget *m_alertBox = nullptr;
    QWidget *m_tabRow = nullptr;
    QVBoxLayout *m_headerColumn = nullptr;
    FlowLayout *m_alerts = nullptr;
    QTabBar *m_tabBar = nullptr;
    QStackedWidget *m_tabs = nullptr;
    QWidget *m_dayBookSummaryBox = nullptr;
    FlowLayout *m_dayBookSummary = nullptr;
    // Where the day book's totals stand: over its rows, or in the filters beside the search.
    QVBoxLayout *m_dayBookColumn = nullptr;
    ReportBandLayout *m_filterBand = nullptr;
    ReportTableHeader *m_tableHeader = nullptr;
    QStackedLayout *m_dayBookStack = nullptr;
    ReportListView *m_dayBookList = nullptr;
    DayBookRowDelegate *m_delegate = nullptr;
    ErrorView *m_dayBookEmpty = nullptr;
    QList<QScrollArea *> m_overviewTabs;
};
