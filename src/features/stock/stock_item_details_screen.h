#pragma once

#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "core/platform/platform.h"
#include "core/theme/tone.h"
#include "features/stock/stock_item_details_screen_state.h"
#include "features/stock/stock_views.h"
#include "shared/reports/report_exporter.h"
#include "shared/reports/report_list_view.h"

#include <QCoroTask>
#include <QWidget>

class EmptyView;
class QLabel;
class ReportStateStack;
class QStackedWidget;
class QTabWidget;
class FlowLayout;

// What a movement's card shows.
struct TransactionCard
{
    TransactionCard() = delete;

    // "05 Mar 2026  S-12"
    static QString subtitle(const StockTransactionItem &t);
    // "Bal 12"
    static QString balance(const StockTransactionItem &t);
    // "In: 2", "Out: 0", "Rate: ₹50.00", "Amount: ₹100.00" with their tones.
    static QList<QPair<QString, Tone>> chips(const StockTransactionItem &t);
    static QString accessibleText(const StockTransactionItem &t);
};

// Draws movements as cards; with a timeline, a dot in the type's colour and a line beside each.
class TransactionDelegate : public ReportRowDelegate<StockTransactionItem>
{
public:
    explicit TransactionDelegate(bool timeline, QObject *parent = nullptr);

protected:
    int rowHeight(const StockTransactionItem &t, int width) const override;
    void paintRow(QPainter *painter, const QRect &rect, const StockTransactionItem &t,
                  const ReportRowState &state) const override;

private:
    bool m_timeline;
};

// Draws the purchases or sales of the history tabs.
class CostRateDelegate : public ReportRowDelegate<CostRateRow>
{
public:
    explicit CostRateDelegate(QString icon, QObject *parent = nullptr);

    static QStringList chips(const CostRateRow &row);
    static QString subtitle(const CostRateRow &row);
    static QString accessibleText(const CostRateRow &row);

protected:
    int rowHeight(const CostRateRow &row, int width) const override;
    void paintRow(QPainter *painter, const QRect &rect, const CostRateRow &row,
                  const ReportRowState &state) const override;

private:
    QString m_icon;
};

// The screen at "/stock-summary/item/:id": one item's stock as at the closing date, with a header
// card, four quick actions ("Purchase Cost", "Sale Cost", "Print", "Share") and five tabs: the
// movements as a timeline, as cards and as a stock ledger, and the purchase-cost and sale-rate
// histories. "Print" and "Share" hand on the item's stock history as a PDF.
class StockItemDetailsScreen : public QWidget
{
    Q_OBJECT
public:
    StockItemDetailsScreen(PosApi api, Session session, qint64 itemId, QString closingDate, Platform platform,
                           QWidget *parent = nullptr);

    StockItemDetailsScreenState *state() const { return m_state; }
    QTabWidget *tabs() const { return m_tabs; }
    QWidget *shownBody() const;
    // The list of a tab ("Timeline", "Transactions", "Purchase Cost", "Sale Cost", "Stock Ledger").
    ReportListView *tabList(int tab) const { return m_lists.value(tab); }
    // The empty view of a tab, when it shows one now.
    EmptyView *shownEmpty(int tab) const;

    QCoro::Task<> load() { return m_state->load(); }
    QCoro::Task<> print();
    QCoro::Task<> sharePdf();

private:
    QWidget *buildContent();
    QWidget *buildHeader();
    QWidget *buildQuickActions();
    QWidget *listTab(int tab, ReportListModelBase *model, ReportRowDelegateBase *delegate, const QString &empty,
                     QList<stock::SummaryTile *> *rateTiles);
    void showState();
    void showData();

    StockItemDetailsScreenState *m_state;
    ReportExporter m_exporter;

    ReportStateStack *m_body = nullptr;
    QWidget *m_content = nullptr;

    QLabel *m_name = nullptr;
    QLabel *m_subtitle = nullptr;
    stock::StatusBadge *m_status = nullptr;
    QList<QWidget *> m_metrics;
    QTabWidget *m_tabs = nullptr;
    QList<ReportListView *> m_lists;
    QList<QStackedWidget *> m_tabStacks;
    QList<EmptyView *> m_empties;
    QList<stock::SummaryTile *> m_costTiles;
    QList<stock::SummaryTile *> m_rateTiles;
    ReportListModel<StockTransactionItem> *m_timeline;
    ReportListModel<StockTransactionItem> *m_movements;
    ReportListModel<CostRateRow> *m_costs;
    ReportListModel<CostRateRow> *m_rates;
    ReportListModel<StockTransactionItem> *m_ledger;
};
