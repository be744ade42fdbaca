/*
 * Drives the ledger master screen against a fake POS server and a fake platform: opening and the
 * ledger type, search, the group filter, paging, failed loads, deletion, the table and card
 * layouts, the ledger form and its checks, lost replies, the group manager, the statement sheet
 * and the CSV, PDF and print exports. Most tests build a Fixture, stub the ledger list reply, then
 * open the screen, so the first page request already finds its answer. The server records each
 * request, and the tests read those requests back through lists(), countTo, lastTo and requestsTo
 * to check what was sent and how often. settle() waits until the report has no first load, visible
 * refresh or load-more running. A few tests build the form, groups or statement state on their own
 * with a private FakePosServer and no screen.
 */
#include "client_idle.h"
#include "accessibility_check.h"
#include "nav/router.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "held_keys.h"
#include "features/ledger/ledger_columns.h"
#include "features/ledger/ledger_export.h"
#include "features/ledger/ledger_screen.h"
#include "features/ledger/ledger_sheets.h"
#include "features/ledger/party_statement_screen.h"
#include "pdf_text.h"
#include "print_screens_support.h"
#include "saved_notice_check.h"
#include "sheet_ways_out.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_scroll_page.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/snack_bar.h"
#include "sync_wait.h"
#include "theme_checks.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>
#include <QtTest>

using namespace printtest;

namespace {

// Paths the fake server answers. kStatement is fixed to ledger id 12, so tests that open a
// ledger's detail set the first row's id to 12 before stubbing the list.
const QString kLedgers = QStringLiteral("/api/pos/ledgers");
const QString kGroups = QStringLiteral("/api/pos/ledger-groups");
const QString kStatement = QStringLiteral("/api/pos/ledgers/12/statement");
// Fixed clock handed to the screen through a lambda, so export headings that print the generation
// time come out the same on every run.
const QDateTime kNow(QDate(2026, 3, 17), QTime(10, 30));

// Session used by the screen, the forms and the export job. The companyId of 5 is where
// companyId=5 in the checked queries and bodies comes from, and the user, branch, phone and GST
// fields show up again in the PDF footers.
Session shopSession()
{
    Session s;
    s.companyId = 5;
    s.branchId = 2;
    s.userName = QStringLiteral("Meena");
    s.companyName = QStringLiteral("Brook Mart");
    s.companyGst = QStringLiteral("29ABCDE1234F1Z5");
    s.branchName = QStringLiteral("Main Road");
    s.branchPhone = QStringLiteral("080-4000");
    return s;
}

// One ledger row as the list endpoint sends it. Group 3 "Retail" matches the first group in the
// Fixture's group reply, the mobile is "98450", and the opening balance is 10. Only the id, name,
// balance and type vary.
Json ledger(qint64 id, const std::string &name, double balance = 100, const char *type = "Customer")
{
    return Json{{"id", id},
                {"name", name},
                {"type", type},
                {"groupId", 3},
                {"groupName", "Retail"},
                {"mobile", "98450"},
                {"openingBalance", 10.0},
                {"currentBalance", balance}};
}

// Builds count rows with consecutive ids starting at first, each named "Party N". For example,
// ledgerList(50, 51) gives ids 51 to 100, and a count of 0 gives an empty array.
Json ledgerList(int count, int first = 1)
{
    Json items = Json::array();
    for (int i = first; i < first + count; ++i)
        items.push_back(ledger(i, "Party " + std::to_string(i)));
    return items;
}

// Wraps rows in the paging envelope. totalCount drives the "Showing X of Y" footer and the Load
// more button, and hasMore is set only where a test needs the server to claim more pages.
Json page(const Json &items, qint64 totalCount, bool hasMore = false)
{
    return Json{{"items", items}, {"totalCount", totalCount}, {"hasMore", hasMore}};
}

// The ledger of the CSV check, as the server sends it.
Json raviSons()
{
    // The raw JSON holds the fields that need no escaping. The name is set afterwards so its
    // quotes, ampersand and comma stay readable. Together with the negative seven-digit opening
    // balance, the null linked party and the empty GST and PAN, this row drives CSV quoting, quote
    // doubling, Indian grouping and blank cells.
    Json j = Json::parse(R"({"id":12,"type":"Creditor","groupId":3,"groupName":"Local Suppliers","mobile":"9822098220",
        "gst":"","pan":"","address":"7 FC Road","location":"Pune","pincode":"411004","stateId":27,"billByBill":true,
        "linkedReferencePartyId":null,"openingBalance":-1234567.5,"currentBalance":250})");
    j["name"] = "Ravi \"RK\" & Sons, Pune";
    return j;
}

// Returns one fully decoded query value. It is empty both when the key is absent and when the key
// is sent bare, as "search" is when nothing has been typed.
QString queryValue(const StubRequest &r, const QString &key)
{
    return QUrlQuery(r.query).queryItemValue(key, QUrl::FullyDecoded);
}

// Members are destroyed in reverse order, so the host and the screen it holds go before the fake
// platform and the server they call into.
struct Fixture
{
    FakePosServer server;
    FakePlatform fake;
    PageHost host{1000, 800};
    // A QPointer, so it reads as null once the host has deleted the screen instead of dangling.
    QPointer<LedgerScreen> screen;

    Fixture()
    {
        // The token is set before any screen exists, so the first requests already carry it.
        PosApi::setAccessToken(QStringLiteral("token"));
        // Every Fixture answers the group list with two groups, Retail (3) and Wholesale (4). A
        // test can replace the reply with another onJson before opening, as the CSV test does.
        server.onJson("GET", kGroups,
                      Json::array({Json{{"id", 3}, {"name", "Retail"}}, Json{{"id", 4}, {"name", "Wholesale"}}}));
    }
    ~Fixture()
    {
        // Dismisses a snack bar that is still showing while the router it hangs on is alive, so it
        // does not outlive the test.
        if (SnackBar *bar = SnackBar::current(host.router))
            bar->dismiss();
    }

    // Pushes a new screen and returns at once, without waiting for any reply. Tests that check the
    // loading state or request timing use this instead of openReady.
    LedgerScreen *open(const QString &type = QStringLiteral("Customer"))
    {
        screen = host.push(
            new LedgerScreen(PosApi(server.baseUrl()), shopSession(), fake.platform(), type, [] { return kNow; }));
        return screen;
    }
    // Opens the screen and waits for the first page and the groups to finish, so the test starts
    // from a settled list.
    LedgerScreen *openReady(const QString &type = QStringLiteral("Customer"))
    {
        LedgerScreen *s = open(type);
        settle();
        return s;
    }
    LedgerScreenState *state() const { return screen->state(); }
    // Only GETs to the list path. Deletes and edits go to kLedgers + "/id", so this count tracks
    // page loads and reloads alone.
    QList<StubRequest> lists() const { return server.requestsTo(kLedgers, "GET"); }
    void settle() const
    {
        // All three flags must be clear at the same moment. A load-more or a visible refresh
        // started by a reply would otherwise let a test read half-updated rows.
        QTRY_VERIFY(!state()->report()->isFirstLoad() && !state()->report()->isRefreshingShown()
                    && !state()->report()->isLoadingMore());
    }
    QString snack() const { return snackText(host.router); }
    BottomSheet *sheet() const { return BottomSheet::current(screen); }
};

// Finds a button by its exact text in the dialog now over anchor. Returns the first match, or null
// when no dialog is open or no button has that text.
QPushButton *dialogButton(QWidget *anchor, const QString &text)
{
    OverlayDialog *d = OverlayDialog::current(anchor);
    if (!d)
        return nullptr;
    for (QPushButton *b : d->findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

} // namespace

class TestLedgers : public QObject
{
    Q_OBJECT

private slots:
    // Resets stored preferences before each test function, so nothing saved by one test changes
    // the next.
    void init() { freshPrefs(); }

    // ---- opening and the type ----

    void openingSendsGroupsAndPageOneTogether()
    {
        Fixture f;
        // The trailing numbers give a 200 status and hold the reply back, which keeps the ledger
        // request pending while the groups request is checked.
        f.server.onJson("GET", kLedgers, page(ledgerList(3), 3), 200, 150);
        f.open();
        // Before any reply arrives the body shows the full loader, not the list frame.
        QCOMPARE(f.screen->bodyView(), QStringLiteral("loading"));
        // Both requests are out before the (slow) ledgers reply comes.
        QVERIFY(f.server.waitForRequests(kGroups));
        QVERIFY(f.server.waitForRequests(kLedgers));
        QVERIFY(f.state()->report()->isFirstLoad());
        f.settle();
        // The groups request carries only the company and the type, with no search or paging.
        QCOMPARE(f.server.lastTo(kGroups).query, QStringLiteral("companyId=5&type=Customer"));
        QCOMPARE(f.lists().size(), 1);
        // The first page sends an empty search as a bare key, groupId=0 for all groups, page 1 and
        // a page size of 50.
        QCOMPARE(f.lists().first().query,
                 QStringLiteral("companyId=5&type=Customer&search&groupId=0&page=1&pageSize=50"));
        QCOMPARE(f.screen->bodyView(), QStringLiteral("content"));
        // The header count comes from totalCount, 3 here, not from the number of rows on screen.
        QCOMPARE(f.screen->headerCount()->text(), QStringLiteral("3 ledgers \u2022 group wise master account"));
        // Three entries: the "All groups" entry at index 0, then Retail and Wholesale in the order
        // the groups reply listed them.
        QCOMPARE(f.screen->groupBox()->count(), 3);
        QCOMPARE(f.screen->groupBox()->itemText(0), QStringLiteral("All groups"));
        QCOMPARE(f.screen->groupBox()->itemText(2), QStringLiteral("Wholesale"));
        QVERIFY_ACCESSIBLE(f.screen);
    }

    void theTypeIsExactOrCustomer_data()
    {
        // The rows expect the type kept only when it matches exactly. Lower case, upper case and
        // empty input all fall back to Customer, in the title, the query and the New button alike.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("title");
        QTest::newRow("Creditor") << "Creditor"
                                  << "Creditor"
                                  << "Creditor Ledgers";
        QTest::newRow("Reference") << "Reference"
                                   << "Reference"
                                   << "Reference Ledgers";
        QTest::newRow("creditor") << "creditor"
                                  << "Customer"
                                  << "Customer Ledgers";
        QTest::newRow("CREDITOR") << "CREDITOR"
                                  << "Customer"
                                  << "Customer Ledgers";
        QTest::newRow("empty") << ""
                               << "Customer"
                               << "Customer Ledgers";
    }

    // The empty reply shows the empty card, so each row also checks that an unknown type still
    // reaches a usable screen.
    void theTypeIsExactOrCustomer()
    {
        QFETCH(QString, type);
        QFETCH(QString, sent);
        QFETCH(QString, title);
        Fixture f;
        f.server.onJson("GET", kLedgers, page(Json::array(), 0));
        f.openReady(type);
        QCOMPARE(f.screen->appBar()->title(), title);
        QCOMPARE(queryValue(f.lists().first(), QStringLiteral("type")), sent);
        QCOMPARE(f.screen->newButton()->text(), QStringLiteral("New ") + sent);
        QVERIFY(f.screen->emptyCard()->isVisible());
    }

    // ---- search ----

    void searchWaitsForAPauseOfTypingOrGoesOnSubmit()
    {
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(2), 2));
        f.openReady();
        // Typing "ab" sends nothing yet: the single list request is still the one from opening.
        QTest::keyClicks(f.screen->searchField(), QStringLiteral("ab"));
        QCOMPARE(f.lists().size(), 1);
        QTest::keyClicks(f.screen->searchField(), QStringLiteral("c"));
        // Each key restarts the pause timer. More than 500 ms left just after "c" shows the pause
        // is longer than that, and that it started over.
        QVERIFY(f.state()->searchTimer()->isActive());
        QVERIFY(f.state()->searchTimer()->remainingTime() > 500);
        QCOMPARE(f.lists().size(), 1);
        // Only after the pause does the second request go, carrying the whole "abc".
        QVERIFY(f.server.waitForRequests(kLedgers, 2));
        f.settle();
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.lists().size(), 2);
        QCOMPARE(queryValue(f.lists().last(), QStringLiteral("search")), QStringLiteral("abc"));

        // Submitting sends at once; the pending pause adds nothing.
        QTest::keyClicks(f.screen->searchField(), QStringLiteral("d"));
        // Return sends at once and stops the timer that the "d" keystroke had started. Without
        // that stop, a fourth request would follow when the pause ran out.
        QTest::keyClick(f.screen->searchField(), Qt::Key_Return);
        QVERIFY(!f.state()->searchTimer()->isActive());
        // The third argument bounds the wait, so a reply that only went out after the pause would
        // fail here.
        QVERIFY(f.server.waitForRequests(kLedgers, 3, 300));
        QVERIFY(waitForClientIdle());
        // Exactly three: the stopped timer added no request of its own.
        QCOMPARE(f.lists().size(), 3);
        QCOMPARE(queryValue(f.lists().last(), QStringLiteral("search")), QStringLiteral("abcd"));

        // Blanks only: the bare key.
        f.screen->searchField()->setText(QStringLiteral("   "));
        QTest::keyClick(f.screen->searchField(), Qt::Key_Return);
        QVERIFY(f.server.waitForRequests(kLedgers, 4));
        QVERIFY(f.lists().last().query.contains(QStringLiteral("&search&")));
    }

    void aGroupChoiceReloadsWithItsId()
    {
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(2), 2));
        f.openReady();
        // setCurrentIndex alone does not emit activated in Qt, so the test emits it by hand as a
        // user's choice would. Index 2 is Wholesale, whose id is 4.
        f.screen->groupBox()->setCurrentIndex(2);
        emit f.screen->groupBox()->activated(2);
        f.settle();
        QCOMPARE(queryValue(f.lists().last(), QStringLiteral("groupId")), QStringLiteral("4"));
        // Without the groups, which are held.
        QCOMPARE(f.server.countTo(kGroups), 1);
    }

    // ---- paging ----

    void pagingFollowsTheCounts()
    {
        Fixture f;
        // 50 rows of 50: the footer has nothing more to offer and Load more stays hidden.
        f.server.onJson("GET", kLedgers, page(ledgerList(50), 50));
        f.openReady();
        QCOMPARE(f.screen->footerText()->text(), QStringLiteral("Showing 50 of 50"));
        QVERIFY(!f.state()->report()->hasMoreToShow());
        QVERIFY(f.screen->loadMoreButton()->isHidden());

        // The same 50 rows now claim 132 in all, so after the reload the footer reads 50 of 132
        // and Load more shows.
        f.server.onJson("GET", kLedgers, page(ledgerList(50), 132));
        syncWait(f.state()->load());
        QCOMPARE(f.screen->footerText()->text(), QStringLiteral("Showing 50 of 132"));
        QVERIFY(f.screen->loadMoreButton()->isVisible());
        // Clears the record so the first request seen afterwards is the one Load more sends.
        f.server.clearRequests();
        // Rows 51 to 100, as the second page would hold.
        f.server.onJson("GET", kLedgers, page(ledgerList(50, 51), 132, true));
        click(f.screen->loadMoreButton());
        f.settle();
        QVERIFY(f.server.countTo(kLedgers) >= 1);
        // Load more asks for page 2; it does not reload page 1.
        QCOMPARE(queryValue(f.server.requestsTo(kLedgers).first(), QStringLiteral("page")), QStringLiteral("2"));
    }

    void anEmptyFirstPageWithACountKeepsPagingUntilAnEmptyPage()
    {
        Fixture f;
        // No rows but a count of 10. The screen still expects more, yet shows the empty card and
        // hides the footer, since no rows are loaded.
        f.server.onJson("GET", kLedgers, page(Json::array(), 10));
        f.openReady();
        QVERIFY(f.state()->report()->hasMoreToShow());
        QVERIFY(f.screen->emptyCard()->isVisible());
        QVERIFY(f.screen->footer()->isHidden());
        // The same empty stub answers page 2. An empty page ends the paging even though the count
        // says 10.
        syncWait(f.state()->report()->loadMore());
        QCOMPARE(f.state()->page(), 2);
        QVERIFY(!f.state()->report()->hasMoreToShow());
    }

    void aLatePageOneReplyOrErrorIsDropped_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("reply") << 200;
        QTest::newRow("error") << 500;
    }

    void aLatePageOneReplyOrErrorIsDropped()
    {
        QFETCH(int, status);
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(2), 2));
        f.openReady();
        // The older search is answered late; the newer one at once.
        const QByteArray late =
            QByteArray::fromStdString((status == 200 ? page(ledgerList(7, 100), 7) : Json{{"message", "late"}}).dump());
        const QByteArray fresh = QByteArray::fromStdString(page(ledgerList(4, 200), 4).dump());
        // Answers "old" after 300 ms with the row's status and anything else at once with ids 200
        // to 203. The newer search therefore settles first, and the older reply or error arrives
        // after it.
        f.server.onHandler("GET", kLedgers, [=](const StubRequest &r) {
            return queryValue(r, QStringLiteral("search")) == u"old" ? StubReply{status, "application/json", late, 300}
                                                                     : StubReply{200, "application/json", fresh, 0};
        });
        f.screen->searchField()->setText(QStringLiteral("old"));
        f.state()->submitSearch();
        f.screen->searchField()->setText(QStringLiteral("new"));
        f.state()->submitSearch();
        QVERIFY(waitForClientIdle());
        f.settle();
        // Four rows starting at id 200: the late reply for "old" did not replace them, and a late
        // error put up no snack bar either.
        QCOMPARE(f.state()->report()->rows().size(), 4);
        QCOMPARE(f.state()->report()->rows().first().id, 200);
        QVERIFY(f.snack().isEmpty());
    }

    // ---- failures ----

    void aFailedFirstLoadShowsTheWholeTextAndRetry()
    {
        Fixture f;
        // A 500 carrying a message: the error view shows that message in full, not a generic text.
        f.server.onJson("GET", kLedgers, Json{{"message", "Server busy"}}, 500);
        f.openReady();
        QCOMPARE(f.screen->bodyView(), QStringLiteral("error"));
        QCOMPARE(f.screen->errorView()->text(), QStringLiteral("Server busy"));
        QCOMPARE(f.screen->errorView()->retryButton()->text(), QStringLiteral("Retry"));
        // The retry reply is held back, so the state between the click and the reply can be
        // checked.
        f.server.onJson("GET", kLedgers, page(Json::array(), 0), 200, 200);
        click(f.screen->errorView()->retryButton());
        // No full loader again: the list frame with "Searching ledgers...".
        QCOMPARE(f.screen->bodyView(), QStringLiteral("content"));
        QCOMPARE(f.screen->inlineStatus()->text(), QStringLiteral("Searching ledgers..."));
        QVERIFY(f.screen->tableHeader()->isVisible());
        f.settle();
        // A retry reads the groups again as well: two group requests in all.
        QCOMPARE(f.server.countTo(kGroups), 2);
    }

    void aFailedRefreshKeepsTheLedgersAndToasts()
    {
        Fixture f;
        // 30 rows of 90 make Load more visible, so the test can see it go away after the failed
        // refresh.
        f.server.onJson("GET", kLedgers, page(ledgerList(30), 90));
        f.openReady();
        QVERIFY(f.screen->loadMoreButton()->isVisible());
        f.server.onJson("GET", kLedgers, Json{{"message", "Server busy"}}, 500);
        click(f.screen->refreshButton());
        f.settle();
        QCOMPARE(f.screen->bodyView(), QStringLiteral("content"));
        // The 30 loaded rows stay after the failed refresh, the message goes to a snack bar, and
        // Load more is hidden.
        QCOMPARE(f.state()->report()->rows().size(), 30);
        QCOMPARE(f.snack(), QStringLiteral("Server busy"));
        QVERIFY(f.screen->loadMoreButton()->isHidden());
    }

    void deleteAsksThenDeletesAndReloads()
    {
        Fixture f;
        Json items = ledgerList(2);
        // Id 12, so the delete goes to kLedgers + "/12".
        items[0]["id"] = 12;
        f.server.onJson("GET", kLedgers, page(items, 2));
        f.server.onJson("DELETE", kLedgers + QStringLiteral("/12"), Json::object());
        f.openReady();
        const LedgerParty first = f.state()->report()->rows().first();

        f.screen->deleteLedger(first);
        QTRY_VERIFY(OverlayDialog::current(f.screen));
        QCOMPARE(OverlayDialog::current(f.screen)->titleLabel()->text(), QStringLiteral("Delete Ledger?"));
        // Cancel closes the confirmation without any request to the ledger's path.
        click(dialogButton(f.screen, QStringLiteral("Cancel")));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(kLedgers + QStringLiteral("/12")), 0);

        f.screen->deleteLedger(first);
        QTRY_VERIFY(OverlayDialog::current(f.screen));
        click(dialogButton(f.screen, QStringLiteral("Delete")));
        // The second list GET is the reload that follows a successful delete.
        QVERIFY(f.server.waitForRequests(kLedgers, 2));
        f.settle();
        QCOMPARE(f.server.lastTo(kLedgers + QStringLiteral("/12")).method, QByteArray("DELETE"));
        // The delete carries only the company in its query.
        QCOMPARE(f.server.lastTo(kLedgers + QStringLiteral("/12")).query, QStringLiteral("companyId=5"));
        // The reload starts again from page 1.
        QCOMPARE(queryValue(f.lists().last(), QStringLiteral("page")), QStringLiteral("1"));

        // A refused deletion toasts and reloads nothing.
        f.server.onJson("DELETE", kLedgers + QStringLiteral("/12"), Json{{"message", "Ledger has vouchers"}}, 400);
        f.screen->deleteLedger(first);
        QTRY_VERIFY(OverlayDialog::current(f.screen));
        click(dialogButton(f.screen, QStringLiteral("Delete")));
        QTRY_COMPARE(f.snack(), QStringLiteral("Ledger has vouchers"));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.lists().size(), 2);
    }

    void theTableShowsFrom760AndCardsBelow()
    {
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(3), 3));
        f.openReady();
        // 760 wide is the narrowest size that still shows the table. Its rows carry a separate
        // delete icon, checked through partRect.
        f.host.router->resize(760, 800);
        QTRY_COMPARE(f.screen->width(), 760);
        QTRY_VERIFY(f.screen->tableHeader()->isVisible());
        QTRY_VERIFY(f.screen->list()->partRect(0, QStringLiteral("delete")).isValid());
        // One pixel narrower switches to cards, where a row's actions sit behind a single menu
        // part.
        f.host.router->resize(759, 800);
        QTRY_COMPARE(f.screen->width(), 759);
        QTRY_VERIFY(f.screen->tableHeader()->isHidden());
        QTRY_VERIFY(f.screen->list()->partRect(0, QStringLiteral("menu")).isValid());
    }

    // Once the header has scrolled away, the floating "New" button covers neither "Load more" nor
    // a row, as a table or as cards.
    void theNewButtonCoversNoRowNorLoadMore_data()
    {
        // 1366 wide lays the rows out as a table and 600 as cards.
        QTest::addColumn<int>("width");
        QTest::newRow("table") << 1366;
        QTest::newRow("cards") << 600;
    }
    void theNewButtonCoversNoRowNorLoadMore()
    {
        QFETCH(int, width);
        Fixture f;
        // 50 rows of 132, so Load more shows at the end of the list.
        f.server.onJson("GET", kLedgers, page(ledgerList(50), 132));
        f.openReady();
        f.host.router->resize(width, 700);
        QTRY_COMPARE(f.screen->width(), width);
        // Finds the floating button by its object name, which follows the screen's type.
        auto *add = f.screen->findChild<QPushButton *>(QStringLiteral("New Customer"));
        QVERIFY(add && add->isVisible());
        QVERIFY(f.screen->loadMoreButton()->isVisible());
        // The list fills the page once the header has scrolled away.
        f.screen->page()->setHeaderOffset(f.screen->page()->maxHeaderOffset());
        QTRY_COMPARE(f.screen->page()->headerOffset(), f.screen->page()->maxHeaderOffset());
        // Maps a rectangle given in w's coordinates into the screen's, so rectangles from
        // different widgets can be compared.
        const auto onScreen = [&](const QWidget *w, const QRect &r) {
            return QRect(w->mapTo(f.screen, r.topLeft()), r.size());
        };
        const QRect button = onScreen(add, add->rect());
        QVERIFY(!button.intersects(onScreen(f.screen->loadMoreButton(), f.screen->loadMoreButton()->rect())));
        // Not even the list's viewport may touch the button, so no row can lie under it at any
        // scroll position.
        QVERIFY(!button.intersects(onScreen(f.screen->list()->viewport(), f.screen->list()->viewport()->rect())));
    }

    // Each title of the table's header stands over its column: same left edge, same width, at a
    // laptop's and a desktop's size, with the list's scroll bar and without one.
    void theHeaderTitlesStandOverTheirColumns_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("scrollBar");
        QTest::newRow("1366x768") << QSize(1366, 768) << true;
        QTest::newRow("1366x768, no bar") << QSize(1366, 768) << false;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << true;
        QTest::newRow("1920x1080, no bar") << QSize(1920, 1080) << false;
    }
    void theHeaderTitlesStandOverTheirColumns()
    {
        QFETCH(QSize, size);
        QFETCH(bool, scrollBar);
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(40), 40));
        f.openReady();
        ReportListView *list = f.screen->list();
        // 40 rows overflow both sizes, so the scroll bar shows unless it is turned off here.
        if (!scrollBar)
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        f.host.router->resize(size);
        QTRY_COMPARE(f.screen->size(), size);
        QTRY_VERIFY(f.screen->tableHeader()->isVisible());
        QTRY_VERIFY(list->partRect(0, QStringLiteral("view")).isValid());
        QCOMPARE(list->verticalScrollBar()->isVisible(), scrollBar);
        QVERIFY(waitForClientIdle());
        // The titles are a QHeaderView inside the table header widget.
        auto *titles = f.screen->tableHeader()->findChild<QHeaderView *>();
        QVERIFY(titles);

        // The row's cells: inset alike on both sides, the actions' column last.
        const QRect row =
            list->visualRect(list->model()->index(0, 0)).marginsRemoved(list->rowDelegate()->rowMargins());
        // Widths laid out for an arbitrary 1000 pixels, used only for the last, actions, column.
        // The check below confirms that column keeps the same width at the real size.
        const QList<int> lastOnly = ledgerColumns().tableWidths(1000);
        const int actionsLeft = list->partRect(0, QStringLiteral("view")).left();
        // The inset is the gap between the actions column's right edge and the row's right edge.
        // For example, a row ending at x 1300 with actions starting at 1180 and 110 wide gives
        // 1300 - 1290 = 10.
        const int inset = row.right() + 1 - (actionsLeft + lastOnly.last());
        // Both insets come off the row's width before the column widths are laid out, so the cells
        // are inset alike on both sides.
        const QList<int> widths = ledgerColumns().tableWidths(row.width() - 2 * inset);
        QCOMPARE(widths.last(), lastOnly.last());
        int x = list->viewport()->mapTo(f.screen, QPoint(row.left() + inset, 0)).x();
        // The header has one section more than there are columns. Section 0 is not matched to a
        // column, so column i is compared with section i + 1.
        QCOMPARE(titles->count(), widths.size() + 1);
        for (int i = 0; i < widths.size(); ++i) {
            const int section = i + 1;
            const QString title = titles->model()->headerData(section, Qt::Horizontal).toString();
            const int left = titles->mapTo(f.screen, QPoint(titles->sectionViewportPosition(section), 0)).x();
            QVERIFY2(left == x && titles->sectionSize(section) == widths[i],
                     qPrintable(QStringLiteral("%1: title at %2 wide %3, column at %4 wide %5")
                                    .arg(title)
                                    .arg(left)
                                    .arg(titles->sectionSize(section))
                                    .arg(x)
                                    .arg(widths[i])));
            // Columns lie edge to edge, so each next title must start where the previous column
            // ended.
            x += widths[i];
        }
    }

    // With the list at its end, whether the header still shows or has scrolled away, no row's
    // action lies under the floating "New" button: a list that fits and one that scrolls, as a
    // table on a laptop and a desktop and as cards.
    void theNewButtonCoversNoActionAtTheListsEnd_data()
    {
        // Three sizes, three row counts and both header states give 18 rows. 12 rows fit on most
        // sizes, while 60 always scroll.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("headerGone");
        for (const QSize size : {QSize(1366, 768), QSize(1920, 1080), QSize(600, 800)}) {
            for (const int rows : {12, 20, 60}) {
                for (const bool gone : {false, true}) {
                    const QString name = QStringLiteral("%1x%2, %3 rows%4")
                                             .arg(size.width())
                                             .arg(size.height())
                                             .arg(rows)
                                             .arg(gone ? QStringLiteral(", header gone") : QString());
                    QTest::newRow(qPrintable(name)) << size << rows << gone;
                }
            }
        }
    }
    void theNewButtonCoversNoActionAtTheListsEnd()
    {
        QFETCH(QSize, size);
        QFETCH(int, rows);
        QFETCH(bool, headerGone);
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(rows), rows));
        f.openReady();
        f.host.router->resize(size);
        QTRY_COMPARE(f.screen->size(), size);
        ReportListView *list = f.screen->list();
        // The layout is chosen by the same width threshold the screen uses, so the expected parts
        // follow it.
        const bool table = size.width() >= LedgerScreen::tableWidth;
        // Tables expose separate view, edit and delete parts. Cards expose only a menu part.
        const QStringList parts = table ? QStringList{"view", "edit", "delete"} : QStringList{"menu"};
        QTRY_VERIFY(list->partRect(0, parts.first()).isValid());
        if (headerGone) {
            f.screen->page()->setHeaderOffset(f.screen->page()->maxHeaderOffset());
            QTRY_COMPARE(f.screen->page()->headerOffset(), f.screen->page()->maxHeaderOffset());
        }
        QScrollBar *bar = list->verticalScrollBar();
        // Scrolls the list to its end before looking at the last rows.
        bar->setValue(bar->maximum());
        // Waits until the last row's first part has been laid out, since the list lays rows out
        // after the scroll.
        QTRY_VERIFY(list->partRect(rows - 1, parts.first()).isValid());
        QPushButton *add = f.screen->newButton();
        QVERIFY(add->isVisible() && add->isEnabled());
        const QRect button(add->mapTo(f.screen, QPoint()), add->size());
        // Only the part of the viewport that lies inside the screen counts as visible.
        const QRect shown =
            QRect(list->viewport()->mapTo(f.screen, QPoint()), list->viewport()->size()).intersected(f.screen->rect());
        int lastShown = -1;
        for (int row = 0; row < rows; ++row) {
            for (const QString &part : parts) {
                const QRect rect = list->partRect(row, part);
                const QRect onScreen =
                    QRect(list->viewport()->mapTo(f.screen, rect.topLeft()), rect.size()).intersected(shown);
                // Parts that are not laid out or lie wholly outside the visible area are skipped.
                // Only what the user can see must keep clear of the button.
                if (!rect.isValid() || onScreen.isEmpty())
                    continue;
                // Tracks the highest row with a visible part, so the check after the loop can tell
                // whether the end of the list came into view.
                lastShown = qMax(lastShown, row);
                QVERIFY2(!onScreen.intersects(button),
                         qPrintable(QStringLiteral("row %1's %2 is under the button").arg(row).arg(part)));
            }
        }
        // Scrolled to its end, the list shows its last row.
        QCOMPARE(lastShown, rows - 1);
    }

    void rowActionsOpenTheirSheets()
    {
        Fixture f;
        Json items = ledgerList(2);
        // Id 12, so opening this row's details hits the stubbed statement path.
        items[0]["id"] = 12;
        f.server.onJson("GET", kLedgers, page(items, 2));
        f.server.onJson("GET", kStatement, Json::array());
        f.openReady();
        ReportListView *list = f.screen->list();
        // Clicks the centre of a part of row 0. An empty part name means the row's own rectangle.
        auto tap = [list](const QString &part) {
            QTRY_VERIFY(list->partRect(0, part).isValid());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->partRect(0, part).center());
        };
        // Table: the row itself does nothing; its icons view, edit and delete.
        tap({});
        QVERIFY(waitForClientIdle());
        QVERIFY(!f.sheet());
        tap(QStringLiteral("edit"));
        QTRY_VERIFY(f.screen->formSheet());
        QCOMPARE(f.screen->formSheet()->nameField()->text(), QStringLiteral("Party 1"));
        f.sheet()->dismiss();
        QTRY_VERIFY(!f.sheet());
        tap(QStringLiteral("view"));
        QTRY_VERIFY(f.screen->detailSheet());
        f.sheet()->dismiss();
        QTRY_VERIFY(!f.sheet());
        tap(QStringLiteral("delete"));
        QTRY_VERIFY(OverlayDialog::current(f.screen));
        click(dialogButton(f.screen, QStringLiteral("Cancel")));
        QTRY_VERIFY(!OverlayDialog::current(f.screen));

        // Cards: a tap on the card opens the ledger.
        f.host.router->resize(600, 800);
        QTRY_VERIFY(list->partRect(0, QStringLiteral("menu")).isValid());
        tap({});
        QTRY_VERIFY(f.screen->detailSheet());
        // Two statement requests: one from the table's view icon and one from the card tap.
        QTRY_COMPARE(f.server.countTo(kStatement), 2);
    }

    // The same actions from the keyboard on the table's current row, each said in the list's
    // description.
    void rowKeysInTheTable()
    {
        Fixture f;
        Json items = ledgerList(2);
        items[0]["id"] = 12;
        f.server.onJson("GET", kLedgers, page(items, 2));
        f.server.onJson("GET", kStatement, Json::array());
        f.openReady();
        ReportListView *list = f.screen->list();
        QTRY_VERIFY(list->partRect(0, QStringLiteral("view")).isValid());
        // The list's accessible description tells screen readers the keys it takes.
        QVERIFY(list->accessibleDescription().contains(QStringLiteral("Enter opens the row")));
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(list->model()->index(0, 0));

        // Return on the current row opens the detail, the same as the view icon.
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(f.screen->detailSheet());
        f.sheet()->dismiss();
        QTRY_VERIFY(!f.sheet());

        // Delete asks for confirmation, the same as the delete icon.
        QTest::keyClick(list, Qt::Key_Delete);
        QTRY_VERIFY(OverlayDialog::current(f.screen));
        click(dialogButton(f.screen, QStringLiteral("Cancel")));
        QTRY_VERIFY(!OverlayDialog::current(f.screen));

        // Shift+F10 opens the row's context menu as a popup, with the three actions in View, Edit,
        // Delete order.
        QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QStringList entries;
        for (QAction *a : menu->actions())
            entries << a->text();
        QCOMPARE(entries, (QStringList{"View", "Edit", "Delete"}));
        QVERIFY_ACCESSIBLE(f.screen); // the open menu as a screen reader finds it
        // Index 1 is Edit. Its form opens filled with the row's name.
        menu->actions().at(1)->trigger();
        menu->close();
        QTRY_VERIFY(f.screen->formSheet());
        QCOMPARE(f.screen->formSheet()->nameField()->text(), QStringLiteral("Party 1"));
    }

    // ---- form ----

    void theFormNeedsAGroup()
    {
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(1), 1));
        f.openReady();
        // A form built with an empty group list has no group to select, so save stops with a
        // message and never posts.
        LedgerFormSheet form(PosApi(f.server.baseUrl()), shopSession(), QStringLiteral("Customer"), {}, std::nullopt);
        syncWait(form.save());
        QCOMPARE(form.errorBox()->text(), QStringLiteral("Select group first."));
        QVERIFY(!form.errorBox()->isHidden());
        QCOMPARE(f.server.countTo(kLedgers, "POST"), 0);
    }

    void aNewLedgerPostsItsBody()
    {
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(1), 1));
        f.server.onJson("POST", kLedgers, Json::object());
        f.openReady();
        click(f.screen->newButton());
        QTRY_VERIFY(f.screen->formSheet());
        LedgerFormSheet *form = f.screen->formSheet();
        QCOMPARE(form->titleLabel()->text(), QStringLiteral("New Customer"));
        QVERIFY_ACCESSIBLE(form);
        // The new form preselects group 3, the first group of the Fixture's reply.
        QCOMPARE(form->groupId(), std::optional<qint64>(3));
        // The name and the opening balance are typed with blanks around them. The posted body
        // carries them trimmed, and the balance as the number 1500.5.
        form->nameField()->setText(QStringLiteral("  Asha Traders "));
        form->mobileField()->setText(QStringLiteral("98450"));
        form->openingField()->setText(QStringLiteral(" 1500.5 "));
        form->billByBillSwitch()->setChecked(true);
        // Opens the optional section, fills the location, then closes it again. The location is
        // still posted, so hiding the section does not drop its fields.
        click(form->moreButton());
        QCOMPARE(form->moreButton()->text(), QStringLiteral("Hide optional details"));
        form->locationField()->setText(QStringLiteral("Pune"));
        click(form->moreButton());
        click(form->saveButton());
        QVERIFY(f.server.waitForRequests(kLedgers, 2));
        f.settle();
        // The whole body is compared byte for byte, so key order and the empty strings matter. The
        // test never types stateId 19, so that value comes from the form itself, and the reference
        // party goes as null.
        QCOMPARE(f.server.lastTo(kLedgers, "POST").body,
                 QByteArray(R"({"companyId":5,"type":"Customer","name":"Asha Traders","groupId":3,"mobile":"98450",)"
                            R"("address":"","gst":"","pan":"","pincode":"","location":"Pune","stateId":19,)"
                            R"("openingBalance":1500.5,"billByBill":true,"linkedReferencePartyId":null})"));
        QTRY_VERIFY(!f.screen->formSheet());
    }

    // The form opened while an export's "Saved to" notice shows: the notice keeps clear of it, and
    // "Save Customer" pressed through the window sends the ledger at once.
    void theFormOpenedUnderASavedNoticeSavesAtOnce()
    {
        // A theme is installed for this test, so the sheet and the notice are laid out as the real
        // client would lay them out.
        ThemeChecks::InstalledTheme theme;
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(1), 1));
        f.server.onJson("POST", kLedgers, Json::object());
        f.host.window.resize(1366, 768);
        f.host.router->resize(1366, 768);
        f.openReady();
        // The window must be exposed, because clickThroughWindow delivers clicks where the window
        // places them, and whatever is on top at that point receives them.
        QVERIFY(QTest::qWaitForWindowExposed(&f.host.window));
        // Shows the "Saved to" notice with a file path, so the button clicks below must pass by
        // it.
        QVERIFY(SnackBar::showSaved(f.screen, QStringLiteral("/data/accountant/Documents/Customer Ledgers.csv"),
                                    f.fake.urlLauncher));
        clickThroughWindow(&f.host.window, f.screen->newButton());
        QTRY_VERIFY(f.screen->formSheet());
        LedgerFormSheet *form = f.screen->formSheet();
        form->nameField()->setText(QStringLiteral("Asha Traders"));
        // Flushes posted layout events, so the panel's geometry is final before it is checked.
        QCoreApplication::sendPostedEvents();
        const QList<QAbstractButton *> free = checkPanelButtonsFree(&f.host.window, f.sheet()->panel());
        // checkPanelButtonsFree reports failures from inside a helper, and those do not end this
        // function. The early return stops the test from going on.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(free.contains(form->saveButton()));
        clickThroughWindow(&f.host.window, form->saveButton());
        QVERIFY(f.server.waitForRequests(kLedgers, 2));
        // Exactly one POST: the click that got through sent the ledger once.
        QCOMPARE(f.server.requestsTo(kLedgers, "POST").size(), 1);
        QTRY_VERIFY(!f.screen->formSheet());
    }

    void anEditPutsTheStoredStateAndReference()
    {
        Fixture f;
        // A stored ledger with a state, a linked reference party and a zero opening balance.
        Json stored = ledger(12, "Asha");
        stored["stateId"] = 7;
        stored["linkedReferencePartyId"] = 44;
        stored["openingBalance"] = 0.0;
        f.server.onJson("GET", kLedgers, page(Json::array({stored}), 1));
        f.server.onJson("PUT", kLedgers + QStringLiteral("/12"), Json::object());
        f.openReady();
        f.screen->openForm(f.state()->report()->rows().first());
        LedgerFormSheet *form = f.screen->formSheet();
        QCOMPARE(form->titleLabel()->text(), QStringLiteral("Edit Customer"));
        // A zero opening balance is shown as an empty field, not as "0".
        QVERIFY(form->openingField()->text().isEmpty());
        syncWait(form->save());
        const Json body = FakePosServer::bodyJson(f.server.lastTo(kLedgers + QStringLiteral("/12"), "PUT"));
        QCOMPARE(body["stateId"].get<qint64>(), 7);
        QCOMPARE(body["linkedReferencePartyId"].get<qint64>(), 44);
        // Saving the untouched form still sends the stored state and reference, and turns the
        // empty field back into 0.
        QCOMPARE(body["openingBalance"].get<double>(), 0.0);
    }

    // The opening balance reads as people write it, below 0 included; what does not read is
    // refused on the form with nothing sent.
    void theOpeningBalanceReadsGroupingAndRefusesTheRest_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("sent");
        QTest::addColumn<QString>("message"); // empty: sent
        // The message for input that does not read as a number. It names three accepted forms:
        // plain, Western grouping and Indian grouping.
        const QString notNumber = QStringLiteral("Opening balance: type a number, like 1200, 1,200 or 1,20,000.");
        QTest::newRow("grouped") << "1,500" << 1500.0 << QString();
        // Indian grouping with a minus sign and paise reads as -150000.5.
        QTest::newRow("Indian grouping, below 0") << "-1,50,000.50" << -150000.5 << QString();
        QTest::newRow("blanks") << " 1500.5 " << 1500.5 << QString();
        // An empty field is sent as 0.
        QTest::newRow("empty") << "" << 0.0 << QString();
        QTest::newRow("NaN") << "NaN" << 0.0 << notNumber;
        // Grouping that follows neither pattern is refused, not read by stripping the commas.
        QTest::newRow("bad grouping") << "1,2,00" << 0.0 << notNumber;
        // Paise, up to ₹99,99,99,999.99 either way; more is refused in words and never sent.
        const QString paise = QStringLiteral("Opening balance takes rupees and paise: at most 2 decimals.");
        const QString largest = QStringLiteral("Opening balance can be from -₹99,99,99,999.99 to ₹99,99,99,999.99.");
        // A thirteen-digit figure reads as a number but lies beyond the largest balance, with
        // either sign.
        QTest::newRow("a scanned code") << "8901234500059" << 0.0 << largest;
        QTest::newRow("a scanned code below 0") << "-8901234500059" << 0.0 << largest;
        // Exponent notation counts as not a number, not as a figure that is too large.
        QTest::newRow("1e15") << "1e15" << 0.0 << notNumber;
        // Three decimals are refused even when the figure itself lies within the range.
        QTest::newRow("99999999.999") << "99999999.999" << 0.0 << paise;
        QTest::newRow("0.001") << "0.001" << 0.0 << paise;
        QTest::newRow("125.999") << "125.999" << 0.0 << paise;
        QTest::newRow("-5") << "-5" << -5.0 << QString();
        // A pasted rupee sign and the space after it are dropped before the figure is read.
        QTest::newRow("pasted with the sign") << QString::fromUtf8("₹ 1,234.50") << 1234.5 << QString();
    }

    void theOpeningBalanceReadsGroupingAndRefusesTheRest()
    {
        QFETCH(QString, typed);
        QFETCH(double, sent);
        QFETCH(QString, message);
        FakePosServer server;
        server.onJson("POST", kLedgers, Json::object());
        LedgerFormSheet form(PosApi(server.baseUrl()), shopSession(), QStringLiteral("Customer"),
                             {LedgerGroup{3, QStringLiteral("Retail")}}, std::nullopt);
        form.openingField()->setText(typed);
        syncWait(form.save());
        if (message.isEmpty()) {
            QCOMPARE(FakePosServer::bodyJson(server.lastTo(kLedgers))["openingBalance"].get<double>(), sent);
            return;
        }
        // Refused input sets the form's error to the row's message.
        QCOMPARE(form.state()->error(), std::optional<QString>(message));
        // The field keeps exactly what was typed, so the user can correct it.
        QCOMPARE(form.openingField()->text(), typed);
        // The field carries an "error" property, which the client's styling can key on.
        QVERIFY(form.openingField()->property("error").toBool());
        // Waits for the client to go idle, so a request that slipped out would be counted.
        QVERIFY(waitForClientIdle());
        QCOMPARE(server.countTo(kLedgers), 0);
    }

    // A key held down, a long figure typed or pasted into the opening balance, on either side: the
    // client lives, and a figure beyond what the books take is refused in the field's words, with
    // the field brought back into sight and the focus in it; nothing is sent. Sixteen zeros are 0.
    void longOpeningBalancesAreRefusedInWords_data()
    {
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("zero");
        // Each held-key case runs twice, once as typed and once after a minus sign.
        for (const heldkeys::Case &c : heldkeys::cases()) {
            QTest::addRow("%s", c.name) << QString() << c.digits << int(c.how) << c.zero;
            QTest::addRow("-, %s", c.name) << QStringLiteral("-") << c.digits << int(c.how) << c.zero;
        }
    }
    void longOpeningBalancesAreRefusedInWords()
    {
        QFETCH(QString, sign);
        QFETCH(QString, digits);
        QFETCH(int, how);
        QFETCH(bool, zero);
        Fixture f;
        // Low enough that the form scrolls and its save button hides the opening balance.
        f.host.window.resize(1000, 300);
        f.host.router->resize(1000, 300);
        f.host.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.host.window));
        f.server.onJson("GET", kLedgers, page(ledgerList(1), 1));
        f.server.onJson("POST", kLedgers, Json::object());
        f.openReady();
        f.screen->openForm(std::nullopt);
        LedgerFormSheet *form = f.screen->formSheet();
        QLineEdit *opening = form->openingField();
        QTest::keyClicks(form->nameField(), QStringLiteral("Asha"));
        // A click puts the focus in the field before the sign and the digits go in.
        QTest::mouseClick(opening, Qt::LeftButton);
        QTest::keyClicks(opening, sign);
        // Enters the digits in the way the case names. The next line confirms nothing was lost or
        // changed on the way.
        heldkeys::enter(opening, digits, heldkeys::Entry(how));
        QCOMPARE(opening->text(), sign + digits);
        auto *scroll = f.sheet()->findChild<QScrollArea *>();
        QVERIFY(scroll);
        // Scrolling the save button into view pushes the opening field out of sight, which the
        // next line confirms before the save.
        scroll->ensureWidgetVisible(form->saveButton());
        QVERIFY(!heldkeys::inSight(opening));
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        // Cases of all zeros are read as 0 and posted, whatever their length.
        if (zero) {
            QTRY_COMPARE(f.server.countTo(kLedgers, "POST"), 1);
            QCOMPARE(FakePosServer::bodyJson(f.server.lastTo(kLedgers, "POST"))["openingBalance"].get<double>(), 0.0);
            return;
        }
        QCOMPARE(form->errorBox()->text(),
                 QString::fromUtf8("Opening balance can be from -₹99,99,99,999.99 to ₹99,99,99,999.99."));
        QVERIFY(opening->property("error").toBool());
        // After the refusal the focus is back in the opening field, and the field has been
        // scrolled back into sight.
        QCOMPARE(QApplication::focusWidget(), opening);
        QVERIFY(heldkeys::inSight(opening));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(kLedgers, "POST"), 0);
    }

    void aRefusedSaveShowsTheMessageAndSavesAgain_data()
    {
        QTest::addColumn<bool>("replyLost");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << false << "Ledger name is required";
        QTest::newRow("reply lost") << true
                                    << "The server did not answer. The ledger may have been saved: check the ledger "
                                       "list before saving again.";
    }
    void aRefusedSaveShowsTheMessageAndSavesAgain()
    {
        QFETCH(bool, replyLost);
        QFETCH(QString, message);
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(1), 1));
        // Either the connection drops with no reply at all, or the server refuses with a 400 and a
        // message.
        if (replyLost) {
            StubReply drop;
            drop.dropConnection = true;
            f.server.on("POST", kLedgers, drop);
        } else {
            f.server.onJson("POST", kLedgers, Json{{"message", "Ledger name is required"}}, 400);
        }
        f.openReady();
        f.screen->openForm(std::nullopt);
        LedgerFormSheet *form = f.screen->formSheet();
        syncWait(form->save());
        QCOMPARE(form->errorBox()->text(), message);
        QCOMPARE(f.server.countTo(kLedgers, "POST"), 1);
        // After either failure the form is not saving, and its button works again for a second
        // try.
        QVERIFY(!form->isSaving());
        QVERIFY(form->saveButton()->isEnabled());
        // The second save posts again in both cases: the refused ledger was never stored, and
        // after a lost reply the list held no matching ledger.
        syncWait(form->save());
        QCOMPARE(f.server.countTo(kLedgers, "POST"), 2);
        // After a lost reply the second save looks through the ledger list first (it did not hold
        // the ledger, so it was sent); the screen's own list is not read again.
        QCOMPARE(f.lists().size(), replyLost ? 2 : 1);
    }

    // The server stored the ledger but its reply was lost: as the user closes the form, the list
    // under it reads the books again and lists the ledger, so that it is found before it is saved
    // twice. Nothing is sent again.
    void aSaveWhoseReplyWasLostIsListedAsTheFormCloses_data() { addLostReplyRows(); }
    void aSaveWhoseReplyWasLostIsListedAsTheFormCloses()
    {
        QFETCH(int, status);
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(1), 1));
        // lostReply(status) stands for each kind of unanswered save the shared rows list.
        f.server.on("POST", kLedgers, lostReply(status));
        f.openReady();
        // The list reply changes only after opening, so the new ledger appears only if something
        // reads the list again.
        Json stored = ledgerList(1);
        stored.push_back(ledger(9, "Asha Traders"));
        f.server.onJson("GET", kLedgers, page(stored, 2));

        click(f.screen->newButton());
        QTRY_VERIFY(f.screen->formSheet());
        LedgerFormSheet *form = f.screen->formSheet();
        form->nameField()->setText(QStringLiteral("Asha Traders"));
        click(form->saveButton());
        QTRY_COMPARE(form->errorBox()->text(),
                     QStringLiteral("The server did not answer. The ledger may have been saved: check the ledger "
                                    "list before saving again."));
        QVERIFY(waitForClientIdle());
        // Still one list GET: the lost reply alone reloads nothing.
        QCOMPARE(f.lists().size(), 1);

        // The form has typed content and may have been stored, so dismissing it asks first.
        // Choosing Leave closes it.
        f.sheet()->dismiss();
        OverlayDialog *ask = OverlayDialog::current(f.host.router);
        QVERIFY(ask);
        click(ask->findChild<QPushButton *>(QStringLiteral("Leave")));
        QTRY_VERIFY(!f.screen->formSheet());
        // Closing the form after a lost reply reloads the list once, and the stored ledger shows
        // as the last row.
        QTRY_COMPARE(f.lists().size(), 2);
        f.settle();
        QCOMPARE(f.state()->report()->rows().size(), 2);
        QCOMPARE(f.state()->report()->rows().constLast().name, QStringLiteral("Asha Traders"));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.lists().size(), 2);
        // Only one POST in all: the ledger was never sent again.
        QCOMPARE(f.server.countTo(kLedgers, "POST"), 1);
    }

    // A new ledger whose reply comes late: Escape, a click beside the form and the way back while it
    // is on its way neither ask to discard it nor close. Stored, the form closes as saved; its reply
    // lost, it stays with the message and closes as it does then. Either way it is sent once and
    // the list shows it without Refresh.
    void theFormHoldsWhileItsSaveIsOnItsWay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("status"); // 200: stored; else a lost reply (0: the connection dropped)
        // Each of the three ways out is tried while a save is pending and then stored, plus two
        // kinds of lost reply.
        for (const char *way : {"Escape", "click beside", "back"})
            QTest::addRow("%s, stored", way) << QString::fromLatin1(way) << 200;
        QTest::newRow("click beside, empty 502") << QStringLiteral("click beside") << 502;
        QTest::newRow("Escape, dropped connection") << QStringLiteral("Escape") << 0;
    }
    void theFormHoldsWhileItsSaveIsOnItsWay()
    {
        QFETCH(QString, way);
        QFETCH(int, status);
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(1), 1));
        // A stored save answers with an id. The reply is held back by kLateReplyMs either way, so
        // the user can try to leave while it is pending.
        StubReply reply = status == 200 ? jsonReply(Json{{"id", 9}}) : lostReply(status);
        reply.delayMs = kLateReplyMs;
        f.server.on("POST", kLedgers, reply);
        // The window must be active, so the key presses below reach the form and the router.
        f.host.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.host.window));
        f.openReady();

        click(f.screen->newButton());
        QTRY_VERIFY(f.screen->formSheet());
        LedgerFormSheet *form = f.screen->formSheet();
        QPointer<BottomSheet> sheet = f.sheet();
        form->nameField()->setFocus();
        QTest::keyClicks(form->nameField(), QStringLiteral("Asha Traders"));
        click(form->saveButton());
        // Waits until the POST has reached the server while its reply is still held back.
        QTRY_COMPARE(f.server.countTo(kLedgers, "POST"), 1);
        Json stored = ledgerList(1);
        stored.push_back(ledger(9, "Asha Traders"));
        // From here the list holds the new ledger, so a later reload shows it.
        f.server.onJson("GET", kLedgers, page(stored, 2));
        QVERIFY(form->isSaving());

        // "back" is an Escape sent to the router, while the other ways go to the sheet through
        // leaveSheet.
        const auto leave = [&] {
            if (way == u"back")
                QTest::keyClick(f.host.router, Qt::Key_Escape);
            else
                QVERIFY(leaveSheet(sheet, way));
        };
        leave();
        // While the save is pending, leaving neither asks nor closes the sheet.
        QVERIFY(!OverlayDialog::current(f.host.router));
        QVERIFY(sheet && sheet->isOpen());
        if (status == 200) {
            // A stored save closes the sheet by itself once its reply comes.
            QTRY_VERIFY(!sheet);
        } else {
            QTRY_COMPARE(form->errorBox()->text(),
                         QStringLiteral("The server did not answer. The ledger may have been saved: check the ledger "
                                        "list before saving again."));
            QVERIFY(sheet && sheet->isOpen());
            // Typed and maybe stored: leaving now asks, saying the ledger may be stored.
            leave();
            OverlayDialog *ask = OverlayDialog::current(f.host.router);
            QVERIFY(ask);
            click(ask->findChild<QPushButton *>(QStringLiteral("Leave")));
            QTRY_VERIFY(!sheet);
        }
        // Either way the list shows the new ledger without the user pressing Refresh.
        QTRY_COMPARE(f.state()->report()->rows().size(), 2);
        QCOMPARE(f.state()->report()->rows().constLast().name, QStringLiteral("Asha Traders"));
        // Leaving closed only the sheet; the ledger page is still on top.
        QCOMPARE(f.host.top(), static_cast<QWidget *>(f.screen));
        QVERIFY(!OverlayDialog::current(f.host.router));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(kLedgers, "POST"), 1);
    }

    void aDismissedFormDoesNotReload()
    {
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(1), 1));
        f.openReady();
        f.screen->openForm(std::nullopt);
        // The form opens as the current bottom sheet, which is what gets dismissed.
        QVERIFY(f.sheet());
        f.sheet()->dismiss();
        QTRY_VERIFY(!f.screen->formSheet());
        QVERIFY(waitForClientIdle());
        // A form closed without a save leaves the list alone: still only the first GET.
        QCOMPARE(f.lists().size(), 1);
    }

    // ---- groups ----

    void groupNamesAreSavedThenReloaded()
    {
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(1), 1));
        f.server.onJson("POST", kGroups, Json{{"id", 9}, {"name", "AB"}});
        f.server.onJson("PUT", kGroups + QStringLiteral("/3"), Json{{"id", 3}, {"name", "Retail Shops"}});
        f.openReady();
        click(f.screen->groupsButton());
        QTRY_VERIFY(f.screen->groupSheet());
        LedgerGroupManagerSheet *groups = f.screen->groupSheet();
        QVERIFY_ACCESSIBLE(groups);
        // Clears the record, so the checks below count only requests from the group manager.
        f.server.clearRequests();

        // Too short: nothing goes.
        syncWait(groups->saveGroup(std::nullopt, QStringLiteral(" a ")));
        QCOMPARE(f.server.requests().size(), 0);

        // Through the name sheet.
        click(groups->addButton());
        auto *mini = qobject_cast<LedgerMiniSheet *>(BottomSheet::current(f.screen)->content());
        QVERIFY(mini);
        mini->field()->setText(QStringLiteral("AB"));
        click(mini->saveButton());
        // Waits until the manager is no longer busy and has read the groups again once after the
        // save.
        QTRY_VERIFY(!groups->isBusy() && f.server.countTo(kGroups, "GET") == 1);
        QCOMPARE(f.server.lastTo(kGroups, "POST").body, QByteArray(R"({"companyId":5,"type":"Customer","name":"AB"})"));
        // The POST came first and the group list GET after it.
        QCOMPARE(f.server.requests().first().method, QByteArray("POST"));

        // Renaming group 3 sends a PUT to that group's own path.
        syncWait(groups->saveGroup(LedgerGroup{3, QStringLiteral("Retail")}, QStringLiteral("Retail Shops")));
        QCOMPARE(f.server.countTo(kGroups + QStringLiteral("/3"), "PUT"), 1);

        // Closing reloads the groups and page 1.
        f.server.clearRequests();
        // Closing the manager reloads both the groups and the ledger list.
        BottomSheet::current(f.screen)->dismiss();
        QVERIFY(f.server.waitForRequests(kLedgers));
        QCOMPARE(f.server.countTo(kGroups, "GET"), 1);
    }

    // After a group is added or renamed from the keyboard, the focus is back on the manager's Add
    // or on that group's Edit: one Esc closes only the manager, the next leaves the page.
    void theGroupManagerKeepsTheKeyboardAfterASave_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::newRow("add") << false;
        QTest::newRow("rename") << true;
    }
    void theGroupManagerKeepsTheKeyboardAfterASave()
    {
        QFETCH(bool, rename);
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(1), 1));
        f.server.onJson("POST", kGroups, Json{{"id", 9}, {"name", "Cash Buyers"}});
        f.server.onJson("PUT", kGroups + QStringLiteral("/3"), Json{{"id", 3}, {"name", "Cash Buyers"}});
        // A plain button page is pushed below the screen, so the second Escape has a page to go
        // back to.
        QWidget *home = f.host.push(new QPushButton(QStringLiteral("Home")));
        f.openReady();
        f.host.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.host.window));
        f.screen->groupsButton()->setFocus(Qt::TabFocusReason);
        // Space opens the manager from the keyboard, the same as a click.
        QTest::keyClick(f.screen->groupsButton(), Qt::Key_Space);
        QTRY_VERIFY(f.screen->groupSheet());
        LedgerGroupManagerSheet *groups = f.screen->groupSheet();
        // Renaming opens from row 0's Edit button and adding from Add. The focus is checked on the
        // same button after the save.
        QAbstractButton *opener = rename ? static_cast<QAbstractButton *>(groups->editButton(0)) : groups->addButton();
        QVERIFY(opener);
        opener->setFocus(Qt::TabFocusReason);
        QTest::keyClick(opener, Qt::Key_Space);
        auto *mini = qobject_cast<LedgerMiniSheet *>(BottomSheet::current(f.screen)->content());
        QVERIFY(mini);
        // The name sheet opens with the focus already in its field.
        QCOMPARE(QApplication::focusWidget(), mini->field());
        // Clears the field, since a rename's field starts with the group's current name.
        mini->field()->clear();
        f.server.clearRequests();
        QTest::keyClicks(mini->field(), QStringLiteral("Cash Buyers"));
        // Return in the field saves, without going to the save button.
        QTest::keyClick(mini->field(), Qt::Key_Return);
        QTRY_VERIFY(!groups->isBusy() && f.server.countTo(kGroups, "GET") == 1);
        QCOMPARE(f.server.countTo(rename ? kGroups + QStringLiteral("/3") : kGroups, rename ? "PUT" : "POST"), 1);

        QWidget *back = rename ? static_cast<QWidget *>(groups->editButton(0)) : groups->addButton();
        // After the save, the focus goes back to the button that opened the name sheet.
        QTRY_COMPARE(QApplication::focusWidget(), back);
        // The first Escape closes only the manager, leaving the ledger page on top with the focus
        // inside it.
        QTest::keyClick(back, Qt::Key_Escape);
        QTRY_VERIFY(!f.screen->groupSheet());
        QCOMPARE(f.host.top(), static_cast<QWidget *>(f.screen));
        QWidget *focused = QApplication::focusWidget();
        QVERIFY2(focused && f.screen->isAncestorOf(focused), "the focus is not back on the page");
        // The next Escape leaves the page, back to the home page pushed earlier.
        QTest::keyClick(focused, Qt::Key_Escape);
        QTRY_COMPARE(f.host.top(), home);
    }

    void aFailedGroupSaveClearsTheRing()
    {
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(1), 1));
        // A 500 with a message for any group POST.
        f.server.onJson("POST", kGroups, Json{{"message", "Group exists"}}, 500);
        f.openReady();
        f.screen->manageGroups();
        LedgerGroupManagerSheet *groups = f.screen->groupSheet();
        syncWait(groups->saveGroup(std::nullopt, QStringLiteral("Retail")));
        QVERIFY(!groups->isBusy());
        QVERIFY(groups->addButton()->isEnabled());
        // The group list is unchanged at two, and the manager is usable again with Add enabled.
        QCOMPARE(groups->groups().size(), 2);
        QCOMPARE(f.snack(), QStringLiteral("Group exists"));
    }

    // ---- the form's and the groups' states, without the sheets ----

    void theFormStateSavesOnceAtATimeAndKeepsItsFields_data()
    {
        // The status is used only when the reply is not lost. 0 on the lost row is never sent.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("replyLost");
        QTest::addColumn<QString>("message");
        QTest::newRow("stored") << 200 << false << QString();
        QTest::newRow("refused") << 400 << false << "Ledger name is required";
        QTest::newRow("reply lost") << 0 << true
                                    << "The server did not answer. The ledger may have been saved: check the ledger "
                                       "list before saving again.";
    }
    void theFormStateSavesOnceAtATimeAndKeepsItsFields()
    {
        QFETCH(int, status);
        QFETCH(bool, replyLost);
        QFETCH(QString, message);
        FakePosServer server;
        if (replyLost) {
            StubReply drop;
            drop.dropConnection = true;
            // The dropped connection comes only after a delay, so a second save can arrive while
            // the first is still running.
            drop.delayMs = 150;
            server.on("POST", kLedgers, drop);
        } else {
            server.onJson("POST", kLedgers, Json{{"message", "Ledger name is required"}}, status, 150);
        }
        // Type Supplier, which the body must carry unchanged.
        LedgerFormState state(PosApi(server.baseUrl()), shopSession(), QStringLiteral("Supplier"), std::nullopt);
        LedgerFormFields fields;
        // The name has blanks around it. Only the sent copy is trimmed.
        fields.name = QStringLiteral(" Ravi ");
        fields.openingBalance = QStringLiteral("12.5");
        fields.groupId = 4;
        state.setFields(fields);
        QSignalSpy saved(&state, &LedgerFormState::saved);
        // The first save is kept unawaited, so a second one can be tried while it runs.
        auto first = state.save();
        QVERIFY(state.isSaving());
        // The second save returns without posting, because the first one is still running.
        syncWait(state.save()); // refused while the first runs
        syncWait(std::move(first));
        QCOMPARE(server.countTo(kLedgers, "POST"), 1);
        QCOMPARE(FakePosServer::bodyJson(server.lastTo(kLedgers))["name"].get<std::string>(), std::string("Ravi"));
        QCOMPARE(FakePosServer::bodyJson(server.lastTo(kLedgers))["groupId"].get<qint64>(), 4);
        QCOMPARE(FakePosServer::bodyJson(server.lastTo(kLedgers))["type"].get<std::string>(), std::string("Supplier"));
        // A stored ledger leaves the form busy until its sheet closes: it is never sent twice.
        QCOMPARE(state.isSaving(), message.isEmpty());
        QCOMPARE(state.error().value_or(QString()), message);
        // saved fires only for a stored ledger, never for a refusal or a lost reply.
        QCOMPARE(saved.size(), message.isEmpty() ? 1 : 0);
        // The fields keep the text as typed, blanks included. Trimming happens only in what is
        // sent.
        QCOMPARE(state.fields().name, QStringLiteral(" Ravi "));
        QCOMPARE(state.fields().openingBalance, QStringLiteral("12.5"));
        QVERIFY(waitForClientIdle());
        QCOMPARE(server.countTo(kLedgers, "POST"), 1); // a lost reply is never sent again by itself
    }

    // A new ledger whose save went unanswered: the next save looks in the ledger list, and only a
    // ledger alike in name, mobile and group is the stored one (nothing sent, the form saved). A
    // ledger of that name with another mobile or group is someone else's: the new one is sent.
    void theNextSaveAfterALostReplyTakesOnlyTheSameLedger_data()
    {
        QTest::addColumn<QString>("listedMobile");
        QTest::addColumn<qint64>("listedGroup");
        QTest::addColumn<bool>("sameLedger");
        QTest::newRow("same name, mobile and group") << "98450" << qint64(4) << true;
        QTest::newRow("another mobile") << "98451" << qint64(4) << false;
        QTest::newRow("another group") << "98450" << qint64(3) << false;
    }
    void theNextSaveAfterALostReplyTakesOnlyTheSameLedger()
    {
        QFETCH(QString, listedMobile);
        QFETCH(qint64, listedGroup);
        QFETCH(bool, sameLedger);
        FakePosServer server;
        // A shared counter, so the handler can tell its calls apart: the first POST loses its
        // reply and later ones answer with id 9.
        auto posts = std::make_shared<int>(0);
        server.onHandler("POST", kLedgers, [posts](const StubRequest &) {
            return ++*posts == 1 ? lostReply(0) : jsonReply(Json{{"id", 9}});
        });
        // The listed name is "RAVI" while the form has " Ravi ". The matching case still counts as
        // the same ledger, so the comparison does not depend on case or surrounding blanks.
        Json listed = ledger(8, "RAVI");
        listed["mobile"] = listedMobile.toStdString();
        listed["groupId"] = listedGroup;
        server.onJson("GET", kLedgers, page(Json::array({listed}), 1));
        LedgerFormState state(PosApi(server.baseUrl()), shopSession(), QStringLiteral("Customer"), std::nullopt);
        LedgerFormFields fields;
        fields.name = QStringLiteral(" Ravi ");
        fields.mobile = QStringLiteral("98450");
        fields.groupId = 4;
        state.setFields(fields);
        QSignalSpy saved(&state, &LedgerFormState::saved);
        syncWait(state.save());
        QCOMPARE(saved.size(), 0);
        QVERIFY(!state.unansweredText().isEmpty());
        // The first save only posts. The ledger list is read only when a save follows a lost
        // reply.
        QCOMPARE(server.requestsTo(kLedgers, "GET").size(), 0);

        syncWait(state.save());
        QCOMPARE(server.requestsTo(kLedgers, "GET").size(), 1);
        // The check searches the trimmed name within the form's group, asking for up to 100 rows.
        QCOMPARE(server.requestsTo(kLedgers, "GET").first().query,
                 QStringLiteral("companyId=5&type=Customer&search=Ravi&groupId=4&page=1&pageSize=100"));
        // A matching row means the ledger counts as stored with no second POST, while a different
        // mobile or group leads to a second POST.
        QCOMPARE(*posts, sameLedger ? 1 : 2);
        // Both ways end with one saved signal and no unanswered text left.
        QCOMPARE(saved.size(), 1);
        QVERIFY(state.unansweredText().isEmpty());
    }

    void theGroupsStateSavesOnceAndTellsALostReply()
    {
        FakePosServer server;
        StubReply drop;
        drop.dropConnection = true;
        // The drop is delayed, so a second save arrives while the first is running.
        drop.delayMs = 150;
        server.on("POST", kGroups, drop);
        // After the lost reply the groups are read again, and this reply already holds the new
        // group.
        server.onJson("GET", kGroups,
                      Json::array({Json{{"id", 3}, {"name", "Retail"}}, Json{{"id", 9}, {"name", "Agents"}}}));
        LedgerGroupsState state(PosApi(server.baseUrl()), 5, QStringLiteral("Customer"),
                                {LedgerGroup{3, QStringLiteral("Retail")}});
        QSignalSpy failed(&state, &LedgerGroupsState::failed);
        // The name's blanks are trimmed in the body.
        auto first = state.save(std::nullopt, QStringLiteral(" Agents "));
        QVERIFY(state.isBusy());
        // The second save is refused while the first runs.
        syncWait(state.save(std::nullopt, QStringLiteral("Agents")));
        syncWait(std::move(first));
        QCOMPARE(server.countTo(kGroups, "POST"), 1);
        QCOMPARE(server.lastTo(kGroups, "POST").body,
                 QByteArray(R"({"companyId":5,"type":"Customer","name":"Agents"})"));
        QVERIFY(!state.isBusy());
        // One failed signal, carrying the lost-reply message for groups.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(),
                 QStringLiteral("The server did not answer. The group may have been saved: check the group list before "
                                "saving again."));
        // The list the user is told to check is the server's, read again.
        QCOMPARE(state.groups().size(), 2);
        QVERIFY(waitForClientIdle());
        QCOMPARE(server.countTo(kGroups, "POST"), 1);
    }

    // ---- detail sheet ----

    // Only the newest load of the statement is shown: an earlier, slower reply changes nothing.
    void theDetailStatementStateKeepsTheNewestReply()
    {
        FakePosServer server;
        const auto line = [](const char *voucherNo) {
            return Json{{"date", "2026-03-02"},
                        {"type", "Sale"},
                        {"voucherNo", voucherNo},
                        {"debit", 100.0},
                        {"balance", 100.0}};
        };
        // The queue answers in order: the first load gets two rows after 400 ms, the second gets
        // one row at once.
        server.enqueueJson("GET", kStatement, Json::array({line("S-1"), line("S-2")}), 200, 400);
        server.enqueueJson("GET", kStatement, Json::array({line("S-3")}));
        LedgerStatementState state(PosApi(server.baseUrl()), 5, 12);
        auto older = state.load();
        // The first request must have reached the server before the second load starts, so the two
        // really overlap.
        QVERIFY(server.waitForRequests(kStatement, 1));
        syncWait(state.load());
        // The older load finishes last, yet its two rows do not replace the newer single row.
        syncWait(std::move(older));
        QVERIFY(!state.isLoading());
        QVERIFY(state.rows());
        QCOMPARE(state.rows()->size(), 1);
        QCOMPARE(state.rows()->first().voucherNo, QStringLiteral("S-3"));
        QCOMPARE(server.lastTo(kStatement).query, QStringLiteral("companyId=5"));
    }

    void theDetailLoadsOnceAndRetries()
    {
        Fixture f;
        Json items = ledgerList(1);
        items[0]["id"] = 12;
        f.server.onJson("GET", kLedgers, page(items, 1));
        f.server.onJson("GET", kStatement, Json{{"message", "Server busy"}}, 500);
        f.openReady();
        f.screen->openDetail(f.state()->report()->rows().first());
        LedgerDetailSheet *detail = f.screen->detailSheet();
        // The first statement load fails, and the sheet shows its error view.
        QTRY_COMPARE(detail->bodyView(), QStringLiteral("error"));
        QCOMPARE(f.server.countTo(kStatement), 1);
        QCOMPARE(f.server.lastTo(kStatement).query, QStringLiteral("companyId=5"));
        f.server.onJson("GET", kStatement,
                        Json::array({Json{{"date", "2026-03-02"},
                                          {"type", "Sale"},
                                          {"voucherNo", "S-1"},
                                          {"debit", 100.0},
                                          {"balance", 100.0}}}));
        // Retry asks again: two statement requests, each carrying only the company.
        click(detail->errorView()->retryButton());
        QTRY_COMPARE(detail->bodyView(), QStringLiteral("content"));
        QCOMPARE(f.server.countTo(kStatement), 2);
        // The details line joins type, group and mobile with bullets.
        QCOMPARE(detail->detailsLabel()->text(), QStringLiteral("Customer \u2022 Retail \u2022 98450"));
        QVERIFY_ACCESSIBLE(detail);
        // "Full Statement" reads as text on the white sheet, not blue on blue.
        QVERIFY(buttonContrast(detail->fullStatementButton()) >= 4.5);
    }

    void fullStatementClosesTheSheetAndPushesThePage()
    {
        Fixture f;
        Json items = ledgerList(1);
        items[0]["id"] = 12;
        f.server.onJson("GET", kLedgers, page(items, 1));
        f.server.onJson("GET", kStatement, Json::array());
        f.openReady();
        f.screen->openDetail(f.state()->report()->rows().first());
        LedgerDetailSheet *detail = f.screen->detailSheet();
        // An empty statement shows the empty view, yet Full Statement still works.
        QTRY_COMPARE(detail->bodyView(), QStringLiteral("empty"));
        click(detail->fullStatementButton());
        QTRY_VERIFY(!f.screen->detailSheet());
        // The detail sheet closes before the statement page is pushed on top.
        QTRY_VERIFY(qobject_cast<PartyStatementScreen *>(f.host.top()));
    }

    void statementFileNames_data()
    {
        // The rows expect each run of other characters to become one hyphen, trailing hyphen
        // included. Names left with none of the accepted letters fall back to the ledger id, 12
        // here.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("amp") << "A & B Traders"
                             << "Ledger-A-B-Traders.pdf";
        QTest::newRow("dots") << "R.K. Stores"
                              << "Ledger-R-K-Stores.pdf";
        QTest::newRow("brackets") << "Shree Traders (Pune)"
                                  << "Ledger-Shree-Traders-Pune-.pdf";
        QTest::newRow("devanagari") << "मोहन लाल"
                                    << "Ledger-12.pdf";
        QTest::newRow("bengali") << "রহমান"
                                 << "Ledger-12.pdf";
        // 300 letters are cut, so the whole name is 7 + 109 + 4 = 120 characters.
        QTest::newRow("300 characters") << QString(300, u'L') << "Ledger-" + QString(109, u'L') + ".pdf";
    }

    void statementFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(ledgerStatementFileName(name, 12), file);
    }

    void theStatementPdfAndItsPrint()
    {
        Fixture f;
        // A negative current balance, so the PDF header shows the minus.
        Json l = ledger(12, "A & B Traders", -1234.5);
        f.server.onJson("GET", kLedgers, page(Json::array({l}), 1));
        f.server.onJson("GET", kStatement, Json::array());
        f.openReady();
        f.screen->openDetail(f.state()->report()->rows().first());
        LedgerDetailSheet *detail = f.screen->detailSheet();
        QTRY_COMPARE(detail->bodyView(), QStringLiteral("empty"));
        // No rows: nothing printed.
        syncWait(detail->printOrShare(QStringLiteral("print")));
        QCOMPARE(f.fake.pdfPrint->jobs.size(), 0);

        // Two rows built by hand: a placeholder date from year 1, which must not appear in the
        // PDF, and an old but real date, which prints day first with a short month.
        const QList<LedgerStatementItem> rows{LedgerStatementItem::fromJson(Json{{"date", "0001-01-01T00:00:00"},
                                                                                 {"type", "Opening"},
                                                                                 {"voucherNo", "OB"},
                                                                                 {"balance", 10.0}}),
                                              LedgerStatementItem::fromJson(Json{{"date", "1901-01-01T00:00:00"},
                                                                                 {"type", "Sale"},
                                                                                 {"voucherNo", "S-7"},
                                                                                 {"debit", 250.0},
                                                                                 {"balance", 260.0}})};
        const QString text = pdfText(ledgerStatementPdf(f.state()->report()->rows().first(), rows));
        QVERIFY(text.contains(QStringLiteral("Ledger Statement")));
        // The current balance keeps its minus and two decimals, without grouping.
        QVERIFY(text.contains(QStringLiteral("Current Balance: -1234.50")));
        QVERIFY(text.contains(QStringLiteral("01 Jan 1901")));
        QVERIFY(!text.contains(QStringLiteral("0001")));
        QVERIFY(!text.contains(QStringLiteral("Jan 1 ")));

        f.server.onJson("GET", kStatement,
                        Json::array({Json{{"date", "2026-03-02"},
                                          {"type", "Sale"},
                                          {"voucherNo", "S-1"},
                                          {"debit", 100.0},
                                          {"balance", 100.0}}}));
        // Loads one statement row, so print and share have something to send.
        syncWait(detail->load());
        syncWait(detail->printOrShare(QStringLiteral("print")));
        QCOMPARE(f.fake.pdfPrint->jobs.size(), 1);
        // The print job is named after the ledger, with the same rule the file name tests check.
        QCOMPARE(f.fake.pdfPrint->jobs.first().name, QStringLiteral("Ledger-A-B-Traders.pdf"));
        // A failing share service: its message follows the export prefix in the snack bar, and the
        // sheet is not left busy.
        f.fake.share->failWith = QStringLiteral("No app to share with");
        syncWait(detail->printOrShare(QStringLiteral("share")));
        QCOMPARE(f.snack(), QStringLiteral("Export stopped, no file was written: No app to share with"));
        QVERIFY(!detail->isBusy());
    }

    // A zero opening balance (a row with neither debit nor credit) and a figure of a fraction of a
    // paisa below zero read as zeros on the sheet, its statement PDF and the ledger CSV: no "-0.00".
    void aZeroHasNoMinus()
    {
        Fixture f;
        // -0.004 rounds to zero, and the zero opening balance gives a row with neither debit nor
        // credit.
        Json l = ledger(12, "Zero Traders", -0.004);
        l["openingBalance"] = 0.0;
        f.server.onJson("GET", kLedgers, page(Json::array({l}), 1));
        f.server.onJson("GET", kStatement,
                        Json::array(
                            {Json{{"date", "2026-03-01"}, {"type", "Opening"}, {"voucherNo", "OB"}, {"balance", 0.0}},
                             Json{{"date", "2026-03-02"},
                                  {"type", "Receipt"},
                                  {"voucherNo", "R-1"},
                                  {"credit", 0.004},
                                  {"balance", -0.004}}}));
        f.openReady();
        f.screen->openDetail(f.state()->report()->rows().first());
        LedgerDetailSheet *detail = f.screen->detailSheet();
        QTRY_COMPARE(detail->bodyView(), QStringLiteral("content"));
        QCOMPARE(detail->rows().size(), 2);
        const auto noMinusZero = [](const QString &text) {
            // Checks both the plain "-0.00" and the rupee "-₹0.00", since the sheet shows rupees
            // while the PDF and CSV do not.
            return !text.contains(QStringLiteral("-0.00")) && !text.contains(QStringLiteral("-₹0.00"));
        };
        QAbstractItemModel *model = detail->list()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            // Each row's spoken text ends with a zero amount and a zero balance.
            const QString spoken = model->index(row, 0).data(Qt::AccessibleTextRole).toString();
            QVERIFY2(spoken.endsWith(QStringLiteral(", ₹0.00, Bal ₹0.00")) && noMinusZero(spoken), qPrintable(spoken));
        }
        // Repaints at once, so the painted texts collected next are current. Two rows give two of
        // each text.
        detail->list()->viewport()->repaint();
        const QStringList painted = paintedTexts(detail->list()->viewport());
        QVERIFY2(painted.count(QStringLiteral("₹0.00")) == 2 && painted.count(QStringLiteral("Bal ₹0.00")) == 2,
                 qPrintable(painted.join(u'|')));
        // Every label on the sheet, the header balance included, must be free of a negative zero.
        for (QLabel *label : detail->findChildren<QLabel *>())
            QVERIFY2(noMinusZero(label->text()), qPrintable(label->text()));

        const QString pdf = pdfText(ledgerStatementPdf(f.state()->report()->rows().first(), detail->rows()));
        QVERIFY2(pdf.contains(QStringLiteral("Current Balance: 0.00")) && noMinusZero(pdf), qPrintable(pdf));
        const QString csv = ledgerCsv(f.state()->report()->rows());
        // The CSV's opening and current balances both read 0.00, next to each other.
        QVERIFY2(csv.contains(QStringLiteral(",0.00,0.00,")) && noMinusZero(csv), qPrintable(csv));
    }

    // ---- exports ----

    void theCsvIsByteForByte()
    {
        Fixture f;
        // Replaces the group reply, so the group name in the row matches the one listed.
        f.server.onJson("GET", kGroups, Json::array({Json{{"id", 3}, {"name", "Local Suppliers"}}}));
        f.server.onJson("GET", kLedgers, page(Json::array({raviSons()}), 1));
        // Creditor type, which names the files and sets the status to Payable for a positive
        // balance.
        f.openReady(QStringLiteral("Creditor"));
        syncWait(f.screen->exportAs(QStringLiteral("csv")));
        QCOMPARE(f.fake.share->shared.size(), 1);
        const FakeShareService::File file = f.fake.share->shared.first().file;
        QCOMPARE(file.fileName, QStringLiteral("CreditorLedger.csv"));
        QCOMPARE(file.mimeType, QStringLiteral("text/csv"));
        // Text cells are quoted with inner quotes doubled, while ids and amounts are not. The null
        // linked party is an empty cell, and amounts have two decimals without grouping.
        QCOMPARE(file.bytes,
                 QByteArray(
                     "Ledger ID,Name,Type,Group ID,Group,Mobile,GSTIN,PAN,Address,Location,Pincode,State ID,"
                     "Bill By Bill,Linked Reference Party ID,Opening Balance,Current Balance,Status\n"
                     "12,\"Ravi \"\"RK\"\" & Sons, Pune\",\"Creditor\",3,\"Local Suppliers\",\"9822098220\",\"\",\"\","
                     "\"7 FC Road\",\"Pune\",\"411004\",27,Yes,,-1234567.50,250.00,\"Payable\"\n"));

        syncWait(f.screen->exportAs(QStringLiteral("pdf")));
        QCOMPARE(f.fake.share->shared.size(), 2);
        QCOMPARE(f.fake.share->shared.last().file.fileName, QStringLiteral("CreditorLedger.pdf"));
        const QByteArray pdf = f.fake.share->shared.last().file.bytes;
        // 842 by 595 points is an A4 page in landscape.
        QCOMPARE(pdfPageSize(pdf).toSize(), QSize(842, 595));
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("CREDITOR LEDGER MASTER - FULL DETAILS")));
        QVERIFY(text.contains(QStringLiteral("Records: 1")));
        // In the PDF a negative amount is shown in brackets with Indian grouping.
        QVERIFY(text.contains(QStringLiteral("(12,34,567.50)")));
        QVERIFY(text.contains(QStringLiteral("Page 1 of 1")));
        QVERIFY(text.contains(QStringLiteral("Prepared by Meena")));
        QVERIFY(text.contains(QStringLiteral("Local Suppliers")));
        // A null linked reference prints as a dash.
        QVERIFY(text.contains(QStringLiteral("Linked Ref: -")));

        syncWait(f.screen->exportAs(QStringLiteral("print")));
        QCOMPARE(f.fake.pdfPrint->jobs.size(), 1);
        // Print uses the same file name as the PDF export.
        QCOMPARE(f.fake.pdfPrint->jobs.first().name, QStringLiteral("CreditorLedger.pdf"));
    }

    void anEmptyListExportsItsHeadingsAndFilters()
    {
        // The job's address is a local port that no server in this test serves.
        const LedgerExportJob job{PosApi(QStringLiteral("http://127.0.0.1:9")),
                                  shopSession(),
                                  QStringLiteral("Reference"),
                                  LedgerQuery{9, QStringLiteral("asha")},
                                  {LedgerGroup{3, QStringLiteral("Retail")}},
                                  {},
                                  0};
        const QList<LedgerParty> rows = syncWait(ledgerExportRows(job));
        QVERIFY(rows.isEmpty());
        // An empty CSV still has its heading line: one newline in all.
        QCOMPARE(ledgerCsv(rows).count(QLatin1Char('\n')), 1);
        const QString text = pdfTextSimplified(ledgerPdf(job, rows, kNow));
        // The PDF still lists its title, the zero count, the fixed clock's time, the chosen
        // filters and the footer.
        for (const char *expected : {"REFERENCE LEDGER MASTER - FULL DETAILS", "Records: 0",
                                     "Generated on 17 Mar 2026, 10:30 AM", "Selected group", "asha", "Ledger / Group",
                                     "Prepared by Meena", "Main Road | Ph: 080-4000 | GSTIN: 29ABCDE1234F1Z5"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
    }

    void statusLabels_data()
    {
        // The rows expect balances within half a paisa of zero to count as Clear. Above that a
        // positive balance is Due for a customer and Payable for a creditor, and a negative one is
        // Advance for either.
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("label");
        QTest::newRow("0.004") << 0.004 << "Customer"
                               << "Clear";
        QTest::newRow("-0.004") << -0.004 << "Customer"
                                << "Clear";
        QTest::newRow("0.005") << 0.005 << "Customer"
                               << "Due";
        QTest::newRow("0.005 creditor") << 0.005 << "Creditor"
                                        << "Payable";
        QTest::newRow("-0.005") << -0.005 << "Customer"
                                << "Advance";
        QTest::newRow("-12.5") << -12.5 << "Creditor"
                               << "Advance";
    }

    void statusLabels()
    {
        QFETCH(double, balance);
        QFETCH(QString, type);
        QFETCH(QString, label);
        LedgerParty l;
        l.currentBalance = balance;
        l.type = type;
        QCOMPARE(ledgerStatus(l), label);
        // The PDF's balance is in brackets exactly when it is an advance: never "(₹0.00)".
        QCOMPARE(ledgerSignedAmount(balance).startsWith(u'('), label == u"Advance");
    }

    void exportRowsFetchOnlyWhatIsMissing()
    {
        Fixture f;
        // All 40 rows are loaded, so the export builds from them without a request: 40 rows plus
        // the heading make 41 lines.
        f.server.onJson("GET", kLedgers, page(ledgerList(40), 40));
        f.openReady();
        f.server.clearRequests();
        syncWait(f.screen->exportAs(QStringLiteral("csv")));
        QCOMPARE(f.server.countTo(kLedgers), 0);
        QCOMPARE(f.fake.share->shared.last().file.bytes.count('\n'), 41);

        // Only 50 of 120 are loaded. The export fetches everything in one request of page size
        // 500, giving 121 lines.
        f.server.onJson("GET", kLedgers, page(ledgerList(50), 120));
        syncWait(f.state()->load());
        f.server.clearRequests();
        f.server.onJson("GET", kLedgers, page(ledgerList(120), 120));
        syncWait(f.screen->exportAs(QStringLiteral("csv")));
        QCOMPARE(f.server.countTo(kLedgers), 1);
        QVERIFY(f.server.lastTo(kLedgers).query.endsWith(QStringLiteral("page=1&pageSize=500")));
        QCOMPARE(f.fake.share->shared.last().file.bytes.count('\n'), 121);

        // "More" with no items ends the fetch; the loaded ledgers go.
        f.server.clearRequests();
        // An empty page that still claims more ends the fetch, and the 50 loaded rows are
        // exported: 51 lines.
        f.server.onJson("GET", kLedgers, page(Json::array(), 120, true));
        syncWait(f.screen->exportAs(QStringLiteral("csv")));
        QCOMPARE(f.server.countTo(kLedgers), 1);
        QCOMPARE(f.fake.share->shared.last().file.bytes.count('\n'), 51);
    }

    void aFailedExportPageShowsItsText()
    {
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(50), 120));
        f.openReady();
        // The export's own fetch fails, so no file is shared and the message is shown with the
        // export prefix.
        f.server.onJson("GET", kLedgers, Json{{"message", "Server busy"}}, 500);
        syncWait(f.screen->exportAs(QStringLiteral("pdf")));
        QCOMPARE(f.fake.share->shared.size(), 0);
        QCOMPARE(f.snack(), QStringLiteral("Export stopped, no file was written: Server busy"));
        QVERIFY(!f.state()->isExporting());
    }

    void aQuickSecondCsvExportsOnce()
    {
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(50), 60));
        f.openReady();
        // The export's fetch is held back, so the second call comes while the first is still
        // running. Only one file is shared.
        f.server.onJson("GET", kLedgers, page(ledgerList(60), 60), 200, 200);
        f.screen->exportAs(QStringLiteral("csv"));
        f.screen->exportAs(QStringLiteral("csv"));
        QTRY_VERIFY(!f.state()->isExporting());
        QCOMPARE(f.fake.share->shared.size(), 1);
    }

    void anExportDuringARefreshUsesTheShownFilters()
    {
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(50), 60));
        f.openReady();
        // A new search is typed and its reload is still on the way.
        f.server.onJson("GET", kLedgers, page(ledgerList(5), 5), 200, 400);
        f.screen->searchField()->setText(QStringLiteral("zz"));
        f.state()->submitSearch();
        QVERIFY(f.state()->report()->isRefreshingShown());
        QVERIFY(f.server.waitForRequests(kLedgers, 2));
        f.server.clearRequests();
        // The queued reply answers the export's own fetch.
        f.server.enqueueJson("GET", kLedgers, page(ledgerList(60), 60));
        syncWait(f.screen->exportAs(QStringLiteral("pdf")));
        const StubRequest fetch = f.server.requestsTo(kLedgers).first();
        QCOMPARE(queryValue(fetch, QStringLiteral("pageSize")), QStringLiteral("500"));
        // The export uses the filters shown on screen, an empty search and all ledgers, not the
        // "zz" still loading.
        QVERIFY(fetch.query.contains(QStringLiteral("&search&")));
        QVERIFY(pdfText(f.fake.share->shared.last().file.bytes).contains(QStringLiteral("All ledgers")));
        // Lets the held-back search reload finish before the Fixture goes.
        f.settle();
    }

    // A group on its way to the server holds the group manager: Esc and a click beside it neither
    // close it nor ask whether to drop the group. One write goes out, and the group is listed.
    void theGroupManagerHoldsWhileAGroupSaves()
    {
        Fixture f;
        f.server.onJson("GET", kLedgers, page(ledgerList(1), 1));
        // The group POST is held back, so the manager can be tried while the save is pending.
        f.server.onJson("POST", kGroups, Json{{"id", 9}, {"name", "Cash Buyers"}}, 200, 800);
        f.openReady();
        f.screen->manageGroups();
        LedgerGroupManagerSheet *groups = f.screen->groupSheet();
        QPointer<BottomSheet> sheet = f.sheet();
        QVERIFY(groups && sheet);
        click(groups->addButton());
        auto *name = qobject_cast<LedgerMiniSheet *>(BottomSheet::current(f.screen)->content());
        QVERIFY(name);
        name->field()->setText(QStringLiteral("Cash Buyers"));
        // From here the group list includes the new group, so the refresh after the save lists it.
        f.server.onJson("GET", kGroups,
                        Json::array({Json{{"id", 3}, {"name", "Retail"}}, Json{{"id", 9}, {"name", "Cash Buyers"}}}));
        click(name->saveButton());
        QVERIFY(groups->isBusy());
        // The name sheet has closed and the manager is the current sheet again.
        QCOMPARE(f.sheet(), sheet.data());

        QTest::keyClick(groups, Qt::Key_Escape);
        // Escape and a click at the sheet's corner, beside its panel, are both tried while the
        // group is saving.
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(sheet && sheet->isOpen());
        QVERIFY(!OverlayDialog::current(f.screen));

        QTRY_VERIFY(!groups->isBusy());
        QVERIFY(sheet && sheet->isOpen());
        // Once the save is done, the manager stays open and lists the new group last, and only one
        // POST went out.
        QCOMPARE(groups->groups().size(), 2);
        QCOMPARE(groups->groups().last().name, QStringLiteral("Cash Buyers"));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(kGroups, "POST"), 1);
    }
};

// Creates the application that QtTest needs for the widgets and runs every slot above in order.
QTEST_MAIN(TestLedgers)
#include "tst_ledgers.moc"
