/*
 * Drives the sign-in, reset-request, change-password and splash code through Qt Test against a
 * FakePosServer, then checks both what the screens show and which requests reached the server. App
 * builds the whole routed application from "/splash" and waits for the session load, while
 * LoginOnly builds a lone LoginScreen whose sign-in callback only records what it is handed. The
 * button and input helpers search the whole top-level window, so they also find widgets in sheets
 * and dialogs. PosApi's access token is process-wide, so init clears it before each test. Many
 * tests end with waitForClientIdle and a request count, so a request still in flight cannot slip
 * past the check.
 */
#include "client_idle.h"
#include "../app/app_test_support.h"
#include "core/platform/app_config.h"
#include "app/app_routes.h"
#include "core/api/pos_api.h"
#include "fake_pos_server.h"
#include "sheet_ways_out.h"
#include "features/auth/auth_states.h"
#include "features/auth/change_password_screen.h"
#include "features/auth/login_screen.h"
#include "features/splash/splash_screen.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_field.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Starts from the stock test session's JSON and overrides three fields: isDefaultPassword becomes
// the argument, the token becomes "fresh-token" and the expiry becomes null. A true argument is
// what sends the full app to "/change-password" in signInLeadsOn.
Json loginReply(bool temporary = false)
{
    Json s = apptest::session().toJson();
    s["isDefaultPassword"] = temporary;
    s["accessToken"] = "fresh-token";
    s["accessTokenExpiresUtc"] = nullptr;
    return s;
}

// The visible button with this accessible name.
QPushButton *button(QWidget *root, const QString &name)
{
    // Searches from root's top-level window rather than root itself, so buttons in overlays
    // parented elsewhere in the window are found; hidden copies with the same accessible name are
    // skipped, and the first visible match wins.
    for (auto *b : root->window()->findChildren<QPushButton *>()) {
        if (b->accessibleName() == name && b->isVisible())
            return b;
    }
    // No visible match gives null, so callers that click the result depend on the name being
    // right.
    return nullptr;
}

// Matches on the object name, which the screens set to the field's label, and takes the first
// visible QLineEdit in the window; otherwise it returns null.
QLineEdit *input(QWidget *root, const QString &label)
{
    for (auto *e : root->window()->findChildren<QLineEdit *>(label)) {
        if (e->isVisible())
            return e;
    }
    return nullptr;
}

QString snackText(QWidget *w)
{
    // When no snack bar is showing this returns an empty string instead of dereferencing null, so
    // QTRY_COMPARE can keep polling until the message appears.
    SnackBar *bar = SnackBar::current(w);
    return bar ? bar->text() : QString();
}

// The whole application on a fake server, shown on the sign-in screen.
struct App
{
    // Members are built in declaration order: server exists before the constructor reads its
    // baseUrl, and window exists before router is parented to it, so window deletes router when
    // App is destroyed.
    FakePosServer server;
    apptest::Root root;
    QWidget window;
    // Parented to window, so no separate delete is needed.
    Router *router = new Router(&window);

    App()
    {
        // The base URL goes into the preferences before the routes are registered and the session
        // is loaded, so every request the app makes reaches the fake server.
        root.prefs->setString(QStringLiteral("baseUrl"), server.baseUrl());
        root.state->setRouter(router);
        registerAppRoutes(*router, *root.state);
        window.resize(1000, 700);
        router->resize(1000, 700);
        window.show();
        // The router starts on the splash page; loadSession is then awaited synchronously so the
        // constructor returns after the startup decision has run.
        router->start(QStringLiteral("/splash"));
        syncWait(root.state->loadSession());
    }
    // qobject_cast yields null whenever the current page is not a LoginScreen, which lets tests
    // assert on it or poll it with QTRY_VERIFY.
    LoginScreen *login() const { return qobject_cast<LoginScreen *>(router->currentPage()); }
};

// A lone LoginScreen with no app state behind it: signedIn collects every (session, URL) pair the
// screen hands over, and launcher records the links it is asked to open.
struct LoginOnly
{
    FakePosServer server;
    // Shared with the screen, so the test can read opened and set canOpenLinks after the screen
    // was built.
    std::shared_ptr<FakeUrlLauncher> launcher = std::make_shared<FakeUrlLauncher>();
    QList<QPair<Session, QString>> signedIn;
    // Declared last so that server, launcher and signedIn already exist when the screen's
    // constructor captures them, and the screen is destroyed first.
    LoginScreen screen;

    // The base URL is padded with a leading space and a trailing "/ " so the tests can check that
    // the screen trims what it is given: sendsTheSignIn expects exactly baseUrl + "/".
    LoginOnly()
        : screen(
            QStringLiteral(" ") + server.baseUrl() + QStringLiteral("/ "),
            [this](Session s, QString url) -> QCoro::Task<> {
                // The callback records the pair and finishes at once, so the sign-in is complete
                // as soon as the reply has been handled.
                signedIn.append({s, url});
                co_return;
            },
            launcher)
    {
        screen.resize(1000, 700);
        screen.show();
    }
};

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name, and init runs before every test.
class TestAuthScreens : public QObject
{
    Q_OBJECT

private slots:
    // The access token is static state on PosApi; clearing it stops a token from one test's
    // sign-in from showing up in the next test's checks.
    void init() { PosApi::setAccessToken(QString()); }

    // ---- sign-in ----
    void emptyFieldsSendNothing()
    {
        // Clicking with both fields empty must mark both fields and send nothing.
        LoginOnly t;
        QTest::mouseClick(button(&t.screen, QStringLiteral("Sign in")), Qt::LeftButton);
        QCOMPARE(t.screen.emailField()->error(), QStringLiteral("Email is required"));
        QCOMPARE(t.screen.passwordField()->error(), QStringLiteral("Password is required"));
        // Waiting for the client to go idle before counting makes sure no request was still on its
        // way.
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.server.requests().size(), 0);

        // Blanks alone are no e-mail, but they are a password.
        QTest::keyClicks(input(&t.screen, QStringLiteral("Email address")), QStringLiteral("   "));
        // The email of three blanks is trimmed to nothing and fails, while the two-blank password
        // passes; the one failing field is still enough to hold the request back.
        QTest::keyClicks(input(&t.screen, QStringLiteral("Password")), QStringLiteral("  "));
        QTest::mouseClick(button(&t.screen, QStringLiteral("Sign in")), Qt::LeftButton);
        QCOMPARE(t.screen.emailField()->error(), QStringLiteral("Email is required"));
        QCOMPARE(t.screen.passwordField()->error(), QString());
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.server.requests().size(), 0);
    }

    void sendsTheSignIn()
    {
        LoginOnly t;
        // The fake server answers the login route with the stock reply; no delay is given, so the
        // test only waits for the callback.
        t.server.onJson("POST", "/api/pos/login", loginReply());
        // The leading and trailing blanks in the email are checked below to be trimmed away, while
        // the password's blanks are sent exactly as typed.
        QTest::keyClicks(input(&t.screen, QStringLiteral("Email address")), QStringLiteral("  asha@vale.example "));
        QTest::keyClicks(input(&t.screen, QStringLiteral("Password")), QStringLiteral(" pass word "));
        QTest::mouseClick(button(&t.screen, QStringLiteral("Sign in")), Qt::LeftButton);
        QTRY_COMPARE(t.signedIn.size(), 1);
        const StubRequest r = t.server.lastTo(QStringLiteral("/api/pos/login"), "POST");
        // The body carries the trimmed email and the password unchanged, spaces included.
        QCOMPARE(FakePosServer::bodyJson(r), (Json{{"email", "asha@vale.example"}, {"password", " pass word "}}));
        // The address handed in, trimmed; the request layer drops its trailing slash.
        QCOMPARE(t.signedIn[0].second, t.server.baseUrl() + QStringLiteral("/"));
        QCOMPARE(t.signedIn[0].first.accessToken, QStringLiteral("fresh-token"));
        // The busy state clears once the callback has finished.
        QTRY_VERIFY(!t.screen.isBusy());
    }

    void showsARejection()
    {
        LoginOnly t;
        // A 401 whose JSON carries a message; the screen shows that message in an error-styled
        // snack bar.
        t.server.onJson("POST", "/api/pos/login", {{"message", "Invalid email or password"}}, 401);
        t.screen.emailField()->setText(QStringLiteral("asha@vale.example"));
        t.screen.passwordField()->setText(QStringLiteral("wrong"));
        QTest::mouseClick(button(&t.screen, QStringLiteral("Sign in")), Qt::LeftButton);
        QTRY_COMPARE(snackText(&t.screen), QStringLiteral("Invalid email or password"));
        QCOMPARE(SnackBar::current(&t.screen)->style(), SnackBar::Error);
        // After a refusal the form is usable again, and both fields keep what was typed so the
        // user can correct them.
        QTRY_VERIFY(!t.screen.isBusy());
        QVERIFY(t.screen.signInButton()->isEnabled());
        QCOMPARE(t.screen.emailField()->text(), QStringLiteral("asha@vale.example"));
        QCOMPARE(t.screen.passwordField()->text(), QStringLiteral("wrong"));
        QVERIFY(t.signedIn.isEmpty());
    }

    void enterSignsInOnce()
    {
        LoginOnly t;
        // The extra arguments to onJson come after the status; the test depends on the screen
        // still being busy when the second Return is pressed.
        t.server.onJson("POST", "/api/pos/login", loginReply(), 200, 400);
        t.screen.emailField()->setText(QStringLiteral("asha@vale.example"));
        QLineEdit *password = input(&t.screen, QStringLiteral("Password"));
        QTest::keyClicks(password, QStringLiteral("secret1"));
        // Return in the password field submits the form just as the button does, and the form goes
        // busy at once.
        QTest::keyClick(password, Qt::Key_Return);
        QVERIFY(t.screen.isBusy());
        QVERIFY(!t.screen.signInButton()->isEnabled());
        // A second Return while busy must not start another sign-in; countTo below confirms that
        // exactly one request reached the route.
        QTest::keyClick(password, Qt::Key_Return);
        QTRY_COMPARE(t.signedIn.size(), 1);
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.server.countTo(QStringLiteral("/api/pos/login")), 1);
    }

    void signInLeadsOn_data()
    {
        // Each row pairs the isDefaultPassword flag in the reply with the route the app must land
        // on.
        QTest::addColumn<bool>("temporary");
        QTest::addColumn<QString>("expected");
        QTest::newRow("home") << false << "/home";
        QTest::newRow("temporary password") << true << "/change-password";
    }

    void signInLeadsOn()
    {
        QFETCH(bool, temporary);
        QFETCH(QString, expected);
        // The full app is used here because the route after sign-in comes from the app state, not
        // from the screen.
        App app;
        app.server.onJson("POST", "/api/pos/login", loginReply(temporary));
        QVERIFY(app.login());
        QTest::keyClicks(input(app.router, QStringLiteral("Email address")), QStringLiteral("asha@vale.example"));
        QTest::keyClicks(input(app.router, QStringLiteral("Password")), QStringLiteral("secret1"));
        QTest::mouseClick(button(app.router, QStringLiteral("Sign in")), Qt::LeftButton);
        QTRY_COMPARE(app.router->location(), expected);
        // After success the token is kept in the secret store and the base URL stays in the
        // preferences.
        QCOMPARE(app.root.storedToken(), std::optional<QString>(QStringLiteral("fresh-token")));
        QCOMPARE(app.root.prefs->getString(QStringLiteral("baseUrl")), std::optional<QString>(app.server.baseUrl()));
    }

    // A desktop whose keyring cannot keep the token (none, locked, a cancelled or unanswered
    // prompt): the user still signs in, for this run only, and is told so; nothing is stored.
    void signInWithoutAKeyring_data()
    {
        // "fails" true makes the secret-store write fail at once; false holds the write for 60000
        // ms, and the 200 ms store timeout below makes the app give up on it.
        QTest::addColumn<bool>("fails");
        QTest::newRow("store refuses the write") << true;
        QTest::newRow("store never answers") << false;
    }
    void signInWithoutAKeyring()
    {
        QFETCH(bool, fails);
        App app;
        app.server.onJson("POST", "/api/pos/login", loginReply());
        app.root.fakes.secrets->failWrites = fails;
        app.root.fakes.secrets->writeDelayMs = fails ? 0 : 60000;
        // The timeout is far below the held write's delay, so for the "never answers" row sign-in
        // goes on after about 200 ms.
        app.root.state->setSecretStoreTimeoutMs(200);
        // A session that an earlier run kept must not come back in place of this one.
        app.root.prefs->setString(QStringLiteral("session"), QStringLiteral("{\"userName\":\"Old\"}"));
        app.login()->emailField()->setText(QStringLiteral("asha@vale.example"));
        app.login()->passwordField()->setText(QStringLiteral("secret1"));
        QTest::mouseClick(button(app.router, QStringLiteral("Sign in")), Qt::LeftButton);
        QTRY_COMPARE(app.router->location(), QStringLiteral("/home"));
        // The user is told by a snack that the session lives only for this run.
        QCOMPARE(snackText(app.router), BrookQValeAppState::inMemoryOnlyNotice());
        QVERIFY(app.root.state->isSessionInMemoryOnly());
        QCOMPARE(PosApi::accessToken(), QStringLiteral("fresh-token"));

        // Nothing in the clear: no token anywhere among the preferences, and no "session".
        QVERIFY(!app.root.prefs->contains(QStringLiteral("session")));
        // Every preference value is searched for the token, and a failure names the offending key.
        for (auto it = app.root.prefs->values().cbegin(); it != app.root.prefs->values().cend(); ++it)
            QVERIFY2(!it.value().toString().contains(QStringLiteral("fresh-token")), qPrintable(it.key()));
        QCOMPARE(app.root.prefs->getString(QStringLiteral("baseUrl")), std::optional<QString>(app.server.baseUrl()));

        // The next start shows the sign-in screen.
        BrookQValeAppState restarted(*app.root.prefs, app.root.fakes.platform());
        restarted.setMinimumSplashMs(0);
        QWidget window;
        Router router(&window);
        restarted.setRouter(&router);
        registerAppRoutes(router, restarted);
        router.start(QStringLiteral("/splash"));
        syncWait(restarted.loadSession());
        // With nothing kept, the restarted app opens on sign-in and has no session.
        QCOMPARE(router.location(), QStringLiteral("/login"));
        QCOMPARE(restarted.session(), std::nullopt);

        // Signing out does not wait on the store that kept nothing.
        app.root.fakes.secrets->failRemoves = true;
        syncWait(app.root.state->logout(), 2000);
        QCOMPARE(app.router->location(), QStringLiteral("/login"));
        QVERIFY(!app.root.state->isSessionInMemoryOnly());
        QCOMPARE(PosApi::accessToken(), QString());

        // The prompt nobody answered closes with the test, so its write does not outlive it.
        app.root.fakes.secrets->answerWaitingWrites();
        QTRY_COMPARE(app.root.fakes.secrets->waitingWrites(), 0);
    }

    // Sign-in opens with the focus in the e-mail field (not on the presentation's first link);
    // Tab goes on to the password.
    void opensOnTheEmail_data()
    {
        // Widths are set against LoginScreen::wideBreakpoint; layoutSwitchKeepsWhatWasTyped shows
        // that 900 is wide and 899 is narrow.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("inTheApp");
        QTest::newRow("wide") << 1000 << false;
        QTest::newRow("narrow") << 700 << false;
        QTest::newRow("in the app") << 1000 << true;
    }
    void opensOnTheEmail()
    {
        QFETCH(int, width);
        QFETCH(bool, inTheApp);
        // Only one of the two fixtures is built, depending on the row; the unique_ptrs keep both
        // paths in one body and free the fixture at the end.
        std::unique_ptr<LoginOnly> only;
        std::unique_ptr<App> app;
        LoginScreen *screen = nullptr;
        if (inTheApp) {
            app = std::make_unique<App>();
            // Polled because the app may reach the sign-in page only after the splash.
            QTRY_VERIFY(app->login());
            screen = app->login();
        } else {
            only = std::make_unique<LoginOnly>();
            only->screen.resize(width, 700);
            screen = &only->screen;
        }
        QCOMPARE(screen->isWideLayout(), width >= LoginScreen::wideBreakpoint);
        QTRY_VERIFY(screen->emailField()->input()->hasFocus());
        // Typing into whatever widget has focus, rather than into the field itself, proves where
        // the focus really is.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("asha@vale.example"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(screen->passwordField()->input()->hasFocus());
        QCOMPARE(screen->emailField()->text(), QStringLiteral("asha@vale.example"));
    }

    void layoutSwitchKeepsWhatWasTyped()
    {
        LoginOnly t;
        // The sign-in is answered with status 200; the test then needs the form still busy during
        // the resize.
        t.server.onJson("POST", "/api/pos/login", loginReply(), 200, 600);
        QVERIFY(t.screen.isWideLayout());
        QTest::keyClicks(input(&t.screen, QStringLiteral("Email address")), QStringLiteral("asha@vale.example"));
        QTest::keyClicks(input(&t.screen, QStringLiteral("Password")), QStringLiteral("secret1"));
        QTest::mouseClick(button(&t.screen, QStringLiteral("Sign in")), Qt::LeftButton);
        QVERIFY(t.screen.isBusy());

        // Going below the breakpoint rebuilds the layout while the request is out; the busy state,
        // typed text and password masking must all carry over.
        t.screen.resize(800, 700);
        QVERIFY(!t.screen.isWideLayout());
        QVERIFY(t.screen.signInButton()->isBusy());
        // The narrow layout's button carries the accessible name "Sign In", which differs in case
        // from the "Sign in" looked up in the wide layout.
        QCOMPARE(t.screen.signInButton()->accessibleName(), QStringLiteral("Sign In"));
        QCOMPARE(input(&t.screen, QStringLiteral("Email address"))->text(), QStringLiteral("asha@vale.example"));
        QCOMPARE(input(&t.screen, QStringLiteral("Password"))->text(), QStringLiteral("secret1"));
        QVERIFY(input(&t.screen, QStringLiteral("Password"))->echoMode() == QLineEdit::Password);
        QTRY_VERIFY(!t.screen.isBusy());

        // The boundary case: 899 stays narrow and 900 switches to wide, and the email survives the
        // switch back.
        t.screen.resize(899, 700);
        QVERIFY(!t.screen.isWideLayout());
        t.screen.resize(900, 700);
        QVERIFY(t.screen.isWideLayout());
        QCOMPARE(input(&t.screen, QStringLiteral("Email address"))->text(), QStringLiteral("asha@vale.example"));
    }

    void resetRequestSheet()
    {
        LoginOnly t;
        // The email typed on the sign-in form opens the sheet prefilled and trimmed.
        t.screen.emailField()->setText(QStringLiteral("  asha@vale.example "));
        QTest::mouseClick(button(&t.screen, QStringLiteral("Forgot password?")), Qt::LeftButton);
        BottomSheet *sheet = BottomSheet::current(&t.screen);
        QVERIFY(sheet);
        auto *email = sheet->findChild<QLineEdit *>(QStringLiteral("Your Email"));
        auto *phone = sheet->findChild<QLineEdit *>(QStringLiteral("WhatsApp Number"));
        auto *send = sheet->findChild<QPushButton *>(QStringLiteral("Send Reset Request"));
        QCOMPARE(email->text(), QStringLiteral("asha@vale.example"));
        QCOMPARE(phone->placeholderText(), QStringLiteral("9876543210"));

        // Each field's error label is found by object name: the field label followed by " error".
        auto errorOf = [sheet](const QString &label) {
            return sheet->findChild<QLabel *>(label + QStringLiteral(" error"))->text();
        };
        email->clear();
        // "98765 432" is nine characters, so it fails the phone check, while the cleared email
        // gets "Required".
        QTest::keyClicks(phone, QStringLiteral("98765 432"));
        QTest::mouseClick(send, Qt::LeftButton);
        QCOMPARE(errorOf(QStringLiteral("Your Email")), QStringLiteral("Required"));
        QCOMPARE(errorOf(QStringLiteral("WhatsApp Number")), QStringLiteral("Enter valid phone"));

        // A rejection keeps the sheet open with what was typed.
        t.server.enqueueJson("POST", "/api/pos/request-password-reset", {{"message", "Unknown e-mail"}}, 404);
        t.server.onJson("POST", "/api/pos/request-password-reset", {{"message", "sent"}});
        // The email field was cleared above, so this types it with a leading blank, and the
        // request body is expected trimmed.
        QTest::keyClicks(email, QStringLiteral(" asha@vale.example"));
        // Trimmed, "+919876543" is ten characters, so it passes even though it has a plus sign and
        // only nine digits.
        phone->setText(QStringLiteral(" +919876543 ")); // ten characters of any kind once trimmed
        QTest::mouseClick(send, Qt::LeftButton);
        QCOMPARE(errorOf(QStringLiteral("WhatsApp Number")), QString());
        QTRY_COMPARE(snackText(&t.screen), QStringLiteral("Unknown e-mail"));
        QVERIFY(sheet->isOpen());
        QTRY_VERIFY(send->isEnabled());
        QCOMPARE(FakePosServer::bodyJson(t.server.lastTo(QStringLiteral("/api/pos/request-password-reset"))),
                 (Json{{"email", "asha@vale.example"}, {"phone", "+919876543"}}));

        // A QPointer goes null if the sheet deletes itself on closing, so the check below holds
        // whether the sheet closes or is destroyed.
        QPointer<BottomSheet> open(sheet);
        QTest::mouseClick(send, Qt::LeftButton);
        QTRY_VERIFY(!open || !open->isOpen());
        QCOMPARE(snackText(&t.screen),
                 QStringLiteral("Request sent! Admin will share your new password via WhatsApp."));
        // Two requests in all: the refused one and the accepted one; the invalid first click sent
        // none.
        QCOMPARE(t.server.countTo(QStringLiteral("/api/pos/request-password-reset")), 2);
    }

    void closingTheSheetSendsNothing()
    {
        LoginOnly t;
        QTest::mouseClick(button(&t.screen, QStringLiteral("Forgot password?")), Qt::LeftButton);
        BottomSheet *sheet = BottomSheet::current(&t.screen);
        // Escape from a sheet where nothing was typed closes it without asking.
        QTest::keyClick(sheet->findChild<QLineEdit *>(QStringLiteral("Your Email")), Qt::Key_Escape);
        QVERIFY(!sheet->isOpen());
        QTest::mouseClick(button(&t.screen, QStringLiteral("Forgot password?")), Qt::LeftButton);
        sheet = BottomSheet::current(&t.screen);
        // Point (5, 5) of the sheet widget lies on the scrim, so this is a click beside the sheet
        // rather than inside it.
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(5, 5)); // on the scrim, above the sheet
        QVERIFY(!sheet->isOpen());
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.server.requests().size(), 0);
    }

    // The e-mail the sheet opens with comes from the sign-in form: only what is typed in the sheet
    // asks before Escape or a click beside drops it.
    void resetSheetAsksOnlyForWhatWasTypedInIt_data()
    {
        // Each row gives a way of leaving, the field to type into, the text to append, and whether
        // the discard question must appear.
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asks");
        // The same three cases run for each of the two ways of leaving.
        for (const char *way : {"Escape", "click beside"}) {
            const QString w = QString::fromLatin1(way);
            QTest::addRow("%s, the sign-in e-mail alone", way)
                << w << QStringLiteral("Your Email") << QString() << false;
            QTest::addRow("%s, e-mail changed", way)
                << w << QStringLiteral("Your Email") << QStringLiteral("x") << true;
            QTest::addRow("%s, number typed", way)
                << w << QStringLiteral("WhatsApp Number") << QStringLiteral("98") << true;
        }
    }
    void resetSheetAsksOnlyForWhatWasTypedInIt()
    {
        QFETCH(QString, way);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, asks);
        LoginOnly t;
        t.screen.emailField()->setText(QStringLiteral("asha@vale.example"));
        QTest::mouseClick(button(&t.screen, QStringLiteral("Forgot password?")), Qt::LeftButton);
        QPointer<BottomSheet> sheet = BottomSheet::current(&t.screen);
        QVERIFY(sheet);
        auto *input = sheet->findChild<QLineEdit *>(field);
        // Focus plus end(false) puts the cursor after any prefilled text without selecting it, so
        // typing appends instead of replacing.
        input->setFocus();
        input->end(false);
        QTest::keyClicks(input, typed);
        const QString text = input->text();

        // leaveSheet applies the row's way of leaving and reports whether it could.
        QVERIFY(leaveSheet(sheet, way));
        OverlayDialog *asked = OverlayDialog::current(&t.screen);
        if (!asks) {
            QVERIFY(!asked);
            QVERIFY(!sheet || !sheet->isOpen());
        } else {
            QVERIFY(asked);
            QCOMPARE(asked->titleLabel()->text(), QStringLiteral("Discard your changes?"));
            // Choosing to keep editing closes the question and leaves the sheet open with the text
            // exactly as it was.
            asked->findChild<QPushButton *>(QStringLiteral("Keep editing"))->click();
            QTRY_VERIFY(!OverlayDialog::current(&t.screen));
            QVERIFY(sheet->isOpen());
            QCOMPARE(input->text(), text);
        }
        // Neither leaving nor keeping editing may send a reset request.
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.server.requests().size(), 0);
    }

    // While the request is on its way, Escape and a click beside neither ask nor close: sent, the
    // sheet closes as sent; refused, it stays with the message and what was typed, and leaving
    // it then asks.
    void resetSheetHoldsWhileItsRequestIsOnItsWay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("status");
        for (const char *way : {"Escape", "click beside"}) {
            QTest::addRow("%s, sent", way) << QString::fromLatin1(way) << 200;
            QTest::addRow("%s, refused", way) << QString::fromLatin1(way) << 404;
        }
    }
    void resetSheetHoldsWhileItsRequestIsOnItsWay()
    {
        QFETCH(QString, way);
        QFETCH(int, status);
        LoginOnly t;
        // The reply comes after kLateReplyMs, with a message chosen by status, so the request is
        // still out while the test tries to leave.
        t.server.on("POST", "/api/pos/request-password-reset",
                    jsonReply(Json{{"message", status == 200 ? "sent" : "Unknown e-mail"}}, status, kLateReplyMs));
        QTest::mouseClick(button(&t.screen, QStringLiteral("Forgot password?")), Qt::LeftButton);
        QPointer<BottomSheet> sheet = BottomSheet::current(&t.screen);
        QVERIFY(sheet);
        auto *email = sheet->findChild<QLineEdit *>(QStringLiteral("Your Email"));
        auto *phone = sheet->findChild<QLineEdit *>(QStringLiteral("WhatsApp Number"));
        QTest::keyClicks(email, QStringLiteral("asha@vale.example"));
        QTest::keyClicks(phone, QStringLiteral("9876543210"));
        QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("Send Reset Request")), Qt::LeftButton);
        // Waits until the request has reached the server, so the leaving below happens while it is
        // truly in flight.
        QVERIFY(t.server.waitForRequests(QStringLiteral("/api/pos/request-password-reset")));

        // While the request is out, leaving neither asks nor closes.
        QVERIFY(leaveSheet(sheet, way));
        QVERIFY(!OverlayDialog::current(&t.screen));
        QVERIFY(sheet && sheet->isOpen());
        if (status == 200) {
            QTRY_VERIFY(!sheet || !sheet->isOpen());
            QCOMPARE(snackText(&t.screen),
                     QStringLiteral("Request sent! Admin will share your new password via WhatsApp."));
        } else {
            QTRY_COMPARE(snackText(&t.screen), QStringLiteral("Unknown e-mail"));
            QVERIFY(sheet && sheet->isOpen());
            QCOMPARE(phone->text(), QStringLiteral("9876543210"));
            // After the refusal the sheet holds typed fields, so leaving now asks; Discard closes
            // the sheet.
            QVERIFY(leaveSheet(sheet, way));
            OverlayDialog *asked = OverlayDialog::current(&t.screen);
            QVERIFY(asked);
            asked->findChild<QPushButton *>(QStringLiteral("Discard"))->click();
            QTRY_VERIFY(!sheet || !sheet->isOpen());
        }
        QVERIFY(waitForClientIdle());
        // The blocked attempts to leave sent nothing more, so only the one request reached the
        // route.
        QCOMPARE(t.server.countTo(QStringLiteral("/api/pos/request-password-reset")), 1);
    }

    void whatsAppLinks_data()
    {
        // Each row gives the control's accessible name, the expected percent-encoded message and
        // the window width, so one row runs in each layout.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("encoded");
        QTest::addColumn<int>("width");
        QTest::newRow("start, wide")
            << "Start Smart ERP Today"
            << "Hello%20Harlowind%2C%0A%0AI'm%20interested%20in%20starting%20with%20BrookQVale%20ERP.%0A"
               "Please%20help%20me%20get%20started.%0A%0AThank%20you!"
            << 1000;
        QTest::newRow("demo, phone")
            << "Book Free Demo"
            << "Hello%20Harlowind%2C%0A%0AI'd%20like%20to%20book%20a%20FREE%20demo%20of%20BrookQVale%20ERP.%0A"
               "Please%20schedule%20a%20demo%20session%20for%20me.%0A%0AThank%20you!"
            << 600;
    }

    void whatsAppLinks()
    {
        QFETCH(QString, control);
        QFETCH(QString, encoded);
        QFETCH(int, width);
        LoginOnly t;
        t.screen.resize(width, 900);
        QTest::mouseClick(button(&t.screen, control), Qt::LeftButton);
        QCOMPARE(t.launcher->opened.size(), 1);
        // FullyEncoded compares against the encoded form of the query; the number comes from
        // AppConfig::salesWhatsApp.
        QCOMPARE(t.launcher->opened[0].toString(QUrl::FullyEncoded),
                 QStringLiteral("https://wa.me/") + AppConfig::salesWhatsApp() + QStringLiteral("?text=") + encoded);

        // When links cannot be opened, a second click opens nothing and shows no snack bar.
        t.launcher->canOpenLinks = false;
        QTest::mouseClick(button(&t.screen, control), Qt::LeftButton);
        QCOMPARE(t.launcher->opened.size(), 1);
        QVERIFY(!SnackBar::current(&t.screen));
    }

    // ---- change password ----
    void changePasswordChecks_data()
    {
        QTest::addColumn<QString>("temp");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirm");
        // Each row lists the expected error text under the temporary, new and confirmation fields;
        // an empty string means no error.
        QTest::addColumn<QStringList>("errors"); // temporary, new, confirmation
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "" << QStringList{"Required", "Minimum 6 characters", ""};
        // Five characters is one short of the six-character minimum, so only the new-password
        // field fails.
        QTest::newRow("five characters") << "temp12"
                                         << "abcde"
                                         << "abcde" << QStringList{"", "Minimum 6 characters", ""};
        QTest::newRow("same as temporary") << "temp12"
                                           << "temp12"
                                           << "temp12" << QStringList{"", "New password must be different", ""};
        // "Secret1" against "secret1" fails, so the match is case-sensitive.
        QTest::newRow("confirmation case") << "temp12"
                                           << "Secret1"
                                           << "secret1" << QStringList{"", "", "Passwords do not match"};
        // The confirmation's trailing blank counts, so it does not match.
        QTest::newRow("confirmation blank") << "temp12"
                                            << "secret1"
                                            << "secret1 " << QStringList{"", "", "Passwords do not match"};
    }

    void changePasswordChecks()
    {
        QFETCH(QString, temp);
        QFETCH(QString, next);
        QFETCH(QString, confirm);
        QFETCH(QStringList, errors);
        FakePosServer server;
        // The screen is given an API on the fake server, the stock session and two callbacks; the
        // first returns a coroutine that completes at once.
        ChangePasswordScreen screen(
            PosApi(server.baseUrl()), apptest::session(),
            [] { return QCoro::Task<>([]() -> QCoro::Task<> { co_return; }()); }, [] {});
        screen.resize(700, 900);
        screen.show();
        screen.tempPasswordField()->setText(temp);
        screen.newPasswordField()->setText(next);
        screen.confirmPasswordField()->setText(confirm);
        QTest::mouseClick(screen.changeButton(), Qt::LeftButton);
        // All three error texts are compared at once, so a field that should stay clean is checked
        // too.
        QCOMPARE((QStringList{screen.tempPasswordField()->error(), screen.newPasswordField()->error(),
                              screen.confirmPasswordField()->error()}),
                 errors);
        QVERIFY(waitForClientIdle());
        // No row may reach the server, so every rejection here is made on the client.
        QCOMPARE(server.requests().size(), 0);
    }

    void changesThePassword()
    {
        App app;
        Session s = apptest::session();
        s.isDefaultPassword = true;
        // Saving a session whose isDefaultPassword flag is set routes the app to the
        // change-password page.
        syncWait(app.root.state->saveSession(s, app.server.baseUrl()));
        QCOMPARE(app.router->location(), QStringLiteral("/change-password"));
        auto *screen = qobject_cast<ChangePasswordScreen *>(app.router->currentPage());
        QVERIFY(screen);

        // The queued 400 refuses the first attempt; the onJson default accepts every later one.
        app.server.enqueueJson("POST", "/api/pos/change-default-password",
                               {{"message", "Current password is incorrect"}}, 400);
        app.server.onJson("POST", "/api/pos/change-default-password", {{"message", "Password changed"}});
        QTest::keyClicks(input(screen, QStringLiteral("Temporary Password")), QStringLiteral("wrong1"));
        // Six blanks meet the six-character minimum, and the new password is not trimmed, as the
        // request body below shows.
        QTest::keyClicks(input(screen, QStringLiteral("New Password")), QStringLiteral("      "));
        QTest::keyClicks(input(screen, QStringLiteral("Confirm New Password")), QStringLiteral("      "));
        QTest::mouseClick(screen->changeButton(), Qt::LeftButton);
        // Skip is disabled while the change request is out and enabled again after the refusal.
        QVERIFY(!screen->skipButton()->isEnabled());
        QTRY_COMPARE(snackText(screen), QStringLiteral("Current password is incorrect"));
        QTRY_VERIFY(!screen->isBusy());
        QVERIFY(screen->skipButton()->isEnabled());
        QCOMPARE(screen->newPasswordField()->text(), QStringLiteral("      "));

        // Skipping keeps the user on this screen, with what was typed, while the flag is set.
        QTest::mouseClick(screen->skipButton(), Qt::LeftButton);
        QCOMPARE(app.router->location(), QStringLiteral("/change-password"));
        QCOMPARE(app.router->currentPage(), screen);
        QCOMPARE(screen->tempPasswordField()->text(), QStringLiteral("wrong1"));
        // The fields are filled again because the first attempt used a wrong temporary password.
        screen->tempPasswordField()->setText(QStringLiteral("temp12"));
        screen->newPasswordField()->setText(QStringLiteral("      "));
        screen->confirmPasswordField()->setText(QStringLiteral("      "));
        QTest::mouseClick(screen->changeButton(), Qt::LeftButton);
        QTRY_COMPARE(app.router->location(), QStringLiteral("/home"));
        QCOMPARE(snackText(app.router), QStringLiteral("Password changed successfully."));
        QCOMPARE(FakePosServer::bodyJson(app.server.lastTo(QStringLiteral("/api/pos/change-default-password"))),
                 (Json{{"userId", "7"}, {"currentPassword", "temp12"}, {"newPassword", "      "}}));
        // The flag is cleared both in the session held in memory and in the stored copy.
        QVERIFY(!app.root.state->session()->isDefaultPassword);
        QCOMPARE(app.root.storedSession()["isDefaultPassword"], Json(false));
    }

    void aFailingLocalSaveAfterTheChangeIsShown()
    {
        App app;
        Session s = apptest::session();
        s.isDefaultPassword = true;
        syncWait(app.root.state->saveSession(s, app.server.baseUrl()));
        auto *screen = qobject_cast<ChangePasswordScreen *>(app.router->currentPage());
        app.server.onJson("POST", "/api/pos/change-default-password", {{"message", "Password changed"}});
        // The server accepts the change, but the local save of the updated session fails.
        app.root.fakes.secrets->failWrites = true;
        screen->tempPasswordField()->setText(QStringLiteral("temp12"));
        screen->newPasswordField()->setText(QStringLiteral("secret1"));
        screen->confirmPasswordField()->setText(QStringLiteral("secret1"));
        QTest::mouseClick(screen->changeButton(), Qt::LeftButton);
        // The store's failure is shown, the form becomes usable again and the app stays on the
        // change-password page.
        QTRY_COMPARE(snackText(screen), QStringLiteral("Secret store unavailable"));
        QTRY_VERIFY(!screen->isBusy());
        QVERIFY(screen->changeButton()->isEnabled());
        QCOMPARE(app.router->location(), QStringLiteral("/change-password"));
    }

    // ---- the states behind the forms, without the screens ----

    // A second press while the first request is out sends nothing; a refusal and a reply that
    // never came are told, and the form can be sent again.
    void theAuthStatesSendOnceAndTellEachFailure_data()
    {
        QTest::addColumn<QString>("kind");
        // For "change", outcomes 2 and 3 expect a fixed message, because the server may have
        // applied the change before the reply was lost.
        QTest::addColumn<int>("outcome"); // 0 done, 1 refused, 2 a proxy's 502 page, 3 connection dropped
        QTest::addColumn<QString>("message"); // empty: any text
        const QString lostChange = QStringLiteral("The server did not answer. The password may have been changed: if "
                                                  "the temporary password is refused now, sign in with the new one.");
        for (const char *kind : {"login", "reset", "change"}) {
            const QString k = QString::fromLatin1(kind);
            QTest::addRow("%s done", kind) << k << 0 << QString();
            QTest::addRow("%s refused", kind) << k << 1 << "Not allowed";
            QTest::addRow("%s 502 page", kind) << k << 2 << (k == u"change" ? lostChange : QString());
            QTest::addRow("%s dropped", kind) << k << 3 << (k == u"change" ? lostChange : QString());
        }
    }
    void theAuthStatesSendOnceAndTellEachFailure()
    {
        QFETCH(QString, kind);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        FakePosServer server;
        const QString path = kind == u"login" ? QStringLiteral("/api/pos/login")
            : kind == u"reset"                ? QStringLiteral("/api/pos/request-password-reset")
                                              : QStringLiteral("/api/pos/change-default-password");
        // Outcome 0 answers with success (the login reply for "login"), 1 with a 403, 2 with a
        // proxy's 502 page, and 3 with an empty reply whose connection is dropped.
        StubReply reply = outcome == 0 ? jsonReply(kind == u"login" ? loginReply() : Json{{"message", "Done"}})
            : outcome == 1             ? jsonReply(Json{{"message", "Not allowed"}}, 403)
            : outcome == 2             ? badGatewayPage()
                                       : StubReply{};
        reply.dropConnection = outcome == 3;
        // The 150 ms delay keeps the first request out long enough for the second send to find the
        // state still saving.
        reply.delayMs = 150;
        server.on("POST", path, reply);

        // stored counts session hand-offs to the callbacks; done counts the sent and
        // passwordChanged signals.
        int stored = 0;
        int done = 0;
        std::unique_ptr<FormSaveState> state;
        std::function<QCoro::Task<>()> send;
        Json body;
        if (kind == u"login") {
            // The raw pointer is handed to the unique_ptr just below and captured by send, so it
            // lives until the end of the test.
            auto *s = new LoginScreenState([&stored](Session, QString) -> QCoro::Task<> {
                ++stored;
                co_return;
            });
            state.reset(s);
            // The URL is padded with blanks so the state's own trimming is exercised, without the
            // screen.
            const QString url = QStringLiteral(" ") + server.baseUrl() + QStringLiteral(" ");
            send = [s, url] { return s->login(url, QStringLiteral(" asha@vale.example "), QStringLiteral(" pw ")); };
            body = Json{{"email", "asha@vale.example"}, {"password", " pw "}};
        } else if (kind == u"reset") {
            auto *s = new ResetRequestSendState;
            state.reset(s);
            connect(s, &ResetRequestSendState::sent, this, [&done] { ++done; });
            send = [s, url = server.baseUrl()] {
                // The email's trailing blank and the phone's leading blank are trimmed in the
                // expected body.
                return s->send(url, QStringLiteral("asha@vale.example "), QStringLiteral(" 9876543210"));
            };
            body = Json{{"email", "asha@vale.example"}, {"phone", "9876543210"}};
        } else {
            auto *s = new ChangePasswordScreenState(PosApi(server.baseUrl()), apptest::session(),
                                                    [&stored]() -> QCoro::Task<> {
                                                        ++stored;
                                                        co_return;
                                                    });
            state.reset(s);
            connect(s, &ChangePasswordScreenState::passwordChanged, this, [&done] { ++done; });
            send = [s] { return s->change(QStringLiteral("temp12"), QStringLiteral(" new pw ")); };
            body = Json{{"userId", "7"}, {"currentPassword", "temp12"}, {"newPassword", " new pw "}};
        }
        QSignalSpy failed(state.get(), &FormSaveState::failed);
        // The first send is started and kept, not awaited, so the second send is made while the
        // state is saving and must return without sending.
        auto first = send();
        QVERIFY(state->isSaving());
        syncWait(send());
        syncWait(std::move(first));
        QCOMPARE(server.countTo(path, "POST"), 1);
        QCOMPARE(FakePosServer::bodyJson(server.lastTo(path, "POST")), body);
        QCOMPARE(failed.size(), outcome == 0 ? 0 : 1);
        if (outcome != 0) {
            // After any failure the state stops saving, so the form can be sent again.
            QVERIFY(!state->isSaving()); // the form is editable again
            QVERIFY(!failed.first().first().toString().isEmpty());
            if (!message.isEmpty())
                QCOMPARE(failed.first().first().toString(), message);
        }
        // Signing in hands the session on and is ready again; the other two leave their screen.
        QCOMPARE(stored, outcome == 0 && kind != u"reset" ? 1 : 0);
        QCOMPARE(done, outcome == 0 && kind != u"login" ? 1 : 0);
        if (outcome == 0)
            QCOMPARE(state->isSaving(), kind != u"login");
        // Waiting for idle and counting again shows that the second press did not send a request
        // later.
        QVERIFY(waitForClientIdle());
        QCOMPARE(server.countTo(path, "POST"), 1);
    }

    // ---- splash ----
    void splashGeometry()
    {
        // At width 1000 the blue circle is 800 across; at width 400 it is 320, and both are 0.8 of
        // the width.
        QCOMPARE(SplashScreen::blueCircle(QSizeF(1000, 700)), QRectF(400, -300, 800, 800));
        QCOMPARE(SplashScreen::blueCircle(QSizeF(400, 700)).width(), 320.0);
        // The orange circle is 900 across at width 1000 and starts 250 to the left of the edge.
        QCOMPARE(SplashScreen::orangeCircle(QSizeF(1000, 700)), QRectF(-250, 200, 900, 900));

        // The dot with index 0 at time 0 has the smallest size and opacity: 6 across at opacity
        // 0.25.
        const SplashScreen::DotLook left = SplashScreen::dot(0, 0);
        QCOMPARE(left.diameter, 6.0);
        QCOMPARE(left.opacity, 0.25);
        for (int i : {1, 2}) {
            const SplashScreen::DotLook d = SplashScreen::dot(i, 0);
            QVERIFY(qAbs(d.diameter - (6 + 3 * 0.8660254)) < 1e-6);
            QVERIFY(qAbs(d.opacity - (0.25 + 0.75 * 0.8660254)) < 1e-6);
        }
        // 0.3 inside the range 0 to 0.6 maps to 0.5, and 0.9, past the end, is clamped to 1.0.
        QCOMPARE(SplashScreen::interval(0.3, 0, 0.6), 0.5);
        QCOMPARE(SplashScreen::interval(0.9, 0, 0.6), 1.0);
        // The easings keep their end points: ease-out runs ahead of linear at the midpoint,
        // ease-in-out passes through 0.5, and elastic-out overshoots 1.0 at 0.2.
        QCOMPARE(SplashScreen::easeOut(0), 0.0);
        QCOMPARE(SplashScreen::easeOut(1), 1.0);
        QVERIFY(SplashScreen::easeOut(0.5) > 0.5); // decelerates
        QVERIFY(qAbs(SplashScreen::easeInOut(0.5) - 0.5) < 1e-6);
        QVERIFY(SplashScreen::elasticOut(0.2) > 1.0); // overshoots before settling
        QCOMPARE(SplashScreen::elasticOut(1), 1.0);
    }
};

// QTEST_MAIN creates the QApplication and runs the slots; the moc include is required because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestAuthScreens)
#include "tst_auth_screens.moc"
