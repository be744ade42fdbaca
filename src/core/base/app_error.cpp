#include "core/base/app_error.h"

QString stripExceptionPrefix(const QString &text)
{
    // Only at the very start: "FormatException: ..." keeps its whole first word.
    static const QString prefix = QStringLiteral("Exception:");
    if (!text.startsWith(prefix))
        return text;
    qsizetype at = prefix.size();
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    return text.mid(at);
}

QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}
