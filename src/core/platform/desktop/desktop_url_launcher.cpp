#include "core/platform/desktop/desktop_url_launcher.h"

#include <QDesktopServices>

bool DesktopUrlLauncher::canOpen(const QUrl &url) const
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    if (scheme == u"mailto" || scheme == u"tel")
        return !url.path().isEmpty();
    return false;
}

bool DesktopUrlLauncher::open(const QUrl &url)
{
    return canOpen(url) && QDesktopServices::openUrl(url);
}
