/*
 * Fetches one page of the sales report, twenty rows to a page, and reads it through a fast path
 * over the body text with a fallback to the general JSON decoder. The URL is built here and sent
 * with a plain get, so readSaleReport receives the whole HttpReply.
 */
#include "core/api/pos_api.h"

QCoro::Task<SaleReportResponse> PosApi::saleReport(qint64 companyId, qint64 branchId, const QString &from,
                                                   const QString &to, const QString &txnType, const QString &dueStatus,
                                                   const QString &search, qint64 page,
                                                   std::optional<qint64> partyId) const
{
    // Every filter goes out even when empty; page is the caller's number and the page size is
    // fixed at "20".
    QueryList query{{QStringLiteral("companyId"), QString::number(companyId)},
                    {QStringLiteral("branchId"), QString::number(branchId)},
                    {QStringLiteral("from"), from},
                    {QStringLiteral("to"), to},
                    {QStringLiteral("txnType"), txnType},
                    {QStringLiteral("dueStatus"), dueStatus},
                    {QStringLiteral("search"), search},
                    {QStringLiteral("page"), QString::number(page)},
                    {QStringLiteral("pageSize"), QStringLiteral("20")}};
    // The party is the only key that is left out when absent.
    if (partyId)
        query.append({QStringLiteral("partyId"), QString::number(*partyId)});
    const QUrl url = address(QStringLiteral("sales/report"), query);
    co_return readSaleReport(co_await get(url));
}

SaleReportResponse PosApi::readSaleReport(const HttpReply &reply)
{
    std::string converted;
    // converted is declared before the view so that it outlives any text successText places in it;
    // when there is no success text, or fromJsonText yields nothing, the reply is decoded again in
    // full through decode and expectObject.
    if (const std::optional<std::string_view> text = successText(reply, converted)) {
        if (std::optional<SaleReportResponse> page = SaleReportResponse::fromJsonText(*text))
            return std::move(*page);
    }
    return SaleReportResponse::fromJson(jsonread::expectObject(decode(reply)));
}
