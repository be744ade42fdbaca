/*
 * Reads password-reset requests and approval replies without throwing. A request whose id does not
 * read keeps the error as text, and its texts fall back to their shown form or to empty. listFrom
 * maps each reply element through fromJson and keeps the reply's order.
 */
#include "core/models/password_reset_models.h"

namespace {

// A key as text in its shown form: "" when missing or null.
QString shownText(const JsonReader &in, const char *key)
{
    const Json *v = in.value(key);
    return v ? jsonread::textForm(*v) : QString();
}

} // namespace

PasswordResetRequest PasswordResetRequest::fromJson(const Json &json)
{
    PasswordResetRequest r;
    // A non-object entry gets the same message as a missing id. Approving it then fails with that
    // text, and all its texts stay empty.
    if (!json.is_object()) {
        r.idError = TypeError(QStringLiteral("required whole number \"id\" is missing")).text();
        return r;
    }
    JsonReader in(json);
    try {
        // Only the id is read strictly. Its failure is caught and stored, so the rest of the
        // request is still read and the request still appears in the list.
        r.id = in.strictWhole("id", true);
    } catch (const AppError &e) {
        r.idError = e.text();
    }
    r.requesterName = shownText(in, "requesterName");
    r.requesterEmail = shownText(in, "requesterEmail");
    r.requesterPhone = shownText(in, "requesterPhone");
    r.targetRole = shownText(in, "targetRole");
    // Guarded by has, so a missing key leaves createdAt as none rather than the empty text that
    // shownText would return.
    if (in.has("createdAt"))
        r.createdAt = shownText(in, "createdAt");
    return r;
}

QList<PasswordResetRequest> PasswordResetRequest::listFrom(const QList<Json> &reply)
{
    QList<PasswordResetRequest> out;
    out.reserve(reply.size());
    for (const Json &element : reply)
        out.append(fromJson(element));
    return out;
}

PasswordResetApproval PasswordResetApproval::fromJson(const Json &json)
{
    PasswordResetApproval r;
    // A reply that is not an object gives an approval with all three texts empty, and no error.
    if (!json.is_object())
        return r;
    JsonReader in(json);
    r.requesterName = shownText(in, "requesterName");
    r.requesterPhone = shownText(in, "requesterPhone");
    r.defaultPassword = shownText(in, "defaultPassword");
    return r;
}
