/*
 * Asks the server for its version record and decides whether the running program should be offered
 * it. fetchNewer sends one GET under a deadline and keeps only a 200 reply whose body decodes to a
 * JSON object. It then builds AppUpdateInfo through fromJson, which uses platformUpdateUrl and
 * readInt, and returns it only when isNewer agrees. isNewer compares the numbers from parts, then
 * the builds. Inside fetchNewer every failure, including a thrown exception, ends as no value.
 */
#include "core/services/app_update_service.h"

#include "core/api/pos_api.h"
#include "core/api/reply_finished.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

AppUpdateInfo AppUpdateInfo::fromJson(const Json &json)
{
    JsonReader in(json);
    AppUpdateInfo info;
    info.version = in.text("version", QStringLiteral("0.0.0"));
    info.buildNumber = AppUpdateService::readInt(in.value("buildNumber"));
    info.forceUpdate = in.flag("forceUpdate");
    info.updateUrl = AppUpdateService::platformUpdateUrl(json);
    info.releaseNotes = in.text("releaseNotes");
    return info;
}

QCoro::Task<std::optional<AppUpdateInfo>> AppUpdateService::fetchNewer(QString baseUrl, QString runningVersion,
                                                                       QString runningBuild, int timeoutMs)
{
    try {
        const QUrl url(baseUrl + QStringLiteral("/api/AppVersion"));
        if (!url.isValid())
            co_return std::nullopt;
        // The manager, request and reply live in the coroutine frame; the unique_ptr deletes the
        // reply on every way out, the catch included.
        QNetworkAccessManager nam;
        QNetworkRequest request(url);
        std::unique_ptr<QNetworkReply> reply(nam.get(request));
        // The whole exchange gets timeoutMs; a slower server simply means no update dialog.
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        // The timer aborts the reply instead of ending the coroutine, so a time-out still arrives
        // as a finished reply; it then carries no HTTP status, which reads as 0 and fails the 200
        // test below.
        QObject::connect(&deadline, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
        deadline.start(timeoutMs);
        // abort() emits finished() inside its own call: this resumes only after abort() has returned.
        co_await ReplyFinished{reply.get()};
        deadline.stop();
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            co_return std::nullopt;
        const HttpReply raw{200, reply->rawHeader("Content-Type"), reply->readAll()};
        const std::optional<Json> body = PosApiInternals::decode(raw);
        if (!body || !body->is_object())
            co_return std::nullopt;
        const AppUpdateInfo info = AppUpdateInfo::fromJson(*body);
        bool ok = false;
        // A build that is not a decimal integer, such as an empty text, counts as 0, so when the
        // versions tie any server build above 0 is newer.
        qint64 running = runningBuild.toLongLong(&ok, 10);
        if (!ok)
            running = 0;
        if (!isNewer(info.version, runningVersion, info.buildNumber, running))
            co_return std::nullopt;
        co_return info;
    } catch (...) {
        co_return std::nullopt;
    }
}

bool AppUpdateService::isNewer(const QString &serverVersion, const QString &runningVersion, qint64 serverBuild,
                               qint64 runningBuild)
{
    const QList<qint64> a = parts(serverVersion);
    const QList<qint64> b = parts(runningVersion);
    // Only three parts decide, and parts always returns at least three: "1.2.10" against "1.2.9"
    // stops at 10 > 9 and is newer; "1.3" against "1.3.0" ties and passes to the builds.
    for (int i = 0; i < 3; ++i) {
        if (a[i] != b[i])
            return a[i] > b[i];
    }
    // Equal versions are newer only with a strictly higher build.
    return serverBuild > runningBuild;
}

QList<qint64> AppUpdateService::parts(const QString &version)
{
    const qsizetype plus = version.indexOf(u'+');
    const QString core = (plus >= 0 ? version.left(plus) : version).trimmed();
    QStringList pieces = core.split(u'.');
    // "2" becomes ["2", "0", "0"]; an empty text splits into one empty piece that reads as 0,
    // giving [0, 0, 0].
    while (pieces.size() < 3)
        pieces.append(QStringLiteral("0"));
    QList<qint64> out;
    out.reserve(pieces.size());
    for (const QString &p : pieces) {
        bool ok = false;
        const qint64 n = p.toLongLong(&ok, 10);
        // A piece such as "10-beta" fails to convert and counts as 0.
        out.append(ok ? n : 0);
    }
    return out;
}

std::optional<QString> AppUpdateService::readString(const Json &reply, const char *key)
{
    if (!reply.is_object())
        return std::nullopt;
    const auto it = reply.find(key);
    if (it == reply.end() || !it->is_string())
        return std::nullopt;
    // A blank value counts as absent, so platformUpdateUrl goes on to its next key.
    const QString text = QString::fromStdString(it->get<std::string>()).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QString AppUpdateService::platformUpdateUrl(const Json &reply)
{
    for (const char *key : {"windowsUrl", "desktopUrl", "downloadPageUrl"}) {
        if (const auto url = readString(reply, key))
            return *url;
    }
    return {};
}

qint64 AppUpdateService::readInt(const Json *value)
{
    if (!value)
        return 0;
    // A JSON float such as 3.0 is neither an integer nor a text and gives 0.
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(value->get<std::string>()).toLongLong(&ok, 10);
        return ok ? n : 0;
    }
    return 0;
}

bool AppUpdateService::isWebAddress(const QString &address)
{
    // Strict mode refuses malformed addresses instead of repairing them; the address also needs a
    // host, so "https:" alone fails.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}
