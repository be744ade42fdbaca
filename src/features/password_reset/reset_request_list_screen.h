#pragma once

#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "core/platform/url_launcher.h"
#include "features/password_reset/reset_requests_state.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class EmptyView;
class OverlayDialog;
class ErrorView;
class QStackedLayout;
class QVBoxLayout;

// The screen at "/reset-requests": the company's pending password-reset requests, each with an
// approval that asks for the administrator's password and then sends the new temporary password
// to the requester over WhatsApp (or shows it, when no chat can be opened).
class ResetRequestListScreen : public QWidget
{
    Q_OBJECT
public:
    ResetRequestListScreen(PosApi api, Session session, std::shared_ptr<UrlLauncher> urlLauncher,
                           QWidget *parent = nullptr);

    // Loads the pending requests (on open, refresh, "Retry" and after each approval).
    QCoro::Task<> load();

    const QList<Json> &requests() const { return m_state->requests(); }
    bool isLoading() const { return m_state->isLoading(); }
    std::optional<QString> error() const { return m_state->loadError(); }
    ResetRequestsState *state() const { return m_state; }

    // The age of a request: "just now", "5m ago", "3h ago", "2d ago"; "" without a readable date.
    static QString timeAgo(const std::optional<QString> &createdAt, const QDateTime &now = QDateTime::currentDateTime());
    static QString approvalMessage(const QString &name, const QString &password, const QString &companyName);

private:
    void showState();
    void rebuildList();
    QWidget *buildCard(const Json &request);
    void showApproveDialog(const Json &request);
    QCoro::Task<> openWhatsApp(Json reply);

    ResetRequestsState *m_state;
    QPointer<OverlayDialog> m_approveDialog;
    Session m_session;
    std::shared_ptr<UrlLauncher> m_urlLauncher;

    QStackedLayout *m_body;
    QWidget *m_loadingView;
    ErrorView *m_errorView;
    EmptyView *m_emptyView;
    QWidget *m_listPage;
    QVBoxLayout *m_list;
};
