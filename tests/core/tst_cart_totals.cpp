#include "core/base/money.h"
#include "core/models/cart_models.h"
#include "core/utils/number_input.h"
#include "receipt_fixtures.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

PosProduct product(double gstRate, const QString &subUnit = {}, double qtyPerUnit = 0.0)
{
    PosProduct p;
    p.id = 41;
    p.name = QStringLiteral("Tea 250g");
    p.rate = 118.0;
    p.gstRate = gstRate;
    p.subUnit = subUnit;
    p.qtyPerUnit = qtyPerUnit;
    return p;
}

bool close(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

} // namespace

class TestCartTotals : public QObject
{
    Q_OBJECT

private slots:
    void lineFigures_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("gstRate");
        QTest::addColumn<double>("gross");
        QTest::addColumn<double>("taxable");
        QTest::addColumn<double>("gst");

        QTest::newRow("2 x 118 at 18%") << 2.0 << 118.0 << 0.0 << 18.0 << 236.0 << 200.0 << 36.0;
        QTest::newRow("2 x 118 at 0%") << 2.0 << 118.0 << 0.0 << 0.0 << 236.0 << 236.0 << 0.0;
        QTest::newRow("3 x 100 less 10% at 5%")
            << 3.0 << 100.0 << 10.0 << 5.0 << 270.0 << 270.0 / 1.05 << 270.0 - 270.0 / 1.05;
        QTest::newRow("negative GST leaves the gross whole") << 1.0 << 50.0 << 0.0 << -5.0 << 50.0 << 50.0 << 0.0;
        QTest::newRow("NaN GST leaves the gross whole")
            << 1.0 << 50.0 << 0.0 << std::numeric_limits<double>::quiet_NaN() << 50.0 << 50.0 << 0.0;
    }

    void lineFigures()
    {
        QFETCH(double, quantity);
        QFETCH(double, rate);
        QFETCH(double, discount);
        QFETCH(double, gstRate);
        QFETCH(double, gross);
        QFETCH(double, taxable);
        QFETCH(double, gst);

        const CartItem line(product(gstRate), quantity, rate, discount);
        QVERIFY2(close(line.gross(), gross), qPrintable(QString::number(line.gross(), 'g', 17)));
        QVERIFY2(close(line.taxable(), taxable), qPrintable(QString::number(line.taxable(), 'g', 17)));
        QVERIFY2(close(line.lineGst(), gst), qPrintable(QString::number(line.lineGst(), 'g', 17)));
        QVERIFY(close(line.taxable() + line.lineGst(), gross));
    }

    // A line's tax as every bill shows and stores it: its taxable value to the paisa, each half
    // that value at half the rate to the paisa (a half paisa away from zero), its GST the two.
    void lineTax_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("gstRate");
        QTest::addColumn<qint64>("taxable"); // paise
        QTest::addColumn<qint64>("half");

        QTest::newRow("100 at 18%: 84.75, 7.6275 a half") << 1.0 << 100.0 << 0.0 << 18.0 << qint64(8475) << qint64(763);
        QTest::newRow("600 at 18%: 508.47, 45.7623") << 1.0 << 600.0 << 0.0 << 18.0 << qint64(50847) << qint64(4576);
        QTest::newRow("1.05 at 5%: a half of exactly 0.025") << 1.0 << 1.05 << 0.0 << 5.0 << qint64(100) << qint64(3);
        QTest::newRow("3 x 33.57 at 5%") << 3.0 << 33.57 << 0.0 << 5.0 << qint64(9591) << qint64(240);
        QTest::newRow("2 x 47.99 at 12%") << 2.0 << 47.99 << 0.0 << 12.0 << qint64(8570) << qint64(514);
        QTest::newRow("1003.5 at 0.25%") << 1.0 << 1003.5 << 0.0 << 0.25 << qint64(100100) << qint64(125);
        QTest::newRow("101.5 at 1.5%") << 1.0 << 101.5 << 0.0 << 1.5 << qint64(10000) << qint64(75);
        QTest::newRow("3 x 118 less 10% at 28%") << 3.0 << 118.0 << 10.0 << 28.0 << qint64(24891) << qint64(3485);
        QTest::newRow("the largest rate, 99,99,99,999.99 at 18%")
            << 1.0 << 999'999'999.99 << 0.0 << 18.0 << qint64(84'745'762'711) << qint64(7'627'118'644);
        QTest::newRow("a returned 100 at 18%") << -1.0 << 100.0 << 0.0 << 18.0 << qint64(-8475) << qint64(-763);
        QTest::newRow("no GST: the amount, no half") << 2.0 << 10.55 << 0.0 << 0.0 << qint64(2110) << qint64(0);
        QTest::newRow("NaN GST: no half")
            << 1.0 << 50.0 << 0.0 << std::numeric_limits<double>::quiet_NaN() << qint64(5000) << qint64(0);
    }
    void lineTax()
    {
        QFETCH(double, quantity);
        QFETCH(double, rate);
        QFETCH(double, discount);
        QFETCH(double, gstRate);
        QFETCH(qint64, taxable);
        QFETCH(qint64, half);

        const CartItem line(product(gstRate), quantity, rate, discount);
        QCOMPARE(line.taxableValue().paise(), taxable);
        QCOMPARE(line.gstHalf().paise(), half);
        QCOMPARE(line.gstValue().paise(), 2 * half);
        QCOMPARE(CartItem::gstHalfOf(Money::fromPaise(taxable), gstRate).paise(), half);
    }

    // A line's figures are made exactly from the decimals it is typed in and rounded once: a
    // taxable value or a half on a half paisa goes up, where binary figures land a hair to either
    // side of it. The bill adds the same figures, for a line at 0 % GST its amount, and what the
    // voucher body carries reads back to the same rate and the same paise, as the books read it.
    void lineOnAHalfPaisa_data()
    {
        QTest::addColumn<int>("index");
        const auto lines = halfPaisaLines();
        for (int i = 0; i < lines.size(); ++i)
            QTest::newRow(lines[i].first) << i;
    }
    void lineOnAHalfPaisa()
    {
        QFETCH(int, index);
        const HalfPaisaLine l = halfPaisaLines().at(index).second;
        const CartItem line(product(l.gstRate), l.quantity, l.rate, l.discountPercent);
        QCOMPARE(line.taxableValue().paise(), l.taxable);
        QCOMPARE(line.gstHalf().paise(), l.half);
        QCOMPARE(CartItem::gstHalfOf(Money::fromPaise(l.taxable), l.gstRate).paise(), l.half);
        ReceiptBill bill;
        bill.items = {line};
        QCOMPARE(bill.taxableTotal().paise(), l.taxable);
        QCOMPARE(bill.gstTotal().paise(), 2 * l.half);

        const Json sent = Json::parse(line.toSaleJson().dump());
        const double gstRate = sent["gstRate"].get<double>();
        const double rate = CartItem::inclusiveRateOf(sent["rate"].get<double>(), gstRate);
        QCOMPARE(rate, l.rate);
        const Money books = CartItem::taxableOf(sent["displayQuantity"].get<double>(), rate,
                                                sent["discountPercent"].get<double>(), gstRate);
        QCOMPARE(books.paise(), l.taxable);
    }

    // The rate a line sends reads back as the rate typed, for any rate to the paisa, at every GST
    // rate; one that no division gives (a rate typed on the books' side) comes back as the product.
    void exclusiveRateReadsBack()
    {
        for (const double gstRate : {0.25, 1.5, 3.0, 5.0, 12.0, 18.0, 28.0}) {
            const double divisor = gstRate / 100.0 + 1.0;
            // Every rate up to ₹1,000, and then rates spread up to the field's limit.
            for (qint64 paise = 1; paise < 100'000'000'000;
                 paise = paise < 100'000 ? paise + 1 : qint64(double(paise) * 1.0007) + 3) {
                const double rate = double(paise) / 100.0;
                if (CartItem::inclusiveRateOf(rate / divisor, gstRate) != rate)
                    QFAIL(qPrintable(QStringLiteral("%1 at %2%").arg(rate, 0, 'f', 2).arg(gstRate)));
            }
            const double top = NumberFields::kLargestAmount;
            QCOMPARE(CartItem::inclusiveRateOf(top / divisor, gstRate), top);
        }
        QCOMPARE(CartItem::inclusiveRateOf(100.0, 0.0), 100.0);
        QCOMPARE(CartItem::inclusiveRateOf(100.0, std::numeric_limits<double>::quiet_NaN()), 100.0);
    }

    // Past what Money counts a line's figures refuse in words, as every sum does: a quantity and
    // a rate each at its field's limit, a figure far past any field from a reply. Nothing wraps.
    void lineBeyondWhatMoneyCounts()
    {
        const auto refuses = [](const CartItem &line) {
            for (const auto &figure : {&CartItem::taxableValue, &CartItem::amount, &CartItem::gstValue}) {
                try {
                    (void)(line.*figure)();
                    return false;
                } catch (const AmountRangeError &) {}
            }
            return true;
        };
        QVERIFY(refuses(CartItem(product(28.0), 999'999.999, 999'999'999.99)));
        QVERIFY(refuses(CartItem(product(0.0), 999'999.999, 999'999'999.99, 0.01)));
        QVERIFY(refuses(CartItem(product(18.0), 1e300, 1e300)));
        QVERIFY(refuses(CartItem(product(5.0), 1, std::numeric_limits<double>::infinity())));
        QVERIFY(refuses(CartItem(product(12.0), 1, 1e18, -1e30)));
        // A figure too small for a paisa is none.
        QCOMPARE(CartItem(product(18.0), 1e-300, 1e-300).taxableValue(), Money());
    }

    void saleJson()
    {
        // Six pieces of a box of twelve at the piece rate: main-unit quantity 0.5, rate per piece.
        const CartItem pieces(product(18.0, QStringLiteral("pcs"), 12.0), 6.0, 11.8, 2.5, true);
        const Json j = pieces.toSaleJson();
        QCOMPARE(QString::fromStdString(j.dump()),
                 QStringLiteral("{\"productId\":41,\"rate\":%1,\"quantity\":0.5,\"displayQuantity\":6.0,"
                                "\"useSubUnit\":true,\"discountPercent\":2.5,\"gstRate\":18.0}")
                     .arg(QString::fromStdString(Json(11.8 / 1.18).dump())));

        const Json whole = CartItem(product(18.0), 2.0, 118.0).toSaleJson();
        QVERIFY(close(whole["rate"].get<double>(), 100.0));
        QVERIFY(whole["rate"].is_number_float());
        QCOMPARE(whole["quantity"].get<double>(), 2.0);
        QVERIFY(whole["quantity"].is_number_float());
        QCOMPARE(whole["useSubUnit"], Json(false));

        const Json untaxed = CartItem(product(0.0), 1.0, 118.0).toSaleJson();
        QCOMPARE(untaxed["rate"].get<double>(), 118.0);
    }

    // A product whose count per unit is not above 0 has no sub-unit, so a line cannot count in
    // one: the flag is dropped instead of dividing the quantity by 0 or a negative count.
    void subUnitNeedsAPositiveCount_data()
    {
        QTest::addColumn<QString>("subUnit");
        QTest::addColumn<double>("qtyPerUnit");
        QTest::newRow("zero") << QStringLiteral("pcs") << 0.0;
        QTest::newRow("negative") << QStringLiteral("pcs") << -12.0;
        QTest::newRow("NaN") << QStringLiteral("pcs") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("no name") << QString() << 12.0;
    }

    void subUnitNeedsAPositiveCount()
    {
        QFETCH(QString, subUnit);
        QFETCH(double, qtyPerUnit);
        const CartItem line(product(18.0, subUnit, qtyPerUnit), 6.0, 11.8, 0.0, true);
        QVERIFY(!line.useSubUnit());
        const Json j = line.toSaleJson();
        QCOMPARE(j["quantity"].get<double>(), 6.0);
        QCOMPARE(j["displayQuantity"].get<double>(), 6.0);
        QCOMPARE(j["useSubUnit"], Json(false));
        // copies keep the checked flag
        QVERIFY(!line.copyWith(3.0).useSubUnit());
    }

    void copyWithKeepsWhatIsNotGiven()
    {
        const CartItem line(product(18.0, QStringLiteral("pcs"), 12.0), 6.0, 11.8, 5.0, true);
        const CartItem q = line.copyWith(7.0);
        QCOMPARE(q.quantity(), 7.0);
        QCOMPARE(q.rate(), 11.8);
        const CartItem r = line.copyWith(std::nullopt, 9.5);
        QCOMPARE(r.quantity(), 6.0);
        QCOMPARE(r.rate(), 9.5);
        QCOMPARE(r.discountPercent(), 5.0);
        QVERIFY(r.useSubUnit());
        QCOMPARE(r.product().id, 41);
    }

    void totals_data()
    {
        QTest::addColumn<bool>("percent");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("subTotal");
        QTest::addColumn<double>("gstTotal");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("roundOff");
        QTest::addColumn<double>("grandTotal");

        // The bill of 2 x 118 at 18%: taxable 200, GST 36, gross 236.
        QTest::newRow("flat 10.4") << false << 10.4 << 200.0 << 36.0 << 10.4 << 226.0 - 225.6 << 226.0;
        QTest::newRow("10 percent") << true << 10.0 << 200.0 << 36.0 << 23.6 << 212.0 - 212.4 << 212.0;
        QTest::newRow("flat above gross") << false << 300.0 << 200.0 << 36.0 << 236.0 << 0.0 << 0.0;
        QTest::newRow("flat below 0") << false << -5.0 << 200.0 << 36.0 << 0.0 << 0.0 << 236.0;
        // A percentage outside 0 to 100 is refused at the save; the figures shown meanwhile stay
        // those of a bill that could be stored.
        QTest::newRow("150 percent takes the whole bill") << true << 150.0 << 200.0 << 36.0 << 236.0 << 0.0 << 0.0;
        QTest::newRow("-50 percent takes nothing") << true << -50.0 << 200.0 << 36.0 << 0.0 << 0.0 << 236.0;
        QTest::newRow("net 10.5 rounds up") << false << 0.0 << 10.5 << 0.0 << 0.0 << 0.5 << 11.0;
        QTest::newRow("net 10.49 rounds down") << false << 0.0 << 10.49 << 0.0 << 0.0 << -0.49 << 10.0;
        QTest::newRow("net -10.5 rounds away from zero") << false << 0.0 << -10.5 << 0.0 << 0.0 << -0.5 << 0.0;
        // The net is rounded once, to the rupee: 16.495 is not taken to 16.50 first.
        QTest::newRow("net 16.495 rounds down") << false << 0.0 << 16.495 << 0.0 << 0.0 << 16.0 - 16.495 << 16.0;
        QTest::newRow("net 99.995 rounds up") << false << 0.0 << 99.995 << 0.0 << 0.0 << 100.0 - 99.995 << 100.0;
        // The discount is taken to the paisa, as it is shown and sent, before the net is rounded:
        // 0.25% of 201 is 0.50 (not 0.5025), leaving 200.50, which rounds up.
        QTest::newRow("0.25 percent of 201") << true << 0.25 << 201.0 << 0.0 << 0.5 << 0.5 << 201.0;
        QTest::newRow("12.345 percent of 120") << true << 12.345 << 120.0 << 0.0 << 14.81 << 105.0 - 105.19 << 105.0;
        // A flat discount cannot turn a bill whose gross is below 0 into anything else.
        QTest::newRow("flat on a negative gross") << false << 0.0 << -20.0 << 0.0 << 0.0 << 0.0 << 0.0;
    }

    void totals()
    {
        QFETCH(bool, percent);
        QFETCH(double, value);
        QFETCH(double, subTotal);
        QFETCH(double, gstTotal);
        QFETCH(double, discount);
        QFETCH(double, roundOff);
        QFETCH(double, grandTotal);

        const SaleTotals t = SaleTotals::fromValues(percent, value, subTotal, gstTotal);
        QVERIFY2(close(t.discountAmount, discount), qPrintable(QString::number(t.discountAmount, 'g', 17)));
        QVERIFY2(close(t.roundOff, roundOff), qPrintable(QString::number(t.roundOff, 'g', 17)));
        QVERIFY2(close(t.grandTotal, grandTotal), qPrintable(QString::number(t.grandTotal, 'g', 17)));
    }

    // Carts whose net, as the bill prints it, lands on a half rupee or a paisa either side of it.
    // Each line's taxable value and GST are printed to the paisa and may lie a paisa off the
    // line's unrounded value (2 x 310 at 12% prints 553.57 + 66.42 = 619.99); the net rounds as
    // the printed rows read, never as the unrounded lines would.
    void halfRupeeNets_data()
    {
        // Each line: quantity, GST-inclusive rate, GST rate, line discount percent.
        QTest::addColumn<QList<QList<double>>>("cart");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("roundOff");
        QTest::addColumn<double>("grandTotal");

        // 60 @ 5%, 3 x 210 @ 18%, 2 x 310 @ 12%: ₹1,310.00 billed, ₹1,309.99 printed.
        const QList<QList<double>> mixed1310{{1, 60, 5, 0}, {3, 210, 18, 0}, {2, 310, 12, 0}};
        QTest::newRow("1309.99 less 5% (65.50): 1244.49") << mixed1310 << true << 5.0 << -0.49 << 1244.0;
        QTest::newRow("1309.99 less 65.49: 1244.50") << mixed1310 << false << 65.49 << 0.5 << 1245.0;
        QTest::newRow("1309.99 less 65.48: 1244.51") << mixed1310 << false << 65.48 << 0.49 << 1245.0;
        QTest::newRow("1309.99 less 65.51: 1244.48") << mixed1310 << false << 65.51 << -0.48 << 1244.0;
        // 510 @ 5% prints 485.71 + 24.28.
        QTest::newRow("509.99 less 5% (25.50): 484.49")
            << QList<QList<double>>{{1, 510, 5, 0}} << true << 5.0 << -0.49 << 484.0;
        QTest::newRow("509.99 less 25.49: 484.50")
            << QList<QList<double>>{{1, 510, 5, 0}} << false << 25.49 << 0.5 << 485.0;
        // 4 x 355 @ 28% less 5%, 2 x 25 @ 18%, 4 x 535 untaxed less 10%: ₹3,325.00; 10% off.
        QTest::newRow("3325 less 10%: 2992.50")
            << QList<QList<double>>{{4, 355, 28, 5}, {2, 25, 18, 0}, {4, 535, 0, 10}} << true << 10.0 << 0.5 << 2993.0;
        // 2 x 120 @ 28%, 535 @ 12%, 4 x 35 @ 5%: ₹914.99 printed; 10% off.
        QTest::newRow("914.99 less 10%: 823.49")
            << QList<QList<double>>{{2, 120, 28, 0}, {1, 535, 12, 0}, {4, 35, 5, 0}} << true << 10.0 << -0.49 << 823.0;
        // 2 x 60 @ 5%, twice 60 @ 12% less 10%, 4 x 118 @ 18%: ₹699.99 printed; 2.5% off.
        QTest::newRow("699.99 less 2.5%: 682.49")
            << QList<QList<double>>{{2, 60, 5, 0}, {1, 60, 12, 10}, {1, 60, 12, 10}, {4, 118, 18, 0}} << true << 2.5
            << -0.49 << 682.0;
        // A line of half a paisa prints to the paisa: 0.5 x 10.99 at 5% is 5.23 + 0.26, three of
        // them 16.47 (not the unrounded 16.485).
        const QList<QList<double>> halves{{0.5, 10.99, 5, 0}, {0.5, 10.99, 5, 0}, {0.5, 10.99, 5, 0}};
        QTest::newRow("three halves at 10.99: 16.47") << halves << false << 0.0 << -0.47 << 16.0;
        QTest::newRow("three halves at 10.99 less 1: 15.47") << halves << false << 1.0 << -0.47 << 15.0;
        // The discount goes to the paisa first, as it is shown and sent: 10% of 10.54 is 1.05.
        QTest::newRow("two halves at 10.55 less 10% (1.05): 9.49")
            << QList<QList<double>>{{0.5, 10.55, 18, 0}, {0.5, 10.55, 18, 0}} << true << 10.0 << -0.49 << 9.0;
        QTest::newRow("a half at 20.99: 10.49")
            << QList<QList<double>>{{0.5, 20.99, 12, 0}} << false << 0.0 << -0.49 << 10.0;
    }
    void halfRupeeNets()
    {
        QFETCH(QList<QList<double>>, cart);
        QFETCH(bool, percent);
        QFETCH(double, value);
        QFETCH(double, roundOff);
        QFETCH(double, grandTotal);
        QList<CartItem> items;
        for (const QList<double> &l : cart)
            items.append(CartItem(product(l[2]), l[0], l[1], l[3]));
        const SaleTotals t = SaleTotals::fromCart(items, percent, value);
        QVERIFY2(close(t.roundOff, roundOff), qPrintable(QString::number(t.roundOff, 'g', 17)));
        QCOMPARE(t.grandTotal, grandTotal);
    }

    void totalsFromCart()
    {
        const QList<CartItem> cart{CartItem(product(18.0), 2.0, 118.0), CartItem(product(5.0), 3.0, 100.0, 10.0)};
        const SaleTotals t = SaleTotals::fromCart(cart, false, 6.0);
        // 236 + 270 = 506, less 6 = 500 exactly.
        QVERIFY(close(t.discountAmount, 6.0));
        QVERIFY(close(t.grandTotal, 500.0));
        QVERIFY(std::abs(t.roundOff) < 1e-9);
        // The same sums handed over by the billing screen give the same totals: the taxable
        // value and the GST as printed, 270 at 5% as 257.14 and 12.86.
        const CartSums sums = CartSums::of(cart);
        QVERIFY(close(sums.subTotal, 457.14));
        QVERIFY(close(sums.gstTotal, 48.86));
        const SaleTotals v = SaleTotals::fromValues(false, 6.0, sums.subTotal, sums.gstTotal);
        QCOMPARE(v.grandTotal, t.grandTotal);
        QCOMPARE(v.roundOff, t.roundOff);

        for (bool percent : {false, true}) {
            const SaleTotals empty = SaleTotals::fromCart({}, percent, 25.0);
            QCOMPARE(empty.discountAmount, 0.0);
            QCOMPARE(empty.roundOff, 0.0);
            QCOMPARE(empty.grandTotal, 0.0);
        }
    }

    // The rows a bill prints add up to its grand total to the paisa, subtotal + GST - discount +
    // round-off, with the round-off within half a rupee either way: on the totals the screen and
    // the save make, and on the paper made from them. One-line bills whose unrounded value lies
    // a hair off the printed rows', and a seeded table of bills of up to 99 lines.
    void printedRowsAddUp_data()
    {
        // Each line: quantity, GST-inclusive rate, GST rate, line discount percent.
        QTest::addColumn<QList<QList<double>>>("cart");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("grandPaise"); // -1: any whole rupee the rows add up to

        // 7,049.50 billed; printed 6,713.81 + 335.70 = 7,049.51, so 7,050 with +0.49.
        QTest::newRow("16.862 x 418.07 at 5%")
            << QList<QList<double>>{{16.862, 418.07, 5, 0}} << false << 0.0 << qint64(705000);
        // 9,091.50 billed; printed 8,658.57 + 432.92 = 9,091.49, so 9,091 with -0.49.
        QTest::newRow("5.43 x 1674.31 at 5%")
            << QList<QList<double>>{{5.43, 1674.31, 5, 0}} << false << 0.0 << qint64(909100);
        // 1,438.50 billed; printed 1,434.91 + 3.58 = 1,438.49, so 1,438 with -0.49.
        QTest::newRow("15 x 95.90 at 0.25%")
            << QList<QList<double>>{{15, 95.90, 0.25, 0}} << false << 0.0 << qint64(143800);

        QRandomGenerator random(93);
        const QList<double> gstRates{0, 0.25, 3, 5, 12, 18, 28};
        for (int n = 0; n < 150; ++n) {
            const int count = n < 50 ? 1 + int(random.bounded(10)) : 90 + int(random.bounded(10));
            QList<QList<double>> cart;
            for (int i = 0; i < count; ++i) {
                const double quantity =
                    random.bounded(2) ? double(1 + random.bounded(20)) : double(1 + random.bounded(40000)) / 1000.0;
                const double rate = double(100 + random.bounded(500000)) / 100.0;
                const double discount = random.bounded(4) == 0 ? double(random.bounded(5000)) / 100.0 : 0.0;
                cart.append({quantity, rate, gstRates.at(int(random.bounded(int(gstRates.size())))), discount});
            }
            const int kind = int(random.bounded(3)); // none, percent, flat
            const double value = kind == 1 ? double(random.bounded(2000)) / 100.0
                : kind == 2                ? double(random.bounded(100000)) / 100.0
                                           : 0.0;
            QTest::addRow("bill %d, %d lines", n, count) << cart << (kind != 2) << value << qint64(-1);
        }
    }
    void printedRowsAddUp()
    {
        QFETCH(QList<QList<double>>, cart);
        QFETCH(bool, percent);
        QFETCH(double, value);
        QFETCH(qint64, grandPaise);
        QList<CartItem> items;
        for (int i = 0; i < cart.size(); ++i) {
            PosProduct p = product(cart[i][2]);
            p.id = 100 + i;
            p.hsn = QStringLiteral("1905");
            items.append(CartItem(p, cart[i][0], cart[i][1], cart[i][3]));
        }
        const SaleTotals t = SaleTotals::fromCart(items, percent, value);
        const Money grand = Money::fromRupees(t.grandTotal);
        if (grandPaise >= 0)
            QCOMPARE(grand, Money::fromPaise(grandPaise));
        QCOMPARE(grand.paise() % 100, 0);

        // The paper's rows, as the slip and the PDF print them on a tax invoice.
        ReceiptBill bill = sampleBill();
        bill.items = items;
        bill.invoiceFormat = InvoiceFormat::tax;
        bill.discount = t.discountAmount;
        bill.roundOff = t.roundOff;
        bill.grandTotal = t.grandTotal;
        const BillTotals paper = bill.totals();
        const QString rows = QStringLiteral("%1 + %2 - %3 + %4 = %5")
                                 .arg(paper.subtotal.rupees(), 0, 'f', 2)
                                 .arg(paper.gst.rupees(), 0, 'f', 2)
                                 .arg(paper.discount.rupees(), 0, 'f', 2)
                                 .arg(paper.roundOff.rupees(), 0, 'f', 2)
                                 .arg(paper.grandTotal.rupees(), 0, 'f', 2);
        QVERIFY2(paper.roundOff.abs() <= Money::fromPaise(50), qPrintable(rows));
        QCOMPARE(paper.subtotal + paper.gst - paper.discount + paper.roundOff, grand);
        // The round-off the totals carry is the one printed, and the discount the one sent.
        QCOMPARE(Money::fromRupees(t.roundOff), paper.roundOff);
        QCOMPARE(Money::fromRupees(t.discountAmount), paper.discount);
        // The GST summary's heads are equal halves.
        for (const GstSummaryRow &row : bill.gstSummary())
            QCOMPARE(row.cgst, row.sgst);
    }

    void discountRefused_data()
    {
        QTest::addColumn<bool>("percent");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("0 percent") << true << 0.0 << QString();
        QTest::newRow("100 percent") << true << 100.0 << QString();
        QTest::newRow("100.01 percent") << true << 100.01 << QStringLiteral("Discount cannot be more than 100%");
        QTest::newRow("150 percent") << true << 150.0 << QStringLiteral("Discount cannot be more than 100%");
        QTest::newRow("-50 percent") << true << -50.0 << QStringLiteral("Discount cannot be negative");
        QTest::newRow("flat -5") << false << -5.0 << QStringLiteral("Discount cannot be negative");
        // A flat amount above the bill takes the whole bill, as the totals show it.
        QTest::newRow("flat 500") << false << 500.0 << QString();
    }
    void discountRefused()
    {
        QFETCH(bool, percent);
        QFETCH(double, value);
        QFETCH(QString, error);
        QCOMPARE(SaleTotals::discountError(percent, value).value_or(QString()), error);
    }

    // A return of part of a stored bill carries its lines' share of the bill's discount, in
    // proportion to their value in the bill and to the quantity returned.
    void returnDiscount_data()
    {
        // Each line: product id, quantity, GST-inclusive rate, and its GST rate when not 0.
        QTest::addColumn<QList<QList<double>>>("bill");
        QTest::addColumn<double>("billDiscount");
        QTest::addColumn<QList<QList<double>>>("returned");
        QTest::addColumn<qint64>("discountPaise");
        QTest::addColumn<double>("grandTotal");

        // ₹438 (3 milk at 28, rice 354) less ₹21.90: the milk's share is ₹4.20.
        const QList<QList<double>> shop{{1, 3, 28}, {2, 1, 354}};
        QTest::newRow("one of three milk") << shop << 21.9 << QList<QList<double>>{{1, 1, 28}} << qint64(140) << 27.0;
        QTest::newRow("all the milk") << shop << 21.9 << QList<QList<double>>{{1, 3, 28}} << qint64(420) << 80.0;
        QTest::newRow("the whole bill") << shop << 21.9 << shop << qint64(2190) << 416.0;
        QTest::newRow("a line the bill did not hold")
            << shop << 21.9 << QList<QList<double>>{{9, 1, 28}} << qint64(0) << 28.0;
        // Three equal lines share one rupee: 34 + 33 + 33 paise, never 99 or 102.
        const QList<QList<double>> three{{1, 1, 10}, {2, 1, 10}, {3, 1, 10}};
        QTest::newRow("a rupee over three lines") << three << 1.0 << three << qint64(100) << 29.0;
        QTest::newRow("two of three lines")
            << three << 1.0 << QList<QList<double>>{{2, 1, 10}, {3, 1, 10}} << qint64(66) << 19.0;
        // The same product on two lines of the bill counts as one.
        const QList<QList<double>> twice{{1, 1, 50}, {1, 1, 50}, {2, 1, 100}};
        QTest::newRow("a product on two lines")
            << twice << 20.0 << QList<QList<double>>{{1, 2, 50}} << qint64(1000) << 90.0;
        QTest::newRow("no discount") << shop << 0.0 << shop << qint64(0) << 438.0;
        // A bill takes off at most itself: a larger discount is shared as the bill's value.
        QTest::newRow("a discount above the bill") << shop << 500.0 << shop << qint64(43800) << 0.0;
        QTest::newRow("a discount above the bill, the milk back")
            << shop << 500.0 << QList<QList<double>>{{1, 3, 28}} << qint64(8400) << 0.0;
        // A rate typed down holds the share to what the line is now worth: ₹4.20 asked, ₹3 taken.
        QTest::newRow("rate typed down") << shop << 21.9 << QList<QList<double>>{{1, 3, 1}} << qint64(300) << 0.0;
        // The bill's value is its lines as printed: 7,049.50 billed prints as 7,049.51, all of
        // which a whole-bill discount takes off, and all of which the whole bill back carries.
        const QList<QList<double>> printed{{1, 16.862, 418.07, 5}};
        QTest::newRow("the whole of a bill printed a paisa over its lines")
            << printed << 7049.51 << printed << qint64(704951) << 0.0;
    }
    void returnDiscount()
    {
        QFETCH(QList<QList<double>>, bill);
        QFETCH(double, billDiscount);
        QFETCH(QList<QList<double>>, returned);
        QFETCH(qint64, discountPaise);
        QFETCH(double, grandTotal);
        const auto lines = [](const QList<QList<double>> &rows) {
            QList<CartItem> out;
            for (const QList<double> &r : rows) {
                PosProduct p = product(r.size() > 3 ? r[3] : 0.0);
                p.id = qint64(r[0]);
                out.append(CartItem(p, r[1], r[2]));
            }
            return out;
        };
        const ReturnDiscount shares(lines(bill), Money::fromRupees(billDiscount));
        const Money discount = shares.of(lines(returned));
        QCOMPARE(discount, Money::fromPaise(discountPaise));
        QCOMPARE(SaleTotals::fromCart(lines(returned), false, discount.rupees()).grandTotal, grandTotal);
    }

    // A quantity typed far past the bill's asks for more of the discount than Money counts: the
    // share is still made, held to the lines' value, and what was asked is told without a throw.
    void returnDiscountOfFiguresPastTheBill_data()
    {
        // One line of the bill: quantity, rate, the bill's discount; one returned line.
        QTest::addColumn<double>("billRate");
        QTest::addColumn<double>("billDiscount");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<double>("asked");
        QTest::addColumn<qint64>("discountPaise");
        QTest::newRow("₹90 crore less ₹10 crore, 9,99,999 back at ₹1000")
            << 900000000.0 << 100000000.0 << 999999.0 << 1000.0 << false << 99999900000000.0 << qint64(99999900000);
        QTest::newRow("₹90 crore less ₹10 crore, 9 back at ₹1000")
            << 900000000.0 << 100000000.0 << 9.0 << 1000.0 << false << 900000000.0 << qint64(900000);
        QTest::newRow("6e13 off ₹100, 10 back") << 100.0 << 6e13 << 10.0 << 100.0 << true << 1000.0 << qint64(100000);
        QTest::newRow("the most Money counts off ₹100, 2 back")
            << 100.0 << 90071992547000.0 << 2.0 << 100.0 << true << 200.0 << qint64(20000);
    }
    void returnDiscountOfFiguresPastTheBill()
    {
        QFETCH(double, billRate);
        QFETCH(double, billDiscount);
        QFETCH(double, quantity);
        QFETCH(double, rate);
        QFETCH(bool, cut);
        QFETCH(double, asked);
        QFETCH(qint64, discountPaise);
        const PosProduct p = product(0.0);
        const ReturnDiscount shares({CartItem(p, 1, billRate)}, Money::fromRupees(billDiscount));
        QCOMPARE(shares.cutToBill(), cut);
        const QList<CartItem> returned{CartItem(p, quantity, rate)};
        QCOMPARE(shares.askedOf(returned), asked);
        QCOMPARE(shares.of(returned), Money::fromPaise(discountPaise));
    }

    // ---- the money the client adds up and compares ----

    void moneyFromRupees_data()
    {
        QTest::addColumn<double>("rupees");
        QTest::addColumn<qint64>("paise");
        QTest::newRow("whole") << 12.0 << qint64(1200);
        QTest::newRow("to the paisa") << 1234.56 << qint64(123456);
        QTest::newRow("half a paisa up") << 0.125 << qint64(13);
        QTest::newRow("half a paisa, negative, away from zero") << -0.125 << qint64(-13);
        QTest::newRow("below half a paisa") << 0.1249 << qint64(12);
        QTest::newRow("below half, negative") << -0.1249 << qint64(-12);
        // Binary holds 1.00499999999999989...; the amount reads 1.005.
        QTest::newRow("reads as a half") << 1.005 << qint64(101);
        QTest::newRow("a sum a hair below a half") << 1244.4999999999998 << qint64(124450);
        QTest::newRow("99.995") << 99.995 << qint64(10000);
        QTest::newRow("-99.995") << -99.995 << qint64(-10000);
        QTest::newRow("negative zero") << -0.0 << qint64(0);
        QTest::newRow("tiny") << 1e-300 << qint64(0);
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
        QTest::newRow("crores") << 12345678.91 << qint64(1234567891);
    }
    void moneyFromRupees()
    {
        QFETCH(double, rupees);
        QFETCH(qint64, paise);
        QCOMPARE(Money::fromRupees(rupees).paise(), paise);
        QCOMPARE(Money::fromRupees(rupees).rupees(), double(paise) / 100.0);
    }

    // The half paisa and what lies below it go as the rounding says, as the amount's decimal
    // reads: a binary 0.005 or 1.005 is exactly half a paisa, and a digit after the 5 is more.
    void moneyRoundings_data()
    {
        QTest::addColumn<double>("rupees");
        QTest::addColumn<qint64>("awayFromZero");
        QTest::addColumn<qint64>("halfTowardZero");
        QTest::addColumn<qint64>("towardZero");
        QTest::newRow("half a paisa") << 0.005 << qint64(1) << qint64(0) << qint64(0);
        QTest::newRow("half a paisa ahead") << -0.005 << qint64(-1) << qint64(0) << qint64(0);
        QTest::newRow("a hair over half") << 0.0050001 << qint64(1) << qint64(1) << qint64(0);
        QTest::newRow("-0.0051") << -0.0051 << qint64(-1) << qint64(-1) << qint64(0);
        QTest::newRow("1.005, binary a hair under") << 1.005 << qint64(101) << qint64(100) << qint64(100);
        QTest::newRow("0.0099") << 0.0099 << qint64(1) << qint64(1) << qint64(0);
        QTest::newRow("a whole paisa") << 0.01 << qint64(1) << qint64(1) << qint64(1);
        QTest::newRow("-99.999") << -99.999 << qint64(-10000) << qint64(-10000) << qint64(-9999);
    }
    void moneyRoundings()
    {
        QFETCH(double, rupees);
        QFETCH(qint64, awayFromZero);
        QFETCH(qint64, halfTowardZero);
        QFETCH(qint64, towardZero);
        QCOMPARE(Money::fromRupees(rupees, Money::Rounding::HalfAwayFromZero).paise(), awayFromZero);
        QCOMPARE(Money::fromRupees(rupees, Money::Rounding::HalfTowardZero).paise(), halfTowardZero);
        QCOMPARE(Money::fromRupees(rupees, Money::Rounding::TowardZero).paise(), towardZero);
    }

    // A difference is made of the amounts as they read and rounded once: 100.005 - 100 is half a
    // paisa, not 100.01 - 100.00, and two sums a hair off in binary are no paisa apart.
    void moneyDifference_data()
    {
        QTest::addColumn<double>("minuend");
        QTest::addColumn<double>("subtrahend");
        QTest::addColumn<qint64>("awayFromZero");
        QTest::addColumn<qint64>("towardZero");
        QTest::newRow("half a paisa over") << 100.005 << 100.0 << qint64(1) << qint64(0);
        QTest::newRow("half a paisa under") << 99.995 << 100.0 << qint64(-1) << qint64(0);
        QTest::newRow("0.3 - 0.29 is a paisa") << 0.3 << 0.29 << qint64(1) << qint64(1);
        QTest::newRow("a sum a hair off") << 0.3 << 0.1 + 0.2 << qint64(0) << qint64(0);
        QTest::newRow("just under a paisa") << 100.0099 << 100.0 << qint64(1) << qint64(0);
        QTest::newRow("both halves") << 100.005 << 99.995 << qint64(1) << qint64(1);
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1.0 << qint64(0) << qint64(0);
    }
    void moneyDifference()
    {
        QFETCH(double, minuend);
        QFETCH(double, subtrahend);
        QFETCH(qint64, awayFromZero);
        QFETCH(qint64, towardZero);
        QCOMPARE(Money::difference(minuend, subtrahend, Money::Rounding::HalfAwayFromZero).paise(), awayFromZero);
        QCOMPARE(Money::difference(minuend, subtrahend, Money::Rounding::TowardZero).paise(), towardZero);
    }

    void moneyToTheRupee_data()
    {
        QTest::addColumn<qint64>("paise");
        QTest::addColumn<qint64>("rounded");
        QTest::newRow("half up") << qint64(1050) << qint64(1100);
        QTest::newRow("below half") << qint64(1049) << qint64(1000);
        QTest::newRow("negative half away from zero") << qint64(-1050) << qint64(-1100);
        QTest::newRow("negative below half") << qint64(-1049) << qint64(-1000);
        QTest::newRow("whole") << qint64(-700) << qint64(-700);
    }
    void moneyToTheRupee()
    {
        QFETCH(qint64, paise);
        QFETCH(qint64, rounded);
        QCOMPARE(Money::fromPaise(paise).roundedToRupee(), Money::fromPaise(rounded));
    }

    // Once to the whole rupee, as the amount's decimal reads: never to the paisa first.
    void moneyWholeRupees_data()
    {
        QTest::addColumn<double>("rupees");
        QTest::addColumn<qint64>("rupeesWhole");
        QTest::newRow("16.485") << 16.485 << qint64(16);
        QTest::newRow("16.495 is not 16.50 first") << 16.495 << qint64(16);
        QTest::newRow("a half up") << 10.5 << qint64(11);
        QTest::newRow("a sum that reads 10.5") << 10.499999999999998 << qint64(11);
        QTest::newRow("a millionth below a half") << 10.499999 << qint64(10);
        QTest::newRow("negative half away from zero") << -10.5 << qint64(-11);
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
        QTest::newRow("crores") << 12345678.5 << qint64(12345679);
    }
    void moneyWholeRupees()
    {
        QFETCH(double, rupees);
        QFETCH(qint64, rupeesWhole);
        QCOMPARE(Money::wholeRupeesOf(rupees), Money::fromPaise(rupeesWhole * 100));
    }

    // Sums that are a hair apart in binary are equal in paise; a paisa apart never is.
    void moneyCompares()
    {
        QCOMPARE(Money::fromRupees(0.1) + Money::fromRupees(0.2), Money::fromRupees(0.3));
        QVERIFY(Money::fromRupees(1234.57) - Money::fromRupees(1234.56) == Money::fromPaise(1));
        QVERIFY(Money::fromRupees(-5) < Money());
        QCOMPARE((Money::fromRupees(10) - Money::fromRupees(10.25)).abs(), Money::fromPaise(25));
        QVERIFY((Money::fromRupees(100.004) - Money::fromRupees(100)).isZero());
    }

    // Money holds every paisa up to 2^53 either way and refuses in words what lies beyond, never
    // capping it nor wrapping a sum round.
    void moneyRange()
    {
        const qint64 largest = Money::kLargestPaise;
        const Money top = Money::fromPaise(largest);
        QCOMPARE(top.paise(), largest);
        QCOMPARE(Money::fromRupees(double(largest) / 100.0).paise(), largest);
        QCOMPARE((-top).paise(), -largest);
        QCOMPARE((top - Money::fromPaise(1) + Money::fromPaise(1)).paise(), largest);
        QCOMPARE(Money::fromRupees(90'000'000'000'000.0).times(1.0).paise(), qint64(9'000'000'000'000'000));

        const auto refuses = [](const auto &make) {
            try {
                make();
            } catch (const AmountRangeError &) {
                return !errorText(std::current_exception()).isEmpty();
            }
            return false;
        };
        QVERIFY(refuses([&] { return Money::fromPaise(largest + 1); }));
        QVERIFY(refuses([&] { return Money::fromPaise(-largest - 1); }));
        QVERIFY(refuses([] { return Money::fromRupees(1e15); }));
        QVERIFY(refuses([] { return Money::fromRupees(-1.2345678901234567e19); }));
        QVERIFY(refuses([] { return Money::fromRupees(1e300); }));
        QVERIFY(refuses([] { return Money::fromRupees(std::numeric_limits<double>::infinity()); }));
        QVERIFY(refuses([&] { return top + Money::fromPaise(1); }));
        QVERIFY(refuses([&] { return -top - Money::fromPaise(1); }));
        QVERIFY(refuses([&] {
            Money m = top;
            m += top;
            return m;
        }));
        QVERIFY(refuses([&] {
            Money m = -top;
            m -= top;
            return m;
        }));
        QVERIFY(refuses([&] { return top.times(2); }));
        QVERIFY(refuses([] { return Money::fromRupees(999'999'999.99).times(999'999.999); }));
        QVERIFY(refuses([&] { return top.percent(150); }));
        QVERIFY(refuses([] { return Money::wholeRupeesOf(1e14); }));
    }
};

QTEST_GUILESS_MAIN(TestCartTotals)
#include "tst_cart_totals.moc"
