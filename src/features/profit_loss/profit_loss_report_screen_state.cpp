/*
 * Builds the profit-and-loss report's data from a single server reply per load. The current
 * filters form a ProfitLossQuery, and PagedReport runs it through the mode's endpoint, bill or
 * item. When a reply is applied, the constructor's hook keeps it in m_billData or m_itemData;
 * tiles, lookups and exports are all read from that copy. Every setter stores its filter and
 * reloads at once. The default period runs from the start of the current month up to now, and
 * nothing is fetched until load() is first called.
 */
#include "features/profit_loss/profit_loss_report_screen_state.h"

#include "core/theme/app_theme.h"
#include "core/base/app_error.h"
#include "core/base/money.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "features/profit_loss/profit_loss_export.h"

#include <QPointer>

namespace {

// What the bills gave away, as each row carries it (bill discount and less amount): the server's
// profit is its sale less these and its cost, and its totals send no sum of them.
Money billDiscounts(const BillProfitLossResponse &d)
{
    // Each row adds its bill discount and less amount, converted from rupees. For example, rows of
    // (10.50, 2) and (5, 0) sum to 17.50.
    Money sum;
    for (const BillProfitLossItem &r : d.items)
        sum += Money::fromRupees(r.billDiscount) + Money::fromRupees(r.lessAmount);
    return sum;
}

// Builds the text PagedReport keeps for each card, its four parts joined by ", ". Empty parts are
// still joined, so an empty percent leaves a trailing ", ".
QString cardText(const ProfitLossRowCard &c)
{
    QStringList parts{c.title, c.subtitle, QStringLiteral("Profit / Loss ") + c.amount, c.percent};
    return parts.join(QStringLiteral(", "));
}

// The row type picks the cardOf overload, so one template serves both bill rows and item rows.
template<typename Row>
QList<ProfitLossRowCard> cardsOf(const QList<Row> &rows)
{
    QList<ProfitLossRowCard> out;
    out.reserve(rows.size());
    for (const Row &r : rows)
        out << ProfitLossReportScreenState::cardOf(r);
    return out;
}

} // namespace

// An empty Clock falls back to the current time. The fetcher ignores PagedReport's second argument
// because one reply carries all rows. The card mapper reads bill when it is set and item
// otherwise.
ProfitLossReportScreenState::ProfitLossReportScreenState(PosApi api, Session session, ProfitLossReportMode mode,
                                                         Clock clock, QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_mode(mode),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })),
      m_report(new PagedReport<ProfitLossQuery, ProfitLossReply, ProfitLossRowCard>(
          [this](const ProfitLossQuery &q, qint64) -> QCoro::Task<ProfitLossReply> {
              ProfitLossReply reply;
              // Only the mode's member of the reply is filled. The card mapper relies on exactly
              // one of them being set.
              if (isBill())
                  reply.bill = co_await m_api.billProfitLossReport(m_session, q.from, q.to, q.status, q.partyId);
              else
                  reply.item = co_await m_api.itemProfitLossReport(m_session, q.from, q.to, q.billNo, q.status,
                                                                   q.partyId, q.productId);
              co_return reply;
          },
          [](const ProfitLossReply &r) { return r.bill ? cardsOf(r.bill->items) : cardsOf(r.item->items); },
          // One reply holds every row.
          [](const ProfitLossReply &, const PagedReportBase::PageFacts &) { return false; }, cardText, this))
{
    // KeepRows leaves the last reply's cards in the model while the next load runs.
    m_report->setReloadMode(PagedReportBase::Reload::KeepRows);
    // Each applied reply replaces only its own mode's data. The discount sum is refreshed along
    // with m_billData, so the discount tile and the other bill tiles always come from the same
    // reply.
    m_report->onPageApplied([this](const ProfitLossReply &r, qint64) {
        if (r.bill) {
            m_billDiscounts = billDiscounts(*r.bill);
            m_billData = *r.bill;
        }
        if (r.item)
            m_itemData = *r.item;
    });
    // The screen listens only to this object, so the report's changes are passed on as this
    // object's own changed().
    connect(m_report, &PagedReportBase::changed, this, &ProfitLossReportScreenState::changed);
    // On the 15th at 14:20, this gives from = the 1st of that month at 00:00 and to = the 15th at
    // 14:20.
    const QDateTime now = m_clock();
    m_from = QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0));
    m_to = now;
}

// Builds the query from the filters as they stand now. Dates go out as ISO dates, so any time of
// day is dropped. Party and product ids go out only when one is chosen, and the bill number is
// trimmed here rather than when stored. In bill mode, the fetcher sends neither productId nor
// billNo.
QCoro::Task<> ProfitLossReportScreenState::load()
{
    // Only the newest load's reply is shown: an older one arriving late would show other filters.
    ProfitLossQuery q{ReportText::isoDate(m_from),
                      ReportText::isoDate(m_to),
                      m_status,
                      m_party ? std::optional<qint64>(m_party->id) : std::nullopt,
                      m_product ? std::optional<qint64>(m_product->id) : std::nullopt,
                      m_billNo.trimmed()};
    // The setters below call load() without awaiting the task it returns.
    return m_report->reload(std::move(q));
}

void ProfitLossReportScreenState::setStatus(const QString &status)
{
    m_status = status;
    load();
}

void ProfitLossReportScreenState::setParty(const std::optional<LookupItem> &party)
{
    m_party = party;
    load();
}

void ProfitLossReportScreenState::setProduct(const std::optional<LookupItem> &product)
{
    m_product = product;
    load();
}

// Both ends are set to midnight, but only their dates reach the query.
void ProfitLossReportScreenState::setPeriod(const QDate &from, const QDate &to)
{
    m_from = QDateTime(from, QTime(0, 0));
    m_to = QDateTime(to, QTime(0, 0));
    load();
}

// The text is stored untrimmed; load() trims the copy it sends.
void ProfitLossReportScreenState::submitBillNo(const QString &text)
{
    m_billNo = text;
    load();
}

QString ProfitLossReportScreenState::title() const
{
    return profitlossexport::title(isBill());
}

QString ProfitLossReportScreenState::filePrefix() const
{
    return profitlossexport::filePrefix(isBill(), m_from.date(), m_to.date());
}

// Parties come from the last reply of the mode and are empty before the first reply.
QList<LookupItem> ProfitLossReportScreenState::parties() const
{
    if (isBill())
        return m_billData ? m_billData->parties : QList<LookupItem>();
    return m_itemData ? m_itemData->parties : QList<LookupItem>();
}

// Only item replies carry products, so in bill mode this list is always empty.
QList<LookupItem> ProfitLossReportScreenState::products() const
{
    return m_itemData ? m_itemData->products : QList<LookupItem>();
}

// Before any reply, the totals shown are those of a default-constructed response. Bill mode gives
// five tiles and item mode gives four.
QList<ProfitLossTile> ProfitLossReportScreenState::tiles() const
{
    if (isBill()) {
        const BillProfitLossResponse d = m_billData.value_or(BillProfitLossResponse{});
        return {{QStringLiteral("Total Sales"), AppFormatters::currency(d.totalSales), QStringLiteral("point_of_sale"),
                 Tone::Accent},
                {QStringLiteral("Total Cost"), AppFormatters::currency(d.totalCost), QStringLiteral("shopping_cart"),
                 Tone::Deep},
                {QStringLiteral("Total Profit"), AppFormatters::currency(d.totalProfit), QStringLiteral("trending_up"),
                 Tone::Success},
                {QStringLiteral("Total Loss"), AppFormatters::currency(d.totalLoss), QStringLiteral("trending_down"),
                 Tone::Danger},
                {QStringLiteral("Total Discount"), AppFormatters::currency(m_billData ? m_billDiscounts.rupees() : 0.0),
                 QStringLiteral("sell"), Tone::Warning}};
    }
    const ItemProfitLossResponse d = m_itemData.value_or(ItemProfitLossResponse{});
    return {{QStringLiteral("Total Qty"), AppFormatters::fixed2(d.totalQty), QStringLiteral("inventory"),
             Tone::Highlight},
            {QStringLiteral("Total Final Sale"), AppFormatters::currency(d.totalFinalSale),
             QStringLiteral("point_of_sale"), Tone::Accent},
            {QStringLiteral("Total Cost"), AppFormatters::currency(d.totalCost), QStringLiteral("shopping_cart"),
             Tone::Deep},
            {QStringLiteral("Net Profit / Loss"), AppFormatters::currency(d.netProfitLoss),
             QStringLiteral("account_balance_wallet"), profitTone(d.netProfitLoss)}};
}

// Zero counts as profit: 0 gives Success, and only values below 0 give Danger.
Tone ProfitLossReportScreenState::profitTone(double profitLoss)
{
    return profitLoss < 0 ? Tone::Danger : Tone::Success;
}

// The subtitle is "date • party". The details are the five amounts a bill row carries, in this
// order.
ProfitLossRowCard ProfitLossReportScreenState::cardOf(const BillProfitLossItem &r)
{
    return {QStringLiteral("receipt_long"),
            r.billNo,
            ReportText::displayDate(r.date) + QStringLiteral(" • ") + r.partyName,
            AppFormatters::currency(r.profitLoss),
            profitTone(r.profitLoss),
            profitlossexport::percentText(r.profitPercent),
            {{QStringLiteral("Total Sale"), AppFormatters::currency(r.totalSale)},
             {QStringLiteral("Total Cost"), AppFormatters::currency(r.totalCost)},
             {QStringLiteral("Item Discount"), AppFormatters::currency(r.itemDiscount)},
             {QStringLiteral("Bill Discount"), AppFormatters::currency(r.billDiscount)},
             {QStringLiteral("Less Amount"), AppFormatters::currency(r.lessAmount)}}};
}

// The subtitle adds the bill number between the date and the party. The details follow one line
// from quantity and rates through the discount shares to the final sale and cost.
ProfitLossRowCard ProfitLossReportScreenState::cardOf(const ItemProfitLossItem &r)
{
    return {QStringLiteral("inventory"),
            r.itemName,
            ReportText::displayDate(r.date) + QStringLiteral(" • ") + r.billNo + QStringLiteral(" • ") + r.partyName,
            AppFormatters::currency(r.profitLoss),
            profitTone(r.profitLoss),
            profitlossexport::percentText(r.profitPercent),
            {{QStringLiteral("Qty"), AppFormatters::fixed2(r.qty)},
             {QStringLiteral("Sale Rate"), AppFormatters::currency(r.saleRate)},
             {QStringLiteral("Cost Rate"), AppFormatters::currency(r.costRate)},
             {QStringLiteral("Item Discount"), AppFormatters::currency(r.itemDiscount)},
             {QStringLiteral("Bill Discount Share"), AppFormatters::currency(r.billDiscountShare)},
             {QStringLiteral("Less Share"), AppFormatters::currency(r.lessShare)},
             {QStringLiteral("Final Sale"), AppFormatters::currency(r.finalSale)},
             {QStringLiteral("Final Cost"), AppFormatters::currency(r.finalCost)}}};
}

// With no reply yet, the CSV is made from an empty row list.
QString ProfitLossReportScreenState::csv() const
{
    if (isBill())
        return profitlossexport::billCsv(m_billData ? m_billData->items : QList<BillProfitLossItem>());
    return profitlossexport::itemCsv(m_itemData ? m_itemData->items : QList<ItemProfitLossItem>());
}

std::function<QByteArray()> ProfitLossReportScreenState::csvMaker() const
{
    // The init-capture holds the row list by value, so a later reply that replaces m_billData does
    // not change what this lambda writes, and the lambda never touches this.
    if (isBill())
        return [items = m_billData ? m_billData->items : QList<BillProfitLossItem>()] {
            return profitlossexport::billCsv(items).toUtf8();
        };
    return [items = m_itemData ? m_itemData->items : QList<ItemProfitLossItem>()] {
        return profitlossexport::itemCsv(items).toUtf8();
    };
}

std::function<QByteArray()> ProfitLossReportScreenState::pdfMaker() const
{
    // The period is captured along with the rows, so a PDF made later uses the dates as they stood
    // when the maker was created, even after a later setPeriod().
    const QDate from = m_from.date();
    const QDate to = m_to.date();
    if (isBill())
        return [items = m_billData ? m_billData->items : QList<BillProfitLossItem>(), from, to] {
            return profitlossexport::billPdf(items, from, to);
        };
    return [items = m_itemData ? m_itemData->items : QList<ItemProfitLossItem>(), from, to] {
        return profitlossexport::itemPdf(items, from, to);
    };
}

// Builds the same PDF as pdfMaker(), but at once, from the current data and period.
QByteArray ProfitLossReportScreenState::pdf() const
{
    if (isBill())
        return profitlossexport::billPdf(m_billData ? m_billData->items : QList<BillProfitLossItem>(), m_from.date(),
                                         m_to.date());
    return profitlossexport::itemPdf(m_itemData ? m_itemData->items : QList<ItemProfitLossItem>(), m_from.date(),
                                     m_to.date());
}
