#include "features/password_reset/reset_request_list_screen.h"

#include "core/theme/app_theme.h"
#include "nav/app_config.h"
#include "core/utils/chat_number.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/button_style.h"
#include "shared/widgets/empty_view.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/loading_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_field.h"
#include "shared/widgets/theme_role.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A key of a request or reply as text: "" when missing or null; other values as they print.
QString field(const Json &object, const char *key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : jsonread::textForm(*it);
}

QString tint(const QColor &c, qreal alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

} // namespace

ResetRequestListScreen::ResetRequestListScreen(PosApi api, Session session, std::shared_ptr<UrlLauncher> urlLauncher,
                                               QWidget *parent)
    : QWidget(parent), m_state(new ResetRequestsState(std::move(api), session, this)), m_session(std::move(session)),
      m_urlLauncher(std::move(urlLauncher))
{
    setObjectName(QStringLiteral("resetRequestListScreen"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *bar = new AppBar(tr("Reset Requests"), true, this);
    QToolButton *refresh = bar->addAction(QStringLiteral("refresh"), tr("Refresh"));
    connect(refresh, &QToolButton::clicked, this, [this] { load(); });
    col->addWidget(bar);

    auto *bodyHost = new QWidget(this);
    m_body = new QStackedLayout(bodyHost);
    m_loadingView = new LoadingView(bodyHost);
    m_errorView = new ErrorView(QString(), bodyHost);
    connect(m_errorView, &ErrorView::retry, this, [this] { load(); });
    m_emptyView = new EmptyView(tr("No pending reset requests"), QStringLiteral("check_circle"), AppColors::color(AppColors::success), bodyHost);
    auto *scroll = new QScrollArea(bodyHost);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_listPage = scroll;
    auto *listContent = new QWidget;
    m_list = new QVBoxLayout(listContent);
    m_list->setContentsMargins(16, 16, 16, 16);
    m_list->setSpacing(10);
    scroll->setWidget(listContent);
    m_body->addWidget(m_loadingView);
    m_body->addWidget(m_errorView);
    m_body->addWidget(m_emptyView);
    m_body->addWidget(m_listPage);
    col->addWidget(bodyHost, 1);

    connect(m_state, &ResetRequestsState::listChanged, this, [this] {
        if (!m_state->isLoading() && !m_state->loadError())
            rebuildList();
        showState();
    });
    connect(m_state, &ResetRequestsState::approved, this, [this](const Json &reply) {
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
    if (m_state->isLoading()) {
        m_body->setCurrentWidget(m_loadingView);
    } else if (const std::optional<QString> error = m_state->loadError()) {
        m_errorView->setText(*error);
        m_body->setCurrentWidget(m_errorView);
    } else if (m_state->requests().isEmpty()) {
        m_body->setCurrentWidget(m_emptyView);
    } else {
        m_body->setCurrentWidget(m_listPage);
    }
}

void ResetRequestListScreen::rebuildList()
{
    while (QLayoutItem *item = m_list->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (const Json &request : m_state->requests())
        m_list->addWidget(buildCard(request));
    m_list->addStretch(1);
}

QWidget *ResetRequestListScreen::buildCard(const Json &request)
{
    const QString name = field(request, "requesterName");
    const QString email = field(request, "requesterEmail");
    const QString phone = field(request, "requesterPhone");
    const QString role = field(request, "targetRole");
    const auto createdAtValue = request.is_object() ? request.find("createdAt") : request.end();
    const std::optional<QString> createdAt =
        request.is_object() && createdAtValue != request.end() && !createdAtValue->is_null()
            ? std::optional<QString>(field(request, "createdAt"))
            : std::nullopt;
    const QColor colour = role == u"Admin" ? AppColors::color(AppColors::highlight) : AppColors::color(AppColors::focus);

    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("resetRequestCard"));
    ThemeRole::set(card, QStringLiteral("card"));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(14, 14, 14, 14);
    col->setSpacing(10);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    auto *badge = new PlainLabel(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper(), card);
    badge->setObjectName(QStringLiteral("badge"));
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("QLabel#badge { background: %1; color: %2; border-radius: 20px; font-weight: 700; font-size: 16px; }")
                             .arg(tint(colour, 0.15), colour.name()));
    top->addWidget(badge);
    auto *who = new QVBoxLayout;
    who->setSpacing(2);
    auto *nameLabel = new PlainLabel(name, card);
    nameLabel->setObjectName(QStringLiteral("requesterName"));
    ThemeRole::set(nameLabel, QStringLiteral("strong"));
    who->addWidget(nameLabel);
    auto *emailLabel = new PlainLabel(email, card);
    emailLabel->setObjectName(QStringLiteral("requesterEmail"));
    ThemeRole::set(emailLabel, QStringLiteral("note"));
    who->addWidget(emailLabel);
    top->addLayout(who, 1);
    auto *roleLabel = new PlainLabel(role, card);
    roleLabel->setObjectName(QStringLiteral("targetRole"));
    roleLabel->setStyleSheet(QStringLiteral("QLabel#targetRole { background: %1; color: %2; border-radius: 8px; padding: 3px 8px;"
                                            " font-size: 11px; font-weight: 600; }")
                                 .arg(tint(colour, 0.12), colour.name()));
    top->addWidget(roleLabel, 0, Qt::AlignTop);
    col->addLayout(top);

    auto *divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    col->addWidget(divider);

    auto *info = new QHBoxLayout;
    auto *phoneIcon = new PlainLabel(card);
    phoneIcon->setPixmap(Icons::pixmap(QStringLiteral("phone"), 16, AppColors::color(AppColors::mutedInk), devicePixelRatioF()));
    info->addWidget(phoneIcon);
    auto *phoneLabel = new PlainLabel(phone, card);
    phoneLabel->setObjectName(QStringLiteral("requesterPhone"));
    phoneLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(AppColors::css(AppColors::ink)));
    info->addWidget(phoneLabel, 1);
    auto *age = new PlainLabel(timeAgo(createdAt), card);
    age->setObjectName(QStringLiteral("age"));
    ThemeRole::set(age, QStringLiteral("note"));
    info->addWidget(age);
    col->addLayout(info);

    const QString approveText = tr("Approve & Send via WhatsApp");
    auto *approve = new QPushButton(Accessibility::literal(approveText), card);
    approve->setObjectName(approveText);
    approve->setAccessibleName(approveText);
    approve->setIcon(Icons::icon(QStringLiteral("check_circle"), AppColors::color(AppColors::accentInk), 20));
    approve->setStyleSheet(ButtonStyle::filled(colour.name()));
    approve->setCursor(Qt::PointingHandCursor);
    connect(approve, &QPushButton::clicked, this, [this, request] { showApproveDialog(request); });
    col->addWidget(approve);
    return card;
}

void ResetRequestListScreen::showApproveDialog(const Json &request)
{
    auto *dialog = new OverlayDialog(this, tr("Approve Reset"), QStringLiteral("lock_reset"));
    dialog->setClosesOnScrimClick(false);
    dialog->setObjectName(QStringLiteral("approveResetDialog"));

    auto *box = new QFrame(dialog->panel());
    box->setObjectName(QStringLiteral("requesterBox"));
    box->setStyleSheet(QStringLiteral("QFrame#requesterBox { background: %1; border-radius: 10px; } QLabel { color: %2; }").arg(AppColors::css(AppColors::accentFaint), AppColors::css(AppColors::ink)));
    auto *boxCol = new QVBoxLayout(box);
    boxCol->setContentsMargins(12, 10, 12, 10);
    boxCol->setSpacing(2);
    auto *n = new PlainLabel(field(request, "requesterName"), box);
    QFont nameFont = n->font();
    nameFont.setBold(true);
    n->setFont(nameFont);
    boxCol->addWidget(n);
    boxCol->addWidget(new PlainLabel(field(request, "requesterEmail"), box));
    boxCol->addWidget(new PlainLabel(field(request, "requesterPhone"), box));
    dialog->bodyLayout()->addWidget(box);
    dialog->addText(tr("Enter your password to approve:"));

    auto *password = new TextField(tr("Your Password"), QStringLiteral("lock"), dialog->panel());
    password->setPassword(true);
    password->setCheck([](const QString &v) { return v.isEmpty() ? tr("Required") : QString(); });
    dialog->bodyLayout()->addWidget(password);

    BusyButton *cancel = dialog->addCloseButton(tr("Cancel"));
    BusyButton *confirm = dialog->addButton(tr("Approve & Send"), OverlayDialog::Filled, QStringLiteral("check"));

    m_approveDialog = dialog;
    connect(m_state, &FormSaveState::changed, dialog, [this, confirm, cancel] {
        confirm->setBusy(m_state->isSaving());
        cancel->setEnabled(!m_state->isSaving());
    });
    connect(m_state, &FormSaveState::failed, dialog, [dialog](const QString &text) {
        if (dialog->isOpen())
            SnackBar::show(dialog, text, SnackBar::Normal);
    });
    auto run = [this, request, password] {
        if (!m_state->isSaving() && password->validate())
            m_state->approve(request, password->text());
    };
    connect(confirm, &QPushButton::clicked, dialog, run);
    connect(password, &TextField::submitted, dialog, run);
    dialog->present();
    password->input()->setFocus();
}

QCoro::Task<> ResetRequestListScreen::openWhatsApp(Json reply)
{
    const QString name = field(reply, "requesterName");
    const QString phone = field(reply, "requesterPhone");
    const QString password = field(reply, "defaultPassword");
    const QUrl link = AppConfig::whatsAppLink(chatNumber(phone), approvalMessage(name, password, m_session.companyName));
    // The server has already replaced the password: when the chat does not open, for whatever
    // reason, the approver must still see it.
    if (openExternal(m_urlLauncher.get(), link))
        co_return;
    auto *dialog = new OverlayDialog(this, tr("WhatsApp not available"));
    dialog->setObjectName(QStringLiteral("whatsAppFallbackDialog"));
    dialog->addText(tr("Share this password manually:"));
    auto *shown = new PlainLabel(password, dialog->panel());
    shown->setObjectName(QStringLiteral("defaultPassword"));
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    shown->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700; color: %1;").arg(AppColors::css(AppColors::accent)));
    dialog->bodyLayout()->addWidget(shown);
    dialog->addCloseButton(tr("Close"));
    dialog->present();
    co_return;
}

QString ResetRequestListScreen::timeAgo(const std::optional<QString> &createdAt, const QDateTime &now)
{
    if (!createdAt)
        return {};
    const std::optional<DateTime> then = DateTime::parseIso(*createdAt);
    if (!then)
        return {};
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

QString ResetRequestListScreen::approvalMessage(const QString &name, const QString &password, const QString &companyName)
{
    return QStringLiteral("Hi ") + name + QStringLiteral(",\nYour BrookQVale password has been reset.\nNew Password: ")
        + password + QStringLiteral("\nPlease change it after your first login.\n— ") + companyName;
}
