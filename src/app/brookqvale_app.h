#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

class BrookQValeAppState;
class OverlayDialog;
class WindowOverlay;
class QScreen;
class PreferenceStore;
class Router;
struct Platform;

// The application window: creates the root state and the router with the route table, shows
// "/splash" and starts restoring the session. Title "BrookQVale", locale English (United States).
class BrookQValeApp : public QWidget
{
    Q_OBJECT
public:
    BrookQValeApp(PreferenceStore &prefs, const Platform &platform, QWidget *parent = nullptr);

    BrookQValeAppState *state() const { return m_state; }
    Router *router() const { return m_router; }

    // Builds the route table, shows the initial location and starts the restore (not awaited).
    void start();

    // Sizes the window as the user last left it (1200 x 800 the first time), within the area of
    // the screen that windows may take, and centres it there.
    void placeOn(const QRect &availableArea);

    static inline const QString widthKey = QStringLiteral("windowWidth");
    static inline const QString heightKey = QStringLiteral("windowHeight");
    // The window's size for a saved one (none: the first run) and the area windows may take.
    static QSize fittedSize(std::optional<QSize> saved, const QRect &availableArea);

protected:
    // While a write is on its way to the server the window does not close unasked: it asks
    // whether to wait for the reply or to close anyway (see askBeforeClosing). Otherwise it asks
    // wherever Escape would: typed work on a page or a sheet (see leaveAsEscapeDoes).
    void closeEvent(QCloseEvent *event) override;

private:
    void askBeforeClosing();
    // Takes the steps back Escape takes, one after another, until nothing is left to step back
    // from (true: the window closes now) or a step asks its question (false: the window stays;
    // an answer that lets the page or sheet go closes it again, one that keeps it keeps the window).
    bool leaveAsEscapeDoes();

    PreferenceStore &m_prefs;
    BrookQValeAppState *m_state;
    Router *m_router;
    // The question asked on a close while a write runs, while it is open.
    QPointer<OverlayDialog> m_closeQuestion;
    // The question a page or sheet asked as the window was closed, while it is open.
    QPointer<WindowOverlay> m_leaveQuestion;
    // The user chose to close although a write was on its way.
    bool m_closeAnyway = false;
};
