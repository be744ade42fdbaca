/*
 * Starts the demo server as a child process, signs in, and checks through PosApi that its books
 * and report screens agree with one another. initTestCase starts the server, reads its printed
 * address and keeps the session and access token that every later call uses; cleanupTestCase
 * clears the token and kills the server. All test functions write to the same running server in
 * declaration order, so each one sees what the earlier ones booked. Amounts are compared as whole
 * paise. checkScreensAgree and overviewLines are the shared cross-checks the tests run after their
 * writes.
 */
#include "core/api/pos_api.h"
#include "core/models/cart_models.h"
#include "core/models/finance_voucher_data.h"
#include "core/utils/formatters.h"
#include "sync_wait.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <algorithm>
#include <cmath>

// The demo server program as scripts/run.sh starts it: after a day of every kind of entry, its
// books agree with themselves (trial balance, balance sheet, profit) and with its cash book and
// dues, to the paisa.
class TestDemoBooks : public QObject
{
    Q_OBJECT

    QProcess m_server;
    // Set from the server's printed address in initTestCase. It is empty until then, so api() is
    // usable only after that point.
    QString m_baseUrl;
    // The result of the login in initTestCase. Its company and branch pick the books that every
    // request reads and writes.
    Session m_session;

    // Rounds to the nearest paisa, so 10.55 rupees become 1055. Comparing these integers avoids
    // doubles that differ only in their last bits.
    static qint64 paise(double rupees) { return std::llround(rupees * 100.0); }
    // The local clock's date in yyyy-MM-dd form, so a run that crosses midnight reads two
    // different days.
    QString today() const { return QDate::currentDate().toString(Qt::ISODate); }
    QString monthStart() const
    {
        const QDate d = QDate::currentDate();
        // The first of the current month, the start of every month-to-date range below.
        return QDate(d.year(), d.month(), 1).toString(Qt::ISODate);
    }
    // Builds a new PosApi on the stored base URL for each call. The access token goes through the
    // static setAccessToken, not through this object.
    PosApi api() const { return PosApi(m_baseUrl); }

    // Where today's cash book closes the cash ("cash": what the daily closing expects in the till).
    qint64 cashClosing(const QString &scope) const
    {
        // Today's cash book from page 1 with up to 200 rows. scope chooses the accounts: "cash" is
        // used for the till, and "all" for the whole book (see returnMoneyIsBooked).
        return paise(syncWait(api().cashBankBook(m_session, today(), today(), scope, 1, 200)).cashClosing);
    }
    qint64 balanceOf(qint64 party) const
    {
        // The party's net balance in the sale context, in paise.
        return paise(syncWait(api().customerBalance(m_session.companyId, party, QStringLiteral("sale"))).netBalance);
    }

    // Every page of the sale report as the report screen asks for it; the totals are the first page's.
    SaleReportResponse saleReport(const QString &txnType, const QString &from, const QString &to,
                                  const QString &dueStatus = {}, const QString &search = {}) const
    {
        // The totals and counts come from page 1 only; later pages add just their items.
        SaleReportResponse all;
        for (qint64 page = 1; page <= 100; ++page) {
            const SaleReportResponse r = syncWait(
                api().saleReport(m_session.companyId, m_session.branchId, from, to, txnType, dueStatus, search, page));
            if (page == 1)
                all = r, all.items.clear();
            all.items.append(r.items);
            // Stops at the last page or at an empty page. The loop bound of 100 pages caps a
            // server that keeps answering hasMore.
            if (!r.hasMore || r.items.isEmpty())
                break;
        }
        return all;
    }

    // Each row is rounded to paise before adding, so this can differ by a paisa from rounding the
    // raw sum.
    qint64 sumOf(const SaleReportResponse &r) const
    {
        qint64 sum = 0;
        for (const SaleReportItem &v : r.items)
            sum += paise(v.amount);
        return sum;
    }

    // What home, the sale report, the GST report, dues, the party statements, the bill picker, the
    // stock summary and the accounting reports show of the same books, checked against each other.
    void checkScreensAgree()
    {
        // The home screen's figures, read first and compared against every report below.
        const DashboardData home = syncWait(api().dashboard(m_session));

        // A sale total is sales less sale returns; purchases are never in it.
        const SaleReportResponse all = saleReport(QStringLiteral("all"), monthStart(), today());
        const SaleReportResponse sales = saleReport(QStringLiteral("sale"), monthStart(), today());
        const SaleReportResponse saleReturns = saleReport(QStringLiteral("salereturn"), monthStart(), today());
        const SaleReportResponse purchases = saleReport(QStringLiteral("purchase"), monthStart(), today());
        const SaleReportResponse purchaseReturns = saleReport(QStringLiteral("purchasereturn"), monthStart(), today());
        const GstReportResponse gstSale =
            syncWait(api().gstReport(m_session, monthStart(), today(), QStringLiteral("sale"), QString(), 1, 50));
        const GstReportResponse gstPurchase =
            syncWait(api().gstReport(m_session, monthStart(), today(), QStringLiteral("purchase"), QString(), 1, 50));
        const GstReportResponse gstToday =
            syncWait(api().gstReport(m_session, today(), today(), QStringLiteral("sale"), QString(), 1, 50));
        // The sale report's total must equal the sum of its rows. For returns, the total is the
        // negation of the rows' sum, and the "all" total is sales plus that negative return total.
        QCOMPARE(paise(sales.totalSale), sumOf(sales));
        QCOMPARE(paise(saleReturns.totalSale), -sumOf(saleReturns));
        QCOMPARE(paise(all.totalSale), paise(sales.totalSale) + paise(saleReturns.totalSale));
        QCOMPARE(paise(all.totalSale), paise(home.monthSaleTotal));
        QCOMPARE(paise(all.totalSale), paise(gstSale.totalInvoiceAmount));
        QCOMPARE(paise(all.totalTaxable), paise(gstSale.totalTaxable));
        QCOMPARE(paise(all.totalGst), paise(gstSale.totalGst));
        // Home counts bills and returns together, which is the same count as the GST sale report.
        QCOMPARE(home.monthSaleCount, sales.totalCount + saleReturns.totalCount);
        QCOMPARE(home.monthSaleCount, gstSale.totalCount);
        // Today's home total is taken from a GST report limited to today.
        QCOMPARE(paise(home.todayTotal), paise(gstToday.totalInvoiceAmount));
        // Unlike sale returns, the purchase-return total equals its rows' sum as it stands. Home
        // subtracts it from purchases.
        QCOMPARE(paise(purchases.totalSale), sumOf(purchases));
        QCOMPARE(paise(purchaseReturns.totalSale), sumOf(purchaseReturns));
        QCOMPARE(paise(home.monthPurchaseTotal), paise(purchases.totalSale) - paise(purchaseReturns.totalSale));
        QCOMPARE(paise(home.monthPurchaseTotal), paise(gstPurchase.totalInvoiceAmount));

        // A bill's due is the same wherever the server answers it, and the open bills add up.
        QHash<qint64, qint64> openDue; // bill id -> due in paise
        // No start date, so this is the trial balance of all time up to today.
        const OverviewLines books = overviewLines(QString(), today());
        for (const QString &type : {QStringLiteral("Customer"), QStringLiteral("Creditor")}) {
            const DueSummaryResponse dues = syncWait(
                api().dueSummary(m_session, type, QString(), today(), 0, QStringLiteral("all"), QString(), 1, 200));
            qint64 openCount = 0, withDue = 0;
            for (const DueSummaryItem &party : dues.items) {
                const QList<OpenBillItem> bills = syncWait(api().openBills(m_session, party.partyId, type));
                qint64 billsDue = 0;
                for (const OpenBillItem &b : bills) {
                    // An open bill must owe more than half a paisa. Its due must also match what
                    // the bill's own detail reports.
                    QVERIFY2(b.dueAmount > 0.005, qPrintable(b.billNo));
                    billsDue += paise(b.dueAmount);
                    openDue.insert(b.id, paise(b.dueAmount));
                    QCOMPARE(paise(syncWait(api().getSaleDetail(b.id)).dueAmount), paise(b.dueAmount));
                }
                // The party's open-voucher count and open-bill due must equal what its open bills
                // add up to.
                QCOMPARE(qint64(bills.size()), party.openVoucherCount);
                QCOMPARE(billsDue, paise(party.openBillDue));
                // The open-bill due may not exceed the total due. That total is clipped at 0, so a
                // party with an advance (a negative total due) must have no open-bill due at all.
                QVERIFY2(paise(party.openBillDue) <= std::max<qint64>(0, paise(party.totalDue)),
                         qPrintable(party.partyName));
                openCount += party.openVoucherCount;
                // Counts the parties owing more than half a paisa, which is what the home screen's
                // customer-due count is compared with.
                withDue += party.totalDue > 0.005;
                // The books hold each party at its due.
                const qint64 trial = books.trialNet.value(party.partyName) * (type == u"Creditor" ? -1 : 1);
                QVERIFY2(trial == paise(party.currentBalance), qPrintable(party.partyName));

                const PartyStatementResponse statement =
                    syncWait(api().partyStatement(m_session, party.partyId, QString(), today(), QStringLiteral("bills"),
                                                  QString(), 1, 200));
                // Each bill row of the party's statement must show the due its open bill gave, and
                // 0 when the bill is not open.
                for (const PartyStatementRow &row : statement.items)
                    QVERIFY2(paise(row.dueAmount) == openDue.value(row.id), qPrintable(row.voucherNo));
            }
            QCOMPARE(openCount, dues.openVoucherCount);
            // Only the customer side feeds home's pending-bill and due figures.
            if (type == u"Customer") {
                QCOMPARE(home.pendingBillsCount, dues.openVoucherCount);
                QCOMPARE(home.customerDueCount, withDue);
                QCOMPARE(paise(home.customerDueTotal), paise(dues.totalDue));
            }
        }
        // Every bill up to today: its balance must be its open due, or 0 once it is paid.
        const SaleReportResponse everyBill = saleReport(QStringLiteral("all"), QString(), today());
        for (const SaleReportItem &v : everyBill.items)
            QVERIFY2(paise(v.balance) == openDue.value(v.saleId), qPrintable(v.billNo));

        // One rule for low, out and negative stock.
        const StockSummaryResponse stock =
            syncWait(api().stockSummary(m_session, today(), 0, QString(), QStringLiteral("all")));
        qint64 low = 0, out = 0;
        for (const StockSummaryItem &i : stock.items) {
            // Low means above 0 and at most 5, and out means 0 or below. So a stock of 5 is low,
            // while 0 and -1 are out.
            low += i.currentStock > 0 && i.currentStock <= 5;
            out += i.currentStock <= 0;
        }
        QCOMPARE(stock.lowStockItems, low);
        QCOMPARE(stock.outOfStockItems, out);
        // The home lists every product at or below the level: run out and below nothing too.
        QCOMPARE(home.lowStockCount, low + out);

        // The month's profit and loss reconciles with the bill-wise and item-wise net profit.
        const OverviewLines month = overviewLines(monthStart(), today());
        const BillProfitLossResponse billWise =
            syncWait(api().billProfitLossReport(m_session, monthStart(), today(), QStringLiteral("all"), std::nullopt));
        const ItemProfitLossResponse itemWise =
            syncWait(api().itemProfitLossReport(m_session, monthStart(), today(), QString(), QStringLiteral("all"),
                                                std::nullopt, std::nullopt));
        // The bill-wise line must be present, and must equal the bill-wise report's profit less
        // its loss.
        QVERIFY(month.reconciliation.contains(QStringLiteral("Bill-wise Net Profit")));
        QCOMPARE(month.reconciliation.value(QStringLiteral("Bill-wise Net Profit")),
                 paise(billWise.totalProfit) - paise(billWise.totalLoss));
        // The item-wise net profit may differ from the bill-wise line by at most one paisa.
        QVERIFY(
            std::abs(month.reconciliation.value(QStringLiteral("Bill-wise Net Profit")) - paise(itemWise.netProfitLoss))
            <= 1);
        qint64 reconciled = 0;
        for (const qint64 amount : month.reconciliation)
            reconciled += amount;
        // The lines after "Net Profit" must add up to the net profit, and the balance sheet must
        // balance.
        QCOMPARE(reconciled, paise(month.overview.netProfit));
        QCOMPARE(paise(month.overview.assetTotal),
                 paise(month.overview.liabilityTotal) + paise(month.overview.equityTotal));
    }

    // One accounting overview together with two lookups built from it, for comparisons by account
    // name or line label.
    struct OverviewLines
    {
        AccountingOverviewResponse overview;
        QHash<QString, qint64> trialNet; // debit less credit, in paise
        QHash<QString, qint64> reconciliation; // the lines after "Net Profit", in paise
    };
    OverviewLines overviewLines(const QString &from, const QString &to) const
    {
        OverviewLines o{syncWait(api().accountingOverview(m_session, from, to)), {}, {}};
        for (const TrialBalanceItem &t : o.overview.trialBalance)
            o.trialNet.insert(t.accountName, paise(t.debit) - paise(t.credit));
        // after becomes true on the "Net Profit" line itself, and only later lines are stored, so
        // Net Profit is left out. Without such a line the map stays empty.
        bool after = false;
        for (const AccountingAmountLine &l : o.overview.profitLoss) {
            if (after)
                o.reconciliation.insert(l.label, paise(l.amount));
            // Labels are keys, so a repeated label after "Net Profit" keeps only its last amount.
            after = after || l.label == u"Net Profit";
        }
        return o;
    }

private slots:
    void initTestCase()
    {
        // DEMO_SERVER_PATH comes from the build as a string macro.
        m_server.setProgram(QStringLiteral(DEMO_SERVER_PATH));
        // Port 0 leaves the choice of port to the server, which is why the address has to be read
        // from its output.
        m_server.setArguments({QStringLiteral("--port"), QStringLiteral("0")});
        m_server.start();
        QVERIFY(m_server.waitForStarted(10000));
        QRegularExpressionMatch address;
        QString printed;
        // Output is gathered across tries, because the address may arrive split over several
        // reads. It waits up to 10 s for a line with the server's local URL.
        QTRY_VERIFY_WITH_TIMEOUT(
            (printed += QString::fromUtf8(m_server.readAllStandardOutput()),
             (address = QRegularExpression(QStringLiteral("http://127\\.0\\.0\\.1:(\\d+)")).match(printed)).hasMatch()),
            10000);
        // captured(0) is the whole matched URL, port included.
        m_baseUrl = address.captured(0);
        m_session = syncWait(api().login(QStringLiteral("demo@brookqvale.example"), QStringLiteral("demo1234")));
        // Every later request uses this token until cleanupTestCase clears it.
        PosApi::setAccessToken(m_session.accessToken);
    }

    void cleanupTestCase()
    {
        PosApi::setAccessToken(QString());
        // Kills the server rather than asking it to stop, then waits up to 5 s for it to end.
        m_server.kill();
        m_server.waitForFinished(5000);
    }

    void booksAgreeAfterADayOfEntries()
    {
        // One time stamp for all of this day's entries, so they fall on the same day as the
        // today() ranges read below.
        const DateTime now = DateTime::now();
        PosProduct mouse;
        mouse.id = 9;
        mouse.gstRate = 18;
        SaleVoucherArgs sale;
        sale.session = m_session;
        sale.customerId = 1;
        sale.billDate = now;
        sale.discount = 10.55; // a bill discount, so the bill's entry needs its own line
        sale.paidAmount = 500;
        sale.cashAmount = 500;
        // Three pieces at 733.33 each.
        sale.items = {CartItem(mouse, 3, 733.33)};
        syncWait(api().createSale(sale));
        // The return copies the sale but takes back only one piece. It has no discount and no
        // payment, and it is not tied to the sale by a reference.
        SaleVoucherArgs back = sale;
        back.discount.reset();
        back.paidAmount = 0;
        back.cashAmount.reset();
        back.items = {CartItem(mouse, 1, 733.33)};
        const SaleResponse returned = syncWait(api().createSaleReturn(back));
        syncWait(api().saveExpenseIncome(m_session, QStringLiteral("Expense"), QStringLiteral("Cash"), std::nullopt,
                                         250.75, now, QStringLiteral("Tea"), QStringLiteral("Staff tea")));
        syncWait(api().saveExpenseIncome(m_session, QStringLiteral("Income"), QStringLiteral("Online"), 1, 1200.10, now,
                                         QStringLiteral("Commission"), QString()));
        // "Deposite" is the book's own type word; serverWordsAreSpelledRight checks how it shows.
        syncWait(api().saveBankTransfer(m_session, QStringLiteral("Deposite"), 1, std::nullopt, std::nullopt, 505.05,
                                        now, QStringLiteral("Till to bank")));
        syncWait(
            api().saveBankTransfer(m_session, QStringLiteral("Contra"), std::nullopt, 1, 2, 700.7, now, QString()));
        syncWait(
            api().dueAdjust(m_session, 1, QStringLiteral("Customer"), 33.33, now, QStringLiteral("Rate difference")));

        const AccountingOverviewResponse o = syncWait(api().accountingOverview(m_session, today(), today()));
        // Today's trial balance must balance, and so must the balance sheet.
        QCOMPARE(paise(o.totalDebit), paise(o.totalCredit));
        QCOMPARE(paise(o.assetTotal), paise(o.liabilityTotal) + paise(o.equityTotal));
        bool sawNetProfit = false;
        // The equity items must hold a "Net Profit" line that equals the overview's net profit.
        for (const AccountingAmountLine &l : o.equityItems) {
            if (l.label == u"Net Profit") {
                QCOMPARE(paise(l.amount), paise(o.netProfit));
                sawNetProfit = true;
            }
        }
        QVERIFY(sawNetProfit);

        // Each cash and bank account closes where the cash book closes it.
        const CashBankBookResponse book =
            syncWait(api().cashBankBook(m_session, today(), today(), QStringLiteral("all"), 1, 200));
        QVERIFY(!o.cashBanks.isEmpty());
        // Cash accounts are matched with cash accounts, and banks by name. Each account of the
        // overview must find at least one match in the book, and every match it finds must close
        // at the same balance.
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
        // Counts every party checked on both sides; at least three must be there.
        int parties = 0;
        for (const QString &type : {QStringLiteral("Customer"), QStringLiteral("Creditor")}) {
            // Unlike checkScreensAgree, this asks for dues from today to today.
            const DueSummaryResponse dues = syncWait(
                api().dueSummary(m_session, type, today(), today(), 0, QStringLiteral("all"), QString(), 1, 200));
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
        // The last of today's returns must be a voucher with a positive reference and the amount
        // of the return just made.
        QCOMPARE(returns.items.last().sourceType, QStringLiteral("voucher"));
        QVERIFY(returns.items.last().referenceId.value_or(0) > 0);
        QCOMPARE(paise(returns.items.last().amount), paise(returned.grandTotal));
        QVERIFY(returned.grandTotal > 0);
    }

    // A new user's day as the client writes it: a credit sale (of a product already out of stock),
    // a receipt that pays that bill off, and an expense. After each, every screen agrees.
    void screensAgreeAfterEachWrite()
    {
        checkScreensAgree();
        // A failed QVERIFY inside checkScreensAgree returns only from that helper. So the test
        // function checks currentTestFailed and stops here rather than writing on to books already
        // known to disagree.
        if (QTest::currentTestFailed())
            return;

        PosProduct oil;
        oil.id = 21; // Coconut Oil, none left: the sale takes it below nothing
        oil.gstRate = 5;
        PosProduct mouse;
        mouse.id = 9;
        mouse.gstRate = 18;
        SaleVoucherArgs sale;
        sale.session = m_session;
        sale.customerId = 2;
        sale.billDate = DateTime::now();
        sale.paidAmount = 100;
        sale.cashAmount = 100;
        // The oil goes to 200 and the mouse to 750, on credit apart from 100 paid in cash.
        sale.items = {CartItem(oil, 1, 200), CartItem(mouse, 1, 750)};
        const SaleResponse bill = syncWait(api().createSale(sale));
        checkScreensAgree();
        if (QTest::currentTestFailed())
            return;
        const QList<OpenBillItem> open = syncWait(api().openBills(m_session, 2, QStringLiteral("Customer")));
        const auto openBill = std::find_if(open.cbegin(), open.cend(),
                                           [&bill](const OpenBillItem &b) { return b.billNo == bill.billNo; });
        QVERIFY(openBill != open.cend());
        const OpenBillItem due = *openBill;
        // The bill's open due is its total less the 100 paid.
        QCOMPARE(paise(due.dueAmount), paise(bill.grandTotal) - paise(100));
        const StockSummaryResponse outOfStock =
            syncWait(api().stockSummary(m_session, today(), 0, QString(), QStringLiteral("out")));
        // The out-of-stock listing must hold product 21 with a negative stock.
        QVERIFY(std::any_of(outOfStock.items.cbegin(), outOfStock.items.cend(),
                            [](const StockSummaryItem &i) { return i.itemId == 21 && i.currentStock < 0; }));

        // A cash receipt of the whole due, against that bill's id.
        syncWait(api().savePayment(m_session, 2, QStringLiteral("Customer"), QStringLiteral("receipt"),
                                   QStringLiteral("Cash"), std::nullopt, due.dueAmount, DateTime::now(), QString(),
                                   due.id));
        checkScreensAgree();
        if (QTest::currentTestFailed())
            return;
        // Paid off: no longer open anywhere.
        const QList<OpenBillItem> after = syncWait(api().openBills(m_session, 2, QStringLiteral("Customer")));
        QVERIFY(std::none_of(after.cbegin(), after.cend(), [&due](const OpenBillItem &b) { return b.id == due.id; }));
        // Compared as exactly 0.0, not in paise, so any leftover fraction fails.
        QCOMPARE(syncWait(api().getSaleDetail(due.id)).dueAmount, 0.0);
        // (the search also finds longer numbers that hold this one)
        const auto listed = [&](const QString &dueStatus) {
            // Searches for the bill number among sales with the given due status up to today.
            const QList<SaleReportItem> rows =
                saleReport(QStringLiteral("sale"), QString(), today(), dueStatus, bill.billNo).items;
            return std::count_if(rows.cbegin(), rows.cend(),
                                 [&bill](const SaleReportItem &v) { return v.billNo == bill.billNo; });
        };
        // The paid bill must be listed once under "paid" and never under "due".
        QCOMPARE(listed(QStringLiteral("due")), 0);
        QCOMPARE(listed(QStringLiteral("paid")), 1);

        const qint64 expensesBefore =
            overviewLines(monthStart(), today()).reconciliation.value(QStringLiteral("Expenses"));
        syncWait(api().saveExpenseIncome(m_session, QStringLiteral("Expense"), QStringLiteral("Cash"), std::nullopt,
                                         125.5, DateTime::now(), QStringLiteral("Courier"), QString()));
        checkScreensAgree();
        // The Expenses line must fall by 12550 paise after an expense of 125.5.
        QCOMPARE(overviewLines(monthStart(), today()).reconciliation.value(QStringLiteral("Expenses")),
                 expensesBefore - paise(125.5));
    }

    // Paid with more than the bill comes to: the change goes back over the counter, so the books
    // take in the bill's total only (the online part whole, the cash less the change) and the
    // walk-in customer is left with no advance.
    void changeIsHandedBack_data()
    {
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("online");
        QTest::addColumn<double>("cashIn");
        QTest::addColumn<double>("bankIn");
        QTest::newRow("cash 200 on 118") << 200.0 << 0.0 << 118.0 << 0.0;
        // A payment of 150 on 118: the online 50 is taken whole, so the cash kept is 118 - 50 = 68
        // and the change of 32 goes back.
        QTest::newRow("cash 100 and online 50 on 118") << 100.0 << 50.0 << 68.0 << 50.0;
        // Paid exactly, so there is no change and the cash is kept whole.
        QTest::newRow("exact") << 118.0 << 0.0 << 118.0 << 0.0;
    }
    void changeIsHandedBack()
    {
        QFETCH(double, cash);
        QFETCH(double, online);
        QFETCH(double, cashIn);
        QFETCH(double, bankIn);
        // The party id used here for the walk-in customer.
        constexpr qint64 walkIn = 3;
        const auto book = [this] {
            return syncWait(api().cashBankBook(m_session, today(), today(), QStringLiteral("all"), 1, 200));
        };
        // What the daily closing expects in the till.
        const auto closingCash = [this] { return cashClosing(QStringLiteral("cash")); };
        const auto collected = [this] { return paise(syncWait(api().dashboard(m_session)).todayCollection); };
        const auto balance = [this] { return balanceOf(walkIn); };
        const CashBankBookResponse before = book();
        const qint64 tillBefore = closingCash(), collectedBefore = collected(), balanceBefore = balance();

        PosProduct soap;
        soap.id = 9;
        soap.gstRate = 18;
        SaleVoucherArgs sale;
        sale.session = m_session;
        sale.customerId = walkIn;
        // paidAmount is the whole tender, change included. A part that is 0 is not set at all, and
        // only an online part names the bank.
        sale.paidAmount = cash + online;
        if (cash > 0)
            sale.cashAmount = cash;
        if (online > 0) {
            sale.onlineAmount = online;
            sale.bankId = 1;
        }
        // One piece at 118, which must come to a grand total of exactly 118.
        sale.items = {CartItem(soap, 1, 118)};
        const SaleResponse bill = syncWait(api().createSale(sale));
        QCOMPARE(paise(bill.grandTotal), paise(118));

        const CashBankBookResponse after = book();
        QCOMPARE(paise(after.cashClosing), paise(before.cashClosing) + paise(cashIn));
        // The banks' part is the total closing less the cash. It must rise by the online amount
        // alone.
        QCOMPARE(paise(after.totalClosing) - paise(after.cashClosing),
                 paise(before.totalClosing) - paise(before.cashClosing) + paise(bankIn));
        QCOMPARE(closingCash(), tillBefore + paise(cashIn));
        // Today's collection rises by what was kept, not by what was tendered.
        QCOMPARE(collected(), collectedBefore + paise(cashIn + bankIn));
        // The customer's balance is unchanged, so no advance was left behind.
        QCOMPARE(balance(), balanceBefore);
        QCOMPARE(paise(syncWait(api().getSaleDetail(*bill.saleId)).dueAmount), 0);
    }

    // The money of a return goes back over the counter like any payment: the cash book and the
    // daily closing's till move by it, the party is left square (no advance), and the books still
    // balance with the party's line at its due.
    void returnMoneyIsBooked_data()
    {
        QTest::addColumn<bool>("purchaseSide");
        QTest::addColumn<qint64>("party");
        // A sale return refunds cash to the walk-in customer (party 3). A purchase return takes
        // cash back from party 5.
        QTest::newRow("walk-in sale return refunded in cash") << false << qint64(3);
        QTest::newRow("purchase return paid back in cash") << true << qint64(5);
    }
    void returnMoneyIsBooked()
    {
        QFETCH(bool, purchaseSide);
        QFETCH(qint64, party);
        const auto tillCash = [this] { return cashClosing(QStringLiteral("cash")); };
        const auto bookCash = [this] { return cashClosing(QStringLiteral("all")); };
        const auto balance = [this, party] { return balanceOf(party); };

        PosProduct mouse;
        mouse.id = 9;
        mouse.gstRate = 18;
        SaleVoucherArgs bill;
        bill.session = m_session;
        bill.customerId = party;
        bill.paidAmount = 797;
        bill.cashAmount = 797;
        bill.items = {CartItem(mouse, 1, 797)};
        // The same arguments make either a sale or a purchase of one piece at 797, paid in full in
        // cash.
        const SaleResponse saved = syncWait(purchaseSide ? api().createPurchase(bill) : api().createSale(bill));
        QCOMPARE(paise(saved.grandTotal), paise(797));
        // Taken after the bill and before the return, so only the return moves them.
        const qint64 tillBefore = tillCash(), bookBefore = bookCash(), balanceBefore = balance();

        SaleVoucherArgs back = bill;
        // The return points at the bill just made and takes back all of it.
        back.referenceSaleId = saved.saleId;
        const SaleResponse returned =
            syncWait(purchaseSide ? api().createPurchaseReturn(back) : api().createSaleReturn(back));
        QCOMPARE(paise(returned.grandTotal), paise(797));

        // A sale return pays 797 out of the till, and a purchase return brings 797 in.
        const qint64 moved = purchaseSide ? paise(797) : -paise(797);
        QCOMPARE(tillCash(), tillBefore + moved);
        QCOMPARE(bookCash(), bookBefore + moved);
        // The party's balance must not move, so no advance is left.
        QCOMPARE(balance(), balanceBefore);

        const OverviewLines books = overviewLines(QString(), today());
        QCOMPARE(paise(books.overview.totalDebit), paise(books.overview.totalCredit));
        const QString type = purchaseSide ? QStringLiteral("Creditor") : QStringLiteral("Customer");
        const DueSummaryResponse dues = syncWait(
            api().dueSummary(m_session, type, QString(), today(), 0, QStringLiteral("all"), QString(), 1, 200));
        bool found = false;
        for (const DueSummaryItem &d : dues.items) {
            if (d.partyId != party)
                continue;
            found = true;
            QCOMPARE(paise(d.currentBalance), balanceBefore);
            // The due list and the party's trial line must both still show the balance from before
            // the return. A creditor's trial line is negated first.
            QCOMPARE(books.trialNet.value(d.partyName) * (purchaseSide ? -1 : 1), balanceBefore);
        }
        QVERIFY(found);
    }

    // Stock bought at its own purchase rate (GST included, as the purchase screen fills it in) is
    // neither profit nor loss: the closing stock rises by just what the goods cost before GST,
    // and the month's net profit moves by the bill's round-off alone.
    void purchaseAtCostIsNeitherProfitNorLoss_data()
    {
        QTest::addColumn<QStringList>("products");
        QTest::addColumn<double>("quantity");
        QTest::newRow("a jar of ghee") << QStringList{"Ghee 500 ml"} << 1.0;
        QTest::newRow("four jars of ghee") << QStringList{"Ghee 500 ml"} << 4.0;
        QTest::newRow("four products, one of each")
            << QStringList{"Wireless Mouse", "Toor Dal 1 kg", "Ball Pen Blue", "Bath Soap 100 g"} << 1.0;
        // Added here at 290 with 12 % GST: 258.928571... before GST, no whole paisa.
        QTest::newRow("a cost of no whole paisa") << QStringList{"Loose Ghee 1 L"} << 4.0;
    }
    void purchaseAtCostIsNeitherProfitNorLoss()
    {
        QFETCH(QStringList, products);
        QFETCH(double, quantity);
        QList<CartItem> items;
        for (const QString &name : products) {
            // Looks the product up by name and uses only an exact name match.
            const QList<PosProduct> found = syncWait(api().products(m_session.companyId, m_session.branchId, name));
            auto product =
                std::find_if(found.cbegin(), found.cend(), [&](const PosProduct &p) { return p.name == name; });
            PosProduct p;
            if (product != found.cend()) {
                p = *product;
            } else {
                // Creates the product when it is missing, with a purchase rate of 290 at 12
                // percent GST. The next run of the test finds it by name.
                NewProduct added;
                added.companyId = m_session.companyId;
                added.groupId = 2;
                added.unitId = 1;
                added.name = name;
                added.hsn = QStringLiteral("0405");
                added.rate = 336;
                added.gstRate = 12;
                added.purchaseRate = 290;
                added.openingStock = 15;
                p = syncWait(api().createProduct(added));
            }
            QVERIFY2(p.purchaseRate > 0, qPrintable(name));
            // Each product is bought at its own purchase rate.
            items.append(CartItem(p, quantity, p.purchaseRate));
        }
        // Gives -1 when there is no "Closing Stock" line, which fails the comparisons below.
        const auto closingStock = [](const OverviewLines &o) {
            for (const AccountingAmountLine &l : o.overview.assetItems)
                if (l.label == u"Closing Stock")
                    return paise(l.amount);
            return qint64(-1);
        };
        const OverviewLines before = overviewLines(monthStart(), today());

        SaleVoucherArgs purchase;
        purchase.session = m_session;
        // The party id used as the supplier of this purchase.
        purchase.customerId = 5;
        purchase.billDate = DateTime::now();
        purchase.items = items;
        const SaleResponse saved = syncWait(api().createPurchase(purchase));
        QVERIFY(saved.saleId.has_value());
        const SaleDetail stored = syncWait(api().getSaleDetail(*saved.saleId));
        qint64 cost = 0;
        // The cost is the sum of the stored line amounts, each rounded to paise.
        for (const SaleDetailItem &l : stored.items)
            cost += paise(l.amount);

        const OverviewLines after = overviewLines(monthStart(), today());
        QCOMPARE(closingStock(after), closingStock(before) + cost);
        // Net profit moves only by the bill's round-off, with its sign reversed.
        QCOMPARE(paise(after.overview.netProfit), paise(before.overview.netProfit) - paise(stored.roundOff));
        QCOMPARE(paise(after.overview.totalDebit), paise(after.overview.totalCredit));
        // The stock summary values the goods as the books do.
        const StockSummaryResponse stock =
            syncWait(api().stockSummary(m_session, today(), 0, QString(), QStringLiteral("all")));
        // The stock summary's purchase value must equal the books' closing stock.
        QCOMPARE(paise(stock.totalPurchaseValue), closingStock(after));
    }

    // Every money row of a customer's or supplier's statement, read as the client reads it for its
    // voucher, tells the balance before and after it as the party's own ledger keeps it, the bill it
    // settles (or none) and the party's due after it, and is titled with its kind alone.
    void statementRowsTellTheBooks()
    {
        const DateTime now = DateTime::now();
        struct Expected
        {
            QString billNo;
            QString title;
        };
        QHash<qint64, Expected> written; // voucher id -> what its row must say
        // Saves one cash voucher and records what its statement row must show. Against a bill, it
        // pays the party's first open bill, capped at that bill's due.
        const auto pay = [&](qint64 party, const QString &type, const QString &kind, double amount, bool againstBill) {
            std::optional<qint64> bill;
            QString billNo;
            if (againstBill) {
                const QList<OpenBillItem> open = syncWait(api().openBills(m_session, party, type));
                // A failed check here returns only from the lambda; the currentTestFailed check
                // after the calls stops the test.
                QVERIFY2(!open.isEmpty(), qPrintable(type));
                bill = open.first().id;
                billNo = open.first().billNo;
                amount = std::min(amount, open.first().dueAmount);
            }
            const PaymentSaveResponse saved =
                syncWait(api().savePayment(m_session, party, type, kind, QStringLiteral("Cash"), std::nullopt, amount,
                                           now, QString(), bill));
            // The expected title is the kind in capitals, so "receipt" becomes "RECEIPT".
            written.insert(saved.id, {billNo, kind.toUpper()});
        };
        pay(1, QStringLiteral("Customer"), QStringLiteral("receipt"), 400.5, true);
        pay(1, QStringLiteral("Customer"), QStringLiteral("receipt"), 250, false);
        pay(1, QStringLiteral("Customer"), QStringLiteral("refund"), 100, false);
        pay(4, QStringLiteral("Creditor"), QStringLiteral("payment"), 300, true);
        pay(4, QStringLiteral("Creditor"), QStringLiteral("payment"), 75.25, false);
        if (QTest::currentTestFailed())
            return;

        int moneyRows = 0;
        QSet<QString> kinds;
        for (const QString &type : {QStringLiteral("Customer"), QStringLiteral("Creditor")}) {
            const DueSummaryResponse dues = syncWait(
                api().dueSummary(m_session, type, QString(), today(), 0, QStringLiteral("all"), QString(), 1, 200));
            for (const DueSummaryItem &party : dues.items) {
                // The party's own ledger, voucher by voucher.
                QHash<QString, qint64> ledgerBalance;
                for (const LedgerStatementItem &l : syncWait(api().ledgerStatement(m_session.companyId, party.partyId)))
                    ledgerBalance.insert(l.voucherNo, paise(l.balance));
                const PartyStatementResponse statement =
                    syncWait(api().partyStatement(m_session, party.partyId, QString(), today(),
                                                  QStringLiteral("timeline"), QString(), 1, 200));
                QSet<QString> bills;
                // Collects the party's bill numbers, so that a payment's bill can be checked to be
                // one of them.
                for (const PartyStatementRow &row : statement.items) {
                    if (row.rowType == u"bill")
                        bills.insert(row.voucherNo);
                }
                qint64 balance = paise(statement.openingBalance);
                QCOMPARE(balance, ledgerBalance.value(QString()));
                for (const PartyStatementRow &row : statement.items) {
                    const QByteArray where = (party.partyName + u' ' + row.voucherNo).toUtf8();
                    QVERIFY2(ledgerBalance.contains(row.voucherNo), where.constData());
                    const qint64 after = ledgerBalance.value(row.voucherNo);
                    QVERIFY2(paise(row.balance) == after, where.constData());
                    // A row's balance less its amount must equal the running balance before it.
                    // Each row's balance must also equal the ledger's balance for the same
                    // voucher.
                    QVERIFY2(paise(row.balance) - paise(row.amount) == balance, where.constData());
                    // A title must be non-empty and must not repeat the voucher number.
                    QVERIFY2(!row.title.isEmpty() && !row.title.contains(row.voucherNo), where.constData());
                    // Only payment rows are turned into voucher data.
                    if (row.isPayment()) {
                        const FinanceVoucherData d =
                            financeVoucherDataFromStatementRow(m_session, row, party.partyId, party.partyName, type);
                        QVERIFY2(d.balanceBefore && paise(*d.balanceBefore) == balance, where.constData());
                        QVERIFY2(d.balanceAfter && paise(*d.balanceAfter) == after, where.constData());
                        // Outstanding is the balance after the row, clipped at 0.
                        QVERIFY2(d.outstandingAfter && paise(*d.outstandingAfter) == std::max<qint64>(0, after),
                                 where.constData());
                        QVERIFY2(paise(d.amount) == std::abs(paise(row.amount)), where.constData());
                        QVERIFY2(d.billNo.isEmpty() || bills.contains(d.billNo), where.constData());
                        QCOMPARE(d.voucherNo, row.voucherNo);
                        kinds.insert(d.title);
                        ++moneyRows;
                        // Vouchers saved in this test must carry the bill and title recorded for
                        // them. Each one is removed once it has been seen, so the map is empty
                        // only if every one was found.
                        if (written.contains(row.id)) {
                            QCOMPARE(d.billNo, written.value(row.id).billNo);
                            QCOMPARE(d.title, written.value(row.id).title);
                            written.remove(row.id);
                        }
                    }
                    balance = after;
                }
                // The running balance must end at the party's current balance and at the
                // statement's closing balance.
                QVERIFY2(balance == paise(party.currentBalance), qPrintable(party.partyName));
                QCOMPARE(balance, paise(statement.closingBalance));
            }
        }
        QVERIFY2(written.isEmpty(), "every voucher written is on its party's statement");
        QVERIFY(moneyRows >= 7);
        // Exactly these three titles must appear among the money rows.
        QCOMPARE(kinds, (QSet<QString>{"RECEIPT", "PAYMENT", "REFUND"}));
    }

    // Soap sold a piece at a time (12 to a box) over many bills, one of them edited and one piece
    // returned, leaves a whole number of pieces; the closing stock's value and the GST report's
    // quantity move by just those pieces.
    void stockSoldByThePieceStaysExact()
    {
        const QString name = QStringLiteral("Bath Soap 100 g");
        const auto soap = [&] {
            const QList<PosProduct> found = syncWait(api().products(m_session.companyId, m_session.branchId, name));
            const auto it =
                std::find_if(found.cbegin(), found.cend(), [&](const PosProduct &p) { return p.name == name; });
            return it != found.cend() ? *it : PosProduct();
        };
        const auto summary = [&](qint64 id) {
            const StockSummaryResponse r =
                syncWait(api().stockSummary(m_session, today(), 0, name, QStringLiteral("all")));
            const auto it = std::find_if(r.items.cbegin(), r.items.cend(),
                                         [id](const StockSummaryItem &i) { return i.itemId == id; });
            return it != r.items.cend() ? *it : StockSummaryItem();
        };
        const auto gstQuantity = [&] {
            const GstReportResponse r =
                syncWait(api().gstReport(m_session, monthStart(), today(), QStringLiteral("sale"), QString(), 1, 50));
            for (const GstHsnSummaryItem &h : r.hsnItems)
                if (h.hsn == u"3401")
                    return h.quantity;
            return 0.0;
        };
        const auto closingStock = [this] {
            for (const AccountingAmountLine &l : overviewLines(monthStart(), today()).overview.assetItems)
                if (l.label == u"Closing Stock")
                    return paise(l.amount);
            return qint64(-1);
        };
        // A box quantity as whole pieces, refused when it holds part of a piece.
        const auto pieces = [](double boxes) {
            // Converts boxes to pieces, 12 to a box: 1.5 boxes are 18 pieces, while 1.55 boxes are
            // 18.6 pieces and give -1.
            const double count = boxes * 12;
            return std::abs(count - std::round(count)) < 1e-6 ? std::llround(count) : qint64(-1);
        };

        const PosProduct product = soap();
        QCOMPARE(product.qtyPerUnit, 12.0);
        const StockSummaryItem before = summary(product.id);
        const qint64 piecesBefore = pieces(before.currentStock);
        // More than 40 pieces must be on hand before selling, since the bills below sell 26 of
        // them. The product's own stock must read the same as the summary.
        QVERIFY(piecesBefore > 40);
        QCOMPARE(pieces(product.stock), piecesBefore);
        // Every piece on hand cost 30 (360 a box before GST).
        QCOMPARE(paise(before.purchaseValue), piecesBefore * 3000);
        const double gstBefore = gstQuantity();
        const qint64 closingBefore = closingStock();

        SaleVoucherArgs sale;
        sale.session = m_session;
        sale.customerId = 2;
        sale.billDate = DateTime::now();
        sale.items = {CartItem(product, 1, 40, 0, true)};
        QList<qint64> bills;
        // Twenty-five bills of one piece each. Each sale id is kept, with 0 when none is returned.
        for (int i = 0; i < 25; ++i)
            bills << syncWait(api().createSale(sale)).saleId.value_or(0);
        SaleVoucherArgs three = sale;
        three.items = {CartItem(product, 3, 40, 0, true)};
        // The last bill is edited from one piece to three, which sells two more.
        syncWait(api().updateSale(bills.last(), three, QStringLiteral("three pieces")));
        SaleVoucherArgs back = sale;
        back.referenceSaleId = bills.first();
        // A return of one piece against the first bill.
        syncWait(api().createSaleReturn(back));
        // 25 bills plus 2 from the edit, less 1 returned, makes 26 pieces sold.
        constexpr qint64 sold = 25 + 2 - 1;

        QCOMPARE(pieces(soap().stock), piecesBefore - sold);
        const StockSummaryItem after = summary(product.id);
        QCOMPARE(pieces(after.currentStock), piecesBefore - sold);
        // Sales of 24 single pieces plus the edited 3 come to 27, with 1 returned.
        QCOMPARE(pieces(after.salesQty - before.salesQty), 27);
        QCOMPARE(pieces(after.salesReturnQty - before.salesReturnQty), 1);
        // Each piece is valued at 3000 paise, in the stock summary as in the books.
        QCOMPARE(paise(after.purchaseValue), (piecesBefore - sold) * 3000);
        QCOMPARE(closingStock(), closingBefore - sold * 3000);
        QCOMPARE(pieces(gstQuantity() - gstBefore), sold);
    }

    // The stock summary's total keeps the quantities' own precision: soap held as pieces of a
    // 12-piece box totals what the item itself reads (239 pieces are 19.917 boxes, not 19.92).
    void stockTotalReadsAsItsItem()
    {
        const QString name = QStringLiteral("Bath Soap 100 g");
        const auto summary = [&] {
            return syncWait(api().stockSummary(m_session, today(), 0, name, QStringLiteral("all")));
        };
        StockSummaryResponse r = summary();
        QCOMPARE(r.items.size(), 1);
        // A piece sold when the pieces make whole, half or quarter boxes, so that the boxes need a
        // third decimal (239 pieces: 19.917).
        if (std::llround(r.items.first().currentStock * 12) % 3 == 0) {
            const QList<PosProduct> found = syncWait(api().products(m_session.companyId, m_session.branchId, name));
            QVERIFY(!found.isEmpty());
            SaleVoucherArgs sale;
            sale.session = m_session;
            sale.customerId = 2;
            sale.billDate = DateTime::now();
            sale.items = {CartItem(found.first(), 1, 40, 0, true)};
            syncWait(api().createSale(sale));
            r = summary();
            QCOMPARE(r.items.size(), 1);
        }
        const StockSummaryItem &item = r.items.first();
        const QString itemText = AppFormatters::quantity(item.currentStock);
        // Requires exactly three digits after the point.
        QVERIFY2(itemText.size() - itemText.indexOf(u'.') == 4, qPrintable(itemText)); // three decimals
        QCOMPARE(AppFormatters::quantity(r.totalStockQty), itemText);
        // The total and the item must also round to the same number of pieces.
        QCOMPARE(std::llround(r.totalStockQty * 12), std::llround(item.currentStock * 12));
    }

    // "Deposite" is the book's own type word; the statement spells a deposit right, and an
    // income's category is not offered for an expense.
    void serverWordsAreSpelledRight()
    {
        const BankStatementResponse statement =
            syncWait(api().bankStatement(m_session, QString(), today(), QString(), 1, 200, 1));
        QStringList types;
        for (const BankStatementRow &r : statement.items)
            types << r.entryType;
        // The bank statement must show "Deposit" and never "Deposite".
        QVERIFY2(types.contains(QStringLiteral("Deposit")) && !types.contains(QStringLiteral("Deposite")),
                 qPrintable(types.join(u',')));
        const CashBankBookResponse book =
            syncWait(api().cashBankBook(m_session, QString(), today(), QStringLiteral("all"), 1, 200));
        // The cash book keeps the type word "Deposite" as it is.
        QVERIFY(std::any_of(book.items.cbegin(), book.items.cend(),
                            [](const CashBankBookRow &r) { return r.transactionType == u"Deposite"; }));

        const auto categories = [this](const QString &type) {
            return syncWait(api().expenseIncomeReport(m_session, QString(), today(), type, QStringLiteral("all"),
                                                      QString(), 1, 50))
                .categories;
        };
        // "Commission" is the income category that booksAgreeAfterADayOfEntries saved earlier in
        // the same run. It must not be offered for expenses or for all types, while "Shop Rent"
        // must be.
        QVERIFY(categories(QStringLiteral("income")).contains(QStringLiteral("Commission")));
        for (const QString &type : {QStringLiteral("expense"), QStringLiteral("all")}) {
            const QStringList offered = categories(type);
            QVERIFY2(offered.contains(QStringLiteral("Shop Rent")) && !offered.contains(QStringLiteral("Commission")),
                     qPrintable(offered.join(u',')));
        }
    }
};

QTEST_MAIN(TestDemoBooks)
#include "tst_demo_books.moc"
