/*
 * Turns each incoming request into a StubRequest, hands it to the installed handler and writes the
 * returned StubReply as raw HTTP/1.1 bytes on the socket. A reply can be delayed, dropped without
 * a byte, or trickled one body byte per tick, and each written reply ends with the connection
 * closed. Without a handler, every request gets a 404 JSON reply.
 */
#include "http_stub_server.h"

#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace {

QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        // Methods outside this list all map to the same label, so a handler cannot tell them
        // apart.
        return "OTHER";
    }
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    default:
        return "Status";
    }
}

void writeReply(QTcpSocket *socket, const StubReply &reply)
{
    if (reply.dropConnection) {
        socket->abort();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    if (!reply.location.isEmpty())
        out += "Location: " + reply.location + "\r\n";
    // 204 and 304 replies carry no body, so they get no Content-Length, and their body is never
    // sent even if the reply holds one.
    if (reply.status != 204 && reply.status != 304)
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    const bool hasBody = reply.status != 204 && reply.status != 304;
    if (hasBody && reply.trickleMs > 0 && !reply.body.isEmpty()) {
        socket->write(out);
        socket->flush();
        // The timer is a child of the socket, so it is deleted along with it. The counter lives
        // between ticks because the lambda holds a shared pointer to it. Example: a 3-byte body at
        // trickleMs 50 sends its bytes at 50, 100 and 150 ms, then disconnects.
        auto *tick = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(tick, &QTimer::timeout, socket, [socket, tick, sent, body = reply.body] {
            socket->write(body.mid((*sent)++, 1));
            socket->flush();
            if (*sent == body.size()) {
                tick->stop();
                socket->disconnectFromHost();
            }
        });
        tick->start(reply.trickleMs);
        return;
    }
    if (hasBody)
        out += reply.body;
    socket->write(out);
    socket->flush();
    socket->disconnectFromHost();
}

} // namespace

QByteArray StubRequest::header(const QByteArray &name) const
{
    for (const auto &[n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

bool StubRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

HttpStubServer::HttpStubServer(Handler handler, QObject *parent)
    : QAbstractHttpServer(parent),
      m_handler(std::move(handler))
{}

quint16 HttpStubServer::listenLocal(quint16 port)
{
    m_port = listen(QHostAddress::LocalHost, port);
    return m_port;
}

bool HttpStubServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    StubRequest r;
    r.method = methodName(request.method());
    const QUrl url = request.url();
    r.path = url.path(QUrl::FullyEncoded);
    r.query = url.query(QUrl::FullyEncoded);
    r.headers = request.headers();
    r.body = request.body();
    // With no handler set, this built-in 404 reply stands in for the handler's answer.
    StubReply reply = m_handler ? m_handler(r) : StubReply{404, "application/json", R"({"message":"No handler"})", 0};
    if (reply.delayMs <= 0) {
        writeReply(socket, reply);
    } else {
        // The QPointer turns null if the socket is deleted before the delay ends, so the write is
        // skipped. The socket is also the timer's context, so the callback is dropped when the
        // socket goes.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(reply.delayMs, socket, [guard, reply] {
            if (guard)
                writeReply(guard, reply);
        });
    }
    // Returning true tells the base class the request was handled, so missingHandler is not called
    // for it.
    return true;
}

void HttpStubServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    writeReply(socket, StubReply{404, "application/json", R"({"message":"Not found"})", 0});
}
