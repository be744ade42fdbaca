/*
 * Three form states for sign-in, reset request and password change. Each builds a coroutine that
 * makes the server call and passes it to FormSaveState::run, then checks run's result before
 * signalling or finishing. The password-change state passes run a message of its own where the
 * others pass an empty string, and after success it awaits a callback that stores the session.
 */
#include "features/auth/auth_states.h"

#include <QPointer>

LoginScreenState::LoginScreenState(OnLoggedIn onLoggedIn, QObject *parent)
    : FormSaveState(parent),
      m_onLoggedIn(std::move(onLoggedIn))
{}

QCoro::Task<> LoginScreenState::login(QString baseUrl, QString email, QString password)
{
    const QString address = baseUrl.trimmed();
    // Everything is captured by value: the trimmed address and email, the untrimmed password and a
    // copy of the callback. The coroutine therefore reads nothing from this object after it
    // suspends.
    auto send = [address, email = email.trimmed(), password, onLoggedIn = m_onLoggedIn]() -> QCoro::Task<> {
        const PosApi api(address);
        Session session = co_await api.login(email, password);
        if (onLoggedIn)
            co_await onLoggedIn(std::move(session), address);
    };
    // On success, the callback may leave the screen and destroy this state. The QPointer shows
    // whether it survived, and finish runs only then.
    QPointer<LoginScreenState> self(this);
    // Signing in leaves the screen by the guard; should it stay, it is ready for another try. A
    // refusal reads as the server's words ("Invalid email or password"), not as a programmer's.
    if (co_await run(std::move(send), QString()) && self)
        finish();
}

QCoro::Task<> ResetRequestSendState::send(QString baseUrl, QString email, QString phone)
{
    // All three fields are trimmed here; a reset request carries no password.
    auto request = [address = baseUrl.trimmed(), email = email.trimmed(), phone = phone.trimmed()]() -> QCoro::Task<> {
        const PosApi api(address);
        co_await api.requestPasswordReset(email, phone);
    };
    if (co_await run(std::move(request), QString()))
        emit sent();
}

ChangePasswordScreenState::ChangePasswordScreenState(PosApi api, Session session,
                                                     std::function<QCoro::Task<>()> onPasswordChanged, QObject *parent)
    : FormSaveState(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_onPasswordChanged(std::move(onPasswordChanged))
{}

QCoro::Task<> ChangePasswordScreenState::change(QString currentPassword, QString newPassword)
{
    // Copies of the api and the user id let the request run without reading members after it
    // suspends.
    auto send = [api = m_api, userId = m_session.userId, currentPassword, newPassword]() -> QCoro::Task<> {
        co_await api.changeDefaultPassword(userId, currentPassword, newPassword);
    };
    // The temporary password may be spent already: trying it again would be refused and mislead.
    const QString lost = tr("The server did not answer. The password may have been changed: if the temporary "
                            "password is refused now, sign in with the new one.");
    QPointer<ChangePasswordScreenState> self(this);
    if (!co_await run(std::move(send), lost))
        co_return;
    emit passwordChanged();
    if (!self || !m_onPasswordChanged)
        co_return;
    // The callback is copied into the coroutine frame, so the call stays valid even if this state
    // is destroyed while it runs.
    const std::function<QCoro::Task<>()> store = m_onPasswordChanged;
    try {
        co_await store();
    } catch (...) {
        // A failure to store the session is reported through fail like a server error, but only if
        // the state still exists.
        if (self)
            fail(errorText(std::current_exception()));
    }
}
