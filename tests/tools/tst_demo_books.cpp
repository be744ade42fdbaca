#include "core/api/pos_api.h"
#include "core/models/cart_models.h"
#include "sync_wait.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>

// The demo server program as scripts/run.sh starts it: after a day of every kind of entry, its
// books agree with themselves (trial balance, balance sheet, profit) and with its cash book and
// dues, to the paisa.
class TestDemoBooks : public QObject
{
    Q_OBJECT

    QProcess m_server;
    QString m_baseUrl;
    Session m_session;

    static qint64 paise(double rupees) { return std::llround(rupees * 100.0); }
    QString today() const { return QDate::currentDate().toString(Qt::ISODate); }
    PosApi api() const { return PosApi(m_baseUrl); }

private slots:
    void initTestCase()
    {
        m_server.setProgram(QStringLiteral(DEMO_SERVER_PATH));
        m_server.setArguments({QStringLiteral("--port"), QStringLiteral("0")});
        m_server.start();
        QVERIFY(m_server.waitForStarted(10000));
        QRegularExpressionMatch address;
        QString printed;
        QTRY_VERIFY_WITH_TIMEOUT((printed += QString::fromUtf8(m_server.readAllStandardOutput()),
                                  (address = QRegularExpression(QStringLiteral("http://127\\.0\\.0\\.1:(\\d+)")).match(printed))
                                      .hasMatch()),
                                 10000);
        m_baseUrl = address.captured(0);
        m_session = syncWait(api().login(QStringLiteral("demo@brookqvale.example"), QStringLiteral("demo1234")));
        PosApi::setAccessToken(m_session.accessToken);
    }

    void cleanupTestCase()
    {
        PosApi::setAccessToken(QString());
        m_server.kill();
        m_server.waitForFinished(5000);
    }

    void booksAgreeAfterADayOfEntries()
    {
        const DateTime now = DateTime::now();
        PosProduct mouse;
        mouse.id = 9;
        mouse.gstRate = 18;
        SaleVoucherArgs sale;
        sale.session = m_session;
        sale.customerId = 1;
        sale.billDate = now;
        sale.discount = 10.55;   // a bill discount, so the bill's entry needs its own line
        sale.paidAmount = 500;
        sale.cashAmount = 500;
        sale.items = {CartItem(mouse, 3, 733.33)};
        syncWait(api().createSale(sale));
        SaleVoucherArgs back = sale;
        back.discount.reset();
        back.paidAmount = 0;
        back.cashAmount.reset();
        back.items = {CartItem(mouse, 1, 733.33)};
        const SaleResponse returned = syncWait(api().createSaleReturn(back));
        syncWait(api().saveExpenseIncome(m_session, QStringLiteral("Expense"), QStringLiteral("Cash"), std::nullopt, 250.75,
                                         now, QStringLiteral("Tea"), QStringLiteral("Staff tea")));
        syncWait(api().saveExpenseIncome(m_session, QStringLiteral("Income"), QStringLiteral("Online"), 1, 1200.10, now,
                                         QStringLiteral("Commission"), QString()));
        syncWait(api().saveBankTransfer(m_session, QStringLiteral("Deposite"), 1, std::nullopt, std::nullopt, 505.05, now,
                                        QStringLiteral("Till to bank")));
        syncWait(api().saveBankTransfer(m_session, QStringLiteral("Contra"), std::nullopt, 1, 2, 700.7, now, QString()));
        syncWait(api().dueAdjust(m_session, 1, QStringLiteral("Customer"), 33.33, now, QStringLiteral("Rate difference")));

        const AccountingOverviewResponse o = syncWait(api().accountingOverview(m_session, today(), today()));
        QCOMPARE(paise(o.totalDebit), paise(o.totalCredit));
        QCOMPARE(paise(o.assetTotal), paise(o.liabilityTotal) + paise(o.equityTotal));
        bool sawNetProfit = false;
        for (const AccountingAmountLine &l : o.equityItems) {
            if (l.label == u"Net Profit") {
                QCOMPARE(paise(l.amount), paise(o.netProfit));
                sawNetProfit = true;
            }
        }
        QVERIFY(sawNetProfit);

        // Each cash and bank account closes where the cash book closes it.
        const CashBankBookResponse book = syncWait(api().cashBankBook(m_session, today(), today(), QStringLiteral("all"), 1, 200));
        QVERIFY(!o.cashBanks.isEmpty());
        for (const AccountingAccountBalance &b : o.cashBanks) {
            bool found = false;
            for (const CashBankAccountSummary &a : book.accounts) {
                if (a.isCash() != b.isCash() || (!a.isCash() && a.bankName != b.accountName))
                    continue;
                QCOMPARE(paise(b.closingBalance), paise(a.closingBalance));
                found = true;
            }
            QVERIFY2(found, qPrintable(b.accountName));
        }

        // Each party's trial line is its due.
        QHash<QString, qint64> trialNet;
        for (const TrialBalanceItem &t : o.trialBalance)
            trialNet.insert(t.accountName, paise(t.debit) - paise(t.credit));
        int parties = 0;
        for (const QString &type : {QStringLiteral("Customer"), QStringLiteral("Creditor")}) {
            const DueSummaryResponse dues =
                syncWait(api().dueSummary(m_session, type, today(), today(), 0, QStringLiteral("all"), QString(), 1, 200));
            for (const DueSummaryItem &d : dues.items) {
                const qint64 line = trialNet.value(d.partyName) * (type == u"Creditor" ? -1 : 1);
                QVERIFY2(line == paise(d.currentBalance), qPrintable(d.partyName));
                ++parties;
            }
        }
        QVERIFY(parties >= 3);

        // The return is in the day book as a voucher the client can open.
        const AccountingDayBookResponse returns = syncWait(
            api().accountingDayBook(m_session, today(), today(), QStringLiteral("salereturn"), QString(), 1, 80));
        QVERIFY(!returns.items.isEmpty());
        QCOMPARE(returns.items.last().sourceType, QStringLiteral("voucher"));
        QVERIFY(returns.items.last().referenceId.value_or(0) > 0);
        QCOMPARE(paise(returns.items.last().amount), paise(returned.grandTotal));
        QVERIFY(returned.grandTotal > 0);
    }
};

QTEST_MAIN(TestDemoBooks)
#include "tst_demo_books.moc"
