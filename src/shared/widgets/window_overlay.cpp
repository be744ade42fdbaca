#include "shared/widgets/window_overlay.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/focus_return.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/save_hold.h"
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <algorithm>
#include <coroutine>
#include <memory>
#include <vector>

namespace {

constexpr const char *kFirstField = "overlayFirstField";
constexpr const char *kPage = "overlayOwningPage";

// The panel lies on the surface, its corners rounded by the overlay's kind (the properties
// "cornerRadius" and "roundTopOnly"). A panel given a sheet of its own is drawn by that sheet.
class OverlayPanel : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!styleSheet().isEmpty()) {
            QFrame::paintEvent(event);
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::color(AppColors::surface));
        const qreal radius = property("cornerRadius").toInt();
        QRectF area(rect());
        // Corners rounded at the top alone: the bottom ones reach below the panel.
        if (property("roundTopOnly").toBool())
            area.adjust(0, 0, 0, radius);
        p.drawRoundedRect(area, radius, radius);
    }
};

// One wait for an overlay's end, shared by the connections that may end it.
struct OverlayEnd
{
    std::optional<int> result;
    std::coroutine_handle<> waiter;

    void resume()
    {
        if (waiter)
            std::exchange(waiter, {}).resume();
    }
};

// Waits of overlays destroyed unfinished, until the event loop resumes them.
std::vector<std::shared_ptr<OverlayEnd>> &droppedEnds()
{
    static std::vector<std::shared_ptr<OverlayEnd>> ends;
    return ends;
}

void resumeDropped(const std::shared_ptr<OverlayEnd> &end)
{
    auto &ends = droppedEnds();
    ends.erase(std::remove(ends.begin(), ends.end(), end), ends.end());
    end->resume();
}

// An overlay is destroyed unfinished when its window goes, and the screen that waits for it may
// be half destroyed at that moment (a screen that is its own window deletes the overlay among its
// children, while a guard on the screen still reads as alive). So the waiter resumes from the
// event loop, once the destruction is over, or when the application ends if no loop runs again.
void resumeLater(std::shared_ptr<OverlayEnd> end)
{
    static const bool atExit = [] {
        qAddPostRoutine([] {
            const std::vector<std::shared_ptr<OverlayEnd>> ends = std::exchange(droppedEnds(), {});
            for (const auto &e : ends)
                e->resume();
        });
        return true;
    }();
    Q_UNUSED(atExit);
    droppedEnds().push_back(end);
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [end] { resumeDropped(end); }, Qt::QueuedConnection);
}

struct OverlayEndAwaiter
{
    QPointer<WindowOverlay> overlay;
    std::shared_ptr<OverlayEnd> end = std::make_shared<OverlayEnd>();

    bool await_ready() const noexcept { return !overlay; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        end->waiter = waiter;
        const std::shared_ptr<OverlayEnd> e = end;
        // Resumed from the event loop, after done() is over, as a queued call to the overlay; the
        // overlay's deferred deletion is queued behind it.
        QObject::connect(
            overlay.data(), &WindowOverlay::finished, overlay.data(),
            [e](int result) {
                e->result = result;
                e->resume();
            },
            Qt::QueuedConnection);
        // Destroyed first (its window closing, the queued call dropped with its receiver): no result.
        QObject::connect(overlay.data(), &QObject::destroyed, [e] {
            if (e->waiter)
                resumeLater(e);
        });
    }
    std::optional<int> await_resume() const { return end->result; }
};

} // namespace

WindowOverlay::WindowOverlay(QWidget *anchor)
    : QWidget(hostOf(anchor)),
      m_panel(new OverlayPanel(this))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_panel->setObjectName(QStringLiteral("overlayPanel"));
    m_panel->installEventFilter(this);
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    // A sheet hidden under a page laid over it is out of sight, and Esc there is the page's.
    connect(esc, &QShortcut::activated, this, [this] {
        if (!isHidden())
            dismiss();
    });
    hide();
    m_page = pageOf(anchor);
    // The router takes the overlay away before the page is deleted (dropOverlaysOf). A page
    // destroyed without that (its window closing, a page shown without a router) takes it now:
    // what the overlay holds of the page's state goes with the page.
    if (m_page)
        connect(m_page.data(), &QObject::destroyed, this, [this] {
            drop();
            delete this;
        });
}

QWidget *WindowOverlay::pageOf(QWidget *anchor)
{
    for (QWidget *w = anchor; w; w = w->parentWidget()) {
        // A sheet's content, or a question asked over a sheet, opens its overlay from inside
        // another one, which lies beside the pages: it belongs where that one belongs.
        if (auto *overlay = qobject_cast<WindowOverlay *>(w))
            return overlay->m_page;
        if (w->property(kPage).toBool())
            return w;
    }
    return nullptr;
}

void WindowOverlay::markPage(QWidget *page)
{
    if (page)
        page->setProperty(kPage, true);
}

void WindowOverlay::dropOverlaysOf(QWidget *page)
{
    QWidget *host = hostOf(page);
    if (!host)
        return;
    for (WindowOverlay *overlay : host->findChildren<WindowOverlay *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (overlay->m_page == page)
            overlay->drop();
    }
}

void WindowOverlay::drop()
{
    // Closed already: its answer is on its way to its waiters, its deletion queued behind it.
    if (m_dropped || m_closed)
        return;
    m_dropped = true;
    m_open = false;
    // Nothing inside keeps the keyboard, and a disabled overlay takes no key or click sent to it
    // before it is deleted: the page whose state its controls act on is leaving.
    QWidget *focused = QApplication::focusWidget();
    if (focused && (focused == this || isAncestorOf(focused)))
        focused->clearFocus();
    setEnabled(false);
    hide();
    // Straight away rather than behind queued calls, as done() asks: no finished() is on its way.
    deleteLater();
}

QCoro::Task<std::optional<int>> WindowOverlay::waitForResult(WindowOverlay *overlay)
{
    const std::optional<int> result = co_await OverlayEndAwaiter{overlay};
    co_return result;
}

QWidget *WindowOverlay::hostOf(QWidget *anchor)
{
    return anchor ? anchor->window() : nullptr;
}

WindowOverlay *WindowOverlay::topmost(QWidget *anchor, const WindowOverlay *except)
{
    QWidget *host = hostOf(anchor);
    if (!host)
        return nullptr;
    // raise() moves a widget to the end of its parent's children: the last one is on top.
    const QObjectList &children = host->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *overlay = qobject_cast<WindowOverlay *>(*it);
        if (overlay && overlay != except && overlay->isOpen() && !overlay->isHidden())
            return overlay;
    }
    return nullptr;
}

void WindowOverlay::present()
{
    if (m_open || m_dropped)
        return;
    m_open = true;
    m_previousFocus = QApplication::focusWidget();
    relayout();
    show();
    raise();
    // Focus the first field of the panel, so the keyboard works inside the overlay at once.
    QWidget *first = nullptr;
    for (QWidget *w : m_panel->findChildren<QWidget *>()) {
        if (w->property(kFirstField).toBool() && w->isVisibleTo(m_panel) && w->isEnabled()) {
            first = w;
            break;
        }
    }
    for (QWidget *w = m_panel->nextInFocusChain(); !first && w && w != m_panel; w = w->nextInFocusChain()) {
        if (m_panel->isAncestorOf(w) && w->isVisibleTo(m_panel) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            first = w;
    }
    (first ? first : m_panel)->setFocus(Qt::PopupFocusReason);
}

void WindowOverlay::markFirstField(QWidget *control)
{
    control->setProperty(kFirstField, true);
}

void WindowOverlay::done(int result)
{
    if (!m_open)
        return;
    m_open = false;
    m_closed = true;
    m_result = result;
    // Closed as saved (or by its own code) while the discard question was open: the question has
    // nothing left to drop.
    if (m_question && m_question->isOpen())
        m_question->done(0);
    hide();
    // Back to where the user was, inside the topmost sheet still open when there is one: when
    // that control has gone (or hides now), or lies outside that sheet, to the sheet's last
    // focused or first control, else to the window's first control (on the page), so that the
    // keyboard is never left with nothing focused and one Esc is one step back.
    WindowOverlay *below = topmost(parentWidget(), this);
    const bool previousUsable = m_previousFocus && m_previousFocus->isVisible() && m_previousFocus->isEnabled()
        && (!below || below->panel()->isAncestorOf(m_previousFocus));
    if (previousUsable)
        m_previousFocus->setFocus(Qt::PopupFocusReason);
    else if (below)
        FocusReturn::restore(below->panel()->focusWidget(), below->panel());
    else if (!QApplication::focusWidget() || QApplication::focusWidget() == this
             || isAncestorOf(QApplication::focusWidget()))
        FocusReturn::restore(nullptr, parentWidget());
    emit finished(result);
    emit closed();
    // A coroutine awaiting finished() hears it through a queued call to this overlay, and a queued
    // call dies with its receiver. Asking for the deletion through the same queue puts it after
    // those calls, so that an early sweep of deferred deletions (a nested event loop, QTest::qWait)
    // cannot leave the caller waiting forever.
    QMetaObject::invokeMethod(this, &QObject::deleteLater, Qt::QueuedConnection);
}

bool WindowOverlay::dismiss()
{
    if (!m_dismissible)
        return false;
    if (isSaveRunning()) {
        SaveHold::tell(this, [this] { return isSaveRunning(); });
        return true;
    }
    if (m_discardCheck && m_discardCheck())
        askToDiscard();
    else
        done(-1);
    return true;
}

void WindowOverlay::askToDiscard()
{
    // One question at a time: an Esc while it is asked closes the question, not the overlay.
    if (m_asking || !m_open)
        return;
    // The question's own answer is not awaited here: its end is heard at once, so that an Esc
    // right after it asks again rather than falling between the two.
    QPointer<OverlayDialog> question;
    QCoro::Task<bool> asked = OverlayDialog::confirmLeave(this, question, m_unanswered ? m_unanswered() : QString());
    if (!question)
        return;
    m_asking = true;
    m_question = question.data();
    connect(question, &WindowOverlay::finished, this, [this](int answer) {
        m_asking = false;
        if (answer == 1)
            done(-1);
    });
}

void WindowOverlay::relayout()
{
    if (!parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    m_panel->setGeometry(panelGeometry(size()));
}

bool WindowOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        relayout();
    else if (watched != parentWidget() && event->type() == QEvent::LayoutRequest && m_open)
        relayout();
    return QWidget::eventFilter(watched, event);
}

bool WindowOverlay::focusNextPrevChild(bool next)
{
    // Hidden with the focus inside (Qt moves it on from here): an open overlay gives it up to
    // what is in sight; a closing one leaves it to done().
    if (!isVisible()) {
        if (m_open && m_hiddenWhileOpen)
            giveUpFocus();
        return true;
    }
    QList<QWidget *> stops;
    for (QWidget *w = m_panel->nextInFocusChain(); w && w != m_panel; w = w->nextInFocusChain()) {
        if (m_panel->isAncestorOf(w) && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus) && w->isVisible()
            && w->isEnabled())
            stops.append(w);
    }
    if (stops.isEmpty())
        return true;
    QWidget *focused = QApplication::focusWidget();
    qsizetype at = stops.indexOf(focused);
    for (QWidget *w = focused; at < 0 && w && w != m_panel; w = w->parentWidget())
        at = stops.indexOf(w); // a field inside a stop (an editable combo box's line)
    const qsizetype count = stops.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void WindowOverlay::mousePressEvent(QMouseEvent *event)
{
    if (m_scrimCloses && !m_panel->geometry().contains(event->position().toPoint()))
        dismiss();
    event->accept();
}

void WindowOverlay::keyPressEvent(QKeyEvent *event)
{
    // Esc that no control inside used (the shortcut needs an active window, which a key sent
    // straight to a field does not have).
    if (event->key() == Qt::Key_Escape && !isHidden()) {
        dismiss();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WindowOverlay::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden while still open (a page laid over it, the overlay coming back when the page goes):
    // the keyboard leaves it, so that the page takes the focus and Esc never closes what is out
    // of sight. Hidden with its window, it keeps what it has.
    if (!m_open || !isHidden())
        return;
    // Qt then moves a focus held inside on through focusNextPrevChild(), which gives it up.
    m_hiddenWhileOpen = true;
    m_hiddenFocus = FocusReturn::current(m_panel);
}

void WindowOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Back in sight after it was hidden while open: the focus comes back where it was.
    if (!m_open || !m_hiddenWhileOpen)
        return;
    m_hiddenWhileOpen = false;
    FocusReturn::restore(m_hiddenFocus, m_panel);
}

void WindowOverlay::giveUpFocus()
{
    if (WindowOverlay *below = topmost(parentWidget(), this))
        FocusReturn::restore(below->panel()->focusWidget(), below->panel());
    else
        FocusReturn::restore(nullptr, parentWidget());
}

void WindowOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::color(AppColors::scrim));
}
