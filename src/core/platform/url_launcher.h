#pragma once

#include <QString>
#include <QUrl>

// Opens web pages, "tel:" and "mailto:" links and chat links in an external application.
class UrlLauncher
{
public:
    virtual ~UrlLauncher() = default;
    // Whether open() would hand this link to an application.
    virtual bool canOpen(const QUrl &url) const = 0;
    // Hands the link to the system; false when it was refused or nothing took it.
    virtual bool open(const QUrl &url) = 0;
    // Shows a folder of this computer in the system's file manager; false when nothing took it.
    // Only for a folder this program wrote to (a file the user saved), never for a link.
    virtual bool openFolder(const QString &path) = 0;
};

// Opens the link in an external application when the launcher says it can. True only when the
// link was handed on: a launch that fails counts as a link that cannot be opened, so callers take
// their "cannot open" path for both.
inline bool openExternal(UrlLauncher *launcher, const QUrl &url)
{
    return launcher && launcher->canOpen(url) && launcher->open(url);
}
