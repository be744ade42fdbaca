#pragma once

#include "core/printing/receipt_bill.h"
#include "core/printing/receipt_builder.h"

#include <QDate>
#include <QRegularExpression>
#include <QDateTime>
#include <QTest>
#include <QTime>
#include <cmath>
#include <utility>

// The sample bill of the printer setup: two lines at 18 % and 12 % GST, paid 200.00 in cash.
inline Session sampleSession()
{
    Session s;
    s.userId = QStringLiteral("sample");
    s.userName = QStringLiteral("Sample");
    s.companyId = 1;
    s.companyName = QStringLiteral("Sample Store");
    s.branchName = QStringLiteral("POS Counter");
    s.branchPhone = QStringLiteral("9876543210");
    return s;
}

inline PosProduct sampleProduct(qint64 id, const QString &name, double rate, double gstRate, const QString &hsn)
{
    PosProduct p;
    p.id = id;
    p.name = name;
    p.rate = rate;
    p.gstRate = gstRate;
    p.hsn = hsn;
    p.unit = QStringLiteral("PCS");
    return p;
}

inline DateTime sampleDate()
{
    return DateTime(QDateTime(QDate(2025, 3, 5), QTime(14, 7)));
}

inline ReceiptBill sampleBill()
{
    ReceiptBill b;
    b.session = sampleSession();
    b.billNo = QStringLiteral("SAMPLE");
    b.billDate = sampleDate();
    b.items = {CartItem(sampleProduct(1, QStringLiteral("Sample Item"), 80, 18, QStringLiteral("7113")), 1, 80),
               CartItem(sampleProduct(2, QStringLiteral("Thermal Test Product"), 120, 12, QStringLiteral("9988")), 1,
                        120)};
    b.grandTotal = 200;
    b.cashPaid = 200;
    b.customerName = QStringLiteral("Sample Customer");
    b.footerText = kDefaultReceiptFooter;
    return b;
}

// A thermal stream as readable text: commands as "[1B 61 01]", text as is, 0A as a line break.
inline QString renderThermal(const ThermalBytes &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const int v = s[i];
        int length = 0;
        if (v == 0x1B && i + 1 < s.size())
            length = s[i + 1] == 0x40 ? 2 : 3;
        else if (v == 0x1D && i + 1 < s.size())
            length = (s[i + 1] == 0x4C || s[i + 1] == 0x56) ? 4 : 3;
        if (length > 0) {
            out += u'[';
            for (int k = 0; k < length && i + k < s.size(); ++k)
                out += (k ? QStringLiteral(" ") : QString())
                    + QStringLiteral("%1").arg(s[i + k], 2, 16, QLatin1Char('0')).toUpper();
            out += u']';
            i += length - 1;
        } else if (v == 0x0A) {
            out += u'\n';
        } else {
            out += QChar(char16_t(v));
        }
    }
    return out;
}

// The text lines of a stream, commands left out.
inline QStringList thermalLines(const ThermalBytes &s)
{
    static const QRegularExpression command(QStringLiteral("\\[[0-9A-F ]+\\]"));
    QString text = renderThermal(s);
    text.remove(command);
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The text of a stream's lines run together: commands, line breaks, each line's indent and the
// label a text carried over several lines repeats on each (as "Addr: ") left out. A word the
// layout carried over several lines reads whole in it, every character in order.
inline QString thermalRunningText(const ThermalBytes &s, const QStringList &repeatedLabels = {})
{
    QString out;
    for (QString line : thermalLines(s)) {
        line = line.trimmed();
        for (const QString &label : repeatedLabels) {
            if (line.startsWith(label))
                line = line.mid(label.size()).trimmed();
        }
        out += line;
    }
    return out;
}

// A text from data that carries printer commands: ESC p (open the cash drawer) with its
// parameters, GS V (cut), ESC @ (reset), a tab and DEL; and that text as it may be printed.
inline QString commandLadenText()
{
    return QStringLiteral("A\x1B"
                          "p")
        + QChar(0) + QStringLiteral("\x19\u00FA\x1DV\x42") + QChar(0) + QStringLiteral("\x1B@\tB\x7F");
}
inline QString commandLadenTextAsPrinted()
{
    return QStringLiteral("Ap\u00FAVB@ B");
}

// How often a command (a run of elements) stands in a stream.
inline int commandCount(const ThermalBytes &stream, const ThermalBytes &command)
{
    int n = 0;
    for (qsizetype i = 0; i + command.size() <= stream.size(); ++i) {
        if (stream.mid(i, command.size()) == command)
            ++n;
    }
    return n;
}

// The commands of a stream in order, as renderThermal writes them ("[1B 61 01]" ...).
inline QStringList thermalCommands(const ThermalBytes &s)
{
    static const QRegularExpression command(QStringLiteral("\\[[0-9A-F ]+\\]"));
    QStringList out;
    for (auto it = command.globalMatch(renderThermal(s)); it.hasNext();)
        out.append(it.next().captured());
    return out;
}

// A stream whose data carried commandLadenText() against the same stream with the text as it may
// be printed: the printer gets the same commands, no control character outside them but the line
// ends, and as many lines.
inline void verifyDataDrivesNoCommand(const ThermalBytes &laden, const ThermalBytes &clean)
{
    QCOMPARE(thermalCommands(laden), thermalCommands(clean));
    const QStringList ladenLines = thermalLines(laden);
    QCOMPARE(ladenLines.size(), thermalLines(clean).size());
    for (const QString &line : ladenLines) {
        for (const QChar c : line)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7F, qPrintable(QString::number(c.unicode(), 16)));
    }
    QCOMPARE(commandCount(laden, {0x1B, 0x70}), 0); // open the cash drawer
    QCOMPARE(commandCount(laden, {0x1B, 0x40}), 1); // reset, only at the start
    QCOMPARE(commandCount(laden, {0x1D, 0x56}), 1); // cut, only at the end
    QCOMPARE(laden.mid(laden.size() - 4), (ThermalBytes{0x1D, 0x56, 0x42, 0x00}));
}

// Bills whose lines, discount or net fall on half a paisa or half a rupee, as the books total them.
struct HalfwayBill
{
    QList<QList<double>> lines; // quantity, GST-inclusive rate, GST rate
    bool percent = true;
    double discount = 0;
    QList<StoredLineTax> storedTax; // as the server booked the lines, when given
};

inline QList<std::pair<const char *, HalfwayBill>> halfwayBills()
{
    const QList<QList<double>> halves{{0.5, 10.99, 5}, {0.5, 10.99, 5}, {0.5, 10.99, 5}};
    return {
        {"three halves at 10.99: 16.485", {halves}},
        {"three halves less 1 flat: 15.485", {halves, false, 1}},
        {"three halves less 3%", {halves, true, 3}},
        {"two halves at 10.55 less 10%: 9.495", {{{0.5, 10.55, 18}, {0.5, 10.55, 18}}, true, 10}},
        {"a half at 21: 10.50 rounds up", {{{0.5, 21, 0}}}},
        {"1310 less 5%: 1244.50", {{{1, 60, 5}, {3, 210, 18}, {2, 310, 12}}, true, 5}},
        {"two lines of 33.335 less 2.5%", {{{1, 33.335, 12}, {1, 33.335, 12}}, true, 2.5}},
        // Booked line by line: 508.47 taxable and 91.52 GST of a 600.00 bill.
        {"600 booked as 508.47 and 91.52",
         {{{1, 300, 18}, {1, 300, 18}},
          true,
          0,
          {StoredLineTax{QStringLiteral("1905"), 18, 254.24, 22.88, 22.88, 0, 45.76},
           StoredLineTax{QStringLiteral("1905"), 18, 254.23, 22.88, 22.88, 0, 45.76}}}},
    };
}

inline QList<CartItem> halfwayItems(const HalfwayBill &c)
{
    QList<CartItem> items;
    for (qsizetype i = 0; i < c.lines.size(); ++i) {
        PosProduct p;
        p.id = 40 + i;
        p.name = QStringLiteral("Item %1").arg(i + 1);
        p.rate = c.lines[i][1];
        p.gstRate = c.lines[i][2];
        p.hsn = QStringLiteral("1905");
        p.unit = QStringLiteral("PCS");
        items.append(CartItem(p, c.lines[i][0], p.rate));
    }
    return items;
}

// The bill as a save leaves it: the books' discount, round-off and grand total.
inline ReceiptBill halfwayReceipt(const HalfwayBill &c)
{
    ReceiptBill b = sampleBill();
    b.items = halfwayItems(c);
    const SaleTotals t = SaleTotals::fromCart(b.items, c.percent, c.discount);
    b.discount = t.discountAmount;
    b.roundOff = t.roundOff;
    b.grandTotal = t.grandTotal;
    b.cashPaid = t.grandTotal;
    b.storedTax = c.storedTax;
    return b;
}

// An amount as shown or printed ("₹1,244.50", "-₹0.50", "– ₹11.80", "-0.48") in paise.
inline qint64 shownPaise(QString text)
{
    const bool negative = text.contains(u'-') || text.contains(QChar(0x2013));
    text.remove(QRegularExpression(QStringLiteral("[^0-9.]")));
    const qint64 value = qint64(std::llround(text.toDouble() * 100));
    return negative ? -value : value;
}

// A bill the server stored line by line: each line's taxable value to the paisa and the GST
// booked on it, which may miss the line's GST-inclusive value by a paisa either way. Every block
// of the bill shows the stored taxable value and GST, and the round-off takes them to the total.
struct StoredBill
{
    QList<QList<double>> lines; // quantity, GST-inclusive rate, GST rate
    QList<StoredLineTax> tax; // as the server stored each line (HSN 1905)
    double discount = 0; // the bill's flat discount
    // What every block shows: the taxable value, the GST, the round-off ("" for none) and the
    // grand total; and the GST summary's heads ("" for a head not booked).
    QString taxable, gst, roundOff, grandTotal;
    QString cgst, sgst, igst;
};

inline QList<std::pair<const char *, StoredBill>> storedBills()
{
    const QString hsn = QStringLiteral("1905");
    const StoredLineTax lost{hsn, 18, 508.47, 45.76, 45.76, 0, 91.52};
    const StoredLineTax lostIgst{hsn, 18, 508.47, 0, 0, 91.52, 91.52};
    return {
        {"a paisa lost, CGST and SGST",
         {{{1, 600, 18}}, {lost}, 0, "508.47", "91.52", "0.01", "600.00", "45.76", "45.76", ""}},
        {"a paisa lost, IGST", {{{1, 600, 18}}, {lostIgst}, 0, "508.47", "91.52", "0.01", "600.00", "", "", "91.52"}},
        {"a paisa lost on each of two lines",
         {{{1, 600, 18}, {1, 600, 18}}, {lost, lost}, 0, "1016.94", "183.04", "0.02", "1200.00", "91.52", "91.52", ""}},
        {"a paisa gained, CGST and SGST",
         {{{1, 100, 18}},
          {{hsn, 18, 84.75, 7.63, 7.63, 0, 15.26}},
          0,
          "84.75",
          "15.26",
          "-0.01",
          "100.00",
          "7.63",
          "7.63",
          ""}},
        {"a paisa gained, IGST",
         {{{1, 100, 18}},
          {{hsn, 18, 84.75, 0, 0, 15.26, 15.26}},
          0,
          "84.75",
          "15.26",
          "-0.01",
          "100.00",
          "",
          "",
          "15.26"}},
        {"a paisa gained, less a discount, net to the rupee",
         {{{1, 99.6, 18}},
          {{hsn, 18, 84.41, 7.6, 7.6, 0, 15.2}},
          1,
          "84.41",
          "15.20",
          "0.39",
          "99.00",
          "7.60",
          "7.60",
          ""}},
        {"none, CGST and SGST",
         {{{2, 118, 18}}, {{hsn, 18, 200, 18, 18, 0, 36}}, 0, "200.00", "36.00", "", "236.00", "18.00", "18.00", ""}},
        {"none, IGST",
         {{{2, 118, 18}}, {{hsn, 18, 200, 0, 0, 36, 36}}, 0, "200.00", "36.00", "", "236.00", "", "", "36.00"}},
    };
}

// The rows of a table over storedBills(), one a bill, its place in the list as "index".
inline void addStoredBillRows()
{
    QTest::addColumn<int>("index");
    const auto bills = storedBills();
    for (int i = 0; i < bills.size(); ++i)
        QTest::newRow(bills[i].first) << i;
}

// The stored bill as a reprint prints it: its lines, the books' grand total and the stored tax.
inline ReceiptBill storedReceipt(const StoredBill &c)
{
    ReceiptBill b = sampleBill();
    b.items.clear();
    for (qsizetype i = 0; i < c.lines.size(); ++i)
        b.items.append(CartItem(sampleProduct(40 + i, QStringLiteral("Item %1").arg(i + 1), c.lines[i][1],
                                              c.lines[i][2], QStringLiteral("1905")),
                                c.lines[i][0], c.lines[i][1]));
    b.storedTax = c.tax;
    b.discount = c.discount;
    b.grandTotal = c.grandTotal.toDouble();
    b.roundOff = c.roundOff.toDouble();
    b.cashPaid = b.grandTotal;
    if (!c.igst.isEmpty())
        b.customerGst = QStringLiteral("27AAACM1234A1Z9");
    return b;
}

// The stored bill as the server returns it (GET /api/pos/sales/{id}): each line's rate without
// GST, as the client sent it, its stored taxable value and heads, and the totals as the books
// keep them.
inline Json storedBillJson(const StoredBill &c, qint64 productId)
{
    Json items = Json::array();
    double taxable = 0;
    double gst = 0;
    for (qsizetype i = 0; i < c.lines.size(); ++i) {
        const QList<double> &l = c.lines[i];
        const StoredLineTax &t = c.tax[i];
        items.push_back(Json{{"productId", productId + i},
                             {"productName", QStringLiteral("Item %1").arg(i + 1).toStdString()},
                             {"hsn", t.hsn.toStdString()},
                             {"unit", "PCS"},
                             {"quantity", l[0]},
                             {"displayQuantity", l[0]},
                             {"rate", l[1] / (1 + l[2] / 100)},
                             {"discountPercent", 0},
                             {"amount", t.taxable},
                             {"gstRate", t.rate},
                             {"gstAmount", t.gst},
                             {"cgstAmount", t.cgst},
                             {"sgstAmount", t.sgst},
                             {"igstAmount", t.igst},
                             {"useSubUnit", false}});
        taxable += t.taxable;
        gst += t.gst;
    }
    const double grandTotal = c.grandTotal.toDouble();
    return Json{{"saleId", 77},
                {"billNo", "S-77"},
                {"billDate", "2025-04-05T10:30:00"},
                {"voucherType", "sale"},
                {"customerName", "Ravi Traders"},
                {"customerId", 7},
                {"customerGst", c.igst.isEmpty() ? "29ABCDE1234F1Z5" : "27AAACM1234A1Z9"},
                {"productTotal", Money::fromRupees(taxable).rupees()},
                {"gstTotal", Money::fromRupees(gst).rupees()},
                {"discount", c.discount},
                {"roundOff", c.roundOff.toDouble()},
                {"grandTotal", grandTotal},
                {"dueAmount", 0},
                {"items", items},
                {"payments", Json::array({Json{{"mode", "Cash"}, {"amount", grandTotal}}})}};
}

// Bills of ordinary shop sizes whose figures run long on a roll, a weighed one and the largest a
// counter can make (a line at 99,99,99,999.99, twice): each line as sold, its quantity as it must
// print, and the GST summary every paper must print whole.
struct ShopSizeLine
{
    QString name;
    double quantity = 1;
    double rate = 0; // GST-inclusive
    double gstRate = 0;
    QString hsn;
    QString unit;
    QString quantityText; // as printed
};

struct ShopSizeBill
{
    QList<ShopSizeLine> lines;
    QList<QStringList> summary; // each row: HSN, rate, taxable value, CGST, SGST, GST
    QStringList summaryTotal; // taxable value, CGST, SGST, GST
};

inline QList<std::pair<const char *, ShopSizeBill>> shopSizeBills()
{
    const QString rice = QStringLiteral("Sona Masoori Rice 25 kg");
    return {
        {"a TV at 1.2 lakh",
         {{{QStringLiteral("LED TV 55 inch"), 1, 120000, 18, QStringLiteral("8528"), QStringLiteral("PCS"), "1"}},
          {{"8528", "18", "101694.92", "9152.54", "9152.54", "18305.08"}},
          {"101694.92", "9152.54", "9152.54", "18305.08"}}},
        {"1,000 bags of rice",
         {{{rice, 1000, 120, 5, QStringLiteral("1006"), QStringLiteral("BAG"), "1000"}},
          {{"1006", "5", "114285.71", "2857.14", "2857.14", "5714.28"}},
          {"114285.71", "2857.14", "2857.14", "5714.28"}}},
        {"10,000 bags of rice",
         {{{rice, 10000, 120, 5, QStringLiteral("1006"), QStringLiteral("BAG"), "10000"}},
          {{"1006", "5", "1142857.14", "28571.43", "28571.43", "57142.86"}},
          {"1142857.14", "28571.43", "28571.43", "57142.86"}}},
        {"2.345 kg of dal and a gram of saffron",
         {{{QStringLiteral("Toor Dal"), 2.345, 120, 5, QStringLiteral("0713"), QStringLiteral("KG"), "2.345"},
           {QStringLiteral("Saffron"), 0.001, 250000, 5, QStringLiteral("0910"), QStringLiteral("KG"), "0.001"}},
          {{"0713", "5", "268.00", "6.70", "6.70", "13.40"}, {"0910", "5", "238.10", "5.95", "5.95", "11.90"}},
          {"506.10", "12.65", "12.65", "25.30"}}},
        {"1,200 bundles wholesale",
         {{{QStringLiteral("Steel Rods"), 1200, 14999, 18, QStringLiteral("7214"), QStringLiteral("BUNDLE"), "1200"}},
          {{"7214", "18", "15253220.34", "1372789.83", "1372789.83", "2745579.66"}},
          {"15253220.34", "1372789.83", "1372789.83", "2745579.66"}}},
        {"the largest bill the counter makes",
         {{{QStringLiteral("Gold Bars"), 2, 999999999.99, 18, QStringLiteral("7108"), QStringLiteral("PCS"), "2"}},
          {{"7108", "18", "1694915254.22", "152542372.88", "152542372.88", "305084745.76"}},
          {"1694915254.22", "152542372.88", "152542372.88", "305084745.76"}}},
    };
}

// The shop-size bill as a sale prints it, paid in full in cash.
inline ReceiptBill shopSizeReceipt(const ShopSizeBill &c)
{
    ReceiptBill b = sampleBill();
    b.items.clear();
    for (qsizetype i = 0; i < c.lines.size(); ++i) {
        const ShopSizeLine &l = c.lines[i];
        PosProduct p = sampleProduct(60 + i, l.name, l.rate, l.gstRate, l.hsn);
        p.unit = l.unit;
        b.items.append(CartItem(p, l.quantity, l.rate));
    }
    b.grandTotal = b.linesTotal().rupees();
    b.cashPaid = b.grandTotal;
    return b;
}

// Bills whose tax is made line by line, as the books store it: each line's taxable value to the
// paisa, and each of its central and state halves that value at half the rate, to the paisa. The
// grand total stays the lines' amounts rounded to the rupee; the round-off takes what the halves
// leave. Every block of the bill (the payment sheet, the slip, the PDF bill, the stored record)
// shows these figures.
struct TaxRuleBill
{
    QList<QList<double>> lines; // demo product id, quantity, GST-inclusive rate, GST rate
    QStringList hsn; // each line's HSN code, the demo product's
    QString taxable, gst, roundOff, grandTotal;
    QList<QStringList> rows; // the GST summary: HSN code, rate, taxable value, each half
};

inline QList<std::pair<const char *, TaxRuleBill>> taxRuleBills()
{
    return {
        {"two at 100, one HSN code at 18%",
         {{{9, 1, 100, 18}, {10, 1, 100, 18}},
          {"8471", "8471"},
          "169.50",
          "30.52",
          "-0.02",
          "200.00",
          {{"8471", "18", "169.50", "15.26"}}}},
        // A half of 0.025 on the last line goes to 0.03.
        {"rates mixed, odd paise",
         {{{11, 3, 33.57, 5},
           {12, 1, 100.7, 5},
           {16, 2, 47.99, 12},
           {18, 1, 99.99, 18},
           {17, 3, 10.49, 12},
           {11, 1, 1.05, 5}},
          {"1006", "1512", "0405", "9608", "4820", "1006"},
          "391.35",
          "38.58",
          "0.07",
          "430.00",
          {{"1006", "5", "96.91", "2.43"},
           {"1512", "5", "95.90", "2.40"},
           {"0405", "12", "85.70", "5.14"},
           {"9608", "18", "84.74", "7.63"},
           {"4820", "12", "28.10", "1.69"}}}},
        // Each taxable value lies on a half paisa (9247.375 and 15126.465), which goes up.
        {"taxable values on a half paisa",
         {{{16, 7, 1479.58, 12}, {19, 14.045, 1378.56, 28}},
          {"0405", "8539"},
          "24373.85",
          "5345.10",
          "0.05",
          "29719.00",
          {{"0405", "12", "9247.38", "554.84"}, {"8539", "28", "15126.47", "2117.71"}}}},
        // One line at each GST rate whose taxable value, or at 0.25 % each half, lies on a half paisa.
        {"a half paisa at every GST rate",
         {{{12, 19.5, 8239.83, 0.25},
           {13, 7.725, 15112.33, 3},
           {20, 16.665, 5752.25, 5},
           {16, 35, 6320.82, 12},
           {18, 3.481, 5670.3, 18},
           {19, 18.787, 4806.4, 28}},
          {"1512", "0713", "0902", "0405", "9608", "8539"},
          "649713.12",
          "54832.48",
          "0.40",
          "704546.00",
          {{"1512", "0.25", "160276.00", "200.35"},
           {"0713", "3", "113342.48", "1700.14"},
           {"0902", "5", "91296.43", "2282.41"},
           {"0405", "12", "197525.63", "11851.54"},
           {"9608", "18", "16727.39", "1505.47"},
           {"8539", "28", "70545.19", "9876.33"}}}},
    };
}

// Lines whose exact taxable value, or each GST half of it, lies on a half paisa, with the paise
// each rounds to, a half paisa away from zero: lines of a shop's sizes at every GST rate, found
// by a search in exact fractions over quantities to the gram and rates to the paisa, where
// binary arithmetic lands a hair to either side (7 x 1479.58 / 1.12 is 9247.374999999998 in
// doubles), and lines at the fields' limits. The demo product each is billed as, by id.
struct HalfPaisaLine
{
    qint64 productId = 0;
    double quantity = 0;
    double rate = 0; // GST-inclusive
    double discountPercent = 0;
    double gstRate = 0;
    qint64 taxable = 0; // paise
    qint64 half = 0; // each of CGST and SGST, paise
};

inline QList<std::pair<const char *, HalfPaisaLine>> halfPaisaLines()
{
    return {
        {"7 x 1479.58 at 12%: 9247.375", {16, 7, 1479.58, 0, 12, 924738, 55484}},
        {"14.045 x 1378.56 at 28%: 15126.465", {19, 14.045, 1378.56, 0, 28, 1512647, 211771}},
        {"1.5 x 14491.05 at 0%: 21736.575", {20, 1.5, 14491.05, 0, 0, 2173658, 0}},
        {"25.5 x 5494.41 at 0%: 140107.455", {11, 25.5, 5494.41, 0, 0, 14010746, 0}},
        {"7.619 x 711.25 less 5% at 0.25%: 5135.225", {12, 7.619, 711.25, 5, 0.25, 513523, 642}},
        {"18.045 x 2208.5 less 2.5% at 0.25%: 38759.175", {12, 18.045, 2208.5, 2.5, 0.25, 3875918, 4845}},
        {"37 x 12152.94 less 2.5% at 0.25%: halves of 546.655", {12, 37, 12152.94, 2.5, 0.25, 43732400, 54666}},
        {"5.515 x 14841.27 at 3%: 79465.635", {13, 5.515, 14841.27, 0, 3, 7946564, 119198}},
        {"7.725 x 15112.33 at 3%: 113342.475", {13, 7.725, 15112.33, 0, 3, 11334248, 170014}},
        {"11.5 x 8823.15 less 5% at 5%: 91802.775", {20, 11.5, 8823.15, 5, 5, 9180278, 229507}},
        {"21 x 16905.19 less 2.5% at 5%: 329651.205", {20, 21, 16905.19, 2.5, 5, 32965121, 824128}},
        {"35 x 6320.82 at 12%: 197525.625", {16, 35, 6320.82, 0, 12, 19752563, 1185154}},
        {"17.5 x 16479.52 less 5% at 12%: 244617.875", {16, 17.5, 16479.52, 5, 12, 24461788, 1467707}},
        {"2.5 x 19228.1 less 5% at 18%: 38700.625", {18, 2.5, 19228.1, 5, 18, 3870063, 348306}},
        {"3.481 x 5670.3 at 18%: 16727.385", {18, 3.481, 5670.3, 0, 18, 1672739, 150547}},
        {"13 x 6714.15 less 10% at 18%: halves of 5991.525", {18, 13, 6714.15, 10, 18, 6657250, 599153}},
        {"20 x 1567.56 at 28%: 24493.125", {19, 20, 1567.56, 0, 28, 2449313, 342904}},
        {"18.787 x 4806.4 at 28%: 70545.185", {19, 18.787, 4806.4, 0, 28, 7054519, 987633}},
        {"987078.5 x 602.55 at 0%: 594764150.175", {11, 987078.5, 602.55, 0, 0, 59476415018, 0}},
        {"936917.08 x 817.18 at 12%: 683598124.495", {16, 936917.08, 817.18, 0, 12, 68359812450, 4101588747}},
        {"the largest rate a bill takes, 99,99,99,999.49 at 18%",
         {18, 1, 999999999.49, 0, 18, 84745762669, 7627118640}},
        {"the largest quantity, 999999.999 x 1000 at 28%", {19, 999999.999, 1000, 0, 28, 78124999922, 10937499989}},
    };
}

inline QList<CartItem> taxRuleItems(const TaxRuleBill &c)
{
    QList<CartItem> items;
    for (qsizetype i = 0; i < c.lines.size(); ++i) {
        const QList<double> &l = c.lines[i];
        PosProduct p = sampleProduct(qint64(l[0]), QStringLiteral("Item %1").arg(i + 1), l[2], l[3], c.hsn[i]);
        items.append(CartItem(p, l[1], l[2]));
    }
    return items;
}

// The bill as a save leaves it, before the server's figures are known.
inline ReceiptBill taxRuleReceipt(const TaxRuleBill &c)
{
    ReceiptBill b = sampleBill();
    b.items = taxRuleItems(c);
    const SaleTotals t = SaleTotals::fromCart(b.items, false, 0);
    b.roundOff = t.roundOff;
    b.grandTotal = t.grandTotal;
    b.cashPaid = t.grandTotal;
    return b;
}

// The 80 mm slip's GST summary and totals against the bill: every row as expected with its CGST
// equal to its SGST and the two making its GST, the rows adding up to the total row, the total
// row the Subtotal and GST printed above, and Subtotal + GST - Discount + Round Off the grand
// total.
inline void verifyTaxRuleSlip(const QStringList &slip, const TaxRuleBill &c)
{
    const QString all = slip.join(u'\n');
    auto figure = [&slip](const QString &label) -> QString {
        for (const QString &line : slip) {
            if (line.startsWith(label))
                return line.mid(label.size()).trimmed();
        }
        return {};
    };
    QCOMPARE(figure(QStringLiteral("Subtotal:")), c.taxable);
    QCOMPARE(figure(QStringLiteral("GST:")), c.gst);
    QCOMPARE(figure(QStringLiteral("Round Off:")), c.roundOff);
    QCOMPARE(figure(QStringLiteral("GRAND TOTAL:")), c.grandTotal);
    QVERIFY2(shownPaise(c.taxable) + shownPaise(c.gst) + shownPaise(c.roundOff) == shownPaise(c.grandTotal),
             qPrintable(all));

    const qsizetype from = slip.indexOf(QStringLiteral("GST SUMMARY"));
    // The columns widen for figures of four digits and more before the point.
    QVERIFY2(from > 0
                 && slip.value(from + 1).split(u' ', Qt::SkipEmptyParts)
                     == QStringList({"HSN", "Rate", "Taxable", "CGST", "SGST", "GST"}),
             qPrintable(all));
    QList<QStringList> rows;
    qint64 taxable = 0, cgst = 0, sgst = 0, gst = 0;
    qsizetype at = from + 2;
    for (; at < slip.size() && !slip[at].startsWith(u'-'); ++at) {
        const QStringList words = slip[at].split(u' ', Qt::SkipEmptyParts);
        QVERIFY2(words.size() == 6, qPrintable(slip[at]));
        QVERIFY2(words[3] == words[4], qPrintable(slip[at]));
        QVERIFY2(shownPaise(words[3]) + shownPaise(words[4]) == shownPaise(words[5]), qPrintable(slip[at]));
        rows << QStringList{words[0], words[1].chopped(1), words[2], words[3]};
        taxable += shownPaise(words[2]);
        cgst += shownPaise(words[3]);
        sgst += shownPaise(words[4]);
        gst += shownPaise(words[5]);
    }
    QCOMPARE(rows, c.rows);
    const QStringList total = slip.value(at + 1).split(u' ', Qt::SkipEmptyParts);
    QVERIFY2(total.size() == 5 && total[0] == u"Total", qPrintable(all));
    QCOMPARE(total[1], c.taxable);
    QCOMPARE(total[2], total[3]);
    QCOMPARE(total[4], c.gst);
    QCOMPARE(shownPaise(total[1]), taxable);
    QCOMPARE(shownPaise(total[2]), cgst);
    QCOMPARE(shownPaise(total[3]), sgst);
    QCOMPARE(shownPaise(total[4]), gst);
}

// The PDF bill's text (whitespace folded) against the bill: its totals box, and each row of its
// GST table with the CGST equal to the SGST, the rows adding up to the Subtotal and the GST.
inline void verifyTaxRulePdf(const QString &text, const TaxRuleBill &c)
{
    for (const auto &[label, value] :
         {std::pair{QStringLiteral("Subtotal"), c.taxable}, std::pair{QStringLiteral("GST"), c.gst},
          std::pair{QStringLiteral("Round Off"), c.roundOff}, std::pair{QStringLiteral("Grand Total"), c.grandTotal}}) {
        const QString shown = label + QStringLiteral(" ₹ ") + value;
        QVERIFY2(text.contains(shown), qPrintable(shown + QStringLiteral("\n---\n") + text));
    }
    QVERIFY2(text.contains(QStringLiteral("HSN Taxable CGST SGST Total")), qPrintable(text));
    for (const QStringList &row : c.rows) {
        const QString total = ReceiptBuilder::paiseText(shownPaise(row[2]) + 2 * shownPaise(row[3]));
        const QString shown = QStringList{row[0], row[2], row[3], row[3], total}.join(u' ');
        QVERIFY2(text.contains(shown), qPrintable(shown + QStringLiteral("\n---\n") + text));
    }
}
