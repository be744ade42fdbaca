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

QString errorText(std::exception_ptr error, ErrorTextForm form)
{
    const QString text = wholeText(error);
    if (form == ErrorTextForm::AsThrown)
        return text;
    const QString message = stripExceptionPrefix(text).trimmed();
    return message.isEmpty() ? QStringLiteral("Something went wrong. Please try again.") : message;
}
