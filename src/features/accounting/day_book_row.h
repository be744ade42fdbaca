#pragma once

#include "core/models/accounting_models.h"
#include "shared/reports/report_list_view.h"

// Paints one day-book entry: below the wide width as a card (type icon, label, number and name,
// date over amount, narration), from it as a row of the day-book table: its declared columns,
// read from the model's roles, under the table header.
// An entry that opens its stored voucher carries a chevron (card) or an open-in-new mark (table).
class DayBookRowDelegate : public ReportRowDelegate<AccountingDayBookItem>
{
public:
    // The width from which the day book is a table.
    static constexpr int wideWidth = 900;
    // Each side of a table cell's text, in the header as in the rows.
    static constexpr int cellPadding = 8;
    // What an opening row keeps free right of its amount for the open-in-new mark.
    static constexpr int openMarkSpace = 22;

    using ReportRowDelegate::ReportRowDelegate;

    void setWide(bool wide);
    bool isWide() const { return m_wide; }

protected:
    int rowHeight(const AccountingDayBookItem &row, int width) const override;
    void paintRow(QPainter *painter, const QRect &rect, const AccountingDayBookItem &row,
                  const ReportRowState &state) const override;
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index,
                  const ReportRowState &state) const override;

private:
    void paintCard(QPainter *p, const QRect &rect, const AccountingDayBookItem &row, const ReportRowState &state) const;
    void paintTableRow(QPainter *p, const QRect &rect, const QModelIndex &index, const ReportRowState &state) const;

    bool m_wide = false;
};
