/*
 * Starts the demo server in-process on a free port, logs in through the client's own PosApi, and
 * then checks the GST and profit reports over the last 60 days against each other. initTestCase
 * sets the process-wide access token and the date window in m_from and m_to, which every test
 * reads, so it must run first. The one sale-report request it makes fetches nothing it keeps; it
 * only asks, so that the seed that comes with that first request is in place before any GST figure
 * is read.
 */
#include "core/api/pos_api.h"
#include "demo_server.h"
#include "sync_wait.h"

#include <QSet>
#include <QtTest>
#include <cmath>
#include <memory>

// The demo server's GST and profit reports, read through the client's own requests: every figure
// of the GST report must agree with the others to the paise, as a real server's would.
class TestDemoGstProfit : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoServer> m_server;
    QString m_baseUrl;
    Session m_session;
    QString m_from;
    QString m_to;

    PosApi api() const { return PosApi(m_baseUrl); }
    // Agreement to the paise means a gap under half a paisa: 10.004 against 10.00 passes, 10.006
    // does not.
    static bool paise(double a, double b) { return std::abs(a - b) < 0.005; }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<DemoServer>();
        const quint16 port = m_server->listen(0);
        QVERIFY(port != 0);
        m_baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
        QCoreApplication::processEvents();
        // The event loop is spun twice before logging in, where the other suites spin it once.
        QCoreApplication::processEvents();
        m_session = syncWait(api().login(QStringLiteral("demo@brookqvale.example"), QStringLiteral("demo1234")));
        PosApi::setAccessToken(m_session.accessToken);
        m_from = QDate::currentDate().addDays(-60).toString(Qt::ISODate);
        m_to = QDate::currentDate().toString(Qt::ISODate);
        // The sale screens' own seed (the returns among it) comes with their first request.
        syncWait(api().saleReport(m_session.companyId, m_session.branchId, m_from, m_to, QStringLiteral("all"),
                                  QString(), QString(), 1));
    }
    void cleanupTestCase() { PosApi::setAccessToken(QString()); }

    void gstFiguresAgree_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::newRow("sale") << "sale";
        QTest::newRow("purchase") << "purchase";
        QTest::newRow("all") << "all";
    }
    void gstFiguresAgree()
    {
        QFETCH(QString, scope);
        const GstReportResponse r = syncWait(api().gstReport(m_session, m_from, m_to, scope, QString(), 1, 200));
        // One page of 200 must hold the whole period, or the sums below would cover only part of
        // it.
        QVERIFY(!r.hasMore);

        // Buckets add up to the totals, and so do the invoices.
        double taxable = 0, cgst = 0, sgst = 0, igst = 0, gst = 0, amount = 0;
        qint64 count = 0;
        for (const GstBucketSummary &b : r.buckets) {
            // The comma operator runs each addition in turn; `count` is summed as an integer and
            // compared exactly below, not to the paise.
            taxable += b.taxable, cgst += b.cgstAmount, sgst += b.sgstAmount, igst += b.igstAmount;
            gst += b.gstTotal, amount += b.invoiceAmount, count += b.invoiceCount;
        }
        QVERIFY(paise(taxable, r.totalTaxable) && paise(cgst, r.totalCgst) && paise(sgst, r.totalSgst));
        QVERIFY(paise(igst, r.totalIgst) && paise(gst, r.totalGst) && paise(amount, r.totalInvoiceAmount));
        // The three heads must make up the GST total, whatever the split between intra- and
        // inter-state invoices.
        QVERIFY(paise(r.totalCgst + r.totalSgst + r.totalIgst, r.totalGst));
        QCOMPARE(count, r.totalCount);
        double invoiceGst = 0;
        for (const GstInvoiceItem &i : r.items)
            invoiceGst += i.gstTotal;
        QVERIFY(paise(invoiceGst, r.totalGst));

        // One HSN row per code and rate; no row counts more invoices than there are.
        QSet<QPair<QString, double>> keys;
        double hsnGst = 0;
        for (const GstHsnSummaryItem &h : r.hsnItems) {
            // A repeated (code, rate) pair fails with the code printed; one code at two rates is
            // two distinct keys.
            QVERIFY2(!keys.contains({h.hsn, h.gstRate}), qPrintable(h.hsn));
            keys.insert({h.hsn, h.gstRate});
            QVERIFY(h.invoiceCount >= 1 && h.invoiceCount <= r.totalCount);
            hsnGst += h.gstTotal;
        }
        QVERIFY(paise(hsnGst, r.totalGst));
    }

    void gstSeedHasItsEdgeCases()
    {
        const GstReportResponse sale =
            syncWait(api().gstReport(m_session, m_from, m_to, QStringLiteral("sale"), QString(), 1, 200));
        QSet<QString> codes;
        bool emptyCode = false;
        for (const GstHsnSummaryItem &h : sale.hsnItems) {
            emptyCode = emptyCode || h.hsn.isEmpty();
            // A non-empty code seen a second time adds the marker "twice" to the set, so one
            // lookup afterwards shows whether any code came on more than one row.
            if (!h.hsn.isEmpty() && codes.contains(h.hsn))
                codes.insert(QStringLiteral("twice"));
            codes.insert(h.hsn);
        }
        QVERIFY(emptyCode);
        QVERIFY(codes.contains(QStringLiteral("twice"))); // 1006 at 5 % and nil-rated
        bool saleReturn = false;
        for (const GstInvoiceItem &i : sale.items) {
            if (i.voucherType == u"salereturn") {
                saleReturn = true;
                // Returns must carry negative amounts so that the bucket and total sums net them
                // off.
                QVERIFY(i.invoiceAmount < 0 && i.taxable < 0 && i.gstTotal < 0);
            }
        }
        QVERIFY(saleReturn);
        const GstReportResponse purchase =
            syncWait(api().gstReport(m_session, m_from, m_to, QStringLiteral("purchase"), QString(), 1, 200));
        QVERIFY(std::any_of(purchase.items.cbegin(), purchase.items.cend(), [](const GstInvoiceItem &i) {
            return i.voucherType == u"purchasereturn" && i.invoiceAmount < 0;
        }));
    }

    void billDiscountComesOffTheProfit()
    {
        const BillProfitLossResponse bills =
            syncWait(api().billProfitLossReport(m_session, m_from, m_to, QStringLiteral("all"), std::nullopt));
        const auto bill = std::find_if(bills.items.cbegin(), bills.items.cend(),
                                       [](const BillProfitLossItem &b) { return b.billNo == u"S-70"; });
        QVERIFY(bill != bills.items.cend());
        QCOMPARE(bill->billDiscount, 20.0);
        // Profit nets out the bill discount: a sale of 500 at a cost of 400 with this 20 off would
        // show 80.
        QVERIFY(paise(bill->profitLoss, bill->totalSale - bill->totalCost - bill->billDiscount));

        const ItemProfitLossResponse lines =
            syncWait(api().itemProfitLossReport(m_session, m_from, m_to, QStringLiteral("S-70"), QStringLiteral("all"),
                                                std::nullopt, std::nullopt));
        // The bill's discount is spread over its two lines; the shares must add back to 20 and the
        // line profits to the bill's.
        QCOMPARE(lines.items.size(), 2);
        double shares = 0, profit = 0;
        for (const ItemProfitLossItem &l : lines.items) {
            shares += l.billDiscountShare;
            profit += l.profitLoss;
            QVERIFY(paise(l.profitLoss, l.finalSale - l.finalCost));
        }
        QVERIFY(paise(shares, 20.0));
        QVERIFY(paise(profit, bill->profitLoss));
        QVERIFY(paise(lines.netProfitLoss, bill->profitLoss));
    }
};

QTEST_MAIN(TestDemoGstProfit)
#include "tst_demo_gst_profit.moc"
