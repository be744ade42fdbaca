#pragma once

#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "core/platform/url_launcher.h"
#include "features/password_reset/reset_request_list_screen_state.h"
#include "shared/reports/report_list_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class EmptyView;
class OverlayDialog;
class ErrorView;
class QStackedLayout;

using ResetRequestListModel = ReportListModel<PasswordResetRequest>;

// The card of one request, painted: the requester's initial in a round badge, name and email,
// the role the reset is for in a chip, the phone and the request's age, and the full-width
// "Approve & Send via WhatsApp" button (its part "approve"), in blue for an "Admin" request and
// in orange otherwise.
class ResetRequestDelegate : public ReportRowDelegate<PasswordResetRequest>
{
public:
    using ReportRowDelegate::ReportRowDelegate;

    static QString approveText();
    // The badge's letter: the name's first, upper-cased, or "?" for a request without a name.
    static QString badgeText(const PasswordResetRequest &row);
    // The colour of a request's badge, chip and button washes, by its role as the server writes it.
    static QColor roleColour(const PasswordResetRequest &row);
    // The deep shade of that hue in which the initial and the role are written on their washes.
    static QColor roleInk(const PasswordResetRequest &row);
    // The card's texts in reading order, for screen readers and Qt::DisplayRole.
    static QString accessibleText(const PasswordResetRequest &row);

protected:
    int rowHeight(const PasswordResetRequest &row, int width) const override;
    void paintRow(QPainter *painter, const QRect &rect, const PasswordResetRequest &row,
                  const ReportRowState &state) const override;
    QList<ReportRowPart> rowParts(const PasswordResetRequest &row, const QRect &rect) const override;
};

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

    const QList<PasswordResetRequest> &requests() const { return m_state->requests(); }
    bool isLoading() const { return m_state->isLoading(); }
    std::optional<QString> error() const { return m_state->loadError(); }
    ResetRequestListScreenState *state() const { return m_state; }
    // The requests as listed: a card each, whose "approve" part (or Enter on the current card)
    // opens the approval.
    ReportListView *list() const { return m_list; }

    // The age of a request: "just now", "5m ago", "3h ago", "2d ago"; "" without a readable date.
    static QString timeAgo(const std::optional<QString> &createdAt,
                           const QDateTime &now = QDateTime::currentDateTime());
    static QString approvalMessage(const QString &name, const QString &password, const QString &companyName);

private:
    void showState();
    void showApproveDialog(const PasswordResetRequest &request);
    QCoro::Task<> openWhatsApp(PasswordResetApproval reply);

    ResetRequestListScreenState *m_state;
    QPointer<OverlayDialog> m_approveDialog;
    Session m_session;
    std::shared_ptr<UrlLauncher> m_urlLauncher;

    QStackedLayout *m_body;
    QWidget *m_loadingView;
    ErrorView *m_errorView;
    EmptyView *m_emptyView;
    ResetRequestListModel *m_model;
    ReportListView *m_list;
};
