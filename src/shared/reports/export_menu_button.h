#pragma once

#include "shared/widgets/busy_button.h"

#include <QColor>

class QMenu;
class QAction;

// A pill button with a drop-down arrow that opens a menu of export entries ("PDF Report" ->
// "pdf" ...). A chosen entry emits triggered with its value. Disabled while the report loads;
// busy (a ring in place of the arrow, disabled) while an export it started runs.
//
//   auto *menu = new ExportMenuButton(tr("Report"), Qt::white, QColor(255, 255, 255, 50));
//   menu->addEntry(tr("PDF Report"), "pdf", "picture_as_pdf");
//   connect(menu, &ExportMenuButton::triggered, this, [this](const QString &value) { ... });
class ExportMenuButton : public BusyButton
{
    Q_OBJECT
public:
    ExportMenuButton(const QString &label, const QColor &foreground, const QColor &background, QWidget *parent = nullptr);

    QAction *addEntry(const QString &label, const QString &value, const QString &iconName = {});
    void setEntryEnabled(const QString &value, bool enabled);
    QAction *entry(const QString &value) const;
    QMenu *menu() const { return m_menu; }
    QStringList values() const;

    // Opens the menu under the button (what a click does).
    void openMenu();

signals:
    void triggered(const QString &value);

private:
    QMenu *m_menu;
};
