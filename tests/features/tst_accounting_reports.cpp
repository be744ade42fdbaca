/*
 * Drives the accounting reports screen through Qt Test against a scripted FakePosServer, a fake
 * platform and an in-memory preference store, and checks the requests the screen sends, the state
 * it keeps, and the widgets and export files it produces. Books bundles one screen with those
 * collaborators: its constructor scripts default overview and day-book replies, open() builds and
 * shows the screen with a fixed clock, and settle() waits until neither loading nor refreshing is
 * set. servePages swaps the day-book route for a handler that pages over a fixed number of
 * entries, so the scrolling, reload and export paths can be traced page by page. Most slots build
 * their own Books, and init flushes deferred deletions so one slot's widgets never linger into the
 * next.
 */
#include "core/base/app_error.h"
#include "core/api/books_changed.h"
#include "client_idle.h"
#include "accessibility_check.h"
#include "core/platform/preference_store.h"
#include "core/services/workspace_prefs.h"
#include "core/theme/app_theme.h"
#include "core/theme/tone.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/accounting/accounting_export.h"
#include "features/accounting/accounting_reports_screen.h"
#include "features/accounting/day_book_columns.h"
#include "features/accounting/day_book_row.h"
#include "pdf_text.h"
#include "shared/reports/export_menu_button.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_table_header.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/tap_frame.h"
#include "report_fixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QUrlQuery>
#include <QScrollArea>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using reportfixtures::daybook::entries;
using reportfixtures::daybook::entry;

// The two routes the screen calls. Scripting replies, counting requests and reading the last query
// all key on these exact paths, so a path the client changes would show up here as a count of
// zero.
const QString kOverview = QStringLiteral("/api/pos/accounting/overview");
const QString kDayBook = QStringLiteral("/api/pos/accounting/day-book");

// Shown on 30 April 2025: the screen starts on 1 April to 30 April.
QDateTime aprilThirtieth()
{
    // Returns the same instant on every call, so every query string, file name and quick range
    // worked out from "today" is fixed. open() hands the screen this function rather than a value,
    // and the screen asks it for the time.
    return QDateTime(QDate(2025, 4, 30), QTime(11, 0));
}

// Company 1 and branch 1 are what every expected query begins with as companyId=1&branchId=1; only
// the company name has a parameter, and Books takes the default.
Session books(const QString &companyName = QStringLiteral("Shree Traders"))
{
    Session s;
    s.companyId = 1;
    s.branchId = 1;
    s.userId = QStringLiteral("u7");
    s.userName = QStringLiteral("Asha");
    s.companyName = companyName;
    return s;
}

// Builds an overview reply whose trial balance, profit-and-loss and balance-sheet lines are fixed;
// only the two totals, the net result and the cash/bank list can be changed. The trial balance's
// single row keeps its debit of 11300.5 whatever totals are passed, so alert rows can make the
// totals disagree without touching any line. net feeds both the Net Profit line and netProfit,
// while the equity Net Profit line stays 1234.5. The default debit equals the default credit, so
// no mismatch alert fires.
Json overviewJson(double debit = 11300.5, double credit = 11300.5, double net = 1234.5, Json cashBanks = Json::array())
{
    return Json{{"trialBalance",
                 Json::array({Json{{"accountName", "Cash"},
                                   {"groupName", "Cash-in-hand"},
                                   {"note", ""},
                                   {"debit", 11300.5},
                                   {"credit", 0}}})},
                {"totalDebit", debit},
                {"totalCredit", credit},
                {"profitLoss",
                 Json::array({Json{{"label", "Net Sales"}, {"amount", 5000.0}},
                              Json{{"label", "Net Profit"}, {"amount", net}}})},
                {"totalIncome", 5000.0},
                {"totalExpense", 3765.5},
                {"grossProfit", 1800.0},
                {"netProfit", net},
                {"assetItems", Json::array({Json{{"label", "Cash"}, {"amount", 11300.5}, {"note", "Cash-in-hand"}}})},
                {"liabilityItems", Json::array({Json{{"label", "GST Payable"}, {"amount", -0.25}}})},
                {"equityItems", Json::array({Json{{"label", "Net Profit"}, {"amount", 1234.5}}})},
                {"assetTotal", 11300.5},
                {"liabilityTotal", -0.25},
                {"equityTotal", 1234.5},
                {"cashBanks", cashBanks}};
}

// totalAmount is fixed, while totalCount and hasMore are passed in because the screen's paging
// reads them. summaries defaults to an empty array, so no summary cards beyond the total appear.
Json dayBookJson(const Json &items, qint64 totalCount, bool hasMore, Json summaries = Json::array())
{
    return Json{{"totalCount", totalCount},
                {"hasMore", hasMore},
                {"totalAmount", 9999.5},
                {"summaries", summaries},
                {"items", items}};
}

// Parses the captured raw query so a slot can read a single item by name instead of comparing the
// whole string.
QUrlQuery queryOf(const StubRequest &r)
{
    return QUrlQuery(r.query);
}

// Returns an empty string while no snack bar is current for the widget, so a QTRY_COMPARE on the
// text keeps polling until one appears with the expected message.
QString snackText(QWidget *w)
{
    SnackBar *bar = SnackBar::current(w);
    return bar ? bar->text() : QString();
}

// Collects one text per navigation callback the screen fires, in call order, so a slot can compare
// the whole list with what a single tap should open; an empty list means nothing opened.
struct Recorded
{
    QStringList opened;
    // Builds the five callbacks in the order AccountingReportsCallbacks takes them: a sale by id,
    // dues by type, cash-bank, a report by kind, and GST. Each lambda captures this, so the
    // Recorded must outlive any screen holding the callbacks.
    AccountingReportsCallbacks callbacks()
    {
        return AccountingReportsCallbacks{[this](qint64 id) { opened << QStringLiteral("sale %1").arg(id); },
                                          [this](const QString &type) { opened << QStringLiteral("dues ") + type; },
                                          [this] { opened << QStringLiteral("cash-bank"); },
                                          [this](const QString &kind) { opened << QStringLiteral("report ") + kind; },
                                          [this] { opened << QStringLiteral("gst"); }};
    }
};

// The accounting reports of company 1, branch 1, against a scripted server.
struct Books
{
    FakePosServer server;
    FakePlatform fakes;
    MemoryPreferenceStore store;
    Recorded recorded;
    // Built once per Books from books(), so each request from this screen carries company 1 and
    // branch 1 and each saved workspace is keyed to this session.
    Session session = books();
    // Declared last so it is destroyed first, before the server, fakes, store and recorded
    // callbacks it refers to.
    std::unique_ptr<AccountingReportsScreen> screen;

    // With script false both routes start unscripted, so a slot can install its own replies before
    // open(). Otherwise the default overview is served along with a three-entry day book that
    // reports no further page.
    explicit Books(bool script = true)
    {
        if (script) {
            server.onJson("GET", kOverview, overviewJson());
            server.onJson("GET", kDayBook, dayBookJson(entries(1, 3), 3, false));
        }
    }
    // The screen takes the API base URL, session, callbacks, fake platform, clock and store when
    // it is built, so replies scripted afterwards only affect later requests. The width matters:
    // the day book shows cards below a width threshold and a table above it, and the default 800
    // is on the card side. With wait false, settle() is skipped so a slot can look at the screen
    // mid-load.
    void open(const QString &tab = QStringLiteral("daybook"), int width = 800, bool wait = true)
    {
        screen = std::make_unique<AccountingReportsScreen>(PosApi(server.baseUrl()), session, tab, recorded.callbacks(),
                                                           fakes.platform(), aprilThirtieth, &store);
        // The height stays at 900 for every slot; only the width varies.
        screen->resize(width, 900);
        screen->show();
        if (wait)
            settle();
    }
    AccountingReportsScreenState *state() const { return screen->state(); }
    // QTRY_VERIFY runs the event loop while it polls, so replies arrive and are applied. Asserting
    // on a screen still loading would see partial rows and request counts.
    void settle() const { QTRY_VERIFY(!state()->isLoading() && !state()->isRefreshing()); }
    // Reads back what the screen persisted for this session and is empty when nothing was saved,
    // which the start-up check depends on. The const_cast lets this const helper pass the store to
    // a load that takes a non-const pointer.
    std::optional<AccountingWorkspaceState> saved() const
    {
        return WorkspacePrefs::loadAccountingWorkspace(session, const_cast<MemoryPreferenceStore *>(&store));
    }
    // Seeds a saved workspace for March 2025 with the given tab, day-book type and search,
    // standing for an earlier visit, so a slot can see which parts the screen restores and which
    // the route overrides.
    void storeWorkspace(const QString &tab, const QString &type, const QString &search = QStringLiteral("asha"))
    {
        AccountingWorkspaceState s;
        s.tab = tab;
        s.from = DateTime(QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
        s.to = DateTime(QDateTime(QDate(2025, 3, 31), QTime(0, 0)));
        s.search = search;
        s.dayBookType = type;
        WorkspacePrefs::saveAccountingWorkspace(session, s, &store);
    }
    // Lists the titles of the alerts the state holds right now, in the state's order.
    QStringList alertTitles() const
    {
        QStringList out;
        for (const AccountingAlert &a : state()->alerts())
            out << a.title;
        return out;
    }
    // Bytes of the file handed to the fake share service at the given position, counting shares in
    // order; index must be below the number shared so far.
    QByteArray sharedBytes(int index = 0) const { return fakes.share->shared.at(index).file.bytes; }
};

// A paged day book: the reply follows the query's page and pageSize over `total` entries, so a
// test sees exactly the pages the client asks for. Pages listed in slow answer after delayMs.
void servePages(FakePosServer &server, int total, QHash<int, int> slow = {}, int failPage = 0)
{
    // The handler reads page and pageSize from each request, so the size the client picks (80 for
    // the on-screen list, 200 for exports, as the expected queries show) decides the slices it
    // gets.
    server.onHandler("GET", kDayBook, [total, slow, failPage](const StubRequest &r) {
        const QUrlQuery q(r.query);
        const int page = q.queryItemValue(QStringLiteral("page")).toInt();
        const int size = q.queryItemValue(QStringLiteral("pageSize")).toInt();
        // Pages start at 1 in the client's queries, so the default failPage of 0 never matches and
        // nothing fails.
        if (page == failPage)
            return jsonReply(Json{{"message", "Day book page failed"}}, 500);
        // Worked example: total 200, size 80, page 3 gives first 161 and last min(200, 240) = 200,
        // so forty entries and hasMore false.
        const int first = (page - 1) * size + 1;
        const int last = std::min(total, page * size);
        Json items = Json::array();
        for (int n = first; n <= last; ++n) {
            Json e = entry(n);
            // Each entry's voucherType echoes the type that was asked for, so a slot can tell
            // which filter a page it shows was fetched under.
            e["voucherType"] = q.queryItemValue(QStringLiteral("type")).toStdString();
            items.push_back(e);
        }
        // hasMore is last < total. For total 150 and size 200, page 1 ends at 150 with hasMore
        // false, which is why a 150-entry export needs one request. slow.value(page) is 0 for
        // pages not listed, so only the listed pages are delayed.
        return jsonReply(dayBookJson(items, total, last < total), 200, slow.value(page));
    });
}

} // namespace

// Each private slot is one Qt Test function; a slot named with a _data suffix supplies the rows
// for the function of the same base name, read back with QFETCH.
class TestAccountingReports : public QObject
{
    Q_OBJECT

private slots:
    // Screens of the previous function are gone before the next one starts.
    void init() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The app bar's icon buttons stand out from the bar as its title does.
    void appBarButtonsCanBeRead()
    {
        // As the application draws them: with the theme's style sheet over the screen's own.
        qApp->setStyleSheet(AppTheme::light().styleSheet);
        // The style sheet is set before open() so the buttons are polished with it, and their
        // colours and heights are read after show().
        Books b;
        b.open();
        for (const char *name : {"GST Report", "Refresh"}) {
            // The buttons are found by object name, so renaming one on the screen would make the
            // QVERIFY2 fail with the name printed.
            auto *button = b.screen->findChild<QPushButton *>(QString::fromLatin1(name));
            QVERIFY2(button, name);
            QVERIFY2(buttonContrast(button) >= 4.5, name);
            QVERIFY2(button->height() <= 40, name);
        }
        // Clears the application style sheet so slots that follow draw with the screen's own
        // styles only.
        qApp->setStyleSheet(QString());
    }

    // ---- start-up, route and workspace ----
    void startAsksForOverviewAndFirstDayBookPage()
    {
        Books b;
        b.open();
        QCOMPARE(b.server.countTo(kOverview), 1);
        QCOMPARE(b.server.countTo(kDayBook), 1);
        // The overview query carries only company, branch and range. The day-book query adds
        // type=all, the empty search written as a bare key, page 1 and a page size of 80.
        QCOMPARE(b.server.lastTo(kOverview).query,
                 QStringLiteral("companyId=1&branchId=1&from=2025-04-01&to=2025-04-30"));
        QCOMPARE(b.server.lastTo(kDayBook).query,
                 QStringLiteral(
                     "companyId=1&branchId=1&from=2025-04-01&to=2025-04-30&type=all&search&page=1&pageSize=80"));
        // Three rows, from the default scripted day book of three entries.
        QCOMPARE(b.state()->dayBookRows().size(), 3);
        QVERIFY(!b.saved()); // a start-up load saves nothing
        QVERIFY_ACCESSIBLE(b.screen.get());
    }

    // Every row stores a workspace with tab profit, March, the row's type and a search, then opens
    // the given route. With the route daybook, the stored workspace is restored, tab included,
    // which gives index 2. With trial, the route wins and nothing stored is read. With an
    // unrecognised Trial in capitals, the screen falls back to the day book at index 0 and still
    // reads nothing. A stored type of foo is replaced by all, while the range and search are
    // restored.
    void routeTab_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("storedType");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("query");
        const QString april = QStringLiteral("from=2025-04-01&to=2025-04-30&type=all&search&");
        QTest::newRow("no tab: restored") << "daybook"
                                          << "sale" << 2 << "from=2025-03-01&to=2025-03-31&type=sale&search=asha&";
        QTest::newRow("trial: not read") << "trial"
                                         << "sale" << 1 << april;
        QTest::newRow("Trial: day book, not read") << "Trial"
                                                   << "sale" << 0 << april;
        QTest::newRow("stored type foo") << "daybook"
                                         << "foo" << 2 << "from=2025-03-01&to=2025-03-31&type=all&search=asha&";
    }
    void routeTab()
    {
        QFETCH(QString, tab);
        QFETCH(QString, storedType);
        QFETCH(int, index);
        QFETCH(QString, query);
        Books b;
        // The stored tab is always profit, so only a row that restores it can expect index 2.
        b.storeWorkspace(QStringLiteral("profit"), storedType);
        b.open(tab);
        QCOMPARE(b.state()->tabIndex(), index);
        // Checks that the visible tab bar shows the same index the state reports.
        QCOMPARE(b.screen->tabBar()->currentIndex(), index);
        QCOMPARE(b.server.lastTo(kDayBook).query,
                 QStringLiteral("companyId=1&branchId=1&") + query + QStringLiteral("page=1&pageSize=80"));
    }

    // ---- what each control loads and saves ----
    void typeChangeReloadsOnlyTheDayBookAndSaves()
    {
        Books b;
        b.open();
        // Drops the start-up requests so the counts below cover only the type change.
        b.server.clearRequests();
        auto *combo = b.screen->findChild<QComboBox *>(QStringLiteral("Type"));
        QVERIFY(combo);
        combo->setCurrentIndex(combo->findData(QStringLiteral("expense")));
        // QComboBox emits activated only on user interaction, not on setCurrentIndex, so the slot
        // emits it by hand; the screen reacts to activated.
        emit combo->activated(combo->currentIndex());
        QVERIFY(b.server.waitForRequests(kDayBook));
        b.settle();
        // The type filters the day book only, so the overview is not asked for again.
        QCOMPARE(b.server.countTo(kOverview), 0);
        QCOMPARE(queryOf(b.server.lastTo(kDayBook)).queryItemValue(QStringLiteral("type")), QStringLiteral("expense"));
        QCOMPARE(b.saved()->dayBookType, QStringLiteral("expense"));
    }

    void searchWaitsForTheLastKey()
    {
        Books b;
        b.open();
        b.server.clearRequests();
        auto *search = b.screen->findChild<QLineEdit *>(QStringLiteral("Search"));
        search->setFocus();
        // The first burst starts with a space; after the second burst the box holds " ash ". The
        // query and the saved workspace both carry "ash", so the text is trimmed before it is sent
        // and saved.
        QTest::keyClicks(search, QStringLiteral(" as"));
        // Nothing goes out straight after the first burst: the screen waits for a pause in typing
        // before it loads.
        QCOMPARE(b.server.countTo(kDayBook), 0);
        QTest::keyClicks(search, QStringLiteral("h "));
        QElapsedTimer sinceLastKey;
        sinceLastKey.start();
        QVERIFY(b.server.waitForRequests(kDayBook));
        // The request comes no sooner than 440 ms after the last key, which bounds from below how
        // long the screen waits after typing stops.
        QVERIFY(sinceLastKey.elapsed() >= 440);
        QVERIFY(waitForClientIdle());
        // One request in all after idle, so the keys of both bursts produced one load and none for
        // the partial text.
        QCOMPARE(b.server.countTo(kDayBook), 1);
        QCOMPARE(b.server.countTo(kOverview), 0);
        QCOMPARE(queryOf(b.server.lastTo(kDayBook)).queryItemValue(QStringLiteral("search")), QStringLiteral("ash"));
        QCOMPARE(b.saved()->search, QStringLiteral("ash"));
    }

    void quickDateLoadsBothAndSavesFirst()
    {
        Books b;
        b.open();
        b.server.clearRequests();
        // Replaces the overview route with a handler that looks at the saved workspace at the
        // moment the request arrives. It answers totals of 1 if the workspace already holds 1
        // March and 2 otherwise, so the later totalDebit of 1.0 shows the save happened before the
        // request.
        b.server.onHandler("GET", kOverview, [&b](const StubRequest &) {
            // The save comes before the load goes out.
            const auto saved = b.saved();
            const bool savedFirst = saved && saved->from.value().date() == QDate(2025, 3, 1);
            return jsonReply(overviewJson(savedFirst ? 1 : 2, savedFirst ? 1 : 2));
        });
        // Last month on 30 April is March, so the overview and the day book both reload for
        // 2025-03-01 to 2025-03-31.
        b.screen->findChild<QPushButton *>(QStringLiteral("Last month"))->click();
        QVERIFY(b.server.waitForRequests(kOverview));
        b.settle();
        // A date change reloads the day book as well, exactly once.
        QCOMPARE(b.server.countTo(kDayBook), 1);
        QCOMPARE(b.server.lastTo(kOverview).query,
                 QStringLiteral("companyId=1&branchId=1&from=2025-03-01&to=2025-03-31"));
        QCOMPARE(b.state()->overview()->totalDebit, 1.0);
    }

    void quickDateRanges_data()
    {
        QTest::addColumn<int>("quick");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        using Q = AccountingReportsScreenState::QuickDate;
        // Last month on 31 March 2024 is all of February in a leap year, ending on the 29th; on 15
        // January it is December of the year before.
        QTest::newRow("last month on 31 March")
            << int(Q::lastMonth) << QDate(2024, 3, 31) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("last month on 15 January")
            << int(Q::lastMonth) << QDate(2025, 1, 15) << QDate(2024, 12, 1) << QDate(2024, 12, 31);
        // Last 30 days on 31 March starts on 2 March, counting today as one of the thirty;
        // yesterday on 1 March 2025 is 28 February.
        QTest::newRow("last 30 days") << int(Q::last30Days) << QDate(2025, 3, 31) << QDate(2025, 3, 2)
                                      << QDate(2025, 3, 31);
        QTest::newRow("yesterday") << int(Q::yesterday) << QDate(2025, 3, 1) << QDate(2025, 2, 28)
                                   << QDate(2025, 2, 28);
    }
    void quickDateRanges()
    {
        QFETCH(int, quick);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // quickDateRange is static and takes today as an argument, so the ranges are checked
        // without a screen or clock.
        const auto range =
            AccountingReportsScreenState::quickDateRange(AccountingReportsScreenState::QuickDate(quick), today);
        QCOMPARE(range.first, from);
        QCOMPARE(range.second, to);
    }

    void tabChangeSavesWithoutLoading()
    {
        Books b;
        b.open();
        b.server.clearRequests();
        // Index 3 is the balance sheet, and its key is balance.
        b.screen->tabBar()->setCurrentIndex(3);
        QCOMPARE(b.state()->currentTabKey(), QStringLiteral("balance"));
        QCOMPARE(b.saved()->tab, QStringLiteral("balance"));
        QVERIFY(waitForClientIdle());
        // No request at all once the client is idle: switching tabs saves the tab and sends
        // nothing.
        QCOMPARE(b.server.requests().size(), 0);
    }

    void olderReloadIsDroppedEvenWhenItAnswersLast()
    {
        Books b;
        b.open();
        // Two refreshes race: the queued replies answer these loads in order, the first after 600
        // ms with 111 and the second at once with 222.
        b.server.enqueueJson("GET", kOverview, overviewJson(111, 111), 200, 600);
        b.server.enqueueJson("GET", kOverview, overviewJson(222, 222), 200, 0);
        b.state()->load(true);
        // The counts include the start-up request, hence 2 and then 3.
        QVERIFY(b.server.waitForRequests(kOverview, 2));
        b.state()->load(true);
        QVERIFY(b.server.waitForRequests(kOverview, 3));
        QVERIFY(waitForClientIdle());
        // The state shows 222, the newer load, even though 111 arrives after it; the older reply
        // is dropped and the refreshing flag is clear once both are done.
        QCOMPARE(b.state()->overview()->totalDebit, 222.0);
        QVERIFY(!b.state()->isRefreshing());
    }

    // A reload of both parts overtaken by a day-book-only one (a type picked, a search typed while
    // it ran) leaves the overview owed: the newer load asks for it too, so the other tabs never
    // keep the figures of before the books changed.
    void overviewOwedByAnOvertakenReload_data()
    {
        QTest::addColumn<bool>("bySearch");
        QTest::newRow("type picked") << false;
        QTest::newRow("search typed") << true;
    }

    void overviewOwedByAnOvertakenReload()
    {
        QFETCH(bool, bySearch);
        Books b;
        b.open();
        QCOMPARE(b.state()->overview()->netProfit, 1234.5);
        // Hidden while the books change, so the change is acted on only once the screen is shown
        // again.
        b.screen->hide();
        BooksChanged::raise(); // a receipt saved on a page over this one
        b.server.clearRequests();
        // The reload on show gets a reply of net 1000 that takes two seconds; every overview
        // request after it gets net 11397.
        b.server.enqueueJson("GET", kOverview, overviewJson(11300.5, 11300.5, 1000), 200, 2000);
        b.server.onJson("GET", kOverview, overviewJson(11300.5, 11300.5, 11397));
        b.screen->show();
        // Waits for the reload of both parts to go out, so the day-book-only change below
        // overtakes it.
        QVERIFY(b.server.waitForRequests(kOverview));
        if (bySearch) {
            QTest::keyClicks(b.screen->findChild<QLineEdit *>(QStringLiteral("Search")), QStringLiteral("asha"));
        } else {
            auto *combo = b.screen->findChild<QComboBox *>(QStringLiteral("Type"));
            combo->setCurrentIndex(combo->findData(QStringLiteral("receipt")));
            emit combo->activated(combo->currentIndex());
        }
        // A second overview request shows that the newer, day-book-only load also asked for the
        // owed overview.
        QVERIFY(b.server.waitForRequests(kOverview, 2));
        QVERIFY(waitForClientIdle());
        b.settle();
        // 11397 comes from the second request; the slow reply of 1000 from the overtaken load is
        // not applied.
        QCOMPARE(b.state()->overview()->netProfit, 11397.0);
        // Once applied, a day-book-only reload asks for the day book alone again.
        b.server.clearRequests();
        // load(false) is the day-book-only reload; with nothing owed any longer, it leaves the
        // overview alone.
        b.state()->load(false);
        QVERIFY(waitForClientIdle());
        QCOMPARE(b.server.countTo(kOverview), 0);
        QCOMPARE(b.server.countTo(kDayBook), 1);
    }

    void failedDayBookReloadShowsTheErrorView()
    {
        Books b;
        b.open();
        // One failing reply is queued; after it the default scripted day book answers, so the
        // retry succeeds.
        b.server.enqueueJson("GET", kDayBook, Json{{"message", "Books are closed"}}, 500);
        b.state()->load(false);
        QTRY_VERIFY(b.state()->error().has_value());
        auto *error = b.screen->findChild<ErrorView *>();
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Books are closed"));
        QCOMPARE(error->retryButton()->text(), QStringLiteral("Reload"));
        // The retry button reads Reload, and clicking it loads again and clears the error once the
        // reply is applied.
        error->retryButton()->click();
        b.settle();
        QVERIFY(!b.state()->error());
    }

    // ---- alerts ----
    void alerts_data()
    {
        // Each row sets the trial totals, the net result and an optional scope for two cash/bank
        // accounts closing at -20 and -30, along with the alert messages expected. Half a paisa
        // and a rounding gap in binary raise nothing, while a one-paisa gap either way is reported
        // as ₹0.01, so the difference is judged in paise rather than by comparing doubles exactly.
        QTest::addColumn<double>("debit");
        QTest::addColumn<double>("credit");
        QTest::addColumn<double>("net");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("half a paisa") << 100.0 << 99.995 << 1.0 << "" << QStringList{};
        // 0.1 + 0.2 is not exactly 0.3 as doubles, so an exact comparison would report a mismatch
        // here.
        QTest::newRow("sums a hair apart in binary") << 0.1 + 0.2 << 0.3 << 1.0 << "" << QStringList{};
        QTest::newRow("a paisa, credit above")
            << 99.99 << 100.0 << 1.0 << "" << QStringList{"Debit and credit differ by ₹0.01."};
        QTest::newRow("one paisa") << 100.0 << 99.99 << 1.0 << "" << QStringList{"Debit and credit differ by ₹0.01."};
        // 1234.57 - 1234.56 as doubles is not exactly 0.01, yet the message reads ₹0.01.
        QTest::newRow("binary fractions")
            << 1234.57 << 1234.56 << 1.0 << "" << QStringList{"Debit and credit differ by ₹0.01."};
        // A negative net result raises its own alert, with the minus sign before the rupee sign
        // and two decimals.
        QTest::newRow("net loss") << 10.0 << 10.0 << -500.0 << "" << QStringList{"Net result is -₹500.00."};
        // With scope cash, one message is expected and it names Till 1 at -20; with scope bank,
        // the same two accounts raise nothing.
        QTest::newRow("two negative cash") << 10.0 << 10.0 << 1.0 << "cash" << QStringList{"Till 1 is -₹20.00."};
        QTest::newRow("negative bank") << 10.0 << 10.0 << 1.0 << "bank" << QStringList{};
        // Totals each within what the client counts whose gap is not: told in words, never a figure.
        const QString tooLarge = AmountRangeError().text();
        // Each total of 6e13 stands on its own, but their gap does not, so the message is the
        // AmountRangeError text and no figure is shown.
        QTest::newRow("₹60 lakh crore either side") << 6e13 << -6e13 << 1.0 << "" << QStringList{tooLarge};
        QTest::newRow("the range's ends")
            << 90071992547409.92 << -90071992547409.92 << 1.0 << "" << QStringList{tooLarge};
        // 6e13 against 0.01 leaves a gap that can be shown, grouped in lakhs and crores with two
        // decimals.
        QTest::newRow("₹60 lakh crore against a paisa")
            << 6e13 << 0.01 << 1.0 << "" << QStringList{"Debit and credit differ by ₹5,99,99,99,99,99,999.99."};
        // Equal totals at the end of the range leave a gap of zero and raise no alert.
        QTest::newRow("balanced at the range's end")
            << 90071992547409.92 << 90071992547409.92 << 1.0 << "" << QStringList{};
    }
    void alerts()
    {
        QFETCH(double, debit);
        QFETCH(double, credit);
        QFETCH(double, net);
        QFETCH(QString, cash);
        QFETCH(QStringList, messages);
        // Books(false) lets each row script its own overview before open().
        Books b(false);
        const std::string scope = cash.toStdString();
        Json banks = Json::array();
        if (!cash.isEmpty())
            banks = Json::array({Json{{"scope", scope}, {"accountName", "Till 1"}, {"closingBalance", -20.0}},
                                 Json{{"scope", scope}, {"accountName", "Till 2"}, {"closingBalance", -30.0}}});
        b.server.onJson("GET", kOverview, overviewJson(debit, credit, net, banks));
        b.server.onJson("GET", kDayBook, dayBookJson(entries(1, 1), 1, false));
        // Opens on the trial tab, where the balance alerts belong.
        b.open(QStringLiteral("trial"));
        QStringList shown;
        for (const AccountingAlert &a : b.state()->alerts())
            shown << a.message;
        QCOMPARE(shown, messages);
    }

    // A tap on "Trial Balance" over totals too far apart to count shows the mismatch in words.
    void trialTabOverTotalsTooFarApart()
    {
        Books b(false);
        b.server.onJson("GET", kOverview, overviewJson(6e13, -6e13, 1.0, Json::array()));
        b.server.onJson("GET", kDayBook, dayBookJson(entries(1, 1), 1, false));
        b.open(QStringLiteral("daybook"));
        auto *tabs = b.screen->findChild<QTabBar *>(QStringLiteral("Accounting tabs"));
        QVERIFY(tabs);
        // A real mouse click at the centre of tab 1's rectangle, so the path goes through the tab
        // bar as a user's tap does, rather than through setCurrentIndex.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(b.state()->tabIndex(), 1);
        QStringList shown;
        // Alert cards are QFrames named accountingAlert; all of their labels are gathered so the
        // title and the message can be found in any order.
        for (const QFrame *card : b.screen->findChildren<QFrame *>(QStringLiteral("accountingAlert"))) {
            for (const QLabel *label : card->findChildren<QLabel *>())
                shown << label->text();
        }
        QVERIFY2(shown.contains(QStringLiteral("Trial balance mismatch")), qPrintable(shown.join(u" | ")));
        QVERIFY2(shown.contains(AmountRangeError().text()), qPrintable(shown.join(u" | ")));
    }

    void noEntriesAlertOnlyOnTheDayBook()
    {
        Books b(false);
        b.server.onJson("GET", kOverview, overviewJson());
        b.server.onJson("GET", kDayBook, dayBookJson(Json::array(), 0, false));
        b.open();
        // An empty day book raises exactly this one alert and shows its own empty view.
        QCOMPARE(b.alertTitles(), QStringList{"No day-book entries"});
        QVERIFY(b.screen->findChild<ErrorView *>(QStringLiteral("dayBookEmpty"))->isVisible());
        b.screen->tabBar()->setCurrentIndex(1);
        // On the trial tab the same state holds no alerts, so the no-entries alert belongs only to
        // the day-book tab.
        QCOMPARE(b.alertTitles(), QStringList{});
    }

    // ---- day book ----
    void scrolledNearTheEndAsksForPageTwoOnce()
    {
        Books b(false);
        b.server.onJson("GET", kOverview, overviewJson());
        // 200 entries, with page 2 held back 400 ms so the scrolls and near-end calls below all
        // land while it is in flight.
        servePages(b.server, 200, {{2, 400}});
        b.open();
        // 80 rows, the first page, with more reported.
        QCOMPARE(b.state()->dayBookRows().size(), 80);
        QVERIFY(b.state()->dayBook()->hasMore);
        QScrollBar *bar = b.screen->dayBookList()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        // Two scroll moves and then two direct near-end calls all come while page 2 is
        // outstanding; at most one request for it may go out.
        bar->setValue(bar->maximum() - 100);
        bar->setValue(bar->maximum());
        b.state()->onDayBookNearEnd();
        b.state()->onDayBookNearEnd();
        QTRY_VERIFY(b.state()->dayBookRows().size() >= 160);
        int pageTwo = 0;
        // Counts requests whose query ends with page 2 at size 80; exactly one is expected.
        for (const StubRequest &r : b.server.requestsTo(kDayBook))
            pageTwo += r.query.endsWith(QStringLiteral("&page=2&pageSize=80"));
        QCOMPARE(pageTwo, 1);
    }

    // Scrolled to the end of two day-book pages, the user changes the type or presses F5: the list
    // is back at its top before page 1 comes, and only page 1 is asked for.
    void reloadFromTheEndStartsAtTheTop_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("type") << "type";
        QTest::newRow("F5") << "F5";
    }
    void reloadFromTheEndStartsAtTheTop()
    {
        QFETCH(QString, how);
        Books b(false);
        b.server.onJson("GET", kOverview, overviewJson());
        // 160 entries make exactly two pages of 80, so page 2 reports hasMore false and no third
        // page is ever due.
        servePages(b.server, 160);
        b.open();
        ReportListView *list = b.screen->dayBookList();
        QScrollBar *bar = list->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        // Scrolling to the end makes the second day-book request, for page 2.
        bar->setValue(bar->maximum());
        QVERIFY(b.server.waitForRequests(kDayBook, 2));
        QTRY_COMPARE(b.state()->dayBookRows().size(), 160);
        // Scrolls to the new end after page 2 is applied, so the reload starts from a non-zero
        // position.
        bar->setValue(bar->maximum());
        QVERIFY(bar->value() > 0);

        if (how == u"type") {
            auto *type = b.screen->findChild<QComboBox *>(QStringLiteral("Type"));
            const int expense = type->findData(QStringLiteral("expense"));
            type->setCurrentIndex(expense);
            emit type->activated(expense);
        } else {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_F5);
        }
        // Checked straight after the trigger, before any reply: the list goes back to its top at
        // once.
        QCOMPARE(bar->value(), 0);
        QVERIFY(b.server.waitForRequests(kDayBook, 3));
        // The third request is for page 1, not page 3.
        QCOMPARE(queryOf(b.server.lastTo(kDayBook)).queryItemValue(QStringLiteral("page")), QStringLiteral("1"));
        b.settle();
        // 80 rows, the single first page, replace the 160 that were shown.
        QCOMPARE(b.state()->dayBookRows().size(), 80);
        // The list's own check for its end runs on the turn after its layout; one more turn after it.
        list->doItemsLayout();
        bool turned = false;
        QTimer::singleShot(0, b.screen.get(), [&turned] { turned = true; });
        QTRY_VERIFY(turned);
        QCOMPARE(bar->value(), 0);
        // Still three requests: the list sitting at its top did not ask for another page.
        QCOMPARE(b.server.countTo(kDayBook), 3);
        QVERIFY(!b.state()->isLoadingMore());
    }

    void typeChangeDropsAFurtherPageInFlight()
    {
        Books b(false);
        b.server.onJson("GET", kOverview, overviewJson());
        // 400 entries, with page 3 held back 500 ms so it is still in flight when the type
        // changes.
        servePages(b.server, 400, {{3, 500}});
        b.open();
        b.state()->loadMoreDayBook();
        // Waits until page 2 is applied before asking for page 3.
        QTRY_COMPARE(b.state()->dayBookPage(), 2);
        b.state()->loadMoreDayBook();
        // Three requests: page 1 at open, page 2, and page 3, now in flight.
        QVERIFY(b.server.waitForRequests(kDayBook, 3));
        b.state()->setDayBookType(QStringLiteral("expense"));
        b.settle();
        QVERIFY(waitForClientIdle());
        // 80 rows and page 1: page 3's late reply, fetched under type all, is dropped rather than
        // appended to the expense list.
        QCOMPARE(b.state()->dayBookRows().size(), 80);
        QCOMPARE(b.state()->dayBookPage(), 1);
        // The first row's type echoes expense, so these rows come from the new request.
        QCOMPARE(b.state()->dayBookRows().first().voucherType, QStringLiteral("expense"));
        QVERIFY(!b.state()->isLoadingMore());
    }

    void failedFurtherPageKeepsRowsAndToasts()
    {
        Books b(false);
        b.server.onJson("GET", kOverview, overviewJson());
        // Page 2 answers 500 with a message; page 1 succeeds.
        servePages(b.server, 200, {}, 2);
        b.open();
        b.state()->loadMoreDayBook();
        // The server's message appears as a snack bar rather than the error view, and the 80 rows
        // already loaded stay.
        QTRY_COMPARE(snackText(b.screen.get()), QStringLiteral("Day book page failed"));
        QCOMPARE(b.state()->dayBookRows().size(), 80);
        QVERIFY(!b.state()->isLoadingMore());
    }

    void openVoucher_data()
    {
        // Rows vary the entry's source type and reference. The capitalised Voucher with reference
        // 12 opens; a zero or absent reference, or a payment source with reference 12, offers no
        // Open Voucher button.
        QTest::addColumn<QString>("sourceType");
        QTest::addColumn<qint64>("referenceId"); // -1: absent
        QTest::addColumn<bool>("opens");
        QTest::newRow("Voucher 12") << "Voucher" << qint64(12) << true;
        QTest::newRow("reference 0") << "voucher" << qint64(0) << false;
        QTest::newRow("reference absent") << "voucher" << qint64(-1) << false;
        QTest::newRow("payment") << "payment" << qint64(12) << false;
    }
    void openVoucher()
    {
        QFETCH(QString, sourceType);
        QFETCH(qint64, referenceId);
        QFETCH(bool, opens);
        Books b(false);
        b.server.onJson("GET", kOverview, overviewJson());
        // -1 in the row becomes nullopt, so the fixture builds the entry without a reference.
        b.server.onJson("GET", kDayBook,
                        dayBookJson(Json::array({entry(1, sourceType.toStdString(),
                                                       referenceId < 0 ? std::nullopt : std::optional(referenceId))}),
                                    1, false));
        b.open();
        const AccountingDayBookItem row = b.state()->dayBookRows().first();
        // openVoucherId is static and is checked on the row the state holds; the sheet's button
        // must appear exactly when it has a value.
        QCOMPARE(AccountingReportsScreenState::openVoucherId(row).has_value(), opens);
        b.screen->showDayBookDetails(0);
        BottomSheet *sheet = BottomSheet::current(b.screen.get());
        QVERIFY(sheet);
        auto *open = sheet->content()->findChild<QPushButton *>(QStringLiteral("Open Voucher"));
        QCOMPARE(open != nullptr, opens);
        if (open) {
            QVERIFY_ACCESSIBLE(sheet);
            open->click();
            // Opening calls the sale callback with the reference id, recorded as sale 12.
            QCOMPARE(b.recorded.opened, QStringList{"sale 12"});
        }
    }

    void summariesAndDetailsTexts()
    {
        Books b(false);
        Json summaries = Json::array();
        // Seven summaries of type sale, labelled Kind 1 to Kind 7, with amounts 10 to 70.
        for (int i = 1; i <= 7; ++i)
            summaries.push_back(Json{{"type", "sale"}, {"label", "Kind " + std::to_string(i)}, {"amount", i * 10.0}});
        b.server.onJson("GET", kOverview, overviewJson());
        // totalCount 1 with the summaries and no items yet; the single item is set just below.
        Json summaryReply = dayBookJson(Json::array(), 1, false, summaries);
        {
            // An empty voucher number and label.
            Json e = entry(1, "voucher", 5, "");
            e["voucherNo"] = "";
            summaryReply["items"] = Json::array({e});
        }
        b.server.onJson("GET", kDayBook, summaryReply);
        b.open();
        QStringList cards;
        for (QWidget *w : b.screen->findChildren<QWidget *>(QStringLiteral("summaryCard")))
            if (w->isVisibleTo(b.screen.get()))
                cards << w->accessibleName();
        // A Total card and the first five summaries are visible, so Kind 6 and Kind 7 are not;
        // visibility is judged relative to the screen.
        QCOMPARE(cards, (QStringList{"Total", "Kind 1", "Kind 2", "Kind 3", "Kind 4", "Kind 5"}));
        b.screen->showDayBookDetails(0);
        QWidget *content = BottomSheet::current(b.screen.get())->content();
        QCOMPARE(content->findChild<QLabel *>(QStringLiteral("detailsTitle"))->text(),
                 QStringLiteral("Day Book Entry"));
        // An empty voucher number shows as a dash, and the reference shows as its number.
        QCOMPARE(content->findChild<QLabel *>(QStringLiteral("Voucher No value"))->text(), QStringLiteral("-"));
        QCOMPARE(content->findChild<QLabel *>(QStringLiteral("Reference value"))->text(), QStringLiteral("5"));
    }

    void cardsBelowNineHundredTableFrom()
    {
        Books b;
        // The width threshold is 900 + 24 of screen width: one pixel less gives cards, and the
        // delegate switches to the wide table once the screen is resized to the threshold.
        b.open(QStringLiteral("daybook"), 899 + 24);
        QTRY_VERIFY(!b.screen->dayBookDelegate()->isWide());
        b.screen->resize(900 + 24, 900);
        QTRY_VERIFY(b.screen->dayBookDelegate()->isWide());
        QVERIFY_ACCESSIBLE(b.screen.get());
    }

    // The day book's table shows a voucher number of up to sixteen characters whole from the width
    // it starts at; the name and the narration give way.
    void dayBookTableShowsVoucherNumbersWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("where the table starts") << 900 + 24;
        QTest::newRow("1000") << 1000;
        QTest::newRow("1366") << 1366;
    }
    void dayBookTableShowsVoucherNumbersWhole()
    {
        QFETCH(int, width);
        // Sixteen-character numbers, the longest the table is expected to show whole.
        const QStringList numbers{QStringLiteral("HLT/2026-27/0001"), QStringLiteral("INV/25-26/000123"),
                                  QStringLiteral("PUR/2026-27/9999")};
        Json items = Json::array();
        for (int i = 0; i < numbers.size(); ++i)
            items.push_back(
                reportfixtures::daybook::entry(i + 1, "voucher", std::nullopt, "Sale", numbers[i].toStdString()));
        Books b(false);
        b.server.onJson("GET", kOverview, overviewJson());
        b.server.onJson("GET", kDayBook, dayBookJson(items, numbers.size(), false));
        b.open(QStringLiteral("daybook"), width);
        QCOMPARE(b.screen->width(), width);
        QTRY_VERIFY(b.screen->dayBookDelegate()->isWide());
        QTRY_COMPARE(b.state()->dayBookRows().size(), numbers.size());
        // Flushes posted layout and paint events before the painted text is read.
        QCoreApplication::sendPostedEvents();
        // Collects the strings the viewport draws; an elided number would not match whole.
        const QStringList painted = paintedTexts(b.screen->dayBookList()->viewport());
        for (const QString &number : numbers)
            QVERIFY2(painted.contains(number), qPrintable(painted.join(u'\n')));
    }

    // The wide table's titles are a header view over the day book's own model; each section stands
    // exactly over the column the rows paint, at any width, and the CSV has the same columns.
    void dayBookHeaderLinesUpWithCellsAndCsv()
    {
        Books b;
        b.open(QStringLiteral("daybook"), 1200);
        ReportTableHeader *header = b.screen->dayBookHeader();
        QTRY_VERIFY(header->isVisible());
        QHeaderView *view = header->view();
        QAbstractItemModel *model = b.state()->dayBookModel();
        // The header view sits on the list's own model, so its titles are the model's horizontal
        // header data.
        QCOMPARE(view->model(), model);
        QStringList titles;
        // Hidden sections are skipped; the visible titles must be exactly these six, in this
        // order.
        for (int i = 0; i < view->count(); ++i)
            if (!view->isSectionHidden(i))
                titles << model->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"Date", "Type", "Voucher No", "Name", "Narration", "Amount"}));
        QCOMPARE(header->accessibleName(), titles.join(QStringLiteral(", ")));
        // The CSV export's header row matches the visible titles joined by commas.
        const QString csv = accountingexport::csv(QStringLiteral("daybook"), std::nullopt, b.state()->dayBookRows());
        QCOMPARE(csv.section(u'\n', 0, 0), titles.join(u','));
        // Section 0 is hidden and the six visible titles are sections 1 to 6, so column 6 is
        // Amount, right-aligned and vertically centred.
        QCOMPARE(model->index(0, 6).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

        ReportListView *list = b.screen->dayBookList();
        // At each of three widths, the header first follows the viewport's width; then each
        // visible section must start at the x where the row paints that column and be just as
        // wide.
        for (int width : {1200, 960, 1500}) {
            b.screen->resize(width, 900);
            QTRY_COMPARE(view->width(), list->viewport()->width());
            const QRect row = list->visualRect(model->index(0, 0));
            // tableWidths gives the painted column widths for a row width; the sections are offset
            // by one because section 0 is hidden.
            const QList<int> painted = dayBookColumns().tableWidths(row.width());
            // Positions are compared in global coordinates because the header and the list's
            // viewport are separate widgets.
            int x = list->viewport()->mapToGlobal(row.topLeft()).x();
            for (int i = 0; i < painted.size(); ++i) {
                QCOMPARE(view->mapToGlobal(QPoint(view->sectionViewportPosition(i + 1), 0)).x(), x);
                QCOMPARE(view->sectionSize(i + 1), painted[i]);
                x += painted[i];
            }
        }
        // Checks the model's structural consistency and reports any breach through QtTest.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // Below the wide width the rows are cards and the header goes.
        b.screen->resize(800, 900);
        // At 800 the delegate is on the card side and the header hides.
        QTRY_VERIFY(!header->isVisible());
    }

    // ---- trial balance, profit and loss, balance sheet ----
    void drillDown_data()
    {
        // Each row puts one equity line with this label on the balance sheet, next to a bank
        // account named " Main Bank", and gives the recorded text a tap should produce, or empty
        // for a line that is not tappable. Blanks around a label and letter case do not matter.
        // Net Sales and Net Purchase open their reports, Customer and Creditor lines open dues of
        // that type, and the bank's name or its overdraft opens cash-bank, while a loan against
        // the bank, sundry debtors and a longer label starting with Net Sales stay plain.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("opens");
        QTest::newRow("net sales with blanks") << " Net Sales "
                                               << "report sale";
        QTest::newRow("net purchase") << "Net Purchase"
                                      << "report purchase";
        QTest::newRow("customer advance") << "Customer Advance"
                                          << "dues Customer";
        QTest::newRow("creditor payable") << "Creditor Payable"
                                          << "dues Creditor";
        QTest::newRow("overdraft") << "main bank overdraft"
                                   << "cash-bank";
        QTest::newRow("bank by name") << "MAIN BANK"
                                      << "cash-bank";
        QTest::newRow("bank loan") << "Main Bank Loan"
                                   << "";
        QTest::newRow("sundry debtors") << "Sundry Debtors"
                                        << "";
        QTest::newRow("longer label") << "Net Sales Tax"
                                      << "";
    }
    void drillDown()
    {
        QFETCH(QString, label);
        QFETCH(QString, opens);
        Books b(false);
        Json o = overviewJson(1, 1, 1,
                              Json::array(
                                  {Json{{"scope", "bank"}, {"accountName", " Main Bank"}, {"closingBalance", 10.0}}}));
        o["equityItems"] = Json::array({Json{{"label", label.toStdString()}, {"amount", 10.0}}});
        b.server.onJson("GET", kOverview, o);
        b.server.onJson("GET", kDayBook, dayBookJson(Json::array(), 0, false));
        b.open(QStringLiteral("balance"));
        // Lines are TapFrames named by their label as given, blanks included.
        auto *line = b.screen->findChild<TapFrame *>(label);
        QVERIFY(line);
        QCOMPARE(line->isTappable(), !opens.isEmpty());
        // Clicking a plain line records nothing.
        line->click();
        QCOMPARE(b.recorded.opened, opens.isEmpty() ? QStringList{} : QStringList{opens});
    }

    void lineColour_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QColor>("colour");
        // Sales Return and a positive Net Loss take the warning tone, a negative Net Profit takes
        // danger, Gross Profit success and Closing Stock accentDeep, so the tone depends on both
        // the label and the sign.
        QTest::newRow("sales return") << "Sales Return" << 300.0 << AppColors::color(AppColors::warning);
        QTest::newRow("net loss positive") << "Net Loss" << 300.0 << AppColors::color(AppColors::warning);
        QTest::newRow("net profit negative") << "Net Profit" << -500.0 << AppColors::color(AppColors::danger);
        QTest::newRow("gross profit") << "Gross Profit" << 1200.0 << AppColors::color(AppColors::success);
        QTest::newRow("closing stock") << "Closing Stock" << 300.0 << AppColors::color(AppColors::accentDeep);
    }
    void lineColour()
    {
        QFETCH(QString, label);
        QFETCH(double, amount);
        QFETCH(QColor, colour);
        // lineTone is static, so the colour is checked without a screen.
        QCOMPARE(AppColors::of(AccountingReportsScreenState::lineTone(label, amount)), colour);
    }

    void trialAmountsAndEmptySection()
    {
        Books b(false);
        Json o = overviewJson();
        // Sundry Debtors has a zero debit and a credit; Round Off has a debit of 0.004, under half
        // a paisa.
        o["trialBalance"] = Json::array(
            {Json{{"accountName", "Sundry Debtors"}, {"groupName", "Assets"}, {"debit", 0}, {"credit", 250.5}},
             Json{{"accountName", "Round Off"}, {"groupName", "Expense"}, {"debit", 0.004}, {"credit", 0}}});
        // No equity lines, so that section of the balance sheet is empty.
        o["equityItems"] = Json::array();
        b.server.onJson("GET", kOverview, o);
        b.server.onJson("GET", kDayBook, dayBookJson(Json::array(), 0, false));
        b.open(QStringLiteral("trial"));
        auto *debtors = b.screen->findChild<TapFrame *>(QStringLiteral("Sundry Debtors"));
        // A zero debit shows as a dash, while 0.004 shows as ₹0.00: only an exact zero becomes a
        // dash.
        QCOMPARE(debtors->findChild<QLabel *>(QStringLiteral("debit"))->text(), QStringLiteral("-"));
        QCOMPARE(debtors->findChild<QLabel *>(QStringLiteral("credit"))->text(), QStringLiteral("₹250.50"));
        // Sundry Debtors does not drill down.
        QVERIFY(!debtors->isTappable());
        auto *roundOff = b.screen->findChild<TapFrame *>(QStringLiteral("Round Off"));
        QCOMPARE(roundOff->findChild<QLabel *>(QStringLiteral("debit"))->text(), QStringLiteral("₹0.00"));
        QVERIFY_ACCESSIBLE(b.screen.get());
        b.screen->tabBar()->setCurrentIndex(3);
        // The empty equity section is found by name on the balance sheet and holds a No entry
        // label.
        QWidget *equity = b.screen->findChild<QWidget *>(QStringLiteral("Equity_section"));
        QVERIFY(equity);
        bool noEntry = false;
        for (QLabel *l : equity->findChildren<QLabel *>())
            noEntry = noEntry || l->text() == u"No entry";
        QVERIFY(noEntry);
        QVERIFY_ACCESSIBLE(b.screen.get());
    }

    // The trial balance reads as a table on a laptop and on a full-HD screen: titles over the two
    // amount columns, and every row's amounts right-aligned on its title's right edge whether or
    // not the row drills down.
    void trialColumnsStandUnderTheirTitles_data()
    {
        QTest::addColumn<QSize>("window");
        // Each window size is the usable area of the screen size in the row's name.
        QTest::newRow("1366x768") << QSize(1200, 688);
        QTest::newRow("1920x1080") << QSize(1920, 1040);
    }
    void trialColumnsStandUnderTheirTitles()
    {
        QFETCH(QSize, window);
        Books b(false);
        Json o = overviewJson();
        o["trialBalance"] = Json::array(
            {Json{{"accountName", "Customer Receivable"},
                  {"groupName", "Current Assets"},
                  {"debit", 11300.5},
                  {"credit", 0}},
             Json{{"accountName", "Rent Paid For The Godown At Peenya Industrial Area"},
                  {"groupName", "Indirect Expenses"},
                  {"debit", 45000.0},
                  {"credit", 0},
                  {"note", "Paid by cheque to the landlord"}},
             Json{{"accountName", "Sundry Debtors"}, {"groupName", "Assets"}, {"debit", 0}, {"credit", 1250000.75}}});
        b.server.onJson("GET", kOverview, o);
        b.server.onJson("GET", kDayBook, dayBookJson(Json::array(), 0, false));
        // open() takes only a width; resize then sets the row's height too.
        b.open(QStringLiteral("trial"), window.width());
        b.screen->resize(window);
        QCoreApplication::sendPostedEvents();
        auto *tab = b.screen->findChild<QScrollArea *>(QStringLiteral("Trial Balance"));
        QVERIFY(tab);
        auto *heading = tab->findChild<QWidget *>(QStringLiteral("trialHeading"));
        QVERIFY(heading);
        QTRY_VERIFY(heading->isVisible());
        // x of a widget's right edge, in the screen's coordinates, so labels in different rows can
        // be compared.
        const auto rightEdge = [&](QWidget *w) { return w->mapTo(b.screen.get(), QPoint(w->width(), 0)).x(); };
        // Gives the right edge of a visible, right-aligned label with the given object name, or -1
        // otherwise, so a missing, hidden or misaligned label fails the comparisons below.
        const auto columnOf = [&](QWidget *row, const char *name) {
            auto *label = row->findChild<QLabel *>(QString::fromLatin1(name));
            return label && label->isVisible() && (label->alignment() & Qt::AlignRight) ? rightEdge(label) : -1;
        };
        QStringList titles;
        for (QLabel *l : heading->findChildren<QLabel *>())
            titles << l->text();
        QVERIFY2(titles.contains(u"Debit"_s) && titles.contains(u"Credit"_s), qPrintable(titles.join(u", ")));
        const int debit = columnOf(heading, "debit");
        const int credit = columnOf(heading, "credit");
        // Both columns are found, with credit to the right of debit.
        QVERIFY(debit > 0 && credit > debit);
        // The heading sits above the rows it titles.
        QVERIFY(heading->mapTo(b.screen.get(), QPoint(0, 0)).y()
                < tab->findChild<TapFrame *>(u"Sundry Debtors"_s)->mapTo(b.screen.get(), QPoint(0, 0)).y());
        // The long account name with a note must not push its amounts out of line with the titles.
        for (const QString &account :
             {u"Customer Receivable"_s, u"Rent Paid For The Godown At Peenya Industrial Area"_s, u"Sundry Debtors"_s}) {
            auto *row = tab->findChild<TapFrame *>(account);
            QVERIFY(row);
            QCOMPARE(columnOf(row, "debit"), debit);
            QCOMPARE(columnOf(row, "credit"), credit);
        }
        // One row that drills down and one that does not, so both kinds of row are covered.
        QVERIFY(tab->findChild<TapFrame *>(u"Customer Receivable"_s)->isTappable());
        QVERIFY(!tab->findChild<TapFrame *>(u"Sundry Debtors"_s)->isTappable());
    }

    // The profit and loss and the balance sheet read as tables too: titles over their columns, and
    // every amount in one column whether or not its row drills down.
    void linesStandUnderTheirTitles_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("window");
        // Four rows: the profit and balance tabs, each at two window sizes; title is the object
        // name of that tab's scroll area.
        for (const auto &[tab, title] : {std::pair{"profit", "Profit & Loss"}, std::pair{"balance", "Balance Sheet"}}) {
            QTest::addRow("%s at 1366x768", tab)
                << QString::fromLatin1(tab) << QString::fromLatin1(title) << QSize(1366, 688);
            QTest::addRow("%s at 1920x1080", tab)
                << QString::fromLatin1(tab) << QString::fromLatin1(title) << QSize(1920, 1040);
        }
    }
    void linesStandUnderTheirTitles()
    {
        QFETCH(QString, tab);
        QFETCH(QString, title);
        QFETCH(QSize, window);
        Books b(false);
        Json o = overviewJson();
        // Net Sales and Customer Receivable drill down; the rest do not.
        o["profitLoss"] = Json::array({Json{{"label", "Net Sales"}, {"amount", 1250000.75}},
                                       Json{{"label", "Rent"}, {"amount", 45000.0}, {"note", "Godown"}},
                                       Json{{"label", "Net Profit"}, {"amount", 1234.5}}});
        o["assetItems"] = Json::array({Json{{"label", "Customer Receivable"}, {"amount", 11300.5}},
                                       Json{{"label", "Furniture"}, {"amount", 250000.0}, {"note", "At cost"}}});
        b.server.onJson("GET", kOverview, o);
        b.server.onJson("GET", kDayBook, dayBookJson(Json::array(), 0, false));
        b.open(tab, window.width());
        b.screen->resize(window);
        QCoreApplication::sendPostedEvents();
        auto *page = b.screen->findChild<QScrollArea *>(title);
        QVERIFY(page);
        QTRY_VERIFY(page->isVisible());
        const auto rightEdge = [&](QWidget *w) { return w->mapTo(b.screen.get(), QPoint(w->width(), 0)).x(); };
        QList<QLabel *> titles;
        // Titles are visible labels named amount whose text is Amount, searched only within this
        // tab's page.
        for (QLabel *l : page->findChildren<QLabel *>(QStringLiteral("amount")))
            if (l->isVisible() && l->text() == u"Amount"_s)
                titles << l;
        QVERIFY(!titles.isEmpty());
        const int column = rightEdge(titles.first());
        bool tappable = false, plain = false;
        // Every lineAmount label must be right-aligned at the first title's right edge; its parent
        // TapFrame is noted as tappable or plain.
        for (QLabel *amount : page->findChildren<QLabel *>(QStringLiteral("lineAmount"))) {
            QVERIFY(amount->alignment() & Qt::AlignRight);
            QCOMPARE(rightEdge(amount), column);
            auto *row = qobject_cast<TapFrame *>(amount->parentWidget());
            QVERIFY(row);
            (row->isTappable() ? tappable : plain) = true;
        }
        // Both kinds must be present, so the alignment holds for rows that drill down and rows
        // that do not.
        QVERIFY(tappable && plain);
        for (QLabel *t : std::as_const(titles)) {
            QCOMPARE(rightEdge(t), column);
            auto *heading = t->parentWidget();
            // The heading stands above the rows it titles.
            for (TapFrame *row :
                 heading->parentWidget()->findChildren<TapFrame *>(QString(), Qt::FindDirectChildrenOnly))
                QVERIFY(heading->y() < row->y());
        }
    }

    // ---- exports ----
    void csvBytes()
    {
        // The name holds double quotes and the narration a comma, so the CSV's quoting and
        // escaping are both exercised.
        Json e = entry(12, "voucher", 12, "Sale", "S-12");
        e["name"] = "Asha \"AT\" Traders";
        e["narration"] = "Cash, till 2";
        e["amount"] = 1234.5;
        const auto rows = QList<AccountingDayBookItem>{AccountingDayBookItem::fromJson(e)};
        const auto overview = std::optional(AccountingOverviewResponse::fromJson(overviewJson()));
        // Every field is quoted, inner quotes are doubled and the amount has two decimals; the CSV
        // date carries the time.
        QCOMPARE(
            accountingexport::csv(QStringLiteral("daybook"), overview, rows),
            QStringLiteral(
                "Date,Type,Voucher No,Name,Narration,Amount\n"
                "\"05 Apr 2025, 02:30 PM\",\"Sale\",\"S-12\",\"Asha \"\"AT\"\" Traders\",\"Cash, till 2\",\"1234.50\"\n"));
        // The trial CSV has group, account, note and both amounts, with a zero credit written as
        // 0.00.
        QCOMPARE(accountingexport::csv(QStringLiteral("trial"), overview, {}),
                 QStringLiteral(
                     "Group,Account,Note,Debit,Credit\n\"Cash-in-hand\",\"Cash\",\"\",\"11300.50\",\"0.00\"\n"));
        // The balance CSV lists asset, then liability, then equity lines, with the negative
        // liability kept signed.
        QCOMPARE(accountingexport::csv(QStringLiteral("balance"), overview, {}),
                 QStringLiteral("Section,Label,Amount,Note\n"
                                "\"Asset\",\"Cash\",\"11300.50\",\"Cash-in-hand\"\n"
                                "\"Liability\",\"GST Payable\",\"-0.25\",\"\"\n"
                                "\"Equity\",\"Net Profit\",\"1234.50\",\"\"\n"));
        // With no overview, the profit CSV is only its header line.
        QCOMPARE(accountingexport::csv(QStringLiteral("profit"), std::nullopt, {}),
                 QStringLiteral("Label,Amount,Note\n"));
    }

    void dayBookExportFetchesEveryRowOnce()
    {
        Books b(false);
        b.server.onJson("GET", kOverview, overviewJson());
        // 150 entries: the screen holds page 1 of 80, and the export makes its own fetch.
        servePages(b.server, 150);
        b.open();
        QCOMPARE(b.state()->dayBookRows().size(), 80);
        b.server.clearRequests();
        b.screen->exportTab(QStringLiteral("csv"));
        QTRY_COMPARE(b.fakes.share->shared.size(), 1);
        const QList<StubRequest> asked = b.server.requestsTo(kDayBook);
        QCOMPARE(asked.size(), 1);
        // One request at page size 200, which covers all 150 entries in one page.
        QCOMPARE(asked.first().query,
                 QStringLiteral(
                     "companyId=1&branchId=1&from=2025-04-01&to=2025-04-30&type=all&search&page=1&pageSize=200"));
        const FakeShareService::File file = b.fakes.share->shared.first().file;
        // The file name is Accounting-, the tab key, and the from and to dates.
        QCOMPARE(file.fileName, QStringLiteral("Accounting-daybook-2025-04-01-2025-04-30.csv"));
        QCOMPARE(file.mimeType, QStringLiteral("text/csv"));
        const QStringList lines = QString::fromUtf8(file.bytes).split(u'\n', Qt::SkipEmptyParts);
        // 151 lines: a header and 150 rows.
        QCOMPARE(lines.size(), 151);
        QVERIFY(lines.at(1).contains(QStringLiteral("\"S-1\"")));
        QVERIFY(lines.at(150).contains(QStringLiteral("\"S-150\"")));
        // The export's rows do not replace the list's.
        QCOMPARE(b.state()->dayBookRows().size(), 80); // the rows on screen stay as they were
    }

    void allRowsLoadedExportAsksNothing()
    {
        Books b(false);
        b.server.onJson("GET", kOverview, overviewJson());
        // 35 entries fit in the first page of 80, so hasMore is false and the export uses the rows
        // already loaded.
        servePages(b.server, 35);
        b.open();
        b.server.clearRequests();
        b.screen->exportTab(QStringLiteral("csv"));
        QTRY_COMPARE(b.fakes.share->shared.size(), 1);
        QCOMPARE(b.server.requests().size(), 0);
        // 36 newlines: the header and 35 rows, each ending in one.
        QCOMPARE(QString::fromUtf8(b.sharedBytes()).count(u'\n'), 36);
    }

    void failedExportPageSharesNothing()
    {
        Books b(false);
        b.server.onJson("GET", kOverview, overviewJson());
        servePages(b.server, 300);
        b.open();
        // With 300 entries and exports paged at 200, page 2 is needed; swapping the handler after
        // open() makes only the export's fetch fail.
        servePages(b.server, 300, {}, 2); // page 2 of 200 fails
        b.screen->exportTab(QStringLiteral("pdf"));
        // The server's message follows a fixed prefix, and nothing is shared.
        QTRY_COMPARE(snackText(b.screen.get()),
                     QStringLiteral("Export stopped, no file was written: Day book page failed"));
        QTRY_VERIFY(!b.screen->isExporting());
        QCOMPARE(b.fakes.share->shared.size(), 0);
    }

    void printTwiceOpensOneDialog()
    {
        Books b(false);
        b.server.onJson("GET", kOverview, overviewJson());
        servePages(b.server, 150);
        b.open();
        servePages(b.server, 150, {{1, 300}}); // the export's fetch takes a while
        b.server.clearRequests();
        b.screen->exportTab(QStringLiteral("print"));
        // The second call comes while the first export is still fetching; one print job and one
        // request show it was ignored.
        b.screen->exportTab(QStringLiteral("print"));
        QTRY_VERIFY(!b.screen->isExporting());
        QCOMPARE(b.fakes.pdfPrint->jobs.size(), 1);
        QCOMPARE(b.server.countTo(kDayBook), 1);
        // The print job is named as the PDF file would be.
        QCOMPARE(b.fakes.pdfPrint->jobs.first().name, QStringLiteral("Accounting-daybook-2025-04-01-2025-04-30.pdf"));
    }

    void pdfTexts()
    {
        const auto overview = std::optional(AccountingOverviewResponse::fromJson(overviewJson()));
        // The trial export is built without a company name.
        const QByteArray trial = accountingexport::pdf(QStringLiteral("trial"), overview, {}, QString(),
                                                       QDate(2025, 4, 1), QDate(2025, 4, 30));
        const QSizeF page = pdfPageSize(trial);
        // The page is wider than it is tall, checked to within one point of each size.
        QVERIFY(qAbs(page.width() - 841.89) < 1 && qAbs(page.height() - 595.28) < 1);
        const QString trialText = pdfTextSimplified(trial);
        QVERIFY2(trialText.startsWith(QStringLiteral("Company Trial Balance | 01 Apr 2025 - 30 Apr 2025")),
                 qPrintable(trialText));
        // The trial row prints group, account and both amounts with two decimals.
        QVERIFY(trialText.contains(QStringLiteral("Cash-in-hand Cash 11300.50 0.00")));

        const QString balance = pdfTextSimplified(accountingexport::pdf(QStringLiteral("balance"), overview, {},
                                                                        QStringLiteral("Shree Traders"),
                                                                        QDate(2025, 4, 1), QDate(2025, 4, 30)));
        // Assets, then liabilities, then equity, each heading followed by a Label column title, in
        // that order in the text.
        const qsizetype assets = balance.indexOf(QStringLiteral("Assets Label"));
        const qsizetype liabilities = balance.indexOf(QStringLiteral("Liabilities Label"));
        const qsizetype equity = balance.indexOf(QStringLiteral("Equity Label"));
        QVERIFY2(assets > 0 && liabilities > assets && equity > liabilities, qPrintable(balance));
        // The negative liability keeps its sign in the PDF as well.
        QVERIFY(balance.contains(QStringLiteral("GST Payable -0.25")));

        const auto rows = QList<AccountingDayBookItem>{AccountingDayBookItem::fromJson(entry(4))};
        const QString dayBook = pdfTextSimplified(accountingexport::pdf(QStringLiteral("daybook"), std::nullopt, rows,
                                                                        QStringLiteral("Shree Traders"),
                                                                        QDate(2025, 4, 1), QDate(2025, 4, 30)));
        // The day-book PDF shows the date without the time, unlike the CSV.
        QVERIFY2(dayBook.contains(QStringLiteral("05 Apr 2025 Sale S-4 Party 4")), qPrintable(dayBook));
        QVERIFY(!dayBook.contains(QStringLiteral("02:30")));
        QVERIFY(dayBook.contains(QStringLiteral("104.00")));
    }

    void exportKeepsThePeriodOfItsData()
    {
        Books b;
        b.open(QStringLiteral("trial"));
        // May is asked for but has not come yet: the export is still April's.
        b.server.enqueueJson("GET", kOverview, overviewJson(5, 5), 200, 800);
        b.state()->setDateRange(QDate(2025, 5, 1), QDate(2025, 5, 31));
        b.screen->exportTab(QStringLiteral("pdf"));
        QTRY_COMPARE(b.fakes.share->shared.size(), 1);
        // The file name and the heading carry April, the period of the data exported, not the
        // range just asked for.
        QCOMPARE(b.fakes.share->shared.last().file.fileName,
                 QStringLiteral("Accounting-trial-2025-04-01-2025-04-30.pdf"));
        QVERIFY(
            pdfTextSimplified(b.sharedBytes(0)).contains(QStringLiteral("Trial Balance | 01 Apr 2025 - 30 Apr 2025")));
        b.settle();
        // Once May's reply is applied, the next export is May's.
        QCOMPARE(b.state()->overview()->totalDebit, 5.0);
        b.screen->exportTab(QStringLiteral("csv"));
        QTRY_COMPARE(b.fakes.share->shared.size(), 2);
        QCOMPARE(b.fakes.share->shared.last().file.fileName,
                 QStringLiteral("Accounting-trial-2025-05-01-2025-05-31.csv"));

        // June fails: the file stays May's.
        b.server.enqueueJson("GET", kOverview, Json{{"message", "down"}}, 500);
        b.state()->setDateRange(QDate(2025, 6, 1), QDate(2025, 6, 30));
        QTRY_VERIFY(b.state()->error().has_value());
        b.screen->exportTab(QStringLiteral("csv"));
        QTRY_COMPARE(b.fakes.share->shared.size(), 3);
        QCOMPARE(b.fakes.share->shared.last().file.fileName,
                 QStringLiteral("Accounting-trial-2025-05-01-2025-05-31.csv"));
        // The third file's bytes equal May's CSV.
        QCOMPARE(b.sharedBytes(2), b.sharedBytes(1));

        // The day book keeps its own filters.
        b.screen->tabBar()->setCurrentIndex(0);
        // The export button is enabled on the day book even though the last overview load failed.
        QVERIFY(b.screen->findChild<ExportMenuButton *>()->isEnabled());
        b.screen->exportTab(QStringLiteral("csv"));
        QTRY_COMPARE(b.fakes.share->shared.size(), 4);
        // Named for 1 to 31 May, not June.
        QCOMPARE(b.fakes.share->shared.last().file.fileName,
                 QStringLiteral("Accounting-daybook-2025-05-01-2025-05-31.csv"));
    }
};

// Creates the application object the widgets need and runs every private slot; the moc include
// supplies the meta-object for this class, which is defined in a .cpp file.
QTEST_MAIN(TestAccountingReports)
#include "tst_accounting_reports.moc"
