#pragma once

#include "core/models/sale_report_models.h"
#include "shared/reports/report_list_view.h"

#include <QColor>

// The voucher row of the sale and purchase report, painted: the kind's icon, party and badge,
// amount, the "Taxable", "GST" and "GST Drilldown" pills, the voucher's due, and bill number,
// date and time at the end. The drill-down pill is the row's one tappable part ("gst").
class SaleReportRowDelegate : public ReportRowDelegate<SaleReportItem>
{
public:
    static inline const QString drilldownPart = QStringLiteral("gst");

    using ReportRowDelegate::ReportRowDelegate;

    // The colour, icon and badge of a voucher's own kind.
    static QColor kindColor(const SaleReportItem &row);
    static QString kindIcon(const SaleReportItem &row);
    static QString kindBadge(const SaleReportItem &row); // "" for none

protected:
    int rowHeight(const SaleReportItem &row, int width) const override;
    void paintRow(QPainter *painter, const QRect &rect, const SaleReportItem &row,
                  const ReportRowState &state) const override;
    QList<ReportRowPart> rowParts(const SaleReportItem &row, const QRect &rect) const override;
};
