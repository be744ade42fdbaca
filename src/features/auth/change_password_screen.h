#pragma once

#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "features/auth/auth_states.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>

class BusyButton;
class QPushButton;
class TextField;

// The screen at "/change-password": the temporary password shared by the Admin and a new one.
// The guard keeps a user with a temporary password here until the change succeeds.
class ChangePasswordScreen : public QWidget
{
    Q_OBJECT
public:
    // onPasswordChanged stores the session without the temporary-password flag and leads on; a
    // failure it raises is shown here.
    ChangePasswordScreen(PosApi api, Session session, std::function<QCoro::Task<>()> onPasswordChanged,
                         std::function<void()> onSkip, QWidget *parent = nullptr);

    bool isBusy() const { return m_state->isSaving(); }
    ChangePasswordScreenState *state() const { return m_state; }
    TextField *tempPasswordField() const { return m_tempPassword; }
    TextField *newPasswordField() const { return m_newPassword; }
    TextField *confirmPasswordField() const { return m_confirmPassword; }
    BusyButton *changeButton() const { return m_change; }
    QPushButton *skipButton() const { return m_skip; }

private:
    QCoro::Task<> submit();

    ChangePasswordScreenState *m_state;
    std::function<void()> m_onSkip;

    TextField *m_tempPassword;
    TextField *m_newPassword;
    TextField *m_confirmPassword;
    BusyButton *m_change;
    QPushButton *m_skip;
};
