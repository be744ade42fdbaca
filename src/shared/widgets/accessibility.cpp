#include "shared/widgets/accessibility.h"

#include "shared/widgets/focus_ring.h"
#include "shared/widgets/item_focus.h"
#include "shared/widgets/wheel_guard.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QScrollArea>
#include <QTextDocumentFragment>
#include <QToolButton>

namespace Accessibility {
namespace {

QHash<const QObject *, Control> &controls()
{
    static QHash<const QObject *, Control> registry;
    return registry;
}

const Control *controlOf(const QObject *object)
{
    const auto &registry = controls();
    const auto it = registry.constFind(object);
    return it == registry.cend() ? nullptr : &it.value();
}

// The control of the object while it acts as one.
const Control *activeControlOf(const QObject *object)
{
    const Control *c = controlOf(object);
    return c && c->press && (!c->active || c->active()) ? c : nullptr;
}

std::optional<bool> checkedOf(const Control *c)
{
    return c && c->checked ? c->checked() : std::nullopt;
}

QString plainTextOf(const QLabel *label)
{
    const QString text = label->text();
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return QTextDocumentFragment::fromHtml(text).toPlainText();
    return text;
}

// A widget of our own that reacts to clicks, shown as a real control.
class ControlInterface : public QAccessibleWidget
{
public:
    explicit ControlInterface(QWidget *w)
        : QAccessibleWidget(w)
    {}

    QAccessible::Role role() const override
    {
        const Control *c = controlOf(object());
        if (!c)
            return QAccessible::Grouping;
        return c->role ? c->role() : QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (const std::optional<bool> checked = checkedOf(activeControlOf(object()))) {
            if (role() == QAccessible::PageTab || role() == QAccessible::ListItem) {
                s.selectable = true;
                s.selected = *checked;
            }
            s.checkable = true;
            s.checked = *checked;
        }
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString own = widget()->accessibleName();
            if (!own.isEmpty() || !activeControlOf(object()))
                return own;
            if (const auto *b = qobject_cast<const QAbstractButton *>(widget()); b && !b->text().isEmpty())
                return QString(b->text()).remove(QRegularExpression(QStringLiteral("&(?!&)"))).simplified();
            // The labels inside the control say what it is, in reading order.
            QStringList parts;
            const auto labels = widget()->findChildren<QLabel *>();
            for (const QLabel *label : labels) {
                if (!label->isHidden()) {
                    const QString text = plainTextOf(label).simplified();
                    if (!text.isEmpty())
                        parts << text;
                }
            }
            return parts.join(QLatin1Char(' '));
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        const Control *c = activeControlOf(object());
        if (!c || !widget()->isEnabled())
            return QAccessibleWidget::actionNames();
        QStringList names{pressAction()};
        if (checkedOf(c))
            names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        const Control *c = activeControlOf(object());
        if ((name == pressAction() || name == toggleAction()) && c && widget()->isEnabled()) {
            scrollIntoView(widget());
            // The press may lead away and delete the widget: keep a copy of what it does.
            const auto press = c->press;
            press();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

// An icon inside a line edit: a button when its action says what it does, else a decoration.
class FieldButtonInterface : public QAccessibleWidget
{
public:
    explicit FieldButtonInterface(QToolButton *b)
        : QAccessibleWidget(b)
    {}

    QToolButton *button() const { return static_cast<QToolButton *>(widget()); }
    bool decorative() const
    {
        const QAction *a = button()->defaultAction();
        return !a || a->text().isEmpty();
    }

    QAccessible::Role role() const override { return decorative() ? QAccessible::Graphic : QAccessible::Button; }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (!decorative() && button()->defaultAction()->isCheckable()) {
            s.checkable = true;
            s.checked = button()->defaultAction()->isChecked();
        }
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString own = widget()->accessibleName();
            if (!own.isEmpty())
                return own;
            const QAction *a = button()->defaultAction();
            return a ? a->iconText() : QString();
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        if (decorative() || !widget()->isEnabled())
            return {};
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        if (name == pressAction() && !decorative()) {
            button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *w = static_cast<QWidget *>(object);
    if (controlOf(object))
        return new ControlInterface(w);
    if (auto *b = qobject_cast<QToolButton *>(object);
        b && b->defaultAction() && qobject_cast<QLineEdit *>(b->parentWidget()))
        return new FieldButtonInterface(b);
    return nullptr;
}

// The scroll area an event shows to hold widgets, not one painted sheet: at its polish, an area
// whose content holds widgets (or that has none); later, the area whose content is given its first
// widget (a list filled after the area was first shown). None for an area that shows the focus on
// its items (ItemFocus).
QScrollArea *areaOfWidgets(QWidget *watched, QEvent *event)
{
    QScrollArea *area = nullptr;
    if (event->type() == QEvent::Polish) {
        area = qobject_cast<QScrollArea *>(watched);
        const QWidget *content = area ? area->widget() : nullptr;
        if (content && content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
            return nullptr;
    } else {
        if (!static_cast<QChildEvent *>(event)->child()->isWidgetType())
            return nullptr;
        const QWidget *viewport = watched->parentWidget();
        area = viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
        if (!area || area->widget() != watched || area->focusPolicy() == Qt::NoFocus)
            return nullptr;
    }
    return area && !ItemFocus::installedOn(area) ? area : nullptr;
}

// Enter presses the focused button or control as Space does; a widget that takes the focus
// from the keyboard is scrolled into view; a scroll area of widgets is no stop of the Tab order
// unless it shows the focus on its items (ItemFocus).
class KeyboardHabits : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            const bool space = key->key() == Qt::Key_Space;
            const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            if (!plain || !(enter || space) || !w->hasFocus() || !w->isEnabled())
                return false;
            if (const Control *c = activeControlOf(w)) {
                if (key->isAutoRepeat())
                    return true;
                const auto press = c->press;
                press();
                return true;
            }
            if (enter) {
                if (auto *b = qobject_cast<QAbstractButton *>(w)) {
                    // A default push button in a dialog presses itself.
                    if (auto *p = qobject_cast<QPushButton *>(b); p && (p->autoDefault() || p->isDefault()))
                        return false;
                    if (!key->isAutoRepeat())
                        b->click();
                    return true;
                }
            }
        } else if ((event->type() == QEvent::Polish || event->type() == QEvent::ChildAdded)
                   && watched->isWidgetType()) {
            // The focus of a scroll area of widgets would be a frame around all it holds, across
            // the corners of a sheet and over the titles above: it goes to the controls inside
            // instead. One painted sheet (a receipt) is a document, scrolled with the keys.
            if (QScrollArea *area = areaOfWidgets(static_cast<QWidget *>(watched), event))
                area->setFocusPolicy(Qt::NoFocus);
        } else if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            // Not for a click (the widget is where the pointer is) nor for the window coming
            // back to the front (the user may have scrolled away on purpose).
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason
                && reason != Qt::ActiveWindowFocusReason)
                scrollIntoView(static_cast<QWidget *>(watched));
            if (reason != Qt::ActiveWindowFocusReason)
                FocusRing::focusChanged(static_cast<QWidget *>(watched), reason);
        } else if (event->type() == QEvent::FocusOut && watched == FocusRing::target()) {
            // Focus gone nowhere (cleared); a new owner's FocusIn moves the ring by itself.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !QApplication::focusWidget())
                FocusRing::focusChanged(nullptr, reason);
        }
        return false;
    }
};

// Drops every interface Qt's cache holds for the widgets. Qt keeps one per class a widget was
// asked for as (a widget asked for while its base class was being built has one of that class
// too), and dropping one by its id takes the widget's others off the widget as well while leaving
// them cached: they would outlive the widget, pointing at nothing. So the cache is searched by
// id, and all of them go. The newest interface of the widgets bounds the search: Qt hands out ids
// upwards from INT_MAX + 1.
void dropInterfacesOf(const QWidgetList &widgets)
{
    QSet<const QObject *> objects;
    QAccessible::Id newest = 0;
    for (QWidget *w : widgets) {
        objects.insert(w);
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w))
            newest = std::max(newest, QAccessible::uniqueId(iface));
    }
    QList<QAccessible::Id> ids;
    for (QAccessible::Id id = QAccessible::Id(INT_MAX) + 1; newest && id <= newest; ++id) {
        if (QAccessibleInterface *iface = QAccessible::accessibleInterface(id);
            iface && objects.contains(iface->object()))
            ids << id;
    }
    for (const QAccessible::Id id : std::as_const(ids))
        QAccessible::deleteAccessibleInterface(id);
}

// The interface a widget got before it became a control (Qt asks for one as soon as a widget's
// name or text is set while a screen reader listens) is dropped, so that the next request makes
// the control's.
void dropCachedInterface(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    if (iface && !dynamic_cast<ControlInterface *>(iface) && !dynamic_cast<FieldButtonInterface *>(iface))
        dropInterfacesOf({widget});
}

// The widget application, or null in a program without one (qApp would be a bad downcast there).
QApplication *widgetApp()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance());
}

void installEarly()
{
    QApplication *app = widgetApp();
    if (!app)
        return;
    QAccessible::installFactory(factory);
    static QPointer<QObject> habits;
    if (!habits) {
        habits = new KeyboardHabits(app);
        app->installEventFilter(habits);
    }
    WheelGuard::install();
}

} // namespace

// Before any widget exists, so that no icon of a field is ever seen as a nameless button.
Q_COREAPP_STARTUP_FUNCTION(installEarly)

void install()
{
    installEarly();
    // The last installed factory is asked first: once the application has installed Qt's own
    // widget factory, ours goes in front of it again.
    static bool inFront = false;
    if (inFront || !widgetApp())
        return;
    inFront = true;
    QAccessible::removeFactory(factory);
    QAccessible::installFactory(factory);
}

QString literal(const QString &text)
{
    return QString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

void makeControl(QWidget *widget, Control control)
{
    install();
    auto &registry = controls();
    if (!registry.contains(widget)) {
        QObject::connect(widget, &QObject::destroyed, [widget] { controls().remove(widget); });
    }
    registry.insert(widget, std::move(control));
    dropCachedInterface(widget);
}

void notifyStateChanged(QWidget *widget)
{
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

void retire(QWidget *widget)
{
    if (!widget)
        return;
    if (QWidget *focused = QApplication::focusWidget(); focused && (focused == widget || widget->isAncestorOf(focused)))
        focused->clearFocus();
    widget->hide();
    widget->setParent(nullptr);
    QWidgetList tree = widget->findChildren<QWidget *>();
    tree.prepend(widget);
    dropInterfacesOf(tree);
    widget->deleteLater();
}

void scrollIntoView(QWidget *widget)
{
    if (!widget)
        return;
    // Innermost first, so that an outer area scrolls to where the inner one left the widget.
    for (QWidget *p = widget->parentWidget(); p; p = p->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(p)) {
            if (area->widget() && area->widget()->isAncestorOf(widget))
                area->ensureWidgetVisible(widget, 8, 8);
        }
        if (p->isWindow())
            break;
    }
}

QToolButton *fieldButton(QLineEdit *edit, QAction *action)
{
    install();
    const auto buttons = edit->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (QToolButton *b : buttons) {
        if (b->defaultAction() == action) {
            b->setFocusPolicy(Qt::TabFocus);
            dropCachedInterface(b);
            return b;
        }
    }
    return nullptr;
}

} // namespace Accessibility
