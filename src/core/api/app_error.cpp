/*
 * Strips one leading "Exception: " prefix and leaves other text unchanged.
 */
#include "core/api/app_error.h"

QString stripExceptionPrefix(const QString &text)
{
    static const QString prefix = QStringLiteral("Exception: ");
    return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}
