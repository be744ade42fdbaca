#pragma once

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
};
