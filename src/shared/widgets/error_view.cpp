/*
 * Builds a centred column holding an error icon, a selectable danger-toned message and an action
 * button, with stretches above and below. Clicks on the button are re-emitted as the retry signal.
 * setActionText relabels the button and sets its object name and accessible name to the same text.
 */
#include "shared/widgets/error_view.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ErrorView::ErrorView(const QString &text, QWidget *parent)
    : QWidget(parent),
      m_text(new PlainLabel(text, this)),
      m_retry(new QPushButton(tr("Retry"), this))
{
    setObjectName(QStringLiteral("errorView"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(12);
    col->addStretch(1);
    auto *icon = new PlainLabel(this);
    icon->setPixmap(
        Icons::pixmap(QStringLiteral("error_outline"), 40, AppColors::color(AppColors::danger), devicePixelRatioF()));
    col->addWidget(icon, 0, Qt::AlignHCenter);
    m_text->setObjectName(QStringLiteral("errorText"));
    m_text->setAccessibleDescription(QStringLiteral("error"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    // Mouse selection lets the user copy the error message.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ThemeRole::set(m_text, QStringLiteral("body"));
    ThemeRole::setTone(m_text, ThemeRole::Tone::Danger);
    col->addWidget(m_text);
    m_retry->setObjectName(QStringLiteral("Retry"));
    m_retry->setAccessibleName(tr("Retry"));
    m_retry->setIcon(Icons::icon(QStringLiteral("refresh"), Qt::white, 20));
    m_retry->setCursor(Qt::PointingHandCursor);
    col->addWidget(m_retry, 0, Qt::AlignHCenter);
    col->addStretch(1);
    // Signal-to-signal connection: every click emits retry, whatever label the button carries.
    connect(m_retry, &QPushButton::clicked, this, &ErrorView::retry);
}

void ErrorView::setText(const QString &text)
{
    m_text->setText(text);
}

QString ErrorView::text() const
{
    return m_text->text();
}

void ErrorView::setActionText(const QString &text)
{
    m_retry->setText(text);
    // The object name follows the label, so afterwards the button is found by its new text rather
    // than by "Retry".
    m_retry->setObjectName(text);
    m_retry->setAccessibleName(text);
}
