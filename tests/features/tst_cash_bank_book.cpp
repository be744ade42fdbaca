/*
 * Exercises the cash and bank book screen, the account ledger screen and the bank entry editor
 * against a scripted HTTP server that answers per method and path, a fake platform that records
 * shared files and print jobs, and an in-memory preference store. The anonymous namespace builds
 * reply JSON (accounts, rows, whole book pages) and three fixtures that stand up a screen or an
 * editor. Each test drives widgets or state objects, waits with QTRY_ macros or waitForClientIdle,
 * and then checks the requests the server counted, the saved filters, the captured files and the
 * snack bar text. Server routes must be set before a screen opens, because it loads as soon as it
 * is built.
 */
#include "client_idle.h"
#include "accessibility_check.h"
#include "core/theme/app_theme.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "file_size_limit.h"
#include "features/finance/bank_transfer_editor_sheet.h"
#include "features/finance/book_alert_card.h"
#include "features/finance/books_filter_panel.h"
#include "features/finance/cash_bank_book_screen.h"
#include "features/finance/cash_bank_ledger_screen.h"
#include "features/finance/cash_bank_ledger_screen_state.h"
#include "features/finance/expense_income_editor_sheet.h"
#include "held_keys.h"
#include "pdf_text.h"
#include "request_case.h"
#include "sheet_ways_out.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/export_progress.h"
#include "shared/reports/report_sheet.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/snack_bar.h"
#include "sync_wait.h"

#include "core/platform/preference_store.h"
#include "core/reports/report_text.h"
#include "core/services/workspace_prefs.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrlQuery>
#include <QtTest>

namespace {

// Both screens page, reload and export through this one path, so counting GETs to it tells a test
// how many loads went out.
const QString kBook = QStringLiteral("/api/pos/cash-bank/book");
// New entries are POSTed here; one entry is edited with PUT and removed with DELETE at this path
// plus "/<id>".
const QString kTransfers = QStringLiteral("/api/pos/cash-bank/bank-transfers");
// The book screen saves its filters as JSON under this key. Tests either read it back through
// Book::saved or seed it before open() to make the screen restore. Its 5, 2 and 17 match the
// company and branch in every query and the user id that owner() sets.
const QString kStoreKey = QStringLiteral("brookqvale.5.2.17.workspace.finance.cash_bank");

// The user name set here comes back as "userName" in posted entry bodies, and the company name
// appears in the PDF header.
Session owner()
{
    Session s = shop();
    s.userId = QStringLiteral("17");
    s.userName = QStringLiteral("Demo Owner");
    s.companyName = QStringLiteral("Shree Traders");
    return s;
}

// Uses local time and defaults to 10:30, the time the PDF "Generated" stamp shows when a Book
// keeps its default clock.
QDateTime at(int y, int m, int d, int h = 10, int min = 30)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

// Only the closing balance varies. Opening 1000, in 200, out 100 and 3 transactions are the same
// for every account. A cash account (no id) gets a null bankId and an empty bankName.
Json account(const char *scope, std::optional<qint64> bankId, const std::string &name, double closing)
{
    return Json{{"scope", scope},
                {"bankId", bankId ? Json(*bankId) : Json(nullptr)},
                {"bankName", bankId ? name : std::string()},
                {"accountName", name},
                {"openingBalance", 1000.0},
                {"periodIn", 200.0},
                {"periodOut", 100.0},
                {"closingBalance", closing},
                {"transactionCount", 3}};
}

// A fixed order of cash, then banks 1, 2 and 3. The editors take their defaults from it: bank 1
// for a deposit, and bank 1 to bank 2 for a Contra. Cash 20000 and bank 1 at 50000 are the
// balances the deposit preview starts from.
Json accounts()
{
    return Json::array({account("cash", std::nullopt, "Cash in Hand", 20000.0),
                        account("bank", 1, "Main Bank", 50000.0), account("bank", 2, "City Bank", 8000.0),
                        account("bank", 3, "Coop Bank", 1000.0)});
}

// The scope follows bankId, not the source, so a row can have a bank source and still be a
// cash-scope row. netAmount is in minus out, so row(7, "Payment", "cash", 0, 3000) nets -3000.
// Every row has the same timestamp and a running balance of 1000 unless a test overrides them.
Json row(qint64 id, const std::string &type, const std::string &source = "cash", double in = 100, double out = 0,
         std::optional<qint64> bankId = std::nullopt)
{
    return Json{{"rowId", id},
                {"sourceType", source},
                {"date", "2026-12-05T14:30:00"},
                {"accountScope", bankId ? "bank" : "cash"},
                {"bankId", bankId ? Json(*bankId) : Json(nullptr)},
                {"bankName", bankId ? "Main Bank" : ""},
                {"accountName", bankId ? "Main Bank Current A/c" : "Cash in Hand"},
                {"transactionType", type},
                {"title", "Row " + std::to_string(id)},
                {"partyName", "Party"},
                {"referenceNo", "REF-" + std::to_string(id)},
                {"mode", "Cash"},
                {"narration", ""},
                {"amountIn", in},
                {"amountOut", out},
                {"netAmount", in - out},
                {"runningBalance", 1000.0}};
}

// Ids run on from firstId, so rows(3, 5) gives ids 5, 6 and 7. All of them are cash rows of one
// type.
Json rows(int count, qint64 firstId = 1, const std::string &type = "Receipt")
{
    Json out = Json::array();
    for (int i = 0; i < count; ++i)
        out.push_back(row(firstId + i, type));
    return out;
}

// The totals stay fixed whatever the items are. totalCount and hasMore are what paging and export
// decide on: when totalCount equals the rows loaded, no fetch is needed. A totalClosing of 52000
// is the figure the PDF test looks for.
Json book(qint64 totalCount, const Json &items = Json::array(), double cashClosing = 20000,
          std::optional<qint64> bankId = std::nullopt, const std::string &bankName = "", bool hasMore = false)
{
    return Json{{"bankId", bankId ? Json(*bankId) : Json(nullptr)},
                {"bankName", bankName},
                {"cashClosing", cashClosing},
                {"totalOpening", 50000.0},
                {"totalIn", 3000.0},
                {"totalOut", 1000.0},
                {"totalClosing", 52000.0},
                {"totalCount", totalCount},
                {"hasMore", hasMore},
                {"accounts", accounts()},
                {"items", items}};
}

// Gives an empty string both for a key sent without a value (as "search" is when empty) and for a
// key that is absent.
QString param(const StubRequest &r, const QString &key)
{
    return QUrlQuery(r.query).queryItemValue(key);
}

// Gives an empty string when no snack bar is up, so tests compare with QString() to assert that no
// message was shown.
QString snackText(QWidget *w)
{
    SnackBar *bar = SnackBar::current(w);
    return bar ? bar->text() : QString();
}

// The book of company 5, branch 2, user 17 against a scripted server, on 13 Dec 2026.
struct Book
{
    FakePosServer server;
    FakePlatform fakes;
    MemoryPreferenceStore store;
    // The screen is given a lambda that reads this field at each call, so a test can move "today"
    // before open(), as quickDateChipLoadsItsPeriod does.
    QDateTime now = at(2026, 12, 13);
    std::unique_ptr<CashBankBookScreen> screen;

    // The reply becomes the standing GET answer. The default of 12 rows with a total of 12 means
    // everything is loaded, so exports from the default book send no fetch.
    explicit Book(const Json &reply = book(12, rows(12))) { server.onJson("GET", kBook, reply); }
    // Builds a new screen on each call and drops the previous one. An entry such as "Withdraw"
    // asks the screen to open the bank editor after its first good load. Passing settle=false lets
    // a test act while that first load is still in flight.
    void open(std::optional<QString> entry = std::nullopt, bool settle = true)
    {
        screen = std::make_unique<CashBankBookScreen>(
            PosApi(server.baseUrl()), owner(), entry, fakes.platform(), [this] { return now; }, &store);
        screen->resize(900, 900);
        screen->show();
        if (settle)
            this->settle();
    }
    // QTRY_VERIFY keeps processing events until both flags are clear, and fails the test on
    // timeout. A refresh over rows already shown counts as busy too.
    void settle() const
    {
        QTRY_VERIFY(!screen->state()->report()->isLoading() && !screen->state()->report()->isRefreshing());
    }
    CashBankBookScreenState *state() const { return screen->state(); }
    // Tests compare this whole string, so a change in parameter order or a new parameter breaks
    // them.
    QString lastQuery() const { return server.lastTo(kBook).query; }
    // Parses whatever is stored; JSON parsing throws on an empty or broken value. Call it only
    // after the screen has saved.
    Json saved() const { return Json::parse(store.value(kStoreKey).toString().toStdString()); }
    // setCurrentIndex does not emit activated, which is the user-driven signal the screen reacts
    // to, so the signal is emitted by hand. Index 0 is "All banks".
    void chooseBank(int index) const
    {
        QComboBox *box = screen->bankBox();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Looks the type up by item data. A missing type gives -1, which would clear the box instead
    // of selecting anything.
    void chooseType(const QString &type) const
    {
        QComboBox *box = screen->typeBox();
        const int i = box->findData(type);
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    // Kinds used are "csv", "pdf" and "print"; each triggers the export menu entry of that name.
    void exportAs(const QString &kind) const { screen->exportMenu()->entry(kind)->trigger(); }
    // Gives null when no sheet is open or when the open sheet holds some other content.
    BankTransferEditorSheet *editor() const
    {
        BottomSheet *sheet = BottomSheet::current(screen.get());
        return sheet ? sheet->content()->findChild<BankTransferEditorSheet *>() : nullptr;
    }
};

// A bank-entry editor shown alone, with the four accounts above.
struct Editor
{
    FakePosServer server;
    QWidget host;
    BankTransferEditorSheet *editor = nullptr;

    // Fills in the four standard accounts when none are given, and registers success replies for a
    // new entry (id 9) and for editing entry 62, so save() reaches the server. The editor is
    // parented to host and dies with it.
    explicit Editor(BankTransferEditorSheet::Input input = {})
    {
        if (input.accounts.isEmpty())
            for (const Json &a : accounts())
                input.accounts << CashBankAccountSummary::fromJson(a);
        server.onJson("POST", kTransfers, Json{{"id", 9}});
        server.onJson("PUT", kTransfers + QStringLiteral("/62"), Json{{"id", 62}});
        host.resize(600, 900);
        editor = new BankTransferEditorSheet(PosApi(server.baseUrl()), owner(), std::move(input), &host);
        editor->resize(600, 900);
        host.show();
    }
    // setText skips key events, so selection and typing behaviour are not exercised here.
    void setAmount(const QString &text) const { editor->amountField()->setText(text); }
    // Saves and gives the red message, or "" when the request went out.
    QString saveMessage()
    {
        if (SnackBar *bar = SnackBar::current(&host))
            bar->dismiss();
        editor->save();
        return snackText(&host);
    }
};

// Parses a row the way the ledger does, for editors given a row to edit.
CashBankBookRow bookRow(const Json &json)
{
    return CashBankBookRow::fromJson(json);
}

// One editor of typed input, opened over an active window as its screen opens it: a new bank
// entry (its amount "0.00"), an expense or income, or the account ledger's bank entry of ₹500
// opened to edit.
struct OpenEditor
{
    FakePosServer server;
    FakePlatform fakes;
    QWidget window;
    std::unique_ptr<CashBankLedgerScreen> ledger;
    // Holds the task returned by the static open() of the two directly opened editors; it resolves
    // to whether the entry was saved. It stays empty on the ledger path.
    std::optional<QCoro::Task<bool>> opening;
    // A QPointer becomes null when the sheet is deleted, which is how tests see that it closed.
    QPointer<BottomSheet> sheet;
    QLineEdit *amount = nullptr;

    explicit OpenEditor(const QString &editor)
    {
        // Row 62 is a ₹500 deposit on bank 1. Only the ledger path loads it, to open it for
        // editing.
        server.onJson("GET", kBook, book(1, Json::array({row(62, "Deposite", "bank", 500, 0, 1)})));
        window.resize(700, 800);
        window.show();
        window.activateWindow();
        // If the window never becomes active, the constructor stops here with sheet still null, so
        // ready() fails instead of the test crashing later.
        if (!QTest::qWaitForWindowActive(&window))
            return;
        const PosApi api(server.baseUrl());
        // Any name other than the two below goes through the account ledger and edits its first
        // row.
        if (editor == u"bank entry") {
            BankTransferEditorSheet::Input input;
            for (const Json &a : accounts())
                input.accounts << CashBankAccountSummary::fromJson(a);
            opening = BankTransferEditorSheet::open(&window, api, owner(), input);
        } else if (editor == u"expense or income") {
            ExpenseIncomeEditorSheet::Input input;
            input.banks = {LookupItem{1, QStringLiteral("Main Bank")}};
            opening = ExpenseIncomeEditorSheet::open(&window, api, owner(), input);
        } else {
            ledger =
                std::make_unique<CashBankLedgerScreen>(api, owner(), CashBankLedgerArgs{}, fakes.platform(), &window);
            ledger->resize(window.size());
            ledger->show();
            // Waits for the ledger's load before reading row 0. On timeout it returns with no
            // sheet, and ready() reports that.
            if (!QTest::qWaitFor([this] { return !ledger->state()->report()->isLoading(); }, kTestWaitMs))
                return;
            // No type is passed, so the editor takes its type and amount from the row itself.
            ledger->openBankTransferEditor(ledger->state()->visibleModel()->at(0), std::nullopt);
        }
        sheet = BottomSheet::current(&window);
        if (sheet)
            amount = sheet->findChild<QLineEdit *>(QStringLiteral("Amount"));
    }
    // The editor as its screen opens it, the keyboard in the amount.
    bool ready() const { return sheet && amount && QApplication::focusWidget() == amount; }
    // Assumes the sheet is still open, since it dereferences sheet.
    QPushButton *closeButton() const { return sheet->findChild<QPushButton *>(QStringLiteral("Close")); }
    // Ends the wait of the screen that opened it: false, nothing saved.
    bool closedUnsaved() { return !opening || !syncWait(std::move(*opening)); }
};

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies rows to the slot of
// the same stem, which reads them with QFETCH.
class TestCashBankBook : public QObject
{
    Q_OBJECT

private slots:
    // ---- book: filters, requests, saved state ----

    void opensWithDefaultsAndSavesBeforeTheRequest()
    {
        Book t;
        t.open();
        // Opening sends exactly one load; saving the filters must not start another.
        QCOMPARE(t.server.countTo(kBook), 1);
        // The default period runs from the first of the fixed month to today. Scope is all, search
        // is sent as a bare key, the first page has 50 rows, and bankId is left out when no bank
        // is chosen.
        QCOMPARE(t.lastQuery(),
                 QStringLiteral("companyId=5&branchId=2&from=2026-12-01&to=2026-12-13&scope=all&search"
                                "&page=1&pageSize=50"));
        // The key must exist once open() has settled; the screen saves its filters before it asks
        // for the book.
        QVERIFY(t.store.contains(kStoreKey));
        const Json saved = t.saved();
        QCOMPARE(saved["scope"], "all");
        QCOMPARE(saved["type"], "all");
        QVERIFY(saved["bankId"].is_null());
        // The saved start is midnight of the first day, stored as a local timestamp string.
        QVERIFY(QString::fromStdString(saved["from"].get<std::string>()).startsWith("2026-12-01T00:00:00"));
        QVERIFY(t.screen->filterPanel()->statusTexts().contains(QStringLiteral("Default workspace")));
        QVERIFY(!t.screen->filterBar()->chipTexts().contains(QStringLiteral("Restored")));
        QCOMPARE(t.screen->heroTitle()->text(), QStringLiteral("Cash / Bank Book"));
        QCOMPARE(t.screen->accountCardTitles(), (QStringList{"Cash in Hand", "Main Bank", "City Bank", "Coop Bank"}));
        // The filter panel is opened so that the accessibility check also walks its widgets.
        t.screen->setFiltersOpen(true);
        QVERIFY_ACCESSIBLE(t.screen.get());
    }

    void savedEmptyScopeAndTypeOpenAsAllAndTheBankStays()
    {
        Book t;
        // The handler echoes the requested bankId back in the reply, because the screen takes its
        // bank from the reply, as theReplysBankWins shows.
        t.server.onHandler("GET", kBook, [](const StubRequest &r) {
            const QString bank = param(r, QStringLiteral("bankId"));
            return jsonReply(
                book(3, rows(3), 20000, bank.isEmpty() ? std::nullopt : std::optional<qint64>(bank.toLongLong())));
        });
        // Empty scope, type and mode must not reach the query as empty values, and the search has
        // spaces on both sides.
        t.store.setValue(kStoreKey,
                         QStringLiteral(
                             "{\"from\":\"2026-11-02T09:15:00\",\"to\":\"2026-11-20T18:00:00\","
                             "\"search\":\" tea \",\"scope\":\"\",\"type\":\"\",\"mode\":\"\",\"bankId\":3}"));
        t.open();
        // An empty saved scope or type falls back to "all".
        QCOMPARE(t.state()->scope(), QStringLiteral("all"));
        QCOMPARE(t.state()->typeFilter(), QStringLiteral("all"));
        QCOMPARE(t.state()->bankId(), std::optional<qint64>(3));
        // Saved timestamps are cut to dates, the search is trimmed, and bankId is appended after
        // pageSize.
        QCOMPARE(t.lastQuery(),
                 QStringLiteral("companyId=5&branchId=2&from=2026-11-02&to=2026-11-20&scope=all&search=tea"
                                "&page=1&pageSize=50&bankId=3"));
        QCOMPARE(t.screen->filterPanel()->searchField()->text(), QStringLiteral("tea"));
        // Putting restored text into the search field must not start the typing delay and send a
        // second request.
        QVERIFY(!t.screen->filterPanel()->searchPending());
        QVERIFY(t.screen->filterPanel()->statusTexts().contains(QStringLiteral("Last workspace restored")));
        QVERIFY(t.screen->filterBar()->chipTexts().contains(QStringLiteral("Restored")));
        QVERIFY(t.screen->filterBar()->chipTexts().contains(QStringLiteral("2 filters")));
        // "Clear" drops the restore and every filter.
        QTest::mouseClick(t.screen->filterPanel()->clearButton(), Qt::LeftButton);
        // Clearing sends exactly one new load with the default period.
        QTRY_COMPARE(t.server.countTo(kBook), 2);
        t.settle();
        QVERIFY(!t.state()->isRestored());
        QCOMPARE(t.screen->filterPanel()->searchField()->text(), QString());
        QCOMPARE(t.lastQuery(),
                 QStringLiteral("companyId=5&branchId=2&from=2026-12-01&to=2026-12-13&scope=all&search"
                                "&page=1&pageSize=50"));
    }

    void unreadableSavedStateOpensWithTheStartingFilters()
    {
        Book t;
        // "[1,2" does not parse as JSON, so the screen must ignore it rather than fail.
        t.store.setValue(kStoreKey, QStringLiteral("[1,2"));
        t.open();
        QVERIFY(!t.state()->isRestored());
        QVERIFY(t.lastQuery().contains(QStringLiteral("from=2026-12-01&to=2026-12-13&scope=all&")));
    }

    void bankUnderAllSwitchesToBankAndCashClearsIt()
    {
        Book t;
        // The reply names the bank only when one was asked for, so the hero title can follow the
        // chosen bank.
        t.server.onHandler("GET", kBook, [](const StubRequest &r) {
            const QString bank = param(r, QStringLiteral("bankId"));
            return jsonReply(book(4, rows(4), 20000,
                                  bank.isEmpty() ? std::nullopt : std::optional<qint64>(bank.toLongLong()),
                                  bank.isEmpty() ? "" : "Main Bank"));
        });
        t.open();
        t.screen->setFiltersOpen(true);
        t.chooseBank(1); // "All banks", then Main Bank (1)
        QTRY_COMPARE(t.server.countTo(kBook), 2);
        t.settle();
        // Picking a bank while the scope is all switches the request to scope=bank with that
        // bankId.
        QCOMPARE(t.lastQuery(),
                 QStringLiteral("companyId=5&branchId=2&from=2026-12-01&to=2026-12-13&scope=bank&search"
                                "&page=1&pageSize=50&bankId=1"));
        QCOMPARE(t.state()->scope(), QStringLiteral("bank"));
        QCOMPARE(t.screen->heroTitle()->text(), QStringLiteral("Main Bank"));
        QCOMPARE(t.screen->accountCardTitles(), QStringList{"Main Bank"});
        QCOMPARE(t.screen->bankBox()->currentText(), QStringLiteral("Main Bank"));

        // Switching to cash must drop the bank from the query, reset the box to "All banks" and
        // disable it.
        QTest::mouseClick(t.screen->scopeSegments()->segment(QStringLiteral("cash")), Qt::LeftButton);
        QTRY_COMPARE(t.server.countTo(kBook), 3);
        t.settle();
        QVERIFY(t.lastQuery().contains(QStringLiteral("scope=cash&")));
        QVERIFY(!t.lastQuery().contains(QStringLiteral("bankId")));
        QVERIFY(!t.screen->bankBox()->isEnabled());
        QCOMPARE(t.screen->bankBox()->currentText(), QStringLiteral("All banks"));
        QCOMPARE(t.screen->heroTitle()->text(), QStringLiteral("Cash Book"));
        QCOMPARE(t.screen->accountCardTitles(), QStringList{"Cash in Hand"});
    }

    void theReplysBankWins()
    {
        // Every reply names bank 2, whatever bank the request asked for.
        Book t(book(4, rows(4), 20000, 2, "City Bank"));
        t.open();
        t.chooseBank(1);
        QTRY_COMPARE(t.server.countTo(kBook), 2);
        t.settle();
        // The state takes the bank from the reply (2), not the one chosen (1).
        QCOMPARE(t.state()->bankId(), std::optional<qint64>(2));
        QCOMPARE(t.saved()["bankId"], 1); // saved before the request went
        // The next reply carries no bank. After the reload the state clears its bank, while the
        // scope stays bank, so the title becomes the generic "Bank Book".
        t.server.onJson("GET", kBook, book(4, rows(4)));
        t.state()->load();
        QTRY_COMPARE(t.server.countTo(kBook), 3);
        t.settle();
        QCOMPARE(t.state()->bankId(), std::nullopt);
        QCOMPARE(t.screen->heroTitle()->text(), QStringLiteral("Bank Book"));
    }

    void aChosenBankWithoutANameReadsBankBook()
    {
        // The reply names bank 1 with an empty name.
        Book t(book(4, rows(4), 20000, 1, ""));
        t.open();
        // While the scope is all, the combined title stays even though the reply carries a bank.
        QCOMPARE(t.screen->heroTitle()->text(), QStringLiteral("Cash / Bank Book"));
        // Changing the scope starts a reload, which settle() waits for.
        t.state()->setScope(QStringLiteral("bank"));
        t.settle();
        QCOMPARE(t.state()->bankId(), std::optional<qint64>(1));
        // With the scope on bank and no bank name, the title falls back to "Bank Book".
        QCOMPARE(t.screen->heroTitle()->text(), QStringLiteral("Bank Book"));
    }

    void theLauncherOpensTheLedgerWithTheBooksFilters()
    {
        Book t;
        t.open();
        t.chooseType(QStringLiteral("Receipt"));
        // The panel text and the state search are set separately, both with spaces; the ledger
        // must receive the trimmed value.
        t.screen->filterPanel()->setSearchText(QStringLiteral(" tea "));
        t.state()->setSearchText(QStringLiteral(" tea "));
        QTest::mouseClick(t.screen->findChild<QPushButton *>(QStringLiteral("Open")), Qt::LeftButton);
        // The ledger is looked up anywhere under the book's window, since it opens over the book
        // rather than replacing it.
        auto *ledger = t.screen->window()->findChild<CashBankLedgerScreen *>();
        QVERIFY(ledger);
        const CashBankLedgerArgs &args = ledger->state()->args();
        QCOMPARE(args.from, QDate(2026, 12, 1));
        QCOMPARE(args.to, QDate(2026, 12, 13));
        QCOMPARE(args.type, QStringLiteral("Receipt"));
        QCOMPARE(args.search, QStringLiteral("tea"));
        // A second GET goes out carrying the trimmed search.
        QTRY_COMPARE(t.server.countTo(kBook), 2);
        QVERIFY(t.server.lastTo(kBook).query.contains(QStringLiteral("&search=tea&page=1&pageSize=50")));
    }

    void typeIsSavedAndShownWithoutARequest()
    {
        Book t;
        t.open();
        // Type is filtered on the rows already loaded: it is saved and shown, but no request
        // follows.
        t.chooseType(QStringLiteral("Receipt"));
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.server.countTo(kBook), 1);
        QCOMPARE(t.saved()["type"], "Receipt");
        // The subtitle joins the row count, the period and the type with " - ".
        QCOMPARE(t.screen->heroSubtitle()->text(), QStringLiteral("12 rows - 01 Dec 2026 - 13 Dec 2026 - Receipt"));
        QVERIFY(t.screen->filterPanel()->statusTexts().contains(QStringLiteral("Type: Receipt")));
    }

    void searchWaitsForAPauseInTyping()
    {
        Book t;
        t.open();
        t.screen->setFiltersOpen(true);
        QLineEdit *field = t.screen->filterPanel()->searchField();
        // keyClicks sends one key event per letter.
        QTest::keyClicks(field, QStringLiteral("tea"));
        // Right after typing nothing has been sent yet; the search waits for a pause.
        QCOMPARE(t.server.countTo(kBook), 1);
        // After the pause one request carries the whole word, not one request per letter.
        QTRY_COMPARE(t.server.countTo(kBook), 2);
        QVERIFY(t.lastQuery().contains(QStringLiteral("&search=tea&")));
        t.settle();
        QVERIFY(waitForClientIdle());
        // Once everything is idle no late request has followed.
        QCOMPARE(t.server.countTo(kBook), 2);
        // Clearing the field is delayed the same way and then sends the search as a bare key.
        field->clear();
        QTRY_COMPARE(t.server.countTo(kBook), 3);
        QVERIFY(t.lastQuery().contains(QStringLiteral("&search&")));
    }

    void quickDates_data()
    {
        // The quick choice is stored as an int, so QFETCH reads an int that the test casts back to
        // BookQuickDate.
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("quick");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const QDateTime dec13 = at(2026, 12, 13);
        QTest::newRow("today") << dec13 << int(BookQuickDate::today) << QDate(2026, 12, 13) << QDate(2026, 12, 13);
        QTest::newRow("yesterday") << dec13 << int(BookQuickDate::yesterday) << QDate(2026, 12, 12)
                                   << QDate(2026, 12, 12);
        QTest::newRow("this month") << dec13 << int(BookQuickDate::thisMonth) << QDate(2026, 12, 1)
                                    << QDate(2026, 12, 13);
        // Thirty days count today, so the start is 29 days before today.
        QTest::newRow("last 30 days") << dec13 << int(BookQuickDate::last30Days) << QDate(2026, 11, 14)
                                      << QDate(2026, 12, 13);
        // Last month seen from January is all of December of the year before.
        QTest::newRow("last month in january")
            << at(2027, 1, 10) << int(BookQuickDate::lastMonth) << QDate(2026, 12, 1) << QDate(2026, 12, 31);
        // From the last day of March, last month is the whole of a 28-day February, whatever
        // today's day number is.
        QTest::newRow("last month in march")
            << at(2027, 3, 31) << int(BookQuickDate::lastMonth) << QDate(2027, 2, 1) << QDate(2027, 2, 28);
    }
    void quickDates()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, quick);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // The free function returns a from/to pair of date-times; only their dates are compared.
        const auto range = bookQuickDateRange(BookQuickDate(quick), now);
        QCOMPARE(range.first.date(), from);
        QCOMPARE(range.second.date(), to);
    }

    void quickDateChipLoadsItsPeriod()
    {
        Book t;
        // The clock is moved before open(), so the chip computes its range from this day.
        t.now = at(2027, 1, 10);
        t.open();
        t.screen->setFiltersOpen(true);
        QTest::mouseClick(t.screen->filterPanel()->quickDateChip(BookQuickDate::lastMonth), Qt::LeftButton);
        QTRY_COMPARE(t.server.countTo(kBook), 2);
        QVERIFY(t.lastQuery().contains(QStringLiteral("from=2026-12-01&to=2026-12-31&")));
        t.settle();
        QVERIFY(t.screen->filterBar()->chipTexts().contains(QStringLiteral("01 Dec 2026 - 31 Dec 2026")));
    }

    void alerts_data()
    {
        // Titles are listed in the order alertsFor returns them.
        QTest::addColumn<double>("cashClosing");
        QTest::addColumn<double>("totalIn");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QStringList>("titles");
        // Any closing below zero, even one paisa, raises the negative alert.
        QTest::newRow("negative") << -0.01 << 10.0 << qint64(1) << QStringList{"Negative cash balance"};
        // The high alert needs more than 50000; exactly 50000 raises nothing.
        QTest::newRow("high") << 50000.01 << 10.0 << qint64(1) << QStringList{"High cash on hand"};
        QTest::newRow("zero") << 0.0 << 10.0 << qint64(1) << QStringList{};
        QTest::newRow("exactly 50000") << 50000.0 << 10.0 << qint64(1) << QStringList{};
        // "No movement" needs no money in and no rows. Two rows with zero totals suppress it.
        QTest::newRow("no movement") << 100.0 << 0.0 << qint64(0) << QStringList{"No movement"};
        QTest::newRow("rows but no totals") << 100.0 << 0.0 << qint64(2) << QStringList{};
    }
    void alerts()
    {
        QFETCH(double, cashClosing);
        QFETCH(double, totalIn);
        QFETCH(qint64, count);
        QFETCH(QStringList, titles);
        // A default-built response with only three fields set. alertsFor is static, so no screen
        // or server is needed.
        CashBankBookResponse b;
        b.cashClosing = cashClosing;
        b.totalIn = totalIn;
        b.totalCount = count;
        QStringList shown;
        for (const BookAlert &a : CashBankBookScreenState::alertsFor(b))
            shown << a.title;
        QCOMPARE(shown, titles);
    }

    void alertCardsShowOnTheBook()
    {
        // No rows, no money in or out, and a negative cash closing, so both alerts apply.
        Json reply = book(0, Json::array(), -250.5);
        reply["totalIn"] = 0.0;
        reply["totalOut"] = 0.0;
        Book t(reply);
        t.open();
        // The negative balance alert comes before "No movement".
        QCOMPARE(t.screen->alertTitles(), (QStringList{"Negative cash balance", "No movement"}));
        // Each alert card carries its title as its object name.
        auto *card = t.screen->findChild<BookAlertCard *>(QStringLiteral("Negative cash balance"));
        // A negative amount is written with the minus before the rupee sign and with two decimals.
        QCOMPARE(card->alert().message, QStringLiteral("Cash closing is -\u20B9250.50."));
    }

    void entryOpensTheEditorOnceAfterTheFirstGoodLoad()
    {
        Book t;
        // enqueueJson answers the next request once with a 500 and then falls back to the standing
        // 12-row reply.
        t.server.enqueueJson("GET", kBook, Json{{"message", "Server down"}}, 500);
        t.open(QStringLiteral("Withdraw"));
        QVERIFY(t.state()->report()->error());
        QCOMPARE(t.screen->shownBody(), static_cast<QWidget *>(t.screen->errorView()));
        // The error view shows the server's "message" field.
        QCOMPARE(t.screen->errorView()->text(), QStringLiteral("Server down"));
        QVERIFY(waitForClientIdle());
        // A failed load must not open the editor the entry asked for.
        QVERIFY(!t.editor());
        QTest::mouseClick(static_cast<QPushButton *>(t.screen->errorView()->reloadButton()), Qt::LeftButton);
        // Pressing reload switches to the loading view at once, before the reply arrives.
        QCOMPARE(t.screen->shownBody(), t.screen->loadingView());
        t.settle();
        // The first successful load opens the editor with the type the entry named.
        QTRY_VERIFY(t.editor());
        QCOMPARE(t.editor()->type(), QStringLiteral("Withdraw"));
        // The editor was left untouched, so dismissing it closes at once and returns true.
        QVERIFY(BottomSheet::current(t.screen.get())->dismiss());
        QTRY_VERIFY(!t.editor());
        // A later reload must not reopen the editor, because the entry is used once.
        t.state()->load();
        QTRY_COMPARE(t.server.countTo(kBook), 3);
        t.settle();
        QVERIFY(waitForClientIdle());
        QVERIFY(!t.editor());
    }

    void addMenuOpensTheEditorWithTheAccounts()
    {
        Book t;
        t.open();
        QMenu *menu = t.screen->addMenu();
        QCOMPARE(t.screen->addMenuButton()->toolTip(), QStringLiteral("Add bank entry"));
        // The menu entry is found by the object name of its action.
        menu->findChild<QAction *>(QStringLiteral("Contra"))->trigger();
        QTRY_VERIFY(t.editor());
        QCOMPARE(t.editor()->type(), QStringLiteral("Contra"));
        // A new Contra defaults to moving from the first bank listed to the second.
        QCOMPARE(t.editor()->fromBankId(), std::optional<qint64>(1));
        QCOMPARE(t.editor()->toBankId(), std::optional<qint64>(2));
        QVERIFY_ACCESSIBLE(t.editor());
    }

    // ---- book: exports ----

    void exportOfAFullyLoadedBookAsksNothing()
    {
        // 28 cash receipts plus a "deposite" and a "Deposit" bank row make 30, all loaded, so
        // exporting needs no fetch.
        Json items = rows(28);
        items.push_back(row(100, "deposite", "bank", 500, 0, 1));
        items.push_back(row(101, "Deposit", "bank", 500, 0, 1));
        Book t(book(30, items));
        t.open();
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        QCOMPARE(t.server.countTo(kBook), 1);
        const FakeShareService::File file = t.fakes.share->shared[0].file;
        QCOMPARE(file.fileName, QStringLiteral("CashBankBook-2026-12-01-2026-12-13.csv"));
        QCOMPARE(file.mimeType, QStringLiteral("text/csv"));
        // 31 newlines: the header plus 30 rows.
        QCOMPARE(file.bytes.count('\n'), 31);

        // Filtering by "Deposite" must keep the lower-case "deposite" and drop "Deposit". The
        // match ignores case but not spelling.
        t.chooseType(QStringLiteral("Deposite"));
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 2);
        const FakeShareService::File deposits = t.fakes.share->shared[1].file;
        QCOMPARE(deposits.bytes.count('\n'), 2);
        QVERIFY(deposits.bytes.contains("\"deposite\""));
        QVERIFY(!deposits.bytes.contains("\"Deposit\""));
        // A type filter adds the type to the file name.
        QCOMPARE(deposits.fileName, QStringLiteral("CashBankBook-2026-12-01-2026-12-13-Deposite.csv"));
    }

    void exportFetchesPagesOf200UntilTheRule_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("pageRows");
        QTest::addColumn<QList<bool>>("pageHasMore");
        QTest::addColumn<int>("expectedPages");
        QTest::addColumn<int>("expectedRows");
        // ceil(450 / 200) = 3 pages, and the rows 200 + 200 + 50 fill the total.
        QTest::newRow("450 rows") << 450 << QList<int>{200, 200, 50} << QList<bool>{true, true, false} << 3 << 450;
        // The server stops short with 100 and then 0 rows. All three pages are still asked for,
        // because the count comes from the total, and the file holds the 300 that came.
        QTest::newRow("short of the total")
            << 450 << QList<int>{200, 100, 0} << QList<bool>{false, false, false} << 3 << 300;
        // ceil(60 / 200) = 1 page. It returns nothing, so the file keeps the 50 rows already
        // loaded.
        QTest::newRow("nothing comes back") << 60 << QList<int>{0} << QList<bool>{false} << 1 << 50;
    }
    void exportFetchesPagesOf200UntilTheRule()
    {
        QFETCH(int, total);
        QFETCH(QList<int>, pageRows);
        QFETCH(QList<bool>, pageHasMore);
        QFETCH(int, expectedPages);
        QFETCH(int, expectedRows);
        // The first page claims the total and more to come with only 50 rows, which forces the
        // export to fetch.
        Book t(book(total, rows(50), 20000, std::nullopt, "", true));
        t.open();
        // Installed after open(), so the first load used the standing reply. Each page's ids start
        // at (page - 1) * 200 + 1, so page 2 starts at 201 and pages never overlap. The lambda
        // captures the fetched columns by reference; they outlive the export.
        t.server.onHandler("GET", kBook, [&](const StubRequest &r) {
            const int page = param(r, QStringLiteral("page")).toInt();
            const int n = pageRows.value(page - 1, 0);
            return jsonReply(
                book(total, rows(n, (page - 1) * 200 + 1), 20000, std::nullopt, "", pageHasMore.value(page - 1)));
        });
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        const QList<StubRequest> sent = t.server.requestsTo(kBook);
        // One request for the screen's first load, plus one per export page.
        QCOMPARE(sent.size(), 1 + expectedPages);
        // Pages after the first are asked for several at once, so they may arrive in any order.
        QStringList queries;
        for (int i = 1; i < sent.size(); ++i)
            queries << sent[i].query;
        // Export pages ask for 200 rows and otherwise send the same filters as the screen's load.
        for (int p = 1; p <= expectedPages; ++p)
            QVERIFY2(queries.contains(
                         QStringLiteral("companyId=5&branchId=2&from=2026-12-01&to=2026-12-13&scope=all&search"
                                        "&page=%1&pageSize=200")
                             .arg(p)),
                     qPrintable(queries.join(u'\n')));
        // One line more than the rows, for the header.
        QCOMPARE(t.fakes.share->shared[0].file.bytes.count('\n'), expectedRows + 1);
    }

    void csvIsWrittenByteForByte()
    {
        // An empty title and party show that the Transaction column takes the type and that empty
        // fields stay as empty quotes.
        Json r = row(7, "Deposite", "bank", 3000, 0, 1);
        r["title"] = "";
        r["partyName"] = "";
        r["referenceNo"] = "BT-1";
        r["mode"] = "Online";
        r["narration"] = "Day's cash, \"counted\"";
        r["runningBalance"] = 53000.0;
        Book t(book(1, Json::array({r}), 20000, 1, "Main Bank"));
        t.open();
        // The search is set on both the panel and the state, which makes the export name end in
        // "Filtered".
        t.screen->filterPanel()->setSearchText(QStringLiteral("cash"));
        t.state()->setSearchText(QStringLiteral("cash"));
        // Moving to the bank scope reloads, which settle() waits for; the reply names bank 1.
        t.state()->setScope(QStringLiteral("bank"));
        t.settle();
        t.chooseType(QStringLiteral("Deposite"));
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        const FakeShareService::File file = t.fakes.share->shared[0].file;
        // A bank book export starts with "BankBook" and the bank name with spaces turned into
        // hyphens, then the period, the type and "Filtered".
        QCOMPARE(file.fileName, QStringLiteral("BankBook-Main-Bank-2026-12-01-2026-12-13-Deposite-Filtered.csv"));
        // Every field is quoted and inner quotes are doubled. Amounts carry two decimals without
        // grouping, and the date is written as day, short month, year and 12-hour time.
        QCOMPARE(file.bytes,
                 QByteArray(
                     "Date,Account Scope,Account,Transaction,Party,Reference,Mode,Narration,Amount In,Amount Out,"
                     "Net Amount,Running Balance\n"
                     "\"05 Dec 2026, 02:30 PM\",\"bank\",\"Main Bank Current A/c\",\"Deposite\",\"\",\"BT-1\","
                     "\"Online\",\"Day's cash, \"\"counted\"\"\",\"3000.00\",\"0.00\",\"3000.00\",\"53000.00\"\n"));
    }

    // Party and narration come from users: one that a spreadsheet would run as a formula is
    // written as text; the negative amounts beside it keep their bytes.
    void csvNeutralisesFormulasNotNumbers()
    {
        // A cash payment of 3000 with a negative running balance gives negative numbers that must
        // stay as written.
        Json r = row(7, "Payment", "cash", 0, 3000);
        r["partyName"] = "=HYPERLINK(\"http://x.example\",\"Pay\")";
        r["narration"] = "@SUM(1+1)";
        r["runningBalance"] = -2000.0;
        Book t(book(1, Json::array({r})));
        t.open();
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        // Index 1 is the first data row after the header.
        const QByteArray line = t.fakes.share->shared[0].file.bytes.split('\n').value(1);
        QCOMPARE(line,
                 QByteArray("\"05 Dec 2026, 02:30 PM\",\"cash\",\"Cash in Hand\",\"Payment\","
                            "\"'=HYPERLINK(\"\"http://x.example\"\",\"\"Pay\"\")\",\"REF-7\",\"Cash\","
                            "\"'@SUM(1+1)\","
                            "\"0.00\",\"3000.00\",\"-3000.00\",\"-2000.00\""));
    }

    void pdfHoldsTheBookAndPrintRunsOnce()
    {
        Json r = row(7, "Deposite", "bank", 3000, 0, 1);
        r["title"] = "";
        r["referenceNo"] = "BT-1";
        // One row of two is loaded, so the export fetches; the second "Print" comes meanwhile.
        Book t(book(2, Json::array({r})));
        t.open();
        Json second = row(8, "Receipt");
        // The full two-row page comes after 300 ms, so the second print is asked for while the
        // first is still fetching.
        t.server.onJson("GET", kBook, book(2, Json::array({r, second})), 200, 300);
        t.exportAs(QStringLiteral("print"));
        t.exportAs(QStringLiteral("print"));
        QTRY_COMPARE(t.fakes.pdfPrint->jobs.size(), 1);
        QTRY_VERIFY(!t.state()->isExporting());
        QVERIFY(waitForClientIdle());
        // After all work is idle there is still one job: the second print neither queued nor ran.
        QCOMPARE(t.fakes.pdfPrint->jobs.size(), 1);
        // A print job is named like the file, with a .pdf ending.
        QCOMPARE(t.fakes.pdfPrint->jobs[0].name, QStringLiteral("CashBankBook-2026-12-01-2026-12-13.pdf"));
        const QString text = pdfText(t.fakes.pdfPrint->jobs[0].pdf);
        QVERIFY2(text.contains(QStringLiteral("Shree Traders")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Cash / Bank Book")));
        // The account scope is printed in capitals.
        QVERIFY(text.contains(QStringLiteral("BANK")));
        // The reference is printed after a " | " separator.
        QVERIFY(text.contains(QStringLiteral(" | BT-1")));
        // The stamp comes from the fixture's clock, not from the real time.
        QVERIFY(text.contains(QStringLiteral("Generated: 13 Dec 2026, 10:30 AM")));
        // totalClosing is printed with digit grouping and two decimals.
        QVERIFY(text.contains(QStringLiteral("52,000.00")));
    }

    // Two books export at once (a screen pushed over another keeps the one below alive), each
    // over a page still to come; the first one's page comes while the second waits for its own:
    // every file holds its own book, whole.
    void twoBooksExportingAtOnceWriteEachItsOwnFile()
    {
        // Each fixture has its own server, fakes and store, so files and requests cannot mix
        // between them.
        Book cash(book(2, Json::array({row(1, "Receipt")})));
        Book bank(book(2, Json::array({row(11, "Deposite", "bank", 3000, 0, 1)})));
        cash.open();
        bank.open();
        // The cash book's page arrives after 100 ms and the bank book's after 400 ms, so the cash
        // export finishes while the bank export is still waiting.
        cash.server.onJson("GET", kBook, book(2, Json::array({row(1, "Receipt"), row(2, "Receipt")})), 200, 100);
        bank.server.onJson("GET", kBook,
                           book(2, Json::array({row(11, "Deposite", "bank", 3000, 0, 1), row(12, "Payment")})), 200,
                           400);
        cash.exportAs(QStringLiteral("pdf"));
        bank.exportAs(QStringLiteral("pdf"));
        QTRY_COMPARE(cash.fakes.share->shared.size(), 1);
        QTRY_COMPARE(bank.fakes.share->shared.size(), 1);
        const QString cashText = pdfText(cash.fakes.share->shared[0].file.bytes);
        QVERIFY2(cashText.contains(QStringLiteral("REF-1")) && cashText.contains(QStringLiteral("REF-2")),
                 qPrintable(cashText));
        // The cash file must hold nothing of the bank book's rows.
        QVERIFY(!cashText.contains(QStringLiteral("REF-11")));
        const QString bankText = pdfText(bank.fakes.share->shared[0].file.bytes);
        QVERIFY2(bankText.contains(QStringLiteral("REF-11")) && bankText.contains(QStringLiteral("REF-12")),
                 qPrintable(bankText));
    }

    // A disk too full for the PDF: the user reads why, nothing is printed or shared and no file
    // is left; once there is room the same export goes through.
    void pdfThatCannotBeWrittenIsNeitherPrintedNorShared_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("print") << QStringLiteral("print");
        QTest::newRow("pdf") << QStringLiteral("pdf");
    }
    void pdfThatCannotBeWrittenIsNeitherPrintedNorShared()
    {
        QFETCH(QString, kind);
        // TMPDIR points at a fresh directory for this test, and the guard restores the old value
        // on every way out, so leftover files can be counted.
        QTemporaryDir tmp;
        const QByteArray oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        const auto restore = qScopeGuard([&] { qputenv("TMPDIR", oldTmp); });
        Book t;
        t.open();
        {
            // While this object lives, file writes fail once they pass the limit, which gives the
            // "File too large" error; the block ends the limit before the retry.
            FileSizeLimit full(0);
            t.exportAs(kind);
            QTRY_COMPARE(snackText(t.screen.get()),
                         QStringLiteral(
                             "Export stopped, no file was written: Could not write the PDF: File too large"));
            // The failed export must release the screen, or the retry below would be refused as
            // already running.
            QTRY_VERIFY(!t.state()->isExporting());
        }
        QVERIFY(t.fakes.pdfPrint->jobs.isEmpty());
        QVERIFY(t.fakes.share->shared.isEmpty());
        // Hidden files are listed too, so a partly written temporary file would also be caught.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        t.exportAs(kind);
        // A print lands in the print jobs and a pdf in the shared files, so the sum must be
        // exactly one.
        QTRY_COMPARE(t.fakes.pdfPrint->jobs.size() + t.fakes.share->shared.size(), 1);
        const QByteArray pdf = kind == u"print" ? t.fakes.pdfPrint->jobs[0].pdf : t.fakes.share->shared[0].file.bytes;
        QVERIFY(pdfText(pdf).contains(QStringLiteral("Cash / Bank Book")));
    }

    // Cancel while a page stalls ends the export at once: the screen takes the next export, which
    // runs to a whole file; one asked for while that runs is refused with a word.
    void cancelDuringAStalledPageFreesTheScreen()
    {
        const Json two = book(2, Json::array({row(1, "Receipt"), row(2, "Receipt")}));
        Book t(book(2, Json::array({row(1, "Receipt")})));
        t.open();
        // A 60-second delay keeps the page waiting longer than any wait in this test.
        t.server.onJson("GET", kBook, two, 200, 60000);
        t.exportAs(QStringLiteral("csv"));
        QPushButton *cancel = nullptr;
        // The cancel button is found by object name anywhere in the window and must be visible
        // before it is clicked.
        QTRY_VERIFY((cancel = t.screen->window()->findChild<QPushButton *>(QStringLiteral("exportCancel")))
                    && cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY(!t.state()->isExporting());
        QVERIFY(!ExportProgress::current(t.screen.get()));
        // Cancelling shows no message.
        QCOMPARE(snackText(t.screen.get()), QString());

        // The next page arrives after 200 ms, so the new export is still running when the pdf
        // export is asked for.
        t.server.onJson("GET", kBook, two, 200, 200);
        t.exportAs(QStringLiteral("csv"));
        t.exportAs(QStringLiteral("pdf"));
        // The refusal is shown at once, while the CSV export keeps running.
        QCOMPARE(snackText(t.screen.get()), QStringLiteral("An export is already running"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        QTRY_VERIFY(!t.state()->isExporting());
        QCOMPARE(t.fakes.share->shared[0].file.mimeType, QStringLiteral("text/csv"));
        // The header plus both rows: the export after the cancel wrote a whole file.
        QCOMPARE(t.fakes.share->shared[0].file.bytes.count('\n'), 3);
    }

    // The server keeps promising rows without saying how many: the export stops at the page cap
    // and says it holds only what was fetched, in the file and in a message, and again when the
    // rows kept are exported once more.
    void exportCutByTheCapWithoutATotalSaysSo()
    {
        // The first page claims 5000 rows and more to come with 50 loaded, so the export must
        // fetch.
        Book t(book(5000, rows(50), 20000, std::nullopt, "", true));
        t.open();
        t.server.onHandler("GET", kBook, [](const StubRequest &r) {
            const int page = param(r, QStringLiteral("page")).toInt();
            // Every page returns one row, claims more, and has no total, so the export cannot tell
            // how many pages there are and keeps asking until its cap. With one row per page, 200
            // requests give 200 rows.
            Json reply = book(0, rows(1, page), 20000, std::nullopt, "", true);
            reply.erase("totalCount");
            return jsonReply(reply);
        });
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        const QString cut = QStringLiteral("Exported the first 200 rows; more were not fetched");
        const QByteArray csv = t.fakes.share->shared[0].file.bytes;
        // The notice is the first CSV line, quoted, ahead of the header.
        QVERIFY2(csv.startsWith("\"" + cut.toUtf8() + "\"\nDate,"), csv.left(120).constData());
        QTRY_COMPARE(snackText(t.screen.get()), cut);
        QTRY_VERIFY(!t.state()->isExporting());

        t.exportAs(QStringLiteral("pdf"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 2);
        // Still 1 + 200 requests: the second export reused the capped rows and fetched nothing.
        QCOMPARE(t.server.countTo(kBook), 1 + 200);
        QVERIFY(pdfTextSimplified(t.fakes.share->shared[1].file.bytes).contains(cut));
    }

    void exportAfterAFailedReloadOrDuringOneWritesTheBookShown()
    {
        Book t;
        t.open();
        // Only the next load fails; the standing 12-row reply stays for later requests.
        t.server.enqueueJson("GET", kBook, Json{{"message", "down"}}, 500);
        // Changing the period reloads, and that reload fails.
        t.state()->setDateRange(at(2026, 11, 1), at(2026, 11, 30));
        QTRY_VERIFY(t.state()->report()->error());
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        // The file keeps the period of the rows still shown, not the one that failed to load.
        QCOMPARE(t.fakes.share->shared[0].file.fileName, QStringLiteral("CashBankBook-2026-12-01-2026-12-13.csv"));
        QTRY_VERIFY(!t.state()->isExporting());

        // The next load succeeds after 800 ms, so the export below runs during a refresh.
        t.server.enqueue("GET", kBook, jsonReply(book(12, rows(12)), 200, 800));
        t.state()->setDateRange(at(2026, 10, 1), at(2026, 10, 31));
        // Rows are already on screen, so this is a refresh rather than a first load.
        QVERIFY(t.state()->report()->isRefreshing());
        t.exportAs(QStringLiteral("csv"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 2);
        QCOMPARE(t.fakes.share->shared[1].file.fileName, QStringLiteral("CashBankBook-2026-12-01-2026-12-13.csv"));
        for (const StubRequest &r : t.server.requestsTo(kBook)) // all 12 rows were loaded: nothing fetched
            QCOMPARE(param(r, QStringLiteral("pageSize")), QStringLiteral("50"));
        // Waits for the delayed reload to finish before the fixture is destroyed.
        t.settle();
    }

    void noExportWhileTheFirstLoadRunsOrAfterItFailed()
    {
        Book t;
        // The first load fails after 300 ms, and open() does not wait for it.
        t.server.enqueue("GET", kBook, jsonReply(Json{{"message", "down"}}, 500, 300));
        t.open(std::nullopt, false);
        // Asked for while the first load runs, with nothing loaded yet.
        t.exportAs(QStringLiteral("print"));
        QTRY_VERIFY(t.state()->report()->error());
        t.exportAs(QStringLiteral("pdf"));
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.fakes.pdfPrint->jobs.size(), 0);
        QCOMPARE(t.fakes.share->shared.size(), 0);
        // Only the failed first load: neither export sent a fetch.
        QCOMPARE(t.server.countTo(kBook), 1);
    }

    // ---- ledger ----

    void ledgerTitles_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("title");
        QTest::newRow("cash") << "cash"
                              << "Cash Ledger";
        QTest::newRow("bank") << "bank"
                              << "Bank Ledger";
        QTest::newRow("all") << "all"
                             << "Cash / Bank Ledger";
        // Scope is matched exactly, so a capital "Cash" gets the combined title.
        QTest::newRow("other") << "Cash"
                               << "Cash / Bank Ledger";
    }
    void ledgerTitles()
    {
        QFETCH(QString, scope);
        QFETCH(QString, title);
        CashBankLedgerArgs args;
        args.scope = scope;
        // The port-1 address is never contacted, because the title is read without loading.
        CashBankLedgerScreenState state(PosApi(QStringLiteral("http://127.0.0.1:1")), owner(), args);
        QCOMPARE(state.title(), title);
    }

    void ledgerPagesFilterAndStop()
    {
        FakePosServer server;
        FakePlatform fakes;
        // Pages 1 and 2 return 50 rows and page 3 returns 20, 120 in all. Only the first two claim
        // more. Types alternate: odd positions are Receipt and even ones Payment.
        server.onHandler("GET", kBook, [](const StubRequest &r) {
            const int page = param(r, QStringLiteral("page")).toInt();
            Json items = Json::array();
            for (int i = 0; i < (page < 3 ? 50 : 20); ++i)
                items.push_back(row((page - 1) * 50 + i + 1, i % 2 ? "Receipt" : "Payment"));
            return jsonReply(book(120, items, 20000, std::nullopt, "", page < 3));
        });
        // The fields run from, to, scope, type, search and bank.
        CashBankLedgerArgs args{QDate(2026, 12, 1),        QDate(2026, 12, 13),   QStringLiteral("all"),
                                QStringLiteral("Receipt"), QStringLiteral("tea"), std::nullopt};
        CashBankLedgerScreen screen(PosApi(server.baseUrl()), owner(), args, fakes.platform());
        screen.resize(899, 700);
        screen.show();
        QTRY_VERIFY(!screen.state()->report()->isLoading());
        // The ledger's query has no bankId and no type; type is filtered on the rows that come.
        QCOMPARE(server.lastTo(kBook).query,
                 QStringLiteral("companyId=5&branchId=2&from=2026-12-01&to=2026-12-13&scope=all"
                                "&search=tea&page=1&pageSize=50"));
        // Search makes the subtitle end with "Filtered".
        QCOMPARE(screen.subtitleLabel()->text(),
                 QStringLiteral("120 rows - 01 Dec 2026 - 13 Dec 2026 - Receipt - Filtered"));
        // Half of the first 50 rows are Receipt, so 25 are shown.
        QCOMPARE(screen.state()->visibleModel()->rowCount(), 25);
        // 900 pixels is the breakpoint: a table at 900 and above, a list below.
        QVERIFY(!screen.showsTable());
        screen.resize(900, 700);
        QVERIFY(screen.showsTable());
        screen.resize(899, 700);
        QVERIFY(!screen.showsTable());
        QVERIFY_ACCESSIBLE(&screen);
        // Each scroll to the end, once the page before has come, asks for the next one (a list
        // still at its end when a page lands may ask for the next by itself).
        for (int page = 2; page <= 3; ++page) {
            QVERIFY(waitForClientIdle());
            screen.list()->scrollToBottom();
            // ">=" tolerates the list asking for the next page on its own when a page lands while
            // it is at the end.
            QTRY_VERIFY(server.countTo(kBook) >= page);
        }
        QTRY_COMPARE(screen.state()->report()->rows().size(), 120);
        // Three requests in all; nothing more is asked once page 3 says there is no more.
        QCOMPARE(server.countTo(kBook), 3);
        QCOMPARE(param(server.requestsTo(kBook)[2], QStringLiteral("page")), QStringLiteral("3"));
        QVERIFY(!screen.state()->report()->hasMore());
        // 25 + 25 + 10 Receipts among 50 + 50 + 20 rows.
        QCOMPARE(screen.state()->visibleModel()->rowCount(), 60);
    }

    void ledgerEmptyPageEndsPaging()
    {
        FakePosServer server;
        // Page one has 50 of 120 rows and no hasMore flag; every later page is empty.
        server.enqueueJson("GET", kBook, book(120, rows(50)));
        server.onJson("GET", kBook, book(120, Json::array()));
        CashBankLedgerArgs args{QDate(2026, 12, 1), QDate(2026, 12, 13)};
        CashBankLedgerScreenState state(PosApi(server.baseUrl()), owner(), args);
        syncWait(state.load());
        // 50 loaded of 120 counts as more to come even though the reply does not say so.
        QVERIFY(state.report()->hasMore());
        syncWait(state.report()->loadMore());
        // An empty page ends paging although 70 rows were never delivered.
        QVERIFY(!state.report()->hasMore());
        // An empty page does not advance the page number.
        QCOMPARE(state.page(), 2);
        syncWait(state.report()->loadMore());
        // loadMore after the end sends nothing.
        QCOMPARE(server.countTo(kBook), 2);
    }

    void ledgerRowActions_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("voucher");
        QTest::addColumn<bool>("bankEntry");
        // Cash Receipt and Payment open a voucher; the type is trimmed and its case ignored.
        QTest::newRow("cash receipt") << "cash"
                                      << "Receipt" << true << false;
        QTest::newRow("cash payment spaced") << "cash"
                                             << " payment " << true << false;
        QTest::newRow("cash expense") << "cash"
                                      << "Expense" << false << false;
        // Bank-source deposit spellings, Withdraw and Contra can be edited and deleted.
        QTest::newRow("bank Deposite") << "bank"
                                       << "Deposite" << false << true;
        QTest::newRow("bank deposit") << "bank"
                                      << "deposit" << false << true;
        QTest::newRow("bank Withdraw") << "bank"
                                       << "Withdraw" << false << true;
        QTest::newRow("bank Contra") << "bank"
                                     << "Contra" << false << true;
        QTest::newRow("bank Receipt") << "bank"
                                      << "Receipt" << false << false;
        // A leading space makes the bank type unknown, so a bank row is not trimmed the way cash
        // rows are.
        QTest::newRow("bank spaced contra") << "bank"
                                            << " Contra" << false << false;
        // The source is matched exactly, so a capital "Cash" gets no actions.
        QTest::newRow("Cash source") << "Cash"
                                     << "Receipt" << false << false;
    }
    void ledgerRowActions()
    {
        QFETCH(QString, source);
        QFETCH(QString, type);
        QFETCH(bool, voucher);
        QFETCH(bool, bankEntry);
        FakePosServer server;
        FakePlatform fakes;
        server.onJson("GET", kBook,
                      book(1, Json::array({row(62, type.toStdString(), source.toStdString(), 500, 0, 1)})));
        CashBankLedgerScreen screen(PosApi(server.baseUrl()), owner(), CashBankLedgerArgs{}, fakes.platform());
        screen.resize(700, 700);
        screen.show();
        QTRY_VERIFY(!screen.state()->report()->isLoading());
        screen.showRowDetails(0);
        BottomSheet *sheet = BottomSheet::current(&screen);
        QVERIFY(sheet);
        // Each action button is present or absent, found by its object name.
        QCOMPARE(bool(sheet->content()->findChild<QPushButton *>(QStringLiteral("Open Voucher"))), voucher);
        QCOMPARE(bool(sheet->content()->findChild<QPushButton *>(QStringLiteral("Edit"))), bankEntry);
        QCOMPARE(bool(sheet->content()->findChild<QPushButton *>(QStringLiteral("Delete"))), bankEntry);
        QVERIFY_ACCESSIBLE(sheet->content());
        sheet->dismiss();
    }

    void ledgerEditorSavesAndReloadsFromPageOne()
    {
        FakePosServer server;
        FakePlatform fakes;
        // The first load fails and later loads succeed.
        server.enqueue("GET", kBook, jsonReply(Json{{"message", "down"}}, 500));
        server.onJson("GET", kBook, book(2, rows(2)));
        server.onJson("POST", kTransfers, Json{{"id", 9}});
        CashBankLedgerScreen screen(PosApi(server.baseUrl()), owner(), CashBankLedgerArgs{}, fakes.platform());
        screen.resize(700, 800);
        screen.show();
        QTRY_VERIFY(screen.state()->report()->error());
        // Without a reply the editor offers no bank.
        screen.openBankTransferEditor(std::nullopt, QStringLiteral("Withdraw"));
        auto *editor = BottomSheet::current(&screen)->content()->findChild<BankTransferEditorSheet *>();
        QCOMPARE(editor->type(), QStringLiteral("Withdraw"));
        // No accounts have loaded, so the bank box is empty.
        QCOMPARE(editor->bankBox()->count(), 0);
        editor->amountField()->setText(QStringLiteral("5"));
        editor->save();
        QCOMPARE(snackText(&screen), QStringLiteral("Create a bank account first"));
        // The typed amount goes only once "Discard" is pressed.
        BottomSheet::current(&screen)->dismiss();
        OverlayDialog *asked = OverlayDialog::current(&screen);
        QVERIFY(asked);
        asked->findChild<QPushButton *>(QStringLiteral("Discard"))->click();
        QTRY_VERIFY(!BottomSheet::current(&screen));
        // Waits for idle so that a late reload would be counted.
        QVERIFY(waitForClientIdle());
        QCOMPARE(server.countTo(kBook), 1); // dismissing does not reload

        screen.state()->load();
        QTRY_VERIFY(!screen.state()->report()->isLoading() && !screen.state()->report()->error());
        // Loads again, then uses the menu, whose deposit defaults to bank 1.
        screen.addMenu()->findChild<QAction *>(QStringLiteral("Deposite"))->trigger();
        editor = BottomSheet::current(&screen)->content()->findChild<BankTransferEditorSheet *>();
        QCOMPARE(editor->bankId(), std::optional<qint64>(1));
        editor->amountField()->setText(QStringLiteral("250"));
        editor->save();
        QTRY_COMPARE(server.countTo(kTransfers, "POST"), 1);
        // Three GETs: the failed one, the manual load and the reload after saving.
        QTRY_COMPARE(server.countTo(kBook), 3);
        // After a save the list reloads from page one.
        QCOMPARE(param(server.lastTo(kBook), QStringLiteral("page")), QStringLiteral("1"));
        QTRY_VERIFY(!BottomSheet::current(&screen));
    }

    // The server stored a cash deposit made over the book or the account ledger, but its reply was
    // lost: as the user closes the editor, the list under it reads the books again and lists the
    // entry, so that it is found before it goes into the books twice. Nothing is sent again.
    void aSaveWhoseReplyWasLostIsListedAsTheEditorCloses_data()
    {
        QTest::addColumn<bool>("ledger");
        QTest::addColumn<int>("status"); // 0: the connection dropped after the request
        QTest::newRow("book, empty 502") << false << 502;
        QTest::newRow("book, dropped connection") << false << 0;
        QTest::newRow("account ledger, empty 502") << true << 502;
        QTest::newRow("account ledger, dropped connection") << true << 0;
    }
    void aSaveWhoseReplyWasLostIsListedAsTheEditorCloses()
    {
        QFETCH(bool, ledger);
        QFETCH(int, status);
        FakePosServer server;
        FakePlatform fakes;
        MemoryPreferenceStore store;
        server.onJson("GET", kBook, book(2, rows(2)));
        // lostReply gives a reply whose outcome is unknown: an empty 502 or a connection dropped
        // after the request.
        server.on("POST", kTransfers, lostReply(status));
        // Both screen types go into one owner and a row-count lambda, so the rest of the test runs
        // the same for each.
        std::unique_ptr<QWidget> screen;
        std::function<qsizetype()> listed;
        QMenu *add = nullptr;
        if (ledger) {
            auto *s =
                new CashBankLedgerScreen(PosApi(server.baseUrl()), owner(), CashBankLedgerArgs{}, fakes.platform());
            listed = [s] { return s->state()->report()->rows().size(); };
            add = s->addMenu();
            screen.reset(s);
        } else {
            auto *s = new CashBankBookScreen(
                PosApi(server.baseUrl()), owner(), std::nullopt, fakes.platform(), [] { return at(2026, 12, 13); },
                &store);
            listed = [s] { return s->state()->report()->rows().size(); };
            add = s->addMenu();
            screen.reset(s);
        }
        screen->resize(900, 900);
        screen->show();
        QTRY_COMPARE(listed(), 2);
        QVERIFY(waitForClientIdle());
        // A baseline, so that later reloads are counted from here.
        const int loads = server.countTo(kBook, "GET");
        Json stored = rows(2);
        stored.push_back(row(9, "Deposite", "bank", 250, 0, 1));
        // From now on the server lists the stored deposit as row 9.
        server.onJson("GET", kBook, book(3, stored));

        add->findChild<QAction *>(QStringLiteral("Deposite"))->trigger();
        QTRY_VERIFY(BottomSheet::current(screen.get()));
        auto *editor = BottomSheet::current(screen.get())->content()->findChild<BankTransferEditorSheet *>();
        QVERIFY(editor);
        editor->amountField()->setText(QStringLiteral("250"));
        editor->save();
        QTRY_COMPARE(snackText(screen.get()),
                     QStringLiteral("The server did not answer. The entry may have been saved: check the cash / "
                                    "bank book before saving again."));
        QVERIFY(waitForClientIdle());
        // Nothing reloads while the sheet stays open on the message.
        QCOMPARE(server.countTo(kBook, "GET"), loads);

        BottomSheet::current(screen.get())->dismiss();
        // Leaving after a lost reply may ask first; when it does, "Leave" is chosen.
        if (OverlayDialog *asked = OverlayDialog::current(screen.get()))
            asked->findChild<QPushButton *>(QStringLiteral("Leave"))->click();
        QTRY_VERIFY(!BottomSheet::current(screen.get()));
        QTRY_COMPARE(listed(), 3);
        QVERIFY(waitForClientIdle());
        // Closing the sheet reloads exactly once.
        QCOMPARE(server.countTo(kBook, "GET"), loads + 1);
        // The entry was never posted a second time.
        QCOMPARE(server.countTo(kTransfers, "POST"), 1);
    }

    // A deposit saved over the book or the account ledger whose reply comes late: Escape, the close
    // button and a click beside the sheet while it is on its way neither ask to discard it nor
    // close. Stored, the sheet closes as saved; its reply lost, the sheet stays with the message and
    // closes as it does then. Either way it is sent once and the list shows it without Refresh.
    void aSheetHoldsWhileItsSaveIsOnItsWay_data()
    {
        QTest::addColumn<bool>("ledger");
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("status"); // 200: stored; else a lost reply (0: the connection dropped)
        // For each screen there are three stored cases, one per way out, and two lost-reply cases.
        for (const bool ledger : {false, true}) {
            const char *screen = ledger ? "account ledger" : "book";
            for (const char *way : {"Escape", "close button", "click beside"})
                QTest::addRow("%s, %s, stored", screen, way) << ledger << QString::fromLatin1(way) << 200;
            QTest::addRow("%s, Escape, empty 502", screen) << ledger << QStringLiteral("Escape") << 502;
            QTest::addRow("%s, close button, dropped connection", screen)
                << ledger << QStringLiteral("close button") << 0;
        }
    }
    void aSheetHoldsWhileItsSaveIsOnItsWay()
    {
        QFETCH(bool, ledger);
        QFETCH(QString, way);
        QFETCH(int, status);
        FakePosServer server;
        FakePlatform fakes;
        MemoryPreferenceStore store;
        server.onJson("GET", kBook, book(2, rows(2)));
        StubReply reply = status == 200 ? jsonReply(Json{{"id", 9}}) : lostReply(status);
        // kLateReplyMs keeps the request in flight while the test tries to leave.
        reply.delayMs = kLateReplyMs;
        server.on("POST", kTransfers, reply);
        std::unique_ptr<QWidget> screen;
        std::function<QList<qint64>()> listed;
        QMenu *add = nullptr;
        if (ledger) {
            auto *s =
                new CashBankLedgerScreen(PosApi(server.baseUrl()), owner(), CashBankLedgerArgs{}, fakes.platform());
            listed = [s] {
                QList<qint64> ids;
                for (const CashBankBookRow &r : s->state()->report()->rows())
                    ids << r.rowId;
                return ids;
            };
            add = s->addMenu();
            screen.reset(s);
        } else {
            auto *s = new CashBankBookScreen(
                PosApi(server.baseUrl()), owner(), std::nullopt, fakes.platform(), [] { return at(2026, 12, 13); },
                &store);
            listed = [s] {
                QList<qint64> ids;
                for (const CashBankBookRow &r : s->state()->report()->rows())
                    ids << r.rowId;
                return ids;
            };
            add = s->addMenu();
            screen.reset(s);
        }
        screen->resize(900, 900);
        screen->show();
        screen->activateWindow();
        // Escape and a click beside the sheet need an active window to reach it.
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(listed(), (QList<qint64>{1, 2}));
        QVERIFY(waitForClientIdle());

        add->findChild<QAction *>(QStringLiteral("Deposite"))->trigger();
        QPointer<BottomSheet> sheet = BottomSheet::current(screen.get());
        QVERIFY(sheet);
        auto *editor = sheet->content()->findChild<BankTransferEditorSheet *>();
        QVERIFY(editor);
        // The amount has focus, so Escape goes through the field as it would for a user.
        editor->amountField()->setFocus();
        editor->amountField()->setText(QStringLiteral("640"));
        editor->save();
        // Waits until the POST has reached the server before swapping the list reply.
        QVERIFY(server.waitForRequests(kTransfers));
        Json stored = rows(2);
        stored.push_back(row(9, "Deposite", "bank", 640, 0, 1));
        server.onJson("GET", kBook, book(3, stored));
        // Still in flight, so the attempts to leave below happen during the save.
        QVERIFY(editor->isSaving());

        // leaveSheet performs the named way out: Escape, the close button or a click beside the
        // sheet.
        QVERIFY(leaveSheet(sheet, way));
        QVERIFY(!OverlayDialog::current(screen.get()));
        // The sheet must stay open without asking anything while its save is in flight.
        QVERIFY(sheet && sheet->isOpen());
        if (status == 200) {
            // After the stored reply the sheet closes by itself, as saved.
            QTRY_VERIFY(!sheet);
        } else {
            QTRY_COMPARE(snackText(screen.get()),
                         QStringLiteral("The server did not answer. The entry may have been saved: check the cash / "
                                        "bank book before saving again."));
            QVERIFY(sheet && sheet->isOpen());
            // Typed and maybe stored: leaving now asks, saying the entry may be stored.
            QVERIFY(leaveSheet(sheet, way));
            OverlayDialog *asked = OverlayDialog::current(screen.get());
            QVERIFY(asked);
            asked->findChild<QPushButton *>(QStringLiteral("Leave"))->click();
            QTRY_VERIFY(!sheet);
        }
        // The new row shows without pressing Refresh.
        QTRY_COMPARE(listed(), (QList<qint64>{1, 2, 9}));
        QVERIFY(!OverlayDialog::current(screen.get()));
        QVERIFY(waitForClientIdle());
        // One POST whatever way out was tried.
        QCOMPARE(server.countTo(kTransfers, "POST"), 1);
    }

    void ledgerDeleteAsksThenDeletesAndReloads()
    {
        FakePosServer server;
        FakePlatform fakes;
        // Row 62 is the paying side of a Contra from bank 2.
        server.onJson("GET", kBook, book(1, Json::array({row(62, "Contra", "bank", 0, 500, 2)})));
        server.onJson("DELETE", kTransfers + QStringLiteral("/62"), Json::object());
        CashBankLedgerScreen screen(PosApi(server.baseUrl()), owner(), CashBankLedgerArgs{}, fakes.platform());
        screen.resize(700, 700);
        screen.show();
        QTRY_VERIFY(!screen.state()->report()->isLoading());
        const CashBankBookRow r = screen.state()->report()->rows()[0];

        screen.deleteBankTransfer(r);
        OverlayDialog *ask = OverlayDialog::current(&screen);
        QVERIFY(ask);
        // The dialog names the type of the entry.
        QCOMPARE(ask->titleLabel()->text(), QStringLiteral("Delete Contra?"));
        QTest::mouseClick(ask->findChild<QPushButton *>(QStringLiteral("Cancel")), Qt::LeftButton);
        QVERIFY(waitForClientIdle());
        // Cancel sends no request.
        QCOMPARE(server.countTo(kTransfers + QStringLiteral("/62")), 0);

        screen.deleteBankTransfer(r);
        ask = OverlayDialog::current(&screen);
        QTest::mouseClick(ask->findChild<QPushButton *>(QStringLiteral("Delete")), Qt::LeftButton);
        QTRY_COMPARE(server.countTo(kTransfers + QStringLiteral("/62"), "DELETE"), 1);
        // The delete carries only the company and branch in its query.
        QCOMPARE(server.lastTo(kTransfers + QStringLiteral("/62")).query, QStringLiteral("companyId=5&branchId=2"));
        QTRY_COMPARE(server.countTo(kBook), 2);
        // After a delete the ledger reloads from page one.
        QCOMPARE(param(server.lastTo(kBook), QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(snackText(&screen), QStringLiteral("Deleted"));
    }

    // A delete whose outcome is open (the connection dropped, a gateway's empty 502, a redirect not
    // followed) may have been done: the snack says so and where to look, and the ledger is read
    // again to show it. A refusal changes nothing and reads the server's word.
    void ledgerDeleteOutcomes_data()
    {
        QTest::addColumn<int>("status"); // 0: the connection dropped after the request
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("reads"); // of the ledger in all
        const QString mayBeDeleted = QStringLiteral("The server did not answer. The entry may have been deleted: "
                                                    "check the cash / bank ledger before deleting it again.");
        // Reads are GETs of the ledger: the first load plus one reload.
        QTest::newRow("done") << 200 << QByteArray("{}") << QByteArray() << "Deleted" << 2;
        QTest::newRow("dropped connection") << 0 << QByteArray() << QByteArray() << mayBeDeleted << 2;
        QTest::newRow("empty 502") << 502 << QByteArray() << QByteArray() << mayBeDeleted << 2;
        // The redirect points at the same entry with a trailing slash and is not followed, so the
        // outcome is unknown.
        QTest::newRow("302") << 302 << QByteArray() << QByteArray("/api/pos/cash-bank/bank-transfers/62/")
                             << mayBeDeleted << 2;
        // A refusal shows the server's message and reads nothing again.
        QTest::newRow("refused") << 409 << QByteArray(R"({"message":"Entry is locked"})") << QByteArray()
                                 << "Entry is locked" << 1;
    }
    void ledgerDeleteOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, location);
        QFETCH(QString, shown);
        QFETCH(int, reads);
        FakePosServer server;
        FakePlatform fakes;
        server.onJson("GET", kBook, book(1, Json::array({row(62, "Contra", "bank", 0, 500, 2)})));
        // The fields are status, content type, body and delay; a status of 0 drops the connection
        // instead.
        StubReply reply{status, "application/json", body, 0};
        reply.dropConnection = status == 0;
        reply.location = location;
        server.on("DELETE", kTransfers + QStringLiteral("/62"), reply);
        CashBankLedgerScreen screen(PosApi(server.baseUrl()), owner(), CashBankLedgerArgs{}, fakes.platform());
        screen.resize(700, 700);
        screen.show();
        QTRY_VERIFY(!screen.state()->report()->isLoading());
        screen.deleteBankTransfer(screen.state()->report()->rows()[0]);
        QTest::mouseClick(OverlayDialog::current(&screen)->findChild<QPushButton *>(QStringLiteral("Delete")),
                          Qt::LeftButton);
        QTRY_COMPARE(snackText(&screen), shown);
        QTRY_COMPARE(server.countTo(kBook), reads);
        QVERIFY(waitForClientIdle());
        // No further read follows after idle.
        QCOMPARE(server.countTo(kBook), reads);
        QCOMPARE(server.countTo(kTransfers + QStringLiteral("/62"), "DELETE"), 1);
    }

    // ---- bank entry editor ----

    void editorNormalizesTheType_data()
    {
        QTest::addColumn<QVariant>("entry");
        QTest::addColumn<QString>("type");
        // The type is matched ignoring case and shown in its canonical form.
        QTest::newRow("WITHDRAW") << QVariant("WITHDRAW") << "Withdraw";
        QTest::newRow("contra") << QVariant("contra") << "Contra";
        // "deposit" becomes the server's spelling "Deposite".
        QTest::newRow("deposit") << QVariant("deposit") << "Deposite";
        QTest::newRow("empty") << QVariant("") << "Deposite";
        QTest::newRow("none") << QVariant() << "Deposite";
        // A leading space is not trimmed; the unknown type falls back to Deposite.
        QTest::newRow("spaced") << QVariant(" Withdraw") << "Deposite";
    }
    void editorNormalizesTheType()
    {
        QFETCH(QVariant, entry);
        QFETCH(QString, type);
        BankTransferEditorSheet::Input input;
        // A null variant leaves the entry unset, which is different from an empty string.
        if (entry.isValid())
            input.entry = entry.toString();
        Editor e(input);
        QCOMPARE(e.editor->type(), type);
        // The segment of the normalized type is the one checked.
        QVERIFY(e.editor->typeSegments()->segment(type)->isChecked());
    }

    // The amount reads as people write it; what does not read is refused with its own message,
    // never taken as 0, and an amount of 0 or none asks for one.
    void editorReadsAmounts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message"); // empty: sent
        QTest::addColumn<double>("sent");
        // Empty and zero ask for an amount.
        for (const char *text : {"", "0", "0.00"})
            QTest::newRow(text) << QString::fromLatin1(text) << QStringLiteral("Enter amount") << 0.0;
        // NaN and infinity, misplaced grouping such as "1,2,00", and trailing letters are refused
        // as non-numbers rather than read as zero.
        for (const char *text : {"abc", "NaN", "Infinity", "inf", "1,2,00", "12a"})
            QTest::newRow(text) << QString::fromLatin1(text)
                                << QStringLiteral("Amount: type a number, like 1200, 1,200 or 1,20,000.") << 0.0;
        QTest::newRow("-5") << "-5" << QStringLiteral("Amount cannot be below 0.") << 0.0;
        // Both western grouping "1,000" and Indian grouping "1,20,000" read.
        QTest::newRow("1,000") << "1,000" << QString() << 1000.0;
        QTest::newRow("1,20,000") << "1,20,000" << QString() << 120000.0;
        QTest::newRow("12,000.50") << "12,000.50" << QString() << 12000.5;
        // Paise, up to ₹99,99,99,999.99; more is refused in words and never sent.
        const QString paise = QStringLiteral("Amount takes rupees and paise: at most 2 decimals.");
        // 13 digits is far above the ₹99,99,99,999.99 maximum.
        QTest::newRow("a scanned code") << "8901234500059" << QStringLiteral("Amount can be at most ₹99,99,99,999.99.")
                                        << 0.0;
        // Exponent notation is not a number here.
        QTest::newRow("1e15") << "1e15" << QStringLiteral("Amount: type a number, like 1200, 1,200 or 1,20,000.")
                              << 0.0;
        // More than two decimals is refused with the decimals message even when the value is
        // within range.
        QTest::newRow("99999999.999") << "99999999.999" << paise << 0.0;
        QTest::newRow("0.001") << "0.001" << paise << 0.0;
        QTest::newRow("125.999") << "125.999" << paise << 0.0;
        // The rupee sign and the space after it are stripped.
        QTest::newRow("pasted with the sign") << QString::fromUtf8("₹ 1,234.50") << QString() << 1234.5;
    }
    void editorReadsAmounts()
    {
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(double, sent);
        Editor e;
        e.setAmount(amount);
        QCOMPARE(e.saveMessage(), message);
        QVERIFY(waitForClientIdle());
        // The request goes out only when there is no message.
        QCOMPARE(e.server.countTo(kTransfers), message.isEmpty() ? 1 : 0);
        // The amount is sent as a JSON number.
        if (message.isEmpty())
            QCOMPARE(FakePosServer::bodyJson(e.server.lastTo(kTransfers))["amount"], Json(sent));
        else
            QVERIFY(e.editor->amountField()->property("error").toBool());
    }

    // The editors' close button is one more way out: with something typed it asks, as Escape does,
    // "Keep editing" keeps the text and the sheet, and "Discard" closes; untouched, it closes at once.
    void closeButtonAsksBeforeTypedInputIsLost_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<bool>("typed");
        // Each of the three editors is tried typed and untouched.
        for (const char *editor : {"bank entry", "expense or income", "account ledger entry"}) {
            QTest::addRow("%s, typed", editor) << QString::fromLatin1(editor) << true;
            QTest::addRow("%s, untouched", editor) << QString::fromLatin1(editor) << false;
        }
    }
    void closeButtonAsksBeforeTypedInputIsLost()
    {
        QFETCH(QString, editor);
        QFETCH(bool, typed);
        OpenEditor e(editor);
        QVERIFY(e.ready());
        if (typed)
            QTest::keyClicks(e.amount, QStringLiteral("12"));
        // The text after typing is kept, to check that "Keep editing" preserves it.
        const QString text = e.amount->text();
        QTest::mouseClick(e.closeButton(), Qt::LeftButton);
        if (!typed) {
            QVERIFY(!OverlayDialog::current(&e.window));
            QTRY_VERIFY(!e.sheet);
            // An untouched close ends the opener's wait with false.
            QVERIFY(e.closedUnsaved());
            return;
        }
        OverlayDialog *asked = OverlayDialog::current(&e.window);
        QVERIFY(asked);
        QCOMPARE(asked->titleLabel()->text(), QStringLiteral("Discard your changes?"));
        asked->findChild<QPushButton *>(QStringLiteral("Keep editing"))->click();
        QTRY_VERIFY(!OverlayDialog::current(&e.window));
        QVERIFY(e.sheet && e.sheet->isOpen());
        QCOMPARE(e.amount->text(), text);

        QTest::mouseClick(e.closeButton(), Qt::LeftButton);
        asked = OverlayDialog::current(&e.window);
        QVERIFY(asked);
        asked->findChild<QPushButton *>(QStringLiteral("Discard"))->click();
        QTRY_VERIFY(!e.sheet);
        // A discard also ends the wait with false.
        QVERIFY(e.closedUnsaved());
        // Neither way out posted anything.
        QCOMPARE(e.server.countTo(kTransfers), 0);
    }

    // An entry opened to edit and saved as it stands is on its way like any other: the close button
    // holds the sheet as Escape does, and it closes as saved once the server has the entry, sent once.
    void theCloseButtonHoldsAnUntouchedEditOnItsWay()
    {
        OpenEditor e(QStringLiteral("account ledger entry"));
        QVERIFY(e.ready());
        const QString entryPath = kTransfers + QStringLiteral("/62");
        // The PUT is answered late, so the click comes while it is in flight.
        e.server.onJson("PUT", entryPath, Json{{"id", 62}}, 200, kLateReplyMs);
        auto *editor = e.sheet->content()->findChild<BankTransferEditorSheet *>();
        // The row is edited without any change.
        QVERIFY(editor && !editor->hasChanges());
        // Saving sends the entry even without changes.
        editor->save();
        QTRY_COMPARE(e.server.countTo(entryPath, "PUT"), 1);
        QVERIFY(editor->isSaving());
        QTest::mouseClick(e.closeButton(), Qt::LeftButton);
        QVERIFY(!OverlayDialog::current(&e.window));
        QVERIFY(e.sheet && e.sheet->isOpen());
        // The sheet closes once the reply is stored.
        QTRY_VERIFY(!e.sheet);
        QVERIFY(waitForClientIdle());
        QCOMPARE(e.server.countTo(entryPath, "PUT"), 1);
    }

    // A new entry's amount opens on "0.00", selected, so typing replaces it; so it does when the
    // field is clicked into again.
    void theOpeningZeroIsTypedOver()
    {
        OpenEditor e(QStringLiteral("bank entry"));
        QVERIFY(e.ready());
        QCOMPARE(e.amount->text(), QStringLiteral("0.00"));
        QTest::keyClicks(e.amount, QStringLiteral("500"));
        // The selected "0.00" is replaced, not added to.
        QCOMPARE(e.amount->text(), QStringLiteral("500"));

        // Reset to zero and then tab away, so the next click re-enters the field.
        e.amount->setText(QStringLiteral("0.00"));
        QTest::keyClick(e.amount, Qt::Key_Tab);
        QVERIFY(!e.amount->hasFocus());
        // A click near the right edge would normally just place the cursor; the whole zero must
        // still be selected.
        QTest::mouseClick(e.amount, Qt::LeftButton, Qt::NoModifier,
                          QPoint(e.amount->width() - 8, e.amount->height() / 2));
        QTRY_COMPARE(e.amount->selectedText(), QStringLiteral("0.00"));
        QTest::keyClicks(e.amount, QStringLiteral("75"));
        QCOMPARE(e.amount->text(), QStringLiteral("75"));
    }

    // A key held down, a long figure typed or pasted into the amount of each editor: the client
    // lives, the amount is refused in words with the field marked, and nothing is sent.
    void longFiguresAreRefusedInWords_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("words");
        const QString largest = QString::fromUtf8("Amount can be at most ₹99,99,99,999.99.");
        for (const char *editor : {"bank entry", "expense or income", "account ledger entry"}) {
            // Each case gives the digits, how they are entered, and whether they read as zero,
            // which asks for an amount instead of naming the maximum.
            for (const heldkeys::Case &c : heldkeys::cases())
                QTest::addRow("%s, %s", editor, c.name) << QString::fromLatin1(editor) << c.digits << int(c.how)
                                                        << (c.zero ? QStringLiteral("Enter amount") : largest);
        }
    }
    void longFiguresAreRefusedInWords()
    {
        QFETCH(QString, editor);
        QFETCH(QString, digits);
        QFETCH(int, how);
        QFETCH(QString, words);
        OpenEditor e(editor);
        QVERIFY(e.ready());
        // An edit's amount is typed over as a whole; a new one's opens selected.
        if (editor == u"account ledger entry")
            QTest::keyClick(e.amount, Qt::Key_A, Qt::ControlModifier);
        heldkeys::enter(e.amount, digits, heldkeys::Entry(how));
        // The field keeps the whole figure; nothing truncates it.
        QCOMPARE(e.amount->text(), digits);
        // Ctrl+Return saves from the keyboard.
        QTest::keyClick(e.amount, Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(snackText(&e.window), words);
        QVERIFY(e.amount->property("error").toBool());
        // Focus goes back to the amount after the refusal.
        QCOMPARE(QApplication::focusWidget(), e.amount);
        QVERIFY(waitForClientIdle());
        QCOMPARE(e.server.countTo(kTransfers), 0);
        // The ledger path made one request, its own load; the directly opened editors made none.
        QCOMPARE(e.server.requests().size(), e.ledger ? 1 : 0);
    }

    void editorChecksInTheirOrder()
    {
        {
            BankTransferEditorSheet::Input input;
            input.accounts << CashBankAccountSummary::fromJson(account("cash", std::nullopt, "Cash in Hand", 10));
            Editor e(input);
            // Spaces around the amount are trimmed.
            e.setAmount(QStringLiteral(" 12.5 "));
            QCOMPARE(e.editor->amountValue(), 12.5);
            // With only cash, a missing bank is reported even though the amount is valid.
            QCOMPARE(e.saveMessage(), QStringLiteral("Create a bank account first"));
        }
        {
            BankTransferEditorSheet::Input input;
            input.accounts << CashBankAccountSummary::fromJson(account("bank", 1, "Main Bank", 10));
            input.entry = QStringLiteral("Contra");
            Editor e(input);
            e.setAmount(QStringLiteral("5"));
            // A Contra with one bank leaves the to-bank unset.
            QCOMPARE(e.editor->toBankId(), std::nullopt);
            QCOMPARE(e.saveMessage(), QStringLiteral("Select from and to bank"));
            // Choosing the same bank as from passes the first check and fails on sameness.
            e.editor->chooseToBank(1);
            QCOMPARE(e.saveMessage(), QStringLiteral("From and to bank must be different"));
        }
        {
            BankTransferEditorSheet::Input input;
            input.row = bookRow(row(5, "Deposite", "bank", 0, 100)); // the cash side, no bank named
            Editor e(input);
            QCOMPARE(e.editor->bankId(), std::nullopt);
            QCOMPARE(e.saveMessage(), QStringLiteral("Select bank"));
        }
    }

    // In the application's theme the From and To drop-downs show their whole text (an account and
    // its balance), readable, at each window size.
    void editorDropDownsShowTheirText()
    {
        // The theme is installed globally; the style sheet is cleared again below.
        AppTheme::light().install();
        FakePosServer server;
        QWidget window;
        window.resize(1366, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        BankTransferEditorSheet::Input input;
        input.entry = QStringLiteral("Contra");
        input.accounts << CashBankAccountSummary::fromJson(account("bank", 1, "Main Bank", 156771.24))
                       << CashBankAccountSummary::fromJson(account("bank", 2, "City Bank", 8000.0));
        auto opening = BankTransferEditorSheet::open(&window, PosApi(server.baseUrl()), owner(), input);
        QTRY_VERIFY(BottomSheet::current(&window));
        auto *editor = BottomSheet::current(&window)->content()->findChild<BankTransferEditorSheet *>();
        QVERIFY(editor);
        auto *from = editor->findChild<QComboBox *>(QStringLiteral("From Bank"));
        QTRY_VERIFY(from && from->isVisible());
        // The balance uses Indian grouping.
        QCOMPARE(from->currentText(), QStringLiteral("Main Bank - ₹1,56,771.24"));
        const QStringList laidOut = layoutProblemsAtShopSizes(editor);
        const QStringList unreadable = contrastProblems(editor);
        // The sheet is closed and the style sheet cleared before the asserts, so a failure does
        // not leave the theme on later tests.
        BottomSheet::current(&window)->done();
        qApp->setStyleSheet(QString());
        QVERIFY2(laidOut.isEmpty(), qPrintable(laidOut.join(u'\n')));
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(u'\n')));
    }

    // In a sheet over the window, the message about a missing amount stays clear of the Save
    // button and the amount field is marked; the date row shows the day it will carry.
    void editorMessageLeavesSaveFreeAndTheDateShows()
    {
        FakePosServer server;
        QWidget window;
        window.resize(1366, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        BankTransferEditorSheet::Input input;
        for (const Json &a : accounts())
            input.accounts << CashBankAccountSummary::fromJson(a);
        auto opening = BankTransferEditorSheet::open(&window, PosApi(server.baseUrl()), owner(), input);
        QTRY_VERIFY(BottomSheet::current(&window));
        auto *editor = BottomSheet::current(&window)->content()->findChild<BankTransferEditorSheet *>();
        QVERIFY(editor);
        QTRY_VERIFY(editor->saveButton()->isVisible());

        auto *date = editor->findChild<QPushButton *>(QStringLiteral("Date"));
        QVERIFY(date);
        // The date button follows the real clock, since this editor is given no fixed clock.
        QVERIFY(date->text().endsWith(ReportText::displayDate(DateTime(QDateTime::currentDateTime()))));
        // 4.5 is the usual contrast ratio for normal text.
        QVERIFY2(buttonContrast(date) >= 4.5, "the date is not drawn so it can be read");

        editor->amountField()->setText(QStringLiteral("0"));
        editor->save();
        SnackBar *bar = SnackBar::current(&window);
        QVERIFY(bar);
        QCOMPARE(bar->text(), QStringLiteral("Enter amount"));
        // The Save button's rectangle is mapped into window coordinates to compare with the snack
        // bar.
        const QRect save(editor->saveButton()->mapTo(&window, QPoint(0, 0)), editor->saveButton()->size());
        QVERIFY(!bar->geometry().intersects(save));
        QVERIFY(editor->amountField()->property("error").toBool());
        // Focus moves to the amount after the refusal.
        QTRY_VERIFY(editor->amountField()->hasFocus());
        editor->amountField()->setText(QStringLiteral("5"));
        // Editing clears the mark.
        QVERIFY(!editor->amountField()->property("error").toBool());
        BottomSheet::current(&window)->done();
    }

    void editorPostsADepositOnAPickedDay()
    {
        Editor e;
        // A new entry opens at "0.00" with no warning.
        QCOMPARE(e.editor->amountField()->text(), QStringLiteral("0.00"));
        QCOMPARE(e.editor->warning(), QString());
        e.setAmount(QStringLiteral("3000"));
        e.editor->setDate(QDate(2026, 12, 13));
        // The narration is trimmed before sending.
        e.editor->narrationField()->setPlainText(QStringLiteral("  Day's cash "));
        QVERIFY_ACCESSIBLE(&e.host);
        e.editor->save();
        QTRY_COMPARE(e.server.countTo(kTransfers, "POST"), 1);
        // The body is compared byte for byte: key order, midnight of the chosen day with
        // milliseconds, bankId 1 for a deposit with null from and to, and userName from owner().
        QCOMPARE(e.server.lastTo(kTransfers).body,
                 QByteArray(
                     "{\"companyId\":5,\"branchId\":2,\"userName\":\"Demo Owner\",\"type\":\"Deposite\",\"bankId\":1,"
                     "\"fromBankId\":null,\"toBankId\":null,\"amount\":3000.0,\"date\":\"2026-12-13T00:00:00.000\","
                     "\"narration\":\"Day's cash\"}"));
    }

    void editorSendsOnlyTheIdsOfTheType()
    {
        {
            Editor e(BankTransferEditorSheet::Input{.entry = QStringLiteral("Contra")});
            e.setAmount(QStringLiteral("10"));
            // Switching from Contra to Deposite makes bank 1 the deposit bank.
            e.editor->chooseType(QStringLiteral("Deposite"));
            QCOMPARE(e.editor->bankId(), std::optional<qint64>(1));
            QCOMPARE(e.editor->fromBankId(), std::optional<qint64>(1)); // held for a switch back
            e.editor->save();
            QTRY_COMPARE(e.server.countTo(kTransfers), 1);
            const Json body = FakePosServer::bodyJson(e.server.lastTo(kTransfers));
            QCOMPARE(body["bankId"], 1);
            // Only the ids of the chosen type are sent; the held from-bank is left out.
            QVERIFY(body["fromBankId"].is_null());
            QVERIFY(body["toBankId"].is_null());
        }
        {
            Editor e;
            e.setAmount(QStringLiteral("10"));
            // Switching to Contra picks banks 1 and 2.
            e.editor->chooseType(QStringLiteral("Contra"));
            e.editor->save();
            QTRY_COMPARE(e.server.countTo(kTransfers), 1);
            const Json body = FakePosServer::bodyJson(e.server.lastTo(kTransfers));
            QVERIFY(body["bankId"].is_null());
            QCOMPARE(body["fromBankId"], 1);
            QCOMPARE(body["toBankId"], 2);
        }
    }

    void editorWarnsAndPreviews()
    {
        Editor e;
        e.setAmount(QStringLiteral("25000"));
        // A 25000 deposit exceeds the 20000 cash balance.
        QCOMPARE(e.editor->warning(), QStringLiteral("Deposit is higher than current cash balance."));
        // Cash 20000 - 25000 = -5000 and bank 1 50000 + 25000 = 75000.
        QCOMPARE(e.editor->previewLines(),
                 (QStringList{QStringLiteral("Cash: \u20B920,000.00 -> -\u20B95,000.00"),
                              QStringLiteral("Main Bank: \u20B950,000.00 -> \u20B975,000.00")}));
        e.editor->chooseType(QStringLiteral("Contra"));
        QCOMPARE(e.editor->fromBankId(), std::optional<qint64>(1));
        // Bank 2 was the to-bank, so it is cleared as to-bank and left out of that list.
        e.editor->chooseFromBank(2);
        QCOMPARE(e.editor->toBankId(), std::nullopt); // the to-bank was bank 2
        QCOMPARE(e.editor->toBankBox()->findData(2), -1);
        // A 25000 transfer exceeds bank 2's 8000 closing.
        QCOMPARE(e.editor->warning(), QStringLiteral("Transfer is higher than source bank balance."));
    }

    // Transfer 62 from bank 2 to bank 3; bank 1 is the first bank.
    void editingAContraKeepsBothBanks_data()
    {
        QTest::addColumn<bool>("editPaying");
        QTest::addColumn<bool>("otherLoaded");
        QTest::newRow("paying row, both loaded") << true << true;
        QTest::newRow("receiving row, both loaded") << false << true;
        QTest::newRow("paying row alone") << true << false;
        QTest::newRow("receiving row alone") << false << false;
    }
    void editingAContraKeepsBothBanks()
    {
        QFETCH(bool, editPaying);
        QFETCH(bool, otherLoaded);
        // Both sides share id 62: 700 out of bank 2 and 700 into bank 3.
        const CashBankBookRow paying = bookRow(row(62, "Contra", "bank", 0, 700, 2));
        const CashBankBookRow receiving = bookRow(row(62, "Contra", "bank", 700, 0, 3));
        BankTransferEditorSheet::Input input;
        input.row = editPaying ? paying : receiving;
        if (otherLoaded)
            input.otherRow = editPaying ? receiving : paying;
        Editor e(input);
        QCOMPARE(e.editor->heading(), QStringLiteral("Edit Entry"));
        // The amount comes from the side's non-zero figure.
        QCOMPARE(e.editor->amountField()->text(), QStringLiteral("700.00"));
        if (otherLoaded) {
            QCOMPARE(e.editor->fromBankId(), std::optional<qint64>(2));
            QCOMPARE(e.editor->toBankId(), std::optional<qint64>(3));
        } else {
            // With one side only, the other bank is unknown and must be chosen.
            QCOMPARE(e.saveMessage(), QStringLiteral("Select from and to bank"));
            if (editPaying)
                e.editor->chooseToBank(3);
            else
                e.editor->chooseFromBank(2);
        }
        e.editor->save();
        QTRY_COMPARE(e.server.countTo(kTransfers + QStringLiteral("/62"), "PUT"), 1);
        const Json body = FakePosServer::bodyJson(e.server.lastTo(kTransfers + QStringLiteral("/62")));
        QCOMPARE(body["fromBankId"], 2);
        QCOMPARE(body["toBankId"], 3);
        QVERIFY(body["bankId"].is_null());
        // The date keeps the row's own timestamp rather than today or midnight.
        QCOMPARE(body["date"], "2026-12-05T14:30:00.000");
    }

    void ledgerFindsTheOtherRowOfATransfer()
    {
        FakePosServer server;
        // Rows 0 and 2 are the two sides of transfer 62; row 1 stands alone.
        server.onJson("GET", kBook,
                      book(3,
                           Json::array({row(62, "Contra", "bank", 0, 700, 2), row(61, "Receipt"),
                                        row(62, "Contra", "bank", 700, 0, 3)})));
        CashBankLedgerScreenState state(PosApi(server.baseUrl()), owner(), CashBankLedgerArgs{});
        syncWait(state.load());
        const std::optional<CashBankBookRow> other = state.otherRowOf(state.report()->rows()[0]);
        QVERIFY(other);
        QCOMPARE(other->bankId, std::optional<qint64>(3));
        QCOMPARE(state.otherRowOf(state.report()->rows()[2])->bankId, std::optional<qint64>(2));
        // A Receipt has no other side.
        QVERIFY(!state.otherRowOf(state.report()->rows()[1]));
    }

    void failedSaveKeepsTheSheetOpen_data()
    {
        QTest::addColumn<bool>("replyLost");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << false << "Bank locked";
        QTest::newRow("reply lost") << true
                                    << "The server did not answer. The entry may have been saved: check the cash / "
                                       "bank book before saving again.";
    }
    void failedSaveKeepsTheSheetOpen()
    {
        QFETCH(bool, replyLost);
        QFETCH(QString, message);
        Editor e;
        if (replyLost) {
            // A default reply with a dropped connection leaves the outcome unknown.
            StubReply drop;
            drop.dropConnection = true;
            e.server.on("POST", kTransfers, drop);
        } else {
            // A 400 with a message is a refusal.
            e.server.onJson("POST", kTransfers, Json{{"message", "Bank locked"}}, 400);
        }
        QSignalSpy saved(e.editor, &BankTransferEditorSheet::saved);
        e.setAmount(QStringLiteral("10"));
        e.editor->save();
        QTRY_COMPARE(snackText(&e.host), message);
        QCOMPARE(e.server.countTo(kTransfers, "POST"), 1);
        QTRY_VERIFY(!e.editor->isSaving());
        // Save is enabled again after either failure.
        QVERIFY(e.editor->saveButton()->isEnabled());
        QCOMPARE(saved.count(), 0);
        // The typed amount stays for another attempt.
        QCOMPARE(e.editor->amountField()->text(), QStringLiteral("10"));
    }
    // The state alone: what goes out, one save at a time, and each outcome.
    void theSaveStateSendsOnceAndReportsEachOutcome_data()
    {
        QTest::addColumn<int>("outcome"); // 0 stored, 1 refused, 2 reply lost
        QTest::addColumn<QString>("message");
        QTest::newRow("stored") << 0 << QString();
        QTest::newRow("refused") << 1 << "Bank locked";
        QTest::newRow("reply lost") << 2
                                    << "The server did not answer. The entry may have been saved: check the cash / "
                                       "bank book before saving again.";
    }
    void theSaveStateSendsOnceAndReportsEachOutcome()
    {
        QFETCH(int, outcome);
        QFETCH(QString, message);
        FakePosServer server;
        // A 150 ms delay keeps the first save in flight while the second is asked for.
        StubReply reply = jsonReply(Json{{"id", 9}}, 200, 150);
        if (outcome == 1)
            reply = jsonReply(Json{{"message", "Bank locked"}}, 400, 150);
        // The connection drops only in the lost-reply case.
        reply.dropConnection = outcome == 2;
        server.on("PUT", kTransfers + QStringLiteral("/62"), reply);
        BankTransferSaveState state(PosApi(server.baseUrl()), owner());
        // Entry 62: a Contra of 500 from bank 2 to bank 3 with no single bank id.
        state.setFields({62, QStringLiteral("Contra"), std::nullopt, 2, 3, 500.0,
                         DateTime(QDateTime(QDate(2026, 12, 5), QTime(0, 0))), QStringLiteral("Move")});
        QSignalSpy saved(&state, &BankTransferSaveState::saved);
        QSignalSpy failed(&state, &BankTransferSaveState::failed);
        // The first save is left running while the second is awaited.
        auto first = state.save();
        QVERIFY(state.isSaving());
        syncWait(state.save());
        syncWait(std::move(first));
        // The second save sent nothing while the first was in flight.
        QCOMPARE(server.countTo(kTransfers + QStringLiteral("/62"), "PUT"), 1);
        const Json body = FakePosServer::bodyJson(server.lastTo(kTransfers + QStringLiteral("/62")));
        QCOMPARE(body["type"], Json("Contra"));
        QVERIFY(body["bankId"].is_null());
        QCOMPARE(body["fromBankId"], Json(2));
        QCOMPARE(body["toBankId"], Json(3));
        QCOMPARE(body["amount"], Json(500.0));
        QVERIFY(!state.isSaving());
        // Exactly one of the two signals fires, matching the outcome.
        QCOMPARE(saved.size(), outcome == 0 ? 1 : 0);
        QCOMPARE(failed.size(), outcome == 0 ? 0 : 1);
        if (outcome != 0)
            QCOMPARE(failed.first().first().toString(), message);
        // The fields survive every outcome, so a failed save can be retried as it stands.
        QCOMPARE(state.fields().amount, 500.0);
        QVERIFY(waitForClientIdle());
        // No late retry followed.
        QCOMPARE(server.countTo(kTransfers + QStringLiteral("/62"), "PUT"), 1);
    }
};

// QTEST_MAIN builds the application object the widgets need and runs every test slot.
QTEST_MAIN(TestCashBankBook)
#include "tst_cash_bank_book.moc"
