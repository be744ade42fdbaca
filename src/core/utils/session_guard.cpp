/*
 * Tells from an error's wording whether the sign-in has run out: the text is lower-cased once,
 * then searched for four phrases, a "401" anywhere among them.
 */
#include "core/utils/session_guard.h"

#include "core/base/app_error.h"

bool isSessionExpired(const QString &errorText)
{
    const QString t = errorText.toLower();
    return t.contains(u"session expired") || t.contains(u"please log in again") || t.contains(u"invalid token")
        || t.contains(u"401");
}

bool isSessionExpired(const std::exception &error)
{
    if (const auto *app = dynamic_cast<const AppError *>(&error))
        return isSessionExpired(app->text());
    return isSessionExpired(QString::fromUtf8(error.what()));
}
