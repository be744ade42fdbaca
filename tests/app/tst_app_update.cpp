/*
 * Checks the app update flow from end to end. It covers AppUpdateService's version arithmetic, how
 * it reads the server's reply, and its fetch against a fake server, then the dialog and the check
 * that are built on top. fetchNewer is expected to yield an AppUpdateInfo only when the server
 * names a newer version or build, and to yield nothing on every failure: a bad status, a reply of
 * the wrong shape, a slow server or no server at all. AppUpdateDialog takes that info plus a URL
 * launcher. checkForAppUpdate joins the two and does not return until the user closes the dialog.
 */
#include "closed_port.h"
#include "core/api/pos_api.h"
#include "core/platform/app_info.h"
#include "core/services/app_update_service.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "shared/widgets/app_update_check.h"
#include "shared/widgets/app_update_dialog.h"
#include "shared/widgets/busy_button.h"
#include "sync_wait.h"

#include <QLabel>
#include <QtTest>

// Registers Json with the meta-type system so it can be a column type in the data-driven tables
// below.
Q_DECLARE_METATYPE(Json)

namespace {

// Gathers the non-empty text of every QLabel under the widget, including nested ones, because
// findChildren searches recursively; the dialog checks can then ask whether a message is shown
// without knowing the layout.
QStringList texts(QWidget *w)
{
    QStringList out;
    for (auto *l : w->findChildren<QLabel *>())
        if (!l->text().isEmpty())
            out.append(l->text());
    return out;
}

// Builds update info with the fixed version 2.1.0, which the dialog's version line below is
// expected to show.
AppUpdateInfo info(const QString &url, bool force, const QString &notes = {})
{
    AppUpdateInfo i;
    i.version = QStringLiteral("2.1.0");
    i.updateUrl = url;
    i.forceUpdate = force;
    i.releaseNotes = notes;
    return i;
}

} // namespace

class TestAppUpdate : public QObject
{
    Q_OBJECT

private slots:
    // Each row states whether the server's version and build count as newer than the running ones.
    // Parts compare as numbers, so 1.2.10 beats 1.2.9 although it sorts lower as text. Builds only
    // decide when the three-part versions tie: 1.2 pads to 1.2.0, so build 5 beats 4 but 4 against
    // 4 does not.
    void versionComparison_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("running");
        QTest::addColumn<int>("serverBuild");
        QTest::addColumn<int>("runningBuild");
        QTest::addColumn<bool>("newer");
        QTest::newRow("10 after 9") << "1.2.10"
                                    << "1.2.9" << 0 << 0 << true;
        QTest::newRow("older minor") << "1.1.99"
                                     << "1.2.0" << 50 << 1 << false;
        QTest::newRow("major decides") << "2.0.0"
                                       << "1.9.9" << 0 << 9 << true;
        QTest::newRow("short form equal, build newer") << "1.2"
                                                       << "1.2.0" << 5 << 4 << true;
        QTest::newRow("short form equal, build same") << "1.2"
                                                      << "1.2.0" << 4 << 4 << false;
        // Anything after a plus sign is dropped, so 2.0.0+5 ties with 2.0.0 and the passed builds
        // decide; the 9 after the plus in the next row is not the build compared, so 4 against 4
        // is not newer.
        QTest::newRow("plus part ignored") << "2.0.0+5"
                                           << "2.0.0" << 5 << 4 << true;
        QTest::newRow("plus part ignored, same build") << "2.0.0+9"
                                                       << "2.0.0" << 4 << 4 << false;
        // An unreadable part reads as 0, so 1.x.3 becomes {1,0,3} against {1,0,2} and wins on the
        // third part.
        QTest::newRow("letters count as 0") << "1.x.3"
                                            << "1.0.2" << 0 << 0 << true;
        // Surrounding blanks are trimmed before the parts are read.
        QTest::newRow("blanks around") << " 1.0.1 "
                                       << "1.0.0" << 0 << 0 << true;
        // A fourth part is dropped, leaving 1.0.0 on both sides with equal builds of 0, so the
        // server is not newer.
        QTest::newRow("fourth part not compared") << "1.0.0.9"
                                                  << "1.0.0.1" << 0 << 0 << false;
    }

    void versionComparison()
    {
        QFETCH(QString, server);
        QFETCH(QString, running);
        QFETCH(int, serverBuild);
        QFETCH(int, runningBuild);
        QFETCH(bool, newer);
        QCOMPARE(AppUpdateService::isNewer(server, running, serverBuild, runningBuild), newer);
    }

    // parts yields three numbers in every case shown: unreadable parts become 0, missing ones are
    // padded with 0, a plus suffix is cut off, and an empty string gives {0,0,0}.
    void versionParts()
    {
        QCOMPARE(AppUpdateService::parts(QStringLiteral("1.x.3")), (QList<qint64>{1, 0, 3}));
        QCOMPARE(AppUpdateService::parts(QStringLiteral("1.2")), (QList<qint64>{1, 2, 0}));
        QCOMPARE(AppUpdateService::parts(QStringLiteral("3.4.5+77")), (QList<qint64>{3, 4, 5}));
        QCOMPARE(AppUpdateService::parts(QString()), (QList<qint64>{0, 0, 0}));
    }

    // The rows show how tolerant reading is per key. The build accepts digits in text ("7" gives
    // 7), while a real 7.0 or a word gives 0. forceUpdate must be a JSON true; the text "true" is
    // not enough. An empty object still yields version 0.0.0.
    void readsTheReply_data()
    {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("build");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("url");
        QTest::newRow("empty") << Json::object() << "0.0.0" << 0 << false << "";
        QTest::newRow("build as text") << Json{{"version", "1.0"}, {"buildNumber", "7"}} << "1.0" << 7 << false << "";
        QTest::newRow("build as real") << Json{{"buildNumber", 7.0}} << "0.0.0" << 0 << false << "";
        QTest::newRow("build as word") << Json{{"buildNumber", "seven"}} << "0.0.0" << 0 << false << "";
        QTest::newRow("force only when true") << Json{{"forceUpdate", "true"}} << "0.0.0" << 0 << false << "";
        QTest::newRow("force") << Json{{"forceUpdate", true}} << "0.0.0" << 0 << true << "";
        // The link comes from the first usable of several keys. windowsUrl wins over
        // downloadPageUrl, but a blank or non-text windowsUrl is passed over, and the chosen value
        // is trimmed of spaces.
        QTest::newRow("blank windows url") << Json{{"windowsUrl", "   "}, {"desktopUrl", " https://d.example/x "}}
                                           << "0.0.0" << 0 << false << "https://d.example/x";
        QTest::newRow("windows url first")
            << Json{{"downloadPageUrl", "https://p.example"}, {"windowsUrl", "https://w.example"}} << "0.0.0" << 0
            << false << "https://w.example";
        QTest::newRow("number url skipped") << Json{{"windowsUrl", 5}, {"downloadPageUrl", "https://p.example"}}
                                            << "0.0.0" << 0 << false << "https://p.example";
    }

    void readsTheReply()
    {
        QFETCH(Json, reply);
        QFETCH(QString, version);
        QFETCH(int, build);
        QFETCH(bool, force);
        QFETCH(QString, url);
        const AppUpdateInfo i = AppUpdateInfo::fromJson(reply);
        QCOMPARE(i.version, version);
        QCOMPARE(i.buildNumber, build);
        QCOMPARE(i.forceUpdate, force);
        QCOMPARE(i.updateUrl, url);
    }

    void asksTheServerWithoutToken()
    {
        FakePosServer server;
        server.onJson("GET", "/api/AppVersion",
                      {{"version", "1.0.0"}, {"buildNumber", 3}, {"downloadPageUrl", "https://d.example"}});
        // A token is set globally so the check can show it is left out of the version request; it
        // is cleared right after the call so it cannot reach later tests.
        PosApi::setAccessToken(QStringLiteral("secret-token"));
        const auto found =
            syncWait(AppUpdateService::fetchNewer(server.baseUrl(), QStringLiteral("1.0.0"), QStringLiteral("2")));
        PosApi::setAccessToken(QString());
        QVERIFY(found);
        QCOMPARE(found->buildNumber, 3);
        QCOMPARE(found->updateUrl, QStringLiteral("https://d.example"));
        // Every header name is lowered before comparing, so an Authorization header in any casing
        // would fail the check.
        const StubRequest r = server.lastTo(QStringLiteral("/api/AppVersion"), "GET");
        QCOMPARE(r.method, QByteArray("GET"));
        for (const auto &h : r.headers)
            QVERIFY(h.first.toLower() != "authorization");

        // The same version and build: nothing to offer; a build number that is no number counts as 0.
        QCOMPARE(syncWait(AppUpdateService::fetchNewer(server.baseUrl(), QStringLiteral("1.0.0"), QStringLiteral("3"))),
                 std::nullopt);
        // With the running build counting as 0, the server's build 3 is ahead while the versions
        // tie, so an update is offered.
        QVERIFY(
            syncWait(AppUpdateService::fetchNewer(server.baseUrl(), QStringLiteral("1.0.0"), QStringLiteral("b7"))));
    }

    // Every row must end with nothing offered, even where the body names 9.0.0. The cases are a
    // 204, 301 or 500 status, a body that is not a JSON object, a version that is not text,
    // release notes that are not text, and a reply delayed past the wait.
    void failuresShowNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("delayMs");
        const QByteArray newer = R"({"version": "9.0.0"})";
        QTest::newRow("204") << 204 << QByteArray() << 0;
        QTest::newRow("301") << 301 << newer << 0;
        QTest::newRow("500") << 500 << newer << 0;
        QTest::newRow("not json") << 200 << QByteArray("<html>") << 0;
        QTest::newRow("array") << 200 << QByteArray("[]") << 0;
        QTest::newRow("version a number") << 200 << QByteArray(R"({"version": 9})") << 0;
        QTest::newRow("notes an object") << 200 << QByteArray(R"({"version": "9.0.0", "releaseNotes": {}})") << 0;
        // The 1500 ms delay outlasts the 300 passed as fetchNewer's last argument below, so the
        // reply arrives too late to count.
        QTest::newRow("too slow") << 200 << newer << 1500;
    }

    void failuresShowNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, delayMs);
        FakePosServer server;
        server.on("GET", "/api/AppVersion", StubReply{status, "application/json", body, delayMs});
        QCOMPARE(syncWait(
                     AppUpdateService::fetchNewer(server.baseUrl(), QStringLiteral("1.0.0"), QStringLiteral("1"), 300)),
                 std::nullopt);
        // Nothing listening at all.
        QCOMPARE(syncWait(
                     AppUpdateService::fetchNewer(closedServerUrl(), QStringLiteral("1.0.0"), QStringLiteral("1"))),
                 std::nullopt);
    }

    // A dialog with a link and notes shows the heading, version line, notes and both buttons,
    // without the missing-link message. Clicking Update hands the link to the launcher once and
    // leaves the dialog open with Update enabled again; only Later closes it.
    void dialogTexts()
    {
        QWidget window;
        auto launcher = std::make_shared<FakeUrlLauncher>();
        auto *plain = new AppUpdateDialog(&window,
                                          info(QStringLiteral("https://d.example/setup.exe"), false,
                                               QStringLiteral("Faster bills")),
                                          launcher);
        plain->present();
        QStringList shown = texts(plain);
        QVERIFY(shown.contains(QStringLiteral("Update Available")));
        QVERIFY(shown.contains(QStringLiteral("BrookQvale v2.1.0 is ready.")));
        QVERIFY(shown.contains(QStringLiteral("Update now to get the latest fixes and improvements.")));
        QVERIFY(shown.contains(QStringLiteral("Faster bills")));
        QVERIFY(!shown.contains(QStringLiteral("Download link is not configured. Please contact support.")));
        QVERIFY(plain->laterButton());
        QVERIFY(plain->updateButton()->isEnabled());

        plain->updateButton()->click();
        QCOMPARE(launcher->opened, QList<QUrl>{QUrl(QStringLiteral("https://d.example/setup.exe"))});
        QVERIFY(plain->isOpen());
        QVERIFY(!plain->isOpening());
        QVERIFY(plain->updateButton()->isEnabled());
        plain->laterButton()->click();
        QVERIFY(!plain->isOpen());

        // A forced update with no link has no Later button and a disabled Update button. It
        // refuses to close through dismiss() or Escape, so done() is the only way it ends.
        auto *forced = new AppUpdateDialog(&window, info(QString(), true), launcher);
        forced->present();
        shown = texts(forced);
        QVERIFY(shown.contains(QStringLiteral("Please update to continue using the app.")));
        QVERIFY(shown.contains(QStringLiteral("Download link is not configured. Please contact support.")));
        QVERIFY(!forced->laterButton());
        QVERIFY(!forced->updateButton()->isEnabled());
        QVERIFY(!forced->dismiss());
        QTest::keyClick(forced, Qt::Key_Escape);
        QVERIFY(forced->isOpen());
        forced->done();
    }

    // Links with a scheme other than a web one are treated as no link. The Update button is
    // disabled and the missing-link message shows. Even a direct update() call opens nothing,
    // which is checked once after all three.
    void onlyWebAddressesAreOpened()
    {
        QWidget window;
        auto launcher = std::make_shared<FakeUrlLauncher>();
        for (const QString &url :
             {QStringLiteral("file:///C:/Windows/System32/calc.exe"), QStringLiteral("javascript:alert(1)"),
              QStringLiteral("smb://host/share/setup.exe")}) {
            auto *d = new AppUpdateDialog(&window, info(url, false), launcher);
            d->present();
            QVERIFY2(!d->updateButton()->isEnabled(), qPrintable(url));
            QVERIFY(texts(d).contains(QStringLiteral("Download link is not configured. Please contact support.")));
            d->update();
            d->done();
        }
        QVERIFY(launcher->opened.isEmpty());
    }

    // checkForAppUpdate finds the forced 99.0.0 update and shows its dialog over the top-level
    // window, not the child widget it was given. Its task only finishes once that dialog is
    // closed.
    void checkShowsTheDialogOverItsCaller()
    {
        FakePosServer server;
        server.onJson("GET", "/api/AppVersion",
                      {{"version", "99.0.0"}, {"forceUpdate", true}, {"windowsUrl", "https://d.example"}});
        QWidget window;
        auto *home = new QWidget(&window);
        bool finished = false;
        // The coroutine reads its by-reference captures through the closure held in run, which
        // stays in scope to the end of this function, so finished and home stay reachable while
        // the task is suspended.
        auto run = [&]() -> QCoro::Task<> {
            co_await checkForAppUpdate(home, server.baseUrl(), std::make_shared<FakeUrlLauncher>());
            finished = true;
        };
        auto running = run();
        // QTRY_VERIFY spins the event loop until the fetch completes and the dialog appears.
        QTRY_VERIFY(OverlayDialog::current(&window));
        OverlayDialog *d = OverlayDialog::current(&window);
        QVERIFY(!finished);
        d->done();
        QTRY_VERIFY(finished);

        // Once the server names the running app's own version, the check shows no dialog and
        // returns.
        server.onJson("GET", "/api/AppVersion", {{"version", AppInfo::version().toStdString()}});
        syncWait(checkForAppUpdate(home, server.baseUrl(), std::make_shared<FakeUrlLauncher>()));
        QVERIFY(!OverlayDialog::current(&window));
    }
};

QTEST_MAIN(TestAppUpdate)
#include "tst_app_update.moc"
