/*
 * Hands out the built-in server address and contact values, which are compiled in as string
 * macros, and builds chat links from a number and a message.
 */
#include "core/platform/app_config.h"

#include "core/api/pos_api.h"

namespace AppConfig {

QString defaultServerAddress()
{
    return QStringLiteral(BROOKQVALE_DEFAULT_SERVER);
}
QString salesWhatsApp()
{
    return QStringLiteral(BROOKQVALE_SALES_WHATSAPP);
}
QString supportPhone()
{
    return QStringLiteral(BROOKQVALE_SUPPORT_PHONE);
}
QString supportEmail()
{
    return QStringLiteral(BROOKQVALE_SUPPORT_EMAIL);
}
QString supportWhatsApp()
{
    return QStringLiteral(BROOKQVALE_SUPPORT_WHATSAPP);
}

QString whatsAppChatAddress()
{
    return QStringLiteral("https://wa.me/");
}

QUrl whatsAppLink(const QString &number, const QString &message)
{
    // Only the message is encoded. The number goes in as given, so an empty number yields the bare
    // chat address followed by "?text=". StrictMode makes a malformed result an invalid QUrl.
    const QString text = whatsAppChatAddress() + number + QStringLiteral("?text=") + PosApi::uriComponent(message);
    return QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
}

} // namespace AppConfig
