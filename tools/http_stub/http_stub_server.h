#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

// One request as it reached the server: method, path, the query text exactly as sent, headers, body.
struct StubRequest
{
    QByteArray method;
    QString path;
    QString query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of that name (compared without case), or an empty array.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
};

struct StubReply
{
    int status = 200;
    QByteArray contentType = "application/json"; // empty: no Content-Type header at all
    QByteArray body;
    int delayMs = 0;
    // Takes the request whole and closes the connection without a byte of reply.
    bool dropConnection = false;
    // Above 0: the body goes out one byte every trickleMs, after the headers (a reply that never quite stalls).
    int trickleMs = 0;
    // Sent as the "Location" header when not empty (a redirect's address).
    QByteArray location;
};

// A small HTTP server on 127.0.0.1 that hands every request to one callback and writes the reply
// bytes itself, so that tests and the demo server control status, Content-Type and body exactly.
class HttpStubServer : public QAbstractHttpServer
{
public:
    using Handler = std::function<StubReply(const StubRequest &)>;

    explicit HttpStubServer(Handler handler = {}, QObject *parent = nullptr);
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, 0 on failure.
    quint16 listenLocal(quint16 port = 0);
    quint16 port() const { return m_port; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Handler m_handler;
    quint16 m_port = 0;
};
