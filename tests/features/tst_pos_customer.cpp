/*
 * Drives the customer search sheet, the customer typeahead field and the billing screen state
 * against a fake POS server, then checks the requests they send and the rows, captions and chips
 * they show. CustomerFixture shows a window and opens the sheet inside a BottomSheet the way the
 * field does, while postest::PosFixture opens the whole billing screen. Searches go to one path
 * with a company id and a trimmed term after a pause timer, and balance reads go to a per-customer
 * path with the voucher kind. Waits poll the server's request counts, QTRY macros or
 * waitForClientIdle rather than sleeping for fixed times.
 */
#include "client_idle.h"
#include "closed_port.h"
#include "fake_pos_server.h"
#include "features/pos/customer_search_sheet.h"
#include "features/pos/quick_add_sheets.h"
#include "pos_test_support.h"
#include "sync_wait.h"
#include "features/pos/customer_typeahead.h"
#include "features/pos/pos_screen_state.h"
#include "shared/widgets/bottom_sheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QToolButton>
#include <QTimer>
#include <QtTest>

// Customer selection on the billing screen: the search sheet (what it sends and lists), the
// customer field's balance chip, and the walk-in rule.
namespace {

// Every search in these tests is stubbed and counted against this one path, and its query string
// carries the company id and the term.
const QString searchPath = QStringLiteral("/api/pos/customers/search");

// Builds a LookupItem as the sheet and the field receive one, with any field not passed left
// empty.
LookupItem customer(qint64 id, const QString &name, const QString &mobile = {}, const QString &location = {},
                    const QString &gst = {})
{
    LookupItem c;
    c.id = id;
    c.name = name;
    c.mobile = mobile;
    c.location = location;
    c.gst = gst;
    return c;
}

// Shapes one customer as the stubbed search endpoint returns it: every string except the name is
// empty, so rows are told apart by name alone.
Json customerJson(qint64 id, const char *name)
{
    return Json{{"id", id}, {"name", name}, {"mobile", ""}, {"address", ""}, {"gst", ""}, {"location", ""}};
}

// Reduces a list to its names, so one QCOMPARE checks both the content and the order of what the
// sheet displays.
QStringList names(const QList<LookupItem> &items)
{
    QStringList out;
    for (const LookupItem &i : items)
        out << i.name;
    return out;
}

// Owns a fake server and a shown top-level window, so the sheet and the field get real geometry
// and clicks land on real rectangles.
struct CustomerFixture
{
    FakePosServer server;
    QWidget window;

    CustomerFixture()
    {
        window.resize(900, 800);
        window.show();
    }
    // A new PosApi on each call, aimed at this fixture's server, so nothing reaches a server
    // another test set up.
    PosApi api() const { return PosApi(server.baseUrl()); }

    // The sheet on its own, as the field opens it.
    CustomerSearchSheet *sheet(const QList<LookupItem> &recent)
    {
        // The 3 is passed where the field also passes 3, and every expected query below reads
        // companyId=3.
        auto *content = new CustomerSearchSheet(recent, api(), 3);
        // The overlay takes the window as its parent, so it goes away with the fixture and the
        // tests never delete the returned pointer.
        auto *overlay = new BottomSheet(&window, content);
        overlay->present();
        return content;
    }
};

} // namespace

class TestPosCustomer : public QObject
{
    Q_OBJECT

private slots:
    // Sets the shared access token before each slot, so no slot depends on another having set it
    // first.
    void init() { PosApi::setAccessToken(QStringLiteral("token")); }

    // With fewer than two characters typed the sheet must not search: the recent list stays, and
    // only the trailing add row changes from a generic label to one that quotes the typed text.
    void shortQueriesShowTheRecentList()
    {
        CustomerFixture f;
        f.server.onJson("GET", searchPath, Json::array());
        CustomerSearchSheet *s = f.sheet({customer(1, "Asha"), customer(2, "Ravi")});
        QCOMPARE(s->caption()->text(), QStringLiteral("Recent customers"));
        QCOMPARE(names(s->displayed()), (QStringList{"Asha", "Ravi"}));
        // Two recent customers plus the add row make three rows, and the add row comes after the
        // customers.
        QCOMPARE(s->model()->rowCount(), 3);
        QCOMPARE(s->model()->index(2, 0).data().toString(), QStringLiteral("Add New Customer"));

        QTest::keyClicks(s->searchField(), QStringLiteral("R"));
        // The pause timer is found by object name. If it has already fired there is nothing to
        // wait for, and waiting on an inactive timer would only time out.
        auto *pause = s->findChild<QTimer *>(QStringLiteral("searchPause"));
        QVERIFY(pause);
        if (pause->isActive()) {
            QSignalSpy fired(pause, &QTimer::timeout);
            QVERIFY(fired.wait());
        }
        // Lets any request the keystroke might have started reach the server before the count is
        // checked, so a zero count is not merely early.
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(searchPath), 0);
        QCOMPARE(s->caption()->text(), QStringLiteral("Recent customers"));
        QCOMPARE(s->model()->index(2, 0).data().toString(), QStringLiteral("Add \"R\" as new customer"));
    }

    // The term is the typed text trimmed; a blank counts towards the two characters.
    void searchAfterThePause_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("query");
        QTest::newRow("two letters") << "ra"
                                     << "companyId=3&term=ra";
        QTest::newRow("blank and a letter") << " a"
                                            << "companyId=3&term=a";
        QTest::newRow("name with blanks around") << " Ravi K "
                                                 << "companyId=3&term=Ravi+K";
    }
    // Each row's text goes in as one burst of key clicks. The expected query shows the term
    // trimmed at both ends and an inner blank encoded as a plus sign, and the single blank before
    // the letter in the second row still counts towards the two characters.
    void searchAfterThePause()
    {
        QFETCH(QString, typed);
        QFETCH(QString, query);
        CustomerFixture f;
        f.server.onJson("GET", searchPath, Json::array({customerJson(7, "Ravi Kumar")}));
        CustomerSearchSheet *s = f.sheet({customer(1, "Asha")});
        QTest::keyClicks(s->searchField(), typed);
        QCOMPARE(f.server.countTo(searchPath), 0); // nothing before the pause
        // Blocks until the request sent after the pause reaches the fake server.
        QVERIFY(f.server.waitForRequests(searchPath));
        // QTRY, because the reply is applied to the list after the request has been seen.
        QTRY_COMPARE(names(s->displayed()), QStringList{"Ravi Kumar"});
        QCOMPARE(f.server.countTo(searchPath), 1); // one search for the whole burst of keys
        QCOMPARE(f.server.lastTo(searchPath).query, query);
        QCOMPARE(s->caption()->text(), QStringLiteral("Search results"));
        // The searching flag must be cleared once the reply has been applied.
        QVERIFY(!s->isSearching());
    }

    // A slow reply for an older text never replaces the matches for what is typed now.
    void onlyTheNewestReplyFillsTheList()
    {
        CustomerFixture f;
        // The reply to the two-letter term comes after a 700 ms delay (after status 200), while
        // any longer term answers at once, so the older reply arrives after the newer one.
        f.server.onHandler("GET", searchPath, [](const StubRequest &r) {
            if (r.query.endsWith(QLatin1String("term=ra")))
                return jsonReply(Json::array({customerJson(1, "Rafiq")}), 200, 700);
            return jsonReply(Json::array({customerJson(2, "Ramesh")}));
        });
        CustomerSearchSheet *s = f.sheet({});
        QTest::keyClicks(s->searchField(), QStringLiteral("ra"));
        // The first request is awaited before the third letter is typed, so the two texts produce
        // two separate requests instead of one burst.
        QVERIFY(f.server.waitForRequests(searchPath, 1));
        QTest::keyClicks(s->searchField(), QStringLiteral("m"));
        QVERIFY(f.server.waitForRequests(searchPath, 2));
        QTRY_COMPARE(names(s->displayed()), QStringList{"Ramesh"});
        QVERIFY(waitForClientIdle()); // the slow reply for "ra" has come and gone
        // The list still shows the newer reply's customer after the late reply has been handled,
        // so the late reply was dropped.
        QCOMPARE(names(s->displayed()), QStringList{"Ramesh"});
        QVERIFY(!s->isSearching());
    }

    void failedSearchKeepsTheList()
    {
        CustomerFixture f;
        // The first search is served from the queue. Once the queue is used up, later searches
        // fall through to the 500 handler.
        f.server.enqueueJson("GET", searchPath, Json::array({customerJson(2, "Ramesh")}));
        f.server.onJson("GET", searchPath, Json{{"message", "down"}}, 500);
        CustomerSearchSheet *s = f.sheet({});
        QTest::keyClicks(s->searchField(), QStringLiteral("ram"));
        QTRY_COMPARE(names(s->displayed()), QStringList{"Ramesh"});
        QTest::keyClicks(s->searchField(), QStringLiteral("e"));
        QVERIFY(f.server.waitForRequests(searchPath, 2));
        // The spinner stops even though the second search failed, and the matches from the first
        // search stay on screen.
        QTRY_VERIFY(!s->isSearching());
        QCOMPARE(names(s->displayed()), QStringList{"Ramesh"});
    }

    void clearingShowsRecentAgain()
    {
        CustomerFixture f;
        f.server.onJson("GET", searchPath, Json::array({customerJson(2, "Ramesh")}));
        CustomerSearchSheet *s = f.sheet({customer(1, "Asha")});
        // isVisibleTo the sheet asks whether the button would show while the sheet is shown, so
        // the check does not depend on the overlay's own state.
        QVERIFY(!s->clearButton()->isVisibleTo(s));
        QTest::keyClicks(s->searchField(), QStringLiteral("ram"));
        QTRY_COMPARE(names(s->displayed()), QStringList{"Ramesh"});
        QVERIFY(s->clearButton()->isVisibleTo(s));
        // The caption and the list are checked without waiting after the click, so the return to
        // the recent list happens synchronously.
        QTest::mouseClick(s->clearButton(), Qt::LeftButton);
        QCOMPARE(s->query(), QString());
        QCOMPARE(s->caption()->text(), QStringLiteral("Recent customers"));
        QCOMPARE(names(s->displayed()), QStringList{"Asha"});
        QVERIFY(!s->clearButton()->isVisibleTo(s));
    }

    void emptyRecentListOffersOnlyTheAddRow()
    {
        CustomerFixture f;
        // No search stub is needed: nothing is typed, so no request goes out.
        CustomerSearchSheet *s = f.sheet({});
        QCOMPARE(s->caption()->text(), QStringLiteral("Recent customers (no sales yet)"));
        QCOMPARE(s->model()->rowCount(), 1);
        QCOMPARE(s->model()->index(0, 0).data().toString(), QStringLiteral("Add New Customer"));
    }

    // The field opens the sheet; a tapped row selects, the add row asks for a new customer under
    // the trimmed query.
    void fieldActsOnTheSheet()
    {
        CustomerFixture f;
        // Parented to the fixture window and given real geometry, so a click at (50, 20) lands
        // inside the field.
        auto *field = new CustomerTypeahead(f.api(), 3, &f.window);
        field->setGeometry(10, 10, 400, 60);
        field->show();
        // Arguments are the customer list, the selected customer (none here), the voucher kind and
        // a number. balanceFollowsTheSelection shows that a change in the number makes the field
        // read the balance again.
        field->update({customer(1, "Asha", "98450 11111"), customer(2, "Ravi")}, std::nullopt, QStringLiteral("sale"),
                      0);
        QCOMPARE(field->nameLabel()->text(), QStringLiteral("Select customer…"));
        QVERIFY(!field->clearButton()->isVisibleTo(field));
        QSignalSpy selected(field, &CustomerTypeahead::customerSelected);
        QSignalSpy addNew(field, &CustomerTypeahead::addNewRequested);

        // A click on the field presents its sheet as the window's current BottomSheet. The sheet
        // is reached through BottomSheet::current, not through the field.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(50, 20));
        QVERIFY(BottomSheet::current(&f.window));
        auto *sheet = qobject_cast<CustomerSearchSheet *>(BottomSheet::current(&f.window)->content());
        QVERIFY(sheet);
        QListView *list = sheet->list();
        // Clicks the centre of row 1, the second recent customer, on the list's viewport, where
        // item clicks are received.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(sheet->model()->index(1, 0)).center());
        QTRY_COMPARE(selected.size(), 1);
        // The signal carries an optional LookupItem. The name proves that row 1 maps to the second
        // customer in the list passed to update.
        QCOMPARE(selected.at(0).at(0).value<std::optional<LookupItem>>()->name, QStringLiteral("Ravi"));

        // A second click opens the sheet again, and it is looked up anew instead of reusing the
        // earlier pointer.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(50, 20));
        QTRY_VERIFY(BottomSheet::current(&f.window));
        sheet = qobject_cast<CustomerSearchSheet *>(BottomSheet::current(&f.window)->content());
        QVERIFY(sheet);
        QTest::keyClicks(sheet->searchField(), QStringLiteral("  Meena Devi  "));
        // The last row is the add row. Activating it after typing padded text emits
        // addNewRequested with the blanks removed from both ends.
        sheet->activateRow(sheet->model()->rowCount() - 1);
        QTRY_COMPARE(addNew.size(), 1);
        QCOMPARE(addNew.at(0).at(0).toString(), QStringLiteral("Meena Devi"));
        // The add row must not also count as a selection, so the earlier count of one stands.
        QCOMPARE(selected.size(), 1);
    }

    // The keyboard alone picks: Down from the search field takes the first row, Down moves on,
    // Up from the first row gives the field back, Enter picks the current row.
    void keyboardPicksFromTheField()
    {
        CustomerFixture f;
        auto *field = new CustomerTypeahead(f.api(), 3, &f.window);
        field->setGeometry(10, 10, 400, 60);
        field->show();
        field->update({customer(1, "Asha"), customer(2, "Ravi")}, std::nullopt, QStringLiteral("sale"), 0);
        QSignalSpy selected(field, &CustomerTypeahead::customerSelected);
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(50, 20));
        QTRY_VERIFY(BottomSheet::current(&f.window));
        auto *sheet = qobject_cast<CustomerSearchSheet *>(BottomSheet::current(&f.window)->content());
        QVERIFY(sheet);
        // The window is activated so keyboard focus can reach the search field, and focus is
        // polled because activation does not happen at once.
        f.window.activateWindow();
        QTRY_VERIFY(sheet->searchField()->hasFocus());

        QTest::keyClick(sheet->searchField(), Qt::Key_Down);
        QVERIFY(sheet->list()->hasFocus());
        QCOMPARE(sheet->list()->currentIndex().row(), 0);
        QTest::keyClick(sheet->list(), Qt::Key_Up);
        QVERIFY(sheet->searchField()->hasFocus());
        QTest::keyClick(sheet->searchField(), Qt::Key_Down);
        // After Up handed focus back, Down starts again at row 0, so the second Down reaches row
        // 1.
        QTest::keyClick(sheet->list(), Qt::Key_Down);
        QCOMPARE(sheet->list()->currentIndex().row(), 1);
        QTest::keyClick(sheet->list(), Qt::Key_Return);
        QTRY_COMPARE(selected.size(), 1);
        QCOMPARE(selected.at(0).at(0).value<std::optional<LookupItem>>()->name, QStringLiteral("Ravi"));
    }

    // The chip of the customer's net balance for the voucher kind.
    void balanceChip_data()
    {
        // Rows check rounding to two decimals around half a paisa and the label chosen by sign and
        // kind. A positive net reads Due for sale kinds and Payable for purchase kinds, and a
        // negative net reads Advance. Anything that rounds to zero reads Clear, so both 0.004 and
        // -0.004 give Clear, while 0.006 rounds up to 0.01. 1234.5 also shows the thousands comma
        // and two decimals.
        QTest::addColumn<double>("net");
        QTest::addColumn<QString>("voucherType");
        QTest::addColumn<QString>("chip");
        QTest::newRow("just under half a paisa") << 0.004 << "sale"
                                                 << "Clear";
        QTest::newRow("just over half a paisa, sale") << 0.006 << "sale"
                                                      << "Due ₹0.01";
        QTest::newRow("owed on a sale return") << 1234.5 << "salereturn"
                                               << "Due ₹1,234.50";
        QTest::newRow("purchase") << 0.006 << "purchase"
                                  << "Payable ₹0.01";
        QTest::newRow("purchase return") << 99.0 << "purchasereturn"
                                         << "Payable ₹99.00";
        QTest::newRow("advance") << -250.0 << "sale"
                                 << "Advance ₹250.00";
        QTest::newRow("tiny advance") << -0.004 << "sale"
                                      << "Clear";
    }
    void balanceChip()
    {
        QFETCH(double, net);
        QFETCH(QString, voucherType);
        QFETCH(QString, chip);
        CustomerFixture f;
        // The wildcard stub answers any customer path, including the balance path checked at the
        // end.
        f.server.onJson("GET", QStringLiteral("/api/pos/customers/*"), Json{{"customerId", 7}, {"netBalance", net}});
        CustomerTypeahead field(f.api(), 3);
        const LookupItem ravi = customer(7, "Ravi", "98450 22222", "Mysuru", "29ABCDE1234F1Z5");
        // Selecting a customer starts the balance read at once, so loading is already true when
        // update returns.
        field.update({ravi}, ravi, voucherType, 0);
        QVERIFY(field.isLoadingBalance());
        QTRY_VERIFY(!field.isLoadingBalance());
        QCOMPARE(field.balanceText(), chip);
        // Chips come in this order: mobile, location, the GST number with a 'GST ' prefix, then
        // the balance.
        QCOMPARE(field.chipTexts(), (QStringList{"98450 22222", "Mysuru", "GST 29ABCDE1234F1Z5", chip}));
        // The balance read is the last request the server saw, and its query carries the company
        // id and the voucher kind as passed.
        const StubRequest r = f.server.last();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.path, QStringLiteral("/api/pos/customers/7/balance"));
        QCOMPARE(r.query, QStringLiteral("companyId=3&voucherType=") + voucherType);
    }

    // When the balance is read again, and which replies count.
    void balanceFollowsTheSelection()
    {
        CustomerFixture f;
        const QString asha = QStringLiteral("/api/pos/customers/1/balance");
        const QString ravi = QStringLiteral("/api/pos/customers/2/balance");
        // The first customer's balance answers after 400 ms and the second's at once, so the first
        // reply lands after the selection has moved on.
        f.server.onJson("GET", asha, Json{{"netBalance", 500.0}}, 200, 400);
        f.server.onJson("GET", ravi, Json{{"netBalance", -20.0}});
        CustomerTypeahead field(f.api(), 3);
        const QList<LookupItem> list{customer(1, "Asha"), customer(2, "Ravi")};

        field.update(list, list[0], QStringLiteral("sale"), 0);
        field.update(list, list[1], QStringLiteral("sale"), 0); // before Asha's slow reply
        QTRY_COMPARE(field.balanceText(), QStringLiteral("Advance ₹20.00"));
        QVERIFY(waitForClientIdle());
        QCOMPARE(field.balanceText(), QStringLiteral("Advance ₹20.00")); // Asha's reply was dropped

        field.update(list, list[1], QStringLiteral("sale"), 0); // a redraw with nothing new
        QVERIFY(waitForClientIdle());
        // Still one request for the second customer: an update with the same customer, kind and
        // number reads nothing new.
        QCOMPARE(f.server.countTo(ravi), 1);
        field.update(list, list[1], QStringLiteral("sale"), 1); // a new bill was stored
        QVERIFY(f.server.waitForRequests(ravi, 2));

        // Once the re-read has finished, clearing the selection empties the balance text, the
        // chips and the name label.
        QTRY_VERIFY(!field.isLoadingBalance());
        field.update(list, std::nullopt, QStringLiteral("sale"), 1);
        QCOMPARE(field.balanceText(), QString());
        QVERIFY(field.chipTexts().isEmpty());
        QCOMPARE(field.nameLabel()->text(), QStringLiteral("Select customer…"));
    }

    void failedBalanceEndsTheSpinnerQuietly()
    {
        CustomerFixture f;
        // A 404 with a message for every customer path. The field must stop loading and show no
        // balance text.
        f.server.onJson("GET", QStringLiteral("/api/pos/customers/*"), Json{{"message", "No such customer"}}, 404);
        CustomerTypeahead field(f.api(), 3);
        const LookupItem c = customer(5, "Gopal");
        field.update({c}, c, QStringLiteral("sale"), 0);
        QVERIFY(field.isLoadingBalance());
        QTRY_VERIFY(!field.isLoadingBalance());
        QCOMPARE(field.balanceText(), QString());
    }

    // A failed read for the newly chosen customer shows no balance: the last customer's is not
    // passed off as this one's.
    void aFailedReadShowsNoEarlierCustomersBalance()
    {
        CustomerFixture f;
        f.server.onJson("GET", QStringLiteral("/api/pos/customers/1/balance"), Json{{"netBalance", 500.0}});
        // The second customer's balance read fails with the shared bad-gateway reply, while the
        // first customer's succeeds.
        f.server.on("GET", QStringLiteral("/api/pos/customers/2/balance"), badGatewayPage());
        CustomerTypeahead field(f.api(), 3);
        const QList<LookupItem> list{customer(1, "Asha"), customer(2, "Ravi")};
        field.update(list, list[0], QStringLiteral("sale"), 0);
        QTRY_COMPARE(field.balanceText(), QStringLiteral("Due ₹500.00"));
        field.update(list, list[1], QStringLiteral("sale"), 0);
        QVERIFY(f.server.waitForRequests(QStringLiteral("/api/pos/customers/2/balance")));
        QTRY_VERIFY(!field.isLoadingBalance());
        QCOMPARE(field.balanceText(), QString());
        // balance() is empty as well as the text, so no earlier value sits behind the blank chip.
        QVERIFY(!field.balance());
        QVERIFY(!field.chipTexts().contains(QStringLiteral("Due ₹500.00")));
    }

    // Walk-in: no customer, a customer named "cash" in any letter case (not trimmed), or the
    // default customer of the extra settings.
    // On the billing screen: the field shows the chosen customer and reads its balance for the
    // voucher kind; a choice in the sheet changes the bill's customer; a stored bill re-reads it.
    void fieldOnTheBillingScreen_data()
    {
        QTest::addColumn<QString>("voucherType");
        QTest::newRow("sale") << "sale";
        QTest::newRow("purchase") << "purchase";
    }
    void fieldOnTheBillingScreen()
    {
        QFETCH(QString, voucherType);
        postest::PosFixture f;
        // Every customer path answers 120, so the chip reads Due for the sale row and Payable for
        // the purchase row.
        f.server.onJson("GET", QStringLiteral("/api/pos/customers/*"), Json{{"netBalance", 120.0}});
        routeargs::PosArgs args;
        args.voucherType = voucherType;
        PosScreen *screen = f.openReady(args);
        auto *field = screen->findChild<CustomerTypeahead *>();
        QVERIFY(field);
        // The opened screen starts on the customer named Cash, whose balance path with id 1 is
        // awaited next.
        QCOMPARE(field->selected()->name, QStringLiteral("Cash"));
        QVERIFY(f.server.waitForRequests(QStringLiteral("/api/pos/customers/1/balance")));
        QCOMPARE(f.server.lastTo(QStringLiteral("/api/pos/customers/1/balance")).query,
                 QStringLiteral("companyId=3&voucherType=") + voucherType);
        QTRY_COMPARE(field->balanceText(),
                     (voucherType == u"sale" ? QStringLiteral("Due ") : QStringLiteral("Payable "))
                         + QStringLiteral("₹120.00"));

        f.click(field);
        auto *sheet = qobject_cast<CustomerSearchSheet *>(BottomSheet::current(&f.router)->content());
        QVERIFY(sheet);
        QCOMPARE(names(sheet->displayed()), (QStringList{"Cash", "Ravi Traders"}));
        // Row 1 is the second listed customer. Its id, 7, becomes the bill's customer, and its
        // balance is then read.
        sheet->activateRow(1);
        QTRY_COMPARE(f.state()->customer()->id, qint64(7));
        QVERIFY(f.server.waitForRequests(QStringLiteral("/api/pos/customers/7/balance")));
        // The first chip is the selected customer's mobile number.
        QCOMPARE(field->chipTexts().first(), QStringLiteral("9876500000"));

        // A new bill stored for the same customer: its balance is read again.
        f.state()->resetAfterSave(SavedBill{});
        QVERIFY(f.server.waitForRequests(QStringLiteral("/api/pos/customers/7/balance"), 2));

        // Clearing leaves no customer at all, and the walk-in rule counts that as cash.
        f.click(field->clearButton());
        QVERIFY(!f.state()->customer());
        QCOMPARE(field->nameLabel()->text(), QStringLiteral("Select customer…"));
        QVERIFY(f.state()->isCashCustomer());
    }

    // The add row leads to the add-customer sheet under the typed name; the new customer is
    // listed once and becomes the bill's customer.
    void addRowCreatesAndSelects()
    {
        postest::PosFixture f;
        f.server.onJson("GET", QStringLiteral("/api/pos/customers/*"), Json{{"netBalance", 0.0}});
        f.server.onJson("GET", searchPath, Json::array());
        // The create call answers with id 55 and a name cased differently from the typed text, so
        // the test can tell the sent name from the one stored.
        f.server.onJson("POST", QStringLiteral("/api/pos/customers"),
                        Json{{"id", 55}, {"name", "Meena Devi"}, {"mobile", "9000000001"}});
        PosScreen *screen = f.openReady();
        auto *field = screen->findChild<CustomerTypeahead *>();
        f.click(field);
        auto *sheet = qobject_cast<CustomerSearchSheet *>(BottomSheet::current(&f.router)->content());
        // Padded lower-case text: the add sheet receives it trimmed, with its case kept.
        QTest::keyClicks(sheet->searchField(), QStringLiteral("  meena devi "));
        sheet->activateRow(sheet->model()->rowCount() - 1);

        AddCustomerSheet *add = nullptr;
        // Polled until the search sheet is replaced by the add-customer sheet. The assignment
        // inside the condition keeps the pointer for the checks that follow.
        QTRY_VERIFY(BottomSheet::current(&f.router)
                    && (add = qobject_cast<AddCustomerSheet *>(BottomSheet::current(&f.router)->content())));
        QCOMPARE(add->input(QStringLiteral("name"))->text(), QStringLiteral("meena devi"));
        f.type(add->input(QStringLiteral("mobile")), QStringLiteral("9000000001"));
        f.click(add->saveButton());
        QTRY_COMPARE(f.state()->customer()->id, qint64(55));
        // The two customers the screen started with plus the new one make three.
        QCOMPARE(f.state()->customers().size(), 3);
        // The POST body carries the trimmed typed name, not the server's casing.
        QCOMPARE(FakePosServer::bodyJson(f.server.lastTo(QStringLiteral("/api/pos/customers"), "POST"))["name"],
                 Json("meena devi"));
        QVERIFY(f.server.waitForRequests(QStringLiteral("/api/pos/customers/55/balance")));
        // The field shows the name from the server reply once the selection reaches it.
        QTRY_COMPARE(field->selected()->name, QStringLiteral("Meena Devi"));

        // A customer the list already holds is selected, not listed twice.
        f.state()->addCustomer(f.state()->customers().first());
        QCOMPARE(f.state()->customers().size(), 3);
        QCOMPARE(f.state()->customer()->id, qint64(1));
    }

    // A leading blank defeats the name match, but the row with the default customer is still
    // walk-in, because the customer built below has id 9, the same as the default id.
    void walkInRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<bool>("walkIn");
        QTest::newRow("capitals") << "CASH" << false << true;
        QTest::newRow("mixed case") << "Cash" << false << true;
        QTest::newRow("blank before") << " cash" << false << false;
        QTest::newRow("blank before, default customer") << " cash" << true << true;
        QTest::newRow("a named customer") << "Asha" << false << false;
        QTest::newRow("no customer") << QString() << false << true;
    }
    void walkInRule()
    {
        QFETCH(QString, name);
        QFETCH(bool, isDefault);
        QFETCH(bool, walkIn);
        Session session;
        session.companyId = 3;
        session.branchId = 1;
        // A closed-port URL: any request the state makes fails, and none of the checks needs a
        // reply.
        PosScreenState state(PosApi(closedServerUrl()), session, routeargs::PosArgs{});
        if (isDefault)
            state.setExtra(PosExtraSettings{}.copyWith({.defaultCustomerId = 9}));
        // A null name means no customer at all. The check is isNull, so an empty but non-null name
        // would still set one.
        if (!name.isNull())
            state.setCustomer(customer(9, name));
        QCOMPARE(state.isCashCustomer(), walkIn);
    }
};

QTEST_MAIN(TestPosCustomer)
#include "tst_pos_customer.moc"
