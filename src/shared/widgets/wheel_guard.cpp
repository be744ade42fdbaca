#include "shared/widgets/wheel_guard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>

namespace {

// Drop-downs, and spin boxes with the date and time fields built on them.
QWidget *guarded(QObject *object)
{
    if (qobject_cast<QComboBox *>(object) || qobject_cast<QAbstractSpinBox *>(object))
        return static_cast<QWidget *>(object);
    return nullptr;
}

class Guard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            // The wheel would otherwise hand the control the focus before any filter sees the
            // turn, and then step it.
            QWidget *w = guarded(watched);
            if (w && w->focusPolicy() == Qt::WheelFocus)
                w->setFocusPolicy(Qt::StrongFocus);
        } else if (event->type() == QEvent::Wheel) {
            // Left unaccepted, the turn goes on to the parents: the scroll area of the form scrolls.
            QWidget *w = guarded(watched);
            if (w && !w->hasFocus()) {
                event->ignore();
                return true;
            }
        }
        return false;
    }
};

} // namespace

void WheelGuard::install()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    static QPointer<QObject> guard;
    if (!guard) {
        guard = new Guard(app);
        app->installEventFilter(guard);
    }
}
