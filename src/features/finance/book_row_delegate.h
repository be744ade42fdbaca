#pragma once

#include "shared/widgets/finance_movement_card.h"
#include "shared/reports/report_list_view.h"

#include <QColor>
#include <QFont>
#include <QPainter>

// Draws a book's row as a movement card (narrow layout) or as a table row of 38 px (wide layout).
// A book says how its row reads as a movement and paints its own table cells.
template <typename Row>
class BookRowDelegate : public ReportRowDelegate<Row>
{
public:
    static constexpr int kTableRowHeight = 38;

    explicit BookRowDelegate(QObject *parent) : ReportRowDelegate<Row>(parent)
    {
        m_font.setPixelSize(13);
        this->setRowMargins(QMargins(12, 4, 12, 0));
    }
    void setTable(bool table)
    {
        if (table == m_table)
            return;
        m_table = table;
        this->setRowMargins(table ? QMargins(12, 0, 12, 0) : QMargins(12, 4, 12, 0));
    }
    bool isTable() const { return m_table; }

protected:
    virtual FinanceMovement movement(const Row &row) const = 0;
    // The cells of the table row, over its white (or hovered) fill and bottom rule; the painter is
    // restored afterwards.
    virtual void paintCells(QPainter *p, const QRect &rect, const Row &row) const = 0;
    const QFont &font() const { return m_font; }

    int rowHeight(const Row &row, int width) const override
    {
        return m_table ? kTableRowHeight : FinanceMovementCardPainter::heightFor(movement(row), width, m_font);
    }
    void paintRow(QPainter *p, const QRect &rect, const Row &row, const ReportRowState &state) const override
    {
        if (!m_table) {
            FinanceMovementCardPainter::paint(*p, rect, movement(row), m_font,
                                              {.chevron = true, .hovered = state.hovered, .focused = state.selected});
            return;
        }
        p->save();
        p->fillRect(rect, state.hovered || state.selected ? QColor(0xF1, 0xF5, 0xF9) : QColor(Qt::white));
        p->setPen(QColor(0xE5, 0xE7, 0xEB));
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        paintCells(p, rect, row);
        p->restore();
    }

private:
    bool m_table = false;
    QFont m_font;
};
