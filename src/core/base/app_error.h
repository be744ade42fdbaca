#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

// Every failure the client reports goes through one of these. Screens catch AppError where they
// await and show text(); nothing else is expected to escape an operation.
class AppError : public std::exception
{
public:
    explicit AppError(QString text)
        : AppError(std::move(text), QString())
    {}
    // The text a screen shows for this error: the client's own words, never the kind.
    QString text() const { return m_text; }
    // The kind of a reading failure ("FormatException", "TypeError"), empty for every other error.
    // It is for a developer at a debugger or a crash report and never reaches a screen.
    QString kind() const { return m_kind; }
    // The text with its kind in front ("TypeError: The server's reply ..."), for the same readers.
    const char *what() const noexcept override { return m_utf8.constData(); }

protected:
    AppError(QString text, QString kind)
        : m_text(std::move(text)),
          m_kind(std::move(kind)),
          m_utf8((m_kind.isEmpty() ? m_text : m_kind + QStringLiteral(": ") + m_text).toUtf8())
    {}

private:
    QString m_text;
    QString m_kind;
    QByteArray m_utf8;
};

// A reply outside 200..299 (or a check of our own that fails like one): the server's message (or
// ours), which is what the user reads.
class RequestError : public AppError
{
public:
    explicit RequestError(const QString &message)
        : AppError(message),
          m_message(message)
    {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The HTTP client could not complete the exchange; the text is the client's own.
class TransportError : public AppError
{
public:
    using AppError::AppError;
};

// The request went out and no reply came back: the connection closed after sending, or the server
// stayed silent past the time-out. Unlike a refusal or a connection that never opened, the server
// may have acted on the request, so a save that fails this way must not be offered as unsaved.
class NoReplyError : public TransportError
{
public:
    using TransportError::TransportError;
};

// Bytes that are not text in their character set, text that is not JSON, an address that does not
// parse. The detail is written for the user ("The server's reply is cut short.").
class FormatError : public AppError
{
public:
    explicit FormatError(const QString &detail)
        : AppError(detail, QStringLiteral("FormatException"))
    {}
};

// A JSON value of the wrong type for the record field or reply shape that reads it. The detail
// ("expected number, got text") says what was wrong; the user reads it after the words saying
// that the reply could not be read.
class TypeError : public AppError
{
public:
    explicit TypeError(const QString &detail)
        : AppError(QStringLiteral("The server's reply could not be read (%1).").arg(detail),
                   QStringLiteral("TypeError"))
    {}
};

// An amount beyond what Money counts to the paisa (see Money::kLargestPaise): a sum, a product or a
// figure from the server that no shop's books carry. Refused in the client's words, never capped.
class AmountRangeError : public AppError
{
public:
    AmountRangeError()
        : AppError(QStringLiteral("An amount is larger than the client can count to the paisa "
                                  "(\u20B99,00,71,99,25,47,409.92 at most)."),
                   QStringLiteral("RangeError"))
    {}
};

// The text to show for a failure caught as std::current_exception(): an AppError's own text (a
// refusal's is the server's message alone), another exception's what(), or "Unknown error"; a
// plea to try again in place of a blank. The one place a failure becomes words.
QString errorText(std::exception_ptr error);
