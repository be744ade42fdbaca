/*
 * Exercises the client request layer of a point-of-sale API against local servers: URL building,
 * token headers, reply decoding and charsets, error texts, redirects, time-outs, how write
 * outcomes are classed, the BooksChanged and WritesInFlight notifications, and the JSON reading
 * conventions. A few QTcpServer-based servers (whole-request, dropping, silent, redirecting) sit
 * beside FakePosServer to produce replies it does not. Each test builds a PosApi on the chosen
 * server's base URL, drives a call to its end with syncWait, and compares what the caller got or
 * what the server recorded. The access token and the time-outs are process-wide, so init and
 * cleanup reset them around every slot, and the slot that changes TZ restores it itself.
 */
#include "closed_port.h"
#include "core/api/books_changed.h"
#include "core/api/pos_api.h"
#include "core/api/reply_finished.h"
#include "core/api/unanswered_save.h"
#include "core/api/writes_in_flight.h"
#include "core/models/date_time_utf8.h"
#include "core/models/json_parse.h"
#include "fake_pos_server.h"
#include "sync_wait.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <ctime>
#include <functional>
#include <memory>
#include <QtTest>

// Registers std::exception_ptr with Qt's meta-type system so that errorTextOfEachKind_data can
// hold one in a QTest data column.
Q_DECLARE_METATYPE(std::exception_ptr)

using namespace Qt::StringLiterals;

namespace {

// Sends a GET to the "ping" path through getJson, with optional query pairs; many slots use it as
// the simplest read, either awaiting its task at once with syncWait or keeping it pending.
QCoro::Task<std::optional<Json>> getPing(const PosApi &api, const QueryList &q = {})
{
    return PosApiInternals::getJson(api, QStringLiteral("ping"), q);
}

// What a convention gives, as one comparable text: the value's text form, "none", or "error".
template<typename F>
QString outcome(F read)
{
    // Only a TypeError becomes the text "error"; any other exception passes through and fails the
    // slot, so a convention that throws the wrong kind is not hidden behind a matching text.
    try {
        return read();
    } catch (const TypeError &) {
        return QStringLiteral("error");
    }
}

// Gives the decimal text of the value, or "none" for an empty optional, so optionalWhole results
// compare as plain text; for example 7 gives "7".
QString show(const std::optional<qint64> &v)
{
    return v ? QString::number(*v) : QStringLiteral("none");
}

// A server that reads each request whole (headers and the body its Content-Length announces),
// logs it, and then does to the connection what it was made to do.
class WholeRequestServer : public QObject
{
public:
    using Answer = std::function<void(QTcpSocket *)>;
    // The answer callback runs once per complete request, after that request is logged, so a test
    // can inspect what was sent even when the answer is to drop the connection.
    explicit WholeRequestServer(Answer answer)
        : m_answer(std::move(answer))
    {
        // Port 0 lets the system pick a free port; baseUrl reads the chosen one back through
        // serverPort().
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection in one signal, since several may queue before the
            // slot runs.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // Each connection gets its own buffer, shared with its readyRead lambda, because
                // one request can arrive over several readyRead signals.
                auto buffer = std::make_shared<QByteArray>();
                // The socket deletes itself once the peer disconnects; using the socket as the
                // context object also ends the readyRead lambda with it.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    // Nothing happens until the blank line that ends the headers has arrived; end
                    // is the offset of its first byte.
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    qsizetype length = 0;
                    // Header lines are split on '\n' and so keep their '\r', which trimmed()
                    // removes from the value; "content-length:" is 15 characters, hence mid(15). A
                    // request without that header is taken as having no body.
                    for (const QByteArray &line : buffer->left(end).split('\n')) {
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toLongLong();
                    }
                    // The request is whole only once the headers, the four bytes of the blank line
                    // and the announced body are all buffered: headers ending at offset 100 with a
                    // Content-Length of 17 need 121 bytes.
                    if (buffer->size() < end + 4 + length)
                        return;
                    // Only this one request's bytes are logged and removed; any bytes after them
                    // stay buffered for a later readyRead.
                    m_requests.append(buffer->left(end + 4 + length));
                    buffer->remove(0, end + 4 + length);
                    m_answer(socket);
                });
            }
        });
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // Each entry is one raw request (request line, headers and body), in arrival order across all
    // connections.
    const QList<QByteArray> &requests() const { return m_requests; }

private:
    // Called with the socket after each whole request; it decides whether to write a reply or to
    // close.
    Answer m_answer;
    QTcpServer m_server;
    QList<QByteArray> m_requests;
};

// A proxy or server that dies between taking a request and answering it: it closes the
// connection without a byte of reply.
class DroppingServer : public WholeRequestServer
{
public:
    // Closing right after the request is logged means the client sees its connection end with no
    // reply byte, while requests() still holds what it sent.
    DroppingServer()
        : WholeRequestServer([](QTcpSocket *socket) { socket->close(); })
    {}
};

// A server that accepts every connection, reads what comes and never answers.
class SilentServer : public QObject
{
public:
    // Sockets are kept open and never written to, so the client's only way out is its own
    // time-out.
    SilentServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket,
                        [this, socket] { m_received.append(socket->readAll()); });
                m_sockets.append(socket);
            }
        });
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // Slots check its start for the first request line and search it for the body that followed.
    const QByteArray &received() const { return m_received; }

private:
    QTcpServer m_server;
    QList<QTcpSocket *> m_sockets; // children of the server, closed with it
    QByteArray m_received;
};

// A server (or a proxy in front of it) that answers every request with a redirect to the given
// address, after taking the request whole.
class RedirectingServer : public WholeRequestServer
{
public:
    // The location is written as given, so a test can pass an absolute URL on another origin or a
    // path on this one.
    explicit RedirectingServer(QByteArray location)
        : WholeRequestServer([location](QTcpSocket *socket) {
              // The redirect carries a Content-Length of 0, so the client knows the reply is
              // complete without waiting for the connection to close.
              socket->write("HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n");
          })
    {}
};

// "[[[...1...]]]" nested the given number of levels.
QByteArray nested(int levels)
{
    // Builds that many opening brackets, a 1 and as many closing brackets: nested(2) is "[[1]]",
    // so n levels take 2n+1 bytes, and a million levels make a reply of about 2 MB.
    return QByteArray(levels, '[') + '1' + QByteArray(levels, ']');
}

// One GET that owns its manager and reply, as the request layer does, and notes what it sees.
struct Exchange
{
    // A guarded pointer that turns null when the coroutine destroys the reply, which is how the
    // test learns the reply is gone.
    QPointer<QNetworkReply> reply;
    bool resumed = false;
    // Starts true, so the final check for false passes only if the finished() observer actually
    // ran and saw the coroutine not yet resumed.
    bool resumedWithinEmission = true;
    // Counts the finished() emissions the observer saw; the test expects exactly one.
    int emissions = 0;
};

// The manager and the reply live in the coroutine frame; the reply is declared after nam, so on
// return it is destroyed first, then the manager, and the QPointer in seen drops to null.
QCoro::Task<> exchange(QUrl url, std::shared_ptr<Exchange> seen)
{
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(url)));
    // The task runs up to its first suspension before exchange() returns, which is why the caller
    // finds the reply already set.
    seen->reply = reply.get();
    co_await ReplyFinished{reply.get()};
    // Set only after ReplyFinished resumes; the observer connected later reads it during the
    // emission to tell whether resumption happened inside it.
    seen->resumed = true;
}

} // namespace

// QtTest runs these slots in declaration order, with init before and cleanup after each; a slot
// that has a matching _data slot runs once per row of that table.
class TestRequestLayer : public QObject
{
    Q_OBJECT

private slots:
    // The access token is process-wide; clearing it starts each slot without an Authorization
    // header unless the slot sets a token.
    void init() { PosApi::setAccessToken({}); }
    // Time-outs are process-wide as well; setting a default-constructed Timeouts must restore the
    // defaults, which defaultTimeouts checks after earlier slots have changed them.
    void cleanup() { PosApi::setTimeouts({}); }

    void address_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("path");
        QTest::newRow("no slash") << ""
                                  << "/api/pos/ping";
        QTest::newRow("one slash") << "/"
                                   << "/api/pos/ping";
        QTest::newRow("two slashes keep one") << "//"
                                              << "//api/pos/ping";
    }
    void address()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, path);
        const QString base = QStringLiteral("http://127.0.0.1:8080");
        PosApi api(base + suffix);
        // Exactly one trailing slash is dropped from the stored base: "" stays "", "/" gives "",
        // and "//" gives "/". The size-1 guard keeps left() from receiving -1 for the empty
        // suffix.
        QCOMPARE(api.baseUrl(), base + suffix.left(suffix.size() - 1 < 0 ? 0 : suffix.size() - 1));
        // With "//" the kept slash plus the "/api/pos/" prefix yields "//api/pos/ping", so
        // address() joins the parts without collapsing slashes.
        QCOMPARE(PosApiInternals::address(api, QStringLiteral("ping")).toString(QUrl::FullyEncoded), base + path);
    }

    void token_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("header");
        // The token is trimmed before use; an empty or blank token sends no Authorization header
        // at all rather than an empty Bearer.
        QTest::newRow("trimmed") << "  abc.def  " << QByteArray("Bearer abc.def");
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("blanks only") << "   " << QByteArray();
    }
    void token()
    {
        QFETCH(QString, token);
        QFETCH(QByteArray, header);
        FakePosServer server;
        server.onJson("GET", "/api/pos/ping", Json::object());
        PosApi::setAccessToken(token);
        PosApi api(server.baseUrl());
        syncWait(getPing(api));
        // Presence is checked apart from the value, because header() of an absent header returns
        // an empty array, just as an empty value would.
        QCOMPARE(server.last().hasHeader("Authorization"), !header.isEmpty());
        QCOMPARE(server.last().header("Authorization"), header);
        // A GET carries no body and so no Content-Type of ours.
        QVERIFY(!server.last().hasHeader("Content-Type"));
    }

    void tokenChangeAppliesToLaterRequestsOnly()
    {
        FakePosServer server;
        server.onJson("GET", "/api/pos/ping", Json::object(), 200, 150);
        PosApi api(server.baseUrl());
        PosApi::setAccessToken("first");
        // Starting the call sends the request; waiting for it at the server before changing the
        // token ensures the change cannot reach the first request's headers.
        auto pending = getPing(api);
        QVERIFY(server.waitForRequests("/api/pos/ping"));
        PosApi::setAccessToken("second");
        // The first reply is awaited before the second call starts, so the server records the two
        // requests in order and at(0) and at(1) are first and second.
        syncWait(std::move(pending));
        syncWait(getPing(api));
        QCOMPARE(server.requests().at(0).header("Authorization"), QByteArray("Bearer first"));
        QCOMPARE(server.requests().at(1).header("Authorization"), QByteArray("Bearer second"));
    }

    // Every reply shape the server can send, and what the caller gets: the value as JSON text,
    // "none" for an empty body, or the error's text.
    void decoding_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("200 object") << 200 << QByteArray("application/json") << QByteArray(R"({"a":1})")
                                    << R"({"a":1})";
        QTest::newRow("201 array") << 201 << QByteArray("application/json") << QByteArray("[1,2.5]") << "[1,2.5]";
        // An empty body reads as no value whether the status is 204 or a 200 with a JSON type.
        QTest::newRow("204 empty") << 204 << QByteArray() << QByteArray() << "none";
        QTest::newRow("200 empty") << 200 << QByteArray("application/json") << QByteArray() << "none";
        QTest::newRow("200 text value") << 200 << QByteArray("application/json") << QByteArray(R"("ok")") << R"("ok")";
        QTest::newRow("500 empty") << 500 << QByteArray("application/json") << QByteArray() << "Request failed (500)";
        // For a 401 or 403 without a usable message the client supplies its own sentence; a
        // message string from the server, as in the "401 with message" row, takes its place.
        QTest::newRow("401 empty") << 401 << QByteArray() << QByteArray() << "Session expired. Please log in again.";
        QTest::newRow("400 message") << 400 << QByteArray("application/json")
                                     << QByteArray(R"({"message":"Stock not enough"})") << "Stock not enough";
        QTest::newRow("403 null message") << 403 << QByteArray("application/json") << QByteArray(R"({"message":null})")
                                          << "You do not have access to this area.";
        QTest::newRow("401 with message")
            << 401 << QByteArray("application/json") << QByteArray(R"({"message":"Token revoked"})") << "Token revoked";
        // A message is looked for only in an object: an array body falls back to the status text,
        // as does an object without a "message" key.
        QTest::newRow("404 array") << 404 << QByteArray("application/json") << QByteArray(R"([{"message":"x"}])")
                                   << "Request failed (404)";
        // A message that is not a string is shown as its JSON text: 42 as "42", an object as its
        // dump.
        QTest::newRow("422 numeric message")
            << 422 << QByteArray("application/json") << QByteArray(R"({"message":42})") << "42";
        QTest::newRow("409 object message")
            << 409 << QByteArray("application/json") << QByteArray(R"({"message":{"code":7}})") << R"({"code":7})";
        QTest::newRow("500 no message key")
            << 500 << QByteArray("application/json") << QByteArray(R"({"error":"x"})") << "Request failed (500)";
        // A body that is not JSON fails as a FormatError even on an error status, and so does
        // valid JSON holding a number too large to read, such as 1e400.
        QTest::newRow("502 html") << 502 << QByteArray("text/html") << QByteArray("<html>Bad gateway</html>")
                                  << "format";
        QTest::newRow("200 number out of range")
            << 200 << QByteArray("application/json") << QByteArray("[1e400]") << "format";
        QTest::newRow("200 not json") << 200 << QByteArray("text/plain") << QByteArray("OK") << "format";
    }
    void decoding()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        FakePosServer server;
        server.on("GET", "/api/pos/ping", StubReply{status, contentType, body, 0});
        PosApi api(server.baseUrl());
        QString got;
        try {
            const auto v = syncWait(getPing(api));
            // An empty optional becomes "none"; any value is compared through its JSON dump, so
            // 2.5 and strings keep their JSON form.
            got = v ? QString::fromStdString(v->dump()) : QStringLiteral("none");
        } catch (const FormatError &) {
            got = QStringLiteral("format");
        } catch (const RequestError &e) {
            got = e.text();
        }
        QCOMPARE(got, expected);
    }

    // A reply that is not JSON fails as a format error in words a user can read; its kind stays on
    // the error for a developer.
    void formatErrorTexts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("html page") << QByteArray("<html><body>502 Bad Gateway</body></html>")
                                   << "The server's reply is not JSON (it starts with '<').";
        QTest::newRow("blanks then text")
            << QByteArray("  \n OK") << "The server's reply is not JSON (it starts with 'O').";
        QTest::newRow("truncated object")
            << QByteArray("{\"saleId\":12,\"billNo\":\"S-10") << "The server's reply is cut short.";
        QTest::newRow("truncated array") << QByteArray("[1,2,") << "The server's reply is cut short.";
        QTest::newRow("number out of range")
            << QByteArray("[1e400]") << "The server's reply holds a number too large to read.";
        // Counting from 1, the second comma of {"a":1,, is the eighth character, which is where
        // the error is reported.
        QTest::newRow("error inside") << QByteArray("{\"a\":1,,\"b\":2}")
                                      << "The server's reply is not valid JSON (error at character 8).";
    }
    void formatErrorTexts()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // A success status and an error status are both tried, so the text must not depend on the
        // status.
        for (const int status : {200, 502}) {
            try {
                // decode works on an HttpReply built in place, with no network involved.
                PosApiInternals::decode(HttpReply{status, "application/json", body});
                QFAIL("expected a format error");
            } catch (const FormatError &e) {
                QCOMPARE(e.text(), expected);
                // kind() keeps the exception's class name for developers while text() stays
                // readable.
                QCOMPARE(e.kind(), QStringLiteral("FormatException"));
            }
        }
    }

    // Every screen takes its error text from errorText: a refusal reads as the server's message
    // alone, a blank as a plea to try again, a reply that cannot be read in the client's own words.
    // The kind of a reading failure is kept in what() for a developer, never in the shown text.
    void errorTextOfEachKind_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("what");
        QTest::newRow("request error") << std::make_exception_ptr(RequestError(QStringLiteral("Party not found")))
                                       << "Party not found"
                                       << "Party not found";
        QTest::newRow("blank message") << std::make_exception_ptr(RequestError(QString()))
                                       << "Something went wrong. Please try again."
                                       << "";
        // A std::exception from outside the client's own hierarchy is shown through its what()
        // text read as UTF-8, non-ASCII characters included.
        QTest::newRow("other exception") << std::make_exception_ptr(std::runtime_error("Stock \u20B9 low"))
                                         << "Stock \u20B9 low"
                                         << "Stock \u20B9 low";
        // An exception that is not a std::exception has no text: the shown message is generic and,
        // through catch (...), what is expected empty.
        QTest::newRow("not an exception") << std::make_exception_ptr(42) << "Unknown error"
                                          << "";
        QTest::newRow("format error") << std::make_exception_ptr(
            FormatError(QStringLiteral("The server's reply is cut short.")))
                                      << "The server's reply is cut short."
                                      << "FormatException: The server's reply is cut short.";
        // TypeError wraps its detail in a sentence for the user and adds the class name in front
        // of it in what().
        QTest::newRow("type error") << std::make_exception_ptr(TypeError(QStringLiteral("expected number, got text")))
                                    << "The server's reply could not be read (expected number, got text)."
                                    << "TypeError: The server's reply could not be read (expected number, got text).";
    }
    void errorTextOfEachKind()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, shown);
        QFETCH(QString, what);
        QCOMPARE(errorText(error), shown);
        try {
            // Rethrowing is the only way to reach what() from an exception_ptr; the catch (...)
            // branch handles the row holding an int.
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            QCOMPARE(QString::fromUtf8(e.what()), what);
        } catch (...) {
            QVERIFY(what.isEmpty());
        }
    }

    void charsets_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected"); // the decoded text value, or "format"
        const QByteArray rupee = "\"\xE2\x82\xB9\"";
        // Without a charset parameter JSON is read as UTF-8; the parameter matches in upper or
        // lower case, may be quoted, and accepts utf8 as an alias.
        QTest::newRow("json without charset is UTF-8")
            << QByteArray("application/json") << rupee << QStringLiteral("₹");
        QTest::newRow("json with utf-8") << QByteArray("application/json; charset=UTF-8") << rupee
                                         << QStringLiteral("₹");
        QTest::newRow("json with utf8 alias")
            << QByteArray("application/json;charset=\"utf8\"") << rupee << QStringLiteral("₹");
        // Any other content type, a missing type, latin1 or an unrecognised charset decodes byte
        // by byte as Latin-1, so the same three bytes give three characters instead of one.
        QTest::newRow("text/plain is Latin-1")
            << QByteArray("text/plain") << rupee << QString::fromLatin1("\xE2\x82\xB9");
        QTest::newRow("no content type is Latin-1") << QByteArray() << rupee << QString::fromLatin1("\xE2\x82\xB9");
        QTest::newRow("latin1 charset") << QByteArray("application/json; charset=latin1") << rupee
                                        << QString::fromLatin1("\xE2\x82\xB9");
        QTest::newRow("unknown charset is Latin-1")
            << QByteArray("application/json; charset=windows-1252") << rupee << QString::fromLatin1("\xE2\x82\xB9");
        // Malformed UTF-8 under a UTF-8 type, and any byte above 127 under us-ascii, fail as
        // format errors rather than being replaced.
        QTest::newRow("malformed UTF-8") << QByteArray("application/json") << QByteArray("\"\xE2\x82\"") << "format";
        QTest::newRow("high byte under ASCII") << QByteArray("application/json; charset=us-ascii") << rupee << "format";
        // Well-formed UTF-8 is read as it is; everything else must fail as the decoder fails it.
        QTest::newRow("byte-order mark dropped")
            << QByteArray("application/json") << QByteArray("\xEF\xBB\xBF") + rupee << QStringLiteral("₹");
        QTest::newRow("four-byte character")
            << QByteArray("application/json") << QByteArray("\"a \xF0\x9F\x93\x84 long text\"")
            << QStringLiteral("a 📄 long text");
        QTest::newRow("overlong slash") << QByteArray("application/json") << QByteArray("\"\xC0\xAF\"") << "format";
        QTest::newRow("surrogate half") << QByteArray("application/json") << QByteArray("\"\xED\xA0\x80\"") << "format";
        QTest::newRow("beyond U+10FFFF") << QByteArray("application/json") << QByteArray("\"\xF4\x90\x80\x80\"")
                                         << "format";
        // The broken sequence comes after eight plain ASCII bytes, so the check must hold after a
        // run of plain text and not only at the start of a string.
        QTest::newRow("cut after eight plain bytes")
            << QByteArray("application/json") << QByteArray("\"abcdefgh\xE2\x82\"") << "format";
    }
    void charsets()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        FakePosServer server;
        server.on("GET", "/api/pos/ping", StubReply{200, contentType, body, 0});
        PosApi api(server.baseUrl());
        QString got;
        try {
            const auto v = syncWait(getPing(api));
            // Every row that succeeds holds a JSON string, read back as std::string and converted
            // from UTF-8 for the comparison.
            got = QString::fromStdString(v->get<std::string>());
        } catch (const FormatError &) {
            got = QStringLiteral("format");
        }
        QCOMPARE(got, expected);
    }

    void query_data()
    {
        QTest::addColumn<QueryList>("pairs");
        QTest::addColumn<QString>("sent");
        // Query values use form encoding: a blank becomes '+', and '&' is escaped so it cannot
        // split the pair.
        QTest::newRow("blank and ampersand") << QueryList{{"search", "a b&c"}} << "search=a+b%26c";
        // An empty value sends the bare key with no '=', and the pairs keep the order they were
        // given in.
        QTest::newRow("bare key for empty")
            << QueryList{{"companyId", "5"}, {"search", ""}, {"page", "1"}} << "companyId=5&search&page=1";
        // Unreserved characters pass unchanged; UTF-8 bytes and '/', '+' and '=' are
        // percent-encoded.
        QTest::newRow("kept characters") << QueryList{{"q", "A-z_0.9~"}} << "q=A-z_0.9~";
        QTest::newRow("utf-8 and reserved") << QueryList{{"q", QStringLiteral("₹/+=")}} << "q=%E2%82%B9%2F%2B%3D";
        QTest::newRow("negative integer") << QueryList{{"bankId", "-1"}} << "bankId=-1";
    }
    void query()
    {
        QFETCH(QueryList, pairs);
        QFETCH(QString, sent);
        FakePosServer server;
        server.onJson("GET", "/api/pos/ping", Json::object());
        // The temporary PosApi lives until the end of the full expression, which includes
        // syncWait, so it outlasts the request.
        syncWait(getPing(PosApi(server.baseUrl()), pairs));
        QCOMPARE(server.last().query, sent);
    }

    void uriComponent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("e-mail") << "owner+1@shop.in"
                                << "owner%2B1%40shop.in";
        // Unlike the query writer, a blank here becomes %20 and '+' is escaped, while the marks
        // -_.!~*'() stay as they are.
        QTest::newRow("blank") << "a b"
                               << "a%20b";
        QTest::newRow("marks kept") << "-_.!~*'()"
                                    << "-_.!~*'()";
        QTest::newRow("utf-8") << QStringLiteral("é") << "%C3%A9";
    }
    void uriComponent()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(PosApi::uriComponent(text), encoded);
    }

    // A reply's local times read inside a SameZoneScope are those read one by one, in a zone with
    // summer time too (a time in the spring gap is no time at all), and a scope that has ended
    // leaves nothing behind: the zone is looked up afresh in the next one.
    void localTimesInOneZone()
    {
        // TZ is saved as it was, with null meaning unset, so the guard can restore exactly that
        // state after the slot.
        const QByteArray zoneBefore = qgetenv("TZ");
        const auto restore = qScopeGuard([&] {
            if (zoneBefore.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", zoneBefore);
            // tzset makes the C library reread TZ; without it the previous zone would stay in
            // effect.
            tzset();
        });
        // Several texts repeat (indices 0 and 4, 3 and 6, 5 and 8), so a scope that reuses a zone
        // lookup meets the same text again; the list holds times on both London changeover days, a
        // compact date and a time with microseconds.
        const std::vector<std::string> texts{"2025-03-30T00:30:00",       "2025-03-30T01:30:00",
                                             "2025-03-30T02:30:00",       "2025-10-26T01:30:00",
                                             "2025-03-30T00:30:00",       "2025-07-01T12:00:00.123456",
                                             "2025-10-26T01:30:00",       "20250701",
                                             "2025-07-01T12:00:00.123456"};
        const auto readAll = [&texts](bool inScope) {
            // The scope is held in an optional so that one lambda can read with or without it; it
            // ends when the lambda returns, before the next call.
            std::optional<SameZoneScope> scope;
            if (inScope)
                scope.emplace();
            QList<std::optional<DateTime>> out;
            for (const std::string &t : texts)
                out << parseIsoUtf8(t);
            return out;
        };
        // London runs before Kolkata, so a zone lookup that outlived its scope would show up as
        // London offsets in the Kolkata pass.
        for (const char *zone : {"Europe/London", "Asia/Kolkata"}) {
            qputenv("TZ", zone);
            tzset();
            const QList<std::optional<DateTime>> inScope = readAll(true);
            const QList<std::optional<DateTime>> alone = readAll(false);
            QCOMPARE(inScope.size(), alone.size());
            for (qsizetype i = 0; i < alone.size(); ++i) {
                QCOMPARE(inScope[i].has_value(), alone[i].has_value());
                // Both ways of reading must agree with DateTime::parseIso on which texts are valid
                // at all, the time in the spring gap included.
                QCOMPARE(alone[i].has_value(),
                         DateTime::parseIso(QString::fromStdString(texts[size_t(i)])).has_value());
                if (!alone[i])
                    continue;
                QCOMPARE(inScope[i]->epochMicros(), alone[i]->epochMicros());
                QCOMPARE(inScope[i]->value(), alone[i]->value());
                QCOMPARE(inScope[i]->value().timeSpec(), Qt::LocalTime);
                QCOMPARE(inScope[i]->toIso(), alone[i]->toIso());
            }
        }
        // London's noon of 1 July is 11:00 UTC, Kolkata's 06:30 UTC.
        qputenv("TZ", "Asia/Kolkata");
        tzset();
        // Index 5 is 12:00:00.123456; QTime holds milliseconds, so the UTC time compares as
        // 06:30:00.123.
        QCOMPARE(readAll(true)[5]->value().toUTC().time(), QTime(6, 30, 0, 123));
    }

    void bodyWriting()
    {
        FakePosServer server;
        server.onJson("POST", "/api/pos/things", Json{{"id", 1}});
        PosApi::setAccessToken("t");
        // The UTC value is written back with its Z and milliseconds, the local one with its
        // microseconds and a T in place of the blank.
        const auto utc = DateTime::parseIso(u"2025-03-05T08:37:09.120Z");
        const auto local = DateTime::parseIso(u"2025-03-05 14:07:09.120456");
        // Keys are inserted out of alphabetical order; the expected text keeps insertion order, so
        // the Json type used here must not sort its keys.
        Json body;
        // Reals keep a decimal point even when whole (100.0, 2.0), while the integer 3 is written
        // as 3.
        body["zeta"] = 100.0;
        body["alpha"] = 12.5;
        body["count"] = 3;
        body["name"] = jsonwrite::text(QStringLiteral("Chai ₹"));
        body["none"] = nullptr;
        body["flag"] = true;
        body["utc"] = jsonwrite::date(*utc);
        body["local"] = jsonwrite::date(*local);
        body["list"] = Json::array({1, 2.0});
        syncWait(PosApiInternals::postJson(PosApi(server.baseUrl()), "things", body));
        const StubRequest r = server.last();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer t"));
        QCOMPARE(
            QString::fromUtf8(r.body),
            QString::fromUtf8(
                "{\"zeta\":100.0,\"alpha\":12.5,\"count\":3,\"name\":\"Chai ₹\",\"none\":null,\"flag\":true,"
                "\"utc\":\"2025-03-05T08:37:09.120Z\",\"local\":\"2025-03-05T14:07:09.120456\",\"list\":[1,2.0]}"));
    }

    void connectionRefused()
    {
        // Port 0 cannot be connected to, so the slot stops if closedPort found no port to use.
        const quint16 port = closedPort();
        QVERIFY(port != 0);
        PosApi api(QStringLiteral("http://127.0.0.1:%1").arg(port));
        // A refused connection must arrive as a TransportError that is not a NoReplyError, since
        // no request reached a server; its text must mention the refusal in any letter case.
        try {
            syncWait(getPing(api));
            QFAIL("expected a transport error");
        } catch (const NoReplyError &e) {
            QFAIL("a connection that never opened cannot have been acted on");
        } catch (const TransportError &e) {
            QVERIFY2(e.text().contains(QLatin1String("refused"), Qt::CaseInsensitive), qPrintable(e.text()));
        }
    }

    // A connection closed after the request and before any reply: the request went out once and
    // the caller learns that it went unanswered; nothing is sent again behind its back.
    void droppedConnectionSendsOnce_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("POST") << QByteArray("POST") << QByteArray(R"({"total":1244.5})");
        QTest::newRow("PUT") << QByteArray("PUT") << QByteArray(R"({"name":"Chai"})");
        QTest::newRow("DELETE") << QByteArray("DELETE") << QByteArray();
        QTest::newRow("GET") << QByteArray("GET") << QByteArray();
    }
    void droppedConnectionSendsOnce()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        DroppingServer server;
        PosApi::setAccessToken("t");
        PosApi api(server.baseUrl());
        // The query pair is built into the URL so that the recorded request line can be checked
        // whole.
        const QUrl url = PosApiInternals::address(api, QStringLiteral("sales/7"), {{"companyId", "1"}});
        // A Content-Type is sent only with a body; the DELETE and GET rows go without one.
        const HeaderList extra = body.isEmpty() ? HeaderList{} : HeaderList{{"Content-Type", "application/json"}};
        try {
            syncWait(PosApiInternals::send(api, method, url, body, extra));
            QFAIL("expected a transport error");
        } catch (const NoReplyError &e) {
            QCOMPARE(e.text(), QStringLiteral("Connection closed"));
        }
        // Qt re-sends a request on a dropped connection before it reports the error, and the server
        // records a request before it drops it: a re-send would already be counted here.
        QCOMPARE(server.requests().size(), 1);
        const QByteArray sent = server.requests().first();
        QVERIFY2(sent.startsWith(method + " /api/pos/sales/7?companyId=1 HTTP/1.1\r\n"), sent.constData());
        QVERIFY(sent.contains("\r\nAuthorization: Bearer t\r\n"));
        // The request ends right after the blank line with the body, so nothing extra was written;
        // with an empty body it must end with the blank line itself.
        QVERIFY(sent.endsWith("\r\n\r\n" + body));
    }

    // The sign-in token goes to the server signed in to and nowhere else: a redirect to another
    // origin (here another port of the same host) is not followed, the second server sees no
    // request, and the caller gets an error saying where it was sent.
    void redirectToAnotherOriginIsNotFollowed_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("GET") << QByteArray("GET");
        QTest::newRow("POST") << QByteArray("POST");
        QTest::newRow("DELETE") << QByteArray("DELETE");
    }
    void redirectToAnotherOriginIsNotFollowed()
    {
        QFETCH(QByteArray, method);
        FakePosServer elsewhere;
        elsewhere.onJson(method, "/api/pos/payments", Json{{"id", 5}});
        // The Location is absolute and points at the other server's port, which makes it a
        // different origin from the server signed in to.
        RedirectingServer server((elsewhere.baseUrl() + QStringLiteral("/api/pos/payments")).toUtf8());
        PosApi::setAccessToken("secret-token");
        const PosApi api(server.baseUrl());
        // The failure is kept as an exception_ptr so that errorText and isUnanswered can both be
        // applied after the catch.
        std::exception_ptr failure;
        try {
            if (method == "GET")
                syncWait(PosApiInternals::getJson(api, QStringLiteral("payments")));
            else if (method == "POST")
                syncWait(PosApiInternals::postJson(api, QStringLiteral("payments"), Json{{"amount", 250}}));
            else
                syncWait(PosApiInternals::deleteJson(api, QStringLiteral("payments")));
        } catch (...) {
            failure = std::current_exception();
        }
        QVERIFY(failure);
        // The message names the other server's origin only, without the path that the Location
        // also held.
        QCOMPARE(errorText(failure),
                 QStringLiteral("The server sent the request on to another address (%1); it "
                                "was not followed.")
                     .arg(elsewhere.baseUrl()));
        QVERIFY(isUnanswered(failure)); // the first server took the request: it may have acted on it
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(server.requests().first().contains("\r\nAuthorization: Bearer secret-token\r\n"));
        QCOMPARE(elsewhere.requests().size(), 0);
    }

    // A read follows a redirect within its own server, a bounded number of times, whichever its
    // status: a 307 or 308 as a 302 (a GET has no body to keep). A write (a save, a delete, a sale)
    // follows none: the server sees the one request and no GET after it, and the caller learns
    // that the request went out and its outcome is not known, so a sale is never told as stored,
    // nor a delete as done, on the strength of another address's answer; a 307 or 308 reads as
    // any other redirect, not as a connection closed. The server here adds a trailing slash to
    // every address ("same"), sends everything to another server ("other") or to the same address
    // again ("loop").
    void redirects_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<QString>("outcome"); // the value read, or the error's text; %1: the other server
        QTest::addColumn<bool>("unanswered");
        const QString notFollowed = QStringLiteral("The server sent the request on to another address (%1); it "
                                                   "was not followed.");
        // The placeholder stays %1 because the other server's port is known only inside
        // redirects(), which fills it in at the comparison.
        const QString otherServer = notFollowed.arg(QStringLiteral("%1"));
        for (const int status : {302, 307, 308}) {
            // Every row name starts with the status and the status is the first column, so one
            // helper serves all three statuses.
            const auto row = [status](const QString &name) -> QTestData & {
                return QTest::addRow("%d, %s", status, qPrintable(name)) << status;
            };
            // On the same server a GET gets the redirect first, then the follow-up to the slash
            // address gets the stored answer, and the value is read without error.
            row("GET, same server") << "GET"
                                    << "same" << QStringList{"GET /api/pos/payments/9", "GET /api/pos/payments/9/"}
                                    << R"({"billNo":"S-1","id":9,"saleId":1})" << false;
            // A GET redirected to another origin is not followed and counts as unanswered, as a
            // write does.
            row("GET, other server") << "GET"
                                     << "other" << QStringList{"GET /api/pos/payments/9"} << otherServer << true;
            // A loop ends after eleven identical requests, the first plus ten repeats, with a
            // give-up message that is not marked unanswered.
            row("GET, loop") << "GET"
                             << "loop" << QStringList(11, "GET /api/pos/payments/9")
                             << "The server kept sending the request on to other addresses; it was given up." << false;
            for (const QString method : {"POST", "PUT", "DELETE"}) {
                const QString sent = method + QStringLiteral(" /api/pos/payments/9");
                // A write is not followed even within its own server; the message names the
                // Location as the server sent it, here a relative path.
                row(method + ", same server")
                    << method << "same" << QStringList{sent} << notFollowed.arg("/api/pos/payments/9/") << true;
                row(method + ", other server") << method << "other" << QStringList{sent} << otherServer << true;
                row(method + ", loop") << method << "loop" << QStringList{sent}
                                       << notFollowed.arg("/api/pos/payments/9") << true;
            }
            // createSale posts to the sales path, so its rows expect that request line and that
            // path in the message.
            row("sale, same server") << "sale"
                                     << "same" << QStringList{"POST /api/pos/sales"}
                                     << notFollowed.arg("/api/pos/sales/") << true;
            row("sale, other server") << "sale"
                                      << "other" << QStringList{"POST /api/pos/sales"} << otherServer << true;
            row("sale, loop") << "sale"
                              << "loop" << QStringList{"POST /api/pos/sales"} << notFollowed.arg("/api/pos/sales")
                              << true;
        }
    }
    void redirects()
    {
        QFETCH(int, status);
        QFETCH(QString, call);
        QFETCH(QString, target);
        QFETCH(QStringList, seen);
        QFETCH(QString, outcome);
        QFETCH(bool, unanswered);
        // Every address that ends in "/" answers as a stored sale or payment would.
        const Json stored{{"billNo", "S-1"}, {"id", 9}, {"saleId", 1}};
        FakePosServer elsewhere;
        FakePosServer server;
        for (const char *method : {"GET", "POST", "PUT", "DELETE"}) {
            elsewhere.onJson(method, QStringLiteral("/api/pos/*"), stored);
            // Paths ending in a slash answer with the stored record and anything else is
            // redirected with this row's status, so "same" ends after one hop, "loop" never ends,
            // and "other" points at a server that must receive nothing.
            server.onHandler(method, QStringLiteral("/api/pos/*"), [&](const StubRequest &r) {
                if (r.path.endsWith(u'/'))
                    return jsonReply(stored);
                StubReply moved{status, QByteArray(), QByteArray(), 0};
                moved.location = (target == u"same"        ? r.path + u'/'
                                      : target == u"other" ? elsewhere.baseUrl() + r.path + u'/'
                                                           : r.path)
                                     .toUtf8();
                return moved;
            });
        }
        PosApi::setAccessToken(QStringLiteral("secret-token"));
        const PosApi api(server.baseUrl());
        QString got;
        std::exception_ptr failure;
        try {
            std::optional<Json> value;
            if (call == u"GET")
                value = syncWait(PosApiInternals::getJson(api, QStringLiteral("payments/9")));
            else if (call == u"POST")
                value = syncWait(PosApiInternals::postJson(api, QStringLiteral("payments/9"), Json{{"amount", 250}}));
            else if (call == u"PUT")
                value = syncWait(PosApiInternals::putJson(api, QStringLiteral("payments/9"), Json{{"amount", 250}}));
            else if (call == u"DELETE")
                value = syncWait(PosApiInternals::deleteJson(api, QStringLiteral("payments/9")));
            // For the sale row none of the branches above ran, so value stays empty and createSale
            // sends the only request; every other row dumps the value it read.
            SaleVoucherArgs sale;
            sale.session.companyId = 5;
            sale.paidAmount = 60.0;
            got = call == u"sale" ? syncWait(api.createSale(sale)).billNo : QString::fromStdString(value->dump());
        } catch (...) {
            failure = std::current_exception();
            got = errorText(failure);
        }
        QStringList sent;
        for (const StubRequest &r : server.requests())
            sent << QString::fromLatin1(r.method) + u' ' + r.path;
        QCOMPARE(sent, seen);
        QCOMPARE(elsewhere.requests().size(), 0);
        // Fills in the other server's address for the rows whose outcome names it.
        QCOMPARE(got, outcome.contains(u"%1") ? outcome.arg(elsewhere.baseUrl()) : outcome);
        // The GET rows that succeed leave failure null, and isUnanswered must read a null failure
        // as false.
        QCOMPARE(isUnanswered(failure), unanswered);
    }

    // What a reply to a write says of its outcome. A reply that leaves it open reads the same
    // whatever its form (no body, a proxy's page, JSON without a word), as a lost reply: the
    // save screens then say that it may have been saved. A refusal (4xx, whatever its page) and
    // a failure the server states, a success status that says "success": false included, are
    // the server's failure: the request was not carried out.
    void writeOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome"); // "done", "unknown: <text>" or "failed: <text>"
        const QByteArray json("application/json");
        const QByteArray html("text/html");
        const QByteArray page("<html><body>Bad Gateway</body></html>");
        const QString notJson = QStringLiteral("The server's reply is not JSON (it starts with '<').");
        // Empty or HTML error replies, an error object without a message, and a success status
        // whose body cannot be read all leave the outcome open.
        QTest::newRow("empty 502") << 502 << json << QByteArray() << "unknown: Request failed (502)";
        QTest::newRow("empty 504, no type") << 504 << QByteArray() << QByteArray() << "unknown: Request failed (504)";
        QTest::newRow("HTML 500") << 500 << html << page << "unknown: " + notJson;
        QTest::newRow("HTML 502") << 502 << html << page << "unknown: " + notJson;
        QTest::newRow("500 without a message")
            << 500 << json << QByteArray(R"({"error":"x"})") << "unknown: Request failed (500)";
        QTest::newRow("503 null message")
            << 503 << json << QByteArray(R"({"message":null})") << "unknown: Request failed (503)";
        QTest::newRow("200 cut short") << 200 << json << QByteArray(R"({"id":)")
                                       << "unknown: The server's reply is cut short.";
        QTest::newRow("200 HTML") << 200 << html << page << "unknown: " + notJson;
        // A message stated by the server makes even a 500 a refusal rather than an open outcome.
        QTest::newRow("500 with a message")
            << 500 << json << QByteArray(R"({"message":"Books are closed"})") << "failed: Books are closed";
        QTest::newRow("409 with a message")
            << 409 << json << QByteArray(R"({"message":"Stock locked"})") << "failed: Stock locked";
        // Any 4xx is a refusal, with or without a readable body; a 401 keeps its session text even
        // over an HTML page.
        QTest::newRow("empty 400") << 400 << json << QByteArray() << "failed: Request failed (400)";
        QTest::newRow("HTML 404") << 404 << html << page << "failed: Request failed (404)";
        QTest::newRow("HTML 401") << 401 << html << page << "failed: Session expired. Please log in again.";
        // A 200 with success false is a refusal, carrying the server's message when it gives one
        // and a generic sentence otherwise.
        QTest::newRow("200 success false")
            << 200 << json << QByteArray(R"({"success":false})") << "failed: The server says the request failed.";
        QTest::newRow("200 success false with a message")
            << 200 << json << QByteArray(R"({"success":false,"message":"Bill number taken"})")
            << "failed: Bill number taken";
        QTest::newRow("200 success true") << 200 << json << QByteArray(R"({"success":true,"id":3})") << "done";
        QTest::newRow("204 empty") << 204 << QByteArray() << QByteArray() << "done";
    }
    void writeOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        FakePosServer server;
        // Every write method gets the same reply, so each row checks POST, PUT and DELETE alike.
        for (const char *method : {"POST", "PUT", "DELETE"})
            server.on(method, QStringLiteral("/api/pos/payments/9"), StubReply{status, contentType, body, 0});
        const PosApi api(server.baseUrl());
        for (const char *method : {"POST", "PUT", "DELETE"}) {
            const QString path = QStringLiteral("payments/9");
            // Starts as "done"; only a thrown error changes it, to "unknown: " when isUnanswered
            // holds and "failed: " otherwise, followed by the error's text.
            QString got = QStringLiteral("done");
            try {
                if (method == QByteArray("POST"))
                    syncWait(PosApiInternals::postJson(api, path, Json{{"amount", 250}}));
                else if (method == QByteArray("PUT"))
                    syncWait(PosApiInternals::putJson(api, path, Json{{"amount", 250}}));
                else
                    syncWait(PosApiInternals::deleteJson(api, path));
            } catch (...) {
                const std::exception_ptr failure = std::current_exception();
                got = (isUnanswered(failure) ? QStringLiteral("unknown: ") : QStringLiteral("failed: "))
                    + errorText(failure);
            }
            // The failure message names the method, since all three share one row.
            QVERIFY2(got == outcome, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(method), got)));
        }
    }

    // Every write of a voucher, or of a record the lists of the books show (a product, a ledger, a
    // group), tells the screens that sum or list the books whenever it may have changed them, once,
    // before the caller hears of it: when the server took it, and when its outcome is open (a lost
    // reply in whatever form), so that a list shown again holds what the server may hold. A
    // refusal, and a request that never left, tell nothing; nor does a write of anything else (a
    // setting).
    void booksChangeWhenAVoucherMayHaveLanded_data()
    {
        QTest::addColumn<int>("status"); // 0: the connection dropped after the request; -1: none opened
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("changed");
        const QByteArray json("application/json");
        const QByteArray page("<html><body>Internal Server Error</body></html>");
        // Anything the server may have stored tells the screens: a stored reply, an open outcome
        // in any form, and a redirect, which is not followed.
        QTest::newRow("stored") << 200 << json << QByteArray(R"({"saleId":191,"billNo":"SR-1","id":191})") << true;
        QTest::newRow("empty 502") << 502 << QByteArray() << QByteArray() << true;
        QTest::newRow("empty 504") << 504 << json << QByteArray() << true;
        QTest::newRow("HTML 500") << 500 << QByteArray("text/html") << page << true;
        QTest::newRow("cut reply") << 200 << json << QByteArray(R"({"saleId":191,"billNo":)") << true;
        QTest::newRow("dropped connection") << 0 << QByteArray() << QByteArray() << true;
        QTest::newRow("302") << 302 << QByteArray() << QByteArray() << true;
        QTest::newRow("307") << 307 << QByteArray() << QByteArray() << true;
        // Refusals of every form, a success-false reply and a connection that never opened tell
        // nothing.
        QTest::newRow("refused with a message")
            << 409 << json << QByteArray(R"({"message":"Books are closed"})") << false;
        QTest::newRow("empty 400") << 400 << json << QByteArray() << false;
        QTest::newRow("500 with a message") << 500 << json << QByteArray(R"({"message":"Stock locked"})") << false;
        QTest::newRow("success false") << 200 << json << QByteArray(R"({"success":false})") << false;
        QTest::newRow("connection refused") << -1 << QByteArray() << QByteArray() << false;
    }
    void booksChangeWhenAVoucherMayHaveLanded()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, changed);
        FakePosServer server;
        // One reply serves every call in the row: dropConnection is set only for status 0, and the
        // location is set for all rows so that it is in place for the redirect statuses.
        StubReply reply{status, contentType, body, 0};
        reply.dropConnection = status == 0;
        reply.location = "/api/pos/elsewhere/";
        for (const char *method : {"POST", "PUT", "DELETE"})
            server.on(method, QStringLiteral("/api/pos/*"), reply);
        // A negative status builds the API on closedServerUrl so that no connection opens at all.
        const PosApi api(status < 0 ? closedServerUrl() : server.baseUrl());
        SaleVoucherArgs sale;
        sale.session.companyId = 5;
        sale.paidAmount = 60.0;
        // The payment, bank and expense calls take the session copied from the sale arguments.
        const Session s = sale.session;
        const DateTime day(QDateTime(QDate(2026, 3, 17), QTime(10, 0)));
        const QString cash = QStringLiteral("Cash");
        using Call = std::function<QCoro::Task<>()>;
        // Each entry is a coroutine lambda capturing api and the arguments by reference; nothing
        // is sent until the loop below calls it.
        const QList<std::pair<const char *, Call>> vouchers{
            {"sale", [&]() -> QCoro::Task<> { co_await api.createSale(sale); }},
            {"sale return", [&]() -> QCoro::Task<> { co_await api.createSaleReturn(sale); }},
            {"purchase", [&]() -> QCoro::Task<> { co_await api.createPurchase(sale); }},
            {"sale edit", [&]() -> QCoro::Task<> { co_await api.updateSale(9, sale, QStringLiteral("typo")); }},
            {"receipt",
             [&]() -> QCoro::Task<> {
                 co_await api.savePayment(s, 7, u"Customer"_s, u"Receipt"_s, cash, {}, 250, day, {}, {});
             }},
            {"receipt edit",
             [&]() -> QCoro::Task<> {
                 co_await api.updatePayment(9, s, 7, u"Customer"_s, u"Receipt"_s, cash, {}, 250, day, {});
             }},
            {"receipt delete", [&]() -> QCoro::Task<> { co_await api.deletePayment(9, s); }},
            {"adjustment", [&]() -> QCoro::Task<> { co_await api.dueAdjust(s, 7, u"Customer"_s, 250, day, {}); }},
            {"bank entry",
             [&]() -> QCoro::Task<> { co_await api.saveBankTransfer(s, u"Deposite"_s, 3, {}, {}, 250, day, {}); }},
            {"bank entry edit",
             [&]() -> QCoro::Task<> { co_await api.updateBankTransfer(9, s, u"Deposite"_s, 3, {}, {}, 250, day, {}); }},
            {"bank entry delete", [&]() -> QCoro::Task<> { co_await api.deleteBankTransfer(9, s); }},
            {"expense",
             [&]() -> QCoro::Task<> {
                 co_await api.saveExpenseIncome(s, u"Expense"_s, cash, {}, 250, day, u"Rent"_s, {});
             }},
            {"expense edit",
             [&]() -> QCoro::Task<> {
                 co_await api.updateExpenseIncome(9, s, u"Expense"_s, cash, {}, 250, day, u"Rent"_s, {});
             }},
            {"expense delete", [&]() -> QCoro::Task<> { co_await api.deleteExpenseIncome(9, s); }},
        };
        const QList<std::pair<const char *, Call>> records{
            {"product delete", [&]() -> QCoro::Task<> { co_await api.deleteStockItem(5, 9); }},
            {"ledger delete", [&]() -> QCoro::Task<> { co_await api.deleteLedger(5, 9); }},
            {"group", [&]() -> QCoro::Task<> { co_await api.createGroup(5, u"Retail"_s); }},
        };
        const QList<std::pair<const char *, Call>> others{
            {"voucher fields", [&]() -> QCoro::Task<> { co_await api.savePosSettings(5, {u"narration"_s}); }},
        };
        // Book writes run first, then writes of settings, which must never tell, whatever the
        // reply.
        for (const bool books : {true, false}) {
            for (const auto &[name, call] : books ? vouchers + records : others) {
                // A fresh spy for each call, so each count covers exactly that call.
                QSignalSpy told(BooksChanged::instance(), &BooksChanged::changed);
                // The edition must rise by one for each change told, in step with the signal
                // count.
                const quint64 edition = BooksChanged::edition();
                std::exception_ptr failure;
                try {
                    syncWait(call());
                } catch (...) {
                    failure = std::current_exception();
                }
                // A settings write expects no signal even on rows where book writes do change the
                // books.
                const qsizetype expected = books && changed ? 1 : 0;
                QVERIFY2(told.size() == expected, name);
                QCOMPARE(BooksChanged::edition(), edition + quint64(expected));
                // A write told as saved has changed the books; one whose outcome is open has too.
                QVERIFY2(!books || changed == (!failure || isUnanswered(failure)), name);
            }
        }
    }

    // The writes on their way are counted apart from the reads, from the moment each is sent
    // until it has ended however it ends, and the end of the last one is told once: the window
    // asks before it closes only while a write runs.
    void writesOnTheirWayAreCounted_data()
    {
        QTest::addColumn<int>("status"); // 0: the connection dropped after the request; -1: none opened
        QTest::newRow("answered") << 200;
        QTest::newRow("refused") << 409;
        QTest::newRow("dropped connection") << 0;
        QTest::newRow("connection refused") << -1;
    }
    void writesOnTheirWayAreCounted()
    {
        QFETCH(int, status);
        FakePosServer server;
        // The body carries a message so the 409 row is a refusal stated by the server; the same
        // body is the success reply for the 200 row.
        StubReply reply = jsonReply(Json{{"id", 9}, {"name", "Retail"}, {"message", "No"}}, status);
        reply.dropConnection = status == 0;
        server.on("POST", QStringLiteral("/api/pos/*"), reply);
        server.onJson("GET", QStringLiteral("/api/pos/*"), Json::object());
        const PosApi api(status < 0 ? closedServerUrl() : server.baseUrl());
        QSignalSpy settled(WritesInFlight::instance(), &WritesInFlight::settled);
        QCOMPARE(WritesInFlight::count(), 0);

        // The read is sent at once but must leave the write count untouched.
        auto read = getPing(api);
        QCOMPARE(WritesInFlight::count(), 0);
        auto first = api.createGroup(5, u"Retail"_s);
        auto second = api.createGroup(5, u"Snacks"_s);
        // Both writes count from the moment they are sent, before either is awaited.
        QCOMPARE(WritesInFlight::count(), 2);
        // Failures are expected in the refused and dropped rows; swallowing std exceptions lets
        // every task be finished in turn.
        const auto end = [](auto task) {
            try {
                syncWait(std::move(task));
            } catch (const std::exception &) {}
        };
        end(std::move(read));
        end(std::move(first));
        end(std::move(second));
        QCOMPARE(WritesInFlight::count(), 0);
        // settled fires once, when the last write ends and the count reaches zero, not once per
        // write.
        QCOMPARE(settled.size(), 1);
    }

    // What the window's question before it closes names: a sign-in and a request for a password
    // reset are not counted (one cut short is made again), a password change is counted as one,
    // every other write as a save.
    void writesAreCountedByKind()
    {
        FakePosServer server;
        server.onJson("POST", QStringLiteral("/api/pos/*"), Json::object());
        const PosApi api(server.baseUrl());
        using Kind = WritesInFlight::Kind;
        auto signIn = api.login(u"a@b.in"_s, u"pw"_s);
        auto reset = api.requestPasswordReset(u"a@b.in"_s, u"98765"_s);
        // The sign-in and the reset request are already sent but not counted, so the total is
        // still 0.
        QCOMPARE(WritesInFlight::count(), 0);
        auto change = api.changeDefaultPassword(u"7"_s, u"old1"_s, u"new1"_s);
        QCOMPARE(WritesInFlight::count(Kind::passwordChange), 1);
        QCOMPARE(WritesInFlight::count(Kind::save), 0);
        auto save = api.createGroup(5, u"Retail"_s);
        QCOMPARE(WritesInFlight::count(Kind::save), 1);
        // The total counts every kind: one password change plus one save.
        QCOMPARE(WritesInFlight::count(), 2);
        const auto end = [](auto task) {
            try {
                syncWait(std::move(task));
            } catch (const std::exception &) {}
        };
        end(std::move(signIn));
        end(std::move(reset));
        end(std::move(change));
        end(std::move(save));
        QCOMPARE(WritesInFlight::count(), 0);
        // The sign-in reached the server exactly once.
        QCOMPARE(server.countTo(QStringLiteral("/api/pos/login"), "POST"), 1);
    }

    // The body device must not change what a normal exchange sends or receives.
    void bodySentOnceWithItsLength()
    {
        FakePosServer server;
        server.onJson("PUT", "/api/pos/things/3", Json{{"ok", true}});
        const QByteArray body = R"({"name":"Chai ₹"})";
        // send is called directly with a full URL; Content-Length must equal the body's byte
        // count, which is larger than its character count because of the multibyte character.
        const HttpReply reply = syncWait(PosApiInternals::send(PosApi(server.baseUrl()), "PUT",
                                                               QUrl(server.baseUrl() + "/api/pos/things/3"), body,
                                                               {{"Content-Type", "application/json"}}));
        QCOMPARE(reply.status, 200);
        QCOMPARE(server.countTo("/api/pos/things/3"), 1);
        QCOMPARE(server.last().body, body);
        QCOMPARE(server.last().header("Content-Length"), QByteArray::number(body.size()));
    }

    // A server that takes the request and stays silent: the caller gets an error once the
    // request's time-out has passed without a byte, not a wait for as long as the socket lives.
    // The calls go through the round trips the operations use; a request that went out is told
    // as unanswered (it may have been acted on), every time alike: a DELETE too, whose request
    // carries no body of its own.
    void silentServerTimesOut_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("read") << QByteArray("GET") << QByteArray() << "The server did not answer in 0.25 s.";
        QTest::newRow("save") << QByteArray("POST") << QByteArray(R"({"amount":250.0})")
                              << "The server did not answer in 0.4 s.";
        QTest::newRow("delete") << QByteArray("DELETE") << QByteArray() << "The server did not answer in 0.4 s.";
    }
    void silentServerTimesOut()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        // The first value is the idle limit for reads and the second for saves, matching the 0.25
        // s and 0.4 s in the row texts.
        PosApi::setTimeouts({250, 400});
        SilentServer server;
        PosApi api(server.baseUrl());
        // Each call goes through the same helpers the operations use; the DELETE row sends no
        // body.
        const auto call = [&]() -> QCoro::Task<std::optional<Json>> {
            if (method == "GET")
                return PosApiInternals::getJson(api, QStringLiteral("payments"));
            if (method == "DELETE")
                return PosApiInternals::deleteJson(api, QStringLiteral("payments"));
            return PosApiInternals::postJson(api, QStringLiteral("payments"), Json::parse(body.toStdString()));
        };
        // Three attempts in a row must each fail alike, with the same text.
        for (int attempt = 0; attempt < 3; ++attempt) {
            QElapsedTimer clock;
            clock.start();
            try {
                syncWait(call());
                QFAIL("expected the time-out");
            } catch (const NoReplyError &e) {
                QCOMPARE(e.text(), error);
            }
            // Each attempt must end well within 5 s, far sooner than the connection itself would
            // end.
            QVERIFY(clock.elapsed() < 5000);
        }
        // The server collects every connection's bytes in one buffer, so the first request line is
        // at its start and the body follows a blank line.
        QVERIFY(server.received().startsWith(method + " /api/pos/payments HTTP/1.1\r\n"));
        QVERIFY(server.received().contains("\r\n\r\n" + body));
    }

    // Every request is bounded by default: 30 s without a byte for reads, 60 s for saves, and in
    // all 120 s for a read, 180 s for a save and 300 s for a page of an export.
    void defaultTimeouts()
    {
        // This slot comes after slots that change the time-outs, so it also checks that cleanup
        // restored these values.
        QCOMPARE(PosApi::timeouts().readMs, 30000);
        QCOMPARE(PosApi::timeouts().saveMs, 60000);
        QCOMPARE(PosApi::timeouts().readTotalMs, 120000);
        QCOMPARE(PosApi::timeouts().saveTotalMs, 180000);
        QCOMPARE(PosApi::timeouts().exportPageTotalMs, 300000);
    }

    // A reply that comes a byte at a time never lets the idle clock run out; the total limit of its
    // kind ends it with the time-out text all the same. One that ends within the limit is read.
    void tricklingReplyMeetsTheTotalLimit_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("forExport");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("error");
        // The 200 letters between the opening and closing parts make a reply of 211 bytes.
        const QByteArray longReply(R"({"rows":")" + QByteArray(200, 'x') + R"("})");
        QTest::newRow("read") << QByteArray("GET") << false << longReply << "The server did not answer in 0.3 s.";
        QTest::newRow("save") << QByteArray("POST") << false << longReply << "The server did not answer in 0.4 s.";
        QTest::newRow("export page") << QByteArray("GET") << true << longReply << "The server did not answer in 0.5 s.";
        QTest::newRow("read ending in time") << QByteArray("GET") << false << QByteArray(R"({"ok":1})") << QString();
    }
    void tricklingReplyMeetsTheTotalLimit()
    {
        QFETCH(QByteArray, method);
        QFETCH(bool, forExport);
        QFETCH(QByteArray, reply);
        QFETCH(QString, error);
        PosApi::Timeouts limits;
        // The idle limits are set to kTestWaitMs so that only the total limits, 300, 400 and 500
        // ms by kind, can end a trickling reply.
        limits.readMs = limits.saveMs = kTestWaitMs;
        limits.readTotalMs = 300;
        limits.saveTotalMs = 400;
        limits.exportPageTotalMs = 500;
        PosApi::setTimeouts(limits);
        FakePosServer server;
        server.on(method, "/api/pos/rows", tricklingJsonReply(Json::parse(reply.toStdString()), 10));
        // forExport gives the API the export-page total limit instead of the read limit.
        const PosApi api = forExport ? PosApi(server.baseUrl()).forExport() : PosApi(server.baseUrl());
        const QUrl url = PosApiInternals::address(api, QStringLiteral("rows"));
        try {
            const HttpReply got = syncWait(PosApiInternals::send(api, method, url));
            // A row without an error text must complete and return the body byte for byte.
            QVERIFY2(error.isEmpty(), "expected the time-out");
            QCOMPARE(got.body, reply);
        } catch (const NoReplyError &e) {
            QCOMPARE(e.text(), error);
        }
    }

    // A reply that is not the server's JSON (a proxy's error page) leaves a save unanswered, not
    // refused: it may have been stored. A read fails with the format error as before.
    void unreadableReplyToASave_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("unanswered");
        QTest::newRow("GET") << QByteArray("GET") << false;
        QTest::newRow("POST") << QByteArray("POST") << true;
        QTest::newRow("PUT") << QByteArray("PUT") << true;
        QTest::newRow("DELETE") << QByteArray("DELETE") << true;
    }
    void unreadableReplyToASave()
    {
        QFETCH(QByteArray, method);
        QFETCH(bool, unanswered);
        FakePosServer server;
        server.on(method, "/api/pos/payments", badGatewayPage());
        const PosApi api(server.baseUrl());
        std::exception_ptr failure;
        try {
            if (method == "GET")
                syncWait(PosApiInternals::getJson(api, QStringLiteral("payments")));
            else if (method == "POST")
                syncWait(PosApiInternals::postJson(api, QStringLiteral("payments"), Json{{"amount", 250}}));
            else if (method == "PUT")
                syncWait(PosApiInternals::putJson(api, QStringLiteral("payments"), Json{{"amount", 250}}));
            else
                syncWait(PosApiInternals::deleteJson(api, QStringLiteral("payments")));
        } catch (...) {
            failure = std::current_exception();
        }
        QVERIFY(failure);
        // The same HTML page is unanswered for a write but a plain failure for a read, while the
        // shown text is the same for both.
        QCOMPARE(isUnanswered(failure), unanswered);
        QCOMPARE(errorText(failure), QStringLiteral("The server's reply is not JSON (it starts with '<')."));
    }

    // Replies nested beyond what the client walks fail as one clear format error, whichever
    // reader would have walked them (the error text, the permissions, a settings value).
    void deepReplies_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        const QString tooDeep = QStringLiteral("The server's reply is nested more than 512 levels deep.");
        // A million levels must still end in the same error, not in a walk through the whole
        // depth.
        QTest::newRow("error message, a million levels")
            << "ping" << 400 << QByteArray(R"({"message":)" + nested(1000000) + "}") << tooDeep;
        // nested(512) inside the object makes 513 levels, one past the cap.
        QTest::newRow("error message, one level past the cap")
            << "ping" << 400 << QByteArray(R"({"message":)" + nested(512) + "}") << tooDeep;
        QTest::newRow("permissions") << "login" << 200
                                     << QByteArray(R"({"accessToken":"t","companyId":1,"branchId":1,"permissions":)"
                                                   + nested(100000) + "}")
                                     << tooDeep;
        QTest::newRow("printer settings")
            << "printer" << 200 << QByteArray(R"({"paperSize":)" + nested(100000) + "}") << tooDeep;
        QTest::newRow("POS extra settings")
            << "posExtra" << 200 << QByteArray(R"({"auto_fill_cash":)" + nested(100000) + "}") << tooDeep;
        // The deepest reply allowed still reads: the object and 511 lists.
        QTest::newRow("error message at the cap")
            << "ping" << 400 << QByteArray(R"({"message":)" + nested(511) + "}") << QString::fromLatin1(nested(511));
    }
    void deepReplies()
    {
        QFETCH(QString, call);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        FakePosServer server;
        // Every route answers the same body, so each reader meets the deep reply whichever call
        // the row makes.
        server.on("GET", "/api/pos/ping", StubReply{status, "application/json", body});
        server.on("POST", "/api/pos/login", StubReply{status, "application/json", body});
        server.on("GET", "/api/pos/printer-settings", StubReply{status, "application/json", body});
        server.on("GET", "/api/pos/pos-settings", StubReply{status, "application/json", body});
        PosApi api(server.baseUrl());
        QString got;
        if (call == u"ping")
            got = errorTextOf(getPing(api));
        else if (call == u"login")
            got = errorTextOf(api.login(QStringLiteral("a@b.example"), QStringLiteral("pw")));
        else if (call == u"printer")
            got = errorTextOf(api.getPrinterSettings(1));
        else
            got = errorTextOf(api.getPosExtraSettings(1));
        QCOMPARE(got, error);
    }

    void badAddress()
    {
        // A base that is not a URL must fail as a FormatError on the first request.
        PosApi api(QStringLiteral("not an address"));
        QVERIFY_THROWS_EXCEPTION(FormatError, syncWait(getPing(api)));
    }

    // A coroutine awaiting a reply resumes after the reply's finished() emission is over, never
    // inside it: it destroys the reply and its manager when it goes on, and Qt still uses the reply
    // after the emission (abort() does, when a time-out aborts a slow request).
    void replyFinishedResumesAfterTheEmission_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("answered") << "answered";
        QTest::newRow("refused") << "refused";
        QTest::newRow("aborted while waiting") << "aborted";
    }
    void replyFinishedResumesAfterTheEmission()
    {
        QFETCH(QString, ending);
        FakePosServer server;
        // Only the aborted row needs the request to stay open at the server long enough for
        // abort() to come first.
        server.on("GET", "/api/slow", StubReply{200, "application/json", "{}", ending == u"aborted" ? 5000 : 0});
        QString base = server.baseUrl();
        if (ending == u"refused") {
            // The probe takes a free port and closes it when it leaves this block, so the address
            // refuses connections afterwards.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            base = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        }

        // Shared, so that a test that stops early leaves nothing dangling for a late resumption.
        auto seen = std::make_shared<Exchange>();
        auto running = exchange(QUrl(base + "/api/slow"), seen);
        QVERIFY(seen->reply);
        // Connected after the await began, so it runs after the awaiting step within the emission.
        QObject::connect(seen->reply, &QNetworkReply::finished, [seen] {
            ++seen->emissions;
            seen->resumedWithinEmission = seen->resumed;
        });

        if (ending == u"aborted") {
            // Aborts only once the request has reached the server and the coroutine is still
            // waiting.
            QVERIFY(server.waitForRequests(QStringLiteral("/api/slow")));
            QVERIFY(!seen->resumed);
            seen->reply->abort();
            // The reply must outlast abort() itself; resuming inside its emission would already
            // have destroyed it.
            QVERIFY(seen->reply);
        }
        // QTRY_VERIFY spins the event loop until the coroutine has resumed.
        QTRY_VERIFY(seen->resumed);
        QCOMPARE(seen->emissions, 1);
        QVERIFY(!seen->resumedWithinEmission);
        // Having resumed and returned, the frame destroyed reply and manager, so the guarded
        // pointer is null.
        QVERIFY(!seen->reply);
    }

    // Each reading convention on the values a server may send; "error" is a type error.
    void conventions_data()
    {
        QTest::addColumn<QString>("convention");
        QTest::addColumn<QString>("json"); // the value of key "v"; "missing" leaves the key out
        QTest::addColumn<QString>("expected");
        QTest::newRow("text string") << "text"
                                     << R"("Rāju")" << QStringLiteral("Rāju");
        // text reads missing and null as empty and fails on numbers and bools.
        QTest::newRow("text missing") << "text"
                                      << "missing"
                                      << "";
        QTest::newRow("text null") << "text"
                                   << "null"
                                   << "";
        QTest::newRow("text number") << "text"
                                     << "12"
                                     << "error";
        QTest::newRow("text bool") << "text"
                                   << "true"
                                   << "error";
        QTest::newRow("number int") << "number"
                                    << "12"
                                    << "12";
        QTest::newRow("number real") << "number"
                                     << "12.5"
                                     << "12.5";
        QTest::newRow("number text") << "number"
                                     << R"("12.5")"
                                     << "error";
        // number reads null as 0 and rejects a numeric string.
        QTest::newRow("number null") << "number"
                                     << "null"
                                     << "0";
        QTest::newRow("whole real") << "whole"
                                    << "5.0"
                                    << "5";
        // whole truncates toward zero, 2.9 giving 2 and -2.9 giving -2, rejects text and reads a
        // missing key as 0.
        QTest::newRow("whole 2.9") << "whole"
                                   << "2.9"
                                   << "2";
        QTest::newRow("whole -2.9") << "whole"
                                    << "-2.9"
                                    << "-2";
        QTest::newRow("whole text") << "whole"
                                    << R"("5")"
                                    << "error";
        QTest::newRow("whole missing") << "whole"
                                       << "missing"
                                       << "0";
        // optionalWhole gives none for a missing or null value and truncates 7.8 to 7.
        QTest::newRow("optional whole missing") << "optionalWhole"
                                                << "missing"
                                                << "none";
        QTest::newRow("optional whole null") << "optionalWhole"
                                             << "null"
                                             << "none";
        QTest::newRow("optional whole 7.8") << "optionalWhole"
                                            << "7.8"
                                            << "7";
        QTest::newRow("strict whole int") << "strictWhole"
                                          << "5"
                                          << "5";
        // strictWhole accepts only integers, so 5.0 fails; a missing key is 0 unless required, and
        // then missing and null both fail.
        QTest::newRow("strict whole 5.0") << "strictWhole"
                                          << "5.0"
                                          << "error";
        QTest::newRow("strict whole text") << "strictWhole"
                                           << R"("5")"
                                           << "error";
        QTest::newRow("strict whole missing") << "strictWhole"
                                              << "missing"
                                              << "0";
        QTest::newRow("required whole missing") << "requiredWhole"
                                                << "missing"
                                                << "error";
        QTest::newRow("required whole null") << "requiredWhole"
                                             << "null"
                                             << "error";
        QTest::newRow("flag true") << "flag"
                                   << "true"
                                   << "true";
        // flag is true only for JSON true; a text, 1 or a missing key give false without failing.
        QTest::newRow("flag text true") << "flag"
                                        << R"("true")"
                                        << "false";
        QTest::newRow("flag 1") << "flag"
                                << "1"
                                << "false";
        QTest::newRow("flag missing") << "flag"
                                      << "missing"
                                      << "false";
        QTest::newRow("strict flag false") << "strictFlag"
                                           << "false"
                                           << "false";
        QTest::newRow("strict flag true") << "strictFlag"
                                          << "true"
                                          << "true";
        // strictFlag fails on values that are not bools, but reads null as false.
        QTest::newRow("strict flag 1") << "strictFlag"
                                       << "1"
                                       << "error";
        QTest::newRow("strict flag text") << "strictFlag"
                                          << R"("true")"
                                          << "error";
        QTest::newRow("strict flag null") << "strictFlag"
                                          << "null"
                                          << "false";
        // textList turns scalars into text, 5.0 staying 5.0 and null becoming null, and fails on a
        // value that is not a list.
        QTest::newRow("texts mixed") << "textList"
                                     << R"(["a",1,5.0,true,null])"
                                     << "a|1|5.0|true|null";
        QTest::newRow("texts missing") << "textList"
                                       << "missing"
                                       << "";
        QTest::newRow("texts not a list") << "textList"
                                          << R"("a")"
                                          << "error";
        QTest::newRow("list of objects") << "list"
                                         << R"([{"v":1},{"v":2}])"
                                         << "1,2";
        QTest::newRow("list missing") << "list"
                                      << "missing"
                                      << "";
        // list builds each element through Element::fromJson; a non-object element or a value that
        // is not an array fails.
        QTest::newRow("list element not object") << "list"
                                                 << R"([{"v":1},3])"
                                                 << "error";
        QTest::newRow("list not array") << "list"
                                        << R"({"v":1})"
                                        << "error";
        // Dates without a zone read as local time, printed without Z; the fraction is kept to
        // microseconds, so a seventh digit is dropped, and a comma works as the decimal mark.
        QTest::newRow("date bare day") << "date"
                                       << R"("2025-03-05")"
                                       << "2025-03-05T00:00:00.000";
        QTest::newRow("date compact") << "date"
                                      << R"("20250305")"
                                      << "2025-03-05T00:00:00.000";
        QTest::newRow("date micro") << "date"
                                    << R"("2025-03-05T14:07:09.1234567")"
                                    << "2025-03-05T14:07:09.123456";
        QTest::newRow("date comma fraction") << "date"
                                             << R"("2025-03-05 14:07:09,5")"
                                             << "2025-03-05T14:07:09.500";
        QTest::newRow("date hh:mm") << "date"
                                    << R"("2025-03-05T14:07")"
                                    << "2025-03-05T14:07:00.000";
        QTest::newRow("date Z") << "date"
                                << R"("2025-03-05T14:07:09Z")"
                                << "2025-03-05T14:07:09.000Z";
        // Offsets are applied and the value printed in UTC: 14:07:09+05:30 gives 08:37:09Z, 01:00
        // at -0130 gives 02:30Z, and 01:00+01 gives 00:00Z.
        QTest::newRow("date offset colon") << "date"
                                           << R"("2025-03-05T14:07:09+05:30")"
                                           << "2025-03-05T08:37:09.000Z";
        QTest::newRow("date offset compact") << "date"
                                             << R"("2025-03-05T01:00:00-0130")"
                                             << "2025-03-05T02:30:00.000Z";
        QTest::newRow("date offset hours") << "date"
                                           << R"("2025-03-05T01:00:00+01")"
                                           << "2025-03-05T00:00:00.000Z";
        QTest::newRow("date compact time") << "date"
                                           << R"("20250305T140709")"
                                           << "2025-03-05T14:07:09.000";
        // A blank may come before the offset: 14:07 at -01 gives 15:07Z.
        QTest::newRow("date blank before offset") << "date"
                                                  << R"("2025-03-05 14:07 -01")"
                                                  << "2025-03-05T15:07:00.000Z";
        // optionalDate gives none for any text that does not fit the format exactly.
        QTest::newRow("optional date zone without time") << "optionalDate"
                                                         << R"("2025-03-05Z")"
                                                         << "none";
        QTest::newRow("optional date point without digits") << "optionalDate"
                                                            << R"("2025-03-05T14:07:09.")"
                                                            << "none";
        QTest::newRow("optional date text after the time") << "optionalDate"
                                                           << R"("2025-03-05T14:07:09 IST")"
                                                           << "none";
        QTest::newRow("optional date three-digit month") << "optionalDate"
                                                         << R"("2025-003-05")"
                                                         << "none";
        // date falls back to the current time for unreadable, empty or missing text, shown as
        // "now", but fails on a number.
        QTest::newRow("date not a date") << "date"
                                         << R"("yesterday")"
                                         << "now";
        QTest::newRow("date empty") << "date"
                                    << R"("")"
                                    << "now";
        QTest::newRow("date missing") << "date"
                                      << "missing"
                                      << "now";
        QTest::newRow("date number") << "date"
                                     << "20250305"
                                     << "error";
        QTest::newRow("optional date no date") << "optionalDate"
                                               << R"("yesterday")"
                                               << "none";
        QTest::newRow("optional date empty") << "optionalDate"
                                             << R"("")"
                                             << "none";
        QTest::newRow("optional date value") << "optionalDate"
                                             << R"("2025-12-31T23:59:59.999Z")"
                                             << "2025-12-31T23:59:59.999Z";
        QTest::newRow("optional date object") << "optionalDate"
                                              << "{}"
                                              << "error";
    }
    void conventions()
    {
        QFETCH(QString, convention);
        QFETCH(QString, json);
        QFETCH(QString, expected);
        // The value is spliced into a one-key object; "missing" gives an empty object instead.
        const Json obj = json == u"missing" ? Json::object() : Json::parse("{\"v\":" + json.toStdString() + "}");
        struct Element
        {
            qint64 v = 0;
            // JsonReader on a non-object throws TypeError, which is how the element 3 in a list
            // fails.
            static Element fromJson(const Json &j) { return Element{JsonReader(j).strictWhole("v")}; }
        };
        const JsonReader in(obj);
        // Taken before reading, so a fallback to the current time can be recognised within a
        // second on either side.
        const QDateTime before = QDateTime::currentDateTime();
        const QString got = outcome([&]() -> QString {
            if (convention == u"text")
                return in.text("v");
            if (convention == u"number")
                return QString::number(in.number("v"));
            if (convention == u"whole")
                return QString::number(in.whole("v"));
            if (convention == u"optionalWhole")
                return show(in.optionalWhole("v"));
            if (convention == u"strictWhole")
                return QString::number(in.strictWhole("v"));
            if (convention == u"requiredWhole")
                return QString::number(in.strictWhole("v", true));
            if (convention == u"flag")
                return in.flag("v") ? QStringLiteral("true") : QStringLiteral("false");
            if (convention == u"strictFlag")
                return in.strictFlag("v") ? QStringLiteral("true") : QStringLiteral("false");
            if (convention == u"textList")
                return in.textList("v").join(u'|');
            if (convention == u"list") {
                QStringList ids;
                for (const Element &e : in.list<Element>("v"))
                    ids << QString::number(e.v);
                return ids.join(u',');
            }
            if (convention == u"date") {
                const DateTime d = in.date("v");
                // A result within a second of this run, from text without the year 2025, is the
                // fallback to the current time and becomes "now".
                if (d.value() >= before.addSecs(-1) && d.value() <= QDateTime::currentDateTime().addSecs(1)
                    && !json.contains(u"2025"))
                    return QStringLiteral("now");
                return d.toIso();
            }
            if (convention == u"optionalDate") {
                const auto d = in.optionalDate("v");
                return d ? d->toIso() : QStringLiteral("none");
            }
            return QStringLiteral("unknown convention");
        });
        QCOMPARE(got, expected);
    }

    // The reply parser must give exactly what nlohmann's own parse gives, errors included.
    void parserMatchesNlohmann_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("nested") << QByteArray(R"({"b":[1,2.5,"x",{"c":null,"a":true}],"a":{"z":-3,"y":1e3}})");
        QTest::newRow("duplicate key keeps the first place, last value") << QByteArray(R"({"a":1,"b":2,"a":3})");
        // More than thirty distinct keys come before k3 repeats, so the duplicate must be found
        // among many keys.
        QTest::newRow("many keys with a duplicate")
            << QByteArray(R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,)"
                          R"("k11":11,"k12":12,"k13":13,"k14":14,"k15":15,"k16":16,"k17":17,"k18":18,"k19":19,)"
                          R"("k20":20,"k21":21,"k22":22,"k23":23,"k24":24,"k25":25,"k26":26,"k27":27,"k28":28,)"
                          R"("k29":29,"k30":30,"k31":31,"k32":32,"k3":33})");
        QTest::newRow("scalars") << QByteArray(R"("₹")");
        // The extremes of 64-bit unsigned and signed integers must come back as the same numbers.
        QTest::newRow("big unsigned") << QByteArray("[18446744073709551615,-9223372036854775808]");
        QTest::newRow("empty containers") << QByteArray(R"({"a":{},"b":[]})");
        QTest::newRow("trailing garbage") << QByteArray(R"({"a":1} x)");
        QTest::newRow("unterminated") << QByteArray(R"({"a":[1,2)");
        QTest::newRow("out of range") << QByteArray("[1e400]");
        QTest::newRow("empty") << QByteArray("");
    }
    void parserMatchesNlohmann()
    {
        QFETCH(QByteArray, text);
        const std::string s = text.toStdString();
        QString expected;
        QString got;
        try {
            expected = QString::fromStdString(Json::parse(s).dump());
        } catch (const Json::exception &e) {
            // Errors compare by nlohmann's exception id, so both parsers must fail with the same
            // kind of error, not merely both fail.
            expected = QStringLiteral("error %1").arg(e.id);
        }
        try {
            got = QString::fromStdString(parseJsonText(s).dump());
        } catch (const Json::exception &e) {
            got = QStringLiteral("error %1").arg(e.id);
        }
        QCOMPARE(got, expected);
    }

    // Every paged reply reads "hasMore" by one rule: only JSON true means more pages; any other
    // value (the text "true", 1, null) means none and never fails the page.
    void hasMoreReadsAlike_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("text true") << QByteArray(R"("true")") << false;
        QTest::newRow("one") << QByteArray("1") << false;
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("object") << QByteArray("{}") << false;
    }
    void hasMoreReadsAlike()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, expected);
        // Each response type reads the same one-key page, so every reader meets the same hasMore
        // value.
        const Json page = Json::parse(QByteArray(R"({"hasMore":)" + value + "}").toStdString());
        const QList<QPair<const char *, bool>> read{
            {"sale report", SaleReportResponse::fromJson(page).hasMore},
            {"products", StockItemListResponse::fromJson(page).hasMore},
            {"cash and bank book", CashBankBookResponse::fromJson(page).hasMore},
            {"bank statement", BankStatementResponse::fromJson(page).hasMore},
            {"expenses and incomes", ExpenseIncomeResponse::fromJson(page).hasMore},
            {"ledgers", LedgerListResponse::fromJson(page).hasMore},
            {"party statement", PartyStatementResponse::fromJson(page).hasMore},
            {"dues", DueSummaryResponse::fromJson(page).hasMore},
            {"due vouchers", DueVoucherResponse::fromJson(page).hasMore},
            {"day book", AccountingDayBookResponse::fromJson(page).hasMore},
            {"GST report", GstReportResponse::fromJson(page).hasMore},
        };
        // The failure message names the reader that disagreed.
        for (const auto &[reader, hasMore] : read)
            QVERIFY2(hasMore == expected, reader);
        // The payment report does not keep the key, and reading it never fails either.
        (void)PaymentReportResponse::fromJson(page);
    }

    void readerOnNonObjectFails()
    {
        // JsonReader refuses a non-object when constructed, expectArray refuses an object, and
        // expectObject refuses an empty optional.
        QVERIFY_THROWS_EXCEPTION(TypeError, JsonReader{Json::array()});
        QVERIFY_THROWS_EXCEPTION(TypeError, jsonread::expectArray(Json::object()));
        QVERIFY_THROWS_EXCEPTION(TypeError, jsonread::expectObject(std::optional<Json>()));
    }

    void localDateIsLocalMidnight()
    {
        const auto d = DateTime::parseIso(u"2025-03-05");
        QVERIFY(d);
        // A bare date is not UTC: it stands for local midnight of that day.
        QVERIFY(!d->isUtc());
        QCOMPARE(d->value(), QDateTime(QDate(2025, 3, 5), QTime(0, 0), Qt::LocalTime));
    }
};

// Runs the slots without a GUI; QTEST_GUILESS_MAIN creates a QCoreApplication, whose event loop
// the network classes and QTRY_VERIFY need.
QTEST_GUILESS_MAIN(TestRequestLayer)
#include "tst_request_layer.moc"
