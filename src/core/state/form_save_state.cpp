/*
 * Runs a form's save through run(), which allows one request at a time via m_saving, turns any
 * exception into text and remembers an unanswered failure in m_unanswered. runCreate sends a
 * create through createOnce, passing mayBeStored() as lookFirst, so after an unanswered create the
 * next try looks through the records before sending. A success leaves m_saving set; only finish()
 * or fail() clears it.
 */
#include "core/state/form_save_state.h"

#include "core/api/unanswered_save.h"

#include <QPointer>

namespace {

// A missing lookup and one that throws both give Unread, which createOnce answers by not sending
// again.
QCoro::Task<StoredLook> lookThrough(StoredLookup look)
{
    if (!look)
        co_return StoredLook::Unread;
    try {
        co_return co_await look();
    } catch (...) {
        co_return StoredLook::Unread;
    }
}

} // namespace

bool sameStoredText(const QString &stored, const QString &sent)
{
    return stored.trimmed().compare(sent.trimmed(), Qt::CaseInsensitive) == 0;
}

// Traced: lookFirst false, lookAtOnce true, create gets no reply, the look finds the record:
// success; absent or unread: the NoReplyError stands. lookFirst true: found ends it, absent sends
// create, unread throws.
QCoro::Task<> createOnce(std::function<QCoro::Task<>()> create, StoredLookup look, bool lookFirst, bool lookAtOnce)
{
    std::exception_ptr lost;
    if (!lookFirst) {
        try {
            co_await create();
            co_return;
        } catch (const NoReplyError &) {
            if (!lookAtOnce)
                throw;
            lost = std::current_exception();
        }
    }
    const StoredLook seen = co_await lookThrough(std::move(look));
    if (seen == StoredLook::Found)
        co_return;
    // Not listed right after the create that went unanswered: the server may still store it, so
    // the lost reply stands and nothing more is sent.
    if (lost)
        std::rethrow_exception(lost);
    // Nothing shows whether the earlier create stored it: it is not sent again.
    if (seen == StoredLook::Unread)
        throw NoReplyError(QStringLiteral("The records could not be read."));
    co_await create();
}

QCoro::Task<bool> FormSaveState::runCreate(std::function<QCoro::Task<>()> create, StoredLookup look,
                                           QString lostReplyText, bool lookAtOnce)
{
    auto send = [create = std::move(create), look = std::move(look), lookFirst = mayBeStored(), lookAtOnce] {
        return createOnce(create, look, lookFirst, lookAtOnce);
    };
    return run(std::move(send), std::move(lostReplyText));
}

QCoro::Task<bool> FormSaveState::run(std::function<QCoro::Task<>()> send, QString lostReplyText)
{
    if (m_saving)
        co_return false;
    m_saving = true;
    m_error.reset();
    emit changed();
    // If the state is destroyed during the await, false comes back without touching any member.
    QPointer<FormSaveState> self(this);
    std::optional<QString> failure;
    bool unanswered = false;
    try {
        co_await send();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        unanswered = isUnanswered(error);
        failure = unanswered && !lostReplyText.isEmpty() ? lostReplyText : errorText(error);
    }
    if (!self)
        co_return false;
    if (failure) {
        if (unanswered)
            m_unanswered = *failure;
        fail(*failure);
        co_return false;
    }
    m_unanswered.clear();
    co_return true;
}

void FormSaveState::finish()
{
    m_saving = false;
    emit changed();
}

void FormSaveState::fail(const QString &text)
{
    m_saving = false;
    m_error = text;
    emit changed();
    emit failed(text);
}
