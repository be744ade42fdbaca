/*
 * Builds the forced password-change screen: a centred, scrollable column with a badge, texts,
 * three password fields and two buttons. The screen owns a ChangePasswordScreenState as a child.
 * The state's changed signal drives the busy button and the skip button, failures appear as error
 * snack bars, and success shows a confirmation. submit validates all three fields before handing
 * the temporary and new passwords to the state.
 */
#include "features/auth/change_password_screen.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_field.h"
#include "shared/widgets/theme_role.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

ChangePasswordScreen::ChangePasswordScreen(PosApi api, Session session,
                                           std::function<QCoro::Task<>()> onPasswordChanged,
                                           std::function<void()> onSkip, QWidget *parent)
    : QWidget(parent),
      m_state(new ChangePasswordScreenState(std::move(api), std::move(session), std::move(onPasswordChanged), this)),
      m_onSkip(std::move(onSkip))
{
    setObjectName(QStringLiteral("changePasswordScreen"));
    // While a save runs, skip is disabled so the screen cannot be left mid-request, and the button
    // shows it is busy.
    connect(m_state, &FormSaveState::changed, this, [this] {
        m_change->setBusy(m_state->isSaving());
        m_skip->setEnabled(!m_state->isSaving());
    });
    connect(m_state, &FormSaveState::failed, this,
            [this](const QString &text) { SnackBar::show(this, text, SnackBar::Error); });
    // The screen is about to be left, so it stays busy; only a failing local save brings it back.
    connect(m_state, &ChangePasswordScreenState::passwordChanged, this,
            [this] { SnackBar::show(this, tr("Password changed successfully.")); });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable scroll area makes the page follow the viewport's width and scroll on short
    // windows.
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);

    auto *page = new QWidget;
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(24, 32, 24, 32);
    auto *column = new QWidget(page);
    column->setMaximumWidth(420);
    centre->addStretch(1);
    // The 100-to-1 stretch lets the column take the width up to its 420 px cap, and the side
    // stretches split whatever is left, which keeps it centred.
    centre->addWidget(column, 100);
    centre->addStretch(1);
    scroll->setWidget(page);

    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    // This stretch pairs with the one after the skip button to centre the form vertically when it
    // is shorter than the viewport.
    col->addStretch(1);

    auto *badge = new PlainLabel(column);
    badge->setFixedSize(72, 72);
    badge->setAlignment(Qt::AlignCenter);
    // The round badge the screen opens with: the icon on a disc of the soft accent.
    badge->setPixmap(Icons::tile(QStringLiteral("lock_reset"), 36, AppColors::color(AppColors::focus),
                                 AppColors::color(AppColors::accentSoft), 72, 36, devicePixelRatioF()));
    col->addWidget(badge, 0, Qt::AlignHCenter);

    auto *title = new PlainLabel(tr("Set New Password"), column);
    title->setAlignment(Qt::AlignCenter);
    ThemeRole::set(title, QStringLiteral("display"));
    col->addWidget(title);
    auto *lead =
        new PlainLabel(tr("You are using a temporary password. Please set a new password to secure your account."),
                       column);
    lead->setWordWrap(true);
    lead->setAlignment(Qt::AlignCenter);
    ThemeRole::set(lead, QStringLiteral("body"));
    ThemeRole::setTone(lead, Tone::Muted);
    col->addWidget(lead);

    auto *note = new QFrame(column);
    note->setObjectName(QStringLiteral("note"));
    ThemeRole::setTone(note, ThemeRole::Tone::Highlight);
    ThemeRole::setRadius(note, ThemeRole::Radius::Medium);
    auto *noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(12, 10, 12, 10);
    auto *noteIcon = new PlainLabel(note);
    noteIcon->setPixmap(
        Icons::pixmap(QStringLiteral("info_outline"), 20, AppColors::color(AppColors::highlight), devicePixelRatioF()));
    noteRow->addWidget(noteIcon, 0, Qt::AlignTop);
    auto *noteText =
        new PlainLabel(tr("Enter the temporary password shared by your Admin, then choose a new one."), note);
    noteText->setWordWrap(true);
    ThemeRole::set(noteText, QStringLiteral("note"));
    ThemeRole::setTone(noteText, ThemeRole::Tone::Highlight);
    noteRow->addWidget(noteText, 1);
    col->addWidget(note);

    // Nothing is trimmed: blanks are characters of a password.
    m_tempPassword = new TextField(tr("Temporary Password"), QStringLiteral("key"), column);
    m_tempPassword->setPassword(true);
    // Any non-empty value passes; the server judges whether the temporary password is right.
    m_tempPassword->setCheck([](const QString &v) { return v.isEmpty() ? tr("Required") : QString(); });
    col->addWidget(m_tempPassword);

    m_newPassword = new TextField(tr("New Password"), QStringLiteral("lock"), column);
    m_newPassword->setPassword(true);
    // The check reads the temporary field when it runs, so it compares against the current text.
    // QString::size counts UTF-16 units, so "Minimum 6" counts those units.
    m_newPassword->setCheck([this](const QString &v) {
        if (v.size() < 6)
            return tr("Minimum 6 characters");
        if (v == m_tempPassword->text())
            return tr("New password must be different");
        return QString();
    });
    col->addWidget(m_newPassword);

    m_confirmPassword = new TextField(tr("Confirm New Password"), QStringLiteral("lock"), column);
    m_confirmPassword->setPassword(true);
    // Compares exactly, blanks included, because nothing in these fields is trimmed.
    m_confirmPassword->setCheck(
        [this](const QString &v) { return v != m_newPassword->text() ? tr("Passwords do not match") : QString(); });
    col->addWidget(m_confirmPassword);

    m_change = new BusyButton(tr("Change Password"), QString(), column);
    m_change->setObjectName(tr("Change Password"));
    m_change->setIconName(QStringLiteral("check_circle"), AppColors::color(AppColors::accentInk));
    m_change->setCursor(Qt::PointingHandCursor);
    connect(m_change, &QPushButton::clicked, this, [this] { submit(); });
    col->addWidget(m_change);

    const QString skip = tr("Skip for now — I'll change it later");
    m_skip = new QPushButton(skip, column);
    m_skip->setObjectName(skip);
    m_skip->setAccessibleName(skip);
    ThemeRole::set(m_skip, QStringLiteral("text"));
    ThemeRole::setTone(m_skip, ThemeRole::Tone::Muted);
    // Skipping goes straight to the callback; the state and the server are not involved.
    connect(m_skip, &QPushButton::clicked, this, [this] {
        if (m_onSkip)
            m_onSkip();
    });
    col->addWidget(m_skip, 0, Qt::AlignHCenter);
    col->addStretch(1);
}

QCoro::Task<> ChangePasswordScreen::submit()
{
    // A click during a save is ignored, and so is a form that fails any of the three checks.
    if (m_state->isSaving() || !TextField::validateAll({m_tempPassword, m_newPassword, m_confirmPassword}))
        co_return;
    // The raw texts go to the state untrimmed; the confirmation field was only used for checking.
    co_await m_state->change(m_tempPassword->text(), m_newPassword->text());
}
