/*
 * Asks the update service whether a version newer than the running one exists. When one does and
 * the context widget is still alive, it shows the update dialog over that widget and waits for its
 * result.
 */
#include "shared/widgets/app_update_check.h"

#include "core/platform/app_info.h"
#include "core/services/app_update_service.h"
#include "shared/widgets/app_update_dialog.h"
#include "shared/widgets/window_overlay.h"

#include <QPointer>

QCoro::Task<> checkForAppUpdate(QWidget *context, QString baseUrl, std::shared_ptr<UrlLauncher> urlLauncher)
{
    // The QPointer becomes null if the widget is destroyed during the fetch, so no dialog is built
    // on a deleted parent.
    QPointer<QWidget> caller(context);
    const std::optional<AppUpdateInfo> info =
        co_await AppUpdateService::fetchNewer(baseUrl, AppInfo::version(), AppInfo::buildNumber());
    if (!info || !caller)
        co_return;
    auto *dialog = new AppUpdateDialog(caller, *info, std::move(urlLauncher));
    dialog->present();
    co_await WindowOverlay::waitForResult(dialog);
}
