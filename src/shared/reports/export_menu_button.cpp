/*
 * Builds a pill-shaped export button whose click opens a drop-down of entries. Each entry is keyed
 * by a string kept in its action's data, and choosing an entry emits that key. The button is laid
 * out right to left so its icon comes after the label, while its menu is set back to left to
 * right. paintEvent draws the pill, label and icon itself in the colours the screen passed in.
 * ReportExports gathers a screen's standard entries and builds the button from them, adding only
 * the entries whose text is set.
 */
#include "shared/reports/export_menu_button.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/icons.h"

#include <QMenu>
#include <QPainter>

ExportMenuButton::ExportMenuButton(const QString &label, const QColor &foreground, const QColor &background,
                                   QWidget *parent)
    : BusyButton(label, {}, parent),
      m_menu(new QMenu(this)),
      m_foreground(foreground),
      m_background(background)
{
    // The label doubles as the object name, so two buttons with the same label share a name.
    setObjectName(label);
    setToolTip(label);
    setCursor(Qt::PointingHandCursor);
    setIconName(QStringLiteral("arrow_drop_down"), foreground);
    setLayoutDirection(Qt::RightToLeft); // the arrow after the label
    setRingColor(foreground);
    m_menu->setLayoutDirection(Qt::LeftToRight); // only the button puts its arrow last
    m_menu->setObjectName(label + QStringLiteral(" menu"));
    m_menu->setAccessibleName(label);
    connect(this, &QPushButton::clicked, this, &ExportMenuButton::openMenu);
    connect(m_menu, &QMenu::triggered, this, [this](QAction *action) { emit triggered(action->data().toString()); });
}

void ExportMenuButton::paintEvent(QPaintEvent *)
{
    // The pill is drawn in the colours its screen gives (ink and fill of the bar it sits on, which
    // differ per report); the theme gives its size and font.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_background);
    // The radius is capped at 16 so that a tall button keeps rounded corners and does not become a
    // lens. At 32 px high or less, the ends are full half-circles.
    const qreal radius = qMin(16.0, height() / 2.0);
    p.drawRoundedRect(QRectF(rect()), radius, radius);

    QColor ink = m_foreground;
    if (!isEnabled())
        ink.setAlpha(140);
    const QString label = text();
    const QFontMetrics fm = fontMetrics();
    // A literal ampersand is written as && in a button's text. It is measured as a single
    // character so the measured width matches what TextHideMnemonic draws.
    const int textWidth =
        label.isEmpty() ? 0 : fm.horizontalAdvance(QString(label).replace(QStringLiteral("&&"), QStringLiteral("&")));
    const QSize iconSz = icon().isNull() ? QSize() : iconSize();
    const int gap = textWidth > 0 && iconSz.isValid() ? 4 : 0;
    const int contentWidth = textWidth + gap + (iconSz.isValid() ? iconSz.width() : 0);
    // Padding as the theme lays it out: 14 px before the label, 10 px after the arrow.
    const QRect box = rect().adjusted(14, 0, -10, 0);
    // The label and icon are centred as one block inside the padded box. When they are wider than
    // the box they start at its left edge instead. For example, a 100 px box with 80 px of content
    // starts 10 px in.
    int x = box.left() + qMax(0, (box.width() - contentWidth) / 2);
    if (textWidth > 0) {
        p.setLayoutDirection(Qt::LeftToRight); // the label reads as written; only the arrow goes last
        p.setPen(ink);
        p.drawText(QRect(x, 0, textWidth, height()),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextHideMnemonic | Qt::TextDontClip, label);
        x += textWidth + gap;
    }
    // The arrow (or the report's icon) after the label, as a right-to-left button places it.
    if (iconSz.isValid())
        icon().paint(&p, QRect(QPoint(x, (height() - iconSz.height()) / 2), iconSz), Qt::AlignCenter,
                     isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

// The value, not the label, is what triggered emits. The icon is tinted in the muted ink at 20 px,
// and an empty icon name leaves the entry without one.
QAction *ExportMenuButton::addEntry(const QString &label, const QString &value, const QString &iconName)
{
    QAction *action = m_menu->addAction(label);
    action->setObjectName(label);
    action->setData(value);
    if (!iconName.isEmpty())
        action->setIcon(Icons::icon(iconName, AppColors::color(AppColors::mutedInk), 20));
    return action;
}

// Returns the first entry whose value matches, or null. Among entries with duplicate values, only
// the earliest is ever found.
QAction *ExportMenuButton::entry(const QString &value) const
{
    for (QAction *action : m_menu->actions()) {
        if (action->data().toString() == value)
            return action;
    }
    return nullptr;
}

void ExportMenuButton::setEntryEnabled(const QString &value, bool enabled)
{
    // An unknown value is quietly ignored.
    if (QAction *action = entry(value))
        action->setEnabled(enabled);
}

QStringList ExportMenuButton::values() const
{
    QStringList out;
    for (QAction *action : m_menu->actions())
        out << action->data().toString();
    return out;
}

void ExportMenuButton::openMenu()
{
    // A disabled button or an empty menu opens nothing. Otherwise the menu pops up under the
    // button, at its lower left corner.
    if (!isEnabled() || m_menu->actions().isEmpty())
        return;
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}

ReportExports ReportExports::standard(const QColor &ink, const QColor &fill, const QString &icon)
{
    return {.ink = ink,
            .fill = fill,
            .icon = icon,
            .print = QObject::tr("Print"),
            .pdf = QObject::tr("PDF / Share"),
            .csv = QObject::tr("Excel CSV")};
}

ExportMenuButton *ReportExports::button(QWidget *parent) const
{
    // Entries are always added in the order print, pdf, csv, share, whatever order the fields were
    // set in. Print and share use their values as icon names, the CSV entry's value comes from
    // csvValue, and the PDF entry's icon comes from pdfIcon.
    auto *menu = new ExportMenuButton(label, ink, fill, parent);
    menu->setToolTip(toolTip.isEmpty() ? label : toolTip);
    if (!icon.isEmpty())
        menu->setIconName(icon, ink);
    if (ring.isValid())
        menu->setRingColor(ring);
    if (!print.isEmpty())
        menu->addEntry(print, QStringLiteral("print"), QStringLiteral("print"));
    if (!pdf.isEmpty())
        menu->addEntry(pdf, QStringLiteral("pdf"), pdfIcon);
    if (!csv.isEmpty())
        menu->addEntry(csv, csvValue, QStringLiteral("table_chart"));
    if (!share.isEmpty())
        menu->addEntry(share, QStringLiteral("share"), QStringLiteral("share"));
    return menu;
}
