#pragma once

#include "core/models/json_read.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// What the server says about the current program version (GET "/api/AppVersion").
struct AppUpdateInfo
{
    QString version = QStringLiteral("0.0.0");
    qint64 buildNumber = 0;
    bool forceUpdate = false;
    QString updateUrl; // the download address, trimmed; may be empty
    QString releaseNotes;

    // Raises TypeError when "version" or "releaseNotes" is there but not a text.
    static AppUpdateInfo fromJson(const Json &json);
};

// What the update check (shared/widgets/app_update_check.h) asks and decides without widgets: the
// server's version record and whether it is newer than the running program.
class AppUpdateService
{
public:
    AppUpdateService() = delete;

    // The server's version record when it is newer than the running program; none on any failure
    // (no connection, time-out, a status other than 200, a body that is not the expected JSON).
    static QCoro::Task<std::optional<AppUpdateInfo>> fetchNewer(QString baseUrl, QString runningVersion,
                                                                QString runningBuild, int timeoutMs = 8000);

    static bool isNewer(const QString &serverVersion, const QString &runningVersion, qint64 serverBuild,
                        qint64 runningBuild);
    // "1.2.10+5" -> [1, 2, 10]; at least three parts, a part that is not a number counts as 0.
    static QList<qint64> parts(const QString &version);
    // The first of "windowsUrl", "desktopUrl", "downloadPageUrl" that holds a non-blank text, trimmed.
    static QString platformUpdateUrl(const Json &reply);
    static std::optional<QString> readString(const Json &reply, const char *key);
    // A JSON integer as it is, a text holding a decimal integer as that number, anything else 0.
    static qint64 readInt(const Json *value);
    // Only web addresses from the reply are handed to the system.
    static bool isWebAddress(const QString &address);
};
