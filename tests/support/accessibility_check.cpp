#include "accessibility_check.h"

#include "shared/widgets/focus_ring.h"
#include "shared/widgets/window_overlay.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGraphicsEffect>
#include <QHash>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <cmath>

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
    // A menu button is pressed by opening its menu.
    return names.contains(QAccessibleActionInterface::pressAction())
           || names.contains(QAccessibleActionInterface::toggleAction())
           || names.contains(QAccessibleActionInterface::showMenuAction());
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

QString describeWidget(QWidget *w)
{
    if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w))
        return describe(iface);
    return QString::fromLatin1(w->metaObject()->className());
}

// The part of the window a user works in now: the panel of the topmost open sheet or dialog,
// else the whole window.
QWidget *activeLayer(QWidget *window)
{
    QWidget *layer = window;
    for (WindowOverlay *o : window->findChildren<WindowOverlay *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (o->isOpen() && o->isVisible())
            layer = o->panel();
    }
    return layer;
}

bool takesTabFocus(QWidget *w, QWidget *layer)
{
    return w->isVisibleTo(layer) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
           && !w->focusProxy() && !qobject_cast<QMenu *>(w) && w->width() > 4 && w->height() > 4
           && w->objectName() != u"focusRing";
}

// Where a focused list shows its focus: the current row, or the whole list when it has none. A
// list without a current row is given the topmost row in view, as Tab would give it the first
// one: the row is already shown, so nothing scrolls (scrolling a paged list to its first row can
// set it laying out its rows again without end).
QRect focusArea(QAbstractItemView *view)
{
    QModelIndex current = view->currentIndex();
    if (!current.isValid() && view->selectionModel()) {
        const QModelIndex top = view->indexAt(QPoint(view->viewport()->width() / 2, 1));
        if (top.isValid())
            view->selectionModel()->setCurrentIndex(top, QItemSelectionModel::NoUpdate);
        current = view->currentIndex();
    }
    const QRect row = current.isValid() ? view->visualRect(current).intersected(view->viewport()->rect()) : QRect();
    if (row.width() < 4 || row.height() < 4)
        return view->rect();
    return QRect(view->viewport()->mapTo(view, row.topLeft()), row.size());
}

// Focus visible: each control that Tab reaches looks different with the focus than without.
void checkFocusMarks(QWidget *window, QStringList &problems)
{
    QWidget *layer = activeLayer(window);
    const QPointer<QWidget> before = QApplication::focusWidget();
    window->activateWindow();
    QCoreApplication::processEvents();
    QList<QPointer<QWidget>> controls;
    for (QWidget *w : layer->findChildren<QWidget *>()) {
        if (takesTabFocus(w, layer))
            controls << w;
    }
    for (const QPointer<QWidget> &w : std::as_const(controls)) {
        if (!w || !w->isVisible())
            continue;
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        QCoreApplication::processEvents();
        // A list shows the focus on its current row: that row must look different.
        auto *view = qobject_cast<QAbstractItemView *>(w.data());
        const QRect area = view ? focusArea(view) : w->rect();
        QCoreApplication::processEvents();
        const QImage plain = w->grab(area).toImage();
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        if (!w || !w->hasFocus())
            continue;
        if (w->grab(area).toImage() == plain)
            problems << QStringLiteral("focus not visible: ") + describeWidget(w) + (view ? QStringLiteral(" (its current row)") : QString());
    }
    if (before)
        before->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
}

double luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

} // namespace

double contrastRatio(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

namespace {

// Scrolls every scroll area around the widget so that it shows: a button scrolled out of view
// (by an earlier check moving the focus, say) would be measured on whatever lies there.
void bringIntoView(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(p); area && area->widget() && area->widget()->isAncestorOf(w))
            area->ensureWidgetVisible(w, 0, 0);
    }
    QCoreApplication::processEvents();
}

} // namespace

double buttonContrast(QAbstractButton *button)
{
    bringIntoView(button);
    QWidget *window = button->window();
    const QRect area(button->mapTo(window, QPoint(0, 0)), button->size());
    const QImage image = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    // The outline along the edge is the button's frame, not its ink: a dark border must not
    // pass pale text.
    constexpr int frame = 2;
    QHash<QRgb, int> counts, inner;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const bool innerRow = y >= frame && y < image.height() - frame;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x] | 0xFF000000u;
            ++counts[c];
            if (innerRow && x >= frame && x < image.width() - frame)
                ++inner[c];
        }
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // The ink is what stands out most from the background: the core of a glyph or an icon, a few
    // pixels at least, not one stray pixel.
    constexpr int core = 3;
    double best = 1.0;
    for (auto it = inner.cbegin(); it != inner.cend(); ++it) {
        if (it.value() >= core)
            best = qMax(best, contrastRatio(it.key(), background));
    }
    return best;
}

namespace {

// Text and icons of every button in the layer stand out from the button's own background.
void checkContrast(QWidget *root, QStringList &problems)
{
    // A sheet or dialog over the widget is what the user reads; the page under its scrim is dimmed
    // on purpose.
    QWidget *active = activeLayer(root->window());
    QWidget *layer = root->isWindow() || (active != root->window() && active != root && !active->isAncestorOf(root))
                         ? active
                         : root;
    // The focus mark is not the button's ink.
    QWidget *ringTarget = FocusRing::target();
    if (ringTarget)
        ringTarget->clearFocus();
    QCoreApplication::processEvents();
    for (QAbstractButton *b : layer->findChildren<QAbstractButton *>()) {
        if (!b->isVisible() || !b->isEnabled() || b->width() < 4 || b->height() < 4)
            continue;
        if (b->text().trimmed().isEmpty() && b->icon().isNull())
            continue;
        // An icon drawn through a button inside a field says nothing a user acts on (the walk
        // does not count it as a control either).
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(b); iface && iface->role() == QAccessible::Graphic)
            continue;
        const double ratio = buttonContrast(b);
        if (ratio < 4.5)
            problems << QStringLiteral("contrast %1:1 below 4.5:1: ").arg(ratio, 0, 'f', 2) + describeWidget(b);
    }
    if (ringTarget)
        ringTarget->setFocus(Qt::OtherFocusReason);
}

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

    // An open menu is a popup window of its own, announced when it opens: a screen reader takes
    // it for a menu when it says it is one, hangs in the tree under what opened it, and names
    // each entry.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *menu = qobject_cast<QMenu *>(top);
        if (!menu || !menu->isVisible())
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(menu);
        if (!iface->parent())
            walk.problems << QStringLiteral("open menu outside the accessibility tree: ") + describe(iface);
        if (iface->role() != QAccessible::PopupMenu)
            walk.problems << QStringLiteral("open menu not shown as a menu: ") + describe(iface);
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *item = iface->child(i);
            if (!item || item->role() == QAccessible::Separator || item->state().invisible)
                continue;
            if (item->text(QAccessible::Name).trimmed().isEmpty())
                walk.problems << QStringLiteral("menu entry without a name in ") + describe(iface);
        }
        for (QAction *action : menu->actions()) {
            if (action->isVisible() && action->text().contains(QLatin1Char('&'))
                && !QKeySequence::mnemonic(action->text()).isEmpty())
                walk.problems << QStringLiteral("\"&\" drawn as a shortcut marker: menu entry \"%1\"").arg(action->text());
        }
    }

    // Looks: what the eye needs, where a menu does not cover the window.
    bool menuOpen = false;
    for (QWidget *top : QApplication::topLevelWidgets())
        menuOpen = menuOpen || (qobject_cast<QMenu *>(top) && top->isVisible());
    if (!menuOpen && focusMarksChecked())
        checkFocusMarks(widget->window(), walk.problems);
    return walk.problems;
}

bool &focusMarksChecked()
{
    static bool checked = false;
    return checked;
}

QStringList contrastProblems(QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return {QStringLiteral("not shown")};
    QCoreApplication::processEvents();
    // A sheet still fading in is drawn paler than it will stand: measure it once it has arrived.
    const auto fading = [widget] {
        for (QWidget *w = activeLayer(widget->window()); w; w = w->parentWidget())
            if (qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect()))
                return true;
        return false;
    };
    QDeadlineTimer arrived(5000);
    while (fading() && !arrived.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QStringList problems;
    checkContrast(widget, problems);
    return problems;
}
