#include "core/api/pos_api.h"
#include "demo_server.h"
#include "sync_wait.h"

#include <QtTest>
#include <memory>

// The demo server as `scripts/run.sh` starts it, here in-process on a free port, read through the
// client's own requests.
class TestDemoServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoServer> m_server;
    QString m_baseUrl;
    Session m_session;
    QString m_error;

    // One page of the report as the report screen asks for it; false with the error's text kept.
    bool fetch(SaleReportResponse &out, const QString &txnType, const QString &from, const QString &to,
               const QString &search = {})
    {
        // Every page: the seeded vouchers of today fill more than the first page of 20.
        try {
            out = {};
            for (qint64 page = 1; page <= 50; ++page) {
                SaleReportResponse r = syncWait(PosApi(m_baseUrl).saleReport(
                    m_session.companyId, m_session.branchId, from, to, txnType, QString(), search, page));
                out.items.append(r.items);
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
        QCoreApplication::processEvents();   // the seed runs once the event loop starts
        m_session = syncWait(PosApi(m_baseUrl).login(QStringLiteral("demo@brookqvale.example"), QStringLiteral("demo1234")));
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
        const QString from = QDate::currentDate().addDays(-60).toString(Qt::ISODate);
        const QString to = QDate::currentDate().toString(Qt::ISODate);
        SaleReportResponse report;
        QVERIFY2(fetch(report, txnType, from, to), qPrintable(m_error));
        const QStringList found = billNos(report);
        for (const QString &no : seeded)
            QVERIFY2(found.contains(no), qPrintable(no + QStringLiteral(" missing from ") + found.join(u' ')));
        for (const SaleReportItem &v : report.items) {
            if (txnType != u"all")
                QCOMPARE(v.voucherType, txnType);
            QVERIFY2(!v.items.isEmpty(), qPrintable(v.billNo));
        }
        QCOMPARE(report.totalCount, qint64(found.size()));
    }

    void seededReturnsHoldOneLineEach_data()
    {
        QTest::addColumn<QString>("txnType");
        QTest::addColumn<QString>("billNo");
        QTest::addColumn<double>("quantity");
        QTest::newRow("sale return") << "salereturn" << "SR-1" << 1.0;
        QTest::newRow("purchase return") << "purchasereturn" << "DN-1" << 2.0;
    }
    void seededReturnsHoldOneLineEach()
    {
        QFETCH(QString, txnType);
        QFETCH(QString, billNo);
        QFETCH(double, quantity);
        SaleReportResponse report;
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
            const QString type = r.transactionType.toLower();
            if (type == u"receipt" || type == u"payment")
                QCOMPARE(r.sourceType, QStringLiteral("cash"));
            if (type == u"deposite" || type == u"withdraw" || type == u"contra") {
                QCOMPARE(r.sourceType, QStringLiteral("bank"));
                sawBankEntry = true;
            }
        }
        QVERIFY(sawBankEntry);
    }
};

QTEST_GUILESS_MAIN(TestDemoServer)
#include "tst_demo_server.moc"
