#include "accessibility_check.h"

#include "shared/reports/report_paint.h"
#include "shared/reports/report_scroll_page.h"
#include "shared/widgets/focus_ring.h"
#include "shared/widgets/window_overlay.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGraphicsDropShadowEffect>
#include <QHash>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <optional>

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
    QHash<QString, QString> descriptions; // description -> the text that has it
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
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && iface->text(QAccessible::Name).contains(QLatin1Char('&'))
            && !QKeySequence::mnemonic(b->text()).isEmpty())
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
            problems << QStringLiteral("focus not visible: ") + describeWidget(w)
                    + (view ? QStringLiteral(" (its current row)") : QString());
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
    return inkContrast(window, QRect(button->mapTo(window, QPoint(0, 0)), button->size()));
}

double inkContrast(QWidget *window, const QRect &area)
{
    const QImage image = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    // The outline along the edge is the button's frame, not its ink: a dark border must not
    // pass pale text, nor the page showing at its rounded corners pass text on its fill.
    const int frame = qMax(2, qMin(image.width(), image.height()) / 4);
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

void checkButtonIcons(QAbstractButton *button, QStringList &problems);

// Text and icons of every button in the layer stand out from the button's own background.
void checkContrast(QWidget *root, QStringList &problems)
{
    // A sheet or dialog over the widget is what the user reads; the page under its scrim is dimmed
    // on purpose.
    QWidget *active = activeLayer(root->window());
    QWidget *layer =
        root->isWindow() || (active != root->window() && active != root && !active->isAncestorOf(root)) ? active : root;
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
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(b);
            iface && iface->role() == QAccessible::Graphic)
            continue;
        // Text reads at 4.5:1; an icon alone is a graphic, which needs 3:1 (its thin strokes
        // seldom have a pixel of the full colour).
        const double ratio = buttonContrast(b);
        const double needed = b->text().trimmed().isEmpty() ? 3.0 : 4.5;
        if (ratio < needed)
            problems << QStringLiteral("contrast %1:1 below %2:1: ").arg(ratio, 0, 'f', 2).arg(needed, 0, 'f', 1)
                    + describeWidget(b);
        // Beside its words a button's icon is measured on its own: the words' ink would pass it.
        if (!b->icon().isNull())
            checkButtonIcons(b, problems);
    }
    // The text in each field with something in it (a placeholder alone is a hint, not text).
    for (QWidget *f : layer->findChildren<QWidget *>()) {
        if (!f->isVisible() || !f->isEnabled() || f->width() < 4 || f->height() < 4)
            continue;
        QString text;
        if (auto *edit = qobject_cast<QLineEdit *>(f)) {
            if (qobject_cast<QAbstractSpinBox *>(f->parentWidget()) || qobject_cast<QComboBox *>(f->parentWidget())
                || edit->echoMode() != QLineEdit::Normal)
                continue;
            text = edit->text();
        } else if (auto *box = qobject_cast<QComboBox *>(f)) {
            text = box->currentText();
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(f)) {
            text = spin->text();
        } else {
            continue;
        }
        if (text.trimmed().isEmpty())
            continue;
        bringIntoView(f);
        QWidget *window = f->window();
        const double ratio = inkContrast(window, QRect(f->mapTo(window, QPoint(0, 0)), f->size()));
        if (ratio < 4.5)
            problems << QStringLiteral("contrast %1:1 below 4.5:1: ").arg(ratio, 0, 'f', 2) + describeWidget(f);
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
                walk.problems
                    << QStringLiteral("\"&\" drawn as a shortcut marker: menu entry \"%1\"").arg(action->text());
        }
    }

    // Looks: what the eye needs, where a menu does not cover the window.
    bool menuOpen = false;
    for (QWidget *top : QApplication::topLevelWidgets())
        menuOpen = menuOpen || (qobject_cast<QMenu *>(top) && top->isVisible());
    if (!menuOpen && focusMarksChecked()) {
        walk.problems << containerFocusProblems(widget);
        checkFocusMarks(widget->window(), walk.problems);
    }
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

namespace {

// The part of the widget that is drawn: its rectangle in window coordinates, cut by every scroll
// area around it (a control scrolled out of view is not drawn where it lies).
QRect drawnRect(QWidget *w)
{
    QWidget *window = w->window();
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(p->parentWidget());
        if (area && area->viewport() == p)
            r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    }
    return r;
}

QString withoutMnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

int textWidth(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, fm.horizontalAdvance(line));
    return widest;
}

bool elidedWithoutTip(QWidget *w, const QString &text)
{
    return text.contains(QChar(0x2026)) && w->toolTip().isEmpty();
}

// Why the text of the widget does not show whole, or an empty string when it does.
QString clippedText(QWidget *w)
{
    const QFontMetrics fm = w->fontMetrics();
    constexpr int slack = 1;
    if (auto *label = qobject_cast<QLabel *>(w)) {
        const QString text = label->text();
        if (text.trimmed().isEmpty() || (Qt::mightBeRichText(text) && label->textFormat() != Qt::PlainText))
            return elidedWithoutTip(w, text) ? QStringLiteral("elided without a tooltip") : QString();
        if (elidedWithoutTip(w, text))
            return QStringLiteral("elided without a tooltip");
        if (label->wordWrap()) {
            const int need = label->heightForWidth(label->width());
            if (need > label->height() + slack)
                return QStringLiteral("needs %1 px of height, has %2").arg(need).arg(label->height());
            return {};
        }
        const QSize need = label->minimumSizeHint();
        if (need.width() > label->width() + slack || need.height() > label->height() + slack)
            return QStringLiteral("needs %1x%2, has %3x%4")
                .arg(need.width())
                .arg(need.height())
                .arg(label->width())
                .arg(label->height());
        return {};
    }
    if (auto *button = qobject_cast<QPushButton *>(w)) {
        const QString text = withoutMnemonic(button->text());
        if (text.trimmed().isEmpty())
            return {};
        if (elidedWithoutTip(w, text))
            return QStringLiteral("elided without a tooltip");
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        if (button->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        if (button->menu())
            opt.features |= QStyleOptionButton::HasMenu;
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
        const int needW = textWidth(fm, text) + (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
        const int needH = qMax(fm.height(), button->icon().isNull() ? 0 : button->iconSize().height());
        if (needW > room.width() + slack || needH > room.height() + slack)
            return QStringLiteral("needs %1x%2 inside, has %3x%4")
                .arg(needW)
                .arg(needH)
                .arg(room.width())
                .arg(room.height());
        return {};
    }
    if (auto *button = qobject_cast<QToolButton *>(w)) {
        const QString text = withoutMnemonic(button->text());
        if (text.trimmed().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly
            || (button->toolButtonStyle() == Qt::ToolButtonFollowStyle && !button->icon().isNull()))
            return {};
        if (elidedWithoutTip(w, text))
            return QStringLiteral("elided without a tooltip");
        const bool beside = button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !button->icon().isNull();
        const bool under = button->toolButtonStyle() == Qt::ToolButtonTextUnderIcon && !button->icon().isNull();
        const int needW = textWidth(fm, text) + (beside ? button->iconSize().width() + 2 : 0);
        const int needH = fm.height() + (under ? button->iconSize().height() : 0);
        if (needW > button->width() + slack || needH > button->height() + slack)
            return QStringLiteral("needs %1x%2, has %3x%4")
                .arg(needW)
                .arg(needH)
                .arg(button->width())
                .arg(button->height());
        return {};
    }
    if (auto *button = qobject_cast<QAbstractButton *>(w)) { // check boxes, radio buttons
        if (button->text().trimmed().isEmpty())
            return {};
        const QSize need = button->minimumSizeHint();
        if (need.width() > button->width() + slack || need.height() > button->height() + slack)
            return QStringLiteral("needs %1x%2, has %3x%4")
                .arg(need.width())
                .arg(need.height())
                .arg(button->width())
                .arg(button->height());
        return {};
    }
    if (auto *bar = qobject_cast<QTabBar *>(w)) {
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QString text = withoutMnemonic(bar->tabText(i));
            const int need =
                textWidth(bar->fontMetrics(), text) + (bar->tabIcon(i).isNull() ? 0 : bar->iconSize().width() + 4);
            if (need > bar->tabRect(i).width() + slack && bar->tabToolTip(i).isEmpty())
                return QStringLiteral("tab \"%1\" needs %2 px, has %3")
                    .arg(text)
                    .arg(need)
                    .arg(bar->tabRect(i).width());
        }
        return {};
    }
    if (auto *box = qobject_cast<QComboBox *>(w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        opt.editable = box->isEditable();
        opt.frame = box->hasFrame();
        opt.currentText = box->currentText();
        opt.currentIcon = box->itemIcon(box->currentIndex());
        opt.iconSize = box->iconSize();
        opt.subControls = QStyle::SC_All;
        const QRect room = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
        if (fm.height() > room.height() + slack)
            return QStringLiteral("text %1 px high in %2 px").arg(fm.height()).arg(room.height());
        const int needW =
            fm.horizontalAdvance(box->currentText()) + (opt.currentIcon.isNull() ? 0 : box->iconSize().width() + 4);
        if (!box->isEditable() && needW > room.width() + slack)
            return QStringLiteral("\"%1\" needs %2 px, has %3").arg(box->currentText()).arg(needW).arg(room.width());
        return {};
    }
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        QStyleOptionFrame opt;
        opt.initFrom(edit);
        opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        const QMargins margins = edit->textMargins();
        const QRect room =
            edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit).marginsRemoved(margins);
        if (fm.height() > room.height() + slack)
            return QStringLiteral("text %1 px high in %2 px").arg(fm.height()).arg(room.height());
        return {};
    }
    return {};
}

// Whether the row of a list tells the whole of a text it shows cut: in what a screen reader reads
// for it, or in its tooltip.
bool rowTells(const QModelIndex &row, const QString &whole)
{
    if (!row.isValid())
        return false;
    for (int role : {int(Qt::AccessibleTextRole), int(Qt::DisplayRole), int(Qt::ToolTipRole)})
        if (row.data(role).toString().contains(whole))
            return true;
    return false;
}

void checkDirectlyPaintedRows(QAbstractItemView *view, const ReportPaint::TextLog &log, QStringList &problems);
void checkPaintedTexts(QWidget *w, QStringList &problems);

// The texts the rows of a list paint (through ReportPaint), measured against the rectangles they
// are painted in: a text given less room than it needs is clipped; one elided where its rectangle
// holds it whole is cut for nothing; one elided on purpose leaves its whole text to the row's
// accessible text or tooltip.
void checkPaintedRows(QAbstractItemView *view, QStringList &problems)
{
    if (!view->model() || view->model()->rowCount(view->rootIndex()) == 0)
        return;
    ReportPaint::TextLog log;
    checkDirectlyPaintedRows(view, log, problems);
    constexpr int slack = 1;
    const QRect shown = view->viewport()->rect();
    for (const ReportPaint::TextLog::Drawn &d : std::as_const(log.drawn)) {
        if (d.text.trimmed().isEmpty() || !shown.intersects(d.rect))
            continue;
        const QModelIndex row = view->indexAt(d.rect.center());
        const QString where = describeWidget(view) + QStringLiteral(" row %1").arg(row.row());
        if (d.text.contains(QChar(0x2026))) {
            // The call that cut it, if it went through ReportPaint::elided.
            const auto cut = std::find_if(log.elided.crbegin(), log.elided.crend(),
                                          [&](const ReportPaint::TextLog::Elided &e) { return e.shown == d.text; });
            if (cut != log.elided.crend() && cut->whole != cut->shown) {
                const int need = QFontMetrics(cut->font).horizontalAdvance(cut->whole);
                if (need <= d.rect.width())
                    problems << QStringLiteral("text cut though it fits (\"%1\" needs %2 px, has %3): ")
                                    .arg(d.text)
                                    .arg(need)
                                    .arg(d.rect.width())
                            + where;
                else if (!rowTells(row, cut->whole))
                    problems << QStringLiteral("text elided (\"%1\") without the whole in the row's accessible "
                                               "text or tooltip: ")
                                    .arg(d.text)
                            + where;
            } else if (!rowTells(row, d.text.section(QChar(0x2026), 0, 0).trimmed())) {
                problems << QStringLiteral("text elided (\"%1\") without the whole in the row's accessible text "
                                           "or tooltip: ")
                                .arg(d.text)
                        + where;
            }
            continue;
        }
        if (d.flags & Qt::TextDontClip)
            continue;
        const qreal need = QFontMetricsF(d.font).horizontalAdvance(d.text);
        if (need > d.rect.width() + slack)
            problems << QStringLiteral("text clipped (\"%1\" needs %2 px, has %3): ")
                            .arg(d.text)
                            .arg(std::ceil(need))
                            .arg(d.rect.width())
                    + where;
    }
}

bool isControl(QWidget *w)
{
    if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)
        || qobject_cast<QTabBar *>(w))
        return true;
    // A spin box's or combo box's own field is part of it.
    if (qobject_cast<QLineEdit *>(w))
        return !qobject_cast<QAbstractSpinBox *>(w->parentWidget()) && !qobject_cast<QComboBox *>(w->parentWidget());
    return false;
}

// Whether what the widget paints are the rows of a list (a list's viewport, or the list itself).
bool listPaints(QWidget *w)
{
    if (qobject_cast<QAbstractItemView *>(w))
        return true;
    auto *view = qobject_cast<QAbstractItemView *>(w->parentWidget());
    return view && view->viewport() == w;
}

bool inFocusRing(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (p->objectName() == u"focusRing")
            return true;
    return false;
}

} // namespace

QStringList layoutProblems(QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return {QStringLiteral("not shown")};
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QWidget *window = widget->window();
    QWidget *layer = activeLayer(window);
    QStringList problems;
    QList<QPair<QWidget *, QRect>> controls;
    const QRect windowRect = window->rect();
    for (QWidget *w : layer->findChildren<QWidget *>()) {
        if (!w->isVisible() || inFocusRing(w) || qobject_cast<QMenu *>(w) || w->isWindow())
            continue;
        const bool measured = qobject_cast<QLabel *>(w) || isControl(w) || qobject_cast<QLineEdit *>(w);
        // Text is judged wherever it is scrolled to: the user scrolls there. Where a control is
        // drawn counts for the rest: scrolled out of view, it covers nothing.
        const QString clipped = measured ? clippedText(w) : QString();
        if (!clipped.isEmpty())
            problems << QStringLiteral("text clipped (%1): ").arg(clipped) + describeWidget(w);
        // Whatever paints its own text (a chip, a pill, a field) is measured as it draws it; the
        // rows of a list are measured below.
        else if (!listPaints(w))
            checkPaintedTexts(w, problems);
        if (!measured)
            continue;
        const QRect drawn = drawnRect(w);
        if (!isControl(w) || drawn.width() < 2 || drawn.height() < 2)
            continue;
        if (!windowRect.contains(drawn))
            problems << QStringLiteral("outside its window (%1,%2 %3x%4): ")
                            .arg(drawn.x())
                            .arg(drawn.y())
                            .arg(drawn.width())
                            .arg(drawn.height())
                    + describeWidget(w);
        controls.append({w, drawn});
    }
    for (QAbstractItemView *view : layer->findChildren<QAbstractItemView *>()) {
        if (view->isVisible() && !view->isWindow() && !inFocusRing(view))
            checkPaintedRows(view, problems);
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QWidget *a = controls.at(i).first, *b = controls.at(j).first;
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            const QRect both = controls.at(i).second & controls.at(j).second;
            if (both.width() > 1 && both.height() > 1)
                problems << QStringLiteral("overlap %1x%2: ").arg(both.width()).arg(both.height()) + describeWidget(a)
                        + QStringLiteral(" and ") + describeWidget(b);
        }
    }
    return problems;
}

namespace {

// Runs the check at each of the window sizes a shop's screens come in: the window is resized to
// each, laid out and checked, then given back its size.
QStringList atShopSizes(QWidget *widget, QStringList (*check)(QWidget *))
{
    if (!widget || !widget->isVisible())
        return {QStringLiteral("not shown")};
    QWidget *window = widget->window();
    const QSize before = window->size();
    // A child that fills the window (a page host's router) follows it.
    QList<QPointer<QWidget>> filling;
    for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->geometry() == window->rect())
            filling << child;
    QStringList problems;
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        window->resize(size);
        for (const QPointer<QWidget> &child : std::as_const(filling))
            if (child)
                child->setGeometry(window->rect());
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
        for (const QString &p : check(widget))
            problems << QStringLiteral("at %1x%2: ").arg(size.width()).arg(size.height()) + p;
    }
    window->resize(before);
    for (const QPointer<QWidget> &child : std::as_const(filling))
        if (child)
            child->setGeometry(window->rect());
    QCoreApplication::processEvents();
    return problems;
}

// One run of text as the window paints it: who painted it, where, in which ink and font.
struct DrawnText
{
    QPointer<QWidget> widget;
    QString text;
    QRect rect; // in window coordinates, cut by the clip it was drawn under
    QColor ink;
    QFont font;
    QRect whole; // where the whole run would be drawn, uncut
};

// One pixmap as the window paints it: an icon (of the icon font, through a QIcon or a label's
// pixmap, or an icon tile), who painted it and where. What is drawn as a QImage is no icon: the
// cached strokes of a card's frame, a photograph.
struct DrawnPicture
{
    QPointer<QWidget> widget;
    QImage image; // the part of the picture drawn, unpremultiplied
    QRect rect; // in window coordinates, cut by the clip it was drawn under
    QRect whole; // where the whole picture is drawn, uncut
    qreal opacity = 1;
};

// A paint engine that draws nothing and keeps every run of text and every pixmap handed to it.
// Everything a widget draws reaches it as a window is rendered into it, whatever drew it: a label,
// a button, a field, a delegate or a widget's own paint code.
class TextRecorder : public QPaintEngine
{
public:
    TextRecorder()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &r, const QPixmap &pixmap, const QRectF &source) override
    {
        keepPicture(r, pixmap.toImage(), source);
    }
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawRects(const QRect *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawEllipse(const QRect &) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawPoints(const QPoint *, int) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        const QString text = item.text().trimmed();
        if (text.isEmpty())
            return;
        const QRectF local(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        const QRectF drawn = state->transform().mapRect(local);
        QColor ink = state->pen().color();
        ink.setAlphaF(ink.alphaF() * state->opacity());
        texts.append({current, text, clipped(drawn).toAlignedRect(), ink, item.font(), drawn.toAlignedRect()});
    }

    QPointer<QWidget> current;
    QList<DrawnText> texts;
    QList<DrawnPicture> pictures;

private:
    QRectF clipped(QRectF drawn) const
    {
        if (painter()->hasClipping())
            drawn &= state->transform().mapRect(painter()->clipBoundingRect());
        if (!systemClip().isEmpty())
            drawn &= QRectF(systemClip().boundingRect());
        return drawn;
    }

    void keepPicture(const QRectF &r, const QImage &image, const QRectF &source)
    {
        if (image.isNull() || r.isEmpty())
            return;
        const QRectF drawn = state->transform().mapRect(r);
        pictures.append({current, image.copy(source.toAlignedRect()).convertToFormat(QImage::Format_ARGB32),
                         clipped(drawn).toAlignedRect(), drawn.toAlignedRect(), state->opacity()});
    }
};

class TextDevice : public QPaintDevice
{
public:
    explicit TextDevice(QSize size)
        : m_size(size)
    {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    TextRecorder &recorder() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / 96);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / 96);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize m_size;
    mutable TextRecorder m_engine;
};

// Tells the recorder which widget paints: the paint engine sees only the strokes.
class PaintingWidget : public QObject
{
public:
    // A widget with a shadow (a card) is painted into a picture first: the shadows are off while
    // the texts are recorded, so that its words reach the recorder. A shadow leaves the widget's
    // own pixels as they are; an effect that fades or tints them stays on.
    explicit PaintingWidget(TextRecorder &recorder)
        : m_recorder(recorder)
    {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *effect = qobject_cast<QGraphicsDropShadowEffect *>(w->graphicsEffect());
                effect && effect->isEnabled()) {
                effect->setEnabled(false);
                m_effects << effect;
            }
        qApp->installEventFilter(this);
    }
    ~PaintingWidget() override
    {
        qApp->removeEventFilter(this);
        for (QGraphicsEffect *effect : std::as_const(m_effects))
            if (effect)
                effect->setEnabled(true);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType())
            m_recorder.current = static_cast<QWidget *>(o);
        return false;
    }

private:
    TextRecorder &m_recorder;
    QList<QPointer<QGraphicsEffect>> m_effects;
};

// The rows of a list painted as the user sees them, the texts a delegate hands to QPainter itself
// (not through ReportPaint) measured as they are drawn: a run cut by the rectangle it was drawn
// in (QPainter clips a text to its rectangle when it does not fit) is clipped; one elided by the
// delegate leaves its whole text to the row's accessible text or tooltip. What ReportPaint drew
// is left to the log, which knows the rectangles it was given.
void checkDirectlyPaintedRows(QAbstractItemView *view, const ReportPaint::TextLog &log, QStringList &problems)
{
    QWidget *viewport = view->viewport();
    TextDevice device(viewport->size());
    {
        PaintingWidget painting(device.recorder());
        viewport->render(&device);
    }
    constexpr int slack = 1;
    const QRect shown = viewport->rect();
    for (const DrawnText &t : std::as_const(device.recorder().texts)) {
        if (t.widget != viewport || !shown.intersects(t.rect))
            continue;
        const bool throughKit = std::any_of(log.drawn.cbegin(), log.drawn.cend(), [&](const auto &d) {
            return d.text.contains(t.text) && d.rect.adjusted(-slack, -slack, slack, slack).intersects(t.whole);
        });
        if (throughKit)
            continue;
        const QModelIndex row = view->indexAt(t.whole.center());
        const QString where = describeWidget(view) + QStringLiteral(" row %1").arg(row.row());
        if (t.whole.width() > t.rect.width() + slack && t.whole.left() >= shown.left() - slack
            && t.whole.right() <= shown.right() + slack)
            problems << QStringLiteral("text clipped (\"%1\" needs %2 px, has %3): ")
                            .arg(t.text)
                            .arg(t.whole.width())
                            .arg(t.rect.width())
                    + where;
        else if (t.text.contains(QChar(0x2026)) && !rowTells(row, t.text.section(QChar(0x2026), 0, 0).trimmed()))
            problems << QStringLiteral("text elided (\"%1\") without the whole in the row's accessible text or "
                                       "tooltip: ")
                            .arg(t.text)
                    + where;
    }
}

// Text that is a hint, not something read: a field's placeholder, a disabled control's words.
bool exempt(QWidget *w)
{
    if (!w)
        return false;
    if (!w->isEnabled())
        return true;
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text().isEmpty();
    return false;
}

// The colour most of the ring just around the text has: what the text lies on (inside the text's
// own box, a large bold word can cover more than its ground).
QRgb mostCommon(const QImage &image, const QRect &text)
{
    QHash<QRgb, int> counts;
    const QRect r = text.adjusted(-3, -3, 3, 3) & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            if (!text.contains(x, y))
                ++counts[line[x] | 0xFF000000u];
    }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

// The colour seen where an ink of the given strength lies over a ground.
QRgb seenOver(const QColor &ink, qreal alpha, QRgb ground)
{
    const QColor bg = QColor::fromRgb(ground);
    return qRgb(qRound(ink.red() * alpha + bg.red() * (1 - alpha)),
                qRound(ink.green() * alpha + bg.green() * (1 - alpha)),
                qRound(ink.blue() * alpha + bg.blue() * (1 - alpha)));
}

bool sameColour(QRgb a, QRgb b)
{
    constexpr int near = 8;
    return qAbs(qRed(a) - qRed(b)) <= near && qAbs(qGreen(a) - qGreen(b)) <= near && qAbs(qBlue(a) - qBlue(b)) <= near;
}

// The ink of a picture that is an icon, and the ground it brings when it brings its own: a glyph
// of the icon font is one colour over transparency, an icon tile one colour on one fill. A picture
// of many colours (a logo, a photograph) is no icon.
struct IconInk
{
    QRgb ink = 0;
    qreal alpha = 1; // how strongly the ink covers what lies under it
    std::optional<QRgb> ground; // a tile's own fill
};

std::optional<IconInk> iconInk(const QImage &image)
{
    int strongest = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            strongest = qMax(strongest, qAlpha(line[x]));
    }
    if (strongest < 64)
        return std::nullopt;
    // The core of the strokes: the antialiased edges fade into whatever lies under them.
    const int solid = strongest * 9 / 10;
    QHash<QRgb, int> inks;
    int total = 0, opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) >= solid) {
                ++inks[line[x] | 0xFF000000u];
                ++total;
            }
            opaque += qAlpha(line[x]) >= 250;
        }
    }
    constexpr int core = 3;
    if (total < core)
        return std::nullopt;
    const auto share = [&inks](QRgb colour) {
        int n = 0;
        for (auto it = inks.cbegin(); it != inks.cend(); ++it)
            n += sameColour(it.key(), colour) ? it.value() : 0;
        return n;
    };
    QRgb commonest = 0;
    int most = -1;
    for (auto it = inks.cbegin(); it != inks.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            commonest = it.key();
        }
    // The colour that stands out most from the commonest, a few pixels at least.
    QRgb distinct = commonest;
    double best = 1;
    for (auto it = inks.cbegin(); it != inks.cend(); ++it)
        if (it.value() >= core && contrastRatio(it.key(), commonest) > best) {
            best = contrastRatio(it.key(), commonest);
            distinct = it.key();
        }
    // A glyph over transparency, however much of its square it fills: its strokes are one colour.
    if (opaque * 2 < image.width() * image.height() || sameColour(distinct, commonest)) {
        if (share(commonest) * 10 < total * 6)
            return std::nullopt;
        return IconInk{commonest, strongest / 255.0, std::nullopt};
    }
    // A tile: its fill is its commonest colour, its ink what stands out most from the fill.
    if ((share(commonest) + share(distinct)) * 10 < total * 6)
        return std::nullopt;
    return IconInk{distinct, 1, commonest};
}

// What lies under an icon drawn over transparency: the commonest colour of the window where the
// icon leaves it bare, a pixel away from its strokes (a picture drawn scaled lands a little off).
QRgb groundUnder(const QImage &pixels, const DrawnPicture &p)
{
    const auto bare = [&p](int sx, int sy) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (p.image.rect().contains(sx + dx, sy + dy) && qAlpha(p.image.pixel(sx + dx, sy + dy)) > 0)
                    return false;
        return true;
    };
    QHash<QRgb, int> counts;
    const QRect r = p.rect & pixels.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const int sy = (y - p.whole.top()) * p.image.height() / p.whole.height();
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const int sx = (x - p.whole.left()) * p.image.width() / p.whole.width();
            if (bare(sx, sy))
                ++counts[line[x] | 0xFF000000u];
        }
    }
    if (counts.isEmpty())
        return mostCommon(pixels, p.rect);
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

// The icons among the pictures drawn by the widgets `counts` takes whose ink stands out less than
// 3:1 from what they are drawn on. `pixels` is what the pictures' coordinates point into.
void checkIcons(const QImage &pixels, const QList<DrawnPicture> &pictures, const std::function<bool(QWidget *)> &counts,
                QStringList &problems)
{
    // An icon is small: a larger picture is a logo, a page or a snapshot of a widget.
    constexpr int largestIcon = 96;
    for (const DrawnPicture &p : pictures) {
        if (!p.widget || p.rect.width() < 4 || p.rect.height() < 4 || p.whole.width() > largestIcon
            || p.whole.height() > largestIcon || !counts(p.widget))
            continue;
        const std::optional<IconInk> look = iconInk(p.image);
        if (!look)
            continue;
        const QRgb ground = look->ground ? *look->ground : groundUnder(pixels, p);
        const QRgb seen = seenOver(QColor::fromRgb(look->ink), look->alpha * p.opacity, ground);
        const double ratio = contrastRatio(seen, ground);
        if (ratio < 3.0)
            problems << QStringLiteral("icon in %1 on %2 at %3:1 below 3.0:1: ")
                            .arg(QColor::fromRgb(seen).name(), QColor::fromRgb(ground).name())
                            .arg(ratio, 0, 'f', 2)
                    + describeWidget(p.widget);
    }
}

// The icons a button draws, measured on what the button shows under them.
void checkButtonIcons(QAbstractButton *button, QStringList &problems)
{
    bringIntoView(button);
    QWidget *window = button->window();
    const QImage pixels = window->grab(QRect(button->mapTo(window, QPoint(0, 0)), button->size()))
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    TextDevice device(button->size());
    {
        PaintingWidget painting(device.recorder());
        button->render(&device);
    }
    checkIcons(
        pixels, device.recorder().pictures, [button](QWidget *w) { return w == button; }, problems);
}

// Whether the widget tells the whole of a text it draws cut: in its tooltip or what a screen
// reader reads for it.
bool widgetTells(QWidget *w, const QString &whole)
{
    return w->toolTip().contains(whole) || w->accessibleName().contains(whole)
        || w->accessibleDescription().contains(whole);
}

// The part of the widget that its parents leave in sight, in its own coordinates, up to the
// scroll area it lies in: a scroll area (or a report page, whose header scrolls away) does not cut
// what it scrolls, which is judged wherever the user scrolls it to.
QRect shownPart(QWidget *w)
{
    QRect shown = w->rect();
    for (QWidget *p = w->parentWidget(); p && !w->isWindow(); p = p->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(p->parentWidget());
        if ((area && area->viewport() == p) || qobject_cast<ReportScrollPage *>(p))
            break;
        shown &= QRect(w->mapFrom(p, QPoint(0, 0)), p->size());
        if (p->isWindow())
            break;
    }
    return shown;
}

// The texts a widget paints itself (a chip, a pill button, a field's text), measured as they are
// drawn: a run cut by the widget's edge, by its parents' or by the clip it is drawn under is
// clipped; one elided leaves its whole text to the widget's tooltip or accessible name or
// description.
void checkPaintedTexts(QWidget *w, QStringList &problems)
{
    // An empty field shows its placeholder, a hint measured apart (placeholderProblems).
    if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->text().isEmpty())
        return;
    TextDevice device(w->size());
    {
        PaintingWidget painting(device.recorder());
        w->render(&device, QPoint(), QRegion(), {});
    }
    constexpr int slack = 1;
    const QRect shown = shownPart(w);
    for (const DrawnText &t : std::as_const(device.recorder().texts)) {
        if (t.widget != w)
            continue;
        const QRect has = t.rect & shown;
        const int hasW = has.isEmpty() ? 0 : has.width(), hasH = has.isEmpty() ? 0 : has.height();
        if (t.whole.width() > hasW + slack || t.whole.height() > hasH + 2 * slack)
            problems << QStringLiteral("text clipped (\"%1\" needs %2x%3 px, has %4x%5): ")
                            .arg(t.text)
                            .arg(t.whole.width())
                            .arg(t.whole.height())
                            .arg(hasW)
                            .arg(hasH)
                    + describeWidget(w);
        else if (t.text.contains(QChar(0x2026)) && !widgetTells(w, t.text.section(QChar(0x2026), 0, 0).trimmed()))
            problems << QStringLiteral("text elided (\"%1\") without the whole in its tooltip or accessible text: ")
                            .arg(t.text)
                    + describeWidget(w);
    }
}

QStringList drawnTextProblems(QWidget *widget)
{
    QCoreApplication::processEvents();
    QWidget *window = widget->window();
    QWidget *layer = activeLayer(window);
    QWidget *root = layer == window ? widget : layer;
    // The focus mark is not part of a text's background.
    if (QWidget *ringTarget = FocusRing::target())
        ringTarget->clearFocus();
    QCoreApplication::processEvents();
    const QImage pixels = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    TextDevice device(window->size());
    {
        PaintingWidget painting(device.recorder());
        window->render(&device);
    }
    QStringList problems;
    for (const DrawnText &t : std::as_const(device.recorder().texts)) {
        if (!t.widget || (t.widget != root && !root->isAncestorOf(t.widget)) || exempt(t.widget))
            continue;
        if (t.rect.width() < 2 || t.rect.height() < 2)
            continue;
        const QRgb under = mostCommon(pixels, t.rect);
        const QColor bg = QColor::fromRgb(under);
        // A translucent ink is seen mixed with what lies under it.
        const QRgb seen = seenOver(t.ink, t.ink.alphaF(), under);
        const int px = t.font.pixelSize() > 0 ? t.font.pixelSize() : qRound(t.font.pointSizeF() * 96 / 72);
        const double needed = px >= 18 && t.font.weight() >= QFont::Bold ? 3.0 : 4.5;
        const double ratio = contrastRatio(seen, under);
        if (ratio < needed)
            problems << QStringLiteral("text \"%1\" in %2 on %3 at %4:1 below %5:1: ")
                            .arg(t.text.left(40), QColor::fromRgb(seen).name(), bg.name())
                            .arg(ratio, 0, 'f', 2)
                            .arg(needed, 0, 'f', 1)
                    + describeWidget(t.widget);
    }
    // Icons read at 3:1 against what they are drawn on, whoever draws them.
    checkIcons(
        pixels, device.recorder().pictures,
        [root](QWidget *w) { return (w == root || root->isAncestorOf(w)) && w->isEnabled(); }, problems);
    problems.removeDuplicates();
    return problems;
}

} // namespace

QStringList placeholderProblems(QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return {QStringLiteral("not shown")};
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QWidget *layer = activeLayer(widget->window());
    QWidget *root = layer == widget->window() ? widget : layer;
    QStringList problems;
    for (QLineEdit *edit : root->findChildren<QLineEdit *>()) {
        const QString hint = edit->placeholderText().trimmed();
        if (!edit->isVisible() || hint.isEmpty() || !edit->text().isEmpty() || edit->width() < 2)
            continue;
        // The field draws its placeholder elided to the room it has: what it draws is what is read.
        TextDevice device(edit->size());
        {
            PaintingWidget painting(device.recorder());
            edit->render(&device);
        }
        QString shown;
        for (const DrawnText &t : std::as_const(device.recorder().texts))
            if (t.widget == edit)
                shown += t.text;
        if (shown != hint)
            problems << QStringLiteral("placeholder cut (\"%1\" of \"%2\", which needs %3 px in a field %4 px wide): ")
                            .arg(shown, hint)
                            .arg(edit->fontMetrics().horizontalAdvance(hint))
                            .arg(edit->width())
                    + describeWidget(edit);
    }
    return problems;
}

QStringList textContrastProblems(QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return {QStringLiteral("not shown")};
    return drawnTextProblems(widget);
}

QStringList textContrastProblemsAtShopSizes(QWidget *widget)
{
    return atShopSizes(widget, drawnTextProblems);
}

QStringList layoutProblemsAtShopSizes(QWidget *widget)
{
    return atShopSizes(widget, layoutProblems);
}

namespace {

// The focus ring shown in the window, if any.
QWidget *shownFocusRing(QWidget *window)
{
    for (QWidget *w : window->findChildren<QWidget *>(QStringLiteral("focusRing")))
        if (w->isVisible())
            return w;
    return nullptr;
}

QRect inWindow(QWidget *w, QWidget *window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

} // namespace

QStringList containerFocusProblems(QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return {QStringLiteral("not shown")};
    QWidget *window = widget->window();
    QWidget *layer = activeLayer(window);
    const QPointer<QWidget> before = QApplication::focusWidget();
    window->activateWindow();
    QCoreApplication::processEvents();
    // The containers: lists, and scroll areas of widgets. A text box is a field, a PDF view or a
    // scroll area of one painted sheet (a receipt) is one document: their mark goes around them.
    const auto holdsItems = [](QScrollArea *scroll) {
        const QWidget *content = scroll->widget();
        if (!content)
            return false;
        const auto inside = content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        return std::any_of(inside.cbegin(), inside.cend(), [](const QWidget *w) { return w->isVisible(); });
    };
    QList<QPointer<QAbstractScrollArea>> areas;
    for (QAbstractScrollArea *a : layer->findChildren<QAbstractScrollArea *>()) {
        auto *scroll = qobject_cast<QScrollArea *>(a);
        if (takesTabFocus(a, layer) && (qobject_cast<QAbstractItemView *>(a) || (scroll && holdsItems(scroll))))
            areas << a;
    }
    QStringList problems;
    for (const QPointer<QAbstractScrollArea> &area : std::as_const(areas)) {
        if (!area || !area->isVisible())
            continue;
        // A list without rows has no row to show the focus on.
        auto *view = qobject_cast<QAbstractItemView *>(area.data());
        if (view && (!view->model() || view->model()->rowCount(view->rootIndex()) == 0))
            continue;
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        QCoreApplication::processEvents();
        area->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        if (!area || !area->hasFocus())
            continue;
        QWidget *ring = shownFocusRing(window);
        const QRect inside = inWindow(area->viewport(), window).adjusted(4, 4, -4, -4);
        if (ring && inWindow(ring, window).contains(inside))
            problems << QStringLiteral("focus drawn as a frame around a container, not on its current item: ")
                    + describeWidget(area);
    }
    if (before)
        before->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    return problems;
}

QStringList paintedTexts(QWidget *widget)
{
    TextDevice device(widget->size());
    {
        PaintingWidget painting(device.recorder());
        widget->render(&device, QPoint(), QRegion(), {});
    }
    QStringList out;
    for (const DrawnText &t : std::as_const(device.recorder().texts)) {
        if (t.widget == widget)
            out << t.text;
    }
    return out;
}

QStringList staleAccessibleInterfaces()
{
    // Every id handed out so far lies below the one a new interface gets.
    QWidget probe;
    const QAccessible::Id last = QAccessible::uniqueId(QAccessible::queryAccessibleInterface(&probe));
    QStringList stale;
    for (QAccessible::Id id = QAccessible::Id(INT_MAX) + 1; id < last; ++id) {
        if (QAccessibleInterface *iface = QAccessible::accessibleInterface(id); iface && !iface->isValid())
            stale << QString::number(id);
    }
    return stale;
}
