#pragma once

#include "core/printing/printer_config.h"
#include "core/pdf/pdf_blocks.h"
#include "core/models/finance_voucher_data.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

// Lays one finance voucher out as a one-page PDF in the bundled font: a narrow roll layout on
// 58, 80 and 112 mm paper (the page as long as the voucher) and a boxed form on the page sizes.
class FinanceVoucherPdfBuilder
{
public:
    FinanceVoucherPdfBuilder(FinanceVoucherData data, PaperSize paperSize, QString footerText, bool showShopDetails);

    // The saved PDF. Raises an AppError when the font cannot be loaded.
    QCoro::Task<QByteArray> build() const;
    QByteArray buildNow() const;

private:
    pdf::Block rollVoucher() const;
    // The boxed form; space and font scale its paddings, gaps and type (1: as designed for A4).
    pdf::Block a4Voucher(double space, double font) const;

    FinanceVoucherData m_data;
    PaperSize m_paperSize;
    QString m_footerText;
    bool m_showShopDetails;
};
