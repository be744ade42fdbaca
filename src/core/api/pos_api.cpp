#include "core/api/pos_api.h"
#include "core/api/books_changed.h"
#include "core/api/requests_in_flight.h"
#include "core/api/reply_finished.h"
#include "core/api/writes_in_flight.h"
#include "core/models/json_parse.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QIODevice>
#include <QStringDecoder>
#include <QTimer>
#include <QElapsedTimer>
#include <cstring>
#include <memory>

namespace {

// The request body as a device that can be read once and never rewound.
//
// Qt's HTTP/1 channel re-sends a request by itself when the connection closes after the request
// went out and before the first byte of the reply (QHttpNetworkConnectionChannel::_q_error and
// handleUnexpectedEOF: up to three tries, for every method, with no setting to turn it off). The
// server may well have acted on the first copy, so a sale would be stored twice. Before each such
// re-send the channel rewinds the upload device (resetUploadData(), which reaches this device's
// reset() through a blocking call into our thread); when that fails it gives up the request with
// ContentReSendError instead of sending it again. Refusing the rewind is therefore the one switch
// Qt gives us, from 6.4 on. The channel asks for the rewind on every 307 and 308 too, after the
// answer came (see exchange).
class OneShotBody : public QIODevice
{
public:
    explicit OneShotBody(QByteArray data)
        : m_data(std::move(data))
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return false; } // sequential devices are buffered into a rewindable copy
    qint64 size() const override { return m_data.size(); }
    bool reset() override
    {
        m_rewindRefused = true;
        return false;
    }
    bool seek(qint64 pos) override
    {
        if (pos < QIODevice::pos()) {
            m_rewindRefused = true;
            return false;
        }
        return QIODevice::seek(pos);
    }
    // True once the HTTP stack asked to send the body a second time.
    bool rewindRefused() const { return m_rewindRefused; }

protected:
    qint64 readData(char *out, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, m_data.size() - pos());
        if (n <= 0)
            return 0;
        std::memcpy(out, m_data.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    bool m_rewindRefused = false;
};

QString &sharedToken()
{
    static QString token;
    return token;
}

PosApi::Timeouts &sharedTimeouts()
{
    static PosApi::Timeouts timeouts;
    return timeouts;
}

// "30" for 30000 ms, "0.25" for 250: the figure the user reads is the one the timer used.
QString secondsText(int ms)
{
    return QString::number(ms / 1000.0, 'g', 6);
}

// Percent-encodes the UTF-8 bytes of text, keeping ASCII letters, digits and the bytes in keep.
QString percentEncode(const QString &text, const char *keep, bool blankAsPlus)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || (c < 0x80 && c != 0 && std::strchr(keep, c))) {
            out.append(QChar(c));
        } else if (c == ' ' && blankAsPlus) {
            out.append(u'+');
        } else {
            out.append(u'%');
            out.append(QChar(hex[c >> 4]));
            out.append(QChar(hex[c & 0xF]));
        }
    }
    return out;
}

enum class Charset { Utf8, Latin1, Ascii };

Charset charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mediaType = parts.value(0).trimmed().toLower();
    QByteArray charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq > 0 && param.left(eq).trimmed().toLower() == "charset") {
            charset = param.mid(eq + 1).trimmed().toLower();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    if (charset.isEmpty())
        return mediaType == "application/json" ? Charset::Utf8 : Charset::Latin1;
    static const QList<QByteArray> utf8Names{"utf-8", "utf8", "csutf8"};
    static const QList<QByteArray> asciiNames{"us-ascii",       "ascii",
                                              "iso-ir-6",       "ansi_x3.4-1968",
                                              "ansi_x3.4-1986", "iso_646.irv:1991",
                                              "iso646-us",      "us",
                                              "ibm367",         "cp367",
                                              "csascii"};
    if (utf8Names.contains(charset))
        return Charset::Utf8;
    if (asciiNames.contains(charset))
        return Charset::Ascii;
    // ISO-8859-1 under any of its names, and every character set we do not read.
    return Charset::Latin1;
}

// Whether the bytes are well-formed UTF-8 holding no noncharacter: such text is taken as it is,
// which spares a large reply its trip through UTF-16 and back. Anything else goes to the decoder,
// which has the last word.
bool plainlyUtf8(const QByteArray &bytes)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, s + i, 8);
            if (!(word & 0x8080808080808080ULL)) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + length > n)
            return false;
        for (int k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
            || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) || (code >= 0xFDD0 && code <= 0xFDEF)
            || (code & 0xFFFE) == 0xFFFE)
            return false;
        i += length;
    }
    return true;
}

std::string bodyText(const HttpReply &reply);

// The reply body as UTF-8 text, checked against its declared character set: the body's own
// bytes when they are that text already, else the text converted into `converted`.
std::string_view bodyView(const HttpReply &reply, std::string &converted)
{
    if (charsetOf(reply.contentType) == Charset::Utf8 && plainlyUtf8(reply.body)) {
        // A leading byte-order mark is not part of the text.
        const qsizetype bom = reply.body.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        return std::string_view(reply.body.constData() + bom, std::size_t(reply.body.size() - bom));
    }
    converted = bodyText(reply);
    return converted;
}

// The reply body as UTF-8 text, checked against its declared character set.
std::string bodyText(const HttpReply &reply)
{
    switch (charsetOf(reply.contentType)) {
    case Charset::Utf8: {
        if (plainlyUtf8(reply.body)) {
            // A leading byte-order mark is not part of the text.
            const qsizetype bom = reply.body.startsWith("\xEF\xBB\xBF") ? 3 : 0;
            return std::string(reply.body.constData() + bom, std::size_t(reply.body.size() - bom));
        }
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(reply.body);
        if (decoder.hasError())
            throw FormatError(QStringLiteral("The server's reply is not valid UTF-8 text."));
        if (text.startsWith(QChar(0xFEFF))) // a leading byte-order mark is not part of the text
            text.remove(0, 1);
        return text.toStdString();
    }
    case Charset::Ascii:
        for (const char c : reply.body) {
            if (static_cast<unsigned char>(c) > 127)
                throw FormatError(QStringLiteral("The server's reply is not valid US-ASCII text."));
        }
        return reply.body.toStdString();
    case Charset::Latin1:
        break;
    }
    return QString::fromLatin1(reply.body).toStdString();
}

// Whether a redirect stays with the server the request was sent to: the same scheme, host and port.
bool sameOrigin(const QUrl &from, const QUrl &to)
{
    const auto defaultPort = [](const QUrl &url) {
        return url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80;
    };
    return from.scheme().compare(to.scheme(), Qt::CaseInsensitive) == 0
        && from.host().compare(to.host(), Qt::CaseInsensitive) == 0
        && from.port(defaultPort(from)) == to.port(defaultPort(to));
}

// "http://host:port" of an address, without its path, query or user part.
QString originText(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toDisplayString();
}

// How many same-origin redirects a read follows before it is given up.
constexpr int maxRedirects = 10;

// What the user reads when a redirect was not followed. The address it named is told as its origin
// when it is another server's, else as its path (a server that adds a trailing slash, say); never
// its query or user part.
QString notFollowedText(const QUrl &from, const QByteArray &location)
{
    const QUrl to = from.resolved(QUrl::fromEncoded(location.trimmed()));
    if (location.trimmed().isEmpty() || !to.isValid())
        return QStringLiteral("The server sent the request on to another address; it was not followed.");
    return QStringLiteral("The server sent the request on to another address (%1); it was not followed.")
        .arg(!sameOrigin(from, to)     ? originText(to)
                 : to.path().isEmpty() ? QStringLiteral("/")
                                       : to.path());
}

// The first character of the text after white space, as the user would read it.
QString firstCharacter(const std::string &text)
{
    const auto at = text.find_first_not_of(" \t\r\n");
    if (at == std::string::npos)
        return {};
    const QString rest = QString::fromUtf8(text.data() + at, qsizetype(std::min<std::size_t>(8, text.size() - at)));
    if (rest.isEmpty())
        return {};
    return rest.front().isHighSurrogate() && rest.size() > 1 ? rest.left(2) : rest.left(1);
}

// The reader's failure in our own words: the codes and the reader's wording mean nothing to a
// shop user, and a proxy's HTML error page is the usual cause.
QString jsonErrorText(const Json::exception &error, const std::string &text)
{
    if (const auto *parse = dynamic_cast<const Json::parse_error *>(&error)) {
        const auto start = text.find_first_not_of(" \t\r\n");
        // The reader counts from 1 and reports the byte it stopped on.
        if (parse->byte >= text.size() + 1 || start == std::string::npos)
            return QStringLiteral("The server's reply is cut short.");
        if (parse->byte <= start + 1)
            return QStringLiteral("The server's reply is not JSON (it starts with '%1').").arg(firstCharacter(text));
        return QStringLiteral("The server's reply is not valid JSON (error at character %1).").arg(parse->byte);
    }
    if (dynamic_cast<const Json::out_of_range *>(&error))
        return jsonread::numberTooLargeText();
    return QStringLiteral("The server's reply is not valid JSON.");
}

} // namespace

PosApi::PosApi(const QString &baseUrl)
    : m_baseUrl(baseUrl.endsWith(u'/') ? baseUrl.chopped(1) : baseUrl)
{}

void PosApi::setAccessToken(const QString &token)
{
    sharedToken() = token.trimmed();
}

QString PosApi::accessToken()
{
    return sharedToken();
}

void PosApi::setTimeouts(const Timeouts &timeouts)
{
    sharedTimeouts() = timeouts;
}

PosApi::Timeouts PosApi::timeouts()
{
    return sharedTimeouts();
}

QString PosApi::queryComponent(const QString &text)
{
    return percentEncode(text, "-._~", true);
}

QString PosApi::uriComponent(const QString &text)
{
    return percentEncode(text, "-_.!~*'()", false);
}

QString PosApi::buildQuery(const QueryList &pairs)
{
    QString out;
    for (const auto &[key, value] : pairs) {
        if (!out.isEmpty())
            out.append(u'&');
        out.append(queryComponent(key));
        if (!value.isEmpty()) {
            out.append(u'=');
            out.append(queryComponent(value));
        }
    }
    return out;
}

QUrl PosApi::address(const QString &path, const QueryList &query) const
{
    QString text = m_baseUrl + QStringLiteral("/api/pos/") + path;
    // A query written into the path text gives way to the key list when there is one.
    if (!query.isEmpty()) {
        const qsizetype q = text.indexOf(u'?');
        if (q >= 0)
            text.truncate(q);
        text += u'?' + buildQuery(query);
    }
    const QUrl url = QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw FormatError(
            QStringLiteral("Invalid address \"%1\"%2")
                .arg(text, url.errorString().isEmpty() ? QString() : QStringLiteral(": ") + url.errorString()));
    return url;
}

QUrl PosApi::writtenAddress(const QString &pathAndQuery) const
{
    return address(pathAndQuery);
}

HeaderList PosApi::headers(const HeaderList &extra) const
{
    HeaderList out = extra;
    const QString &token = sharedToken();
    if (!token.isEmpty())
        out.append({QByteArrayLiteral("Authorization"), "Bearer " + token.toUtf8()});
    return out;
}

QCoro::Task<HttpReply> PosApi::get(const QUrl &url) const
{
    return send("GET", url, {}, {});
}

namespace {
int g_requestsInFlight = 0;

// What a request is among the writes the window asks about before it closes: none for a read, a
// sign-in and a request for a password reset (see WritesInFlight); the user's password change;
// else a save (an admin's approval of a reset included: its reply holds the new password).
std::optional<WritesInFlight::Kind> writeKindOf(const QByteArray &method, const QUrl &url)
{
    if (method == "GET")
        return std::nullopt;
    const QString path = url.path();
    const auto is = [&path](QStringView name) {
        return path.endsWith(name) && path.chopped(name.size()).endsWith(u"/api/pos/");
    };
    if (is(u"login") || is(u"request-password-reset"))
        return std::nullopt;
    if (is(u"change-default-password"))
        return WritesInFlight::Kind::passwordChange;
    return WritesInFlight::Kind::save;
}

// One request on its way; a write the window asks about is counted apart as well.
struct InFlight
{
    explicit InFlight(std::optional<WritesInFlight::Kind> write)
        : m_write(write)
    {
        ++g_requestsInFlight;
        if (m_write)
            WritesInFlight::started(*m_write);
    }
    ~InFlight()
    {
        --g_requestsInFlight;
        if (m_write)
            WritesInFlight::ended(*m_write);
    }
    InFlight(const InFlight &) = delete;
    InFlight &operator=(const InFlight &) = delete;

private:
    std::optional<WritesInFlight::Kind> m_write;
};
} // namespace

int requestsInFlight()
{
    return g_requestsInFlight;
}

namespace {

// One exchange: one request and its reply as it came, a redirect included. A coroutine keeps its
// arguments across its waits, so it takes every one by value: a caller's temporaries are gone once
// it first waits. leftMs is what is left of the request's total time, totalMs that total as told.
QCoro::Task<HttpReply> exchange(QByteArray method, QUrl url, QByteArray body, HeaderList hs, int leftMs, int totalMs)
{
    // Each request has its own client, closed with the request.
    auto nam = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(url);
    for (const auto &[name, value] : hs)
        request.setRawHeader(name, value);
    // Every method goes with a body device, GET and DELETE included, because only a device that
    // refuses to rewind keeps Qt from sending the request a second time (see OneShotBody). For a
    // request without body this makes Qt add "Content-Length: 0", which says the same as no body.
    auto device = std::make_unique<OneShotBody>(body);
    // Qt follows no redirect: sendOnce decides, on the redirect as it came (see there).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(nam->sendCustomRequest(request, method, device.get()));

    // A server that accepts the connection and then stays silent would otherwise keep the caller
    // waiting for as long as the connection lives. The idle clock restarts whenever bytes move, so
    // a large reply that keeps coming is not cut for its size; the total clock does not, so a reply
    // that trickles a byte at a time cannot hold the request for ever.
    const PosApi::Timeouts limits = sharedTimeouts();
    const int idleMs = method == "GET" ? limits.readMs : limits.saveMs;
    int timedOutAfterMs = 0;
    bool requestSent = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&timedOutAfterMs, &reply, idleMs] {
        timedOutAfterMs = idleMs;
        reply->abort();
    });
    QTimer overall;
    overall.setSingleShot(true);
    QObject::connect(&overall, &QTimer::timeout, reply.get(), [&timedOutAfterMs, &reply, totalMs] {
        timedOutAfterMs = totalMs;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &deadline,
                     [&requestSent, &deadline](qint64 sent, qint64 total) {
                         if (sent > 0 && sent >= total)
                             requestSent = true;
                         deadline.start();
                     });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &deadline, [&deadline] { deadline.start(); });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &deadline, [&deadline] { deadline.start(); });
    deadline.start(idleMs);
    overall.start(std::max(leftMs, 1));
    co_await ReplyFinished{reply.get()};
    deadline.stop();
    overall.stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (timedOutAfterMs > 0) {
        const QString text = QStringLiteral("The server did not answer in %1 s.").arg(secondsText(timedOutAfterMs));
        // A body that never left cannot have been acted on (the connection did not open in time).
        if (requestSent || status.isValid() || body.isEmpty())
            throw NoReplyError(text);
        throw TransportError(text);
    }
    // Qt asks to rewind the body in two cases, and ends the reply with ContentReSendError when it is
    // refused (see OneShotBody). A connection closed after the whole request went out and before a
    // reply: no answer came. A 307 or 308, on whatever redirect policy (the HTTP/1 channel readies
    // the body for the next address before anyone decides to go there): the answer came whole, and
    // it is handed on as the redirect it is, so that sendOnce decides as for any other.
    const bool bodyKeepingRedirect = status.isValid() && (status.toInt() == 307 || status.toInt() == 308);
    if (reply->error() == QNetworkReply::ContentReSendError && device->rewindRefused() && !bodyKeepingRedirect)
        throw NoReplyError(QStringLiteral("Connection closed"));
    // The connection broke after the request went out, before or in the middle of the reply: what
    // arrived is not the server's answer, and the server may have acted on the request.
    const QNetworkReply::NetworkError failure = reply->error();
    const bool brokenOff = failure == QNetworkReply::RemoteHostClosedError || failure == QNetworkReply::TimeoutError
        || (status.isValid() && failure > QNetworkReply::NoError && failure <= QNetworkReply::UnknownNetworkError);
    if (brokenOff && (requestSent || status.isValid()))
        throw NoReplyError(reply->errorString());
    if (!status.isValid())
        throw TransportError(reply->errorString());
    HttpReply out;
    out.status = status.toInt();
    out.contentType = reply->rawHeader("Content-Type");
    out.body = reply->readAll();
    out.location = reply->rawHeader("Location");
    co_return out;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The request with the redirects it may follow, each decided here rather than by Qt, whose own
// policies will not do: they send a POST, PUT or DELETE answered by 301 or 302 on as a GET and hand
// back that GET's reply, and they send every raw header, "Authorization" included, to another host.
//
// A write follows no redirect at all: its redirect (any 3xx, the server or a proxy before it took
// the request and answered with an address instead of an answer) is a request whose outcome is not
// known, never a sale stored or a delete done on another address's word. A read follows one to the
// same origin (scheme, host and port) only, where the token belongs, and at most maxRedirects of
// them in a row; the total time covers them all.
QCoro::Task<HttpReply> sendOnce(QByteArray method, QUrl url, QByteArray body, HeaderList hs, bool exportReads)
{
    const bool read = method == "GET";
    const InFlight inFlight(writeKindOf(method, url));
    const PosApi::Timeouts limits = sharedTimeouts();
    const int totalMs = !read ? limits.saveTotalMs : exportReads ? limits.exportPageTotalMs : limits.readTotalMs;
    QElapsedTimer clock;
    clock.start();
    for (int followed = 0;; ++followed) {
        HttpReply reply = co_await exchange(method, url, body, hs, totalMs - int(clock.elapsed()), totalMs);
        if (reply.status < 300 || reply.status > 399 || (read && !isRedirect(reply.status)))
            co_return reply;
        if (!read)
            throw NoReplyError(notFollowedText(url, reply.location));
        const QUrl to = url.resolved(QUrl::fromEncoded(reply.location.trimmed()));
        if (reply.location.trimmed().isEmpty() || !to.isValid())
            co_return reply;
        if (!sameOrigin(url, to))
            throw NoReplyError(notFollowedText(url, reply.location));
        if (followed == maxRedirects)
            throw TransportError(
                QStringLiteral("The server kept sending the request on to other addresses; it was given up."));
        url = to;
    }
}

} // namespace

QCoro::Task<HttpReply> PosApi::send(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                    const HeaderList &extra) const
{
    // Not a coroutine: the exchange gets its own copies now (get() passes temporaries),
    // and the headers are built now, so a token change applies to requests sent after it only.
    return sendOnce(method, url, body, headers(extra), m_exportReads);
}

namespace {

// The reply body as JSON (none when empty), before its status is looked at.
std::optional<Json> replyValue(const HttpReply &reply)
{
    const std::string text = bodyText(reply);
    if (text.empty())
        return std::nullopt;
    try {
        return parseJsonText(text);
    } catch (const Json::exception &e) {
        // Not only syntax errors: a number beyond the range of a double ("1e400") fails too.
        throw FormatError(jsonErrorText(e, text));
    } catch (const FormatError &) {
        throw FormatError(QStringLiteral("The server's reply is nested more than %1 levels deep.").arg(maxJsonDepth));
    }
}

// The server's own "message" in a reply, when it is an object that carries one.
std::optional<QString> serverMessage(const std::optional<Json> &value)
{
    if (!value || !value->is_object())
        return std::nullopt;
    const auto it = value->find("message");
    if (it == value->end() || it->is_null())
        return std::nullopt;
    return jsonread::textForm(*it);
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// The request error for a status outside 200..299.
RequestError refusal(int status, const std::optional<Json> &value)
{
    if (const std::optional<QString> message = serverMessage(value))
        return RequestError(*message);
    if (status == 401)
        return RequestError(QStringLiteral("Session expired. Please log in again."));
    if (status == 403)
        return RequestError(QStringLiteral("You do not have access to this area."));
    return RequestError(QStringLiteral("Request failed (%1)").arg(status));
}

} // namespace

std::optional<Json> PosApi::decode(const HttpReply &reply)
{
    std::optional<Json> value = replyValue(reply);
    if (!isSuccess(reply.status))
        throw refusal(reply.status, value);
    return value;
}

std::optional<std::string_view> PosApi::successText(const HttpReply &reply, std::string &converted)
{
    if (!isSuccess(reply.status))
        return std::nullopt;
    return bodyView(reply, converted);
}

std::optional<Json> PosApi::decodeSaveReply(const HttpReply &reply)
{
    // A refusal: the server, or a proxy before it, turned the request down (4xx), whatever its page
    // says. It was not carried out and may be sent again once put right.
    if (reply.status >= 400 && reply.status <= 499) {
        std::optional<Json> value;
        try {
            value = replyValue(reply);
        } catch (const FormatError &) {}
        throw refusal(reply.status, value);
    }
    std::optional<Json> value;
    try {
        value = replyValue(reply);
    } catch (const FormatError &e) {
        // Not the server's answer (a proxy's error page, a reply cut short): the server may have
        // stored the record before whatever stood in between failed, so this is a save that went
        // unanswered, not one that was refused.
        throw NoReplyError(e.text());
    }
    if (!isSuccess(reply.status)) {
        // A failure the server states in its own message is its answer. Any other (an empty 502
        // from a gateway, a 500 without a word) leaves open whether it acted first, as a lost
        // reply does.
        if (serverMessage(value))
            throw refusal(reply.status, value);
        throw NoReplyError(refusal(reply.status, value).text());
    }
    // A success status whose reply says the request failed is the server's refusal.
    if (value && value->is_object()) {
        const auto success = value->find("success");
        if (success != value->end() && success->is_boolean() && !success->get<bool>())
            throw RequestError(serverMessage(value).value_or(QStringLiteral("The server says the request failed.")));
    }
    return value;
}

QByteArray PosApi::bodyBytes(const Json &body)
{
    return QByteArray::fromStdString(body.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QCoro::Task<std::optional<Json>> PosApi::getJson(const QString &path, const QueryList &query) const
{
    const QUrl url = address(path, query);
    co_return decode(co_await get(url));
}

QCoro::Task<std::optional<Json>> PosApi::getJson(const QUrl &url) const
{
    co_return decode(co_await get(url));
}

namespace {
const HeaderList &jsonHeaders()
{
    static const HeaderList h{{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    return h;
}
} // namespace

QCoro::Task<std::optional<Json>> PosApi::write(QByteArray method, QUrl url, QByteArray body, bool voucher) const
{
    const HeaderList extra = method == "DELETE" ? HeaderList{} : jsonHeaders();
    try {
        std::optional<Json> value = decodeSaveReply(co_await send(method, url, body, extra));
        if (voucher)
            BooksChanged::raise();
        co_return value;
    } catch (const NoReplyError &) {
        // The request went out and its outcome is open: the server may have stored the voucher (or
        // done the delete), so the screens that sum the books read them again as after a stored
        // one, and a user who looks there before trying again finds it. A refusal, and a request
        // that never left, changed nothing.
        if (voucher)
            BooksChanged::raise();
        throw;
    }
}

QCoro::Task<std::optional<Json>> PosApi::deleteJson(const QString &path, const QueryList &query) const
{
    const QUrl url = address(path, query);
    co_return co_await write("DELETE", url, {}, false);
}

QCoro::Task<std::optional<Json>> PosApi::postJson(const QString &path, const Json &body, const QueryList &query) const
{
    const QUrl url = address(path, query);
    co_return co_await write("POST", url, bodyBytes(body), false);
}

QCoro::Task<std::optional<Json>> PosApi::putJson(const QString &path, const Json &body, const QueryList &query) const
{
    const QUrl url = address(path, query);
    co_return co_await write("PUT", url, bodyBytes(body), false);
}

QCoro::Task<std::optional<Json>> PosApi::deleteVoucher(const QString &path, const QueryList &query) const
{
    const QUrl url = address(path, query);
    co_return co_await write("DELETE", url, {}, true);
}

QCoro::Task<std::optional<Json>> PosApi::postVoucher(const QString &path, const Json &body,
                                                     const QueryList &query) const
{
    const QUrl url = address(path, query);
    co_return co_await write("POST", url, bodyBytes(body), true);
}

QCoro::Task<std::optional<Json>> PosApi::putVoucher(const QString &path, const Json &body, const QueryList &query) const
{
    const QUrl url = address(path, query);
    co_return co_await write("PUT", url, bodyBytes(body), true);
}
