/*
 * Tests the party statement screen against a fake POS server. Each test builds a Fixture, which
 * owns the fake server, a fake platform and a page host. It pushes a PartyStatementScreen for
 * ledger 12 with its clock pinned at kNow, drives the screen, then checks both the requests the
 * server recorded and what the screen shows. Replies are built by statement(), rows() and
 * billRow(), so each test can set row counts, totals, hasMore, party name and closing balance, and
 * paging handlers pick their reply by the request's page or pageSize. Export tests read the files
 * handed to the fake share and print services.
 */
#include "client_idle.h"
#include "core/theme/app_theme.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/finance/finance_voucher_preview_screen.h"
#include "features/ledger/choice_chip.h"
#include "features/ledger/party_statement_export.h"
#include "features/ledger/party_statement_screen.h"
#include "pdf_text.h"
#include "print_screens_support.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/finance_movement_card.h"
#include "shared/widgets/app_bar.h"

#include <algorithm>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>
#include <QtTest>

using namespace printtest;

namespace {

// Every stub, counter and lastTo lookup in these tests is keyed on this path, so a request to any
// other path is neither answered by these stubs nor counted by statements().
const QString kStatement = QStringLiteral("/api/pos/ledgers/12/statement-pro");
// 17 March 2026, mid-morning: the default period runs from 1 March to 17 March.
const QDateTime kNow(QDate(2026, 3, 17), QTime(10, 30));

// Company 5 is the companyId=5 expected at the head of every statement query, and the company name
// is what the PDF check looks for in its header.
Session shopSession()
{
    Session s;
    s.companyId = 5;
    s.branchId = 2;
    s.companyName = QStringLiteral("Brook Mart");
    s.userName = QStringLiteral("Asha");
    return s;
}

// Each row's voucher number and amounts are offset by i, so rows from different starting numbers
// can be told apart; rows(2, 900), for example, gives S-900 and S-901.
Json billRow(int i)
{
    return Json{{"id", i},
                {"date", "2026-03-05T11:00:00"},
                {"rowType", "bill"},
                {"voucherNo", "S-" + std::to_string(i)},
                {"title", "Sale"},
                {"debit", 100.0 + i},
                {"amount", 100.0 + i},
                {"balance", 1000.0 + i}};
}

// Builds count rows numbered first to first + count - 1; rows(30) gives 1 to 30 and rows(15, 31)
// gives 31 to 45, so the two as pages 1 and 2 make 45 rows. A count of zero gives an empty array.
Json rows(int count, int first = 1)
{
    Json items = Json::array();
    for (int i = first; i < first + count; ++i)
        items.push_back(billRow(i));
    return items;
}

// Wraps items in the reply's shape. totalCount and hasMore are what the paging and export tests
// vary, the fixed opening of 500 feeds the Opening hero, and closing feeds the Closing or Advance
// hero.
Json statement(const Json &items, qint64 totalCount, bool hasMore = false, const char *partyName = "Asha Traders",
               double closing = 1250.5)
{
    return Json{{"partyName", partyName}, {"partyType", "Customer"},  {"groupName", "Retail"},
                {"mobile", "9845012345"}, {"address", "4 MG Road"},   {"openingBalance", 500.0},
                {"totalBills", 2000.0},   {"totalPayments", 1250.5},  {"closingBalance", closing},
                {"items", items},         {"totalCount", totalCount}, {"hasMore", hasMore}};
}

// The receipt of the CSV and PDF checks: a quoted narration with a comma, no subtitle.
Json receiptRow()
{
    // Its credit of 1250.5 is the amount the voucher preview is checked to carry, and its negative
    // balance is the signed cell the PDF check looks for.
    return Json{{"id", 41},
                {"date", "2026-03-05T10:00:00"},
                {"rowType", "payment"},
                {"voucherNo", "R-1"},
                {"title", "Receipt R-1"},
                {"subtitle", ""},
                {"narration", "Paid \"cash\", thanks"},
                {"debit", 0},
                {"credit", 1250.5},
                {"amount", 1250.5},
                {"balance", -1250.5},
                {"dueAmount", 0},
                {"mode", "Cash"},
                {"bankName", ""},
                {"referenceId", 41}};
}

// FullyDecoded turns percent-escapes back into text. A key that is missing, or present with no
// value like search in search&page, reads as an empty string.
QString queryValue(const StubRequest &r, const QString &key)
{
    return QUrlQuery(r.query).queryItemValue(key, QUrl::FullyDecoded);
}

// toInt gives 0 for an empty or non-numeric value, so a request with no page reads as page 0, not
// 1.
int pageOf(const StubRequest &r)
{
    return queryValue(r, QStringLiteral("page")).toInt();
}

// Members are built in order and torn down in reverse: the server exists before any screen asks it
// for anything, and the host with its screen goes before the server and platform it uses.
struct Fixture
{
    FakePosServer server;
    FakePlatform fake;
    PageHost host;
    // A QPointer, so a screen the host destroys reads as null instead of dangling. state(),
    // settle() and runExport() dereference it, so they need open() to have run.
    QPointer<PartyStatementScreen> screen;

    // The token is set on PosApi before open() builds the screen's own PosApi from the server's
    // base URL.
    Fixture() { PosApi::setAccessToken(QStringLiteral("token")); }
    // Any snack bar still shown on the host's router is dismissed before the members are
    // destroyed.
    ~Fixture()
    {
        if (SnackBar *bar = SnackBar::current(host.router))
            bar->dismiss();
    }

    // Opens a Customer statement for ledger 12 with the opener's name and an optional period. The
    // clock lambda pins the screen's now to kNow, so with no period given the default runs from 1
    // March to 17 March 2026 whatever the real date. It returns at once, before any reply.
    PartyStatementScreen *open(std::optional<QDateTime> from = std::nullopt, std::optional<QDateTime> to = std::nullopt,
                               const QString &name = QStringLiteral("Asha T."))
    {
        screen = host.push(new PartyStatementScreen(PosApi(server.baseUrl()), shopSession(), fake.platform(), 12,
                                                    QStringLiteral("Customer"), name, from, to, [] { return kNow; }));
        return screen;
    }
    // Opened, with its first reply applied.
    PartyStatementScreen *openReady(std::optional<QDateTime> from = std::nullopt,
                                    std::optional<QDateTime> to = std::nullopt)
    {
        // open() returns before the first reply; openReady waits for it.
        PartyStatementScreen *s = open(from, to);
        // QTRY_VERIFY returns from its enclosing function on failure, which cannot compile in a
        // function returning a pointer. Inside a void lambda it returns only from the lambda: the
        // failure is recorded and openReady still returns the screen.
        [&] { QTRY_VERIFY(s->state()->report()->hasAnswered() && !s->state()->report()->isRefreshingShown()); }();
        return s;
    }
    PartyStatementScreenState *state() const { return screen->state(); }
    // Counts requests to the statement path since the server started or since its last
    // clearRequests, which is how exportStopsAtPage200 counts only export pages.
    int statements() const { return server.countTo(kStatement); }
    StubRequest last() const { return server.lastTo(kStatement); }
    // Waits until nothing of the screen runs.
    void settle() const
    {
        // Waits until the first load, any shown refresh and any next page are all over; if they
        // are not done within QTRY's timeout the test fails.
        QTRY_VERIFY(!state()->report()->isFirstLoad() && !state()->report()->isRefreshingShown()
                    && !state()->report()->isLoadingMore());
    }
    // Blocks on the export task, so on return the file has been shared or printed, or the error
    // snack is up.
    void runExport(const QString &value) const { syncWait(screen->exportAs(value)); }
};

} // namespace

// Each private slot is one test and builds its own Fixture, so server stubs and recorded requests
// never carry from one test to the next.
class TestPartyStatement : public QObject
{
    Q_OBJECT

private slots:
    // Called by QtTest before every test function, so each test starts from fresh preferences.
    void init() { freshPrefs(); }

    // ---- the first request and the period ----

    void opensOnThisMonthWithoutAPeriod()
    {
        Fixture f;
        f.server.onJson("GET", kStatement, statement(rows(3), 3));
        f.open();
        // The opener's name shows before any reply; the reply's partyName replaces it below.
        QCOMPARE(f.screen->appBar()->title(), QStringLiteral("Asha T.")); // the opener's name until the reply
        QTRY_COMPARE(f.statements(), 1);
        // The period runs from the first of kNow's month to kNow's date. search is sent with no
        // value, the first page is page 1, and the screen pages in thirties.
        QCOMPARE(f.last().query,
                 QStringLiteral("companyId=5&from=2026-03-01&to=2026-03-17&tab=timeline&search&page=1&pageSize=30"));
        f.settle();
        QCOMPARE(f.screen->periodButton()->text(), QStringLiteral("01 Mar 2026 - 17 Mar 2026"));
        QCOMPARE(f.screen->appBar()->title(), QStringLiteral("Asha Traders"));
        QCOMPARE(f.state()->report()->rows().size(), 3);
        QCOMPARE(f.screen->bodyView(), QStringLiteral("content"));
    }

    void opensOnTheOpenersPeriod()
    {
        Fixture f;
        f.server.onJson("GET", kStatement, statement(rows(1), 1));
        // The to time of 18:05 does not reach the query: only dates are sent, as the next checks
        // show.
        f.open(QDateTime(QDate(2026, 2, 1), QTime(0, 0)), QDateTime(QDate(2026, 2, 28), QTime(18, 5)));
        QTRY_COMPARE(f.statements(), 1);
        QCOMPARE(queryValue(f.last(), "from"), QStringLiteral("2026-02-01"));
        QCOMPARE(queryValue(f.last(), "to"), QStringLiteral("2026-02-28"));
        QCOMPARE(f.screen->periodButton()->text(), QStringLiteral("01 Feb 2026 - 28 Feb 2026"));
    }

    // ---- search and views ----

    void searchWaitsForTheLastLetterAndClearReloadsAtOnce()
    {
        Fixture f;
        f.server.onJson("GET", kStatement, statement(rows(2), 2));
        f.openReady();
        // Searches are debounced by 500 ms, so a request waits for a pause in typing.
        QCOMPARE(f.state()->search()->timer()->interval(), 500);
        // The typed text ends in a space, and the search sent below is "cash": the space is not
        // sent.
        QTest::keyClicks(f.screen->searchField(), QStringLiteral("cash "));
        QVERIFY(f.screen->clearButton()->isVisible());
        // No request yet right after typing: the debounce timer is still running.
        QCOMPARE(f.statements(), 1);
        QTRY_COMPARE(f.statements(), 2);
        QCOMPARE(queryValue(f.last(), "search"), QStringLiteral("cash"));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.statements(), 2); // five letters, one request

        f.settle();
        // Clearing reloads at once instead of waiting on the timer, and the timer check at the end
        // shows no second, debounced request is still to come.
        f.screen->clearButton()->click();
        QCOMPARE(f.screen->searchField()->text(), QString());
        QTRY_COMPARE(f.statements(), 3);
        QCOMPARE(f.last().query,
                 QStringLiteral("companyId=5&from=2026-03-01&to=2026-03-17&tab=timeline&search&page=1&pageSize=30"));
        QVERIFY(!f.state()->search()->timer()->isActive());
    }

    void theSelectedViewSendsNothing()
    {
        Fixture f;
        f.server.onJson("GET", kStatement, statement(rows(2), 2));
        f.openReady();
        QVERIFY(f.screen->tabChip("timeline")->isSelected());
        // Clicking the chip already selected sends no request, as the unchanged count shows.
        f.screen->tabChip("timeline")->click();
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.statements(), 1);
        f.screen->tabChip("payments")->click();
        QTRY_COMPARE(f.statements(), 2);
        QCOMPARE(queryValue(f.last(), "tab"), QStringLiteral("payments"));
        // A new view starts again from page 1.
        QCOMPARE(pageOf(f.last()), 1);
        QVERIFY(f.screen->tabChip("payments")->isSelected());
        QVERIFY(!f.screen->tabChip("timeline")->isSelected());
    }

    // A screen reader's check action picks a view as a click does, and the marks follow what is
    // shown: the checked chip is the selected one, never two at once.
    void aCheckActionPicksTheView()
    {
        Fixture f;
        f.server.onJson("GET", kStatement, statement(rows(2), 2));
        f.openReady();
        // Goes through the accessibility action interface with the toggle action instead of a
        // click, as a screen reader would.
        auto check = [](QPushButton *chip) {
            QAccessible::queryAccessibleInterface(chip)->actionInterface()->doAction(
                QAccessibleActionInterface::toggleAction());
        };
        check(f.screen->tabChip("bills"));
        QTRY_COMPARE(f.statements(), 2);
        QCOMPARE(queryValue(f.last(), "tab"), QStringLiteral("bills"));
        QVERIFY(f.screen->tabChip("bills")->isChecked());
        QVERIFY(!f.screen->tabChip("timeline")->isChecked());
        // Checking the shown view again leaves it shown and asks for nothing.
        check(f.screen->tabChip("bills"));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.statements(), 2);
        QVERIFY(f.screen->tabChip("bills")->isChecked());
    }

    // ---- paging ----

    void nextPageWhileRowsAreMissing_data()
    {
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<int>("totalCount");
        QTest::addColumn<bool>("asksPage2");
        // When the reply says no more, the total decides: 30 rows of 45 still asks for page 2,
        // while 30 of 30 stops; a reply saying more asks for page 2 even with a total of 30.
        QTest::newRow("no more said, 30 of 45") << false << 45 << true;
        QTest::newRow("30 of 30") << false << 30 << false;
        QTest::newRow("more said") << true << 30 << true;
    }

    void nextPageWhileRowsAreMissing()
    {
        QFETCH(bool, hasMore);
        QFETCH(int, totalCount);
        QFETCH(bool, asksPage2);
        Fixture f;
        // Page 1 carries the row's total and hasMore; any other page gives rows 31 to 45, so a
        // second page brings the list to 45.
        f.server.onHandler("GET", kStatement, [&](const StubRequest &r) {
            return jsonReply(pageOf(r) == 1 ? statement(rows(30), totalCount, hasMore)
                                            : statement(rows(15, 31), 45, false));
        });
        f.openReady();
        // Scrolled to the end, as a user would.
        QScrollBar *bar = f.screen->list()->verticalScrollBar();
        bar->setValue(bar->maximum());
        // onNearEnd is called directly as well, so the check does not hang on whether moving the
        // scroll bar alone asks for the next page.
        f.state()->report()->onNearEnd();
        QVERIFY(waitForClientIdle());
        f.settle();
        // True only when exactly two requests, page 1 and page 2, were sent.
        QCOMPARE(f.server.requestsTo(kStatement).size() == 2, asksPage2);
        QCOMPARE(f.state()->report()->rows().size(), asksPage2 ? 45 : 30);
        if (asksPage2) {
            QCOMPARE(pageOf(f.last()), 2);
            QCOMPARE(queryValue(f.last(), "pageSize"), QStringLiteral("30"));
        }
    }

    // A search still being typed is not the list's: its next page keeps the list's own search.
    void aNextPageKeepsTheListsQuery()
    {
        Fixture f;
        f.server.onHandler("GET", kStatement, [](const StubRequest &r) {
            return jsonReply(statement(pageOf(r) == 1 ? rows(30) : rows(15, 31), 45));
        });
        f.openReady();
        // Three letters typed but the 500 ms debounce has not run out, so page 2 carries the
        // list's own empty search, not "upi".
        QTest::keyClicks(f.screen->searchField(), QStringLiteral("upi"));
        f.state()->report()->onNearEnd();
        QTRY_COMPARE(f.statements(), 2);
        QCOMPARE(pageOf(f.last()), 2);
        QCOMPARE(queryValue(f.last(), "search"), QString());
        // Stopped so the typed search does not send a page-1 request after the checks.
        f.state()->search()->timer()->stop();
    }

    void anEmptyNextPageEndsPaging()
    {
        Fixture f;
        f.server.onHandler("GET", kStatement, [](const StubRequest &r) {
            // Page 2 is empty although the total still says 45.
            return jsonReply(statement(pageOf(r) == 1 ? rows(30) : Json::array(), 45));
        });
        f.openReady();
        QVERIFY(f.state()->report()->hasMoreToShow());
        f.state()->report()->onNearEnd();
        QTRY_COMPARE(f.statements(), 2);
        f.settle();
        // An empty page ends paging even with 30 rows of 45 shown, and a further near-end below
        // sends nothing.
        QVERIFY(!f.state()->report()->hasMoreToShow());
        f.state()->report()->onNearEnd();
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.statements(), 2);
    }

    void aNextPageAfterAViewChangeIsDropped()
    {
        Fixture f;
        f.server.onHandler("GET", kStatement, [](const StubRequest &r) {
            // The bills view answers with two rows starting at S-900; timeline's page 2 is
            // answered late, so it arrives after the view has changed.
            if (queryValue(r, "tab") == u"bills")
                return jsonReply(statement(rows(2, 900), 2));
            return pageOf(r) == 1 ? jsonReply(statement(rows(30), 45))
                                  : jsonReply(statement(rows(15, 31), 45), 200, 400);
        });
        f.openReady();
        f.state()->report()->onNearEnd();
        // Waits until page 2 is in flight before switching view.
        QTRY_VERIFY(f.state()->report()->isLoadingMore());
        f.screen->tabChip("bills")->click();
        QTRY_COMPARE(f.state()->report()->rows().size(), 2);
        QVERIFY(waitForClientIdle()); // the late page 2 has come and gone
        QCOMPARE(f.state()->report()->rows().size(), 2);
        // The rows are the bills view's alone: the late timeline page was not appended.
        QCOMPARE(f.state()->report()->rows().first().voucherNo, QStringLiteral("S-900"));
        QVERIFY(!f.state()->report()->hasMoreToShow());
    }

    void aFailedNextPageKeepsTheRows()
    {
        Fixture f;
        f.server.onHandler("GET", kStatement, [](const StubRequest &r) {
            return pageOf(r) == 1 ? jsonReply(statement(rows(30), 45))
                                  : jsonReply(Json{{"message", "Server busy"}}, 500);
        });
        f.openReady();
        f.state()->report()->onNearEnd();
        // The error snack shows the server's own message.
        QTRY_COMPARE(snackText(f.screen), QStringLiteral("Server busy"));
        QCOMPARE(SnackBar::current(f.screen)->style(), SnackBar::Error);
        f.settle();
        QCOMPARE(f.state()->report()->rows().size(), 30);
        QVERIFY(f.state()->report()->hasMoreToShow()); // the next scroll asks again
        QCOMPARE(f.screen->bodyView(), QStringLiteral("content"));
        QVERIFY(!f.screen->list()->isLoadingMore());
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.statements(), 2); // not asked again by itself
    }

    void aFailedFirstLoadShowsRetryAndTheLoaderWhileRetrying()
    {
        Fixture f;
        // The queued 500 answers the first request; later requests get the standing reply, held
        // back long enough that the loader can be seen after Retry.
        f.server.enqueueJson("GET", kStatement, Json{{"message", "Ledger locked"}}, 500);
        f.server.onJson("GET", kStatement, statement(rows(2), 2), 200, 300);
        f.open();
        QTRY_COMPARE(f.screen->bodyView(), QStringLiteral("error"));
        QCOMPARE(f.screen->messageText(), QStringLiteral("Ledger locked"));
        f.screen->retryButton()->click();
        // Nothing has arrived yet: the loader, not an empty hero.
        QCOMPARE(f.screen->bodyView(), QStringLiteral("loading"));
        QTRY_COMPARE(f.screen->bodyView(), QStringLiteral("content"));
        QCOMPARE(f.state()->report()->rows().size(), 2);
    }

    // ---- hero and cards ----

    void heroClosing_data()
    {
        QTest::addColumn<double>("closing");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QRgb>("color");
        // A negative closing is shown as an Advance, without its sign, in the focus colour; zero
        // and positive closings read Closing in the highlight colour. Amounts use Indian digit
        // grouping with the rupee sign.
        QTest::newRow("advance") << -2500.0 << "Advance"
                                 << "₹2,500.00" << AppColors::focus;
        QTest::newRow("zero") << 0.0 << "Closing"
                              << "₹0.00" << AppColors::highlight;
        QTest::newRow("due") << 750.25 << "Closing"
                             << "₹750.25" << AppColors::highlight;
    }

    void heroClosing()
    {
        QFETCH(double, closing);
        QFETCH(QString, label);
        QFETCH(QString, value);
        QFETCH(QRgb, color);
        Fixture f;
        f.server.onJson("GET", kStatement, statement(rows(1), 1, false, "Asha Traders", closing));
        f.openReady();
        QCOMPARE(f.screen->heroValue(label), value);
        QCOMPARE(f.screen->heroColor(label).rgba(), color);
        // Opening comes from the reply's fixed opening balance of 500.
        QCOMPARE(f.screen->heroValue("Opening"), QStringLiteral("₹500.00"));
    }

    void cards_data()
    {
        QTest::addColumn<QString>("partyName");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<bool>("chevron");
        // Titles come from the party name, else the voucher number, else the row's title. Without
        // a title the kind is Payment for a payment row and Receipt for any other. Only a
        // lower-case payment row gets the accent colour and a chevron.
        QTest::newRow("payment")
            << "Asha"
            << R"({"rowType":"payment","voucherNo":"R-1","title":"Receipt","amount":500,"mode":"Bank","bankName":"HDFC"})"
            << "Asha"
            << "Receipt"
            << "₹500.00"
            << "Receipt · R-1 · Bank · HDFC" << AppColors::accent << true;
        // rowType is matched case by case, so Payment is not a payment. The negative amount shows
        // as 80, and referenceNo takes the voucher number's place in the subtitle.
        QTest::newRow("capital Payment is no payment")
            << "Asha"
            << R"({"rowType":"Payment","voucherNo":"R-2","referenceNo":"UTR9","amount":-80})"
            << "Asha"
            << "Receipt"
            << "₹80.00"
            << "Receipt · UTR9" << AppColors::warning << false;
        QTest::newRow("payment without title") << "Asha"
                                               << R"({"rowType":"payment","voucherNo":"R-3","credit":10})"
                                               << "Asha"
                                               << "Payment"
                                               << "₹10.00"
                                               << "Payment · R-3" << AppColors::accent << true;
        // With no debit the credit is the amount; with both, the debit of 300 is shown, not the
        // 1,200 credit.
        QTest::newRow("credit only") << "Asha"
                                     << R"({"rowType":"bill","voucherNo":"S-9","debit":0,"credit":1200})"
                                     << "Asha"
                                     << "Receipt"
                                     << "₹1,200.00"
                                     << "Receipt · S-9" << AppColors::warning << false;
        QTest::newRow("debit first") << "Asha"
                                     << R"({"rowType":"bill","voucherNo":"S-9","debit":300,"credit":1200})"
                                     << "Asha"
                                     << "Receipt"
                                     << "₹300.00"
                                     << "Receipt · S-9" << AppColors::warning << false;
        QTest::newRow("no party: voucher no") << ""
                                              << R"({"rowType":"bill","voucherNo":"S-9","title":"Sale"})"
                                              << "S-9"
                                              << "Sale"
                                              << "₹0.00"
                                              << "Sale · S-9" << AppColors::warning << false;
        // The subtitle joins kind, number, mode and bank with middle dots, leaving out empty
        // parts, so here it is just the kind.
        QTest::newRow("no party, no voucher: title") << ""
                                                     << R"({"rowType":"bill","title":"Opening"})"
                                                     << "Opening"
                                                     << "Opening"
                                                     << "₹0.00"
                                                     << "Opening" << AppColors::warning << false;
    }

    void cards()
    {
        QFETCH(QString, partyName);
        QFETCH(QString, json);
        QFETCH(QString, title);
        QFETCH(QString, kind);
        QFETCH(QString, amount);
        QFETCH(QString, subtitle);
        QFETCH(QRgb, color);
        QFETCH(bool, chevron);
        // movementFor is called on the class, so the card's fields are checked without a screen or
        // a server.
        const PartyStatementRow row = PartyStatementRow::fromJson(Json::parse(json.toStdString()));
        const FinanceMovement m = PartyStatementScreenState::movementFor(row, partyName);
        QCOMPARE(m.shownTitle(), title);
        QCOMPARE(m.kind, kind);
        QCOMPARE(m.amountText(), amount);
        QCOMPARE(m.subtitle(), subtitle);
        QCOMPARE(m.accentColor().rgba(), color);
        QCOMPARE(m.showChevron, chevron);
    }

    void noPartyNameTitlesTheScreenPartyStatement()
    {
        Fixture f;
        f.server.onJson("GET", kStatement, statement(rows(1), 1, false, ""));
        f.openReady();
        // An empty reply name titles the screen Party Statement, and the state's party name is
        // empty instead of keeping the opener's name.
        QCOMPARE(f.screen->appBar()->title(), QStringLiteral("Party Statement"));
        QCOMPARE(f.state()->partyName(), QString());
        // With no party, the first row's accessible text opens with its voucher number.
        QVERIFY(f.state()
                    ->report()
                    ->model()
                    ->data(f.state()->report()->model()->index(0), Qt::AccessibleTextRole)
                    .toString()
                    .startsWith("S-1, "));
    }

    void aLongNameIsCutInTheTitle()
    {
        Fixture f;
        const std::string name =
            "Shree Venkateshwara Agro Traders and General Commission Agents Private Limited, Unit 2";
        f.server.onJson("GET", kStatement, statement(rows(1), 1, false, name.c_str()));
        f.openReady();
        auto *title = f.screen->appBar()->findChild<QLabel *>(QStringLiteral("appBarTitle"));
        // The title is cut with an ellipsis (U+2026), while its accessible name below keeps the
        // whole name.
        QTRY_VERIFY(f.screen->appBar()->title().endsWith(QChar(0x2026)));
        QCOMPARE(title->accessibleName(), QString::fromStdString(name));
        // The refresh button stays inside the app bar, and the host window is still 900 wide: the
        // long name neither pushes the button out nor widens the window.
        QVERIFY(f.screen->refreshButton()->geometry().right() <= f.screen->appBar()->width());
        QCOMPARE(f.host.window.width(), 900);
    }

    void aPaymentRowOpensItsVoucher()
    {
        Fixture f;
        Json items = Json::array({billRow(1), receiptRow()});
        f.server.onJson("GET", kStatement, statement(items, 2));
        f.openReady();
        ReportListView *list = f.screen->list();
        // Waits until the list has laid out the second row, so its rectangle can be clicked.
        QTRY_VERIFY(list->partRect(1, {}).isValid());
        // A bill does nothing.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->partRect(0, {}).center());
        // The bill click pushed nothing: the statement is still on top.
        QCOMPARE(f.host.top(), f.screen.data());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->partRect(1, {}).center());
        auto *preview = qobject_cast<FinanceVoucherPreviewScreen *>(f.host.top());
        QVERIFY(preview);
        // The preview carries the reply's party name, not the opener's, with ledger 12 as party id
        // and the receipt's credit as amount.
        QCOMPARE(preview->state()->data().partyName, QStringLiteral("Asha Traders"));
        QCOMPARE(preview->state()->data().partyId, std::optional<qint64>(12));
        QCOMPARE(preview->state()->data().amount, 1250.5);
    }

    // ---- exports ----

    void exportFetchesTheRowsNotLoaded_data()
    {
        QTest::addColumn<int>("loaded");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("firstExportPage"); // rows of the export's page 1 (-1: none asked)
        QTest::addColumn<int>("expectedRows");
        // 30 loaded of 65: one export page of 200 brings all 65. When the loaded rows already
        // reach the total, or exceed it, nothing is asked and the 30 loaded rows are written. An
        // empty export page also leaves the file with the 30 loaded rows.
        QTest::newRow("30 of 65") << 30 << 65 << 65 << 65;
        QTest::newRow("all loaded") << 30 << 30 << -1 << 30;
        QTest::newRow("more than the count") << 30 << 12 << -1 << 30;
        QTest::newRow("empty first export page") << 30 << 65 << 0 << 30;
    }

    void exportFetchesTheRowsNotLoaded()
    {
        QFETCH(int, loaded);
        QFETCH(int, total);
        QFETCH(int, firstExportPage);
        QFETCH(int, expectedRows);
        Fixture f;
        f.server.onHandler("GET", kStatement, [&](const StubRequest &r) {
            // Export requests are told apart by their page size of 200; qMax turns the -1 of none
            // asked into an empty page.
            if (queryValue(r, "pageSize") == u"200")
                return jsonReply(statement(rows(qMax(0, firstExportPage)), total));
            return jsonReply(statement(rows(loaded), total, false));
        });
        f.openReady();
        // Cleared so that only the export's own requests are counted below.
        f.server.clearRequests();
        f.runExport(QStringLiteral("csv"));
        const QList<StubRequest> sent = f.server.requestsTo(kStatement);
        if (firstExportPage < 0) {
            QCOMPARE(sent.size(), 0);
        } else {
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent.first().query,
                     QStringLiteral(
                         "companyId=5&from=2026-03-01&to=2026-03-17&tab=timeline&search&page=1&pageSize=200"));
        }
        QCOMPARE(f.fake.share->shared.size(), 1);
        const FakeShareService::File &file = f.fake.share->shared.first().file;
        QCOMPARE(file.mimeType, QStringLiteral("text/csv"));
        // One line per row plus the header line.
        QCOMPARE(file.bytes.count('\n'), expectedRows + 1);
        QCOMPARE(f.state()->report()->rows().size(), loaded); // the screen's list is not changed
        QVERIFY(!f.state()->isExporting());
    }

    void exportStopsAtPage200()
    {
        Fixture f;
        f.server.onHandler("GET", kStatement, [](const StubRequest &r) {
            // Each export page returns one row numbered by its page, with a huge total and hasMore
            // set, so only the export's cap ends the fetching.
            if (queryValue(r, "pageSize") == u"200")
                return jsonReply(statement(rows(1, pageOf(r)), 100000, true));
            return jsonReply(statement(rows(30), 100000, true));
        });
        f.openReady();
        f.server.clearRequests();
        f.runExport(QStringLiteral("csv"));
        QCOMPARE(f.statements(), 200);
        // Pages are asked for several at once, so the last to arrive need not be the last page.
        int highest = 0;
        for (const StubRequest &r : f.server.requestsTo(kStatement))
            highest = std::max(highest, pageOf(r));
        QCOMPARE(highest, 200);
        // Cut short by the cap: the file says so on its first line, before the header and the rows.
        const QByteArray bytes = f.fake.share->shared.first().file.bytes;
        // The count is written with Indian grouping, 1,00,000.
        QVERIFY(bytes.startsWith("\"Exported the first 200 of 1,00,000 rows\"\n"));
        // The cap note, the header and 200 rows make 202 lines.
        QCOMPARE(bytes.count('\n'), 202);
    }

    void csvBytesAndFileName()
    {
        Fixture f;
        f.server.onJson("GET", kStatement, statement(Json::array({receiptRow()}), 1, false, "A & B Traders."));
        f.openReady();
        f.runExport(QStringLiteral("csv"));
        QCOMPARE(f.fake.share->shared.size(), 1);
        const FakeShareService::Shared &s = f.fake.share->shared.first();
        // Each run of characters that are not Latin letters or digits becomes one hyphen, so " & "
        // becomes one hyphen and the closing dot leaves a trailing hyphen.
        QCOMPARE(s.file.fileName, QStringLiteral("Statement-A-B-Traders-.csv"));
        // Shared with no subject.
        QCOMPARE(s.subject, QString());
        // The header is unquoted; every data cell is quoted, inner quotes are doubled, amounts
        // carry two decimals without grouping, and the date is written as 05 Mar 2026.
        QCOMPARE(
            s.file.bytes,
            QByteArray(
                "Date,Row Type,Title,Voucher No,Subtitle,Narration,Debit,Credit,Amount,Balance,Due Amount,Mode,Bank Name\n"
                "\"05 Mar 2026\",\"payment\",\"Receipt R-1\",\"R-1\",\"\",\"Paid \"\"cash\"\", thanks\",\"0.00\","
                "\"1250.50\",\"1250.50\",\"-1250.50\",\"0.00\",\"Cash\",\"\"\n"));
        // An empty name still gives a file name, Statement-.csv.
        QCOMPARE(statementFileName(QString(), "csv"), QStringLiteral("Statement-.csv"));
        QCOMPARE(statementFileName(QStringLiteral("(R.K.) Stores"), "pdf"),
                 QStringLiteral("Statement--R-K-Stores.pdf"));
        // Names with no Latin letter keep apart by the party's id.
        QCOMPARE(statementFileName(QStringLiteral("मोहन लाल"), "pdf", 42), QStringLiteral("Statement-42.pdf"));
        QCOMPARE(statementFileName(QStringLiteral("முருகன்"), "csv", 43), QStringLiteral("Statement-43.csv"));
        // A name that has Latin letters keeps its own text; the id is not used.
        QCOMPARE(statementFileName(QStringLiteral("(R.K.) Stores"), "pdf", 44),
                 QStringLiteral("Statement--R-K-Stores.pdf"));
    }

    void pdfAndPrint()
    {
        Fixture f;
        // A negative closing, checked below to keep its minus sign in the PDF.
        f.server.onJson("GET", kStatement, statement(Json::array({receiptRow()}), 1, false, "Asha Traders", -1250.5));
        f.openReady();
        f.runExport(QStringLiteral("pdf"));
        QCOMPARE(f.fake.share->shared.size(), 1);
        const FakeShareService::File &file = f.fake.share->shared.first().file;
        QCOMPARE(file.fileName, QStringLiteral("Statement-Asha-Traders.pdf"));
        QCOMPARE(file.mimeType, QStringLiteral("application/pdf"));
        // 595 by 842 points is A4.
        QCOMPARE(pdfPageSize(file.bytes).toSize(), QSize(595, 842));
        const QString text = pdfTextSimplified(file.bytes);
        QVERIFY2(text.contains("Brook Mart"), qPrintable(text));
        QVERIFY2(text.contains("Asha Traders Statement"), qPrintable(text));
        QVERIFY2(text.contains("Customer | Retail | 9845012345"), qPrintable(text));
        // The period box wraps after the dash.
        QVERIFY2(text.contains("01 Mar 2026 -") && text.contains("17 Mar 2026"), qPrintable(text));
        QVERIFY2(text.contains("-1,250.50"), qPrintable(text)); // the closing keeps its sign
        QVERIFY2(text.contains("-1250.50"), qPrintable(text)); // the balance cell
        // The generated time is the pinned clock's, not the real one.
        QVERIFY2(text.contains("Generated: 17 Mar 2026, 10:30 AM"), qPrintable(text));

        // Printing hands the print service the same statement PDF under the same file name as the
        // shared file.
        f.runExport(QStringLiteral("print"));
        QCOMPARE(f.fake.pdfPrint->jobs.size(), 1);
        QCOMPARE(f.fake.pdfPrint->jobs.first().name, QStringLiteral("Statement-Asha-Traders.pdf"));
        QVERIFY(pdfTextSimplified(f.fake.pdfPrint->jobs.first().pdf).contains("Asha Traders Statement"));
    }

    void twoQuickExportsMakeOneFile()
    {
        Fixture f;
        f.server.onHandler("GET", kStatement, [](const StubRequest &r) {
            if (queryValue(r, "pageSize") == u"200")
                return jsonReply(statement(rows(40), 40), 200, 200);
            return jsonReply(statement(rows(30), 40));
        });
        f.openReady();
        QCoro::Task<> first = f.screen->exportAs(QStringLiteral("csv"));
        QVERIFY(f.screen->exportMenu()->isBusy());
        // Made while the export menu is busy; it adds no file and no request, as the checks below
        // show.
        f.screen->exportAs(QStringLiteral("csv"));
        syncWait(std::move(first));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.fake.share->shared.size(), 1);
        // Page 1 of the list and a single export page: the second export fetched nothing.
        QCOMPARE(f.server.requestsTo(kStatement).size(), 2); // page 1 and the one export page
        QVERIFY(!f.screen->exportMenu()->isBusy());
    }

    void aFailedExportShowsItsTextWithoutException()
    {
        Fixture f;
        f.server.onHandler("GET", kStatement, [](const StubRequest &r) {
            if (queryValue(r, "pageSize") == u"200")
                return jsonReply(Json{{"message", "Too many rows"}}, 500);
            return jsonReply(statement(rows(30), 40));
        });
        f.openReady();
        f.runExport(QStringLiteral("pdf"));
        QCOMPARE(f.fake.share->shared.size(), 0);
        // The failure is shown as a snack that says no file was written, followed by the server's
        // message, and the menu is enabled again for another try.
        QCOMPARE(snackText(f.screen), QStringLiteral("Export stopped, no file was written: Too many rows"));
        QVERIFY(!f.state()->isExporting());
        QVERIFY(f.screen->exportMenu()->isEnabled());
    }

    void anExportBeforeTheStatementIsIgnored()
    {
        Fixture f;
        // Every request fails, so the screen never has a statement to export.
        f.server.onJson("GET", kStatement, Json{{"message", "down"}}, 500);
        f.open();
        QTRY_COMPARE(f.screen->bodyView(), QStringLiteral("error"));
        f.runExport(QStringLiteral("csv"));
        QCOMPARE(f.fake.share->shared.size(), 0);
        // The ignored export sent no request of its own.
        QCOMPARE(f.statements(), 1);
    }

    // The rows shown after a failed reload are not the period now chosen: no export offers them.
    void aFailedReloadOfANewPeriodDisablesExports()
    {
        Fixture f;
        f.server.onHandler("GET", kStatement, [](const StubRequest &r) {
            // Only the February period fails; any other period answers with three rows.
            if (queryValue(r, "from") == u"2026-02-01")
                return jsonReply(Json{{"message", "down"}}, 500);
            return jsonReply(statement(rows(3), 3));
        });
        f.openReady();
        f.state()->setPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
        f.settle();
        QCOMPARE(f.screen->bodyView(), QStringLiteral("error"));
        // After a failed reload the export menu is off, and an export called directly still writes
        // nothing.
        QVERIFY(!f.screen->exportMenu()->isEnabled());
        f.runExport(QStringLiteral("csv"));
        QCOMPARE(f.fake.share->shared.size(), 0);

        // A period that loads enables exports again, and the PDF shows that new period.
        f.state()->setPeriod(QDate(2026, 3, 2), QDate(2026, 3, 9));
        f.settle();
        QVERIFY(f.screen->exportMenu()->isEnabled());
        f.runExport(QStringLiteral("pdf"));
        const QString text = pdfTextSimplified(f.fake.share->shared.first().file.bytes);
        QVERIFY2(text.contains("02 Mar 2026 -") && text.contains("09 Mar 2026"), qPrintable(text));
    }

    void controlsAreNamed()
    {
        Fixture f;
        f.server.onJson("GET", kStatement, statement(rows(2), 2));
        f.openReady();
        for (QWidget *w : std::initializer_list<QWidget *>{f.screen->searchField(), f.screen->clearButton(),
                                                           f.screen->periodButton(), f.screen->exportMenu(),
                                                           f.screen->refreshButton(), f.screen->list(),
                                                           f.screen->tabChip("bills")}) {
            // Each listed control has an accessible name for screen readers and an object name.
            QVERIFY(!w->accessibleName().isEmpty());
            QVERIFY(!w->objectName().isEmpty());
        }
        // The export menu offers print, pdf and csv in that order.
        QCOMPARE(f.screen->exportMenu()->values(), (QStringList{"print", "pdf", "csv"}));
        QCOMPARE(f.screen->exportMenu()->toolTip(), QStringLiteral("Export"));
        // The period button's accessible description repeats the period it shows.
        QCOMPARE(f.screen->periodButton()->accessibleDescription(), QStringLiteral("01 Mar 2026 - 17 Mar 2026"));
    }
};

// QTEST_MAIN builds the application object and runs every private slot as a test; the moc include
// is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestPartyStatement)
#include "tst_party_statement.moc"
