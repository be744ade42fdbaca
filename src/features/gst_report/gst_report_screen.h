#pragma once

#include "nav/route_args.h"
#include "core/platform/platform.h"
#include "features/gst_report/gst_report_screen_state.h"
#include "shared/reports/report_exporter.h"

#include <QCoroTask>
#include <QWidget>

class ErrorView;
class ExportMenuButton;
class GstInvoiceRowDelegate;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedLayout;
class QTabBar;
class QVBoxLayout;
class ReportListView;
class ReportScaffold;
class ReportScrollPage;

// The page a GST tab shows when it has nothing (and the full-screen error view): a receipt icon,
// the message and "Reload".
class GstStateView : public QWidget
{
    Q_OBJECT
public:
    GstStateView(const QString &message, bool compact, QWidget *parent = nullptr);
    void setMessage(const QString &message);
    QString message() const;
    QPushButton *reloadButton() const { return m_reload; }

signals:
    void reload();

private:
    QLabel *m_message;
    QPushButton *m_reload;
};

// The screen at "/gst-report": the GST figures of a period and scope as the server computes them,
// with the header totals, filters and the Summary, HSN and Invoices tabs, and the exports of the
// current tab. An invoice opens its stored voucher.
class GstReportScreen : public QWidget
{
    Q_OBJECT
public:
    GstReportScreen(PosApi api, Session session, OpenSale onOpenSale, routeargs::GstReportArgs opening,
                    Platform platform, GstReportScreenState::Clock clock = {}, PreferenceStore *store = nullptr,
                    QWidget *parent = nullptr);
    ~GstReportScreen() override;

    GstReportScreenState *state() const { return m_state; }
    ReportListView *invoiceList() const { return m_list; }
    ReportListView *hsnList() const { return m_hsnList; }
    ReportScrollPage *page() const;
    QTabBar *tabBar() const { return m_tabs; }
    QLineEdit *searchField() const { return m_search; }
    ExportMenuButton *exportMenu() const;

    // The date-range picker for the period; a dismissed picker changes nothing.
    QCoro::Task<> pickDateRange();
    // The export menu's choices: "print", "pdf" or "csv".
    QCoro::Task<> exportAs(QString value);

private:
    QWidget *buildHero();
    QWidget *buildFilters();
    void buildTabs();
    void refresh();
    void rebuildSummary();
    void showHsn();
    void onRowActivated(int row);

    GstReportScreenState *m_state;
    OpenSale m_onOpenSale;
    ReportExporter m_exporter;

    ReportScaffold *m_scaffold = nullptr;
    GstStateView *m_errorView = nullptr;
    QLabel *m_periodLine = nullptr;
    QList<QLabel *> m_heroValues;
    QComboBox *m_scope = nullptr;
    QPushButton *m_range = nullptr;
    QLineEdit *m_search = nullptr;
    QProgressBar *m_refreshBar = nullptr;
    QTabBar *m_tabs = nullptr;
    QStackedLayout *m_pages = nullptr;
    // The Summary tab: a scrolling body whose column is filled again with every reply.
    struct TabPage
    {
        QWidget *body = nullptr;
        QVBoxLayout *column = nullptr;
    };
    TabPage m_summary;
    // The HSN tab: the reply's HSN rows as a list, or "No HSN summary found" without any.
    QStackedLayout *m_hsnStack = nullptr;
    ReportListModel<GstHsnSummaryItem> *m_hsnModel = nullptr;
    ReportListView *m_hsnList = nullptr;
    GstStateView *m_noHsn = nullptr;
    QStackedLayout *m_invoiceStack = nullptr;
    ReportListView *m_list = nullptr;
    GstInvoiceRowDelegate *m_delegate = nullptr;
    GstStateView *m_noInvoices = nullptr;
    quint64 m_shownVersion = 0;
};
