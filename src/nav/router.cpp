#include "nav/router.h"

#include "shared/widgets/back_navigation.h"
#include "shared/widgets/focus_return.h"
#include "shared/widgets/plain_label.h"

#include "shared/widgets/app_bar.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/window_overlay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <coroutine>
#include <memory>

namespace {

// A page for a location that no route serves, or that the redirects never settle on.
QWidget *problemPage(const QString &title, const QString &location)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("routeErrorPage"));
    auto *col = new QVBoxLayout(page);
    col->addStretch(1);
    auto *head = new PlainLabel(title, page);
    ThemeRole::set(head, QStringLiteral("heading"));
    head->setAlignment(Qt::AlignCenter);
    col->addWidget(head);
    auto *where = new PlainLabel(location, page);
    ThemeRole::set(where, QStringLiteral("body"));
    ThemeRole::setTone(where, Tone::Muted);
    where->setAlignment(Qt::AlignCenter);
    col->addWidget(where);
    col->addStretch(1);
    return page;
}

// A page's end as an awaiting coroutine sees it: the result given to pop(), or none when the page
// was dropped. The waiter resumes at once, inside pop(), go() or the router's end, so that no
// waiter is left suspended when no event loop runs any more (the window closing at exit).
struct PageEnd
{
    bool finished = false;
    std::optional<QVariant> result;
    std::coroutine_handle<> waiter;

    void finish(std::optional<QVariant> r)
    {
        if (finished)
            return;
        finished = true;
        result = std::move(r);
        if (waiter)
            std::exchange(waiter, {}).resume();
    }
};

struct PageEndAwaiter
{
    std::shared_ptr<PageEnd> end;
    bool await_ready() const noexcept { return end->finished; }
    void await_suspend(std::coroutine_handle<> h) noexcept { end->waiter = h; }
    std::optional<QVariant> await_resume() const { return end->result; }
};

} // namespace

Router::Router(QWidget *parent)
    : QWidget(parent),
      m_layout(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("router"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The app bar's back arrow, in shared, goes back through the router that shows it.
    BackNavigation::setHandler([](QWidget *from) {
        Router *router = Router::of(from);
        if (router)
            router->back();
        return router != nullptr;
    });
}

Router::~Router()
{
    // A waiter left suspended would keep its whole frame (a bill and its cart) for the rest of
    // the run; the pages themselves go with the router.
    QList<std::function<void()>> dropped;
    for (Entry &e : m_stack) {
        if (e.onDropped)
            dropped.append(std::move(e.onDropped));
    }
    m_stack.clear();
    runDropped(dropped);
}

void Router::addRoute(const QString &pattern, Builder builder)
{
    m_routes.append({pattern, std::move(builder)});
}

void Router::start(const QString &initialLocation)
{
    go(initialLocation);
}

std::optional<QString> Router::resolve(const QString &location) const
{
    QString current = location;
    for (int redirects = 0;; ++redirects) {
        const std::optional<QString> answer = m_redirect ? m_redirect(RouteLocation::parse(current)) : std::nullopt;
        if (!answer || *answer == current)
            return current;
        if (redirects >= m_redirectLimit)
            return std::nullopt;
        current = *answer;
    }
}

std::optional<RouteMatch> Router::matchRoute(const QString &location) const
{
    const RouteLocation loc = RouteLocation::parse(location);
    for (const Route &route : m_routes) {
        if (auto m = RouteMatch::match(route.pattern, loc))
            return m;
    }
    return std::nullopt;
}

QWidget *Router::build(const QString &location)
{
    const RouteLocation loc = RouteLocation::parse(location);
    for (const Route &route : m_routes) {
        if (auto m = RouteMatch::match(route.pattern, loc)) {
            if (QWidget *page = route.builder(*m))
                return page;
            break;
        }
    }
    return problemPage(tr("Page not found"), location);
}

void Router::go(const QString &location)
{
    const std::optional<QString> target = resolve(location);
    // Going to the location already at the bottom keeps its page (and what was typed there).
    if (target && !m_stack.isEmpty() && m_stack.first().location == *target && m_stack.first().page) {
        const bool changed = m_stack.size() > 1;
        const QPointer<QWidget> focus = changed ? m_stack.at(1).focusBelow : QPointer<QWidget>();
        const auto dropped = dropPages(1);
        showTop();
        if (changed)
            returnFocus(focus);
        if (changed)
            emit locationChanged(this->location());
        runDropped(dropped);
        return;
    }
    const auto dropped = dropPages(0);
    if (!target)
        addEntry({location, problemPage(tr("Too many redirects"), location), {}, {}});
    else
        addEntry({*target, build(*target), {}, {}});
    runDropped(dropped);
}

void Router::push(const QString &location)
{
    const std::optional<QString> target = resolve(location);
    if (!target) {
        go(location);
        return;
    }
    if (*target != location) {
        if (*target != this->location())
            go(*target);
        return;
    }
    addEntry({location, build(location), {}, {}});
}

void Router::pushPage(QWidget *page, std::function<void(const QVariant &)> onPopped)
{
    if (!page)
        return;
    addEntry({QString(), page, std::move(onPopped), {}});
}

QCoro::Task<std::optional<QVariant>> Router::pushPageForResult(QWidget *page)
{
    if (!page)
        co_return std::nullopt;
    auto end = std::make_shared<PageEnd>();
    addEntry({QString(), page, [end](const QVariant &result) { end->finish(result); },
              [end] { end->finish(std::nullopt); }});
    const std::optional<QVariant> result = co_await PageEndAwaiter{end};
    co_return result;
}

bool Router::pop(const QVariant &result)
{
    if (m_stack.size() <= 1)
        return false;
    Entry top = m_stack.takeLast();
    const QString before = top.location;
    if (top.page) {
        WindowOverlay::dropOverlaysOf(top.page);
        m_layout->removeWidget(top.page);
        top.page->hide();
        top.page->deleteLater();
    }
    showTop();
    returnFocus(top.focusBelow);
    if (top.onPopped)
        top.onPopped(result);
    if (!before.isEmpty())
        emit locationChanged(location());
    return true;
}

void Router::back()
{
    if (!pop() && !m_fallback.isEmpty())
        go(m_fallback);
}

void Router::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    stepBack();
}

bool Router::stepBack()
{
    // A sheet or dialog open over the pages is one step above them: Escape that reached a page
    // (the focus left there under it) closes that first, and the page stays.
    if (WindowOverlay *overlay = WindowOverlay::topmost(this)) {
        if (!overlay->dismiss())
            FocusReturn::restore(overlay->panel()->focusWidget(), overlay->panel());
        return true;
    }
    // The page's own back control asks what it asks (a bill with lines, a typed form) first.
    if (QAbstractButton *back = AppBar::backControlOf(currentPage())) {
        back->click();
        return true;
    }
    if (!canPop())
        return false;
    pop();
    return true;
}

void Router::refresh()
{
    const QString current = location();
    if (current.isEmpty())
        return;
    const std::optional<QString> target = resolve(current);
    if (!target || *target != current)
        go(current);
}

QString Router::location() const
{
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
        if (!it->location.isEmpty())
            return it->location;
    }
    return {};
}

QWidget *Router::currentPage() const
{
    return m_stack.isEmpty() ? nullptr : m_stack.last().page.data();
}

QStringList Router::stackLocations() const
{
    QStringList out;
    for (const Entry &e : m_stack)
        out.append(e.location);
    return out;
}

Router *Router::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *router = qobject_cast<Router *>(const_cast<QWidget *>(w)))
            return router;
    }
    // Overlays (sheets, dialogs) sit beside the router in the window, not inside it.
    return widget ? widget->window()->findChild<Router *>() : nullptr;
}

void Router::pushPageFrom(QWidget *from, QWidget *page)
{
    if (Router *router = of(from)) {
        router->pushPage(page);
        return;
    }
    QWidget *host = from->window();
    WindowOverlay::markPage(page);
    page->setParent(host);
    page->setGeometry(host->rect());
    page->show();
    page->raise();
}

void Router::addEntry(Entry entry)
{
    // The sheets and dialogs opened from the page belong to it and leave the window with it.
    WindowOverlay::markPage(entry.page);
    entry.focusBelow = FocusReturn::current(currentPage());
    m_layout->addWidget(entry.page);
    const bool hasLocation = !entry.location.isEmpty();
    QWidget *page = entry.page;
    m_stack.append(std::move(entry));
    showTop();
    FocusReturn::focusOpened(page);
    if (hasLocation)
        emit locationChanged(location());
}

QList<std::function<void()>> Router::dropPages(qsizetype keep)
{
    QList<std::function<void()>> callbacks;
    while (m_stack.size() > keep) {
        Entry top = m_stack.takeLast();
        if (top.page) {
            // Its sheets and dialogs go with it, before anything can be typed into them.
            WindowOverlay::dropOverlaysOf(top.page);
            m_layout->removeWidget(top.page);
            top.page->hide();
            top.page->deleteLater();
        }
        if (top.onDropped)
            callbacks.prepend(std::move(top.onDropped));
    }
    return callbacks;
}

void Router::runDropped(const QList<std::function<void()>> &callbacks)
{
    // Topmost first, as pops would have gone.
    for (auto it = callbacks.crbegin(); it != callbacks.crend(); ++it)
        (*it)();
}

void Router::returnFocus(QWidget *remembered)
{
    // The page that went had the focus, and hiding it left the focus nowhere (or on whatever
    // came next in the window's chain): without this, only Tab or the mouse would bring the
    // keyboard back, and Escape would reach no one. A sheet or dialog open over the router keeps
    // the focus it has.
    const QWidget *focused = QApplication::focusWidget();
    if (focused && focused != window() && focused->window() == window() && !isAncestorOf(focused))
        return;
    FocusReturn::restore(remembered, currentPage());
}

void Router::showTop()
{
    if (QWidget *page = currentPage()) {
        m_layout->setCurrentWidget(page);
        page->show();
    }
}
