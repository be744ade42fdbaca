/*
 * Checks the screen that lists password reset requests: loading for the signed-in caller, its
 * empty and error pages, how cards are drawn and read aloud, how request records are parsed, and
 * the model through reloads. It also covers approval, which posts the admin's own password and
 * then opens a WhatsApp link carrying the new password, or shows that password by hand when the
 * link cannot be used. The Screen helper stubs the list endpoint, builds and shows the screen
 * against a fake server and URL launcher, and waits for the first load. Tests then restub
 * endpoints and drive the screen by mouse and keys, judging it by the requests the server counted
 * and the links the launcher opened. timeAgo, approvalMessage, badgeText and the screen's state
 * object are also called directly with fixed inputs.
 */
#include "accessibility_check.h"
#include "client_idle.h"
#include "core/theme/app_theme.h"
#include "core/theme/readable_colours.h"
#include "../app/app_test_support.h"
#include "core/platform/app_config.h"
#include "fake_pos_server.h"
#include "sheet_ways_out.h"
#include "features/password_reset/reset_request_list_screen.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/empty_view.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QAbstractItemModelTester>
#include <QtTest>
#include "sync_wait.h"

namespace {

const QString kList = QStringLiteral("/api/pos/password-reset-requests");
const QString kApprove = QStringLiteral("/api/pos/approve-password-reset");

// createdAt is five minutes before the real clock, so each card reads "5m ago"; email and phone
// are the same for every request.
Json request(qint64 id, const char *name, const char *role)
{
    return Json{{"id", id},
                {"requesterName", name},
                {"requesterEmail", "ravi@vale.example"},
                {"requesterPhone", "98765 43210"},
                {"targetRole", role},
                {"createdAt", QDateTime::currentDateTime().addSecs(-5 * 60).toString(Qt::ISODate).toStdString()}};
}

struct Screen
{
    FakePosServer server;
    std::shared_ptr<FakeUrlLauncher> launcher = std::make_shared<FakeUrlLauncher>();
    std::unique_ptr<ResetRequestListScreen> screen;

    // Stubs the list reply, builds the screen for the given session (an admin by default), shows
    // it at 700 x 800 and waits for the first load to finish.
    explicit Screen(const Json &requests, Session session = apptest::admin())
    {
        server.onJson("GET", kList, requests);
        screen = std::make_unique<ResetRequestListScreen>(PosApi(server.baseUrl()), session, launcher);
        screen->resize(700, 800);
        screen->show();
        QTRY_VERIFY(!screen->isLoading());
    }
    // The cards the list shows (none while another page is shown).
    int cardCount() const
    {
        // isVisibleTo compares against the screen itself, so a list hidden behind the empty or
        // error page counts as 0 cards even if its model still holds rows.
        return screen->list()->isVisibleTo(screen.get()) ? screen->list()->model()->rowCount() : 0;
    }
    // Where a card's "Approve & Send via WhatsApp" button is, once the list has laid it out.
    QRect approveButton(int card) const
    {
        // Polls until the list reports a non-null rect for the card's approve part or kTestWaitMs
        // passes, and returns a null rect in that case.
        QRect at;
        (void)
            QTest::qWaitFor([&] { return !(at = screen->list()->partRect(card, QStringLiteral("approve"))).isNull(); },
                            kTestWaitMs);
        return at;
    }
    OverlayDialog *openApproval(int card = 0)
    {
        // Clicks the centre of the approve button and returns whatever overlay dialog is then
        // current on the screen, or null.
        QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {}, approveButton(card).center());
        return OverlayDialog::current(screen.get());
    }
};

QString snackText(QWidget *w)
{
    // An empty string when no snack bar is showing.
    SnackBar *bar = SnackBar::current(w);
    return bar ? bar->text() : QString();
}

QWidget *shownBody(ResetRequestListScreen *s)
{
    // The current page of the screen's stacked layout: the list, the empty view or the error view.
    return s->findChild<QStackedLayout *>()->currentWidget();
}

} // namespace

class TestResetRequests : public QObject
{
    Q_OBJECT

private slots:
    void loadsForTheCaller()
    {
        Session s = apptest::admin();
        s.email = QStringLiteral("asha rao@vale.example");
        Screen t(Json::array({request(11, "Ravi", "User")}), s);
        // The caller's email goes into the query percent-encoded, with its space as %20 and its @
        // as %40, after the session's company id.
        QCOMPARE(t.server.lastTo(kList, "GET").query,
                 QStringLiteral("companyId=3&callerEmail=asha%20rao%40vale.example"));
        QCOMPARE(t.cardCount(), 1);
        // The list page has no object name, unlike the empty and error views.
        QCOMPARE(shownBody(t.screen.get())->objectName(), QString()); // the list

        // The app bar's refresh loads again.
        QTest::mouseClick(t.screen->findChild<QWidget *>(QStringLiteral("Refresh")), Qt::LeftButton);
        QTRY_COMPARE(t.server.countTo(kList), 2);
    }

    void emptyAndFailedLoads()
    {
        Screen t(Json::array());
        auto *empty = qobject_cast<EmptyView *>(shownBody(t.screen.get()));
        QVERIFY(empty);
        QCOMPARE(empty->text(), QStringLiteral("No pending reset requests"));
        QCOMPARE(t.cardCount(), 0);

        // A 403 whose body has a message: that message becomes the error page's text.
        t.server.onJson("GET", kList, {{"message", "Only admins can see requests"}}, 403);
        t.screen->load();
        QTRY_VERIFY(!t.screen->isLoading());
        auto *error = qobject_cast<ErrorView *>(shownBody(t.screen.get()));
        QVERIFY(error);
        QCOMPARE(error->text(), QStringLiteral("Only admins can see requests"));

        t.server.onJson("GET", kList, Json::array({request(1, "Ravi", "User")}));
        // Retry loads again with the restubbed reply, so the list returns and the error is
        // cleared.
        QTest::mouseClick(error->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(t.cardCount(), 1);
        QCOMPARE(t.screen->error(), std::nullopt);
    }

    void cards()
    {
        Json noName = request(3, "", "User");
        noName.erase("requesterName");
        // The third request has no requesterName key at all; "Admin" and "admin" are given
        // differently cased roles on purpose, since their buttons must fill differently.
        Screen t(Json::array({request(1, "ravi", "Admin"), request(2, "Meena", "admin"), noName}));
        QCOMPARE(t.cardCount(), 3);
        // Each card's button is filled with its role's colour, in the shade that reads against white.
        const QImage shot = t.screen->list()->viewport()->grab().toImage();
        const QList<QRect> buttons{t.approveButton(0), t.approveButton(1)};
        const qreal dpr = shot.devicePixelRatio();
        auto fillOf = [&](const QRect &button) {
            // Samples one pixel 6 px inside the button's left edge at its vertical centre, scaled
            // by the device pixel ratio because the grabbed image is in device pixels.
            return shot.pixelColor((QPointF(button.left() + 6, button.center().y()) * dpr).toPoint()).name();
        };
        QCOMPARE(fillOf(buttons[0]), AppColors::readableOn(AppColors::color(AppColors::highlight)).name());
        QCOMPARE(fillOf(buttons[1]), AppColors::readableOn(AppColors::color(AppColors::focus)).name());

        const QList<PasswordResetRequest> &rows = t.screen->requests();
        // The badge shows the name's first letter in upper case, R for "ravi", and "?" for the
        // card with no name.
        QCOMPARE(ResetRequestDelegate::badgeText(rows[0]), QStringLiteral("R"));
        QCOMPARE(ResetRequestDelegate::badgeText(rows[2]), QStringLiteral("?"));
        QCOMPARE(rows[2].requesterName, QString());
        // What a screen reader reads for a card.
        const QAbstractItemModel *model = t.screen->list()->model();
        QCOMPARE(model->index(0, 0).data().toString(),
                 QStringLiteral("ravi, ravi@vale.example, Admin, 98765 43210, 5m ago, Approve & Send via WhatsApp"));
        // The nameless card's accessible text starts at the email, leaving out the name and the
        // comma that would follow it.
        QCOMPARE(model->index(2, 0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("ravi@vale.example, User, 98765 43210, 5m ago, Approve & Send via WhatsApp"));
    }

    // The card's texts show whole on the shop's screens: the button's label is not cut in a box
    // its own width was measured for.
    void cardsShowTheirTextsWhole()
    {
        // Runs the layout check over two cards, one with a long name and one short.
        Screen t(Json::array({request(1, "Ravi Kumar", "Admin"), request(2, "Meena", "User")}));
        QCOMPARE(t.cardCount(), 2);
        QVERIFY_LAID_OUT(t.screen.get());
    }

    // Texts that are not JSON strings are shown in their JSON form; a missing or null one as blank.
    void requestRecords()
    {
        // A null name and createdAt read as blank and none, and a numeric phone as its JSON text,
        // with no id error since the id is an integer.
        const PasswordResetRequest r = PasswordResetRequest::fromJson(
            Json{{"id", 7}, {"requesterName", nullptr}, {"requesterPhone", 9876543210LL}, {"createdAt", nullptr}});
        QCOMPARE(r.id, 7);
        QVERIFY(r.idError.isEmpty());
        QCOMPARE(r.requesterName, QString());
        QCOMPARE(r.requesterPhone, QStringLiteral("9876543210"));
        QCOMPARE(r.createdAt, std::nullopt);
        QCOMPARE(PasswordResetRequest::fromJson(Json{{"id", 7}, {"createdAt", 5}}).createdAt,
                 std::optional<QString>(QStringLiteral("5")));
        // An id sent as a string is not taken, and the record carries the read error instead; a
        // bare array also yields an error.
        QCOMPARE(PasswordResetRequest::fromJson(Json{{"id", "7"}}).idError,
                 QStringLiteral("The server's reply could not be read (expected integer, got text)."));
        QVERIFY(!PasswordResetRequest::fromJson(Json::array()).idError.isEmpty());
    }

    // The list's model stays consistent through reloads that grow, shrink, empty and fail it.
    void modelThroughReloads()
    {
        Screen t(Json::array({request(1, "Ravi", "User"), request(2, "Mala", "Admin")}));
        // Attached before the reloads, the tester checks every signal the model emits and reports
        // any inconsistency as a QtTest failure.
        QAbstractItemModelTester tester(t.screen->list()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The replies shrink the list to one row, empty it, then grow it to three.
        for (const Json &reply :
             {Json::array({request(2, "Mala", "Admin")}), Json::array(),
              Json::array({request(3, "Anu", "User"), request(4, "Ravi", "User"), request(5, "Zoe", "Admin")})}) {
            t.server.onJson("GET", kList, reply);
            syncWait(t.screen->load());
            QCOMPARE(t.screen->list()->model()->rowCount(), int(reply.size()));
        }
        // The third row starts with its requester's name, so rows keep the reply's order.
        QCOMPARE(t.screen->list()->model()->index(2, 0).data().toString().left(5), QStringLiteral("Zoe, "));
        // A 500 after the successful reloads must leave the screen with an error set.
        t.server.onJson("GET", kList, {{"message", "Down"}}, 500);
        syncWait(t.screen->load());
        QVERIFY(t.screen->error());
    }

    // The keyboard reaches a card and opens its approval.
    void approvesFromTheKeyboard()
    {
        Screen t(Json::array({request(1, "Ravi", "User"), request(2, "Mala", "Admin")}));
        t.server.onJson("POST", kApprove, {{"defaultPassword", "Temp#42"}});
        ReportListView *list = t.screen->list();
        list->setFocus();
        // Giving the list focus makes the first card current without any key press.
        QTRY_COMPARE(list->currentIndex().row(), 0); // focus lands on the first card
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);
        // Return on the second card opens its approval, with focus already in the password field.
        QTest::keyClick(list, Qt::Key_Return);
        OverlayDialog *dialog = OverlayDialog::current(t.screen.get());
        QVERIFY(dialog);
        auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("Your Password"));
        QVERIFY(password->hasFocus());
        QTest::keyClicks(password, QStringLiteral("pw"));
        QTest::keyClick(password, Qt::Key_Return);
        QTRY_VERIFY(t.server.countTo(kApprove, "POST") == 1);
        // The posted requestId is that of the second card, id 2, the one chosen by keyboard.
        QCOMPARE(FakePosServer::bodyJson(t.server.lastTo(kApprove, "POST"))["requestId"], Json(2));
    }

    void timeAgo_data()
    {
        // Boundaries: under a minute is "just now", 60 minutes turns to 1h, 24 hours to 1d, and 49
        // hours rounds down to 2d; a time ahead of now also reads "just now", a UTC time is
        // compared as the same instant, and unreadable or missing text gives "".
        QTest::addColumn<QString>("createdAt"); // "-" for none
        QTest::addColumn<QString>("expected");
        const QDateTime now(QDate(2025, 3, 5), QTime(12, 0));
        auto before = [now](qint64 secs) { return now.addSecs(-secs).toString(Qt::ISODate); };
        QTest::newRow("30 s") << before(30) << "just now";
        QTest::newRow("59 min") << before(59 * 60) << "59m ago";
        QTest::newRow("60 min") << before(60 * 60) << "1h ago";
        QTest::newRow("23 h 59") << before(23 * 3600 + 59 * 60) << "23h ago";
        QTest::newRow("24 h") << before(24 * 3600) << "1d ago";
        QTest::newRow("49 h") << before(49 * 3600) << "2d ago";
        QTest::newRow("10 min ahead") << before(-600) << "just now";
        QTest::newRow("utc") << now.addSecs(-2 * 3600).toUTC().toString(Qt::ISODate) << "2h ago";
        QTest::newRow("not a date") << "yesterday"
                                    << "";
        QTest::newRow("none") << "-"
                              << "";
    }

    void timeAgo()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, expected);
        const QDateTime now(QDate(2025, 3, 5), QTime(12, 0));
        // "-" stands for a request with no createdAt, passed as nullopt.
        const auto value = createdAt == u"-" ? std::nullopt : std::optional<QString>(createdAt);
        QCOMPARE(ResetRequestListScreen::timeAgo(value, now), expected);
    }

    void approvalMessage()
    {
        // With an empty third argument the message's last line is the dash and space with nothing
        // after them.
        const QString m =
            ResetRequestListScreen::approvalMessage(QStringLiteral("Ravi"), QStringLiteral("Temp#42"), QString());
        QCOMPARE(m.split(u'\n'),
                 (QStringList{"Hi Ravi,", "Your BrookQVale password has been reset.", "New Password: Temp#42",
                              "Please change it after your first login.", "— "}));
    }

    void approvesAndSendsThePassword()
    {
        Screen t(Json::array({request(11, "Ravi", "User")}));
        t.server.onJson("POST", kApprove,
                        {{"requesterName", "Ravi"},
                         {"requesterPhone", "+91 98765-43210"},
                         {"defaultPassword", "Temp#42"}});
        OverlayDialog *dialog = t.openApproval();
        QVERIFY(dialog);
        auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("Your Password"));
        auto *send = dialog->findChild<QPushButton *>(QStringLiteral("Approve & Send"));

        QTest::mouseClick(send, Qt::LeftButton);
        // Sending with an empty password marks the field Required and posts nothing.
        QCOMPARE(dialog->findChild<TextField *>()->error(), QStringLiteral("Required"));
        // Waits until the client has no request in flight, so a count of 0 is final rather than
        // early.
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.server.countTo(kApprove), 0);

        // A click outside does not close it.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(dialog->isOpen());

        // Held as a QPointer because the dialog may be deleted once it closes.
        QPointer<OverlayDialog> open(dialog);
        // The password is sent exactly as typed, with its leading and trailing spaces kept.
        QTest::keyClicks(password, QStringLiteral(" my pass "));
        QTest::mouseClick(send, Qt::LeftButton);
        QTRY_VERIFY(!open || !open->isOpen());
        QCOMPARE(FakePosServer::bodyJson(t.server.lastTo(kApprove, "POST")),
                 (Json{{"requestId", 11}, {"callerEmail", "asha@vale.example"}, {"callerPassword", " my pass "}}));
        // One link opens, with the phone reduced to its digits and the approval message
        // percent-encoded into its text parameter.
        QCOMPARE(t.launcher->opened.size(), 1);
        QCOMPARE(
            t.launcher->opened[0].toString(QUrl::FullyEncoded),
            QStringLiteral(
                "https://wa.me/919876543210?text=Hi%20Ravi%2C%0AYour%20BrookQVale%20password%20has%20been%20reset.%0A"
                "New%20Password%3A%20Temp%2342%0APlease%20change%20it%20after%20your%20first%20login.%0A"
                "%E2%80%94%20Vale%20Traders"));
        // A successful approval loads the list again, making two list requests in all.
        QTRY_COMPARE(t.server.countTo(kList), 2);
    }

    // While the approval is on its way Escape, like Cancel, leaves the dialog open: the answer
    // closes it and the password goes to the chat, sent once.
    void theApprovalHoldsWhileItIsOnItsWay()
    {
        Screen t(Json::array({request(11, "Ravi", "User")}));
        t.server.onJson("POST", kApprove,
                        {{"requesterName", "Ravi"}, {"requesterPhone", "98765 43210"}, {"defaultPassword", "Temp#42"}},
                        200, kLateReplyMs);
        QPointer<OverlayDialog> dialog = t.openApproval();
        QVERIFY(dialog);
        auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("Your Password"));
        QTest::keyClicks(password, QStringLiteral("my pass"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Approve & Send")), Qt::LeftButton);
        QTRY_COMPARE(t.server.countTo(kApprove, "POST"), 1);
        QVERIFY(leaveSheet(dialog, QStringLiteral("Escape")));
        // Escape did not close the dialog and Cancel is disabled while the approval is out.
        QVERIFY(dialog && dialog->isOpen());
        QVERIFY(!dialog->findChild<QPushButton *>(QStringLiteral("Cancel"))->isEnabled());

        QTRY_VERIFY(!dialog || !dialog->isOpen());
        QTRY_COMPARE(t.launcher->opened.size(), 1);
        QVERIFY(t.launcher->opened[0].query(QUrl::FullyDecoded).contains(QStringLiteral("Temp#42")));
        QVERIFY(waitForClientIdle());
        // The late reply closes the dialog and opens one link, and no second approval was posted.
        QCOMPARE(t.server.countTo(kApprove, "POST"), 1);
    }

    void aRejectedApprovalKeepsTheDialog()
    {
        Screen t(Json::array({request(11, "Ravi", "User")}));
        t.server.onJson("POST", kApprove, {{"message", "Wrong password"}}, 401);
        OverlayDialog *dialog = t.openApproval();
        auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("Your Password"));
        auto *send = dialog->findChild<BusyButton *>(QStringLiteral("Approve & Send"));
        QTest::keyClicks(password, QStringLiteral("nope"));
        QTest::mouseClick(send, Qt::LeftButton);
        // The button turns busy as soon as the request is sent.
        QVERIFY(send->isBusy());
        QTRY_COMPARE(snackText(t.screen.get()), QStringLiteral("Wrong password"));
        QCOMPARE(SnackBar::current(t.screen.get())->style(), SnackBar::Normal);
        QTRY_VERIFY(!send->isBusy());
        QVERIFY(dialog->isOpen());
        QCOMPARE(password->text(), QStringLiteral("nope"));
        QVERIFY(waitForClientIdle());
        // A rejected approval shows the server's message, keeps the dialog and the typed password,
        // and neither reloads the list nor opens a link.
        QCOMPARE(t.server.countTo(kList), 1);
        QVERIFY(t.launcher->opened.isEmpty());
    }

    void aRequestWithoutAWholeIdIsNotSent()
    {
        Json odd = request(11, "Ravi", "User");
        // The id becomes the string "11", which the record does not take as a whole number.
        odd["id"] = "11";
        Screen t(Json::array({odd}));
        OverlayDialog *dialog = t.openApproval();
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("Your Password")), QStringLiteral("pw"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Approve & Send")), Qt::LeftButton);
        QTRY_VERIFY(!snackText(t.screen.get()).isEmpty());
        QVERIFY(dialog->isOpen());
        // A snack message is shown and no approval is posted.
        QCOMPARE(t.server.countTo(kApprove), 0);
    }

    void sharesThePasswordByHandWithoutWhatsApp_data()
    {
        QTest::addColumn<bool>("launchFails");
        QTest::newRow("no application for the link") << false;
        QTest::newRow("the launch fails") << true;
    }
    void sharesThePasswordByHandWithoutWhatsApp()
    {
        QFETCH(bool, launchFails);
        Screen t(Json::array({request(11, "Ravi", "User")}));
        // With false the launcher has no application for the link; with true it claims it can open
        // links but the open itself fails.
        t.launcher->canOpenLinks = launchFails;
        t.launcher->failOpen = launchFails;
        t.server.onJson("POST", kApprove, {{"defaultPassword", "Temp#42"}});
        OverlayDialog *dialog = t.openApproval();
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("Your Password")), QStringLiteral("pw"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Approve & Send")), Qt::LeftButton);
        // Either way the fallback dialog replaces the approval dialog and shows the new password
        // for sharing by hand.
        QTRY_VERIFY(OverlayDialog::current(t.screen.get())
                    && OverlayDialog::current(t.screen.get())->objectName() == u"whatsAppFallbackDialog");
        OverlayDialog *fallback = OverlayDialog::current(t.screen.get());
        QCOMPARE(fallback->titleLabel()->text(), QStringLiteral("WhatsApp not available"));
        QCOMPARE(fallback->findChild<QLabel *>(QStringLiteral("defaultPassword"))->text(), QStringLiteral("Temp#42"));
        QTest::mouseClick(fallback->findChild<QPushButton *>(QStringLiteral("Close")), Qt::LeftButton);
        QVERIFY(!fallback->isOpen());
        QVERIFY(t.launcher->opened.isEmpty());
        // Closing the fallback opens no link, and the list is still reloaded after the approval.
        QTRY_COMPARE(t.server.countTo(kList), 2);
    }

    // An approval whose reply never came may have replaced the password: the dialog says so,
    // stays open for another try, and the list is read again to show whether it went in.
    void aLostApprovalReplyIsToldAndTheListReloaded_data()
    {
        QTest::addColumn<bool>("proxyPage");
        QTest::newRow("502 page") << true;
        QTest::newRow("connection dropped") << false;
    }
    void aLostApprovalReplyIsToldAndTheListReloaded()
    {
        QFETCH(bool, proxyPage);
        Screen t(Json::array({request(11, "Ravi", "User")}));
        // Either a 502 page as a proxy would return, or a default reply whose connection is
        // dropped; both arrive after 150 ms.
        StubReply lost = proxyPage ? badGatewayPage() : StubReply{};
        lost.dropConnection = !proxyPage;
        lost.delayMs = 150;
        t.server.on("POST", kApprove, lost);
        OverlayDialog *dialog = t.openApproval();
        auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("Your Password"));
        auto *send = dialog->findChild<BusyButton *>(QStringLiteral("Approve & Send"));
        QTest::keyClicks(password, QStringLiteral("pw"));
        QTest::mouseClick(send, Qt::LeftButton);
        QVERIFY(send->isBusy());
        // This second press must not post again: the final count stays at one approval.
        QTest::keyClick(password, Qt::Key_Return); // a second press while the first is out
        QTRY_COMPARE(snackText(t.screen.get()),
                     QStringLiteral("The server did not answer. The request may have been approved: check the list "
                                    "before approving it again."));
        QTRY_VERIFY(!send->isBusy());
        QVERIFY(dialog->isOpen());
        QCOMPARE(password->text(), QStringLiteral("pw"));
        // The list is read again after the lost reply, so the screen shows whether the approval
        // went in.
        QTRY_COMPARE(t.server.countTo(kList), 2);
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.server.countTo(kApprove, "POST"), 1);
        QVERIFY(t.launcher->opened.isEmpty());
    }

    // Only the newest load is shown: an older, slower reply that comes in last changes nothing.
    void onlyTheNewestLoadIsShown()
    {
        FakePosServer server;
        // The first queued reply has two rows and is held back 400 ms; the second, with one row,
        // comes at once.
        server.enqueueJson("GET", kList, Json::array({request(11, "Ravi", "User"), request(12, "Mala", "Admin")}), 200,
                           400);
        server.enqueueJson("GET", kList, Json::array({request(12, "Mala", "Admin")}));
        ResetRequestListScreenState state(PosApi(server.baseUrl()), apptest::admin());
        auto older = state.load();
        // Waits until the server has the first request before starting the second, so the requests
        // are answered in queue order.
        QVERIFY(server.waitForRequests(kList, 1));
        syncWait(state.load());
        QCOMPARE(state.requests().size(), 1);
        // The older, slower reply arrives last but leaves the newer one-row result, id 12, in
        // place, with no loading flag or error left behind.
        syncWait(std::move(older));
        QCOMPARE(state.requests().size(), 1);
        QCOMPARE(state.requests().first().id, 12);
        QVERIFY(!state.isLoading());
        QVERIFY(!state.loadError());
    }
};

QTEST_MAIN(TestResetRequests)
#include "tst_reset_requests.moc"
