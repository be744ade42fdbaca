#include "app/app_routes.h"
#include "app/app_test_support.h"
#include "client_idle.h"
#include "core/api/pos_api.h"
#include "fake_pos_server.h"
#include "features/finance/cash_bank_ledger_screen.h"
#include "features/pos/payment_sheet.h"
#include "features/pos/pos_screen.h"
#include "features/ledger/due_screen.h"
#include "features/ledger/due_widgets.h"
#include "features/ledger/party_statement_screen.h"
#include "features/sale_report/sale_report_screen.h"
#include "features/stock/stock_summary_screen.h"
#include "nav/router.h"
#include "report_fixtures.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_scroll_page.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/snack_bar.h"
#include "sync_wait.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QUrlQuery>
#include <QtTest>

namespace {

const QString kSaleReport = QStringLiteral("/api/pos/sales/report");
const QString kDues = QStringLiteral("/api/pos/dues");

QString queryValue(const StubRequest &r, const QString &key)
{
    return QUrlQuery(r.query).queryItemValue(key, QUrl::FullyDecoded);
}

// A signed-in app with the real route table on the fake server, where a page can be laid over the
// report shown and a voucher saved through the server client while it lies there.
struct App
{
    FakePosServer server;
    apptest::Root root;
    Router router;

    App()
    {
        PreferenceStore::setInstance(root.prefs);
        root.state->setRouter(&router);
        registerAppRoutes(router, *root.state);
        router.resize(1000, 760);
        router.show();
        router.start(QStringLiteral("/splash"));
        root.signedIn(apptest::admin(), server.baseUrl());
    }
    ~App()
    {
        if (SnackBar *bar = SnackBar::current(&router))
            bar->dismiss();
        PreferenceStore::setInstance(std::make_shared<MemoryPreferenceStore>());
    }

    // The report at location, once its first page has been asked for and answered.
    template<typename Screen = QWidget>
    Screen *open(const QString &location, const QString &path)
    {
        router.go(location);
        return loaded<Screen>(path);
    }
    template<typename Screen = QWidget>
    Screen *push(QWidget *page, const QString &path)
    {
        router.pushPage(page);
        return loaded<Screen>(path);
    }
    template<typename Screen>
    Screen *loaded(const QString &path)
    {
        auto *screen = qobject_cast<Screen *>(router.currentPage());
        if (!server.waitForRequests(path) || !waitForClientIdle())
            return nullptr;
        return screen;
    }

    // Another page over the report, as the bill it opened or a form lies over it.
    void cover() { router.pushPage(new QLabel(QStringLiteral("Over the report"))); }
    // A receipt the server accepts, saved as the payment form saves it.
    void saveReceipt()
    {
        server.onJson("POST", QStringLiteral("/api/pos/payments"), Json{{"id", 501}, {"voucherNo", "RCPT-1"}});
        const Session s = root.state->session().value_or(Session{});
        syncWait(PosApi(server.baseUrl())
                     .savePayment(s, 7, QStringLiteral("Customer"), QStringLiteral("Receipt"), QStringLiteral("Cash"),
                                  std::nullopt, 10397, DateTime(QDateTime::currentDateTime()), QString(),
                                  std::nullopt));
    }
    int countTo(const QString &path) const { return server.countTo(path, "GET"); }
};

// Page 1 of the sale report: 20 vouchers, S-90 among them (a credit sale still owed when due > 0).
Json salePage(double s90Due, qint64 count, double total, bool withReturn)
{
    Json items = Json::array();
    if (withReturn)
        items.push_back(reportfixtures::sale::voucher(191, QStringLiteral("SR-1"), QStringLiteral("salereturn")));
    for (int n = 99; n > 79 && int(items.size()) < 20; --n)
        items.push_back(reportfixtures::sale::voucher(n, QStringLiteral("S-%1").arg(n), QStringLiteral("sale"),
                                                      n == 90 ? s90Due : 0.0));
    return Json{{"items", items},      {"totalSale", total}, {"totalTaxable", 50000.0}, {"totalGst", 9000.0},
                {"totalCount", count}, {"hasMore", false},   {"parties", Json::array()}};
}

// S-90 as the server holds it: two packets of tea, not paid. After the return its due is gone.
Json storedS90(double due)
{
    return Json{{"saleId", 90},
                {"billNo", "S-90"},
                {"billDate", "2025-03-05T10:00:00"},
                {"voucherType", "sale"},
                {"customerName", "Asha Traders"},
                {"customerId", 7},
                {"grandTotal", 10397.0},
                {"dueAmount", due},
                {"items",
                 Json::array({Json{{"productId", 11},
                                   {"productName", "Tea 1kg"},
                                   {"unit", "PCS"},
                                   {"quantity", 2},
                                   {"displayQuantity", 2},
                                   {"rate", 5198.5},
                                   {"discountPercent", 0},
                                   {"gstRate", 0},
                                   {"useSubUnit", false}}})},
                {"payments", Json::array()}};
}

// What billing needs to open: the lookups, the voucher settings, no saved printer, the products.
void scriptBilling(FakePosServer &server)
{
    server.onJson("GET", QStringLiteral("/api/pos/lookups"),
                  Json{{"customers", Json::array({Json{{"id", 7}, {"name", "Asha Traders"}}})},
                       {"priceLists", Json::array()},
                       {"units", Json::array({Json{{"id", 1}, {"name", "PCS"}}})},
                       {"groups", Json::array()},
                       {"banks", Json::array()}});
    server.onJson("GET", QStringLiteral("/api/pos/pos-settings"), Json::object());
    server.onJson("GET", QStringLiteral("/api/pos/printer-settings"), Json::object());
    server.onJson("GET", QStringLiteral("/api/pos/products"), Json::array());
}

// The row of the list that shows a voucher, and what it says.
int rowOf(const ReportListView *list, const QString &billNo)
{
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        if (list->model()->index(row, 0).data().toString().startsWith(billNo + QStringLiteral(", ")))
            return row;
    }
    return -1;
}
QString rowText(const ReportListView *list, const QString &billNo)
{
    const int row = rowOf(list, billNo);
    return row < 0 ? QString() : list->model()->index(row, 0).data().toString();
}

// The bill of a row of the list, and what the reader sees: the bill of the first row in view and
// the top of that row in the viewport.
QString billOf(const ReportListView *list, int row)
{
    return row < 0 ? QString() : list->model()->index(row, 0).data().toString().section(QStringLiteral(", "), 0, 0);
}
std::pair<QString, int> firstInView(const ReportListView *list)
{
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        if (rect.bottom() >= 0)
            return {billOf(list, row), rect.top()};
    }
    return {};
}

// The sale report's vouchers, newest first, 20 a page: S-1 to S-count, and once returned is set,
// the return SR-1 of S-90 above them.
StubReply salePages(const StubRequest &r, int count, bool returned)
{
    QList<Json> all;
    if (returned)
        all << reportfixtures::sale::voucher(1000, QStringLiteral("SR-1"), QStringLiteral("salereturn"));
    for (int n = count; n >= 1; --n)
        all << reportfixtures::sale::voucher(n, QStringLiteral("S-%1").arg(n));
    const int page = std::max(1, queryValue(r, QStringLiteral("page")).toInt());
    Json items = Json::array();
    for (qsizetype i = (page - 1) * 20; i < std::min<qsizetype>(all.size(), page * 20); ++i)
        items.push_back(all.at(i));
    return jsonReply(Json{{"items", items},
                          {"totalSale", 1180.0 * double(all.size())},
                          {"totalTaxable", 1000.0 * double(all.size())},
                          {"totalGst", 180.0 * double(all.size())},
                          {"totalCount", all.size()},
                          {"hasMore", page * 20 < all.size()},
                          {"parties", Json::array()}});
}

// The account ledger's selection: this month's movements of every account.
CashBankLedgerArgs thisMonth()
{
    const QDate today = QDate::currentDate();
    CashBankLedgerArgs args;
    args.from = QDate(today.year(), today.month(), 1);
    args.to = today;
    return args;
}

Json dueParty(qint64 id, const std::string &name, double due)
{
    return Json{{"partyId", id},
                {"partyName", name},
                {"partyType", "Customer"},
                {"groupName", "Retail"},
                {"currentBalance", due},
                {"totalDue", due},
                {"openVoucherCount", due > 0 ? 1 : 0},
                {"openBillDue", due}};
}

Json duesPage(double ashaDue, double totalDue)
{
    return Json{{"items", Json::array({dueParty(7, "Asha Traders", ashaDue), dueParty(8, "Meena Stores", 950)})},
                {"totalCount", 2},
                {"hasMore", false},
                {"totalDue", totalDue},
                {"totalAdvance", 0.0},
                {"openVoucherCount", ashaDue > 0 ? 2 : 1},
                {"openBillDue", totalDue}};
}

} // namespace

class TestBooksRefresh : public QObject
{
    Q_OBJECT

private slots:
    // The tester's case: S-90 is returned from its bill; back on the sale report the due is gone
    // and the totals count the return, with the filters chosen and the place in the list kept.
    void theSaleReportShowsAReturnMadeFromItsBill()
    {
        App app;
        app.server.enqueueJson("GET", kSaleReport, salePage(10397, 38, 64048, false));
        app.server.enqueueJson("GET", kSaleReport, salePage(10397, 38, 64048, false));
        app.server.onJson("GET", kSaleReport, salePage(0, 39, 53651, true));
        app.server.onJson("GET", QStringLiteral("/api/pos/sales/90"),
                          Json{{"saleId", 90},
                               {"billNo", "S-90"},
                               {"voucherType", "sale"},
                               {"grandTotal", 10397.0},
                               {"dueAmount", 10397.0},
                               {"items", Json::array()},
                               {"payments", Json::array()}});
        app.server.onJson("POST", QStringLiteral("/api/pos/sales"), Json{{"saleId", 191}, {"billNo", "SR-1"}});
        auto *report = app.open<SaleReportScreen>(QStringLiteral("/sale-report"), kSaleReport);
        QVERIFY(report);
        ReportListView *list = report->list();
        QVERIFY(rowText(list, QStringLiteral("S-90")).contains(QStringLiteral("Voucher Due ₹10,397.00")));
        QCOMPARE(report->findChild<QLabel *>(QStringLiteral("txnCount"))->text(), QStringLiteral("38"));
        QCOMPARE(report->findChild<QLabel *>(QStringLiteral("totalValue"))->text(), QStringLiteral("₹64,048.00"));

        // Credit bills of this month only; then the bill is opened from the keyboard.
        SaleReportFilters filters = report->state()->filters();
        filters.dueStatus = QStringLiteral("due");
        report->state()->applyFilters(filters);
        QVERIFY(app.server.waitForRequests(kSaleReport, 2));
        QVERIFY(waitForClientIdle());
        const StubRequest asked = app.server.lastTo(kSaleReport);
        QCOMPARE(queryValue(asked, QStringLiteral("dueStatus")), QStringLiteral("due"));
        list->setFocus();
        list->setCurrentIndex(list->model()->index(rowOf(list, QStringLiteral("S-90")), 0));
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
        const std::pair<QString, int> inView = firstInView(list);
        const int headerOffset = report->page()->headerOffset();
        QVERIFY(list->verticalScrollBar()->value() > 0);
        QVERIFY(!inView.first.isEmpty());
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(app.router.location(), QStringLiteral("/sale/90"));
        QVERIFY(!report->isVisible());

        // Every line returned and saved: nothing is asked while the report lies under the bill.
        SaleVoucherArgs back;
        back.session = app.root.state->session().value_or(Session{});
        back.referenceSaleId = 90;
        syncWait(PosApi(app.server.baseUrl()).createSaleReturn(back));
        QVERIFY(waitForClientIdle());
        QCOMPARE(app.countTo(kSaleReport), 2);

        // Escape back to the list: page 1 again, with the same period and filters.
        QTest::keyClick(app.router.currentPage(), Qt::Key_Escape);
        QCOMPARE(app.router.currentPage(), report);
        QVERIFY(app.server.waitForRequests(kSaleReport, 3));
        QVERIFY(waitForClientIdle());
        QCOMPARE(app.countTo(kSaleReport), 3);
        QCOMPARE(app.server.lastTo(kSaleReport).query, asked.query);
        QTRY_COMPARE(report->findChild<QLabel *>(QStringLiteral("txnCount"))->text(), QStringLiteral("39"));
        QCOMPARE(report->findChild<QLabel *>(QStringLiteral("totalValue"))->text(), QStringLiteral("₹53,651.00"));
        QVERIFY(!rowText(list, QStringLiteral("S-90")).contains(QStringLiteral("Voucher Due")));
        QVERIFY(!rowText(list, QStringLiteral("SR-1")).isEmpty());
        // The reader is where they were: on S-90, now a row further down under the return, with the
        // bills they read in view where they were on screen.
        QCOMPARE(report->page()->headerOffset(), headerOffset);
        QCOMPARE(billOf(list, list->currentIndex().row()), QStringLiteral("S-90"));
        QCOMPARE(firstInView(list), inView);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(app.router.location(), QStringLiteral("/sale/90"));
    }

    // A reader deep in a long list (row 137 of the 160 loaded of 300, on S-163) comes back there
    // after a return was saved: the refresh's page 1 does not reach the bill, so further pages are
    // asked for until they do, and no more.
    void aDeepPlaceIsFoundAgain()
    {
        App app;
        auto returned = std::make_shared<bool>(false);
        app.server.onHandler("GET", kSaleReport,
                             [returned](const StubRequest &r) { return salePages(r, 300, *returned); });
        auto *report = app.open<SaleReportScreen>(QStringLiteral("/sale-report"), kSaleReport);
        QVERIFY(report);
        ReportListView *list = report->list();
        SaleReportPaging *paging = report->state()->report();
        while (paging->rows().size() < 160)
            syncWait(paging->loadMore());
        QVERIFY(waitForClientIdle());
        QCOMPARE(list->model()->rowCount(), 160);
        list->setFocus();
        list->setCurrentIndex(list->model()->index(137, 0));
        list->scrollTo(list->currentIndex(), QAbstractItemView::PositionAtCenter);
        QCOMPARE(billOf(list, 137), QStringLiteral("S-163"));
        const std::pair<QString, int> inView = firstInView(list);
        const int asked = app.countTo(kSaleReport);

        app.cover();
        app.saveReceipt();
        *returned = true;
        app.router.pop();
        QTRY_COMPARE(billOf(list, list->currentIndex().row()), QStringLiteral("S-163"));
        QVERIFY(waitForClientIdle());
        QCOMPARE(list->currentIndex().row(), 138);
        QCOMPARE(firstInView(list), inView);
        QVERIFY(list->visualRect(list->currentIndex()).intersects(list->viewport()->rect()));
        // Pages 1 to 8 hold the rows in view again, and the list is read no further.
        QCOMPARE(list->model()->rowCount(), 160);
        QCOMPARE(app.countTo(kSaleReport) - asked, 8);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(app.router.location(), QStringLiteral("/sale/163"));
    }

    // Every bill was loaded, then one was saved; an export started while the list reloads as it
    // is shown holds the 46 bills the books hold, not the 45 on screen.
    void anExportDuringTheReloadHoldsTheNewBill()
    {
        App app;
        auto returned = std::make_shared<bool>(false);
        app.server.onHandler("GET", kSaleReport,
                             [returned](const StubRequest &r) { return salePages(r, 45, *returned); });
        auto *report = app.open<SaleReportScreen>(QStringLiteral("/sale-report"), kSaleReport);
        QVERIFY(report);
        SaleReportPaging *paging = report->state()->report();
        while (paging->hasMore())
            syncWait(paging->loadMore());
        QVERIFY(waitForClientIdle());
        QCOMPARE(paging->rows().size(), 45);
        const int asked = app.countTo(kSaleReport);

        app.cover();
        app.saveReceipt();
        *returned = true;
        app.router.pop();
        QVERIFY(paging->isRefreshingShown());
        QCOMPARE(paging->rows().size(), 45);
        const std::function<QCoro::Task<QByteArray>()> build =
            report->state()->documentBuild(SaleReportDocument::SummaryCsv);
        const QString csv = QString::fromUtf8(syncWait(build()));
        QVERIFY(csv.contains(QStringLiteral("SR-1")));
        QCOMPARE(csv.count(QStringLiteral("Ravi Traders")), 46);
        QVERIFY(waitForClientIdle());
        QVERIFY(app.countTo(kSaleReport) > asked + 3);
    }

    // The tester's case with the reply lost: the server stores the whole-bill return SR-1 of S-90,
    // opened from the sale report, and the answer never comes whole (a gateway's empty 502 or 504,
    // a proxy's page, a reply cut short, a dropped connection, a redirect). Billing says it may have
    // been saved; the bill, and then the report, shown again read the books and show the return,
    // so that no one returns the bill a second time.
    void aReturnWhoseReplyWasLostIsListedWhenShownAgain_data()
    {
        QTest::addColumn<int>("status"); // 0: the connection dropped after the request
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("location");
        const QByteArray json("application/json");
        QTest::newRow("empty 502") << 502 << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("empty 504") << 504 << json << QByteArray() << QByteArray();
        QTest::newRow("HTML 500") << 500 << QByteArray("text/html")
                                  << QByteArray("<html><body>Internal Server Error</body></html>") << QByteArray();
        QTest::newRow("cut reply") << 200 << json << QByteArray(R"({"saleId":191,"billNo":)") << QByteArray();
        QTest::newRow("dropped connection") << 0 << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("302") << 302 << QByteArray() << QByteArray() << QByteArray("/api/pos/sales/");
        QTest::newRow("307") << 307 << QByteArray() << QByteArray() << QByteArray("/api/pos/sales/");
    }
    void aReturnWhoseReplyWasLostIsListedWhenShownAgain()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, location);
        App app;
        scriptBilling(app.server);
        const QString detailPath = QStringLiteral("/api/pos/sales/90");
        app.server.enqueueJson("GET", kSaleReport, salePage(10397, 38, 64048, false));
        app.server.onJson("GET", kSaleReport, salePage(0, 39, 53651, true));
        app.server.onJson("GET", detailPath, storedS90(10397));
        StubReply lost{status, contentType, body, 0};
        lost.dropConnection = status == 0;
        lost.location = location;
        app.server.on("POST", QStringLiteral("/api/pos/sales"), lost);
        auto *report = app.open<SaleReportScreen>(QStringLiteral("/sale-report"), kSaleReport);
        QVERIFY(report);
        ReportListView *list = report->list();
        QVERIFY(rowText(list, QStringLiteral("SR-1")).isEmpty());

        // The bill, opened from the keyboard; then its return, every line of it.
        list->setFocus();
        list->setCurrentIndex(list->model()->index(rowOf(list, QStringLiteral("S-90")), 0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(app.router.location(), QStringLiteral("/sale/90"));
        QWidget *bill = app.router.currentPage();
        QVERIFY(app.server.waitForRequests(detailPath));
        auto *returnButton = bill->findChild<QToolButton *>(QStringLiteral("Sale Return"));
        QTRY_VERIFY(returnButton && returnButton->isVisible());
        QTest::mouseClick(returnButton, Qt::LeftButton);
        auto *billing = qobject_cast<PosScreen *>(app.router.currentPage());
        QVERIFY(billing);
        QTRY_VERIFY(billing->state()->loadedSale().has_value());
        QTRY_COMPARE(billing->state()->cart().size(), 1);
        QVERIFY(waitForClientIdle());
        const int detailReads = app.countTo(detailPath);
        app.server.onJson("GET", detailPath, storedS90(0)); // the server stored the return

        QTest::mouseClick(billing->processButton(), Qt::LeftButton);
        PaymentSheet *sheet = billing->paymentSheet();
        QVERIFY(sheet);
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(sheet->errorBox()->isVisible());
        QCOMPARE(sheet->errorLabel()->text(),
                 QStringLiteral("The server did not answer. The voucher may have been "
                                "saved: check the sale report before saving again."));
        QVERIFY(waitForClientIdle());
        QCOMPARE(app.server.countTo(QStringLiteral("/api/pos/sales"), "POST"), 1);
        QCOMPARE(app.countTo(kSaleReport), 1);
        QCOMPARE(app.countTo(detailPath), detailReads);

        // The user leaves the return unsaved, to look: the bill is read again, its due gone.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!billing->paymentSheet());
        QTest::mouseClick(billing->findChild<QToolButton *>(QStringLiteral("Dashboard")), Qt::LeftButton);
        OverlayDialog *ask = OverlayDialog::current(&app.router);
        QVERIFY(ask);
        QTest::mouseClick(ask->findChild<QPushButton *>(QStringLiteral("Discard")), Qt::LeftButton);
        QTRY_COMPARE(app.router.currentPage(), bill);
        QVERIFY(app.server.waitForRequests(detailPath, detailReads + 1));
        QVERIFY(waitForClientIdle());

        // Back on the report: page 1 again, and the return is listed.
        QTest::keyClick(app.router.currentPage(), Qt::Key_Escape);
        QTRY_COMPARE(app.router.currentPage(), report);
        QVERIFY(app.server.waitForRequests(kSaleReport, 2));
        QVERIFY(waitForClientIdle());
        QTRY_VERIFY(!rowText(list, QStringLiteral("SR-1")).isEmpty());
        QCOMPARE(report->findChild<QLabel *>(QStringLiteral("txnCount"))->text(), QStringLiteral("39"));
        QVERIFY(!rowText(list, QStringLiteral("S-90")).contains(QStringLiteral("Voucher Due")));
    }

    // The dues of a receipt saved while a page lay over them: the party's due and the totals are
    // the books' as the screen shows again, for the status chosen.
    void theDuesShowAReceiptSavedWhileCovered()
    {
        App app;
        app.server.onJson("GET", QStringLiteral("/api/pos/ledger-groups"), Json::array());
        app.server.enqueueJson("GET", kDues, duesPage(10397, 11347));
        app.server.enqueueJson("GET", kDues, duesPage(10397, 11347));
        app.server.onJson("GET", kDues, duesPage(0, 950));
        auto *dues = app.open<DueScreen>(QStringLiteral("/dues"), kDues);
        QVERIFY(dues);
        dues->state()->changeStatus(QStringLiteral("all"));
        QVERIFY(app.server.waitForRequests(kDues, 2));
        QVERIFY(waitForClientIdle());
        const StubRequest asked = app.server.lastTo(kDues);
        QCOMPARE(queryValue(asked, QStringLiteral("status")), QStringLiteral("all"));
        QCOMPARE(dues->metricCard(0)->value(), QStringLiteral("₹11,347.00"));
        QCOMPARE(dues->state()->report()->rows().at(0).totalDue, 10397.0);

        app.cover();
        app.saveReceipt();
        QVERIFY(waitForClientIdle());
        QCOMPARE(app.countTo(kDues), 2);
        app.router.pop();
        QVERIFY(app.server.waitForRequests(kDues, 3));
        QVERIFY(waitForClientIdle());
        QCOMPARE(app.countTo(kDues), 3);
        QCOMPARE(app.server.lastTo(kDues).query, asked.query);
        QCOMPARE(dues->metricCard(0)->value(), QStringLiteral("₹950.00"));
        QCOMPARE(dues->state()->report()->rows().at(0).totalDue, 0.0);
        QCOMPARE(dues->bodyView(), QStringLiteral("content"));
    }

    // A list that puts itself back at its top with every reply it shows (the stock summary) is
    // left where the reader was by a refresh after the books changed.
    void theReadersPlaceOutlastsTheRefresh()
    {
        App app;
        const QString path = QStringLiteral("/api/pos/stock/summary");
        Json items = Json::array();
        for (int i = 1; i <= 40; ++i)
            items.push_back(reportfixtures::stock::item(i, "Product " + std::to_string(i)));
        app.server.onJson("GET", path, Json{{"items", items}, {"totalItems", 40}});
        auto *stock = app.open<StockSummaryScreen>(QStringLiteral("/stock-summary"), path);
        QVERIFY(stock);
        QScrollBar *bar = stock->list()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum() / 2);
        const int scrolled = bar->value();
        QVERIFY(scrolled > 0);

        app.cover();
        app.saveReceipt();
        app.router.pop();
        QVERIFY(app.server.waitForRequests(path, 2));
        QVERIFY(waitForClientIdle());
        QCOMPARE(bar->value(), scrolled);
    }

    // Every screen that lists or sums the books: shown again after a voucher was saved under it,
    // it asks for page 1 once more with what it asked before; shown again with nothing saved, or
    // having loaded again on its own since, it asks nothing.
    void everyReportIsTheBooksWhenShownAgain_data()
    {
        QTest::addColumn<QString>("location"); // a route, or a page the test pushes itself
        QTest::addColumn<QString>("path");
        const QList<std::pair<const char *, const char *>> reports{
            {"/sale-report", "/api/pos/sales/report"},
            {"/purchase-report", "/api/pos/sales/report"},
            {"/dues", "/api/pos/dues"},
            {"/dues?type=Creditor", "/api/pos/dues"},
            {"party statement", "/api/pos/ledgers/7/statement-pro"},
            {"/ledgers", "/api/pos/ledgers"},
            {"/cash-bank", "/api/pos/cash-bank/book"},
            {"account ledger", "/api/pos/cash-bank/book"},
            {"/bank-statement", "/api/pos/banks/statement"},
            {"/expense-income", "/api/pos/expense-income"},
            {"/finance/report", "/api/pos/payments/report"},
            {"/accounting-reports", "/api/pos/accounting/day-book"},
            {"/gst-report", "/api/pos/accounting/gst-report"},
            {"/profit-loss/bill", "/api/pos/profit-loss/bill-wise"},
            {"/profit-loss/item", "/api/pos/profit-loss/item-wise"},
            {"/stock-summary", "/api/pos/stock/summary"},
            {"/stock-items", "/api/pos/stock-items"},
        };
        for (const auto &[location, path] : reports)
            QTest::newRow(location) << QString::fromUtf8(location) << QString::fromUtf8(path);
    }
    void everyReportIsTheBooksWhenShownAgain()
    {
        QFETCH(QString, location);
        QFETCH(QString, path);
        App app;
        app.server.onJson("GET", QStringLiteral("/api/pos/*"), Json::object());
        app.server.onJson("GET", QStringLiteral("/api/pos/ledger-groups"), Json::array());
        const Session session = app.root.state->session().value_or(Session{});
        const PosApi api(app.server.baseUrl());
        QWidget *screen = nullptr;
        if (location == u"party statement")
            screen = app.push(new PartyStatementScreen(api, session, app.root.fakes.platform(), 7,
                                                       QStringLiteral("Customer"), QStringLiteral("Asha Traders")),
                              path);
        else if (location == u"account ledger")
            screen = app.push(new CashBankLedgerScreen(api, session, thisMonth(), app.root.fakes.platform()), path);
        else
            screen = app.open(location, path);
        QVERIFY(screen);
        const int loads = app.countTo(path);
        const QString asked = app.server.lastTo(path).query;

        app.cover();
        app.router.pop();
        QVERIFY(waitForClientIdle());
        QCOMPARE(app.countTo(path), loads);

        app.cover();
        app.saveReceipt();
        QVERIFY(waitForClientIdle());
        QCOMPARE(app.countTo(path), loads);
        app.router.pop();
        QCOMPARE(app.router.currentPage(), screen);
        QVERIFY(app.server.waitForRequests(path, loads + 1));
        QVERIFY(waitForClientIdle());
        QCOMPARE(app.countTo(path), loads + 1);
        QCOMPARE(app.server.lastTo(path).query, asked);

        // Once is enough: shown again later, the screen asks nothing more.
        app.cover();
        app.router.pop();
        QVERIFY(waitForClientIdle());
        QCOMPARE(app.countTo(path), loads + 1);
    }

    // A product or a ledger deleted on a page over its list, with the reply lost, may be gone: the
    // list (and every other that shows them) asks for page 1 again once, as it is shown again. The
    // delete went once.
    void aRecordWhoseReplyWasLostIsReadAgainWhenShownAgain_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("product"); // else a ledger
        QTest::newRow("products") << "/stock-items"
                                  << "/api/pos/stock-items" << true;
        QTest::newRow("stock summary") << "/stock-summary"
                                       << "/api/pos/stock/summary" << true;
        QTest::newRow("ledgers") << "/ledgers"
                                 << "/api/pos/ledgers" << false;
        QTest::newRow("dues") << "/dues"
                              << "/api/pos/dues" << false;
    }
    void aRecordWhoseReplyWasLostIsReadAgainWhenShownAgain()
    {
        QFETCH(QString, location);
        QFETCH(QString, path);
        QFETCH(bool, product);
        App app;
        app.server.onJson("GET", QStringLiteral("/api/pos/*"), Json::object());
        app.server.onJson("GET", QStringLiteral("/api/pos/ledger-groups"), Json::array());
        app.server.on("DELETE", QStringLiteral("/api/pos/*"), lostReply(0));
        QWidget *screen = app.open(location, path);
        QVERIFY(screen);
        const int loads = app.countTo(path);

        app.cover();
        const PosApi api(app.server.baseUrl());
        const QString deleted =
            product ? QStringLiteral("/api/pos/stock-items/9") : QStringLiteral("/api/pos/ledgers/9");
        try {
            syncWait(product ? api.deleteStockItem(5, 9) : api.deleteLedger(5, 9));
            QFAIL("the delete was answered");
        } catch (const NoReplyError &) {}
        QVERIFY(waitForClientIdle());
        QCOMPARE(app.countTo(path), loads);
        app.router.pop();
        QCOMPARE(app.router.currentPage(), screen);
        QVERIFY(app.server.waitForRequests(path, loads + 1));
        QVERIFY(waitForClientIdle());
        QCOMPARE(app.countTo(path), loads + 1);
        QCOMPARE(app.server.countTo(deleted, "DELETE"), 1);

        app.cover();
        app.router.pop();
        QVERIFY(waitForClientIdle());
        QCOMPARE(app.countTo(path), loads + 1);
    }

    // A list that loaded again on its own after the change (as the payment report does after an
    // edit in its voucher's preview) is not asked a second time when it shows.
    void aListThatLoadedSinceIsNotAskedAgain()
    {
        App app;
        app.server.onJson("GET", kSaleReport, salePage(0, 20, 23600, false));
        auto *report = app.open<SaleReportScreen>(QStringLiteral("/sale-report"), kSaleReport);
        QVERIFY(report);
        app.cover();
        app.saveReceipt();
        report->state()->load();
        QVERIFY(app.server.waitForRequests(kSaleReport, 2));
        QVERIFY(waitForClientIdle());
        app.router.pop();
        QVERIFY(waitForClientIdle());
        QCOMPARE(app.countTo(kSaleReport), 2);
    }
};

QTEST_MAIN(TestBooksRefresh)
#include "tst_books_refresh.moc"
