#include "core/api/receipt_bill.h"

bool ReceiptBill::hasGst() const
{
    for (const CartItem &item : items) {
        if (item.product().gstRate > 0)
            return true;
    }
    return false;
}

bool ReceiptBill::isTaxInvoice() const
{
    switch (invoiceFormat) {
    case InvoiceFormat::tax:
        return true;
    case InvoiceFormat::retail:
        return false;
    case InvoiceFormat::auto_:
        break;
    }
    return hasGst() || !customerGst.trimmed().isEmpty();
}

QStringList ReceiptBill::footerLines() const
{
    const QStringList pageFooters = session.pageFooterLines();
    if (!pageFooters.isEmpty())
        return pageFooters;
    const QString footer = footerText.trimmed();
    return footer.isEmpty() ? QStringList() : QStringList{footer};
}
