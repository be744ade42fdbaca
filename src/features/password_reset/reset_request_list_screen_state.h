#pragma once

#include "core/state/form_save_state.h"
#include "core/api/pos_api.h"
#include "core/models/password_reset_models.h"
#include "core/models/session.h"

#include <QCoroTask>
#include <optional>

// The company's pending password-reset requests and their approval. Only the newest load's reply
// is shown. An approval sends the approver's own password; a failure is told and the dialog stays.
class ResetRequestListScreenState : public FormSaveState
{
    Q_OBJECT
public:
    ResetRequestListScreenState(PosApi api, Session session, QObject *parent = nullptr);

    QCoro::Task<> load();
    const QList<PasswordResetRequest> &requests() const { return m_requests; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> loadError() const { return m_loadError; }

    // Approves one request; approved(reply) carries the new temporary password, and the list is
    // read again. An approval whose reply was lost reloads the list, where it shows whether it went in.
    QCoro::Task<> approve(PasswordResetRequest request, QString password);

signals:
    void listChanged();
    void approved(const PasswordResetApproval &reply);

private:
    PosApi m_api;
    Session m_session;
    QList<PasswordResetRequest> m_requests;
    bool m_loading = false;
    std::optional<QString> m_loadError;
    quint64 m_loadSerial = 0;
};
