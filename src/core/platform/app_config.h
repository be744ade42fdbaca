#pragma once

#include <QString>
#include <QUrl>

// Built-in settings whose values come from the CMake cache (see the top-level CMakeLists.txt):
// the server used before the first sign-in and the maker's contact numbers.
namespace AppConfig {

QString defaultServerAddress();
// Digits with the country code, as the chat link wants them.
QString salesWhatsApp();
QString supportPhone();
QString supportEmail();
QString supportWhatsApp();

// The click-to-chat address that a number follows ("https://wa.me/").
QString whatsAppChatAddress();
// The chat link to a number, with the message ready to send ("text" encoded as a URI component).
// An empty number leaves the choice of chat to the user.
QUrl whatsAppLink(const QString &number, const QString &message);

} // namespace AppConfig
