/*
 * Checks that finance and ledger books show enough rows on a 1366 x 768 laptop, and on a 1920 x
 * 1080 screen where given. Each book is opened by an Opener, which registers fixed replies on a
 * FakePosServer and builds the screen against it. The result is an Opened that holds the screen,
 * its list and its scrolling page. showOnALaptop sizes the window with BrookQValeApp::fittedSize
 * and waits until the list has its rows. The tests then measure rows with the header present and
 * with it scrolled away, and check that F5 asks for the book's first page once. They also check
 * where an empty book's message appears.
 */
#include "accessibility_check.h"
#include "app/brookqvale_app.h"
#include "client_idle.h"
#include "core/platform/preference_store.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "month_books.h"
#include "core/theme/app_theme.h"
#include "features/finance/bank_statement_screen.h"
#include "features/finance/cash_bank_ledger_screen.h"
#include "features/finance/cash_bank_ledger_screen_state.h"
#include "features/finance/expense_income_screen.h"
#include "features/ledger/due_screen.h"
#include "features/ledger/ledger_screen.h"
#include "features/ledger/party_statement_screen.h"
#include "report_fixtures.h"
#include "screenful_checks.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_scroll_page.h"

#include <QLabel>
#include <QScrollBar>
#include <QtTest>
#include <functional>

// What a finance or ledger book shows at once on a 1366 x 768 laptop once its header has
// scrolled away: a screenful of rows, not the few that fit under a header fixed above them.
namespace {

// A fixed clock is handed to the screens that take one, so their default periods do not depend on
// when the test runs.
const QDateTime kNow(QDate(2026, 12, 13), QTime(11, 0));
// Forty rows is more than either window shows at once, so there is always something to scroll.
constexpr int kRows = 40;

using reportfixtures::books;
using reportfixtures::wholeRowsInSight;
using reportfixtures::wholeRowsInWindow;

// kRows rows made by rowAt(1 ... kRows).
Json rowsOf(const std::function<Json(int)> &rowAt)
{
    // Rows are numbered from 1, so row i can carry i in its reference, id or name.
    Json items = Json::array();
    for (int i = 1; i <= kRows; ++i)
        items.push_back(rowAt(i));
    return items;
}

Json statement()
{
    const Json items = rowsOf([](int i) {
        // Each row is the same deposit of 100 with a different reference, and the header totals
        // are fixed values.
        return Json{{"sourceType", "bank_transfer"},
                    {"date", "2026-12-05T14:30:00"},
                    {"entryType", "Deposit"},
                    {"mode", "Cash"},
                    {"partyName", "Ravi"},
                    {"referenceNo", "BT-" + std::to_string(i)},
                    {"narration", ""},
                    {"branchName", "Main"},
                    {"debit", 0.0},
                    {"credit", 100.0},
                    {"balance", 500.0}};
    });
    return Json{{"bankId", 2},
                {"bankName", "HDFC Bank"},
                {"accountName", "Main Current A/c"},
                {"accountNo", "00123"},
                {"branch", "MG Road"},
                {"openingBalance", 1000.0},
                {"totalCredit", 4000.0},
                {"totalDebit", 0.0},
                {"closingBalance", 5000.0},
                {"totalCount", kRows},
                {"hasMore", false},
                {"banks",
                 Json::array({Json{{"bankId", 2}, {"bankName", "HDFC Bank"}, {"accountName", "Main Current A/c"}}})},
                {"items", items}};
}

Json expenses()
{
    const Json items = rowsOf([](int i) {
        return Json{{"id", i},
                    {"date", "2026-12-05T14:30:00"},
                    {"type", i % 2 ? "Expense" : "Income"},
                    {"mode", "Cash"},
                    {"bankId", nullptr},
                    {"bankName", ""},
                    {"category", "Rent"},
                    {"narration", ""},
                    {"amount", 100.0},
                    {"userName", "Demo Owner"}};
    });
    return Json{{"totalExpense", 2000.0}, {"totalIncome", 2000.0}, {"netAmount", 0.0},
                {"totalCount", kRows},    {"hasMore", false},      {"categories", Json::array({"Rent"})},
                {"items", items}};
}

Json lookups()
{
    return Json{{"customers", Json::array()}, {"priceLists", Json::array()}, {"banks", Json::array()}};
}

Json cashBankBook()
{
    const Json items = rowsOf([](int i) {
        return Json{{"rowId", i},
                    {"sourceType", "cash"},
                    {"date", "2026-12-05T14:30:00"},
                    {"accountScope", "cash"},
                    {"bankId", nullptr},
                    {"bankName", ""},
                    {"accountName", "Cash in Hand"},
                    {"transactionType", "Receipt"},
                    {"title", "Row " + std::to_string(i)},
                    {"partyName", "Party"},
                    {"referenceNo", "REF"},
                    {"mode", "Cash"},
                    {"narration", ""},
                    {"amountIn", 100.0},
                    {"amountOut", 0.0},
                    {"netAmount", 100.0},
                    {"runningBalance", 100.0 * i}};
    });
    return Json{{"bankId", nullptr},         {"bankName", ""},      {"cashClosing", 4000.0},
                {"totalOpening", 0.0},       {"totalIn", 4000.0},   {"totalOut", 0.0},
                {"totalClosing", 4000.0},    {"totalCount", kRows}, {"hasMore", false},
                {"accounts", Json::array()}, {"items", items}};
}

Json partyStatement()
{
    const Json items = rowsOf([](int i) {
        // Each row carries a distinct amount, 100 + i, and balance, 1000 + i.
        return Json{{"id", i},
                    {"date", "2026-12-05T11:00:00"},
                    {"rowType", "bill"},
                    {"voucherNo", "S-" + std::to_string(i)},
                    {"title", "Sale"},
                    {"debit", 100.0 + i},
                    {"amount", 100.0 + i},
                    {"balance", 1000.0 + i}};
    });
    return Json{{"partyName", "Asha Traders"}, {"partyType", "Customer"},
                {"groupName", "Retail"},       {"mobile", "9845012345"},
                {"address", "4 MG Road"},      {"openingBalance", 500.0},
                {"totalBills", 2000.0},        {"totalPayments", 1250.5},
                {"closingBalance", 1250.5},    {"items", items},
                {"totalCount", kRows},         {"hasMore", false}};
}

Json ledgerList()
{
    const Json items = rowsOf([](int i) {
        return Json{{"id", i},
                    {"name", "Party " + std::to_string(i)},
                    {"type", "Customer"},
                    {"groupId", 3},
                    {"groupName", "Retail"},
                    {"mobile", "98450"},
                    {"openingBalance", 10.0},
                    {"currentBalance", 100.0}};
    });
    return Json{{"items", items}, {"totalCount", kRows}, {"hasMore", false}};
}

Json duesList()
{
    const Json items = rowsOf([](int i) {
        return Json{{"partyId", i},
                    {"partyName", "Party " + std::to_string(i)},
                    {"partyType", "Customer"},
                    {"groupName", "Retail"},
                    {"mobile", "98450"},
                    {"openingBalance", 10.0},
                    {"currentBalance", 100.0},
                    {"totalDue", 100.0},
                    {"advanceAmount", 0.0},
                    {"openVoucherCount", 1},
                    {"openBillDue", 100.0}};
    });
    // The due totals are 40 rows at 100 each.
    return Json{{"items", items},      {"totalCount", kRows},       {"hasMore", false},     {"totalDue", 4000.0},
                {"totalAdvance", 0.0}, {"openVoucherCount", kRows}, {"openBillDue", 4000.0}};
}

Json groups()
{
    return Json::array({Json{{"id", 3}, {"name", "Retail"}}});
}

// A screen under test: the widget, its list and its scrolling page.
struct Opened
{
    // The screen is owned here. list and page point into it and are valid only while it lives.
    std::unique_ptr<QWidget> screen;
    ReportListView *list = nullptr;
    ReportScrollPage *page = nullptr;
};

using Opener = std::function<Opened(FakePosServer &, FakePlatform &, MemoryPreferenceStore &)>;

template<typename Screen>
Opened opened(Screen *screen)
{
    // Each screen type used here exposes list() and page(), which the template reads without a
    // common base class.
    return Opened{std::unique_ptr<QWidget>(screen), screen->list(), screen->page()};
}

} // namespace

// Registering Opener lets the data functions put it in a QTest column and lets QFETCH read it
// back.
Q_DECLARE_METATYPE(Opener)

class TestBookScreenful : public QObject
{
    Q_OBJECT

    struct Book
    {
        // Members are destroyed in reverse order, so the screen in opened goes before the server,
        // fakes and store it was built against.
        FakePosServer server;
        FakePlatform fakes;
        MemoryPreferenceStore store;
        Opened opened;
    };

    // The window as it opens on a screen of the given area (a 1366 x 768 screen with a 40-pixel
    // task bar unless told), its rows in.
    static void showOnALaptop(Book &book, const Opener &open, const QRect &area = QRect(0, 0, 1366, 728),
                              int rows = kRows)
    {
        // The Opener registers its replies before building the screen, so the screen's first
        // requests are answered.
        book.opened = open(book.server, book.fakes, book.store);
        const Opened &o = book.opened;
        o.screen->resize(BrookQValeApp::fittedSize(std::nullopt, area));
        o.screen->show();
        // QVERIFY and QTRY inside this helper return only from the helper on failure, which is why
        // every caller checks QTest::currentTestFailed() afterwards.
        QVERIFY(QTest::qWaitForWindowExposed(o.screen.get()));
        QTRY_COMPARE(o.list->model()->rowCount(), rows);
        // With no rows the list may stay hidden behind the empty message, so visibility is awaited
        // only when rows are expected.
        if (rows > 0)
            QTRY_VERIFY(o.list->isVisible());
    }

    static Opener expenseIncome(Json reply)
    {
        // The reply is captured by value, so the Opener can run after the caller's Json has gone.
        return [reply](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &store) {
            monthbooks::serve(server);
            server.onJson("GET", QStringLiteral("/api/pos/expense-income"), reply);
            return opened(new ExpenseIncomeScreen(
                PosApi(server.baseUrl()), books(), fakes.platform(), [] { return kNow; }, &store));
        };
    }

    static void windowSizes()
    {
        // Each area is the screen minus a 40-pixel task bar, so 768 gives 728 and 1080 gives 1040.
        QTest::addColumn<QRect>("area");
        QTest::newRow("1366x768") << QRect(0, 0, 1366, 728);
        QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1040);
    }

private slots:
    void screenfulAt1366x768_data()
    {
        QTest::addColumn<Opener>("open");
        // Card rows are taller, so the two card books expect half as many rows: 6 instead of 12,
        // and 4 instead of 8.
        QTest::addColumn<int>("atLeast"); // 12 rows, or 6 where each row is a card
        // The path identifies the book's own request when its reload is counted, apart from the
        // lookups and groups a screen also fetches.
        QTest::addColumn<QString>("path"); // the book's own request
        QTest::addColumn<int>("onOpen"); // before any scroll: 8 rows, or 4 cards

        QTest::newRow("bank statement") << Opener(
            [](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &store) {
                server.onJson("GET", QStringLiteral("/api/pos/banks/statement"), statement());
                return opened(new BankStatementScreen(
                    PosApi(server.baseUrl()), books(), fakes.platform(), [] { return kNow; }, &store));
            }) << 12 << QStringLiteral("/api/pos/banks/statement")
                                        << 8;
        QTest::newRow("expenses and incomes")
            << Opener([](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &store) {
                   server.onJson("GET", QStringLiteral("/api/pos/expense-income"), expenses());
                   server.onJson("GET", QStringLiteral("/api/pos/lookups"), lookups());
                   return opened(new ExpenseIncomeScreen(
                       PosApi(server.baseUrl()), books(), fakes.platform(), [] { return kNow; }, &store));
               })
            << 12 << QStringLiteral("/api/pos/expense-income") << 8;
        QTest::newRow("cash and bank ledger")
            << Opener([](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &) {
                   server.onJson("GET", QStringLiteral("/api/pos/cash-bank/book"), cashBankBook());
                   // This screen takes its period as arguments, here the first to the thirteenth
                   // of the month, instead of a clock and a preference store.
                   return opened(new CashBankLedgerScreen(PosApi(server.baseUrl()), books(),
                                                          CashBankLedgerArgs{QDate(2026, 12, 1), QDate(2026, 12, 13)},
                                                          fakes.platform()));
               })
            << 12 << QStringLiteral("/api/pos/cash-bank/book") << 8;
        QTest::newRow("party statement") << Opener(
            [](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &) {
                server.onJson("GET", QStringLiteral("/api/pos/ledgers/12/statement-pro"), partyStatement());
                // The party id 12 in the path must match the id passed to the screen, or the reply
                // is never served.
                return opened(new PartyStatementScreen(PosApi(server.baseUrl()), books(), fakes.platform(), 12,
                                                       QStringLiteral("Customer"), QStringLiteral("Asha Traders"),
                                                       std::nullopt, std::nullopt, [] { return kNow; }));
            }) << 6 << QStringLiteral("/api/pos/ledgers/12/statement-pro")
                                         << 4;
        QTest::newRow("ledgers") << Opener([](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &) {
            server.onJson("GET", QStringLiteral("/api/pos/ledgers"), ledgerList());
            server.onJson("GET", QStringLiteral("/api/pos/ledger-groups"), groups());
            return opened(new LedgerScreen(PosApi(server.baseUrl()), books(), fakes.platform(),
                                           QStringLiteral("Customer"), [] { return kNow; }));
        }) << 12 << QStringLiteral("/api/pos/ledgers")
                                 << 8;
        QTest::newRow("dues") << Opener([](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &) {
            server.onJson("GET", QStringLiteral("/api/pos/dues"), duesList());
            server.onJson("GET", QStringLiteral("/api/pos/ledger-groups"), groups());
            return opened(new DueScreen(PosApi(server.baseUrl()), books(), fakes.platform(), QStringLiteral("Customer"),
                                        [] { return kNow; }));
        }) << 6 << QStringLiteral("/api/pos/dues")
                              << 4;
    }
    void screenfulAt1366x768()
    {
        QFETCH(Opener, open);
        QFETCH(int, atLeast);
        Book book;
        showOnALaptop(book, open);
        if (QTest::currentTestFailed())
            return;
        const Opened &o = book.opened;

        // Scrolls the header away and requires at least atLeast whole rows in sight.
        screenful::checkHeaderScrollsAway(o.list, o.page, atLeast);
    }

    // What the book shows as it opens, before any scroll: the header (hero, figures, filters)
    // leaves the list room for a useful part of the book on a laptop.
    void onOpenAt1366x768_data() { screenfulAt1366x768_data(); }
    void onOpenAt1366x768()
    {
        QFETCH(Opener, open);
        QFETCH(int, onOpen);
        Book book;
        showOnALaptop(book, open);
        if (QTest::currentTestFailed())
            return;
        const Opened &o = book.opened;
        screenful::checkRowsOnOpen(o.screen.get(), o.list, o.page, onOpen);
    }

    // F5 with the list scrolled down asks for page 1 once, and shows it from the top, header and all.
    void f5ReloadsPageOneFromTheTop_data() { screenfulAt1366x768_data(); }
    void f5ReloadsPageOneFromTheTop()
    {
        QFETCH(Opener, open);
        QFETCH(QString, path);
        Book book;
        showOnALaptop(book, open);
        if (QTest::currentTestFailed())
            return;
        const Opened &o = book.opened;
        FakePosServer &server = book.server;
        // Wheels one notch down at a time, at most 40 times, until the list has moved. The check
        // after the loop catches a list that never scrolled.
        for (int i = 0; i < 40 && o.list->verticalScrollBar()->value() == 0; ++i)
            screenful::wheel(o.list, -120);
        QVERIFY(o.list->verticalScrollBar()->value() > 0);
        // Waits until the requests from scrolling are finished, so that clearing the log leaves
        // only what F5 sends.
        QVERIFY(waitForClientIdle());
        server.clearRequests();

        QTest::keyClick(o.list, Qt::Key_F5);
        // The count is checked again after the client is idle, to make sure the reload asked only
        // once and did not repeat.
        QTRY_COMPARE(server.countTo(path), 1);
        QVERIFY(waitForClientIdle());
        QCOMPARE(server.countTo(path), 1);
        QTRY_COMPARE(o.list->model()->rowCount(), kRows);
        // After the reload both the header and the list are back at the top.
        QCOMPARE(o.page->headerOffset(), 0);
        QCOMPARE(o.list->verticalScrollBar()->value(), 0);
    }

    // The on-open measure with a month of real-sized books: four categories, a net loss, long
    // narrations. At least 8 rows (or 4 cards) in sight, with the figures and breakdowns showing,
    // in the window of a 1366 x 768 laptop and of a 1920 x 1080 screen.
    void onOpenWithAMonthsBooks_data() { windowSizes(); }
    void onOpenWithAMonthsBooks()
    {
        QFETCH(QRect, area);
        // As the application draws them: with its theme (from here on, so that the measures
        // above stay as they were taken).
        AppTheme::light().install();
        Book book;
        showOnALaptop(book, expenseIncome(monthbooks::expenseIncome()), area);
        if (QTest::currentTestFailed())
            return;
        const Opened &o = book.opened;
        // The figures and breakdowns are measured before any scroll, with the header fully in
        // place.
        QCOMPARE(o.page->headerOffset(), 0);
        auto *breakdowns = o.screen->findChild<QWidget *>(QStringLiteral("breakdowns"));
        QVERIFY(breakdowns && breakdowns->isVisible());
        const int rows = screenful::rowsOnOpen(o.list);
        // The failure message gives the header's full scroll range, so a header that grew too tall
        // can be seen.
        QVERIFY2(rows >= 8,
                 qPrintable(QStringLiteral("%1 rows in sight on open under a header of %2 pixels")
                                .arg(rows)
                                .arg(o.page->maxHeaderOffset())));
    }

    // An empty period says so where the first row would be: in sight under the filters as the
    // screen opens, not a page further down.
    void emptyListSaysSoInPlaceOfItsFirstRow_data() { windowSizes(); }
    void emptyListSaysSoInPlaceOfItsFirstRow()
    {
        QFETCH(QRect, area);
        Json none = monthbooks::expenseIncome();
        // The month's reply is kept but emptied, so the header and its figures are still
        // real-sized.
        none["items"] = Json::array();
        none["totalCount"] = 0;
        Book book;
        // Zero rows are expected, so showOnALaptop does not wait for the list to show.
        showOnALaptop(book, expenseIncome(none), area, 0);
        if (QTest::currentTestFailed())
            return;
        QWidget *screen = book.opened.screen.get();
        QLabel *message = nullptr;
        // The label is polled until one visible instance with the empty text exists, because more
        // than one label may share the object name.
        QTRY_VERIFY([&] {
            for (QLabel *l : screen->findChildren<QLabel *>(QStringLiteral("bookStateMessage")))
                if (l->isVisible() && l->text() == u"No entry found")
                    message = l;
            return message != nullptr;
        }());
        // Pending layout events are flushed so the positions mapped below are final.
        QCoreApplication::sendPostedEvents();
        QWidget *header = book.opened.page->header();
        // The header's bottom edge is taken in the screen's coordinates, the same as the message's
        // rectangle.
        const int headerBottom = header->mapTo(screen, QPoint(0, header->height())).y();
        const QRect shown(message->mapTo(screen, QPoint(0, 0)), message->size());
        QVERIFY2(screen->rect().contains(shown),
                 qPrintable(
                     QStringLiteral("message at y %1 in a window %2 high").arg(shown.y()).arg(screen->height())));
        // The message must start within 120 pixels of the header's bottom, where the first row
        // would be.
        QVERIFY2(shown.top() - headerBottom <= 120,
                 qPrintable(QStringLiteral("message %1 px under the filters").arg(shown.top() - headerBottom)));
    }
};

QTEST_MAIN(TestBookScreenful)
#include "tst_book_screenful.moc"
