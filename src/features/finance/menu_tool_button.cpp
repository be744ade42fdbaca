/*
 * Wires a tool button to its menu: a press pops the menu at once, the button takes both Tab and
 * click focus, and Alt+Down opens the menu while the button has focus.
 */
#include "features/finance/menu_tool_button.h"

#include "shared/widgets/theme_role.h"

#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>

void setUpMenuToolButton(QToolButton *button, QMenu *menu)
{
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setFocusPolicy(Qt::StrongFocus);
    ThemeRole::set(button, QStringLiteral("icon"));
    if (menu->accessibleName().isEmpty())
        menu->setAccessibleName(button->accessibleName());
    new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Down), button, button, &QToolButton::showMenu, Qt::WidgetShortcut);
}
