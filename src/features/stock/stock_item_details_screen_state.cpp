/*
 * Loads one item's stock for a closing date, and turns movements into ledger lines and a PDF
 * history. load() creates all four API tasks before awaiting any of them, and passes each the same
 * failure slot. Only when that slot is still empty afterwards does it store the four results
 * together. Listeners get changed() twice: once when loading starts and once when it ends.
 * ledgerEntry and historyPdf work only from their arguments and read no member state.
 */
#include "features/stock/stock_item_details_screen_state.h"

#include "core/utils/formatters.h"
#include "core/theme/app_theme.h"
#include "core/base/app_error.h"
#include "core/state/settle.h"
#include "core/pdf/pdf_layout.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "features/stock/stock_texts.h"

#include <QPointer>

// Copies the purchase fields in CostRateRow's declaration order: bill number, party, date, qty,
// rate, discount, net rate and total. The purchase's supplier becomes the party.
CostRateRow CostRateRow::of(const PurchaseCostHistoryItem &r)
{
    return {r.purchaseBillNo, r.supplierName, r.date, r.qty, r.rate, r.discount, r.netRate, r.total};
}

// The same mapping for a sale: its sales bill number fills billNo and its customer fills
// partyName.
CostRateRow CostRateRow::of(const SaleRateHistoryItem &r)
{
    return {r.salesBillNo, r.customerName, r.date, r.qty, r.rate, r.discount, r.netRate, r.total};
}

StockItemDetailsScreenState::StockItemDetailsScreenState(PosApi api, Session session, qint64 itemId,
                                                         QString closingDate, QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_itemId(itemId),
      m_closingDate(std::move(closingDate))
{}

QCoro::Task<> StockItemDetailsScreenState::load()
{
    // After the awaits, this pointer reads null if the state object was deleted while the replies
    // were pending. Touching members then would use freed memory.
    QPointer<StockItemDetailsScreenState> self(this);
    // The client and session live in this frame: the screen may close while the replies come.
    const PosApi api = m_api;
    const Session session = m_session;
    const qint64 id = m_itemId;
    const QString to = m_closingDate;
    // The flag is set and the old error cleared before the first await, so the first changed()
    // already shows the loading view.
    m_loading = true;
    m_error.reset();
    emit changed();

    // All four requests report into this one slot, so a single failing request is enough to skip
    // storing every reply.
    std::optional<QString> failure;
    // All four tasks exist before the first co_await, so awaiting them in order still lets the
    // four requests be pending together.
    auto itemTask = settle(api.stockItemDetails(id, session, to), &failure);
    auto movesTask = settle(api.stockItemTransactions(id, session, to), &failure);
    auto costTask = settle(api.stockPurchaseCostHistory(id, session, to), &failure);
    auto rateTask = settle(api.stockSaleRateHistory(id, session, to), &failure);
    std::optional<StockSummaryItem> item = co_await std::move(itemTask);
    std::optional<QList<StockTransactionItem>> moves = co_await std::move(movesTask);
    std::optional<PurchaseCostHistoryResponse> cost = co_await std::move(costTask);
    std::optional<SaleRateHistoryResponse> rate = co_await std::move(rateTask);
    // If the object is gone, the code returns without touching members or emitting anything.
    if (!self)
        co_return;
    m_loading = false;
    if (failure) {
        m_error = failure;
    } else {
        // This branch runs only when no request failed. It replaces all four values at once, so
        // the tabs never mix replies from two loads.
        m_item = std::move(item);
        m_transactions = std::move(*moves);
        m_purchaseCost = std::move(cost);
        m_saleRate = std::move(rate);
    }
    // There is one emit after storing, so listeners read loading false together with either the
    // new data or the error.
    emit changed();
}

StockTransactionItem StockItemDetailsScreenState::ledgerEntry(const StockTransactionItem &m)
{
    StockTransactionItem line = m;
    line.transactionType = m.transactionType + QStringLiteral(" Ledger");
    // The amounts come from quantity times rate, not from the movement's amount field. For
    // example, inQty 0, outQty 3 and rate 40 give "In: 0 | " plus currency(0), then "   Out: 3 | "
    // plus currency(120).
    line.partyName = QStringLiteral("In: ") + stock::qty(m.inQty) + QStringLiteral(" | ")
        + AppFormatters::currency(m.inQty * m.rate) + QStringLiteral("   Out: ") + stock::qty(m.outQty)
        + QStringLiteral(" | ") + AppFormatters::currency(m.outQty * m.rate);
    return line;
}

QByteArray stockexport::historyPdf(const std::optional<StockSummaryItem> &item,
                                   const QList<StockTransactionItem> &movements, const QString &closingDate)
{
    using namespace pdf;
    PdfDocument doc(PageFormat::a4().landscape().withMargins(22));
    doc.setTitle(QStringLiteral("Stock History"));
    // Before the item has loaded, the title falls back to "Item Stock Details".
    doc.add(text(item ? item->itemName : QStringLiteral("Item Stock Details"), TextStyle().sized(18).bolded()));
    doc.add(spacer(4));
    doc.add(text(QStringLiteral("Stock History up to ") + closingDate, TextStyle().sized(10)));
    doc.add(spacer(16));

    ReportTableLook look;
    look.headerStyle = TextStyle().sized(8).bolded();
    look.cellStyle = TextStyle().sized(7);
    look.table.gridWidth = 1;
    look.table.gridColor = AppColors::color(AppColors::hint);
    look.table.cellPadding = Insets::all(4);
    look.table.headerFill = AppColors::color(AppColors::accentSoft);
    // Plain columns share width by their flex and let their text wrap.
    const auto col = [](const char *header, double flex = 1) {
        return ReportColumn{QString::fromLatin1(header), TableColumn::relative(flex)};
    };
    // The quantities and money, the dates and voucher numbers stand whole; the texts wrap.
    const auto figures = [](const char *header, double flex) {
        return ReportColumn{QString::fromLatin1(header), TableColumn::fitting(flex)};
    };
    const auto codes = [](const char *header, double flex) {
        return ReportColumn{QString::fromLatin1(header), TableColumn::relative(flex).keptWhole()};
    };
    // Nine columns in a fixed order. Each row added below must give its nine cells in this same
    // order.
    ReportTable table({codes("Date", 1.2), col("Type", 1.4), codes("Voucher", 1.2), col("Party", 2), figures("In", 0.8),
                       figures("Out", 0.8), figures("Balance", 0.9), figures("Rate", 1.1), figures("Amount", 1.2)},
                      look);
    table.reserve(movements.size());
    for (const StockTransactionItem &m : movements) {
        // Dates go through displayDate, quantities through stock::qty and money through
        // AppFormatters::currency, so the PDF matches the on-screen formats.
        table.addRow({ReportText::displayDate(m.date), m.transactionType, m.voucherNo, m.partyName, stock::qty(m.inQty),
                      stock::qty(m.outQty), stock::qty(m.balanceQty), AppFormatters::currency(m.rate),
                      AppFormatters::currency(m.amount)});
    }
    doc.add(table.block());
    return doc.toPdf();
}
