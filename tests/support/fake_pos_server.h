#pragma once

#include "http_stub_server.h"
#include "core/models/json_read.h"
#include "test_timeouts.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>

// A scripted server on 127.0.0.1 (ephemeral port) that logs every request, so a test asserts on
// exactly what the client sent. Routes are "METHOD path" (path without query); a path ending in
// "*" matches every path with that prefix. Unscripted routes answer 404 {"message":"No route ..."}.
class FakePosServer : public QObject
{
public:
    using Handler = std::function<StubReply(const StubRequest &)>;

    FakePosServer();

    QString baseUrl() const; // "http://127.0.0.1:<port>"
    quint16 port() const { return m_server.port(); }

    // Answers every request to the route with the same reply.
    void on(const QByteArray &method, const QString &path, const StubReply &reply);
    void onJson(const QByteArray &method, const QString &path, const Json &body, int status = 200, int delayMs = 0);
    // The body comes from tests/data/<fileName>.
    void onFixture(const QByteArray &method, const QString &path, const QString &fileName, int status = 200);
    void onHandler(const QByteArray &method, const QString &path, Handler handler);
    // Replies used once each, in order, before the route's standing reply.
    void enqueue(const QByteArray &method, const QString &path, const StubReply &reply);
    void enqueueJson(const QByteArray &method, const QString &path, const Json &body, int status = 200,
                     int delayMs = 0);

    const QList<StubRequest> &requests() const { return m_requests; }
    QList<StubRequest> requestsTo(const QString &path, const QByteArray &method = {}) const;
    int countTo(const QString &path, const QByteArray &method = {}) const
    {
        return int(requestsTo(path, method).size());
    }
    StubRequest last() const { return m_requests.isEmpty() ? StubRequest{} : m_requests.last(); }
    StubRequest lastTo(const QString &path, const QByteArray &method = {}) const;
    // Processes events until count requests to path have arrived (or the time-out passes).
    bool waitForRequests(const QString &path, int count = 1, int timeoutMs = kTestWaitMs) const;
    void clearRequests() { m_requests.clear(); }

    static Json bodyJson(const StubRequest &r);

private:
    struct Route
    {
        QByteArray method;
        QString path;
        Handler handler;
        std::deque<StubReply> queue;
    };
    Route &route(const QByteArray &method, const QString &path);
    StubReply answer(const StubRequest &r);

    HttpStubServer m_server;
    QList<Route> m_routes;
    QList<StubRequest> m_requests;
};

StubReply jsonReply(const Json &body, int status = 200, int delayMs = 0);
// A proxy's "502 Bad Gateway" page: HTML, not the server's JSON.
StubReply badGatewayPage();
// A write the server carried out whose reply never came whole: an empty reply of the status, or
// for status 0 the connection dropped after the request.
StubReply lostReply(int status);
// The rows of a table over the two ways a reply is lost: an int column "status" for lostReply,
// "empty 502" (502) and "dropped connection" (0).
void addLostReplyRows();
// The JSON body sent one byte every trickleMs: a reply that keeps coming but never ends in time.
StubReply tricklingJsonReply(const Json &body, int trickleMs, int status = 200);
