#pragma once

#include "core/theme/app_theme.h"
#include <QPointer>
#include <QWidget>

class QAbstractItemView;

// The mark of the keyboard focus, drawn the same way on every control: a 2 px dark ring with a
// white inner line, so that it stands out (3:1 and more) on light and on coloured controls alike.
// Style sheets set on single widgets override the theme's own rules, and painted cards, chips and
// list rows have no style to follow, so the ring is one transparent layer laid over whatever has
// the focus (over the current row of a list) rather than a rule per widget. It follows focus
// given from the keyboard (Tab, a shortcut, an opened sheet), not a click.
class FocusRing : public QWidget
{
    Q_OBJECT
public:
    // Called by the application's keyboard habits on every focus change.
    static void focusChanged(QWidget *focused, Qt::FocusReason reason);
    // The widget the ring surrounds now, or none.
    static QWidget *target();

    static QColor outerColor() { return AppColors::color(AppColors::ink); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FocusRing();
    void attach(QWidget *target);
    void detach();
    void place();

    QPointer<QWidget> m_target;
    QPointer<QAbstractItemView> m_view; // set when the target is a list: the ring marks its row
    QPointer<QWidget> m_box; // what the ring goes around when the target is not a list
    QList<QMetaObject::Connection> m_connections;
};
