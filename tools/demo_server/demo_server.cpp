/*
 * Implements the demo server's request routing, its reply helpers, its id counters and a clock
 * that can be shifted. Area files add closures to the static list in DemoRoutes before the server
 * exists, and the DemoServer constructor runs each closure, which calls route() to add a method, a
 * split path pattern and a handler. Each HTTP request goes to dispatch, which logs it when asked,
 * and then to answer. answer takes the first route whose method and segments match, builds a
 * DemoCall from the query, the JSON body and the path parameters, and runs the handler on the one
 * shared DemoStore. The clock keeps a file-wide offset and start time, set each time a server is
 * made, or on first use by demoStart.
 */
#include "demo_server.h"

#include <QDateTime>
#include <algorithm>
#include <cstdio>

// A missing key, or text that is not a whole number, gives the fallback. For example, "abc" or an
// empty value gives fallback, while "12" gives 12.
qint64 DemoCall::argInt(const QString &key, qint64 fallback) const
{
    bool ok = false;
    const qint64 v = arg(key).toLongLong(&ok);
    return ok ? v : fallback;
}

// Counters live in data["counters"][counter]. A missing or non-integer counter starts at 1000, so
// the first id handed out is 1001 and the next is 1002. The stored value is always the last id
// handed out.
qint64 DemoStore::nextId(const char *counter)
{
    auto &c = data["counters"][counter];
    if (!c.is_number_integer())
        c = 1000;
    c = c.get<qint64>() + 1;
    return c.get<qint64>();
}

DemoRoutes::DemoRoutes(Registrar r)
{
    all().append(std::move(r));
}

// The list is a function-local static, so registrars held in other files' static objects can
// append to it whatever order those files are initialised in.
QList<DemoRoutes::Registrar> &DemoRoutes::all()
{
    static QList<Registrar> list;
    return list;
}

StubReply demoJson(const DemoJson &body, int status)
{
    return StubReply{status, "application/json; charset=utf-8", QByteArray::fromStdString(body.dump()), 0};
}

StubReply demoError(int status, const QString &message)
{
    return demoJson(DemoJson{{"message", message.toStdString()}}, status);
}

namespace {
DemoServer *g_current = nullptr;
// How far the demo's clock runs ahead of the computer's (DEMO_NOW), and when the server was made.
qint64 g_clockOffsetMs = 0;
QDateTime g_start;

// The offset is the number of milliseconds from the real current time to DEMO_NOW, read as local
// time. A value that does not parse prints a warning and leaves the clock unshifted. g_start is
// taken after the offset, so it already reads in demo time.
void startClock()
{
    g_clockOffsetMs = 0;
    const QString asked = qEnvironmentVariable("DEMO_NOW").trimmed();
    if (!asked.isEmpty()) {
        QDateTime at = QDateTime::fromString(asked, Qt::ISODate);
        if (at.isValid()) {
            at.setTimeSpec(Qt::LocalTime);
            g_clockOffsetMs = QDateTime::currentDateTime().msecsTo(at);
        } else {
            std::fprintf(stderr, "demo server: DEMO_NOW is no date-time (2026-12-17T08:30:00): %s\n",
                         qPrintable(asked));
        }
    }
    g_start = demoNow();
}
} // namespace

QDateTime demoNow()
{
    return QDateTime::currentDateTime().addMSecs(g_clockOffsetMs);
}

QDateTime demoStart()
{
    if (!g_start.isValid())
        startClock();
    return g_start;
}

QString demoNowIso()
{
    return demoNow().toString(Qt::ISODateWithMs);
}

// Maps the whole day onto the part of today before the start. For example, with a start at 12:00,
// before is 43200 s. A seed at 18:00 gives wanted 64800, and 64800 * 43200 / 86400 = 32400, which
// is 09:00. A start at exactly midnight puts every seed at 00:00:00.
std::string demoTodayAt(const QTime &time)
{
    const QDateTime start = demoStart();
    const qint64 dayLength = 24 * 3600;
    const qint64 before = start.time().msecsSinceStartOfDay() / 1000;
    const qint64 wanted = std::clamp<qint64>(time.msecsSinceStartOfDay() / 1000, 0, dayLength - 1);
    const QTime moved = QTime(0, 0).addSecs(int(wanted * before / dayLength));
    return (start.date().toString(Qt::ISODate) + u'T' + moved.toString(QStringLiteral("HH:mm:ss"))).toStdString();
}

std::string demoDaysAgo(int days, const QTime &time)
{
    if (days == 0)
        return demoTodayAt(time);
    return (demoStart().date().addDays(-days).toString(Qt::ISODate) + u'T' + time.toString(QStringLiteral("HH:mm:ss")))
        .toStdString();
}

std::string demoDaysAgo(int days, const char *hhmmss)
{
    return demoDaysAgo(days, QTime::fromString(QLatin1String(hhmmss), QStringLiteral("HH:mm:ss")));
}

DemoServer *DemoServer::current()
{
    return g_current;
}

// Routes are appended in the order the registrars run, and answer takes the first match, so an
// earlier registration wins when two patterns overlap.
DemoServer::DemoServer()
{
    g_current = this;
    startClock();
    m_http.setHandler([this](const StubRequest &r) { return dispatch(r); });
    for (const auto &reg : DemoRoutes::all())
        reg(*this);
}

void DemoServer::route(const QByteArray &method, const QString &pattern, Handler handler)
{
    m_routes.append(Route{method, pattern.split(u'/', Qt::SkipEmptyParts), std::move(handler)});
}

// For error replies the log also shows at most the first 300 bytes of the body.
StubReply DemoServer::dispatch(const StubRequest &r)
{
    StubReply reply = answer(r);
    if (m_log) {
        const QString target = r.query.isEmpty() ? r.path : r.path + u'?' + r.query;
        std::fprintf(stderr, "%s %s -> %d\n", r.method.constData(), qPrintable(target), reply.status);
        if (reply.status >= 400)
            std::fprintf(stderr, "    %s\n", reply.body.left(300).constData());
        std::fflush(stderr);
    }
    return reply;
}

StubReply DemoServer::answer(const StubRequest &r)
{
    // SkipEmptyParts makes "/a//b/" match the same routes as "/a/b".
    const QStringList parts = r.path.split(u'/', Qt::SkipEmptyParts);
    for (const Route &route : m_routes) {
        if (route.method != r.method || route.parts.size() != parts.size())
            continue;
        QHash<QString, QString> params;
        bool match = true;
        for (qsizetype i = 0; i < parts.size() && match; ++i) {
            // A ":name" segment matches any value and stores its percent-decoded text under name.
            // Every other segment must be equal.
            if (route.parts[i].startsWith(u':'))
                params.insert(route.parts[i].mid(1), QUrl::fromPercentEncoding(parts[i].toUtf8()));
            else
                match = route.parts[i] == parts[i];
        }
        if (!match)
            continue;
        DemoCall call{r, QUrlQuery(), DemoJson(), params};
        // "+" stands for a blank in the client's queries.
        QString q = r.query;
        // QUrlQuery does not decode '+' as a space, so '+' is turned into %20 before parsing.
        q.replace(u'+', QStringLiteral("%20"));
        call.query = QUrlQuery(q);
        if (!r.body.isEmpty()) {
            try {
                call.body = DemoJson::parse(r.body.toStdString());
            } catch (const std::exception &) {
                return demoError(400, QStringLiteral("Body is not JSON"));
            }
        }
        // Any exception a handler throws, such as a json type error from reading a field of the
        // wrong type, becomes a 400 reply carrying its message.
        try {
            return route.handler(call, m_store);
        } catch (const std::exception &e) {
            return demoError(400, QString::fromUtf8(e.what()));
        }
    }
    return demoError(404, QStringLiteral("No such endpoint: %1 %2").arg(QString::fromLatin1(r.method), r.path));
}
