#pragma once

#include "core/state/form_save_state.h"
#include "core/api/pos_api.h"
#include "core/models/session.h"

#include <QCoroTask>
#include <functional>

// Signs in against the address typed on the sign-in screen, then hands the session on; one
// attempt at a time. Whatever fails, storing the session included, is told and the form stays.
class LoginScreenState : public FormSaveState
{
    Q_OBJECT
public:
    // Stores the signed-in session with the server address it came from.
    using OnLoggedIn = std::function<QCoro::Task<>(Session session, QString baseUrl)>;

    explicit LoginScreenState(OnLoggedIn onLoggedIn, QObject *parent = nullptr);
    QCoro::Task<> login(QString baseUrl, QString email, QString password);

private:
    OnLoggedIn m_onLoggedIn;
};

// Sends one password-reset request to the administrators; sent() once the server took it.
class ResetRequestSendState : public FormSaveState
{
    Q_OBJECT
public:
    using FormSaveState::FormSaveState;
    QCoro::Task<> send(QString baseUrl, QString email, QString phone);

signals:
    void sent();
};

// Replaces the temporary password. The password is sent untrimmed: blanks are characters of it.
// After the server took it, onPasswordChanged stores the session without the temporary flag;
// a failure there is told like the server's.
class ChangePasswordScreenState : public FormSaveState
{
    Q_OBJECT
public:
    ChangePasswordScreenState(PosApi api, Session session, std::function<QCoro::Task<>()> onPasswordChanged,
                              QObject *parent = nullptr);
    QCoro::Task<> change(QString currentPassword, QString newPassword);

signals:
    // The server took the new password; the state stays busy while the session is stored.
    void passwordChanged();

private:
    PosApi m_api;
    Session m_session;
    std::function<QCoro::Task<>()> m_onPasswordChanged;
};
