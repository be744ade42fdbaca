/*
 * Qt tests for the sale voucher field preferences, the extra cash-sale settings and the customer
 * field preferences. Before each test, init installs a fresh in-memory preference store as the
 * global instance, so nothing stored leaks between tests. Each test starts a FakePosServer with
 * stubbed replies for the settings endpoint and uses syncWait to block until the asynchronous load
 * or save finishes. The tests check four things: loads ask the server first and cache the result
 * locally, server failures fall back to the local copy, saves always write locally before posting,
 * and company id 0 never reaches the server.
 */
#include "core/services/customer_field_prefs.h"
#include "core/services/sale_voucher_prefs.h"
#include "core/platform/preference_store.h"
#include "fake_pos_server.h"
#include "sync_wait.h"

#include <QTemporaryDir>
#include <QtTest>

// Registering StubReply as a metatype lets it be used as a data-driven column in addColumn and
// QFETCH.
Q_DECLARE_METATYPE(StubReply)
using OI = std::optional<qint64>;
using OS = std::optional<QString>;

namespace {
const QString kPath = QStringLiteral("/api/pos/pos-settings");
}

// Each private slot is run by QtTest as a separate test, with init run before it.
class TestSalePrefs : public QObject
{
    Q_OBJECT

    std::shared_ptr<MemoryPreferenceStore> m_store;

    // Returns the store installed by init; tests that install a different instance must read
    // through PreferenceStore::instance() instead.
    PreferenceStore &store() { return *m_store; }

private slots:
    // Replacing the shared instance here gives every test an empty store without touching disk.
    void init()
    {
        m_store = std::make_shared<MemoryPreferenceStore>();
        PreferenceStore::setInstance(m_store);
    }

    // Shows the defaults when nothing is stored: no voucher fields, default extra settings, and
    // mobile plus address as the customer fields.
    void nothingStored()
    {
        FakePosServer server;
        const PosApi api(server.baseUrl());
        QCOMPARE(syncWait(SaleVoucherPrefs::load(api, 0)), QStringList());
        QCOMPARE(syncWait(SaleVoucherPrefs::loadExtra(api, 0)), PosExtraSettings{});
        QCOMPARE(CustomerFieldPrefs::load(), (QStringList{"mobile", "address"}));
        // Zero requests proves that company id 0 skips the server for both loads.
        QCOMPARE(server.requests().size(), 0);
        QCOMPARE(SaleVoucherField::all().size(), 5);
        QCOMPARE(CustomerField::all().at(2).label, QStringLiteral("GST No"));
    }

    // The local form is "autoFill|cashDetails|customerId|name", with 1 and 0 standing for true and
    // false.
    void extraSettingsLocalForm_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("autoFill");
        QTest::addColumn<bool>("cashDetails");
        QTest::addColumn<OI>("customerId");
        QTest::addColumn<OS>("customerName");
        QTest::newRow("full") << "1|0|42|Counter Sale" << true << false << OI(42) << OS("Counter Sale");
        // Only the first three bars split; everything after them is the name, so "0|1|7|A|B"
        // yields the name "A|B".
        QTest::newRow("bars in the name") << "0|1|7|A|B" << false << true << OI(7) << OS("A|B");
        // An empty id and an empty name both read as absent, not as 0 or an empty string.
        QTest::newRow("no customer") << "1|1||" << true << true << OI() << OS();
        // A single part still parses: missing parts fall back to false and absent.
        QTest::newRow("one part") << "0" << false << false << OI() << OS();
        // An id that does not parse as a number is dropped, but the name is still kept.
        QTest::newRow("unreadable id") << "1|0|x1|Walk-in" << true << false << OI() << OS("Walk-in");
    }

    void extraSettingsLocalForm()
    {
        QFETCH(QString, stored);
        QFETCH(bool, autoFill);
        QFETCH(bool, cashDetails);
        QFETCH(OI, customerId);
        QFETCH(OS, customerName);
        store().setString(QStringLiteral("pos_extra_settings"), stored);
        FakePosServer server;
        const PosExtraSettings s = syncWait(SaleVoucherPrefs::loadExtra(PosApi(server.baseUrl()), 0));
        QCOMPARE(s, (PosExtraSettings{autoFill, cashDetails, customerId, customerName}));
    }

    void extraSettingsRoundTripOnDisk()
    {
        QTemporaryDir dir;
        // An INI-backed store, so the round trip really goes through a file.
        PreferenceStore::setInstance(std::make_shared<SettingsPreferenceStore>(dir.filePath(QStringLiteral("p.ini"))));
        FakePosServer server;
        const PosApi api(server.baseUrl());
        const PosExtraSettings s{true, false, 42, QStringLiteral("Counter|Sale")};
        // With company 0 no request is sent, yet the result still counts as server-updated.
        QVERIFY(syncWait(SaleVoucherPrefs::saveExtra(s, api, 0)).serverUpdated());
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("pos_extra_settings")),
                 QStringLiteral("1|0|42|Counter|Sale"));
        // Reopening the same file proves the value was persisted, not just held in memory.
        PreferenceStore::setInstance(std::make_shared<SettingsPreferenceStore>(dir.filePath(QStringLiteral("p.ini"))));
        QCOMPARE(syncWait(SaleVoucherPrefs::loadExtra(api, 0)), s);

        // Saving an empty list must read back as empty rather than as the mobile/address defaults.
        CustomerFieldPrefs::save({});
        QCOMPARE(CustomerFieldPrefs::load(), QStringList());
        CustomerFieldPrefs::save({QStringLiteral("gst")});
        PreferenceStore::setInstance(std::make_shared<SettingsPreferenceStore>(dir.filePath(QStringLiteral("p.ini"))));
        QCOMPARE(CustomerFieldPrefs::load(), QStringList{QStringLiteral("gst")});
        syncWait(SaleVoucherPrefs::save({}, api, 0));
        QCOMPARE(syncWait(SaleVoucherPrefs::load(api, 0)), QStringList());
    }

    void loadsAskTheServerFirst()
    {
        // The stale local list must be overwritten by the server's answer.
        store().setStringList(QStringLiteral("pos_sale_voucher_fields"), {QStringLiteral("discount")});
        FakePosServer server;
        server.on(
            "GET", kPath,
            StubReply{200, "application/json",
                      R"({"date":true,"discount":false,"pricelist":1,"reference":true,"auto_fill_cash":"true",)"
                      R"("cash_customer_details":true,"default_customer_id":"42","default_customer_name":"Walk-in"})"});
        const PosApi api(server.baseUrl());
        // Only JSON boolean true selects a field. The number 1 for pricelist and the string "true"
        // for auto_fill_cash are not counted, and discount:false drops the local entry.
        QCOMPARE(syncWait(SaleVoucherPrefs::load(api, 5)), (QStringList{"date", "reference", "cash_customer_details"}));
        QCOMPARE(store().getStringList(QStringLiteral("pos_sale_voucher_fields")),
                 (QStringList{"date", "reference", "cash_customer_details"}));
        // The company id is sent as a query parameter.
        QCOMPARE(server.lastTo(kPath).query, QStringLiteral("companyId=5"));

        const PosExtraSettings extra = syncWait(SaleVoucherPrefs::loadExtra(api, 5));
        // The string "true" for auto_fill_cash reads as false, while the string "42" is accepted
        // as the customer id; the result is cached as "0|1|42|Walk-in".
        QCOMPARE(extra, (PosExtraSettings{false, true, 42, QStringLiteral("Walk-in")}));
        QCOMPARE(store().getString(QStringLiteral("pos_extra_settings")), QStringLiteral("0|1|42|Walk-in"));

        // A numeric id reads too; a real id and a missing name give none.
        server.on("GET", kPath,
                  StubReply{200, "application/json", R"({"auto_fill_cash":true,"default_customer_id":9})"});
        QCOMPARE(syncWait(SaleVoucherPrefs::loadExtra(api, 5)), (PosExtraSettings{true, false, 9, std::nullopt}));
        server.on("GET", kPath,
                  StubReply{200, "application/json", R"({"default_customer_id":9.0,"default_customer_name":""})"});
        // The fractional-form 9.0 gives no id, and an empty name stays an empty QString rather
        // than nullopt.
        QCOMPARE(syncWait(SaleVoucherPrefs::loadExtra(api, 5)),
                 (PosExtraSettings{false, false, std::nullopt, QString()}));
    }

    // Covers three failure kinds: an error status, JSON that is not an object, and a body that is
    // not JSON.
    void serverFailureFallsBackToTheLocalCopy_data()
    {
        QTest::addColumn<StubReply>("reply");
        QTest::newRow("error status") << StubReply{500, "application/json", R"({"message":"down"})"};
        QTest::newRow("not an object") << StubReply{200, "application/json", "[true]"};
        QTest::newRow("not JSON") << StubReply{200, "text/html", "<html>"};
    }

    void serverFailureFallsBackToTheLocalCopy()
    {
        QFETCH(StubReply, reply);
        store().setStringList(QStringLiteral("pos_sale_voucher_fields"),
                              {QStringLiteral("date"), QStringLiteral("voucher")});
        store().setString(QStringLiteral("pos_extra_settings"), QStringLiteral("1|1|3|Cash"));
        FakePosServer server;
        server.on("GET", kPath, reply);
        const PosApi api(server.baseUrl());
        QCOMPARE(syncWait(SaleVoucherPrefs::load(api, 5)), (QStringList{"date", "voucher"}));
        QCOMPARE(syncWait(SaleVoucherPrefs::loadExtra(api, 5)),
                 (PosExtraSettings{true, true, 3, QStringLiteral("Cash")}));
        // Two hits confirm that both loads tried the server before using the local copy.
        QCOMPARE(server.countTo(kPath), 2);
    }

    void saveBodies()
    {
        FakePosServer server;
        server.onJson("POST", kPath, Json{{"ok", true}});
        const PosApi api(server.baseUrl());
        // Duplicates are removed, keeping the order of first appearance, both in the body and in
        // the local copy.
        QVERIFY(syncWait(SaleVoucherPrefs::save({"date", "discount", "date"}, api, 5)).serverUpdated());
        QCOMPARE(QString::fromUtf8(server.lastTo(kPath).body),
                 QStringLiteral(R"({"companyId":5,"fields":["date","discount"]})"));
        QCOMPARE(store().getStringList(QStringLiteral("pos_sale_voucher_fields")), (QStringList{"date", "discount"}));

        // Only the true flags go into fields; the id is sent as a string under values, and the
        // name is not sent.
        syncWait(SaleVoucherPrefs::saveExtra({false, true, 42, QStringLiteral("Walk-in")}, api, 5));
        QCOMPARE(QString::fromUtf8(server.lastTo(kPath).body),
                 QStringLiteral(
                     R"({"companyId":5,"fields":["cash_customer_details"],"values":{"default_customer_id":"42"}})"));
        // An absent id is sent as an explicit null so the server clears it.
        syncWait(SaleVoucherPrefs::saveExtra({true, true, std::nullopt, std::nullopt}, api, 5));
        QCOMPARE(QString::fromUtf8(server.lastTo(kPath).body),
                 QStringLiteral(R"({"companyId":5,"fields":["auto_fill_cash","cash_customer_details"],)"
                                R"("values":{"default_customer_id":null}})"));
        syncWait(SaleVoucherPrefs::saveExtra({}, api, 0));
        // Three POSTs, not four: the save for company 0 never reached the server.
        QCOMPARE(server.countTo(kPath, "POST"), 3);
    }

    void saveReportsAServerFailure()
    {
        FakePosServer server;
        // A 403 reply carrying a message exercises the failure path of a save.
        server.onJson("POST", kPath, Json{{"message", "No access"}}, 403);
        const PosApi api(server.baseUrl());
        const SettingsSaveResult fields = syncWait(SaleVoucherPrefs::save({"pricelist"}, api, 5));
        QCOMPARE(fields.serverError, QStringLiteral("No access"));
        // The local copy is written even though the server refused the save.
        QCOMPARE(store().getStringList(QStringLiteral("pos_sale_voucher_fields")), QStringList{"pricelist"});
        const SettingsSaveResult extra =
            syncWait(SaleVoucherPrefs::saveExtra({true, false, 8, QStringLiteral("Ravi")}, api, 5));
        // The warning text appends the server's message after a fixed prefix.
        QCOMPARE(extra.warningText(), QStringLiteral("Saved on this computer; the server was not updated: No access"));
        QCOMPARE(store().getString(QStringLiteral("pos_extra_settings")), QStringLiteral("1|0|8|Ravi"));
    }

    void copyWith()
    {
        const PosExtraSettings s{true, false, 42, QStringLiteral("Walk-in")};
        // Fields left unset in the argument keep their current values.
        QCOMPARE(s.copyWith({.cashCustomerDetails = true}),
                 (PosExtraSettings{true, true, 42, QStringLiteral("Walk-in")}));
        // clearDefaultCustomer wins over a supplied id and clears both the id and the name.
        QCOMPARE(s.copyWith({.defaultCustomerId = 7, .clearDefaultCustomer = true}),
                 (PosExtraSettings{true, false, {}, {}}));
        QCOMPARE(s.copyWith({.defaultCustomerId = 7, .defaultCustomerName = QStringLiteral("Ravi")}),
                 (PosExtraSettings{true, false, 7, QStringLiteral("Ravi")}));
    }
};

// Runs the tests under a QCoreApplication, since no GUI is needed.
QTEST_GUILESS_MAIN(TestSalePrefs)
#include "tst_sale_prefs.moc"
