/*
 * Tests three money books: the expense and income book with its editor, the bank statement, and
 * the daily cash closing, each run against a fake server whose replies are scripted per route. The
 * fixtures Expenses, Statement and Closing each build a screen with fake platform services, a
 * memory preference store and a fixed clock, show it, and wait until loading settles; Editor hosts
 * the expense/income editor sheet on its own. The tests then set filters, page, delete, save and
 * export. They check the exact queries sent, the texts, alerts and accessible names shown, and the
 * bytes of the CSV and PDF files handed to the fake share and print services. Each test builds its
 * own fixtures, so no state carries from one test to the next except the application theme, which
 * tests that install it undo before checking.
 */
#include "core/base/app_error.h"
#include "accessibility_check.h"
#include "fake_platform.h"
#include "client_idle.h"
#include "fake_pos_server.h"
#include "menu_button_check.h"
#include "nav/router.h"
#include "features/finance/bank_statement_screen.h"
#include "features/finance/book_alert_card.h"
#include "features/finance/daily_closing_screen.h"
#include "features/finance/daily_closing_screen_state.h"
#include "features/finance/books_filter_panel.h"
#include "features/finance/expense_income_editor_sheet.h"
#include "features/finance/expense_income_screen.h"
#include "pdf_text.h"
#include "request_case.h"
#include "saved_notice_check.h"
#include "sheet_ways_out.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_list_view.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/snack_bar.h"

#include "core/platform/preference_store.h"
#include "core/theme/app_theme.h"
#include "core/utils/formatters.h"

#include "sync_wait.h"
#include "theme_checks.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>
#include <QtTest>

namespace {

// Routes the scripted server answers and the tests count requests to.
const QString kExpense = QStringLiteral("/api/pos/expense-income");
const QString kLookups = QStringLiteral("/api/pos/lookups");

// A session for company 1 and branch 1; these appear as companyId=1&branchId=1 in every query
// checked below. Its user name is what the editor posts and what the closing PDF prints as its
// preparer.
Session owner()
{
    Session s;
    s.companyId = 1;
    s.branchId = 1;
    s.userId = QStringLiteral("1");
    s.userName = QStringLiteral("Demo Owner");
    s.companyName = QStringLiteral("Shree Traders");
    return s;
}

// Builds a local time. Hour and minute default to 10:30, which is why the expense PDF reads
// "Generated: 13 Dec 2026, 10:30 AM".
QDateTime at(int y, int m, int d, int h = 10, int min = 30)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

// Reads one query parameter of a recorded request. A missing key and a key sent without a value
// (as search is) both give an empty string.
QString param(const StubRequest &r, const QString &key)
{
    return QUrlQuery(r.query).queryItemValue(key);
}

// The text of the snack bar current for the widget, or an empty string when none shows; tests
// compare it whole.
QString snackText(QWidget *w)
{
    SnackBar *bar = SnackBar::current(w);
    return bar ? bar->text() : QString();
}

// One expense/income row as the server sends it. Every row is dated 5 Dec 2026, 14:30, which the
// CSV shows as "05 Dec 2026". bankId is JSON null unless a bank is given, as for a cash entry.
Json entry(qint64 id, const std::string &type = "Expense", double amount = 100, const std::string &category = "Rent",
           const std::string &mode = "Cash", std::optional<qint64> bankId = std::nullopt,
           const std::string &bankName = "")
{
    return Json{{"id", id},
                {"date", "2026-12-05T14:30:00"},
                {"type", type},
                {"mode", mode},
                {"bankId", bankId ? Json(*bankId) : Json(nullptr)},
                {"bankName", bankName},
                {"category", category},
                {"narration", ""},
                {"amount", amount},
                {"userName", "Demo Owner"}};
}

// Gives count rows with ids firstId, firstId + 1, and so on, each a cash Rent expense of 100. A
// test can tell one page or load from another by its first id.
Json entries(int count, qint64 firstId = 1)
{
    Json out = Json::array();
    for (int i = 0; i < count; ++i)
        out.push_back(entry(firstId + i));
    return out;
}

// A page of the book. netAmount is income less expense, so the defaults give 500 - 1000 = -500,
// the "-₹500.00" of the hero. totalCount is the server's count of all rows and is set apart from
// items; hasMore tells whether further pages exist.
Json report(qint64 totalCount, const Json &items = Json::array(), double expense = 1000, double income = 500,
            bool hasMore = false)
{
    return Json{{"totalExpense", expense},
                {"totalIncome", income},
                {"netAmount", income - expense},
                {"totalCount", totalCount},
                {"hasMore", hasMore},
                {"categories", Json::array({"Rent", "Commission"})},
                {"items", items}};
}

// Lookups with no customers or price lists and two banks, ids 2 and 3; the editor offers these
// banks.
Json lookups()
{
    return Json{{"customers", Json::array()},
                {"priceLists", Json::array()},
                {"banks", Json::array({Json{{"id", 2}, {"name", "HDFC Bank"}}, Json{{"id", 3}, {"name", "SBI"}}})}};
}

// The expense and income book of company 1, branch 1 against a scripted server, on 13 Dec 2026.
struct Expenses
{
    FakePosServer server;
    FakePlatform fakes;
    MemoryPreferenceStore store;
    // The time the screen's clock lambda reads in open(); a test may change it before a reload.
    QDateTime now = at(2026, 12, 13);
    std::unique_ptr<ExpenseIncomeScreen> screen;

    // Scripts the book's reply (by default three rows, all of them) and the lookups before open(),
    // so the first loads find them. A test can rescript either route later, and a later onJson for
    // the same route takes effect for the requests after it.
    explicit Expenses(const Json &reply = report(3, entries(3)))
    {
        server.onJson("GET", kExpense, reply);
        server.onJson("GET", kLookups, lookups());
    }
    void open(int width = 700)
    {
        // The screen is built only in open(), so a test can first put a saved workspace in store
        // or change the replies.
        screen = std::make_unique<ExpenseIncomeScreen>(
            PosApi(server.baseUrl()), owner(), fakes.platform(), [this] { return now; }, &store);
        screen->resize(width, 900);
        screen->show();
        // open() returns only once the first load is done, so checks made right after it see the
        // loaded rows.
        settle();
    }
    void settle() const
    {
        // Settled means that none of three loads is in flight: the first load, a refresh, or a
        // further page.
        QTRY_VERIFY(!state()->report()->isLoading() && !state()->report()->isRefreshing()
                    && !state()->report()->isLoadingMore());
    }
    ExpenseIncomeScreenState *state() const { return screen->state(); }
    // Triggers the export menu's entry for a kind ("csv", "pdf" or "print"). Files go to the fake
    // share service and print jobs to the fake printer.
    void exportAs(const QString &kind) const { screen->exportMenu()->entry(kind)->trigger(); }
    // The editor inside the bottom sheet currently over the screen, or null when no sheet is open;
    // tests poll it to see the sheet open and close.
    ExpenseIncomeEditorSheet *editor() const
    {
        BottomSheet *sheet = BottomSheet::current(screen.get());
        return sheet ? sheet->content()->findChild<ExpenseIncomeEditorSheet *>() : nullptr;
    }
};

// An editor shown alone, offering the two banks above.
struct Editor
{
    FakePosServer server;
    QWidget host;
    ExpenseIncomeEditorSheet *editor = nullptr;

    // When the input names no banks, the two from lookups() are given, with ids 2 and 3.
    explicit Editor(ExpenseIncomeEditorSheet::Input input = {})
    {
        const Json all = lookups();
        if (input.banks.isEmpty())
            for (const Json &b : all["banks"])
                input.banks << LookupItem::fromJson(b);
        // A new entry posts and gets id 9; an edit of entry 7 puts to /7 and gets its id back.
        // Both ways of saving succeed unless a test rescripts them.
        server.onJson("POST", kExpense, Json{{"id", 9}});
        server.onJson("PUT", kExpense + QStringLiteral("/7"), Json{{"id", 7}});
        host.resize(600, 900);
        // The editor is parented to host, so it is deleted with the fixture.
        editor = new ExpenseIncomeEditorSheet(PosApi(server.baseUrl()), owner(), std::move(input), &host);
        editor->resize(600, 900);
        host.show();
    }
    void chooseMode(const QString &mode) const
    {
        QComboBox *box = editor->modeBox();
        // Picks the mode by its item data, then emits activated by hand. setCurrentIndex alone
        // does not emit activated, and activated is the signal a user's choice sends.
        const int i = box->findData(mode);
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    // Dismisses any bar left from before, so the text read is the one this save shows. Only a
    // message shown while save() runs is caught here, as with a refusal of the fields.
    QString saveMessage()
    {
        if (SnackBar *bar = SnackBar::current(&host))
            bar->dismiss();
        editor->save();
        return snackText(&host);
    }
};

const QString kStatement = QStringLiteral("/api/pos/banks/statement");

// One statement row; debit and credit are given, and the balance is always 500.0.
Json statementRow(const std::string &type = "Deposit", double debit = 0, double credit = 100)
{
    return Json{{"sourceType", "bank_transfer"},
                {"date", "2026-12-05T14:30:00"},
                {"entryType", type},
                {"mode", "Cash"},
                {"partyName", "Ravi"},
                {"referenceNo", "BT-7"},
                {"narration", ""},
                {"branchName", "Main"},
                {"debit", debit},
                {"credit", credit},
                {"balance", 500.0}};
}

Json statementRows(int count, const std::string &type = "Deposit")
{
    Json out = Json::array();
    for (int i = 0; i < count; ++i)
        out.push_back(statementRow(type));
    return out;
}

// A statement page. Its openingBalance of 123456.789 is read back from the printed PDF as
// 1,23,456.79. The banks list gives the bank box its choices: bank 2 under its account name, and
// bank 3, whose account name is empty, under its bank name.
Json statement(qint64 totalCount, const Json &items = Json::array(), bool hasMore = false, double closing = 1000,
               double debit = 100, double credit = 200, const std::string &accountName = "Main Current A/c")
{
    return Json{{"bankId", 2},
                {"bankName", "HDFC Bank"},
                {"accountName", accountName},
                {"accountNo", "00123"},
                {"branch", "MG Road"},
                {"openingBalance", 123456.789},
                {"totalCredit", credit},
                {"totalDebit", debit},
                {"closingBalance", closing},
                {"totalCount", totalCount},
                {"hasMore", hasMore},
                {"banks",
                 Json::array({Json{{"bankId", 2}, {"bankName", "HDFC Bank"}, {"accountName", accountName}},
                              Json{{"bankId", 3}, {"bankName", "SBI"}, {"accountName", ""}}})},
                {"items", items}};
}

// A saved workspace for 1 to 13 Dec 2026 with no filters and no bank. Tests put it under the
// statement's key before open() to see it restored.
const QString kSavedPeriod = QStringLiteral(R"({"from":"2026-12-01T00:00:00.000","to":"2026-12-13T00:00:00.000",)"
                                            R"("search":"","scope":"all","type":"","mode":"","bankId":null})");

// The bank statement of company 1, branch 1 against a scripted server, on 13 Dec 2026.
struct Statement
{
    FakePosServer server;
    FakePlatform fakes;
    MemoryPreferenceStore store;
    QDateTime now = at(2026, 12, 13);
    std::unique_ptr<BankStatementScreen> screen;

    // Only the statement route is scripted: the statement needs no lookups, because its bank
    // choices come in the statement reply itself.
    explicit Statement(const Json &reply = statement(3, statementRows(3))) { server.onJson("GET", kStatement, reply); }
    void open(int width = 700)
    {
        screen = std::make_unique<BankStatementScreen>(
            PosApi(server.baseUrl()), owner(), fakes.platform(), [this] { return now; }, &store);
        screen->resize(width, 900);
        screen->show();
        settle();
    }
    void settle() const
    {
        QTRY_VERIFY(!state()->report()->isLoading() && !state()->report()->isRefreshing()
                    && !state()->report()->isLoadingMore());
    }
    BankStatementScreenState *state() const { return screen->state(); }
    void exportAs(const QString &kind) const { screen->exportMenu()->entry(kind)->trigger(); }
    // The statement's saved workspace, parsed from the store, so a test can see which filters the
    // screen kept.
    Json saved() const
    {
        return Json::parse(
            store.value(QStringLiteral("brookqvale.1.1.1.workspace.finance.bank_statement")).toString().toStdString());
    }
};

const QString kBook = QStringLiteral("/api/pos/cash-bank/book");

Json cashRow(qint64 id, double in, double out, const std::string &title = "Cash sale")
{
    return Json{{"rowId", id},
                {"sourceType", "sale"},
                {"date", "2024-03-31T10:00:00"},
                {"accountScope", "cash"},
                {"bankId", nullptr},
                {"bankName", ""},
                {"accountName", "Cash in Hand"},
                {"transactionType", "Receipt"},
                {"title", title},
                {"partyName", ""},
                {"referenceNo", ""},
                {"mode", "Cash"},
                {"narration", ""},
                {"amountIn", in},
                {"amountOut", out},
                {"netAmount", in - out},
                {"runningBalance", 0.0}};
}

// One day of cash: opening 10000 + in 2500.5 - out 1200 = 11300.5, the default closing. Each row
// brings in 100 and is titled "Row 1", "Row 2" and so on, and the closing lists these as its
// movements. closing can be set apart from the other figures to test a count against it.
Json cashDay(int rows, double closing = 11300.5)
{
    Json items = Json::array();
    for (int i = 0; i < rows; ++i)
        items.push_back(cashRow(i + 1, 100, 0, "Row " + std::to_string(i + 1)));
    return Json{{"bankId", nullptr},         {"bankName", ""},         {"cashOpening", 10000.0}, {"cashIn", 2500.5},
                {"cashOut", 1200.0},         {"cashClosing", closing}, {"totalOpening", 0.0},    {"totalIn", 0.0},
                {"totalOut", 0.0},           {"totalClosing", 0.0},    {"totalCount", rows},     {"hasMore", false},
                {"accounts", Json::array()}, {"items", items}};
}

// The closing of 31 Mar 2024 against a scripted server.
struct Closing
{
    FakePosServer server;
    FakePlatform fakes;
    std::unique_ptr<DailyClosingScreen> screen;

    // Opens the closing straight away on 31 Mar 2024 at 18:05, so each test starts with the day
    // loaded.
    explicit Closing(const Json &reply = cashDay(2))
    {
        server.onJson("GET", kBook, reply);
        screen = std::make_unique<DailyClosingScreen>(PosApi(server.baseUrl()), owner(), fakes.platform(),
                                                      [] { return at(2024, 3, 31, 18, 5); });
        screen->resize(700, 900);
        screen->show();
        settle();
    }
    // The closing has a single loading flag, unlike the paged books.
    void settle() const { QTRY_VERIFY(!screen->state()->isLoading()); }
    void exportAs(const QString &kind) const { screen->exportMenu()->entry(kind)->trigger(); }
};

} // namespace

class TestMoneyBooks : public QObject
{
    Q_OBJECT

private slots:
    // ---- expenses and incomes: loads ----

    void expensesAskLookupsBesidePageOneOfTheSavedPeriod()
    {
        Expenses t;
        // The saved period 1-13 Dec 2026.
        t.store.setValue(QStringLiteral("brookqvale.1.1.1.workspace.finance.expense_income"),
                         QStringLiteral(
                             R"({"from":"2026-12-01T00:00:00.000","to":"2026-12-13T00:00:00.000","search":"",)"
                             R"("scope":"all","type":"","mode":"","bankId":null})"));
        // Opening restores the saved period, then asks for the lookups and for page one of the
        // book.
        t.open();
        QCOMPARE(t.server.countTo(kLookups), 1);
        // The lookups are asked once, for the sale voucher type, and supply the editor's banks.
        QCOMPARE(t.server.lastTo(kLookups).query, QStringLiteral("companyId=1&branchId=1&voucherType=sale"));
        // Page one, 40 rows, for the saved dates. Type and mode go out as all when unset, and an
        // empty search is sent as a bare key.
        QCOMPARE(
            t.server.lastTo(kExpense).query,
            QStringLiteral(
                "companyId=1&branchId=1&from=2026-12-01&to=2026-12-13&type=all&mode=all&search&page=1&pageSize=40"));
        QVERIFY(t.state()->isRestored());
        QCOMPARE(t.screen->filterPanel()->statusTexts(), QStringList{QStringLiteral("Last workspace restored")});
        QCOMPARE(t.state()->banks().size(), 2);
        // The hero's four texts: the row count from totalCount with the period, then total
        // expense, total income, and the net of 500 - 1000.
        QCOMPARE(t.screen->heroTexts(),
                 (QStringList{QStringLiteral("3 entries - 01 Dec 2026 - 13 Dec 2026"), QStringLiteral("₹1,000.00"),
                              QStringLiteral("₹500.00"), QStringLiteral("-₹500.00")}));
        QVERIFY_ACCESSIBLE(t.screen.get());

        // A filter change loads without asking the lookups again; the chips follow.
        emit t.screen->typeSegments()->chosen(QStringLiteral("expense"));
        // The type chosen on the segments starts a load, which is awaited before its query is
        // read.
        t.settle();
        QCOMPARE(param(t.server.lastTo(kExpense), QStringLiteral("type")), QStringLiteral("expense"));
        QCOMPARE(t.server.countTo(kLookups), 1);
        QVERIFY(t.screen->filterPanel()->statusTexts().contains(QStringLiteral("Type: expense")));
    }

    void anOlderLoadsReplyIsDropped()
    {
        Expenses t;
        t.open();
        // The next load's reply (one row, id 50) is held back 400 ms. The mode change then starts
        // a second load whose reply (two rows from id 80) arrives at once. Once the client is idle
        // the late reply has arrived too, and the rows must still be the second load's.
        t.server.onJson("GET", kExpense, report(1, entries(1, 50)), 200, 400);
        t.state()->load();
        t.server.onJson("GET", kExpense, report(2, entries(2, 80)));
        t.state()->setMode(QStringLiteral("cash"));
        t.settle();
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.state()->report()->rows().size(), 2);
        QCOMPARE(t.state()->report()->rows()[0].id, 80);
    }

    void aFailedFirstLoadShowsReloadAndRetriesWithTheLoadingView()
    {
        // The fixture's reply is then replaced by a 500 carrying the same message, so the very
        // first load fails and the error view shows the server's text.
        Expenses t(Json{{"message", "Server down"}});
        t.server.onJson("GET", kExpense, Json{{"message", "Server down"}}, 500);
        t.open();
        QCOMPARE(t.screen->shownBody(), t.screen->errorView());
        QVERIFY(t.screen->errorView()->text().contains(QStringLiteral("Server down")));
        // The reply after the reload comes 200 ms late. The loading view must take the body's
        // place at once, before the reply arrives.
        t.server.onJson("GET", kExpense, report(0), 200, 200);
        emit t.screen->errorView()->reload();
        QCOMPARE(t.screen->shownBody(), t.screen->loadingView());
        t.settle();
        QVERIFY(t.screen->shownBody() != t.screen->errorView());
    }

    void anEmptyReplyShowsNoMovementAndNoEntryFound()
    {
        Expenses t(report(0, Json::array(), 0, 0));
        t.open();
        // With no rows and no money, "No movement" is the only alert, the empty view gives its
        // text, and there are no breakdown groups.
        QCOMPARE(t.screen->alertTitles(), QStringList{QStringLiteral("No movement")});
        QVERIFY(t.screen->emptyView()->isVisible());
        QCOMPARE(t.screen->emptyView()->text(), QStringLiteral("No entry found"));
        QVERIFY(t.screen->breakdownTexts().isEmpty());
    }

    void alerts_data()
    {
        QTest::addColumn<double>("expense");
        QTest::addColumn<double>("income");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<Json>("items");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("messages");
        // Expense above income by 1000 - 999 = 1 raises the alert with a difference of ₹1.00. The
        // same expense with no income raises no alert at all.
        QTest::newRow("expense above income")
            << 1000.0 << 999.0 << qint64(1) << entries(1) << QStringList{"Expense higher than income"}
            << QStringList{"Difference is ₹1.00."};
        QTest::newRow("no income") << 1000.0 << 0.0 << qint64(1) << entries(1) << QStringList{} << QStringList{};
        // The large-expense alert reads the highest visible expense row (10000 here), not the
        // totals, which are 0. An income row of 50000 raises no alert.
        QTest::newRow("expense of 10000")
            << 0.0 << 0.0 << qint64(1) << Json::array({entry(1, "Expense", 10000)})
            << QStringList{"Large expense found"} << QStringList{"Highest visible expense is ₹10,000.00."};
        QTest::newRow("income of 50000") << 0.0 << 0.0 << qint64(1) << Json::array({entry(1, "Income", 50000)})
                                         << QStringList{} << QStringList{};
        // No rows at all raise only "No movement", with its hint to widen the period or clear
        // filters.
        QTest::newRow("no rows") << 0.0 << 0.0 << qint64(0) << Json::array() << QStringList{"No movement"}
                                 << QStringList{"Try a wider period or clear filters."};
    }
    void alerts()
    {
        QFETCH(double, expense);
        QFETCH(double, income);
        QFETCH(qint64, count);
        QFETCH(Json, items);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, messages);
        Expenses t(report(count, items, expense, income));
        t.open();
        QCOMPARE(t.screen->alertTitles(), titles);
        QCOMPARE(t.screen->alertMessages(), messages);
    }

    void breakdownsGroupByKeyAndSortByNet()
    {
        // Five rows under four spellings of category: "Rent", an empty string, blanks only, and "
        // Rent" with a leading space.
        const QList<ExpenseIncomeItem> items{
            ExpenseIncomeItem::fromJson(entry(1, "Expense", 300, "Rent")),
            ExpenseIncomeItem::fromJson(entry(2, "Income", 100, "")),
            ExpenseIncomeItem::fromJson(entry(3, "Income", 50, "   ")),
            ExpenseIncomeItem::fromJson(entry(4, "Income", 300, "Rent")),
            ExpenseIncomeItem::fromJson(entry(5, "Expense", 2000, " Rent")),
        };
        const QList<ExpenseBreakdown> groups =
            ExpenseIncomeScreenState::breakdowns(items, ExpenseIncomeScreenState::categoryKey);
        // Three groups result. Empty and blank categories merge into "Uncategorized" (income 100 +
        // 50, count 2), while " Rent" keeps its leading space and stays apart from "Rent". The
        // order follows the size of the net, income less expense: " Rent" is -2000,
        // "Uncategorized" 150, and "Rent" 300 - 300 = 0.
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[0].label, QStringLiteral(" Rent"));
        QCOMPARE(groups[1].label, QStringLiteral("Uncategorized"));
        QCOMPARE(groups[1].count, 2);
        QCOMPARE(groups[1].income, 150.0);
        QCOMPARE(groups[2].label, QStringLiteral("Rent"));
        QCOMPARE(groups[2].net(), 0.0);
    }

    // Each breakdown group is a Tab stop that tells a screen reader its label, its amount and its
    // sums, on a narrow window (the groups flow) and a wide one (one line per card).
    void breakdownGroupsAreTabStopsReadWithTheirSums_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 700;
        QTest::newRow("wide") << 1200;
    }
    void breakdownGroupsAreTabStopsReadWithTheirSums()
    {
        QFETCH(int, width);
        // Two categories and two modes. Power's expense is 100000 + 40 = 100040. Rent has 1200
        // expense and 250.5 income and is shown as ₹949.50, the size of its net. Cash holds the
        // three cash expenses, 101240; Online holds the one income.
        Expenses t(
            report(4,
                   Json::array({entry(1, "Expense", 1200, "Rent", "Cash"), entry(2, "Income", 250.5, "Rent", "Online"),
                                entry(3, "Expense", 100000, "Power", "Cash"),
                                entry(4, "Expense", 40, "Power", "Cash")})));
        t.open(width);
        // The window must be active for Tab to move focus between the groups.
        t.screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.screen.get()));
        const QMap<QString, QString> described{
            {QStringLiteral("Power"), QStringLiteral("₹1,00,040.00, 2 entries - Expense ₹1,00,040.00 / Income ₹0.00")},
            {QStringLiteral("Rent"), QStringLiteral("₹949.50, 2 entries - Expense ₹1,200.00 / Income ₹250.50")},
            {QStringLiteral("Cash"), QStringLiteral("₹1,01,240.00, 3 entries - Expense ₹1,01,240.00 / Income ₹0.00")},
            {QStringLiteral("Online"), QStringLiteral("₹250.50, 1 entries - Expense ₹0.00 / Income ₹250.50")}};
        // The groups on show once the breakdown has settled (it is built again as the window lays out).
        QList<QWidget *> groups;
        // Gathers the visible groups afresh on each try, since the breakdown is rebuilt while the
        // window lays out and earlier pointers may be gone. It is done once all four are found.
        const auto shown = [&] {
            groups.clear();
            for (QWidget *g : t.screen->findChildren<QWidget *>(QStringLiteral("breakdownGroup"))) {
                if (g->isVisible())
                    groups << g;
            }
            return groups.size() == described.size();
        };
        QTRY_VERIFY(shown());
        for (QWidget *g : groups) {
            QVERIFY2(described.contains(g->accessibleName()), qPrintable(g->accessibleName()));
            QCOMPARE(g->accessibleDescription(), described.value(g->accessibleName()));
            // The sums stand as grey text under the figure, whole inside it, and are read as one line.
            auto *count = g->findChild<QLabel *>(QStringLiteral("breakdownCount"));
            QVERIFY(count && count->isVisible());
            // The text after the first ", " is the sums line, for example "2 entries - Expense ...
            // / Income ...".
            const QString line = described.value(g->accessibleName()).section(QStringLiteral(", "), 1);
            // The count label may break its sums onto two lines; with the break replaced by a
            // space, it must read as the same one line its accessible name gives.
            QCOMPARE(count->text().replace(u'\n', u' '), line);
            QCOMPARE(count->accessibleName(), line);
            // The count label's natural size must fit inside its group, so the group's edge clips
            // no part of the sums.
            QVERIFY(g->rect().contains(QRect(count->pos(), count->sizeHint())));
        }
        // Tab from the control before the first group walks through every group in turn.
        QWidget *before = groups.first();
        // Steps back through the focus chain from the first group to the nearest control that
        // takes Tab focus and is visible and enabled.
        do
            before = before->previousInFocusChain();
        while (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible() || !before->isEnabled());
        before->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), before);
        QStringList reached;
        // One Tab per group. The order reached is the categories, then the modes, each largest
        // first: Power, Rent, Cash, Online.
        for (int i = 0; i < groups.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->accessibleName();
        }
        QCOMPARE(reached, (QStringList{"Power", "Rent", "Cash", "Online"}));
        // Nothing of the figures cut or over another, at this width and at a shop's window sizes.
        QVERIFY_LAID_OUT(t.screen.get());
    }

    // A category longer than the narrowest window's figure is cut with a "…" inside its group,
    // never by the group's edge; the whole name stays with the group for a screen reader.
    void aLongCategoryIsCutWithAMarkOnANarrowWindow()
    {
        // A category name far wider than a 360-pixel window leaves room for, so its group has to
        // elide it.
        const std::string name = "Electricity, water and generator charges of the Koramangala warehouse";
        Expenses t(report(1, Json::array({entry(1, "Expense", 100, name, "Cash")})));
        t.open(360);
        QWidget *group = nullptr;
        QTRY_VERIFY([&] {
            for (QWidget *g : t.screen->findChildren<QWidget *>(QStringLiteral("breakdownGroup")))
                if (g->isVisible() && g->accessibleName() == QString::fromStdString(name))
                    group = g;
            return group != nullptr;
        }());
        // The group is narrower than its size hint, so its text cannot be painted whole.
        QVERIFY(group->width() < group->sizeHint().width());
        const QStringList painted = paintedTexts(group);
        // The painted texts carry the "…", so the cut happens when painting, while the group's
        // accessible name keeps the whole category.
        QVERIFY2(painted.join(u'|').contains(u'…'), qPrintable(painted.join(u'|')));
        // No widget of the screen may be clipped or overlapped at this width.
        const QStringList problems = layoutProblems(t.screen.get());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void pagesStopAtAnEmptyPage()
    {
        // 40 of 120 held, page 2 brings nothing: paging ends instead of asking page 3, 4, ...
        Expenses t(report(120, entries(40)));
        t.open();
        // 40 of 120 rows are held, so the report offers more.
        QVERIFY(t.state()->report()->hasMoreToShow());
        // Page 2 comes back empty while the total still says 120; paging must stop there.
        t.server.onJson("GET", kExpense, report(120, Json::array()));
        t.state()->report()->loadMore();
        t.settle();
        QCOMPARE(param(t.server.lastTo(kExpense), QStringLiteral("page")), QStringLiteral("2"));
        QVERIFY(!t.state()->report()->hasMoreToShow());
        // Counted before a further loadMore and a scroll to the bottom; neither may send a request
        // once paging has stopped.
        const int asked = t.server.countTo(kExpense);
        t.state()->report()->loadMore();
        t.screen->list()->scrollToBottom();
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.server.countTo(kExpense), asked);
    }

    void aPageOfAReplacedLoadIsDropped()
    {
        Expenses t(report(120, entries(40)));
        t.open();
        // Page 2 of the old load arrives 300 ms late with ids from 100. Meanwhile the mode change
        // starts a new load of five rows from id 500. Afterwards the list must hold only those
        // five: the late page is dropped, not appended to the new rows.
        t.server.onJson("GET", kExpense, report(120, entries(40, 100)), 200, 300);
        t.state()->report()->loadMore();
        t.server.onJson("GET", kExpense, report(5, entries(5, 500)));
        t.state()->setMode(QStringLiteral("online"));
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.state()->report()->rows().size(), 5);
        QCOMPARE(t.state()->report()->rows()[0].id, 500);
    }

    // The bar's "+" shows its icon alone, without the style's menu arrow, and offers both kinds
    // of entry from the mouse and from the keyboard.
    void addButtonMenu_data()
    {
        QTest::addColumn<QString>("how");
        // Four ways to open the add button's menu: a click, Space, Enter and Alt+Down.
        for (const char *how : {"click", "space", "enter", "alt+down"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void addButtonMenu()
    {
        QFETCH(QString, how);
        // The font and palette are saved before the theme is installed. They are put back, with an
        // empty style sheet, once the checks are made.
        const QFont font = QGuiApplication::font();
        const QPalette palette = QGuiApplication::palette();
        AppTheme::light().install();
        Expenses t;
        t.open(1100);
        auto *add = t.screen->findChild<QToolButton *>(QStringLiteral("Add"));
        QVERIFY(add);
        QCOMPARE(add->accessibleName(), QStringLiteral("Add"));
        // Both checks run before the theme is undone, and their results are verified only after
        // it. A failing check therefore cannot leave the theme to later tests.
        const bool plain = menubutton::drawsNoMenuArrow(add);
        const QStringList entries = menubutton::entriesOpenedBy(add, how);
        qApp->setStyleSheet(QString());
        QGuiApplication::setFont(font);
        QGuiApplication::setPalette(palette);
        QVERIFY(plain);
        QCOMPARE(entries, (QStringList{"Add Expense", "Add Income"}));
    }

    // ---- expenses and incomes: delete ----

    // The details sheet of an entry, in the application's theme: its "Delete" and "Edit" read on
    // their own backgrounds, and nothing in it is clipped or covered.
    void detailsSheetReads()
    {
        AppTheme::light().install();
        Expenses t(report(1, Json::array({entry(7, "Expense", 2000, "Rent")})));
        t.open(1100);
        QTRY_COMPARE(t.state()->report()->rows().size(), 1);
        t.screen->showDetails(0);
        QTRY_VERIFY(BottomSheet::current(t.screen.get()));
        QWidget *sheet = BottomSheet::current(t.screen.get());
        // Waits until the details sheet's Delete button is visible before contrast and layout are
        // measured.
        QTRY_VERIFY(sheet->findChild<QPushButton *>(QStringLiteral("Delete"))
                    && sheet->findChild<QPushButton *>(QStringLiteral("Delete"))->isVisible());
        // Contrast and layout are measured first. The sheet is closed and the style sheet cleared
        // before either result is checked, so a failure leaves no theme behind.
        const QStringList unreadable = contrastProblems(sheet);
        const QStringList laidOut = layoutProblemsAtShopSizes(sheet);
        BottomSheet::current(t.screen.get())->done();
        qApp->setStyleSheet(QString());
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(u'\n')));
        QVERIFY2(laidOut.isEmpty(), qPrintable(laidOut.join(u'\n')));
    }

    void deleteAsksThenDeletesAndReloads()
    {
        Expenses t(report(1, Json::array({entry(7, "Expense", 2000, "Rent")})));
        // Entry 7 is the only row; its DELETE route answers with an empty object.
        t.server.onJson("DELETE", kExpense + QStringLiteral("/7"), Json::object());
        t.open();
        const ExpenseIncomeItem item = t.state()->report()->rows()[0];

        // deleteEntry asks first, in an overlay dialog that names the entry's type, category and
        // amount.
        t.screen->deleteEntry(item);
        OverlayDialog *ask = OverlayDialog::current(t.screen.get());
        QVERIFY(ask);
        QCOMPARE(ask->titleLabel()->text(), QStringLiteral("Delete entry?"));
        QVERIFY(ask->findChild<QLabel *>() != nullptr);
        bool found = false;
        for (const QLabel *l : ask->findChildren<QLabel *>())
            found = found || l->text() == QStringLiteral("Expense • Rent\n₹2,000.00");
        QVERIFY(found);
        // Cancel leaves the server untouched: no request of any method goes to /7.
        QTest::mouseClick(ask->findChild<QPushButton *>(QStringLiteral("Cancel")), Qt::LeftButton);
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.server.countTo(kExpense + QStringLiteral("/7")), 0);

        t.screen->deleteEntry(item);
        ask = OverlayDialog::current(t.screen.get());
        QTest::mouseClick(ask->findChild<QPushButton *>(QStringLiteral("Delete")), Qt::LeftButton);
        // Delete sends exactly one DELETE, for the company and branch. The list is then read again
        // (two GETs: the open and the reload), and the snack bar says Deleted.
        QTRY_COMPARE(t.server.countTo(kExpense + QStringLiteral("/7"), "DELETE"), 1);
        QCOMPARE(t.server.lastTo(kExpense + QStringLiteral("/7")).query, QStringLiteral("companyId=1&branchId=1"));
        QTRY_COMPARE(t.server.countTo(kExpense, "GET"), 2);
        QCOMPARE(snackText(t.screen.get()), QStringLiteral("Deleted"));
    }

    // What a delete's reply says of its outcome is what the list says. One that leaves it open (the
    // connection dropped, a gateway's empty 502, a redirect not followed) may have been done: the
    // snack says so and where to look, and the list is read again to show it. A refusal changes
    // nothing and reads the server's word.
    void deleteOutcomes_data()
    {
        QTest::addColumn<int>("status"); // 0: the connection dropped after the request
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("reads"); // of the list in all
        const QString mayBeDeleted = QStringLiteral("The server did not answer. The entry may have been deleted: "
                                                    "check the expense / income list before deleting it again.");
        // Only a 200 counts as done, and only a 409 with a message as refused. No answer, an empty
        // 502, or a 302 not followed leave the outcome open. Done and open outcomes both read the
        // list again (2 reads); a refusal does not (1).
        QTest::newRow("done") << 200 << QByteArray("{}") << QByteArray() << "Deleted" << 2;
        QTest::newRow("dropped connection") << 0 << QByteArray() << QByteArray() << mayBeDeleted << 2;
        QTest::newRow("empty 502") << 502 << QByteArray() << QByteArray() << mayBeDeleted << 2;
        QTest::newRow("302") << 302 << QByteArray() << QByteArray("/api/pos/expense-income/7/") << mayBeDeleted << 2;
        QTest::newRow("refused") << 409 << QByteArray(R"({"message":"Entry is locked"})") << QByteArray()
                                 << "Entry is locked" << 1;
    }
    void deleteOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, location);
        QFETCH(QString, shown);
        QFETCH(int, reads);
        Expenses t(report(1, Json::array({entry(7, "Expense", 2000, "Rent")})));
        // Status 0 means no reply at all: the connection is dropped after the request arrives.
        // location gives the 302 its redirect target.
        StubReply reply{status, "application/json", body, 0};
        reply.dropConnection = status == 0;
        reply.location = location;
        t.server.on("DELETE", kExpense + QStringLiteral("/7"), reply);
        t.open();
        t.screen->deleteEntry(t.state()->report()->rows()[0]);
        QTest::mouseClick(OverlayDialog::current(t.screen.get())->findChild<QPushButton *>(QStringLiteral("Delete")),
                          Qt::LeftButton);
        // Waits for the expected snack text and read count, then waits until the client is idle
        // and checks the count again, so a late extra reload would fail. Every case sends exactly
        // one DELETE.
        QTRY_COMPARE(snackText(t.screen.get()), shown);
        QTRY_COMPARE(t.server.countTo(kExpense, "GET"), reads);
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.server.countTo(kExpense, "GET"), reads);
        QCOMPARE(t.server.countTo(kExpense + QStringLiteral("/7"), "DELETE"), 1);
    }

    // The table's "Action" menu of a row: Edit and Delete, from the keyboard (menu key or
    // Shift+F10 on the current row) as from its cell.
    void actionMenuOfARow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("shift f10") << "shift+f10";
        QTest::newRow("menu key") << "menu";
        QTest::newRow("action cell") << "click";
    }
    void actionMenuOfARow()
    {
        QFETCH(QString, how);
        Expenses t(report(1, Json::array({entry(7, "Expense", 2000, "Rent")})));
        t.open(1300);
        // The table shows at this width. Its row is made current so that the keyboard ways open
        // the menu for that row.
        auto *list = t.screen->findChild<ReportListView *>(QStringLiteral("expenseRows"));
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible() && list->model()->rowCount() == 1);
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(list->model()->index(0, 0));
        QStringList entries;
        // The menu runs its own loop: read it and choose Delete from inside.
        auto *poll = new QTimer(t.screen.get());
        // QMenu::exec runs its own event loop and returns only when the menu closes, so a timer
        // polling every 10 ms reads the popup from inside that loop.
        poll->setInterval(10);
        connect(poll, &QTimer::timeout, poll, [&entries, poll] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped at once, so the menu is read and answered only once.
            poll->stop();
            for (QAction *a : menu->actions())
                entries << a->text();
            // Chosen from the keyboard, as the menu's own loop hears it.
            menu->setActiveAction(menu->actions().constLast());
            // The last action is Delete. Making it active and pressing Return chooses it as a
            // keyboard user would, which opens the delete question checked below.
            QTest::keyClick(menu, Qt::Key_Return);
        });
        poll->start();
        if (how == u"shift+f10") {
            QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
        } else if (how == u"menu") {
            QTest::keyClick(list, Qt::Key_Menu);
        } else {
            const QRect row = list->visualRect(list->model()->index(0, 0));
            // Clicks inside the row's Action cell, near its right end.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.right() - 12 - 32, row.center().y()));
        }
        QTRY_COMPARE(entries, (QStringList{"Edit", "Delete"}));
        QTRY_VERIFY(OverlayDialog::current(t.screen.get()));
        QCOMPARE(OverlayDialog::current(t.screen.get())->titleLabel()->text(), QStringLiteral("Delete entry?"));
        // The timer is deleted before the test returns, because its slot captures the local
        // entries by reference.
        delete poll;
    }

    // ---- expense and income editor ----

    // The amount reads as people write it; what does not read is refused with its own message,
    // never taken as 0, and an amount of 0 or none asks for one.
    void editorReadsAmounts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message"); // empty: sent
        QTest::addColumn<double>("sent");
        const QString notNumber = QStringLiteral("Amount: type a number, like 1200, 1,200 or 1,20,000.");
        QTest::newRow("empty") << "" << QStringLiteral("Enter amount") << 0.0;
        QTest::newRow("0") << "0" << QStringLiteral("Enter amount") << 0.0;
        // A negative amount has its own message. "12,00" is refused as not a number, because its
        // grouping fits neither 1,200 nor 1,20,000. NaN and Infinity are not accepted as numbers
        // either.
        QTest::newRow("-5") << "-5" << QStringLiteral("Amount cannot be below 0.") << 0.0;
        for (const char *a : {"abc", "NaN", "Infinity", "12,00"})
            QTest::newRow(a) << QString::fromUtf8(a) << notNumber << 0.0;
        // Grouped amounts read both ways: 1,000 sends 1000, and 1,20,000.50 sends 120000.5.
        QTest::newRow("1,000") << "1,000" << QString() << 1000.0;
        QTest::newRow("1,20,000.50") << "1,20,000.50" << QString() << 120000.5;
        // Paise, up to ₹99,99,99,999.99: 0.001 is never "Saved." as an entry of ₹0.00.
        const QString paise = QStringLiteral("Amount takes rupees and paise: at most 2 decimals.");
        // A 13-digit barcode reads as a number but exceeds ₹99,99,99,999.99, so it gets the
        // maximum's message. 1e15 is refused as not a number, so an exponent is never read.
        QTest::newRow("a scanned code") << "8901234500059" << QStringLiteral("Amount can be at most ₹99,99,99,999.99.")
                                        << 0.0;
        QTest::newRow("1e15") << "1e15" << notNumber << 0.0;
        // A key held down, or a long number pasted.
        const QString tooLarge = QStringLiteral("Amount can be at most ₹99,99,99,999.99.");
        // Sixteen zeros read as 0 and ask for an amount. Sixteen nines, the first 14, 15 or 16
        // digits of 1234567890123456, and 40 sevens are all above the maximum.
        QTest::newRow("sixteen 0s") << QString(16, u'0') << QStringLiteral("Enter amount") << 0.0;
        QTest::newRow("sixteen 9s") << QString(16, u'9') << tooLarge << 0.0;
        for (const int digits : {14, 15, 16})
            QTest::addRow("%d digits", digits) << QStringLiteral("1234567890123456").left(digits) << tooLarge << 0.0;
        QTest::newRow("40 digits pasted") << QString(40, u'7') << tooLarge << 0.0;
        // A third decimal is refused even when the amount is within range, so 99999999.999 is
        // never rounded to a value that saves.
        QTest::newRow("99999999.999") << "99999999.999" << paise << 0.0;
        QTest::newRow("0.001") << "0.001" << paise << 0.0;
        QTest::newRow("125.999") << "125.999" << paise << 0.0;
        // The rupee sign, a space and grouping are all read through: "₹ 1,234.50" sends 1234.5.
        QTest::newRow("pasted with the sign") << QString::fromUtf8("₹ 1,234.50") << QString() << 1234.5;
    }
    void editorReadsAmounts()
    {
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(double, sent);
        Editor e;
        e.editor->amountField()->setText(amount);
        // An empty expected message means the amount is valid: the save must emit saved once and
        // post the amount read.
        if (message.isEmpty()) {
            QSignalSpy saved(e.editor, &ExpenseIncomeEditorSheet::saved);
            e.editor->save();
            QTRY_COMPARE(saved.size(), 1);
            QCOMPARE(FakePosServer::bodyJson(e.server.last())["amount"], Json(sent));
            return;
        }
        QCOMPARE(e.saveMessage(), message);
        // A refusal marks the field with the "error" property and sends nothing to the server.
        QVERIFY(e.editor->amountField()->property("error").toBool());
        QVERIFY(waitForClientIdle());
        QCOMPARE(e.server.requests().size(), 0);
    }

    void editorPostsAnOnlineIncome()
    {
        // The input, in order: no banks (so Editor supplies ids 2 and 3), the single category
        // Commission, no entry to edit, and Income as the type.
        Editor e({{}, {QStringLiteral("Commission")}, std::nullopt, QStringLiteral("Income")});
        QCOMPARE(e.editor->type(), QStringLiteral("Income"));
        // The blanks around " 12.5 " are dropped, and 12.5 is sent.
        e.editor->amountField()->setText(QStringLiteral(" 12.5 "));
        e.chooseMode(QStringLiteral("Online"));
        QVERIFY(e.editor->bankRow()->isVisibleTo(&e.host));
        // Online needs a bank; a save without one is refused with "Select bank" and sends no
        // request.
        QCOMPARE(e.saveMessage(), QStringLiteral("Select bank"));
        QCOMPARE(e.server.requests().size(), 0);
        e.editor->chooseBank(2);
        QTest::mouseClick(e.editor->categoryChips().at(0), Qt::LeftButton);
        e.editor->narrationField()->setPlainText(QStringLiteral(" Dec "));
        e.editor->setDate(QDate(2026, 12, 5));
        QSignalSpy saved(e.editor, &ExpenseIncomeEditorSheet::saved);
        e.editor->save();
        QTRY_COMPARE(saved.size(), 1);
        QCOMPARE(e.server.last().method, QByteArray("POST"));
        // The posted body: narration " Dec " trimmed to "Dec", the date at midnight of 5 Dec 2026
        // with milliseconds, bankId 2, and the session's company, branch and user name.
        QCOMPARE(
            FakePosServer::bodyJson(e.server.last()),
            Json::parse(
                R"({"companyId":1,"branchId":1,"userName":"Demo Owner","type":"Income","mode":"Online",)"
                R"("bankId":2,"amount":12.5,"date":"2026-12-05T00:00:00.000","category":"Commission","narration":"Dec"})"));
        QVERIFY_ACCESSIBLE(e.editor);
    }

    void editingAnOnlineEntryToCashSendsNoBank()
    {
        // An existing online expense of 250 with bank 2. The editor takes the entry's type,
        // Expense, over the input's Income, and shows the amount as 250.00.
        ExpenseIncomeItem item =
            ExpenseIncomeItem::fromJson(entry(7, "Expense", 250, "Rent", "Online", 2, "HDFC Bank"));
        Editor e({{}, {}, item, QStringLiteral("Income")});
        QCOMPARE(e.editor->type(), QStringLiteral("Expense"));
        QCOMPARE(e.editor->amountField()->text(), QStringLiteral("250.00"));
        QCOMPARE(e.editor->bankId(), std::optional<qint64>(2));
        // Switching to cash hides the bank row. The editor keeps the chosen bank, but the PUT to
        // /7 carries bankId null.
        e.chooseMode(QStringLiteral("Cash"));
        QVERIFY(!e.editor->bankRow()->isVisibleTo(&e.host));
        QCOMPARE(e.editor->bankId(), std::optional<qint64>(2)); // kept for a switch back
        QSignalSpy saved(e.editor, &ExpenseIncomeEditorSheet::saved);
        e.editor->save();
        QTRY_COMPARE(saved.size(), 1);
        const StubRequest put = e.server.lastTo(kExpense + QStringLiteral("/7"));
        QCOMPARE(put.method, QByteArray("PUT"));
        const Json body = FakePosServer::bodyJson(put);
        QCOMPARE(body["mode"], Json("Cash"));
        QVERIFY(body["bankId"].is_null());
        QCOMPARE(body["amount"], Json(250.0));
    }

    void aFailedSaveKeepsTheSheetOpenAndTheButtonEnabled_data()
    {
        QTest::addColumn<bool>("replyLost");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << false << "Closed period";
        QTest::newRow("reply lost") << true
                                    << "The server did not answer. The entry may have been saved: check the expense / "
                                       "income list before saving again.";
    }
    void aFailedSaveKeepsTheSheetOpenAndTheButtonEnabled()
    {
        QFETCH(bool, replyLost);
        QFETCH(QString, message);
        Editor e;
        // Two failures: no reply at all, or a 400 carrying the server's message.
        if (replyLost) {
            StubReply drop;
            drop.dropConnection = true;
            e.server.on("POST", kExpense, drop);
        } else {
            e.server.onJson("POST", kExpense, Json{{"message", "Closed period"}}, 400);
        }
        e.editor->amountField()->setText(QStringLiteral("10"));
        QSignalSpy saved(e.editor, &ExpenseIncomeEditorSheet::saved);
        e.editor->save();
        // After either failure the saved signal is not sent and the button stays enabled for
        // another try. The typed amount is kept, and exactly one POST was made.
        QTRY_VERIFY(!e.editor->isSaving());
        QCOMPARE(saved.size(), 0);
        QVERIFY(e.editor->saveButton()->isEnabled());
        QVERIFY2(snackText(&e.host).contains(message), qPrintable(snackText(&e.host)));
        QCOMPARE(e.server.countTo(kExpense, "POST"), 1);
        QCOMPARE(e.editor->amountField()->text(), QStringLiteral("10"));
    }

    // The state alone: what goes out, one save at a time, and each outcome.
    void theSaveStateSendsOnceAndReportsEachOutcome_data()
    {
        QTest::addColumn<int>("outcome"); // 0 stored, 1 refused, 2 reply lost, 3 reply names no entry
        QTest::addColumn<QString>("message");
        QTest::newRow("stored") << 0 << QString();
        QTest::newRow("refused") << 1 << "Closed period";
        QTest::newRow("reply lost") << 2
                                    << "The server did not answer. The entry may have been saved: check the expense / "
                                       "income list before saving again.";
        QTest::newRow("reply names no entry") << 3
                                              << "The server did not answer. The entry may have been saved: check the "
                                                 "expense / income list before saving again.";
    }
    void theSaveStateSendsOnceAndReportsEachOutcome()
    {
        QFETCH(int, outcome);
        QFETCH(QString, message);
        FakePosServer server;
        // Four outcomes of one POST, each held back 150 ms: a 200 with an id is stored; a 400 is
        // refused; a dropped connection is lost; a 200 whose body names no id is treated as lost
        // too and gets the same message.
        StubReply reply = jsonReply(Json{{"id", 9}}, 200, 150);
        if (outcome == 1)
            reply = jsonReply(Json{{"message", "Closed period"}}, 400, 150);
        if (outcome == 3)
            reply = jsonReply(Json{{"message", "Saved"}}, 200, 150);
        reply.dropConnection = outcome == 2;
        server.on("POST", kExpense, reply);
        ExpenseIncomeSaveState state(PosApi(server.baseUrl()), owner());
        state.setFields({std::nullopt, QStringLiteral("Expense"), QStringLiteral("Cash"), std::nullopt, 250.0,
                         DateTime(QDateTime(QDate(2026, 12, 5), QTime(0, 0))), QStringLiteral("Rent"), QString()});
        QSignalSpy saved(&state, &ExpenseIncomeSaveState::saved);
        QSignalSpy failed(&state, &ExpenseIncomeSaveState::failed);
        // The first save is still pending when the second is asked. The second sends nothing, and
        // once both finish exactly one POST has gone, with the fields set.
        auto first = state.save();
        QVERIFY(state.isSaving());
        syncWait(state.save());
        syncWait(std::move(first));
        QCOMPARE(server.countTo(kExpense, "POST"), 1);
        QCOMPARE(
            FakePosServer::bodyJson(server.lastTo(kExpense)),
            Json::parse(
                R"({"companyId":1,"branchId":1,"userName":"Demo Owner","type":"Expense","mode":"Cash",)"
                R"("bankId":null,"amount":250.0,"date":"2026-12-05T00:00:00.000","category":"Rent","narration":""})"));
        QVERIFY(!state.isSaving());
        // Exactly one of saved or failed is emitted, and failed carries the message. The fields
        // stay set either way.
        QCOMPARE(saved.size(), outcome == 0 ? 1 : 0);
        QCOMPARE(failed.size(), outcome == 0 ? 0 : 1);
        if (outcome != 0)
            QCOMPARE(failed.first().first().toString(), message);
        QCOMPARE(state.fields().category, QStringLiteral("Rent"));
        // Once the client is idle there is still one POST: nothing is sent again after the
        // outcome.
        QVERIFY(waitForClientIdle());
        QCOMPARE(server.countTo(kExpense, "POST"), 1);
    }

    // The server stored an expense but its reply was lost: as the user closes the editor, the list
    // under it reads the books again and lists it, so that it is found before it goes into the
    // books twice. Nothing is sent again.
    void aSaveWhoseReplyWasLostIsListedAsTheEditorCloses_data() { addLostReplyRows(); }
    void aSaveWhoseReplyWasLostIsListedAsTheEditorCloses()
    {
        QFETCH(int, status);
        Expenses t;
        // The POST's reply is lost in the way the row's status gives. Reads of the list are
        // counted from here.
        t.server.on("POST", kExpense, lostReply(status));
        t.open();
        const int loads = t.server.countTo(kExpense, "GET");
        Json stored = entries(3);
        stored.push_back(entry(9, "Expense", 250, "Rent"));
        // The next read of the list includes entry 9, as the server stored it.
        t.server.onJson("GET", kExpense, report(4, stored));

        t.screen->addMenuButton()->menu()->findChild<QAction *>(QStringLiteral("Expense"))->trigger();
        QTRY_VERIFY(t.editor());
        t.editor()->amountField()->setText(QStringLiteral("250"));
        t.editor()->save();
        QTRY_VERIFY(snackText(t.screen.get())
                        .contains(QStringLiteral("The server did not answer. The entry may have been saved: check "
                                                 "the expense / income list before saving again.")));
        // While the editor stays open after the lost reply, the list is not read again.
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.server.countTo(kExpense, "GET"), loads);

        // Closing the sheet may ask whether to leave typed work. When it does, Leave is clicked
        // and the editor goes.
        BottomSheet::current(t.screen.get())->dismiss();
        if (OverlayDialog *asked = OverlayDialog::current(t.screen.get()))
            asked->findChild<QPushButton *>(QStringLiteral("Leave"))->click();
        QTRY_VERIFY(!t.editor());
        // The list is read once more and entry 9 comes last, while the entry is still posted only
        // once.
        QTRY_COMPARE(t.state()->report()->rows().size(), 4);
        QCOMPARE(t.state()->report()->rows().constLast().id, 9);
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.server.countTo(kExpense, "GET"), loads + 1);
        QCOMPARE(t.server.countTo(kExpense, "POST"), 1);
    }

    // An expense whose reply comes late: Escape, the close button and a click beside the sheet
    // while it is on its way neither ask to discard it nor close. Stored, the sheet closes as saved;
    // its reply lost, the sheet stays with the message and closes as it does then. Either way it is
    // sent once and the list shows it without Refresh.
    void theEditorHoldsWhileItsSaveIsOnItsWay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("status"); // 200: stored; else a lost reply (0: the connection dropped)
        // All three ways with a stored reply, then a lost reply for a click beside the sheet and
        // for Escape.
        for (const char *way : {"Escape", "close button", "click beside"})
            QTest::addRow("%s, stored", way) << QString::fromLatin1(way) << 200;
        QTest::newRow("click beside, empty 502") << QStringLiteral("click beside") << 502;
        QTest::newRow("Escape, dropped connection") << QStringLiteral("Escape") << 0;
    }
    void theEditorHoldsWhileItsSaveIsOnItsWay()
    {
        QFETCH(QString, way);
        QFETCH(int, status);
        Expenses t;
        // Either a stored reply or a lost one, delayed by kLateReplyMs so that leaving the sheet
        // is tried while the save is on its way.
        StubReply reply = status == 200 ? jsonReply(Json{{"id", 9}}) : lostReply(status);
        reply.delayMs = kLateReplyMs;
        t.server.on("POST", kExpense, reply);
        t.open(900);
        t.screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.screen.get()));
        // The ids the list holds, in order; the first load gives 1, 2 and 3.
        const auto listed = [&t] {
            QList<qint64> ids;
            for (const ExpenseIncomeItem &item : t.state()->report()->rows())
                ids << item.id;
            return ids;
        };
        QCOMPARE(listed(), (QList<qint64>{1, 2, 3}));

        t.screen->addMenuButton()->menu()->findChild<QAction *>(QStringLiteral("Expense"))->trigger();
        QTRY_VERIFY(t.editor());
        QPointer<BottomSheet> sheet = BottomSheet::current(t.screen.get());
        ExpenseIncomeEditorSheet *editor = t.editor();
        editor->amountField()->setFocus();
        editor->amountField()->setText(QStringLiteral("270"));
        editor->save();
        // Waits until the POST has reached the server. The list is then rescripted to include
        // entry 9 for the read that follows.
        QTRY_COMPARE(t.server.countTo(kExpense, "POST"), 1);
        Json stored = entries(3);
        stored.push_back(entry(9, "Expense", 270, "Rent"));
        t.server.onJson("GET", kExpense, report(4, stored));
        QVERIFY(editor->isSaving());

        // Tries to leave the sheet by the row's way while the save is on its way. No question is
        // asked, and the sheet stays open.
        QVERIFY(leaveSheet(sheet, way));
        QVERIFY(!OverlayDialog::current(t.screen.get()));
        QVERIFY(sheet && sheet->isOpen());
        // A stored reply closes the sheet by itself; the QPointer reads null once the sheet is
        // deleted.
        if (status == 200) {
            QTRY_VERIFY(!sheet);
        } else {
            QTRY_COMPARE(snackText(t.screen.get()),
                         QStringLiteral("The server did not answer. The entry may have been saved: check the "
                                        "expense / income list before saving again."));
            QVERIFY(sheet && sheet->isOpen());
            // Typed and maybe stored: leaving now asks, saying the entry may be stored.
            QVERIFY(leaveSheet(sheet, way));
            OverlayDialog *asked = OverlayDialog::current(t.screen.get());
            QVERIFY(asked);
            asked->findChild<QPushButton *>(QStringLiteral("Leave"))->click();
            QTRY_VERIFY(!sheet);
        }
        // Either way the list shows entry 9 without a Refresh, and no question is left open.
        QTRY_COMPARE(listed(), (QList<qint64>{1, 2, 3, 9}));
        QVERIFY(!OverlayDialog::current(t.screen.get()));
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.server.countTo(kExpense, "POST"), 1);
    }

    // The editor opened while an export's "Saved to" notice shows, in a 1366 x 768 window: the
    // notice keeps clear of it, and its save pressed through the window sends the entry at once.
    void theEditorOpenedUnderASavedNoticeSavesAtOnce()
    {
        // The application's theme is installed for this test and undone when the test ends.
        ThemeChecks::InstalledTheme theme;
        Expenses t;
        t.server.onJson("POST", kExpense, Json{{"id", 9}});
        t.open(1366);
        t.screen->resize(1366, 768);
        QVERIFY(QTest::qWaitForWindowExposed(t.screen.get()));
        // A saved-file notice with its open link is shown before the editor opens, as an export
        // would leave it.
        QVERIFY(SnackBar::showSaved(t.screen.get(), QStringLiteral("/data/accountant/Documents/Expense Income.csv"),
                                    t.fakes.urlLauncher));
        t.screen->addMenuButton()->menu()->findChild<QAction *>(QStringLiteral("Expense"))->trigger();
        QTRY_VERIFY(t.editor());
        ExpenseIncomeEditorSheet *editor = t.editor();
        editor->amountField()->setText(QStringLiteral("270"));
        // Delivers queued events, so layout and placement are done before the buttons are checked.
        QCoreApplication::sendPostedEvents();
        // Lists the buttons of the sheet's panel that nothing else covers. The helper reports its
        // own failures, so the test stops before using a result from a failed check.
        const QList<QAbstractButton *> free =
            checkPanelButtonsFree(t.screen.get(), BottomSheet::current(t.screen.get())->panel());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(free.contains(editor->saveButton()));
        // Clicks at the save button's place in the window, so whatever lies on top there receives
        // the click; only an uncovered button gets it.
        clickThroughWindow(t.screen.get(), editor->saveButton());
        QTRY_COMPARE(t.server.countTo(kExpense, "POST"), 1);
    }

    // An editor open over the expense list, typed in, when the session ends and the router
    // replaces every page with the sign-in page: the editor goes with its list, the question it
    // was asking too, and nothing typed or pressed afterwards sends the entry for the signed-out
    // session.
    void theEditorGoesWithItsListOnASignOut_data()
    {
        QTest::addColumn<bool>("asking"); // the editor's discard question open over it
        QTest::newRow("typing") << false;
        QTest::newRow("asking to discard") << true;
    }
    void theEditorGoesWithItsListOnASignOut()
    {
        QFETCH(bool, asking);
        Expenses t;
        t.server.onJson("POST", kExpense, Json{{"id", 9}});
        // A router whose go() replaces every page. The screen is pushed as its page and belongs to
        // the router, not to the fixture.
        Router router;
        router.addRoute(QStringLiteral("/login"),
                        [](const RouteMatch &) -> QWidget * { return new QLabel(QStringLiteral("Sign in")); });
        router.resize(900, 900);
        router.show();
        // A QPointer, so it reads null once the router deletes the page.
        QPointer<ExpenseIncomeScreen> screen = new ExpenseIncomeScreen(
            PosApi(t.server.baseUrl()), owner(), t.fakes.platform(), [&t] { return t.now; }, &t.store);
        router.pushPage(screen);
        QTRY_VERIFY(!screen->state()->report()->isLoading());
        screen->addMenuButton()->menu()->findChild<QAction *>(QStringLiteral("Expense"))->trigger();
        QTRY_VERIFY(BottomSheet::current(&router));
        QPointer<BottomSheet> sheet = BottomSheet::current(&router);
        auto *editor = sheet->content()->findChild<ExpenseIncomeEditorSheet *>();
        QVERIFY(editor);
        editor->amountField()->setFocus();
        QTest::keyClicks(editor->amountField(), QStringLiteral("270"));
        QPointer<OverlayDialog> question;
        // With asking set, Escape on the typed sheet opens the discard question, which must go
        // too.
        if (asking) {
            QVERIFY(leaveSheet(sheet, QStringLiteral("Escape")));
            question = OverlayDialog::current(&router);
            QVERIFY(question);
        }
        // QPointers to the amount, category and save button; they read null once the sheet is
        // deleted. keepTypingInto then types and presses into whichever are still alive after the
        // route changes.
        const QList<QPointer<QWidget>> left{editor->amountField(), editor->categoryField(), editor->saveButton()};

        router.go(QStringLiteral("/login"));
        keepTypingInto(left);
        // No overlay remains on the router once it has gone to the sign-in page.
        QVERIFY(!WindowOverlay::topmost(&router));
        QTRY_VERIFY(!screen && !sheet && !question);
        QVERIFY(waitForClientIdle());
        // Nothing typed or pressed afterwards posts the entry.
        QCOMPARE(t.server.countTo(kExpense, "POST"), 0);
    }

    void addIncomeOpensTheEditorAndASaveReloads()
    {
        Expenses t;
        t.server.onJson("POST", kExpense, Json{{"id", 9}});
        t.open();
        t.screen->addMenuButton()->menu()->findChild<QAction *>(QStringLiteral("Income"))->trigger();
        QTRY_VERIFY(t.editor());
        // The editor opens as Income with two category chips, taken from the report's categories
        // Rent and Commission.
        QCOMPARE(t.editor()->type(), QStringLiteral("Income"));
        QCOMPARE(t.editor()->categoryChips().size(), 2);
        QVERIFY_ACCESSIBLE(t.editor());
        t.editor()->amountField()->setText(QStringLiteral("5"));
        t.editor()->save();
        // A successful save reads the list again (a second GET) and closes the editor.
        QTRY_COMPARE(t.server.countTo(kExpense, "GET"), 2);
        QTRY_VERIFY(!t.editor());
    }

    // ---- expense and income exports ----

    void expenseCsvIsWrittenByteForByte()
    {
        // One file tests each CSV rule. A comma in the category puts the field in quotes, and
        // quotes inside a field are doubled. A carriage return stays inside a quoted field. A
        // negative amount keeps its sign and two decimals.
        Json a = entry(1, "Expense", 1234.5, "Rent, shop");
        a["narration"] = "Paid \"in full\"";
        Json b = entry(2, "Income", -5, "Commission", "Online", 2, "HDFC Bank");
        b["date"] = "2026-12-06T09:00:00";
        b["narration"] = "line 1\rline 2";
        Expenses t(report(2, Json::array({a, b})));
        t.open();
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        const FakeShareService::File file = t.fakes.share->shared[0].file;
        // With nothing saved, the period runs from the 1st of the clock's month to the clock's
        // day, 1 to 13 Dec 2026, and that period names the file.
        QCOMPARE(file.fileName, QStringLiteral("ExpenseIncome-2026-12-01-2026-12-13.csv"));
        QCOMPARE(file.mimeType, QStringLiteral("text/csv"));
        QCOMPARE(file.bytes,
                 QByteArray("Date,Type,Mode,Bank,Category,Narration,User,Amount\n"
                            "05 Dec 2026,Expense,Cash,,\"Rent, shop\",\"Paid \"\"in full\"\"\",Demo Owner,1234.50\n"
                            "06 Dec 2026,Income,Online,HDFC Bank,Commission,\"line 1\rline 2\",Demo Owner,-5.00\n"));
        // Both rows were already loaded, so the export writes them without asking the server
        // again.
        QCOMPARE(t.server.countTo(kExpense), 1);
    }

    void exportFetchesWhatIsMissing_data()
    {
        QTest::addColumn<int>("loaded");
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<Json>>("pages");
        QTest::addColumn<QStringList>("asked");
        // With 35 of 35 rows held, no request is needed. With 40 of 450, pages of 200 are fetched:
        // 200 + 200 + 50 = 450 over pages 1 to 3, the last saying hasMore false. An empty page 2
        // stops the fetch after two requests.
        QTest::newRow("35 of 35") << 35 << 35 << QList<Json>{} << QStringList{};
        QTest::newRow("40 of 450") << 40 << 450
                                   << QList<Json>{report(450, entries(200), 0, 0, true),
                                                  report(450, entries(200, 201), 0, 0, true),
                                                  report(450, entries(50, 401), 0, 0, false)}
                                   << QStringList{"1", "2", "3"};
        QTest::newRow("empty page stops")
            << 40 << 450 << QList<Json>{report(450, entries(200)), report(450)} << QStringList{"1", "2"};
    }
    void exportFetchesWhatIsMissing()
    {
        QFETCH(int, loaded);
        QFETCH(int, total);
        QFETCH(QList<Json>, pages);
        QFETCH(QStringList, asked);
        Expenses t(report(total, entries(loaded)));
        t.open();
        // Clears the recorded requests, so only those the export makes are counted.
        t.server.clearRequests();
        // Page n gets pages[n - 1]: the export asks for several pages at once, in any order.
        if (!pages.isEmpty()) {
            t.server.onHandler("GET", kExpense, [pages](const StubRequest &r) {
                const int n = param(r, QStringLiteral("page")).toInt();
                // A page past the scripted ones gets a 404, and it would still be recorded among
                // the pages asked.
                if (n < 1 || n > pages.size())
                    return jsonReply(Json{{"message", "No such page"}}, 404);
                return jsonReply(pages[n - 1]);
            });
        }
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        QVERIFY(waitForClientIdle());
        QStringList got;
        for (const StubRequest &r : t.server.requestsTo(kExpense)) {
            // Every export request asks for 200 rows a page, not the screen's 40.
            QCOMPARE(param(r, QStringLiteral("pageSize")), QStringLiteral("200"));
            got << param(r, QStringLiteral("page"));
        }
        // Sorted, because the pages are fetched at once and may arrive in any order.
        got.sort();
        QCOMPARE(got, asked);
    }

    void expensePdfNamesItsFiltersAndHoldsNoRows()
    {
        Expenses t(report(0, Json::array(), 0, 0));
        t.open();
        // The type change reloads the list. Search and mode are set and settled after it, so all
        // three filters are in effect for the export.
        t.state()->setType(QStringLiteral("expense"));
        t.settle();
        t.state()->setSearchText(QStringLiteral("rent"));
        t.state()->setMode(QStringLiteral("cash"));
        t.settle();
        t.exportAs(QStringLiteral("pdf"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        const FakeShareService::File file = t.fakes.share->shared[0].file;
        // The file name carries the period, then the type and mode, then "Filtered", because a
        // search is also set.
        QCOMPARE(file.fileName, QStringLiteral("ExpenseIncome-2026-12-01-2026-12-13-expense-cash-Filtered.pdf"));
        const QString text = pdfText(file.bytes);
        QVERIFY2(text.contains(QStringLiteral("Expense / Income Report")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Rows")));
        QVERIFY2(text.contains(QStringLiteral("01 Dec 2026 - 13 Dec")), qPrintable(text)); // the box wraps the period
        QVERIFY(text.contains(QStringLiteral("Generated: 13 Dec 2026, 10:30 AM")));
        QVERIFY(text.contains(QStringLiteral("Narration")));
        // No row is printed: only headings such as Narration show, and the session's user name,
        // which only rows carry, is absent.
        QVERIFY(!text.contains(QStringLiteral("Demo Owner")));
    }

    void anExportDuringASlowReloadCarriesThePeriodShown()
    {
        Expenses t;
        t.open();
        // The reload for November is held back 600 ms. The export made during it names December,
        // the period still shown; only after the reload settles does the next export name
        // November.
        t.server.onJson("GET", kExpense, report(3, entries(3)), 200, 600);
        t.state()->setDateRange(at(2026, 11, 1), at(2026, 11, 30));
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        QCOMPARE(t.fakes.share->shared[0].file.fileName, QStringLiteral("ExpenseIncome-2026-12-01-2026-12-13.csv"));
        t.settle();
        QTRY_VERIFY(!t.state()->isExporting());
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 2);
        QCOMPARE(t.fakes.share->shared[1].file.fileName, QStringLiteral("ExpenseIncome-2026-11-01-2026-11-30.csv"));
    }

    void aChoiceDuringAnExportIsIgnored()
    {
        // One of two rows is held (page 2 came empty), so the export has to fetch.
        Expenses t(report(2));
        // The first page holds one of two rows. Every later read, page 2 included, gets the
        // fixture's empty report, so paging stops with one row held and the export must fetch.
        t.server.enqueueJson("GET", kExpense, report(2, entries(1)));
        t.open();
        QTRY_VERIFY(!t.state()->report()->hasMoreToShow());
        QCOMPARE(t.state()->report()->rows().size(), 1);
        // The export's fetch is held back 300 ms, so the csv choice comes while the print export
        // is still running and is ignored: one print job, and no shared file.
        t.server.onJson("GET", kExpense, report(2, entries(2)), 200, 300);
        t.exportAs(QStringLiteral("print"));
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.pdfPrint->jobs.size(), 1);
        QTRY_VERIFY(!t.state()->isExporting());
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.fakes.share->shared.size(), 0);
        QCOMPARE(t.fakes.pdfPrint->jobs[0].name, QStringLiteral("ExpenseIncome-2026-12-01-2026-12-13.pdf"));
    }

    void aFailingShareShowsTheRedSnackBar()
    {
        Expenses t;
        // The share fails with this reason. The snack bar says that no file was written and gives
        // the reason.
        t.fakes.share->failWith = QStringLiteral("No app to share with");
        t.open();
        t.exportAs(QStringLiteral("csv"));
        QTRY_VERIFY(!t.state()->isExporting());
        QTRY_COMPARE(snackText(t.screen.get()),
                     QStringLiteral("Export stopped, no file was written: No app to share with"));
    }
    // ---- bank statement ----

    void statementAsksPageOneOfTheSavedPeriod()
    {
        Statement t;
        t.store.setValue(QStringLiteral("brookqvale.1.1.1.workspace.finance.bank_statement"), kSavedPeriod);
        t.open();
        // Page one of 50 for the saved period, with no bankId, since no bank was saved.
        QCOMPARE(t.server.lastTo(kStatement).query,
                 QStringLiteral("companyId=1&branchId=1&from=2026-12-01&to=2026-12-13&search&page=1&pageSize=50"));
        // The server's bank becomes the choice, and is saved by the next load.
        QCOMPARE(t.state()->bankId(), std::optional<qint64>(2));
        QCOMPARE(t.screen->titleText(), QStringLiteral("Main Current A/c"));
        QCOMPARE(t.screen->heroLine(), QStringLiteral("00123 - MG Road - 3 rows"));
        QCOMPARE(t.screen->filterPanel()->statusTexts(),
                 (QStringList{QStringLiteral("Last workspace restored"), QStringLiteral("Bank selected")}));
        QCOMPARE(t.screen->bankBox()->currentText(), QStringLiteral("Main Current A/c"));
        // Bank 3's account name is empty, so the box shows its bank name instead.
        QCOMPARE(t.screen->bankBox()->itemText(1), QStringLiteral("SBI"));
        QVERIFY_ACCESSIBLE(t.screen.get());
    }

    void entryTypesListAndNarrowWithoutARequest()
    {
        // Types are listed from the rows. Blanks around a type are dropped, so " Deposit " joins
        // "Deposit", while "bank" and "Bank" stay apart. "all" leads, and the rest follow in
        // ordinal order, capitals before small letters.
        QCOMPARE(BankStatementScreenState::entryTypesOf({BankStatementRow::fromJson(statementRow("bank")),
                                                         BankStatementRow::fromJson(statementRow("Bank")),
                                                         BankStatementRow::fromJson(statementRow("Deposit")),
                                                         BankStatementRow::fromJson(statementRow(" Deposit "))}),
                 (QStringList{QStringLiteral("all"), QStringLiteral("Bank"), QStringLiteral("Deposit"),
                              QStringLiteral("bank")}));
        Statement t(
            statement(6,
                      Json::array({statementRow("bank"), statementRow("Bank"), statementRow("Deposit"),
                                   statementRow(" Deposit "), statementRow("deposit"), statementRow("DEPOSIT")})));
        t.open();
        QCOMPARE(t.screen->typeBox()->itemText(0), QStringLiteral("All types"));
        const int asked = t.server.countTo(kStatement);
        // Choosing a type filters the rows held, sends no request, and saves the type in the
        // workspace.
        const int i = t.screen->typeBox()->findData(QStringLiteral("Deposit"));
        t.screen->typeBox()->setCurrentIndex(i);
        emit t.screen->typeBox()->activated(i);
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.server.countTo(kStatement), asked);
        QCOMPARE(t.saved()["type"], "Deposit");
        QStringList kept;
        for (const BankStatementRow &r : t.state()->visibleModel()->rows())
            kept << r.entryType;
        // Of the six rows, "Deposit", "deposit" and "DEPOSIT" are kept, in that order.
        QCOMPARE(kept, (QStringList{QStringLiteral("Deposit"), QStringLiteral("deposit"), QStringLiteral("DEPOSIT")}));
        QVERIFY(t.screen->heroLine().endsWith(QStringLiteral(" - Deposit")));

        // With more on the server, a type that leaves a few rows in sight still asks for nothing:
        // only a scroll asks for the next page.
        Json mixed = statementRows(47);
        // 47 deposits followed by 3 contra rows: a page of 50 out of 120, with more to come.
        for (int i = 0; i < 3; ++i)
            mixed.push_back(statementRow("Contra"));
        Statement paged(statement(120, mixed, true));
        paged.open();
        QCOMPARE(paged.server.countTo(kStatement), 1);
        const int contra = paged.screen->typeBox()->findData(QStringLiteral("Contra"));
        paged.screen->typeBox()->setCurrentIndex(contra);
        emit paged.screen->typeBox()->activated(contra);
        // Only 3 rows are in sight, yet laying out the list asks for no page, and the report still
        // holds all 50.
        QCOMPARE(paged.state()->visibleModel()->rowCount(), 3);
        paged.screen->list()->doItemsLayout();
        QVERIFY(waitForClientIdle());
        QCOMPARE(paged.server.countTo(kStatement), 1);
        QCOMPARE(paged.state()->report()->rows().size(), 50);
    }

    void statementPagesOnScrollAndStopsAtAnEmptyPage()
    {
        // The fixture's own reply is an empty page; three pages are queued ahead of it, 50 + 50 +
        // 20 = 120.
        Statement t(statement(120, Json::array()));
        t.server.enqueueJson("GET", kStatement, statement(120, statementRows(50), true));
        t.server.enqueueJson("GET", kStatement, statement(120, statementRows(50), true));
        t.server.enqueueJson("GET", kStatement, statement(120, statementRows(20), false));
        t.open(700);
        QCOMPARE(t.state()->report()->rows().size(), 50);
        t.screen->list()->scrollToBottom();
        // Each scroll to the bottom asks for the next page. After the third page the whole total
        // is held, and a fourth scroll asks nothing.
        QTRY_VERIFY(t.state()->report()->rows().size() >= 100);
        t.settle();
        t.screen->list()->scrollToBottom();
        QTRY_COMPARE(t.state()->report()->rows().size(), 120);
        t.settle();
        t.screen->list()->scrollToBottom();
        QVERIFY(waitForClientIdle());
        QStringList pages;
        for (const StubRequest &r : t.server.requestsTo(kStatement))
            pages << param(r, QStringLiteral("page"));
        QCOMPARE(pages, (QStringList{"1", "2", "3"}));
        QVERIFY(!t.state()->report()->hasMoreToShow());

        // A second book: an empty page 2 with 120 counted stops paging. After that, neither a
        // scroll nor loadMore asks again.
        Statement e(statement(120, statementRows(50), true));
        e.open(700);
        e.server.onJson("GET", kStatement, statement(120));
        e.state()->report()->loadMore();
        e.settle();
        QVERIFY(!e.state()->report()->hasMoreToShow());
        const int asked = e.server.countTo(kStatement);
        e.screen->list()->scrollToBottom();
        e.state()->report()->loadMore();
        QVERIFY(waitForClientIdle());
        QCOMPARE(e.server.countTo(kStatement), asked);
    }

    void statementFurtherPagesStayOnTheAccountThePageOneReplyChose()
    {
        // No bank picked: the server answers page 1 for its default account (2); page 2 and the
        // export must list that account, not whichever the server would default to next.
        Statement t(statement(120, statementRows(50), true));
        t.open(700);
        // Page 1 is asked without a bank; the reply's bank 2 is then held as the choice.
        QVERIFY(!t.server.requestsTo(kStatement)[0].query.contains(QStringLiteral("bankId=")));
        QCOMPARE(t.state()->bankId(), std::optional<qint64>(2));
        t.state()->report()->loadMore();
        t.settle();
        QCOMPARE(param(t.server.requestsTo(kStatement)[1], QStringLiteral("page")), QStringLiteral("2"));
        QCOMPARE(param(t.server.requestsTo(kStatement)[1], QStringLiteral("bankId")), QStringLiteral("2"));
        // beginExport gives the query for the account shown and the 100 rows held; endExport ends
        // the export again.
        const std::optional<BankStatementExport> what = t.state()->beginExport();
        QVERIFY(what);
        QCOMPARE(what->query.bankId, std::optional<qint64>(2));
        QCOMPARE(what->loaded.size(), 100);
        t.state()->endExport();
    }

    void statementAlerts_data()
    {
        QTest::addColumn<double>("closing");
        QTest::addColumn<double>("debit");
        QTest::addColumn<double>("credit");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QStringList>("titles");
        // A closing below 0 with debit 500 above credit 100 raises both alerts. Debit above a
        // credit of 0 raises none. No rows raise only "No movement".
        QTest::newRow("negative, debit above credit")
            << -1.0 << 500.0 << 100.0 << qint64(1) << QStringList{"Negative bank balance", "Debit higher than credit"};
        QTest::newRow("no credit") << 10.0 << 500.0 << 0.0 << qint64(1) << QStringList{};
        QTest::newRow("no movement") << 0.0 << 0.0 << 0.0 << qint64(0) << QStringList{"No movement"};
    }
    void statementAlerts()
    {
        QFETCH(double, closing);
        QFETCH(double, debit);
        QFETCH(double, credit);
        QFETCH(qint64, count);
        QFETCH(QStringList, titles);
        Statement t(statement(count, count ? statementRows(1) : Json::array(), false, closing, debit, credit));
        t.open();
        QCOMPARE(t.screen->alertTitles(), titles);
        if (count == 0)
            QCOMPARE(t.screen->emptyView()->text(), QStringLiteral("No bank rows found"));
    }

    void statementRowsAreATableFrom900()
    {
        Statement t;
        t.open(899);
        // Below 900 pixels wide the rows show as a list; a resize to 900 turns them into the
        // table.
        QVERIFY(!t.screen->showsTable());
        t.screen->resize(900, 900);
        QVERIFY(t.screen->showsTable());
    }

    // The wide table's titles are a header view over the rows' own model, and the cells under them
    // are that model's columns: text, alignment and colour.
    void statementTableHeaderAndCellsComeFromTheModel()
    {
        Statement t(statement(2, Json::array({statementRow("Deposit", 0, 1234.5), statementRow("Cheque", 200, 0)})));
        t.open(1200);
        auto *header = t.screen->findChild<QHeaderView *>();
        QVERIFY(header);
        QTRY_VERIFY(header->isVisible());
        QAbstractItemModel *model = t.state()->visibleModel();
        QCOMPARE(header->model(), model);
        QStringList titles;
        // Only sections the header shows are titled, and the model's hidden columns are skipped;
        // this is why Type is column 2 and Credit is column 7.
        for (int i = 0; i < header->count(); ++i)
            if (!header->isSectionHidden(i))
                titles << model->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"Date", "Type", "Mode", "Party / Ref", "Branch", "Debit", "Credit", "Balance"}));
        QCOMPARE(header->parentWidget()->parentWidget()->accessibleName(), titles.join(QStringLiteral(", ")));
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("Deposit"));
        // Row 0's credit of 1234.5 is formatted as currency, right-aligned, in the success colour.
        // Row 1's debit of 200, in column 6, is in the warning colour.
        QCOMPARE(model->index(0, 7).data().toString(), AppFormatters::currency(1234.5));
        QCOMPARE(model->index(0, 7).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(model->index(0, 7).data(Qt::ForegroundRole).value<QColor>(), AppColors::color(AppColors::success));
        QCOMPARE(model->index(1, 6).data(Qt::ForegroundRole).value<QColor>(), AppColors::color(AppColors::warning));
        // Checks the model's consistency, including while the filter below changes it.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // A type narrows the same model through its filter: the header stays, the cells follow.
        const int i = t.screen->typeBox()->findData(QStringLiteral("Cheque"));
        t.screen->typeBox()->setCurrentIndex(i);
        emit t.screen->typeBox()->activated(i);
        QTRY_COMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("Cheque"));
        QCOMPARE(header->model(), model);
    }

    void statementCsvIsWrittenByteForByte()
    {
        // A party name with quotes, a narration with a comma, and a negative balance test quoting
        // and signs.
        Json r = statementRow("Deposit", 0, 1234.5);
        r["partyName"] = "Ravi \"RK\"";
        r["narration"] = "Till, 2";
        r["balance"] = -250.0;
        Statement t(statement(1, Json::array({r})));
        t.store.setValue(QStringLiteral("brookqvale.1.1.1.workspace.finance.bank_statement"), kSavedPeriod);
        t.open();
        // The search reloads the list. The type is then set, which filters without a request, and
        // the export follows.
        t.state()->setSearchText(QStringLiteral("ravi"));
        t.state()->load();
        t.settle();
        t.state()->setEntryType(QStringLiteral("Deposit"));
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        const FakeShareService::File file = t.fakes.share->shared[0].file;
        // The account name "Main Current A/c" becomes Main-Current-A-c in the file name, followed
        // by the period, the type and "Filtered".
        QCOMPARE(file.fileName,
                 QStringLiteral("BankStatement-Main-Current-A-c-2026-12-01-2026-12-13-Deposit-Filtered.csv"));
        // Every field is quoted, the date carries its time, and amounts have two decimals and
        // their sign.
        QCOMPARE(file.bytes,
                 QByteArray("Date,Type,Mode,Party,Reference,Narration,Branch,Debit,Credit,Balance\n"
                            "\"05 Dec 2026, 02:30 PM\",\"Deposit\",\"Cash\",\"Ravi \"\"RK\"\"\",\"BT-7\","
                            "\"Till, 2\",\"Main\",\"0.00\",\"1234.50\",\"-250.00\"\n"));
    }

    void statementExportFetchesWhatIsMissingAndPrints()
    {
        // 100 of 120 held: page 3 came empty.
        Statement t(statement(120, Json::array(), false, 1000, 100, 200, ""));
        // The account name is empty throughout, so names come from the bank. Two queued pages of
        // 50 are followed by the fixture's empty page 3, leaving 100 of 120 held.
        t.server.enqueueJson("GET", kStatement, statement(120, statementRows(50), true, 1000, 100, 200, ""));
        t.server.enqueueJson("GET", kStatement, statement(120, statementRows(50), true, 1000, 100, 200, ""));
        t.store.setValue(QStringLiteral("brookqvale.1.1.1.workspace.finance.bank_statement"), kSavedPeriod);
        t.open(700);
        while (t.state()->report()->hasMoreToShow()) {
            t.state()->report()->loadMore();
            t.settle();
        }
        QCOMPARE(t.state()->report()->rows().size(), 100);
        QVERIFY(!t.state()->report()->hasMoreToShow());
        t.server.clearRequests();
        Json all = statementRows(119);
        Json big = statementRow("Deposit", 0, 1234.5);
        all.push_back(big);
        // The export asks for page 1 of 200 just once and gets all 120 rows, the last being a
        // credit of 1234.5.
        t.server.onJson("GET", kStatement, statement(120, all, false, 1000, 100, 200, ""));
        t.exportAs(QStringLiteral("print"));
        QTRY_COMPARE(t.fakes.pdfPrint->jobs.size(), 1);
        QCOMPARE(t.server.countTo(kStatement), 1);
        QCOMPARE(param(t.server.lastTo(kStatement), QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(param(t.server.lastTo(kStatement), QStringLiteral("pageSize")), QStringLiteral("200"));
        // With no account name, the file is named after the bank.
        QCOMPARE(t.fakes.pdfPrint->jobs[0].name, QStringLiteral("BankStatement-HDFC-Bank-2026-12-01-2026-12-13.pdf"));
        const QString text = pdfText(t.fakes.pdfPrint->jobs[0].pdf);
        QVERIFY2(text.contains(QStringLiteral("1,23,456.79")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("1234.50")));
        QVERIFY(text.contains(QStringLiteral("Ravi | BT-7")));
        QVERIFY(text.contains(QStringLiteral("HDFC Bank")));
    }

    void statementExportDuringASlowReloadCarriesThePeriodShown()
    {
        Statement t;
        t.store.setValue(QStringLiteral("brookqvale.1.1.1.workspace.finance.bank_statement"), kSavedPeriod);
        t.open();
        // The same rule as for the expense book: during a 600 ms reload the export keeps the shown
        // period, and the next export takes the new one.
        t.server.onJson("GET", kStatement, statement(3, statementRows(3)), 200, 600);
        t.state()->setDateRange(at(2026, 11, 1), at(2026, 11, 30));
        t.exportAs(QStringLiteral("pdf"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        QCOMPARE(t.fakes.share->shared[0].file.fileName,
                 QStringLiteral("BankStatement-Main-Current-A-c-2026-12-01-2026-12-13.pdf"));
        t.settle();
        QTRY_VERIFY(!t.state()->isExporting());
        t.exportAs(QStringLiteral("pdf"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 2);
        QCOMPARE(t.fakes.share->shared[1].file.fileName,
                 QStringLiteral("BankStatement-Main-Current-A-c-2026-11-01-2026-11-30.pdf"));
    }

    void aCompanyWithoutANamePrintsCompany()
    {
        FakePosServer server;
        FakePlatform fakes;
        MemoryPreferenceStore store;
        server.onJson("GET", kStatement, statement(0));
        Session s = owner();
        // A company without a name is printed as "Company" in the PDF.
        s.companyName.clear();
        BankStatementScreen screen(
            PosApi(server.baseUrl()), s, fakes.platform(), [] { return at(2026, 12, 13); }, &store);
        screen.resize(700, 800);
        screen.show();
        QTRY_VERIFY(screen.state()->report()->reply().has_value());
        screen.exportMenu()->entry(QStringLiteral("pdf"))->trigger();
        QTRY_COMPARE(fakes.share->shared.size(), 1);
        const QString text = pdfText(fakes.share->shared[0].file.bytes);
        QVERIFY2(text.contains(QStringLiteral("Company")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("01 Dec 2026 - 13 Dec")));
    }
    // ---- daily closing ----

    void closingReadsTheDaysCashBook()
    {
        Closing t(cashDay(13));
        // The closing asks the cash/bank book for one day, cash only, page 1 of 200.
        QCOMPARE(t.server.lastTo(kBook).query,
                 QStringLiteral(
                     "companyId=1&branchId=1&from=2024-03-31&to=2024-03-31&scope=cash&search&page=1&pageSize=200"));
        QCOMPARE(t.screen->heroLine(), QStringLiteral("31 Mar 2024 - 13 cash rows"));
        // Thirteen rows show as twelve movements plus a line for the thirteenth; twelve rows show
        // all twelve and no such line.
        const QStringList moves = t.screen->movementTexts();
        QCOMPARE(moves.size(), 13);
        QCOMPARE(moves.first(), QStringLiteral("Row 1"));
        QCOMPARE(moves.last(), QStringLiteral("+1 more cash rows in Cash / Bank Book"));
        QVERIFY_ACCESSIBLE(t.screen.get());

        Closing twelve(cashDay(12));
        QCOMPARE(twelve.screen->movementTexts().size(), 12);
        QVERIFY(!twelve.screen->movementTexts().last().startsWith(QLatin1Char('+')));
    }

    void closingStatus_data()
    {
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("difference"); // as the tile shows it, empty when not read
        // With nothing counted, the difference is the whole expected closing, shown as negative.
        QTest::newRow("empty") << 100.0 << ""
                               << "Enter physical cash count"
                               << "-₹100.00";
        // The count is whole paise; it matches while it lies less than a paisa from the expected
        // closing as the books keep it: half a paisa either way is matched, and the difference
        // shown is the one the status reads.
        QTest::newRow("half a paisa over") << 99.995 << "100"
                                           << "Cash matched"
                                           << "₹0.00";
        QTest::newRow("half a paisa under") << 100.005 << "100"
                                            << "Cash matched"
                                            << "₹0.00";
        // A count 0.6 paisa from the expected closing still matches, and the difference shown is
        // 0.
        QTest::newRow("less than a paisa over, shown as none") << 100.004 << "100.01"
                                                               << "Cash matched"
                                                               << "₹0.00";
        QTest::newRow("just under a paisa over") << 99.9901 << "100"
                                                 << "Cash matched"
                                                 << "₹0.00";
        QTest::newRow("just under a paisa under") << 100.0099 << "100"
                                                  << "Cash matched"
                                                  << "₹0.00";
        // 0.03 - 0.02 is 0.009999999999999998 in binary, and still a whole paisa.
        QTest::newRow("a paisa over, a hair under in binary") << 0.02 << "0.03"
                                                              << "Excess cash"
                                                              << "₹0.01";
        QTest::newRow("a paisa under, a hair under in binary") << 0.03 << "0.02"
                                                               << "Cash short"
                                                               << "-₹0.01";
        // 0.1 + 0.2 is slightly above 0.3 in binary, yet a count of 0.3 still matches it.
        QTest::newRow("an expected sum a hair off in binary") << 0.1 + 0.2 << "0.3"
                                                              << "Cash matched"
                                                              << "₹0.00";
        QTest::newRow("over") << 100.0 << "100.5"
                              << "Excess cash"
                              << "₹0.50";
        QTest::newRow("under") << 100.0 << "99.5"
                               << "Cash short"
                               << "-₹0.50";
        // A count reads as people write it; one that does not read says so and is never taken as 0.
        const QString notNumber = QStringLiteral("Physical Cash Count: type a number, like 1200, 1,200 or 1,20,000.");
        const QString paise = QStringLiteral("Physical Cash Count takes rupees and paise: at most 2 decimals.");
        QTest::newRow("not a number") << 100.0 << "abc" << notNumber << "";
        QTest::newRow("bad grouping") << 100.0 << "1,00" << notNumber << "";
        QTest::newRow("below 0") << 100.0 << "-5"
                                 << "Physical Cash Count cannot be below 0."
                                 << "";
        // 1,000 counted against 100 expected is 900 over.
        QTest::newRow("grouped") << 100.0 << "1,000"
                                 << "Excess cash"
                                 << "₹900.00";
        QTest::newRow("grouped the Indian way") << 120000.0 << QString::fromUtf8("₹ 1,20,000.00") << "Cash matched"
                                                << "₹0.00";
        QTest::newRow("pasted with the sign") << 1234.5 << QString::fromUtf8("₹ 1,234.50") << "Cash matched"
                                              << "₹0.00";
        QTest::newRow("one paisa over") << 1234.56 << "1234.57"
                                        << "Excess cash"
                                        << "₹0.01";
        QTest::newRow("one paisa under") << 1234.56 << "1234.55"
                                         << "Cash short"
                                         << "-₹0.01";
        // The count takes paise, up to ₹99,99,99,999.99: a third decimal or a scanned code is refused.
        QTest::newRow("half a paisa typed") << 100.0 << "100.005" << paise << "";
        QTest::newRow("0.001") << 0.0 << "0.001" << paise << "";
        QTest::newRow("125.999") << 126.0 << "125.999" << paise << "";
        QTest::newRow("99999999.999") << 100.0 << "99999999.999" << paise << "";
        QTest::newRow("a scanned code") << 100.0 << "8901234500059"
                                        << "Physical Cash Count can be at most ₹99,99,99,999.99."
                                        << "";
        QTest::newRow("1e15") << 100.0 << "1e15" << notNumber << "";
        // At the end of what the client counts to the paisa: a difference beyond it is told in
        // words, with no figure ("-"), and never ends the client.
        const double largest = 90071992547409.92;
        // At the largest expected figure, nothing counted gives its negative, and 0 counted
        // against its negative gives it back. One paisa more takes the difference past the range:
        // AmountRangeError's text becomes the status, and no difference is given ("-").
        QTest::newRow("the range's end, nothing counted") << largest << ""
                                                          << "Enter physical cash count"
                                                          << "-₹9,00,71,99,25,47,409.92";
        QTest::newRow("the range's end below 0, 0 counted") << -largest << "0"
                                                            << "Excess cash"
                                                            << "₹9,00,71,99,25,47,409.92";
        QTest::newRow("the range's end below 0, a paisa counted")
            << -largest << "0.01" << AmountRangeError().text() << "-";
        // Counting the largest amount allowed, 999999999.99, against -6e13 gives
        // 60000999999999.99, which is within the range.
        QTest::newRow("₹60 lakh crore below 0, the largest count") << -6e13 << "99,99,99,999.99"
                                                                   << "Excess cash"
                                                                   << "₹6,00,00,99,99,99,999.99";
    }
    void closingStatus()
    {
        QFETCH(double, expected);
        QFETCH(QString, count);
        QFETCH(QString, status);
        QFETCH(QString, difference);
        QCOMPARE(DailyClosingScreenState::statusOf(count, expected).text, status);
        // A "-" row requires difference() to give no value; an empty one skips the check.
        if (difference == u"-")
            QVERIFY(!DailyClosingScreenState::difference(count, expected));
        else if (!difference.isEmpty())
            QCOMPARE(AppFormatters::currency(DailyClosingScreenState::difference(count, expected).value()), difference);
    }

    // A key held down in the count, or a long number pasted, over an expected closing at the end
    // of what the client counts: the field refuses in words, or the status says what the difference
    // is, and the client lives.
    void closingCountHeldDown_data()
    {
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("difference");
        const QString tooLarge = QStringLiteral("Physical Cash Count can be at most ₹99,99,99,999.99.");
        const double largest = 90071992547409.92;
        // Each case runs against a day's 11300.5 and against the negative end of the range.
        for (const double expected : {11300.5, -largest}) {
            const QByteArray side = expected < 0 ? "the range's end below 0" : "a day's cash";
            const bool below = expected < 0;
            // Sixteen zeros read as 0: short by 11300.50, or over by the whole range when set
            // against its negative.
            QTest::addRow("%s: sixteen 0s", side.constData())
                << expected << QString(16, u'0') << false << (below ? "Excess cash" : "Cash short")
                << (below ? "Difference\n₹9,00,71,99,25,47,409.92" : "Difference\n-₹11,300.50");
            QTest::addRow("%s: sixteen 9s", side.constData())
                << expected << QString(16, u'9') << false << tooLarge << "";
            for (const int digits : {14, 15, 16})
                QTest::addRow("%s: %d digits", side.constData(), digits)
                    << expected << QStringLiteral("1234567890123456").left(digits) << false << tooLarge << "";
            // The forty sevens go in through insert, as a paste does, not key by key.
            QTest::addRow("%s: 40 digits pasted", side.constData())
                << expected << QString(40, u'7') << true << tooLarge << "";
        }
        // A paisa against the range's negative end takes the difference beyond the range: the
        // range message shows, and the figure reads "-".
        QTest::newRow("the range's end below 0: a paisa typed")
            << -largest << "0.01" << false << AmountRangeError().text() << "Difference\n-";
    }
    void closingCountHeldDown()
    {
        QFETCH(double, expected);
        QFETCH(QString, typed);
        QFETCH(bool, paste);
        QFETCH(QString, status);
        QFETCH(QString, difference);
        Closing t(cashDay(3, expected));
        QLineEdit *count = t.screen->countField();
        count->setFocus();
        if (paste)
            count->insert(typed);
        else
            QTest::keyClicks(count, typed);
        // The field keeps everything typed, and the status and difference are read from it.
        QCOMPARE(count->text(), typed);
        QCOMPARE(t.screen->statusText(), status);
        if (!difference.isEmpty())
            QCOMPARE(t.screen->differenceText(), difference);
        // The day's three movements stay listed, so the screen still shows the day after the
        // refusal.
        QCOMPARE(t.screen->movementTexts().size(), 3);
    }

    void closingStatusFollowsTheTyping()
    {
        // A day with no rows and 100 expected. With nothing counted it is 100 short; typing 100.5
        // key by key makes it 0.50 over.
        Closing t(cashDay(0, 100));
        QCOMPARE(t.screen->statusText(), QStringLiteral("Enter physical cash count"));
        QCOMPARE(t.screen->differenceText(), QStringLiteral("Difference\n-₹100.00"));
        QCOMPARE(t.screen->movementTexts(), QStringList{});
        QTest::keyClicks(t.screen->countField(), QStringLiteral("100.5"));
        QCOMPARE(t.screen->statusText(), QStringLiteral("Excess cash"));
        QCOMPARE(t.screen->differenceText(), QStringLiteral("Difference\n₹0.50"));
    }

    void closingCsvIsWrittenByteForByte()
    {
        Closing t;
        // A count of 11300 against 11300.50 gives -0.50. The notes are trimmed.
        t.screen->countField()->setText(QStringLiteral("11300"));
        t.screen->notesField()->setPlainText(QStringLiteral(" Short by 50 paise "));
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        const FakeShareService::File file = t.fakes.share->shared[0].file;
        QCOMPARE(file.fileName, QStringLiteral("DailyClosing-2024-03-31.csv"));
        // One quoted label and value per line, with no newline after the last line.
        QCOMPARE(file.bytes,
                 QByteArray("\"Date\",\"2024-03-31\"\n\"Opening Cash\",\"10000.00\"\n\"Cash In\",\"2500.50\"\n"
                            "\"Cash Out\",\"1200.00\"\n\"Expected Closing\",\"11300.50\"\n"
                            "\"Physical Cash Count\",\"11300.00\"\n\"Difference\",\"-0.50\"\n"
                            "\"Notes\",\"Short by 50 paise\""));

        // Once the count is cleared, the count and the difference are empty quoted cells.
        t.screen->countField()->clear();
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 2);
        QVERIFY(t.fakes.share->shared[1].file.bytes.contains("\"Physical Cash Count\",\"\"\n\"Difference\",\"\"\n"));
    }

    void closingPdfAndPrint()
    {
        Closing t;
        t.exportAs(QStringLiteral("print"));
        QTRY_COMPARE(t.fakes.pdfPrint->jobs.size(), 1);
        QCOMPARE(t.fakes.pdfPrint->jobs[0].name, QStringLiteral("DailyClosing-2024-03-31.pdf"));
        const QString text = pdfText(t.fakes.pdfPrint->jobs[0].pdf);
        QVERIFY2(text.contains(QStringLiteral("Daily Cash Closing | 31 Mar 2024")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Prepared by: Demo Owner")));
        QVERIFY(text.contains(QStringLiteral("11,300.50")));
        // The blank count prints as "-". No Notes line appears, since no notes were set, and a
        // place for the manager's signature is printed.
        QVERIFY(QRegularExpression(QStringLiteral("Physical Cash Count\\s+-")).match(text).hasMatch());
        QVERIFY(!text.contains(QStringLiteral("Notes")));
        QVERIFY(text.contains(QStringLiteral("Manager Signature")));
    }

    void closingExportsTheDayOnScreen()
    {
        Closing t;
        // Another day fails: the figures of 31 Mar stay, and so does their name.
        t.server.onJson("GET", kBook, Json{{"message", "Server down"}}, 500);
        t.screen->state()->setDate(QDate(2024, 3, 30));
        t.settle();
        QCOMPARE(t.screen->shownBody(), t.screen->errorView());
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        QCOMPARE(t.fakes.share->shared[0].file.fileName, QStringLiteral("DailyClosing-2024-03-31.csv"));
        QVERIFY(t.fakes.share->shared[0].file.bytes.startsWith("\"Date\",\"2024-03-31\""));

        // Two days picked quickly: only the newest day's reply is applied.
        t.server.onJson("GET", kBook, cashDay(1, 1.0), 200, 400);
        t.screen->state()->setDate(QDate(2024, 3, 29));
        t.server.onJson("GET", kBook, cashDay(2, 2.0));
        t.screen->state()->setDate(QDate(2024, 3, 28));
        t.settle();
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.screen->state()->shownDay(), std::optional<QDate>(QDate(2024, 3, 28)));
        QCOMPARE(t.screen->state()->expected(), 2.0);
        QTRY_VERIFY(!t.screen->state()->isExporting());
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 2);
        QCOMPARE(t.fakes.share->shared[1].file.fileName, QStringLiteral("DailyClosing-2024-03-28.csv"));
    }
};

QTEST_MAIN(TestMoneyBooks)
#include "tst_money_books.moc"
