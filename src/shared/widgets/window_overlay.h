#pragma once

#include <QCoroTask>
#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

// The common part of bottom sheets and dialogs: a layer over the whole window with a dimmed
// scrim and one white panel. Esc and a click on the scrim dismiss it when it is dismissible.
// The overlay deletes itself after it has been closed.
//
// An overlay lies over the whole window but belongs to the page it was opened from, and goes with
// it: a page that leaves (a sign-out, a route replaced, the page popped) takes its sheets, dialogs
// and questions along, so that nothing typed or pressed into them afterwards reaches what the page
// held (see dropOverlaysOf).
class WindowOverlay : public QWidget
{
    Q_OBJECT
public:
    // anchor: any widget of the window the overlay covers. The overlay belongs to the page the
    // anchor lies in (for an anchor inside another overlay, that overlay's page).
    explicit WindowOverlay(QWidget *anchor);

    QFrame *panel() const { return m_panel; }
    void setDismissible(bool dismissible) { m_dismissible = dismissible; }
    // A click on the scrim closes a dismissible overlay unless this is switched off (Esc still does).
    void setClosesOnScrimClick(bool closes) { m_scrimCloses = closes; }
    bool isOpen() const { return m_open; }
    int result() const { return m_result; }
    // What the overlay holds would be lost on a dismissal when this answers true (typed input not
    // saved): Esc, a click on the scrim or a back action then ask first, and close on "Discard".
    void setDiscardCheck(std::function<bool()> changed) { m_discardCheck = std::move(changed); }
    // While this answers true (the form's save is on its way to the server), Esc, a click on the
    // scrim and a back action neither ask nor close: what is being stored is never offered to be
    // dropped. The form closes as saved, or stays with its error, once the server answers.
    // A refused way out says so, once (SaveHold).
    void setSaveRunningCheck(std::function<bool()> saving) { m_saveRunning = std::move(saving); }
    bool isSaveRunning() const { return m_saveRunning && m_saveRunning(); }
    // After a save of the form went out unanswered this gives the text shown then (empty before):
    // the discard question then says the record may be stored, never that it is lost.
    void setUnansweredSaveText(std::function<QString()> text) { m_unanswered = std::move(text); }

    // Shows the overlay on top of everything else in the window and focuses its first field: the
    // control marked with markFirstField(), else its first control.
    void present();
    // Marks the control a form in an overlay starts on (the first field a user fills, which need
    // not be its first control).
    static void markFirstField(QWidget *control);

    // The window (top-level widget) an overlay for this anchor covers.
    static QWidget *hostOf(QWidget *anchor);

    // The page the overlay belongs to; none for one opened from outside every page (the window
    // itself, the router).
    QWidget *page() const { return m_page; }
    // Marks a page of the window (the router marks each page it shows): the overlays opened from
    // inside it belong to it.
    static void markPage(QWidget *page);
    // Takes away every overlay that belongs to the page, the questions asked over them included:
    // each is hidden at once, takes no more input, finishes nothing (finished() and closed() are not
    // emitted, so nothing runs as if it had been answered) and is deleted; its waiters resume with
    // no result. The router calls this as a page leaves its stack, before the page is deleted. A
    // page destroyed in any other way takes its overlays with it at that moment.
    static void dropOverlaysOf(QWidget *page);
    // The topmost overlay of the anchor's window that is open and in sight (one hidden under a
    // page laid over it does not count), other than `except`; none when there is none.
    static WindowOverlay *topmost(QWidget *anchor, const WindowOverlay *except = nullptr);

    // Waits for the overlay to finish and gives the result passed to done(), or none when the
    // overlay is destroyed without finishing (its window closing): the waiter is never left
    // suspended for good. It then resumes from the event loop, or at the application's end.
    static QCoro::Task<std::optional<int>> waitForResult(WindowOverlay *overlay);

public slots:
    // Closes the overlay (emits finished and closed) whatever dismissible says.
    void done(int result = 0);
    // Closes it only when it is dismissible (Esc, a click on the scrim, a back action), after
    // asking when the discard check says something would be lost. False when not dismissible.
    bool dismiss();

signals:
    void finished(int result);
    void closed();

protected:
    // Where the panel goes in a host of the given size.
    virtual QRect panelGeometry(const QSize &host) const = 0;
    void relayout();
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab and Shift+Tab go round the panel's controls: the page under the scrim is out of reach.
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The page an overlay opened from this anchor belongs to.
    static QWidget *pageOf(QWidget *anchor);
    // Hides the overlay unfinished, out of reach of the keyboard and the mouse, and deletes it.
    void drop();
    void askToDiscard();
    // Gives the focus to what is in sight once this overlay is hidden while open.
    void giveUpFocus();

    QFrame *m_panel;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_previousFocus;
    // The control that had the focus when the open overlay was hidden, for its return.
    QPointer<QWidget> m_hiddenFocus;
    bool m_hiddenWhileOpen = false;
    std::function<bool()> m_discardCheck;
    std::function<bool()> m_saveRunning;
    std::function<QString()> m_unanswered;
    // The discard question while it is open: it goes with the overlay when that closes otherwise.
    QPointer<WindowOverlay> m_question;
    bool m_asking = false;
    bool m_dismissible = true;
    bool m_scrimCloses = true;
    bool m_open = false;
    // Closed by done(), or taken away with its page (drop).
    bool m_closed = false;
    bool m_dropped = false;
    int m_result = 0;
};
