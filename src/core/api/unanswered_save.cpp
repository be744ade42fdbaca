#include "core/api/unanswered_save.h"
#include "core/base/app_error.h"
#include "core/models/json_read.h"

QString unansweredSaveText(const QString &record, const QString &whereToCheck)
{
    return QStringLiteral("The server did not answer. The %1 may have been saved: check %2 before saving again.")
        .arg(record, whereToCheck);
}

bool isUnanswered(std::exception_ptr error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const NoReplyError &) {
        return true;
    } catch (...) {
        return false;
    }
}

SaleResponse namedSaleReply(const std::optional<Json> &reply)
{
    SaleResponse r = SaleResponse::fromJson(jsonread::expectObject(reply));
    if (r.billNo.trimmed().isEmpty())
        throw NoReplyError(QStringLiteral("The save's reply names no bill number"));
    return r;
}

PaymentSaveResponse namedEntryReply(const std::optional<Json> &reply)
{
    const PaymentSaveResponse r = PaymentSaveResponse::fromJson(jsonread::expectObject(reply));
    if (r.id <= 0)
        throw NoReplyError(QStringLiteral("The save's reply names no entry"));
    return r;
}
