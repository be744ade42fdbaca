#pragma once

#include "core/reports/report_columns.h"
#include "shared/reports/finance_movement_card.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_scaffold.h"
#include "shared/reports/report_table_header.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_text_styles.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QVBoxLayout>
#include <functional>

// Draws a book's row as a movement card (narrow layout) or as a table row of 38 px (wide layout).
// A book says how its row reads as a movement; the table's cells are its declared columns, read
// from the model's roles.
template<typename Row>
class BookRowDelegate : public ReportRowDelegate<Row>
{
public:
    static constexpr int kTableRowHeight = 38;

    BookRowDelegate(const ReportColumns<Row> &columns, QObject *parent)
        : ReportRowDelegate<Row>(parent),
          m_columns(columns)
    {
        m_font.setPixelSize(TextSize::bodyMd);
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
    const QFont &font() const { return m_font; }

    int rowHeight(const Row &row, int width) const override
    {
        return m_table ? kTableRowHeight : FinanceMovementCardPainter::heightFor(movement(row), width, m_font);
    }
    void paintRow(QPainter *p, const QRect &rect, const Row &row, const ReportRowState &state) const override
    {
        FinanceMovementCardPainter::paint(*p, rect, movement(row), m_font,
                                          {.chevron = true, .hovered = state.hovered, .focused = state.selected});
    }
    void paintRow(QPainter *p, const QRect &rect, const QModelIndex &index, const ReportRowState &state) const override
    {
        if (!m_table) {
            ReportRowDelegate<Row>::paintRow(p, rect, index, state);
            return;
        }
        p->save();
        p->fillRect(rect,
                    state.hovered || state.selected ? AppColors::color(AppColors::fieldFill)
                                                    : AppColors::color(AppColors::surface));
        p->setPen(AppColors::color(AppColors::border));
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        ReportTableCells::paint(p, rect, index, m_columns.tableWidths(rect.width()), m_font,
                                AppColors::color(AppColors::ink));
        p->restore();
    }

private:
    const ReportColumns<Row> &m_columns;
    bool m_table = false;
    QFont m_font;
};

// The header of a book's wide table: titles in navy bold on a light blue strip, over the rows'
// 12 px margins, sized as the delegate sizes the cells.
template<typename Row>
ReportTableHeader *newBookTableHeader(QAbstractItemModel *model, const ReportColumns<Row> &columns, const QString &name,
                                      QWidget *parent)
{
    auto *header = new ReportTableHeader(
        model, [&columns](int width) { return columns.tableWidths(width); },
        {.fill = AppColors::color(AppColors::accentSoft),
         .ink = AppColors::color(AppColors::accentDeep),
         .margins = QMargins(12, 0, 12, 0)},
        parent);
    header->setObjectName(name);
    return header;
}

// The rows of a paged book under its scrolling header: the wide table's header (headerName) over
// the list (listName, read as label) that fills the rest of a host whose column the screen may add
// to. A Delegate on the list paints the model's rows; the list asks for the next page (nextPage)
// nearEnd pixels before its end. The host is the scaffold's body and header its scrolling header.
template<typename Delegate>
struct BookRows
{
    QWidget *host = nullptr;
    QVBoxLayout *column = nullptr;
    ReportTableHeader *header = nullptr;
    ReportListView *list = nullptr;
    Delegate *delegate = nullptr;
};
template<typename Delegate, typename Row>
BookRows<Delegate> newBookRows(ReportScaffold *scaffold, QWidget *header, QAbstractItemModel *model,
                               const ReportColumns<Row> &columns, const QString &headerName, const QString &listName,
                               const QString &label, int nearEnd, std::function<void()> nextPage)
{
    BookRows<Delegate> rows;
    rows.host = new QWidget(scaffold);
    rows.column = new QVBoxLayout(rows.host);
    rows.column->setContentsMargins(0, 0, 0, 0);
    rows.column->setSpacing(0);
    rows.header = newBookTableHeader(model, columns, headerName, rows.host);
    rows.column->addWidget(rows.header);
    rows.list = new ReportListView(rows.host);
    rows.list->setObjectName(listName);
    rows.list->setAccessibleName(label);
    rows.list->setNearEndDistance(nearEnd);
    rows.delegate = new Delegate(rows.list);
    rows.list->setRowModel(model, rows.delegate);
    QObject::connect(rows.list, &ReportListView::nearEnd, rows.list, std::move(nextPage));
    rows.column->addWidget(rows.list, 1);
    scaffold->setHeader(header);
    scaffold->setBody(rows.host, rows.list);
    return rows;
}
