#pragma once

#include "core/platform/url_launcher.h"

// QDesktopServices. Only links of the kinds the program sends out are opened: web pages,
// "mailto:" and "tel:". Addresses come from the server too, and a "file:" or custom-scheme link
// from there could start a local program.
class DesktopUrlLauncher : public UrlLauncher
{
public:
    bool canOpen(const QUrl &url) const override;
    bool open(const QUrl &url) override;
    // The folder as a local "file:" address, which open() refuses: it never comes from a server.
    // Where the desktop opens folders through xdg-open, its exit status is the answer: it starts
    // whatever the desktop names for folders and fails (no file manager, one that failed) after
    // it started, which a launch left unwatched would take for success.
    bool openFolder(const QString &path) override;
};
