/*
 * Loads the pending password-reset requests for the session's company and email, and approves one
 * of them with the approver's password. Each load takes a new serial, so only the newest reply
 * updates the list and its error, and listChanged fires at the start and at the end. An approval
 * runs through the inherited run with a "lost reply" message. On success it emits approved and
 * reloads; on a lost reply it only reloads.
 */
#include "features/password_reset/reset_request_list_screen_state.h"

#include "core/api/unanswered_save.h"

#include <QPointer>
#include <memory>

ResetRequestListScreenState::ResetRequestListScreenState(PosApi api, Session session, QObject *parent)
    : FormSaveState(parent),
      m_api(std::move(api)),
      m_session(std::move(session))
{}

QCoro::Task<> ResetRequestListScreenState::load()
{
    const quint64 serial = ++m_loadSerial;
    m_loading = true;
    m_loadError.reset();
    emit listChanged();
    QPointer<ResetRequestListScreenState> self(this);
    // Copied into locals so that the coroutine frame, not this object, holds them across the
    // await.
    const PosApi api = m_api;
    const qint64 companyId = m_session.companyId;
    const QString email = m_session.email;
    std::optional<QList<PasswordResetRequest>> requests;
    std::optional<QString> failure;
    try {
        requests = PasswordResetRequest::listFrom(co_await api.passwordResetRequests(companyId, email));
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    // A reply to an older load, or one that arrives after this state is gone, is dropped, because
    // a newer load now owns the flags.
    if (!self || serial != m_loadSerial)
        co_return;
    // A failed load keeps the previous list and only sets the error.
    if (requests)
        m_requests = std::move(*requests);
    m_loadError = failure;
    m_loading = false;
    emit listChanged();
}

QCoro::Task<> ResetRequestListScreenState::approve(PasswordResetRequest request, QString password)
{
    // A request without a readable id fails here, like one the server refused.
    auto out = std::make_shared<PasswordResetApproval>();
    auto send = [api = m_api, request = std::move(request), callerEmail = m_session.email, password,
                 out]() -> QCoro::Task<> {
        if (!request.idError.isEmpty())
            throw AppError(request.idError);
        *out = PasswordResetApproval::fromJson(co_await api.approvePasswordReset(request.id, callerEmail, password));
    };
    QPointer<ResetRequestListScreenState> self(this);
    const QString lost = tr("The server did not answer. The request may have been approved: check the list before "
                            "approving it again.");
    // run reports success; on failure its error text is compared with lost to tell an unanswered
    // approval from a refused one.
    if (co_await run(std::move(send), lost)) {
        finish();
        emit approved(*out);
        // A handler of approved may have destroyed this state, so self is checked before
        // reloading.
        if (self)
            co_await load();
    } else if (self && error() == lost) {
        co_await load();
    }
}
