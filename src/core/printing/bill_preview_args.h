#pragma once

#include "core/printing/printer_config.h"
#include "core/printing/receipt_bill.h"

#include <optional>

// The finished bill a preview shows, whole as its opener prints it (rates of the items include
// GST): BillPreviewArgs{.bill = receiptBill, .paperSize = PaperSize::mm80}.
struct BillPreviewArgs
{
    // The preview prints, shares and shows it with the footer, invoice format and show flags of
    // the printer saved on this machine, whatever the opener's printer gave it.
    ReceiptBill bill;
    // The paper to preview on; none: the saved printer's (A5 without one). Printing and the PDF
    // share always use the saved printer's paper.
    std::optional<PaperSize> paperSize;
};
