#include "features/sale_report/sale_report_screen_state.h"

#include "core/base/app_error.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"

#include <QPointer>

namespace {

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
    if (r.balance > 0)
        parts << QStringLiteral("Voucher Due ") + AppFormatters::currency(r.balance);
    parts << ReportText::shortDate(r.date) + QLatin1Char(' ') + ReportText::time(r.date);
    return parts.join(QStringLiteral(", "));
}

} // namespace

SaleReportScreenState::SaleReportScreenState(PosApi api, Session session, const QString &txnType, Clock clock,
                                             QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_session(std::move(session)),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })),
      m_rows(new SaleReportListModel(rowText, this))
{
    // This month up to the moment the report opens.
    const QDate today = m_clock().date();
    m_from = QDate(today.year(), today.month(), 1);
    m_to = today;
    m_filters.txnType = txnType;
}

QCoro::Task<SaleReportResponse> SaleReportScreenState::request(qint64 page) const
{
    return m_api.saleReport(m_session.companyId, m_session.branchId, ReportText::isoDate(m_from),
                            ReportText::isoDate(m_to), m_filters.txnType, m_filters.dueStatus, m_filters.searchText,
                            page, m_filters.partyId);
}

QCoro::Task<> SaleReportScreenState::load()
{
    const auto ticket = m_generation.next();
    m_loading = true;
    m_loadingMore = false;   // a further page still running belongs to the old list
    m_error.reset();
    m_page = 1;
    m_rows->clear();
    emit changed();

    QPointer<SaleReportScreenState> self(this);
    std::optional<SaleReportResponse> reply;
    QString failure;
    try {
        reply = co_await request(1);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self || !m_generation.isCurrent(ticket))
        co_return;
    if (reply) {
        m_totalSale = reply->totalSale;
        m_totalTaxable = reply->totalTaxable;
        m_totalGst = reply->totalGst;
        m_totalCount = reply->totalCount;
        m_hasMore = reply->hasMore;
        m_rows->append(reply->items);
        if (!reply->parties.isEmpty())
            m_parties = reply->parties;
        m_page = 2;
    } else {
        m_error = failure;
    }
    m_loading = false;
    emit changed();
}

QCoro::Task<> SaleReportScreenState::loadMore()
{
    if (m_loadingMore || !m_hasMore || m_loading)
        co_return;
    const auto ticket = m_generation.current();
    m_loadingMore = true;
    emit changed();

    QPointer<SaleReportScreenState> self(this);
    std::optional<SaleReportResponse> reply;
    try {
        reply = co_await request(m_page);
    } catch (...) {
        // Nothing is shown: the next scroll near the end asks for the same page again.
    }
    if (!self || !m_generation.isCurrent(ticket))
        co_return;
    if (reply) {
        m_rows->append(reply->items);
        m_hasMore = reply->hasMore;
        ++m_page;
    }
    m_loadingMore = false;
    emit changed();
}

void SaleReportScreenState::onNearEnd()
{
    if (!m_loadingMore && m_hasMore && !m_loading)
        loadMore();
}

void SaleReportScreenState::choosePeriod(ReportPeriod period)
{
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
    m_filters.searchText = filters.searchText.trimmed();
    load();
}

QString SaleReportScreenState::gstScopeForTxnType(const QString &txnType)
{
    const QString kind = txnType.toLower();
    return (kind == u"purchase" || kind == u"purchasereturn") ? QStringLiteral("purchase") : QStringLiteral("sale");
}

QString SaleReportScreenState::txnTypeLabel(const QString &txnType)
{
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
    SaleReportSnapshot s;
    s.rows = rows();
    s.from = m_from;
    s.to = m_to;
    s.totalCount = m_totalCount;
    s.totalTaxable = m_totalTaxable;
    s.totalGst = m_totalGst;
    s.totalSale = m_totalSale;
    s.hasMore = m_hasMore;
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
        return documents.gstCsv().toUtf8();
    case SaleReportDocument::SummaryCsv:
        return documents.summaryCsv().toUtf8();
    }
    return {};
}

QByteArray SaleReportScreenState::buildDocument(SaleReportDocument which) const
{
    const SaleReportSnapshot s = snapshot();
    return m_builder ? m_builder(which, s) : defaultBuild(which, s);
}

GstReportRequest SaleReportScreenState::gstWorkspace(const QString &tab, const std::optional<QString> &search) const
{
    return GstReportRequest{gstScopeForTxnType(m_filters.txnType), m_from, m_to, search, tab};
}

GstReportRequest SaleReportScreenState::gstDrilldown(const SaleReportItem &row) const
{
    return GstReportRequest{gstScopeForTxnType(row.voucherType), m_from, m_to, row.billNo, QStringLiteral("invoices")};
}
