#include "shared/reports/pull_refresh.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr int kRefreshAngle = 240; // two notches of 120

// Watches the viewport of one area, where the turns nobody inside took end up.
class PullFilter : public QObject
{
public:
    PullFilter(QAbstractScrollArea *area, std::function<void()> refresh)
        : QObject(area),
          m_area(area),
          m_refresh(std::move(refresh))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type first: the viewport's last events come while the area is being destroyed, when
        // it is a scroll area no longer.
        if (event->type() != QEvent::Wheel || watched != m_area->viewport())
            return false;
        const QScrollBar *bar = m_area->verticalScrollBar();
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        switch (m_pull.turn(delta, bar->value() == bar->minimum())) {
        case PullPastTop::Turn::Scroll:
            return false;
        case PullPastTop::Turn::Refresh:
            if (m_refresh)
                m_refresh();
            break;
        case PullPastTop::Turn::Pull:
            break;
        }
        event->accept();
        return true;
    }

private:
    QAbstractScrollArea *m_area;
    std::function<void()> m_refresh;
    PullPastTop m_pull;
};

} // namespace

PullPastTop::Turn PullPastTop::turn(int angleDelta, bool atTop)
{
    if (angleDelta <= 0 || !atTop) {
        m_pulled = 0;
        return Turn::Scroll;
    }
    m_pulled += angleDelta;
    if (m_pulled < kRefreshAngle)
        return Turn::Pull;
    m_pulled = 0;
    return Turn::Refresh;
}

void refreshOnPullPastTop(QAbstractScrollArea *area, std::function<void()> refresh)
{
    area->viewport()->installEventFilter(new PullFilter(area, std::move(refresh)));
}
