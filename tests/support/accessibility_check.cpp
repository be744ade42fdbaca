#include "accessibility_check.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QHash>
#include <QKeySequence>
#include <QWidget>

namespace {

QString describe(QAccessibleInterface *iface)
{
    QString where = QString::fromLatin1(iface->object() ? iface->object()->metaObject()->className() : "?");
    if (iface->object() && !iface->object()->objectName().isEmpty())
        where += QStringLiteral(" \"%1\"").arg(iface->object()->objectName());
    const QString name = iface->text(QAccessible::Name);
    if (!name.isEmpty())
        where += QStringLiteral(" named \"%1\"").arg(name);
    return where;
}

bool hasPress(QAccessibleInterface *iface)
{
    QAccessibleActionInterface *actions = iface->actionInterface();
    if (!actions)
        return false;
    const QStringList names = actions->actionNames();
    return names.contains(QAccessibleActionInterface::pressAction())
           || names.contains(QAccessibleActionInterface::toggleAction());
}

bool isClickable(QWidget *w, QAccessibleInterface *iface)
{
    // A decoration drawn through a button (an icon inside a field) is not a control.
    if (iface->role() == QAccessible::Graphic)
        return false;
    if (qobject_cast<QAbstractButton *>(w))
        return true;
    return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
}

struct Walk
{
    QStringList problems;
    QHash<QString, QString> descriptions;   // description -> the text that has it
    int controls = 0;

    void visit(QAccessibleInterface *iface, int depth)
    {
        if (!iface || !iface->isValid() || depth > 200)
            return;
        const QAccessible::State state = iface->state();
        if (state.invisible)
            return;
        auto *w = qobject_cast<QWidget *>(iface->object());
        if (w && !w->isVisible())
            return;

        const bool press = hasPress(iface);
        if (press)
            ++controls;
        if (press && iface->text(QAccessible::Name).trimmed().isEmpty())
            problems << QStringLiteral("control without a name: ") + describe(iface);

        // A wider target that hands the focus to a control inside it is that control.
        const bool proxied = w && w->focusProxy() && w->isAncestorOf(w->focusProxy());
        if (w && w->isEnabled() && !proxied && isClickable(w, iface)) {
            if (!press)
                problems << QStringLiteral("clickable without a press action: ") + describe(iface);
            else if (!(w->focusPolicy() & Qt::TabFocus))
                problems << QStringLiteral("clickable outside the Tab order: ") + describe(iface);
        }

        // A name with "&" on a button whose text marks a shortcut: the "&" is drawn as an underline.
        if (auto *b = qobject_cast<QAbstractButton *>(w);
            b && iface->text(QAccessible::Name).contains(QLatin1Char('&')) && !QKeySequence::mnemonic(b->text()).isEmpty())
            problems << QStringLiteral("\"&\" drawn as a shortcut marker: ") + describe(iface);

        if (iface->role() == QAccessible::StaticText) {
            const QString description = iface->text(QAccessible::Description).trimmed();
            if (!description.isEmpty()) {
                const QString here = describe(iface);
                if (descriptions.contains(description))
                    problems << QStringLiteral("two texts described \"%1\": %2 and %3")
                                    .arg(description, descriptions.value(description), here);
                else
                    descriptions.insert(description, here);
            }
        }

        for (int i = 0; i < iface->childCount(); ++i)
            visit(iface->child(i), depth + 1);
    }
};

} // namespace

QStringList accessibilityProblems(QWidget *widget)
{
    if (!widget)
        return {QStringLiteral("no widget")};
    // A window not shown yet (or still laying out what it just built) would pass for nothing.
    if (!widget->isVisible())
        return {QStringLiteral("not shown: ") + QString::fromLatin1(widget->metaObject()->className())};
    // Widgets added to a shown page appear once the queued events have run.
    QCoreApplication::processEvents();
    Walk walk;
    walk.visit(QAccessible::queryAccessibleInterface(widget->window()), 0);
    if (walk.controls == 0)
        walk.problems << QStringLiteral("no visible control in the window");
    return walk.problems;
}
