#pragma once

#include "core/models/json_read.h"
#include "core/platform/url_launcher.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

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

// The update check the home screen starts once after it appears: it asks the server for the
// current version and, when that is newer than the running one, offers the download in a dialog.
class AppUpdateService
{
public:
    AppUpdateService() = delete;

    // Runs the whole check and shows the dialog over context when there is a newer version; never
    // raises and shows nothing on any failure. Defined with the dialog in the UI library.
    static QCoro::Task<> checkForUpdate(QWidget *context, QString baseUrl, std::shared_ptr<UrlLauncher> urlLauncher);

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
