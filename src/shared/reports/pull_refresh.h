#pragma once

#include <functional>

class QAbstractScrollArea;

// The desktop's pull-to-refresh: the wheel turned up past the top of a scrolling page. Two notches
// of the wheel at the top ask for a refresh, so that a fling which just reaches the top does not
// reload by itself; any turn that scrolls starts the count again.
class PullPastTop
{
public:
    enum class Turn {
        Scroll, // the page scrolls as usual
        Pull, // taken by the pull: the page stays at its top
        Refresh, // the pull is complete: the page reloads
    };

    // One turn of the wheel (its vertical angle, positive up) over a page that is at its top or not.
    Turn turn(int angleDelta, bool atTop);
    // Starts the count again (the page was reloaded or moved by other means).
    void reset() { m_pulled = 0; }

private:
    int m_pulled = 0;
};

// Runs refresh on each pull past the top of the area; the area keeps its wheel otherwise.
void refreshOnPullPastTop(QAbstractScrollArea *area, std::function<void()> refresh);
