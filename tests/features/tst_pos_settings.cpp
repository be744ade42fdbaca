/*
 * Qt Test cases for the POS settings hub and the pages it opens: the section tiles, the
 * sale-voucher and customer field switches, and the sale behaviour page. Every test runs against a
 * FakePosServer that init rebuilds with default JSON replies, so each test starts with no recorded
 * requests and with fresh preferences. A test pushes a screen onto a PageHost and waits for its
 * state to report loaded. It then drives the widgets with clicks and key presses. Finally it
 * checks the requests the server recorded and the values left in PreferenceStore.
 */
#include "client_idle.h"
#include "core/theme/app_theme.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/home/home_cards.h"
#include "features/pos/branch_settings_screen.h"
#include "features/pos/pos_settings_screen.h"
#include "features/pos/printer_settings_screen.h"
#include "features/pos/sale_settings_screens.h"
#include "features/pos/settings_card.h"
#include "print_screens_support.h"
#include "sheet_ways_out.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace printtest;

namespace {

// Company 3 matches the company id every screen in this file is built with, which is why the
// recorded queries read companyId=3.
Session shopSession()
{
    Session s;
    s.userId = QStringLiteral("17");
    s.userName = QStringLiteral("ravi");
    s.companyId = 3;
    s.companyName = QStringLiteral("Sharma Traders");
    s.branchId = 1;
    s.branchName = QStringLiteral("Main");
    s.role = QStringLiteral("Admin");
    return s;
}

// Builds a JSON array of count customers with ids 1..count, each named prefix plus its id. For
// example, customers(3, p) gives ids 1, 2 and 3, so picking the second search result selects id 2
// named p followed by "2".
Json customers(int count, const QString &prefix)
{
    Json list = Json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back(Json{{"id", i}, {"name", (prefix + QString::number(i)).toStdString()}});
    return list;
}

// Returns the strings of the request body's "fields" array in the order they were sent. The
// voucher tests compare that order exactly.
QStringList fieldsOf(const StubRequest &r)
{
    QStringList out;
    const Json body = FakePosServer::bodyJson(r);
    for (const auto &f : body["fields"])
        out.append(QString::fromStdString(f.get<std::string>()));
    return out;
}

} // namespace

// Holds one fake platform and one fake server for the current test. Both are replaced in init, so
// nothing carries over between test functions.
class TestPosSettings : public QObject
{
    Q_OBJECT

    FakePlatform m_platform;
    // Held in a unique_ptr so init can drop the previous server, with its routes and recorded
    // requests, and start a fresh one.
    std::unique_ptr<FakePosServer> m_server;

    // Built on every call from the current server's base URL, so screens always talk to the server
    // made by the latest init.
    PosApi api() const { return PosApi(m_server->baseUrl()); }

    // Pushes the hub for company 3. The saved callback is set only when a list is passed, and it
    // then appends the id of each saved branch; otherwise onSaved stays empty.
    PosSettingsScreen *openHub(PageHost &host, QList<qint64> *saved = nullptr)
    {
        BranchSettingsSaved onSaved;
        if (saved)
            onSaved = [saved](const BranchSettings &b) { saved->append(b.id); };
        return host.push(new PosSettingsScreen(api(), 3, shopSession(), onSaved, m_platform.platform()));
    }

    // Looks up TapFrames whose object name equals the title and returns the first one that is
    // tappable. It returns null when none qualifies.
    static TapFrame *tile(QWidget *hub, const QString &title)
    {
        for (auto *t : hub->findChildren<TapFrame *>(title)) {
            if (t->isTappable())
                return t;
        }
        return nullptr;
    }

    // The QTRY macro returns from the enclosing function when it fails. Wrapping it in a void
    // lambda lets this pointer-returning helper use it and still wait until the screen has loaded.
    SaleBehaviourScreen *openBehaviour(PageHost &host)
    {
        auto *screen = host.push(new SaleBehaviourScreen(api(), 3, shopSession()));
        [&] { QTRY_VERIFY(screen->state()->isLoaded()); }();
        return screen;
    }

private slots:
    // Runs before every test function. It resets preferences, the platform and the server, then
    // registers default replies: empty settings, no branches, empty lookups, and a "saved" answer
    // to settings posts. Tests that need another reply register the same route again.
    void init()
    {
        freshPrefs();
        m_platform = FakePlatform();
        m_server = std::make_unique<FakePosServer>();
        m_server->onJson("GET", "/api/pos/pos-settings", Json::object());
        m_server->onJson("POST", "/api/pos/pos-settings", Json{{"message", "saved"}});
        m_server->onJson("GET", "/api/pos/printer-settings", Json::object());
        m_server->onJson("GET", "/api/pos/branches", Json::array());
        m_server->onJson("GET", "/api/pos/lookups", Json{{"customers", Json::array()}, {"priceLists", Json::array()}});
    }

    // ---- the hub ----

    void sections()
    {
        // Only the hub is pushed, so host.top() is the hub itself.
        PageHost host;
        PosSettingsScreen *hub = openHub(host);
        const QList<ModuleSection> sections = hub->buildSections();
        QStringList titles;
        QStringList tiles;
        for (const ModuleSection &s : sections) {
            titles.append(s.title);
            for (const HomeMenuItem &item : s.items) {
                tiles.append(item.title);
                // Drawn in the section's colour, not a tone of their own.
                QCOMPARE(item.tone, Tone::None);
                QVERIFY(!item.badge);
            }
            // No section may hold more than five tiles.
            QVERIFY(s.items.size() <= 5);
        }
        // Seven sections in this order. Their tiles, taken in section order, must match the flat
        // list below.
        QCOMPARE(titles,
                 (QStringList{"Branches", "Printer", "Customer Form", "Display", "Sale Settings", "Security",
                              "Data & Sync"}));
        QCOMPARE(tiles,
                 (QStringList{"Branch Settings", "Printer Setup", "Paper Size", "Form Fields", "Theme", "Language",
                              "Font Size", "Sale Voucher Fields", "Sale Behaviour", "Rounding", "PIN Lock",
                              "Auto Logout", "Change Password", "Server URL", "Backup", "Restore"}));
        // The fifth section, Sale Settings, is drawn in violet.
        QCOMPARE(sections.at(4).color, AppColors::color(AppColors::violet));
        const auto cards = hub->findChildren<ModuleSectionCard *>();
        // One ModuleSectionCard per section, and none of them offers a toggle.
        QCOMPARE(cards.size(), 7);
        for (auto *card : cards)
            QVERIFY(!card->toggle());
    }

    // Maps each working tile to the class name of the page it must push. Both printer tiles lead
    // to the same printer screen.
    void tilesOpenPages_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("page");
        QTest::newRow("Branch Settings") << "Branch Settings"
                                         << "BranchSettingsScreen";
        QTest::newRow("Printer Setup") << "Printer Setup"
                                       << "PrinterSettingsScreen";
        QTest::newRow("Paper Size") << "Paper Size"
                                    << "PrinterSettingsScreen";
        QTest::newRow("Form Fields") << "Form Fields"
                                     << "CustomerFieldsScreen";
        QTest::newRow("Sale Voucher Fields") << "Sale Voucher Fields"
                                             << "SaleVoucherFieldsScreen";
        QTest::newRow("Sale Behaviour") << "Sale Behaviour"
                                        << "SaleBehaviourScreen";
    }

    void tilesOpenPages()
    {
        QFETCH(QString, title);
        QFETCH(QString, page);
        PageHost host;
        PosSettingsScreen *hub = openHub(host);
        click(tile(hub, title));
        QWidget *top = host.top();
        QVERIFY(top != hub);
        // Compares the runtime class name from the meta-object, which names the exact screen class
        // pushed.
        QCOMPARE(QString::fromLatin1(top->metaObject()->className()), page);
        if (auto *printer = qobject_cast<PrinterSettingsScreen *>(top)) {
            // Both printer tiles pass the hub's company.
            QTRY_VERIFY(printer->state()->isLoaded());
            // The printer screen must ask for the hub's company 3, not a company of its own.
            QCOMPARE(m_server->lastTo("/api/pos/printer-settings", "GET").query, QStringLiteral("companyId=3"));
        }
        // The branch page is checked only for having sent its branch-list request before the page
        // is popped.
        if (qobject_cast<BranchSettingsScreen *>(top))
            QVERIFY(m_server->waitForRequests("/api/pos/branches"));
        // Closing the page returns to the hub unchanged.
        host.router->pop();
        QCOMPARE(host.top(), hub);
        // Popping the page must leave all seven section cards in place on the hub.
        QCOMPARE(hub->findChildren<ModuleSectionCard *>().size(), 7);
    }

    // These tiles open no page. Each row is named by its tile title.
    void comingSoon_data()
    {
        QTest::addColumn<QString>("title");
        for (const char *t : {"Theme", "Language", "Font Size", "Rounding", "PIN Lock", "Auto Logout",
                              "Change Password", "Server URL", "Backup", "Restore"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }

    void comingSoon()
    {
        QFETCH(QString, title);
        PageHost host;
        PosSettingsScreen *hub = openHub(host);
        click(tile(hub, title));
        // The snack joins the tile title and the suffix, for example "Theme — Coming soon".
        QCOMPARE(snackText(hub), title + QStringLiteral(" — Coming soon"));
        QCOMPARE(host.top(), hub);
        // A depth of one means nothing was pushed above the hub.
        QCOMPARE(host.router->depth(), 1);
    }

    // ---- the two field pages ----

    void saleVoucherFields()
    {
        // Status 200 with a delayed reply, so the screen can be checked before its first load
        // arrives.
        m_server->onJson("GET", "/api/pos/pos-settings", Json{{"date", true}, {"discount", false}, {"narration", true}},
                         200, 300);
        PageHost host;
        auto *screen = host.push(new SaleVoucherFieldsScreen(api(), 3));
        QVERIFY(!screen->row(QStringLiteral("date"))); // nothing before the first load
        QTRY_VERIFY(screen->state()->isLoaded());
        QCOMPARE(m_server->lastTo("/api/pos/pos-settings", "GET").query, QStringLiteral("companyId=3"));
        QVERIFY(screen->row(QStringLiteral("date"))->isOn());
        QVERIFY(!screen->row(QStringLiteral("discount"))->isOn());
        // Five switch rows, one each for date, reference, pricelist, voucher and discount.
        QCOMPARE(screen->findChildren<SettingsSwitchRow *>().size(), 5);

        // A tap on the row and a move of the switch, each writing the whole set in order.
        click(screen->row(QStringLiteral("discount")));
        QVERIFY(screen->row(QStringLiteral("discount"))->isOn());
        click(screen->row(QStringLiteral("date"))->toggle());
        QVERIFY(!screen->row(QStringLiteral("date"))->isOn());
        // Three requests in all: the load and one POST per change.
        QVERIFY(m_server->waitForRequests("/api/pos/pos-settings", 3));
        const auto posts = m_server->requestsTo("/api/pos/pos-settings", "POST");
        QCOMPARE(posts.size(), 2);
        // The first post keeps the loaded order (date, narration) and appends the newly enabled
        // discount at the end. The second post drops date and keeps the order of the rest.
        QCOMPARE(fieldsOf(posts.at(0)), (QStringList{"date", "narration", "discount"}));
        QCOMPARE(fieldsOf(posts.at(1)), (QStringList{"narration", "discount"}));
        QCOMPARE(FakePosServer::bodyJson(posts.at(0))["companyId"], Json(3));
        // The local preference holds the list from the latest post.
        QCOMPARE(PreferenceStore::instance().getStringList(QStringLiteral("pos_sale_voucher_fields")),
                 std::optional<QStringList>(QStringList{"narration", "discount"}));
        // A successful save shows no snack.
        QVERIFY(snackText(screen).isEmpty());
    }

    void saleVoucherFieldsServerRefuses()
    {
        // The load still gets the empty default settings from init, so every row starts off.
        m_server->onJson("POST", "/api/pos/pos-settings", Json{{"message", "Read-only company"}}, 403);
        PageHost host;
        auto *screen = host.push(new SaleVoucherFieldsScreen(api(), 3));
        QTRY_VERIFY(screen->state()->isLoaded());
        for (const QString &key : {"date", "reference", "pricelist", "voucher", "discount"})
            QVERIFY(!screen->row(key)->isOn());
        click(screen->row(QStringLiteral("pricelist")));
        // A refused post still stores the fields locally and appends the server's message to the
        // warning.
        QTRY_COMPARE(snackText(screen),
                     QStringLiteral("Saved on this computer; the server was not updated: Read-only company"));
        // The local list holds only the field that was just turned on.
        QCOMPARE(PreferenceStore::instance().getStringList(QStringLiteral("pos_sale_voucher_fields")),
                 std::optional<QStringList>(QStringList{"pricelist"}));
    }

    // The customer form fields live only on this computer. By default only mobile and address are
    // on.
    void customerFields()
    {
        PageHost host;
        auto *screen = host.push(new CustomerFieldsScreen);
        QTRY_VERIFY(screen->state()->isLoaded());
        QStringList on;
        for (const QString &key : {"mobile", "address", "gst", "pan", "location", "pincode"}) {
            if (screen->row(key)->isOn())
                on.append(key);
        }
        QCOMPARE(on, (QStringList{"mobile", "address"}));
        // Turning gst on appends it, and turning mobile off removes it, leaving address then gst.
        click(screen->row(QStringLiteral("gst")));
        click(screen->row(QStringLiteral("mobile"))->toggle());
        QCOMPARE(PreferenceStore::instance().getStringList(QStringLiteral("pos_customer_fields")),
                 std::optional<QStringList>(QStringList{"address", "gst"}));
        // The page sends no request at all, not even a load.
        QVERIFY(m_server->requests().isEmpty());
    }

    // ---- sale behaviour ----

    void behaviourLoads_data()
    {
        // Columns are the server reply, whether the default-customer switch should be on, and the
        // chip text, where empty means no chip.
        QTest::addColumn<Json>("reply");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QString>("chip");
        QTest::newRow("default customer with a name")
            << Json{{"auto_fill_cash", true}, {"default_customer_id", "42"}, {"default_customer_name", "Counter Sale"}}
            << true << "Counter Sale";
        // An id alone turns the switch on but shows no chip, since there is no name to show.
        QTest::newRow("an id without a name") << Json{{"default_customer_id", "42"}} << true << "";
        // With no default customer id, the switch stays off.
        QTest::newRow("no default customer") << Json{{"cash_customer_details", true}} << false << "";
    }

    void behaviourLoads()
    {
        QFETCH(Json, reply);
        QFETCH(bool, switchOn);
        QFETCH(QString, chip);
        m_server->onJson("GET", "/api/pos/pos-settings", reply);
        PageHost host;
        SaleBehaviourScreen *screen = openBehaviour(host);
        QCOMPARE(screen->state()->useDefaultCustomer(), switchOn);
        auto *row = screen->findChild<SettingsSwitchRow *>(QStringLiteral("Default Customer"));
        QCOMPARE(row->isOn(), switchOn);
        // The search field is shown only while the switch is on.
        QCOMPARE(screen->searchField()->isVisibleTo(screen), switchOn);
        auto *chipLabel = screen->findChild<QLabel *>(QStringLiteral("defaultCustomerName"));
        QCOMPARE(chipLabel->isVisibleTo(screen), !chip.isEmpty());
        if (!chip.isEmpty())
            QCOMPARE(chipLabel->text(), chip);
        // Json::value falls back to false when the reply has no auto_fill_cash key.
        QCOMPARE(screen->findChild<SettingsSwitchRow *>(QStringLiteral("Auto-fill Cash Amount"))->isOn(),
                 reply.value("auto_fill_cash", false));
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("noteText")) != nullptr, true);
    }

    void customerSearch()
    {
        // Seven matches are returned so that the cap on shown results can be seen.
        m_server->onJson("GET", "/api/pos/customers/search", customers(7, QStringLiteral("Asha ")));
        PageHost host;
        SaleBehaviourScreen *screen = openBehaviour(host);
        click(screen->findChild<SettingsSwitchRow *>(QStringLiteral("Default Customer")));
        QVERIFY(screen->searchField()->isVisibleTo(screen));
        // One letter alone sends no search; the wait for idle makes sure no request is still
        // pending.
        QTest::keyClicks(screen->searchField(), QStringLiteral("a"));
        QVERIFY(waitForClientIdle());
        QCOMPARE(m_server->countTo("/api/pos/customers/search"), 0);
        QTest::keyClicks(screen->searchField(), QStringLiteral("s"));
        QVERIFY(m_server->waitForRequests("/api/pos/customers/search"));
        // The second letter sends the search with the whole term "as" and the company.
        QCOMPARE(m_server->lastTo("/api/pos/customers/search").query, QStringLiteral("companyId=3&term=as"));
        // Only five of the seven customers get a button.
        QTRY_COMPARE(screen->resultButtons().size(), 5);

        // Picking the second button stores id 2 and its name, then clears the search text and the
        // results.
        click(screen->resultButtons().at(1));
        QCOMPARE(screen->state()->settings().defaultCustomerId, std::optional<qint64>(2));
        QCOMPARE(screen->state()->settings().defaultCustomerName, std::optional<QString>(QStringLiteral("Asha 2")));
        QCOMPARE(screen->searchField()->text(), QString());
        QTRY_VERIFY(screen->resultButtons().isEmpty());
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("defaultCustomerName"))->text(), QStringLiteral("Asha 2"));

        // The chip's close mark: no customer, but the switch and the search stay.
        QTest::keyClicks(screen->searchField(), QStringLiteral("x"));
        // Clearing the chip removes the customer only. The switch stays on and the typed "x" stays
        // in the field.
        click(screen->findChild<QToolButton *>(QStringLiteral("Clear default customer")));
        QVERIFY(!screen->state()->settings().defaultCustomerId);
        QVERIFY(screen->state()->useDefaultCustomer());
        QVERIFY(screen->searchField()->isVisibleTo(screen));
        QCOMPARE(screen->searchField()->text(), QStringLiteral("x"));
    }

    // Replies can overtake each other: only the newest search's reply is shown.
    void onlyTheNewestSearchApplies()
    {
        // Queued replies answer requests in order. The first search gets three old names after a
        // delay; the second gets two new names at once.
        m_server->enqueueJson("GET", "/api/pos/customers/search", customers(3, QStringLiteral("Old ")), 200, 700);
        m_server->enqueueJson("GET", "/api/pos/customers/search", customers(2, QStringLiteral("New ")));
        PageHost host;
        SaleBehaviourScreen *screen = openBehaviour(host);
        screen->state()->setUseDefaultCustomer(true);
        // "ra" sends the first search; the extra "m" sends a second one while the first reply is
        // still delayed.
        QTest::keyClicks(screen->searchField(), QStringLiteral("ra"));
        QVERIFY(m_server->waitForRequests("/api/pos/customers/search", 1));
        QTest::keyClicks(screen->searchField(), QStringLiteral("m"));
        QVERIFY(m_server->waitForRequests("/api/pos/customers/search", 2));
        QTRY_COMPARE(screen->resultButtons().size(), 2);
        QVERIFY(waitForClientIdle()); // the older, slower reply has arrived by now
        QCOMPARE(screen->resultButtons().size(), 2);
        QCOMPARE(screen->resultButtons().first()->text(), QStringLiteral("New 1"));
        // Once both replies are in, the state no longer reports searching.
        QVERIFY(!screen->state()->isSearching());
    }

    void failedSearchKeepsResults()
    {
        // The first search succeeds with two results. The second fails with status 500.
        m_server->enqueueJson("GET", "/api/pos/customers/search", customers(2, QStringLiteral("Ravi ")));
        m_server->enqueueJson("GET", "/api/pos/customers/search", Json{{"message", "boom"}}, 500);
        PageHost host;
        SaleBehaviourScreen *screen = openBehaviour(host);
        screen->state()->setUseDefaultCustomer(true);
        QTest::keyClicks(screen->searchField(), QStringLiteral("ra"));
        QTRY_COMPARE(screen->resultButtons().size(), 2);
        QTest::keyClicks(screen->searchField(), QStringLiteral("v"));
        QVERIFY(m_server->waitForRequests("/api/pos/customers/search", 2));
        QTRY_VERIFY(!screen->state()->isSearching());
        // The failed search leaves the earlier two results shown and raises no snack.
        QCOMPARE(screen->resultButtons().size(), 2);
        QVERIFY(snackText(screen).isEmpty());
    }

    // body is the exact JSON bytes expected in the post. local is the stored string, read from the
    // tests as auto-fill flag, customer-info flag, customer id and customer name, joined by "|".
    void saveBehaviour_data()
    {
        QTest::addColumn<bool>("chooseCustomer");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("local");
        QTest::newRow("with a default customer")
            << true
            << QByteArray(
                   R"({"companyId":3,"fields":["auto_fill_cash","cash_customer_details"],"values":{"default_customer_id":"2"}})")
            << "1|1|2|Asha 2";
        // With the switch on but no customer picked, the post carries a null default_customer_id
        // and the id and name parts of the local string stay empty.
        QTest::newRow("switch on, no customer chosen")
            << false
            << QByteArray(
                   R"({"companyId":3,"fields":["auto_fill_cash","cash_customer_details"],"values":{"default_customer_id":null}})")
            << "1|1||";
    }

    void saveBehaviour()
    {
        QFETCH(bool, chooseCustomer);
        QFETCH(QByteArray, body);
        QFETCH(QString, local);
        m_server->onJson("GET", "/api/pos/customers/search", customers(3, QStringLiteral("Asha ")));
        PageHost host;
        SaleBehaviourScreen *screen = openBehaviour(host);
        // Turns the default-customer switch on through its toggle, which shows the search field.
        click(screen->findChild<SettingsSwitchRow *>(QStringLiteral("Default Customer"))->toggle());
        if (chooseCustomer) {
            QTest::keyClicks(screen->searchField(), QStringLiteral("as"));
            QTRY_COMPARE(screen->resultButtons().size(), 3);
            click(screen->resultButtons().at(1));
        }
        click(screen->findChild<SettingsSwitchRow *>(QStringLiteral("Auto-fill Cash Amount")));
        click(screen->findChild<SettingsSwitchRow *>(QStringLiteral("Optional Customer Info")));
        // The note label becomes visible once these switches are changed.
        QVERIFY(screen->findChild<QLabel *>(QStringLiteral("noteText"))->isVisibleTo(screen));
        // Nothing is stored before the button.
        QCOMPARE(m_server->countTo("/api/pos/pos-settings", "POST"), 0);
        // The stored string is still the all-off value "0|0||" until Save is pressed.
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("pos_extra_settings")),
                 std::optional<QString>("0|0||"));

        click(screen->saveButton());
        QTRY_COMPARE(snackText(screen), QStringLiteral("Sale behaviour settings saved"));
        // Compares raw bytes, so key order and compact formatting must match as well as the
        // values.
        QCOMPARE(m_server->lastTo("/api/pos/pos-settings", "POST").body, body);
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("pos_extra_settings")),
                 std::optional<QString>(local));
        // After the save the button is enabled again and shows its usual label.
        QVERIFY(screen->saveButton()->isEnabled());
        QCOMPARE(screen->saveButton()->text(), QStringLiteral("Save Settings"));
    }

    // Escape or the back arrow while the settings are on their way to the server: the page stays
    // until the answer, which it tells; then the way back is open again.
    void leavingWhileTheBehaviourIsOnItsWayHolds_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Escape") << QStringLiteral("Escape");
        QTest::newRow("Back") << QStringLiteral("Back");
    }
    // A plain widget is pushed below, so a successful leave has a page to return to.
    void leavingWhileTheBehaviourIsOnItsWayHolds()
    {
        QFETCH(QString, way);
        // The post is answered late, keeping the save in progress while the page tries to leave.
        m_server->onJson("POST", "/api/pos/pos-settings", Json{{"message", "saved"}}, 200, kLateReplyMs);
        PageHost host;
        auto *below = host.push(new QWidget);
        SaleBehaviourScreen *screen = openBehaviour(host);
        click(screen->findChild<SettingsSwitchRow *>(QStringLiteral("Auto-fill Cash Amount")));
        click(screen->saveButton());
        QTRY_COMPARE(m_server->countTo("/api/pos/pos-settings", "POST"), 1);
        QVERIFY(screen->state()->isSaving());
        const auto leave = [&] {
            if (way == u"Escape")
                QTest::keyClick(screen, Qt::Key_Escape);
            else
                screen->findChild<QAbstractButton *>(QStringLiteral("Back"))->click();
        };
        // The first leave happens while the save is in progress and is ignored.
        leave();
        QCOMPARE(host.top(), screen);
        QTRY_COMPARE(snackText(screen), QStringLiteral("Sale behaviour settings saved"));
        QCOMPARE(host.top(), screen);
        // After the answer, the same way out pops the page.
        leave();
        QTRY_COMPARE(host.top(), below);
        QVERIFY(waitForClientIdle());
        // Leaving did not send the settings a second time.
        QCOMPARE(m_server->countTo("/api/pos/pos-settings", "POST"), 1);
    }

    void saveBehaviourServerFails()
    {
        m_server->onJson("POST", "/api/pos/pos-settings", Json{{"message", "Server busy"}}, 503);
        PageHost host;
        SaleBehaviourScreen *screen = openBehaviour(host);
        // Drives the state directly. syncWait blocks until the save it returns has finished.
        screen->state()->setAutoFillCash(true);
        syncWait(screen->state()->save());
        QCOMPARE(snackText(screen), QStringLiteral("Saved on this computer; the server was not updated: Server busy"));
        // The failed post still stores locally: auto-fill on, everything else off or empty.
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("pos_extra_settings")),
                 std::optional<QString>("1|0||"));
    }

    void switchingOffClears()
    {
        // A loaded id turns the default-customer switch on and shows the search field.
        m_server->onJson("GET", "/api/pos/pos-settings",
                         Json{{"default_customer_id", "42"}, {"default_customer_name", "Counter Sale"}});
        PageHost host;
        SaleBehaviourScreen *screen = openBehaviour(host);
        QTest::keyClicks(screen->searchField(), QStringLiteral("q"));
        // Tapping the row turns the switch off, which clears the id, the name and the typed "q",
        // and hides the field.
        click(screen->findChild<SettingsSwitchRow *>(QStringLiteral("Default Customer")));
        QVERIFY(!screen->state()->useDefaultCustomer());
        QVERIFY(!screen->state()->settings().defaultCustomerId && !screen->state()->settings().defaultCustomerName);
        QCOMPARE(screen->searchField()->text(), QString());
        QVERIFY(!screen->searchField()->isVisibleTo(screen));
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestPosSettings)
#include "tst_pos_settings.moc"
