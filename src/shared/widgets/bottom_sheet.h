#pragma once

#include "shared/widgets/window_overlay.h"

class QScrollArea;

// A modal bottom sheet inside the window: white, rounded top corners, a small drag handle, as
// tall as its content needs (at most 90 % of the window, scrolling beyond that), at most
// 640 logical pixels wide, with an optional footer that never scrolls away. Esc and a click outside close it unless it is made non-dismissible.
//
//   auto *sheet = new BottomSheet(this, content);
//   connect(sheet, &BottomSheet::closed, ...);
//   sheet->present();
class BottomSheet : public WindowOverlay
{
    Q_OBJECT
public:
    BottomSheet(QWidget *anchor, QWidget *content);

    QWidget *content() const { return m_content; }
    // A part of the content that stays in sight below it (totals, the save) while the content
    // scrolls. The sheet takes it over.
    void setFooter(QWidget *footer);
    QWidget *footer() const { return m_footer; }
    void setMaxWidth(int w)
    {
        m_maxWidth = w;
        relayout();
    }
    // The share of the window's height the sheet may take (0.9 unless set).
    void setMaxHeightFactor(qreal factor)
    {
        m_maxHeightFactor = factor;
        relayout();
    }
    // Opens the sheet at this share of the window's height, however little its content holds
    // then (a list still loading): the content fills it and scrolls inside. Within the maximum.
    void setHeightFactor(qreal factor)
    {
        m_heightFactor = factor;
        relayout();
    }

    // The topmost open sheet of the anchor's window, if any.
    static BottomSheet *current(QWidget *anchor);

protected:
    QRect panelGeometry(const QSize &host) const override;

private:
    QWidget *m_content;
    QWidget *m_footer = nullptr;
    QScrollArea *m_scroll;
    int m_maxWidth = 640;
    qreal m_maxHeightFactor = 0.9;
    qreal m_heightFactor = 0; // none: as tall as the content needs
};
