#pragma once

#include "core/models/payment_models.h"
#include "core/models/sale_models.h"

#include <QString>
#include <exception>

// What a user reads when a save went out and no reply came back (a NoReplyError): unlike a refusal
// or a connection that never opened, the record may be stored already, so the text names where to
// look before saving it again. record: "voucher", "product", ...; whereToCheck: "the payment report".
QString unansweredSaveText(const QString &record, const QString &whereToCheck);

// Whether the failure is a NoReplyError.
bool isUnanswered(std::exception_ptr error);

// The reply to a save the server answered with success, read only when it names what it stored:
// a voucher its bill number, a new entry its id. A reply that does not may come from a server
// that stored it all the same, so it fails as a lost reply does (a NoReplyError): the form stays
// as typed, nothing is printed without its number, and the user looks before saving again.
SaleResponse namedSaleReply(const std::optional<Json> &reply);
PaymentSaveResponse namedEntryReply(const std::optional<Json> &reply);
