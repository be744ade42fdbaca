/*
 * Builds a centred column of an icon and a word-wrapped, muted message. Only the message label is
 * kept, so setText and text work on it, while the icon is fixed at construction.
 */
#include "shared/widgets/empty_view.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"

#include <QLabel>
#include <QVBoxLayout>

EmptyView::EmptyView(const QString &text, const QString &iconName, const QColor &iconColor, QWidget *parent)
    : QWidget(parent),
      m_text(new PlainLabel(text, this))
{
    setObjectName(QStringLiteral("emptyView"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(10);
    // Equal stretches above and below centre the icon and message vertically.
    col->addStretch(1);
    auto *icon = new PlainLabel(this);
    // The pixmap is rendered once, at the device pixel ratio the widget has when built.
    icon->setPixmap(Icons::pixmap(iconName, 48, iconColor, devicePixelRatioF()));
    col->addWidget(icon, 0, Qt::AlignHCenter);
    m_text->setObjectName(QStringLiteral("emptyText"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    ThemeRole::set(m_text, QStringLiteral("body"));
    ThemeRole::setTone(m_text, ThemeRole::Tone::Muted);
    col->addWidget(m_text);
    col->addStretch(1);
}

void EmptyView::setText(const QString &text)
{
    m_text->setText(text);
}

QString EmptyView::text() const
{
    return m_text->text();
}
