#pragma once

#include "core/base/app_error.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <optional>
#include <type_traits>

// The part every small load shares: loading, the failure's text, and the newest load's reply as
// the only one applied (a Retry or a reload may overlap an earlier load that answers later).
class LoadState : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }

signals:
    void changed();

protected:
    // A new load: the serial to hand to isCurrent once its reply is in.
    quint64 begin();
    bool isCurrent(quint64 serial) const { return serial == m_serial; }
    // The load ends, with the text of its failure or none.
    void settle(std::optional<QString> error);
    // A load still out is dropped: its reply will not be applied.
    void abandon();

    // What one load brought: its reply, or the text of its failure.
    template<typename T>
    struct Answer
    {
        std::optional<T> reply;
        std::optional<QString> error;
    };
    // Begins a load and awaits request(), which sends it. The answer comes back only while this
    // state still exists and no newer load has begun; otherwise none, and the caller must not
    // touch the state. The caller applies the answer and settles.
    template<typename Request, typename T = typename std::invoke_result_t<Request &>::value_type>
    QCoro::Task<std::optional<Answer<T>>> newest(Request request)
    {
        const quint64 serial = begin();
        QPointer<LoadState> self(this);
        Answer<T> answer;
        try {
            answer.reply = co_await request();
        } catch (...) {
            answer.error = errorText(std::current_exception());
        }
        if (!self || !isCurrent(serial))
            co_return std::nullopt;
        co_return answer;
    }

private:
    quint64 m_serial = 0;
    bool m_loading = false;
    std::optional<QString> m_error;
};
