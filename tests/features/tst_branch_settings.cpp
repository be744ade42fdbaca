/*
 * Tests the branch settings screen and its branch editor against a fake POS server. Before each
 * test, init installs standing replies for the branch list and lookups. Each test opens the screen
 * on a PageHost through open(), then clicks and types. It checks the requests the server recorded,
 * the screen's state, its detail labels and which page is on top. m_saved records every branch the
 * screen hands to its save callback, so a test can tell a stored save from one that never got that
 * far. Tests fail a request once with an enqueued reply and expect the standing reply from onJson
 * to answer after it.
 */
#include "client_idle.h"
#include "core/theme/app_theme.h"
#include "fake_pos_server.h"
#include "features/pos/branch_settings_screen.h"
#include "features/pos/settings_card.h"
#include "print_screens_support.h"
#include "shared/widgets/empty_view.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "theme_checks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

using namespace printtest;

namespace {

// Builds the session the screen opens with. The defaults are an Admin of company 3 on branch 2;
// loads expects branch 2 as the selected branch and both ids in the lookups query. Role and branch
// are parameters so the role and missing-branch tests can vary them.
Session session(const QString &role = QStringLiteral("Admin"), qint64 branchId = 2)
{
    Session s;
    s.userId = QStringLiteral("17");
    s.userName = QStringLiteral("ravi");
    s.companyId = 3;
    s.companyName = QStringLiteral("Sharma Traders");
    s.branchId = branchId;
    s.role = role;
    return s;
}

// A branch record as the server sends it, where only id, name and mobile vary. The fixed number
// parts give the detail values that loads checks: sale "S-" + 12 + "/25" reads "S-12/25" and debit
// note "DN-" + 1 reads "DN-1". bankId 5 matches the first bank in lookupsReply.
Json branchJson(qint64 id, const QString &name, const QString &mobile = QString())
{
    return Json{{"id", id},
                {"companyId", 3},
                {"branchName", name.toStdString()},
                {"mobileNo", mobile.toStdString()},
                {"billHeading1", "Sharma Traders"},
                {"saleNumberPre", "S-"},
                {"saleNumberShow", 12},
                {"saleNumberPost", "/25"},
                {"debitNoteNumberPre", "DN-"},
                {"debitNoteNumberShow", 1},
                {"bankId", 5},
                {"bankName", "HDFC Current"},
                {"voucherColor", "#1E3A8A"}};
}

// Lookups with no customers or price lists and two banks. With the editor's "Choose Bank Name"
// entry first, the bank choice holds 3 items, so index 2 is "SBI Savings" with id 6.
Json lookupsReply()
{
    return Json{{"customers", Json::array()},
                {"priceLists", Json::array()},
                {"banks",
                 Json::array({Json{{"id", 5}, {"name", "HDFC Current"}}, Json{{"id", 6}, {"name", "SBI Savings"}}})}};
}

QString valueOf(QWidget *screen, const QString &label)
{
    auto *detail = screen->findChild<QWidget *>(QStringLiteral("branchDetail"));
    auto *l = detail ? detail->findChild<QLabel *>(label) : nullptr;
    return l ? l->text() : QStringLiteral("<none>");
}

// Replaces the whole text of an input. A line edit has its old text selected and deleted, then the
// new text is typed key by key. A plain text edit, used for the multi-line footer, is set in one
// call. Any other widget type is left unchanged.
void type(QWidget *input, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(input)) {
        line->selectAll();
        line->del();
        QTest::keyClicks(line, text);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(input)) {
        plain->setPlainText(text);
    }
}

} // namespace

class TestBranchSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakePosServer> m_server;
    // Every branch the screen passed to its save callback, in order. init clears it, so a test
    // sees only its own saves.
    QList<BranchSettings> m_saved;

    // Pushes a new screen whose save callback appends to m_saved, then waits until loading ends.
    // The wait sits in a void lambda because QTRY_VERIFY returns from its enclosing function on
    // failure, and this helper returns a pointer.
    BranchSettingsScreen *open(PageHost &host, const Session &s = session())
    {
        auto *screen = host.push(new BranchSettingsScreen(PosApi(m_server->baseUrl()), s,
                                                          [this](const BranchSettings &b) { m_saved.append(b); }));
        [&] { QTRY_VERIFY(!screen->state()->isLoading()); }();
        return screen;
    }

    // Waits until the host's top page is a BranchEditScreen and returns it. The assignment inside
    // the condition keeps the cast result; if the wait times out, the check fails and null is
    // returned.
    BranchEditScreen *editorOn(PageHost &host)
    {
        BranchEditScreen *editor = nullptr;
        [&] { QTRY_VERIFY((editor = qobject_cast<BranchEditScreen *>(host.top()))); }();
        return editor;
    }

private slots:
    // Runs before each test function and each data row. A fresh server means stubs and recorded
    // requests never carry over. Branch 1 "Main" has a mobile number and branch 2 "North" has
    // none, which several checks depend on.
    void init()
    {
        m_saved.clear();
        m_server = std::make_unique<FakePosServer>();
        m_server->onJson("GET", "/api/pos/branches",
                         Json::array({branchJson(1, "Main", "98450 00001"), branchJson(2, "North")}));
        m_server->onJson("GET", "/api/pos/lookups", lookupsReply());
    }

    // Opening makes exactly two requests, branches first and then lookups, and selects the
    // session's branch 2. It shows North's details and marks only the tapped card as chosen.
    void loads()
    {
        ThemeChecks::InstalledTheme theme;
        PageHost host;
        BranchSettingsScreen *screen = open(host);
        const QList<StubRequest> &r = m_server->requests();
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.at(0).path, QStringLiteral("/api/pos/branches"));
        QCOMPARE(r.at(0).query, QStringLiteral("companyId=3"));
        QCOMPARE(r.at(1).path, QStringLiteral("/api/pos/lookups"));
        QCOMPARE(r.at(1).query, QStringLiteral("companyId=3&branchId=2&voucherType=sale"));
        QCOMPARE(screen->state()->selectedId(), 2); // the session's branch
        QCOMPARE(screen->state()->banks().size(), 2);
        QCOMPARE(valueOf(screen, QStringLiteral("Branch Name")), QStringLiteral("North"));
        // North was built with an empty mobile, which the detail shows as "-".
        QCOMPARE(valueOf(screen, QStringLiteral("Mobile Number")), QStringLiteral("-"));
        QCOMPARE(valueOf(screen, QStringLiteral("Bank Show on Voucher")), QStringLiteral("HDFC Current"));
        QCOMPARE(valueOf(screen, QStringLiteral("Sale")), QStringLiteral("S-12/25"));
        QCOMPARE(valueOf(screen, QStringLiteral("Debit Note")), QStringLiteral("DN-1"));
        // branchJson sends no order number fields, and the detail shows "0" for the order number.
        QCOMPARE(valueOf(screen, QStringLiteral("Order")), QStringLiteral("0"));

        // A tap on another card shows it, and the theme draws that card as the chosen one.
        click(screen->findChild<QWidget *>(QStringLiteral("branch-1")));
        QCOMPARE(screen->state()->selectedId(), 1);
        QCOMPARE(valueOf(screen, QStringLiteral("Mobile Number")), QStringLiteral("98450 00001"));
        QVERIFY(ThemeChecks::paints(screen->findChild<QWidget *>(QStringLiteral("branch-1")), AppColors::accentSoft));
        QVERIFY(!ThemeChecks::paints(screen->findChild<QWidget *>(QStringLiteral("branch-2")), AppColors::accentSoft));
    }

    // Session branch 9 is not in the reply, so the first branch, 4, is selected. Its empty name
    // gives the card the accessible name "Unnamed Branch", while the detail shows "-".
    void sessionBranchMissingShowsFirst()
    {
        m_server->onJson("GET", "/api/pos/branches", Json::array({branchJson(4, ""), branchJson(5, "East")}));
        PageHost host;
        BranchSettingsScreen *screen = open(host, session(QStringLiteral("Admin"), 9));
        QCOMPARE(screen->state()->selectedId(), 4);
        QCOMPARE(screen->findChild<QWidget *>(QStringLiteral("branch-4"))->accessibleName(),
                 QStringLiteral("Unnamed Branch"));
        QCOMPARE(valueOf(screen, QStringLiteral("Branch Name")), QStringLiteral("-"));
    }

    // A failed load is an error with "Retry", never "No branches found".
    void failedLoad_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("branches") << "/api/pos/branches";
        QTest::newRow("lookups") << "/api/pos/lookups";
    }

    // Each row fails one of the two opening requests. The screen must show the server's message in
    // an ErrorView, with no empty view and no Add button. After Retry it loads both branches and
    // shows the detail.
    void failedLoad()
    {
        QFETCH(QString, failing);
        // Queued to answer only the first request to the failing path. The retry then gets init's
        // standing replies, which is why exactly two branches load afterwards.
        m_server->enqueueJson("GET", failing, Json{{"message", "Database offline"}}, 500);
        PageHost host;
        BranchSettingsScreen *screen = open(host);
        auto *error = screen->findChild<ErrorView *>();
        QVERIFY(error && error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Database offline"));
        QVERIFY(!screen->findChild<EmptyView *>());
        QVERIFY(!screen->addButton()->isVisible());

        click(error->retryButton());
        QTRY_VERIFY(!screen->state()->isLoading() && screen->state()->branches().size() == 2);
        QVERIFY(screen->findChild<QWidget *>(QStringLiteral("branchDetail")));
    }

    // An empty branch list is not an error: the empty view shows its message and the Add button
    // stays visible.
    void noBranches()
    {
        m_server->onJson("GET", "/api/pos/branches", Json::array());
        PageHost host;
        BranchSettingsScreen *screen = open(host);
        auto *empty = screen->findChild<EmptyView *>();
        QVERIFY(empty);
        QCOMPARE(empty->text(), QStringLiteral("No branches found"));
        QVERIFY(screen->addButton()->isVisible());
    }

    // Only the exact strings "Admin" and "SuperAdmin" grant editing. A lower-case letter or a
    // trailing blank is enough to deny it.
    void roles_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("canEdit");
        QTest::newRow("Admin") << "Admin" << true;
        QTest::newRow("SuperAdmin") << "SuperAdmin" << true;
        QTest::newRow("admin in lower case") << "admin" << false;
        QTest::newRow("Admin with a blank") << "Admin " << false;
        QTest::newRow("User") << "User" << false;
    }

    void roles()
    {
        QFETCH(QString, role);
        QFETCH(bool, canEdit);
        PageHost host;
        BranchSettingsScreen *screen = open(host, session(role));
        QCOMPARE(screen->state()->canEdit(), canEdit);
        QCOMPARE(screen->addButton()->isVisible(), canEdit);
        // There are two cards, so an editor sees two Edit tool buttons. The Edit push button and
        // the "viewOnly" label appear on opposite sides of canEdit.
        QCOMPARE(screen->findChildren<QToolButton *>(QStringLiteral("Edit")).size(), canEdit ? 2 : 0);
        QCOMPARE(bool(screen->findChild<QPushButton *>(QStringLiteral("Edit"))), canEdit);
        QCOMPARE(bool(screen->findChild<QLabel *>(QStringLiteral("viewOnly"))), !canEdit);
        if (!canEdit) {
            // The editor, if reached at all, is read-only and has no save bar.
            BranchEditScreen editor(screen->state()->newBranch(), {}, false);
            QVERIFY(!editor.saveButton());
            QVERIFY(!editor.input(QStringLiteral("branchName"))->isEnabled());
        }
    }

    // 840 is the narrowest width checked that puts list and detail side by side; at 839 they
    // stack.
    void layoutWidths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("840: side by side") << 840 << true;
        QTest::newRow("839: stacked") << 839 << false;
    }

    void layoutWidths()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        PageHost host(width, 700);
        BranchSettingsScreen *screen = open(host);
        // Waits for the host's size to reach the screen before reading the layout. Side by side,
        // the list gets its own scroll area 340 wide; stacked, no such scroll area exists.
        QTRY_COMPARE(screen->width(), width);
        QTRY_COMPARE(screen->isSideBySide(), sideBySide);
        QCOMPARE(bool(screen->findChild<QWidget *>(QStringLiteral("branchListScroll"))), sideBySide);
        if (sideBySide)
            QCOMPARE(screen->findChild<QWidget *>(QStringLiteral("branchListScroll"))->width(), 340);
    }

    // The floating "Add Branch" never covers a row's action: with each list scrolled to its end,
    // no enabled button under it, stacked or side by side, under the application's theme.
    void addButtonCoversNoRowAction_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("withDetail");
        QTest::newRow("stacked") << QSize(700, 700) << true;
        QTest::newRow("stacked, no branch chosen") << QSize(700, 700) << false;
        QTest::newRow("1366x768") << QSize(1366, 768) << true;
        QTest::newRow("1366x768, no branch chosen") << QSize(1366, 768) << false;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << true;
    }
    // Fills the lists with 30 branches, scrolls each scroll area to its end, and checks every
    // visible, enabled button. The part of each button that is actually shown must not overlap the
    // floating Add button.
    void addButtonCoversNoRowAction()
    {
        QFETCH(QSize, window);
        QFETCH(bool, withDetail);
        // The current style sheet is saved, and the scope guard restores it even when a check
        // returns early, so later tests do not inherit the light theme.
        const QString themeBefore = qApp->styleSheet();
        AppTheme::light().install();
        const auto restore = qScopeGuard([&] { qApp->setStyleSheet(themeBefore); });
        Json branches = Json::array();
        // 30 branches make the lists overflow. The mobile is padded to five digits, so id 7 gives
        // "98450 00007".
        for (int id = 1; id <= 30; ++id)
            branches.push_back(branchJson(id, QStringLiteral("Branch %1").arg(id),
                                          QStringLiteral("98450 %1").arg(id, 5, 10, QChar(u'0'))));
        m_server->onJson("GET", "/api/pos/branches", branches);
        PageHost host(window.width(), window.height());
        BranchSettingsScreen *screen = open(host);
        // Selects id 0, which no branch has, for the rows named "no branch chosen".
        if (!withDetail)
            screen->state()->select(0);
        QPushButton *add = screen->addButton();
        QVERIFY(add->isVisible());
        const QList<QScrollArea *> scrolls = screen->findChildren<QScrollArea *>();
        QVERIFY(!scrolls.isEmpty());
        bool scrolled = false;
        // Every scroll area is moved to its bottom. At least one must really have had room to
        // scroll, or the test would not reach the end of a long list.
        for (QScrollArea *scroll : scrolls) {
            QScrollBar *bar = scroll->verticalScrollBar();
            scrolled = scrolled || bar->maximum() > 0;
            bar->setValue(bar->maximum());
        }
        QVERIFY(scrolled); // enough branches to scroll
        // Lets the scroll changes take effect before any geometry is read.
        QCoreApplication::processEvents();
        // Add's rectangle in the screen's coordinates, the same frame used for each button below.
        const QRect addRect(add->mapTo(screen, QPoint(0, 0)), add->size());
        int checked = 0;
        // Add itself is skipped, and so are hidden or disabled buttons, since those cannot be
        // pressed.
        for (QAbstractButton *action : screen->findChildren<QAbstractButton *>()) {
            if (action == add || !action->isVisible() || !action->isEnabled())
                continue;
            // Only the part the scroll area shows counts.
            QRect shown(action->mapTo(screen, QPoint(0, 0)), action->size());
            // Clips the button by the viewport of each scroll area between it and the screen. A
            // button scrolled fully out of view becomes empty and is skipped.
            for (QWidget *p = action->parentWidget(); p && p != screen; p = p->parentWidget()) {
                if (auto *scroll = qobject_cast<QScrollArea *>(p))
                    shown &= QRect(scroll->viewport()->mapTo(screen, QPoint(0, 0)), scroll->viewport()->size());
            }
            if (shown.isEmpty())
                continue;
            ++checked;
            QVERIFY2(!shown.intersects(addRect),
                     qPrintable(action->accessibleName()
                                + QStringLiteral(" at %1,%2 under Add Branch at %3,%4")
                                      .arg(shown.x())
                                      .arg(shown.y())
                                      .arg(addRect.x())
                                      .arg(addRect.y())));
        }
        // Ensures at least one button was really compared, so the test cannot pass with nothing
        // checked.
        QVERIFY(checked > 0);
    }

    // "Add Branch": the new-branch defaults, a POST, the stored record appended, selected and
    // handed to the root state.
    void addBranch()
    {
        m_server->onJson("POST", "/api/pos/branches", branchJson(9, "South"));
        PageHost host;
        BranchSettingsScreen *screen = open(host);
        click(screen->addButton());
        BranchEditScreen *editor = editorOn(host);
        QCOMPARE(editor->title(), QStringLiteral("Add Branch"));
        QCOMPARE(editor->text(QStringLiteral("branchName")), QString());
        QCOMPARE(editor->text(QStringLiteral("debitNoteNumberPre")), QStringLiteral("DN-"));
        QCOMPARE(editor->text(QStringLiteral("debitNoteNumberShow")), QStringLiteral("1"));
        QCOMPARE(editor->text(QStringLiteral("saleNumberShow")), QStringLiteral("0"));
        QCOMPARE(editor->text(QStringLiteral("voucherColor")), QStringLiteral("#000000"));
        QCOMPARE(editor->bankChoice()->currentText(), QStringLiteral("Choose Bank Name"));
        QCOMPARE(editor->bankChoice()->count(), 3);

        // Typed with blanks on both sides; the POST body carries "South", so the name is trimmed
        // before sending.
        type(editor->input(QStringLiteral("branchName")), QStringLiteral("  South  "));
        type(editor->input(QStringLiteral("pageFooter")), QStringLiteral("Goods once sold\nwill not be taken back"));
        // Index 2 is "SBI Savings", which the body sends as bankId 6.
        editor->bankChoice()->setCurrentIndex(2);
        click(editor->saveButton());
        // Two requests to this path: the GET made while opening and the POST.
        QVERIFY(m_server->waitForRequests("/api/pos/branches", 2));
        const StubRequest post = m_server->lastTo("/api/pos/branches", "POST");
        const Json body = FakePosServer::bodyJson(post);
        QCOMPARE(body["companyId"], Json(3));
        QCOMPARE(body["branchName"], Json("South"));
        QCOMPARE(body["pageFooter"], Json("Goods once sold\nwill not be taken back"));
        QCOMPARE(body["debitNoteNumberPre"], Json("DN-"));
        QCOMPARE(body["debitNoteNumberShow"], Json(1));
        QCOMPARE(body["saleNumberShow"], Json(0));
        QCOMPARE(body["bankId"], Json(6));
        // A new branch is sent without an id, and the bank goes only as its id, never its name.
        QVERIFY(!body.contains("id") && !body.contains("bankName"));

        // Once stored, the editor is gone and the list is on top. Record 9 is appended as the
        // third branch, selected, and passed once to the save callback.
        QTRY_COMPARE(snackText(screen), QStringLiteral("Branch saved. Current print session refreshed."));
        QCOMPARE(host.top(), screen);
        QCOMPARE(screen->state()->branches().size(), 3);
        QCOMPARE(screen->state()->branches().last().id, 9);
        QCOMPARE(screen->state()->selectedId(), 9);
        QCOMPARE(m_saved.size(), 1);
        QCOMPARE(m_saved.first().id, 9);
        QCOMPARE(valueOf(screen, QStringLiteral("Branch Name")), QStringLiteral("South"));
    }

    // Edits branch 1 through its card's Edit tool button, the first of the two.
    void editBranch()
    {
        Json stored = branchJson(1, "Main Road");
        m_server->onJson("PUT", "/api/pos/branches/1", stored);
        PageHost host;
        BranchSettingsScreen *screen = open(host);
        click(screen->findChildren<QToolButton *>(QStringLiteral("Edit")).first());
        BranchEditScreen *editor = editorOn(host);
        QCOMPARE(editor->title(), QStringLiteral("Edit Branch"));
        QCOMPARE(editor->text(QStringLiteral("saleNumberShow")), QStringLiteral("12"));
        QCOMPARE(editor->bankChoice()->currentText(), QStringLiteral("HDFC Current"));
        // Retyped in the editor's name field, whose text goes out as the body's branchName.
        type(editor->input(QStringLiteral("branchName")), QStringLiteral("Main Road"));
        type(editor->input(QStringLiteral("orderNumberShow")), QString()); // cleared: 0
        type(editor->input(QStringLiteral("debitNoteNumberShow")), QString()); // cleared: 1
        editor->bankChoice()->setCurrentIndex(0); // no bank
        click(editor->saveButton());
        QVERIFY(m_server->waitForRequests("/api/pos/branches/1"));
        const Json body = FakePosServer::bodyJson(m_server->lastTo("/api/pos/branches/1", "PUT"));
        QCOMPARE(body["branchName"], Json("Main Road"));
        // Fields left alone keep their stored values: sale number 12 goes back unchanged.
        QCOMPARE(body["saleNumberShow"], Json(12));
        QCOMPARE(body["orderNumberShow"], Json(0));
        QCOMPARE(body["debitNoteNumberShow"], Json(1));
        // The placeholder entry at index 0 sends bankId as JSON null.
        QCOMPARE(body["bankId"], Json(nullptr));
        // Waits, because the reply arrives asynchronously after the click.
        QTRY_COMPARE(m_saved.size(), 1);
        QCOMPARE(screen->state()->branches().size(), 2);
        QCOMPARE(screen->state()->branches().first().branchName, QStringLiteral("Main Road")); // in place
        QCOMPARE(screen->state()->selectedId(), 1);
    }

    // The editor refuses a short name and an unreadable number under the field, and sends nothing.
    void editorChecks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // " A " trims to a single character, below the two-character minimum.
        QTest::newRow("one-character name") << "branchName"
                                            << " A "
                                            << "Branch Name must have 2 character";
        QTest::newRow("letters in a number") << "saleNumberShow"
                                             << "12a"
                                             << "Enter a whole number";
        QTest::newRow("a fraction in the debit note number") << "debitNoteNumberShow"
                                                             << "1.5"
                                                             << "Enter a whole number";
    }

    // The Edit push button opens branch 2, the selected one. A rejected value must show its
    // message under the field, keep the editor on top and send no PUT.
    void editorChecks()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, message);
        PageHost host;
        BranchSettingsScreen *screen = open(host);
        click(screen->findChild<QPushButton *>(QStringLiteral("Edit")));
        BranchEditScreen *editor = editorOn(host);
        type(editor->input(key), text);
        click(editor->saveButton());
        QCOMPARE(editor->errorOf(key), message);
        QCOMPARE(host.top(), editor);
        // Waits until the client is idle, so any request sent late would still be counted.
        QVERIFY(waitForClientIdle());
        QCOMPARE(m_server->countTo("/api/pos/branches/2", "PUT"), 0);

        // Going back sends nothing and changes nothing.
        host.router->back();
        QTRY_COMPARE(host.top(), screen);
        QVERIFY(waitForClientIdle());
        // After going back, only the two opening requests exist, nothing reached the save
        // callback, and Add is usable again.
        QCOMPARE(m_server->requests().size(), 2);
        QVERIFY(m_saved.isEmpty());
        QVERIFY(screen->addButton()->isEnabled());
    }

    // A 400 reply shows "Save failed: " followed by the server's message as an error snack. North
    // keeps its stored name, nothing is passed on, and the screen is no longer busy.
    void saveFails()
    {
        m_server->onJson("PUT", "/api/pos/branches/2", Json{{"message", "Branch name is required"}}, 400);
        PageHost host;
        BranchSettingsScreen *screen = open(host);
        click(screen->findChild<QPushButton *>(QStringLiteral("Edit")));
        BranchEditScreen *editor = editorOn(host);
        type(editor->input(QStringLiteral("branchName")), QStringLiteral("Changed"));
        click(editor->saveButton());
        QTRY_COMPARE(snackText(screen), QStringLiteral("Save failed: Branch name is required"));
        QCOMPARE(SnackBar::current(screen)->style(), SnackBar::Error);
        QCOMPARE(screen->state()->branches().at(1).branchName, QStringLiteral("North"));
        QVERIFY(m_saved.isEmpty());
        QVERIFY(!screen->state()->isBusy());
        QVERIFY(screen->addButton()->isEnabled());
    }

    // A branch on its way to the server holds its editor: Esc and the back arrow neither leave nor
    // ask while the save runs, and say why. One write goes out; stored, the editor closes on the
    // list, which shows the stored branch.
    void theEditorHoldsWhileABranchSaves()
    {
        Json stored = branchJson(2, "North Gate");
        m_server->onJson("PUT", "/api/pos/branches/2", stored, 200, 800);
        PageHost host;
        // A plain page under the list, so the final Back has a page to return to.
        QWidget *below = host.push(new QWidget);
        BranchSettingsScreen *screen = open(host);
        click(screen->findChild<QPushButton *>(QStringLiteral("Edit")));
        BranchEditScreen *editor = editorOn(host);
        // Becomes null when the editor is deleted, which is how the test sees it closed.
        QPointer<BranchEditScreen> page(editor);
        type(editor->input(QStringLiteral("branchName")), QStringLiteral("North Gate"));
        click(editor->saveButton());
        QVERIFY(m_server->waitForRequests("/api/pos/branches/2"));
        // Right after the PUT goes out, the editor and the screen both report the save as running,
        // and the button reads "Saving...".
        QVERIFY(editor->isSaving());
        QVERIFY(screen->state()->isBusy());
        QCOMPARE(editor->saveButton()->text().trimmed(), QStringLiteral("Saving..."));

        // Escape is sent to the router. The editor answers with a snack instead of closing.
        QTest::keyClick(host.router, Qt::Key_Escape);
        QCOMPARE(snackText(editor), QStringLiteral("Still saving: the form closes when the server answers."));
        auto *back = editor->findChild<QToolButton *>(QStringLiteral("Back"));
        QVERIFY(back);
        click(back);
        // The back arrow neither leaves the editor nor opens a confirmation dialog.
        QCOMPARE(host.top(), editor);
        QVERIFY(!OverlayDialog::current(editor));

        QTRY_COMPARE(host.top(), screen);
        QTRY_VERIFY(!page);
        QVERIFY(!screen->state()->isBusy());
        QCOMPARE(m_saved.size(), 1);
        QCOMPARE(valueOf(screen, QStringLiteral("Branch Name")), QStringLiteral("North Gate"));
        // Exactly one PUT went out, despite the attempts to leave.
        QCOMPARE(m_server->countTo("/api/pos/branches/2", "PUT"), 1);

        // Saved, the way back works again.
        click(screen->findChild<QToolButton *>(QStringLiteral("Back")));
        QTRY_COMPARE(host.top(), below);
    }

    // A save the server refuses, or whose reply is lost, leaves the editor open with every value
    // typed, ready to be saved again; the list is unchanged (read again after a lost reply, as it
    // may hold the branch now). Saved again, the same values go and the editor closes.
    void aRefusedOrLostSaveKeepsTheEdits_data()
    {
        QTest::addColumn<int>("status"); // 400: refused; else a lost reply (0: the connection dropped)
        QTest::addColumn<QString>("message");
        const QString lost = QStringLiteral(
            "The server did not answer. The branch may have been saved: check the branch list before saving again.");
        QTest::newRow("refused") << 400 << QStringLiteral("Save failed: Branch store is down");
        QTest::newRow("empty 502") << 502 << lost;
        QTest::newRow("dropped connection") << 0 << lost;
    }
    // The first PUT gets the queued refusal or lost reply, and the second gets the stored record
    // with upiId added. The resent body must match the first exactly.
    void aRefusedOrLostSaveKeepsTheEdits()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        const QString put = QStringLiteral("/api/pos/branches/2");
        m_server->enqueue("PUT", put,
                          status == 400 ? jsonReply(Json{{"message", "Branch store is down"}}, 400)
                                        : lostReply(status));
        Json stored = branchJson(2, "North Gate");
        stored["upiId"] = "north@upi";
        m_server->onJson("PUT", put, stored);
        PageHost host;
        BranchSettingsScreen *screen = open(host);
        click(screen->findChild<QPushButton *>(QStringLiteral("Edit")));
        BranchEditScreen *editor = editorOn(host);
        QPointer<BranchEditScreen> page(editor);
        type(editor->input(QStringLiteral("branchName")), QStringLiteral("North Gate"));
        type(editor->input(QStringLiteral("upiId")), QStringLiteral("north@upi"));
        type(editor->input(QStringLiteral("pageFooter")), QStringLiteral("Thank you\nVisit again"));
        editor->bankChoice()->setCurrentIndex(2);
        // Counts list reads before saving. After a lost reply the list is read once more; after a
        // refusal it is not.
        const int reads = m_server->countTo("/api/pos/branches", "GET");

        click(editor->saveButton());
        QTRY_COMPARE(snackText(editor), message);
        QTRY_VERIFY(!screen->state()->isBusy());
        QCOMPARE(host.top(), editor);
        QVERIFY(!editor->isSaving());
        QVERIFY(editor->saveButton()->isEnabled());
        QCOMPARE(editor->text(QStringLiteral("branchName")), QStringLiteral("North Gate"));
        QCOMPARE(editor->text(QStringLiteral("upiId")), QStringLiteral("north@upi"));
        QCOMPARE(editor->text(QStringLiteral("pageFooter")), QStringLiteral("Thank you\nVisit again"));
        QCOMPARE(editor->bankChoice()->currentText(), QStringLiteral("SBI Savings"));
        QVERIFY(m_saved.isEmpty());
        QVERIFY(waitForClientIdle());
        QCOMPARE(m_server->countTo("/api/pos/branches", "GET"), status == 400 ? reads : reads + 1);
        // North still has its old name, as the failed save changed nothing in the list.
        QCOMPARE(screen->state()->branches().at(1).branchName, QStringLiteral("North"));

        click(editor->saveButton());
        QTRY_VERIFY(!page);
        QCOMPARE(host.top(), screen);
        const QList<StubRequest> puts = m_server->requestsTo(put, "PUT");
        QCOMPARE(puts.size(), 2);
        // The second PUT body is identical to the first, so nothing typed was lost or altered.
        QCOMPARE(puts.at(1).body, puts.at(0).body);
        const Json body = FakePosServer::bodyJson(puts.at(1));
        QCOMPARE(body["branchName"], Json("North Gate"));
        QCOMPARE(body["upiId"], Json("north@upi"));
        QCOMPARE(body["pageFooter"], Json("Thank you\nVisit again"));
        QCOMPARE(body["bankId"], Json(6));
        QCOMPARE(m_saved.size(), 1);
        QCOMPARE(valueOf(screen, QStringLiteral("Branch Name")), QStringLiteral("North Gate"));
        QCOMPARE(valueOf(screen, QStringLiteral("UPI ID")), QStringLiteral("north@upi"));
    }
};

// Generates main, which creates the application object and runs every private slot above as a
// test.
QTEST_MAIN(TestBranchSettings)
#include "tst_branch_settings.moc"
