#pragma once

#include "core/base/app_error.h"
#include "core/models/json_read.h"
#include "core/models/payment_models.h"
#include "core/models/sale_models.h"

#include <QString>
#include <exception>
#include <optional>

// What a user reads when a save went out and no reply came back (a NoReplyError): unlike a refusal
// or a connection that never opened, the record may be stored already, so the text names where to
// look before saving it again. record: "voucher", "product", ...; whereToCheck: "the payment report".
QString unansweredSaveText(const QString &record, const QString &whereToCheck);
// The same for a delete that went out unanswered: the record may be gone already, and whereToCheck
// is the list that shows whether it is ("the expense / income list").
QString unansweredDeleteText(const QString &record, const QString &whereToCheck);

// Whether the failure is a NoReplyError.
bool isUnanswered(std::exception_ptr error);

// The NoReplyError for a reply to a save that the server answered with success but that does not
// name what it stored; its text is the client's own and never a reader's type or format error.
NoReplyError unnamedSaveReply();

// The reply to a save the server answered with success, read only when it names what it stored:
// a voucher its bill number, an entry or a new record its id above 0. A reply that does not, for
// whatever reason (not an object, a key of another type than its reading allows, the name missing),
// may come from a server that stored it all the same, so it fails as a lost reply does (a
// NoReplyError): the form stays as typed, nothing is printed without its number, and the user
// looks before saving again.
SaleResponse namedSaleReply(const std::optional<Json> &reply);
PaymentSaveResponse namedEntryReply(const std::optional<Json> &reply);

// The same for any record read by R::fromJson: a reply it cannot read fails as a lost reply, and
// so does one whose id (when named is given) does not name a stored record.
template<class R>
R savedRecordReply(const std::optional<Json> &reply, bool (*named)(const R &) = nullptr)
{
    std::optional<R> record;
    try {
        record = R::fromJson(jsonread::expectObject(reply));
    } catch (const std::exception &) {
        throw unnamedSaveReply();
    }
    if (named && !named(*record))
        throw unnamedSaveReply();
    return *record;
}

// A record named by an id above 0.
template<class R>
bool hasStoredId(const R &record)
{
    return record.id > 0;
}
