#pragma once

#include "core/utils/route_location.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <QCoroTask>
#include <functional>
#include <optional>

class QStackedLayout;

// A stack of pages in one window. Pages with a location come from the route table; subordinate
// pages (previews, settings, scanners) are pushed as widgets without a location. Every location
// passes the redirect hook before it is shown.
//
// go(location)    replaces the stack with the location's page (a page already at the bottom
//                 for that location stays, with its state)
// push(location)  lays the location's page on top (back returns to the page below)
// pushPage(page)  lays a page without a location on top
// pop()           removes the top page
// refresh()       runs the redirect hook again on the current location
//
// A page that leaves the stack takes the sheets and dialogs opened from it along
// (WindowOverlay::dropOverlaysOf) before it is deleted.
class Router : public QWidget
{
    Q_OBJECT
public:
    // Builds the page of a matched location; the router owns the page.
    using Builder = std::function<QWidget *(const RouteMatch &)>;
    // Answers another location to show instead, or none to let the location stand.
    using Redirect = std::function<std::optional<QString>(const RouteLocation &)>;

    explicit Router(QWidget *parent = nullptr);
    // Pages still waited for are dropped: their waiters resume with no result.
    ~Router() override;

    void addRoute(const QString &pattern, Builder builder);
    void setRedirect(Redirect redirect) { m_redirect = std::move(redirect); }
    // At most this many redirects in a row (5); one more shows an error page.
    void setRedirectLimit(int limit) { m_redirectLimit = limit; }
    // Where back() goes when there is nothing to pop.
    void setFallbackLocation(const QString &location) { m_fallback = location; }

    // Shows the initial location (through the redirect hook).
    void start(const QString &initialLocation);
    void go(const QString &location);
    // A push that the redirect hook turns away leaves the stack as it is when the answer is the
    // current location, and otherwise goes to the answer.
    void push(const QString &location);
    // onPopped runs when the page is popped, with the result given to pop().
    void pushPage(QWidget *page, std::function<void(const QVariant &)> onPopped = {});
    // The same, awaited: gives the result given to pop(), or none when the page is dropped without
    // being popped (go(), a sign-out, the router closing). A waiter that gets none must not touch
    // the page or the screen that pushed it before checking that the screen still exists.
    QCoro::Task<std::optional<QVariant>> pushPageForResult(QWidget *page);
    bool canPop() const { return m_stack.size() > 1; }
    bool pop(const QVariant &result = {});
    // pop() when possible, else go to the fallback location.
    void back();
    // One step back, what Escape does when nothing on the page used it: closes the topmost sheet
    // or dialog open over the pages, else goes back as the page's back control does (which asks
    // what it asks first: a bill with lines, a typed form), else pops a page without one. False
    // when there was nothing to step back from: the bottom page, with no back control.
    bool stepBack();
    void refresh();

    // The location of the topmost page that has one; empty before start.
    QString location() const;
    QWidget *currentPage() const;
    int depth() const { return int(m_stack.size()); }
    // One entry per page from the bottom: its location, or an empty text for a subordinate page.
    QStringList stackLocations() const;

    // The location the redirect hook settles on for this one, or none when the redirects do not
    // settle within the limit.
    std::optional<QString> resolve(const QString &location) const;
    // The first route whose pattern matches the location.
    std::optional<RouteMatch> matchRoute(const QString &location) const;

    // The router that shows this widget (its page, or any widget in the router's window).
    static Router *of(const QWidget *widget);
    // pushPage on the router that shows `from`; a screen shown without one (alone, as in tests)
    // gets the page laid over its whole window instead.
    static void pushPageFrom(QWidget *from, QWidget *page);

signals:
    void locationChanged(const QString &location);

protected:
    // Escape that nothing on the page used closes the topmost sheet or dialog open over the
    // pages, else goes back as the page's back arrow does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Entry
    {
        QString location; // empty for a subordinate page
        QPointer<QWidget> page;
        std::function<void(const QVariant &)> onPopped;
        // Runs when the page leaves the stack without being popped.
        std::function<void()> onDropped;
        // The control that had the focus on the page below when this one was laid over it.
        QPointer<QWidget> focusBelow;
    };
    struct Route
    {
        QString pattern;
        Builder builder;
    };

    QWidget *build(const QString &location);
    void addEntry(Entry entry);
    // Removes the pages from the stack (pages above keep: the bottom `keep` entries stay) and
    // gives back their drop callbacks, to be run once the stack is consistent again.
    QList<std::function<void()>> dropPages(qsizetype keep);
    static void runDropped(const QList<std::function<void()>> &callbacks);
    void showTop();
    // Gives the focus back to the top page after the pages over it went.
    void returnFocus(QWidget *remembered);

    QStackedLayout *m_layout;
    QList<Entry> m_stack;
    QList<Route> m_routes;
    Redirect m_redirect;
    int m_redirectLimit = 5;
    QString m_fallback;
};
