#pragma once

#include "core/printing/printer_config.h"
#include "core/printing/receipt_bill.h"
#include "core/pdf/pdf_blocks.h"

#include <QByteArray>
#include <QCoroTask>

// Lays one bill out as a PDF on any paper: the rolls give one page as tall as the bill, the page
// sizes as many pages as the bill needs (the item table's header starts every further page).
class PdfReceiptBuilder
{
public:
    PdfReceiptBuilder(ReceiptBill bill, PaperSize paperSize);

    // The saved PDF. Raises an AppError when the font cannot be loaded.
    QCoro::Task<QByteArray> build() const;
    QByteArray buildNow() const;

private:
    pdf::Block buildHeader() const;
    pdf::Block buildDocumentTag() const;
    pdf::Block invoiceTitle() const;
    pdf::Block buildBillInfo() const;
    pdf::Block buildItemsTable() const;
    pdf::Block buildTotals() const;
    pdf::Block buildPayments() const;
    pdf::Block buildGstTable() const;
    pdf::Block buildFooter() const;

    ReceiptBill m_bill;
    PaperSize m_paperSize;
};
