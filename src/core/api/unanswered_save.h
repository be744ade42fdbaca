#pragma once

#include <QString>
#include <exception>

// What a user reads when a save went out and no reply came back (a NoReplyError): unlike a refusal
// or a connection that never opened, the record may be stored already, so the text names where to
// look before saving it again. record: "voucher", "product", ...; whereToCheck: "the payment report".
QString unansweredSaveText(const QString &record, const QString &whereToCheck);

// Whether the failure is a NoReplyError.
bool isUnanswered(std::exception_ptr error);
