#include "core/state/form_save_state.h"

#include "core/api/unanswered_save.h"

#include <QPointer>

QCoro::Task<bool> FormSaveState::run(std::function<QCoro::Task<>()> send, QString lostReplyText)
{
    if (m_saving)
        co_return false;
    m_saving = true;
    m_error.reset();
    emit changed();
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
