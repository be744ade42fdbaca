/*
 * Lists pending password-reset requests and lets an approver grant them. ResetRequestDelegate
 * paints each request as a card whose geometry comes from cardLayout. The screen stacks loading,
 * error, empty and list views, and picks one from the state after each listChanged. Tapping a card
 * opens an approval dialog that asks for the approver's own password. When the state emits
 * approved, the dialog closes and a WhatsApp chat opens with the new password, or a fallback
 * dialog shows that password if the chat cannot be opened.
 */
#include "features/password_reset/reset_request_list_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/readable_colours.h"
#include "core/platform/app_config.h"
#include "core/utils/chat_number.h"
#include "shared/reports/report_paint.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/empty_view.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/loading_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_field.h"
#include "shared/widgets/theme_role.h"
#include "core/theme/app_text_styles.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QPointer>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Card metrics in pixels: padding, badge diameter, gap between sections, height of the phone/age
// line, and height of the approve button.
constexpr int kPad = 14;
constexpr int kBadge = 40;
constexpr int kSpacing = 10;
constexpr int kInfoLine = 20;
constexpr int kButton = 44;

// Rectangles for every painted part of one card, computed in a single place so painting, row
// height and hit areas agree.
struct CardGeometry
{
    QRect badge, name, email, role, divider, phoneIcon, phone, age, approve;
};

QFont nameFont()
{
    return ReportPaint::font(TextSize::lead, true);
}
QFont noteFont()
{
    return ReportPaint::font(TextSize::caption, false);
}
QFont roleFont()
{
    return ReportPaint::font(TextSize::small, true);
}
QFont phoneFont()
{
    return ReportPaint::font(TextSize::bodyMd, false);
}
QFont buttonFont()
{
    return ReportPaint::font(TextSize::body, true);
}

// Worked example for a card 360 wide at x 0: left 14, right 345, and the badge spans 14–53. With
// role text 40 wide the pill is 56 wide starting at 290, so text runs from 66 to 278 (213 wide).
// Vertically: badge at 14, divider at 64, info line at 75, button at 105–148.
CardGeometry cardLayout(const PasswordResetRequest &r, const QRect &rect)
{
    CardGeometry g;
    const int left = rect.left() + kPad;
    const int right = rect.right() - kPad;
    int y = rect.top() + kPad;
    g.badge = QRect(left, y, kBadge, kBadge);
    // With no role the pill has zero width, and the name and email extend to the right padding.
    const int roleWidth = r.targetRole.isEmpty() ? 0 : ReportPaint::advance(roleFont(), r.targetRole) + 16;
    g.role = QRect(right - roleWidth + 1, y, roleWidth, 20);
    const int textLeft = g.badge.right() + 13;
    const int textRight = (roleWidth ? g.role.left() - 12 : right);
    // Name and email keep at least 20 pixels of width even when a wide role pill leaves less room.
    g.name = QRect(textLeft, y, qMax(20, textRight - textLeft + 1), 22);
    g.email = QRect(textLeft, y + 22, qMax(20, textRight - textLeft + 1), 18);
    y += kBadge + kSpacing;
    g.divider = QRect(left, y, right - left + 1, 1);
    y += 1 + kSpacing;
    g.phoneIcon = QRect(left, y + 2, 16, 16);
    // The age label is measured from the same timeAgo text that is painted, so it is never cut
    // off. The phone number takes the rest of the line and is elided instead.
    const int ageWidth = ReportPaint::advance(noteFont(), ResetRequestListScreen::timeAgo(r.createdAt)) + 4;
    g.age = QRect(right - ageWidth + 1, y, ageWidth, kInfoLine);
    g.phone = QRect(g.phoneIcon.right() + 7, y, qMax(20, g.age.left() - 8 - g.phoneIcon.right() - 7), kInfoLine);
    y += kInfoLine + kSpacing;
    g.approve = QRect(left, y, right - left + 1, kButton);
    return g;
}

} // namespace

QString ResetRequestDelegate::approveText()
{
    return ResetRequestListScreen::tr("Approve & Send via WhatsApp");
}

QString ResetRequestDelegate::badgeText(const PasswordResetRequest &row)
{
    // The badge letter is the uppercased first character of the requester's name, or "?" when the
    // name is empty.
    return row.requesterName.isEmpty() ? QStringLiteral("?") : row.requesterName.left(1).toUpper();
}

QColor ResetRequestDelegate::roleColour(const PasswordResetRequest &row)
{
    // "Admin" requests use the highlight colour; any other role, including an empty one, uses the
    // focus colour. roleInk pairs each with a readable ink.
    return AppColors::color(row.targetRole == u"Admin" ? AppColors::highlight : AppColors::focus);
}

QColor ResetRequestDelegate::roleInk(const PasswordResetRequest &row)
{
    return AppColors::color(row.targetRole == u"Admin" ? AppColors::highlightInk : AppColors::accentDeep);
}

// Empty fields are skipped, so the spoken text has no blank items. The button label comes last.
QString ResetRequestDelegate::accessibleText(const PasswordResetRequest &row)
{
    QStringList parts;
    for (const QString &t : {row.requesterName, row.requesterEmail, row.targetRole, row.requesterPhone,
                             ResetRequestListScreen::timeAgo(row.createdAt), approveText()}) {
        if (!t.isEmpty())
            parts << t;
    }
    return parts.join(QStringLiteral(", "));
}

int ResetRequestDelegate::rowHeight(const PasswordResetRequest &row, int width) const
{
    // Only the width matters here; with the example layout the height is 148 + 1 + 14 = 163.
    return cardLayout(row, QRect(0, 0, width, 0)).approve.bottom() + 1 + kPad;
}

QList<ReportRowPart> ResetRequestDelegate::rowParts(const PasswordResetRequest &row, const QRect &rect) const
{
    // The approve button is the only named hit area of a card.
    return {{QStringLiteral("approve"), cardLayout(row, rect).approve}};
}

void ResetRequestDelegate::paintRow(QPainter *p, const QRect &rect, const PasswordResetRequest &r,
                                    const ReportRowState &state) const
{
    const CardGeometry g = cardLayout(r, rect);
    const QColor colour = roleColour(r);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    ReportPaint::drawCard(p, rect, state);

    p->setPen(Qt::NoPen);
    p->setBrush(ReportPaint::tinted(colour, 0.15));
    p->drawEllipse(g.badge);
    QFont badge = ReportPaint::font(TextSize::title, true);
    p->setFont(badge);
    p->setPen(roleInk(r));
    p->drawText(g.badge, Qt::AlignCenter, badgeText(r));

    p->setFont(nameFont());
    p->setPen(AppColors::color(AppColors::ink));
    ReportPaint::drawText(p, g.name, Qt::AlignLeft | Qt::AlignVCenter,
                          ReportPaint::elided(nameFont(), r.requesterName, Qt::ElideRight, g.name.width()));
    p->setFont(noteFont());
    p->setPen(AppColors::color(AppColors::mutedInk));
    ReportPaint::drawText(p, g.email, Qt::AlignLeft | Qt::AlignVCenter,
                          ReportPaint::elided(noteFont(), r.requesterEmail, Qt::ElideRight, g.email.width()));
    // An empty role yields an empty rectangle, so no pill is drawn.
    if (!g.role.isEmpty()) {
        p->setPen(Qt::NoPen);
        p->setBrush(ReportPaint::tinted(colour, 0.12));
        ReportPaint::fillRounded(p, g.role, 8);
        p->setFont(roleFont());
        p->setPen(roleInk(r));
        ReportPaint::drawText(p, g.role, Qt::AlignCenter, r.targetRole);
    }

    p->fillRect(g.divider, AppColors::color(AppColors::border));
    p->drawPixmap(g.phoneIcon, ReportPaint::icon(QStringLiteral("phone"), 16, AppColors::color(AppColors::mutedInk)));
    p->setFont(phoneFont());
    p->setPen(AppColors::color(AppColors::ink));
    ReportPaint::drawText(p, g.phone, Qt::AlignLeft | Qt::AlignVCenter,
                          ReportPaint::elided(phoneFont(), r.requesterPhone, Qt::ElideRight, g.phone.width()));
    p->setFont(noteFont());
    p->setPen(AppColors::color(AppColors::mutedInk));
    ReportPaint::drawText(p, g.age, Qt::AlignRight | Qt::AlignVCenter, ResetRequestListScreen::timeAgo(r.createdAt));

    // The button, in the readable shade of the role's colour with the accent's ink, as a filled button is.
    p->setPen(Qt::NoPen);
    // The button uses the readable shade of the role colour, with the accent ink for its icon and
    // label.
    p->setBrush(AppColors::readableOn(colour));
    ReportPaint::fillRounded(p, g.approve, 10);
    const QString label = approveText();
    const QColor ink = AppColors::color(AppColors::accentInk);
    const int labelWidth = ReportPaint::advance(buttonFont(), label);
    // The icon (20) plus gap (8) plus label form one centred block, capped at the button width
    // less 36. Example: a 332-wide button and a 200-wide label give a 228-wide block starting 52
    // pixels in; a longer label is elided to fit.
    const int contentWidth = qMin(g.approve.width() - 36, 20 + 8 + labelWidth);
    const int x = g.approve.left() + (g.approve.width() - contentWidth) / 2;
    p->drawPixmap(QRect(x, g.approve.center().y() - 9, 20, 20),
                  ReportPaint::icon(QStringLiteral("check_circle"), 20, ink));
    p->setFont(buttonFont());
    p->setPen(ink);
    const QRect textRect(x + 28, g.approve.top(), qMax(0, contentWidth - 28), g.approve.height());
    ReportPaint::drawText(p, textRect, Qt::AlignLeft | Qt::AlignVCenter,
                          ReportPaint::elided(buttonFont(), label, Qt::ElideRight, textRect.width()));
    p->restore();
}

ResetRequestListScreen::ResetRequestListScreen(PosApi api, Session session, std::shared_ptr<UrlLauncher> urlLauncher,
                                               QWidget *parent)
    : QWidget(parent),
      m_state(new ResetRequestListScreenState(std::move(api), session, this)),
      m_session(std::move(session)),
      m_urlLauncher(std::move(urlLauncher))
{
    setObjectName(QStringLiteral("resetRequestListScreen"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *bar = new AppBar(tr("Reset Requests"), true, this);
    QToolButton *refresh = bar->addAction(QStringLiteral("refresh"), tr("Refresh"));
    // Refresh, retry and the list's own refresh request all call the same load().
    connect(refresh, &QToolButton::clicked, this, [this] { load(); });
    col->addWidget(bar);

    auto *bodyHost = new QWidget(this);
    m_body = new QStackedLayout(bodyHost);
    m_loadingView = new LoadingView(bodyHost);
    m_errorView = new ErrorView(QString(), bodyHost);
    connect(m_errorView, &ErrorView::retry, this, [this] { load(); });
    m_emptyView = new EmptyView(tr("No pending reset requests"), QStringLiteral("check_circle"),
                                AppColors::color(AppColors::success), bodyHost);
    // The model reads each row's screen-reader text through the delegate's static accessibleText.
    m_model = new ResetRequestListModel(&ResetRequestDelegate::accessibleText, this);
    m_list = new ReportListView(bodyHost);
    m_list->setAccessibleName(tr("Reset requests"));
    m_list->viewport()->setAutoFillBackground(false);
    auto *delegate = new ResetRequestDelegate(m_list);
    delegate->setRowMargins(QMargins(16, 5, 16, 5));
    m_list->setRowModel(m_model, delegate);
    m_list->setBottomSpace(11);
    m_body->addWidget(m_loadingView);
    m_body->addWidget(m_errorView);
    m_body->addWidget(m_emptyView);
    m_body->addWidget(m_list);
    col->addWidget(bodyHost, 1);

    connect(m_state, &ResetRequestListScreenState::listChanged, this, [this] {
        // Rows are replaced only after a successful load. While loading or after an error, the old
        // rows stay in the model, and showState shows a different view over them.
        if (!m_state->isLoading() && !m_state->loadError()) {
            m_model->clear();
            m_model->append(m_state->requests());
        }
        showState();
    });
    connect(m_list, &ReportListView::refreshRequested, this, [this] { load(); });
    connect(m_list, &ReportListView::rowActivated, this, [this](int row, const QString &) {
        // The part name is ignored, and the row is checked against the model's range before use.
        if (row >= 0 && row < m_model->rowCount())
            showApproveDialog(m_model->at(row));
    });
    connect(m_state, &ResetRequestListScreenState::approved, this, [this](const PasswordResetApproval &reply) {
        // The server has replaced the password: it is shown even when the dialog was closed meanwhile.
        if (m_approveDialog && m_approveDialog->isOpen())
            m_approveDialog->done(1);
        openWhatsApp(reply);
    });
    load();
}

QCoro::Task<> ResetRequestListScreen::load()
{
    co_await m_state->load();
}

void ResetRequestListScreen::showState()
{
    // Priority order: loading, then error (its text goes into the error view), then the empty view
    // when there are no requests, otherwise the list.
    if (m_state->isLoading()) {
        m_body->setCurrentWidget(m_loadingView);
    } else if (const std::optional<QString> error = m_state->loadError()) {
        m_errorView->setText(*error);
        m_body->setCurrentWidget(m_errorView);
    } else if (m_state->requests().isEmpty()) {
        m_body->setCurrentWidget(m_emptyView);
    } else {
        m_body->setCurrentWidget(m_list);
    }
}

void ResetRequestListScreen::showApproveDialog(const PasswordResetRequest &request)
{
    auto *dialog = new OverlayDialog(this, tr("Approve Reset"), QStringLiteral("lock_reset"));
    // Clicking the scrim does not close the dialog, so the typed password is not lost by a stray
    // click outside.
    dialog->setClosesOnScrimClick(false);
    dialog->setObjectName(QStringLiteral("approveResetDialog"));

    auto *box = new QFrame(dialog->panel());
    box->setObjectName(QStringLiteral("requesterBox"));
    ThemeRole::setTone(box, ThemeRole::Tone::Accent);
    ThemeRole::setRadius(box, ThemeRole::Radius::Medium);
    auto *boxCol = new QVBoxLayout(box);
    boxCol->setContentsMargins(12, 10, 12, 10);
    boxCol->setSpacing(2);
    boxCol->addWidget(ThemeRole::label(request.requesterName, QStringLiteral("strong"), box));
    boxCol->addWidget(ThemeRole::label(request.requesterEmail, QStringLiteral("body"), box));
    boxCol->addWidget(ThemeRole::label(request.requesterPhone, QStringLiteral("body"), box));
    dialog->bodyLayout()->addWidget(box);
    dialog->addText(tr("Enter your password to approve:"));

    auto *password = new TextField(tr("Your Password"), QStringLiteral("lock"), dialog->panel());
    password->setPassword(true);
    // An empty field fails validation with "Required", which blocks run below.
    password->setCheck([](const QString &v) { return v.isEmpty() ? tr("Required") : QString(); });
    dialog->bodyLayout()->addWidget(password);

    BusyButton *cancel = dialog->addCloseButton(tr("Cancel"));
    BusyButton *confirm = dialog->addButton(tr("Approve & Send"), OverlayDialog::Filled, QStringLiteral("check"));

    // Kept so the approved handler can close this dialog. The save-running check reads the state
    // through a guarded pointer, since the state may already be gone.
    m_approveDialog = dialog;
    // While the approval is on its way Esc holds as Cancel does: the answer closes the dialog, or
    // leaves it with the error.
    dialog->setSaveRunningCheck(
        [state = QPointer<ResetRequestListScreenState>(m_state)] { return state && state->isSaving(); });
    // Every connection here uses the dialog as context, so each one is dropped when the dialog is
    // destroyed. The buttons follow the state's saving flag: confirm turns busy and cancel is
    // disabled.
    connect(m_state, &FormSaveState::changed, dialog, [this, confirm, cancel] {
        confirm->setBusy(m_state->isSaving());
        cancel->setEnabled(!m_state->isSaving());
    });
    // Failures show as a snack bar on the dialog only while it is open. The dialog itself stays,
    // so the approver can try again.
    connect(m_state, &FormSaveState::failed, dialog, [dialog](const QString &text) {
        if (dialog->isOpen())
            SnackBar::show(dialog, text, SnackBar::Normal);
    });
    // Shared by the confirm button and by pressing return in the field. Skipping while saving
    // stops a second approval from being sent.
    auto run = [this, request, password] {
        if (!m_state->isSaving() && password->validate())
            m_state->approve(request, password->text());
    };
    connect(confirm, &QPushButton::clicked, dialog, run);
    connect(password, &TextField::submitted, dialog, run);
    dialog->present();
    password->input()->setFocus();
}

QCoro::Task<> ResetRequestListScreen::openWhatsApp(PasswordResetApproval reply)
{
    const QString password = reply.defaultPassword;
    // The phone number is normalised by chatNumber before the link is built. The message carries
    // the name, the new password and the company name from the session.
    const QUrl link = AppConfig::whatsAppLink(chatNumber(reply.requesterPhone),
                                              approvalMessage(reply.requesterName, password, m_session.companyName));
    // The server has already replaced the password: when the chat does not open, for whatever
    // reason, the approver must still see it.
    if (openExternal(m_urlLauncher.get(), link))
        co_return;
    // Shown only when the link could not be opened. The password label is selectable with both
    // mouse and keyboard, so it can be copied.
    auto *dialog = new OverlayDialog(this, tr("WhatsApp not available"));
    dialog->setObjectName(QStringLiteral("whatsAppFallbackDialog"));
    dialog->addText(tr("Share this password manually:"));
    auto *shown = new PlainLabel(password, dialog->panel());
    shown->setObjectName(QStringLiteral("defaultPassword"));
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ThemeRole::set(shown, QStringLiteral("display"));
    ThemeRole::setTone(shown, ThemeRole::Tone::Accent);
    dialog->bodyLayout()->addWidget(shown);
    dialog->addCloseButton(tr("Close"));
    dialog->present();
    co_return;
}

QString ResetRequestListScreen::timeAgo(const std::optional<QString> &createdAt, const QDateTime &now)
{
    // Both a missing timestamp and one that does not parse give an empty string, which
    // accessibleText then leaves out.
    if (!createdAt)
        return {};
    const std::optional<DateTime> then = DateTime::parseIso(*createdAt);
    if (!then)
        return {};
    // Integer division truncates, so 90 minutes gives "1h ago" and 47 hours gives "1d ago". A time
    // up to one minute in the future also gives "just now".
    const qint64 ms = then->value().msecsTo(now);
    const qint64 minutes = ms / 60000;
    const qint64 hours = ms / 3600000;
    const qint64 days = ms / 86400000;
    if (minutes < 1)
        return tr("just now");
    if (minutes < 60)
        return tr("%1m ago").arg(minutes);
    if (hours < 24)
        return tr("%1h ago").arg(hours);
    return tr("%1d ago").arg(days);
}

QString ResetRequestListScreen::approvalMessage(const QString &name, const QString &password,
                                                const QString &companyName)
{
    // A fixed plain-text message: a greeting, a reset notice, the new password on its own line, a
    // request to change it, and the company name as sign-off.
    return QStringLiteral("Hi ") + name + QStringLiteral(",\nYour BrookQVale password has been reset.\nNew Password: ")
        + password + QStringLiteral("\nPlease change it after your first login.\n— ") + companyName;
}
