/*
 * A Qt Test suite for the sale detail screen. It runs the screen against a fake POS server, fake
 * platform services and a fake network printer. Most tests use Fixture, which pushes a
 * SaleDetailScreen straight onto a PageHost. Tests that need route guards, permissions or the
 * settings screens use App, which signs in through the real route table. The helpers above the
 * class build stored-voucher JSON: keys a test passes override the defaults, and screen values are
 * looked up by label object name. init clears saved preferences before each test, so a test that
 * wants a saved printer calls savePrinter before it constructs Fixture or App. That way the
 * screen's start-up read sees the printer.
 */
#include "core/theme/app_theme.h"
#include "accessibility_check.h"
#include "client_idle.h"
#include "app/app_routes.h"
#include "app/app_state.h"
#include "app/app_test_support.h"
#include "core/printing/pdf_receipt_builder.h"
#include "core/printing/receipt_builder.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "fake_printer.h"
#include "features/bill_preview/bill_preview_screen.h"
#include "features/pos/branch_settings_screen.h"
#include "features/pos/pos_screen.h"
#include "features/pos/pos_settings_screen.h"
#include "features/sale_detail/sale_detail_body.h"
#include "features/sale_detail/sale_detail_screen.h"
#include "pdf_text.h"
#include "pos_test_support.h"
#include "print_screens_support.h"
#include "receipt_fixtures.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/focus_ring.h"
#include "shared/widgets/progress_ring.h"
#include "shared/widgets/tap_frame.h"
#include "core/theme/readable_colours.h"
#include "theme_checks.h"

#include <QAccessible>
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace printtest;

namespace {

// The detail read for route id 42, which Fixture::open uses by default. Tests count requests to
// this path to tell whether the screen read the voucher again.
const QString kDetailPath = QStringLiteral("/api/pos/sales/42");
// The printer-settings read. Fixture answers it with an empty object by default, and several tests
// count requests to it to see when the screen reads its printer again.
const QString kPrinterPath = QStringLiteral("/api/pos/printer-settings");

// The shared test session with company 5. That company id is the one that appears as "companyId=5"
// on the printer-settings query.
Session session()
{
    Session s = postest::session();
    s.companyId = 5;
    s.companyName = QStringLiteral("Vale Stores");
    return s;
}

// Builds one stored item line. The CGST and SGST halves default to half of gstAmount each, so
// gstAmount 50 gives 25 and 25. Keys in extra replace the defaults, which is how tests store
// uneven halves, IGST or a sub-unit.
Json line(const char *name, const char *hsn, double quantity, double rate, double gstRate, double amount,
          double gstAmount, Json extra = Json::object())
{
    Json j{{"productId", 7},
           {"productName", name},
           {"hsn", hsn},
           {"unit", "Kg"},
           {"quantity", quantity},
           {"displayQuantity", quantity},
           {"rate", rate},
           {"discountPercent", 0},
           {"amount", amount},
           {"gstRate", gstRate},
           {"gstAmount", gstAmount},
           {"cgstAmount", gstAmount / 2},
           {"sgstAmount", gstAmount / 2},
           {"igstAmount", 0},
           {"useSubUnit", false}};
    // Each override is assigned after the defaults, so a key given in extra replaces the default
    // value rather than sitting beside it.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        j[it.key()] = it.value();
    return j;
}

// A stored sale S-5 of two bags of rice at 5 % to a registered customer, paid in cash.
Json voucher(Json extra = Json::object())
{
    // The record's own id differs from the route's: every location uses the route's.
    Json j{{"saleId", 4200},
           {"billNo", "S-5"},
           {"billDate", "2025-04-05T10:30:00"},
           {"voucherType", "sale"},
           {"customerName", "Ravi Traders"},
           {"customerId", 7},
           {"priceListId", 1},
           {"narration", ""},
           {"customerPhone", "+91 98220 98220"},
           {"customerAddress", "12 MG Road"},
           {"customerGst", "29ABCDE1234F1Z5"},
           {"customerLocation", "Bengaluru"},
           {"cashCustomerName", nullptr},
           {"cashCustomerPhone", nullptr},
           {"cashCustomerAddress", nullptr},
           {"productTotal", 1000.0},
           {"gstTotal", 50.0},
           {"discount", 0},
           {"roundOff", 0},
           {"grandTotal", 1050.0},
           {"dueAmount", 0},
           {"items", Json::array({line("Rice 25kg", "1006", 2, 500, 5, 1000, 50)})},
           {"payments",
            Json::array({Json{{"mode", "Cash"}, {"amount", 1050.0}, {"bankName", ""}, {"bankId", nullptr}}})}};
    // Overrides replace the stored defaults key by key. For example, voucher({{"billNo", "S-90"}})
    // keeps every other field, including the single rice line and the cash payment.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        j[it.key()] = it.value();
    return j;
}

// A walk-in sale: the registered customer becomes "Cash" with a different phone and no GSTIN, and
// then the cash-customer fields are merged in. The cash object may also override customerName, as
// one walk-in row does.
Json walkIn(Json cash)
{
    // The phone set here belongs to the stored customer, not the walk-in. The walk-in card test
    // expects it never to appear on the cash-customer card.
    Json j = voucher({{"customerName", "Cash"}, {"customerPhone", "98450 00000"}, {"customerGst", ""}});
    for (auto it = cash.begin(); it != cash.end(); ++it)
        j[it.key()] = it.value();
    return j;
}

// The bytes a thermal printer receives for a bill.
QByteArray wire(const ReceiptBill &bill, PaperSize paper)
{
    // Builds the receipt for the given paper and turns it into printer bytes. Print tests compare
    // what the fake printer or Bluetooth device received against this, byte for byte.
    return thermalWireBytes(ReceiptBuilder(PrinterConfig{paper}, bill).build());
}

// Screen values are labels whose object name is their caption, such as "Due" or "Grand Total". A
// null result means that row is not shown.
QLabel *value(QWidget *screen, const QString &label)
{
    return screen->findChild<QLabel *>(label);
}

QString valueText(QWidget *screen, const QString &label)
{
    QLabel *shown = value(screen, label);
    return shown ? shown->text() : QStringLiteral("<none>");
}

// A sale detail on a router window whose "/pos" location is a plain page.
struct Fixture
{
    // The fake backend. Each Fixture gets its own, so request counts start at zero per fixture,
    // including the second and third fixtures some tests build.
    FakePosServer server;
    // Platform services (URL launcher, Bluetooth, PDF printing, sharing) whose recorded calls the
    // tests inspect after clicks.
    FakePlatform fake;
    PageHost host;
    // Every GST report request the screen hands to its callback, in order. The GST tests check
    // both the count and the last entry.
    QList<GstReportRequest> gstRequests;
    // Runs on each GST request too (a test that opens the report as a page).
    std::function<void()> onGst;
    // Held as a QPointer, so it reads null if the router destroys the page.
    QPointer<SaleDetailScreen> screen;

    // Sets the access token before any request, answers the printer read with an empty object, and
    // makes "/pos" a plain page. Edit and return navigation can then be checked by location
    // without building the billing screen.
    Fixture()
    {
        PosApi::setAccessToken(QStringLiteral("token"));
        server.onJson("GET", kPrinterPath, Json::object());
        host.router->addRoute(QStringLiteral("/pos"), [](const RouteMatch &m) -> QWidget * {
            auto *page = new QLabel(m.location.text);
            page->setObjectName(QStringLiteral("posPage"));
            return page;
        });
    }
    // Dismisses a snack bar that is still showing before the host window is torn down.
    ~Fixture()
    {
        if (SnackBar *bar = SnackBar::current(&host.window))
            bar->dismiss();
    }

    // Builds the screen over the fake server's URL with the fixture session, the given id and an
    // empty fourth argument. It pushes the screen on the host without waiting for any read to
    // answer.
    SaleDetailScreen *open(qint64 id = 42)
    {
        auto *page = new SaleDetailScreen(
            PosApi(server.baseUrl()), session(), id, {},
            [this](const GstReportRequest &r) {
                gstRequests.append(r);
                if (onGst)
                    onGst();
            },
            fake.platform());
        screen = page;
        host.push(page);
        return page;
    }
    // Opened on the voucher, with the saved printer read.
    SaleDetailScreen *openLoaded(const Json &detail)
    {
        server.onJson("GET", kDetailPath, detail);
        SaleDetailScreen *page = open();
        [&] {
            QTRY_VERIFY(page->state()->detail().has_value());
            QTRY_VERIFY(server.countTo(kPrinterPath, "GET") >= 1);
            QVERIFY(waitForClientIdle());
        }();
        return page;
    }
    // The current snack bar's text on the host window. Tests treat an empty result as "nothing was
    // shown".
    QString snack() { return snackText(&host.window); }
};

// A signed-in app with the real route table on the fake server.
struct App
{
    // The fake backend that the signed-in app's API points at once signedIn runs.
    FakePosServer server;
    apptest::Root root;
    Router router;

    explicit App(const Session &s)
    {
        // Installs the root's preference store before routes are registered. The destructor swaps
        // in a fresh memory store, so nothing saved here reaches the next test.
        PreferenceStore::setInstance(root.prefs);
        // The state needs the router before registerAppRoutes, because the routes are registered
        // against that state.
        root.state->setRouter(&router);
        registerAppRoutes(router, *root.state);
        router.resize(1100, 800);
        router.show();
        // Starts at the splash location and then signs in with the given session against the fake
        // server.
        router.start(QStringLiteral("/splash"));
        root.signedIn(s, server.baseUrl());
    }
    ~App()
    {
        if (SnackBar *bar = SnackBar::current(&router))
            bar->dismiss();
        PreferenceStore::setInstance(std::make_shared<MemoryPreferenceStore>());
    }
    // Null when the current page is not a sale detail, for example after a guard has sent the user
    // elsewhere.
    SaleDetailScreen *detail() const { return qobject_cast<SaleDetailScreen *>(router.currentPage()); }
};

// An app session with the given permissions and role, on company 5 to match the fixture session.
Session appSession(const QStringList &permissions, const QString &role)
{
    Session s = apptest::session(permissions, role);
    s.companyId = 5;
    return s;
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name.
class TestSaleDetail : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts with nothing saved on this computer; a test may save a printer before
    // opening the screen.
    void init() { freshPrefs(); }

    // ---- the route and the load ----

    // Both reads leave together, before either answers; the voucher read carries no query.
    void routeStartsBothReads()
    {
        // An administrator with no listed permissions. The detail route and the printer read need
        // nothing more here.
        App app(appSession({}, QStringLiteral("Admin")));
        // Both answers are registered with the same extra arguments. The checks below expect both
        // requests to have arrived while the screen still reports loading and the generic title.
        app.server.onJson("GET", kDetailPath, voucher(), 200, 400);
        app.server.onJson("GET", kPrinterPath, Json::object(), 200, 400);
        app.router.go(QStringLiteral("/sale/42"));
        SaleDetailScreen *screen = app.detail();
        QVERIFY(screen);
        QVERIFY(app.server.waitForRequests(kDetailPath));
        QVERIFY(app.server.waitForRequests(kPrinterPath));
        // Before the voucher arrives, the title is the generic "Bill Detail". It becomes "Sale:
        // S-5" only once the stored bill number is known.
        QVERIFY(screen->state()->isLoading());
        QCOMPARE(screen->appBar()->title(), QStringLiteral("Bill Detail"));
        QVERIFY(app.server.lastTo(kDetailPath).query.isEmpty());
        QCOMPARE(app.server.lastTo(kDetailPath).method, QByteArray("GET"));
        // The printer read is scoped by the session's company id (5). The voucher read has no
        // query at all.
        QCOMPARE(app.server.lastTo(kPrinterPath).query, QStringLiteral("companyId=5"));
        QTRY_COMPARE(screen->appBar()->title(), QStringLiteral("Sale: S-5"));

        // An id that is not a number asks for voucher 0.
        app.router.go(QStringLiteral("/sale/abc"));
        QVERIFY(app.server.waitForRequests(QStringLiteral("/api/pos/sales/0")));
    }

    // A failed first read shows the server's message, hides the actions and offers a retry. A
    // second read then fills the body.
    void failedLoadThenRetry()
    {
        Fixture f;
        // The queued 404 answers only the first read. The standing answer registered next serves
        // the retry.
        f.server.enqueueJson("GET", kDetailPath, Json{{"message", "Voucher not found"}}, 404);
        f.server.onJson("GET", kDetailPath, voucher(), 200, 300);
        SaleDetailScreen *screen = f.open();
        QTRY_VERIFY(screen->errorView()->isVisible());
        QCOMPARE(screen->errorView()->text(), QStringLiteral("Voucher not found"));
        // Without a voucher there is nothing to print or preview, so More and Preview stay hidden.
        QVERIFY(!screen->moreButton()->isVisible());
        QVERIFY(!screen->previewButton()->isVisible());

        click(screen->errorView()->retryButton());
        // The error stays in view, without the loading ring, until the voucher arrives.
        QVERIFY(screen->errorView()->isVisible());
        // Retry is disabled while its read is in flight. The final count of exactly two detail
        // reads shows that the retry caused only one more.
        QVERIFY(!screen->errorView()->retryButton()->isEnabled());
        QTRY_VERIFY(screen->body() && screen->body()->isVisible());
        QCOMPARE(screen->appBar()->title(), QStringLiteral("Sale: S-5"));
        QCOMPARE(valueText(screen, QStringLiteral("Bill No")), QStringLiteral("S-5"));
        // The stored "2025-04-05T10:30:00" is shown as day, short month and year, then two spaces
        // and a 12-hour time.
        QCOMPARE(valueText(screen, QStringLiteral("Date")), QStringLiteral("05 Apr 2025  10:30 AM"));
        QCOMPARE(f.server.countTo(kDetailPath), 2);
    }

    // A saved return, edit or payment changes the bill's due: the detail reads the bill again when
    // it is next in view (not while the return screen covers it), at once when in view, and on F5.
    void readsTheBillAgainWhenTheBooksChange()
    {
        // The payment the test saves answers with an id and "Saved".
        Fixture f;
        f.server.onJson("POST", QStringLiteral("/api/pos/payments"), Json{{"id", 9}, {"message", "Saved"}});
        // The window is made active first. The re-read on a save and the F5 key press are both
        // checked on an active window.
        f.host.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.host.window));
        // The stored due of 10397 shows as "₹10,397.00", with a rupee sign and two decimals.
        SaleDetailScreen *screen = f.openLoaded(voucher({{"billNo", "S-90"}, {"dueAmount", 10397}}));
        QCOMPARE(valueText(screen, QStringLiteral("Due")), QStringLiteral("₹10,397.00"));
        // The payment is saved through a separate PosApi, not through the screen, against the
        // record's own id 4200. syncWait blocks until the server answers.
        const auto saveSomething = [&f] {
            syncWait(PosApi(f.server.baseUrl())
                         .savePayment(session(), 7, QStringLiteral("customer"), QStringLiteral("receipt"),
                                      QStringLiteral("Cash"), std::nullopt, 100, DateTime::now(), {}, 4200));
        };

        // The return is saved over it: the bill is read once it is back in view.
        click(screen->returnButton());
        // Return pushes the "/pos" page over the detail, so the detail is no longer on top when
        // the save happens.
        QTRY_VERIFY(f.host.top() != screen);
        // The new answer is registered before the save, so the read after the return already sees
        // a due of 0.
        f.server.onJson("GET", kDetailPath, voucher({{"billNo", "S-90"}, {"dueAmount", 0}}));
        saveSomething();
        QVERIFY(waitForClientIdle());
        // Still a single read: the save happened while the detail was covered.
        QCOMPARE(f.server.countTo(kDetailPath), 1);
        f.host.router->pop();
        QTRY_COMPARE(f.server.countTo(kDetailPath), 2);
        // A due of 0 removes the Due row entirely rather than showing ₹0.00.
        QTRY_COMPARE(valueText(screen, QStringLiteral("Due")), QStringLiteral("<none>"));
        QCOMPARE(valueText(screen, QStringLiteral("Bill No")), QStringLiteral("S-90"));

        // In view, a payment against it is read at once.
        f.server.onJson("GET", kDetailPath, voucher({{"billNo", "S-90"}, {"dueAmount", 500}}));
        saveSomething();
        QTRY_COMPARE(valueText(screen, QStringLiteral("Due")), QStringLiteral("₹500.00"));

        // F5 reads it again.
        f.server.onJson("GET", kDetailPath, voucher({{"billNo", "S-90"}, {"dueAmount", 250}}));
        // The read count is taken just before the key press, so exactly one more read is expected
        // from F5.
        const int before = f.server.countTo(kDetailPath);
        // F5 is sent to a child control, not to the screen itself. The screen still handles it and
        // reads the voucher again.
        screen->returnButton()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(screen->returnButton(), Qt::Key_F5);
        QTRY_COMPARE(f.server.countTo(kDetailPath), before + 1);
        QTRY_COMPARE(valueText(screen, QStringLiteral("Due")), QStringLiteral("₹250.00"));
    }

    // The "More" menu, open, is a menu a screen reader finds, each entry named.
    void moreMenuIsAMenu()
    {
        Fixture f;
        SaleDetailScreen *screen = f.openLoaded(voucher());
        QTRY_VERIFY(screen->moreButton()->isVisible());
        // The menu is found by object name among the screen's children, so it exists before it is
        // shown.
        auto *menu = screen->findChild<QMenu *>(QStringLiteral("moreMenu"));
        QVERIFY(menu);
        // Pops the menu just below the More button, in global coordinates.
        menu->popup(screen->moreButton()->mapToGlobal(QPoint(0, screen->moreButton()->height())));
        QTRY_VERIFY(menu->isVisible());
        // The open menu must report the popup-menu role to accessibility clients.
        QCOMPARE(QAccessible::queryAccessibleInterface(menu)->role(), QAccessible::PopupMenu);
        // The accessibility check runs over the whole screen while the menu is open.
        QVERIFY_ACCESSIBLE(screen);
        menu->close();
    }

    // ---- kinds: title, actions, where they lead ----

    void kinds_data()
    {
        // Each row stores a voucher type, bill number and GSTIN, and states what the screen shows
        // and where Return leads.
        QTest::addColumn<QString>("voucherType");
        QTest::addColumn<QString>("billNo");
        QTest::addColumn<QString>("gst");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("titleColor");
        QTest::addColumn<QString>("billLabel");
        QTest::addColumn<QString>("returnLabel"); // empty: neither edit nor return
        QTest::addColumn<QString>("returnColor");
        QTest::addColumn<QString>("returnLocation");
        QTest::addColumn<QString>("bucket");
        // The GSTIN stored on the default voucher. Rows pass it unchanged, padded with blanks, or
        // empty.
        const QString gstin = QStringLiteral("29ABCDE1234F1Z5");
        QTest::newRow("sale, registered")
            << "sale"
            << "S-5" << gstin << "Sale: S-5" << AppColors::css(AppColors::ink) << "Bill No"
            << "Sale Return" << AppColors::css(AppColors::mutedInk) << "/pos?voucherType=salereturn&returnSaleId=42"
            << "B2B Invoice";
        // Blanks around the GSTIN still give a B2B invoice, so the GSTIN is trimmed before its
        // presence is judged.
        QTest::newRow("sale, GSTIN with blanks")
            << "sale"
            << "S-5"
            << "  " + gstin + " "
            << "Sale: S-5" << AppColors::css(AppColors::ink) << "Bill No"
            << "Sale Return" << AppColors::css(AppColors::mutedInk) << "/pos?voucherType=salereturn&returnSaleId=42"
            << "B2B Invoice";
        // An empty GSTIN on a sale puts it in the B2C bucket.
        QTest::newRow("sale, unregistered")
            << "sale"
            << "S-5"
            << ""
            << "Sale: S-5" << AppColors::css(AppColors::ink) << "Bill No"
            << "Sale Return" << AppColors::css(AppColors::mutedInk) << "/pos?voucherType=salereturn&returnSaleId=42"
            << "B2C Invoice";
        // Upper-case "SALERETURN" gets the sale's title, colour and actions, but the GST bucket
        // reads "Credit Note Registered".
        QTest::newRow("SALERETURN is a sale")
            << "SALERETURN"
            << "S-5" << gstin << "Sale: S-5" << AppColors::css(AppColors::ink) << "Bill No"
            << "Sale Return" << AppColors::css(AppColors::mutedInk) << "/pos?voucherType=salereturn&returnSaleId=42"
            << "Credit Note Registered";
        // A purchase has its own title colour, Purchase labels, and a return link to
        // purchasereturn that also carries returnSaleId=42.
        QTest::newRow("purchase") << "purchase"
                                  << "P-2" << gstin << "Purchase: P-2" << AppColors::css(AppColors::success)
                                  << "Purchase No"
                                  << "Purchase Return" << AppColors::css(AppColors::danger)
                                  << "/pos?voucherType=purchasereturn&returnSaleId=42"
                                  << "Purchase Registered";
        // A sale return has no edit or return action. Its title colour is compared through
        // QColor::name rather than AppColors::css.
        QTest::newRow("salereturn") << "salereturn"
                                    << "SR-1"
                                    << ""
                                    << "Sale Return: SR-1" << QColor(AppColors::highlightInk).name() << "Return No"
                                    << ""
                                    << ""
                                    << ""
                                    << "Credit Note Unregistered";
        // A purchase return also shows neither edit nor return, and its bill number is captioned
        // "Debit Note No".
        QTest::newRow("purchasereturn") << "purchasereturn"
                                        << "DN-1" << gstin << "Purchase Return: DN-1"
                                        << AppColors::css(AppColors::danger) << "Debit Note No"
                                        << ""
                                        << ""
                                        << ""
                                        << "Purchase Return";
    }

    // Opens each kind, then checks the title, its colour, the captioned bill number, the GST
    // bucket and the actions. For kinds that have actions, it follows Return and Edit.
    void kinds()
    {
        // The app theme is installed for this test, so the colours read from labels are the app's
        // palette.
        const ThemeChecks::InstalledTheme theme;
        QFETCH(QString, voucherType);
        QFETCH(QString, billNo);
        QFETCH(QString, gst);
        QFETCH(QString, title);
        QFETCH(QString, titleColor);
        QFETCH(QString, billLabel);
        QFETCH(QString, returnLabel);
        QFETCH(QString, returnColor);
        QFETCH(QString, returnLocation);
        QFETCH(QString, bucket);
        Fixture f;
        // Only the type, bill number and GSTIN differ from the default voucher. The expected
        // values in each row therefore come from those three fields alone.
        SaleDetailScreen *screen = f.openLoaded(voucher({{"voucherType", voucherType.toStdString()},
                                                         {"billNo", billNo.toStdString()},
                                                         {"customerGst", gst.toStdString()}}));
        QCOMPARE(screen->appBar()->title(), title);
        // The title reads in the kind's hue (the orange deepened until it reads on white).
        QCOMPARE(ThemeChecks::inkOf(screen->appBar()->findChild<QLabel *>(QStringLiteral("appBarTitle"))),
                 QColor(titleColor));
        QCOMPARE(valueText(screen, billLabel), billNo);
        QCOMPARE(valueText(screen, QStringLiteral("gstBucket")), bucket);
        QVERIFY(screen->previewButton()->isVisible());
        QVERIFY(screen->moreButton()->isVisible());

        // Edit and Return appear together: a kind either has both or neither.
        QCOMPARE(screen->editButton()->isVisible(), !returnLabel.isEmpty());
        QCOMPARE(screen->returnButton()->isVisible(), !returnLabel.isEmpty());
        if (returnLabel.isEmpty())
            return;
        QCOMPARE(screen->editButton()->toolTip(), QStringLiteral("Edit Invoice"));
        QCOMPARE(screen->returnButton()->toolTip(), returnLabel);
        QCOMPARE(screen->returnButton()->accessibleName(), returnLabel);
        // The return icon's colour is compared as the CSS text of the expected colour.
        QCOMPARE(screen->returnButton()->property("iconColor").toString(), returnColor);

        // Return and Edit both open "/pos" with a query. The test pops after each one to get back
        // to the detail.
        click(screen->returnButton());
        QCOMPARE(f.host.router->location(), returnLocation);
        f.host.router->pop();
        click(screen->editButton());
        QCOMPARE(f.host.router->location(), QStringLiteral("/pos?editSaleId=42"));
        // The screen stays below, as it was loaded.
        f.host.router->pop();
        QCOMPARE(f.host.top(), screen);
        // Coming back from both pages did not cause another read of the voucher.
        QCOMPARE(f.server.countTo(kDetailPath), 1);
    }

    // Back from each page the detail opens, by keys alone: the control that opened it has the
    // focus again, with its ring, and Escape then leaves the detail as well.
    void focusComesBackFromEachPage_data()
    {
        // Which detail control opens the page that the test then leaves with Escape.
        QTest::addColumn<QString>("opener");
        QTest::newRow("sale return") << "return";
        QTest::newRow("edit") << "edit";
        QTest::newRow("bill preview") << "preview";
        QTest::newRow("GST report") << "gst";
    }
    void focusComesBackFromEachPage()
    {
        QFETCH(QString, opener);
        Fixture f;
        // The GST report is opened as a routed page here, so it can be left with Escape like the
        // others.
        f.onGst = [&f] { f.host.router->push(QStringLiteral("/pos?gst=1")); };
        // A page pushed below the detail. The final Escape must land on it, proving that the
        // detail closes too.
        auto *below = f.host.push(new QLabel(QStringLiteral("below")));
        f.host.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.host.window));
        SaleDetailScreen *screen = f.openLoaded(voucher());
        // Picks the control for this row. "gst" falls through to the GST report button.
        QToolButton *button = opener == u"return" ? screen->returnButton()
            : opener == u"edit"                   ? screen->editButton()
            : opener == u"preview"                ? screen->previewButton()
                                                  : screen->gstReportButton();
        QVERIFY(button->isVisible());
        // Tab focus before Space, so the control is activated from the keyboard. The ring is then
        // expected on it after returning.
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        QTRY_VERIFY(f.host.top() != screen);
        // A bill preview is given time to render before Escape is sent to whatever holds focus.
        if (auto *preview = qobject_cast<BillPreviewScreen *>(f.host.top()))
            QTRY_VERIFY(preview->thermalPreview() || preview->pdfView());
        QWidget *focused = QApplication::focusWidget();
        QVERIFY2(focused, "nothing has the focus on the page opened");
        // Escape goes to whichever widget the opened page focused. The test fails first if nothing
        // has focus.
        QTest::keyClick(focused, Qt::Key_Escape);
        QTRY_COMPARE(f.host.top(), screen);
        QCOMPARE(QApplication::focusWidget(), button);
        QCOMPARE(FocusRing::target(), button);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(f.host.top(), below);
    }

    // Edit carries only the id: the billing screen takes the stored kind and refuses a purchase
    // to a user without the purchase right.
    void editOfPurchaseNeedsThePurchaseRight()
    {
        // A plain user with only the sales right opens a stored purchase.
        App app(appSession({QStringLiteral("sales")}, QStringLiteral("User")));
        app.server.onJson("GET", kDetailPath, voucher({{"voucherType", "purchase"}, {"billNo", "P-2"}}));
        app.server.onJson("GET", kPrinterPath, Json::object());
        // The billing screen's own reads, answered so that it can be built after Edit.
        app.server.onJson("GET", postest::lookupsPath, postest::lookups());
        app.server.onJson("GET", postest::posSettingsPath, postest::posSettings({}));
        app.server.onJson("GET", postest::productsPath, Json::array());
        app.router.go(QStringLiteral("/sale/42"));
        QTRY_VERIFY(app.detail() && app.detail()->state()->detail());
        click(app.detail()->editButton());
        // The location and page are the billing screen's. The refusal shows up only as the snack
        // text that follows.
        QCOMPARE(app.router.location(), QStringLiteral("/pos?editSaleId=42"));
        QVERIFY(qobject_cast<PosScreen *>(app.router.currentPage()));
        QTRY_COMPARE(snackText(&app.router), QStringLiteral("You do not have access to this area."));

        // The return of a purchase is an administrator's location: the guard sends the user home.
        app.router.go(QStringLiteral("/sale/42"));
        QTRY_VERIFY(app.detail() && app.detail()->state()->detail());
        click(app.detail()->returnButton());
        // Following a purchase Return as this user ends on "/home" instead of a return location.
        QCOMPARE(app.router.location(), QStringLiteral("/home"));
    }

    // ---- the GST report ----

    void gstReport()
    {
        Fixture f;
        // A purchase with GST stored, so the app-bar GST action is visible.
        SaleDetailScreen *screen = f.openLoaded(voucher({{"voucherType", "purchase"}, {"billNo", "P-2"}}));
        QVERIFY(screen->gstReportButton()->isVisible());
        click(screen->gstReportButton());
        QCOMPARE(f.gstRequests.size(), 1);
        // The request maps to the report location. Scope comes from the kind, both dates are the
        // bill date 2025-04-05, and the search is the bill number P-2.
        QCOMPARE(navigation::gstReportLocation(f.gstRequests.first(), QStringLiteral("summary")),
                 QStringLiteral("/gst-report?scope=purchase&tab=invoices&from=2025-04-05&to=2025-04-05&search=P-2"));

        // No GST stored, yet a line at 5 %: no app-bar action, both card buttons.
        Fixture g;
        // A separate fixture, whose gstTotal is 0 while the default rice line still carries 5 %.
        SaleDetailScreen *zero = g.openLoaded(voucher({{"gstTotal", 0}}));
        QVERIFY(!zero->gstReportButton()->isVisible());
        auto *openGst = zero->findChild<QPushButton *>(QStringLiteral("Open GST"));
        auto *billGst = zero->findChild<QPushButton *>(QStringLiteral("Bill GST View"));
        QVERIFY(openGst && billGst);
        click(openGst);
        click(billGst);
        // Each card button sends one request, so the count is two.
        QCOMPARE(g.gstRequests.size(), 2);
        QCOMPARE(g.gstRequests.last().scope, QStringLiteral("sale"));
        QCOMPARE(g.gstRequests.last().search, QStringLiteral("S-5"));

        // Without a GST line neither card is shown.
        Fixture h;
        // A third fixture with only a 0 % milk line, so no line carries GST.
        SaleDetailScreen *none =
            h.openLoaded(voucher({{"gstTotal", 0}, {"items", Json::array({line("Milk", "0401", 1, 60, 0, 60, 0)})}}));
        QVERIFY(!none->findChild<QWidget *>(QStringLiteral("taxSnapshotCard")));
        QVERIFY(!none->findChild<QWidget *>(QStringLiteral("gstBreakdownCard")));
    }

    // ---- figures ----

    void summary_data()
    {
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("roundOff");
        QTest::addColumn<double>("due");
        // Each row is split at its first '=' into caption and expected text, as the test body
        // does.
        QTest::addColumn<QStringList>("rows"); // label=value, "-" for a row that is not shown
        // Total is 1000 + 50 = 1050. With a discount of 10 and a round-off of −0.40, the stored
        // grand total is 1050 − 10 − 0.40 = 1039.60. The discount shows as "- ₹10.00" with a
        // space, and the round-off as "-₹0.40" without one.
        QTest::newRow("discount, round-off, due")
            << 10.0 << -0.4 << 200.0
            << QStringList{QString::fromUtf8("Total=₹1,050.00"), QString::fromUtf8("Less / Discount=- ₹10.00"),
                           QString::fromUtf8("Round Off=-₹0.40"), QString::fromUtf8("Grand Total=₹1,039.60"),
                           QString::fromUtf8("Due=₹200.00")};
        // The grand total stays ₹1,039.60 with no discount or round-off, so the screen shows the
        // stored figure rather than one computed from the rows.
        QTest::newRow("none of them") << 0.0 << 0.0 << 0.0
                                      << QStringList{QString::fromUtf8("Total=₹1,050.00"), "Less / Discount=-",
                                                     "Round Off=-", QString::fromUtf8("Grand Total=₹1,039.60"),
                                                     "Due=-"};
    }

    // The test sets the stored grand total to 1039.6 for every row and then checks each caption's
    // label, or that the label is absent.
    void summary()
    {
        const ThemeChecks::InstalledTheme theme;
        QFETCH(double, discount);
        QFETCH(double, roundOff);
        QFETCH(double, due);
        QFETCH(QStringList, rows);
        Fixture f;
        SaleDetailScreen *screen = f.openLoaded(
            voucher({{"discount", discount}, {"roundOff", roundOff}, {"dueAmount", due}, {"grandTotal", 1039.6}}));
        for (const QString &row : rows) {
            // section with a single index takes the text before the first '='. The open-ended
            // section keeps everything after it, including any further '='.
            const QString label = row.section(u'=', 0, 0);
            const QString expected = row.section(u'=', 1);
            if (expected == u"-")
                QVERIFY2(!value(screen, label), qPrintable(label));
            else
                QCOMPARE(valueText(screen, label), expected);
        }
        // A shown discount is printed in the danger colour.
        if (discount > 0)
            QCOMPARE(ThemeChecks::inkOf(value(screen, QStringLiteral("Less / Discount"))).rgb(), AppColors::danger);
        QLabel *grandTotal = value(screen, QStringLiteral("Grand Total"));
        // Polished first, so the style sheet's font is applied before the weight is read.
        grandTotal->ensurePolished();
        QCOMPARE(grandTotal->font().weight(), QFont::Bold);
    }

    void payments_data()
    {
        QTest::addColumn<Json>("payments");
        QTest::addColumn<double>("grandTotal");
        QTest::addColumn<QStringList>("labels");
        // The change row is expected only when payments exceed the grand total by at least half a
        // paisa.
        QTest::addColumn<QString>("change"); // empty: no row
        // One stored payment with an optional bank name and a null bank id.
        const auto pay = [](const char *mode, double amount, const char *bank = "") {
            return Json{{"mode", mode}, {"amount", amount}, {"bankName", bank}, {"bankId", nullptr}};
        };
        // Paying 1000 on a bill of 999.99 leaves ₹0.01 in change.
        QTest::newRow("a paisa over") << Json::array({pay("Cash", 1000)}) << 999.99 << QStringList{"Cash"}
                                      << QString::fromUtf8("₹0.01");
        // 500 + 499.99 is exactly 999.99, so there is no change. A UPI payment with a bank is
        // labelled "Online (HDFC Bank)".
        QTest::newRow("exact") << Json::array({pay("Cash", 500), pay("UPI", 499.99, "HDFC Bank")}) << 999.99
                               << QStringList{"Cash", "Online (HDFC Bank)"} << "";
        // 1000.004 paid on 1000 is 0.004 over, which is under half a paisa, so no change row
        // appears.
        QTest::newRow("under half a paisa over")
            << Json::array({pay("Cash", 1000.004)}) << 1000.0 << QStringList{"Cash"} << "";
        // Lower-case "cash" and a bankless Online payment are both labelled plainly "Online".
        QTest::newRow("lower-case cash, online without bank")
            << Json::array({pay("cash", 600), pay("Online", 450)}) << 1050.0 << QStringList{"Online", "Online"} << "";
    }

    // Reads the payment card's row labels in child order and compares them with the expected list.
    // It then checks the change row, and that no card appears without payments.
    void payments()
    {
        const ThemeChecks::InstalledTheme theme;
        QFETCH(Json, payments);
        QFETCH(double, grandTotal);
        QFETCH(QStringList, labels);
        QFETCH(QString, change);
        Fixture f;
        SaleDetailScreen *screen = f.openLoaded(voucher({{"payments", payments}, {"grandTotal", grandTotal}}));
        auto *card = screen->findChild<QWidget *>(QStringLiteral("paymentCard"));
        QVERIFY(card);
        QStringList shown;
        // Payment rows are the labels with an accessible description. The Change row is left out
        // so that only the mode labels are compared.
        for (QLabel *l : card->findChildren<QLabel *>()) {
            if (!l->accessibleDescription().isEmpty() && l->objectName() != u"Change")
                shown.append(l->objectName());
        }
        QCOMPARE(shown, labels);
        if (change.isEmpty()) {
            QVERIFY(!value(card, QStringLiteral("Change")));
        } else {
            QCOMPARE(valueText(card, QStringLiteral("Change")), change);
            // Change, when shown, is printed in the accent colour.
            QCOMPARE(ThemeChecks::inkOf(value(card, QStringLiteral("Change"))).rgb(), AppColors::accent);
        }
        // No payments, no card.
        Fixture g;
        // A fresh fixture with an empty payment list shows no payment card at all.
        QVERIFY(
            !g.openLoaded(voucher({{"payments", Json::array()}}))->findChild<QWidget *>(QStringLiteral("paymentCard")));
    }

    void gstBreakdownAndSnapshot()
    {
        Fixture f;
        // Rice 100 and Rice Sona 200 share HSN 1006 at 5 %. Basmati is 1006 at 12 %, Milk is at 0
        // %, and Sundry has no HSN at 18 %.
        const Json items =
            Json::array({line("Rice", "1006", 1, 100, 5, 100, 5), line("Milk", "0401", 1, 60, 0, 60, 0),
                         line("Rice Sona", "1006", 2, 100, 5, 200, 10),
                         line("Rice Basmati", "1006", 1, 200, 12, 200, 24), line("Sundry", "", 1, 50, 18, 50, 9)});
        SaleDetailScreen *screen =
            f.openLoaded(voucher({{"items", items}, {"productTotal", 610.0}, {"gstTotal", 48.0}}));
        QTableWidget *table = screen->body()->gstTable();
        QVERIFY(table);
        QStringList headers;
        for (int c = 0; c < table->columnCount(); ++c)
            headers.append(table->horizontalHeaderItem(c)->text());
        // The table has seven columns in this order. IGST and Total come after the two halves.
        QCOMPARE(headers, (QStringList{"HSN", "GST%", "Taxable", "CGST", "SGST", "IGST", "Total"}));
        QStringList rows;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columnCount(); ++c)
                cells.append(table->item(r, c)->text());
            rows.append(cells.join(u' '));
        }
        // Rows group HSN and rate in the order they first appear. 100 + 200 at 5 % gives 300
        // taxable, halves of (5 + 10) / 2 = 7.50, and a total of 315.00. The 0 % milk line has no
        // row, and the blank HSN shows as "-".
        QCOMPARE(rows,
                 (QStringList{"1006 5 300.00 7.50 7.50 - 315.00", "1006 12 200.00 12.00 12.00 - 224.00",
                              "- 18 50.00 4.50 4.50 - 59.00"}));
        // Amount cells are right-aligned. Only the Taxable column of the first row is checked.
        QCOMPARE(table->item(0, 2)->textAlignment() & Qt::AlignRight, int(Qt::AlignRight));

        // Taxable is the whole product total of 610, including the untaxed milk. CGST is 2.5 + 5 +
        // 12 + 4.5 = 24.
        QCOMPARE(valueText(screen, QStringLiteral("Taxable")), QString::fromUtf8("₹610.00"));
        QCOMPARE(valueText(screen, QStringLiteral("CGST")), QString::fromUtf8("₹24.00"));
        QCOMPARE(valueText(screen, QStringLiteral("SGST")), QString::fromUtf8("₹24.00"));
        // With no IGST on any line, the IGST row is not shown at all.
        QVERIFY(!value(screen, QStringLiteral("IGST")));
        QCOMPARE(valueText(screen, QStringLiteral("GST Total")), QString::fromUtf8("₹48.00"));
        // The item count covers all five lines, taxed or not.
        QCOMPARE(valueText(screen, QStringLiteral("itemLineCount")), QStringLiteral("5 item line(s)"));
        QCOMPARE(valueText(screen, QStringLiteral("hsnCount")), QStringLiteral("2 HSN"));

        // Inter-state: IGST in place of SGST, and in the table.
        Fixture g;
        // An inter-state line: both halves are stored as 0 and IGST as 5.
        Json igst = line("Rice", "1006", 1, 100, 5, 100, 5, {{"cgstAmount", 0}, {"sgstAmount", 0}, {"igstAmount", 5}});
        SaleDetailScreen *other =
            g.openLoaded(voucher({{"items", Json::array({igst})}, {"productTotal", 100.0}, {"gstTotal", 5.0}}));
        QCOMPARE(valueText(other, QStringLiteral("IGST")), QString::fromUtf8("₹5.00"));
        QVERIFY(!value(other, QStringLiteral("SGST")));
        // Column 5 is IGST, which now carries the 5.00.
        QCOMPARE(other->body()->gstTable()->item(0, 5)->text(), QStringLiteral("5.00"));
    }

    // The breakdown is the receipt's GST summary: each stored line to the paisa before the lines
    // of one HSN code and rate are added (1.125 + 1.125 is 1.13 + 1.13), and a line stored
    // without heads split into halves, as the reprint of the same bill shows them.
    void gstBreakdownIsTheReceipts()
    {
        Fixture f;
        // Two 1006 lines at 5 % store halves of 1.125 each. The soap line stores 9.09 GST with
        // both heads 0, and Basmati keeps the default halves of 24.
        const Json items =
            Json::array({line("Rice", "1006", 1, 45, 5, 45, 2.25, {{"cgstAmount", 1.125}, {"sgstAmount", 1.125}}),
                         line("Rice Sona", "1006", 1, 45, 5, 45, 2.25, {{"cgstAmount", 1.125}, {"sgstAmount", 1.125}}),
                         line("Soap", "3401", 1, 50.5, 18, 50.5, 9.09, {{"cgstAmount", 0}, {"sgstAmount", 0}}),
                         line("Rice Basmati", "1006", 1, 200, 12, 200, 24)});
        SaleDetailScreen *screen =
            f.openLoaded(voucher({{"items", items}, {"productTotal", 340.5}, {"gstTotal", 37.59}}));
        QTableWidget *table = screen->body()->gstTable();
        QVERIFY(table);
        QStringList rows;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columnCount(); ++c)
                cells.append(table->item(r, c)->text());
            rows.append(cells.join(u' '));
        }
        // The soap's 9.09 has no stored heads, so it splits into 4.55 and 4.54. The totals are
        // CGST 2.26 + 4.55 + 12.00 = 18.81 and SGST 2.26 + 4.54 + 12.00 = 18.80.
        QCOMPARE(rows,
                 (QStringList{"1006 5 90.00 2.26 2.26 - 94.52", "3401 18 50.50 4.55 4.54 - 59.59",
                              "1006 12 200.00 12.00 12.00 - 224.00"}));
        QCOMPARE(valueText(screen, QStringLiteral("CGST")), QString::fromUtf8("₹18.81"));
        QCOMPARE(valueText(screen, QStringLiteral("SGST")), QString::fromUtf8("₹18.80"));

        // The reprint of this bill: the same rows, figure for figure.
        const QStringList receipt =
            thermalLines(ReceiptBuilder(PrinterConfig{PaperSize::mm80}, screen->state()->receiptBill()).build());
        // Each pattern must match exactly one whole receipt line. '+' allows any run of blanks
        // between figures. The receipt's last column is the GST amount (4.52), where the table
        // shows taxable plus GST (94.52).
        for (const QString &row :
             {QStringLiteral("1006 +5% +90.00 +2.26 +2.26 +4.52"), QStringLiteral("3401 +18% +50.50 +4.55 +4.54 +9.09"),
              QStringLiteral("1006 +12% +200.00 +12.00 +12.00 +24.00")})
            QVERIFY2(receipt.filter(QRegularExpression(u'^' + row + u'$')).size() == 1,
                     qPrintable(receipt.join(u'\n')));
    }

    // A bill stored line by line shows the taxable value and the GST the server stored on every
    // block: the summary, the tax snapshot, the breakdown and the reprint's totals; the paisa they
    // miss the grand total by, or carry over it, is the round-off.
    void storedBillOnEveryBlock_data() { addStoredBillRows(); }
    // Each row picks one stored bill from the shared list by its index and opens it as a
    // single-line voucher.
    void storedBillOnEveryBlock()
    {
        QFETCH(int, index);
        const StoredBill c = storedBills().at(index).second;
        Fixture f;
        SaleDetailScreen *screen = f.openLoaded(storedBillJson(c, 12));
        // Converts an expected amount text to paise. An empty text stands for zero, as a bill
        // without a round-off gives.
        auto paise = [](const QString &amount) {
            return amount.isEmpty() ? qint64(0) : Money::fromRupees(amount.toDouble()).paise();
        };
        QCOMPARE(shownPaise(valueText(screen, QStringLiteral("Taxable"))), paise(c.taxable));
        QCOMPARE(shownPaise(valueText(screen, QStringLiteral("GST Total"))), paise(c.gst));
        // The summary's Total is the stored taxable value plus the stored GST, not a sum
        // recomputed from the line.
        QCOMPARE(shownPaise(valueText(screen, QStringLiteral("Total"))), paise(c.taxable) + paise(c.gst));
        // An absent Round Off row counts as zero paise.
        QCOMPARE(value(screen, QStringLiteral("Round Off")) ? shownPaise(valueText(screen, QStringLiteral("Round Off")))
                                                            : qint64(0),
                 paise(c.roundOff));
        QCOMPARE(shownPaise(valueText(screen, QStringLiteral("Grand Total"))), paise(c.grandTotal));
        QCOMPARE(shownPaise(valueText(screen, QStringLiteral("CGST"))), paise(c.cgst));
        // A bill with IGST shows an IGST row in place of SGST, so the second head is read from
        // whichever row it stores.
        QCOMPARE(shownPaise(valueText(screen, c.igst.isEmpty() ? QStringLiteral("SGST") : QStringLiteral("IGST"))),
                 paise(c.igst.isEmpty() ? c.sgst : c.igst));
        QTableWidget *table = screen->body()->gstTable();
        QVERIFY(table);
        // A one-line bill gives a single breakdown row, whose taxable cell matches the stored
        // taxable text exactly.
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 2)->text(), c.taxable);

        // The reprint, on the roll and on the page.
        const ReceiptBill bill = screen->state()->receiptBill();
        const QStringList roll = thermalLines(ReceiptBuilder(PrinterConfig{PaperSize::mm80}, bill).build());
        // The totals block on a 48-column roll: Subtotal and GST always, then Discount and Round
        // Off only when the bill has them.
        QStringList totals{ReceiptBuilder::twoColumns(QStringLiteral("Subtotal:"), c.taxable, 48),
                           ReceiptBuilder::twoColumns(QStringLiteral("GST:"), c.gst, 48)};
        if (c.discount > 0)
            totals << ReceiptBuilder::twoColumns(QStringLiteral("Discount:"), u'-' + ReceiptBuilder::amount(c.discount),
                                                 48);
        if (!c.roundOff.isEmpty())
            totals << ReceiptBuilder::twoColumns(QStringLiteral("Round Off:"), c.roundOff, 48);
        // The block must appear as consecutive roll lines in this order. A position above zero
        // also rules out the block opening the roll.
        const qsizetype at = roll.indexOf(totals.first());
        QVERIFY2(at > 0 && roll.mid(at, totals.size()) == totals, qPrintable(roll.join(u'\n')));
        // The A5 page's extracted text, with blanks simplified, must carry the same subtotal and
        // GST after a rupee sign.
        const QString page = pdfTextSimplified(syncWait(PdfReceiptBuilder(bill, PaperSize::a5).build()));
        const QString pageTotals = QStringLiteral("Subtotal ₹ ") + c.taxable + QStringLiteral(" GST ₹ ") + c.gst;
        QVERIFY2(page.contains(pageTotals), qPrintable(pageTotals + QStringLiteral("\n---\n") + page));
    }

    // ---- the customer ----

    void customerCard_data()
    {
        QTest::addColumn<QString>("phone");
        // The chat column is not consulted for emptiness; the call column decides whether both
        // buttons exist.
        QTest::addColumn<QString>("call"); // empty: no buttons
        QTest::addColumn<QString>("chat");
        // Blanks are dropped but the plus is kept for tel. The chat link drops the plus, giving
        // 919822098220.
        QTest::newRow("+91 with blanks") << "+91 98220 98220"
                                         << "tel:+919822098220"
                                         << "https://wa.me/919822098220?text=";
        // A ten-digit number is dialled as given, while the chat link prefixes 91. A number that
        // already begins with 91 still gains the prefix.
        QTest::newRow("ten digits beginning with 91") << "9123456789"
                                                      << "tel:9123456789"
                                                      << "https://wa.me/919123456789?text=";
        // A phone of blanks only gives neither button.
        QTest::newRow("blanks only") << "   "
                                     << ""
                                     << "";
    }

    void customerCard()
    {
        QFETCH(QString, phone);
        QFETCH(QString, call);
        QFETCH(QString, chat);
        Fixture f;
        SaleDetailScreen *screen = f.openLoaded(voucher({{"customerPhone", phone.toStdString()}}));
        QVERIFY(screen->findChild<QWidget *>(QStringLiteral("customerCard")));
        QCOMPARE(valueText(screen, QStringLiteral("customerName")), QStringLiteral("Ravi Traders"));
        // The badge is the first letter of the customer name.
        QCOMPARE(valueText(screen, QStringLiteral("customerBadge")), QStringLiteral("R"));
        QCOMPARE(valueText(screen, QStringLiteral("customerLocation")), QStringLiteral("Bengaluru"));
        QCOMPARE(valueText(screen, QStringLiteral("customerGst")), QStringLiteral("GST: 29ABCDE1234F1Z5"));
        auto *callButton = screen->findChild<QToolButton *>(QStringLiteral("Call"));
        auto *chatButton = screen->findChild<QToolButton *>(QStringLiteral("WhatsApp"));
        QCOMPARE(bool(callButton), !call.isEmpty());
        // The chat button exists exactly when the call button does.
        QCOMPARE(bool(chatButton), !call.isEmpty());
        if (call.isEmpty())
            return;
        click(callButton);
        click(chatButton);
        // The phone text itself is a button and opens the same tel link as Call.
        click(screen->findChild<QPushButton *>(QStringLiteral("customerPhone")));
        // The launcher records each opened link, in click order.
        QCOMPARE(f.fake.urlLauncher->opened, (QList<QUrl>{QUrl(call), QUrl(chat), QUrl(call)}));

        // A link nothing can open is left quietly.
        f.fake.urlLauncher->canOpenLinks = false;
        click(callButton);
        // With links refused, nothing is recorded and no snack is shown.
        QCOMPARE(f.fake.urlLauncher->opened.size(), 3);
        QVERIFY(f.snack().isEmpty());
    }

    void walkInCustomer_data()
    {
        QTest::addColumn<Json>("cash");
        QTest::addColumn<QString>("name"); // "-": no card
        QTest::addColumn<QString>("phone");
        // With only a cash phone, the card shows the name "Walk-in Customer".
        QTest::newRow("only a phone") << Json{{"cashCustomerPhone", "98450 11111"}} << "Walk-in Customer"
                                      << "98450 11111";
        // No cash name and no cash phone give no walk-in card.
        QTest::newRow("nothing") << Json::object() << "-"
                                 << "";
        // Empty cash texts count as absent.
        QTest::newRow("empty texts") << Json{{"cashCustomerName", ""}, {"cashCustomerPhone", ""}} << "-"
                                     << "";
        // The cash name shows when the stored customer name is empty. The card then shows no
        // phone, even though walkIn stores a customer phone.
        QTest::newRow("named, empty customer name")
            << Json{{"customerName", ""}, {"cashCustomerName", "anil"}} << "anil"
            << "-";
    }

    void walkInCustomer()
    {
        QFETCH(Json, cash);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        Fixture f;
        SaleDetailScreen *screen = f.openLoaded(walkIn(cash));
        // A walk-in never shows the registered customer's card.
        QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("customerCard")));
        auto *card = screen->findChild<QWidget *>(QStringLiteral("cashCustomerCard"));
        QCOMPARE(bool(card), name != u"-");
        if (!card)
            return;
        QCOMPARE(valueText(card, QStringLiteral("customerName")), name);
        // The badge is "A" for the cash name "anil"; for the default name the test expects "C".
        QCOMPARE(valueText(card, QStringLiteral("customerBadge")),
                 name == u"anil" ? QStringLiteral("A") : QStringLiteral("C"));
        QCOMPARE(valueText(card, QStringLiteral("customerPhone")), phone == u"-" ? QStringLiteral("<none>") : phone);
        // The walk-in card has no call or chat buttons.
        QVERIFY(!card->findChild<QToolButton *>());
    }

    // ---- a sub-unit line reprints as it was sold ----

    void subUnitLine()
    {
        FakePrinter printer;
        // A saved 80 mm printer in Bluetooth mode whose connection is the local fake network
        // printer.
        savePrinter(PaperSize::mm80, PrintMode::bluetooth,
                    {.connection = ThermalConnection::network,
                     .networkIp = QStringLiteral("127.0.0.1"),
                     .networkPort = printer.port()});
        Fixture f;
        // Six pieces sold as 0.5 of the base unit at 33.90 each: 203.40 taxable with 36.61 GST,
        // stored as uneven halves of 18.30 and 18.31.
        const Json soap = line("Soap", "3401", 0.5, 33.90, 18, 203.40, 36.61,
                               {{"displayQuantity", 6},
                                {"unit", "Pcs"},
                                {"useSubUnit", true},
                                {"cgstAmount", 18.30},
                                {"sgstAmount", 18.31}});
        SaleDetailScreen *screen = f.openLoaded(voucher(
            {{"items", Json::array({soap})}, {"productTotal", 203.40}, {"gstTotal", 36.61}, {"grandTotal", 240.01}}));
        QAbstractItemModel *items = screen->body()->itemsView()->model();
        QCOMPARE(items->rowCount(), 1);
        const QModelIndex row = items->index(0, 0);
        // The tile numbers lines from 1 and shows the quantity as sold (6 Pcs), not the stored
        // 0.5.
        QCOMPARE(row.data(SaleItemsModel::TitleRole).toString(), QStringLiteral("1. Soap"));
        QCOMPARE(row.data(SaleItemsModel::QuantityRole).toString(), QString::fromUtf8("6 Pcs  ×  33.90"));
        // The tile amount is taxable plus GST: 203.40 + 36.61 = 240.01.
        QCOMPARE(row.data(SaleItemsModel::AmountRole).toString(), QString::fromUtf8("₹240.01"));
        QCOMPARE(row.data(SaleItemsModel::HsnRole).toString(), QStringLiteral("HSN: 3401   GST: 18%"));

        // The cart built for editing takes the displayed quantity. Its rate is GST-inclusive,
        // 33.90 × 1.18, and it drops the sub-unit flag.
        const QList<CartItem> cart = SaleDetailScreenState::buildCartItems(*screen->state()->detail());
        QCOMPARE(cart.first().quantity(), 6.0);
        QCOMPARE(cart.first().rate(), 33.90 * 1.18);
        QVERIFY(!cart.first().useSubUnit());

        // The 80 mm receipt on the network printer.
        screen->printAction()->trigger();
        QVERIFY(printer.waitForClosed());
        QTRY_COMPARE(f.snack(), QStringLiteral("Printed successfully"));
        // Success shows an informational snack, not an error.
        QCOMPARE(SnackBar::current(&f.host.window)->style(), SnackBar::Info);
        const QByteArray received = printer.received();
        // The printer receives exactly the bytes of the screen's receipt bill on 80 mm.
        QCOMPARE(received, wire(screen->state()->receiptBill(), PaperSize::mm80));
        // The printed line carries the inclusive rate 33.90 × 1.18, shown as 40.00, next to the
        // six pieces.
        QVERIFY2(received.contains("6 Pcs x 40.00"), received.constData());
        QVERIFY(received.contains("240.01"));
        // The GST summary prints the halves the server stored, not halves of its own.
        QVERIFY(received.contains("3401    18%   203.40  18.30  18.31   36.61\n"));

        // The preview shows the same line.
        screen->previewAction()->trigger();
        auto *preview = qobject_cast<BillPreviewScreen *>(f.host.top());
        QVERIFY(preview);
        // The preview's bill also holds six as the quantity.
        QCOMPARE(preview->state()->bill().items.first().quantity(), 6.0);
        QTRY_VERIFY(preview->thermalPreview());
        QString shown;
        // The preview lines are joined, so the checks below can search the whole paper text.
        for (const ThermalPreviewLine &l : preview->thermalPreview()->data().lines)
            shown += l.text() + u'\n';
        QVERIFY2(shown.contains(QStringLiteral("6 Pcs x 40.00")) && shown.contains(QStringLiteral("240.01")),
                 qPrintable(shown));
    }

    void itemTile()
    {
        // A 1.5 kg line with a 5 % discount and no HSN.
        const Json disc = line("Dal", "", 1.5, 120, 0, 171, 0, {{"discountPercent", 5}});
        const SaleDetailItem item = SaleDetailItem::fromJson(disc);
        // The quantity has two decimals, then the rate, then the discount. An empty HSN gives an
        // empty HSN line.
        QCOMPARE(SaleDetailScreenState::quantityLine(item), QString::fromUtf8("1.50 Kg  ×  120.00   Disc: 5%"));
        QCOMPARE(SaleDetailScreenState::hsnLine(item), QString());
        // A weighed line shows the weight sold, to the gram.
        QCOMPARE(SaleDetailScreenState::quantityLine(
                     SaleDetailItem::fromJson(line("Dal", "", 2.345, 120, 0, 281.4, 0))),
                 QString::fromUtf8("2.345 Kg  ×  120.00"));
        // Percentages drop needless zeros: 2.5 stays "2.5%" and 28 shows "28%".
        QCOMPARE(SaleDetailScreenState::pct(2.5), QStringLiteral("2.5%"));
        QCOMPARE(SaleDetailScreenState::pct(0.1), QStringLiteral("0.1%"));
        QCOMPARE(SaleDetailScreenState::pct(28), QStringLiteral("28%"));
    }

    // ---- printing ----

    void printRoutes_data()
    {
        QTest::addColumn<QString>("voucherType");
        // Which printer is saved before the screen opens. "none" saves nothing.
        QTest::addColumn<QString>("setup");
        QTest::newRow("PDF mode on A4") << "sale"
                                        << "pdf-a4";
        // A Bluetooth printer whose saved address is not among the devices the fake reports.
        QTest::newRow("Bluetooth printer not paired, sale return") << "salereturn"
                                                                   << "unpaired";
        // An A5 page size saved for a network thermal printer.
        QTest::newRow("network printer on A5") << "sale"
                                               << "network-a5";
        QTest::newRow("no saved printer") << "sale"
                                          << "none";
        QTest::newRow("paired device on 58 mm") << "sale"
                                                << "paired";
        // Purchase and purchase-return rows reuse the PDF and network setups.
        QTest::newRow("purchase") << "purchase"
                                  << "pdf-a4";
        QTest::newRow("purchase return over the network") << "purchasereturn"
                                                          << "network-a5";
    }

    // Saves the row's printer, opens a voucher that references voucher 31, prints, and checks
    // where the bytes went and what the bill says.
    void printRoutes()
    {
        QFETCH(QString, voucherType);
        QFETCH(QString, setup);
        // Created in every row, but only the network setup points a saved printer at it.
        FakePrinter network;
        if (setup == u"pdf-a4")
            savePrinter(PaperSize::a4, PrintMode::pdf);
        else if (setup == u"unpaired")
            savePrinter(PaperSize::mm80, PrintMode::bluetooth, {}, QStringLiteral("AA:BB:CC:DD:EE:99"));
        else if (setup == u"network-a5")
            savePrinter(PaperSize::a5, PrintMode::bluetooth,
                        {.connection = ThermalConnection::network,
                         .networkIp = QStringLiteral("127.0.0.1"),
                         .networkPort = network.port()});
        else if (setup == u"paired")
            savePrinter(PaperSize::mm58, PrintMode::bluetooth, {.footerText = QStringLiteral("Come again")},
                        kPairedPrinter.address);
        Fixture f;
        // The paired device is the only one reported in every row, so only its address counts as
        // paired.
        f.fake.bluetooth->devices = {kPairedPrinter};
        // A return names the voucher it was made against, read with it.
        const bool isReturn = voucherType.endsWith(u"return");
        // The referenced voucher 31, dated 01 Mar 2025, whose bill number and date become the
        // "against" text.
        f.server.onJson("GET", QStringLiteral("/api/pos/sales/31"),
                        voucher({{"saleId", 31}, {"billNo", "S-1"}, {"billDate", "2025-03-01T09:00:00"}}));
        SaleDetailScreen *screen =
            f.openLoaded(voucher({{"voucherType", voucherType.toStdString()}, {"referenceSaleId", 31}}));
        // Only a return reads voucher 31. Other kinds never request it, even though they store the
        // same reference.
        QCOMPARE(f.server.countTo(QStringLiteral("/api/pos/sales/31"), "GET"), isReturn ? 1 : 0);
        screen->printAction()->trigger();
        QTRY_COMPARE(f.snack(), QStringLiteral("Printed successfully"));
        QVERIFY(!screen->state()->isPrinting());
        const ReceiptBill bill = screen->state()->receiptBill();
        // Only a sale return carries the "SALE RETURN" tag. A purchase return's heading comes from
        // the bill kind instead.
        QCOMPARE(bill.documentTag, voucherType == u"salereturn" ? QStringLiteral("SALE RETURN") : QString());
        QCOMPARE(bill.kind, billKindOf(voucherType));
        QCOMPARE(bill.againstText(), isReturn ? QStringLiteral("S-1, 01 Mar 2025") : QString());
        // The preview arguments carry the same against-bill number and date as the bill that was
        // printed.
        const BillPreviewArgs args = screen->state()->previewArgs();
        QCOMPARE(args.bill.againstBillNo, bill.againstBillNo);
        QCOMPARE(args.bill.againstBillDate, bill.againstBillDate);

        const auto &jobs = f.fake.pdfPrint->jobs;
        // The A5 size saved for a network thermal printer prints on the 80 mm roll. A full 48-dash
        // rule marks the 48-column width.
        if (setup == u"network-a5") {
            QVERIFY(network.waitForClosed());
            QCOMPARE(network.received(), wire(bill, PaperSize::mm80));
            QVERIFY(network.received().contains(QByteArray(48, '-')));
            if (isReturn) {
                QVERIFY(network.received().contains("PURCHASE RETURN\n"));
                QVERIFY(network.received().contains("Against: S-1, 01 Mar 2025\n"));
                QVERIFY(network.received().contains("Bill From:\n"));
                QVERIFY(!network.received().contains("TAX INVOICE"));
            }
            QVERIFY(jobs.isEmpty());
            return;
        }
        // A paired printer is connected by its address and written one 58 mm receipt, which
        // includes the saved footer.
        if (setup == u"paired") {
            QCOMPARE(f.fake.bluetooth->connectRequests, QStringList{kPairedPrinter.address});
            QCOMPARE(f.fake.bluetooth->writes, QList<QByteArray>{wire(bill, PaperSize::mm58)});
            QVERIFY(f.fake.bluetooth->writes.first().contains("Come again"));
            QVERIFY(jobs.isEmpty());
            return;
        }
        // Every other setup prints one PDF job, named "Bill-" followed by the bill number.
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().name, QStringLiteral("Bill-S-5"));
        const QSizeF page = pdfPageSize(jobs.first().pdf);
        const QString text = pdfTextSimplified(jobs.first().pdf);
        if (setup == u"pdf-a4") {
            // A4 is 595 × 842 points.
            QVERIFY(qAbs(page.width() - 595) < 1 && qAbs(page.height() - 842) < 1);
        } else {
            // 80 mm is 80 / 25.4 × 72 ≈ 226.77 points wide. This is the page width for the
            // unpaired and no-printer rows.
            QVERIFY2(qAbs(page.width() - 226.77) < 0.5, qPrintable(QString::number(page.width()))); // the 80 mm roll
        }
        // With no saved printer the PDF carries the default footer.
        if (setup == u"none")
            QVERIFY2(text.contains(QStringLiteral("Thank You! Visit Again")), qPrintable(text));
        // Each kind's heading appears only on its own kind. A sale is the only tax invoice.
        QCOMPARE(text.contains(QStringLiteral("SALE RETURN")), voucherType == u"salereturn");
        QCOMPARE(text.contains(QStringLiteral("Against S-1, 01 Mar 2025")), voucherType == u"salereturn");
        QCOMPARE(text.contains(QStringLiteral("PURCHASE")), voucherType == u"purchase");
        QCOMPARE(text.contains(QStringLiteral("TAX INVOICE")), voucherType == u"sale");
        QVERIFY(text.contains(QStringLiteral("Ravi Traders")));
    }

    // The preview is the paper Print sends: a saved network printer's roll, before anything was
    // printed, line for line what the printer receives.
    void previewIsThePrintedPaper_data()
    {
        // The saved paper, the roll it prints on and that roll's character columns.
        QTest::addColumn<PaperSize>("saved");
        QTest::addColumn<PaperSize>("printed");
        QTest::addColumn<int>("columns");
        // Roll sizes print as saved: 58 mm at 32 columns and 112 mm at 64.
        QTest::newRow("58 mm") << PaperSize::mm58 << PaperSize::mm58 << 32;
        QTest::newRow("112 mm") << PaperSize::mm112 << PaperSize::mm112 << 64;
        // A page size saved for a thermal printer falls back to the 80 mm roll at 48 columns.
        QTest::newRow("a page size prints on the 80 mm roll") << PaperSize::a5 << PaperSize::mm80 << 48;
    }
    void previewIsThePrintedPaper()
    {
        QFETCH(PaperSize, saved);
        QFETCH(PaperSize, printed);
        QFETCH(int, columns);
        FakePrinter network;
        savePrinter(saved, PrintMode::bluetooth,
                    {.connection = ThermalConnection::network,
                     .networkIp = QStringLiteral("127.0.0.1"),
                     .networkPort = network.port()});
        Fixture f;
        SaleDetailScreen *screen = f.openLoaded(voucher());
        screen->previewAction()->trigger();
        auto *preview = qobject_cast<BillPreviewScreen *>(f.host.top());
        QVERIFY(preview);
        QTRY_VERIFY(preview->thermalPreview());
        const ThermalPreviewData shown = preview->thermalPreview()->data();
        // The preview already shows the roll that Print will use, before anything has been
        // printed.
        QCOMPARE(shown.paperSize, printed);
        QCOMPARE(shown.columns, columns);
        f.host.router->pop();
        // The screen pointer is cast to QWidget so both sides of QTRY_COMPARE have the same type.
        QTRY_COMPARE(f.host.top(), static_cast<QWidget *>(screen));

        screen->printAction()->trigger();
        QVERIFY(network.waitForClosed());
        QTRY_COMPARE(f.snack(), QStringLiteral("Printed successfully"));
        const QByteArray received = network.received();
        // The printer received exactly the receipt for the printed roll size.
        QCOMPARE(received, wire(screen->state()->receiptBill(), printed));
        ThermalBytes stream;
        // Each byte goes through uchar first, so values above 127 stay positive when widened to
        // int.
        for (const char byte : received)
            stream.append(int(uchar(byte)));
        // The received bytes are decoded back into preview lines at the row's column count.
        const QList<ThermalPreviewLine> paper = thermalpreview::escPosBytesToPreviewLines(stream, columns);
        QCOMPARE(shown.lines.size(), paper.size());
        // Line-by-line text comparisons name the first differing line before the whole-line
        // comparison runs.
        for (qsizetype i = 0; i < paper.size(); ++i)
            QCOMPARE(shown.lines.at(i).text(), paper.at(i).text());
        QCOMPARE(shown.lines, paper);
    }

    void printFailureCancelAndRepeat()
    {
        Fixture f;
        SaleDetailScreen *screen = f.openLoaded(voucher());

        // The fake PDF printer fails this job with the given message. It shows as "Print failed:
        // …" in an error snack.
        f.fake.pdfPrint->failWith = QStringLiteral("Printer out of paper");
        screen->printAction()->trigger();
        QTRY_COMPARE(f.snack(), QStringLiteral("Print failed: Printer out of paper"));
        QCOMPARE(SnackBar::current(&f.host.window)->style(), SnackBar::Error);
        // After a failure the preview button is back, so the print is no longer running.
        QVERIFY(screen->previewButton()->isVisible());
        // Dismissed, so the following checks start with no snack on screen.
        SnackBar::current(&f.host.window)->dismiss();

        // A dialog the user closes prints nothing and claims nothing.
        f.fake.pdfPrint->failWith.clear();
        f.fake.pdfPrint->cancel = true;
        // Runs the print directly through the state and waits for it to finish, with the fake
        // dialog set to cancel.
        syncWait(screen->state()->print());
        QVERIFY(f.snack().isEmpty());
        QVERIFY(f.fake.pdfPrint->jobs.isEmpty());

        // A second Print while a slow one runs does nothing; the ring stands in for the icon.
        f.fake.pdfPrint->cancel = false;
        // Print reads the saved printer again. This slower answer keeps the first Print running
        // while the second trigger arrives.
        f.server.onJson("GET", kPrinterPath, Json::object(), 200, 400);
        const int reads = f.server.countTo(kPrinterPath);
        screen->printAction()->trigger();
        QTRY_VERIFY(screen->printRing()->isVisible());
        QVERIFY(!screen->previewButton()->isVisible());
        // The action stays enabled while printing. The second trigger is ignored rather than
        // blocked, as the single job and single extra read show.
        QVERIFY(screen->printAction()->isEnabled());
        screen->printAction()->trigger();
        QTRY_COMPARE(f.snack(), QStringLiteral("Printed successfully"));
        QCOMPARE(f.fake.pdfPrint->jobs.size(), 1);
        QCOMPARE(f.server.countTo(kPrinterPath), reads + 1);
        QVERIFY(!screen->printRing()->isVisible());
        QVERIFY(screen->previewButton()->isVisible());
    }

    // ---- sharing ----

    void share()
    {
        Fixture f;
        SaleDetailScreen *screen = f.openLoaded(voucher());
        // Opens the share sheet and checks its title and bill number. The checks sit in a lambda
        // because the QTest macros return on failure.
        auto openSheet = [&]() -> BottomSheet * {
            screen->shareAction()->trigger();
            BottomSheet *sheet = BottomSheet::current(screen);
            if (sheet) {
                [&] {
                    QCOMPARE(sheet->content()->findChild<QLabel *>(QStringLiteral("shareTitle"))->text(),
                             QStringLiteral("Share Bill"));
                    QCOMPARE(sheet->content()->findChild<QLabel *>(QStringLiteral("shareBillNo"))->text(),
                             QStringLiteral("Bill S-5"));
                }();
            }
            return sheet;
        };

        BottomSheet *sheet = openSheet();
        QVERIFY(sheet);
        // Share as PDF hands one file to the share service.
        click(sheet->content()->findChild<QPushButton *>(QStringLiteral("Share as PDF")));
        QTRY_COMPARE(f.fake.share->shared.size(), 1);
        const FakeShareService::File pdf = f.fake.share->shared.first().file;
        QCOMPARE(pdf.fileName, QStringLiteral("Bill-S-5.pdf"));
        QCOMPARE(pdf.mimeType, QStringLiteral("application/pdf"));
        // A5 is 148 mm, or 148 / 25.4 × 72 ≈ 419.53 points, wide.
        QVERIFY(qAbs(pdfPageSize(pdf.bytes).width() - 419.53) < 0.5); // A5
        // The shared PDF carries the customer's GSTIN.
        QVERIFY(pdfTextSimplified(pdf.bytes).contains(QStringLiteral("29ABCDE1234F1Z5")));
        // Sharing ends and no snack is shown after a successful share.
        QTRY_VERIFY(!screen->state()->isSharing());
        QVERIFY(f.snack().isEmpty());

        sheet = openSheet();
        click(sheet->content()->findChild<QPushButton *>(QStringLiteral("Share as Image")));
        QTRY_COMPARE(f.fake.share->shared.size(), 2);
        const FakeShareService::File png = f.fake.share->shared.last().file;
        QCOMPARE(png.fileName, QStringLiteral("Bill-S-5.png"));
        QCOMPARE(png.mimeType, QStringLiteral("image/png"));
        // The image bytes must decode as a PNG.
        QVERIFY(!QImage::fromData(png.bytes, "PNG").isNull());
        QTRY_VERIFY(screen->shareAction()->isEnabled());

        // Dismissed: nothing shared, nothing shown.
        sheet = openSheet();
        // Closing the sheet without choosing shares nothing and leaves the sharing state off.
        sheet->dismiss();
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.fake.share->shared.size(), 2);
        QVERIFY(!screen->state()->isSharing());
        QVERIFY(f.snack().isEmpty());

        // A share failure shows "Share failed: …" as an error snack and re-enables the action.
        f.fake.share->failWith = QStringLiteral("Disk full");
        sheet = openSheet();
        click(sheet->content()->findChild<QPushButton *>(QStringLiteral("Share as PDF")));
        QTRY_COMPARE(f.snack(), QStringLiteral("Share failed: Disk full"));
        QCOMPARE(SnackBar::current(&f.host.window)->style(), SnackBar::Error);
        QVERIFY(screen->shareAction()->isEnabled());
    }

    // ---- the preview ----

    void previewOfWalkIn_data()
    {
        QTest::addColumn<QString>("voucherType");
        QTest::addColumn<bool>("isReturn");
        // Upper-case "SALERETURN" is not treated as a return on the preview bill.
        QTest::newRow("sale") << "sale" << false;
        QTest::newRow("salereturn") << "salereturn" << true;
        QTest::newRow("purchasereturn") << "purchasereturn" << true;
        QTest::newRow("SALERETURN") << "SALERETURN" << false;
    }

    void previewOfWalkIn()
    {
        QFETCH(QString, voucherType);
        QFETCH(bool, isReturn);
        Fixture f;
        SaleDetailScreen *screen =
            f.openLoaded(walkIn({{"voucherType", voucherType.toStdString()}, {"cashCustomerPhone", "98450 11111"}}));
        // The spy counts pageOpened emissions. Preview emits it once.
        QSignalSpy opened(screen, &SaleDetailScreen::pageOpened);
        click(screen->previewButton());
        QCOMPARE(opened.size(), 1);
        auto *preview = qobject_cast<BillPreviewScreen *>(f.host.top());
        QVERIFY(preview);
        // The preview holds the bill this screen prints: the walk-in's phone stands in, no name.
        const ReceiptBill &args = preview->state()->bill();
        // With no cash name, the bill has no customer name. The walk-in's phone is used, not the
        // stored customer's.
        QVERIFY(!args.customerName);
        QCOMPARE(args.customerPhone, QStringLiteral("98450 11111"));
        QCOMPARE(args.customerGst, QString());
        QCOMPARE(args.customerAddress, QString());
        QCOMPARE(args.isReturn(), isReturn);
        QCOMPARE(args.kind, screen->state()->receiptBill().kind);
        // With no saved printer, the preview is on the 80 mm roll.
        QCOMPARE(preview->state()->args().paperSize, std::optional<PaperSize>(PaperSize::mm80));
        QCOMPARE(args.billNo, QStringLiteral("S-5"));
        QCOMPARE(args.grandTotal, 1050.0);
        // The whole grand total was paid in cash, so cashPaid equals it.
        QCOMPARE(args.cashPaid, 1050.0);

        // The printed walk-in bill carries no customer block without a cash name.
        QVERIFY(!screen->state()->receiptBill().hasCustomer());
        QCOMPARE(screen->state()->receiptBill().customerPhone, QStringLiteral("98450 11111"));
        f.host.router->pop();
        QCOMPARE(f.host.top(), screen);
    }

    // A heading fixed in Branch Settings, reached from the open bill, heads the bill's next
    // reprint, share and preview: the bill is not opened again for it.
    void savedBranchHeadingsHeadTheOpenBill()
    {
        FakePrinter network;
        Session signedIn = appSession({}, QStringLiteral("Admin")); // only administrators edit branches
        signedIn.billHeading1 = QStringLiteral("Old Heading Line");
        // The session's own heading and branch 0's heading start out the same, so the old text
        // would appear on any stale bill.
        signedIn.branches[0].billHeading1 = signedIn.billHeading1;
        App app(signedIn);
        app.server.onJson("GET", kDetailPath, voucher());
        // The printer comes from the server this time: Bluetooth mode over a network connection to
        // the fake printer.
        app.server.onJson("GET", kPrinterPath,
                          Json{{"printMode", "bluetooth"},
                               {"paperSize", "mm80"},
                               {"connectionType", "network"},
                               {"networkIp", "127.0.0.1"},
                               {"networkPort", network.port()}});
        // The branch list returns the old heading. The PUT answers with the new one, which the
        // session is expected to take.
        Json branch{{"id", 1}, {"companyId", 5}, {"branchName", "Main"}, {"billHeading1", "Old Heading Line"}};
        app.server.onJson("GET", QStringLiteral("/api/pos/branches"), Json::array({branch}));
        branch["billHeading1"] = "Vale Traders, MG Road";
        app.server.onJson("PUT", QStringLiteral("/api/pos/branches/1"), branch);
        app.server.onJson("GET", postest::lookupsPath, postest::lookups());

        app.router.push(QStringLiteral("/sale/42"));
        SaleDetailScreen *screen = app.detail();
        QVERIFY(screen);
        QTRY_VERIFY(screen->state()->detail().has_value());
        // Waits until the server's printer settings are applied before walking into the settings
        // pages.
        QTRY_COMPARE(screen->state()->printMode(), PrintMode::bluetooth);
        QVERIFY(waitForClientIdle());

        // More → Printer Settings → Branch Settings → Edit, a new first heading, Save.
        screen->printerSettingsAction()->trigger();
        PosSettingsScreen *hub = nullptr;
        QTRY_VERIFY((hub = qobject_cast<PosSettingsScreen *>(app.router.currentPage())));
        TapFrame *tile = nullptr;
        // Keeps the last tappable tile with this name, since more than one may match.
        for (auto *t : hub->findChildren<TapFrame *>(QStringLiteral("Branch Settings")))
            tile = t->isTappable() ? t : tile;
        click(tile);
        BranchSettingsScreen *branches = nullptr;
        QTRY_VERIFY((branches = qobject_cast<BranchSettingsScreen *>(app.router.currentPage())));
        QTRY_VERIFY(!branches->state()->isLoading());
        QAbstractButton *edit = nullptr;
        // Keeps the last visible Edit button among those with that name.
        for (auto *b : branches->findChildren<QAbstractButton *>(QStringLiteral("Edit")))
            edit = b->isVisible() ? b : edit;
        click(edit);
        BranchEditScreen *editor = nullptr;
        QTRY_VERIFY((editor = qobject_cast<BranchEditScreen *>(app.router.currentPage())));
        auto *heading = qobject_cast<QLineEdit *>(editor->input(QStringLiteral("billHeading1")));
        QVERIFY(heading);
        heading->setFocus();
        // Everything is selected before typing, so the typed heading replaces the old one.
        heading->selectAll();
        QTest::keyClicks(heading, QStringLiteral("Vale Traders, MG Road"));
        click(editor->saveButton());
        // The save snack confirms the print session was refreshed. The session heading is then
        // checked directly.
        QTRY_COMPARE(snackText(&app.router), QStringLiteral("Branch saved. Current print session refreshed."));
        QTRY_COMPARE(app.root.state->session()->billHeading1, QStringLiteral("Vale Traders, MG Road"));
        // Pops back until the detail is on top again. Each pop must succeed, so the loop cannot
        // run past an empty stack.
        while (app.router.currentPage() != screen)
            QVERIFY(app.router.pop());
        QTRY_VERIFY(!screen->state()->isPrinting());
        QVERIFY(waitForClientIdle());

        // Reprint: the printer's bytes.
        screen->printAction()->trigger();
        QVERIFY(network.waitForClosed());
        QTRY_COMPARE(snackText(&app.router), QStringLiteral("Printed successfully"));
        // The printer bytes carry the new heading and none of the old.
        QVERIFY(network.received().contains("Vale Traders, MG Road"));
        QVERIFY(!network.received().contains("Old Heading Line"));

        // Share: the PDF's text.
        syncWait(screen->state()->share(QStringLiteral("pdf")));
        QCOMPARE(app.root.fakes.share->shared.size(), 1);
        const QString shared = pdfTextSimplified(app.root.fakes.share->shared.first().file.bytes);
        QVERIFY2(shared.contains(QStringLiteral("Vale Traders, MG Road")), qPrintable(shared));
        QVERIFY(!shared.contains(QStringLiteral("Old Heading Line")));

        // Preview: the paper it shows.
        screen->previewAction()->trigger();
        BillPreviewScreen *preview = nullptr;
        QTRY_VERIFY((preview = qobject_cast<BillPreviewScreen *>(app.router.currentPage())));
        // The preview bill's session already holds the new heading.
        QCOMPARE(preview->state()->bill().session.billHeading1, QStringLiteral("Vale Traders, MG Road"));
        QTRY_VERIFY(preview->thermalPreview());
        QStringList lines;
        for (const ThermalPreviewLine &line : preview->thermalPreview()->data().lines)
            lines << line.text();
        const QString paper = lines.join(u'\n');
        QVERIFY2(paper.contains(QStringLiteral("Vale Traders, MG Road")), qPrintable(paper));
        QVERIFY(!paper.contains(QStringLiteral("Old Heading Line")));
    }

    // The hub opens over the screen; the saved printer is read again when it closes.
    void printerSettingsReloadThePrinter()
    {
        Fixture f;
        SaleDetailScreen *screen = f.openLoaded(voucher());
        // With the fixture's empty printer answer and nothing saved, the paper is the 80 mm roll.
        QCOMPARE(screen->state()->paperSize(), PaperSize::mm80);
        const int reads = f.server.countTo(kPrinterPath);
        screen->printerSettingsAction()->trigger();
        QVERIFY(qobject_cast<PosSettingsScreen *>(f.host.top()));
        // The printer is saved locally while the settings hub is on top.
        savePrinter(PaperSize::a4, PrintMode::pdf);
        f.host.router->pop();
        // Closing the hub reads the printer once more, and the state then reports PDF on A4.
        QTRY_COMPARE(f.server.countTo(kPrinterPath), reads + 1);
        QTRY_COMPARE(screen->state()->printMode(), PrintMode::pdf);
        QCOMPARE(screen->state()->paperSize(), PaperSize::a4);
    }

    // A saved Bluetooth printer that is paired sets the device and a roll paper at start.
    void savedPairedPrinterAtStart()
    {
        // A5 is saved for a Bluetooth printer whose address is among the fake's devices.
        savePrinter(PaperSize::a5, PrintMode::bluetooth, {}, kPairedPrinter.address);
        Fixture f;
        // Two devices are reported. The state must pick the one whose address matches the saved
        // one.
        f.fake.bluetooth->devices = {BluetoothPrinterDevice{QStringLiteral("Other"), QStringLiteral("11:22")},
                                     kPairedPrinter};
        SaleDetailScreen *screen = f.openLoaded(voucher());
        QTRY_COMPARE(screen->state()->device(), std::optional<BluetoothPrinterDevice>(kPairedPrinter));
        // Although A5 was saved, a paired Bluetooth device gives the 80 mm roll.
        QCOMPARE(screen->state()->paperSize(), PaperSize::mm80);
        QCOMPARE(screen->state()->printMode(), PrintMode::bluetooth);
    }
};

// Creates the application and runs each private slot as a test, with init before each one.
QTEST_MAIN(TestSaleDetail)
#include "tst_sale_detail.moc"
