/*
 * Drives the application shell through Qt Test: window size and placement, the questions asked on
 * close, session changes under the billing screen, the notice after a file export, and the router
 * with its redirect guard, route arguments and navigation callbacks. Three helpers set the stage.
 * LabelRouter is a bare router whose pages are labels and whose redirect can be swapped. App is a
 * signed-in state over the real route table, with no window. BillingWindow is the full window
 * against a fake server, opened on the billing screen. Most tests act through these helpers and
 * then check router locations, overlay state, or the requests counted by the fake server.
 */
#include "app/app_routes.h"
#include "app/brookqvale_app.h"
#include "nav/route_args.h"
#include "nav/router.h"
#include "app_test_support.h"
#include "client_idle.h"
#include "core/api/writes_in_flight.h"
#include "core/platform/desktop/desktop_share_service.h"
#include "features/auth/login_screen.h"
#include "features/pos_test_support.h"
#include "sheet_ways_out.h"
#include "shared/reports/report_exporter.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_field.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using apptest::Root;

namespace {

// A router whose pages are labels naming their location, with a settable redirect.
struct LabelRouter
{
    // The router under test. Each route builder in the constructor fills it with a label page.
    Router router;
    // Empty by default. The router's hook reads it on every navigation, so a test may assign it
    // after start() and the next navigation or refresh() sees the new rule.
    std::function<std::optional<QString>(const RouteLocation &)> redirect;

    // Registers five patterns. Each builds a fresh QLabel whose text is the whole matched
    // location, query included, so "/b?x=1" shows as "/b?x=1".
    LabelRouter()
    {
        // The ":id" pattern lets "/items/7" and "/items/1" reach one builder. "/login" exists so a
        // redirect to it has a page to show.
        for (const char *pattern : {"/a", "/b", "/c", "/items/:id", "/login"}) {
            router.addRoute(QString::fromLatin1(pattern), [](const RouteMatch &m) -> QWidget * {
                auto *l = new QLabel(m.location.text);
                // The object name "page" sets these apart from the router's own "routeErrorPage".
                l->setObjectName(QStringLiteral("page"));
                return l;
            });
        }
        // The hook goes through this, so a LabelRouter must stay at one address once built. The
        // tests keep it on the stack or behind a unique_ptr. With no redirect set, std::nullopt
        // lets every location stand.
        router.setRedirect([this](const RouteLocation &l) { return redirect ? redirect(l) : std::nullopt; });
    }
    // Text of the current page if it is a QLabel. It is empty for any other widget, or when there
    // is no page.
    QString shown() const
    {
        auto *l = qobject_cast<QLabel *>(router.currentPage());
        return l ? l->text() : QString();
    }
};

// The three overloads render an optional as text, with "none" for an empty one. This lets
// describe() return plain string lists that QCOMPARE can diff against the data rows.
QString orNone(const std::optional<qint64> &v)
{
    return v ? QString::number(*v) : QStringLiteral("none");
}
QString orNone(const std::optional<QString> &v)
{
    return v ? *v : QStringLiteral("none");
}
QString orNone(const std::optional<DateTime> &v)
{
    // Dates print in ISO form, so the "gst given" row can build its expected text through the same
    // DateTime parsing.
    return v ? v->toIso() : QStringLiteral("none");
}

// What the builder of the matched route reads from its location, as text.
QStringList describe(const RouteMatch &m)
{
    const QString &p = m.pattern;
    if (p == u"/sale/:id")
        return {QStringLiteral("id: %1").arg(routeargs::id(m))};
    if (p == u"/pos") {
        // The four fields print in a fixed order, which the "pos ..." rows in routeParameters_data
        // repeat exactly.
        const routeargs::PosArgs a = routeargs::pos(m);
        return {"editSaleId: " + orNone(a.editSaleId), "returnSaleId: " + orNone(a.returnSaleId),
                QStringLiteral("returnMode: ") + (a.returnMode ? "true" : "false"), "voucherType: " + a.voucherType};
    }
    if (p == u"/stock-summary/item/:id") {
        const routeargs::StockItemArgs a = routeargs::stockItem(m);
        // closingDate is the "to" query value. The "stock item today" row expects today's date
        // when it is absent.
        return {QStringLiteral("id: %1").arg(a.itemId), "to: " + a.closingDate};
    }
    if (p == u"/gst-report") {
        const routeargs::GstReportArgs a = routeargs::gstReport(m);
        // from and to are optional dates. An unreadable or empty value prints "none", as the "gst
        // unreadable dates" row checks.
        return {"scope: " + a.scope, "search: " + a.search, "tab: " + a.tab, "from: " + orNone(a.from),
                "to: " + orNone(a.to)};
    }
    if (p == u"/cash-bank")
        return {"entry: " + orNone(routeargs::cashBankEntry(m))};
    if (p == u"/accounting-reports")
        return {"tab: " + routeargs::accountingTab(m)};
    if (p == u"/finance/entry")
        return {"mode: " + routeargs::financeEntryMode(m)};
    // Ledgers and dues share one party-type accessor, and both default to "Customer".
    if (p == u"/ledgers" || p == u"/dues")
        return {"type: " + routeargs::partyType(m)};
    return {};
}

// A signed-in root with the real route table.
struct App
{
    // Provides the application state the route builders and the guard read. It is declared before
    // router, so it outlives it.
    Root root;
    Router router;
    // The order matters: the state must know its router before registerAppRoutes builds callbacks
    // that navigate through it. The router starts at "/splash" before the session is set, as the
    // application does.
    App(const Session &s)
    {
        root.state->setRouter(&router);
        registerAppRoutes(router, *root.state);
        router.start(QStringLiteral("/splash"));
        root.signedIn(s);
    }
    // Built fresh on each call, pointing at this App's state and router, so callbacks taken from
    // it navigate this router.
    AppRouteContext context() { return AppRouteContext(root.state.get(), &router); }
};

// The application's own window, signed in against a fake server (with what the billing screen
// reads), showing the billing screen.
struct BillingWindow
{
    // Declared first and destroyed last. The window is built over *root.prefs, so the prefs must
    // outlive it.
    Root root;
    FakePosServer server;
    // A unique_ptr, so the window is destroyed before the server and root, reverse to declaration
    // order.
    std::unique_ptr<BrookQValeApp> window;
    // A QPointer, so it becomes null once the router deletes the screen. The sign-out case checks
    // exactly that.
    QPointer<PosScreen> screen;

    // saleReplyMs delays only the reply to the sale POST. The closing tests pass kLateReplyMs so
    // the save is still in flight when the window is closed.
    explicit BillingWindow(int saleReplyMs = 0)
    {
        // Canned replies for each read the billing screen makes on opening: lookups, POS settings
        // with a discount option, the printer, and a single product.
        server.onJson("GET", postest::lookupsPath, postest::lookups());
        server.onJson("GET", postest::posSettingsPath, postest::posSettings({"discount"}));
        server.onJson("GET", postest::printerPath, Json::object());
        server.onJson("GET", postest::productsPath, Json::array({postest::milk()}));
        server.onJson("POST", postest::salesPath, postest::saleReply(), 200, saleReplyMs);
        // The stored session points at the fake server, so every request from the window reaches
        // these stubs.
        root.signedIn(apptest::session(), server.baseUrl());
        window = std::make_unique<BrookQValeApp>(*root.prefs, root.fakes.platform());
        // A zero minimum keeps the splash page from holding navigation for a fixed time.
        window->state()->setMinimumSplashMs(0);
        registerAppRoutes(*window->router(), *window->state());
        // The session is loaded before start(), so the guard sees a signed-in user and lets "/pos"
        // stand instead of turning it to "/splash" or "/login".
        syncWait(window->state()->loadSession());
        window->resize(1200, 820);
        window->show();
        window->router()->start(QStringLiteral("/pos"));
        // The cast is null if the router showed any page other than the billing screen. payment()
        // then fails on QVERIFY(screen).
        screen = qobject_cast<PosScreen *>(window->router()->currentPage());
    }

    // Milk in the cart and the payment sheet open, once the screen has read its lookups.
    PaymentSheet *payment()
    {
        // Called at once because QVERIFY and QCOMPARE return from the enclosing function on
        // failure and need a void return. A failure leaves the lambda only, the test is already
        // marked failed, and payment() still returns what the screen holds.
        [&] {
            QVERIFY(screen);
            // Customers arrive with the lookups. Once there are some, the screen has read its
            // first replies.
            QTRY_VERIFY(!screen->state()->customers().isEmpty());
            // No request may still be pending before the cart changes, or a late lookup reply
            // could reset it.
            QVERIFY(waitForClientIdle());
            screen->addProduct(PosProduct::fromJson(postest::milk()));
            QCOMPARE(screen->state()->cart().size(), 1);
            // Pressing the process button opens the payment sheet for the one-line cart.
            postest::PosFixture::click(screen->processButton());
        }();
        // The screen may be gone by now, hence the QPointer check before asking it for its sheet.
        return screen ? screen->paymentSheet() : nullptr;
    }
};

} // namespace

// Each private slot is one test. A slot ending in _data feeds rows to the slot of the same name,
// which reads them with QFETCH.
class TestAppShell : public QObject
{
    Q_OBJECT

private slots:
    // The window opens inside the area of the screen windows may take, at the size it was left
    // at, and remembers the size it is closed at.
    void windowFitsTheScreenAndKeepsItsSize_data()
    {
        QTest::addColumn<QRect>("area");
        // An invalid QSize skips the stored width and height, so the window meets empty prefs.
        QTest::addColumn<QSize>("saved"); // invalid: the first run
        QTest::addColumn<QSize>("opened");
        QTest::newRow("first run, large screen") << QRect(0, 0, 1920, 1040) << QSize() << QSize(1200, 800);
        // On the 1366 x 728 area the height drops to 688 while the width stays 1200. The "saved on
        // a larger screen" row likewise expects 1900 x 1000 to come down to 1350 x 688, 16 and 40
        // less than the area.
        QTest::newRow("first run, 1366 x 768 laptop") << QRect(0, 0, 1366, 728) << QSize() << QSize(1200, 688);
        QTest::newRow("saved size") << QRect(0, 0, 1920, 1040) << QSize(1000, 700) << QSize(1000, 700);
        QTest::newRow("saved on a larger screen") << QRect(0, 0, 1366, 728) << QSize(1900, 1000) << QSize(1350, 688);
        // This area starts at x = 1920, so area.contains() checks the window is moved onto that
        // screen, not just sized.
        QTest::newRow("second screen") << QRect(1920, 0, 1280, 984) << QSize() << QSize(1200, 800);
    }
    void windowFitsTheScreenAndKeepsItsSize()
    {
        QFETCH(QRect, area);
        QFETCH(QSize, saved);
        QFETCH(QSize, opened);
        Root root;
        if (saved.isValid()) {
            root.prefs->setInt(BrookQValeApp::widthKey, saved.width());
            root.prefs->setInt(BrookQValeApp::heightKey, saved.height());
        }
        {
            BrookQValeApp window(*root.prefs, root.fakes.platform());
            window.placeOn(area);
            QCOMPARE(window.size(), opened);
            QVERIFY(area.contains(window.geometry()));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // The resize comes after show and before close, so the size read back must be the one
            // written on close, whatever the row saved before.
            window.resize(900, 640);
            window.close();
        }
        BrookQValeApp next(*root.prefs, root.fakes.platform());
        next.placeOn(area);
        // 900 x 640 fits every area in the rows, so no row shrinks it on reopening.
        QCOMPARE(next.size(), QSize(900, 640));
    }

    // Closing the window while a save is on its way to the server: it may be stored already, so
    // the window stays and asks. "Wait" (and Escape) keeps it open; "Close Anyway" closes it; a
    // reply that comes while it asks takes the question away, the window left open on what became
    // of the save. Asked again meanwhile, it asks once. The bill goes out once.
    void closingWhileASaveRunsAsks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("wait") << "Wait" << false;
        QTest::newRow("Escape") << "Escape" << false;
        QTest::newRow("close anyway") << "Close Anyway" << true;
        // An empty answer presses nothing. The delayed sale reply itself has to take the question
        // away.
        QTest::newRow("the reply comes first") << "" << false;
    }
    void closingWhileASaveRunsAsks()
    {
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        BillingWindow w(kLateReplyMs);
        PaymentSheet *sheet = w.payment();
        QVERIFY(sheet);
        // Typing 100 as cash and pressing save sends the sale. The fake server holds the reply for
        // kLateReplyMs.
        postest::PosFixture::type(sheet->cashField(), QStringLiteral("100"));
        postest::PosFixture::click(sheet->saveButton());
        QVERIFY(w.server.waitForRequests(postest::salesPath));
        // waitForRequests returns once the POST has reached the server, so the save is counted in
        // flight before the close is tried.
        QCOMPARE(WritesInFlight::count(), 1);

        // close() returns false because the close event is refused while the write is outstanding.
        QVERIFY(!w.window->close());
        QVERIFY(w.window->isVisible());
        OverlayDialog *question = OverlayDialog::current(w.window.get());
        QVERIFY(question);
        QCOMPARE(question->titleLabel()->text(), QStringLiteral("A save is on its way"));
        QStringList texts;
        for (QLabel *label : question->panel()->findChildren<QLabel *>())
            texts << label->text();
        // The whole body text must appear among the panel's labels. On failure the message lists
        // every label, joined with '|'.
        QVERIFY2(texts.contains(QStringLiteral("A save is on its way to the server and may already be stored. Wait "
                                               "for its reply, or close anyway and check whether it was stored "
                                               "before saving it again.")),
                 qPrintable(texts.join(u'|')));
        // A second close while the question is up must reuse it. The count over every
        // OverlayDialog child proves only one is open.
        QVERIFY(!w.window->close());
        QCOMPARE(OverlayDialog::current(w.window.get()), question);
        int open = 0;
        for (auto *dialog : w.window->findChildren<OverlayDialog *>())
            open += dialog->isOpen();
        QCOMPARE(open, 1);

        // The row's answer is handed to leaveSheet, which must report success. Any other non-empty
        // answer is a button found by its object name.
        if (answer == u"Escape")
            QVERIFY(leaveSheet(question, answer));
        else if (!answer.isEmpty())
            postest::PosFixture::click(question->findChild<QPushButton *>(answer));
        // QTRY waits because in the "reply first" row the dialog only goes once the late reply
        // arrives.
        QTRY_VERIFY(!OverlayDialog::current(w.window.get()));
        QCOMPARE(w.window->isVisible(), !closes);
        QVERIFY(waitForClientIdle());
        // Whatever the answer, the server counts one POST, so neither the question nor the close
        // sends the sale again.
        QCOMPARE(w.server.countTo(postest::salesPath, "POST"), 1);
        if (!closes) {
            // The bill is stored and shown as stored; now the window closes at once.
            QTRY_VERIFY(w.screen && !w.screen->paymentSheet());
            QVERIFY(w.window->isVisible());
            QVERIFY(w.window->close());
            QVERIFY(!w.window->isVisible());
        }
    }

    // Closing the window asks wherever Escape would: a bill in the cart asks "Discard this bill?",
    // and "Keep editing" (or Escape) keeps the window and the bill while "Discard" closes it; an
    // empty cart closes at once.
    void closingAsksAsEscapeDoes_data()
    {
        QTest::addColumn<bool>("withBill");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closes");
        // With an empty cart nothing asks: close() must return true at once.
        QTest::newRow("empty cart") << false << "" << true;
        QTest::newRow("bill, kept") << true << "Keep editing" << false;
        QTest::newRow("bill, Escape") << true << "Escape" << false;
        QTest::newRow("bill, discarded") << true << "Discard" << true;
    }
    void closingAsksAsEscapeDoes()
    {
        QFETCH(bool, withBill);
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        // No delay on the sale reply. No save is made in this test anyway.
        BillingWindow w;
        QVERIFY(w.screen);
        // The screen must finish its startup reads first, or the close could be judged against a
        // screen still loading.
        QTRY_VERIFY(!w.screen->state()->customers().isEmpty());
        QVERIFY(waitForClientIdle());
        if (!withBill) {
            QVERIFY(w.window->close());
            QVERIFY(!w.window->isVisible());
            return;
        }
        // The product goes straight into the cart with no payment sheet, so the only step back is
        // the bill itself.
        w.screen->addProduct(PosProduct::fromJson(postest::milk()));
        QVERIFY(!w.window->close());
        QVERIFY(w.window->isVisible());
        OverlayDialog *question = OverlayDialog::current(w.window.get());
        QVERIFY(question);
        QCOMPARE(question->titleLabel()->text(), QStringLiteral("Discard this bill?"));
        // Asked again meanwhile, it asks once.
        QVERIFY(!w.window->close());
        QCOMPARE(OverlayDialog::current(w.window.get()), question);

        if (answer == u"Escape")
            QVERIFY(leaveSheet(question, answer));
        else
            postest::PosFixture::click(question->findChild<QPushButton *>(answer));
        QTRY_VERIFY(!OverlayDialog::current(w.window.get()));
        // QTRY_COMPARE because the window's close after "Discard" follows the dialog's answer, not
        // the click itself.
        QTRY_COMPARE(w.window->isVisible(), !closes);
        if (closes)
            return;
        // Kept: the router still shows the same screen object and the cart still holds its one
        // line.
        QCOMPARE(w.window->router()->currentPage(), w.screen.data());
        QCOMPARE(w.screen->state()->cart().size(), 1);
        QVERIFY(waitForClientIdle());
        QVERIFY(w.window->isVisible());
    }

    // The close takes Escape's steps one by one: a payment sheet with a typed figure asks first;
    // once it is discarded, the bill under it asks in its turn, and "Keep editing" keeps both the
    // window and the bill.
    void closingAsksForEachStepBack()
    {
        BillingWindow w;
        PaymentSheet *sheet = w.payment();
        QVERIFY(sheet);
        // A typed cash figure gives the sheet something to lose, so it asks before the bill does.
        postest::PosFixture::type(sheet->cashField(), QStringLiteral("100"));
        QVERIFY(!w.window->close());
        OverlayDialog *question = OverlayDialog::current(w.window.get());
        QVERIFY(question);
        QCOMPARE(question->titleLabel()->text(), QStringLiteral("Discard your changes?"));
        // Discarding the sheet's changes does not end the close. The bill question follows without
        // another close() call.
        postest::PosFixture::click(question->findChild<QPushButton *>(QStringLiteral("Discard")));

        // The assignment inside QTRY_VERIFY re-reads the current dialog on every poll until the
        // bill question has replaced the first.
        QTRY_VERIFY((question = OverlayDialog::current(w.window.get()))
                    && question->titleLabel()->text() == u"Discard this bill?");
        // The sheet is either gone or hidden by the time the bill asks.
        QVERIFY(!w.screen->paymentSheet() || !w.screen->paymentSheet()->isVisible());
        postest::PosFixture::click(question->findChild<QPushButton *>(QStringLiteral("Keep editing")));
        QTRY_VERIFY(!OverlayDialog::current(w.window.get()));
        QVERIFY(waitForClientIdle());
        QVERIFY(w.window->isVisible());
        QCOMPARE(w.window->router()->currentPage(), w.screen.data());
        QCOMPARE(w.screen->state()->cart().size(), 1);
        // Two questions answered and no POST: discarding and keeping never save the bill.
        QCOMPARE(w.server.countTo(postest::salesPath, "POST"), 0);
    }

    // A sign-in on its way stores nothing that closing loses: the window closes at once, with no
    // word of a save. A password change on its way is named as one.
    void closingWhileSigningInOrChangingThePassword_data()
    {
        QTest::addColumn<bool>("signIn");
        QTest::newRow("sign-in") << true;
        QTest::newRow("password change") << false;
    }
    void closingWhileSigningInOrChangingThePassword()
    {
        QFETCH(bool, signIn);
        FakePosServer server;
        Json login = apptest::session().toJson();
        // isDefaultPassword is false in the login reply, so a sign-in that completes would not
        // head for the change-password page.
        login["isDefaultPassword"] = false;
        // Both endpoints reply only after kLateReplyMs, so each request is still outstanding when
        // the window is closed.
        server.onJson("POST", QStringLiteral("/api/pos/login"), login, 200, kLateReplyMs);
        server.onJson("POST", QStringLiteral("/api/pos/change-default-password"), Json::object(), 200, kLateReplyMs);
        Root root;
        // Only the server address is stored, with no session, so the splash page moves on to the
        // login page.
        root.prefs->setString(BrookQValeAppState::baseUrlKey(), server.baseUrl());
        BrookQValeApp window(*root.prefs, root.fakes.platform());
        window.state()->setMinimumSplashMs(0);
        registerAppRoutes(*window.router(), *window.state());
        window.resize(1200, 820);
        window.show();
        window.router()->start(QStringLiteral("/splash"));
        syncWait(window.state()->loadSession());
        LoginScreen *page = nullptr;
        QTRY_VERIFY((page = qobject_cast<LoginScreen *>(window.router()->currentPage())));
        // Holds the password-change task for the whole test. Only the "password change" row sets
        // it.
        std::optional<QCoro::Task<>> change;
        if (signIn) {
            QTest::keyClicks(page->emailField()->input(), QStringLiteral("asha@vale.example"));
            QTest::keyClicks(page->passwordField()->input(), QStringLiteral("secret1"));
            // The button is found by accessible name among the visible ones, so a hidden button
            // with the same name is skipped.
            for (auto *b : page->findChildren<QPushButton *>()) {
                if (b->accessibleName() == QLatin1String("Sign in") && b->isVisible())
                    QTest::mouseClick(b, Qt::LeftButton);
            }
            QVERIFY(server.waitForRequests(QStringLiteral("/api/pos/login")));
        } else {
            // The change goes through PosApi directly, not a screen. The three strings are only
            // the call's arguments.
            change = PosApi(server.baseUrl())
                         .changeDefaultPassword(QStringLiteral("7"), QStringLiteral("old1"), QStringLiteral("new1"));
            QVERIFY(server.waitForRequests(QStringLiteral("/api/pos/change-default-password")));
        }

        // A sign-in in flight lets the window close. A password change in flight makes close()
        // return false.
        QCOMPARE(window.close(), signIn);
        QStringList texts;
        // A dialog may or may not be up. Its labels are gathered so neither row can word it as a
        // save.
        if (OverlayDialog *question = OverlayDialog::current(&window)) {
            for (QLabel *label : question->panel()->findChildren<QLabel *>())
                texts << label->text();
        }
        for (const QString &text : std::as_const(texts))
            QVERIFY2(!text.contains(u"save", Qt::CaseInsensitive), qPrintable(text));
        if (!signIn) {
            QVERIFY(window.isVisible());
            // The password-change question must name the change itself.
            QVERIFY2(texts.contains(QStringLiteral("A password change is on its way")), qPrintable(texts.join(u'|')));
        }
        // Waiting for idle lets the late replies arrive before the window and server are
        // destroyed.
        QVERIFY(waitForClientIdle());
    }

    // A read on its way is no reason to ask: nothing it does is lost.
    void closingWhileAReadRunsCloses()
    {
        BillingWindow w;
        QVERIFY(w.screen);
        QVERIFY(waitForClientIdle());
        // Re-registering the lookups path with a delay makes the next lookups read stay in flight.
        w.server.onJson("GET", postest::lookupsPath, postest::lookups(), 200, kLateReplyMs);
        auto reread = w.screen->state()->reloadLookupsForKind();
        // Two requests are waited for: the first came when the screen opened, the second is this
        // reread. The task is kept in reread so it runs until the test ends.
        QVERIFY(w.server.waitForRequests(postest::lookupsPath, 2));
        // A read is not counted as a write, and that count is what makes closing ask.
        QCOMPARE(WritesInFlight::count(), 0);
        QVERIFY(w.window->close());
        QVERIFY(!w.window->isVisible());
        QVERIFY(!OverlayDialog::current(w.window.get()));
        QVERIFY(waitForClientIdle());
    }

    // The billing screen of the signed-in application, a bill in its payment sheet, when the
    // session changes under it. A 401 reply to a read of its lookups signs out: the router
    // replaces every page with the sign-in page, the sheet goes with the screen, and nothing typed
    // or pressed afterwards reaches the bill that is gone or sends it for the signed-out session.
    // A branch switch keeps the page (its location stands), and the sheet stays at work on it.
    void aPaymentSheetWhenTheSessionChanges_data()
    {
        // true makes a lookups read come back 401. false switches the branch instead.
        QTest::addColumn<bool>("signsOut");
        QTest::newRow("401 reply") << true;
        QTest::newRow("branch switched") << false;
    }
    void aPaymentSheetWhenTheSessionChanges()
    {
        QFETCH(bool, signsOut);
        BillingWindow w;
        QPointer<PaymentSheet> sheet = w.payment();
        QVERIFY(sheet);
        // QPointers to the sheet's fields and save button, taken before the session changes. Those
        // already deleted read as null when keepTypingInto types into them.
        const QList<QPointer<QWidget>> left{sheet->cashField(), sheet->onlineField(), sheet->discountField(),
                                            sheet->saveButton()};
        if (signsOut) {
            // enqueue serves the 401 to the next lookups GET only.
            w.server.enqueue("GET", postest::lookupsPath, jsonReply(Json::object(), 401));
            auto reread = w.screen->state()->reloadLookupsForKind();
            QTRY_COMPARE(w.window->router()->location(), QStringLiteral("/login"));
            QCOMPARE(w.window->state()->session(), std::nullopt);
            // The screen is deleted with its page once the router has moved to "/login".
            QTRY_VERIFY(!w.screen);
            keepTypingInto(left);
            // The sheet leaves too, possibly later than its screen, hence QTRY.
            QTRY_VERIFY(!sheet);
            QVERIFY(!WindowOverlay::topmost(w.window.get()));
        } else {
            // The second branch of the test session. The expected branchId of 2 is that session's
            // figure.
            syncWait(w.window->state()->switchBranch(apptest::session().branches[1]));
            QCOMPARE(w.window->state()->session()->branchId, 2);
            QCOMPARE(w.window->router()->location(), QStringLiteral("/pos"));
            QVERIFY(w.screen && sheet);
            QVERIFY(BottomSheet::current(w.window.get()));
            // The sheet stays topmost over the kept page after the switch.
            QCOMPARE(WindowOverlay::topmost(w.window.get()),
                     static_cast<WindowOverlay *>(BottomSheet::current(w.window.get())));
            postest::PosFixture::type(sheet->cashField(), QStringLiteral("75"));
            // Typed cash still reaches the screen's state, so the sheet is wired to the same
            // screen after the switch.
            QCOMPARE(w.screen->state()->cashText(), QStringLiteral("75"));
        }
        QVERIFY(waitForClientIdle());
        // Neither path may have sent the bill, before or after the change.
        QCOMPARE(w.server.countTo(postest::salesPath, "POST"), 0);
    }

    // A file saved from a page: the export is done, its button free, once the file is written.
    // Only the notice of the last save shows, over the page that saved it, and it goes with that
    // page: a click where it stood reaches the control of the page shown next.
    void savedNoticeGoesWithItsPage_data()
    {
        QTest::addColumn<bool>("back"); // else another page is laid over the one that saved
        QTest::newRow("back to the page below") << true;
        QTest::newRow("another page laid over it") << false;
    }
    void savedNoticeGoesWithItsPage()
    {
        QFETCH(bool, back);
        // Non-native dialogs make QFileDialog a real widget, found among topLevelWidgets and
        // accepted in code.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        Root root;
        Platform platform = root.fakes.platform();
        // The platform copy gets a desktop share service, which is what saves through a file
        // dialog. The window and the exporter both use it.
        platform.share = std::make_shared<DesktopShareService>();
        BrookQValeApp window(*root.prefs, platform);
        window.resize(900, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The router is the window's own child, found by type.
        auto *router = window.findChild<Router *>();
        QVERIFY(router);
        // A page that one button fills whole: wherever a notice stood, the button is under it.
        const auto filled = [](const QString &name) {
            auto *page = new QWidget;
            auto *col = new QVBoxLayout(page);
            auto *button = new QPushButton(name, page);
            button->setObjectName(name);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            col->addWidget(button);
            return page;
        };
        QWidget *home = filled(QStringLiteral("Today Purchase"));
        router->pushPage(home);
        auto *report = new QWidget;
        auto *col = new QVBoxLayout(report);
        // The export button sits at the top, with a stretch below. The notice is placed later,
        // away from it, as the check after the loop confirms.
        auto *exportButton = new BusyButton(QStringLiteral("Export"), {}, report);
        col->addWidget(exportButton, 0, Qt::AlignTop);
        col->addStretch();
        router->pushPage(report);
        QTRY_VERIFY(report->isVisible());

        QTemporaryDir dir;
        // The exporter is tied to the report page, so its notices belong to that page.
        const ReportExporter exporter(report, nullptr, platform.share);
        // Two saves in a row. After each one exactly one notice may be visible, so the second
        // replaces the first.
        for (const QString &name : {QStringLiteral("first.csv"), QStringLiteral("second.csv")}) {
            // The content is ready at once. "Dues.csv" is only the suggested name, and the dialog
            // picks the real path below.
            auto task = exporter.shareCsv(ReportExporter::ready(FileContent(QByteArray("Date,Amount\n"))),
                                          QStringLiteral("Dues.csv"), exportButton);
            QFileDialog *dialog = nullptr;
            // Polls the top-level widgets until a visible file dialog shows up.
            QTRY_VERIFY([&] {
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                        dialog = d;
                }
                return dialog != nullptr;
            }());
            const QString path = dir.filePath(name);
            dialog->selectFile(path);
            // QFileDialog declares its accept() override protected, so it is called through
            // QDialog, whose accept() is public, and still dispatches to the file dialog.
            static_cast<QDialog *>(dialog)->accept();
            QTRY_VERIFY(task.isReady());
            // The task must finish as Done. The button leaves its busy state and the file exists
            // on disk.
            QCOMPARE(syncWait(std::move(task)), ReportExporter::Outcome::Done);
            QVERIFY(!exportButton->isBusy());
            QVERIFY(QFile::exists(path));
            QList<SnackBar *> shown;
            for (SnackBar *bar : window.findChildren<SnackBar *>()) {
                if (bar->isVisible())
                    shown << bar;
            }
            QCOMPARE(shown.size(), 1);
            // The notice text uses the native separators of the chosen path and offers an "Open
            // folder" button.
            QCOMPARE(shown.constFirst()->text(), QStringLiteral("Saved to %1").arg(QDir::toNativeSeparators(path)));
            QVERIFY(shown.constFirst()->findChild<QPushButton *>(QStringLiteral("Open folder")));
        }
        SnackBar *notice = SnackBar::current(&window);
        QVERIFY(notice);
        // The notice's centre, kept to click on once the notice has gone. The next line checks it
        // is not over the export button.
        const QPoint stood = notice->geometry().center();
        QVERIFY(!QRect(exportButton->mapTo(&window, QPoint()), exportButton->size()).contains(stood));

        QWidget *next = home;
        if (back) {
            // The first row pops the report page, back to home. The second lays a new filled page
            // over it.
            QVERIFY(router->pop());
        } else {
            next = filled(QStringLiteral("Today Sale"));
            router->pushPage(next);
        }
        QTRY_VERIFY(next->isVisible());
        // The notice goes with the report page, whether that page is popped or covered.
        QTRY_VERIFY(!SnackBar::current(&window));
        auto *under = next->findChild<QPushButton *>();
        // The widget under the old centre is the next page's button, so nothing of the notice is
        // left there to catch the click.
        QCOMPARE(window.childAt(stood), under);
        QSignalSpy clicked(under, &QPushButton::clicked);
        // The click goes through the window handle at that point, the way a real click is
        // delivered. It must reach the button once.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, stood);
        QCOMPARE(clicked.size(), 1);
    }

    // ---- locations and patterns ----
    void parsesLocations()
    {
        const RouteLocation l =
            RouteLocation::parse(QStringLiteral("/gst-report?search=a+b%26c&tab=&scope=sale&scope=x"));
        QCOMPARE(l.path, QStringLiteral("/gst-report"));
        QCOMPARE(l.query(QStringLiteral("search")), std::optional<QString>(QStringLiteral("a b&c")));
        // A key present with no value reads as an empty string, not nullopt.
        QCOMPARE(l.query(QStringLiteral("tab")), std::optional<QString>(QString()));
        // Of the repeated "scope" keys, the first value is returned.
        QCOMPARE(l.query(QStringLiteral("scope")), std::optional<QString>(QStringLiteral("sale")));
        QCOMPARE(l.query(QStringLiteral("from")), std::nullopt);

        // The query does not affect matching. "/sale/12?x=1" still matches "/sale/:id".
        QVERIFY(RouteMatch::match(QStringLiteral("/sale/:id"), RouteLocation::parse(QStringLiteral("/sale/12?x=1"))));
        QCOMPARE(RouteMatch::match(QStringLiteral("/sale/:id"), RouteLocation::parse(QStringLiteral("/sale/abc")))
                     ->param(QStringLiteral("id")),
                 QStringLiteral("abc"));
        // A missing segment fails, and a pattern that is a prefix of the path does not match the
        // longer path.
        QVERIFY(!RouteMatch::match(QStringLiteral("/sale/:id"), RouteLocation::parse(QStringLiteral("/sale"))));
        QVERIFY(!RouteMatch::match(QStringLiteral("/stock-summary"),
                                   RouteLocation::parse(QStringLiteral("/stock-summary/item/4"))));
    }

    // ---- the router's stack ----
    void goPushPopAndRefresh()
    {
        LabelRouter r;
        r.router.start(QStringLiteral("/a"));
        QWidget *bottom = r.router.currentPage();
        r.router.push(QStringLiteral("/b?x=1"));
        r.router.push(QStringLiteral("/items/7"));
        // Each push adds one entry, and stackLocations lists bottom to top with queries kept.
        QCOMPARE(r.router.stackLocations(), (QStringList{"/a", "/b?x=1", "/items/7"}));
        QCOMPARE(r.shown(), QStringLiteral("/items/7"));
        QVERIFY(r.router.pop());
        QCOMPARE(r.router.location(), QStringLiteral("/b?x=1"));
        // Going back to the bottom location keeps its page.
        r.router.go(QStringLiteral("/a"));
        QCOMPARE(r.router.stackLocations(), QStringList{"/a"});
        QCOMPARE(r.router.currentPage(), bottom);
        r.router.go(QStringLiteral("/c"));
        // go() to another location replaces the whole stack. With one page left, pop() returns
        // false.
        QCOMPARE(r.router.stackLocations(), QStringList{"/c"});
        QVERIFY(!r.router.pop());

        // refresh re-runs the hook on the current location only when asked.
        r.redirect = [](const RouteLocation &l) -> std::optional<QString> {
            return l.path == u"/login" ? std::nullopt : std::optional<QString>(QStringLiteral("/login"));
        };
        QCOMPARE(r.router.location(), QStringLiteral("/c"));
        r.router.refresh();
        // refresh() runs the hook on "/c", which answers "/login", and the stack is replaced by
        // it.
        QCOMPARE(r.router.stackLocations(), QStringList{"/login"});
    }

    void pushTurnedAwayByTheHook()
    {
        LabelRouter r;
        r.redirect = [](const RouteLocation &l) -> std::optional<QString> {
            // "/c" is sent to "/a" and "/b" to "/login". Every other path stands.
            if (l.path == u"/c")
                return QStringLiteral("/a");
            if (l.path == u"/b")
                return QStringLiteral("/login");
            return std::nullopt;
        };
        r.router.start(QStringLiteral("/a"));
        r.router.push(QStringLiteral("/items/1"));
        // The pop brings the stack back to just "/a" before the turned-away pushes.
        r.router.pop();
        // Answered with the location already shown: nothing changes.
        r.router.push(QStringLiteral("/c"));
        QCOMPARE(r.router.stackLocations(), QStringList{"/a"});
        // Answered with another location: the stack is replaced.
        r.router.push(QStringLiteral("/items/2"));
        // "/b" is answered with "/login", which is not shown. The stack, "/a" and "/items/2"
        // alike, becomes just "/login".
        r.router.push(QStringLiteral("/b"));
        QCOMPARE(r.router.stackLocations(), QStringList{"/login"});
    }

    void redirectLoopsAndUnknownLocations()
    {
        LabelRouter r;
        int calls = 0;
        r.redirect = [&calls](const RouteLocation &l) -> std::optional<QString> {
            ++calls;
            // Every answer redirects, "/a" to "/b" and anything else back to "/a", so navigation
            // never settles.
            return l.path == u"/a" ? QStringLiteral("/b") : QStringLiteral("/a");
        };
        r.router.start(QStringLiteral("/a"));
        // The router gives up and shows its error page instead of looping forever.
        QCOMPARE(r.router.currentPage()->objectName(), QStringLiteral("routeErrorPage"));
        QCOMPARE(calls, 6); // the first answer and five redirects

        // With no redirect, the hook lets every location stand, so "/nowhere" fails only on
        // matching and still gets the error page.
        r.redirect = {};
        r.router.go(QStringLiteral("/nowhere"));
        QCOMPARE(r.router.currentPage()->objectName(), QStringLiteral("routeErrorPage"));
    }

    void subordinatePagesAnswerTheirOpener()
    {
        LabelRouter r;
        r.router.start(QStringLiteral("/a"));
        QVariant answer;
        bool answered = false;
        auto waiter = [&]() -> QCoro::Task<> {
            // The awaited optional is empty when the page leaves with no result. value_or turns
            // that into an invalid QVariant.
            answer = (co_await r.router.pushPageForResult(new QLabel(QStringLiteral("scanner")))).value_or(QVariant());
            answered = true;
        };
        auto running = waiter();
        // A page pushed without a location is listed as an empty string, and location() keeps
        // reporting "/a".
        QCOMPARE(r.router.stackLocations(), (QStringList{"/a", ""}));
        QCOMPARE(r.router.location(), QStringLiteral("/a"));
        QVERIFY(!answered);
        // pop() with a value pops the top page and hands the value to the waiter, which resumes
        // with it as a string.
        r.router.pop(QStringLiteral("8901234567890"));
        QTRY_VERIFY(answered);
        QCOMPARE(answer.toString(), QStringLiteral("8901234567890"));

        // A sheet's content finds the router of its window although it sits beside it.
        QWidget window;
        auto *router = new Router(&window);
        auto *content = new QLabel(QStringLiteral("sheet"));
        // The sheet is built over the router, not inside the content's parent chain, yet
        // Router::of still finds that router from the content.
        new BottomSheet(router, content);
        QCOMPARE(Router::of(content), router);
    }

    // Escape that reaches a page while a sheet is open over it (the focus left on the page) closes
    // the sheet and keeps the page; the next one leaves the page. A sheet hidden under a page laid
    // over it is out of the count: Escape leaves that page, and the sheet comes back.
    void escapeClosesAnOpenSheetBeforeThePage()
    {
        QWidget window;
        window.resize(800, 600);
        auto *router = new Router(&window);
        router->resize(800, 600);
        window.show();
        window.activateWindow();
        // Waiting for activation makes the key clicks go to this window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        router->pushPage(new QPushButton(QStringLiteral("Home")));
        auto *page = new QPushButton(QStringLiteral("Ledgers"));
        router->pushPage(page);
        QPointer<BottomSheet> sheet = new BottomSheet(router, new QPushButton(QStringLiteral("Add")));
        sheet->present();
        // The focus stays on the page under the sheet, so the first Escape reaches the page, not
        // the sheet.
        page->setFocus();

        QTest::keyClick(page, Qt::Key_Escape);
        QVERIFY(!sheet || !sheet->isOpen());
        QCOMPARE(router->currentPage(), page);
        // The second Escape goes to whatever holds the focus now and leaves the "Ledgers" page,
        // leaving depth 1.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(router->depth(), 1);

        auto *under = new BottomSheet(router, new QPushButton(QStringLiteral("Full Statement")));
        under->present();
        // Presented and then hidden: open, but not visible.
        under->hide();
        auto *statement = new QPushButton(QStringLiteral("Statement"));
        router->pushPage(statement);
        // Pushing a page moves the focus onto it.
        QCOMPARE(QApplication::focusWidget(), statement);
        QTest::keyClick(statement, Qt::Key_Escape);
        // Escape pops "Statement" alone. The hidden sheet is not counted as an open sheet in front
        // of the page.
        QCOMPARE(router->depth(), 1);
        QVERIFY(under->isOpen());
        // done() closes the sheet that came back, before the test ends.
        under->done();
    }

    // A page waited for and then dropped, by go() (a sign-out goes the same way), by going to the
    // bottom location, or with the router: its waiter resumes once, with no result.
    void droppedPagesAnswerWithNoResult_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("go elsewhere") << "go";
        QTest::newRow("go to the bottom location") << "bottom";
        QTest::newRow("router closes") << "close";
    }
    void droppedPagesAnswerWithNoResult()
    {
        QFETCH(QString, how);
        // The router lives behind a unique_ptr so the "close" row can destroy it while a page is
        // waited for.
        auto r = std::make_unique<LabelRouter>();
        r->router.start(QStringLiteral("/a"));
        r->router.push(QStringLiteral("/b"));
        int resumed = 0;
        // Starts non-empty, so an empty optional afterwards proves the waiter resumed with no
        // result.
        std::optional<QVariant> answer = QVariant(QStringLiteral("unset"));
        auto waiter = [&]() -> QCoro::Task<> {
            answer = co_await r->router.pushPageForResult(new QLabel(QStringLiteral("preview")));
            ++resumed;
        };
        auto running = waiter();
        // Depth 3 is "/a", "/b" and the preview page pushed without a location.
        QCOMPARE(r->router.depth(), 3);
        if (how == u"go")
            r->router.go(QStringLiteral("/c"));
        else if (how == u"bottom")
            r->router.go(QStringLiteral("/a"));
        else
            r.reset();
        QCOMPARE(resumed, 1); // at once, without waiting for the event loop
        QVERIFY(!answer.has_value());
        // Only the rows that keep the router check depth. A pop on a single page and an event-loop
        // turn must not resume the waiter again.
        if (r) {
            QCOMPARE(r->router.depth(), 1);
            r->router.pop();
            QCoreApplication::processEvents();
        }
        QCOMPARE(resumed, 1);
    }

    // A page's sheets, dialogs and questions go with it, however it leaves: at once each is hidden
    // and takes no key, finishes nothing (no answer runs as if the user had given it) and is then
    // deleted, its waiters resuming once with no result. A sheet of the window itself stays, and
    // so does one of the page below while that page stays.
    void aPagesSheetsAndDialogsGoWithIt_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("belowStays");
        // The rows that keep "/a" on the stack expect its sheet to survive. "go" and "close"
        // remove that page.
        QTest::newRow("popped") << "pop" << true;
        QTest::newRow("route replaced") << "go" << false;
        QTest::newRow("back to the bottom location") << "bottom" << true;
        QTest::newRow("router closes") << "close" << false;
    }
    void aPagesSheetsAndDialogsGoWithIt()
    {
        QFETCH(QString, how);
        QFETCH(bool, belowStays);
        auto r = std::make_unique<LabelRouter>();
        r->router.resize(640, 480);
        // The router is shown so presented sheets are really visible before the page leaves.
        r->router.show();
        r->router.start(QStringLiteral("/a"));
        QWidget *below = r->router.currentPage();
        // A sheet of the bottom page, never presented. It lives or dies with that page.
        QPointer<BottomSheet> belowSheet = new BottomSheet(below, new QLabel(QStringLiteral("below")));
        r->router.push(QStringLiteral("/b"));
        QWidget *page = r->router.currentPage();
        // A sheet over the router itself belongs to no page, which is why page() is null for it
        // below.
        QPointer<BottomSheet> windowSheet = new BottomSheet(&r->router, new QLabel(QStringLiteral("window")));
        windowSheet->present();
        auto *field = new QLineEdit;
        QPointer<BottomSheet> sheet = new BottomSheet(page, field);
        sheet->present();
        // The spy must stay at zero. A page's sheet that leaves with its page does not count as
        // finishing.
        QSignalSpy finished(sheet.data(), &WindowOverlay::finished);
        int resumed = 0;
        // Starts at 7, so a nullopt after resumption proves no result was handed over.
        std::optional<int> result = 7;
        auto waiter = [&]() -> QCoro::Task<> {
            result = co_await WindowOverlay::waitForResult(sheet.data());
            ++resumed;
        };
        auto waiting = waiter();
        // A question asked from inside the sheet belongs to the sheet's page as well.
        auto asked = OverlayDialog::confirm(field, QStringLiteral("Discard your changes?"), QStringLiteral("Lost."),
                                            QStringLiteral("Discard"));
        QPointer<OverlayDialog> question = OverlayDialog::current(page);
        QVERIFY(question);
        QCOMPARE(question->page(), page);
        QCOMPARE(sheet->page(), page);
        QCOMPARE(belowSheet->page(), below);
        QVERIFY(!windowSheet->page());

        if (how == u"pop")
            QVERIFY(r->router.pop());
        else if (how == u"go")
            r->router.go(QStringLiteral("/c"));
        else if (how == u"bottom")
            r->router.go(QStringLiteral("/a"));
        else
            r.reset();
        if (r) {
            // Right after the page leaves, before any event-loop turn, the sheet and the question
            // are closed, hidden and disabled.
            QVERIFY(sheet && !sheet->isOpen() && sheet->isHidden() && !sheet->isEnabled());
            QVERIFY(question && !question->isOpen() && question->isHidden() && !question->isEnabled());
            // Typing into the field of the closed sheet changes nothing.
            QTest::keyClicks(field, QStringLiteral("500"));
            QCOMPARE(field->text(), QString());
            // With the page's overlays gone, the window's own sheet is topmost.
            QCOMPARE(WindowOverlay::topmost(&r->router), static_cast<WindowOverlay *>(windowSheet.data()));
        }
        QTRY_COMPARE(resumed, 1);
        QVERIFY(!result.has_value());
        // The confirm task finishes with a false answer, as if nothing had been confirmed.
        QVERIFY(!syncWait(std::move(asked)));
        // The objects are deleted later than they are closed, hence QTRY.
        QTRY_VERIFY(!sheet && !question);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(bool(belowSheet), belowStays);
        if (r) {
            QVERIFY(windowSheet && windowSheet->isOpen());
            windowSheet->done();
        }
        // An extra event-loop turn must not resume the waiter a second time.
        QCoreApplication::processEvents();
        QCOMPARE(resumed, 1);
    }

    // ---- the redirect guard ----
    void guard_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("loading");
        // Any word not listed here is a comma-separated list of permission keys, passed on to
        // apptest::session.
        QTest::addColumn<QString>("who"); // none, user, expired, blank, temporary, admin, superadmin or permission keys
        QTest::addColumn<QString>("expected"); // "" lets the location stand

        // While the session is still loading, every location goes to "/splash", signed in or not.
        QTest::newRow("loading: home") << "/home" << true << "admin"
                                       << "/splash";
        QTest::newRow("loading: login") << "/login" << true << "none"
                                        << "/splash";
        QTest::newRow("no session") << "/home" << false << "none"
                                    << "/login";
        QTest::newRow("no session stays on login") << "/login" << false << "none"
                                                   << "/login";
        QTest::newRow("expired token") << "/pos" << false << "expired"
                                       << "/login";
        QTest::newRow("blank token") << "/home" << false << "blank"
                                     << "/login";
        QTest::newRow("temporary password: home") << "/home" << false << "temporary"
                                                  << "/change-password";
        QTest::newRow("temporary password: pos") << "/pos" << false << "temporary"
                                                 << "/change-password";
        QTest::newRow("temporary password: login") << "/login" << false << "temporary"
                                                   << "/change-password";
        QTest::newRow("temporary password stays") << "/change-password" << false << "temporary"
                                                  << "";
        QTest::newRow("signed in: login") << "/login" << false << "user"
                                          << "/home";
        QTest::newRow("signed in: splash") << "/splash" << false << "user"
                                           << "/home";
        QTest::newRow("signed in: home") << "/home" << false << "user"
                                         << "";
        QTest::newRow("user: plain pos") << "/pos" << false << "user"
                                         << "";
        QTest::newRow("user: sale pos") << "/pos?voucherType=sale" << false << "user"
                                        << "";
        // The voucher type is compared without regard to case: "Purchase" and "PURCHASERETURN" are
        // both kept from a plain user.
        QTest::newRow("user: Purchase pos") << "/pos?voucherType=Purchase" << false << "user"
                                            << "/home";
        QTest::newRow("user: PURCHASERETURN pos") << "/pos?voucherType=PURCHASERETURN" << false << "user"
                                                  << "/home";
        QTest::newRow("user: sale return pos") << "/pos?returnMode=1" << false << "user"
                                               << "";
        // Of the finance entry modes, "payment" and "Adjust" are refused to a plain user, while
        // "refund" and the default receipt stand.
        QTest::newRow("user: payment entry") << "/finance/entry?mode=payment" << false << "user"
                                             << "/home";
        QTest::newRow("user: Adjust entry") << "/finance/entry?mode=Adjust" << false << "user"
                                            << "/home";
        QTest::newRow("user: refund entry") << "/finance/entry?mode=refund" << false << "user"
                                            << "";
        QTest::newRow("user: receipt entry") << "/finance/entry" << false << "user"
                                             << "";
        // Creditor and reference ledgers are refused. For dues only creditor is refused, and
        // "Reference" dues stand.
        QTest::newRow("user: creditor ledgers") << "/ledgers?type=Creditor" << false << "user"
                                                << "/home";
        QTest::newRow("user: reference ledgers") << "/ledgers?type=reference" << false << "user"
                                                 << "/home";
        QTest::newRow("user: customer ledgers") << "/ledgers" << false << "user"
                                                << "";
        QTest::newRow("user: creditor dues") << "/dues?type=creditor" << false << "user"
                                             << "/home";
        QTest::newRow("user: customer dues") << "/dues?type=Customer" << false << "user"
                                             << "";
        QTest::newRow("user: reference dues") << "/dues?type=Reference" << false << "user"
                                              << "";
        QTest::newRow("user: gst report") << "/gst-report" << false << "user"
                                          << "";
        QTest::newRow("user: cash bank") << "/cash-bank?entry=Withdraw" << false << "user"
                                         << "";
        // One row per admin-only location, each expected to send a plain user to "/home".
        for (const char *path :
             {"/purchase-report", "/bank-statement", "/expense-income", "/daily-closing",
              "/accounting-reports?tab=profit", "/reset-requests", "/profit-loss/bill", "/profit-loss/item"})
            QTest::newRow(qPrintable(QStringLiteral("user: %1").arg(QLatin1String(path)))) << path << false << "user"
                                                                                           << "/home";
        // A session holding only the "branch_compare" key still cannot reach the purchase report.
        QTest::newRow("branch_compare alone is no right") << "/purchase-report" << false << "branch_compare"
                                                          << "/home";
        QTest::newRow("admin: purchase report") << "/purchase-report" << false << "admin"
                                                << "";
        QTest::newRow("admin: purchase pos") << "/pos?voucherType=purchase" << false << "admin"
                                             << "";
        QTest::newRow("admin: reset requests") << "/reset-requests" << false << "admin"
                                               << "";
        QTest::newRow("accounting only: reports") << "/accounting-reports" << false << "accounting"
                                                  << "";
        // The "accounting" key opens the accounting reports but not the reset requests, which need
        // "reset_requests" or admin.
        QTest::newRow("accounting only: reset requests") << "/reset-requests" << false << "accounting"
                                                         << "/home";
        QTest::newRow("reset right: reset requests") << "/reset-requests" << false << "reset_requests"
                                                     << "";
    }

    void guard()
    {
        QFETCH(QString, location);
        QFETCH(bool, loading);
        QFETCH(QString, who);
        QFETCH(QString, expected);

        std::optional<Session> s;
        if (who == u"user")
            s = apptest::session();
        else if (who == u"admin")
            s = apptest::admin();
        else if (who == u"expired")
            s = apptest::expired(apptest::session());
        else if (who == u"blank") {
            s = apptest::session();
            // A token of spaces counts as blank, and the expected answer is "/login".
            s->accessToken = QStringLiteral("   ");
        } else if (who == u"temporary") {
            s = apptest::session();
            s->isDefaultPassword = true;
        } else if (who != u"none")
            s = apptest::session(who.split(u','));

        // guard is static and takes everything it judges as arguments, so no router or window is
        // needed here.
        const auto answer = BrookQValeAppState::guard(RouteLocation::parse(location), loading, s);
        // nullopt, which lets the location stand, is mapped to "" to match the rows' convention.
        QCOMPARE(answer.value_or(QString()), expected);
    }

    // ---- route parameters and defaults ----
    void routeParameters_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("values"); // what the builder hands its screen

        QTest::newRow("sale id") << "/sale/42" << QStringList{"id: 42"};
        // An id that is not a number reads as 0.
        QTest::newRow("sale id not a number") << "/sale/abc" << QStringList{"id: 0"};
        QTest::newRow("pos defaults") << "/pos"
                                      << QStringList{"editSaleId: none", "returnSaleId: none", "returnMode: false",
                                                     "voucherType: sale"};
        QTest::newRow("pos edit") << "/pos?editSaleId=12&voucherType=Purchase"
                                  << QStringList{"editSaleId: 12", "returnSaleId: none", "returnMode: false",
                                                 "voucherType: Purchase"};
        // An unreadable returnSaleId becomes none. returnMode is true for "1" and "true", and
        // "yes" leaves it false.
        QTest::newRow("pos return mode 1")
            << "/pos?returnMode=1&returnSaleId=x"
            << QStringList{"editSaleId: none", "returnSaleId: none", "returnMode: true", "voucherType: sale"};
        QTest::newRow("pos return mode true")
            << "/pos?returnMode=true&returnSaleId=9"
            << QStringList{"editSaleId: none", "returnSaleId: 9", "returnMode: true", "voucherType: sale"};
        QTest::newRow("pos return mode yes")
            << "/pos?returnMode=yes"
            << QStringList{"editSaleId: none", "returnSaleId: none", "returnMode: false", "voucherType: sale"};
        QTest::newRow("stock item with date")
            << "/stock-summary/item/5?to=2025-03-31" << QStringList{"id: 5", "to: 2025-03-31"};
        // The expected date is taken when the rows are built, as the route builder reads today's
        // date for a missing "to".
        QTest::newRow("stock item today")
            << "/stock-summary/item/x5"
            << QStringList{"id: 0", "to: " + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))};
        QTest::newRow("cash bank") << "/cash-bank" << QStringList{"entry: none"};
        QTest::newRow("cash bank entry") << "/cash-bank?entry=Deposite" << QStringList{"entry: Deposite"};
        QTest::newRow("accounting default tab") << "/accounting-reports" << QStringList{"tab: daybook"};
        QTest::newRow("accounting tab") << "/accounting-reports?tab=profit" << QStringList{"tab: profit"};
        QTest::newRow("gst defaults") << "/gst-report"
                                      << QStringList{"scope: sale", "search: ", "tab: summary", "from: none",
                                                     "to: none"};
        // Both dash and compact date forms are accepted, and the expected text is built through
        // the same DateTime::parseIso.
        QTest::newRow("gst given")
            << "/gst-report?scope=purchase&tab=invoices&from=2025-04-01&to=20250430&search=rice+bag"
            << QStringList{"scope: purchase", "search: rice bag", "tab: invoices",
                           "from: " + DateTime::parseIso(u"2025-04-01")->toIso(),
                           "to: " + DateTime::parseIso(u"20250430")->toIso()};
        // "April" and an empty "to" cannot be read, so both print "none". The other fields keep
        // their defaults.
        QTest::newRow("gst unreadable dates")
            << "/gst-report?from=April&to="
            << QStringList{"scope: sale", "search: ", "tab: summary", "from: none", "to: none"};
        QTest::newRow("finance entry default") << "/finance/entry" << QStringList{"mode: receipt"};
        QTest::newRow("finance entry") << "/finance/entry?mode=collect" << QStringList{"mode: collect"};
        QTest::newRow("ledgers default") << "/ledgers" << QStringList{"type: Customer"};
        QTest::newRow("ledgers creditor") << "/ledgers?type=Creditor" << QStringList{"type: Creditor"};
        QTest::newRow("dues default") << "/dues" << QStringList{"type: Customer"};
    }

    void routeParameters()
    {
        QFETCH(QString, location);
        QFETCH(QStringList, values);
        App app(apptest::admin());
        // matchRoute only matches. No page is built and the guard is not consulted.
        const std::optional<RouteMatch> m = app.router.matchRoute(location);
        QVERIFY(m);
        QCOMPARE(describe(*m), values);
    }

    void everyLocationHasItsScreen()
    {
        // An admin session, so the guard lets the admin-only locations in the list stand.
        App app(apptest::admin());
        const QStringList locations{"/home",
                                    "/change-password",
                                    "/reset-requests",
                                    "/sale/1",
                                    "/pos",
                                    "/sale-report",
                                    "/purchase-report",
                                    "/profit-loss/bill",
                                    "/profit-loss/item",
                                    "/stock-summary",
                                    "/stock-items",
                                    "/stock-summary/item/1",
                                    "/finance",
                                    "/cash-bank",
                                    "/bank-statement",
                                    "/expense-income",
                                    "/daily-closing",
                                    "/accounting-reports",
                                    "/gst-report",
                                    "/finance/entry",
                                    "/finance/report",
                                    "/ledgers",
                                    "/dues"};
        for (const QString &l : locations) {
            app.router.go(l);
            // The error page would mean no builder answered this location. The failure message
            // names it.
            QVERIFY2(app.router.currentPage()->objectName() != u"routeErrorPage", qPrintable(l));
            QVERIFY2(app.router.matchRoute(l).has_value(), qPrintable(l));
        }
        QVERIFY(app.router.matchRoute(QStringLiteral("/splash")));
        QVERIFY(app.router.matchRoute(QStringLiteral("/login")));
        // A location with no route must not match.
        QVERIFY(!app.router.matchRoute(QStringLiteral("/settings")));
    }

    // ---- the callbacks the builders hand out ----
    void homeCallbacks_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("expected");
        // Each row's index is the position of the matching entry in the calls array of
        // homeCallbacks, so the two lists must keep the same order.
        const char *rows[][2] = {
            {"onNewSale", "/pos"},
            {"onNewPurchase", "/pos?voucherType=purchase"},
            {"onSaleReturn", "/pos?returnMode=1"},
            {"onPurchaseReturn", "/pos?voucherType=purchasereturn"},
            {"onOpenSale", "/sale/77"},
            {"onSaleReport", "/sale-report"},
            {"onPurchaseReport", "/purchase-report"},
            {"onStockSummary", "/stock-summary"},
            {"onProductList", "/stock-items"},
            {"onBillProfitLoss", "/profit-loss/bill"},
            {"onItemProfitLoss", "/profit-loss/item"},
            {"onFinance report", "/finance/report"},
            {"onFinance collect", "/finance/entry?mode=collect"},
            {"onCashBank", "/cash-bank"},
            {"onCashBankEntry", "/cash-bank?entry=Contra"},
            {"onBankStatement", "/bank-statement"},
            {"onExpenseIncome", "/expense-income"},
            {"onAccountingReports", "/accounting-reports?tab=profit"},
            {"onGstReport", "/gst-report"},
            {"onLedgers", "/ledgers?type=Creditor"},
            {"onDues", "/dues?type=Customer"},
            {"onResetRequests", "/reset-requests"},
            {"onDailyClosing", "/daily-closing"},
        };
        int i = 0;
        for (const auto &row : rows)
            QTest::newRow(row[0]) << i++ << QString::fromLatin1(row[1]);
    }

    void homeCallbacks()
    {
        QFETCH(int, which);
        QFETCH(QString, expected);
        App app(apptest::admin());
        // Every callback is expected to push exactly one location onto "/home".
        app.router.go(QStringLiteral("/home"));
        const HomeCallbacks c = app.context().homeCallbacks();
        // Callbacks that take arguments are wrapped so every entry is a plain void call.
        const std::function<void()> calls[] = {
            c.onNewSale,
            c.onNewPurchase,
            c.onSaleReturn,
            c.onPurchaseReturn,
            [&] { c.onOpenSale(77); },
            c.onSaleReport,
            c.onPurchaseReport,
            c.onStockSummary,
            c.onProductList,
            c.onBillProfitLoss,
            c.onItemProfitLoss,
            [&] { c.onFinance(QStringLiteral("report")); },
            [&] { c.onFinance(QStringLiteral("collect")); },
            c.onCashBank,
            [&] { c.onCashBankEntry(QStringLiteral("Contra")); },
            c.onBankStatement,
            c.onExpenseIncome,
            [&] { c.onAccountingReports(QStringLiteral("profit")); },
            c.onGstReport,
            [&] { c.onLedgers(QStringLiteral("Creditor")); },
            [&] { c.onDues(QStringLiteral("Customer")); },
            c.onResetRequests,
            c.onDailyClosing,
        };
        calls[which]();
        QCOMPARE(app.router.stackLocations(), (QStringList{"/home", expected}));
    }

    void financeAndAccountingCallbacks()
    {
        App app(apptest::admin());
        // One context serves every case. Its callbacks keep navigating the same router across the
        // go() calls.
        const AppRouteContext ctx = app.context();
        const FinanceHomeCallbacks f = ctx.financeCallbacks();
        const AccountingReportsCallbacks a = ctx.accountingCallbacks();
        const QList<QPair<std::function<void()>, QString>> cases{
            {[&] { f.openEntry(QStringLiteral("payment")); }, "/finance/entry?mode=payment"},
            {f.openPaymentReport, "/finance/report"},
            {f.openCashBank, "/cash-bank"},
            {f.openBankStatement, "/bank-statement"},
            {f.openExpenseIncome, "/expense-income"},
            {f.openDailyClosing, "/daily-closing"},
            {[&] { f.openAccountingReports(QStringLiteral("daybook")); }, "/accounting-reports?tab=daybook"},
            {f.openGstReport, "/gst-report"},
            {[&] { a.openSale(5); }, "/sale/5"},
            {[&] { a.openDues(QStringLiteral("Creditor")); }, "/dues?type=Creditor"},
            {a.openCashBank, "/cash-bank"},
            {[&] { a.openSaleReport(QStringLiteral("purchase")); }, "/purchase-report"},
            {[&] { a.openSaleReport(QStringLiteral("Purchase")); }, "/sale-report"},
            {a.openGstReport, "/gst-report"},
        };
        for (const auto &[call, expected] : cases) {
            // Each case starts from "/finance", so one case's location never leaks into the next.
            app.router.go(QStringLiteral("/finance"));
            call();
            QCOMPARE(app.router.location(), expected);
        }
    }

    void gstReportLocation()
    {
        const QDate from(2025, 4, 1), to(2025, 4, 30);
        // The query comes out in the order scope, tab, from, to, search. Spaces become '+' and '&'
        // becomes "%26".
        QCOMPARE(navigation::gstReportLocation({QStringLiteral("sale"), from, to, QStringLiteral("rice bag & oil"),
                                                std::nullopt},
                                               QStringLiteral("summary")),
                 QStringLiteral(
                     "/gst-report?scope=sale&tab=summary&from=2025-04-01&to=2025-04-30&search=rice+bag+%26+oil"));
        // With the fifth field set to "hsn", it overrides the "invoices" tab argument, and an
        // empty search is left out.
        QCOMPARE(navigation::gstReportLocation({QStringLiteral("purchase"), from, to, QString(), QStringLiteral("hsn")},
                                               QStringLiteral("invoices")),
                 QStringLiteral("/gst-report?scope=purchase&tab=hsn&from=2025-04-01&to=2025-04-30"));

        // The sale detail's callback defaults to the invoices tab, and the report reads the search back.
        App app(apptest::admin());
        app.router.go(QStringLiteral("/sale/3"));
        // openGstReport takes the default tab and returns a callable that receives the filter. The
        // filter's nullopt keeps "invoices".
        app.context().openGstReport(QStringLiteral("invoices"))(
            {QStringLiteral("sale"), from, to, QStringLiteral("a b"), std::nullopt});
        QCOMPARE(app.router.location(),
                 QStringLiteral("/gst-report?scope=sale&tab=invoices&from=2025-04-01&to=2025-04-30&search=a+b"));
        // The written location is read back through describe(), so "search=a+b" decodes to "a b".
        QVERIFY(describe(*app.router.matchRoute(app.router.location())).contains(QStringLiteral("search: a b")));
    }

    void posBack()
    {
        App app(apptest::admin());
        app.router.go(QStringLiteral("/sale-report"));
        app.router.push(QStringLiteral("/sale/9"));
        app.router.push(QStringLiteral("/pos?editSaleId=9"));
        // Editing a sale, back pops to the sale it came from and leaves "/sale-report" under it.
        app.context().posBack(routeargs::pos(*app.router.matchRoute(app.router.location())))();
        QCOMPARE(app.router.stackLocations(), (QStringList{"/sale-report", "/sale/9"}));

        app.router.push(QStringLiteral("/pos"));
        app.context().posBack(routeargs::pos(*app.router.matchRoute(app.router.location())))();
        // A plain "/pos" with no sale to return to goes back to "/home", which replaces the whole
        // stack.
        QCOMPARE(app.router.stackLocations(), QStringList{"/home"});
    }

    void adminLocationsAreTurnedAwayOnPush()
    {
        App app(apptest::session());
        app.router.go(QStringLiteral("/home"));
        // A plain user's push to the purchase screen is turned to "/home". That is already shown,
        // so the stack stays unchanged.
        app.context().homeCallbacks().onNewPurchase();
        QCOMPARE(app.router.stackLocations(), QStringList{"/home"});
        app.context().homeCallbacks().onNewSale();
        // The sale screen is open to a plain user, so this push lands on top of "/home".
        QCOMPARE(app.router.stackLocations(), (QStringList{"/home", "/pos"}));
    }
};

// Builds the application object these widget tests need and runs every test slot in TestAppShell.
QTEST_MAIN(TestAppShell)
#include "tst_app_shell.moc"
