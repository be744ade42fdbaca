#pragma once

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// Checks for a tool button that opens a menu: how it is drawn and how it opens.
namespace menubutton {

// The button drawn as it is, and drawn once more without its menu: the same picture when the
// style adds no menu arrow of its own beside the button's icon.
inline bool drawsNoMenuArrow(QToolButton *button)
{
    const QImage withMenu = button->grab().toImage();
    QMenu *menu = button->menu();
    button->setMenu(nullptr);
    const QImage without = button->grab().toImage();
    button->setMenu(menu);
    return !withMenu.isNull() && withMenu == without;
}

// The entries of the menu that `how` ("click", "space", "enter" or "alt+down" on the focused
// button) opens, read and closed from inside the menu's own loop; empty when no menu opens.
inline QStringList entriesOpenedBy(QToolButton *button, const QString &how)
{
    QStringList entries;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&entries, &poll] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        for (QAction *a : menu->actions())
            entries << a->text();
        menu->close();
    });
    poll.start();
    QWidget *window = button->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return {};
    button->setFocus(Qt::TabFocusReason);
    if (how == u"click")
        QTest::mouseClick(button, Qt::LeftButton);
    else if (how == u"space")
        QTest::keyClick(button, Qt::Key_Space);
    else if (how == u"enter")
        QTest::keyClick(button, Qt::Key_Return);
    else if (how == u"alt+down")
        QTest::keyClick(button, Qt::Key_Down, Qt::AltModifier);
    // The caller compares what came: a menu that never opened gives no entries.
    (void)QTest::qWaitFor([&entries] { return !entries.isEmpty(); });
    return entries;
}

} // namespace menubutton
