#pragma once

#include "http_stub_server.h"

#include <QDateTime>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <nlohmann/json.hpp>

using DemoJson = nlohmann::ordered_json;

// What a handler gets: the request, its query read into a map, the parsed body (null when none)
// and the route's path parameters (":id" -> "12").
struct DemoCall
{
    const StubRequest &request;
    QUrlQuery query;
    DemoJson body;
    QHash<QString, QString> params;

    QString arg(const QString &key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }
    qint64 argInt(const QString &key, qint64 fallback = 0) const;
    qint64 paramInt(const QString &key) const { return params.value(key).toLongLong(); }
};

// The demo company's books, seeded at start and changed by the saves the client makes.
struct DemoStore
{
    DemoJson data; // one object; each area keeps its own keys (see seed in demo_store.cpp)
    qint64 nextId(const char *counter);
};

// A small server with a seeded company, for trying the client by hand. Each area registers its
// routes from its own file through DemoRoutes (static registration keeps main() untouched).
class DemoServer
{
public:
    using Handler = std::function<StubReply(DemoCall &, DemoStore &)>;

    DemoServer();
    quint16 listen(quint16 port) { return m_http.listenLocal(port); }
    void route(const QByteArray &method, const QString &pattern, Handler handler);
    DemoStore &store() { return m_store; }
    // Writes each request and its reply's status to stderr (the demo server's --log).
    void setLogRequests(bool on) { m_log = on; }
    // The running server (there is one per process), for checks that need the store.
    static DemoServer *current();

private:
    StubReply dispatch(const StubRequest &r);
    StubReply answer(const StubRequest &r);

    struct Route
    {
        QByteArray method;
        QStringList parts;
        Handler handler;
    };
    HttpStubServer m_http;
    DemoStore m_store;
    QList<Route> m_routes;
    bool m_log = false;
};

// Each area file defines: static DemoRoutes reg([](DemoServer &s) { s.route(...); });
struct DemoRoutes
{
    using Registrar = std::function<void(DemoServer &)>;
    explicit DemoRoutes(Registrar r);
    static QList<Registrar> &all();
};

// Replies used by handlers.
StubReply demoJson(const DemoJson &body, int status = 200);
StubReply demoError(int status, const QString &message);
// The bearer token check every route but sign-in and the version check passes through.
bool demoAuthorized(const StubRequest &r);
QString demoNowIso();

// The demo's clock: the computer's, or, when DEMO_NOW (a local date-time, 2026-12-17T08:30:00)
// is set as the server is made, one that reads that then and runs on from there.
QDateTime demoNow();
// When the server was made. The demo's today holds only what happened before it, so that whatever
// the user enters is the newest of the day wherever the newest come first.
QDateTime demoStart();
// A seeded hour of today, moved into the part of the day before the start: each hour in the same
// share of that part as of the whole day, so the seeds keep their order and their spacing.
std::string demoTodayAt(const QTime &time);
// The same hour `days` days before the start's day (today's through demoTodayAt), as
// yyyy-MM-ddTHH:mm:ss.
std::string demoDaysAgo(int days, const QTime &time);
// The same with the hour written as in the seeds ("10:30:00").
std::string demoDaysAgo(int days, const char *hhmmss = "10:30:00");
