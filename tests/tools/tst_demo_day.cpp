#include "core/api/pos_api.h"
#include "core/models/finance_voucher_data.h"
#include "demo_server.h"
#include "features/finance/finance_voucher_thermal_builder.h"
#include "receipt_fixtures.h"
#include "sync_wait.h"

#include <QtTest>
#include <memory>

// The demo server's day as a user meets it, in-process on a free port and read through the
// client's own requests. Its clock is set to 08:30 today, before the hours its counter sales used
// to be seeded at, so that what it shows does not depend on when the test runs.
class TestDemoDay : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoServer> m_server;
    QString m_baseUrl;
    Session m_session;

    PosApi api() const { return PosApi(m_baseUrl); }
    QString today() const { return demoStart().date().toString(Qt::ISODate); }

    // A sale of one mouse to the customer, made now (the demo's now, which is the client's clock
    // when the demo runs beside it), paid with `paid`.
    SaleResponse saleNow(double paid)
    {
        PosProduct mouse;
        mouse.id = 9;
        mouse.gstRate = 18;
        SaleVoucherArgs sale;
        sale.session = m_session;
        sale.customerId = 1;
        sale.billDate = DateTime(demoNow());
        sale.paidAmount = paid;
        if (paid > 0)
            sale.cashAmount = paid;
        sale.items = {CartItem(mouse, 1, 750)};
        return syncWait(api().createSale(sale));
    }

    qint64 receiptNow(std::optional<qint64> bill)
    {
        return syncWait(api().savePayment(m_session, 1, QStringLiteral("Customer"), QStringLiteral("Receipt"),
                                          QStringLiteral("Cash"), std::nullopt, 100, DateTime(demoNow()), QString(),
                                          bill))
            .id;
    }

    QList<PaymentReportItem> paymentsToday() const
    {
        return syncWait(api().paymentReport(m_session, today(), today(), 500)).items;
    }

private slots:
    void initTestCase()
    {
        qputenv("DEMO_NOW", QDateTime(QDate::currentDate(), QTime(8, 30)).toString(Qt::ISODate).toUtf8());
        m_server = std::make_unique<DemoServer>();
        qunsetenv("DEMO_NOW");
        QCOMPARE(demoStart().time().hour(), 8);
        const quint16 port = m_server->listen(0);
        QVERIFY(port != 0);
        m_baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
        QCoreApplication::processEvents(); // the seed runs once the event loop starts
        m_session = syncWait(api().login(QStringLiteral("demo@brookqvale.example"), QStringLiteral("demo1234")));
        PosApi::setAccessToken(m_session.accessToken);
    }
    void cleanupTestCase() { PosApi::setAccessToken(QString()); }

    // What was seeded for today happened before the server started: nothing lies in its future.
    void todaysSeedsLieBeforeTheStart()
    {
        const SaleReportResponse sales = syncWait(api().saleReport(m_session.companyId, m_session.branchId, today(),
                                                                   today(), QStringLiteral("all"), QString(), {}, 1));
        QVERIFY(sales.totalCount > 20);
        for (const SaleReportItem &v : sales.items)
            QVERIFY2(v.date.value() < demoStart(), qPrintable(v.billNo + u' ' + v.date.value().toString()));
        const QList<PaymentReportItem> payments = paymentsToday();
        QVERIFY(!payments.isEmpty());
        for (const PaymentReportItem &v : payments)
            QVERIFY2(v.date.value() < demoStart(), qPrintable(v.date.value().toString()));
    }

    // A bill or a receipt the user makes now is the newest of the day: the first row of the sale
    // report and of the payment report (which "Recent Finance" shows the top of).
    void whatTheUserMakesComesFirst()
    {
        const SaleResponse bill = saleNow(0);
        QVERIFY(!bill.billNo.isEmpty());
        const SaleReportResponse sales = syncWait(api().saleReport(m_session.companyId, m_session.branchId, today(),
                                                                   today(), QStringLiteral("all"), QString(), {}, 1));
        QVERIFY(!sales.items.isEmpty());
        QCOMPARE(sales.items.first().billNo, bill.billNo);

        const qint64 receipt = receiptNow(std::nullopt);
        const QList<PaymentReportItem> payments = paymentsToday();
        QVERIFY(!payments.isEmpty());
        QCOMPARE(payments.first().id, receipt);
    }

    // Money names the bill it settles, or none: read back from the payment report and the cash
    // book through the client's readers, its slip prints "Bill No:" with that bill, or "-" for
    // money on account, and never the receipt's own number.
    void aReceiptNamesTheBillItSettles_data()
    {
        QTest::addColumn<bool>("againstABill");
        QTest::newRow("on account") << false;
        QTest::newRow("against a bill") << true;
    }
    void aReceiptNamesTheBillItSettles()
    {
        QFETCH(bool, againstABill);
        QString billNo;
        std::optional<qint64> billId;
        if (againstABill) {
            const SaleResponse bill = saleNow(0);
            QVERIFY(bill.saleId);
            billNo = bill.billNo;
            billId = bill.saleId;
        }
        const qint64 receipt = receiptNow(billId);

        std::optional<PaymentReportItem> item;
        for (const PaymentReportItem &v : paymentsToday()) {
            if (v.id == receipt)
                item = v;
        }
        QVERIFY(item);
        QCOMPARE(item->referenceNo, billNo);
        const FinanceVoucherData voucher = financeVoucherDataFromPaymentReportItem(m_session, *item);
        const QStringList lines = thermalLines(
            FinanceVoucherThermalBuilder(voucher, PrinterConfig{PaperSize::mm80}, QStringLiteral("Thanks"), true)
                .build());
        QString printed;
        for (const QString &line : lines) {
            if (line.startsWith(QStringLiteral("Bill No:")))
                printed = line.mid(8).trimmed();
        }
        QCOMPARE(printed, againstABill ? billNo : QStringLiteral("-"));

        const CashBankBookResponse book =
            syncWait(api().cashBankBook(m_session, today(), today(), QStringLiteral("cash"), 1, 500));
        bool found = false;
        for (const CashBankBookRow &row : book.items) {
            if (row.rowId != receipt || row.transactionType != u"Receipt")
                continue;
            found = true;
            QCOMPARE(row.referenceNo, billNo);
            QCOMPARE(financeVoucherDataFromCashBankRow(m_session, row).billNo, billNo);
        }
        QVERIFY(found);
    }
};

QTEST_MAIN(TestDemoDay)
#include "tst_demo_day.moc"
