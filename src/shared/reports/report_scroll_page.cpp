#include "shared/reports/report_scroll_page.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
// A notch of the wheel moves the header as far as it moves a list (three steps of 24 pixels).
constexpr int kPixelsPerNotch = 72;

int wheelPixels(const QWheelEvent *event)
{
    if (!event->pixelDelta().isNull())
        return event->pixelDelta().y();
    return event->angleDelta().y() * kPixelsPerNotch / 120;
}
} // namespace

ReportScrollPage::ReportScrollPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("reportScrollPage"));
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { onFocusChanged(now); });
}

void ReportScrollPage::setHeader(QWidget *header)
{
    m_header = header;
    header->setParent(this);
    header->installEventFilter(this);
    header->show();
    place();
}

void ReportScrollPage::setBody(QWidget *body, QAbstractScrollArea *list)
{
    m_body = body;
    body->setParent(this);
    body->show();
    if (list)
        chain(list);
    if (m_header)
        m_header->raise();
    place();
}

void ReportScrollPage::chain(QAbstractScrollArea *area)
{
    m_areas << area;
    area->viewport()->installEventFilter(this);
    // Moved by the keyboard or its bar, an area leaves the top with the header gone, so that its
    // lower part is never left below the page.
    QScrollBar *bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (value > bar->minimum())
            setHeaderOffset(maxHeaderOffset());
    });
}

int ReportScrollPage::maxHeaderOffset() const
{
    return m_header ? m_header->height() : 0;
}

void ReportScrollPage::setHeaderOffset(int offset)
{
    offset = qBound(0, offset, maxHeaderOffset());
    if (offset == m_offset)
        return;
    m_offset = offset;
    place();
}

void ReportScrollPage::scrollToTop()
{
    setHeaderOffset(0);
    for (const QPointer<QAbstractScrollArea> &area : m_areas) {
        if (area)
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
    }
}

void ReportScrollPage::place()
{
    const int w = width();
    int headerHeight = 0;
    if (m_header) {
        const int forWidth = m_header->hasHeightForWidth() ? m_header->heightForWidth(w) : -1;
        headerHeight = forWidth > 0 ? forWidth : m_header->sizeHint().height();
        // The height the header will really get, also for one with a fixed height and no layout.
        headerHeight = qBound(m_header->minimumHeight(), headerHeight, m_header->maximumHeight());
        m_header->setGeometry(0, -m_offset, w, headerHeight);
    }
    m_offset = qBound(0, m_offset, headerHeight);
    if (m_header)
        m_header->move(0, -m_offset);
    // The body is always a whole page tall: once the header is gone the list fills the page.
    if (m_body)
        m_body->setGeometry(0, headerHeight - m_offset, w, height());
}

void ReportScrollPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool ReportScrollPage::scrollHeaderBy(int pixels)
{
    const int before = m_offset;
    setHeaderOffset(m_offset + pixels);
    return m_offset - before == pixels;
}

bool ReportScrollPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && watched == m_header) {
        place();
        return false;
    }
    if (event->type() != QEvent::Wheel)
        return false;
    QAbstractScrollArea *area = nullptr;
    for (const QPointer<QAbstractScrollArea> &a : m_areas) {
        if (a && watched == a->viewport())
            area = a;
    }
    if (!area)
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    const int pixels = -wheelPixels(wheel); // positive: down the page
    const QScrollBar *bar = area->verticalScrollBar();
    if (pixels > 0 && m_offset < maxHeaderOffset()) {
        scrollHeaderBy(pixels);
        return true;
    }
    if (pixels < 0 && m_offset > 0 && bar->value() == bar->minimum()) {
        scrollHeaderBy(pixels);
        return true;
    }
    return false;
}

void ReportScrollPage::wheelEvent(QWheelEvent *event)
{
    // The wheel over the header itself (outside its own scrolling controls).
    scrollHeaderBy(-wheelPixels(event));
    event->accept();
}

void ReportScrollPage::onFocusChanged(QWidget *now)
{
    // A control of the header reached with Tab is scrolled back into sight.
    if (now && m_header && m_offset > 0 && m_header->isAncestorOf(now))
        setHeaderOffset(0);
}
