/*
 * Maps text locations to page widgets held in a stacked layout, showing the last entry of a stack.
 * A location first passes through the redirect callback in resolve. It is then parsed and matched
 * against the routes in the order they were added, and the first match's builder makes the page.
 * go replaces the stack, push and pushPage add to it, and pop removes the top entry and runs its
 * onPopped. Bare pages carry an empty location, so location() and locationChanged skip them.
 */
#include "app/router.h"

#include <QCoroSignal>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Plus becomes a space before percent escapes are undone, so "a+b%2B" gives "a b+".
QString decodeComponent(QString raw)
{
    raw.replace(u'+', u' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw.toUtf8()));
}

// A page for a location that no route serves, or that the redirects never settle on.
QWidget *problemPage(const QString &title, const QString &location)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("routeErrorPage"));
    auto *col = new QVBoxLayout(page);
    col->addStretch(1);
    auto *head = new QLabel(title, page);
    head->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600; color: #0F172A;"));
    head->setAlignment(Qt::AlignCenter);
    col->addWidget(head);
    auto *where = new QLabel(location, page);
    where->setStyleSheet(QStringLiteral("color: #64748B;"));
    where->setAlignment(Qt::AlignCenter);
    col->addWidget(where);
    col->addStretch(1);
    return page;
}

// Carries a page's pop result to an awaiting coroutine.
class PopNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void popped(const QVariant &result);
};

} // namespace

// Returns the first value stored under key, so with "a=1&a=2" the answer is "1". A key written
// without '=' yields an empty string, not nullopt.
std::optional<QString> RouteLocation::query(const QString &key) const
{
    for (const auto &[k, v] : queryItems) {
        if (k == key)
            return v;
    }
    return std::nullopt;
}

// Everything from the first '#' is dropped before the split at the first '?'. An empty path
// becomes "/", so "?x=1#top" gives path "/" and the item ("x","1"). Each pair splits at its first
// '=', so "a=b=c" gives key "a" and value "b=c".
RouteLocation RouteLocation::parse(const QString &text)
{
    RouteLocation loc;
    loc.text = text;
    QString rest = text;
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0)
        rest.truncate(hash);
    const qsizetype q = rest.indexOf(u'?');
    loc.path = q >= 0 ? rest.left(q) : rest;
    if (loc.path.isEmpty())
        loc.path = QStringLiteral("/");
    if (q >= 0) {
        const QString query = rest.mid(q + 1);
        for (const QString &pair : query.split(u'&', Qt::SkipEmptyParts)) {
            const qsizetype eq = pair.indexOf(u'=');
            if (eq < 0)
                loc.queryItems.append({decodeComponent(pair), QString()});
            else
                loc.queryItems.append({decodeComponent(pair.left(eq)), decodeComponent(pair.mid(eq + 1))});
        }
    }
    return loc;
}

// Empty segments are ignored, so "/a//b/" matches "a/b". A ':' segment captures the
// percent-decoded path segment, and unlike query values a '+' stays as it is. Other segments must
// be equal, letter case included.
std::optional<RouteMatch> RouteMatch::match(const QString &pattern, const RouteLocation &location)
{
    const QStringList want = pattern.split(u'/', Qt::SkipEmptyParts);
    const QStringList have = location.path.split(u'/', Qt::SkipEmptyParts);
    if (want.size() != have.size())
        return std::nullopt;
    RouteMatch m;
    m.location = location;
    m.pattern = pattern;
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want[i].startsWith(u':'))
            m.params.insert(want[i].mid(1), QString::fromUtf8(QByteArray::fromPercentEncoding(have[i].toUtf8())));
        else if (want[i] != have[i])
            return std::nullopt;
    }
    return m;
}

Router::Router(QWidget *parent) : QWidget(parent), m_layout(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("router"));
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void Router::addRoute(const QString &pattern, Builder builder)
{
    m_routes.append({pattern, std::move(builder)});
}

void Router::start(const QString &initialLocation)
{
    go(initialLocation);
}

// With m_redirectLimit 2, two new answers are followed and a third gives up with nullopt. An
// answer of none or of the same location settles it, and with no callback the input comes back
// unchanged.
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
            // Only the first matching route is tried: if its builder returns null, the loop stops
            // and the not-found page is shown.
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
        // locationChanged is due only if entries above the bottom are removed.
        const bool changed = m_stack.size() > 1;
        while (m_stack.size() > 1) {
            Entry top = m_stack.takeLast();
            if (top.page) {
                m_layout->removeWidget(top.page);
                top.page->hide();
                top.page->deleteLater();
            }
        }
        showTop();
        if (changed)
            emit locationChanged(this->location());
        return;
    }
    clearStack();
    if (!target) {
        // The requested location is kept, since no target settled.
        addEntry({location, problemPage(tr("Too many redirects"), location), {}});
        return;
    }
    addEntry({*target, build(*target), {}});
}

void Router::push(const QString &location)
{
    const std::optional<QString> target = resolve(location);
    if (!target) {
        go(location);
        return;
    }
    // A location that redirects is not pushed. Instead it replaces the stack with its target, or
    // does nothing when that target is already current.
    if (*target != location) {
        if (*target != this->location())
            go(*target);
        return;
    }
    addEntry({location, build(location), {}});
}

void Router::pushPage(QWidget *page, std::function<void(const QVariant &)> onPopped)
{
    // A null page is ignored, and its onPopped then never runs.
    if (!page)
        return;
    addEntry({QString(), page, std::move(onPopped)});
}

QCoro::Task<QVariant> Router::pushPageForResult(QWidget *page)
{
    auto *notifier = new PopNotifier(this);
    QPointer<PopNotifier> guard(notifier);
    // The guard makes the callback do nothing once the notifier is gone. The coroutine resumes
    // with the value given to pop.
    pushPage(page, [guard](const QVariant &result) {
        if (guard) {
            emit guard->popped(result);
            guard->deleteLater();
        }
    });
    const QVariant result = co_await qCoro(notifier, &PopNotifier::popped);
    co_return result;
}

bool Router::pop(const QVariant &result)
{
    // The bottom entry is never popped. onPopped runs after the lower page is shown, so a callback
    // that navigates starts from it.
    if (m_stack.size() <= 1)
        return false;
    Entry top = m_stack.takeLast();
    const QString before = top.location;
    if (top.page) {
        m_layout->removeWidget(top.page);
        top.page->hide();
        top.page->deleteLater();
    }
    showTop();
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

void Router::refresh()
{
    const QString current = location();
    if (current.isEmpty())
        return;
    const std::optional<QString> target = resolve(current);
    // go runs only when the redirect would now lead somewhere else.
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
    // The const_cast lets qobject_cast return a mutable Router.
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
    // With no router, the page is laid over the whole window at its current size.
    QWidget *host = from->window();
    page->setParent(host);
    page->setGeometry(host->rect());
    page->show();
    page->raise();
}

void Router::addEntry(Entry entry)
{
    // The page joins the layout before showTop makes it current.
    m_layout->addWidget(entry.page);
    const bool hasLocation = !entry.location.isEmpty();
    m_stack.append(std::move(entry));
    showTop();
    if (hasLocation)
        emit locationChanged(location());
}

void Router::clearStack()
{
    // The stack is emptied before the old pages are taken down.
    const QList<Entry> old = std::exchange(m_stack, {});
    for (const Entry &e : old) {
        if (e.page) {
            m_layout->removeWidget(e.page);
            e.page->hide();
            e.page->deleteLater();
        }
    }
}

void Router::showTop()
{
    // Does nothing on an empty stack or when the top page is already deleted.
    if (QWidget *page = currentPage()) {
        m_layout->setCurrentWidget(page);
        page->show();
    }
}

#include "router.moc"
