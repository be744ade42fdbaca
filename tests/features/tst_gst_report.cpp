/*
 * Drives the GST report screen against a fake POS server and fake platform services, checking the
 * requests it sends, what it shows and the files it exports. `Fixture` builds a `GstReportScreen`
 * with a fixed clock, an in-memory preference store and a callback that records which invoices
 * were opened. Its constructor gives the report endpoint a default reply of three invoices; each
 * test then replaces that handler, queues replies or adds delays before opening. Tests act through
 * widgets or the screen's state and wait for requests, loads or exports to settle. They then
 * compare query strings, the saved workspace, visible or spoken texts, and the bytes handed to the
 * fake share and print services.
 */
#include "core/theme/app_theme.h"
#include "client_idle.h"
#include "accessibility_check.h"
#include "app/app_routes.h"
#include "app/app_test_support.h"
#include "core/platform/preference_store.h"
#include "core/services/workspace_prefs.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/gst_report/gst_invoice_row.h"
#include "features/gst_report/gst_report_export.h"
#include "features/gst_report/gst_report_screen.h"
#include "pdf_text.h"
#include "core/utils/formatters.h"
#include "shared/reports/date_pickers.h"
#include "shared/reports/export_progress.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_list_view.h"
#include "shared/widgets/snack_bar.h"
#include "report_fixtures.h"
#include "painted_rows.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTabBar>
#include <QUrlQuery>
#include <QBuffer>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QAbstractItemModelTester>
#include <QtTest>

namespace {

using reportfixtures::gst::invoice;
using reportfixtures::gst::invoices;

// The one endpoint every test stubs, counts and reads back; all report, page and export requests
// go to this path.
const QString kGst = QStringLiteral("/api/pos/accounting/gst-report");
// 13 December 2026, mid-morning: the default period is 1 to 13 December.
const QDateTime kNow(QDate(2026, 12, 13), QTime(10, 30));

// Only the invoice list, `hasMore` and `totalCount` vary between calls; the totals, buckets and
// HSN item are fixed. The first bucket label holds quotes and a comma, so the CSV test sees it
// quoted with the inner quotes doubled. The "Returns" bucket carries only a count and an amount,
// and its other figures export as 0.00. The HSN item's empty code shows as "HSN Not Set" on
// screen, "" in the CSV and "-" in the HSN PDF.
Json reply(const Json &items, bool hasMore, qint64 totalCount)
{
    return Json{{"totalCount", totalCount},
                {"hasMore", hasMore},
                {"totalTaxable", 1234.5},
                {"totalCgst", 111.11},
                {"totalSgst", 111.11},
                {"totalIgst", 0.0},
                {"totalGst", 222.22},
                {"totalInvoiceAmount", 1456.72},
                {"buckets",
                 Json::array({Json{{"label", "B2B \"Regd\", intra"},
                                   {"invoiceCount", 3},
                                   {"taxable", 1234.5},
                                   {"cgstAmount", 111.11},
                                   {"sgstAmount", 111.11},
                                   {"igstAmount", 0.0},
                                   {"gstTotal", 222.22},
                                   {"invoiceAmount", 1456.72}},
                              Json{{"label", "Returns"}, {"invoiceCount", 1}, {"invoiceAmount", -50.0}}})},
                {"hsnItems",
                 Json::array({Json{{"hsn", ""},
                                   {"gstRate", 18.0},
                                   {"invoiceCount", 1},
                                   {"quantity", 2.0},
                                   {"taxable", 100.0},
                                   {"cgstAmount", 9.0},
                                   {"sgstAmount", 9.0},
                                   {"igstAmount", 0.0},
                                   {"gstTotal", 18.0},
                                   {"invoiceAmount", 118.0}}})},
                {"items", items}};
}

// Reads one key from the request's query and returns an empty string when the key is absent or
// carries no value, as `search` does when nothing was typed.
QString queryValue(const StubRequest &r, const QString &key)
{
    return QUrlQuery(r.query).queryItemValue(key, QUrl::FullyDecoded);
}

// Answers page n of the export with pages[n - 1] (after delays[n - 1] ms when given): an export
// asks for several pages at once, and they may reach the server in any order.
void servePages(FakePosServer &server, const QString &path, const QList<Json> &pages, const QList<int> &delays = {})
{
    // The handler captures both lists by value, so the caller's lists may go out of scope before
    // the pages are asked for.
    server.onHandler("GET", path, [pages, delays](const StubRequest &r) {
        // A missing or non-numeric `page` gives 0 from `toInt()` and so falls into the 404 branch
        // below.
        const int n = queryValue(r, QStringLiteral("page")).toInt();
        if (n < 1 || n > pages.size())
            return jsonReply(Json{{"message", "No such page"}}, 404);
        // `QList::value` gives 0 for a page with no delay listed. With delays {0, 2000}, page 2
        // waits 2000 ms and page 3 has no wait.
        return jsonReply(pages[n - 1], 200, delays.value(n - 1));
    });
}

// Sorting makes the result independent of the order in which concurrent page requests reached the
// server. Requests for pages 3, 1 and 2 give {"1", "2", "3"}. Duplicates are kept, so a page asked
// twice shows twice.
QStringList pagesAsked(const QList<StubRequest> &asked)
{
    QList<int> pages;
    for (const StubRequest &r : asked)
        pages << queryValue(r, QStringLiteral("page")).toInt();
    // The sort is numeric, on the ints, before they become strings, so page 10 sorts after page 9.
    std::sort(pages.begin(), pages.end());
    QStringList out;
    for (const int p : pages)
        out << QString::number(p);
    return out;
}

// `screen` is held in a `unique_ptr` so a test can destroy it while a request is still in flight.
// `opened` collects every id the screen passes to its open-invoice callback, in order.
struct Fixture
{
    FakePosServer server;
    FakePlatform fakes;
    MemoryPreferenceStore prefs;
    QList<qint64> opened;
    std::unique_ptr<GstReportScreen> screen;

    // Three invoices, no further page and a total of 3: enough for every tab to fill without any
    // paging.
    Fixture() { server.onJson("GET", kGst, reply(invoices(3), false, 3)); }

    // With default `args` the screen restores the saved workspace; explicit values bypass it. With
    // `wait` the call returns only once the first load has neither loading nor refreshing under
    // way. Pass false to act while that first request is still open.
    void open(routeargs::GstReportArgs args = {}, bool wait = true)
    {
        // The clock lambda always returns `kNow`, so the default period is always 1 to 13 December
        // 2026 whatever the real date.
        screen = std::make_unique<GstReportScreen>(
            PosApi(server.baseUrl()), reportfixtures::books(), [this](qint64 id) { opened << id; }, args,
            fakes.platform(), [] { return kNow; }, &prefs);
        // The window is resized and shown before any check, because several checks read widgets'
        // visibility relative to the screen and painted geometry.
        screen->resize(900, 900);
        screen->show();
        if (wait)
            QTRY_VERIFY(!state()->report()->isLoading() && !state()->report()->isRefreshing());
    }
    GstReportScreenState *state() const { return screen->state(); }
    int requests() const { return server.countTo(kGst); }
    StubRequest last() const { return server.lastTo(kGst); }
    // Writes a purchase workspace on the invoices tab for April 2025, with times of day and a
    // search of "S-1". The opening test expects the times dropped from the query:
    // `from=2025-04-01` and `to=2025-04-30`.
    void saveWorkspace()
    {
        GstWorkspaceState w;
        w.scope = QStringLiteral("purchase");
        w.tab = QStringLiteral("invoices");
        w.from = DateTime(QDateTime(QDate(2025, 4, 1), QTime(9, 15)));
        w.to = DateTime(QDateTime(QDate(2025, 4, 30), QTime(18, 0)));
        w.search = QStringLiteral("S-1");
        WorkspacePrefs::saveGstWorkspace(reportfixtures::books(), w, &prefs);
    }
    std::optional<GstWorkspaceState> saved() const
    {
        // The loader takes a non-const store pointer, hence the `const_cast` in this const reader;
        // it returns no value when nothing has been saved.
        return WorkspacePrefs::loadGstWorkspace(reportfixtures::books(), const_cast<MemoryPreferenceStore *>(&prefs));
    }
    // Collects what a user can read: the texts of visible labels, plus the spoken texts of the
    // painted HSN rows.
    QStringList labelTexts() const
    {
        QStringList out;
        for (QLabel *l : screen->findChildren<QLabel *>())
            if (l->isVisibleTo(screen.get()))
                out << l->text();
        // The HSN cards are painted: their texts are read as a screen reader reads them.
        const ReportListView *hsn = screen->hsnList();
        // The HSN list is read only while it is visible, so on other tabs its rows do not leak
        // into the texts.
        if (hsn->isVisibleTo(screen.get())) {
            // Each row's text is split on ", " so a single figure such as "GST 18.00%" can be
            // looked up on its own.
            for (int row = 0; row < hsn->model()->rowCount(); ++row)
                out << hsn->model()->index(row, 0).data().toString().split(QStringLiteral(", "));
        }
        return out;
    }
    // Triggers the export menu's entry by its value: "csv", "pdf" or "print".
    void exportAs(const QString &value) const { screen->exportMenu()->entry(value)->trigger(); }
    // Moves the scroll bar to its end and also emits `nearEnd` directly. That way a page request
    // does not depend on the list noticing the scroll itself, except where a test wants that.
    void scrollToEnd() const
    {
        QScrollBar *bar = screen->invoiceList()->verticalScrollBar();
        bar->setValue(bar->maximum());
        emit screen->invoiceList()->nearEnd();
    }
};

// Sets only scope, tab and search; `from` and `to` are left unset.
routeargs::GstReportArgs args(const QString &scope, const QString &tab, const QString &search = {})
{
    routeargs::GstReportArgs a;
    a.scope = scope;
    a.tab = tab;
    a.search = search;
    return a;
}

} // namespace

class TestGstReport : public QObject
{
    Q_OBJECT

private slots:
    // ---- opening values and the saved workspace ----
    void plainOpeningRestoresTheSavedWorkspace()
    {
        Fixture t;
        t.saveWorkspace();
        t.open();
        // Opening issues exactly one request; restoring the workspace does not cause a second
        // load.
        QCOMPARE(t.requests(), 1);
        // The saved period goes out as plain dates, together with the saved scope and search, page
        // 1 and a page size of 60.
        QCOMPARE(
            t.server.requestsTo(kGst).first().query,
            QStringLiteral(
                "companyId=1&branchId=1&from=2025-04-01&to=2025-04-30&scope=purchase&search=S-1&page=1&pageSize=60"));
        // Tab index 2 is the invoices tab; the HSN tab is 1 and the summary tab is 0.
        QCOMPARE(t.screen->tabBar()->currentIndex(), 2);
        QCOMPARE(t.screen->searchField()->text(), QStringLiteral("S-1"));
        // The period line shows the dates and the scope in upper case.
        QVERIFY(t.screen->findChild<QLabel *>(QStringLiteral("periodLine"))->text()
                == QStringLiteral("01 Apr 2025 - 30 Apr 2025 | PURCHASE"));
        QVERIFY_ACCESSIBLE(t.screen.get());
    }

    // Any explicit value makes the screen ignore the whole saved workspace, not only the fields
    // given.
    void explicitValuesLeaveTheWorkspaceUnread()
    {
        Fixture t;
        t.saveWorkspace();
        routeargs::GstReportArgs a;
        a.from = DateTime::parseIso(u"2025-05-02");
        a.to = DateTime::parseIso(u"2025-05-03");
        t.open(a);
        // The unset scope falls back to "sale", and the empty search is sent as a bare `search`
        // key with no value.
        QCOMPARE(t.last().query,
                 QStringLiteral(
                     "companyId=1&branchId=1&from=2025-05-02&to=2025-05-03&scope=sale&search&page=1&pageSize=60"));
        // Without a tab in the arguments the screen opens on the summary tab.
        QCOMPARE(t.screen->tabBar()->currentIndex(), 0);
        QCOMPARE(t.screen->searchField()->text(), QString());
        // Nothing is written back on opening.
        QCOMPARE(t.saved()->scope, QStringLiteral("purchase"));
    }

    // Tab and scope are matched after trimming and without regard to case: " Invoice " opens the
    // invoices tab and "Purchase " sends "purchase". An unknown scope ("xyz") falls back to "sale"
    // and an unknown tab ("bills") to the summary tab.
    void openingTabsAndScopes_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("sentScope");
        QTest::newRow("invoice, spaced") << " Invoice "
                                         << "Purchase " << 2 << "purchase";
        QTest::newRow("HSN") << "HSN"
                             << "xyz" << 1 << "sale";
        QTest::newRow("bills") << "bills"
                               << "ALL" << 0 << "all";
    }
    // Each row opens a fresh screen and checks only the tab shown and the scope sent in the first
    // request.
    void openingTabsAndScopes()
    {
        QFETCH(QString, tab);
        QFETCH(QString, scope);
        QFETCH(int, index);
        QFETCH(QString, sentScope);
        Fixture t;
        t.open(args(scope, tab));
        QCOMPARE(t.screen->tabBar()->currentIndex(), index);
        QCOMPARE(queryValue(t.last(), QStringLiteral("scope")), sentScope);
    }

    // ---- search, scope, tabs ----
    void typingReloadsOnceAfterThePause()
    {
        Fixture t;
        t.open();
        QLineEdit *field = t.screen->searchField();
        QElapsedTimer clock;
        clock.start();
        // Three separate key clicks in quick succession stand in for a user typing "abc".
        for (const char *key : {"a", "b", "c"}) {
            QTest::keyClicks(field, QString::fromLatin1(key));
        }
        // No request is sent while typing; the only request so far is the one from opening.
        QCOMPARE(t.requests(), 1);
        QVERIFY(t.server.waitForRequests(kGst, 2));
        // The reload comes at least 450 ms after the first key, so the screen waits for a pause in
        // typing.
        QVERIFY(clock.elapsed() >= 450);
        QVERIFY(waitForClientIdle());
        // After the client is idle, exactly one reload has been sent for all three keys, carrying
        // the full text.
        QCOMPARE(t.requests(), 2);
        QCOMPARE(queryValue(t.last(), QStringLiteral("search")), QStringLiteral("abc"));
        // The typed search is also written to the saved workspace.
        QCOMPARE(t.saved()->search, QStringLiteral("abc"));
    }

    void scopeReloadsAndSavesTabOnlySaves()
    {
        Fixture t;
        t.open();
        // Switching tabs writes the tab to the workspace but asks the server for nothing.
        t.screen->tabBar()->setCurrentIndex(1);
        QCOMPARE(t.saved()->tab, QStringLiteral("hsn"));
        QCOMPARE(t.requests(), 1);
        auto *scope = t.screen->findChild<QComboBox *>(QStringLiteral("Scope"));
        // `setCurrentIndex` alone does not emit `activated`, which Qt reserves for user choices,
        // so the signal is emitted by hand to act as the user.
        scope->setCurrentIndex(1);
        emit scope->activated(1);
        QVERIFY(t.server.waitForRequests(kGst, 2));
        // Combo index 1 is the purchase scope; the change reloads with it and saves it, while the
        // saved tab stays "hsn".
        QCOMPARE(queryValue(t.last(), QStringLiteral("scope")), QStringLiteral("purchase"));
        QCOMPARE(t.saved()->scope, QStringLiteral("purchase"));
        QCOMPARE(t.saved()->tab, QStringLiteral("hsn"));
    }

    // ---- pages ----
    void pagesOnlyOnTheInvoicesTab()
    {
        Fixture t;
        // The first page says there is more, 60 of 130, so only the tab decides whether scrolling
        // asks for page 2.
        t.server.onJson("GET", kGst, reply(invoices(60), true, 130));
        t.open();
        t.scrollToEnd();
        QVERIFY(waitForClientIdle());
        // On the summary tab, reaching the end of the invoice list asks for nothing.
        QCOMPARE(t.requests(), 1); // Summary: no page
        t.screen->tabBar()->setCurrentIndex(2);
        t.scrollToEnd();
        QVERIFY(t.server.waitForRequests(kGst, 2));
        // On the invoices tab the next page is page 2, still 60 rows a page.
        QCOMPARE(queryValue(t.last(), QStringLiteral("page")), QStringLiteral("2"));
        QCOMPARE(queryValue(t.last(), QStringLiteral("pageSize")), QStringLiteral("60"));
    }

    void noPageWhenTheReplySaysNoMore()
    {
        Fixture t;
        // The default reply says `hasMore` is false, so reaching the end must not ask for a second
        // page.
        t.open(args(QStringLiteral("sale"), QStringLiteral("invoices")));
        t.scrollToEnd();
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.requests(), 1);
    }

    // Scrolled to the end of two invoice pages, the user changes the scope or presses Retry after
    // a failed reload: the list is back at its top before page 1 comes, and only page 1 is asked.
    void reloadFromTheEndStartsAtTheTop_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("scope") << "scope";
        QTest::newRow("retry") << "retry";
    }
    // Two invoice pages of 60 out of 120 are loaded first, then the list is reloaded from its end,
    // either by a scope change or by Retry.
    void reloadFromTheEndStartsAtTheTop()
    {
        QFETCH(QString, how);
        Fixture t;
        t.server.onJson("GET", kGst, reply(invoices(60), true, 120));
        t.open(args(QStringLiteral("sale"), QStringLiteral("invoices")));
        t.server.enqueueJson("GET", kGst, reply(invoices(60, 61), false, 120));
        QScrollBar *bar = t.screen->invoiceList()->verticalScrollBar();
        // Here the scroll alone must make the list ask for page 2; `nearEnd` is not emitted by
        // hand.
        bar->setValue(bar->maximum());
        QVERIFY(t.server.waitForRequests(kGst, 2));
        QTRY_COMPARE(t.state()->report()->rows().size(), 120);
        // The list grew to 120 rows, so the bar is moved to its new end before reloading.
        bar->setValue(bar->maximum());
        QVERIFY(bar->value() > 0);

        // Three requests are expected: opening, page 2 and the reload. The retry path adds one
        // failed F5 reload, making four.
        int asked = 3;
        if (how == u"retry") {
            t.server.enqueueJson("GET", kGst, Json{{"message", "Server busy"}}, 500);
            t.screen->invoiceList()->setFocus();
            QTest::keyClick(t.screen->invoiceList(), Qt::Key_F5);
            QTRY_VERIFY(t.state()->error());
            ++asked;
        }
        // The reload's reply is held for 150 ms and starts at bill "S-1000" with `hasMore` set.
        // Any stray end check after it would therefore ask for page 2 and show up in the count.
        t.server.enqueueJson("GET", kGst, reply(invoices(60, 1000), true, 120), 200, 150);
        if (how == u"scope") {
            auto *scope = t.screen->findChild<QComboBox *>(QStringLiteral("Scope"));
            scope->setCurrentIndex(1);
            emit scope->activated(1);
        } else {
            auto *error = t.screen->findChild<GstStateView *>(QStringLiteral("errorView"));
            QTRY_VERIFY(error->isVisible());
            QTest::mouseClick(error->reloadButton(), Qt::LeftButton);
        }
        // The bar is already back at 0 at the moment of the click, before the reply has arrived.
        QCOMPARE(bar->value(), 0);
        QVERIFY(t.server.waitForRequests(kGst, asked));
        QCOMPARE(queryValue(t.last(), QStringLiteral("page")), QStringLiteral("1"));
        QTRY_COMPARE(t.state()->report()->rows().first().billNo, QStringLiteral("S-1000"));
        QCOMPARE(t.state()->report()->rows().size(), 60);
        // The list's own check for its end runs on the turn after its layout; one more turn after it.
        t.screen->invoiceList()->doItemsLayout();
        bool turned = false;
        QTimer::singleShot(0, t.screen.get(), [&turned] { turned = true; });
        QTRY_VERIFY(turned);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(t.requests(), asked);
        QVERIFY(!t.state()->report()->isLoadingMore());
    }

    void aPageUnderWayWhenTheScopeChangesIsDropped()
    {
        Fixture t;
        t.server.onJson("GET", kGst, reply(invoices(60), true, 130));
        t.open(args(QStringLiteral("sale"), QStringLiteral("invoices")));
        // Page 2 is held for 300 ms, so it is still in flight when the scope changes.
        t.server.enqueueJson("GET", kGst, reply(invoices(60, 61), true, 130), 200, 300);
        t.server.enqueueJson("GET", kGst, reply(invoices(2, 500), false, 2));
        t.scrollToEnd();
        QVERIFY(t.server.waitForRequests(kGst, 2));
        // The scope change sends a third request, answered at once with two purchase rows starting
        // at "S-500".
        t.state()->setScope(QStringLiteral("purchase"));
        QTRY_COMPARE(t.state()->report()->rows().size(), 2);
        QVERIFY(waitForClientIdle());
        // After idle there are still only the two new rows: the late page 2 was not appended to
        // them.
        QCOMPARE(t.state()->report()->rows().size(), 2);
        QCOMPARE(t.state()->report()->rows().first().billNo, QStringLiteral("S-500"));
    }

    void aFailedPageKeepsTheRowsAndIsAskedAgain()
    {
        Fixture t;
        t.server.onJson("GET", kGst, reply(invoices(60), true, 130));
        t.open(args(QStringLiteral("sale"), QStringLiteral("invoices")));
        // Only the next request fails; the default handler answers after it.
        t.server.enqueueJson("GET", kGst, Json{{"message", "Server busy"}}, 500);
        t.scrollToEnd();
        QTRY_VERIFY(SnackBar::current(t.screen.get()));
        // The server's message is shown in the snack bar as it was sent.
        QCOMPARE(SnackBar::current(t.screen.get())->text(), QStringLiteral("Server busy"));
        QTRY_VERIFY(!t.state()->report()->isLoadingMore());
        // The 60 rows already shown are kept after the failure.
        QCOMPARE(t.state()->report()->rows().size(), 60);
        t.scrollToEnd();
        // Scrolling again retries page 2, making the third request.
        QVERIFY(t.server.waitForRequests(kGst, 3));
        QCOMPARE(queryValue(t.last(), QStringLiteral("page")), QStringLiteral("2"));
    }

    void aFailedRefreshShowsTheErrorAndReloadBringsTheFiguresBack()
    {
        Fixture t;
        t.open();
        t.server.enqueueJson("GET", kGst, Json{{"message", "Down"}}, 500);
        // `load()` reloads with the current filters, and this reload meets the queued failure.
        t.state()->load();
        QTRY_VERIFY(t.state()->error());
        auto *error = t.screen->findChild<GstStateView *>(QStringLiteral("errorView"));
        QVERIFY(error->isVisible());
        // The error view shows the server's own message.
        QCOMPARE(error->message(), QStringLiteral("Down"));
        error->reloadButton()->click();
        // Reload is finished only when refreshing has ended and a reply is held; then the error
        // view hides.
        QTRY_VERIFY(!t.state()->report()->isRefreshing() && t.state()->report()->reply());
        QVERIFY(!error->isVisible());
    }

    // ---- what the tabs show ----
    void texts()
    {
        Fixture t;
        t.open();
        // Labels are filled as the reply is laid out: wait for them, not for the request alone.
        QTRY_VERIFY(t.labelTexts().contains(QStringLiteral("01 Dec 2026 - 13 Dec 2026 | SALE")));
        QTRY_VERIFY(t.labelTexts().contains(QStringLiteral("3 invoice(s)")));
        t.screen->tabBar()->setCurrentIndex(1);
        QTRY_VERIFY(t.labelTexts().contains(QStringLiteral("HSN Not Set")));
        QTRY_VERIFY(t.labelTexts().contains(QStringLiteral("GST 18.00%")));

        // The new reply carries just one bucket and no HSN items, totals or invoices.
        t.server.onJson("GET", kGst, Json{{"buckets", Json::array({Json{{"label", "B2C"}, {"invoiceCount", 1}}})}});
        t.state()->load();
        QTRY_VERIFY(!t.state()->report()->isRefreshing());
        // With no HSN items the HSN tab shows its empty message instead of cards.
        QTRY_VERIFY(t.labelTexts().contains(QStringLiteral("No HSN summary found")));
        t.screen->tabBar()->setCurrentIndex(0);
        QTRY_VERIFY(t.labelTexts().contains(QStringLiteral("1 invoice(s)")));
    }

    // The HSN tab lists the reply's rows in its order, through reloads that change, empty and refill it.
    void hsnRows()
    {
        Fixture t;
        t.open(args(QStringLiteral("sale"), QStringLiteral("hsn")));
        QAbstractItemModel *model = t.screen->hsnList()->model();
        // The tester checks every change signal the model emits against its row counts, through
        // all the reloads below.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(model->rowCount(), 1);
        // A card's spoken text lists code, rate, invoice count, quantity and five amounts, with
        // amounts in the app's currency format.
        QCOMPARE(model->index(0, 0).data().toString(),
                 QStringLiteral("HSN Not Set, GST 18.00%, Invoices 1, Qty 2.00, Taxable ")
                     + AppFormatters::currency(100.0) + QStringLiteral(", CGST ") + AppFormatters::currency(9.0)
                     + QStringLiteral(", SGST ") + AppFormatters::currency(9.0) + QStringLiteral(", IGST ")
                     + AppFormatters::currency(0.0) + QStringLiteral(", GST ") + AppFormatters::currency(18.0));
        QVERIFY(t.screen->hsnList()->isVisibleTo(t.screen.get()));

        Json two = reply(invoices(1), false, 1);
        two["hsnItems"] = Json::array({Json{{"hsn", "1006"}, {"gstRate", 5.0}, {"invoiceCount", 4}},
                                       Json{{"hsn", "0401"}, {"gstRate", 0.0}, {"invoiceCount", 2}}});
        Json none = reply(invoices(1), false, 1);
        none.erase("hsnItems");
        // Two items, none, then two again: the list changes, empties and refills.
        for (const Json &r : {two, none, two}) {
            t.server.onJson("GET", kGst, r);
            t.state()->load();
            QTRY_VERIFY(!t.state()->report()->isLoading() && !t.state()->report()->isRefreshing());
            // A reply without `hsnItems` leaves the model with no rows.
            QCOMPARE(model->rowCount(), r.contains("hsnItems") ? 2 : 0);
        }
        // Rows keep the reply's order, "1006" before "0401", rather than being sorted by code.
        QVERIFY(model->index(0, 0).data().toString().startsWith(u"HSN 1006, GST 5.00%, Invoices 4,"));
        QVERIFY(model->index(1, 0).data().toString().startsWith(u"HSN 0401, GST 0.00%, Invoices 2,"));
        QVERIFY(t.screen->hsnList()->isVisibleTo(t.screen.get()));
        // After the refill the "noHsn" empty view is hidden again.
        QVERIFY(!t.screen->findChild<GstStateView *>(QStringLiteral("noHsn"))->isVisibleTo(t.screen.get()));
    }

    // Voucher types match case-sensitively: "Sale" does not get sale's icon and color.
    void voucherBadges_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("sale") << "sale"
                              << "receipt_long" << AppColors::success;
        QTest::newRow("purchase") << "purchase"
                                  << "inventory" << AppColors::success;
        QTest::newRow("credit note") << "creditnote"
                                     << "assignment_return" << AppColors::danger;
        QTest::newRow("Sale, capital") << "Sale"
                                       << "description" << AppColors::focus;
    }
    void voucherBadges()
    {
        QFETCH(QString, type);
        QFETCH(QString, icon);
        QFETCH(QRgb, color);
        QCOMPARE(GstInvoiceRowDelegate::iconForVoucher(type), icon);
        QCOMPARE(GstInvoiceRowDelegate::colorForVoucher(type).rgba(), color);
        // Any negative amount, even -0.01, takes the danger color; zero takes the normal amount
        // color.
        QCOMPARE(GstInvoiceRowDelegate::amountColor(-0.01).rgba(), AppColors::danger);
        QCOMPARE(GstInvoiceRowDelegate::amountColor(0).rgba(), AppColors::accentDeep);
    }

    void onlyInvoicesWithAnIdOpen()
    {
        Fixture t;
        // Ids 12, 0 and -3: only a positive id can open an invoice.
        t.server.onJson("GET", kGst,
                        reply(Json::array({invoice(12, "S-12"), invoice(0, "S-0"), invoice(-3, "S-3")}), false, 3));
        t.open(args(QStringLiteral("sale"), QStringLiteral("invoices")));
        ReportListView *list = t.screen->invoiceList();
        for (int row = 0; row < 3; ++row) {
            const QRect r = list->visualRect(list->model()->index(row, 0));
            // Each row is clicked at the centre of its visual rectangle.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        }
        // Only 12 reached the callback; clicks on ids 0 and -3 did nothing.
        QCOMPARE(t.opened, QList<qint64>{12});
    }

    // The sale report and the stored voucher push "/gst-report" with these keys; the route hands
    // them to the screen, and an invoice pushes its sale.
    void theRouteHandsOverItsQuery()
    {
        FakePosServer server;
        server.onJson("GET", kGst, reply(Json::array({invoice(12, "P 2&3")}), false, 1));
        apptest::Root root;
        Router router;
        root.state->setRouter(&router);
        registerAppRoutes(router, *root.state);
        // The router starts at the splash route and is signed in with an admin against the fake
        // server before going to the report.
        router.start(QStringLiteral("/splash"));
        root.signedIn(apptest::admin(), server.baseUrl());
        // The search value "P+2%263" carries an encoded ampersand inside the value, which must
        // reach the server unchanged and not split the query.
        router.go(
            QStringLiteral("/gst-report?scope=purchase&tab=invoices&from=2025-04-05&to=2025-04-05&search=P+2%263"));
        QVERIFY(server.waitForRequests(kGst));
        const StubRequest r = server.lastTo(kGst);
        QCOMPARE(queryValue(r, QStringLiteral("from")), QStringLiteral("2025-04-05"));
        QCOMPARE(queryValue(r, QStringLiteral("to")), QStringLiteral("2025-04-05"));
        QCOMPARE(queryValue(r, QStringLiteral("scope")), QStringLiteral("purchase"));
        // `QVERIFY2` prints the whole query when the check fails.
        QVERIFY2(r.query.endsWith(QStringLiteral("&scope=purchase&search=P+2%263&page=1&pageSize=60")),
                 qPrintable(r.query));
        auto *screen = qobject_cast<GstReportScreen *>(router.currentPage());
        QVERIFY(screen);
        QCOMPARE(screen->tabBar()->currentIndex(), 2);
        QTRY_VERIFY(!screen->state()->report()->isLoading());
        // Activating row 0 pushes that invoice's sale route.
        emit screen->invoiceList()->rowActivated(0, QString());
        QCOMPARE(router.location(), QStringLiteral("/sale/12"));
    }

    // ---- exports ----
    void pdfAndPrintNameThePeriodAndScope()
    {
        Fixture t;
        routeargs::GstReportArgs a;
        a.from = DateTime::parseIso(u"2025-04-01");
        a.to = DateTime::parseIso(u"2025-04-30");
        t.open(a);
        t.exportAs(QStringLiteral("pdf"));
        // The export is awaited through the fake share service, which records each file handed to
        // it.
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        const FakeShareService::File file = t.fakes.share->shared[0].file;
        // The file name is built from the scope and the two dates of the period.
        QCOMPARE(file.fileName, QStringLiteral("GST-sale-2025-04-01-2025-04-30.pdf"));
        QCOMPARE(file.mimeType, QStringLiteral("application/pdf"));
        // The file was written to disk before it was shared.
        QVERIFY(file.wasOnDisk);
        const QString text = pdfTextSimplified(file.bytes);
        QVERIFY2(text.contains(QStringLiteral("GST Summary | 01 Apr 2025 - 30 Apr 2025")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Vale Traders")));
        // The summary PDF holds "Invoice" but never the full "Invoice Amount".
        QVERIFY(text.contains(QStringLiteral("Invoice")) && !text.contains(QStringLiteral("Invoice Amount")));
        // Each export is allowed to finish before the next, since a second export while one runs
        // is refused.
        QTRY_VERIFY(!t.state()->isExporting());
        t.exportAs(QStringLiteral("print"));
        QTRY_COMPARE(t.fakes.pdfPrint->jobs.size(), 1);
        QCOMPARE(t.fakes.pdfPrint->jobs[0].name, QStringLiteral("GST-sale-2025-04-01-2025-04-30.pdf"));
        // Summary exports use the figures already held, so the only request is the one from
        // opening.
        QCOMPARE(t.requests(), 1); // Summary exports ask nothing
        QPdfDocument doc;
        QBuffer buffer;
        buffer.setData(t.fakes.pdfPrint->jobs[0].pdf);
        buffer.open(QIODevice::ReadOnly);
        doc.load(&buffer);
        const QSizeF page = doc.pagePointSize(0);
        // A width of about 841.89 pt and a height of about 595.28 pt is A4 in landscape.
        QVERIFY(qAbs(page.width() - 841.89) < 1 && qAbs(page.height() - 595.28) < 1);
    }

    void summaryAndHsnCsvBytes()
    {
        Fixture t;
        t.open();
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        // The header row is bare, while every data cell is quoted, inner quotes are doubled and
        // figures have two decimals. The "Returns" bucket's missing figures come out as 0.00 and
        // its amount as -50.00.
        QCOMPARE(
            t.fakes.share->shared[0].file.bytes,
            QByteArray(
                "Bucket,Invoices,Taxable,CGST,SGST,IGST,GST,Invoice Amount\n"
                "\"B2B \"\"Regd\"\", intra\",\"3\",\"1234.50\",\"111.11\",\"111.11\",\"0.00\",\"222.22\",\"1456.72\"\n"
                "\"Returns\",\"1\",\"0.00\",\"0.00\",\"0.00\",\"0.00\",\"0.00\",\"-50.00\"\n"));
        QCOMPARE(t.fakes.share->shared[0].file.mimeType, QStringLiteral("text/csv"));
        QTRY_VERIFY(!t.state()->isExporting());
        t.screen->tabBar()->setCurrentIndex(1);
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 2);
        // On the HSN tab the CSV switches to the HSN columns, and the empty code is an empty
        // quoted cell.
        QCOMPARE(t.fakes.share->shared[1].file.bytes,
                 QByteArray(
                     "HSN,GST Rate,Invoices,Qty,Taxable,CGST,SGST,IGST,GST,Total\n"
                     "\"\",\"18.00\",\"1\",\"2.00\",\"100.00\",\"9.00\",\"9.00\",\"0.00\",\"18.00\",\"118.00\"\n"));
        QTRY_VERIFY(!t.state()->isExporting());
        t.exportAs(QStringLiteral("pdf"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 3);
        const QString hsnPdf = pdfText(t.fakes.share->shared[2].file.bytes);
        QVERIFY(hsnPdf.contains(QStringLiteral("HSN Summary")));
        // In the HSN PDF the empty code shows as "-" at the start of a line, followed by the 18.00
        // rate.
        QVERIFY(QRegularExpression(QStringLiteral("\\n\\s*-\\s+18\\.00")).match(hsnPdf).hasMatch());
        QCOMPARE(t.requests(), 1);
    }

    // An invoice's card shows a bill number of up to sixteen characters whole beside its figures,
    // up to a crore, on a laptop's window and on the narrowest the client allows; only the party's
    // line gives way.
    void invoiceCardsShowBillNumbersWhole_data()
    {
        // The test runs at two window sizes with amounts of 1,180 and 999,999,999.99, beside bill
        // numbers of sixteen characters and a long party name.
        QTest::addColumn<QSize>("window");
        QTest::addColumn<double>("amount");
        QTest::newRow("1366 x 768, 99 crore") << QSize(1366, 768) << 999999999.99;
        QTest::newRow("narrowest, 360 x 560") << QSize(360, 560) << 1180.0;
        QTest::newRow("narrowest, 360 x 560, 99 crore") << QSize(360, 560) << 999999999.99;
    }
    void invoiceCardsShowBillNumbersWhole()
    {
        QFETCH(QSize, window);
        QFETCH(double, amount);
        const QStringList bills{QStringLiteral("HLT/2026-27/0001"), QStringLiteral("INV/25-26/000123"),
                                QStringLiteral("WWWW/WW-WW/WWWWW")};
        Json items = Json::array();
        for (int i = 0; i < bills.size(); ++i) {
            Json j = invoice(300 + i, bills[i], amount);
            j["partyName"] = "Sri Venkateshwara Lakshmi Narasimha Wholesale Traders";
            items.push_back(j);
        }
        Fixture t;
        t.server.onJson("GET", kGst, reply(items, false, bills.size()));
        t.open(args(QStringLiteral("sale"), QStringLiteral("invoices")));
        // The screen opens at 900 by 900 and is then resized; the width check ensures the window
        // really took the new size.
        t.screen->resize(window);
        QCOMPARE(t.screen->width(), window.width());
        QTRY_COMPARE(t.screen->invoiceList()->model()->rowCount(), bills.size());
        // Posted events are delivered so the resize's layout is applied before the painted rows
        // are read.
        QCoreApplication::sendPostedEvents();
        QStringList problems;
        QStringList whole;
        // `cutRowTexts` reports every text drawn cut in a row and gathers those drawn whole into
        // `whole`. Texts starting with "Sri" or "2" are excused from the check.
        for (int row = 0; row < bills.size(); ++row)
            problems << cutRowTexts(
                t.screen->invoiceList(), row,
                [](const QString &text) { return text.startsWith(QStringLiteral("Sri")) || text.startsWith(u'2'); },
                &whole);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        for (const QString &bill : bills)
            QVERIFY2(whole.contains(bill), qPrintable(bill + QStringLiteral(" not drawn whole")));
    }

    // In the invoice PDF a bill number and a GSTIN come out whole (a GSTIN copied from the PDF
    // is the GSTIN), and a party named in Devanagari reads back in its own letters.
    void invoicePdfKeepsCodesWholeAndIndianNames()
    {
        Fixture t;
        // The bill number, the GSTIN and the Devanagari name each must read back from the PDF text
        // exactly as given.
        Json first = invoice(101, QStringLiteral("OB-IMPORT-2025-000123"));
        first["partyGst"] = "27AAACM1234A1Z9";
        first["partyName"] = "मोहन लाल";
        t.server.onJson("GET", kGst, reply(Json::array({first}), false, 1));
        t.open(args(QStringLiteral("sale"), QStringLiteral("invoices")));
        t.exportAs(QStringLiteral("pdf"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        const QString pdf = pdfText(t.fakes.share->shared[0].file.bytes);
        for (const QString &whole :
             {QStringLiteral("OB-IMPORT-2025-000123"), QStringLiteral("27AAACM1234A1Z9"), QStringLiteral("मोहन लाल")})
            QVERIFY2(pdf.contains(whole), qPrintable(whole + QStringLiteral("\n---\n") + pdf));
        // The GSTIN is given the width it needs: set in the size of the figures beside it, not
        // shrunk to fit a narrow column.
        const QByteArray bytes = t.fakes.share->shared[0].file.bytes;
        // Heights come from the PDF itself; the GSTIN must be at least 95% as tall as the word
        // "Sale" on the same page.
        const double gstin = pdfWordHeight(bytes, QStringLiteral("27AAACM1234A1Z9"));
        const double taxable = pdfWordHeight(bytes, QStringLiteral("Sale"));
        QVERIFY2(gstin > 0 && taxable > 0 && gstin >= taxable * 0.95,
                 qPrintable(QStringLiteral("GSTIN %1 pt high beside %2 pt").arg(gstin).arg(taxable)));
    }

    void invoicesExportFetchesEveryPage()
    {
        Fixture t;
        t.server.onJson("GET", kGst, reply(invoices(120), true, 450));
        t.open(args(QStringLiteral("sale"), QStringLiteral("invoices")));
        // Requests are cleared so that only the export's own requests are checked below.
        t.server.clearRequests();
        // 450 invoices at 200 a page make three pages: 200, 200 and 50.
        servePages(t.server, kGst,
                   {reply(invoices(200), true, 450), reply(invoices(200, 201), true, 450),
                    reply(invoices(50, 401), false, 450)});
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        const QList<StubRequest> asked = t.server.requestsTo(kGst);
        QCOMPARE(pagesAsked(asked), (QStringList{"1", "2", "3"}));
        for (const StubRequest &r : asked)
            QCOMPARE(queryValue(r, QStringLiteral("pageSize")), QStringLiteral("200"));
        const QByteArray csv = t.fakes.share->shared[0].file.bytes;
        // 451 newlines: one header row and 450 invoice rows.
        QCOMPARE(csv.count('\n'), 451);
        // The CSV date includes the time of day.
        QVERIFY(csv.startsWith("Bill No,Date,Party,GSTIN,Type,Bucket,Qty,Taxable,CGST,SGST,IGST,GST,Total\n"
                               "\"S-1\",\"05 Apr 2025, 02:07 PM\",\"Ravi Traders\""));
        QCOMPARE(t.state()->report()->rows().size(), 120); // the screen's rows are untouched

        // A reply that still says hasMore once the count is reached ends the fetch (after a reload,
        // which drops the rows the first export fetched).
        QTRY_VERIFY(!t.state()->isExporting());
        t.state()->load();
        QTRY_VERIFY(!t.state()->report()->isRefreshing());
        t.server.clearRequests();
        // With a total of 250, page 2 still says `hasMore`, but 200 + 50 reaches the count, so the
        // export stops after two requests.
        servePages(t.server, kGst, {reply(invoices(200), true, 250), reply(invoices(50, 201), true, 250)});
        t.exportAs(QStringLiteral("pdf"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 2);
        QCOMPARE(t.server.countTo(kGst), 2);
        const QString pdf = pdfText(t.fakes.share->shared[1].file.bytes);
        QVERIFY(pdf.contains(QStringLiteral("GST Invoice Report")));
        // The PDF shows the date without the time.
        QVERIFY(pdf.contains(QStringLiteral("05 Apr 2025")) && !pdf.contains(QStringLiteral("02:07 PM")));
    }

    // A server that sends no total: the export of the Invoices tab reads on until the server says
    // there is no more, and the CSV and the PDF each hold all 403 invoices, not the 60 on screen.
    void invoicesExportWithoutATotalHoldsEveryInvoice()
    {
        Fixture t;
        // The screen's own 60-row pages and the export's 200-row pages are told apart by page
        // size, and `totalCount` is always 0.
        t.server.onHandler("GET", kGst, [](const StubRequest &r) {
            const int page = queryValue(r, QStringLiteral("page")).toInt();
            if (queryValue(r, QStringLiteral("pageSize")) != u"200") // the screen's own pages
                return jsonReply(reply(invoices(60, 60 * (page - 1) + 1), page * 60 < 403, 0));
            const int first = 200 * (page - 1) + 1;
            // Export page p starts at 200(p - 1) + 1 and holds up to 200 rows. Page 3 starts at
            // 401 and holds clamp(3, 0, 200) = 3 rows; its `hasMore` is 600 < 403, false, which
            // ends the fetch.
            return jsonReply(reply(invoices(std::clamp(403 - first + 1, 0, 200), first), page * 200 < 403, 0));
        });
        t.open(args(QStringLiteral("sale"), QStringLiteral("invoices")));
        QCOMPARE(t.state()->report()->rows().size(), 60);
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        const QByteArray csv = t.fakes.share->shared[0].file.bytes;
        // 404 newlines: one header row and 403 invoices.
        QCOMPARE(csv.count('\n'), 404); // the heads and 403 invoices
        QVERIFY(csv.contains("\"S-1\",") && csv.contains("\"S-403\","));
        QTRY_VERIFY(!t.state()->isExporting());

        t.exportAs(QStringLiteral("pdf"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 2);
        const QString pdf = pdfText(t.fakes.share->shared[1].file.bytes);
        // Every "S-" number in the PDF text is collected into a set, so a row repeated across
        // pages is counted once.
        static const QRegularExpression billNo(QStringLiteral("\\bS-(\\d+)\\b"));
        QSet<int> listed;
        for (auto it = billNo.globalMatch(pdf); it.hasNext();)
            listed.insert(it.next().captured(1).toInt());
        QCOMPARE(listed.size(), 403);
        QVERIFY(listed.contains(1) && listed.contains(403));
    }

    // A CSV and a PDF of the same rows, or one export twice, fetch the pages once; a reload (F5)
    // or other filters fetch afresh.
    void aSecondExportOnUnchangedFiltersFetchesNothing()
    {
        Fixture t;
        t.server.onJson("GET", kGst, reply(invoices(120), true, 250));
        t.open(args(QStringLiteral("sale"), QStringLiteral("invoices")));
        t.server.clearRequests();
        // The export fetches two pages, 200 and 50, for a total of 250.
        t.server.enqueueJson("GET", kGst, reply(invoices(200), true, 250));
        t.server.enqueueJson("GET", kGst, reply(invoices(50, 201), false, 250));
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        QCOMPARE(t.requests(), 2);
        QTRY_VERIFY(!t.state()->isExporting());

        t.exportAs(QStringLiteral("pdf"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 2);
        // A PDF of the same filters reuses the rows already fetched, so the request count stays at
        // 2 and the last bill "S-250" is still present.
        QCOMPARE(t.requests(), 2);
        QVERIFY(pdfText(t.fakes.share->shared[1].file.bytes).contains(QStringLiteral("S-250")));
        QTRY_VERIFY(!t.state()->isExporting());
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 3);
        QCOMPARE(t.requests(), 2);
        // The repeated CSV matches the first byte for byte.
        QCOMPARE(t.fakes.share->shared[2].file.bytes, t.fakes.share->shared[0].file.bytes);
        QTRY_VERIFY(!t.state()->isExporting());

        // Reloaded: what the server holds may have changed.
        t.state()->load();
        QTRY_VERIFY(!t.state()->report()->isRefreshing());
        t.server.clearRequests();
        t.server.enqueueJson("GET", kGst, reply(invoices(200), true, 250));
        t.server.enqueueJson("GET", kGst, reply(invoices(50, 201), false, 250));
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 4);
        QCOMPARE(t.requests(), 2);
    }

    // Cancel while the pages come: the panel goes at once, no further page is asked for, no file
    // is handed on and nothing is shown.
    void cancellingARunningExportLeavesNothing()
    {
        Fixture t;
        t.server.onJson("GET", kGst, reply(invoices(120), true, 600));
        t.open(args(QStringLiteral("sale"), QStringLiteral("invoices")));
        t.server.clearRequests();
        // The second page takes long enough for the progress panel to appear.
        servePages(t.server, kGst,
                   {reply(invoices(200), true, 600), reply(invoices(200, 201), true, 600),
                    reply(invoices(200, 401), false, 600)},
                   {0, ExportProgress::showAfterMs + 1500, 0});
        t.exportAs(QStringLiteral("pdf"));
        QVERIFY(t.server.waitForRequests(kGst, 3));
        QTRY_VERIFY(ExportProgress::current(t.screen.get()));
        ExportProgress *progress = ExportProgress::current(t.screen.get());
        // The panel counts the pages fetched so far.
        QCOMPARE(progress->text(), QStringLiteral("Fetching pages: 1"));
        auto *cancel = progress->findChild<QPushButton *>(QStringLiteral("exportCancel"));
        QVERIFY(cancel);
        QCOMPARE(cancel->accessibleName(), QStringLiteral("Cancel"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        // The panel is removed at the moment of the click, not when the export ends.
        QVERIFY(!ExportProgress::current(t.screen.get()));

        // The export ends once the page it waits for has come back, and asks for nothing after
        // the pages under way when the Cancel came (2 and 3, asked for together).
        QTRY_VERIFY(!t.state()->isExporting());
        QVERIFY(waitForClientIdle());
        // No request follows the three already sent.
        QCOMPARE(t.requests(), 3);
        // A cancelled export hands no file on and shows no snack bar, and the export menu is no
        // longer busy.
        QVERIFY(t.fakes.share->shared.isEmpty());
        QVERIFY(!SnackBar::current(t.screen.get()));
        QVERIFY(!t.screen->exportMenu()->isBusy());
    }

    // The page cap (200 pages) cut the export: the user is told, and the file says it first.
    void anExportCutByThePageCapSaysSo()
    {
        Fixture t;
        // One invoice a page, each page its own, so that no row is taken for one already held.
        t.server.onHandler("GET", kGst, [](const StubRequest &r) {
            return jsonReply(reply(invoices(1, queryValue(r, QStringLiteral("page")).toInt()), true, 50000));
        });
        t.open(args(QStringLiteral("sale"), QStringLiteral("invoices")));
        t.server.clearRequests();
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        // The list on screen pages on by itself meanwhile (60 rows a page); the export asks for 200.
        const auto exportRequests = [&t] {
            int n = 0;
            for (const StubRequest &r : t.server.requestsTo(kGst))
                n += queryValue(r, QStringLiteral("pageSize")) == u"200";
            return n;
        };
        QCOMPARE(exportRequests(), 200);
        const QString cut = QStringLiteral("Exported the first 200 of 50,000 rows");
        const QByteArray csv = t.fakes.share->shared[0].file.bytes;
        // The CSV opens with the quoted notice line, then the header.
        QVERIFY2(csv.startsWith("\"" + cut.toUtf8() + "\"\nBill No,Date,Party,"), csv.left(120).constData());
        // 202 newlines: the notice, the header and 200 rows.
        QCOMPARE(csv.count('\n'), 202);
        QTRY_VERIFY(SnackBar::current(t.screen.get()));
        QCOMPARE(SnackBar::current(t.screen.get())->text(), cut);
        QTRY_VERIFY(!t.state()->isExporting());

        // The PDF of the same rows, from the rows kept, says it too.
        t.exportAs(QStringLiteral("pdf"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 2);
        // The PDF is built from the rows kept and asks nothing more, yet it carries the same
        // notice.
        QCOMPARE(exportRequests(), 200);
        QVERIFY(pdfTextSimplified(t.fakes.share->shared[1].file.bytes).contains(cut));
    }

    void exportsCarryThePeriodOfTheFiguresShown()
    {
        Fixture t;
        routeargs::GstReportArgs a;
        a.from = DateTime::parseIso(u"2025-04-01");
        a.to = DateTime::parseIso(u"2025-04-30");
        t.open(a);
        // A new period whose load is still under way.
        t.server.enqueueJson("GET", kGst, reply(invoices(3), false, 3), 200, 800);
        t.state()->setPeriod(QDate(2025, 5, 1), QDate(2025, 5, 31));
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        // The export is named for April, the period of the figures shown, not the May period being
        // loaded.
        QCOMPARE(t.fakes.share->shared[0].file.fileName, QStringLiteral("GST-sale-2025-04-01-2025-04-30.csv"));
        QTRY_VERIFY(!t.state()->report()->isRefreshing());
        QTRY_VERIFY(!t.state()->isExporting());
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 2);
        // Once May's figures have arrived, the export takes May's dates.
        QCOMPARE(t.fakes.share->shared[1].file.fileName, QStringLiteral("GST-sale-2025-05-01-2025-05-31.csv"));
        // A failed load keeps the figures' period as well.
        t.server.enqueueJson("GET", kGst, Json{{"message", "Down"}}, 500);
        // The June load fails, so May's figures stay and so does May's file name.
        t.state()->setPeriod(QDate(2025, 6, 1), QDate(2025, 6, 30));
        QTRY_VERIFY(t.state()->error());
        QTRY_VERIFY(!t.state()->isExporting());
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 3);
        QCOMPARE(t.fakes.share->shared[2].file.fileName, QStringLiteral("GST-sale-2025-05-01-2025-05-31.csv"));
    }

    void onlyTheNewestLoadIsApplied()
    {
        Fixture t;
        t.open();
        // The first reload's reply of 5 rows is held for 400 ms; the second reload gets 2 rows at
        // once.
        t.server.enqueueJson("GET", kGst, reply(invoices(5), false, 5), 200, 400);
        t.server.enqueueJson("GET", kGst, reply(invoices(2, 50), false, 2));
        t.state()->load();
        QVERIFY(t.server.waitForRequests(kGst, 2));
        t.state()->load();
        QTRY_VERIFY(!t.state()->report()->isRefreshing());
        QVERIFY(waitForClientIdle());
        // The newer reply, with 2 rows and a total of 2, stays in place after the older one
        // arrives late.
        QCOMPARE(t.state()->report()->rows().size(), 2);
        QCOMPARE(t.state()->report()->reply()->totalCount, 2);
    }

    void closingDuringALoadAppliesNothing()
    {
        Fixture t;
        // The opening load fails only after 200 ms, by which time the screen is gone.
        t.server.enqueueJson("GET", kGst, Json{{"message", "Late"}}, 500, 200);
        // `wait` is false so the screen can be destroyed while its first request is open.
        t.open({}, false);
        QVERIFY(t.server.waitForRequests(kGst));
        t.screen.reset();
        QVERIFY(waitForClientIdle()); // the late failure finds no screen: no crash, no message
        QCOMPARE(t.requests(), 1);
    }

    void oneExportAtATimeAndCancelledPrintIsQuiet()
    {
        Fixture t;
        // Fewer rows than the count, and no further page to scroll to: the export fetches them all.
        t.server.onJson("GET", kGst, reply(invoices(3), false, 4));
        t.open(args(QStringLiteral("sale"), QStringLiteral("invoices")));
        // The export's own fetch takes a while; a second choice meanwhile is ignored.
        t.server.onJson("GET", kGst, reply(invoices(4), false, 4), 200, 200);
        t.exportAs(QStringLiteral("pdf"));
        // `isExporting()` is true at once after the trigger, before any reply.
        QVERIFY(t.state()->isExporting());
        // The second choice is refused with a word, and the first export goes on.
        t.exportAs(QStringLiteral("pdf"));
        QTRY_VERIFY(SnackBar::current(t.screen.get()));
        QCOMPARE(SnackBar::current(t.screen.get())->text(), QStringLiteral("An export is already running"));
        SnackBar::current(t.screen.get())->dismiss();
        QTRY_VERIFY(!t.state()->isExporting());
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.fakes.share->shared.size(), 1);
        // Two requests: the opening load and the first export's fetch; the refused second choice
        // asked for nothing.
        QCOMPARE(t.requests(), 2);
        QTRY_VERIFY(!SnackBar::current(t.screen.get()));
        // The fake print service reports the job cancelled; a cancelled print shows no snack bar
        // and leaves the menu free.
        t.fakes.pdfPrint->cancel = true;
        t.exportAs(QStringLiteral("print"));
        QTRY_VERIFY(!t.state()->isExporting());
        QVERIFY(!SnackBar::current(t.screen.get()));
        QVERIFY(!t.screen->exportMenu()->isBusy());
    }

    void exportBeforeAnyFiguresHoldsOnlyTheHeader()
    {
        Fixture t;
        // Every request fails, so the screen has no figures when the export runs.
        t.server.onJson("GET", kGst, Json{{"message", "Down"}}, 500);
        t.open(args(QStringLiteral("sale"), QStringLiteral("invoices")));
        QVERIFY(t.state()->error());
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        // With no rows the CSV is only the header row.
        QCOMPARE(t.fakes.share->shared[0].file.bytes,
                 QByteArray("Bill No,Date,Party,GSTIN,Type,Bucket,Qty,Taxable,CGST,SGST,IGST,GST,Total\n"));
        // The name uses the default period from the fixed clock, 1 to 13 December 2026.
        QCOMPARE(t.fakes.share->shared[0].file.fileName, QStringLiteral("GST-sale-2026-12-01-2026-12-13.csv"));
        // The export asks nothing after the failed load.
        QCOMPARE(t.requests(), 1);
    }

    void aFailedExportShowsTheSnackBar()
    {
        Fixture t;
        t.open();
        // The fake share service fails with this message, which the snack bar shows after a fixed
        // prefix.
        t.fakes.share->failWith = QStringLiteral("No app to share with");
        t.exportAs(QStringLiteral("csv"));
        QTRY_VERIFY(SnackBar::current(t.screen.get()));
        QCOMPARE(SnackBar::current(t.screen.get())->text(),
                 QStringLiteral("Export stopped, no file was written: No app to share with"));
        QTRY_VERIFY(!t.state()->isExporting());
    }
};

QTEST_MAIN(TestGstReport)
#include "tst_gst_report.moc"
