/*
 * Builds modal panels on a window overlay: a header with an optional icon and a wrapping title, a
 * body column for texts, and a right-aligned row of action buttons. Callers construct a dialog,
 * add texts and buttons, then call present(), and close buttons end the dialog with their result
 * through done(). message() and confirm() bundle those steps, and confirm() suspends until
 * waitForResult() gives a result. current() finds the topmost open dialog on an anchor's host;
 * confirmDiscard() and confirmLeave() store that dialog in the caller's handle.
 */
#include "shared/widgets/overlay_dialog.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

OverlayDialog::OverlayDialog(QWidget *anchor, const QString &title, const QString &iconName)
    : WindowOverlay(anchor)
{
    setObjectName(QStringLiteral("overlayDialog"));
    panel()->setProperty("cornerRadius", 20);
    auto *col = new QVBoxLayout(panel());
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(14);

    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    if (!iconName.isEmpty()) {
        auto *icon = new PlainLabel(panel());
        icon->setPixmap(Icons::pixmap(iconName, 24, AppColors::color(AppColors::focus), devicePixelRatioF()));
        head->addWidget(icon);
    }
    m_title = new PlainLabel(title, panel());
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    ThemeRole::set(m_title, QStringLiteral("title"));
    m_title->setWordWrap(true);
    head->addWidget(m_title, 1);
    col->addLayout(head);
    // With neither a title nor an icon, the empty title label is hidden so the header takes no
    // room.
    if (title.isEmpty() && iconName.isEmpty())
        m_title->hide();

    m_body = new QVBoxLayout;
    m_body->setSpacing(10);
    col->addLayout(m_body);

    m_actions = new QHBoxLayout;
    m_actions->setSpacing(8);
    // The leading stretch pushes every button added later to the right end of the row, in the
    // order they are added.
    m_actions->addStretch(1);
    col->addLayout(m_actions);
}

QLabel *OverlayDialog::addText(const QString &text)
{
    auto *label = new PlainLabel(text, panel());
    label->setWordWrap(true);
    ThemeRole::set(label, QStringLiteral("body"));
    m_body->addWidget(label);
    return label;
}

BusyButton *OverlayDialog::addButton(const QString &text, ButtonKind kind, const QString &iconName)
{
    auto *button = new BusyButton(text, QString(), panel());
    button->setObjectName(text);
    button->setCursor(Qt::PointingHandCursor);
    const QColor primary = AppColors::color(AppColors::accent);
    switch (kind) {
    case Filled:
        if (!iconName.isEmpty())
            button->setIconName(iconName, Qt::white);
        break;
    case Outlined:
        button->setProperty("themeRole", QStringLiteral("outlined"));
        button->setRingColor(primary);
        if (!iconName.isEmpty())
            button->setIconName(iconName, primary);
        break;
    case Text:
        button->setProperty("themeRole", QStringLiteral("text"));
        button->setRingColor(primary);
        if (!iconName.isEmpty())
            button->setIconName(iconName, primary);
        break;
    }
    m_actions->addWidget(button);
    return button;
}

BusyButton *OverlayDialog::addCloseButton(const QString &text, int result, ButtonKind kind)
{
    BusyButton *button = addButton(text, kind);
    // done() receives the result given here; confirm() uses 0 for the cancel button and 1 for the
    // confirm button.
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    return button;
}

OverlayDialog *OverlayDialog::current(QWidget *anchor)
{
    QWidget *host = hostOf(anchor);
    if (!host)
        return nullptr;
    OverlayDialog *top = nullptr;
    // The last open dialog in child order wins, so a dialog opened over another is taken as the
    // top one.
    for (auto *dialog : host->findChildren<OverlayDialog *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (dialog->isOpen())
            top = dialog;
    }
    return top;
}

OverlayDialog *OverlayDialog::message(QWidget *anchor, const QString &title, const QString &text,
                                      const QString &closeText)
{
    auto *dialog = new OverlayDialog(anchor, title);
    dialog->addText(text);
    dialog->addCloseButton(closeText);
    dialog->present();
    return dialog;
}

QCoro::Task<bool> OverlayDialog::confirmDiscard(QWidget *page, QPointer<OverlayDialog> &question, const QString &text)
{
    // The question is on screen once confirm() returns (its task runs up to its first wait), so
    // the caller's handle is set before anything can ask again.
    QCoro::Task<bool> asked = confirm(page, QStringLiteral("Discard your changes?"), text, QStringLiteral("Discard"),
                                      QStringLiteral("Keep editing"));
    question = current(page);
    co_return co_await std::move(asked);
}

QCoro::Task<bool> OverlayDialog::confirmLeave(QWidget *page, QPointer<OverlayDialog> &question,
                                              const QString &unanswered, const QString &discardText)
{
    // With nothing unanswered the form only has unsaved changes, so the discard question is asked
    // instead.
    if (unanswered.isEmpty())
        return confirmDiscard(page, question, discardText);
    QCoro::Task<bool> asked = confirm(page, QStringLiteral("Leave this form?"), unanswered, QStringLiteral("Leave"),
                                      QStringLiteral("Keep editing"));
    question = current(page);
    // The task is returned rather than awaited, so this is a plain function handing the task back;
    // confirm() has already shown the dialog by then.
    return asked;
}

QCoro::Task<bool> OverlayDialog::confirm(QWidget *anchor, const QString &title, const QString &text,
                                         const QString &confirmText, const QString &cancelText)
{
    auto *dialog = new OverlayDialog(anchor, title);
    dialog->addText(text);
    // The way back ("Keep editing") stands as a button of its own beside the confirmation, as
    // tall and as roomy, not as a bare text squeezed against it.
    dialog->addCloseButton(cancelText, 0, Outlined);
    dialog->addCloseButton(confirmText, 1, Filled);
    dialog->present();
    // An empty optional, meaning the dialog ended without a result, compares unequal to 1 and so
    // counts as a refusal.
    const std::optional<int> result = co_await waitForResult(dialog);
    co_return result == 1;
}

QRect OverlayDialog::panelGeometry(const QSize &host) const
{
    // The width leaves 24 px on each side, but never drops below 200 or exceeds m_maxWidth; on a
    // 600 px host with a larger maximum it is 552.
    const int width = qMin(m_maxWidth, qMax(200, host.width() - 48));
    // The height follows the width when the panel reports height-for-width, and otherwise its size
    // hint, capped at the host height minus 48.
    const int height =
        qMin(panel()->heightForWidth(width) > 0 ? panel()->heightForWidth(width) : panel()->sizeHint().height(),
             host.height() - 48);
    // The panel is centred in the host: a 552 by 300 panel on a 600 by 800 host sits at (24, 250).
    return QRect((host.width() - width) / 2, (host.height() - height) / 2, width, height);
}
