#pragma once

#include <QLayout>
#include <QList>

// The header of a report or book screen on a desktop window: on a window at least wideFrom pixels
// wide the items (hero, summary figures, filter controls) stand side by side in one compact row, so
// that the list under them has the rest of the page from the moment the screen opens. On a
// narrower window, or when the row would squeeze an item below its minimum, they keep the stacked
// layout of a phone: a grid of narrowColumns columns, row after row (one column: one on another).
//
//     auto *band = new ReportBandLayout(header);       // hero, figures and filters
//     band->addWidget(hero, 2);                        // stretch: its share of the wide row
//     band->addWidget(figures, 3);
//     band->addWidget(filterButton, 0);                // 0: its own width
//     auto *tiles = new ReportBandLayout(figures, 2);  // 2 by 2 when narrow, 4 in a row when wide
//
// A band of many parts may stand in more than one row when wide: each item names its wide row,
// and the rows stand one under another (the narrow layout keeps the order the items were added).
class ReportBandLayout : public QLayout
{
public:
    // The window width from which the band stands in one row.
    static constexpr int wideFrom = 1000;
    // Whether the window holding widget is wide enough for the compact band.
    static bool isWideWindow(const QWidget *widget);

    explicit ReportBandLayout(QWidget *parent = nullptr, int narrowColumns = 1, int spacing = 10);
    ~ReportBandLayout() override;

    void addWidget(QWidget *widget, int stretch = 1, int wideRow = 0);
    void addLayout(QLayout *layout, int stretch = 1, int wideRow = 0);
    // Space between the items, across and down.
    void setSpacing(int spacing) override;
    int spacing() const override { return m_spacing; }
    // Whether the items stand in one row at the width the band was last given.
    bool isWide() const { return m_wide; }

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Item
    {
        QLayoutItem *item;
        int stretch;
        int wideRow;
    };
    QList<Item> shown() const;
    QList<QList<Item>> wideRows() const;
    static bool fitsInRow(const QList<Item> &items, int width, int spacing);
    QList<int> rowWidths(const QList<Item> &items, int width) const;
    static int heightAt(QLayoutItem *item, int width);
    // Places the items in rect (or only measures); the height they take.
    int arrange(const QRect &rect, bool place) const;

    QList<Item> m_items;
    int m_narrowColumns;
    int m_spacing;
    mutable bool m_wide = false;
};
