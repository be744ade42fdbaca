/*
 * Tests the billing screen's quick-add forms for customers, products and groups against a
 * FakePosServer whose replies each test scripts per method and path. Most tests open a sheet or
 * dialog, type into it through QTest, press its button, then wait on the returned coroutine task
 * with syncWait. They then check the exact request body, the error under each field, the snack
 * bar's text and colour, and how many requests the server counted. QuickAddFixture runs the forms
 * alone over a plain window with an in-memory preference store, while postest::PosFixture runs
 * them from the full billing screen with its state and router. waitForClientIdle comes before each
 * count of requests, so requests still in flight have landed before they are counted.
 */
#include "client_idle.h"
#include "closed_port.h"
#include "core/services/customer_field_prefs.h"
#include "core/platform/preference_store.h"
#include "fake_pos_server.h"
#include "features/pos/customer_typeahead.h"
#include "features/pos/quick_add_sheets.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/snack_bar.h"
#include "sheet_ways_out.h"
#include "sync_wait.h"
#include "pos_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTimer>
#include <QtTest>

// The quick-add forms of the billing screen: exactly what each sends, the checks that stop it,
// and how a failure is shown.
namespace {

// The fake server is scripted and counted on these paths; the customer search path is built inside
// the one test that needs it.
const QString customersPath = QStringLiteral("/api/pos/customers");
const QString productsPath = QStringLiteral("/api/pos/products");
const QString groupsPath = QStringLiteral("/api/pos/groups");

// Builds a lookup entry with only id and name set; every other member keeps its default, which is
// all the unit and group pickers here read.
LookupItem item(qint64 id, const QString &name)
{
    LookupItem i;
    i.id = id;
    i.name = name;
    return i;
}

// Scripted reply for a stored customer; the tests check only that its id, 41, comes back as the
// created LookupItem.
const Json kCreatedCustomer{{"id", 41},  {"name", "Ravi Kumar"}, {"mobile", "98450 12345"}, {"address", ""},
                            {"gst", ""}, {"location", ""}};
// Scripted reply for a stored product with a sub-unit and 10 per unit; billing-screen tests that
// expect the product to go straight into the cart clear those two keys, and the one that expects a
// unit picker keeps them.
const Json kCreatedProduct{{"id", 77},         {"name", "Masala Chai"}, {"barcode", ""},
                           {"rate", 120.0},    {"gstRate", 5.0},        {"hsn", "0902"},
                           {"stock", 0.0},     {"unit", "BOX"},         {"purchaseRate", 0.0},
                           {"subUnit", "PCS"}, {"qtyPerUnit", 10.0}};

// The content of the topmost open sheet, as the given kind of sheet.
template<class Sheet>
Sheet *openSheetOf(QWidget *anchor)
{
    // Null when no sheet is open or when the open sheet holds another kind of content, since
    // qobject_cast gives null on a type mismatch.
    BottomSheet *sheet = BottomSheet::current(anchor);
    return sheet ? qobject_cast<Sheet *>(sheet->content()) : nullptr;
}

// Owns one fake server, one preference store and one shown window per test; members are destroyed
// in reverse order after the destructor body, so the global store is swapped out before the window
// goes.
struct QuickAddFixture
{
    FakePosServer server;
    // Held by shared_ptr because it is handed to PreferenceStore::setInstance as the global store;
    // customer field settings saved by a test land here.
    std::shared_ptr<MemoryPreferenceStore> store = std::make_shared<MemoryPreferenceStore>();
    QWidget window;

    // Installs this fixture's store first, so CustomerFieldPrefs::save and the sheets opened later
    // all read and write the same store.
    QuickAddFixture()
    {
        PreferenceStore::setInstance(store);
        window.resize(900, 900);
        // The window is shown because the focus checks (focusWidget) and mouse clicks in the tests
        // need visible widgets.
        window.show();
    }
    // Puts a fresh empty store in place, so field settings saved by one test never reach the next.
    ~QuickAddFixture() { PreferenceStore::setInstance(std::make_shared<MemoryPreferenceStore>()); }
    // A new PosApi on each call, always aimed at this fixture's fake server.
    PosApi api() const { return PosApi(server.baseUrl()); }

    template<class Sheet>
    Sheet *openSheet() const
    {
        // const_cast is needed only because BottomSheet::current takes a non-const widget while
        // this helper is const.
        return openSheetOf<Sheet>(const_cast<QWidget *>(&window));
    }
    static void type(QLineEdit *edit, const QString &text)
    {
        // A failing QVERIFY2 inside this helper returns from the helper alone; the calling test
        // carries on and will fail later on the missing widget.
        QVERIFY2(edit, "field not found");
        // Clearing first makes the field hold exactly the given text afterwards, even when the
        // field opened on a value such as the "0" of GST.
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    static void click(QWidget *w)
    {
        QVERIFY2(w, "widget not found");
        // Clicks the widget's centre with no modifiers, as a user would; hidden or null widgets
        // fail the check above instead.
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    QString snack() const
    {
        // Gives an empty string when no snack bar is showing, so QTRY_COMPARE on it keeps polling
        // until one appears with the awaited text.
        SnackBar *bar = SnackBar::current(const_cast<QWidget *>(&window));
        return bar ? bar->text() : QString();
    }
    bool snackIsRed() const
    {
        SnackBar *bar = SnackBar::current(const_cast<QWidget *>(&window));
        // False when no snack bar is showing, so a missing error bar fails the check instead of
        // passing it.
        return bar && bar->style() == SnackBar::Error;
    }
};

} // namespace

class TestPosQuickAdd : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each request the forms send carries
    // an access token.
    void init() { PosApi::setAccessToken(QStringLiteral("token")); }

    // Texts are trimmed; a field the form settings hide goes as an empty text.
    void customerRequest_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("default fields")
            << QStringList() << QStringList{"Customer Name", "Mobile", "Address"}
            << QByteArray(R"({"companyId":3,"name":"Ravi Kumar","mobile":"98450 12345","address":"MG Road",)"
                          R"("gst":"","pan":"","location":"","pincode":""})");
        QTest::newRow("every field")
            << QStringList{"mobile", "address", "gst", "pan", "location", "pincode"}
            << QStringList{"Customer Name", "Mobile", "Address", "GST No", "PAN No", "Location / City", "Pin Code"}
            << QByteArray(R"({"companyId":3,"name":"Ravi Kumar","mobile":"98450 12345","address":"MG Road",)"
                          R"("gst":"29ABCDE1234F1Z5","pan":"ABCDE1234F","location":"Mysuru","pincode":"570001"})");
        QTest::newRow("no optional field")
            << QStringList{""} << QStringList{"Customer Name"}
            << QByteArray(R"({"companyId":3,"name":"Ravi Kumar","mobile":"","address":"","gst":"","pan":"",)"
                          R"("location":"","pincode":""})");
    }
    void customerRequest()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, shown);
        QFETCH(QByteArray, body);
        QuickAddFixture f;
        // Only rows with settings save them; the default row checks what the sheet shows with
        // nothing stored.
        if (!fields.isEmpty())
            CustomerFieldPrefs::save(fields == QStringList{""} ? QStringList{} : fields);
        // The same stored-customer reply serves every row, so only the request body differs
        // between them.
        f.server.onJson("POST", customersPath, kCreatedCustomer);

        // The name comes from the search with blanks around it; the body in every row shows it
        // trimmed.
        auto task = AddCustomerSheet::open(&f.window, f.api(), 3, QStringLiteral("  Ravi Kumar "));
        auto *sheet = f.openSheet<AddCustomerSheet>();
        QVERIFY(sheet);
        QStringList visible;
        // Asks for all seven keys in form order; input() gives null for a field the settings hide,
        // so visible collects the accessible names of the shown fields only, in that order.
        for (const char *key : {"name", "mobile", "address", "gst", "pan", "location", "pincode"}) {
            if (QLineEdit *edit = sheet->input(QString::fromLatin1(key)))
                visible << edit->accessibleName();
        }
        QCOMPARE(visible, shown);
        // A name brought from the search is not focused; the user usually goes on to the rest.
        QVERIFY(f.window.focusWidget() != sheet->input(QStringLiteral("name")));

        // Every text carries blanks, and GST and PAN are typed in lower case: for example "
        // 29abcde1234f1z5" has to arrive as "29ABCDE1234F1Z5", so the body proves both trimming
        // and upper-casing.
        const QList<std::pair<const char *, const char *>> typed{{"mobile", " 98450 12345 "}, {"address", "MG Road  "},
                                                                 {"gst", " 29abcde1234f1z5"}, {"pan", "abcde1234f "},
                                                                 {"location", " Mysuru"},     {"pincode", "570001 "}};
        for (const auto &[key, text] : typed) {
            // Hidden fields are skipped, which is why their keys go as empty texts in the expected
            // body.
            if (QLineEdit *edit = sheet->input(QString::fromLatin1(key)))
                f.type(edit, QString::fromLatin1(text));
        }
        f.click(sheet->saveButton());
        // syncWait spins the event loop until the sheet finishes; the task yields the created
        // item, or nothing when the sheet closes unsaved.
        const std::optional<LookupItem> created = syncWait(std::move(task));
        QVERIFY(created);
        QCOMPARE(created->id, qint64(41));
        // lastTo gives the last POST to the path; the body is compared byte for byte, so key order
        // and every key's presence matter.
        const StubRequest r = f.server.lastTo(customersPath, "POST");
        QCOMPARE(r.body, body);
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
    }

    void customerNameCheck_data()
    {
        QTest::addColumn<QString>("name");
        // Each row leaves fewer than two characters once trimmed: the blanks in "  R" are dropped
        // before the length check.
        QTest::newRow("one letter") << "R";
        QTest::newRow("blanks and a letter") << "  R";
        QTest::newRow("empty") << "";
    }
    void customerNameCheck()
    {
        QFETCH(QString, name);
        QuickAddFixture f;
        f.server.onJson("POST", customersPath, kCreatedCustomer);
        auto task = AddCustomerSheet::open(&f.window, f.api(), 3);
        auto *sheet = f.openSheet<AddCustomerSheet>();
        QCOMPARE(f.window.focusWidget(), sheet->input(QStringLiteral("name"))); // empty name: typed first
        f.type(sheet->input(QStringLiteral("name")), name);
        f.click(sheet->saveButton());
        // The length error is shown under the name field itself, not in a snack bar.
        QCOMPARE(sheet->field(QStringLiteral("name"))->error(), QStringLiteral("Min 2 characters"));
        QVERIFY(waitForClientIdle());
        // countTo without a method counts requests of any method, so not even a lookup was sent.
        QCOMPARE(f.server.countTo(customersPath), 0);
        // done() closes the sheet without a result, which ends the task with an empty optional.
        BottomSheet::current(&f.window)->done();
        QCOMPARE(syncWait(std::move(task)), std::optional<LookupItem>());
    }

    // A failure keeps the sheet open with what was typed and shows the server's message in red; a
    // reply that never came (a proxy's error page) says the customer may be stored, and the next
    // press looks in the customer search before it sends the customer again.
    void customerFailureShowsTheError_data()
    {
        QTest::addColumn<bool>("replyLost");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << false << "A customer named Ravi already exists";
        QTest::newRow("reply lost") << true
                                    << "The server did not answer. The customer may have been saved: check the "
                                       "customer search before saving again.";
    }
    void customerFailureShowsTheError()
    {
        QFETCH(bool, replyLost);
        QFETCH(QString, message);
        QuickAddFixture f;
        // badGatewayPage is a reply the client cannot read as an answer, so it is treated as lost
        // rather than refused.
        if (replyLost)
            f.server.on("POST", customersPath, badGatewayPage());
        else
            f.server.onJson("POST", customersPath, Json{{"message", "A customer named Ravi already exists"}}, 409);
        auto task = AddCustomerSheet::open(&f.window, f.api(), 3, QStringLiteral("Ravi"));
        auto *sheet = f.openSheet<AddCustomerSheet>();
        f.click(sheet->saveButton());
        // QTRY_COMPARE because the reply arrives through the event loop after the click returns.
        QTRY_COMPARE(f.snack(), message);
        QVERIFY(f.snackIsRed());
        QVERIFY(BottomSheet::current(&f.window));
        QCOMPARE(sheet->input(QStringLiteral("name"))->text(), QStringLiteral("Ravi"));
        // The sheet must leave its saving state on a failure, or the button below would stay
        // disabled and no retry could happen.
        QVERIFY(!sheet->isSaving());
        QVERIFY(sheet->saveButton()->isEnabled());

        // It can be tried again; after the lost reply, once the search shows it is not stored.
        const QString searchPath = QStringLiteral("/api/pos/customers/search");
        // An empty search result means the customer was not stored, so in the lost-reply row the
        // second press may post again.
        f.server.onJson("GET", searchPath, Json::array());
        // The second reply is a success, so the retry finishes the task with the created customer.
        f.server.onJson("POST", customersPath, kCreatedCustomer);
        f.click(sheet->saveButton());
        QVERIFY(syncWait(std::move(task)));
        // Two posts in both rows: the refusal and the lost reply each allow exactly one retry.
        QCOMPARE(f.server.countTo(customersPath, "POST"), 2);
        // The search is only consulted after a lost reply; a plain refusal retries at once.
        QCOMPARE(f.server.countTo(searchPath, "GET"), replyLost ? 1 : 0);
    }

    // The server stored a customer added from billing but its reply was lost: as the user closes
    // the sheet, billing reads its customers again and lists the customer, so that it is picked
    // rather than added twice. Nothing is sent again.
    void aCustomerWhoseReplyWasLostIsListedAsTheSheetCloses_data() { addLostReplyRows(); }
    // Each row's status comes from addLostReplyRows and is fed to lostReply, giving one way for
    // the reply to be lost.
    void aCustomerWhoseReplyWasLostIsListedAsTheSheetCloses()
    {
        QFETCH(int, status);
        postest::PosFixture f;
        f.server.on("POST", customersPath, lostReply(status));
        PosScreen *screen = f.openReady();
        QVERIFY(waitForClientIdle());
        // Baseline of lookup reads made while the screen opened, so the check at the end can count
        // exactly the one extra read.
        const int reads = f.server.countTo(postest::lookupsPath, "GET");
        Json stored = postest::lookups();
        // From here the lookups include customer 41, as the server would after storing it behind
        // the lost reply.
        stored["customers"].push_back(Json{{"id", 41}, {"name", "Asha Traders"}});
        f.server.onJson("GET", postest::lookupsPath, stored);

        auto *field = screen->findChild<CustomerTypeahead *>();
        QVERIFY(field);
        // Emitted directly, as the typeahead would when the user asks to add the typed name.
        emit field->addNewRequested(QStringLiteral("Asha Traders"));
        // QTRY because the screen opens the sheet through the event loop.
        QTRY_VERIFY(openSheetOf<AddCustomerSheet>(&f.router));
        auto *sheet = openSheetOf<AddCustomerSheet>(&f.router);
        f.click(sheet->saveButton());
        QTRY_COMPARE(f.snackText(),
                     QStringLiteral("The server did not answer. The customer may have been saved: check the "
                                    "customer search before saving again."));
        QVERIFY(waitForClientIdle());
        // The failure alone does not read the lookups again; that happens only as the sheet
        // closes.
        QCOMPARE(f.server.countTo(postest::lookupsPath, "GET"), reads);

        // dismiss() may first ask whether to drop what was typed; the Leave button is pressed only
        // if that dialog appears.
        BottomSheet::current(&f.router)->dismiss();
        if (OverlayDialog *asked = OverlayDialog::current(&f.router))
            asked->findChild<QPushButton *>(QStringLiteral("Leave"))->click();
        QTRY_VERIFY(!BottomSheet::current(&f.router));
        // The screen's customer list gains id 41 from the extra read, with no customer posted
        // again.
        QTRY_VERIFY(std::any_of(f.state()->customers().cbegin(), f.state()->customers().cend(),
                                [](const LookupItem &c) { return c.id == 41; }));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(postest::lookupsPath, "GET"), reads + 1);
        QCOMPARE(f.server.countTo(customersPath, "POST"), 1);
    }

    // Numbers are read trimmed and as people group them, empty ones as 0; without the multi-unit
    // switch the sub-unit goes as "" and 0 whatever its fields hold.
    void productRequest_data()
    {
        QTest::addColumn<QStringList>("values"); // hsn, rate, gst, purchase, stock, qty, sub
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QByteArray>("body");
        // Single unit: " 120.50 " goes as 120.5 and the typed sub-unit and quantity are ignored
        // because the switch ends off.
        QTest::newRow("single unit")
            << QStringList{" 0902 ", " 120.50 ", "5", "90", " 12 ", "10", "PCS"} << false
            << QByteArray(R"({"companyId":3,"name":"Masala Chai","rate":120.5,"gstRate":5.0,"unitId":6,"groupId":1,)"
                          R"("purchaseRate":90.0,"openingStock":12.0,"subUnit":"","qtyPerUnit":0.0,"hsn":"0902"})");
        // "1,200" goes as 1200.0, "1,20,000.50" as 120000.5, empty GST as 0.0, stock "-2" as -2.0,
        // and the "ten" in qty per unit is never read because the switch ends off.
        QTest::newRow("grouped and empty numbers")
            << QStringList{"", "1,200", "", "1,20,000.50", "-2", "ten", ""} << false
            << QByteArray(R"({"companyId":3,"name":"Masala Chai","rate":1200.0,"gstRate":0.0,"unitId":6,"groupId":1,)"
                          R"("purchaseRate":120000.5,"openingStock":-2.0,"subUnit":"","qtyPerUnit":0.0,"hsn":""})");
        // With the switch on, " pcs " goes as "PCS" and " 10 " as 10.0; unitId 6 is the "pcs" unit
        // the sheet picked at start.
        QTest::newRow("multi-unit")
            << QStringList{"", "120", "", "", "", " 10 ", " pcs "} << true
            << QByteArray(R"({"companyId":3,"name":"Masala Chai","rate":120.0,"gstRate":0.0,"unitId":6,"groupId":1,)"
                          R"("purchaseRate":0.0,"openingStock":0.0,"subUnit":"PCS","qtyPerUnit":10.0,"hsn":""})");
    }
    void productRequest()
    {
        QFETCH(QStringList, values);
        QFETCH(bool, multi);
        QFETCH(QByteArray, body);
        QuickAddFixture f;
        f.server.onJson("POST", productsPath, kCreatedProduct);
        // The pcs unit is last and has id 6, so the body's unitId shows which unit the sheet
        // chose.
        const QList<LookupItem> units{item(1, "Nos"), item(3, "Box"), item(6, "pcs")};
        const QList<LookupItem> groups{item(1, "Grocery"), item(2, "Beverages")};
        // The trailing empty argument leaves the sheet's last option at its default.
        auto task = AddProductSheet::open(&f.window, f.api(), 3, units, groups, QStringLiteral("  Masala Chai "), {});
        auto *sheet = f.openSheet<AddProductSheet>();
        QVERIFY(sheet);
        QCOMPARE(sheet->nameInput()->text(), QStringLiteral("Masala Chai"));
        QCOMPARE(f.window.focusWidget(), sheet->nameInput());
        QCOMPARE(sheet->unitBox()->currentText(), QStringLiteral("pcs")); // PCS in any case wins
        // With no group asked for, the first group is chosen, so groupId is 1 in every row.
        QCOMPARE(sheet->groupBox()->currentText(), QStringLiteral("Grocery"));

        f.type(sheet->hsnInput(), values[0]);
        f.type(sheet->rateInput(), values[1]);
        f.type(sheet->gstInput(), values[2]);
        f.type(sheet->purchaseRateInput(), values[3]);
        f.type(sheet->openingStockInput(), values[4]);
        sheet->multiUnitSwitch()->setChecked(true); // the fields are filled either way
        f.type(sheet->qtyPerUnitInput(), values[5]);
        f.type(sheet->subUnitInput(), values[6]);
        // Switching to the row's value after filling means rows that end with the switch off prove
        // the filled fields are dropped from the body.
        sheet->multiUnitSwitch()->setChecked(multi);
        f.click(sheet->saveButton());

        // The task yields the product parsed from the reply; its id shows the reply was read.
        const std::optional<PosProduct> created = syncWait(std::move(task));
        QVERIFY(created);
        QCOMPARE(created->id, qint64(77));
        QCOMPARE(f.server.lastTo(productsPath, "POST").body, body);
    }

    void productChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("withUnits");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("rateError");
        QTest::addColumn<QString>("unitError");
        QTest::newRow("short name") << " C "
                                    << "10" << true << "Min 2 characters"
                                    << ""
                                    << "";
        // The sale rate says what it takes, in its own words.
        const QString notRate = QStringLiteral("Sale rate: type a number, like 1200, 1,200 or 1,20,000.");
        // An empty sale rate gets the not-a-number message rather than being read as 0, unlike the
        // other number fields.
        QTest::newRow("empty rate") << "Chai"
                                    << "" << true << "" << notRate << "";
        QTest::newRow("negative rate") << "Chai"
                                       << "-5" << true << "" << QStringLiteral("Sale rate cannot be below 0.") << "";
        QTest::newRow("rate not a number") << "Chai"
                                           << "ten" << true << "" << notRate << "";
        // "inf" would parse as a floating value, but the rate check refuses it like any other
        // text.
        QTest::newRow("rate infinite") << "Chai"
                                       << "inf" << true << "" << notRate << "";
        // With no units to pick, no unit is chosen, and the unit field reports Required.
        QTest::newRow("no units") << "Chai"
                                  << "10" << false << ""
                                  << ""
                                  << "Required";
        // All three errors show at once, so the checks run on every field instead of stopping at
        // the first failure.
        QTest::newRow("all at once") << "C"
                                     << "" << false << "Min 2 characters" << notRate << "Required";
    }
    void productChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, rate);
        QFETCH(bool, withUnits);
        QFETCH(QString, nameError);
        QFETCH(QString, rateError);
        QFETCH(QString, unitError);
        QuickAddFixture f;
        f.server.onJson("POST", productsPath, kCreatedProduct);
        // An empty list leaves the unit picker with nothing chosen, which is what the unit error
        // row needs.
        const QList<LookupItem> units = withUnits ? QList<LookupItem>{item(1, "Nos")} : QList<LookupItem>{};
        // Built directly with the window as parent, so save() can be awaited without a task from
        // open().
        AddProductSheet sheet(f.api(), 3, units, {}, name, &f.window);
        sheet.show();
        f.type(sheet.rateInput(), rate);
        // save() returns a task; awaiting it lets validation finish, and a failed check ends it
        // before any request is made.
        syncWait(sheet.save());
        QCOMPARE(sheet.nameField()->error(), nameError);
        QCOMPARE(sheet.rateField()->error(), rateError);
        QCOMPARE(sheet.unitField()->error(), unitError);
        // Counts requests of every method, so not even a lookup went out.
        QCOMPARE(f.server.countTo(productsPath), 0);
    }

    // A number the sheet cannot read is marked under its own field, in words saying what the field
    // takes, and nothing is sent.
    void unreadableNumbersAreMarked_data()
    {
        QTest::addColumn<int>("field"); // 0 GST, 1 purchase rate, 2 opening stock, 3 qty per unit
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        const auto notANumber = [](const char *field) {
            return QString::fromLatin1(field) + QStringLiteral(": type a number, like 1200, 1,200 or 1,20,000.");
        };
        // A percentage in words is told the range it takes.
        const QString gstRange = QStringLiteral("GST % can be from 0 to 100.");
        QTest::newRow("GST in words") << 0 << "five" << gstRange;
        // A rate typed with its sign is told to leave the sign out, not that it is out of range.
        const QString gstSign = QStringLiteral("GST %: type the number alone, without the % sign.");
        QTest::newRow("GST with its sign") << 0 << "18%" << gstSign;
        QTest::newRow("GST 10 with its sign") << 0 << "10%" << gstSign;
        QTest::newRow("GST below 0") << 0 << "-5" << QStringLiteral("GST % cannot be below 0.");
        // "12,00" fails because the group after the comma has two digits, where accepted figures
        // like 1,200 end on a group of three.
        QTest::newRow("purchase rate, bad grouping") << 1 << "12,00" << notANumber("Purchase rate");
        QTest::newRow("opening stock with letters") << 2 << "12a" << notANumber("Opening stock");
        QTest::newRow("qty per unit in words") << 3 << "ten" << notANumber("Qty per unit");
    }
    void unreadableNumbersAreMarked()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QuickAddFixture f;
        f.server.onJson("POST", productsPath, kCreatedProduct);
        // A valid base form with rate 480, multi-unit on, sub-unit PCS and 10 per unit, so only
        // the field a row changes can fail.
        AddProductSheet sheet(f.api(), 3, {item(3, "BOX")}, {}, QStringLiteral("Soap"), &f.window);
        sheet.show();
        f.type(sheet.rateInput(), QStringLiteral("480"));
        sheet.multiUnitSwitch()->setChecked(true);
        f.type(sheet.subUnitInput(), QStringLiteral("PCS"));
        f.type(sheet.qtyPerUnitInput(), QStringLiteral("10"));
        // Indexed by the row's field number, in the order given on the column above.
        QLineEdit *inputs[] = {sheet.gstInput(), sheet.purchaseRateInput(), sheet.openingStockInput(),
                               sheet.qtyPerUnitInput()};
        f.type(inputs[field], typed);
        syncWait(sheet.save());
        for (int i = 0; i < 4; ++i) {
            SheetField *holder = nullptr;
            // Walks up the parents to the SheetField around the input, since the error text is
            // kept on that holder, not on the line edit.
            for (QWidget *w = inputs[i]->parentWidget(); w && !holder; w = w->parentWidget())
                holder = qobject_cast<SheetField *>(w);
            QVERIFY(holder);
            // Every other field must stay clear, so one bad number marks only its own field.
            QCOMPARE(holder->error(), i == field ? error : QString());
        }
        // The sale rate, valid at 480, must stay clear too.
        QCOMPARE(sheet.rateField()->error(), QString());
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(productsPath), 0);
    }

    // Each number takes what the books carry (rates in paise up to ₹99,99,99,999.99, stock to
    // the gram, GST from 0 to 100 %): what it cannot take is said under its field in words and
    // nothing is sent; what it takes goes as shown. A held-down key, a figure typed too long and
    // forty digits pasted are refused alike.
    void numbersTakeWhatTheBooksCarry_data()
    {
        QTest::addColumn<int>("field"); // 0 sale rate, 1 GST, 2 purchase rate, 3 opening stock, 4 qty per unit
        QTest::addColumn<QString>("how"); // as PosFixture::enterFigure
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error"); // empty: sent
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("sent");
        // Every row from this helper is pasted; key and sent are set only on rows that expect a
        // request.
        const auto row = [](const char *name, int field, const QString &typed, const QString &error,
                            const char *key = "", double sent = 0) {
            QTest::newRow(name) << field << "paste" << typed << error << QString::fromLatin1(key) << sent;
        };
        // The upper limits spelt as the messages show them: rupee fields and the two count fields
        // each share one text.
        const QString rupees = QStringLiteral(" can be at most ₹99,99,99,999.99.");
        const QString count = QStringLiteral(" can be at most 9,99,999.999.");
        const QList<std::pair<const char *, QString>> fields{{"Sale rate", rupees},
                                                             {"GST %", QStringLiteral(" can be at most 100.")},
                                                             {"Purchase rate", rupees},
                                                             {"Opening stock", count},
                                                             {"Qty per unit", count}};
        // Forty digits in one piece, pasted in a single edit.
        const QString forty = QStringLiteral("1234567890").repeated(4);
        // Five rows per field, all expecting that field's at-most message: one digit held down, 14
        // and 16 digits typed key by key, and 40 pasted; the held 0 expects the same message as
        // the held 9.
        for (int i = 0; i < fields.size(); ++i) {
            const QByteArray name = QByteArray(fields[i].first) + ", ";
            const QString error = QString::fromLatin1(fields[i].first) + fields[i].second;
            const auto longRow = [&](const char *what, const char *how, const QString &typed) {
                QTest::newRow(name + what) << i << how << typed << error << QString() << 0.0;
            };
            longRow("0 held down", "hold", "0");
            longRow("9 held down", "hold", "9");
            longRow("14 digits", "keys", "89012345678901");
            longRow("16 digits", "keys", "8901234567890123");
            longRow("40 digits pasted", "paste", forty);
        }
        const QString ratePaise = QStringLiteral("Sale rate takes rupees and paise: at most 2 decimals.");
        // A 13-digit figure in the rate is over the rupee limit, so it gets the at-most message,
        // not the not-a-number one.
        row("rate, a scanned code", 0, "8901234500059", QStringLiteral("Sale rate can be at most ₹99,99,99,999.99."));
        // Exponent notation is not read as a number, so "1e15" gets the not-a-number message
        // instead of the limit.
        row("rate 1e15", 0, "1e15", QStringLiteral("Sale rate: type a number, like 1200, 1,200 or 1,20,000."));
        // Three decimals are refused in the sale rate whatever the size: 99999999.999, 0.001 and
        // 125.999 all get the paise message.
        row("rate 99999999.999", 0, "99999999.999", ratePaise);
        row("rate 0.001", 0, "0.001", ratePaise);
        row("rate 125.999", 0, "125.999", ratePaise);
        row("rate -5", 0, "-5", QStringLiteral("Sale rate cannot be below 0."));
        // Indian grouping is read: "1,23,45,678.90" goes as 12345678.9.
        row("rate Indian crore", 0, "1,23,45,678.90", {}, "rate", 12345678.9);
        // A pasted rupee sign and the blank after it are dropped: "₹ 1,234.50" goes as 1234.5.
        row("rate pasted with the sign", 0, QString::fromUtf8("₹ 1,234.50"), {}, "rate", 1234.5);
        row("GST 150", 1, "150", QStringLiteral("GST % can be at most 100."));
        row("GST 7.777", 1, "7.777", QStringLiteral("GST % takes at most 2 decimals."));
        row("GST, a scanned code", 1, "8901234500059", QStringLiteral("GST % can be at most 100."));
        // 100 is the top of the GST range and is sent as it stands.
        row("GST 100", 1, "100", {}, "gstRate", 100);
        row("purchase rate 125.999", 2, "125.999",
            QStringLiteral("Purchase rate takes rupees and paise: at most 2 decimals."));
        row("purchase rate, a scanned code", 2, "8901234500059",
            QStringLiteral("Purchase rate can be at most ₹99,99,99,999.99."));
        row("stock, a scanned code", 3, "8901234500059", QStringLiteral("Opening stock can be at most 9,99,999.999."));
        // Stock takes three decimals where rates take two: 125.999 goes unchanged.
        row("stock 125.999", 3, "125.999", {}, "openingStock", 125.999);
        // Opening stock may be negative, where a negative sale rate is refused above.
        row("stock -5", 3, "-5", {}, "openingStock", -5);
        // Qty per unit takes three decimals as well, down to 0.001.
        row("qty per unit 0.001", 4, "0.001", {}, "qtyPerUnit", 0.001);
        row("qty per unit 99999999.999", 4, "99999999.999",
            QStringLiteral("Qty per unit can be at most 9,99,999.999."));
    }
    void numbersTakeWhatTheBooksCarry()
    {
        QFETCH(int, field);
        QFETCH(QString, how);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(QString, key);
        QFETCH(double, sent);
        QuickAddFixture f;
        f.server.onJson("POST", productsPath, kCreatedProduct);
        AddProductSheet sheet(f.api(), 3, {item(3, "BOX")}, {}, QStringLiteral("Soap"), &f.window);
        sheet.show();
        f.type(sheet.rateInput(), QStringLiteral("480"));
        sheet.multiUnitSwitch()->setChecked(true);
        f.type(sheet.subUnitInput(), QStringLiteral("PCS"));
        f.type(sheet.qtyPerUnitInput(), QStringLiteral("10"));
        // Indexed by the row's field number, in the order given on the column above.
        QLineEdit *inputs[] = {sheet.rateInput(), sheet.gstInput(), sheet.purchaseRateInput(),
                               sheet.openingStockInput(), sheet.qtyPerUnitInput()};
        // Pasted over what the field holds (one edit, the rupee sign included), typed or held down.
        postest::PosFixture::enterFigure(inputs[field], how, typed);
        // The task is started before branching so both outcomes await the same save.
        auto task = sheet.save();
        // An empty error means the figure is taken: one POST must arrive carrying the row's value
        // under its key.
        if (error.isEmpty()) {
            syncWait(std::move(task));
            QTRY_COMPARE(f.server.countTo(productsPath), 1);
            // Compared as JSON numbers, so 100 and 100.0 are equal here.
            QCOMPARE(FakePosServer::bodyJson(f.server.lastTo(productsPath, "POST"))[key.toStdString()], Json(sent));
            return;
        }
        syncWait(std::move(task));
        SheetField *holder = nullptr;
        // Walks up to the SheetField holding the input, where its error text lives.
        for (QWidget *w = inputs[field]->parentWidget(); w && !holder; w = w->parentWidget())
            holder = qobject_cast<SheetField *>(w);
        QVERIFY(holder);
        QCOMPARE(holder->error(), error);
        QVERIFY(waitForClientIdle());
        // A refused figure sends nothing at all.
        QCOMPARE(f.server.countTo(productsPath), 0);
    }

    // The GST and opening stock fields open on 0: focused by the keyboard, what is typed replaces
    // the zero instead of following it ("05").
    void zeroFieldsTakeWhatIsTypedInPlaceOfTheZero()
    {
        QuickAddFixture f;
        AddProductSheet sheet(f.api(), 3, {item(3, "BOX")}, {}, QStringLiteral("Soap"), &f.window);
        sheet.show();
        for (QLineEdit *field : {sheet.gstInput(), sheet.openingStockInput()}) {
            QCOMPARE(field->text(), QStringLiteral("0"));
            // Tab focus reason, since the replacing of the zero is checked only for focus that
            // comes by keyboard.
            field->setFocus(Qt::TabFocusReason);
            // QTRY because focus is delivered through the event loop.
            QTRY_VERIFY(field->hasFocus());
            QTest::keyClicks(field, QStringLiteral("5"));
            QCOMPARE(field->text(), QStringLiteral("5"));
        }
    }

    void multiUnitNeedsNameAndQuantity_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("sub");
        // A quantity of 0 counts as missing, just as a sub-unit name of blanks does.
        QTest::newRow("quantity 0") << "0"
                                    << "PCS";
        QTest::newRow("no sub-unit name") << "12"
                                          << "  ";
    }
    void multiUnitNeedsNameAndQuantity()
    {
        QFETCH(QString, qty);
        QFETCH(QString, sub);
        QuickAddFixture f;
        AddProductSheet sheet(f.api(), 3, {item(3, "BOX")}, {}, QStringLiteral("Soap"), &f.window);
        sheet.show();
        f.type(sheet.rateInput(), QStringLiteral("480"));
        sheet.multiUnitSwitch()->setChecked(true);
        f.type(sheet.qtyPerUnitInput(), qty);
        f.type(sheet.subUnitInput(), sub);
        syncWait(sheet.save());
        // Unlike the other checks, this one is shown in a red snack bar, not under a field.
        QCOMPARE(f.snack(), QStringLiteral("Sub unit name and qty per unit required"));
        QVERIFY(f.snackIsRed());
        QCOMPARE(f.server.countTo(productsPath), 0);
    }

    void multiUnitLineFollowsTheFields()
    {
        QuickAddFixture f;
        AddProductSheet sheet(f.api(), 3, {item(3, "BOX")}, {}, QStringLiteral("Soap"), &f.window);
        sheet.show();
        sheet.multiUnitSwitch()->setChecked(true);
        // Before anything is typed the line shows N and PCS; the main unit comes from the chosen
        // unit, here BOX.
        QCOMPARE(sheet.multiUnitLine()->text(), QStringLiteral("1 BOX = N PCS"));
        f.type(sheet.qtyPerUnitInput(), QStringLiteral("12"));
        f.type(sheet.subUnitInput(), QStringLiteral("tab"));
        // The sub-unit is shown upper-cased: "tab" appears as TAB.
        QCOMPARE(sheet.multiUnitLine()->text(), QStringLiteral("1 BOX = 12 TAB"));
        // A sheet with no units falls back to "Box" in the line.
        AddProductSheet noUnits(f.api(), 3, {}, {}, QString(), &f.window);
        noUnits.show();
        QCOMPARE(noUnits.multiUnitLine()->text(), QStringLiteral("1 Box = N PCS"));
    }

    void unitChoiceAtStart_data()
    {
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<QString>("chosen");
        // A unit named pcs is chosen in any case even when it is not first.
        QTest::newRow("pcs later in the list") << QStringList{"Nos", "Kg", "pcs"} << "pcs";
        // A unit spelt " PCS" with a leading blank does not match, so the first unit is chosen.
        QTest::newRow("blank before PCS is not PCS") << QStringList{"Nos", " PCS"} << "Nos";
        QTest::newRow("no units") << QStringList{} << "";
    }
    void unitChoiceAtStart()
    {
        QFETCH(QStringList, units);
        QFETCH(QString, chosen);
        QList<LookupItem> list;
        for (int i = 0; i < units.size(); ++i)
            list << item(i + 1, units[i]);
        // Aimed at a closed port and never shown, so only the unit picked at construction is
        // checked.
        AddProductSheet sheet(PosApi(closedServerUrl()), 3, list, {}, QString());
        QCOMPARE(sheet.unitBox()->currentText(), chosen);
        // A unit is chosen exactly when the list has one to choose.
        QCOMPARE(sheet.unit().has_value(), !chosen.isEmpty());
    }

    void productFailureShowsTheError()
    {
        QuickAddFixture f;
        // A 400 with a message; the snack bar shows the server's text.
        f.server.onJson("POST", productsPath, Json{{"message", "Product name already used"}}, 400);
        AddProductSheet sheet(f.api(), 3, {item(1, "Nos")}, {}, QStringLiteral("Chai"), &f.window);
        sheet.show();
        f.type(sheet.rateInput(), QStringLiteral("10"));
        // Counts created signals, which must not fire on a refused save.
        QSignalSpy created(&sheet, &AddProductSheet::created);
        syncWait(sheet.save());
        QCOMPARE(f.snack(), QStringLiteral("Product name already used"));
        QVERIFY(f.snackIsRed());
        QVERIFY(created.isEmpty());
        // The button stays enabled so the user can correct the form and save again.
        QVERIFY(sheet.saveButton()->isEnabled());
    }

    // The "New" chip makes a group, lists it in the drop-down and selects it.
    void newGroupFromTheProductSheet()
    {
        QuickAddFixture f;
        f.server.onJson("POST", groupsPath, Json{{"id", 9}, {"name", "Snacks"}});
        AddProductSheet sheet(f.api(), 3, {item(1, "Nos")}, {item(1, "Grocery")}, QStringLiteral("Chai"), &f.window);
        sheet.show();
        QSignalSpy groupCreated(&sheet, &AddProductSheet::groupCreated);
        f.click(sheet.newGroupChip());
        // The dialog is a child of the window, found by type.
        auto *dialog = f.window.findChild<NewGroupDialog *>();
        QVERIFY(dialog);
        QCOMPARE(f.window.focusWidget(), dialog->nameInput());

        // A name shorter than two characters does nothing, silently.
        f.type(dialog->nameInput(), QStringLiteral(" S "));
        // Return and the Create button both try to submit; with " S " trimmed to one letter
        // neither sends.
        QTest::keyClick(dialog->nameInput(), Qt::Key_Return);
        f.click(dialog->createButton());
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(groupsPath), 0);
        QVERIFY(dialog->isOpen());

        f.type(dialog->nameInput(), QStringLiteral("  Snacks "));
        f.click(dialog->createButton());
        QTRY_COMPARE(groupCreated.size(), 1);
        // The body carries the name trimmed and the company id the sheet was opened with.
        QCOMPARE(f.server.lastTo(groupsPath, "POST").body, QByteArray(R"({"companyId":3,"name":"Snacks"})"));
        // Two entries: the starting group plus the new one from the reply.
        QCOMPARE(sheet.groupBox()->count(), 2);
        QCOMPARE(sheet.groupBox()->currentText(), QStringLiteral("Snacks"));
        // The selected group is the item from the reply, id 9.
        QCOMPARE(sheet.group()->id, qint64(9));

        // A group the list already holds is selected, not listed twice.
        sheet.addGroup(item(1, "Grocery"));
        QCOMPARE(sheet.groupBox()->count(), 2);
        QCOMPARE(sheet.groupBox()->currentText(), QStringLiteral("Grocery"));
    }

    // On the billing screen: the sheet starts from the search text, and the new product goes into
    // the cart and to the top of the product list.
    void newProductGoesIntoTheCart()
    {
        postest::PosFixture f;
        Json created = kCreatedProduct;
        // Without sub-unit data in the reply the product needs no unit choice and goes into the
        // cart at once.
        created["subUnit"] = "";
        created["qtyPerUnit"] = 0.0;
        f.server.onJson("POST", productsPath, created);
        PosScreen *screen = f.openReady();
        f.search();
        // Typed into the product search with blanks; the sheet opens on the trimmed text.
        QTest::keyClicks(f.products()->searchField(), QStringLiteral("  Masala Chai "));
        screen->showAddProductSheet();
        auto *sheet = openSheetOf<AddProductSheet>(&f.router);
        QVERIFY(sheet);
        QCOMPARE(sheet->nameInput()->text(), QStringLiteral("Masala Chai"));
        // The screen's lookups hold a PCS unit, which is picked at start; its id 1 shows in the
        // body below.
        QCOMPARE(sheet->unitBox()->currentText(), QStringLiteral("PCS"));
        QVERIFY(!sheet->group()); // the lookups hold no groups
        f.type(sheet->rateInput(), QStringLiteral("120"));
        f.click(sheet->saveButton());
        QTRY_COMPARE(f.state()->cart().size(), 1);
        QCOMPARE(f.state()->cart().first().product().id, qint64(77));
        QCOMPARE(f.state()->cart().first().quantity(), 1.0);
        // The new product heads the screen's product list.
        QCOMPARE(f.state()->products().first().id, qint64(77));
        QVERIFY(!BottomSheet::current(&f.router));
        const Json body = FakePosServer::bodyJson(f.server.lastTo(productsPath, "POST"));
        QCOMPARE(body["unitId"], Json(1));
        // No group chosen goes as group id 0.
        QCOMPARE(body["groupId"], Json(0));
        // The search typed before the sheet opened was still waiting for the typing to pause: it
        // must not replace the list and drop the new product from its top. Searches already sent
        // are counted once they have all arrived.
        QVERIFY(waitForClientIdle());
        const int searches = f.server.countTo(productsPath, "GET");
        // The product list's typing-pause timer; while it runs, the search typed above has not
        // been sent yet.
        auto *pause = f.products()->findChild<QTimer *>(QStringLiteral("searchPause"));
        QVERIFY(pause);
        // If the pause is still running, the test waits for it to fire so any search it would
        // start has happened.
        if (pause->isActive()) {
            QSignalSpy fired(pause, &QTimer::timeout);
            QVERIFY(fired.wait());
        }
        QVERIFY(waitForClientIdle());
        // No new product search may go out once the sheet has added the product.
        QCOMPARE(f.server.countTo(productsPath, "GET"), searches);
        QCOMPARE(f.state()->products().first().id, qint64(77));
    }

    // A multi-unit product asks for the unit first; a group made on the way joins the screen's groups.
    void newMultiUnitProductAsksForTheUnit()
    {
        postest::PosFixture f;
        f.server.onJson("POST", productsPath, kCreatedProduct);
        f.server.onJson("POST", groupsPath, Json{{"id", 9}, {"name", "Beverages"}});
        PosScreen *screen = f.openReady();
        screen->showAddProductSheet();
        auto *sheet = openSheetOf<AddProductSheet>(&f.router);
        QVERIFY(sheet);
        f.type(sheet->nameInput(), QStringLiteral("Masala Chai"));
        f.type(sheet->rateInput(), QStringLiteral("120"));
        f.click(sheet->newGroupChip());
        auto *dialog = qobject_cast<NewGroupDialog *>(OverlayDialog::current(&f.router));
        QVERIFY(dialog);
        f.type(dialog->nameInput(), QStringLiteral("Beverages"));
        f.click(dialog->createButton());
        // The screen's own group list gains the group made in the dialog, so later sheets see it
        // too.
        QTRY_COMPARE(f.state()->groups().size(), 1);
        QCOMPARE(sheet->group()->id, qint64(9));
        sheet->multiUnitSwitch()->setChecked(true);
        f.type(sheet->qtyPerUnitInput(), QStringLiteral("10"));
        f.type(sheet->subUnitInput(), QStringLiteral("PCS"));
        f.click(sheet->saveButton());
        // After saving, a unit picker sheet opens in place of the product sheet, found by its
        // object name.
        QTRY_VERIFY(BottomSheet::current(&f.router)
                    && BottomSheet::current(&f.router)->content()->objectName() == u"unitPicker");
        // The cart stays empty until a unit is picked.
        QVERIFY(f.state()->cart().isEmpty());
        QCOMPARE(f.state()->products().first().id, qint64(77));
        QCOMPARE(FakePosServer::bodyJson(f.server.lastTo(productsPath, "POST"))["groupId"], Json(9));
        // Picking the sub-unit puts one line in the cart that uses it.
        f.pickUnit(QStringLiteral("PCS"));
        QTRY_COMPARE(f.state()->cart().size(), 1);
        QVERIFY(f.state()->cart().first().useSubUnit());
    }

    void newGroupFailureShowsTheError()
    {
        QuickAddFixture f;
        f.server.onJson("POST", groupsPath, Json{{"message", "A group named Snacks already exists"}}, 409);
        // ask() opens the dialog and returns a task that gives the created group or nothing.
        auto task = NewGroupDialog::ask(&f.window, f.api(), 3);
        auto *dialog = f.window.findChild<NewGroupDialog *>();
        f.type(dialog->nameInput(), QStringLiteral("Snacks"));
        // Return in the name field submits like the Create button.
        QTest::keyClick(dialog->nameInput(), Qt::Key_Return);
        QTRY_COMPARE(f.snack(), QStringLiteral("A group named Snacks already exists"));
        QVERIFY(f.snackIsRed());
        QVERIFY(dialog->isOpen());
        QVERIFY(dialog->createButton()->isEnabled());
        f.click(dialog->findChild<QPushButton *>(QStringLiteral("Cancel")));
        // Cancel ends the task with an empty optional.
        QCOMPARE(syncWait(std::move(task)), std::optional<LookupItem>());
    }

    // The three quick-add states alone: one request while one is out, the body the server
    // expects, and each outcome. A stored record keeps the state busy until its sheet closes.
    void theStatesSaveOnceAndTellEachOutcome_data()
    {
        QTest::addColumn<QString>("kind");
        // 0 stored, 1 refused, 2 a proxy's 502 page, 3 connection dropped, 4 a reply without id, 5 id 0
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        // Builds the lost-reply message for a record kind and the place to look for it.
        const auto lost = [](const char *record, const char *where) {
            return QStringLiteral(
                       "The server did not answer. The %1 may have been saved: check %2 before saving again.")
                .arg(QString::fromLatin1(record), QString::fromLatin1(where));
        };
        for (const char *kind : {"customer", "product", "group"}) {
            const QString k = QString::fromLatin1(kind);
            // Customers and products point to their searches, groups to the group list.
            const char *where = k == u"customer" ? "the customer search"
                : k == u"product"                ? "the product search"
                                                 : "the group list";
            // Each of the three kinds gets all six outcomes; only a stored record has no message.
            QTest::addRow("%s stored", kind) << k << 0 << QString();
            QTest::addRow("%s refused", kind) << k << 1 << "Name taken";
            QTest::addRow("%s 502 page", kind) << k << 2 << lost(kind, where);
            QTest::addRow("%s dropped", kind) << k << 3 << lost(kind, where);
            QTest::addRow("%s stored without id", kind) << k << 4 << lost(kind, where);
            QTest::addRow("%s stored as id 0", kind) << k << 5 << lost(kind, where);
        }
    }
    void theStatesSaveOnceAndTellEachOutcome()
    {
        QFETCH(QString, kind);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        FakePosServer server;
        const PosApi api(server.baseUrl());
        const QString path = kind == u"customer" ? customersPath : kind == u"product" ? productsPath : groupsPath;
        const Json created = kind == u"customer" ? kCreatedCustomer
            : kind == u"product"                 ? kCreatedProduct
                                                 : Json{{"id", 8}, {"name", "Snacks"}};
        // The dropped-connection outcome uses an empty reply, since the dropped connection set
        // below ends it before any reply goes out.
        StubReply reply = outcome == 0 ? jsonReply(created)
            : outcome == 1             ? jsonReply(Json{{"message", "Name taken"}}, 409)
            : outcome == 2             ? badGatewayPage()
            : outcome == 4             ? jsonReply(Json::object())
            : outcome == 5             ? jsonReply(Json{{"id", 0}, {"name", "Snacks"}})
                                       : StubReply{};
        reply.dropConnection = outcome == 3;
        // A 150 ms delay keeps the first save in flight while the second one is tried.
        reply.delayMs = 150;
        server.on("POST", path, reply);

        // The unique_ptr owns the state; the save lambdas capture the raw pointer, valid as long
        // as state lives.
        std::unique_ptr<FormSaveState> state;
        std::function<QCoro::Task<>()> save;
        QByteArray body;
        if (kind == u"customer") {
            auto *s = new CustomerCreateState(api);
            state.reset(s);
            NewCustomer c;
            c.companyId = 3;
            c.name = QStringLiteral("Ravi");
            c.mobile = QStringLiteral("98450 12345");
            // The customer is captured by value, so both calls send the same record.
            save = [s, c] { return s->save(c); };
            body = R"({"companyId":3,"name":"Ravi","mobile":"98450 12345","address":"","gst":"","pan":"",)"
                   R"("location":"","pincode":""})";
        } else if (kind == u"product") {
            auto *s = new ProductCreateState(api);
            state.reset(s);
            NewProduct p;
            p.companyId = 3;
            p.name = QStringLiteral("Masala Chai");
            p.rate = 120;
            p.unitId = 2;
            // No fixed body for products; only the name is checked below.
            save = [s, p] { return s->save(p); };
        } else {
            auto *s = new GroupCreateState(api, 3);
            state.reset(s);
            // The group name is passed with blanks; the expected body has it trimmed.
            save = [s] { return s->save(QStringLiteral(" Snacks ")); };
            body = R"({"companyId":3,"name":"Snacks"})";
        }
        QSignalSpy failed(state.get(), &FormSaveState::failed);
        int createdCount = 0;
        const auto count = [&createdCount] { ++createdCount; };
        // Each state's own created signal is connected through its concrete type; the lambda
        // ignores the signal's arguments.
        if (auto *s = qobject_cast<CustomerCreateState *>(state.get()))
            connect(s, &CustomerCreateState::created, this, count);
        if (auto *s = qobject_cast<ProductCreateState *>(state.get()))
            connect(s, &ProductCreateState::created, this, count);
        if (auto *s = qobject_cast<GroupCreateState *>(state.get()))
            connect(s, &GroupCreateState::created, this, count);

        // The first save is started but not awaited, so the state is busy when the second save
        // runs.
        auto first = save();
        QVERIFY(state->isSaving());
        // The second save ends without a request of its own, as the count below shows.
        syncWait(save()); // refused while the first is out
        syncWait(std::move(first));
        QCOMPARE(server.countTo(path, "POST"), 1);
        if (!body.isEmpty())
            QCOMPARE(server.lastTo(path, "POST").body, body);
        else
            QCOMPARE(FakePosServer::bodyJson(server.lastTo(path, "POST"))["name"], Json("Masala Chai"));
        // A stored record keeps the state busy; any failure frees it for another try.
        QCOMPARE(state->isSaving(), outcome == 0);
        QCOMPARE(createdCount, outcome == 0 ? 1 : 0);
        // Each failure is reported once; a success reports none.
        QCOMPARE(failed.size(), outcome == 0 ? 0 : 1);
        // Outcomes 4 and 5 show that a reply without a usable id is treated like a lost reply.
        QCOMPARE(state->error().value_or(QString()), message);
        QVERIFY(waitForClientIdle());
        // After the last outcome settles, no retry has gone out on its own.
        QCOMPARE(server.countTo(path, "POST"), 1); // nothing is sent again by itself
    }

    // A quick add whose save the server answers late holds while it runs: Esc, its close control
    // and a click beside it neither close it nor ask whether to drop it. One write goes out, and
    // the sheet closes as saved with the record where the user looks.
    void aQuickAddHoldsWhileItsSaveRuns_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("customer") << "customer";
        QTest::newRow("product") << "product";
        QTest::newRow("group") << "group";
    }
    void aQuickAddHoldsWhileItsSaveRuns()
    {
        QFETCH(QString, form);
        postest::PosFixture f;
        Json product = kCreatedProduct;
        product["subUnit"] = "";
        product["qtyPerUnit"] = 0.0;
        // Each create is answered after 800 ms, leaving time to try closing the form mid-save.
        f.server.onJson("POST", customersPath, kCreatedCustomer, 200, 800);
        f.server.onJson("POST", productsPath, product, 200, 800);
        f.server.onJson("POST", groupsPath, Json{{"id", 9}, {"name", "Snacks"}}, 200, 800);
        PosScreen *screen = f.openReady();

        // QPointer becomes null once the overlay is deleted, which is how its closing is seen
        // later.
        QPointer<WindowOverlay> overlay;
        QWidget *closeControl = nullptr;
        QLineEdit *typed = nullptr;
        QPushButton *save = nullptr;
        AddProductSheet *productSheet = nullptr;
        QString path;
        if (form == u"customer") {
            // An empty string opens the customer sheet with no name filled in.
            emit screen->findChild<CustomerTypeahead *>()->addNewRequested(QString());
            QTRY_VERIFY(openSheetOf<AddCustomerSheet>(&f.router));
            auto *sheet = openSheetOf<AddCustomerSheet>(&f.router);
            typed = sheet->input(QStringLiteral("name"));
            f.type(typed, QStringLiteral("Ravi Kumar"));
            overlay = BottomSheet::current(&f.router);
            closeControl = sheet->findChild<QToolButton *>(QStringLiteral("Close"));
            save = sheet->saveButton();
            path = customersPath;
        } else {
            screen->showAddProductSheet();
            QTRY_VERIFY(openSheetOf<AddProductSheet>(&f.router));
            productSheet = openSheetOf<AddProductSheet>(&f.router);
            f.type(productSheet->nameInput(), QStringLiteral("Masala Chai"));
            f.type(productSheet->rateInput(), QStringLiteral("120"));
            if (form == u"product") {
                typed = productSheet->nameInput();
                overlay = BottomSheet::current(&f.router);
                closeControl = productSheet->findChild<QToolButton *>(QStringLiteral("Close"));
                save = productSheet->saveButton();
                path = productsPath;
            } else {
                // The group case opens the dialog over the product sheet; the dialog is the form
                // under test.
                f.click(productSheet->newGroupChip());
                auto *dialog = qobject_cast<NewGroupDialog *>(OverlayDialog::current(&f.router));
                QVERIFY(dialog);
                typed = dialog->nameInput();
                f.type(typed, QStringLiteral("Snacks"));
                overlay = dialog;
                closeControl = dialog->findChild<QPushButton *>(QStringLiteral("Cancel"));
                save = dialog->createButton();
                path = groupsPath;
            }
        }
        QVERIFY(overlay && closeControl && typed && save);
        // Save first, then three ways to close during the 800 ms wait: Escape, the close control
        // and a click at (4, 4) beside the form.
        f.click(save);
        QTest::keyClick(typed, Qt::Key_Escape);
        QTest::mouseClick(closeControl, Qt::LeftButton, {}, closeControl->rect().center());
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(overlay->isOpen());
        // For the group, the only overlay dialog is the group dialog itself; for the sheets no
        // dialog asking to drop them appeared.
        if (form == u"group")
            QCOMPARE(OverlayDialog::current(&f.router), static_cast<OverlayDialog *>(overlay.data()));
        else
            QVERIFY(!OverlayDialog::current(&f.router));

        // The server answers: the form closes as saved, and what it stored is in view.
        QTRY_VERIFY(!overlay);
        QVERIFY(!OverlayDialog::current(&f.router));
        if (form == u"customer") {
            // The stored customer becomes the screen's chosen customer.
            QTRY_VERIFY(f.state()->customer() && f.state()->customer()->id == 41);
        } else if (form == u"product") {
            QTRY_COMPARE(f.state()->cart().size(), 1);
            QCOMPARE(f.state()->cart().first().product().id, qint64(77));
        } else {
            QCOMPARE(productSheet->groupBox()->currentText(), QStringLiteral("Snacks"));
            QCOMPARE(productSheet->group()->id, qint64(9));
            // The product sheet under the group dialog is still open after the dialog closes.
            QVERIFY(BottomSheet::current(&f.router));
        }
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(path, "POST"), 1);
    }

    // A quick add left open and typed in when the billing screen signs out on a 401 reply (a read
    // of its lookups, the server restarted): it goes with the screen, the group dialog over the
    // product sheet as well, and nothing typed or pressed afterwards sends the record for the
    // signed-out session.
    void aQuickAddGoesWithTheScreenOnASignOut_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("customer") << "customer";
        QTest::newRow("product") << "product";
        QTest::newRow("group over the product") << "group";
    }
    void aQuickAddGoesWithTheScreenOnASignOut()
    {
        QFETCH(QString, form);
        postest::PosFixture f;
        // The fixture leaves the screen when a sign-out happens, as the app would.
        f.leaveOnSignOut();
        f.server.onJson("POST", customersPath, kCreatedCustomer);
        f.server.onJson("POST", productsPath, kCreatedProduct);
        f.server.onJson("POST", groupsPath, Json{{"id", 9}, {"name", "Snacks"}});
        PosScreen *screen = f.openReady();
        // QPointers to widgets of the forms, typed into after the sign-out; they become null as
        // the forms are deleted.
        QList<QPointer<QWidget>> left;
        if (form == u"customer") {
            emit screen->findChild<CustomerTypeahead *>()->addNewRequested(QString());
            QTRY_VERIFY(openSheetOf<AddCustomerSheet>(&f.router));
            auto *sheet = openSheetOf<AddCustomerSheet>(&f.router);
            f.type(sheet->input(QStringLiteral("name")), QStringLiteral("Ravi Kumar"));
            left = {sheet->input(QStringLiteral("name")), sheet->saveButton()};
        } else {
            screen->showAddProductSheet();
            QTRY_VERIFY(openSheetOf<AddProductSheet>(&f.router));
            auto *sheet = openSheetOf<AddProductSheet>(&f.router);
            f.type(sheet->nameInput(), QStringLiteral("Masala Chai"));
            f.type(sheet->rateInput(), QStringLiteral("120"));
            left = {sheet->nameInput(), sheet->rateInput(), sheet->saveButton()};
            if (form == u"group") {
                f.click(sheet->newGroupChip());
                auto *dialog = qobject_cast<NewGroupDialog *>(OverlayDialog::current(&f.router));
                QVERIFY(dialog);
                f.type(dialog->nameInput(), QStringLiteral("Snacks"));
                // The dialog's widgets come first in the list, ahead of the product sheet's.
                left = QList<QPointer<QWidget>>{dialog->nameInput(), dialog->createButton()} + left;
            }
        }
        // Collects every overlay open now, so each can be checked for deletion later.
        QList<QPointer<WindowOverlay>> open;
        for (WindowOverlay *overlay : f.router.findChildren<WindowOverlay *>())
            if (overlay->isOpen())
                open << overlay;
        QCOMPARE(open.size(), form == u"group" ? 2 : 1);
        QVERIFY(waitForClientIdle());
        // Queues a 401 for the next lookups read only; earlier reads are answered as before.
        f.server.enqueue("GET", postest::lookupsPath, jsonReply(Json::object(), 401));

        // Reading the lookups again meets the 401, which signs the screen out.
        auto reread = f.state()->reloadLookupsForKind();
        QTRY_VERIFY(f.onSignInPage());
        // Exactly one logout, however many forms were open.
        QCOMPARE(f.logouts, 1);
        QTRY_VERIFY(!f.screen);
        // Keeps typing and pressing into the left widgets after the sign-out; none of it may send
        // a record.
        keepTypingInto(left);
        for (const QPointer<WindowOverlay> &overlay : open)
            QTRY_VERIFY(!overlay);
        // No overlay remains over the router.
        QVERIFY(!WindowOverlay::topmost(&f.router));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(customersPath, "POST"), 0);
        QCOMPARE(f.server.countTo(productsPath, "POST"), 0);
        QCOMPARE(f.server.countTo(groupsPath, "POST"), 0);
    }

    // A group made from the billing screen's product sheet whose reply was lost (stored, then an
    // empty 502 or a dropped connection) is never stored twice by the next press. The groups are
    // read again at once, into the picker under the dialog too: when they list it the dialog
    // closes on it, chosen in the picker. When that read does not show it (the server stores it a
    // moment later, or the read fails) the dialog stays with the message, and "Create" pressed
    // again looks first and closes on the stored group. Only a group that is truly not there is
    // sent again.
    void aGroupWhoseReplyWasLostIsStoredOnce_data()
    {
        QTest::addColumn<int>("status");
        // What the first read of the groups after the lost reply gives: "listed", "not yet" (the
        // next read lists it), "read fails" (the next read lists it), "never stored".
        QTest::addColumn<QString>("firstRead");
        // Status 0 names the dropped-connection rows; 502 the rows with an empty 502.
        for (const int status : {502, 0}) {
            for (const char *read : {"listed", "not yet", "read fails", "never stored"})
                QTest::addRow("%s, %s", status ? "empty 502" : "dropped connection", read)
                    << status << QString::fromLatin1(read);
        }
    }
    void aGroupWhoseReplyWasLostIsStoredOnce()
    {
        QFETCH(int, status);
        QFETCH(QString, firstRead);
        // The server's groups: a create stores "SNACKS" (as the server spells it) and its reply is
        // lost, unless this row stores nothing the first time (then the second create is answered).
        Json groups = Json::array({Json{{"id", 4}, {"name", "Grocery"}}});
        int posts = 0;
        int readsAfterPost = 0;
        // Stored under the server's own spelling, so the picker must show "SNACKS" and not the
        // typed name.
        const Json snacks{{"id", 9}, {"name", "SNACKS"}};
        postest::PosFixture f;
        // Counts creates; in the never-stored row the first create stores nothing, and in every
        // other row it stores SNACKS with its reply lost, so a second create is answered.
        f.server.onHandler("POST", groupsPath, [&](const StubRequest &) {
            ++posts;
            if (firstRead == u"never stored" && posts == 1)
                return lostReply(status);
            groups.push_back(snacks);
            return posts == 1 ? lostReply(status) : jsonReply(snacks);
        });
        // Every lookups read lists the current groups, except the first read after a create, which
        // this row may fail or show without SNACKS.
        f.server.onHandler("GET", postest::lookupsPath, [&](const StubRequest &) {
            Json reply = postest::lookups();
            Json listed = groups;
            // readsAfterPost counts reads after the first create; only the first such read is
            // altered.
            if (posts > 0 && ++readsAfterPost == 1) {
                if (firstRead == u"read fails")
                    return jsonReply(Json{{"message", "Lookups are down"}}, 503);
                if (firstRead == u"not yet")
                    listed = Json::array({Json{{"id", 4}, {"name", "Grocery"}}});
            }
            reply["groups"] = listed;
            return jsonReply(reply);
        });
        PosScreen *screen = f.openReady();
        screen->showAddProductSheet();
        QTRY_VERIFY(openSheetOf<AddProductSheet>(&f.router));
        auto *sheet = openSheetOf<AddProductSheet>(&f.router);
        // Before any create the picker holds only the starting group.
        QCOMPARE(sheet->groupBox()->count(), 1);
        QCOMPARE(sheet->groupBox()->currentText(), QStringLiteral("Grocery"));
        f.type(sheet->nameInput(), QStringLiteral("Masala Chai"));
        f.click(sheet->newGroupChip());
        QPointer<NewGroupDialog> dialog = qobject_cast<NewGroupDialog *>(OverlayDialog::current(&f.router));
        QVERIFY(dialog);
        f.type(dialog->nameInput(), QStringLiteral("Snacks"));

        f.click(dialog->createButton());
        // In the listed row the read after the lost reply already shows the group, so the dialog
        // closes without a second press.
        if (firstRead != u"listed") {
            QTRY_COMPARE(f.snackText(),
                         QStringLiteral("The server did not answer. The group may have been saved: check the group "
                                        "list before saving again."));
            QVERIFY(dialog && dialog->isOpen());
            QVERIFY(dialog->createButton()->isEnabled());
            // Still one create here: the failure did not resend by itself.
            QCOMPARE(posts, 1);
            // The second press looks in the groups first; only in the never-stored row does it
            // post again.
            f.click(dialog->createButton());
        }
        // The dialog closes on the stored group, which the picker lists and has chosen (once the
        // sheet has heard the dialog's answer, from the event loop).
        QTRY_VERIFY(!dialog || !dialog->isOpen());
        QTRY_COMPARE(sheet->groupBox()->count(), 2);
        QTRY_COMPARE(sheet->groupBox()->currentText(), QStringLiteral("SNACKS"));
        QVERIFY(sheet->group());
        QCOMPARE(sheet->group()->id, qint64(9));
        // The product name typed before the dialog opened survives the whole exchange.
        QCOMPARE(sheet->nameInput()->text(), QStringLiteral("Masala Chai"));
        QVERIFY(BottomSheet::current(&f.router));
        QVERIFY(waitForClientIdle());
        // A second create goes out only when the first truly stored nothing.
        QCOMPARE(posts, firstRead == u"never stored" ? 2 : 1);
        // The server's groups hold SNACKS exactly once in every row.
        QCOMPARE(int(std::count(groups.begin(), groups.end(), snacks)), 1);
        // The screen's own group list holds the group, not only the picker.
        QVERIFY(std::any_of(f.state()->groups().cbegin(), f.state()->groups().cend(),
                            [](const LookupItem &g) { return g.id == 9; }));
    }

    // Without the groups to look in (the dialog opened on its own), a group whose reply was lost
    // is not sent again: the message says where to look, and Cancel is the way on.
    void aGroupWhoseReplyWasLostIsNotSentAgainUnseen()
    {
        QuickAddFixture f;
        f.server.on("POST", groupsPath, lostReply(502));
        // Opened alone, with no screen groups to look in after a lost reply.
        auto task = NewGroupDialog::ask(&f.window, f.api(), 3);
        auto *dialog = f.window.findChild<NewGroupDialog *>();
        f.type(dialog->nameInput(), QStringLiteral("Snacks"));
        const QString mayBeSaved = QStringLiteral(
            "The server did not answer. The group may have been saved: check the group list before saving again.");
        // Two presses; the old snack bar is dismissed first so the second press must show the
        // message anew.
        for (int press = 0; press < 2; ++press) {
            if (SnackBar *bar = SnackBar::current(&f.window))
                bar->dismiss();
            f.click(dialog->createButton());
            QTRY_COMPARE(f.snack(), mayBeSaved);
            // The button comes back enabled after each press, yet the second press sends nothing.
            QTRY_VERIFY(dialog->createButton()->isEnabled());
        }
        QVERIFY(dialog->isOpen());
        QVERIFY(waitForClientIdle());
        // Only the first press reached the server.
        QCOMPARE(f.server.countTo(groupsPath, "POST"), 1);
        f.click(dialog->findChild<QPushButton *>(QStringLiteral("Cancel")));
        // Cancel ends the task with no group.
        QCOMPARE(syncWait(std::move(task)), std::optional<LookupItem>());
    }
};

// QTEST_MAIN creates the application object and runs every private slot in order, each data row
// calling init first; the moc include is needed because the test class is declared in this file.
QTEST_MAIN(TestPosQuickAdd)
#include "tst_pos_quick_add.moc"
