#include "core/platform/desktop/desktop_url_launcher.h"

#include <QDesktopServices>
#include <QFileInfo>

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

bool DesktopUrlLauncher::openFolder(const QString &path)
{
    // False too when no program that opens folders is installed.
    return QFileInfo(path).isDir() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
