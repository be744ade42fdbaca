#pragma once

#include "core/models/accounting_models.h"
#include "shared/reports/report_list_view.h"

#include <QColor>

// The invoice card of the GST report, painted: the voucher kind's badge, bill number, the party,
// voucher and bucket line, date and amount at the right, the GSTIN and address line when there is
// one, and the Qty, Taxable, CGST, SGST, IGST and GST pills. A tap anywhere opens the sale.
class GstInvoiceRowDelegate : public ReportRowDelegate<GstInvoiceItem>
{
public:
    using ReportRowDelegate::ReportRowDelegate;

    // The badge of a voucher type, compared exactly as the server sends it.
    static QString iconForVoucher(const QString &voucherType);
    static QColor colorForVoucher(const QString &voucherType);
    // An amount's colour: dark blue, red below 0.
    static QColor amountColor(double amount);
    // "Party | Sale | B2B", blanks left out.
    static QString subtitle(const GstInvoiceItem &row);
    // "GSTIN | address", blanks left out; empty when both are blank.
    static QString partyLine(const GstInvoiceItem &row);

protected:
    int rowHeight(const GstInvoiceItem &row, int width) const override;
    void paintRow(QPainter *painter, const QRect &rect, const GstInvoiceItem &row,
                  const ReportRowState &state) const override;
};

// The card of one HSN-and-rate row, painted: "HSN 1001" (or "HSN Not Set") and "GST 18.00%" on
// top, then the Invoices, Qty, Taxable, CGST, SGST, IGST and GST pills, wrapping to the width.
class GstHsnRowDelegate : public ReportRowDelegate<GstHsnSummaryItem>
{
public:
    using ReportRowDelegate::ReportRowDelegate;

    // "HSN 1001", or "HSN Not Set" for a row without one.
    static QString title(const GstHsnSummaryItem &row);
    // "GST 18.00%"
    static QString rateText(const GstHsnSummaryItem &row);
    // The card's texts in reading order, for screen readers and Qt::DisplayRole.
    static QString accessibleText(const GstHsnSummaryItem &row);

protected:
    int rowHeight(const GstHsnSummaryItem &row, int width) const override;
    void paintRow(QPainter *painter, const QRect &rect, const GstHsnSummaryItem &row,
                  const ReportRowState &state) const override;
};
