#pragma once

#include "core/platform/platform.h"
#include "features/profit_loss/profit_loss_report_screen_state.h"
#include "shared/reports/report_exporter.h"

#include <QCoroTask>
#include <QWidget>

class ReportBandLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class ReportListView;
class ReportScaffold;
class ReportScrollPage;
class StatusChip;

// The screen at "/profit-loss/bill" and "/profit-loss/item": the profit or loss the server worked
// out on the sales of a period, by bill or by bill line, with its tiles, filters and exports.
class ProfitLossReportScreen : public QWidget
{
    Q_OBJECT
public:
    ProfitLossReportScreen(PosApi api, Session session, ProfitLossReportMode mode, Platform platform,
                           ProfitLossReportScreenState::Clock clock = {}, QWidget *parent = nullptr);
    ~ProfitLossReportScreen() override;

    ProfitLossReportScreenState *state() const { return m_state; }
    ReportListView *list() const { return m_list; }
    ReportScrollPage *page() const;

    QCoro::Task<> pickRange();
    // The picker sheet over the parties (or the items); its close, with or without a pick, loads.
    QCoro::Task<> pickParty();
    QCoro::Task<> pickProduct();

    QCoro::Task<> print();
    QCoro::Task<> exportPdf();
    QCoro::Task<> exportExcel();
    QCoro::Task<> sharePdf();

    // The lookup sheet: the chosen entry, or none for "All" and for a sheet closed without a choice.
    static QCoro::Task<std::optional<LookupItem>> pickLookup(QWidget *anchor, QList<LookupItem> items,
                                                             std::optional<LookupItem> selected, QString title);

private:
    QWidget *buildHeader();
    QWidget *buildFilters();
    QWidget *buildActions();
    void refresh();

    ProfitLossReportScreenState *m_state;
    ReportExporter m_exporter;

    ReportScaffold *m_scaffold = nullptr;
    QWidget *m_content = nullptr;
    ReportBandLayout *m_tiles = nullptr;
    QList<std::tuple<QLabel *, QLabel *, QLabel *>> m_tileWidgets; // icon, label, value
    QPushButton *m_rangeTile = nullptr;
    QPushButton *m_partyTile = nullptr;
    QPushButton *m_itemTile = nullptr;
    QLineEdit *m_billNo = nullptr;
    QList<std::pair<QString, QPushButton *>> m_chips;
    ReportListView *m_list = nullptr;
    QWidget *m_empty = nullptr;
};
