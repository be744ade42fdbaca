#include "core/base/app_error.h"

namespace {

QString wholeText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        return e.text();
    } catch (const std::exception &e) {
        // Our own and the JSON library's texts are UTF-8 whatever the locale.
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

QString errorText(std::exception_ptr error)
{
    const QString text = wholeText(error).trimmed();
    return text.isEmpty() ? QStringLiteral("Something went wrong. Please try again.") : text;
}
