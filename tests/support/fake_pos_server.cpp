/*
 * Scripts and logs the exchanges of a stub HTTP server: each incoming request is first appended to
 * the log, then answered from the matching route's queue, then by its standing handler. Routes
 * keep insertion order and are found by exact method and path when scripted; at answer time a path
 * ending in '*' serves as a prefix fallback. The query and wait helpers read only the log.
 */
#include "fake_pos_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <QtTest>

StubReply jsonReply(const Json &body, int status, int delayMs)
{
    return StubReply{status, "application/json", QByteArray::fromStdString(body.dump()), delayMs};
}

StubReply badGatewayPage()
{
    return StubReply{502, "text/html",
                     "<html><head><title>502 Bad Gateway</title></head>"
                     "<body><h1>502 Bad Gateway</h1></body></html>",
                     0};
}

StubReply lostReply(int status)
{
    StubReply reply{status, QByteArray(), QByteArray(), 0};
    // Only status 0 drops the connection; any other status sends that status with an empty body
    // and no content type.
    reply.dropConnection = status == 0;
    return reply;
}

void addLostReplyRows()
{
    QTest::addColumn<int>("status");
    QTest::newRow("empty 502") << 502;
    QTest::newRow("dropped connection") << 0;
}

StubReply tricklingJsonReply(const Json &body, int trickleMs, int status)
{
    StubReply reply = jsonReply(body, status);
    reply.trickleMs = trickleMs;
    return reply;
}

FakePosServer::FakePosServer()
{
    m_server.setHandler([this](const StubRequest &r) { return answer(r); });
    m_server.listenLocal(0);
}

QString FakePosServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.port());
}

FakePosServer::Route &FakePosServer::route(const QByteArray &method, const QString &path)
{
    // Scripting the same method and path again reuses its route, so a later on() replaces the
    // standing reply and keeps the queue.
    for (Route &r : m_routes) {
        if (r.method == method && r.path == path)
            return r;
    }
    m_routes.append(Route{method, path, {}, {}});
    return m_routes.last();
}

void FakePosServer::on(const QByteArray &method, const QString &path, const StubReply &reply)
{
    route(method, path).handler = [reply](const StubRequest &) { return reply; };
}

void FakePosServer::onJson(const QByteArray &method, const QString &path, const Json &body, int status, int delayMs)
{
    on(method, path, jsonReply(body, status, delayMs));
}

void FakePosServer::onFixture(const QByteArray &method, const QString &path, const QString &fileName, int status)
{
    // A missing fixture aborts the whole run instead of serving an empty body.
    QFile f(QStringLiteral(BROOKQVALE_TEST_DATA "/") + fileName);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test fixture %s", qPrintable(fileName));
    on(method, path, StubReply{status, "application/json", f.readAll(), 0});
}

void FakePosServer::onHandler(const QByteArray &method, const QString &path, Handler handler)
{
    route(method, path).handler = std::move(handler);
}

void FakePosServer::enqueue(const QByteArray &method, const QString &path, const StubReply &reply)
{
    route(method, path).queue.push_back(reply);
}

void FakePosServer::enqueueJson(const QByteArray &method, const QString &path, const Json &body, int status,
                                int delayMs)
{
    enqueue(method, path, jsonReply(body, status, delayMs));
}

StubReply FakePosServer::answer(const StubRequest &r)
{
    m_requests.append(r);
    Route *best = nullptr;
    for (Route &route : m_routes) {
        if (route.method != r.method)
            continue;
        if (route.path == r.path) {
            best = &route;
            break;
        }
        if (route.path.endsWith(u'*') && r.path.startsWith(route.path.chopped(1)) && !best)
            best = &route;
    }
    // The 404 body names the method and path, so a failing test shows which request had no script.
    if (!best)
        return jsonReply(Json{{"message", ("No route " + r.method + " " + r.path.toUtf8()).toStdString()}}, 404);
    // Queued replies are used up one each, and only then does the standing handler answer.
    if (!best->queue.empty()) {
        StubReply reply = best->queue.front();
        best->queue.pop_front();
        return reply;
    }
    if (best->handler)
        return best->handler(r);
    return jsonReply(Json{{"message", "No reply scripted"}}, 404);
}

// Exact path only, no wildcard; an empty method matches every method.
QList<StubRequest> FakePosServer::requestsTo(const QString &path, const QByteArray &method) const
{
    QList<StubRequest> out;
    for (const StubRequest &r : m_requests) {
        if (r.path == path && (method.isEmpty() || r.method == method))
            out.append(r);
    }
    return out;
}

StubRequest FakePosServer::lastTo(const QString &path, const QByteArray &method) const
{
    const auto list = requestsTo(path, method);
    return list.isEmpty() ? StubRequest{} : list.last();
}

bool FakePosServer::waitForRequests(const QString &path, int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    // Counts all requests to path of any method, including those made before the call.
    while (requestsTo(path).size() < count) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

Json FakePosServer::bodyJson(const StubRequest &r)
{
    if (r.body.isEmpty())
        return Json();
    return Json::parse(r.body.toStdString());
}
