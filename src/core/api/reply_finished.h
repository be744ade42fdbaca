#pragma once

#include <QNetworkReply>
#include <coroutine>

// Awaits the end of a reply: `co_await ReplyFinished{reply}`. The awaiting coroutine resumes from
// the event loop after finished() has been delivered, never inside that emission.
//
// QCoro's own `co_await reply` resumes inside the emission, and Qt is not done with the reply
// there: abort() (called, say, by a time-out) emits finished() and then goes on using the reply.
// A coroutine that resumed inside and let its reply and QNetworkAccessManager go out of scope
// freed them under abort()'s feet: a use after free that crashed now and then.
struct ReplyFinished
{
    QNetworkReply *reply;

    bool await_ready() const noexcept { return reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> awaiting) const
    {
        // The reply is the context: the awaiting coroutine owns it, so it outlives the wait.
        QObject::connect(
            reply, &QNetworkReply::finished, reply, [awaiting] { awaiting.resume(); },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
    void await_resume() const noexcept {}
};
