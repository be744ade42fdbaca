#pragma once

class QMenu;
class QToolButton;

// Makes the tool button open the menu: on a click, Space or Enter as any button is pressed, and
// on Alt+Down as a drop-down list opens. The button shows its own icon alone: the theme's icon
// role draws no menu arrow beside it.
void setUpMenuToolButton(QToolButton *button, QMenu *menu);
