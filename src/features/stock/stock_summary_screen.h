#pragma once

#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "core/platform/platform.h"
#include "features/stock/stock_summary_screen_state.h"
#include "features/stock/stock_views.h"
#include "shared/reports/report_exporter.h"
#include "shared/reports/report_list_view.h"

#include <QCoroTask>
#include <QWidget>

class EmptyView;
class ExportMenuButton;
class QAbstractButton;
class QLineEdit;
class QStackedLayout;
class ReportScaffold;
class ReportScrollPage;

// What one item card of the stock summary shows, line by line.
struct StockItemCard
{
    StockItemCard() = delete;

    // "Grocery", or "No category" when the item has none.
    static QString categoryText(const StockSummaryItem &item);
    // "Stock: 7.25 pcs"
    static QString stockBadge(const StockSummaryItem &item);
    // "Cost ₹40.00  •  Sale ₹50.00"
    static QString rateLine(const StockSummaryItem &item);
    // Every line in one text, for screen readers.
    static QString accessibleText(const StockSummaryItem &item);
};

// Draws the item cards of the summary list.
class StockItemDelegate : public ReportRowDelegate<StockSummaryItem>
{
public:
    explicit StockItemDelegate(QObject *parent = nullptr);

protected:
    int rowHeight(const StockSummaryItem &item, int width) const override;
    void paintRow(QPainter *painter, const QRect &rect, const StockSummaryItem &item,
                  const ReportRowState &state) const override;

private:
    QFont m_name;
    QFont m_small;
    QFont m_smallBold;
};

// The screen at "/stock-summary": seven tiles with the server's totals, the filter card (search,
// closing date, category, status) and one card per item of the branch's stock as at the closing
// date; a tap opens the item's details. The app bar's "Share" menu prints the summary or shares
// it as a PDF or a CSV file.
class StockSummaryScreen : public QWidget
{
    Q_OBJECT
public:
    StockSummaryScreen(PosApi api, Session session, Platform platform, QWidget *parent = nullptr);

    StockSummaryScreenState *state() const { return m_state; }
    ReportListView *list() const { return m_list; }
    ReportScrollPage *page() const;
    const ReportListModel<StockSummaryItem> *model() const { return m_model; }
    QLineEdit *searchField() const { return m_search; }
    ExportMenuButton *shareMenu() const { return m_share; }
    QList<stock::SummaryTile *> tiles() const { return m_tiles; }
    // The body now shown: the loader, the error view or the summary.
    QWidget *shownBody() const;

    // Loads with the filters and the text of the search field.
    QCoro::Task<> reload();
    QCoro::Task<> openFilterSheet();
    QCoro::Task<> pickDate();
    QCoro::Task<> pickGroup();
    // The share menu's entries.
    QCoro::Task<> exportExcel();
    QCoro::Task<> exportPdf();
    QCoro::Task<> print();
    // Pushes the details of the item in that row of the list.
    void openItem(int row);

    // The tiles of a reply (none: every figure 0), in order.
    static QList<stock::SummaryData> summaryTiles(const StockSummaryResponse *summary);

private:
    void buildSummary();
    QWidget *buildFilterCard();
    void showState();
    void showSummary();
    void runExport(const QString &value);

    StockSummaryScreenState *m_state;
    ReportExporter m_exporter;

    ReportScaffold *m_scaffold = nullptr;
    ReportListView *m_list = nullptr;
    ReportListModel<StockSummaryItem> *m_model = nullptr;
    EmptyView *m_empty = nullptr;
    QList<stock::SummaryTile *> m_tiles;
    QLineEdit *m_search = nullptr;
    QAbstractButton *m_filterRow = nullptr;
    ExportMenuButton *m_share = nullptr;
};
