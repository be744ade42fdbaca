#pragma once

#include "shared/widgets/theme_role.h"

#include "nav/route_args.h"
#include "core/platform/platform.h"
#include "features/sale_report/sale_report_screen_state.h"
#include "shared/reports/report_exporter.h"

#include <QCoroTask>
#include <QWidget>

class AppBar;
class ExportMenuButton;
class QLabel;
class QPushButton;
class QWidget;
class ReportListView;
class ReportScaffold;
class ReportScrollPage;
class SaleReportRowDelegate;
class FlowLayout;

// The screen at "/sale-report" and "/purchase-report": the stored vouchers of the company and
// branch for a period, with the server's totals, twenty at a time, narrowed by the period sheet
// and the four-tab filters sheet. A row opens its voucher; its "GST Drilldown" opens the GST
// report on that bill.
class SaleReportScreen : public QWidget
{
    Q_OBJECT
public:
    SaleReportScreen(PosApi api, Session session, Platform platform, const QString &title, const QString &txnType,
                     OpenSale onOpenSale, OpenGstReport onOpenGst, SaleReportScreenState::Clock clock = {},
                     QWidget *parent = nullptr);
    ~SaleReportScreen() override;

    SaleReportScreenState *state() const { return m_state; }
    ReportListView *list() const { return m_list; }
    ReportScrollPage *page() const;

    // The period sheet (then, for "Custom", the date-range picker) and the filters sheet; each
    // reloads page 1 when a choice comes back and changes nothing when closed without one.
    QCoro::Task<> showPeriodPicker();
    QCoro::Task<> showFilters();
    // The GST report for the period, on the tab given, for the voucher-kind filter's scope.
    void openGstWorkspace(const QString &tab, const std::optional<QString> &search = std::nullopt);

    // The exports of the loaded vouchers. The PDFs are built before their sheet opens (a build
    // that fails shows its text and opens nothing); the CSVs when a share option is picked.
    QCoro::Task<> showPdfOptions(); // GST sale taxation PDF
    QCoro::Task<> showNormalPdfOptions(); // sale summary PDF
    QCoro::Task<> showXlsOptions(); // GST sale taxation CSV
    QCoro::Task<> showNormalXlsOptions(); // sale summary CSV
    QCoro::Task<> showShareWithCA();

private:
    // A figure card of the summary band (the voucher count, the period's total): icon, caption, value.
    struct FigureCard
    {
        QLabel *icon = nullptr;
        QLabel *caption = nullptr;
        QLabel *value = nullptr;
    };

    void buildAppBar(const QString &title);
    QWidget *buildReportHeader();
    QWidget *buildSummary();
    void refresh();
    void onRowActivated(int row, const QString &part);
    QCoro::Task<std::optional<FileContent>> buildPdf(SaleReportDocument which, ExportMenuButton *menu);
    QCoro::Task<> pdfOptions(FileContent pdf, QString documentName, QString fileName);
    ReportExporter::Build csvBuild(SaleReportDocument which) const;

    SaleReportScreenState *m_state;
    OpenSale m_onOpenSale;
    OpenGstReport m_onOpenGst;
    Platform m_platform;
    ReportExporter m_exporter;

    AppBar *m_appBar = nullptr;
    ExportMenuButton *m_reportMenu = nullptr;
    ExportMenuButton *m_gstMenu = nullptr;
    ReportScaffold *m_scaffold = nullptr;
    QLabel *m_periodLabel = nullptr;
    QLabel *m_periodDates = nullptr;
    FlowLayout *m_chips = nullptr;
    QWidget *m_chipBox = nullptr;
    FigureCard m_count;
    FigureCard m_total;
    ReportListView *m_list = nullptr;
    SaleReportRowDelegate *m_delegate = nullptr;
    // What the app bar and the header show now: each further page changes neither.
    ThemeRole::Tone m_appBarShown = ThemeRole::Tone::None;
    QString m_headerShown;
};
