/*
 * Starts the demo server in-process on a free port, logs in once, sets the process-wide access
 * token and checks, through the client's own PosApi and screen state, that reports, books, stored
 * bills and printed slips agree. The fetch helper walks every page of the sale report, and each
 * test reads its results from there or from one-off requests. The tests share one server, so what
 * one saves stays for those after it: stock items added for the low-stock check and every bill
 * saved by the billing tests also appear in later reports. The last test depends on that, opening
 * every voucher of the period to edit, earlier saves included. Money is compared in whole paise
 * through Money, so float drift in rupees cannot pass or fail a check.
 */
#include "core/api/pos_api.h"
#include "core/base/money.h"
#include "demo_server.h"
#include "features/pos/pos_screen_state.h"
#include "receipt_fixtures.h"
#include "sync_wait.h"

#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <memory>

// The demo server as `scripts/run.sh` starts it, here in-process on a free port, read through the
// client's own requests.
class TestDemoServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoServer> m_server;
    QString m_baseUrl;
    Session m_session;
    // Text of the last error fetch caught, printed by callers when it returns false.
    QString m_error;

    // One page of the report as the report screen asks for it; false with the error's text kept.
    bool fetch(SaleReportResponse &out, const QString &txnType, const QString &from, const QString &to,
               const QString &search = {})
    {
        // Every page: the seeded vouchers of today fill more than the first page of 20.
        try {
            // Cleared first, so pages from an earlier call never mix into this one.
            out = {};
            // Capped at 50 pages; if the cap is reached it returns true with what it has. An empty
            // page also ends the loop, even when hasMore is set.
            for (qint64 page = 1; page <= 50; ++page) {
                SaleReportResponse r =
                    syncWait(PosApi(m_baseUrl).saleReport(m_session.companyId, m_session.branchId, from, to, txnType,
                                                          QString(), search, page));
                out.items.append(r.items);
                // Taken from the last page read, so the count reflects the server's final answer.
                out.totalCount = r.totalCount;
                if (!r.hasMore || r.items.isEmpty())
                    break;
            }
            return true;
        } catch (const AppError &e) {
            m_error = e.text();
            return false;
        }
    }

    QStringList billNos(const SaleReportResponse &r) const
    {
        QStringList out;
        for (const SaleReportItem &v : r.items)
            out << v.billNo;
        return out;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<DemoServer>();
        const quint16 port = m_server->listen(0);
        QVERIFY(port != 0);
        m_baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
        // Only after this is the seed in place and the login accepted.
        QCoreApplication::processEvents(); // the seed runs once the event loop starts
        m_session =
            syncWait(PosApi(m_baseUrl).login(QStringLiteral("demo@brookqvale.example"), QStringLiteral("demo1234")));
        PosApi::setAccessToken(m_session.accessToken);
    }
    void cleanupTestCase() { PosApi::setAccessToken(QString()); }

    // Every voucher kind the report screen offers, "all" (its default) among them; the returns
    // are seeded with a single line each.
    void saleReportForEveryKind_data()
    {
        QTest::addColumn<QString>("txnType");
        QTest::addColumn<QStringList>("seeded");
        QTest::newRow("all") << "all" << QStringList{"S-1", "S-2", "S-3", "S-4", "S-5", "SR-1", "P-1", "P-2", "DN-1"};
        QTest::newRow("sale") << "sale" << QStringList{"S-1", "S-2", "S-3", "S-4", "S-5"};
        QTest::newRow("salereturn") << "salereturn" << QStringList{"SR-1"};
        QTest::newRow("purchase") << "purchase" << QStringList{"P-1", "P-2"};
        QTest::newRow("purchasereturn") << "purchasereturn" << QStringList{"DN-1"};
    }
    void saleReportForEveryKind()
    {
        QFETCH(QString, txnType);
        QFETCH(QStringList, seeded);
        // The report window is the last 60 days through today.
        const QString from = QDate::currentDate().addDays(-60).toString(Qt::ISODate);
        const QString to = QDate::currentDate().toString(Qt::ISODate);
        SaleReportResponse report;
        QVERIFY2(fetch(report, txnType, from, to), qPrintable(m_error));
        const QStringList found = billNos(report);
        for (const QString &no : seeded)
            QVERIFY2(found.contains(no), qPrintable(no + QStringLiteral(" missing from ") + found.join(u' ')));
        for (const SaleReportItem &v : report.items) {
            // A single kind filters strictly; only "all" may mix kinds.
            if (txnType != u"all")
                QCOMPARE(v.voucherType, txnType);
            QVERIFY2(!v.items.isEmpty(), qPrintable(v.billNo));
        }
        // The count the server reports must equal the rows collected over all pages; a short page
        // walk would show here.
        QCOMPARE(report.totalCount, qint64(found.size()));
    }

    void seededReturnsHoldOneLineEach_data()
    {
        QTest::addColumn<QString>("txnType");
        QTest::addColumn<QString>("billNo");
        QTest::addColumn<double>("quantity");
        QTest::newRow("sale return") << "salereturn"
                                     << "SR-1" << 1.0;
        QTest::newRow("purchase return") << "purchasereturn"
                                         << "DN-1" << 2.0;
    }
    void seededReturnsHoldOneLineEach()
    {
        QFETCH(QString, txnType);
        QFETCH(QString, billNo);
        QFETCH(double, quantity);
        SaleReportResponse report;
        // Dates are left empty and only the bill number is searched, so the match does not depend
        // on the day the return was seeded.
        QVERIFY2(fetch(report, txnType, QString(), QString(), billNo), qPrintable(m_error));
        QCOMPARE(report.items.size(), 1);
        const SaleReportItem &v = report.items.first();
        QCOMPARE(v.billNo, billNo);
        QCOMPARE(v.items.size(), 1);
        QVERIFY(!v.items.first().productName.isEmpty());
        QCOMPARE(v.items.first().quantity, quantity);
    }

    // The book names the sources its ledger acts on: receipts and payments open as vouchers
    // ("cash"), deposits, withdrawals and transfers are edited there ("bank").
    void cashBankBookRowsNameTheirSource()
    {
        // The book is read over a full year so that bank entries of any seeded date appear.
        const QString from = QDate::currentDate().addDays(-365).toString(Qt::ISODate);
        const QString to = QDate::currentDate().toString(Qt::ISODate);
        CashBankBookResponse book;
        try {
            book = syncWait(PosApi(m_baseUrl).cashBankBook(m_session, from, to, QStringLiteral("all"), 1, 200));
        } catch (const AppError &e) {
            QFAIL(qPrintable(e.text()));
        }
        QVERIFY(!book.items.isEmpty());
        bool sawBankEntry = false;
        for (const CashBankBookRow &r : book.items) {
            // Types are compared lower-cased and as the server spells them.
            const QString type = r.transactionType.toLower();
            if (type == u"receipt" || type == u"payment")
                QCOMPARE(r.sourceType, QStringLiteral("cash"));
            if (type == u"deposite" || type == u"withdraw" || type == u"contra") {
                QCOMPARE(r.sourceType, QStringLiteral("bank"));
                sawBankEntry = true;
            }
        }
        // Without at least one bank-side row the loop would have checked nothing.
        QVERIFY(sawBankEntry);
    }

    // The home screen's cash and bank figure is the money the books hold today: incomes (seeded
    // among the vouchers) count as much as receipts.
    void dashboardCashBankAgreesWithTheBooks()
    {
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        try {
            const DashboardData dashboard = syncWait(PosApi(m_baseUrl).dashboard(m_session));
            const AccountingOverviewResponse books =
                syncWait(PosApi(m_baseUrl).accountingOverview(m_session, QString(), today));
            // An empty list would sum to 0 and let the comparison pass unchecked.
            QVERIFY(!books.cashBanks.isEmpty());
            double held = 0;
            for (const AccountingAccountBalance &a : books.cashBanks)
                held += a.closingBalance;
            QCOMPARE(dashboard.cashBankTotal, held);
        } catch (const AppError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    // The final accounts carry the goods on hand: the closing stock is what the stock summary
    // values at cost (not nothing), and the balance sheet still balances.
    void finalAccountsCarryTheStockOnHand()
    {
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        try {
            const StockSummaryResponse stock =
                syncWait(PosApi(m_baseUrl).stockSummary(m_session, today, 0, QString(), QStringLiteral("all")));
            const AccountingOverviewResponse books =
                syncWait(PosApi(m_baseUrl).accountingOverview(m_session, QString(), today));
            QVERIFY(stock.totalPurchaseValue > 0);
            // -1 stays if no "Closing Stock" line exists, and cannot equal the positive stock
            // value checked above.
            double closing = -1;
            for (const AccountingAmountLine &l : books.assetItems)
                if (l.label == u"Closing Stock")
                    closing = l.amount;
            QCOMPARE(closing, stock.totalPurchaseValue);
            // Both sides are compared in paise: 1000.004 and 1000.001 each round to 100000.
            QCOMPARE(qRound64(books.assetTotal * 100), qRound64((books.liabilityTotal + books.equityTotal) * 100));
            QCOMPARE(qRound64(books.totalDebit * 100), qRound64(books.totalCredit * 100));
        } catch (const AppError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    // The home's low-stock count and list hold every active product at or below the level: run
    // out and below nothing included.
    void dashboardLowStockTakesEmptyAndNegative()
    {
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        try {
            // One product opens at nothing and one below nothing; both stay on the server for the
            // later tests.
            for (const auto &[name, opening] : {std::pair{"Empty Jar", 0.0}, std::pair{"Oversold Pen", -2.0}}) {
                SaveStockItemArgs item;
                item.companyId = m_session.companyId;
                item.name = QString::fromLatin1(name);
                item.unitId = 1;
                item.groupId = 4;
                item.saleRate = 10;
                item.openingStock = opening;
                syncWait(PosApi(m_baseUrl).saveStockItem(item));
            }
            const DashboardData dashboard = syncWait(PosApi(m_baseUrl).dashboard(m_session));
            const StockSummaryResponse stock =
                syncWait(PosApi(m_baseUrl).stockSummary(m_session, today, 0, QString(), QStringLiteral("all")));
            QStringList atOrBelow;
            // The low-stock level is taken as 5, inclusive: an item at exactly 5 counts.
            for (const StockSummaryItem &i : stock.items)
                if (i.currentStock <= 5)
                    atOrBelow << i.itemName;
            QStringList listed;
            for (const DashboardLowStock &l : dashboard.lowStock)
                listed << l.productName;
            // Both lists are sorted so that only membership, not the order each source returns, is
            // compared.
            atOrBelow.sort();
            listed.sort();
            QVERIFY(listed.contains(QStringLiteral("Empty Jar")) && listed.contains(QStringLiteral("Oversold Pen")));
            QCOMPARE(listed, atOrBelow);
            QCOMPARE(dashboard.lowStockCount, qint64(atOrBelow.size()));
            // The dashboard's count must cover both the low and the out-of-stock groups of the
            // summary.
            QCOMPARE(dashboard.lowStockCount, stock.lowStockItems + stock.outOfStockItems);
        } catch (const AppError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    // A bill is stored at the total the billing screen shows for it, and its stored rows add up
    // to it as printed: each line's taxable value and GST to the paisa, less the discount, plus a
    // round-off of at most half a rupee either way. The sale report lists it at that total.
    void billStoredAtTheTotalTheScreenShows_data()
    {
        // Each line: product id, quantity, GST-inclusive rate, GST rate.
        QTest::addColumn<QList<QList<double>>>("lines");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<double>("discount");
        // Fixed rows give the whole-rupee total the screen should show; random rows pass -1 to
        // skip that check.
        QTest::addColumn<double>("grandTotal"); // -1: whatever the screen shows
        const QList<QList<double>> halves{{15, 0.5, 10.99, 5}, {16, 0.5, 10.99, 5}, {17, 0.5, 10.99, 5}};
        // Each row name gives the exact total before rounding; the grand total is its whole rupee:
        // 16.47 to 16, 15.47 to 15, 9.49 to 9, 10.50 up to 11, 200.50 up to 201.
        QTest::newRow("three halves at 10.99: 16.47") << halves << false << 0.0 << 16.0;
        QTest::newRow("less 1 flat: 15.47") << halves << false << 1.0 << 15.0;
        QTest::newRow("two halves at 10.55 less 10%: 9.49")
            << QList<QList<double>>{{15, 0.5, 10.55, 18}, {16, 0.5, 10.55, 18}} << true << 10.0 << 9.0;
        QTest::newRow("a half at 21: 10.50") << QList<QList<double>>{{18, 0.5, 21, 0}} << false << 0.0 << 11.0;
        // The discount goes to the paisa as it is sent: 0.25% of 201 is 0.50, leaving 200.50.
        QTest::newRow("201 less 0.25%: 200.50") << QList<QList<double>>{{18, 1, 201, 0}} << true << 0.25 << 201.0;
        // ₹1,310 billed prints as ₹1,309.99; 5% of it is 65.50.
        QTest::newRow("1309.99 less 5%: 1244.49")
            << QList<QList<double>>{{15, 1, 60, 5}, {16, 3, 210, 18}, {17, 2, 310, 12}} << true << 5.0 << 1244.0;
        // A flat discount bigger than the bill leaves a grand total of 0, not a negative one.
        QTest::newRow("a whole bill off")
            << QList<QList<double>>{{15, 1, 60, 5}, {17, 2, 310, 12}} << false << 5000.0 << 0.0;
        // Lines whose unrounded value lies a hair off the rows printed for them.
        QTest::newRow("16.862 x 418.07 at 5%: 7049.51")
            << QList<QList<double>>{{11, 16.862, 418.07, 5}} << false << 0.0 << 7050.0;
        QTest::newRow("5.43 x 1674.31 at 5%: 9091.49")
            << QList<QList<double>>{{11, 5.43, 1674.31, 5}} << false << 0.0 << 9091.0;
        QTest::newRow("15 x 95.90 at 0.25%: 1438.49")
            << QList<QList<double>>{{12, 15, 95.90, 0.25}} << false << 0.0 << 1438.0;

        // A fixed seed makes the generated bills the same on every run.
        QRandomGenerator random(93);
        const QList<double> gstRates{0, 0.25, 3, 5, 12, 18, 28};
        for (int n = 0; n < 24; ++n) {
            // Odd bills get 90 to 99 lines, even ones 1 to 10.
            const int count = n % 2 ? 90 + int(random.bounded(10)) : 1 + int(random.bounded(10));
            QList<QList<double>> lines;
            for (int i = 0; i < count; ++i) {
                const double quantity =
                    random.bounded(2) ? double(1 + random.bounded(20)) : double(1 + random.bounded(40000)) / 1000.0;
                // Product ids run 9 to 20 and rates 1.00 to 5000.99.
                lines.append({double(9 + random.bounded(12)), quantity, double(100 + random.bounded(500000)) / 100.0,
                              gstRates.at(int(random.bounded(int(gstRates.size()))))});
            }
            const bool percent = random.bounded(2);
            const double discount =
                percent ? double(random.bounded(2000)) / 100.0 : double(random.bounded(100000)) / 100.0;
            QTest::addRow("bill %d, %d lines", n, count) << lines << percent << discount << -1.0;
        }
    }
    void billStoredAtTheTotalTheScreenShows()
    {
        QFETCH(QList<QList<double>>, lines);
        QFETCH(bool, percent);
        QFETCH(double, discount);
        QFETCH(double, grandTotal);
        QList<CartItem> items;
        for (const QList<double> &l : lines) {
            PosProduct p;
            p.id = qint64(l[0]);
            p.gstRate = l[3];
            items.append(CartItem(p, l[1], l[2]));
        }
        // The billing screen's own figures; what is sent and what is checked below both come from
        // them.
        const SaleTotals shown = SaleTotals::fromCart(items, percent, discount);
        if (grandTotal >= 0)
            QCOMPARE(shown.grandTotal, grandTotal);
        SaleVoucherArgs args;
        args.session = m_session;
        // The discount is sent only when there is one.
        if (shown.discountAmount > 0)
            args.discount = shown.discountAmount;
        // The bill is paid in full in cash, at the total shown.
        args.paidAmount = shown.grandTotal;
        args.cashAmount = shown.grandTotal;
        args.items = items;
        try {
            const PosApi api(m_baseUrl);
            const SaleResponse saved = syncWait(api.createSale(args));
            QCOMPARE(saved.grandTotal, shown.grandTotal);
            QVERIFY(saved.saleId.has_value());
            const SaleDetail stored = syncWait(api.getSaleDetail(*saved.saleId));
            const Money roundOff = Money::fromRupees(stored.roundOff);
            const Money grand = Money::fromRupees(stored.grandTotal);
            // The round-off may move the total at most 50 paise either way.
            QVERIFY2(roundOff.abs() <= Money::fromPaise(50), qPrintable(QString::number(stored.roundOff)));
            // Stored parts must rebuild the stored total in paise: taxable plus GST less discount
            // plus round-off.
            QCOMPARE(Money::fromRupees(stored.productTotal) + Money::fromRupees(stored.gstTotal)
                         - Money::fromRupees(stored.discount) + roundOff,
                     grand);
            QCOMPARE(grand, Money::fromRupees(shown.grandTotal));
            QCOMPARE(Money::fromRupees(stored.discount), Money::fromRupees(shown.discountAmount));
            // Each line as the screen prints it, CGST equal to SGST.
            Money taxable, gst;
            for (const SaleDetailItem &line : stored.items) {
                taxable += Money::fromRupees(line.amount);
                gst += Money::fromRupees(line.gstAmount);
                QCOMPARE(Money::fromRupees(line.cgstAmount), Money::fromRupees(line.sgstAmount));
            }
            // The line sums the cart itself makes, against which the stored rows are checked.
            const CartSums sums = CartSums::of(items);
            QCOMPARE(taxable, Money::fromRupees(sums.subTotal));
            QCOMPARE(gst, Money::fromRupees(sums.gstTotal));
            const QString today = QDate::currentDate().toString(Qt::ISODate);
            SaleReportResponse report;
            QVERIFY2(fetch(report, QStringLiteral("sale"), today, today, saved.billNo), qPrintable(m_error));
            const auto listed = std::find_if(report.items.cbegin(), report.items.cend(),
                                             [&](const SaleReportItem &v) { return v.billNo == saved.billNo; });
            QVERIFY(listed != report.items.cend());
            QCOMPARE(Money::fromRupees(listed->amount), grand);
        } catch (const AppError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    // A line billed at a GST-inclusive rate is stored with its taxable value to the paisa and its
    // GST in two equal halves of that value at half the rate; the bill's total stays the amount
    // billed, the round-off taking the paisa the halves leave.
    void lineIsStoredInEqualHalves_data()
    {
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<qint64>("productId");
        QTest::addColumn<double>("gstRate");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("taxable");
        QTest::addColumn<double>("gst");
        // 600 at 18% inclusive is 508.474 taxable, 508.47 to the paisa; each half at 9% is 45.76,
        // so GST is 91.52 and the bill stays 600 with a round-off of one paisa. The others go the
        // same way: 805.08 gives halves of 72.46, 1035.71 halves of 62.14.
        QTest::newRow("a mouse bought at 600") << true << qint64(9) << 18.0 << 1.0 << 600.0 << 508.47 << 91.52;
        QTest::newRow("a keyboard bought at 950") << true << qint64(10) << 18.0 << 1.0 << 950.0 << 805.08 << 144.92;
        QTest::newRow("four jars bought at 290") << true << qint64(16) << 12.0 << 4.0 << 290.0 << 1035.71 << 124.28;
        QTest::newRow("a mouse sold at 600") << false << qint64(9) << 18.0 << 1.0 << 600.0 << 508.47 << 91.52;
    }
    void lineIsStoredInEqualHalves()
    {
        QFETCH(bool, purchase);
        QFETCH(qint64, productId);
        QFETCH(double, gstRate);
        QFETCH(double, quantity);
        QFETCH(double, rate);
        QFETCH(double, taxable);
        QFETCH(double, gst);
        PosProduct product;
        product.id = productId;
        product.gstRate = gstRate;
        SaleVoucherArgs args;
        args.session = m_session;
        args.customerId = purchase ? 5 : 1;
        args.items = {CartItem(product, quantity, rate)};
        try {
            const PosApi api(m_baseUrl);
            const SaleResponse saved = syncWait(purchase ? api.createPurchase(args) : api.createSale(args));
            QVERIFY(saved.saleId.has_value());
            const SaleDetail stored = syncWait(api.getSaleDetail(*saved.saleId));
            QCOMPARE(stored.items.size(), 1);
            const SaleDetailItem &line = stored.items.first();
            QCOMPARE(Money::fromRupees(line.amount), Money::fromRupees(taxable));
            QCOMPARE(Money::fromRupees(line.gstAmount), Money::fromRupees(gst));
            QCOMPARE(Money::fromRupees(line.cgstAmount), Money::fromRupees(line.sgstAmount));
            QCOMPARE(Money::fromRupees(line.cgstAmount) + Money::fromRupees(line.sgstAmount), Money::fromRupees(gst));
            QCOMPARE(Money::fromRupees(stored.gstTotal), Money::fromRupees(gst));
            // The grand total stays quantity times rate, whatever paisa the halves leave.
            QCOMPARE(Money::fromRupees(stored.grandTotal), Money::fromRupees(quantity * rate));
        } catch (const AppError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    // A line whose exact taxable value or half lies on a half paisa, or that stands at the
    // fields' limits, reads the same paise everywhere: on the billing screen's payment sheet and
    // the bill it previews and prints, in the stored record and its reprint, in the sale report
    // and in the GST report; the round-off that takes them to the total is the same on each.
    void halfPaisaLineReadsTheSameEverywhere_data()
    {
        QTest::addColumn<int>("index");
        const auto lines = halfPaisaLines();
        for (int i = 0; i < lines.size(); ++i)
            QTest::newRow(lines[i].first) << i;
    }
    void halfPaisaLineReadsTheSameEverywhere()
    {
        QFETCH(int, index);
        const HalfPaisaLine l = halfPaisaLines().at(index).second;
        auto paise = [](double rupees) { return Money::fromRupees(rupees).paise(); };
        PosProduct product;
        product.id = l.productId;
        product.name = QStringLiteral("Item");
        product.gstRate = l.gstRate;
        const CartItem item(product, l.quantity, l.rate, l.discountPercent);

        // The billing screen's state, given the cart the user would have built.
        PosScreenState screen(PosApi(m_baseUrl), m_session, PosArgs{});
        screen.setCart({item});
        // What the payment sheet shows, in paise: the taxable value and two equal halves.
        const CartTax sheet = screen.shownTax();
        QCOMPARE(sheet.taxable.paise(), l.taxable);
        QCOMPARE(sheet.gst.paise(), 2 * l.half);
        // The bill as previewed and printed before saving; its totals must agree with the sheet.
        const ReceiptBill draft = screen.draftBill();
        const BillTotals shown = draft.totals();
        QCOMPARE(shown.subtotal.paise(), l.taxable);
        QCOMPARE(shown.gst.paise(), 2 * l.half);

        SaleVoucherArgs args;
        args.session = m_session;
        args.items = {item};
        // The bill is paid at the screen's total, so the server must store that same total.
        args.paidAmount = screen.grandTotal();
        args.cashAmount = args.paidAmount;
        try {
            const PosApi api(m_baseUrl);
            const SaleResponse saved = syncWait(api.createSale(args));
            QVERIFY(saved.saleId.has_value());
            QCOMPARE(paise(saved.grandTotal), shown.grandTotal.paise());

            const SaleDetail stored = syncWait(api.getSaleDetail(*saved.saleId));
            QCOMPARE(stored.items.size(), 1);
            const SaleDetailItem &line = stored.items.first();
            QCOMPARE(paise(line.amount), l.taxable);
            QCOMPARE(paise(line.cgstAmount), l.half);
            QCOMPARE(paise(line.sgstAmount), l.half);
            QCOMPARE(paise(line.gstAmount), 2 * l.half);
            QCOMPARE(paise(stored.productTotal), l.taxable);
            QCOMPARE(paise(stored.gstTotal), 2 * l.half);
            QCOMPARE(paise(stored.roundOff), shown.roundOff.paise());

            // The preview is copied and given the stored tax, round-off and total, as a reprint
            // would be; its totals must match what was shown before saving.
            ReceiptBill reprint = draft;
            reprint.storedTax = StoredLineTax::of(stored.items);
            reprint.roundOff = stored.roundOff;
            reprint.grandTotal = stored.grandTotal;
            const BillTotals printed = reprint.totals();
            QCOMPARE(printed.subtotal, shown.subtotal);
            QCOMPARE(printed.gst, shown.gst);
            QCOMPARE(printed.roundOff, shown.roundOff);

            const QString today = QDate::currentDate().toString(Qt::ISODate);
            SaleReportResponse report;
            QVERIFY2(fetch(report, QStringLiteral("sale"), today, today, saved.billNo), qPrintable(m_error));
            const auto voucher = std::find_if(report.items.cbegin(), report.items.cend(),
                                              [&saved](const SaleReportItem &v) { return v.billNo == saved.billNo; });
            QVERIFY2(voucher != report.items.cend(), qPrintable(saved.billNo));
            QCOMPARE(paise(voucher->taxable), l.taxable);
            QCOMPARE(paise(voucher->cgstAmount), l.half);
            QCOMPARE(voucher->items.size(), 1);
            QCOMPARE(paise(voucher->items.first().taxable), l.taxable);
            QCOMPARE(paise(voucher->items.first().sgstAmount), l.half);

            const GstReportResponse gstReport =
                syncWait(api.gstReport(m_session, today, today, QStringLiteral("sale"), saved.billNo, 1, 60));
            const auto invoice = std::find_if(gstReport.items.cbegin(), gstReport.items.cend(),
                                              [&saved](const GstInvoiceItem &i) { return i.billNo == saved.billNo; });
            QVERIFY2(invoice != gstReport.items.cend(), qPrintable(saved.billNo));
            QCOMPARE(paise(invoice->taxable), l.taxable);
            QCOMPARE(paise(invoice->cgstAmount), l.half);
            QCOMPARE(paise(invoice->sgstAmount), l.half);
            QCOMPARE(paise(invoice->invoiceAmount), shown.grandTotal.paise());
        } catch (const AppError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    // A line past what the books count to the paisa (a quantity and a rate each at its field's
    // limit) is refused in words, and the server goes on answering.
    void lineBeyondWhatTheBooksCountIsRefused()
    {
        PosProduct product;
        product.id = 19;
        product.gstRate = 28;
        SaleVoucherArgs args;
        args.session = m_session;
        // A quantity and a rate each at its field's limit, beyond what the books count in paise.
        args.items = {CartItem(product, 999'999.999, 999'999'999.99)};
        args.paidAmount = 1;
        args.cashAmount = 1;
        const PosApi api(m_baseUrl);
        QString refusal;
        try {
            syncWait(api.createSale(args));
        } catch (const AppError &e) {
            refusal = e.text();
        }
        // The refusal must be an error whose text contains "too large".
        QVERIFY2(refusal.contains(QStringLiteral("too large")), qPrintable(refusal));
        try {
            // A read after the refusal must still succeed; any error fails the test.
            QVERIFY(!syncWait(api.getSaleDetail(31)).items.isEmpty());
        } catch (const AppError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    // A bill is stored with each line's tax as the billing screen makes it: the stored record, its
    // reprint, the sale report and the GST report read the Subtotal and GST the screen showed,
    // every line and row with its CGST equal to its SGST, at the lines' own total. A party of
    // another state is billed the same GST, booked whole as IGST.
    void billTaxStoredAsTheScreenMakesIt_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("interState");
        const auto bills = taxRuleBills();
        for (int i = 0; i < bills.size(); ++i) {
            // Each fixture bill runs twice, once within the state and once inter-state.
            QTest::addRow("%s", bills[i].first) << i << false;
            QTest::addRow("%s, inter-state", bills[i].first) << i << true;
        }
    }
    void billTaxStoredAsTheScreenMakesIt()
    {
        QFETCH(int, index);
        QFETCH(bool, interState);
        const TaxRuleBill c = taxRuleBills().at(index).second;
        // The fixture's shown figures in paise, the unit of every check below.
        const qint64 taxable = shownPaise(c.taxable), gst = shownPaise(c.gst);
        const qint64 grandTotal = shownPaise(c.grandTotal);
        auto paise = [](double rupees) { return Money::fromRupees(rupees).paise(); };
        SaleVoucherArgs args;
        args.session = m_session;
        args.items = taxRuleItems(c);
        if (interState)
            args.customerId = 2; // registered in Maharashtra; the shop bills from Karnataka
        // Paid at exactly the total the screen shows.
        args.paidAmount = double(grandTotal) / 100.0;
        args.cashAmount = args.paidAmount;
        try {
            const PosApi api(m_baseUrl);
            const SaleResponse saved = syncWait(api.createSale(args));
            QVERIFY(saved.saleId.has_value());
            QCOMPARE(paise(saved.grandTotal), grandTotal);

            const SaleDetail stored = syncWait(api.getSaleDetail(*saved.saleId));
            QCOMPARE(paise(stored.productTotal), taxable);
            QCOMPARE(paise(stored.gstTotal), gst);
            QCOMPARE(paise(stored.roundOff), shownPaise(c.roundOff));
            QCOMPARE(paise(stored.grandTotal), grandTotal);
            QCOMPARE(stored.items.size(), c.lines.size());
            for (const SaleDetailItem &line : stored.items) {
                QCOMPARE(paise(line.cgstAmount), paise(line.sgstAmount));
                // On every line the heads together make up the line's GST, and IGST takes it whole
                // only inter-state.
                QCOMPARE(paise(line.cgstAmount) + paise(line.sgstAmount) + paise(line.igstAmount),
                         paise(line.gstAmount));
                QCOMPARE(paise(line.igstAmount), interState ? paise(line.gstAmount) : 0);
            }

            // Its reprint prints the stored heads: the same figures.
            ReceiptBill reprint = taxRuleReceipt(c);
            reprint.billNo = stored.billNo;
            reprint.storedTax = StoredLineTax::of(stored.items);
            reprint.roundOff = stored.roundOff;
            reprint.grandTotal = stored.grandTotal;
            // An 80 mm slip; the 48 below is its width in characters.
            const QStringList slip = thermalLines(ReceiptBuilder(PrinterConfig{PaperSize::mm80}, reprint).build());
            // Inter-state only the Subtotal, GST and Round Off lines are checked; within the state
            // the fixture's helper checks the whole slip.
            if (interState) {
                for (const auto &[label, value] :
                     {std::pair{QStringLiteral("Subtotal:"), c.taxable}, std::pair{QStringLiteral("GST:"), c.gst},
                      std::pair{QStringLiteral("Round Off:"), c.roundOff}})
                    QVERIFY2(slip.contains(ReceiptBuilder::twoColumns(label, value, 48)), qPrintable(slip.join(u'\n')));
            } else {
                verifyTaxRuleSlip(slip, c);
                // A failed check inside the helper returns only from the helper, so the test stops
                // here on its own.
                if (QTest::currentTestFailed())
                    return;
            }

            const QString from = QDate::currentDate().addDays(-60).toString(Qt::ISODate);
            const QString to = QDate::currentDate().toString(Qt::ISODate);
            SaleReportResponse report;
            QVERIFY2(fetch(report, QStringLiteral("sale"), from, to, saved.billNo), qPrintable(m_error));
            const auto voucher = std::find_if(report.items.cbegin(), report.items.cend(),
                                              [&saved](const SaleReportItem &v) { return v.billNo == saved.billNo; });
            QVERIFY2(voucher != report.items.cend(), qPrintable(saved.billNo));
            QCOMPARE(paise(voucher->taxable), taxable);
            QCOMPARE(paise(voucher->gstTotal), gst);
            // Halving in integer paise is exact, since CGST equals SGST on each line.
            QCOMPARE(paise(voucher->cgstAmount), interState ? 0 : gst / 2);
            QCOMPARE(paise(voucher->sgstAmount), interState ? 0 : gst / 2);
            QCOMPARE(paise(voucher->igstAmount), interState ? gst : 0);
            for (const SaleReportLineItem &line : voucher->items)
                QCOMPARE(paise(line.cgstAmount), paise(line.sgstAmount));

            const GstReportResponse gstReport =
                syncWait(api.gstReport(m_session, from, to, QStringLiteral("sale"), saved.billNo, 1, 60));
            const auto invoice = std::find_if(gstReport.items.cbegin(), gstReport.items.cend(),
                                              [&saved](const GstInvoiceItem &i) { return i.billNo == saved.billNo; });
            QVERIFY2(invoice != gstReport.items.cend(), qPrintable(saved.billNo));
            QCOMPARE(paise(invoice->taxable), taxable);
            QCOMPARE(paise(invoice->gstTotal), gst);
            QCOMPARE(paise(invoice->cgstAmount), interState ? 0 : gst / 2);
            QCOMPARE(paise(invoice->sgstAmount), interState ? 0 : gst / 2);
            QCOMPARE(paise(invoice->igstAmount), interState ? gst : 0);
            QCOMPARE(paise(invoice->invoiceAmount), grandTotal);
        } catch (const AppError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    // The day book's totals come with the trading kinds first, so that a screen showing the first
    // few shows sales and purchases.
    void dayBookTotalsTradingKindsFirst()
    {
        const QString from = QDate::currentDate().addDays(-60).toString(Qt::ISODate);
        const QString to = QDate::currentDate().toString(Qt::ISODate);
        try {
            const AccountingDayBookResponse book = syncWait(
                PosApi(m_baseUrl).accountingDayBook(m_session, from, to, QStringLiteral("all"), QString(), 1, 80));
            QStringList types;
            for (const AccountingDayBookSummary &s : book.summaries)
                types << s.type;
            // The first four kinds must come in this order; others may follow.
            QCOMPARE(types.mid(0, 4), (QStringList{"sale", "salereturn", "purchase", "purchasereturn"}));
            QVERIFY2(types.contains(QStringLiteral("receipt")) && types.contains(QStringLiteral("expense")),
                     qPrintable(types.join(u',')));
        } catch (const AppError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    // Every bill, seeded or saved, is stored at the total the billing screen makes of it when it
    // is opened to edit: a bag of rice at 892.50 is a bill of 893.
    void billsOpenToEditAtTheirStoredTotal()
    {
        SaleReportResponse report;
        QVERIFY2(fetch(report, QStringLiteral("all"), QDate::currentDate().addDays(-60).toString(Qt::ISODate),
                       QDate::currentDate().toString(Qt::ISODate)),
                 qPrintable(m_error));
        // More than 30 vouchers, seeded and saved by the earlier tests, each opened below.
        QVERIFY(report.items.size() > 30);
        for (const SaleReportItem &v : report.items) {
            // Each voucher opens as the screen would for editing; its recomputed total must equal
            // the stored amount in paise.
            PosScreenState edit(PosApi(m_baseUrl), m_session, PosArgs{.editSaleId = v.saleId});
            syncWait(edit.loadSaleIntoForm(v.saleId, false));
            QVERIFY2(edit.loadedSale().has_value(), qPrintable(v.billNo));
            QVERIFY2(Money::fromRupees(edit.grandTotal()) == Money::fromRupees(v.amount),
                     qPrintable(QStringLiteral("%1: stored %2, opens at %3")
                                    .arg(v.billNo)
                                    .arg(v.amount, 0, 'f', 2)
                                    .arg(edit.grandTotal(), 0, 'f', 2)));
        }
    }
};

// Runs without a GUI application object, unlike the other two suites.
QTEST_GUILESS_MAIN(TestDemoServer)
#include "tst_demo_server.moc"
