/*
 * Builds a page's top bar as one horizontal row: the back button, a title that takes the spare
 * width, then icon actions or widgets appended at the end in call order. Each icon button stores
 * its icon name in the appBarIcon property, so setTone can redraw every icon in the new ink. The
 * bar's foreground property carries that ink to buttons added later by addAction. The pageBack
 * property marks the controls that backControlOf looks for on a page.
 */
#include "shared/widgets/theme_role.h"
#include "shared/widgets/app_bar.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/back_navigation.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "core/theme/app_text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {
// purpose serves as object name, accessible name and tooltip, and each button starts with a 24 px
// icon in muted ink inside a 40x40 box.
QToolButton *iconButton(QWidget *parent, const QString &iconName, const QString &purpose)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(purpose);
    b->setAccessibleName(purpose);
    b->setToolTip(purpose);
    b->setIcon(Icons::icon(iconName, AppColors::color(AppColors::mutedInk), 24));
    // The stored icon name lets setTone redraw this button's icon in another colour.
    b->setProperty("appBarIcon", iconName);
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(40, 40);
    return b;
}
} // namespace

AppBar::AppBar(const QString &title, bool showBack, QWidget *parent)
    : QWidget(parent),
      m_title(new PlainLabel(title, this)),
      m_back(iconButton(this, QStringLiteral("arrow_back"), tr("Back"))),
      m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("appBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(56);
    m_row->setContentsMargins(8, 0, 8, 0);
    m_row->setSpacing(4);
    m_row->addWidget(m_back);
    m_back->setVisible(showBack);
    // Hidden when showBack is false, and backControlOf skips it then because it only returns
    // visible buttons.
    markAsBack(m_back);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_title->setAccessibleDescription(QStringLiteral("title"));
    ThemeRole::set(m_title, QStringLiteral("title"));
    // The title's size also without the application's sheet, so the elision below measures the
    // text as it is drawn wherever the bar is shown.
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(TextSize::title);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    // The gap after the back button is narrower than when the title starts the row.
    m_row->addSpacing(showBack ? 4 : 8);
    m_row->addWidget(m_title, 1);
    // The signal is emitted before BackNavigation::goBack runs.
    connect(m_back, &QToolButton::clicked, this, [this] {
        emit backRequested();
        BackNavigation::goBack(this);
    });
}

void AppBar::markAsBack(QAbstractButton *button)
{
    button->setProperty("pageBack", true);
}

QAbstractButton *AppBar::backControlOf(const QWidget *page)
{
    if (!page)
        return nullptr;
    // Returns the first marked button in findChildren order that is both visible and enabled;
    // disabled or hidden ones are skipped.
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>()) {
        if (b->property("pageBack").toBool() && b->isVisible() && b->isEnabled())
            return b;
    }
    return nullptr;
}

void AppBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString AppBar::title() const
{
    return m_title->text();
}

QToolButton *AppBar::addAction(const QString &iconName, const QString &purpose)
{
    QToolButton *b = iconButton(this, iconName, purpose);
    // foreground is only set by setTone; before any call it is invalid, and the button keeps the
    // muted ink.
    if (const QColor foreground = property("foreground").value<QColor>(); foreground.isValid())
        b->setIcon(Icons::icon(iconName, foreground, 24));
    m_row->addWidget(b);
    return b;
}

void AppBar::addWidget(QWidget *widget)
{
    m_row->addWidget(widget, 0, Qt::AlignVCenter);
}

void AppBar::setTone(ThemeRole::Tone tone)
{
    ThemeRole::setTone(this, tone);
    // The icons are drawn, not styled: on a coloured bar they take the bar's white ink, as the
    // title does through the sheet (slate on a dark bar cannot be seen).
    const QColor foreground =
        AppColors::color(tone == ThemeRole::Tone::None ? AppColors::mutedInk : AppColors::accentInk);
    m_back->setIcon(Icons::icon(QStringLiteral("arrow_back"), foreground, 24));
    setProperty("foreground", foreground);
    // Widgets added through addWidget have no appBarIcon property, so their icons are left as they
    // are.
    for (QToolButton *b : findChildren<QToolButton *>()) {
        if (b != m_back && b->property("appBarIcon").isValid())
            b->setIcon(Icons::icon(b->property("appBarIcon").toString(), foreground, 24));
    }
}
