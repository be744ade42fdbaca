#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;

// The scrolling column of a report screen: a header (hero, filters, alerts) over the report's
// list, where the header scrolls away with the list and the list then has the whole page. The
// list stays one model/view list: the page only moves the header and the list, and hands the
// wheel to the header first (scrolling down) or last (scrolling up, once the list is at its top).
// A tab bar that stays pinned goes above the page, not into its header.
//
//     auto *page = new ReportScrollPage(parent);
//     page->setHeader(header);         // owned by the page from then on
//     page->setBody(listHost, list);   // listHost: the list or its empty view; list: the list
//     page->chain(otherTab);           // more scrolling areas of the body, if any
class ReportScrollPage : public QWidget
{
    Q_OBJECT
public:
    explicit ReportScrollPage(QWidget *parent = nullptr);

    void setHeader(QWidget *header);
    void setBody(QWidget *body, QAbstractScrollArea *list = nullptr);
    // A scrolling area of the body that hands the wheel to the header as the list does.
    void chain(QAbstractScrollArea *area);
    QWidget *header() const { return m_header; }
    QWidget *body() const { return m_body; }

    // How far the header has scrolled away, 0 (all shown) to maxHeaderOffset() (all gone).
    int headerOffset() const { return m_offset; }
    int maxHeaderOffset() const;
    void setHeaderOffset(int offset);
    // Header shown and list at its top, as a reload starts.
    void scrollToTop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void place();
    // Moves the header by the wheel; true when the header took the whole step.
    bool scrollHeaderBy(int pixels);
    void onFocusChanged(QWidget *now);

    QPointer<QWidget> m_header;
    QPointer<QWidget> m_body;
    QList<QPointer<QAbstractScrollArea>> m_areas;
    int m_offset = 0;
};
