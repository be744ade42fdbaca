#pragma once

#include "core/platform/url_launcher.h"
#include "core/services/app_update_service.h"
#include "shared/widgets/overlay_dialog.h"

#include <memory>

// The "Update Available" dialog. A forced update cannot be closed at all; the user can only open
// the download. An address that is not a web address counts as no address.
class AppUpdateDialog : public OverlayDialog
{
    Q_OBJECT
public:
    AppUpdateDialog(QWidget *anchor, const AppUpdateInfo &info, std::shared_ptr<UrlLauncher> urlLauncher);

    bool isOpening() const { return m_opening; }
    BusyButton *updateButton() const { return m_update; }
    BusyButton *laterButton() const { return m_later; }

    // Opens the download address in the system's browser; the dialog stays open.
    void update();

private:
    void setOpening(bool opening);

    QString m_updateUrl;
    bool m_force;
    std::shared_ptr<UrlLauncher> m_urlLauncher;
    bool m_opening = false;
    BusyButton *m_update = nullptr;
    BusyButton *m_later = nullptr;
};
