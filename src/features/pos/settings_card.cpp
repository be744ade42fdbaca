/*
 * Builds the shared widgets of the POS settings pages: a page bar with a toned icon before its
 * title, a titled card with a heading row over a content column, a painted toggle switch, a switch
 * row and a toned note box. SettingsSwitchRow is the one with a protocol. Neither its switch nor a
 * click on the row changes the shown state. Both emit changeRequested with the wanted state, and
 * only setOn, called by the owner, moves the switch and restyles the icon tile and title.
 */
#include "features/pos/settings_card.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/theme_role.h"

#include "shared/widgets/app_bar.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/choice_buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

AppBar *settingsAppBar(const QString &title, const QString &icon, Tone tone, QWidget *parent)
{
    auto *bar = new AppBar(title, true, parent);
    bar->backButton()->setIcon(Icons::icon(QStringLiteral("arrow_back"), AppColors::color(AppColors::mutedInk), 24));
    // The title label is looked up by its object name. If the bar has no child of that name, it
    // comes back with only the back arrow recoloured and no icon added.
    if (auto *label = bar->findChild<QLabel *>(QStringLiteral("appBarTitle"))) {
        // The icon goes in front of the title, in the page's colour.
        label->setText(title);
        ThemeRole::set(label, QStringLiteral("heading"));
        auto *iconLabel = new PlainLabel(bar);
        iconLabel->setObjectName(QStringLiteral("appBarIcon"));
        iconLabel->setPixmap(Icons::pixmap(icon, 22, AppColors::of(tone), bar->devicePixelRatioF()));
        if (auto *row = qobject_cast<QHBoxLayout *>(bar->layout())) {
            // Inserting at the label's index pushes the label one place right, and the spacing
            // then goes between the two: with the label at 2, the icon lands at 2, the spacing at
            // 3 and the label at 4.
            const int at = row->indexOf(label);
            row->insertWidget(at, iconLabel);
            row->insertSpacing(at + 1, 6);
        }
    }
    return bar;
}

// ---- SettingsCard ----

SettingsCard::SettingsCard(const QString &title, QWidget *parent)
    : QFrame(parent),
      m_title(title)
{
    setObjectName(title);
    ThemeRole::set(this, QStringLiteral("card"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(10);
    m_heading = new QHBoxLayout;
    m_heading->setSpacing(8);
    auto *heading = ThemeRole::label(title, QStringLiteral("overline"), this);
    heading->setObjectName(QStringLiteral("cardTitle"));
    m_heading->addWidget(heading);
    // The stretch sits after the title, so a control added later by setTrailing lands at the right
    // end of the row.
    m_heading->addStretch(1);
    col->addLayout(m_heading);
    m_content = new QVBoxLayout;
    m_content->setSpacing(10);
    col->addLayout(m_content);
}

void SettingsCard::setTrailing(QWidget *trailing)
{
    // The old control leaves the row and is deleted later through the event loop, so a caller must
    // not keep using it; passing nullptr only clears the slot.
    if (m_trailing) {
        m_heading->removeWidget(m_trailing);
        m_trailing->deleteLater();
    }
    m_trailing = trailing;
    if (trailing) {
        trailing->setParent(this);
        m_heading->addWidget(trailing, 0, Qt::AlignVCenter);
    }
}

// ---- ToggleSwitch ----

ToggleSwitch::ToggleSwitch(Tone tone, QWidget *parent)
    : QAbstractButton(parent),
      m_tone(tone)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // The size is fixed to the 44 by 24 hint, the size the drawing in paintEvent is worked out
    // for.
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::StrongFocus);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The track is inset 2 at the sides and 3 above and below, so in 44 by 24 it is a 40 by 18
    // pill with radius 9.
    const QRectF track = QRectF(rect()).adjusted(2, 3, -2, -3);
    QColor trackColor = isChecked() ? AppColors::of(m_tone) : AppColors::color(AppColors::borderStrong);
    if (!isEnabled())
        trackColor.setAlphaF(0.4);
    p.setPen(Qt::NoPen);
    p.setBrush(trackColor);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The knob is 4 less than the height, 20 across. It sits at x 2 when off and at 44 − 20 − 2 =
    // 22 when checked, 2 in from whichever end it is on.
    const double d = height() - 4;
    const double x = isChecked() ? width() - d - 2 : 2;
    p.setBrush(AppColors::color(AppColors::surface));
    p.setPen(QPen(AppColors::color(AppColors::shadow), 1));
    p.drawEllipse(QRectF(x, 2, d, d));
    if (hasFocus()) {
        p.setPen(QPen(AppColors::of(m_tone), 1.5));
        p.setBrush(Qt::NoBrush);
        // The ring follows the widget's own outline, inset by half the 1.5 pen so the stroke stays
        // inside.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), height() / 2.0, height() / 2.0);
    }
}

// ---- SettingsSwitchRow ----

SettingsSwitchRow::SettingsSwitchRow(const QString &icon, const QString &title, const QString &subtitle, Tone tone,
                                     QWidget *parent)
    : QFrame(parent),
      m_icon(icon),
      m_titleText(title),
      m_tone(tone)
{
    setObjectName(title);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    m_tile = new PlainLabel(this);
    m_tile->setFixedSize(38, 38);
    ThemeRole::set(m_tile, QStringLiteral("badge"));
    ThemeRole::setRadius(m_tile, ThemeRole::Radius::Small);
    m_tile->setAlignment(Qt::AlignCenter);
    row->addWidget(m_tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new PlainLabel(title, this);
    m_title->setWordWrap(true);
    texts->addWidget(m_title);
    if (!subtitle.isEmpty()) {
        auto *sub = ThemeRole::label(subtitle, QStringLiteral("note"), this);
        sub->setWordWrap(true);
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    m_switch = new ToggleSwitch(tone, this);
    m_switch->setObjectName(title + QStringLiteral(" switch"));
    m_switch->setAccessibleName(title);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    // The row is a larger target for the switch: the switch is the control that takes the focus
    // and that assistive technology presses.
    setFocusProxy(m_switch);
    // The toggle is undone at once, so the switch keeps the value last given by setOn. No restyle
    // is needed because the shown state ends where it started.
    connect(m_switch, &QAbstractButton::toggled, this, [this](bool checked) {
        // The owner decides; the switch shows the owner's answer.
        ChoiceButtons::setCheckedQuietly(m_switch, !checked);
        emit changeRequested(checked);
    });
    restyle();
}

bool SettingsSwitchRow::isOn() const
{
    return m_switch->isChecked();
}

void SettingsSwitchRow::setOn(bool on)
{
    if (m_switch->isChecked() == on)
        return;
    ChoiceButtons::setCheckedQuietly(m_switch, on);
    restyle();
}

void SettingsSwitchRow::setDimsTitleWhenOff(bool dims)
{
    m_dimsTitle = dims;
    restyle();
}

void SettingsSwitchRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left-button release inside the row counts, so a press dragged off the row does
    // nothing. Releases over the switch reach the switch itself and take its toggled path.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit changeRequested(!isOn());
        event->accept();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void SettingsSwitchRow::restyle()
{
    // The icon colour and tile tone follow the switch, which is why setOn restyles after each
    // change.
    const bool on = isOn();
    const QColor iconColor = on ? AppColors::of(m_tone) : AppColors::color(AppColors::hint);
    m_tile->setPixmap(Icons::pixmap(m_icon, 20, iconColor, devicePixelRatioF()));
    // On, the icon sits on its page's wash; off, on the quiet grey.
    ThemeRole::setTone(m_tile, on ? m_tone : Tone::None);
    // Only rows that opted in with setDimsTitleWhenOff dim, and only while off; otherwise the
    // title keeps the strong role.
    const bool dim = m_dimsTitle && !on;
    ThemeRole::set(m_title, dim ? QStringLiteral("body") : QStringLiteral("strong"));
    ThemeRole::setTone(m_title, dim ? Tone::Muted : Tone::None);
}

QFrame *settingsNote(const QString &text, Tone tone, QWidget *parent)
{
    // The tone is set on the frame, so the whole box takes it. The icon is top-aligned so it stays
    // by the first line when the text wraps.
    auto *note = new QFrame(parent);
    note->setObjectName(QStringLiteral("settingsNote"));
    ThemeRole::set(note, QStringLiteral("card"));
    ThemeRole::setTone(note, tone);
    auto *row = new QHBoxLayout(note);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    auto *icon = new PlainLabel(note);
    icon->setPixmap(Icons::pixmap(QStringLiteral("info"), 18, AppColors::of(tone), note->devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *body = ThemeRole::label(text, QStringLiteral("note"), tone, note);
    body->setWordWrap(true);
    body->setObjectName(QStringLiteral("noteText"));
    row->addWidget(body, 1);
    return note;
}
