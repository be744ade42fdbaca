#include "core/api/pdf_receipt_builder.h"
#include "core/api/receipt_printer.h"
#include "pdf_text.h"
#include "receipt_fixtures.h"
#include "sync_wait.h"

#include <QImage>
#include <QtTest>

namespace {

QByteArray buildPdf(const ReceiptBill &bill, PaperSize paper = PaperSize::a5)
{
    return syncWait(PdfReceiptBuilder(bill, paper).build());
}

ReceiptBill longBill(int lines)
{
    ReceiptBill b = sampleBill();
    b.items.clear();
    double total = 0;
    for (int i = 1; i <= lines; ++i) {
        b.items.append(CartItem(sampleProduct(i, QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0')), 10, 5,
                                              QStringLiteral("1001")),
                                1, 10));
        total += 10;
    }
    b.grandTotal = total;
    b.cashPaid = total;
    return b;
}

} // namespace

class TestPdfReceipt : public QObject
{
    Q_OBJECT

private slots:
    void sampleBillTotalsAndGstTable()
    {
        const QByteArray pdf = buildPdf(sampleBill());
        QCOMPARE(pdfPageCount(pdf), 1);
        const QString t = pdfTextSimplified(pdf);
        for (const QString &expected : {QStringLiteral("Sample Store"), QStringLiteral("TAX INVOICE"),
                                        QStringLiteral("Bill No SAMPLE"), QStringLiteral("Date 05-Mar-2025 02:07 PM"),
                                        QStringLiteral("Customer Sample Customer"),
                                        QStringLiteral("# Item Qty Rate Amount"),
                                        QStringLiteral("1 Sample Item 1 80.00 80.00"),
                                        QStringLiteral("2 Thermal Test Product 1 120.00 120.00"),
                                        QStringLiteral("Subtotal ₹ 174.94"), QStringLiteral("GST ₹ 25.06"),
                                        QStringLiteral("Grand Total ₹ 200.00"), QStringLiteral("Payment"),
                                        QStringLiteral("Cash Paid ₹ 200.00"), QStringLiteral("HSN Taxable CGST SGST Total"),
                                        QStringLiteral("7113 67.80 6.10 6.10 80.00"),
                                        QStringLiteral("9988 107.14 6.43 6.43 120.00"),
                                        QStringLiteral("Thank You! Visit Again")})
            QVERIFY2(t.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + t));
        QVERIFY(!t.contains(QStringLiteral("Change")));
        QVERIFY(!t.contains(QStringLiteral("Phone")));
    }

    void retailInvoiceShowsTheGstInclusiveSum()
    {
        ReceiptBill b = sampleBill();
        b.invoiceFormat = InvoiceFormat::retail;
        b.discount = 5;
        b.roundOff = -0.4;
        b.grandTotal = 194.6;
        b.cashPaid = 0;
        b.onlinePaid = 200;
        b.onlineBankName = QStringLiteral("HDFC");
        const QString t = pdfTextSimplified(buildPdf(b));
        QVERIFY(t.contains(QStringLiteral("RETAIL INVOICE")));
        QVERIFY2(t.contains(QStringLiteral("Subtotal ₹ 200.00 Discount ₹ -5.00 Round Off ₹ -0.40 Grand Total ₹ 194.60")),
                 qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("Online (HDFC) ₹ 200.00 Change ₹ 5.40")));
        QVERIFY(!t.contains(QStringLiteral("GST ₹")) && !t.contains(QStringLiteral("HSN")));
    }

    void noPaymentNoBox()
    {
        ReceiptBill b = sampleBill();
        b.cashPaid = 0;
        b.showShopDetails = false;
        b.showGstDetails = false;
        b.customerName.reset();
        b.documentTag = QStringLiteral("Purchase return");
        b.session.pageFooter = QStringLiteral("Goods once sold");
        b.items[0] = CartItem(b.items[0].product(), 2, 80, 12.5);
        const QString t = pdfTextSimplified(buildPdf(b, PaperSize::a4));
        QVERIFY(!t.contains(QStringLiteral("Payment")) && !t.contains(QStringLiteral("Sample Store")));
        QVERIFY(!t.contains(QStringLiteral("Customer")) && !t.contains(QStringLiteral("HSN")));
        QVERIFY(t.contains(QStringLiteral("PURCHASE RETURN")));
        QVERIFY(t.contains(QStringLiteral("Sample Item (-13%)")));
        QVERIFY(t.contains(QStringLiteral("Goods once sold")) && !t.contains(QStringLiteral("Thank You")));
    }

    // A bill longer than a page continues on the next pages, with every line and the totals.
    void longBillRunsOverPages()
    {
        const QByteArray pdf = buildPdf(longBill(200), PaperSize::a5);
        const int pages = pdfPageCount(pdf);
        QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
        const QString all = pdfText(pdf);
        for (int i = 1; i <= 200; ++i) {
            const QString name = QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0'));
            QVERIFY2(all.count(name) == 1, qPrintable(name));
        }
        QVERIFY(pdfText(pdf, 2, 2).contains(QStringLiteral("Amount")));   // the table header again
        const QString simplified = pdfTextSimplified(pdf);
        QVERIFY(simplified.indexOf(QStringLiteral("Grand Total ₹ 2000.00")) > simplified.indexOf(QStringLiteral("Item 200")));
        QVERIFY(pdfText(pdf, pages, pages).contains(QStringLiteral("Thank You! Visit Again")));
    }

    void rollIsOnePageAsTallAsTheBill()
    {
        const QByteArray shortBill = buildPdf(sampleBill(), PaperSize::mm58);
        const QByteArray tallBill = buildPdf(longBill(200), PaperSize::mm80);
        QCOMPARE(pdfPageCount(shortBill), 1);
        QCOMPARE(pdfPageCount(tallBill), 1);
        QCOMPARE(pdfPageSize(shortBill).width(), 162.0);   // 57 mm
        QVERIFY(pdfPageSize(tallBill).height() > 200 * 15);
        QCOMPARE(pdfText(tallBill).count(QRegularExpression(QStringLiteral("Item \\d{3}"))), 200);
    }

    void firstPageToPngOfA5()
    {
        const QByteArray png = pdfFirstPageToPng(buildPdf(sampleBill(), PaperSize::a5));
        const QImage image = QImage::fromData(png, "PNG");
        QVERIFY2(qAbs(image.width() - 874) <= 2 && qAbs(image.height() - 1240) <= 2,
                 qPrintable(QStringLiteral("%1 x %2").arg(image.width()).arg(image.height())));
        QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));
        QVERIFY(!image.hasAlphaChannel());
        // The bill itself is drawn: some dark pixels along the middle column.
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            dark += qGray(image.pixel(image.width() / 2, y)) < 128;
        QVERIFY(dark > 10);
    }
};

QTEST_MAIN(TestPdfReceipt)
#include "tst_pdf_receipt.moc"
