#include "shared/reports/export_menu_button.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/icons.h"

#include <QMenu>

ExportMenuButton::ExportMenuButton(const QString &label, const QColor &foreground, const QColor &background,
                                   QWidget *parent)
    : BusyButton(label, {}, parent),
      m_menu(new QMenu(this))
{
    setObjectName(label);
    setToolTip(label);
    setCursor(Qt::PointingHandCursor);
    setIconName(QStringLiteral("arrow_drop_down"), foreground);
    setLayoutDirection(Qt::RightToLeft); // the arrow after the label
    setRingColor(foreground);
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 16px;"
                                 " padding: 0 10px 0 14px; min-height: 32px; font-weight: 600; }"
                                 "QPushButton:disabled { color: %3; }")
                      .arg(background.name(QColor::HexArgb), foreground.name(),
                           QColor(foreground.red(), foreground.green(), foreground.blue(), 140).name(QColor::HexArgb)));
    m_menu->setLayoutDirection(Qt::LeftToRight); // only the button puts its arrow last
    m_menu->setObjectName(label + QStringLiteral(" menu"));
    m_menu->setAccessibleName(label);
    connect(this, &QPushButton::clicked, this, &ExportMenuButton::openMenu);
    connect(m_menu, &QMenu::triggered, this, [this](QAction *action) { emit triggered(action->data().toString()); });
}

QAction *ExportMenuButton::addEntry(const QString &label, const QString &value, const QString &iconName)
{
    QAction *action = m_menu->addAction(label);
    action->setObjectName(label);
    action->setData(value);
    if (!iconName.isEmpty())
        action->setIcon(Icons::icon(iconName, AppColors::color(AppColors::mutedInk), 20));
    return action;
}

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
