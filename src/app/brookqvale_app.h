#pragma once

#include <QWidget>

class BrookQValeAppState;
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

private:
    BrookQValeAppState *m_state;
    Router *m_router;
};
