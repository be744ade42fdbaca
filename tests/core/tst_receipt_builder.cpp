/*
 * Checks that ReceiptBuilder turns a ReceiptBill into the exact thermal printer stream: whole
 * sample slips byte for byte, and the layout rules for each roll width, invoice format, kind of
 * bill, payment line, wrap and rounding. Each test fills a bill, most often starting from
 * sampleBill(), passes it through build() with a PaperSize, and reads the result in one of three
 * ways: as bytes, as renderThermal() text with commands shown in brackets, or as plain lines from
 * thermalLines(). Expected streams are assembled by stream() from Cmd, Text and Line pieces, so a
 * byte-for-byte slip reads in the order it prints. Each _data slot adds rows that QTest runs one
 * by one through the slot of the same name, which fetches the row's columns with QFETCH.
 */
#include "core/printing/receipt_builder.h"
#include "core/base/money.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "receipt_fixtures.h"

#include <QtTest>

// Lets QTest keep BillKind in a data column and QFETCH read it back; kindsOfBill_data stores its
// kind this way.
Q_DECLARE_METATYPE(BillKind)

namespace {

// Pieces of an expected stream, written the way a receipt reads.
struct Piece
{
    // The bytes this piece adds to the expected stream. The subclasses only fill it in their
    // constructors, so copying a piece down to Piece inside stream() loses nothing.
    ThermalBytes v;
};
// Raw command bytes, taken exactly as listed.
struct Cmd : Piece
{
    Cmd(std::initializer_list<int> b) { v = b; }
};
// Each UTF-16 code unit of the decoded text becomes one element, so ASCII text maps one character
// to one value. No line end is added, which is why the GRAND TOTAL label is a Text and not a Line.
struct Text : Piece
{
    Text(const char *s)
    {
        for (QChar c : QString::fromUtf8(s))
            v.append(c.unicode());
    }
};
// A Text closed by a line feed, the way the builder ends each printed line.
struct Line : Text
{
    Line(const char *s)
        : Text(s)
    {
        v.append(0x0A);
    }
};

// Joins the pieces in the order given; an empty list gives an empty stream.
ThermalBytes stream(std::initializer_list<Piece> pieces)
{
    ThermalBytes out;
    for (const Piece &p : pieces)
        out += p.v;
    return out;
}

// Builds a slip with the printer config for the paper, 80 mm unless one is given; every byte-level
// check in this file goes through it.
ThermalBytes build(const ReceiptBill &bill, PaperSize paper = PaperSize::mm80)
{
    return ReceiptBuilder(PrinterConfig{paper}, bill).build();
}

// The built slip as printed lines with the command bytes left out. For example, the grand total
// reads as one line, padded label and amount together, though a size command sits between them in
// the bytes.
QStringList lines(const ReceiptBill &bill, PaperSize paper = PaperSize::mm80)
{
    return thermalLines(build(bill, paper));
}

// Replaces the sample items with one line of the product at its own rate. The grand total and cash
// paid are both rate times quantity, so for Ring at 118 and quantity 1 both are 118 and no Change
// or Due line follows Cash Paid.
ReceiptBill oneItemBill(const PosProduct &product, double quantity = 1, double discountPercent = 0)
{
    ReceiptBill b = sampleBill();
    b.items = {CartItem(product, quantity, product.rate, discountPercent)};
    b.grandTotal = product.rate * quantity;
    b.cashPaid = b.grandTotal;
    return b;
}

// The sample bill with every optional text shown and the text given put in one of them.
ReceiptBill withDataText(const QString &field, const QString &text)
{
    // Every optional text gets a value first, so whichever field the row names is printed, and the
    // laden and clean builds differ only in that one text.
    ReceiptBill b = sampleBill();
    b.session.billHeading1 = QStringLiteral("MG Road");
    b.session.companyGst = QStringLiteral("29AAACS1234F1Z5");
    b.customerPhone = QStringLiteral("9876543210");
    b.customerAddress = QStringLiteral("Shop 4");
    b.customerGst = QStringLiteral("29AAACV1234F1Z5");
    b.onlinePaid = 50;
    b.onlineBankName = QStringLiteral("HDFC");
    // A sale return, so the line that prints againstBillNo appears; the tag branch turns it back
    // into a sale.
    b.kind = BillKind::saleReturn;
    b.againstBillNo = QStringLiteral("S-1001");
    // A copy of the first product: the product, unit and hsn entries in the map point into this
    // copy, not into the cart item.
    PosProduct product = b.items.first().product();
    // Maps each row name of dataTextsDriveNoCommand and longWordsPrintWhole to the member that
    // receives the text. The field given must be a key here, or customer or tag.
    const QHash<QString, QString *> texts{
        {"company", &b.session.companyName},
        {"heading", &b.session.billHeading1},
        {"company GSTIN", &b.session.companyGst},
        {"cashier", &b.session.userName},
        {"bill no", &b.billNo},
        {"phone", &b.customerPhone},
        {"address", &b.customerAddress},
        {"customer GSTIN", &b.customerGst},
        {"bank", &b.onlineBankName},
        {"printer footer", &b.footerText},
        {"page footer", &b.session.pageFooter},
        {"bill returned", &b.againstBillNo},
        {"product", &product.name},
        {"unit", &product.unit},
        {"hsn", &product.hsn},
    };
    // customerName is set directly, not through a QString pointer; framesWithNothingOptional
    // clears it with reset().
    if (field == u"customer") {
        b.customerName = text;
    } else if (field == u"tag") {
        b.kind = BillKind::sale; // a tag heads only a sale
        b.documentTag = text;
    } else {
        *texts.value(field) = text;
    }
    // Rebuilds the cart line from the edited copy, quantity 1 at the product's rate, so that
    // product, unit and HSN texts reach the slip; without this step, edits to the copy would never
    // print.
    b.items.first() = CartItem(product, 1, product.rate);
    return b;
}

// The GST summary of a slip read back, its words that carry digits in order, against the
// figures it must print: each row's HSN code, rate, taxable value, CGST, SGST and GST, the
// total's empty code and rate, then its figures. The narrow summary prints no heads.
void verifyGstSummaryReadsBack(const QStringList &out, PaperSize paper, const QList<QStringList> &rows)
{
    // w is the roll's character width. The summary ends at the first full '=' line of that width
    // after its title.
    const int w = PrinterConfig{paper}.thermalLineWidth();
    const QString all = out.join(u'\n');
    // from > 0 also fails when the title is missing, since indexOf then gives -1.
    const qsizetype from = out.indexOf(QStringLiteral("GST SUMMARY"));
    QVERIFY2(from > 0, qPrintable(all));
    QStringList printed;
    static const QRegularExpression digit(QStringLiteral("\\d"));
    // Takes only the lines strictly between the title and that '=' line. The column heads, the '-'
    // divider and the word Total carry no digit, so they drop out. What remains are the codes,
    // rates and figures, in print order.
    for (const QString &l : out.mid(from + 1, out.indexOf(QString(w, u'='), from) - from - 1)) {
        for (const QString &word : l.split(u' ', Qt::SkipEmptyParts)) {
            // A trailing % is chopped, so the 80 mm rate 18% and the 58 mm rate 18 both match the
            // expected cell 18.
            if (word.contains(digit))
                printed << (word.endsWith(u'%') ? word.chopped(1) : word);
        }
    }
    QStringList expected;
    for (const QStringList &row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            // Empty cells, such as the total row's code and rate, are skipped. On 58 mm only cells
            // 0, 1, 2 and 5 are expected (code, rate, taxable and GST), since that summary has no
            // CGST or SGST columns. So a row 7113, 18, 67.80, 6.10, 6.10, 12.20 reads back there
            // as 7113 18 67.80 12.20.
            if (!row[i].isEmpty() && (paper != PaperSize::mm58 || i < 3 || i == 5))
                expected << row[i];
        }
    }
    // On failure, prints the words read, joined by |, above the whole slip.
    QVERIFY2(printed == expected, qPrintable(printed.join(u'|') + QStringLiteral("\n---\n") + all));
}

} // namespace

// QTest runs each private slot as a test. A slot named x_data supplies the rows for slot x, and a
// failing QVERIFY or QCOMPARE returns from the slot at once.
class TestReceiptBuilder : public QObject
{
    Q_OBJECT

private slots:
    // The printer setup's sample bill, byte for byte.
    void sampleBill80mm()
    {
        // The 48-character slip. The 12-character shop name fits in half the width, so it sits
        // between the two size commands. Bill No and the date share a line: 15 + 13 blanks + 20 =
        // 48. The GRAND TOTAL label is padded to 48 - 6 = 42 so the enlarged amount ends at the
        // edge. The summary splits tax-inclusive lines: 80 / 1.18 gives 67.80 taxable and 12.20
        // GST, halved to 6.10; 120 / 1.12 gives 107.14 and 12.86, halved to 6.43. Then 174.94 +
        // 25.06 = 200.00.
        const ThermalBytes expected = stream({
            Cmd{0x1B, 0x40},
            Cmd{0x1D, 0x4C, 0x00, 0x00},
            Cmd{0x1B, 0x20, 0x00},
            Cmd{0x1B, 0x61, 0x00},
            Cmd{0x1B, 0x45, 0x01},
            Cmd{0x1B, 0x61, 0x01},
            Cmd{0x1D, 0x21, 0x11},
            Line{"Sample Store"},
            Cmd{0x1D, 0x21, 0x00},
            Cmd{0x1B, 0x61, 0x00},
            Line{"================================================"},
            Cmd{0x1B, 0x61, 0x01},
            Line{"TAX INVOICE"},
            Cmd{0x1B, 0x61, 0x00},
            Line{"================================================"},
            Line{"Bill No: SAMPLE             05-Mar-2025 02:07 PM"},
            Line{"Cashier:                                  Sample"},
            Line{"------------------------------------------------"},
            Line{"Bill To:"},
            Line{"  Sample Customer"},
            Line{"------------------------------------------------"},
            Line{"# Item                                    Amount"},
            Line{"------------------------------------------------"},
            Line{"1. Sample Item                             80.00"},
            Line{"   1 PCS x 80.00                         GST 18%"},
            Line{"   HSN: 7113"},
            Line{"2. Thermal Test Product                   120.00"},
            Line{"   1 PCS x 120.00                        GST 12%"},
            Line{"   HSN: 9988"},
            Line{"------------------------------------------------"},
            Line{"Items:                                         2"},
            Line{"Subtotal:                                 174.94"},
            Line{"GST:                                       25.06"},
            Line{"------------------------------------------------"},
            Text{"GRAND TOTAL:                              "},
            Cmd{0x1D, 0x21, 0x01},
            Line{"200.00"},
            Cmd{0x1D, 0x21, 0x00},
            Cmd{0x1B, 0x45, 0x01},
            Line{"================================================"},
            Line{"Cash Paid:                                200.00"},
            Line{"------------------------------------------------"},
            Line{"GST SUMMARY"},
            Line{"HSN    Rate  Taxable   CGST   SGST     GST"},
            Line{"7113    18%    67.80   6.10   6.10   12.20"},
            Line{"9988    12%   107.14   6.43   6.43   12.86"},
            Line{"------------------------------------------------"},
            Line{"Total         174.94  12.53  12.53   25.06"},
            Line{"================================================"},
            Cmd{0x1B, 0x61, 0x01},
            Line{"Thank You! Visit Again"},
            Cmd{0x1B, 0x61, 0x00},
            Line{"================================================"},
            Cmd{0x1D, 0x56, 0x42, 0x00},
        });
        // Comparing the rendered texts first makes a mismatch fail with a readable diff; the byte
        // comparison then checks the exact stream.
        const ThermalBytes actual = build(sampleBill(), PaperSize::mm80);
        QCOMPARE(renderThermal(actual), renderThermal(expected));
        QCOMPARE(actual, expected);
    }

    void sampleBill58mm()
    {
        // The 32-character slip. The name stays at normal size although it would fit half the
        // roll, and there is no '# Item' head. Bill No and the date take two lines, since 15 + 1 +
        // 20 = 36 exceeds 32. The second item's name wraps at a word onto an indented line. The
        // GST summary keeps only code, rate without %, taxable and GST.
        const ThermalBytes expected = stream({
            Cmd{0x1B, 0x40},
            Cmd{0x1D, 0x4C, 0x00, 0x00},
            Cmd{0x1B, 0x20, 0x00},
            Cmd{0x1B, 0x61, 0x00},
            Cmd{0x1B, 0x45, 0x01},
            Cmd{0x1B, 0x61, 0x01},
            Line{"Sample Store"},
            Cmd{0x1B, 0x61, 0x00},
            Line{"================================"},
            Cmd{0x1B, 0x61, 0x01},
            Line{"TAX INVOICE"},
            Cmd{0x1B, 0x61, 0x00},
            Line{"================================"},
            Line{"Bill No: SAMPLE"},
            Line{"            05-Mar-2025 02:07 PM"},
            Line{"Cashier:                  Sample"},
            Line{"--------------------------------"},
            Line{"Bill To:"},
            Line{"  Sample Customer"},
            Line{"--------------------------------"},
            Line{"1. Sample Item             80.00"},
            Line{"   1 PCS x 80.00         GST 18%"},
            Line{"   HSN: 7113"},
            Line{"2. Thermal Test           120.00"},
            Line{"   Product"},
            Line{"   1 PCS x 120.00        GST 12%"},
            Line{"   HSN: 9988"},
            Line{"--------------------------------"},
            Line{"Items:                         2"},
            Line{"Subtotal:                 174.94"},
            Line{"GST:                       25.06"},
            Line{"--------------------------------"},
            Text{"GRAND TOTAL:              "},
            Cmd{0x1D, 0x21, 0x01},
            Line{"200.00"},
            Cmd{0x1D, 0x21, 0x00},
            Cmd{0x1B, 0x45, 0x01},
            Line{"================================"},
            Line{"Cash Paid:                200.00"},
            Line{"--------------------------------"},
            Line{"GST SUMMARY"},
            Line{"HSN     %   Taxable      GST"},
            Line{"7113   18     67.80    12.20"},
            Line{"9988   12    107.14    12.86"},
            Line{"--------------------------------"},
            Line{"Total        174.94    25.06"},
            Line{"================================"},
            Cmd{0x1B, 0x61, 0x01},
            Line{"Thank You! Visit Again"},
            Cmd{0x1B, 0x61, 0x00},
            Line{"================================"},
            Cmd{0x1D, 0x56, 0x42, 0x00},
        });
        // Same two comparisons as the 80 mm slip, rendered text first.
        const ThermalBytes actual = build(sampleBill(), PaperSize::mm58);
        QCOMPARE(renderThermal(actual), renderThermal(expected));
        QCOMPARE(actual, expected);
    }

    // The shop details are off, there is no customer, no cashier, a blank footer and no items. The
    // slip still opens with the same setup bytes, goes straight to the title, which reads RETAIL
    // INVOICE, and ends with its closing frame and cut.
    void framesWithNothingOptional()
    {
        ReceiptBill b = sampleBill();
        b.showShopDetails = false;
        b.customerName.reset();
        b.session.userName.clear();
        // Blanks only, so the footer counts as empty instead of printing a blank line.
        b.footerText = QStringLiteral("   ");
        b.items.clear();
        b.grandTotal = 0;
        b.cashPaid = 0;
        const ThermalBytes s = build(b);
        const ThermalBytes start =
            stream({Cmd{0x1B, 0x40}, Cmd{0x1D, 0x4C, 0x00, 0x00}, Cmd{0x1B, 0x20, 0x00}, Cmd{0x1B, 0x61, 0x00},
                    Cmd{0x1B, 0x45, 0x01}, Cmd{0x1B, 0x61, 0x01}, Line{"RETAIL INVOICE"}});
        // The slip must begin with exactly these bytes; first() takes the same number of bytes
        // from the built stream.
        QCOMPARE(s.first(start.size()), start);
        // No footer lines, yet the centred block, its divider and the cut stay.
        const ThermalBytes end = stream(
            {Line{"================================================"}, Cmd{0x1B, 0x61, 0x01}, Cmd{0x1B, 0x61, 0x00},
             Line{"================================================"}, Cmd{0x1D, 0x56, 0x42, 0x00}});
        // Compared as rendered text, so a mismatch shows the commands in brackets.
        QCOMPARE(renderThermal(s.last(end.size())), renderThermal(end));
        // The divider after the bill line stands without a customer or cashier.
        const QStringList l = thermalLines(s);
        // The expression finds the Bill No line, which also holds the date. The next line must be
        // the full 48-character '-' divider.
        QCOMPARE(l.at(l.indexOf(QRegularExpression(QStringLiteral("^Bill No: SAMPLE .*"))) + 1), QString(48, u'-'));
    }

    // The session's page footer lines take the place of the default thanks line. The first is
    // trimmed of its blanks and the second follows on its own line, both inside the centred block
    // before the closing '=' line and the cut.
    void footerPrefersSessionLines()
    {
        ReceiptBill b = sampleBill();
        b.session.pageFooter = QStringLiteral("  Goods once sold  ");
        b.session.pageFooter2 = QStringLiteral("E&OE");
        const QString r = renderThermal(build(b));
        QVERIFY(r.endsWith(QStringLiteral("[1B 61 01]Goods once sold\nE&OE\n[1B 61 00]") + QString(48, u'=')
                           + QStringLiteral("\n[1D 56 42 00]")));
        QVERIFY(!r.contains(QStringLiteral("Thank You")));
    }

    // Each row gives the paper, the company name, the line width and whether the name prints
    // double size. The name is doubled only when it fits in half the line: 24 of 48 is doubled and
    // 25 is not; on 112 mm, 32 of 64 is and 33 is not. 58 mm keeps even a four-letter name at
    // normal size. A4 and legal print 48 characters, like 80 mm.
    void lineWidthsAndShopBlock_data()
    {
        QTest::addColumn<PaperSize>("paper");
        QTest::addColumn<QString>("company");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("doubleSize");
        QTest::newRow("80mm, 24 characters") << PaperSize::mm80 << QString(24, u'A') << 48 << true;
        QTest::newRow("80mm, 25 characters") << PaperSize::mm80 << QString(25, u'A') << 48 << false;
        QTest::newRow("112mm, 32 characters") << PaperSize::mm112 << QString(32, u'B') << 64 << true;
        QTest::newRow("112mm, 33 characters") << PaperSize::mm112 << QString(33, u'B') << 64 << false;
        QTest::newRow("58mm, short name") << PaperSize::mm58 << QStringLiteral("Shop") << 32 << false;
        QTest::newRow("a4 prints 48") << PaperSize::a4 << QStringLiteral("Shop") << 48 << true;
        QTest::newRow("legal prints 48") << PaperSize::legal << QStringLiteral("Shop") << 48 << true;
    }

    // Checks the shop block's order: trimmed name, heading 1, heading 3, then 'GSTIN: ' with the
    // trimmed code, all centred and closed by a '=' line of the roll's width.
    void lineWidthsAndShopBlock()
    {
        QFETCH(PaperSize, paper);
        QFETCH(QString, company);
        QFETCH(int, width);
        QFETCH(bool, doubleSize);
        ReceiptBill b = sampleBill();
        // The blanks around the name and the heading check that both are trimmed, and that the
        // name's length is judged after trimming.
        b.session.companyName = QStringLiteral("  ") + company + QStringLiteral(" ");
        b.session.companyGst = QStringLiteral(" 29ABCDE1234F1Z5 ");
        b.session.billHeading1 = QStringLiteral(" MG Road ");
        b.session.billHeading3 = QStringLiteral("Bengaluru");
        const QString r = renderThermal(build(b, paper));
        const QString shop = QStringLiteral("[1B 61 01]")
            + (doubleSize ? QStringLiteral("[1D 21 11]") + company + QStringLiteral("\n[1D 21 00]") : company + u'\n')
            + QStringLiteral("MG Road\nBengaluru\nGSTIN: 29ABCDE1234F1Z5\n[1B 61 00]") + QString(width, u'=') + u'\n';
        QVERIFY2(r.contains(shop), qPrintable(r));
        // The '# Item' column head appears only on rolls at least 48 characters wide, so never on
        // 58 mm.
        QCOMPARE(r.contains(QStringLiteral("# Item")), width >= 48);
        QVERIFY(r.contains(u'\n' + QString(width, u'-') + u'\n'));
        // A '-' run one longer than the width would mean a divider wider than the roll.
        QVERIFY(!r.contains(QString(width + 1, u'-')));
    }

    // The columns are the format asked for, the product's GST rate, the customer's GSTIN and
    // whether GST details show, then the expected title and whether the 'GST 18%' suffix, the HSN
    // line and the summary appear. In auto mode, a GST rate or a non-blank customer GSTIN makes a
    // tax invoice, and a GSTIN of two blanks counts as none. Retail drops suffix, HSN and summary
    // even at 18%. With GST details off, a tax invoice keeps the suffix but prints no HSN or
    // summary. At 0%, no summary prints, though the HSN line stays.
    void invoiceFormat_data()
    {
        QTest::addColumn<InvoiceFormat>("format");
        QTest::addColumn<double>("gstRate");
        QTest::addColumn<QString>("customerGst");
        QTest::addColumn<bool>("showGst");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("suffix");
        QTest::addColumn<bool>("hsn");
        QTest::addColumn<bool>("summary");
        QTest::newRow("auto with GST") << InvoiceFormat::auto_ << 18.0 << QString() << true << "TAX INVOICE" << true
                                       << true << true;
        QTest::newRow("retail with GST") << InvoiceFormat::retail << 18.0 << QString() << true << "RETAIL INVOICE"
                                         << false << false << false;
        QTest::newRow("tax, GST details off")
            << InvoiceFormat::tax << 18.0 << QString() << false << "TAX INVOICE" << true << false << false;
        QTest::newRow("auto without GST") << InvoiceFormat::auto_ << 0.0 << QStringLiteral("  ") << true
                                          << "RETAIL INVOICE" << false << false << false;
        QTest::newRow("auto, customer GSTIN") << InvoiceFormat::auto_ << 0.0 << QStringLiteral("29XYZ") << true
                                              << "TAX INVOICE" << false << true << false;
        QTest::newRow("tax without GST") << InvoiceFormat::tax << 0.0 << QString() << true << "TAX INVOICE" << false
                                         << true << false;
    }

    void invoiceFormat()
    {
        QFETCH(InvoiceFormat, format);
        QFETCH(double, gstRate);
        QFETCH(QString, customerGst);
        QFETCH(bool, showGst);
        QFETCH(QString, title);
        QFETCH(bool, suffix);
        QFETCH(bool, hsn);
        QFETCH(bool, summary);
        // Ring at 118 including 18% GST, HSN 7113. The suffix check looks for 'GST 18%', so at a
        // 0% rate that line cannot match, whatever the format.
        ReceiptBill b = oneItemBill(sampleProduct(1, QStringLiteral("Ring"), 118, gstRate, QStringLiteral("7113")));
        b.invoiceFormat = format;
        b.customerGst = customerGst;
        b.showGstDetails = showGst;
        const QStringList l = lines(b);
        QVERIFY(l.contains(title));
        QCOMPARE(l.contains(QStringLiteral("   1 PCS x 118.00                        GST 18%")), suffix);
        QCOMPARE(l.contains(QStringLiteral("   HSN: 7113")), hsn);
        QCOMPARE(l.contains(QStringLiteral("GST SUMMARY")), summary);
        // A tax invoice with GST details keeps the "-" divider before the summary, even an empty one.
        const qsizetype cash = l.indexOf(QRegularExpression(QStringLiteral("^Cash Paid:.*")));
        // cash + 1 is the line right after Cash Paid, since the bill is paid in full at 118 and no
        // Change or Due line comes between.
        const bool divider = l.at(cash + 1) == QString(48, u'-');
        QCOMPARE(divider, showGst && title == QStringLiteral("TAX INVOICE"));
        // With no summary, the divider is followed directly by the '=' border.
        if (divider && !summary)
            QCOMPARE(l.at(cash + 2), QString(48, u'='));
    }

    // Each row gives cash, online amount, bank name and grand total, then the payment lines
    // expected after the '=' under the grand total. A gap within half a paisa prints neither
    // change nor due: paying 100 against 99.996 or 100.004 shows only Cash Paid. 200 cash and 50
    // online against 230 leaves 20.00 change, with the bank named in the Online label. 100 online
    // with no bank reads 'Online Paid:' and leaves 0.01 due. Nothing paid shows only Due, for the
    // full 150.
    void changeAndDue_data()
    {
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("online");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<double>("grandTotal");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("within 0.005") << 100.0 << 0.0 << QString() << 99.996
                                      << QStringList{"Cash Paid:                                100.00"};
        QTest::newRow("due within 0.005")
            << 100.0 << 0.0 << QString() << 100.004 << QStringList{"Cash Paid:                                100.00"};
        QTest::newRow("nothing paid") << 0.0 << 0.0 << QString() << 150.0
                                      << QStringList{"Due:                                      150.00"};
        QTest::newRow("change") << 200.0 << 50.0 << QStringLiteral("HDFC") << 230.0
                                << QStringList{"Cash Paid:                                200.00",
                                               "Online (HDFC):                             50.00",
                                               "Change:                                    20.00"};
        QTest::newRow("part paid online") << 0.0 << 100.0 << QString() << 100.01
                                          << QStringList{"Online Paid:                              100.00",
                                                         "Due:                                        0.01"};
    }

    void changeAndDue()
    {
        QFETCH(double, cash);
        QFETCH(double, online);
        QFETCH(QString, bank);
        QFETCH(double, grandTotal);
        QFETCH(QStringList, expected);
        ReceiptBill b = sampleBill();
        b.cashPaid = cash;
        b.onlinePaid = online;
        b.onlineBankName = bank;
        b.grandTotal = grandTotal;
        // GST details are off, so no summary divider follows the payment lines and the next '='
        // line closes them.
        b.showGstDetails = false;
        const QStringList l = lines(b);
        // from is the line after the first full '=' line that follows GRAND TOTAL. The expected
        // lines and then the closing '=' must come next, so an extra payment line fails the
        // comparison.
        const qsizetype from =
            l.indexOf(QString(48, u'='), l.indexOf(QRegularExpression(QStringLiteral("^GRAND TOTAL:.*")))) + 1;
        QCOMPARE(l.mid(from, expected.size() + 1), expected + QStringList{QString(48, u'=')});
    }

    // Discount and round-off print under GST in that order, each with its sign, before the '-'
    // divider. 174.94 + 25.06 - 5.00 - 0.40 = 194.60, the figure after the size command on the
    // GRAND TOTAL line.
    void discountAndRoundOff()
    {
        ReceiptBill b = sampleBill();
        b.discount = 5;
        b.roundOff = -0.40;
        b.grandTotal = 194.60;
        const QStringList l = lines(b);
        const qsizetype sub = l.indexOf(QStringLiteral("Subtotal:                                 174.94"));
        QVERIFY(sub > 0);
        QCOMPARE(l.mid(sub + 1, 4),
                 (QStringList{QStringLiteral("GST:                                       25.06"),
                              QStringLiteral("Discount:                                  -5.00"),
                              QStringLiteral("Round Off:                                 -0.40"), QString(48, u'-')}));
        QVERIFY(renderThermal(build(b)).contains(
            QStringLiteral("GRAND TOTAL:                              [1D 21 01]194.60\n")));
    }

    void itemLines()
    {
        // Tea with sub-unit PKT and qtyPerUnit 10, sold as 1.5 at 12.00 with 10% off: 1.5 x 12.00
        // = 18.00, less 10% is 16.20. With 12.5% GST included, 16.20 / 1.125 = 14.40 taxable and
        // 1.80 GST, which halves to 0.90 each.
        PosProduct box = sampleProduct(1, QStringLiteral("Tea"), 120, 12.5, QStringLiteral("09023010"));
        box.subUnit = QStringLiteral("PKT");
        box.qtyPerUnit = 10;
        ReceiptBill b = sampleBill();
        b.items = {CartItem(box, 1.5, 12, 10, true),
                   CartItem(sampleProduct(2, QStringLiteral("Supercalifragilisticexpialidocious-extra-long"), 10, 0,
                                          {}),
                            2, 10)};
        // 16.20 + 20.00 = 36.20, paid with 40.
        b.grandTotal = 36.2;
        b.cashPaid = 40;
        const QStringList wide = lines(b);
        const qsizetype first = wide.indexOf(QStringLiteral("1. Tea                                     16.20"));
        QVERIFY(first > 0);
        // The detail line shows the quantity 1.5 to two places, the sub-unit and its rate, then
        // the HSN line and the line's discount percent.
        QCOMPARE(wide.mid(first + 1, 3),
                 (QStringList{QStringLiteral("   1.50 PKT x 12.00                    GST 12.5%"),
                              QStringLiteral("   HSN: 09023010"), QStringLiteral("   Discount: 10%")}));
        // A word too long to share the first line: the number alone with the amount, then the
        // word on lines of w - 12, its rest under it.
        const qsizetype second = wide.indexOf(QStringLiteral("2.                                         20.00"));
        QVERIFY(second > 0);
        // At 48 characters the word gets 48 - 12 = 36: the 34 letters plus '-e', then 'xtra-long'
        // on the next line under the same indent.
        QCOMPARE(wide.at(second + 1), QStringLiteral("   Supercalifragilisticexpialidocious-e"));
        QCOMPARE(wide.at(second + 2), QStringLiteral("   xtra-long"));
        // A 0% product's quantity line has no GST suffix and is padded with blanks to the full
        // width.
        QCOMPARE(wide.at(second + 3), QStringLiteral("   2 PCS x 10.00").leftJustified(48));
        // The summary cuts the 8-digit HSN to 6 characters on 80 mm and to 5 on 58 mm. On 58 mm
        // the rate loses its % and the row drops CGST and SGST.
        QVERIFY(wide.contains(QStringLiteral("090230 12.5%    14.40   0.90   0.90    1.80")));
        QVERIFY(lines(b, PaperSize::mm58).contains(QStringLiteral("09023 12.5     14.40     1.80")));
    }

    // On 58 mm the name wraps at words under 'Bill To:', with the two-blank indent counted in the
    // 32. Phone and GSTIN follow on lines of their own. The address wraps with 'Addr: ' repeated
    // on each piece.
    void customerBlock()
    {
        ReceiptBill b = sampleBill();
        b.customerName = QStringLiteral("Venkata Subramanian Enterprises and Sons Private Limited");
        b.customerPhone = QStringLiteral("9876543210");
        // The leading blank is kept, which is why the expected line has two blanks after 'GSTIN:';
        // the company GSTIN in lineWidthsAndShopBlock is trimmed.
        b.customerGst = QStringLiteral(" 29AAACV1234F1Z5");
        b.customerAddress = QStringLiteral("No 42, Second Cross, Malleshwaram West, Bengaluru 560003");
        const QStringList l = lines(b, PaperSize::mm58);
        const qsizetype at = l.indexOf(QStringLiteral("Bill To:"));
        QCOMPARE(l.mid(at + 1, 8),
                 (QStringList{QStringLiteral("  Venkata Subramanian"), QStringLiteral("  Enterprises and Sons Private"),
                              QStringLiteral("  Limited"), QStringLiteral("Phone: 9876543210"),
                              QStringLiteral("GSTIN:  29AAACV1234F1Z5"), QStringLiteral("Addr: No 42, Second Cross,"),
                              QStringLiteral("Addr: Malleshwaram West,"), QStringLiteral("Addr: Bengaluru 560003")}));
        // With the name empty the 'Bill To:' head is not printed, although phone, GSTIN and
        // address are still set.
        b.customerName = QString();
        QVERIFY(!lines(b).contains(QStringLiteral("Bill To:")));
    }

    // On a sale, a tag is upper-cased and printed centred above the title with its own '=' line;
    // the usual TAX INVOICE title still follows it.
    void documentTag()
    {
        ReceiptBill b = sampleBill();
        b.documentTag = QStringLiteral("Sale Return");
        QVERIFY(renderThermal(build(b)).contains(QStringLiteral("[1B 61 01]SALE RETURN\n[1B 61 00]") + QString(48, u'=')
                                                 + QStringLiteral("\n[1B 61 01]TAX INVOICE\n")));
    }

    // No text from the server, the settings or the bill reaches the printer as a command: only
    // the layout's own commands and line ends drive it, on every text of the receipt, and a text
    // is laid out as it prints, without the characters that are dropped.
    void dataTextsDriveNoCommand_data()
    {
        // One row per field name that withDataText accepts.
        QTest::addColumn<QString>("field");
        for (const char *field : {"company", "heading", "company GSTIN", "cashier", "bill no", "customer", "phone",
                                  "address", "customer GSTIN", "bank", "printer footer", "page footer", "bill returned",
                                  "product", "unit", "hsn", "tag"})
            QTest::newRow(field) << QString::fromLatin1(field);
    }

    void dataTextsDriveNoCommand()
    {
        QFETCH(QString, field);
        // Each field is checked on a wide and a narrow roll, as wrapping and column widths differ
        // between them.
        for (const PaperSize paper : {PaperSize::mm80, PaperSize::mm58}) {
            // laden carries the command-laden text, and clean carries the text it prints as. The
            // two slips are built from bills that differ only there.
            const ThermalBytes laden = build(withDataText(field, commandLadenText()), paper);
            const ThermalBytes clean = build(withDataText(field, commandLadenTextAsPrinted()), paper);
            verifyDataDrivesNoCommand(laden, clean);
            // Laid out as the text it prints as: its columns stay aligned.
            QCOMPARE(renderThermal(laden), renderThermal(clean));
            // Stops at the first failing roll so the report shows one failure for the row.
            if (QTest::currentTestFailed())
                return;
        }
    }

    // A sale return is headed as one, names the bill it returns and reads what it paid back as a
    // refund: the slip of a credit note, byte for byte.
    void saleReturnSlip()
    {
        // The sample bill with kind, tag, returned bill and a cash refund of 150 set.
        ReceiptBill b = sampleBill();
        b.kind = BillKind::saleReturn;
        b.documentTag = QStringLiteral("SALE RETURN");
        b.againstBillNo = QStringLiteral("S-1001");
        b.againstBillDate = DateTime(QDateTime(QDate(2026, 12, 10), QTime(18, 30)));
        b.cashPaid = 150;
        // Compared with the sale slip, the tag SALE RETURN stands in the title's place, and an
        // Against line with the returned bill's number and date follows Bill No. The cash paid
        // reads as 'Refund (Cash):' with no Due line, although 150 is short of 200.
        const ThermalBytes expected = stream({
            Cmd{0x1B, 0x40},
            Cmd{0x1D, 0x4C, 0x00, 0x00},
            Cmd{0x1B, 0x20, 0x00},
            Cmd{0x1B, 0x61, 0x00},
            Cmd{0x1B, 0x45, 0x01},
            Cmd{0x1B, 0x61, 0x01},
            Cmd{0x1D, 0x21, 0x11},
            Line{"Sample Store"},
            Cmd{0x1D, 0x21, 0x00},
            Cmd{0x1B, 0x61, 0x00},
            Line{"================================================"},
            Cmd{0x1B, 0x61, 0x01},
            Line{"SALE RETURN"},
            Cmd{0x1B, 0x61, 0x00},
            Line{"================================================"},
            Line{"Bill No: SAMPLE             05-Mar-2025 02:07 PM"},
            Line{"Against: S-1001, 10 Dec 2026"},
            Line{"Cashier:                                  Sample"},
            Line{"------------------------------------------------"},
            Line{"Bill To:"},
            Line{"  Sample Customer"},
            Line{"------------------------------------------------"},
            Line{"# Item                                    Amount"},
            Line{"------------------------------------------------"},
            Line{"1. Sample Item                             80.00"},
            Line{"   1 PCS x 80.00                         GST 18%"},
            Line{"   HSN: 7113"},
            Line{"2. Thermal Test Product                   120.00"},
            Line{"   1 PCS x 120.00                        GST 12%"},
            Line{"   HSN: 9988"},
            Line{"------------------------------------------------"},
            Line{"Items:                                         2"},
            Line{"Subtotal:                                 174.94"},
            Line{"GST:                                       25.06"},
            Line{"------------------------------------------------"},
            Text{"GRAND TOTAL:                              "},
            Cmd{0x1D, 0x21, 0x01},
            Line{"200.00"},
            Cmd{0x1D, 0x21, 0x00},
            Cmd{0x1B, 0x45, 0x01},
            Line{"================================================"},
            Line{"Refund (Cash):                            150.00"},
            Line{"------------------------------------------------"},
            Line{"GST SUMMARY"},
            Line{"HSN    Rate  Taxable   CGST   SGST     GST"},
            Line{"7113    18%    67.80   6.10   6.10   12.20"},
            Line{"9988    12%   107.14   6.43   6.43   12.86"},
            Line{"------------------------------------------------"},
            Line{"Total         174.94  12.53  12.53   25.06"},
            Line{"================================================"},
            Cmd{0x1B, 0x61, 0x01},
            Line{"Thank You! Visit Again"},
            Cmd{0x1B, 0x61, 0x00},
            Line{"================================================"},
            Cmd{0x1D, 0x56, 0x42, 0x00},
        });
        const ThermalBytes actual = build(b, PaperSize::mm80);
        QCOMPARE(renderThermal(actual), renderThermal(expected));
        QCOMPARE(actual, expected);
    }

    // Each kind is headed as the reports name it; a purchase names its supplier as the one the
    // bill is from; a return reads what it paid back as a refund, and nothing when it paid none.
    void kindsOfBill_data()
    {
        QTest::addColumn<BillKind>("kind");
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("online");
        QTest::addColumn<bool>("againstDated");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // twoColumns builds the expected lines at 48 characters; these labels and figures fit on
        // one line there.
        const QString refundOnline = ReceiptBuilder::twoColumns("Refund (HDFC):", "200.00", 48);
        const QString cashier = ReceiptBuilder::twoColumns("Cashier:", "Sample", 48);
        const QString enteredBy = ReceiptBuilder::twoColumns("Entered by:", "Sample", 48);
        // A purchase's paper goes to the supplier: no thanks for shopping, and its maker entered it.
        QTest::newRow("purchase") << BillKind::purchase << 100.0 << 0.0 << true
                                  << QStringList{"PURCHASE",
                                                 "Bill From:", ReceiptBuilder::twoColumns("Cash Paid:", "100.00", 48),
                                                 ReceiptBuilder::twoColumns("Due:", "100.00", 48), enteredBy}
                                  << QStringList{"TAX INVOICE", "Bill To:", "Against: S-1001",
                                                 "Refund",      "Cashier",  "shopping"};
        // A purchase return heads itself PURCHASE RETURN and keeps the dated Against line. It
        // reads its 200 online as a refund naming the bank, not as an Online line, and prints no
        // Cash Paid or Due.
        QTest::newRow("purchase return refunded online")
            << BillKind::purchaseReturn << 0.0 << 200.0 << true
            << QStringList{"PURCHASE RETURN", "Bill From:", "Against: S-1001, 10 Dec 2026", refundOnline, enteredBy}
            << QStringList{"TAX INVOICE", "Bill To:", "Online (HDFC):", "Cash Paid:", "Due:", "Cashier", "shopping"};
        // With nothing refunded, a sale return prints no Refund, Cash Paid, Due or Change line.
        // Without a date, its Against line stops at the bill number. Its footer is kept.
        QTest::newRow("sale return refunding nothing, date unknown")
            << BillKind::saleReturn << 0.0 << 0.0 << false
            << QStringList{"SALE RETURN", "Bill To:", "Against: S-1001", cashier, "Thank you for shopping with us"}
            << QStringList{"TAX INVOICE", "Refund", "Cash Paid:", "Due:", "Change:", "Entered by"};
        // Paying back 250 on a 200 bill prints the whole 250 as the refund, and neither Change nor
        // Due.
        QTest::newRow("sale return paying back more than it is")
            << BillKind::saleReturn << 250.0 << 0.0 << true
            << QStringList{ReceiptBuilder::twoColumns("Refund (Cash):", "250.00", 48)}
            << QStringList{"Change:", "Due:"};
        // A sale leaves againstBillNo out: no Against line and no RETURN in its head.
        QTest::newRow("sale") << BillKind::sale << 200.0 << 0.0 << true
                              << QStringList{"TAX INVOICE",
                                             "Bill To:", ReceiptBuilder::twoColumns("Cash Paid:", "200.00", 48),
                                             cashier, "Thank you for shopping with us"}
                              << QStringList{"RETURN", "Against:", "Refund", "Entered by"};
    }

    void kindsOfBill()
    {
        QFETCH(BillKind, kind);
        QFETCH(double, cash);
        QFETCH(double, online);
        QFETCH(bool, againstDated);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        ReceiptBill b = sampleBill();
        b.kind = kind;
        b.cashPaid = cash;
        b.onlinePaid = online;
        b.onlineBankName = QStringLiteral("HDFC");
        b.againstBillNo = QStringLiteral("S-1001");
        b.session.pageFooter = QStringLiteral("Thank you for shopping with us");
        // Only rows with againstDated get a date, so the undated sale return checks that 'Against:
        // S-1001' prints alone.
        if (againstDated)
            b.againstBillDate = DateTime(QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
        const QStringList out = lines(b);
        const QString all = out.join(u'\n');
        // Present texts must be whole lines of the slip; absent texts must appear nowhere, not
        // even inside a longer line.
        for (const QString &line : present)
            QVERIFY2(out.contains(line), qPrintable(line + u'\n' + all));
        for (const QString &text : absent)
            QVERIFY2(!all.contains(text), qPrintable(text + u'\n' + all));
    }

    void textRules_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // amount rounds half away from zero to two places with no grouping: 0.125 gives 0.13,
        // -2.675 gives -2.68 and 1234567.891 gives 1234567.89.
        QTest::newRow("amount negative") << ReceiptBuilder::amount(-0.4) << "-0.40";
        QTest::newRow("amount half up") << ReceiptBuilder::amount(0.125) << "0.13";
        QTest::newRow("amount half away") << ReceiptBuilder::amount(-2.675) << "-2.68";
        QTest::newRow("amount no grouping") << ReceiptBuilder::amount(1234567.891) << "1234567.89";
        // quantityText prints a whole number bare, and a fraction with at least two places and at
        // most three: 1.5 gives 1.50, 2.345 stays, and 2.340 drops its last nought.
        QTest::newRow("quantity whole") << ReceiptBuilder::quantityText(2) << "2";
        QTest::newRow("quantity part") << ReceiptBuilder::quantityText(1.5) << "1.50";
        QTest::newRow("quantity to the gram") << ReceiptBuilder::quantityText(2.345) << "2.345";
        QTest::newRow("quantity of a gram") << ReceiptBuilder::quantityText(0.001) << "0.001";
        QTest::newRow("quantity, third decimal nought") << ReceiptBuilder::quantityText(2.340) << "2.34";
        // percentText drops a zero fraction: 18 stays 18 and 12.5 stays 12.5.
        QTest::newRow("percent whole") << ReceiptBuilder::percentText(18) << "18";
        QTest::newRow("percent part") << ReceiptBuilder::percentText(12.5) << "12.5";
        // twoColumns fills blanks between the texts up to w and keeps at least one, so 'abc' and
        // 'def' at 6 make a 7-character line.
        QTest::newRow("two columns fit") << ReceiptBuilder::twoColumns("ab", "cd", 6) << "ab  cd";
        QTest::newRow("two columns exactly w") << ReceiptBuilder::twoColumns("abc", "def", 6) << "abc def";
        // padLeft keeps the first w characters of a longer text; padRight fills blanks after a
        // shorter one.
        QTest::newRow("pad left cuts") << ReceiptBuilder::padLeft("abcdef", 4) << "abcd";
        QTest::newRow("pad right") << ReceiptBuilder::padRight("ab", 4) << "ab  ";
        // wholeLines returns a text that fits unchanged, its newline and outer blanks included.
        QTest::newRow("wrap keeps a fitting text") << ReceiptBuilder::wholeLines(" a\nb ", 5).join(u'|') << " a\nb ";
        // Tab and non-breaking space split words too, and the words are joined by single blanks:
        // 'aa bb' fits 5, then 'cc dd'.
        QTest::newRow("wrap words") << ReceiptBuilder::wholeLines("aa bb\tcc\u00A0dd", 5).join(u'|') << "aa bb|cc dd";
        // A word longer than w is cut into w-character pieces, and its last piece shares a line
        // with the next word: 'abcdefghi' at 4 gives abcd, efgh and 'i y'.
        QTest::newRow("wrap keeps a long word whole")
            << ReceiptBuilder::wholeLines("x abcdefghi y", 4).join(u'|') << "x|abcd|efgh|i y";
        // Leading blanks are dropped once the text has to wrap.
        QTest::newRow("wrap leading blank") << ReceiptBuilder::wholeLines("  abc def", 4).join(u'|') << "abc|def";
        // thermalSafeText turns commandLadenText into exactly commandLadenTextAsPrinted, the pair
        // that dataTextsDriveNoCommand builds its two slips from.
        QTest::newRow("controls of data dropped") << thermalSafeText(commandLadenText()) << commandLadenTextAsPrinted();
        // The marks that reorder text are removed, while the blanks between and after them stay,
        // trailing one included.
        QTest::newRow("marks that reorder dropped")
            << thermalSafeText(QStringLiteral("S-\u202E1042 \u2067Asha\u2069 \u200F")) << "S-1042 Asha ";
        // CR, LF and form feed each become one blank, so CR LF becomes two.
        QTest::newRow("breaks of data are blanks") << thermalSafeText("a\r\nb\fc") << "a  b c";
        // Accented Latin, Devanagari and a tilde pass through unchanged.
        QTest::newRow("printable text kept") << thermalSafeText(" éक~") << " éक~";
    }

    void textRules()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // The subtotal and the change are sums of amounts as printed: two lines of 33.34 (33.335
    // each) make 66.68, and paying 66.70 leaves 0.02 over.
    void totalsAddThePrintedAmounts()
    {
        // 33.335 at 0% prints as 33.34 on each line. The subtotal adds the printed 33.34 twice,
        // giving 66.68, not the 66.67 that the exact sum would round to.
        ReceiptBill b = oneItemBill(sampleProduct(1, QStringLiteral("Tea"), 33.335, 0, QString()));
        b.items << b.items.first();
        b.grandTotal = 66.68;
        b.cashPaid = 66.7;
        const QStringList out = lines(b);
        QCOMPARE(out.filter(QRegularExpression(QStringLiteral("Tea +33\\.34$"))).size(), 2);
        // 'Subtotal:' is 9 characters and '66.68' is 5, so 34 blanks fill 48; 'Change:' is 7 and
        // '0.02' is 4, leaving 37.
        QVERIFY2(out.contains(QStringLiteral("Subtotal:") + QString(48 - 9 - 5, u' ') + QStringLiteral("66.68")),
                 qPrintable(out.join(u'\n')));
        QVERIFY(out.contains(QStringLiteral("Change:") + QString(48 - 7 - 4, u' ') + QStringLiteral("0.02")));
    }

    // The printed breakdown adds up to the printed grand total, which stays the books' figure: on
    // a tax invoice the taxable value and the GST of the GST summary, on a retail one the lines as
    // printed; and the round-off that takes them, less the discount, to the total.
    void breakdownAddsUp_data()
    {
        QTest::addColumn<int>("index");
        const auto bills = halfwayBills();
        // One row per named bill from halfwayBills(); the row carries only its index, and the slot
        // fetches the bill again by it.
        for (int i = 0; i < bills.size(); ++i)
            QTest::newRow(bills[i].first) << i;
    }
    void breakdownAddsUp()
    {
        QFETCH(int, index);
        // halfwayReceipt builds the ReceiptBill for the case at that index.
        const ReceiptBill b = halfwayReceipt(halfwayBills().at(index).second);
        for (const PaperSize paper : {PaperSize::mm80, PaperSize::mm58}) {
            const QStringList out = lines(b, paper);
            const QString all = out.join(u'\n');
            // figure reads, in paise, the last blank-separated word of the first line that starts
            // with the label; a label not printed counts as 0. Anchoring at the line start keeps
            // the indented item discount line out of Discount and the 'GST SUMMARY' title out of
            // GST.
            auto figure = [&out](const QString &label) {
                const QStringList found = out.filter(QRegularExpression(u'^' + QRegularExpression::escape(label)));
                return found.isEmpty() ? qint64(0) : shownPaise(found.first().split(u' ').last());
            };
            const qint64 subtotal = figure(QStringLiteral("Subtotal:"));
            const qint64 gst = figure(QStringLiteral("GST:"));
            const qint64 grand = figure(QStringLiteral("GRAND TOTAL:"));
            // Money::fromRupees gives the books' total in paise, and the printed grand total must
            // equal it exactly.
            QCOMPARE(grand, Money::fromRupees(b.grandTotal).paise());
            // Discount and round-off print with their signs, so the four figures add straight to
            // the total, as in 174.94 + 25.06 - 5.00 - 0.40 = 194.60.
            QVERIFY2(subtotal + gst + figure(QStringLiteral("Discount:")) + figure(QStringLiteral("Round Off:"))
                         == grand,
                     qPrintable(all));
            const QStringList summaryTotal = out.filter(QRegularExpression(QStringLiteral("^Total ")));
            if (b.isTaxInvoice() && !summaryTotal.isEmpty()) {
                // The GST summary's taxable value and GST, not figures bent to meet the lines.
                const QStringList figures = summaryTotal.first().split(u' ', Qt::SkipEmptyParts);
                QVERIFY2(subtotal == shownPaise(figures.at(1)) && gst == shownPaise(figures.last()), qPrintable(all));
            } else {
                qint64 lineSum = 0;
                // Item lines are those starting with a number, a dot and a name beginning with
                // Item, as this expression expects the items of these bills to be named.
                for (const QString &l : out.filter(QRegularExpression(QStringLiteral("^\\d+\\. Item"))))
                    lineSum += shownPaise(l.split(u' ').last());
                // A slip without a GST line gives 0 for it through figure.
                QVERIFY2(subtotal == lineSum && gst == 0, qPrintable(all));
            }
        }
    }

    // A stored bill prints the taxable value and the GST the server stored, in its totals as in
    // its GST summary; the paisa they miss the total by, or carry over it, is the round-off.
    void storedBillPrintsItsStoredFigures_data() { addStoredBillRows(); }
    void storedBillPrintsItsStoredFigures()
    {
        QFETCH(int, index);
        // storedBills() pairs a row name with a StoredBill whose taxable, tax, round-off and grand
        // total figures are the strings expected on the slip.
        const StoredBill c = storedBills().at(index).second;
        const ReceiptBill b = storedReceipt(c);
        for (const PaperSize paper : {PaperSize::mm80, PaperSize::mm58}) {
            const int w = PrinterConfig{paper}.thermalLineWidth();
            const QStringList out = lines(b, paper);
            const QString all = out.join(u'\n');
            // Rebuilds the totals block from the stored strings: Subtotal and GST, then Discount
            // only above zero, Round Off only when given, the divider and the grand total line.
            QStringList totals{ReceiptBuilder::twoColumns(QStringLiteral("Subtotal:"), c.taxable, w),
                               ReceiptBuilder::twoColumns(QStringLiteral("GST:"), c.gst, w)};
            if (c.discount > 0)
                totals << ReceiptBuilder::twoColumns(QStringLiteral("Discount:"),
                                                     u'-' + ReceiptBuilder::amount(c.discount), w);
            if (!c.roundOff.isEmpty())
                totals << ReceiptBuilder::twoColumns(QStringLiteral("Round Off:"), c.roundOff, w);
            // The grand total label is padded to w less the figure's length, so the figure ends at
            // the right edge once lines() drops the size command.
            totals << QString(w, u'-')
                   << ReceiptBuilder::padRight(QStringLiteral("GRAND TOTAL:"), w - int(c.grandTotal.size()))
                    + c.grandTotal;
            const qsizetype at = out.indexOf(totals.first());
            // The whole block must appear in this order, starting at the Subtotal line.
            QVERIFY2(at > 0 && out.mid(at, totals.size()) == totals, qPrintable(all));

            // The GST summary: one row and its total, the same figures.
            QStringList heads;
            // Only the 80 mm summary has tax head columns, and each of CGST, SGST and IGST takes
            // one only when its stored string is non-empty.
            if (paper == PaperSize::mm80) {
                for (const QString &head : {c.cgst, c.sgst, c.igst}) {
                    if (!head.isEmpty())
                        heads << head;
                }
            }
            // HSN 1905 at 18% is the single row of these bills; the 58 mm rate carries no %.
            const QStringList row =
                QStringList{QStringLiteral("1905"),
                            paper == PaperSize::mm80 ? QStringLiteral("18%") : QStringLiteral("18"), c.taxable}
                + heads + QStringList{c.gst};
            const QStringList total = QStringList{QStringLiteral("Total"), c.taxable} + heads + QStringList{c.gst};
            auto figuresOf = [](const QString &line) { return line.split(u' ', Qt::SkipEmptyParts); };
            QVERIFY2(figuresOf(out.filter(QRegularExpression(QStringLiteral("^1905 "))).value(0)) == row,
                     qPrintable(all));
            QVERIFY2(figuresOf(out.filter(QRegularExpression(QStringLiteral("^Total "))).value(0)) == total,
                     qPrintable(all));
            // On 58 mm, with no column for it, a stored IGST prints as its own 'IGST:' line at the
            // roll's width.
            if (paper == PaperSize::mm58 && !c.igst.isEmpty())
                QVERIFY2(out.contains(ReceiptBuilder::twoColumns(QStringLiteral("IGST:"), c.igst, w)), qPrintable(all));
        }
    }

    // The bill being made prints each line's tax as the books store it: every row's CGST equal to
    // its SGST, the rows adding up to the total row and to the Subtotal and GST above, and the
    // round-off taking those to the lines' own total, rounded to the rupee.
    void taxIsMadeLineByLine_data()
    {
        QTest::addColumn<int>("index");
        const auto bills = taxRuleBills();
        // One row per named case from taxRuleBills(), fetched again by index in the slot.
        for (int i = 0; i < bills.size(); ++i)
            QTest::newRow(bills[i].first) << i;
    }
    void taxIsMadeLineByLine()
    {
        QFETCH(int, index);
        const TaxRuleBill c = taxRuleBills().at(index).second;
        // verifyTaxRuleSlip checks the printed lines of the bill built from the case against that
        // case.
        verifyTaxRuleSlip(lines(taxRuleReceipt(c)), c);
    }

    // Bills of ordinary shop sizes, up to the largest a counter makes, keep every figure whole: the
    // GST summary read back gives its figures one by one, no line runs over the roll (the printer
    // would break it), and each item's quantity, as sold, times its rate makes the amount beside it.
    void shopSizeBillsPrintWhole_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<PaperSize>("paper");
        const auto bills = shopSizeBills();
        for (int i = 0; i < bills.size(); ++i) {
            // Every bill runs on both the 80 mm and the 58 mm roll.
            QTest::addRow("%s, 80 mm", bills[i].first) << i << PaperSize::mm80;
            QTest::addRow("%s, 58 mm", bills[i].first) << i << PaperSize::mm58;
        }
    }
    void shopSizeBillsPrintWhole()
    {
        QFETCH(int, index);
        QFETCH(PaperSize, paper);
        const ShopSizeBill c = shopSizeBills().at(index).second;
        const int w = PrinterConfig{paper}.thermalLineWidth();
        const QStringList out = lines(shopSizeReceipt(c), paper);
        const QString all = out.join(u'\n');
        for (const QString &l : out)
            QVERIFY2(l.size() <= w, qPrintable(l + QStringLiteral("\n---\n") + all));

        // The expected summary is the case's rows, then a total row with empty code and rate cells
        // in front of its figures.
        verifyGstSummaryReadsBack(out, paper,
                                  c.summary + QList<QStringList>{QStringList{QString(), QString()} + c.summaryTotal});

        // Each item: its amount line, then its quantity, unit and rate.
        static const QRegularExpression amountLine(QStringLiteral("^\\d+\\. .* (\\d+\\.\\d\\d)$"));
        // An amount line is 'N. name amount', ending in a two-decimal figure. A detail line is
        // three blanks, a quantity, a unit word, 'x' and a two-decimal rate, followed by a blank
        // or the line end, so a GST suffix may follow.
        static const QRegularExpression detailLine(
            QStringLiteral("^   (\\d+(?:\\.\\d+)?) \\S+ x (\\d+\\.\\d\\d)( |$)"));
        QList<qint64> amounts;
        QStringList quantities;
        QList<qint64> made;
        for (const QString &l : out) {
            if (const auto m = amountLine.match(l); m.hasMatch())
                amounts << shownPaise(m.captured(1));
            if (const auto m = detailLine.match(l); m.hasMatch()) {
                quantities << m.captured(1);
                // The quantity times the rate in paise, rounded to a whole paisa: 1.5 x 1200 paise
                // = 1800, which must equal the paise on the amount line above.
                made << std::llround(m.captured(1).toDouble() * double(shownPaise(m.captured(2))));
            }
        }
        QStringList sold;
        for (const ShopSizeLine &l : c.lines)
            sold << l.quantityText;
        // The printed quantities must read exactly as the case's quantityText strings, in the same
        // order.
        QVERIFY2(quantities == sold, qPrintable(quantities.join(u'|') + QStringLiteral("\n---\n") + all));
        // Each item's quantity times its rate must equal the amount on its line, paisa for paisa,
        // in the same order.
        QVERIFY2(made == amounts, qPrintable(all));
    }

    // Figures too long even for two lines a row (beyond any shop's books, yet what a stored bill
    // may hold) are listed under their heads, whole.
    void gstFiguresBeyondTheTableStayWhole_data()
    {
        QTest::addColumn<PaperSize>("paper");
        QTest::newRow("80 mm") << PaperSize::mm80;
        QTest::newRow("58 mm") << PaperSize::mm58;
    }
    void gstFiguresBeyondTheTableStayWhole()
    {
        QFETCH(PaperSize, paper);
        ReceiptBill b = sampleBill();
        // One stored line of 5e13 taxable, 4.5e12 each CGST and SGST and 9e12 GST. The figures
        // print as 16 or 17 characters, too wide to share a summary row on either roll.
        b.storedTax = {StoredLineTax{QStringLiteral("7113"), 18, 5e13, 4.5e12, 4.5e12, 0, 9e12}};
        const QStringList out = lines(b, paper);
        const int w = PrinterConfig{paper}.thermalLineWidth();
        for (const QString &l : out)
            QVERIFY2(l.size() <= w, qPrintable(l));
        const QStringList figures{"50000000000000.00", "4500000000000.00", "4500000000000.00", "9000000000000.00"};
        // The row and the total must read back with the same figures in order; on 58 mm only
        // taxable and GST are expected.
        verifyGstSummaryReadsBack(out, paper,
                                  {QStringList{"7113", "18"} + figures, QStringList{QString(), QString()} + figures});
    }

    // A payment row whose label and amount would overrun the roll prints the amount under it,
    // whole at the right edge, never broken over two lines by the printer.
    void longPaymentLabelKeepsItsAmountWhole()
    {
        // On 58 mm the Online label with the bank name is 27 characters and '1200.00' is 7. With a
        // blank they need 35 of 32, so the amount goes on the next line, right-justified to 32.
        // The change is 1200 - 200 = 1000.00.
        ReceiptBill b = sampleBill();
        b.cashPaid = 0;
        b.onlinePaid = 1200;
        b.onlineBankName = QStringLiteral("HDFC Bank Current");
        const QStringList out = lines(b, PaperSize::mm58);
        const qsizetype at = out.indexOf(QStringLiteral("Online (HDFC Bank Current):"));
        QVERIFY2(at > 0, qPrintable(out.join(u'\n')));
        QCOMPARE(out.at(at + 1), QStringLiteral("1200.00").rightJustified(32));
        QCOMPARE(out.at(at + 2), ReceiptBuilder::twoColumns(QStringLiteral("Change:"), QStringLiteral("1000.00"), 32));
    }

    // An HSN code that fills its column keeps a blank before its rate on every roll: "710231
    // 0.25%", never "7102310.25%", which reads as one amount. The code is cut to its column as
    // before; the rate and the figures stand whole, and no line runs over the roll.
    void hsnCodeStandsApartFromItsRate_data()
    {
        QTest::addColumn<PaperSize>("paper");
        QTest::addColumn<QString>("hsn");
        QTest::addColumn<double>("rate");
        const QList<std::pair<const char *, PaperSize>> papers{{"80 mm", PaperSize::mm80},
                                                               {"58 mm", PaperSize::mm58},
                                                               {"112 mm", PaperSize::mm112}};
        for (const auto &[name, paper] : papers) {
            // '71023100' at 0.25% and '83024212' at 12.5%: both codes fill the code column, and
            // each rate text starts with a digit, so only a blank keeps code and rate apart.
            QTest::addRow("%s, 0.25 %%", name) << paper << QStringLiteral("71023100") << 0.25;
            QTest::addRow("%s, 12.5 %%", name) << paper << QStringLiteral("83024212") << 12.5;
        }
    }
    void hsnCodeStandsApartFromItsRate()
    {
        QFETCH(PaperSize, paper);
        QFETCH(QString, hsn);
        QFETCH(double, rate);
        ReceiptBill b = sampleBill();
        // A 25062.5 item with the row's code and rate beside a 118 Ring at 18%, so the summary has
        // two rows and a total.
        b.items = {CartItem(sampleProduct(1, QStringLiteral("Diamond"), 25062.5, rate, hsn), 1, 25062.5),
                   CartItem(sampleProduct(2, QStringLiteral("Ring"), 118, 18, QStringLiteral("7113")), 1, 118)};
        // The grand total is the lines' own total and is paid in full.
        b.grandTotal = b.linesTotal().rupees();
        b.cashPaid = b.grandTotal;
        const QStringList out = lines(b, paper);
        // The code column is 5 characters on 58 mm and 6 on the wider rolls, so the expected code
        // is cut the same way, as 71023 or 710231.
        const int codeWidth = paper == PaperSize::mm58 ? 5 : 6;
        QList<QStringList> rows;
        // Expected rows come from the bill's own gstSummary(), formatted with the builder's
        // helpers, so this checks how the figures are placed, not the tax arithmetic.
        for (const GstSummaryRow &r : b.gstSummary())
            rows << QStringList{r.hsn.left(codeWidth),
                                ReceiptBuilder::percentText(r.rate),
                                ReceiptBuilder::amount(r.taxable),
                                ReceiptBuilder::amount(r.cgst),
                                ReceiptBuilder::amount(r.sgst),
                                ReceiptBuilder::amount(r.gst())};
        const GstSummaryRow sum = GstSummaryRow::sum(b.gstSummary());
        rows << QStringList{QString(),
                            QString(),
                            ReceiptBuilder::amount(sum.taxable),
                            ReceiptBuilder::amount(sum.cgst),
                            ReceiptBuilder::amount(sum.sgst),
                            ReceiptBuilder::amount(sum.gst())};
        // The first summary row must be the tested code, not the Ring's 7113.
        QCOMPARE(rows.first().first(), hsn.left(codeWidth));
        // The read-back splits at blanks, so a code run into its rate would read as one word and
        // fail the comparison.
        verifyGstSummaryReadsBack(out, paper, rows);
        const int w = PrinterConfig{paper}.thermalLineWidth();
        for (const QString &l : out)
            QVERIFY2(l.size() <= w, qPrintable(l + QStringLiteral("\n---\n") + out.join(u'\n')));
    }

    // The bill's number and its date stand whole: beside each other where they fit with a blank
    // between, else the date at the right edge of a line of its own (the printer would break a
    // longer line in the time, "02:07 P" over "M"); a number too long for its label's line goes
    // on under it.
    void billNumberAndDateStandWhole_data()
    {
        QTest::addColumn<PaperSize>("paper");
        QTest::addColumn<QString>("billNo");
        QTest::addColumn<QStringList>("expected");
        // The date as the receipt prints it, 20 characters in the sample slip.
        const QString date = AppFormatters::receiptDate(sampleDate());
        const QString longNo = QStringLiteral("BR-KORAMANGALA/2026-27/001001");
        // 'Bill No: S-1001' is 15 characters. With a blank and the 20-character date it needs 36,
        // within 48, so both share a line.
        QTest::newRow("80 mm, beside") << PaperSize::mm80 << QStringLiteral("S-1001")
                                       << QStringList{ReceiptBuilder::twoColumns("Bill No: S-1001", date, 48)};
        // On 32 characters, 36 does not fit: the number line comes first, then the date
        // right-justified.
        QTest::newRow("58 mm") << PaperSize::mm58 << QStringLiteral("S-1001")
                               << QStringList{"Bill No: S-1001", date.rightJustified(32)};
        // 'Bill No: ' and the 29-character number make 38, and adding the date exceeds 48, so the
        // date takes its own line.
        QTest::newRow("80 mm, long number")
            << PaperSize::mm80 << longNo << QStringList{"Bill No: " + longNo, date.rightJustified(48)};
        // On 58 mm, 38 already exceeds 32, so the label stands alone and the number follows under
        // it.
        QTest::newRow("58 mm, long number")
            << PaperSize::mm58 << longNo << QStringList{"Bill No:", longNo, date.rightJustified(32)};
    }
    void billNumberAndDateStandWhole()
    {
        QFETCH(PaperSize, paper);
        QFETCH(QString, billNo);
        QFETCH(QStringList, expected);
        ReceiptBill b = sampleBill();
        b.billNo = billNo;
        const QStringList out = lines(b, paper);
        const QString all = out.join(u'\n');
        const qsizetype at = out.indexOf(expected.first());
        QVERIFY2(at > 0 && out.mid(at, expected.size()) == expected, qPrintable(all));
        // The line after the block must be the cashier line, so nothing is inserted or left over
        // between them.
        QVERIFY2(out.at(at + expected.size()).startsWith(QStringLiteral("Cashier:")), qPrintable(all));
        const int w = PrinterConfig{paper}.thermalLineWidth();
        for (const QString &l : out)
            QVERIFY2(l.size() <= w, qPrintable(l + QStringLiteral("\n---\n") + all));
    }

    // The shop's footer and headings wrap at their words on a roll too narrow for them, each line
    // centred; a word longer than the roll goes on over the next line rather than lose its rest.
    void centredTextsWrapAtWords_data()
    {
        QTest::addColumn<PaperSize>("paper");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        const QString goods = QStringLiteral("Goods once sold will not be taken back");
        // 'Goods once sold will not be' is 27 characters, and adding ' taken' would make 33, past
        // 32.
        QTest::newRow("58 mm, printer footer")
            << PaperSize::mm58 << "printer footer" << goods << QStringList{"Goods once sold will not be", "taken back"};
        QTest::newRow("58 mm, page footer")
            << PaperSize::mm58 << "page footer" << goods << QStringList{"Goods once sold will not be", "taken back"};
        QTest::newRow("80 mm, printer footer fits")
            << PaperSize::mm80 << "printer footer" << goods << QStringList{goods};
        // After 'See', the word is cut at the roll's 32 characters, and its rest goes on the next
        // line.
        QTest::newRow("58 mm, a word longer than the roll")
            << PaperSize::mm58 << "printer footer" << QStringLiteral("See valetradersofbengaluru.example/returns")
            << QStringList{"See", "valetradersofbengaluru.example/r", "eturns"};
        // 'No 42, Second Cross,' is 20 characters, and adding ' Malleshwaram' would make 33.
        QTest::newRow("58 mm, heading") << PaperSize::mm58 << "heading"
                                        << QStringLiteral("No 42, Second Cross, Malleshwaram West")
                                        << QStringList{"No 42, Second Cross,", "Malleshwaram West"};
    }
    void centredTextsWrapAtWords()
    {
        QFETCH(PaperSize, paper);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        ReceiptBill b = sampleBill();
        if (field == u"page footer")
            b.session.pageFooter = text;
        else if (field == u"heading")
            b.session.billHeading1 = text;
        else
            b.footerText = text;
        const ThermalBytes s = build(b, paper);
        const QString r = renderThermal(s);
        // On 58 mm the shop name prints at normal size, so a heading follows the name line
        // directly. A footer follows the command bytes that open the centred footer block.
        const QString before = field == u"heading" ? QStringLiteral("Sample Store\n") : QStringLiteral("[1B 61 01]");
        // The wrapped lines must come one after another with nothing between them, closed by the
        // bytes that end the centred block.
        QVERIFY2(r.contains(before + expected.join(u'\n') + QStringLiteral("\n[1B 61 00]")), qPrintable(r));
        const int w = PrinterConfig{paper}.thermalLineWidth();
        for (const QString &l : thermalLines(s))
            QVERIFY2(l.size() <= w, qPrintable(l + QStringLiteral("\n---\n") + r));
    }

    // A text of the bill that is one word longer than its room on the roll goes on over the lines
    // under it: every character printed, in order, on lines that stay on the roll.
    void longWordsPrintWhole_data()
    {
        QTest::addColumn<PaperSize>("paper");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("word");
        // Each text is one word with no blank, longer than the widest roll's line, so it can only
        // be broken between characters.
        const QList<std::pair<const char *, QString>> fields{
            {"address", QStringLiteral("Plot-12/3,Sector-5,Peenya-Industrial-Area,Bengaluru-560058,Karnataka")},
            {"customer", QStringLiteral("SriVenkateshwaraLakshmiNarasimhaTradersAndDistributorsPrivateLimited")},
            {"product", QStringLiteral("Supercalifragilisticexpialidocious-Assorted-Dry-Fruit-Gift-Hamper-1kg")},
            {"unit", QStringLiteral("Box-of-twelve-family-packs-each-of-six-sachets-of-two-hundred-grams")},
            {"bank", QStringLiteral("KarnatakaVikasGrameenaBank-Peenya-Industrial-Area-Current-Account-01")},
            {"bill returned", QStringLiteral("SR/2026-27/PEENYA-INDUSTRIAL-AREA-BRANCH/COUNTER-3/000000000000417")},
            {"cashier", QStringLiteral("Venkataramanasubramanian-Counter-Three-Peenya-Industrial-Area-Shift")},
            {"company", QStringLiteral("ShreeVenkateshwaraWholesaleTradersAndGeneralMerchantsOfPeenyaBengaluru")},
            {"heading", QStringLiteral("Plot-12/3,Sector-5,Peenya-Industrial-Area,Bengaluru-560058,Karnataka")},
            {"tag", QStringLiteral("ESTIMATE-FOR-WHOLESALE-SUPPLY-TO-REGISTERED-DEALERS-OF-PEENYA-AREA")},
        };
        // Every field is tried on all three rolls.
        for (const PaperSize paper : {PaperSize::mm58, PaperSize::mm80, PaperSize::mm112}) {
            const char *roll = paper == PaperSize::mm58 ? "58 mm" : paper == PaperSize::mm80 ? "80 mm" : "112 mm";
            for (const auto &[field, word] : fields)
                QTest::addRow("%s, %s", roll, field) << paper << QString::fromLatin1(field) << word;
        }
        // A shorter address that still exceeds the 58 mm line.
        QTest::newRow("58 mm, address with its city and PIN")
            << PaperSize::mm58 << "address"
            << QStringLiteral("Plot-12/3,Sector-5,Peenya-Industrial-Area,Bengaluru-560058");
    }
    void longWordsPrintWhole()
    {
        QFETCH(PaperSize, paper);
        QFETCH(QString, field);
        QFETCH(QString, word);
        const ThermalBytes s = build(withDataText(field, word), paper);
        const QString all = renderThermal(s);
        // The running text, read with the 'Addr:' label passed in, must hold the whole word in
        // order. The address repeats that label on each of its lines, as customerBlock shows.
        QVERIFY2(thermalRunningText(s, {QStringLiteral("Addr:")}).contains(word), qPrintable(all));
        const int w = PrinterConfig{paper}.thermalLineWidth();
        for (const QString &l : thermalLines(s))
            QVERIFY2(l.size() <= w, qPrintable(l + QStringLiteral("\n---\n") + all));
    }

    // One amount reads the same to the paisa on screen, on the receipt (its lines and its GST
    // summary) and in the reports' PDFs and CSVs, however its binary value lies near a half paisa.
    void oneRoundingEverywhere_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // 147.52499999999998 is a different double from the one written 147.525. The first must
        // print 147.52 and the second 147.53, so rounding follows the decimal each reads as.
        QTest::newRow("a hair below a half paisa") << 147.52499999999998 << "147.52";
        QTest::newRow("half a paisa as typed") << 147.525 << "147.53";
        QTest::newRow("1.005 reads as a half") << 1.005 << "1.01";
        QTest::newRow("2.675 reads as a half") << 2.675 << "2.68";
        QTest::newRow("a sum that reads 1244.5") << 1244.4999999999998 << "1244.50";
        // 0.1 + 0.2 must print 0.30, 99999.995 carries to 100000.00, and 2.0049 stays 2.00.
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.30";
        QTest::newRow("carries into the rupee") << 99999.995 << "100000.00";
        QTest::newRow("just under a half") << 2.0049 << "2.00";
    }

    void oneRoundingEverywhere()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        // paiseText of Money's paise, the app's currency text with its commas and rupee sign
        // removed, ReportText::fixed2 and ReceiptBuilder::amount must all give the same text.
        QCOMPARE(ReceiptBuilder::paiseText(Money::fromRupees(amount).paise()), text);
        QCOMPARE(AppFormatters::currency(amount).remove(u',').remove(QChar(0x20B9)), text);
        QCOMPARE(ReportText::fixed2(amount), text); // the reports' PDFs and CSVs
        QCOMPARE(ReceiptBuilder::amount(amount), text);

        // The receipt's GST summary of a stored line of that taxable value.
        ReceiptBill b = sampleBill();
        // A stored line at 18% under HSN 7113 whose taxable, CGST and SGST are all the amount, so
        // the summary's figures go through the same rounding.
        b.storedTax = {StoredLineTax{QStringLiteral("7113"), 18, amount, amount, amount, 0, 0}};
        const QList<GstSummaryRow> rows = b.gstSummary();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(ReceiptBuilder::amount(rows[0].taxable), text);
        QCOMPARE(ReceiptBuilder::amount(rows[0].cgst), text);
        QCOMPARE(ReceiptBuilder::amount(b.taxableTotal()), text);
        // Exactly one printed line starts with 7113 and contains the amount text.
        QVERIFY2(lines(b).filter(QRegularExpression(QStringLiteral("^7113 .*") + QRegularExpression::escape(text)))
                         .size()
                     == 1,
                 qPrintable(lines(b).join(u'\n')));
    }
};

// Runs the tests without a GUI application. The moc include builds the meta-object for
// TestReceiptBuilder, which is declared with Q_OBJECT in this file.
QTEST_GUILESS_MAIN(TestReceiptBuilder)
#include "tst_receipt_builder.moc"
