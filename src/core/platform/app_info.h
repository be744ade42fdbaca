#pragma once

#include <QString>

// The running program's version and build number, compiled in from CMake.
struct AppInfo
{
    static QString version() { return QStringLiteral(BROOKQVALE_VERSION); }
    static QString buildNumber() { return QStringLiteral(BROOKQVALE_BUILD_NUMBER); }
};
