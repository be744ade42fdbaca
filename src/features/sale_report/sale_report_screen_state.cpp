/*
 * Keeps the sale report's period, filters and server totals, and drives the paged voucher list
 * through SaleReportPaging, whose requests read the api and session held here. Each load sends the
 * current period and filters. Only page 1's reply sets the totals and party list, and every paging
 * change is passed on as changed(). Exports take a snapshot of the loaded rows; when rows are
 * missing or stale, a coroutine refetches every page with the loaded query and builds the document
 * bytes off the window's thread.
 */
#include "features/sale_report/sale_report_screen_state.h"

#include "core/reports/record_keys.h"

#include "core/base/app_error.h"
#include "core/base/money.h"
#include "core/reports/fetch_all_pages.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"

#include <QPointer>

namespace {

// Joins one row into a comma-separated line: bill number, customer, at most one kind tag, the
// three amounts, a due balance only when it is above zero, then date and time. The kind checks run
// in order, so a row that reports both credit note and sale return gets only "CR NOTE", and a row
// matching none of the four gets no tag.
QString rowText(const SaleReportItem &r)
{
    QStringList parts{r.billNo, r.customerName};
    if (r.isCreditNote())
        parts << QStringLiteral("CR NOTE");
    else if (r.isSaleReturn())
        parts << QStringLiteral("RETURN");
    else if (r.isPurchaseReturn())
        parts << QStringLiteral("PURCHASE RETURN");
    else if (r.isPurchase())
        parts << QStringLiteral("PURCHASE");
    parts << QStringLiteral("Amount ") + AppFormatters::currency(r.amount)
          << QStringLiteral("Taxable ") + AppFormatters::currency(r.taxable)
          << QStringLiteral("GST ") + AppFormatters::currency(r.gstTotal);
    if (Money::signOf(r.balance) > 0)
        parts << QStringLiteral("Voucher Due ") + AppFormatters::currency(r.balance);
    parts << ReportText::shortDate(r.date) + QLatin1Char(' ') + ReportText::time(r.date);
    return parts.join(QStringLiteral(", "));
}

} // namespace

SaleReportScreenState::SaleReportScreenState(PosApi api, Session session, const QString &txnType, Clock clock,
                                             QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })),
      m_report(new SaleReportPaging([this](const SaleReportQuery &q,
                                           qint64 page) { return request(m_api, m_session, q, page); },
                                    [](const SaleReportResponse &r) { return r.items; },
                                    PagedRules::replyFlag<SaleReportResponse>(), rowText, this))
{
    // This month up to the moment the report opens.
    const QDate today = m_clock().date();
    // The period opens on the month's first day and ends today: on the 17th it spans the 1st to
    // the 17th.
    m_from = QDate(today.year(), today.month(), 1);
    m_to = today;
    m_filters.txnType = txnType;
    m_report->dedupeBy(RecordKeys::saleReport);
    m_report->onPageApplied([this](const SaleReportResponse &reply, qint64 page) {
        // Only page 1 carries the totals that head the screen; later pages leave them as the first
        // set them.
        if (page != 1)
            return;
        m_totalSale = reply.totalSale;
        m_totalTaxable = reply.totalTaxable;
        m_totalGst = reply.totalGst;
        m_totalCount = reply.totalCount;
        // A reply with an empty party list keeps the previous list, so the party filter's choices
        // are not wiped by a reply that omits them.
        if (!reply.parties.isEmpty())
            m_parties = reply.parties;
    });
    connect(m_report, &PagedReportBase::changed, this, &SaleReportScreenState::changed);
}

QCoro::Task<SaleReportResponse> SaleReportScreenState::request(const PosApi &api, const Session &session,
                                                               const SaleReportQuery &q, qint64 page)
{
    return api.saleReport(session.companyId, session.branchId, ReportText::isoDate(q.from), ReportText::isoDate(q.to),
                          q.filters.txnType, q.filters.dueStatus, q.filters.searchText, page, q.filters.partyId);
}

QCoro::Task<> SaleReportScreenState::load()
{
    // The query is built from the fields at call time, so choosePeriod, chooseCustomRange and
    // applyFilters set their fields before calling this.
    return m_report->reload(SaleReportQuery{m_from, m_to, m_filters});
}

void SaleReportScreenState::choosePeriod(ReportPeriod period)
{
    // The range is worked out from the clock's date at the moment of choosing, not from when the
    // screen opened.
    const ReportDateRange range = reportPeriodRange(period, m_clock().date());
    m_period = period;
    m_from = range.from;
    m_to = range.to;
    load();
}

void SaleReportScreenState::chooseCustomRange(const QDate &from, const QDate &to)
{
    m_period = ReportPeriod::custom;
    m_from = from;
    m_to = to;
    load();
}

void SaleReportScreenState::applyFilters(const SaleReportFilters &filters)
{
    m_filters = filters;
    // Surrounding spaces are dropped from the search, so "  inv " is sent as "inv".
    m_filters.searchText = filters.searchText.trimmed();
    load();
}

QString SaleReportScreenState::gstScopeForTxnType(const QString &txnType)
{
    // Case is ignored: "PurchaseReturn" and "purchase" map to the purchase side. Anything else,
    // "all" included, maps to the sale side.
    const QString kind = txnType.toLower();
    return (kind == u"purchase" || kind == u"purchasereturn") ? QStringLiteral("purchase") : QStringLiteral("sale");
}

QString SaleReportScreenState::txnTypeLabel(const QString &txnType)
{
    // Unlike the scope check, these matches are case-sensitive; any unlisted value reads "All
    // Vouchers".
    if (txnType == u"sale")
        return QStringLiteral("Sale");
    if (txnType == u"purchase")
        return QStringLiteral("Purchase");
    if (txnType == u"purchasereturn")
        return QStringLiteral("Purchase Return");
    if (txnType == u"salereturn")
        return QStringLiteral("Sale Return");
    if (txnType == u"creditnote")
        return QStringLiteral("Credit Note");
    if (txnType == u"cancelled")
        return QStringLiteral("Sale [Cancelled]");
    return QStringLiteral("All Vouchers");
}

SaleReportSnapshot SaleReportScreenState::snapshot() const
{
    // The rows on screen with the period they were loaded with, not one picked since.
    const SaleReportPaging::Rows taken = m_report->exportRows();
    SaleReportSnapshot s;
    s.rows = taken.rows;
    // Before any load has been applied there is no loaded query, so the period chosen now is used
    // instead.
    s.from = m_report->loadedQuery() ? taken.query.from : m_from;
    s.to = m_report->loadedQuery() ? taken.query.to : m_to;
    s.totalCount = m_totalCount;
    s.totalTaxable = m_totalTaxable;
    s.totalGst = m_totalGst;
    s.totalSale = m_totalSale;
    s.hasMore = !taken.complete;
    s.behindBooks = taken.behindBooks;
    s.companyName = m_session.companyName;
    s.companyGst = m_session.companyGst;
    s.branchName = m_session.branchName;
    s.branchPhone = m_session.branchPhone;
    s.now = m_clock();
    return s;
}

QByteArray SaleReportScreenState::defaultBuild(SaleReportDocument which, const SaleReportSnapshot &snapshot)
{
    const SaleReportDocuments documents(snapshot);
    switch (which) {
    case SaleReportDocument::GstPdf:
        return documents.gstPdf();
    case SaleReportDocument::SummaryPdf:
        return documents.summaryPdf();
    case SaleReportDocument::GstCsv:
        return documents.gstCsvUtf8();
    case SaleReportDocument::SummaryCsv:
        return documents.summaryCsvUtf8();
    }
    // Reached only for a value outside the four enumerators; the caller then gets empty bytes.
    return {};
}

QCoro::Task<SaleReportSnapshot> SaleReportScreenState::wholePeriod(PosApi api, Session session, SaleReportQuery query,
                                                                   SaleReportSnapshot snapshot)
{
    // With nothing missing and not behind the books, the screen's rows already are the whole
    // period and no request is made.
    if (!snapshot.hasMore && !snapshot.behindBooks)
        co_return snapshot;
    // The server's pages hold 20 vouchers each: the cap allows as many vouchers as the other
    // exports allow rows.
    constexpr int maxPages = maxExportPages * 10;
    // The totals heading the document come with the rows it lists: vouchers saved since the
    // screen loaded are in both, never in the rows alone.
    auto firstPage = std::make_shared<std::optional<SaleReportResponse>>();
    // The page function is copied into fetchAllPages, so page 1's reply is kept through a shared
    // pointer that this coroutine still reads after the fetch.
    QList<SaleReportItem> rows = co_await fetchAllPages(
        [api = api.forExport(), session, query, firstPage](qint64 page, qint64) -> QCoro::Task<SaleReportResponse> {
            SaleReportResponse reply = co_await request(api, session, query, page);
            if (page == 1)
                *firstPage = reply;
            co_return reply;
        },
        20, PageStopRule::lastPageOrCountReached, maxPages, RecordKeys::saleReport);
    // An empty result keeps the loaded rows, totals and behindBooks flag, and hasMore is then
    // decided from those.
    if (!rows.isEmpty()) {
        snapshot.rows = std::move(rows);
        snapshot.behindBooks = false;
        if (*firstPage) {
            const SaleReportResponse &totals = **firstPage;
            snapshot.totalCount = totals.totalCount;
            snapshot.totalSale = totals.totalSale;
            snapshot.totalTaxable = totals.totalTaxable;
            snapshot.totalGst = totals.totalGst;
        }
    }
    // Recomputed from the final rows: 40 rows against a total count of 45 leave hasMore true.
    snapshot.hasMore = snapshot.rows.size() < snapshot.totalCount;
    co_return snapshot;
}

namespace {

// A coroutine of its own with every argument held by value: the function handed to the exporter
// may be gone before the pages come.
QCoro::Task<QByteArray> buildWholePeriod(PosApi api, Session session, SaleReportQuery query, SaleReportDocument which,
                                         SaleReportSnapshot loaded, SaleReportScreenState::DocumentBuilder builder)
{
    // The export this build is for, taken before the pages are awaited.
    const std::shared_ptr<ExportRun> run = ExportRun::current();
    const SaleReportSnapshot whole = co_await SaleReportScreenState::wholePeriod(std::move(api), std::move(session),
                                                                                 std::move(query), std::move(loaded));
    co_return co_await ExportRun::offThread(run, [which, whole, builder] {
        // A builder set on the screen is used when present; otherwise the default one.
        return builder ? builder(which, whole) : SaleReportScreenState::defaultBuild(which, whole);
    });
}

} // namespace

std::function<QCoro::Task<QByteArray>()> SaleReportScreenState::documentBuild(SaleReportDocument which) const
{
    // The filters the rows on screen were loaded with take precedence over ones picked since.
    // Before any load, the current ones are used.
    const SaleReportQuery query = m_report->loadedQuery().value_or(SaleReportQuery{m_from, m_to, m_filters});
    // The snapshot is taken at the moment of this call, not when the returned function runs.
    return [api = m_api, session = m_session, query, which, s = snapshot(), builder = m_builder] {
        return buildWholePeriod(api, session, query, which, s, builder);
    };
}

GstReportRequest SaleReportScreenState::gstWorkspace(const QString &tab, const std::optional<QString> &search) const
{
    return GstReportRequest{gstScopeForTxnType(m_filters.txnType), m_from, m_to, search, tab};
}

GstReportRequest SaleReportScreenState::gstDrilldown(const SaleReportItem &row) const
{
    // The row's own voucher type picks the scope, and its bill number becomes the search on the
    // invoices tab.
    return GstReportRequest{gstScopeForTxnType(row.voucherType), m_from, m_to, row.billNo, QStringLiteral("invoices")};
}
