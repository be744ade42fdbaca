#include "core/printing/pdf_receipt_builder.h"
#include "core/printing/receipt_printer.h"
#include "pdf_text.h"
#include "receipt_fixtures.h"
#include "sync_wait.h"

#include <QImage>
#include <tuple>
#include <cmath>
#include <QtTest>

Q_DECLARE_METATYPE(BillKind)
Q_DECLARE_METATYPE(PaperSize)
Q_DECLARE_METATYPE(ReceiptBill)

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

// One line at 5 % GST whose GST comes to exactly gstPaise: its GST-inclusive value is 21 times it.
ReceiptBill billWithGst(qint64 gstPaise)
{
    ReceiptBill b = sampleBill();
    const double gross = double(gstPaise * 21) / 100.0;
    b.items = {CartItem(sampleProduct(1, QStringLiteral("Rice"), gross, 5, QStringLiteral("1006")), 1, gross)};
    b.grandTotal = gross;
    b.cashPaid = gross;
    return b;
}

// The line of the 80 mm GST summary whose first column is hsn.
QString thermalSummaryLine(const ReceiptBill &bill, const QString &hsn)
{
    const QStringList lines = thermalLines(ReceiptBuilder(PrinterConfig{PaperSize::mm80}, bill).build());
    const qsizetype start = lines.indexOf(QStringLiteral("GST SUMMARY"));
    for (qsizetype i = start; start >= 0 && i < lines.size(); ++i) {
        if (lines[i].startsWith(hsn))
            return lines[i];
    }
    return {};
}

// The figures of a summary line: "1006 5% 183.00 4.58 4.57 9.15" gives 183.00, 4.58, 4.57, 9.15.
QStringList figures(const QString &line)
{
    QStringList out = line.split(u' ', Qt::SkipEmptyParts);
    return out.mid(2);
}

qint64 paise(const QString &amount)
{
    return qint64(std::llround(amount.toDouble() * 100));
}

// A stored inter-state sale: one line at 18 % on which the server booked integrated tax.
ReceiptBill interStateBill()
{
    ReceiptBill b = sampleBill();
    b.items = {
        CartItem(sampleProduct(1, QStringLiteral("Steel Almirah"), 1124.99, 18, QStringLiteral("9403")), 1, 1124.99)};
    b.customerGst = QStringLiteral("27AAACM1234A1Z9");
    b.storedTax = {StoredLineTax{QStringLiteral("9403"), 18, 953.38, 0, 0, 171.61, 171.61}};
    b.grandTotal = 1124.99;
    b.cashPaid = 1124.99;
    return b;
}

// A bill of the given lines (quantity, rate, GST rate, HSN), with a buyer's GSTIN, phone and
// address, dated with the widest month name, paid in full in cash.
ReceiptBill billOf(const QList<std::tuple<QString, double, double, double, QString>> &lines)
{
    ReceiptBill b = sampleBill();
    b.billNo = QStringLiteral("S-24-25/10427");
    b.billDate = DateTime(QDateTime(QDate(2026, 5, 28), QTime(22, 48)));
    b.customerGst = QStringLiteral("27AAACM1234A1Z9");
    b.customerPhone = QStringLiteral("+91 98765 43210");
    b.customerAddress = QStringLiteral("14 Station Road, Andheri West, Mumbai");
    b.items.clear();
    qint64 id = 0;
    for (const auto &[name, quantity, rate, gstRate, hsn] : lines)
        b.items.append(CartItem(sampleProduct(++id, name, rate, gstRate, hsn), quantity, rate));
    b.grandTotal = b.linesTotal().rupees();
    b.cashPaid = b.grandTotal;
    return b;
}

// A bill as a shop of the demo prints it: the shop block with its headings and GSTIN, a customer
// with phone, address and GSTIN, three lines of their own HSN codes, paid in cash and online, and
// the shop's footer.
ReceiptBill shopBill()
{
    ReceiptBill b = billOf({{QStringLiteral("Bath Soap 100 g"), 3, 35, 18, QStringLiteral("3401")},
                            {QStringLiteral("Basmati Rice 5 kg"), 1, 549, 5, QStringLiteral("1006")},
                            {QStringLiteral("Tea Powder 250 g"), 2, 118, 12, QStringLiteral("0902")}});
    b.session.companyName = QStringLiteral("Vale Traders");
    b.session.companyGst = QStringLiteral("29ABCDE1234F1Z5");
    b.session.billHeading1 = QStringLiteral("Vale Traders");
    b.session.billHeading2 = QStringLiteral("12 Market Road, Bengaluru");
    b.session.billHeading3 = QStringLiteral("Ph: 98765 43210");
    b.session.pageFooter = QStringLiteral("Thank you for shopping with us");
    b.customerName = QStringLiteral("Asha Traders");
    b.cashPaid = 500;
    b.onlinePaid = b.grandTotal - 500;
    b.onlineBankName = QStringLiteral("HDFC Current");
    return b;
}

// The words of a page in the order pdftotext read them, joined by blanks.
QString wordsOf(const QList<PdfWordPage> &pages)
{
    QStringList out;
    for (const PdfWordPage &p : pages) {
        for (const PdfWord &w : p.words)
            out << w.text;
    }
    return out.join(u' ');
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
        for (const QString &expected :
             {QStringLiteral("Sample Store"), QStringLiteral("TAX INVOICE"), QStringLiteral("Bill No SAMPLE"),
              QStringLiteral("Date 05-Mar-2025 02:07 PM"), QStringLiteral("Customer Sample Customer"),
              QStringLiteral("# Item Qty Rate Amount"), QStringLiteral("1 Sample Item 1 80.00 80.00"),
              QStringLiteral("2 Thermal Test Product 1 120.00 120.00"), QStringLiteral("Subtotal ₹ 174.94"),
              QStringLiteral("GST ₹ 25.06"), QStringLiteral("Grand Total ₹ 200.00"), QStringLiteral("Payment"),
              QStringLiteral("Cash Paid ₹ 200.00"), QStringLiteral("HSN Taxable CGST SGST Total"),
              QStringLiteral("7113 67.80 6.10 6.10 80.00"), QStringLiteral("9988 107.14 6.43 6.43 120.00"),
              QStringLiteral("Thank You! Visit Again")})
            QVERIFY2(t.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + t));
        QVERIFY(!t.contains(QStringLiteral("Change")));
        QVERIFY(!t.contains(QStringLiteral("Phone")));
    }

    // Every printed split adds up to the printed GST, on the roll and on the page: the cart's own
    // line has its two halves made alike from its taxable value at half the rate (a half paisa
    // away from zero), and its GST is the two; stored halves print as stored.
    void gstHalvesAddUp_data()
    {
        QTest::addColumn<qint64>("gst"); // the line's GST-inclusive amount is 21 times this, at 5 %
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("cgst");
        QTest::addColumn<QString>("sgst");
        QTest::addColumn<QString>("printedGst");
        QTest::newRow("9.15") << qint64(915) << false << "4.58"
                              << "4.58"
                              << "9.16";
        QTest::newRow("10.29") << qint64(1029) << false << "5.15"
                               << "5.15"
                               << "10.30";
        QTest::newRow("0.01") << qint64(1) << false << "0.01"
                              << "0.01"
                              << "0.02";
        QTest::newRow("1234.57") << qint64(123457) << false << "617.29"
                                 << "617.29"
                                 << "1234.58";
        QTest::newRow("10.28") << qint64(1028) << false << "5.14"
                               << "5.14"
                               << "10.28";
        QTest::newRow("stored 9.15") << qint64(915) << true << "4.58"
                                     << "4.57"
                                     << "9.15";
        QTest::newRow("stored 10.29") << qint64(1029) << true << "5.14"
                                      << "5.15"
                                      << "10.29";
    }
    void gstHalvesAddUp()
    {
        QFETCH(qint64, gst);
        QFETCH(bool, stored);
        QFETCH(QString, cgst);
        QFETCH(QString, sgst);
        QFETCH(QString, printedGst);
        ReceiptBill b = billWithGst(gst);
        const QString taxable = ReceiptBuilder::paiseText(gst * 20);
        if (stored) {
            b.storedTax = {StoredLineTax{QStringLiteral("1006"), 5, double(gst * 20) / 100.0, cgst.toDouble(),
                                         sgst.toDouble(), 0, double(gst) / 100.0}};
        }

        const QStringList roll = figures(thermalSummaryLine(b, QStringLiteral("1006")));
        QCOMPARE(roll, (QStringList{taxable, cgst, sgst, printedGst}));
        QCOMPARE(paise(roll[1]) + paise(roll[2]), paise(roll[3]));

        const QString page = pdfTextSimplified(buildPdf(b));
        const QString row = QStringList{QStringLiteral("1006"), taxable, cgst, sgst,
                                        ReceiptBuilder::paiseText(gst * 20 + paise(printedGst))}
                                .join(u' ');
        QVERIFY2(page.contains(row), qPrintable(row + QStringLiteral("\n---\n") + page));
        QVERIFY2(page.contains(QStringLiteral("GST ₹ ") + printedGst), qPrintable(page));
    }

    // The bill being made prints each line's tax as the books store it, on the page as on the
    // roll: every row's CGST equal to its SGST, the rows adding up to the Subtotal and GST, and
    // the round-off taking those to the lines' own total, rounded to the rupee.
    void taxIsMadeLineByLine_data()
    {
        QTest::addColumn<int>("index");
        const auto bills = taxRuleBills();
        for (int i = 0; i < bills.size(); ++i)
            QTest::newRow(bills[i].first) << i;
    }
    void taxIsMadeLineByLine()
    {
        QFETCH(int, index);
        const TaxRuleBill c = taxRuleBills().at(index).second;
        verifyTaxRulePdf(pdfTextSimplified(buildPdf(taxRuleReceipt(c))), c);
    }

    // The totals box adds up to its grand total, which stays the books' figure: the taxable value
    // and the GST are the GST table's (as the server booked them, when known), never bent to meet
    // the lines, and the round-off takes them, less the discount, to the total.
    void totalsAddUp_data()
    {
        QTest::addColumn<int>("index");
        const auto bills = halfwayBills();
        for (int i = 0; i < bills.size(); ++i)
            QTest::newRow(bills[i].first) << i;
    }
    void totalsAddUp()
    {
        QFETCH(int, index);
        const ReceiptBill b = halfwayReceipt(halfwayBills().at(index).second);
        const QString t = pdfTextSimplified(buildPdf(b));
        auto figure = [&t](const QString &label) {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("\\b") + label + QStringLiteral(" ₹ (-?[0-9.]+)")).match(t);
            return m.hasMatch() ? shownPaise(m.captured(1)) : qint64(0);
        };
        qint64 lineSum = 0;
        const QRegularExpression itemRow(QStringLiteral("\\d+ Item \\d+ [0-9.]+ [0-9.]+ ([0-9.]+)"));
        for (auto it = itemRow.globalMatch(t); it.hasNext();)
            lineSum += shownPaise(it.next().captured(1));
        // The GST table's rows: taxable value, the two halves, the row's total.
        qint64 tableTaxable = 0;
        qint64 tableGst = 0;
        const QRegularExpression gstRow(QStringLiteral("1905 ([0-9.]+) ([0-9.]+) ([0-9.]+) [0-9.]+"));
        for (auto it = gstRow.globalMatch(t); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            tableTaxable += shownPaise(m.captured(1));
            tableGst += shownPaise(m.captured(2)) + shownPaise(m.captured(3));
        }
        const qint64 subtotal = figure(QStringLiteral("Subtotal"));
        const qint64 gst = figure(QStringLiteral("GST"));
        const qint64 grand = figure(QStringLiteral("Grand Total"));
        QCOMPARE(grand, Money::fromRupees(b.grandTotal).paise());
        if (tableTaxable > 0)
            QVERIFY2(subtotal == tableTaxable && gst == tableGst, qPrintable(t));
        else
            QVERIFY2(subtotal == lineSum && gst == 0, qPrintable(t));
        QVERIFY2(subtotal + gst + figure(QStringLiteral("Discount")) + figure(QStringLiteral("Round Off")) == grand,
                 qPrintable(t));
    }

    // A stored bill's totals box shows the taxable value and the GST the server stored, as its GST
    // table does; the paisa they miss the total by, or carry over it, is the round-off.
    void storedBillPrintsItsStoredFigures_data() { addStoredBillRows(); }
    void storedBillPrintsItsStoredFigures()
    {
        QFETCH(int, index);
        const StoredBill c = storedBills().at(index).second;
        const QString t = pdfTextSimplified(buildPdf(storedReceipt(c)));
        QString totals = QStringLiteral("Subtotal ₹ ") + c.taxable + QStringLiteral(" GST ₹ ") + c.gst;
        if (c.discount > 0)
            totals += QStringLiteral(" Discount ₹ -") + ReceiptBuilder::amount(c.discount);
        if (!c.roundOff.isEmpty())
            totals += QStringLiteral(" Round Off ₹ ") + c.roundOff;
        totals += QStringLiteral(" Grand Total ₹ ") + c.grandTotal;
        QVERIFY2(t.contains(totals), qPrintable(totals + QStringLiteral("\n---\n") + t));

        QStringList row{QStringLiteral("1905"), c.taxable};
        for (const QString &head : {c.cgst, c.sgst, c.igst}) {
            if (!head.isEmpty())
                row << head;
        }
        row << ReceiptBuilder::amount(Money::fromRupees(c.taxable.toDouble()) + Money::fromRupees(c.gst.toDouble()));
        QVERIFY2(t.contains(row.join(u' ')), qPrintable(row.join(u' ') + QStringLiteral("\n---\n") + t));
    }

    // An inter-state bill prints the integrated tax the server booked, and the buyer's GSTIN.
    void storedIntegratedTaxPrintsAsStored()
    {
        const ReceiptBill b = interStateBill();
        const QStringList roll = thermalLines(ReceiptBuilder(PrinterConfig{PaperSize::mm80}, b).build());
        QVERIFY2(roll.contains(QStringLiteral("HSN    Rate  Taxable          IGST     GST")),
                 qPrintable(roll.join(u'\n')));
        QVERIFY(roll.contains(QStringLiteral("9403    18%   953.38        171.61  171.61")));
        QVERIFY(roll.contains(QStringLiteral("GSTIN: 27AAACM1234A1Z9")));
        QVERIFY(!roll.join(u'\n').contains(QStringLiteral("CGST")));

        const QStringList narrow = thermalLines(ReceiptBuilder(PrinterConfig{PaperSize::mm58}, b).build());
        QVERIFY2(narrow.contains(QStringLiteral("IGST:                     171.61")), qPrintable(narrow.join(u'\n')));

        const QString page = pdfTextSimplified(buildPdf(b));
        QVERIFY2(page.contains(QStringLiteral("HSN Taxable IGST Total")), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("9403 953.38 171.61 1124.99")));
        QVERIFY(page.contains(QStringLiteral("Subtotal ₹ 953.38 GST ₹ 171.61")));
        QVERIFY(page.contains(QStringLiteral("GSTIN 27AAACM1234A1Z9")));
        QVERIFY(!page.contains(QStringLiteral("CGST")));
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
        QVERIFY2(t.contains(
                     QStringLiteral("Subtotal ₹ 200.00 Discount ₹ -5.00 Round Off ₹ -0.40 Grand Total ₹ 194.60")),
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

    // A return or a purchase is headed with its kind, not as an invoice; a return names the bill
    // it returns and boxes what it paid back as the refund; a purchase's party is the one the bill
    // is from.
    void kindsOfBill_data()
    {
        QTest::addColumn<BillKind>("kind");
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("online");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("sale return") << BillKind::saleReturn << 150.0 << 0.0
                                     << QStringList{"SALE RETURN",
                                                    "Bill No SAMPLE",
                                                    "Against S-1001, 10 Dec 2026",
                                                    "Customer Sample Customer",
                                                    "Refund Cash ₹ 150.00",
                                                    "Thank you for shopping with us"}
                                     << QStringList{"TAX INVOICE", "Payment", "Cash Paid", "Bill From"};
        QTest::newRow("sale return refunding nothing")
            << BillKind::saleReturn << 0.0 << 0.0 << QStringList{"SALE RETURN", "Against S-1001, 10 Dec 2026"}
            << QStringList{"TAX INVOICE", "Refund", "Payment", "Cash"};
        QTest::newRow("purchase") << BillKind::purchase << 200.0 << 0.0
                                  << QStringList{"PURCHASE", "Bill From Sample Customer", "Payment Cash Paid ₹ 200.00"}
                                  << QStringList{"TAX INVOICE", "Customer Sample", "Against", "Refund", "shopping"};
        QTest::newRow("purchase return") << BillKind::purchaseReturn << 0.0 << 120.0
                                         << QStringList{"PURCHASE RETURN", "Against S-1001, 10 Dec 2026",
                                                        "Bill From Sample Customer", "Refund Online (HDFC) ₹ 120.00"}
                                         << QStringList{"TAX INVOICE", "Customer Sample", "Payment", "shopping"};
    }

    void kindsOfBill()
    {
        QFETCH(BillKind, kind);
        QFETCH(double, cash);
        QFETCH(double, online);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        ReceiptBill b = sampleBill();
        b.kind = kind;
        b.cashPaid = cash;
        b.onlinePaid = online;
        b.onlineBankName = QStringLiteral("HDFC");
        b.againstBillNo = QStringLiteral("S-1001");
        b.session.pageFooter = QStringLiteral("Thank you for shopping with us");
        b.againstBillDate = DateTime(QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
        const QString t = pdfTextSimplified(buildPdf(b));
        for (const QString &text : present)
            QVERIFY2(t.contains(text), qPrintable(text + QStringLiteral("\n---\n") + t));
        for (const QString &text : absent)
            QVERIFY2(!t.contains(text), qPrintable(text + QStringLiteral("\n---\n") + t));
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
        QVERIFY(pdfText(pdf, 2, 2).contains(QStringLiteral("Amount"))); // the table header again
        const QString simplified = pdfTextSimplified(pdf);
        QVERIFY(simplified.indexOf(QStringLiteral("Grand Total ₹ 2000.00"))
                > simplified.indexOf(QStringLiteral("Item 200")));
        QVERIFY(pdfText(pdf, pages, pages).contains(QStringLiteral("Thank You! Visit Again")));
    }

    void rollIsOnePageAsTallAsTheBill()
    {
        const QByteArray shortBill = buildPdf(sampleBill(), PaperSize::mm58);
        const QByteArray tallBill = buildPdf(longBill(200), PaperSize::mm80);
        QCOMPARE(pdfPageCount(shortBill), 1);
        QCOMPARE(pdfPageCount(tallBill), 1);
        QCOMPARE(pdfPageSize(shortBill).width(), 162.0); // 57 mm
        QVERIFY(pdfPageSize(tallBill).height() > 200 * 15);
        QCOMPARE(pdfText(tallBill).count(QRegularExpression(QStringLiteral("Item \\d{3}"))), 200);
    }

    // Every figure and heading of the bill stands whole, apart from its neighbours and on the
    // paper, on the narrow rolls and on the pages alike, for small bills up to lakh amounts.
    void figuresStandApartOnEveryPaper_data()
    {
        QTest::addColumn<PaperSize>("paper");
        QTest::addColumn<ReceiptBill>("bill");
        const QList<std::pair<const char *, ReceiptBill>> bills{
            {"small",
             billOf({{QStringLiteral("Tea Powder"), 1, 118, 18, QStringLiteral("0902")},
                     {QStringLiteral("Glucose Biscuits Family Pack"), 2, 51.63, 5, QStringLiteral("19053100")}})},
            {"four-digit",
             billOf({{QStringLiteral("Pressure Cooker 5 L"), 3, 2449.5, 18, QStringLiteral("7615")},
                     {QStringLiteral("Basmati Rice 25 kg"), 2.5, 1899, 5, QStringLiteral("1006")}})},
            {"lakh",
             billOf({{QStringLiteral("Split AC 1.5 Ton"), 10, 32450, 28, QStringLiteral("84151010")},
                     {QStringLiteral("Gold Chain 22 ct"), 96, 99999.99, 3, QStringLiteral("7113")}})},
        };
        const QList<std::pair<const char *, PaperSize>> papers{{"58 mm", PaperSize::mm58},
                                                               {"80 mm", PaperSize::mm80},
                                                               {"A5", PaperSize::a5},
                                                               {"A4", PaperSize::a4}};
        for (const auto &[paperName, paper] : papers) {
            for (const auto &[billName, bill] : bills)
                QTest::addRow("%s, %s", paperName, billName) << paper << bill;
        }
    }
    void figuresStandApartOnEveryPaper()
    {
        QFETCH(PaperSize, paper);
        QFETCH(ReceiptBill, bill);
        const QList<PdfWordPage> pages = pdfWordBoxes(buildPdf(bill, paper));
        QCOMPARE(pages.size(), 1);
        const QStringList clashes = pdfWordClashes(pages);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));

        // What the bill prints stands as a word of its own: every heading, the figures of every
        // line and of the GST table, the grand total.
        QStringList expected{QStringLiteral("Qty"),  QStringLiteral("Rate"),    QStringLiteral("Amount"),
                             QStringLiteral("HSN"),  QStringLiteral("Taxable"), QStringLiteral("CGST"),
                             QStringLiteral("SGST"), QStringLiteral("Total")};
        for (const CartItem &item : bill.items)
            expected << ReceiptBuilder::quantityText(item.quantity()) << ReceiptBuilder::amount(item.rate())
                     << ReceiptBuilder::amount(ReceiptBill::lineAmount(item));
        for (const GstSummaryRow &r : bill.gstSummary())
            expected << r.hsn << ReceiptBuilder::amount(r.taxable) << ReceiptBuilder::amount(r.cgst)
                     << ReceiptBuilder::amount(r.sgst) << ReceiptBuilder::amount(r.total());
        expected << ReceiptBuilder::amount(bill.grandTotal) << bill.customerGst;
        QStringList words;
        for (const PdfWord &w : pages.first().words)
            words << w.text;
        for (const QString &e : std::as_const(expected))
            QVERIFY2(words.contains(e), qPrintable(e + QStringLiteral("\n---\n") + wordsOf(pages)));

        // The date and its time on one line, in order.
        const QStringList date{QStringLiteral("28-May-2026"), QStringLiteral("10:48"), QStringLiteral("PM")};
        const qsizetype at = words.indexOf(date.first());
        QVERIFY2(at >= 0 && words.mid(at, 3) == date, qPrintable(wordsOf(pages)));
        const QList<PdfWord> &w = pages.first().words;
        QVERIFY2(qAbs(w[at].box.top() - w[at + 2].box.top()) < 1 && w[at].box.right() < w[at + 1].box.left()
                     && w[at + 1].box.right() < w[at + 2].box.left(),
                 qPrintable(wordsOf(pages)));
    }

    // Bills of ordinary shop sizes, a weighed one and the largest a counter makes, on every paper:
    // one page, no two words meeting, and every figure whole as a word of its own: each line's
    // quantity as sold (to the gram), rate and amount, the GST table's figures, the totals.
    void shopSizeBillsPrintWhole_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<PaperSize>("paper");
        const QList<std::pair<const char *, PaperSize>> papers{{"58 mm", PaperSize::mm58},
                                                               {"80 mm", PaperSize::mm80},
                                                               {"A5", PaperSize::a5},
                                                               {"A4", PaperSize::a4}};
        const auto bills = shopSizeBills();
        for (const auto &[paperName, paper] : papers) {
            for (int i = 0; i < bills.size(); ++i)
                QTest::addRow("%s, %s", paperName, bills[i].first) << i << paper;
        }
    }
    void shopSizeBillsPrintWhole()
    {
        QFETCH(int, index);
        QFETCH(PaperSize, paper);
        const ShopSizeBill c = shopSizeBills().at(index).second;
        const ReceiptBill bill = shopSizeReceipt(c);
        const QList<PdfWordPage> pages = pdfWordBoxes(buildPdf(bill, paper));
        QCOMPARE(pages.size(), 1);
        QStringList quantities;
        for (const ShopSizeLine &l : c.lines)
            quantities << l.quantityText;
        const QStringList clashes = pdfWordClashes(pages, quantities);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));

        QStringList expected;
        for (const ShopSizeLine &l : c.lines)
            expected << l.quantityText << ReceiptBuilder::amount(l.rate)
                     << ReceiptBuilder::paiseText(std::llround(l.quantity * l.rate * 100));
        // The GST table shows each row's taxable value, its halves and its total.
        auto rowTotal = [](const QString &taxable, const QString &gst) {
            return ReceiptBuilder::paiseText(shownPaise(taxable) + shownPaise(gst));
        };
        for (const QStringList &row : c.summary)
            expected << row[0] << row[2] << row[3] << row[4] << rowTotal(row[2], row[5]);
        expected << c.summaryTotal[0] << c.summaryTotal[3] << ReceiptBuilder::amount(bill.grandTotal);
        QStringList words;
        for (const PdfWord &w : pages.first().words)
            words << w.text;
        for (const QString &e : std::as_const(expected))
            QVERIFY2(words.contains(e), qPrintable(e + QStringLiteral("\n---\n") + wordsOf(pages)));
    }

    // The largest bill the counter can make, one line at 99,99,99,999.99 twice, on every paper
    // the PDF bill offers: one page, no two words meeting, every figure and every label whole as
    // words of their own ("Grand Total", never "Gra" over "nd").
    void largestBillPrintsWhole_data()
    {
        QTest::addColumn<PaperSize>("paper");
        QTest::addColumn<double>("gstRate");
        const QList<std::pair<const char *, PaperSize>> papers{{"58 mm", PaperSize::mm58},
                                                               {"80 mm", PaperSize::mm80},
                                                               {"112 mm", PaperSize::mm112},
                                                               {"A5", PaperSize::a5},
                                                               {"A4", PaperSize::a4}};
        for (const auto &[name, paper] : papers) {
            QTest::addRow("%s, 18 %% GST", name) << paper << 18.0;
            QTest::addRow("%s, no GST", name) << paper << 0.0;
        }
    }
    void largestBillPrintsWhole()
    {
        QFETCH(PaperSize, paper);
        QFETCH(double, gstRate);
        const ReceiptBill bill =
            billOf({{QStringLiteral("Gold Bars"), 2, 999999999.99, gstRate, QStringLiteral("7108")}});
        const QByteArray pdf = buildPdf(bill, paper);
        const QString layout = pdfText(pdf);
        const QList<PdfWordPage> pages = pdfWordBoxes(pdf);
        QCOMPARE(pages.size(), 1);
        const QStringList clashes = pdfWordClashes(pages);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n') + QStringLiteral("\n---\n") + layout));

        QStringList expected{QStringLiteral("Bill"),
                             QStringLiteral("No"),
                             QStringLiteral("S-24-25/10427"),
                             QStringLiteral("28-May-2026"),
                             QStringLiteral("Qty"),
                             QStringLiteral("Rate"),
                             QStringLiteral("Amount"),
                             QStringLiteral("Gold"),
                             QStringLiteral("Bars"),
                             QStringLiteral("2"),
                             QStringLiteral("999999999.99"),
                             QStringLiteral("1999999999.98"),
                             QStringLiteral("Subtotal"),
                             QStringLiteral("Grand"),
                             QStringLiteral("Total"),
                             QStringLiteral("Cash"),
                             QStringLiteral("Paid"),
                             QStringLiteral("Payment"),
                             bill.customerGst};
        const BillTotals totals = bill.totals();
        expected << ReceiptBuilder::amount(totals.subtotal);
        if (totals.gst.sign() > 0)
            expected << QStringLiteral("GST") << ReceiptBuilder::amount(totals.gst);
        for (const GstSummaryRow &r : bill.gstSummary())
            expected << QStringLiteral("HSN") << QStringLiteral("Taxable") << QStringLiteral("CGST")
                     << QStringLiteral("SGST") << r.hsn << ReceiptBuilder::amount(r.taxable)
                     << ReceiptBuilder::amount(r.cgst) << ReceiptBuilder::amount(r.sgst)
                     << ReceiptBuilder::amount(r.total());
        QStringList words;
        for (const PdfWord &w : pages.first().words)
            words << w.text;
        for (const QString &e : std::as_const(expected))
            QVERIFY2(words.contains(e), qPrintable(e + QStringLiteral("\n---\n") + layout));
        // Each amount as often as the bill prints it: the line's and the grand total, whole.
        QVERIFY2(words.count(QStringLiteral("1999999999.98")) >= 2, qPrintable(layout));
        QVERIFY2(layout.contains(QStringLiteral("Grand Total")), qPrintable(layout));
    }

    // A short bill keeps to one page: its last lines (the shop's footer) are not put alone on a
    // second one.
    void shortBillIsOnePage_data()
    {
        QTest::addColumn<PaperSize>("paper");
        QTest::newRow("A5") << PaperSize::a5;
        QTest::newRow("A4") << PaperSize::a4;
    }
    void shortBillIsOnePage()
    {
        QFETCH(PaperSize, paper);
        const QByteArray pdf = buildPdf(shopBill(), paper);
        QVERIFY2(pdfPageCount(pdf) == 1, qPrintable(pdfText(pdf, 2, 2)));
        const QString page = pdfTextSimplified(pdf);
        for (const QString &text :
             {QStringLiteral("Vale Traders"), QStringLiteral("Asha Traders"), QStringLiteral("Tea Powder 250 g"),
              QStringLiteral("0902"), QStringLiteral("Thank you for shopping with us")})
            QVERIFY2(page.contains(text), qPrintable(text + QStringLiteral("\n---\n") + page));
        const QList<PdfWordPage> words = pdfWordBoxes(pdf);
        const QStringList clashes = pdfWordClashes(words);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
    }

    // Each label of the bill's details keeps to one line beside its value where the row has room
    // ("Bill No" never "Bill" over "No"), with a customer or without.
    void billInfoLabelsKeepToOneLine_data()
    {
        QTest::addColumn<PaperSize>("paper");
        QTest::addColumn<bool>("customer");
        QTest::addColumn<bool>("valueBeside"); // else under its label: the narrowest roll
        for (const auto &[name, paper] : QList<std::pair<const char *, PaperSize>>{{"58 mm", PaperSize::mm58},
                                                                                   {"80 mm", PaperSize::mm80},
                                                                                   {"A5", PaperSize::a5}}) {
            QTest::addRow("%s, no customer", name) << paper << false << (paper != PaperSize::mm58);
            QTest::addRow("%s, customer", name) << paper << true << (paper != PaperSize::mm58);
        }
    }
    void billInfoLabelsKeepToOneLine()
    {
        QFETCH(PaperSize, paper);
        QFETCH(bool, customer);
        QFETCH(bool, valueBeside);
        ReceiptBill bill = sampleBill();
        bill.billNo = QStringLiteral("S-1042");
        if (!customer)
            bill.customerName.reset();
        const QList<PdfWordPage> pages = pdfWordBoxes(buildPdf(bill, paper));
        QVERIFY(!pages.isEmpty());
        const QList<PdfWord> &w = pages.first().words;
        qsizetype at = -1;
        for (qsizetype i = 0; i + 2 < w.size() && at < 0; ++i) {
            if (w[i].text == u"Bill" && w[i + 1].text == u"No")
                at = i;
        }
        QVERIFY2(at >= 0, qPrintable(wordsOf(pages)));
        // "Bill No", then its value on the same line.
        QVERIFY2(qAbs(w[at].box.top() - w[at + 1].box.top()) < 1 && w[at].box.right() < w[at + 1].box.left(),
                 qPrintable(wordsOf(pages)));
        QCOMPARE(w[at + 2].text, QStringLiteral("S-1042"));
        const bool beside = qAbs(w[at + 2].box.center().y() - w[at].box.center().y()) < 3;
        QVERIFY2(beside == valueBeside, qPrintable(wordsOf(pages)));
    }

    // A mark that reorders text, in any text of the bill's data, is left off the paper: the
    // figures after it read as written, on the rolls and on the pages.
    void bidiControlsLeftOffThePaper_data()
    {
        QTest::addColumn<PaperSize>("paper");
        QTest::addColumn<QString>("mark");
        const QList<std::pair<const char *, PaperSize>> papers{{"58 mm", PaperSize::mm58},
                                                               {"80 mm", PaperSize::mm80},
                                                               {"A5", PaperSize::a5}};
        const QList<std::pair<const char *, char16_t>> marks{{"right-to-left override", 0x202E},
                                                             {"right-to-left embedding", 0x202B},
                                                             {"right-to-left isolate", 0x2067}};
        for (const auto &[paperName, paper] : papers) {
            for (const auto &[markName, mark] : marks)
                QTest::addRow("%s, %s", paperName, markName) << paper << QString(QChar(mark));
        }
    }
    void bidiControlsLeftOffThePaper()
    {
        QFETCH(PaperSize, paper);
        QFETCH(QString, mark);
        ReceiptBill bill = sampleBill();
        bill.customerName = QStringLiteral("Asha ") + mark + QStringLiteral("00.05");
        bill.customerAddress = QStringLiteral("Door ") + mark + QStringLiteral("12-34");
        PosProduct p = bill.items.first().product();
        p.name = QStringLiteral("Soap ") + mark + QStringLiteral("75 g");
        bill.items.first() = CartItem(p, 1, 80);
        bill.billNo = QStringLiteral("S-") + mark + QStringLiteral("1042");
        const QByteArray pdf = buildPdf(bill, paper);
        const QString text = pdfTextSimplified(pdf);
        for (const QString &shown : {QStringLiteral("Asha 00.05"), QStringLiteral("Door 12-34"),
                                     QStringLiteral("Soap 75 g"), QStringLiteral("S-1042")})
            QVERIFY2(text.contains(shown), qPrintable(shown + QStringLiteral("\n---\n") + text));
        QVERIFY2(!text.contains(mark), qPrintable(text));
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
