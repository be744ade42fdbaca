/*
 * Texts for a save or delete left unanswered, and readers that turn a success reply naming no
 * record into a NoReplyError, which isUnanswered then recognises.
 */
#include "core/api/unanswered_save.h"

QString unansweredSaveText(const QString &record, const QString &whereToCheck)
{
    return QStringLiteral("The server did not answer. The %1 may have been saved: check %2 before saving again.")
        .arg(record, whereToCheck);
}

QString unansweredDeleteText(const QString &record, const QString &whereToCheck)
{
    return QStringLiteral("The server did not answer. The %1 may have been deleted: check %2 before deleting it "
                          "again.")
        .arg(record, whereToCheck);
}

bool isUnanswered(std::exception_ptr error)
{
    if (!error)
        return false;
    // Rethrowing is how the held type is tested; a subclass of NoReplyError counts too, and every
    // other exception does not.
    try {
        std::rethrow_exception(error);
    } catch (const NoReplyError &) {
        return true;
    } catch (...) {
        return false;
    }
}

NoReplyError unnamedSaveReply()
{
    return NoReplyError(QStringLiteral("The server's reply does not say what it saved."));
}

SaleResponse namedSaleReply(const std::optional<Json> &reply)
{
    // The bill number is trimmed first, so a blank or spaces-only one fails as unnamed.
    return savedRecordReply<SaleResponse>(reply, [](const SaleResponse &r) { return !r.billNo.trimmed().isEmpty(); });
}

PaymentSaveResponse namedEntryReply(const std::optional<Json> &reply)
{
    return savedRecordReply<PaymentSaveResponse>(reply, hasStoredId<PaymentSaveResponse>);
}
