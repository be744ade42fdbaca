#pragma once

#include "shared/reports/report_list_view.h"

#include <QPainter>

// Rows of 50 pixels, each showing its number: the plainest rows a report list can scroll.
class NumberRows : public ReportRowDelegate<int>
{
public:
    using ReportRowDelegate::ReportRowDelegate;

protected:
    int rowHeight(const int &, int) const override { return 50; }
    void paintRow(QPainter *p, const QRect &rect, const int &row, const ReportRowState &) const override
    {
        p->drawText(rect, QString::number(row));
    }
};
