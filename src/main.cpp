/*
 * Starts the desktop application: it names it, fixes its locale, installs the preference store and
 * the light theme, then places and shows the main window and runs the event loop.
 */
#include "app/brookqvale_app.h"
#include "core/platform/platform.h"
#include "core/platform/preference_store.h"
#include "core/theme/app_theme.h"

#include <QApplication>
#include <QScreen>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BrookQVale"));
    QApplication::setOrganizationName(QStringLiteral("BrookQVale"));
    QApplication::setApplicationVersion(QStringLiteral(BROOKQVALE_VERSION));
    // Default QLocale formatting follows US English whatever the system locale is.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // The store is installed before the window is built, because the window is handed
    // PreferenceStore::instance().
    PreferenceStore::setInstance(std::make_shared<SettingsPreferenceStore>());
    AppTheme::light().install();

    BrookQValeApp window(PreferenceStore::instance(), Platform::desktop());
    window.placeOn(QGuiApplication::primaryScreen()->availableGeometry());
    window.show();
    // start() runs after show(), so the window is already on screen when it begins.
    window.start();
    return app.exec();
}
