/*
 * Qt Test suite that drives the dues screen against a fake POS server and a fake platform. It
 * checks the request queries, the loading, content and error views, and the filters (debounced
 * search, status chips, group box). It also covers paging, dropping stale replies, the per-party
 * detail sheet with its full-statement drill-down, and CSV, PDF and print exports. Each test
 * builds a Fixture holding the server with the groups endpoint already stubbed, a host window with
 * a router, and a clock the screen reads through a lambda. A test stubs the dues endpoint, opens
 * the screen and waits with settle until the report is idle, then inspects widgets and the
 * server's recorded requests. Exports are coroutines awaited with syncWait that end in the fake
 * share or print service.
 */
#include "accessibility_check.h"
#include "client_idle.h"
#include "core/theme/app_theme.h"
#include "core/theme/tone.h"
#include "app/app_routes.h"
#include "app/app_test_support.h"
#include "nav/router.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/ledger/choice_chip.h"
#include "features/ledger/due_detail_sheet.h"
#include "features/ledger/due_export.h"
#include "features/ledger/due_screen.h"
#include "features/ledger/due_widgets.h"
#include "features/ledger/party_statement_screen.h"
#include "pdf_text.h"
#include "print_screens_support.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_list_view.h"
#include "saved_notice_check.h"
#include "shared/reports/report_scroll_page.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/empty_view.h"
#include "shared/widgets/error_view.h"
#include "sync_wait.h"
#include "theme_checks.h"

#include <QApplication>
#include <QComboBox>
#include <algorithm>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>
#include <QtTest>

using namespace printtest;

namespace {

// Paths the fake server matches requests against; the vouchers path carries party id 7, so the
// detail-sheet tests list a party with that id to open it.
const QString kDues = QStringLiteral("/api/pos/dues");
const QString kGroups = QStringLiteral("/api/pos/ledger-groups");
const QString kVouchers = QStringLiteral("/api/pos/dues/7/vouchers");
// 17 March 2026: the dues open on 1 to 17 March.
const QDateTime kNow(QDate(2026, 3, 17), QTime(10, 30));

// The session the screen is built with; its company id 5 appears in every query, while the sent
// branchId stays 0 whatever branch 2 says here, as the opening test asserts. The name, phone and
// tax number reappear in the PDF header check.
Session shopSession()
{
    Session s;
    s.companyId = 5;
    s.branchId = 2;
    s.companyName = QStringLiteral("Brook Mart");
    s.companyGst = QStringLiteral("29ABCDE1234F1Z5");
    s.branchName = QStringLiteral("Main Road");
    s.branchPhone = QStringLiteral("080-4000");
    return s;
}

// Builds one party row in the server's shape: advanceAmount is the size of a negative totalDue and
// openBillDue only its positive part, so a due of -25 gives advance 25 and bill due 0.
Json party(qint64 id, const std::string &name, double totalDue = 100, const char *type = "Customer")
{
    return Json{{"partyId", id},
                {"partyName", name},
                {"partyType", type},
                {"groupName", "Retail"},
                {"mobile", "98450"},
                {"openingBalance", 10.0},
                {"currentBalance", totalDue},
                {"totalDue", totalDue},
                {"advanceAmount", totalDue < 0 ? -totalDue : 0.0},
                {"openVoucherCount", 1},
                {"openBillDue", totalDue > 0 ? totalDue : 0.0}};
}

// Makes count parties with consecutive ids from first, each named prefix plus its id and owing the
// default 100; export tests pass a first id per page so ids don't repeat across pages.
Json parties(int count, int first = 1, const std::string &prefix = "Party ")
{
    Json items = Json::array();
    for (int i = first; i < first + count; ++i)
        items.push_back(party(i, prefix + std::to_string(i)));
    return items;
}

// Wraps rows in a page envelope whose totals are fixed regardless of the rows, so a card reading
// 2,450.00 over three rows of 100 proves the card shows the server's total, not a sum of rows.
Json duesPage(const Json &items, qint64 totalCount, bool hasMore = false)
{
    return Json{{"items", items},        {"totalCount", totalCount}, {"hasMore", hasMore},   {"totalDue", 2450.0},
                {"totalAdvance", 300.0}, {"openVoucherCount", 4},    {"openBillDue", 1950.0}};
}

// The party of the CSV check, as the server sends it.
Json ashaTraders()
{
    // The name is set after parsing so its embedded quotes are written once in C++; the CSV check
    // then expects them doubled, and the null reminder date to become an empty cell.
    Json j = Json::parse(R"({"partyId":7,"partyType":"Customer","groupName":"Retail",
        "mobile":"9845012345","gst":"","address":"4 MG Road, Bengaluru","openingBalance":500,"periodBillAmount":2950,
        "periodPaidAmount":1000,"currentBalance":2450,"totalDue":2450,"advanceAmount":0,"voucherCount":1,
        "paymentCount":1,"openVoucherCount":1,"openBillDue":1950,"lastVoucherDate":"2026-12-01",
        "lastPaymentDate":"2026-12-08T11:00:00","lastPaymentAmount":1000,"reminderDate":null})");
    j["partyName"] = "Asha \"AT\" Traders";
    return j;
}

// Voucher reply of count rows alternating Sale and Payment, each with debit 10, balance -5 and
// dueDays i % 3; totalCount and hasMore are independent of count, so a sheet can hold 200 of 350.
Json vouchersReply(int count, qint64 totalCount, bool hasMore, double closing)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(Json{{"date", "2026-03-02"},
                             {"rowType", i % 2 ? "Payment" : "Sale"},
                             {"voucherNo", "V-" + std::to_string(i)},
                             {"debit", 10.0},
                             {"balance", -5.0},
                             {"dueDays", i % 3}});
    // closingBalance is the only figure the tests vary: its sign picks the closing card's label
    // and colour.
    return Json{{"partyName", "Asha Traders"},
                {"groupName", "Retail"},
                {"mobile", ""},
                {"gst", ""},
                {"from", "2026-03-01"},
                {"to", "2026-03-17"},
                {"openingBalance", 100.0},
                {"totalDebit", 500.0},
                {"totalCredit", 850.0},
                {"closingBalance", closing},
                {"items", items},
                {"totalCount", totalCount},
                {"hasMore", hasMore}};
}

// Reads one decoded parameter from a recorded query so checks don't depend on parameter order or
// percent-encoding; a missing key and a key with no value both read as empty.
QString queryValue(const StubRequest &r, const QString &key)
{
    return QUrlQuery(r.query).queryItemValue(key, QUrl::FullyDecoded);
}

// Page number of a request; a missing or non-numeric page reads as 0 through toInt.
int pageOf(const StubRequest &r)
{
    return queryValue(r, QStringLiteral("page")).toInt();
}

// Per-test harness; members are destroyed in reverse order, so the host and its screen go before
// the fake platform and the server they talk to.
struct Fixture
{
    FakePosServer server;
    FakePlatform fake;
    PageHost host{1000, 800};
    // Guarded pointer: it turns null once the router deletes the screen, which the Esc test relies
    // on.
    QPointer<DueScreen> screen;
    // Read by the screen's clock lambda each time it asks, so a test that changes now before
    // opening moves the default period and the export file names.
    QDateTime now = kNow;

    // Every fixture stubs the same two groups, so the group box always reads "All groups" plus two
    // entries.
    Fixture()
    {
        PosApi::setAccessToken(QStringLiteral("token"));
        server.onJson("GET", kGroups,
                      Json::array({Json{{"id", 3}, {"name", "Retail"}}, Json{{"id", 4}, {"name", "Wholesale"}}}));
    }
    // Dismisses any snack bar still shown on the router before the host is torn down.
    ~Fixture()
    {
        if (SnackBar *bar = SnackBar::current(host.router))
            bar->dismiss();
    }

    // Pushes the screen without waiting: right after this the body is still in its loading view.
    DueScreen *open(const QString &type = QStringLiteral("Customer"))
    {
        screen = host.push(
            new DueScreen(PosApi(server.baseUrl()), shopSession(), fake.platform(), type, [this] { return now; }));
        return screen;
    }
    // Opens and then waits until the first load has finished.
    DueScreen *openReady(const QString &type = QStringLiteral("Customer"))
    {
        DueScreen *s = open(type);
        settle();
        return s;
    }
    DueScreenState *state() const { return screen->state(); }
    int dues() const { return server.countTo(kDues); }
    StubRequest last() const { return server.lastTo(kDues); }
    // Waits until no first load, shown refresh or load-more is running; QTRY_VERIFY fails the test
    // if that doesn't happen within its timeout.
    void settle() const
    {
        QTRY_VERIFY(!state()->report()->isFirstLoad() && !state()->report()->isRefreshingShown()
                    && !state()->report()->isLoadingMore());
    }
    // Blocks on the export coroutine until the file is shared, printed or abandoned.
    void runExport(const QString &value) const { syncWait(screen->exportAs(value)); }
    // QList::value gives a default entry when index i is out of range, so this returns empty bytes
    // when nothing was shared.
    QByteArray sharedBytes(int i = 0) const { return fake.share->shared.value(i).file.bytes; }
};

} // namespace

class TestDues : public QObject
{
    Q_OBJECT

private slots:
    // Resets preferences before each test so no saved filter carries over.
    void init() { freshPrefs(); }

    // ---- opening ----

    void opensCustomerDuesOfThisMonth()
    {
        Fixture f;
        f.server.onJson("GET", kDues, duesPage(parties(3), 3));
        f.open();
        // The screen shows its loading view before any reply arrives.
        QCOMPARE(f.screen->bodyView(), QStringLiteral("loading"));
        f.settle();
        // One groups request, filtered by the company and the party type.
        QCOMPARE(f.server.requestsTo(kGroups).size(), 1);
        QCOMPARE(f.server.lastTo(kGroups).query, QStringLiteral("companyId=5&type=Customer"));
        QCOMPARE(f.dues(), 1);
        // Default query: the period runs from the first of the clock's month to its day, status is
        // due, search is empty (a bare key), page 1 of 50.
        QCOMPARE(f.last().query,
                 QStringLiteral("companyId=5&branchId=0&type=Customer&from=2026-03-01&to=2026-03-17"
                                "&groupId=0&status=due&search&page=1&pageSize=50"));
        QCOMPARE(f.screen->bodyView(), QStringLiteral("content"));
        QCOMPARE(f.state()->report()->rows().size(), 3);
        QCOMPARE(f.screen->periodButton()->text(), QStringLiteral("01 Mar 2026 - 17 Mar 2026"));
        // Card 0 is the envelope's totalDue and card 3 the party count with the envelope's
        // open-bill count on its second line.
        QCOMPARE(f.screen->metricCard(0)->value(), QStringLiteral("₹2,450.00"));
        QCOMPARE(f.screen->metricCard(3)->value(), QStringLiteral("3"));
        QCOMPARE(f.screen->metricCard(3)->secondLine(), QStringLiteral("4 open bills"));
        // "All groups" first, then the two stubbed groups in server order.
        QCOMPARE(f.screen->groupBox()->count(), 3);
        QCOMPARE(f.screen->groupBox()->itemText(0), QStringLiteral("All groups"));
        QCOMPARE(f.screen->groupBox()->itemText(2), QStringLiteral("Wholesale"));
    }

    // Only the exact string "Creditor" selects creditors; a lowercase spelling, an empty string or
    // any other word falls back to Customer for the requests, the title, the first card and the
    // empty text.
    void theTypeChoosesCreditorsOnlyWhenExact_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("firstCard");
        QTest::addColumn<QString>("empty");
        QTest::newRow("Creditor") << "Creditor"
                                  << "Creditor"
                                  << "Creditor Due"
                                  << "Payable"
                                  << "No creditors found";
        QTest::newRow("creditor") << "creditor"
                                  << "Customer"
                                  << "Customer Due"
                                  << "Receivable"
                                  << "No customers found";
        QTest::newRow("empty") << ""
                               << "Customer"
                               << "Customer Due"
                               << "Receivable"
                               << "No customers found";
        QTest::newRow("Reference") << "Reference"
                                   << "Customer"
                                   << "Customer Due"
                                   << "Receivable"
                                   << "No customers found";
    }

    void theTypeChoosesCreditorsOnlyWhenExact()
    {
        QFETCH(QString, type);
        QFETCH(QString, sent);
        QFETCH(QString, title);
        QFETCH(QString, firstCard);
        QFETCH(QString, empty);
        Fixture f;
        // A page of zero rows, so the empty view shows.
        f.server.onJson("GET", kDues, duesPage(Json::array(), 0));
        f.openReady(type);
        // Both the dues and the groups request carry the normalised type, not the raw one.
        QCOMPARE(queryValue(f.last(), "type"), sent);
        QCOMPARE(queryValue(f.server.lastTo(kGroups), "type"), sent);
        QCOMPARE(f.screen->appBar()->title(), title);
        QCOMPARE(f.screen->metricCard(0)->title(), firstCard);
        // An empty result is the empty view under the cards and filters, not an error.
        QCOMPARE(f.screen->bodyView(), QStringLiteral("content"));
        QVERIFY(f.screen->emptyView()->isVisible());
        QCOMPARE(f.screen->emptyView()->text(), empty);
    }

    // Threshold table: a net due of magnitude 0.005 or less is Clear in success green; 0.006 is
    // Due for customers and Payable for creditors in warning; -0.006 is Advance in accent.
    void statusOfARow_data()
    {
        QTest::addColumn<double>("totalDue");
        QTest::addColumn<double>("advance");
        QTest::addColumn<QString>("partyType");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<double>("shown");
        QTest::newRow("0.004 clear") << 0.004 << 0.0 << "Customer"
                                     << "Clear" << AppColors::success << 0.004;
        QTest::newRow("-0.004 clear") << -0.004 << 0.0 << "Customer"
                                      << "Clear" << AppColors::success << 0.004;
        // Half a paisa either way is clear: green, and the net due shown, not the advance.
        QTest::newRow("0.005 clear") << 0.005 << 0.0 << "Creditor"
                                     << "Clear" << AppColors::success << 0.005;
        QTest::newRow("-0.005 clear") << -0.005 << 40.0 << "Customer"
                                      << "Clear" << AppColors::success << 0.005;
        QTest::newRow("0.006 due") << 0.006 << 0.0 << "Customer"
                                   << "Due" << AppColors::warning << 0.006;
        QTest::newRow("0.006 payable") << 0.006 << 0.0 << "Creditor"
                                       << "Payable" << AppColors::warning << 0.006;
        // Only for Advance does the shown amount switch to advanceAmount (40); a clear -0.005 with
        // the same advance still shows 0.005, the absolute net due.
        QTest::newRow("-0.006 advance") << -0.006 << 40.0 << "Customer"
                                        << "Advance" << AppColors::accent << 40.0;
    }

    // Checks the label, the tone's colour and the shown amount straight on a DueSummaryItem, with
    // no screen involved.
    void statusOfARow()
    {
        QFETCH(double, totalDue);
        QFETCH(double, advance);
        QFETCH(QString, partyType);
        QFETCH(QString, label);
        QFETCH(QRgb, color);
        QFETCH(double, shown);
        DueSummaryItem row;
        row.totalDue = totalDue;
        row.advanceAmount = advance;
        row.partyType = partyType;
        QCOMPARE(row.statusLabel(), label);
        QCOMPARE(AppColors::of(DueScreenState::statusTone(row)).rgba(), color);
        QCOMPARE(DueScreenState::shownAmount(row), shown);
    }

    void rowsAreReadAndPainted()
    {
        Fixture f;
        // The first row has a due of -25, hence an advance of 25, plus a payment date; the second
        // has an empty name and zero due.
        Json items = Json::array({party(1, "Ravi", -25), party(2, "", 0)});
        items[0]["lastPaymentDate"] = "2026-03-08";
        f.server.onJson("GET", kDues, duesPage(items, 2));
        f.openReady();
        const QString text = f.state()
                                 ->report()
                                 ->model()
                                 ->data(f.state()->report()->model()->index(0), Qt::AccessibleTextRole)
                                 .toString();
        // Accessible text joins the fields with commas: name, group, mobile, status with its shown
        // amount, opening, signed current balance, open bills, last payment in a short date, and
        // bill due.
        QCOMPARE(text,
                 QStringLiteral("Ravi, Retail, 98450, Advance ₹25.00, Opening: ₹10.00, Current: -₹25.00, Bills: 1, "
                                "Last Pay: 08 Mar 26, Bill ₹0.00"));
        // A row without a name starts its accessible text with "#".
        QVERIFY(f.state()
                    ->report()
                    ->model()
                    ->data(f.state()->report()->model()->index(1), Qt::AccessibleTextRole)
                    .toString()
                    .startsWith("#, "));
        // Wide and narrow rows lay out without overlapping their neighbours.
        for (int width : {1000, 480}) {
            // Window and router are both resized; the QTRY checks wait for the list to lay out
            // again at each width.
            f.host.window.resize(width, 800);
            f.host.router->resize(width, 800);
            // A valid rectangle for row 1 means the second row is laid out; its top must lie below
            // row 0's bottom.
            QTRY_VERIFY(f.screen->list()->partRect(1, {}).isValid());
            QTRY_VERIFY(f.screen->list()->partRect(0, {}).bottom() < f.screen->list()->partRect(1, {}).top());
            QVERIFY(!f.screen->list()->grab().isNull());
        }
    }

    // On a laptop and a desktop screen the filter card stands in one row of field height: the
    // search reads its whole hint, the status chips stand on one line, nothing is cut.
    void filtersStandInOneRow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void filtersStandInOneRow()
    {
        QFETCH(QSize, size);
        // Held for the whole test so the sizes below are measured under the installed theme.
        ThemeChecks::InstalledTheme theme;
        Fixture f;
        f.server.onJson("GET", kDues, duesPage(parties(2), 2));
        f.host.window.resize(size);
        f.host.router->resize(size);
        f.openReady();
        // Flushes posted layout events so the widths and heights read below are final.
        QCoreApplication::sendPostedEvents();
        QLineEdit *search = f.screen->searchField();
        auto *box = search->parentWidget();
        // The field's container stays within one field height of 48 px.
        QVERIFY2(box->height() <= 48, qPrintable(QStringLiteral("search box %1 px tall").arg(box->height())));
        QVERIFY(search->text().isEmpty());
        // The placeholder must fit with 4 px to spare, otherwise it would be clipped.
        const int hint = search->fontMetrics().horizontalAdvance(search->placeholderText());
        QVERIFY2(hint <= search->width() - 4,
                 qPrintable(QStringLiteral("hint of %1 px in a field of %2").arg(hint).arg(search->width())));
        QList<int> chipRows;
        for (auto *chip : f.screen->findChildren<ChoiceChip *>())
            if (chip->isVisible())
                chipRows << chip->mapTo(f.screen.data(), QPoint(0, 0)).y();
        // Four visible chips (due, advance, clear, all) must share one y offset within the screen.
        QCOMPARE(chipRows.size(), 4);
        QVERIFY2(std::all_of(chipRows.begin(), chipRows.end(), [&](int y) { return y == chipRows.first(); }),
                 "the chips wrap");
        QVERIFY_LAID_OUT(f.screen.data());
    }

    // ---- search, chips, groups ----

    void searchWaitsForTheLastLetterAndClearReloadsAtOnce()
    {
        Fixture f;
        f.server.onJson("GET", kDues, duesPage(parties(2), 2));
        f.openReady();
        // The search waits 600 ms after the last keystroke before loading.
        QCOMPARE(f.state()->search()->timer()->interval(), 600);
        QTest::keyClicks(f.screen->searchField(), QStringLiteral("pun"));
        QVERIFY(f.screen->clearButton()->isVisible());
        // Straight after typing, the timer hasn't fired, so only the first load exists.
        QCOMPARE(f.dues(), 1);
        // One request carries the whole word, not one per letter.
        QTRY_COMPARE(f.dues(), 2);
        QCOMPARE(queryValue(f.last(), "search"), QStringLiteral("pun"));
        // After the client goes idle, no further request has followed.
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.dues(), 2);
        // A search reuses the groups already loaded.
        QCOMPARE(f.server.requestsTo(kGroups).size(), 1); // the held groups serve

        f.settle();
        // Clearing reloads at once, with no debounce, and hides the clear button once the field is
        // empty.
        f.screen->clearButton()->click();
        QTRY_COMPARE(f.dues(), 3);
        QCOMPARE(queryValue(f.last(), "search"), QString());
        QVERIFY(!f.screen->clearButton()->isVisible());
    }

    void chipsAndGroups()
    {
        Fixture f;
        f.server.onJson("GET", kDues, duesPage(parties(2), 2));
        f.openReady();
        // Clicking the status already selected sends no request.
        f.screen->statusChip("due")->click();
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.dues(), 1);
        f.screen->statusChip("advance")->click();
        QTRY_COMPARE(f.dues(), 2);
        QCOMPARE(queryValue(f.last(), "status"), QStringLiteral("advance"));
        QVERIFY(f.screen->statusChip("advance")->isSelected());
        QVERIFY(!f.screen->statusChip("due")->isSelected());
        f.settle();
        // Index 0 is "All groups", so index 2 is the second stubbed group, whose id 4 is sent as
        // groupId.
        emit f.screen->groupBox()->activated(2);
        QTRY_COMPARE(f.dues(), 3);
        QCOMPARE(queryValue(f.last(), "groupId"), QStringLiteral("4"));
        f.settle();
        // Refresh reloads the list and fetches the groups again.
        f.screen->refreshButton()->click();
        QTRY_COMPARE(f.dues(), 4);
        // The groups are asked for beside the list: their request may arrive after the list's.
        QVERIFY(f.server.waitForRequests(kGroups, 2));
        f.settle();
        QCOMPARE(f.server.requestsTo(kGroups).size(), 2); // refresh fetches the groups again
    }

    // A screen reader's check action picks a status as a click does; the marks stay in step.
    void aCheckActionPicksTheStatus()
    {
        Fixture f;
        f.server.onJson("GET", kDues, duesPage(parties(2), 2));
        f.openReady();
        // Invokes the chip's toggle action through its accessible interface, as assistive tools
        // do, instead of a mouse click.
        QAccessible::queryAccessibleInterface(f.screen->statusChip("clear"))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::toggleAction());
        QTRY_COMPARE(f.dues(), 2);
        QCOMPARE(queryValue(f.last(), "status"), QStringLiteral("clear"));
        // Status chips are exclusive: after the action only clear is checked.
        for (const char *status : {"due", "advance", "all"})
            QVERIFY2(!f.screen->statusChip(status)->isChecked(), status);
        QVERIFY(f.screen->statusChip("clear")->isChecked());
    }

    // ---- failures and order ----

    void aFailedReloadKeepsTheRowsAndStopsPaging()
    {
        Fixture f;
        // Only the reload with status all fails; the first load returns 50 of 120 with more to
        // come.
        f.server.onHandler("GET", kDues, [](const StubRequest &r) {
            if (queryValue(r, "status") == u"all")
                return jsonReply(Json{{"message", "Server down"}}, 500);
            return jsonReply(duesPage(parties(50), 120, true));
        });
        f.openReady();
        QVERIFY(f.state()->report()->hasMoreToShow());
        f.screen->statusChip("all")->click();
        // The server's message appears in a snack bar, not the full error view.
        QTRY_COMPARE(snackText(f.screen), QStringLiteral("Server down"));
        f.settle();
        QCOMPARE(f.screen->bodyView(), QStringLiteral("content"));
        // The earlier rows and cards stay, but paging stops: onNearEnd sends nothing, so the count
        // stays at 2.
        QCOMPARE(f.state()->report()->rows().size(), 50);
        QCOMPARE(f.screen->metricCard(0)->value(), QStringLiteral("₹2,450.00"));
        QVERIFY(!f.state()->report()->hasMoreToShow());
        f.state()->report()->onNearEnd();
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.dues(), 2);
    }

    void aFailedFirstLoadShowsTheWholeError()
    {
        Fixture f;
        // The queued failure answers only the first request; the standing reply answers later
        // ones, including the retry.
        f.server.enqueueJson("GET", kDues, Json{{"message", "Ledger locked"}}, 500);
        f.server.onJson("GET", kDues, duesPage(parties(1), 1));
        f.openReady();
        QCOMPARE(f.screen->bodyView(), QStringLiteral("error"));
        QCOMPARE(f.screen->errorView()->text(), QStringLiteral("Ledger locked"));
        f.screen->errorView()->retryButton()->click();
        f.settle();
        QCOMPARE(f.screen->bodyView(), QStringLiteral("content"));
        // Retry also asks for the groups again.
        QCOMPARE(f.server.requestsTo(kGroups).size(), 2);
    }

    void onlyTheLastOfQuickLoadsShows()
    {
        Fixture f;
        // Each load is answered faster than the one before it: the oldest reply comes last.
        int served = 0;
        f.server.onHandler("GET", kDues, [&served](const StubRequest &) {
            ++served;
            // Delays: reply 1 at 0 ms, reply 2 at 500, reply 3 at 300 and reply 4 at 100, so loads
            // 2 to 4 return newest first and the oldest last.
            const int delay = served == 1 ? 0 : 900 - served * 200;
            return jsonReply(duesPage(parties(1, 1, "Reply " + std::to_string(served) + " "), 1), 200, qMax(0, delay));
        });
        f.openReady();
        QTest::keyClicks(f.screen->searchField(), QStringLiteral("x"));
        QTRY_COMPARE(f.dues(), 2); // the search pause
        f.screen->statusChip("clear")->click();
        QTRY_COMPARE(f.dues(), 3);
        // While a load runs the refresh button is disabled; F5 on the list still starts a fourth
        // load.
        QVERIFY(!f.screen->refreshButton()->isEnabled()); // the reload runs: pull to refresh instead
        QTest::keyClick(f.screen->list(), Qt::Key_F5);
        QTRY_COMPARE(f.dues(), 4);
        f.settle();
        QVERIFY(waitForClientIdle()); // the older replies have come and gone
        QCOMPARE(f.state()->report()->rows().size(), 1);
        // "Reply 4 1" is reply 4's prefix plus party id 1: only the newest reply's rows show once
        // the older replies arrive.
        QCOMPARE(f.state()->report()->rows().first().partyName, QStringLiteral("Reply 4 1"));
        // The last request keeps both the chip's status and the typed search.
        QCOMPARE(queryValue(f.last(), "status"), QStringLiteral("clear"));
        QCOMPARE(queryValue(f.last(), "search"), QStringLiteral("x"));
    }

    void pagingAsksWhileRowsAreMissingAndEndsOnAnEmptyPage()
    {
        Fixture f;
        // Page 1 gives 50 of 60 rows; page 2 comes back empty with totalCount still 60.
        f.server.onHandler("GET", kDues, [](const StubRequest &r) {
            if (pageOf(r) == 1)
                return jsonReply(duesPage(parties(50), 60));
            return jsonReply(duesPage(Json::array(), 60));
        });
        f.openReady();
        QVERIFY(f.state()->report()->hasMoreToShow());
        f.state()->report()->onNearEnd();
        QTRY_COMPARE(f.dues(), 2);
        QCOMPARE(pageOf(f.last()), 2);
        QCOMPARE(queryValue(f.last(), "pageSize"), QStringLiteral("50"));
        f.settle();
        // The empty page ends paging even though 10 rows are still missing, and the page index
        // stays at 2.
        QVERIFY(!f.state()->report()->hasMoreToShow());
        QCOMPARE(f.state()->page(), 2);
    }

    // ---- the detail sheet ----

    void theDetailSheet()
    {
        Fixture f;
        f.server.onJson("GET", kDues, duesPage(Json::array({party(7, "Asha Traders")}), 1));
        // 200 of 350 voucher rows with more to come, closing at -250.
        f.server.onJson("GET", kVouchers, vouchersReply(200, 350, true, -250));
        f.openReady();
        QTRY_VERIFY(f.screen->list()->partRect(0, {}).isValid());
        // Clicking the centre of the first row opens the detail sheet.
        QTest::mouseClick(f.screen->list()->viewport(), Qt::LeftButton, {}, f.screen->list()->partRect(0, {}).center());
        DueDetailSheet *sheet = f.screen->detailSheet();
        QVERIFY(sheet);
        QTRY_COMPARE(sheet->bodyView(), QStringLiteral("content"));
        // The voucher query carries company, branch, type and the dues' period, but no group,
        // status or search, and asks for 200 rows per page.
        QCOMPARE(f.server.lastTo(kVouchers).query,
                 QStringLiteral(
                     "companyId=5&branchId=0&type=Customer&from=2026-03-01&to=2026-03-17&page=1&pageSize=200"));
        dues::MetricCard *closing = sheet->metricCard("Closing");
        // A negative closing balance shows as its magnitude, labelled Advance, in accent colour.
        QCOMPARE(closing->value(), QStringLiteral("₹250.00"));
        QCOMPARE(closing->secondLine(), QStringLiteral("Advance"));
        QCOMPARE(closing->color().rgba(), AppColors::accent);
        QCOMPARE(sheet->model()->rowCount(), 200);
        // The loaded line counts the held rows against totalCount while more rows remain.
        QCOMPARE(sheet->loadedLine(), QStringLiteral("200 of 350 rows loaded"));
        QCOMPARE(sheet->findChild<QLabel *>("rowsLoaded")->text(), QStringLiteral("200 of 350 rows loaded"));
        QCOMPARE(sheet->findChild<QLabel *>("partyDetails")->text(), QStringLiteral("Retail"));
        // Row 1 is a Payment; its balance of -5 reads as ₹5.00, and its days are 1 % 3.
        QCOMPARE(sheet->model()->data(sheet->model()->index(1), Qt::AccessibleTextRole).toString(),
                 QStringLiteral("V-1, Payment  |  02 Mar 2026, Debit: ₹10.00, Credit: ₹0.00, Balance: ₹5.00, Days: 1"));

        // "Full Statement": the party's statement for the dues' period, over the hidden sheet.
        f.server.onJson("GET", "/api/pos/ledgers/7/statement-pro", Json{{"partyName", "Asha Traders"}});
        sheet->statementButton()->click();
        // Full Statement pushes the statement screen on top of the router.
        auto *statement = qobject_cast<PartyStatementScreen *>(f.host.top());
        QVERIFY(statement);
        QTRY_COMPARE(f.server.countTo("/api/pos/ledgers/7/statement-pro"), 1);
        // The statement starts at the same period start as the dues list.
        QCOMPARE(queryValue(f.server.lastTo("/api/pos/ledgers/7/statement-pro"), "from"), QStringLiteral("2026-03-01"));
        QCOMPARE(statement->state()->partyType(), QStringLiteral("Customer"));
        QCOMPARE(statement->appBar()->title(), QStringLiteral("Asha Traders"));
        // The sheet is hidden while the statement is on top; popping shows it again without a
        // second vouchers request.
        QVERIFY(!BottomSheet::current(f.screen)->isVisible());
        f.host.router->pop();
        QTRY_VERIFY(BottomSheet::current(f.screen)->isVisible());
        QCOMPARE(f.server.countTo(kVouchers), 1); // the sheet keeps its reply
        sheet->closeButton()->click();
        // Closing the sheet deletes it, so the screen no longer returns one.
        QTRY_VERIFY(!f.screen->detailSheet());
    }

    // The detail sheet opens at 88 % of the window, however few its cards, with one scroll for all
    // of it: the wheel over the cards first takes the header and figures away. A saved file's
    // notice shown before it keeps clear of it: "Full Statement" and "Close" take the clicks meant
    // for them through the window.
    void theDetailSheetOpensTallWithOneScroll()
    {
        ThemeChecks::InstalledTheme theme;
        Fixture f;
        f.server.onJson("GET", kDues, duesPage(Json::array({party(7, "Asha Traders")}), 1));
        f.server.onJson("GET", kVouchers, vouchersReply(8, 8, false, 100));
        f.server.onJson("GET", "/api/pos/ledgers/7/statement-pro", Json{{"partyName", "Asha Traders"}});
        f.openReady();
        QVERIFY(QTest::qWaitForWindowExposed(&f.host.window));
        // A saved-file notice is put up before the sheet opens, so the check below can show that
        // the sheet's buttons stay uncovered.
        QVERIFY(SnackBar::showSaved(f.screen,
                                    QStringLiteral("/data/accountant/Documents/Dues 01-03-2026 to 17-03-2026.csv"),
                                    f.fake.urlLauncher));
        QTRY_VERIFY(f.screen->list()->partRect(0, {}).isValid());
        const QRect row = f.screen->list()->partRect(0, {});
        // The click goes through the window handle, so the real hit testing picks the row.
        QTest::mouseClick(f.host.window.windowHandle(), Qt::LeftButton, {},
                          f.screen->list()->viewport()->mapTo(&f.host.window, row.center()));
        QPointer<DueDetailSheet> sheet = f.screen->detailSheet();
        QVERIFY(sheet);
        QTRY_COMPARE(sheet->bodyView(), QStringLiteral("content"));
        QCOMPARE(sheet->model()->rowCount(), 8);
        BottomSheet *panel = BottomSheet::current(f.screen);
        QVERIFY(panel);
        QCoreApplication::sendPostedEvents();
        // With only eight rows the panel still takes at least 80 % of the window height.
        QVERIFY2(panel->panel()->height() >= 0.8 * f.host.window.height(),
                 qPrintable(QStringLiteral("%1 of %2 px").arg(panel->panel()->height()).arg(f.host.window.height())));

        auto *page = sheet->findChild<ReportScrollPage *>();
        QVERIFY(page);
        QCOMPARE(page->headerOffset(), 0);
        QWidget *cards = sheet->vouchers()->viewport();
        const QPoint at = cards->rect().center();
        // One wheel notch down (-120) over the voucher cards.
        QWheelEvent down(at, cards->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(cards, &down);
        // The header scrolls away first while the voucher list's own scroll bar stays at 0.
        QVERIFY(page->headerOffset() > 0);
        QCOMPARE(sheet->vouchers()->verticalScrollBar()->value(), 0);
        // The offset is reset so the buttons are back where the clicks below expect them.
        page->setHeaderOffset(0);

        QStringList free;
        // Collects, by accessible name, the panel buttons the check finds free.
        for (QAbstractButton *button : checkPanelButtonsFree(&f.host.window, panel->panel()))
            free << button->accessibleName();
        // If the helper has already failed the test, stop before reading its list.
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(free.contains(QStringLiteral("Full Statement")) && free.contains(QStringLiteral("Close")),
                 qPrintable(free.join(u", ")));
        // Both buttons are clicked through the window, so the notice must not take these clicks.
        clickThroughWindow(&f.host.window, sheet->statementButton());
        QTRY_VERIFY(qobject_cast<PartyStatementScreen *>(f.host.top()));
        f.host.router->pop();
        QTRY_VERIFY(panel->isVisible());
        clickThroughWindow(&f.host.window, sheet->closeButton());
        QTRY_VERIFY(!sheet);
    }

    // Full Statement from the keyboard: the statement takes the focus over the hidden sheet. One
    // Esc leaves the statement with the sheet back and its focus on Full Statement, the next
    // closes the sheet, and the one after leaves the dues.
    void escapeFromTheFullStatementGoesBackOneStepAtATime()
    {
        Fixture f;
        f.server.onJson("GET", kDues, duesPage(Json::array({party(7, "Asha Traders")}), 1));
        f.server.onJson("GET", kVouchers, vouchersReply(3, 3, false, 100));
        f.server.onJson("GET", "/api/pos/ledgers/7/statement-pro", Json{{"partyName", "Asha Traders"}});
        // A plain page sits under the dues, so the last Esc has somewhere to go back to.
        QWidget *home = f.host.push(new QPushButton(QStringLiteral("Home")));
        f.openReady();
        f.host.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.host.window));
        QTRY_VERIFY(f.screen->list()->partRect(0, {}).isValid());
        QTest::mouseClick(f.screen->list()->viewport(), Qt::LeftButton, {}, f.screen->list()->partRect(0, {}).center());
        QPointer<DueDetailSheet> sheet = f.screen->detailSheet();
        QVERIFY(sheet);
        QTRY_COMPARE(sheet->bodyView(), QStringLiteral("content"));
        QToolButton *full = sheet->statementButton();
        // Focus arrives as by Tab and Space activates the button, as from the keyboard.
        full->setFocus(Qt::TabFocusReason);
        QTest::keyClick(full, Qt::Key_Space);
        auto *statement = qobject_cast<PartyStatementScreen *>(f.host.top());
        QVERIFY(statement);
        // Focus lands inside the statement, not on the hidden sheet.
        QTRY_VERIFY(QApplication::focusWidget() && statement->isAncestorOf(QApplication::focusWidget()));

        // First Esc pops the statement; the sheet returns with focus back on Full Statement.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(f.host.top(), static_cast<QWidget *>(f.screen.data()));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(full));
        QVERIFY(BottomSheet::current(f.screen)->isVisible());

        // Second Esc closes and deletes the sheet, and focus returns to a widget inside the dues.
        QTest::keyClick(full, Qt::Key_Escape);
        QTRY_VERIFY(!sheet);
        QCOMPARE(f.host.top(), static_cast<QWidget *>(f.screen.data()));
        QWidget *focused = QApplication::focusWidget();
        QVERIFY2(focused && f.screen->isAncestorOf(focused), "the focus is not back on the dues");
        // Third Esc pops the dues and reveals the page beneath.
        QTest::keyClick(focused, Qt::Key_Escape);
        QTRY_COMPARE(f.host.top(), home);
    }

    // Zero and positive closings both read Due in warning colour; only a negative closing becomes
    // Advance, as the detail-sheet test shows.
    void theDetailClosingDue_data()
    {
        QTest::addColumn<double>("closing");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("zero") << 0.0 << "₹0.00"
                              << "Due" << AppColors::warning;
        QTest::newRow("due") << 90.5 << "₹90.50"
                             << "Due" << AppColors::warning;
    }

    void theDetailClosingDue()
    {
        QFETCH(double, closing);
        QFETCH(QString, value);
        QFETCH(QString, second);
        QFETCH(QRgb, color);
        Fixture f;
        f.server.onJson("GET", kVouchers, vouchersReply(3, 350, false, closing));
        QWidget host;
        // Built directly with a plain parent; it loads on construction, since no load call comes
        // before the wait.
        auto *sheet = new DueDetailSheet(PosApi(f.server.baseUrl()), shopSession(), f.fake.platform(), "Customer", 7,
                                         QDateTime(QDate(2026, 3, 1), QTime()), kNow, &host);
        QTRY_COMPARE(sheet->bodyView(), QStringLiteral("content"));
        QCOMPARE(sheet->metricCard("Closing")->value(), value);
        QCOMPARE(sheet->metricCard("Closing")->secondLine(), second);
        QCOMPARE(sheet->metricCard("Closing")->color().rgba(), color);
        // With hasMore false the loaded line is empty, even though 350 is above the 3 rows held.
        QCOMPARE(sheet->loadedLine(), QString()); // no more rows, whatever the count says
    }

    // A reload that overlaps a slower earlier load shows its own reply, whatever comes in last.
    void theDetailShowsOnlyItsNewestLoad()
    {
        Fixture f;
        // The first queued reply is delayed 400 ms and the second comes at once, so the later load
        // finishes first.
        f.server.enqueueJson("GET", kVouchers, vouchersReply(3, 3, false, 100), 200, 400);
        f.server.enqueueJson("GET", kVouchers, vouchersReply(5, 5, false, 250));
        QWidget host;
        auto *sheet = new DueDetailSheet(PosApi(f.server.baseUrl()), shopSession(), f.fake.platform(), "Customer", 7,
                                         QDateTime(QDate(2026, 3, 1), QTime()), kNow, &host);
        // Waits for the constructor's request before starting a second load.
        QVERIFY(f.server.waitForRequests(kVouchers, 1));
        syncWait(sheet->load());
        // After the second load the sheet holds its 5 rows; once the slow reply has also arrived,
        // the 3-row reply must not replace them.
        QCOMPARE(sheet->model()->rowCount(), 5);
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(kVouchers), 2);
        QCOMPARE(sheet->bodyView(), QStringLiteral("content"));
        QCOMPARE(sheet->model()->rowCount(), 5);
        QCOMPARE(sheet->response()->items.size(), 5);
    }

    void aFailedDetailShowsRetryWhichRepeats()
    {
        Fixture f;
        // A 404 carrying a message fills the sheet's error view.
        f.server.onJson("GET", kVouchers, Json{{"message", "No such party"}}, 404);
        QWidget host;
        auto *sheet = new DueDetailSheet(PosApi(f.server.baseUrl()), shopSession(), f.fake.platform(), "Creditor", 7,
                                         QDateTime(QDate(2026, 3, 1), QTime()), kNow, &host);
        QTRY_COMPARE(sheet->bodyView(), QStringLiteral("error"));
        QCOMPARE(sheet->errorView()->text(), QStringLiteral("No such party"));
        QCOMPARE(sheet->errorView()->retryButton()->text(), QStringLiteral("Retry"));
        QCOMPARE(queryValue(f.server.lastTo(kVouchers), "type"), QStringLiteral("Creditor"));
        // The stub is replaced, so the retry succeeds and makes a second request.
        f.server.onJson("GET", kVouchers, vouchersReply(1, 1, false, 0));
        sheet->errorView()->retryButton()->click();
        QTRY_COMPARE(sheet->bodyView(), QStringLiteral("content"));
        QCOMPARE(f.server.countTo(kVouchers), 2);
    }

    // ---- exports ----

    void csvBytesAndFileName()
    {
        Fixture f;
        // Set before opening, so the period runs from the first of that month to this day, and the
        // file name shows both ends.
        f.now = QDateTime(QDate(2026, 12, 13), QTime(16, 45));
        f.server.onJson("GET", kDues, duesPage(Json::array({ashaTraders()}), 1));
        f.openReady();
        f.runExport(QStringLiteral("csv"));
        QCOMPARE(f.fake.share->shared.size(), 1);
        const FakeShareService::File &file = f.fake.share->shared.first().file;
        QCOMPARE(file.fileName, QStringLiteral("CustomerDue-2026-12-01-2026-12-13.csv"));
        QCOMPARE(file.mimeType, QStringLiteral("text/csv"));
        // Header row, then every value quoted with inner quotes doubled, amounts to two decimals
        // without grouping, dates as day, month and year, the null reminder empty, and status Due.
        QCOMPARE(
            file.bytes,
            QByteArray(
                "Party ID,Name,Type,Group,Mobile,GST,Address,Opening Balance,Period Bill,Period Paid,"
                "Current Balance,Net Due,Advance,Open Bills,Open Bill Due,Voucher Count,Payment Count,"
                "Last Voucher Date,Last Payment Date,Last Payment Amount,Reminder Date,Status\n"
                "\"7\",\"Asha \"\"AT\"\" Traders\",\"Customer\",\"Retail\",\"9845012345\",\"\",\"4 MG Road, Bengaluru\","
                "\"500.00\",\"2950.00\",\"1000.00\",\"2450.00\",\"2450.00\",\"0.00\",\"1\",\"1950.00\",\"1\",\"1\","
                "\"01 Dec 2026\",\"08 Dec 2026\",\"1000.00\",\"\",\"Due\"\n"));
        QCOMPARE(f.dues(), 1); // all rows were loaded
    }

    void pdfReport()
    {
        Fixture f;
        f.now = QDateTime(QDate(2026, 12, 13), QTime(16, 45));
        // Adds a due of -0.003, which is Clear, and one of -40, which is Advance, so both labels
        // appear in the PDF.
        Json items = Json::array({ashaTraders(), party(8, "Meena", -0.003), party(9, "Ravi", -40)});
        f.server.onJson("GET", kDues, duesPage(items, 3));
        f.openReady();
        f.runExport(QStringLiteral("pdf"));
        const FakeShareService::File &file = f.fake.share->shared.first().file;
        QCOMPARE(file.fileName, QStringLiteral("CustomerDue-2026-12-01-2026-12-13.pdf"));
        // 842 by 595 points is landscape A4.
        QCOMPARE(pdfPageSize(file.bytes).toSize(), QSize(842, 595));
        const QString text = pdfTextSimplified(file.bytes);
        // The summary line comes from the rows: advance 40 plus 0.003 prints 40.00 and one open
        // bill each makes 3, not the envelope's 300 and 4. 16:45 prints as 04:45 PM.
        for (const char *expected :
             {"Brook Mart", "Main Road | Ph: 080-4000 | GSTIN: 29ABCDE1234F1Z5", "INR", "CUSTOMER DUE REPORT",
              "Period: 01 Dec 2026 - 13 Dec 2026 | All groups | All parties", "Generated: 13 Dec 2026, 04:45 PM",
              "Parties Total Due Advance Open Bills", "3 2,450.00 40.00 3", "Customer Due", "Page 1 of 1", "Clear",
              "Advance"}) {
            QVERIFY2(text.contains(QString::fromUtf8(expected)),
                     qPrintable(QString::fromUtf8(expected) + " in " + text));
        }
        // Printing hands the print service a job with the same file name.
        f.runExport(QStringLiteral("print"));
        QCOMPARE(f.fake.pdfPrint->jobs.first().name, QStringLiteral("CustomerDue-2026-12-01-2026-12-13.pdf"));
    }

    void longReportsRepeatTheHeaderOnEveryPage()
    {
        Fixture f;
        f.server.onJson("GET", kDues, duesPage(parties(120), 120));
        f.openReady();
        // Types a padded search, stops the debounce timer and loads at once, so the reload and the
        // export use that search without the wait.
        f.state()->search()->edit(QStringLiteral("  Party "));
        f.state()->search()->timer()->stop();
        f.state()->load();
        f.settle();
        f.runExport(QStringLiteral("pdf"));
        const QByteArray pdf = f.sharedBytes();
        const int pages = pdfPageCount(pdf);
        QVERIFY(pages > 1);
        for (int p = 1; p <= pages; ++p) {
            const QString text = pdfTextSimplified(pdf, p, p);
            QVERIFY2(text.contains("CUSTOMER DUE REPORT") && text.contains("| All groups | Party")
                         && text.contains(QStringLiteral("Page %1 of %2").arg(p).arg(pages)),
                     qPrintable(text));
            // Title, filter line and "Page p of n" repeat on every page; the column header is on
            // page 1 only.
            QCOMPARE(text.contains("Party / Contact"), p == 1); // the column header on the first page only
        }
    }

    void exportFetchesEveryPage()
    {
        Fixture f;
        // Export pages of 500 for 1,234 rows are 500, 500 and 234, with ids offset by (page - 1) *
        // 500 + 1; the screen's own pages are 50.
        f.server.onHandler("GET", kDues, [](const StubRequest &r) {
            const int page = pageOf(r);
            if (queryValue(r, "pageSize") == u"500")
                return jsonReply(duesPage(parties(page < 3 ? 500 : 234, (page - 1) * 500 + 1), 1234, page < 3));
            return jsonReply(duesPage(parties(50), 1234, true));
        });
        f.openReady();
        // Drops the screen's own load, so only the export's requests remain to count.
        f.server.clearRequests();
        f.runExport(QStringLiteral("csv"));
        const QList<StubRequest> sent = f.server.requestsTo(kDues);
        // Three pages, each of 500 and with the screen's status due.
        QCOMPARE(sent.size(), 3);
        // Pages after the first are asked for several at once, so they may arrive in any order.
        QList<int> pages;
        for (int i = 0; i < 3; ++i) {
            pages << pageOf(sent[i]);
            QCOMPARE(queryValue(sent[i], "pageSize"), QStringLiteral("500"));
            QCOMPARE(queryValue(sent[i], "status"), QStringLiteral("due"));
        }
        // Page 1 goes first; the rest are sorted before comparing because they arrive in any
        // order.
        QCOMPARE(pages.first(), 1);
        std::sort(pages.begin(), pages.end());
        QCOMPARE(pages, (QList<int>{1, 2, 3}));
        // 1,235 lines: the header plus 1,234 rows.
        QCOMPARE(f.sharedBytes().count('\n'), 1235);
        // Exporting leaves the screen's 50 rows as they were.
        QCOMPARE(f.state()->report()->rows().size(), 50);
    }

    void aFailedPageSharesNothing()
    {
        Fixture f;
        // The export's page 2 times out; its other pages and the screen's own pages succeed.
        f.server.onHandler("GET", kDues, [](const StubRequest &r) {
            if (queryValue(r, "pageSize") == u"500")
                return pageOf(r) == 2 ? jsonReply(Json{{"message", "Timeout"}}, 504)
                                      : jsonReply(duesPage(parties(500), 1234, true));
            return jsonReply(duesPage(parties(50), 1234, true));
        });
        f.openReady();
        f.runExport(QStringLiteral("pdf"));
        // No file is shared, the snack bar names the failure, and the export flag and menu are
        // back to normal.
        QCOMPARE(f.fake.share->shared.size(), 0);
        QCOMPARE(snackText(f.screen), QStringLiteral("Export stopped, no file was written: Timeout"));
        QVERIFY(!f.state()->isExporting());
        QVERIFY(f.screen->exportMenu()->isEnabled());
    }

    void anExportBeforeAnyReplySendsNothing()
    {
        Fixture f;
        // The list reply is delayed 400 ms, so the export runs before any rows exist.
        f.server.onJson("GET", kDues, duesPage(parties(2), 2), 200, 400);
        f.open();
        f.runExport(QStringLiteral("csv"));
        // The file holds only the header row, and the export sends no request of its own.
        QCOMPARE(f.sharedBytes().count('\n'), 1); // the header alone
        f.settle();
        QCOMPARE(f.dues(), 1); // the screen's own load only
        QCOMPARE(queryValue(f.last(), "pageSize"), QStringLiteral("50"));
    }

    // A reload that failed leaves rows of another period on screen: no export offers them. After a
    // good reload the file's name and period are the rows' own, and an export under way keeps the
    // filters it started with.
    void staleExports()
    {
        Fixture f;
        f.server.onHandler("GET", kDues, [](const StubRequest &r) {
            // Any load for the February period fails; export pages of 500 total 1,010 rows (500,
            // 500, 10), each delayed 150 ms.
            if (queryValue(r, "from") == u"2026-02-01")
                return jsonReply(Json{{"message", "down"}}, 500);
            if (queryValue(r, "pageSize") == u"500")
                return jsonReply(duesPage(parties(pageOf(r) < 3 ? 500 : 10, (pageOf(r) - 1) * 500 + 1), 1010,
                                          pageOf(r) < 3),
                                 200, 150);
            return jsonReply(duesPage(parties(50), 1010, true));
        });
        f.openReady();
        // The failed reload leaves the earlier rows on screen, so the export menu is disabled and
        // an export shares nothing.
        f.state()->setPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
        f.settle();
        QVERIFY(f.screen->exportMenu()->isEnabled() == false);
        f.runExport(QStringLiteral("csv"));
        QCOMPARE(f.fake.share->shared.size(), 0);

        // A good reload re-enables the menu.
        f.state()->setPeriod(QDate(2026, 3, 2), QDate(2026, 3, 9));
        f.settle();
        QVERIFY(f.screen->exportMenu()->isEnabled());
        f.server.clearRequests();
        // The task is kept unawaited so the period can change while it runs.
        QCoro::Task<> running = f.screen->exportAs(QStringLiteral("pdf"));
        QTRY_COMPARE(f.dues(), 1);
        // The period changes after the export's first request has gone out.
        f.state()->setPeriod(QDate(2026, 1, 5), QDate(2026, 1, 6)); // meanwhile, another period
        syncWait(std::move(running));
        const QList<StubRequest> sent = f.server.requestsTo(kDues);
        QStringList exportPeriods;
        for (const StubRequest &r : sent) {
            if (queryValue(r, "pageSize") == u"500")
                exportPeriods << queryValue(r, "from") + "/" + queryValue(r, "to");
        }
        // All three export pages keep the period the export started with, and the file name and
        // PDF period match those rows.
        QCOMPARE(exportPeriods,
                 (QStringList{"2026-03-02/2026-03-09", "2026-03-02/2026-03-09", "2026-03-02/2026-03-09"}));
        const FakeShareService::File &file = f.fake.share->shared.first().file;
        QCOMPARE(file.fileName, QStringLiteral("CustomerDue-2026-03-02-2026-03-09.pdf"));
        QVERIFY(pdfTextSimplified(file.bytes).contains("Period: 02 Mar 2026 - 09 Mar 2026"));
    }

    // The route table builds the screen with the query's type.
    void theDuesLocationBuildsTheScreen()
    {
        // Only the routes' real setup is used here: no Fixture, so its stubs are set up by hand.
        FakePosServer server;
        server.onJson("GET", kGroups, Json::array());
        server.onJson("GET", kDues, duesPage(Json::array(), 0));
        apptest::Root root;
        Router router;
        root.state->setRouter(&router);
        registerAppRoutes(router, *root.state);
        router.start(QStringLiteral("/splash"));
        // Signs in against the fake server, so the screen built by the route gets its base URL.
        root.signedIn(apptest::admin(), server.baseUrl());
        // The type comes from the location's query.
        router.go(QStringLiteral("/dues?type=Creditor"));
        auto *screen = qobject_cast<DueScreen *>(router.currentPage());
        QVERIFY(screen);
        QCOMPARE(screen->appBar()->title(), QStringLiteral("Creditor Due"));
        QTRY_COMPARE(server.countTo(kDues), 1);
        QCOMPARE(queryValue(server.lastTo(kDues), "type"), QStringLiteral("Creditor"));
        // The company id comes from the signed-in session (3), not from the fixture's session.
        QCOMPARE(queryValue(server.lastTo(kDues), "companyId"), QStringLiteral("3"));
        // Without a type in the query the screen falls back to Customer.
        router.go(QStringLiteral("/dues"));
        QCOMPARE(qobject_cast<DueScreen *>(router.currentPage())->state()->type(), QStringLiteral("Customer"));
    }

    void controlsAreNamed()
    {
        Fixture f;
        f.server.onJson("GET", kDues, duesPage(parties(2), 2));
        f.openReady();
        for (QWidget *w : std::initializer_list<QWidget *>{f.screen->searchField(), f.screen->clearButton(),
                                                           f.screen->groupBox(), f.screen->periodButton(),
                                                           f.screen->exportMenu(), f.screen->refreshButton(),
                                                           f.screen->list(), f.screen->statusChip("clear")}) {
            // Each control carries both an accessible name and an object name.
            QVERIFY(!w->accessibleName().isEmpty());
            QVERIFY(!w->objectName().isEmpty());
        }
        // Export choices come in the order print, pdf, csv, and the csv entry is labelled Excel.
        QCOMPARE(f.screen->exportMenu()->values(), (QStringList{"print", "pdf", "csv"}));
        QCOMPARE(f.screen->exportMenu()->entry("csv")->text(), QStringLiteral("Excel"));
    }
};

// Creates the application object and runs every private slot as a test, calling init before each.
QTEST_MAIN(TestDues)
#include "tst_dues.moc"
