/*
 * Drives the finance voucher entry, the finance hub and the payment report against a
 * FakePosServer. The tests check the query strings and JSON bodies the screens send, the widgets
 * and texts they show, and how they behave on refusals, lost or late replies, keyboard use and
 * screen reader actions. Path constants and small JSON builders describe what the server answers.
 * serveEntry registers the entry's default replies, and a test overrides one by registering again
 * before the screen loads. init resets preferences, platform and server before every slot, so no
 * reply or recorded request carries over between slots.
 */
#include "accessibility_check.h"
#include "client_idle.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "fake_printer.h"
#include "features/finance/finance_entry_screen.h"
#include "features/finance/finance_home_screen_state.h"
#include "features/finance/finance_report_screen.h"
#include "features/finance/finance_report_screen_state.h"
#include "features/finance/finance_screen.h"
#include "features/finance/finance_voucher_preview_screen.h"
#include "finance_voucher_fixtures.h"
#include "print_screens_support.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/reports/date_pickers.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "core/base/money.h"
#include "core/utils/formatters.h"
#include "report_fixtures.h"
#include "theme_checks.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include "core/theme/app_theme.h"

#include <QAccessible>
#include <QtTest>

using namespace printtest;

namespace {

using reportfixtures::payments::reportItem;

// The server paths the screens call; requests are matched by path, and their query strings are
// compared separately through lastTo(...).query.
const QString kLookups = QStringLiteral("/api/pos/lookups");
const QString kBook = QStringLiteral("/api/pos/cash-bank/book");
const QString kOpenBills = QStringLiteral("/api/pos/payments/open-bills");
const QString kPayments = QStringLiteral("/api/pos/payments");
const QString kDueAdjust = QStringLiteral("/api/pos/payments/due-adjust");
const QString kReport = QStringLiteral("/api/pos/payments/report");
const QString kOverview = QStringLiteral("/api/pos/accounting/overview");

// The balance path carries the party id itself, so each party gets its own reply.
QString balancePath(qint64 party)
{
    return QStringLiteral("/api/pos/customers/%1/balance").arg(party);
}

// 17 Mar 2026 at midnight: the entry's date and the report's clock.
QDateTime march17()
{
    // Midnight keeps the saved bodies' date fields at a whole day, so they end in T00:00:00.000.
    return QDateTime(QDate(2026, 3, 17), QTime(0, 0));
}

Json party(qint64 id, const char *name, const char *mobile = "", const char *location = "")
{
    // The address and gst fields are always empty; only mobile and location vary between parties.
    return {{"id", id}, {"name", name}, {"mobile", mobile}, {"address", ""}, {"gst", ""}, {"location", location}};
}

Json lookups(bool withBanks = true)
{
    // With withBanks false the banks list is empty, which bankChoice uses to make a Bank voucher
    // impossible to save.
    Json banks = Json::array();
    if (withBanks) {
        banks.push_back(party(3, "HDFC Bank"));
        banks.push_back(party(4, "SBI Current"));
    }
    // Three customers in this order, so parties().first() in the tests is always party 14, which
    // has both mobile and location; 15 has only a location and 16 has neither.
    return {{"customers",
             Json::array({party(14, "Ravi Kumar", "9876543210", "Pune"), party(15, "Meena Stores", "", "Nashik"),
                          party(16, "Cash")})},
            {"priceLists", Json::array()},
            {"banks", banks}};
}

Json book(double cash, double bank3 = 20000, double bank4 = 5000)
{
    // The cash account plus two banks with ids 3 and 4; the entry's "balance before" figures come
    // from these closings (a cash receipt starts from cash, a bank payment from bank 3's 20000 by
    // default).
    return {{"cashClosing", cash},
            {"accounts",
             Json::array({{{"scope", "cash"}, {"closingBalance", cash}},
                          {{"scope", "bank"}, {"bankId", 3}, {"closingBalance", bank3}},
                          {{"scope", "bank"}, {"bankId", 4}, {"closingBalance", bank4}}})},
            {"items", Json::array()}};
}

Json bills(std::initializer_list<std::pair<qint64, double>> list)
{
    Json out = Json::array();
    // Each bill number is "S-" followed by its id; the bill buttons ("bill S-35") and the picker's
    // search are matched against it.
    for (const auto &[id, due] : list)
        out.push_back({{"id", id}, {"billNo", "S-" + std::to_string(id)}, {"dueAmount", due}});
    return out;
}

Json report(double receipts, double payments, qint64 count, Json items = Json::array(), double refunds = 0)
{
    // hasMore is always false and refunds default to zero; the hub and the report read these
    // totals.
    return {{"items", items},           {"totalReceipt", receipts}, {"totalRefund", refunds},
            {"totalPayment", payments}, {"totalCount", count},      {"hasMore", false}};
}

Session userSession()
{
    // The finance session with its role changed to User; hubRequests expects this role to get no
    // overview request and fewer tiles.
    Session s = financeSession();
    s.role = QStringLiteral("User");
    return s;
}

QString today()
{
    // The hub is built without a clock, so its queries carry the real current date in this format,
    // unlike the entry and the report, which take a fixed one.
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Pieces a screen lays out anew are shown once the event loop turns.
QPushButton *findButton(QWidget *root, const QString &name)
{
    QCoreApplication::processEvents();
    // When several children share the name, the first one visible from root is returned; nullptr
    // if none is visible.
    for (QPushButton *b : root->findChildren<QPushButton *>(name)) {
        if (b->isVisibleTo(root))
            return b;
    }
    return nullptr;
}

QLabel *findLabel(QWidget *root, const QString &name)
{
    // Same search as findButton, for labels.
    QCoreApplication::processEvents();
    for (QLabel *l : root->findChildren<QLabel *>(name)) {
        if (l->isVisibleTo(root))
            return l;
    }
    return nullptr;
}

} // namespace

class TestFinanceScreens : public QObject
{
    Q_OBJECT

    FakePlatform m_platform;
    // Recreated in init so each slot starts with no registered replies and no recorded requests.
    std::unique_ptr<FakePosServer> m_server;

    // A new client for each call, always pointed at the current server's base URL.
    PosApi api() const { return PosApi(m_server->baseUrl()); }

    // Lookups, today's book, party 14's balance and open bills, and the payment saves answered.
    void serveEntry(double net = 1550.5, Json openBills = bills({{31, 1250.5}, {32, 300}}), double cash = 8000)
    {
        // Defaults: net 1550.5 with open bills of 1250.5 and 300, so a receipt prefills 1250.50
        // (the first bill's due); both saves answer id 42, which gives voucher numbers ending in
        // 000042.
        m_server->onJson("GET", kLookups, lookups());
        m_server->onJson("GET", kBook, book(cash));
        m_server->onJson("GET", balancePath(14), {{"netBalance", net}});
        m_server->onJson("GET", kOpenBills, openBills);
        m_server->onJson("POST", kPayments, {{"id", 42}, {"message", "Saved"}});
        m_server->onJson("POST", kDueAdjust, {{"id", 42}, {"message", "Saved"}});
    }

    // An entry state with its lookups loaded and party 14 chosen.
    std::unique_ptr<FinanceEntryScreenState> entryWithParty(const QString &mode, qint64 partyId = 14)
    {
        // Built without a screen, on the fixed entry clock, with the finance session (company 5,
        // branch 2 in the queries).
        auto state = std::make_unique<FinanceEntryScreenState>(api(), financeSession(), mode, march17());
        syncWait(state->load());
        // The book is requested beside the lookups, so load() ending does not mean the book has
        // landed; adjust mode never asks for a book and is let through at once.
        if (!QTest::qWaitFor(
                [&] { return state->bookState() != FinanceEntryScreenState::BookState::pending || mode == u"adjust"; },
                kTestWaitMs))
            QTest::qFail("the entry's book never finished loading", __FILE__, __LINE__);
        LookupItem p;
        // If several parties have the id, the last one wins; with no match a default LookupItem is
        // selected.
        for (const LookupItem &item : state->parties()) {
            if (item.id == partyId)
                p = item;
        }
        // Waiting for the party load means the balance, the open bills and the prefilled amount
        // are all in place before any save.
        syncWait(state->selectParty(p));
        return state;
    }

    FinanceEntryScreen *openEntry(PageHost &host, const QString &mode)
    {
        // The entry opens on the fixed clock, with this slot's platform.
        auto *screen =
            host.push(new FinanceEntryScreen(api(), financeSession(), mode, m_platform.platform(), march17()));
        // The book is asked for beside the lookups and rebuilds the payment cards when it lands:
        // until then the cards a test reads may be the ones about to be replaced.
        const FinanceEntryScreenState *state = screen->state();
        // QTRY_VERIFY returns from the function it sits in on failure, so it is wrapped in a
        // lambda: openEntry returns a pointer and could not contain it directly.
        [&] {
            QTRY_VERIFY(
                !state->isLoading()
                && (state->mode().isAdjust() || state->bookState() != FinanceEntryScreenState::BookState::pending));
        }();
        return screen;
    }

private slots:
    void init()
    {
        // Preferences, platform and server are all replaced before every slot, so one slot's state
        // never reaches the next.
        freshPrefs();
        m_platform = FakePlatform();
        m_server = std::make_unique<FakePosServer>();
    }

    // ================================ the voucher entry ================================

    // By keys: the entry starts on Party, not on the back arrow, and Ctrl+Enter from a field saves
    // as the save button does, whose keys are written beside it.
    void entryStartsOnPartyAndSavesOnCtrlEnter_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("receipt") << "receipt";
        QTest::newRow("refund") << "refund";
        QTest::newRow("payment") << "payment";
    }
    void entryStartsOnPartyAndSavesOnCtrlEnter()
    {
        QFETCH(QString, mode);
        serveEntry();
        PageHost host;
        // A blank page under the entry gives the router a page to return to when the entry closes.
        host.push(new QWidget);
        // Focus checks need an active window, so the test waits for activation before opening the
        // entry.
        host.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        FinanceEntryScreen *screen = openEntry(host, mode);
        QTRY_COMPARE(QApplication::focusWidget(), screen->partyCard());
        // The keys label is found by the save button's object name plus " keys", so renaming the
        // button would also rename it.
        auto *keys = screen->findChild<QLabel *>(screen->saveButton()->objectName() + QStringLiteral(" keys"));
        QVERIFY(keys && keys->isVisible());
        QCOMPARE(keys->text(), QStringLiteral("Ctrl+Enter"));

        // A party is chosen first so the save is not refused; the amount is whatever the party
        // load prefilled.
        syncWait(screen->state()->selectParty(screen->state()->parties().first()));
        screen->amountField()->setFocus(Qt::TabFocusReason);
        // Ctrl+Return is pressed in the amount field, not on the button, so the shortcut has to
        // reach the save from a field.
        QTest::keyClick(screen->amountField(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(m_server->waitForRequests(kPayments));
        // Exactly one POST: the shortcut saves once.
        QCOMPARE(m_server->countTo(kPayments, "POST"), 1);
    }

    void modeTable_data()
    {
        // Per mode: the title, the voucherType the lookups query carries, whether the Cash and
        // Against Bill buttons show, the save path, the transactionKind and mode sent (an empty
        // kind means none of the money keys is sent), the voucher number for id 42, and the save
        // button's text.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("voucherType");
        QTest::addColumn<bool>("paymentSection");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("payMode");
        QTest::addColumn<QString>("voucherNo");
        QTest::addColumn<QString>("saveLabel");
        QTest::newRow("receipt") << "receipt"
                                 << "New Receipt"
                                 << "sale" << true << kPayments << "receipt"
                                 << "Cash"
                                 << "RV/2026/000042"
                                 << "Save Receipt";
        // Collect is sent as a receipt with its own CV numbering, and has no payment section.
        QTest::newRow("collect") << "collect"
                                 << "Cash Collect"
                                 << "sale" << false << kPayments << "receipt"
                                 << "Cash"
                                 << "CV/2026/000042"
                                 << "Save Cash Collect";
        // Payment is the only mode that loads purchase lookups.
        QTest::newRow("payment") << "payment"
                                 << "New Payment"
                                 << "purchase" << true << kPayments << "payment"
                                 << "Cash"
                                 << "PV/2026/000042"
                                 << "Save Payment";
        QTest::newRow("refund") << "refund"
                                << "New Refund"
                                << "sale" << true << kPayments << "refund"
                                << "Cash"
                                << "RFV/2026/000042"
                                << "Save Refund";
        // The adjustment posts to its own path, has no payment section and sends no kind or mode.
        QTest::newRow("adjust") << "adjust"
                                << "Due Adjustment"
                                << "sale" << false << kDueAdjust << ""
                                << ""
                                << "JV/2026/000042"
                                << "Save Due Adjustment";
        // The mode string is case-sensitive: "Payment" is not payment mode, so the title and
        // voucher type are a receipt's, yet the string itself is sent as the kind and the voucher
        // is numbered FV.
        QTest::newRow("Payment is not payment") << "Payment"
                                                << "New Receipt"
                                                << "sale" << true << kPayments << "Payment"
                                                << "Cash"
                                                << "FV/2026/000042"
                                                << "Save Receipt";
    }

    void modeTable()
    {
        QFETCH(QString, mode);
        QFETCH(QString, title);
        QFETCH(QString, voucherType);
        QFETCH(bool, paymentSection);
        QFETCH(QString, path);
        QFETCH(QString, kind);
        QFETCH(QString, payMode);
        QFETCH(QString, voucherNo);
        QFETCH(QString, saveLabel);
        serveEntry();
        PageHost host;
        host.push(new QWidget);
        FinanceEntryScreen *screen = openEntry(host, mode);
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("entryTitle"))->text(), title);
        // The lookups query carries the session's company and branch, then the mode's voucher
        // type.
        QCOMPARE(m_server->lastTo(kLookups).query, QStringLiteral("companyId=5&branchId=2&voucherType=") + voucherType);
        // findButton only counts visible buttons, so a hidden payment section reads as absent.
        QCOMPARE(findButton(screen, QStringLiteral("Cash")) != nullptr, paymentSection);
        QCOMPARE(findButton(screen, QStringLiteral("Against Bill")) != nullptr, paymentSection);
        QCOMPARE(screen->saveButton()->text(), saveLabel);
        QCOMPARE(screen->saveButton()->accessibleName(), saveLabel);

        FinanceEntryScreenState *state = screen->state();
        LookupItem p = state->parties().first();
        syncWait(state->selectParty(p));
        // Only payment mode asks for a creditor's open bills; every other mode, adjust included,
        // asks as a customer.
        QCOMPARE(m_server->lastTo(kOpenBills).query,
                 QStringLiteral("companyId=5&branchId=2&partyId=14&partyType=")
                     + (mode == u"payment" ? "creditor" : "customer"));
        // Read before the save: a plain save closes the entry, and its state with it.
        QCOMPARE(state->voucherData(42, 100).voucherNo, voucherNo);
        click(screen->saveButton());
        QVERIFY(m_server->waitForRequests(path));
        const Json body = FakePosServer::bodyJson(m_server->lastTo(path, "POST"));
        // An empty kind (adjust) means the body must lack transactionKind, mode and bankId all
        // together.
        if (kind.isEmpty()) {
            QVERIFY(!body.contains("transactionKind") && !body.contains("mode") && !body.contains("bankId"));
        } else {
            QCOMPARE(QString::fromStdString(body["transactionKind"].get<std::string>()), kind);
            QCOMPARE(QString::fromStdString(body["mode"].get<std::string>()), payMode);
        }
        // A plain save closes the entry.
        QTRY_COMPARE(host.router->depth(), 1);
    }

    void startupRequests()
    {
        serveEntry();
        // A bare state with no screen, so only the requests that load() itself makes are recorded.
        FinanceEntryScreenState state(api(), financeSession(), QStringLiteral("receipt"), march17());
        syncWait(state.load());
        // load() can end before the book request is made, so the test waits for that request
        // before reading it.
        QVERIFY(m_server->waitForRequests(kBook));
        QCOMPARE(m_server->lastTo(kLookups).query, QStringLiteral("companyId=5&branchId=2&voucherType=sale"));
        // The book is asked for the entry day only, across all scopes, one row per page; the
        // search key is sent with no value.
        QCOMPARE(m_server->lastTo(kBook).query,
                 QStringLiteral(
                     "companyId=5&branchId=2&from=2026-03-17&to=2026-03-17&scope=all&search&page=1&pageSize=1"));

        // The due adjustment moves no money: it asks for no book.
        m_server->clearRequests();
        FinanceEntryScreenState adjust(api(), financeSession(), QStringLiteral("adjust"), march17());
        syncWait(adjust.load());
        // Waiting for the client to go idle rules out a book request that is merely late.
        QVERIFY(waitForClientIdle());
        QCOMPARE(m_server->countTo(kBook), 0);
    }

    void partyRequestsGoTogether()
    {
        serveEntry();
        // Both party replies are held back (the last argument), so the test can see both requests
        // leave before either answer arrives.
        m_server->onJson("GET", balancePath(14), {{"netBalance", 100}}, 200, 400);
        m_server->onJson("GET", kOpenBills, bills({}), 200, 400);
        FinanceEntryScreenState state(api(), financeSession(), QStringLiteral("receipt"), march17());
        syncWait(state.load());
        // The future is kept without waiting on it, so the state can be inspected in the middle of
        // the party load.
        auto running = state.selectParty(state.parties().first());
        QVERIFY(m_server->waitForRequests(balancePath(14)));
        QVERIFY(m_server->waitForRequests(kOpenBills));
        QVERIFY(state.isLoadingParty()); // both left before either answered
        // The balance query carries no branch, while the open-bills query carries branch, party
        // and party type.
        QCOMPARE(m_server->lastTo(balancePath(14)).query, QStringLiteral("companyId=5&voucherType=sale"));
        QCOMPARE(m_server->lastTo(kOpenBills).query,
                 QStringLiteral("companyId=5&branchId=2&partyId=14&partyType=customer"));
        QTRY_VERIFY(!state.isLoadingParty());
    }

    void prefill_data()
    {
        // Per row: the party's net balance, the open bills as JSON text, what is typed before
        // choosing, then the expected amount field, the bill-count text and the quick-amount
        // chips.
        QTest::addColumn<double>("net");
        QTest::addColumn<QByteArray>("openBills");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("billsText");
        QTest::addColumn<QStringList>("chips");
        const QByteArray twoBills(
            R"([{"id":31,"billNo":"S-31","dueAmount":1250.5},{"id":32,"billNo":"S-32","dueAmount":300}])");
        const QStringList twoChips{"Full Due ₹1,550.50", "Bill Due ₹1,250.50", "Oldest Bill"};
        // Two bills: the amount prefills to the first bill's 1250.50, and the chips offer the full
        // net due, that bill's due and Oldest Bill.
        QTest::newRow("two bills") << 1550.5 << twoBills << ""
                                   << "1250.50"
                                   << "Due for 2 Bills" << twoChips;
        // A first bill with a zero due still prefills 0.00, and no Bill Due chip is offered.
        QTest::newRow("first bill due 0") << 300.0 << QByteArray(R"([{"id":31,"billNo":"S-31","dueAmount":0}])") << ""
                                          << "0.00"
                                          << "Due for 1 Bill" << QStringList{"Full Due ₹300.00", "Oldest Bill"};
        // A negative net balance is shown and offered by its size: -500 prefills 500.00 and offers
        // a Full Due chip of ₹500.00, with no bill chips.
        QTest::newRow("advance, no bill") << -500.0 << QByteArray("[]") << ""
                                          << "500.00"
                                          << "No open bill" << QStringList{"Full Due ₹500.00"};
        // Net zero with no bills: nothing is prefilled and no chips are offered.
        QTest::newRow("nothing due") << 0.0 << QByteArray("[]") << ""
                                     << ""
                                     << "No open bill" << QStringList{};
        // What the user typed before choosing the party stays.
        QTest::newRow("two bills keep typed") << 1550.5 << twoBills << "325"
                                              << "325"
                                              << "Due for 2 Bills" << twoChips;
        QTest::newRow("advance keeps typed") << -500.0 << QByteArray("[]") << "325"
                                             << "325"
                                             << "No open bill" << QStringList{"Full Due ₹500.00"};
        QTest::newRow("nothing due keeps typed") << 0.0 << QByteArray("[]") << "75"
                                                 << "75"
                                                 << "No open bill" << QStringList{};
    }

    void prefill()
    {
        QFETCH(double, net);
        QFETCH(QByteArray, openBills);
        QFETCH(QString, typed);
        QFETCH(QString, amount);
        QFETCH(QString, billsText);
        QFETCH(QStringList, chips);
        // The bills JSON is parsed here and served as the open-bills reply for party 14.
        serveEntry(net, Json::parse(openBills.toStdString()));
        PageHost host;
        FinanceEntryScreen *screen = openEntry(host, QStringLiteral("receipt"));
        // keyClicks with an empty string types nothing, which leaves the prefill free to write in
        // the rows without typed text.
        QTest::keyClicks(screen->amountField(), typed);
        syncWait(screen->state()->selectParty(screen->state()->parties().first()));
        QCOMPARE(screen->amountField()->text(), amount);
        QCOMPARE(findLabel(screen, QStringLiteral("openBillCount"))->text(), billsText);
        // The due label always shows the absolute value of the net balance.
        QCOMPARE(findLabel(screen, QStringLiteral("dueAmount"))->text(), AppFormatters::currency(std::abs(net)));
        QCOMPARE(screen->state()->quickAmounts(), chips);
        // Every chip the state offers must also be a visible button named by its text.
        for (const QString &chip : chips)
            QVERIFY2(findButton(screen, chip), qPrintable(chip));
        // The due card's three lines each get their own height.
        QWidget *due = findButton(screen, QStringLiteral("Outstanding Due"));
        QVERIFY(due);
        QLabel *caption = nullptr;
        // Keeps the last child label whose text is exactly the caption.
        for (QLabel *l : due->findChildren<QLabel *>())
            caption = l->text() == u"Outstanding Due" ? l : caption;
        QVERIFY(caption);
        QTRY_VERIFY(due->isVisible());
        const QLabel *dueAmount = findLabel(screen, QStringLiteral("dueAmount"));
        const QLabel *count = findLabel(screen, QStringLiteral("openBillCount"));
        // Caption, due amount and bill count must stack top to bottom without overlapping.
        QVERIFY(caption->geometry().bottom() < dueAmount->geometry().top());
        QVERIFY(dueAmount->geometry().bottom() < count->geometry().top());
        // The due amount is not squeezed below its size hint.
        QVERIFY(dueAmount->height() >= dueAmount->sizeHint().height());

        // A bill chosen after typing leaves the typed amount too; a shortcut asked for writes.
        if (!typed.isEmpty() && !screen->state()->openBills().isEmpty()) {
            // Allocating the last bill, then setting the first with the flag true, must both leave
            // the typed text alone.
            screen->state()->allocateBill(screen->state()->openBills().constLast());
            QCOMPARE(screen->amountField()->text(), typed);
            screen->state()->setBill(screen->state()->openBills().constFirst(), true);
            QCOMPARE(screen->amountField()->text(), typed);
            // Only an explicit chip overwrites; Full Due writes the net 1550.50 over what was
            // typed.
            click(findButton(screen, chips.first()));
            QCOMPARE(screen->amountField()->text(), QStringLiteral("1550.50"));
        }
    }

    void shortcutsAndBills()
    {
        // Seven bills, the second with a zero due, and a net of 2000, so the panel's limit of five
        // and a zero due can both be checked.
        serveEntry(2000, bills({{31, 1250.5}, {32, 0}, {33, 5}, {34, 6}, {35, 7}, {36, 8}, {37, 9}}));
        PageHost host;
        FinanceEntryScreen *screen = openEntry(host, QStringLiteral("receipt"));
        syncWait(screen->state()->selectParty(screen->state()->parties().first()));
        // The chip label uses grouping and the rupee sign, while the field is written without
        // them.
        click(findButton(screen, QStringLiteral("Full Due ₹2,000.00")));
        QCOMPARE(screen->amountField()->text(), QStringLiteral("2000.00"));
        // The allocation panel lists five bills; a zero due keeps the amount, "No Bill" clears the choice.
        QVERIFY(findButton(screen, QStringLiteral("bill S-35")));
        QVERIFY(!findButton(screen, QStringLiteral("bill S-36")));
        click(findButton(screen, QStringLiteral("bill S-32")));
        QCOMPARE(screen->state()->bill()->id, 32);
        QCOMPARE(screen->amountField()->text(), QStringLiteral("2000.00"));
        click(findButton(screen, QStringLiteral("No Bill")));
        QVERIFY(!screen->state()->bill());
        QCOMPARE(screen->amountField()->text(), QStringLiteral("2000.00"));
        // Oldest Bill picks bill 31 and writes its due of 1250.50.
        click(findButton(screen, QStringLiteral("Oldest Bill")));
        QCOMPARE(screen->state()->bill()->id, 31);
        QCOMPARE(screen->amountField()->text(), QStringLiteral("1250.50"));

        // The bill picker lists all seven and writes even a zero due.
        auto picking = screen->selectBill();
        BottomSheet *sheet = BottomSheet::current(screen);
        QVERIFY(sheet);
        auto *list = sheet->findChild<QListWidget *>(QStringLiteral("Select Bill"));
        int shown = 0;
        // Only rows that are not hidden are counted, because the picker's search hides rows
        // instead of removing them.
        for (int i = 0; i < list->count(); ++i)
            shown += list->item(i)->isHidden() ? 0 : 1;
        QCOMPARE(shown, 7);
        sheet->findChild<QLineEdit *>()->setText(QStringLiteral("zzz"));
        // The last item is the "No item found" row, which shows when the search hides every bill.
        QVERIFY(!list->item(list->count() - 1)->isHidden()); // "No item found"
        QCOMPARE(list->item(list->count() - 1)->text(), QStringLiteral("No item found"));
        sheet->findChild<QLineEdit *>()->setText(QStringLiteral("S-32"));
        // Rows keep their indexes while hidden, so item 1 is still the second bill, S-32, after
        // the search.
        emit list->itemClicked(list->item(1));
        QTRY_VERIFY(picking.isReady());
        QCOMPARE(screen->state()->bill()->id, 32);
        // Picking from the sheet writes the due even when it is zero, unlike the panel's bill
        // button above.
        QCOMPARE(screen->amountField()->text(), QStringLiteral("0.00"));
    }

    void overtakenPartyLoadIsDropped()
    {
        serveEntry();
        // Party 14's balance and bills are held back while party 15's answer at once, so the
        // second selection finishes first.
        m_server->onJson("GET", balancePath(14), {{"netBalance", 900}}, 200, 500);
        m_server->onJson("GET", balancePath(15), {{"netBalance", 400}});
        m_server->onHandler("GET", kOpenBills, [](const StubRequest &r) {
            if (r.query.contains(QStringLiteral("partyId=14")))
                return jsonReply(bills({{31, 900}}), 200, 500);
            return jsonReply(bills({{51, 400}}));
        });
        PageHost host;
        FinanceEntryScreen *screen = openEntry(host, QStringLiteral("receipt"));
        FinanceEntryScreenState *state = screen->state();
        // The first selection is left running; the second is awaited, so party 15's data is
        // applied before party 14's replies arrive.
        auto first = state->selectParty(state->parties().at(0));
        syncWait(state->selectParty(state->parties().at(1)));
        QCOMPARE(state->bill()->id, 51);
        // Once party 14's late replies have come, nothing from them is applied: party, bill, bill
        // list and amount all stay party 15's.
        QTRY_VERIFY(first.isReady());
        QCOMPARE(state->party()->id, 15);
        QCOMPARE(state->bill()->id, 51);
        QCOMPARE(state->openBills().size(), 1);
        QCOMPARE(screen->amountField()->text(), QStringLiteral("400.00"));
        click(screen->saveButton());
        QVERIFY(m_server->waitForRequests(kPayments));
        const Json body = FakePosServer::bodyJson(m_server->lastTo(kPayments, "POST"));
        // The body names party 15, with referenceId set to the chosen bill's id, 51.
        QCOMPARE(body["partyId"].get<qint64>(), 15);
        QCOMPARE(body["referenceId"].get<qint64>(), 51);
    }

    void failedPartyLoadKeepsParty()
    {
        serveEntry();
        // Only the open bills fail; the balance still answers, yet the state ends with no balance.
        m_server->onJson("GET", kOpenBills, {{"message", "Bills offline"}}, 500);
        PageHost host;
        FinanceEntryScreen *screen = openEntry(host, QStringLiteral("receipt"));
        // Typed before choosing, to show that a failed party load leaves the typed amount
        // untouched.
        screen->amountField()->setText(QStringLiteral("75"));
        syncWait(screen->state()->selectParty(screen->state()->parties().first()));
        // The server's message is shown as it was sent.
        QCOMPARE(snackText(screen), QStringLiteral("Bills offline"));
        QCOMPARE(screen->state()->party()->id, 14);
        QVERIFY(!screen->state()->balance() && !screen->state()->bill() && !screen->state()->isLoadingParty());
        // With no balance, the due card is not shown and no quick amounts are offered.
        QVERIFY(!findButton(screen, QStringLiteral("Outstanding Due")));
        QVERIFY(screen->state()->quickAmounts().isEmpty());
        QCOMPARE(screen->amountField()->text(), QStringLiteral("75"));
    }

    void partySheet()
    {
        serveEntry();
        PageHost host;
        FinanceEntryScreen *screen = openEntry(host, QStringLiteral("receipt"));
        auto choosing = screen->selectParty();
        BottomSheet *sheet = BottomSheet::current(screen);
        QVERIFY(sheet);
        auto *content = sheet->findChild<FinancePartySheet *>();
        QCOMPARE(content->searchField()->placeholderText(), QStringLiteral("Search customer..."));
        FinancePartySheetModel *model = content->model();
        // Lists each row's display text, with "*" added for the rows flagged as recent.
        auto texts = [model] {
            QStringList out;
            for (int i = 0; i < model->rowCount(); ++i)
                out << model->index(i).data().toString()
                        + (model->index(i).data(FinancePartySheetModel::RecentRole).toBool() ? "*" : "");
            return out;
        };
        // With no search, a Recent heading lists two customers, and All Customers then lists only
        // the one not under Recent.
        QCOMPARE(texts(), (QStringList{"Recent", "Ravi Kumar*", "Meena Stores*", "All Customers", "Cash"}));
        // The search ignores case and matches the location too; the one match is listed both under
        // Recent and under All Customers.
        QTest::keyClicks(content->searchField(), QStringLiteral("NASHIK"));
        QCOMPARE(texts(), (QStringList{"Recent", "Meena Stores*", "All Customers", "Meena Stores"}));
        content->searchField()->setText(QStringLiteral("nobody"));
        // With no match, the heading is followed by a single placeholder row.
        QCOMPARE(texts(), (QStringList{"All Customers", "No customer found"}));
        content->searchField()->setText(QStringLiteral("cash"));
        QVERIFY(model->index(3).data(FinancePartySheetModel::CashRole).toBool());
        QCOMPARE(model->index(3).data(FinancePartySheetModel::SubtitleRole).toString(), QStringLiteral("Cash Account"));
        content->searchField()->setText(QStringLiteral("ravi"));
        // The subtitle joins mobile and location with " - ".
        QCOMPARE(model->index(1).data(FinancePartySheetModel::SubtitleRole).toString(),
                 QStringLiteral("9876543210 - Pune"));
        const QRect rect = content->list()->visualRect(model->index(1));
        // A real mouse click on row 1 picks it, which makes the future ready.
        QTest::mouseClick(content->list()->viewport(), Qt::LeftButton, {}, rect.center());
        QTRY_VERIFY(choosing.isReady());
        QCOMPARE(screen->state()->party()->id, 14);
        QCOMPARE(screen->partyCard()->accessibleDescription(), QStringLiteral("Ravi Kumar"));
        // Choosing party 14 prefills its first bill's due.
        QCOMPARE(screen->amountField()->text(), QStringLiteral("1250.50"));
    }

    // The pick sheets answer the keyboard from their search field: Down takes the first row that
    // can be picked (past the "Recent" heading), Down and Up move, Up from the first row gives the
    // field back, Enter picks.
    void pickSheetsFromTheKeyboard()
    {
        serveEntry();
        PageHost host;
        FinanceEntryScreen *screen = openEntry(host, QStringLiteral("receipt"));
        auto choosing = screen->selectParty();
        BottomSheet *sheet = BottomSheet::current(screen);
        QVERIFY(sheet);
        auto *content = sheet->findChild<FinancePartySheet *>();
        QTest::keyClick(content->searchField(), Qt::Key_Down);
        QCOMPARE(content->window()->focusWidget(), static_cast<QWidget *>(content->list()));
        QCOMPARE(content->list()->currentIndex().data().toString(), QStringLiteral("Ravi Kumar"));
        QTest::keyClick(content->list(), Qt::Key_Up);
        QCOMPARE(content->window()->focusWidget(), static_cast<QWidget *>(content->searchField()));
        QTest::keyClick(content->searchField(), Qt::Key_Down);
        QTest::keyClick(content->list(), Qt::Key_Down);
        QCOMPARE(content->list()->currentIndex().data().toString(), QStringLiteral("Meena Stores"));
        QTest::keyClick(content->list(), Qt::Key_Return);
        QTRY_VERIFY(choosing.isReady());
        QCOMPARE(screen->state()->party()->name, QStringLiteral("Meena Stores"));

        // The bank picker: the rows a search hides are passed over.
        auto picking = FinanceEntryScreen::pick(screen, QStringLiteral("Select Bank"),
                                                {QStringLiteral("HDFC Bank"), QStringLiteral("SBI Current"),
                                                 QStringLiteral("SBI Savings")});
        BottomSheet *banks = BottomSheet::current(screen);
        QVERIFY(banks);
        auto *search = banks->content()->findChild<QLineEdit *>();
        auto *list = banks->content()->findChild<QListWidget *>();
        // Typing "sbi" hides the first bank; Down then lands on the first visible row, and a
        // second Down moves to the next.
        QTest::keyClicks(search, QStringLiteral("sbi"));
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("SBI Current"));
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Enter);
        // The result is the index among all the items (2), not among the visible ones.
        QCOMPARE(syncWait(std::move(picking)), std::optional<int>(2));
    }

    // The amount reads as people write it, grouping and rupee sign included; anything else is
    // refused at the field with nothing sent, as are an empty or zero amount and a missing party.
    void checks_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("withParty");
        QTest::addColumn<QString>("message"); // empty: the voucher is sent
        QTest::addColumn<double>("sent");
        // Refusals for a missing party or amount and for a malformed number; each has its own
        // fixed text.
        const QString enter = QStringLiteral("Select party and enter amount.");
        const QString notNumber = QStringLiteral("Amount: type a number, like 1200, 1,200 or 1,20,000.");
        QTest::newRow("thousand") << "1,200" << true << QString() << 1200.0;
        QTest::newRow("Indian lakh") << "1,20,000" << true << QString() << 120000.0;
        QTest::newRow("Western with paise") << "12,000.50" << true << QString() << 12000.5;
        QTest::newRow("rupee sign") << QString::fromUtf8("₹ 12,000") << true << QString() << 12000.0;
        QTest::newRow("empty") << "" << true << enter << 0.0;
        QTest::newRow("zero") << "0" << true << enter << 0.0;
        QTest::newRow("no party") << "100" << false << enter << 0.0;
        QTest::newRow("letters") << "abc" << true << notNumber << 0.0;
        QTest::newRow("digits and letters") << "12a" << true << notNumber << 0.0;
        // The groups must be well formed: "1,2,00" is refused as not a number.
        QTest::newRow("bad grouping") << "1,2,00" << true << notNumber << 0.0;
        QTest::newRow("negative") << "-50" << true << QStringLiteral("Amount cannot be below 0.") << 0.0;
        // What the books carry: paise, up to ₹99,99,99,999.99; a 13-digit scan or a third decimal
        // is refused in the client's words, never sent.
        const QString paise = QStringLiteral("Amount takes rupees and paise: at most 2 decimals.");
        // Thirteen digits go over the limit and are refused by size.
        QTest::newRow("a scanned code") << "8901234500059" << true
                                        << QStringLiteral("Amount can be at most ₹99,99,99,999.99.") << 0.0;
        // Exponent notation is not read as a number.
        QTest::newRow("1e15") << "1e15" << true << notNumber << 0.0;
        // A key held down, or a long number pasted: refused in words, the client lives.
        const QString tooLarge = QStringLiteral("Amount can be at most ₹99,99,99,999.99.");
        // Sixteen zeros are worth zero, so they ask for an amount instead of being refused as too
        // large.
        QTest::newRow("sixteen 0s") << QString(16, u'0') << true << enter << 0.0;
        QTest::newRow("sixteen 9s") << QString(16, u'9') << true << tooLarge << 0.0;
        // 14, 15 and 16 digits of the same sequence are each refused by size.
        for (const int digits : {14, 15, 16})
            QTest::addRow("%d digits", digits)
                << QStringLiteral("1234567890123456").left(digits) << true << tooLarge << 0.0;
        QTest::newRow("40 digits pasted") << QString(40, u'7') << true << tooLarge << 0.0;
        // 99999999.999 is under the size limit, so its third decimal is what is refused.
        QTest::newRow("99999999.999") << "99999999.999" << true << paise << 0.0;
        QTest::newRow("0.001") << "0.001" << true << paise << 0.0;
        QTest::newRow("125.999") << "125.999" << true << paise << 0.0;
        QTest::newRow("-5") << "-5" << true << QStringLiteral("Amount cannot be below 0.") << 0.0;
        // Lakh and crore grouping with paise is read as 12345678.9.
        QTest::newRow("Indian crore") << "1,23,45,678.90" << true << QString() << 12345678.9;
        QTest::newRow("pasted with the sign") << QString::fromUtf8("₹ 1,234.50") << true << QString() << 1234.5;
    }

    void checks()
    {
        QFETCH(QString, amount);
        QFETCH(bool, withParty);
        QFETCH(QString, message);
        QFETCH(double, sent);
        serveEntry();
        PageHost host;
        FinanceEntryScreen *screen = openEntry(host, QStringLiteral("receipt"));
        if (withParty)
            syncWait(screen->state()->selectParty(screen->state()->parties().first()));
        screen->amountField()->setText(amount);
        // Valid amounts go through the plain save; refused ones through Save & Print, the button
        // the message must keep clear of.
        click(message.isEmpty() ? screen->saveButton() : screen->savePrintButton());
        if (message.isEmpty()) {
            QVERIFY(m_server->waitForRequests(kPayments));
            // Json(sent) compares the number sent in the body with the expected value.
            QCOMPARE(FakePosServer::bodyJson(m_server->lastTo(kPayments, "POST"))["amount"], Json(sent));
            return;
        }
        QCOMPARE(snackText(screen), message);
        // The message stands clear of the button the user pressed and may press again.
        QWidget *window = screen->window();
        // The button's rectangle in window coordinates, compared with the snack bar's geometry.
        const QRect button(screen->savePrintButton()->mapTo(window, QPoint(0, 0)), screen->savePrintButton()->size());
        QVERIFY(!SnackBar::current(screen)->geometry().intersects(button));
        QCOMPARE(screen->amountField()->text(), amount);
        // Focus is not checked for the missing-party-or-amount message; every other refusal puts
        // focus back in the amount field.
        if (message != u"Select party and enter amount.")
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(screen->amountField()));
        // The client must be idle before the POSTs are counted, so a late save would still be
        // caught.
        QVERIFY(waitForClientIdle());
        QCOMPARE(m_server->countTo(kPayments, "POST"), 0);
    }

    void bankChoice()
    {
        // No bank at all: a Bank voucher cannot be saved.
        serveEntry();
        // Lookups without banks, registered after serveEntry so this reply replaces the default
        // one.
        m_server->onJson("GET", kLookups, lookups(false));
        {
            auto state = entryWithParty(QStringLiteral("receipt"));
            // Bank mode with no bank to pick: the save is refused with a toast, and the strip asks
            // for a bank.
            state->setPayMode(QStringLiteral("Bank"));
            QSignalSpy toast(state.get(), &FinanceEntryScreenState::toast);
            syncWait(state->save(false));
            QCOMPARE(toast.value(0).value(0).toString(), QStringLiteral("Select bank/account."));
            QCOMPARE(state->stripName(), QStringLiteral("Select bank"));
        }
        m_server->onJson("GET", kLookups, lookups(true));
        struct Case
        {
            QString payMode;
            bool pick4;
            QString sentMode;
            std::optional<qint64> bankId;
            QString account;
        };
        // Bank mode alone takes bank 3, the first; UPI after picking bank 4 is sent as Online with
        // bank 4; Cash after picking a bank is sent with no bank and no account name.
        for (const Case &c :
             {Case{"Bank", false, "Online", 3, "HDFC Bank"}, Case{"UPI", true, "Online", 4, "SBI Current"},
              Case{"Cash", true, "Cash", std::nullopt, ""}}) {
            auto state = entryWithParty(QStringLiteral("receipt"));
            // The bank is picked under Bank mode before the case's own mode is set, so a later
            // mode change has to decide what becomes of it.
            if (c.pick4) {
                state->setPayMode(QStringLiteral("Bank"));
                state->setBank(state->banks().at(1));
            }
            state->setPayMode(c.payMode);
            QSignalSpy saved(state.get(), &FinanceEntryScreenState::saved);
            syncWait(state->save(false));
            QCOMPARE(saved.size(), 1);
            const Json body = FakePosServer::bodyJson(m_server->lastTo(kPayments, "POST"));
            QCOMPARE(QString::fromStdString(body["mode"].get<std::string>()), c.sentMode);
            // A null bankId is read as nullopt, so it can be compared with the case.
            QCOMPARE(body["bankId"].is_null() ? std::nullopt : std::optional<qint64>(body["bankId"].get<qint64>()),
                     c.bankId);
            const auto voucher = saved.value(0).value(0).value<FinanceVoucherData>();
            QCOMPARE(voucher.accountName, c.account);
            QCOMPARE(voucher.bankId, c.bankId);
        }
    }

    void bodies()
    {
        serveEntry();
        auto receipt = entryWithParty(QStringLiteral("receipt"));
        syncWait(receipt->save(false));
        // The whole body is compared byte for byte, so key order and number forms count: 1250.5
        // from the prefilled bill, referenceId 31, bankId null for cash.
        QCOMPARE(
            m_server->lastTo(kPayments, "POST").body,
            QByteArray(
                R"({"companyId":5,"branchId":2,"userName":"Asha","partyId":14,"partyType":"customer","transactionKind":"receipt","mode":"Cash","bankId":null,"amount":1250.5,"date":"2026-03-17T00:00:00.000","narration":"","referenceId":31})"));

        auto collect = entryWithParty(QStringLiteral("collect"));
        // Collect: the typed 300 is sent as 300.0, and the narration is trimmed.
        collect->setAmountText(QStringLiteral("300"));
        collect->setNarration(QStringLiteral("  counter  "));
        syncWait(collect->save(false));
        QCOMPARE(
            m_server->lastTo(kPayments, "POST").body,
            QByteArray(
                R"({"companyId":5,"branchId":2,"userName":"Asha","partyId":14,"partyType":"customer","transactionKind":"receipt","mode":"Cash","bankId":null,"amount":300.0,"date":"2026-03-17T00:00:00.000","narration":"counter","referenceId":31})"));

        auto adjust = entryWithParty(QStringLiteral("adjust"));
        // The adjustment's date comes from setDate, not the clock, and its body has no kind, mode,
        // bank or reference.
        adjust->setDate(QDate(2026, 3, 10));
        syncWait(adjust->save(false));
        QCOMPARE(
            m_server->lastTo(kDueAdjust, "POST").body,
            QByteArray(
                R"({"companyId":5,"branchId":2,"userName":"Asha","partyId":14,"partyType":"customer","amount":1250.5,"date":"2026-03-10T00:00:00.000","narration":""})"));
        // An adjustment voucher reads mode Adjust and carries no balance figures.
        const FinanceVoucherData v = adjust->voucherData(42, 1250.5);
        QCOMPARE(v.mode, QStringLiteral("Adjust"));
        QVERIFY(!v.balanceBefore && !v.balanceAfter);
        QCOMPARE(v.title, QStringLiteral("DUE ADJUSTMENT"));
    }

    void saveAndPrint()
    {
        serveEntry();
        PageHost host;
        host.push(new QWidget); // the hub
        FinanceEntryScreen *screen = openEntry(host, QStringLiteral("receipt"));
        // The cash balance label is only checked once the book is ready.
        QTRY_VERIFY(screen->state()->bookState() == FinanceEntryScreenState::BookState::ready);
        QCOMPARE(findLabel(screen, QStringLiteral("Cash balance"))->text(), QStringLiteral("Balance: ₹8,000.00"));
        syncWait(screen->state()->selectParty(screen->state()->parties().first()));
        click(screen->savePrintButton());
        // The second click must not save again: both save buttons are disabled while the save
        // runs.
        click(screen->savePrintButton()); // a double click saves once
        QVERIFY(!screen->savePrintButton()->isEnabled());
        QVERIFY(!screen->saveButton()->isEnabled());
        QTRY_VERIFY(qobject_cast<FinanceVoucherPreviewScreen *>(host.top()));
        QCOMPARE(host.router->depth(), 2); // the hub, then the preview in the entry's place
        auto *preview = qobject_cast<FinanceVoucherPreviewScreen *>(host.top());
        const FinanceVoucherData &v = preview->state()->data();
        QCOMPARE(v.voucherNo, QStringLiteral("RV/2026/000042"));
        QCOMPARE(v.reference, QStringLiteral("PAY-42"));
        QCOMPARE(v.title, QStringLiteral("RECEIPT"));
        // Before is the cash closing, 8000; after adds 1250.5 to make 9250.5; outstanding after is
        // 1550.5 less 1250.5, which is 300.
        QCOMPARE(v.balanceBefore, std::optional<double>(8000));
        QCOMPARE(v.balanceAfter, std::optional<double>(9250.5));
        QCOMPARE(v.outstandingAfter, std::optional<double>(300.0));
        // A cash voucher names no account.
        QCOMPARE(v.accountName, QString());
        QCOMPARE(m_server->countTo(kPayments, "POST"), 1);

        // Printing is the preview's: a failed print is tried again without a second save.
        savePrinter(PaperSize::mm80, PrintMode::bluetooth,
                    {.connection = ThermalConnection::network,
                     .networkIp = QStringLiteral("127.0.0.1"),
                     .networkPort = closedPort()});
        syncWait(preview->state()->print());
        QTRY_VERIFY(snackText(preview).startsWith(QStringLiteral("Print failed: ")));
        // A FakePrinter then listens on its own port; the second print reaches it and carries the
        // voucher number.
        FakePrinter printer;
        savePrinter(PaperSize::mm80, PrintMode::bluetooth,
                    {.connection = ThermalConnection::network,
                     .networkIp = QStringLiteral("127.0.0.1"),
                     .networkPort = printer.port()});
        syncWait(preview->state()->print());
        QVERIFY(printer.waitForClosed());
        QVERIFY(printer.received().contains("RV/2026/000042"));
        // Still one POST: printing again does not save again.
        QCOMPARE(m_server->countTo(kPayments, "POST"), 1);
    }

    void balances_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("payMode");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("bookFails");
        QTest::addColumn<bool>("partyBalanceFails");
        QTest::addColumn<std::optional<double>>("before");
        QTest::addColumn<std::optional<double>>("after");
        QTest::addColumn<std::optional<double>>("outstanding");
        // Cash receipt: 8000 plus 1250.50 is 9250.5; outstanding 1550.5 less 1250.5 is 300.
        QTest::newRow("cash receipt") << "receipt"
                                      << "Cash"
                                      << "1250.50" << false << false << std::optional<double>(8000)
                                      << std::optional<double>(9250.5) << std::optional<double>(300);
        // Bank payment: bank 3's 20000 less 5000 is 15000, and outstanding reads 0.
        QTest::newRow("bank payment") << "payment"
                                      << "Bank"
                                      << "5000" << false << false << std::optional<double>(20000)
                                      << std::optional<double>(15000) << std::optional<double>(0);
        // A refund out of cash may take the balance below zero: 8000 less 9000 is -1000.
        QTest::newRow("refund below zero") << "refund"
                                           << "Cash"
                                           << "9000" << false << false << std::optional<double>(8000)
                                           << std::optional<double>(-1000) << std::optional<double>(0);
        // With the book failed there are no before or after figures, while outstanding is still
        // 1550.5 less 100, which is 1450.5.
        QTest::newRow("failed book") << "receipt"
                                     << "Cash"
                                     << "100" << true << false << std::optional<double>() << std::optional<double>()
                                     << std::optional<double>(1450.5);
        // With the party balance failed, the cash figures still read 8000 to 8100, and outstanding
        // is empty.
        QTest::newRow("failed party balance") << "receipt"
                                              << "Cash"
                                              << "100" << false << true << std::optional<double>(8000)
                                              << std::optional<double>(8100) << std::optional<double>();
    }

    void balances()
    {
        QFETCH(QString, mode);
        QFETCH(QString, payMode);
        QFETCH(QString, amount);
        QFETCH(bool, bookFails);
        QFETCH(bool, partyBalanceFails);
        QFETCH(std::optional<double>, before);
        QFETCH(std::optional<double>, after);
        QFETCH(std::optional<double>, outstanding);
        serveEntry();
        if (bookFails)
            m_server->onJson("GET", kBook, {{"message", "Book offline"}}, 500);
        if (partyBalanceFails)
            m_server->onJson("GET", balancePath(14), {{"message", "Balance offline"}}, 500);
        auto state = entryWithParty(mode);
        state->setPayMode(payMode);
        state->setAmountText(amount);
        QSignalSpy saved(state.get(), &FinanceEntryScreenState::saved);
        syncWait(state->save(true));
        const auto v = saved.value(0).value(0).value<FinanceVoucherData>();
        QCOMPARE(v.balanceBefore, before);
        QCOMPARE(v.balanceAfter, after);
        QCOMPARE(v.outstandingAfter, outstanding);
        // The card balance shown for the pay mode equals the voucher's before figure, including
        // empty when the book failed.
        QCOMPARE(state->cardBalance(payMode), before);
    }

    // A refusal, a reply lost after the server took the voucher, and a reply that does not name
    // the voucher stored: each way the entry keeps what was typed, and where the voucher may be
    // stored the user is told so and where to look.
    void failedSaveKeepsValues_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        const QString mayBeStored = QStringLiteral("The server did not answer. The voucher may have been saved: check "
                                                   "the payment report before saving again.");
        QTest::newRow("refused") << "refused"
                                 << "Amount exceeds due";
        QTest::newRow("reply lost") << "lost" << mayBeStored;
        QTest::newRow("reply names no voucher") << "unnamed" << mayBeStored;
    }
    void failedSaveKeepsValues()
    {
        QFETCH(QString, answer);
        QFETCH(QString, message);
        serveEntry();
        if (answer == u"lost") {
            // dropConnection makes the server close the connection without answering once the
            // request has arrived.
            StubReply drop;
            drop.dropConnection = true;
            m_server->on("POST", kPayments, drop);
        } else if (answer == u"unnamed") {
            // A success status with no id, so the stored voucher cannot be named.
            m_server->onJson("POST", kPayments, {{"message", "Saved"}});
        } else {
            m_server->onJson("POST", kPayments, {{"message", "Amount exceeds due"}}, 400);
        }
        PageHost host;
        host.push(new QWidget);
        FinanceEntryScreen *screen = openEntry(host, QStringLiteral("receipt"));
        syncWait(screen->state()->selectParty(screen->state()->parties().first()));
        // A distinct amount, to show it is still in the field after the failure.
        screen->amountField()->setText(QStringLiteral("99999"));
        click(screen->saveButton());
        QTRY_COMPARE(snackText(screen), message);
        QCOMPARE(m_server->countTo(kPayments, "POST"), 1);
        QCOMPARE(SnackBar::current(screen)->style(), SnackBar::Normal);
        QTRY_VERIFY(screen->saveButton()->isEnabled());
        QVERIFY(screen->savePrintButton()->isEnabled());
        QCOMPARE(screen->amountField()->text(), QStringLiteral("99999"));
        QCOMPARE(screen->state()->party()->id, 14);
        // Depth 2: the entry stayed open over the page below it.
        QCOMPARE(host.router->depth(), 2);
    }

    void failedLookupsRetry()
    {
        serveEntry();
        // Only the first lookups request fails; the retry gets serveEntry's standing reply.
        m_server->enqueueJson("GET", kLookups, {{"message", "Server down"}}, 500);
        PageHost host;
        host.push(new QWidget);
        auto *screen = host.push(new FinanceEntryScreen(api(), financeSession(), QStringLiteral("receipt"),
                                                        m_platform.platform(), march17()));
        QTRY_COMPARE(screen->currentView(), static_cast<QWidget *>(screen->errorView()));
        QCOMPARE(screen->errorView()->text(), QStringLiteral("Server down"));
        // The back arrow stays usable while the error view is shown.
        QVERIFY(screen->backButton()->isVisible());
        click(screen->errorView()->retryButton());
        QTRY_VERIFY(!screen->state()->isLoading() && !screen->state()->loadError());
        // The retry loads all three customers.
        QCOMPARE(screen->state()->parties().size(), 3);
        click(screen->backButton());
        QCOMPARE(host.router->depth(), 1);
    }

    // ================================ the finance hub ================================

    void hubRequests()
    {
        m_server->onJson("GET", kReport, report(0, 0, 0));
        m_server->onJson("GET", kOverview, {{"cashBanks", Json::array()}});
        PageHost host;
        // No callbacks are given, so only the requests and the widgets are checked.
        auto *hub = host.push(new FinanceHomeScreen(api(), financeSession(), {}, m_platform.platform()));
        QVERIFY(m_server->waitForRequests(kReport));
        // The hub asks for today only, for every party, kind and mode, ten rows per page.
        QCOMPARE(
            m_server->lastTo(kReport).query,
            QStringLiteral(
                "companyId=5&branchId=2&from=%1&to=%1&partyType=all&txnType=all&mode=all&search&page=1&pageSize=10")
                .arg(today()));
        QVERIFY(m_server->waitForRequests(kOverview));
        QCOMPARE(m_server->lastTo(kOverview).query,
                 QStringLiteral("companyId=5&branchId=2&from=%1&to=%1").arg(today()));
        QTRY_VERIFY(!hub->state()->isLoading());
        // Exactly one Due Adjust button for the finance session.
        QCOMPARE(hub->findChildren<QPushButton *>(QStringLiteral("Due Adjust")).size(), 1);

        // Without "accounting": no overview request and the four open tiles only.
        m_server->clearRequests();
        auto *plain = host.push(new FinanceHomeScreen(api(), userSession(), {}, m_platform.platform()));
        QTRY_VERIFY(!plain->state()->isLoading() && plain->state()->report());
        QCOMPARE(m_server->countTo(kOverview), 0);
        QStringList tiles;
        // The accessible names of the quick actions, in layout order.
        for (QPushButton *b :
             plain->findChild<QWidget *>(QStringLiteral("quickActions"))->findChildren<QPushButton *>())
            tiles << b->accessibleName();
        QCOMPARE(tiles, (QStringList{"Cash / Bank", "Cash Collect", "Receipt", "Refund"}));
        QVERIFY(findButton(plain, QStringLiteral("workspace Payment Report")));
        QVERIFY(!findButton(plain, QStringLiteral("workspace GST")));
    }

    void hubFigures_data()
    {
        QTest::addColumn<QByteArray>("reportJson");
        QTest::addColumn<QByteArray>("overviewJson");
        QTest::addColumn<QString>("netFlow");
        QTest::addColumn<QString>("cashClosing");
        QTest::addColumn<QStringList>("alerts");
        // Net flow is receipts plus refunds less payments: 300 plus 0 less 1000 is -700, and the
        // outflow alert gives that gap.
        QTest::newRow("out exceeds in") << QByteArray(
            R"({"items":[],"totalReceipt":300,"totalRefund":0,"totalPayment":1000,"totalCount":2})")
                                        << QByteArray(R"({"cashBanks":[]})") << "-₹700.00"
                                        << "₹0.00" << QStringList{"Outflow higher today|Out exceeds in by ₹700.00."};
        // 0 less 500 is -500, yet no alert: with no receipts at all, the outflow alert is not
        // raised.
        QTest::newRow("payments alone") << QByteArray(
            R"({"items":[],"totalReceipt":0,"totalRefund":0,"totalPayment":500,"totalCount":1})")
                                        << QByteArray(R"({"cashBanks":[]})") << "-₹500.00"
                                        << "₹0.00" << QStringList{};
        // Net 500 less 200 is 300; cash closing adds the cash entry and the one with no scope,
        // 1200 less 1500, giving -300, while the bank's 800 is left out.
        QTest::newRow("negative cash")
            << QByteArray(R"({"items":[],"totalReceipt":500,"totalRefund":-200,"totalPayment":0,"totalCount":3})")
            << QByteArray(
                   R"({"cashBanks":[{"scope":"cash","closingBalance":1200},{"closingBalance":-1500},{"scope":"bank","closingBalance":800}]})")
            << "₹300.00"
            << "-₹300.00" << QStringList{"Negative cash balance|Cash closing is -₹300.00."};
        // Figures that meet to the paisa are equal, whatever binary fractions their parts leave.
        QTest::newRow("in and out meet to the paisa")
            << QByteArray(R"({"items":[],"totalReceipt":0.7,"totalRefund":-0.4,"totalPayment":0.3,"totalCount":3})")
            << QByteArray(
                   R"({"cashBanks":[{"scope":"cash","closingBalance":0.3},{"closingBalance":-0.1},{"closingBalance":-0.2}]})")
            << "₹0.00"
            << "₹0.00" << QStringList{};
        // A day with no movement at all gets its own alert.
        QTest::newRow("quiet day")
            << QByteArray(R"({"items":[],"totalReceipt":0,"totalRefund":0,"totalPayment":0,"totalCount":0})")
            << QByteArray(R"({"cashBanks":[]})") << "₹0.00"
            << "₹0.00" << QStringList{"No finance movement today|Start with receipt, payment or cash collection."};
    }

    void hubFigures()
    {
        QFETCH(QByteArray, reportJson);
        QFETCH(QByteArray, overviewJson);
        QFETCH(QString, netFlow);
        QFETCH(QString, cashClosing);
        QFETCH(QStringList, alerts);
        // Installs a theme for this slot, so the ink of the cash label can be compared with the
        // theme's colors.
        ThemeChecks::InstalledTheme theme;
        m_server->onJson("GET", kReport, Json::parse(reportJson.toStdString()));
        m_server->onJson("GET", kOverview, Json::parse(overviewJson.toStdString()));
        PageHost host;
        auto *hub = host.push(new FinanceHomeScreen(api(), financeSession(), {}, m_platform.platform()));
        // The scroll body shows once the report and the overview have loaded.
        QTRY_COMPARE(hub->currentView()->objectName(), QStringLiteral("financeHubScroll"));
        QCOMPARE(findLabel(hub, QStringLiteral("Hero Net Flow value"))->text(), netFlow);
        QLabel *cash = findLabel(hub, QStringLiteral("Cash Closing value"));
        QCOMPARE(cash->text(), cashClosing);
        QCOMPARE(cash->accessibleDescription(), QStringLiteral("Cash Closing"));
        // A cash closing below nothing reads in the danger ink, else in the accent.
        QCOMPARE(ThemeChecks::inkOf(cash),
                 AppColors::color(cashClosing.startsWith(u'-') ? AppColors::danger : AppColors::accent));
        QStringList shown;
        for (const FinanceAlert &a : hub->state()->alerts())
            shown << a.title + u'|' + a.message;
        QCOMPARE(shown, alerts);
        for (const FinanceAlert &a : hub->state()->alerts())
            QVERIFY(hub->findChild<QWidget *>(QString(a.title).replace(u' ', u'_')));
        QVERIFY(findLabel(hub, QStringLiteral("noTransactionToday"))); // no voucher listed
    }

    // The hero band adds up as it stands: the refunds the net flow takes off are shown beside it.
    void hubHeroAddsUp_data()
    {
        QTest::addColumn<double>("receipts");
        QTest::addColumn<double>("refunds");
        QTest::addColumn<double>("payments");
        QTest::addColumn<QString>("refundShown");
        QTest::newRow("refunds") << 5000.0 << -1135.0 << 2000.0 << "-₹1,135.00";
        QTest::newRow("no refunds") << 300.0 << 0.0 << 1000.0 << "₹0.00";
    }

    void hubHeroAddsUp()
    {
        QFETCH(double, receipts);
        QFETCH(double, refunds);
        QFETCH(double, payments);
        QFETCH(QString, refundShown);
        m_server->onJson("GET", kReport,
                         Json{{"items", Json::array()},
                              {"totalReceipt", receipts},
                              {"totalRefund", refunds},
                              {"totalPayment", payments},
                              {"totalCount", 3}});
        m_server->onJson("GET", kOverview, {{"cashBanks", Json::array()}});
        PageHost host;
        auto *hub = host.push(new FinanceHomeScreen(api(), financeSession(), {}, m_platform.platform()));
        QTRY_COMPARE(hub->currentView()->objectName(), QStringLiteral("financeHubScroll"));
        // Reads a hero value back into Money by dropping the rupee sign and the commas; a missing
        // label gives nullopt.
        const auto shown = [hub](const QString &label) {
            QLabel *value = findLabel(hub, QStringLiteral("Hero ") + label + QStringLiteral(" value"));
            if (!value)
                return std::optional<Money>();
            QString text = value->text();
            return std::optional<Money>(Money::fromRupees(text.remove(u'₹').remove(u',').toDouble()));
        };
        QLabel *refund = findLabel(hub, QStringLiteral("Hero Refund value"));
        QVERIFY2(refund, "the refunds the net flow takes off are not shown");
        QCOMPARE(refund->text(), refundShown);
        // Compared in Money, so the sum holds to the paisa: 5000 less 1135 less 2000 is 1865.
        QCOMPARE(*shown(QStringLiteral("Receipt")) + *shown(QStringLiteral("Refund"))
                     - *shown(QStringLiteral("Payment")),
                 *shown(QStringLiteral("Net Flow")));
    }

    void hubRecentAndTiles()
    {
        Json items = Json::array();
        for (int i = 1; i <= 10; ++i)
            items.push_back(reportItem(i, "Ravi Kumar", "Receipt", 100 * i, 100 * i));
        m_server->onJson("GET", kReport, report(5500, 0, 10, items));
        m_server->onJson("GET", kOverview, {{"cashBanks", Json::array()}});
        QStringList opened;
        FinanceHomeCallbacks cb;
        cb.openEntry = [&opened](const QString &m) { opened << "entry " + m; };
        cb.openPaymentReport = [&opened] { opened << "report"; };
        cb.openAccountingReports = [&opened](const QString &t) { opened << "accounting " + t; };
        PageHost host;
        auto *hub = host.push(new FinanceHomeScreen(api(), financeSession(), cb, m_platform.platform()));
        QTRY_VERIFY(!hub->state()->isLoading());
        QVERIFY(!findLabel(hub, QStringLiteral("noTransactionToday")));
        // Only six of the ten recent vouchers get a card.
        QVERIFY(findButton(hub, QStringLiteral("recent 6")));
        QVERIFY(!findButton(hub, QStringLiteral("recent 7")));
        // The first card's description gives kind, mode, date and amount.
        QCOMPARE(findButton(hub, QStringLiteral("recent 1"))->accessibleDescription(),
                 QStringLiteral("Receipt | Cash | 17 Mar 2026, ₹100.00"));
        click(findButton(hub, QStringLiteral("Due Adjust")));
        click(findButton(hub, QStringLiteral("Open Report")));
        click(findButton(hub, QStringLiteral("Accounting Reports")));
        // The callbacks receive mode adjust for Due Adjust and "daybook" for the accounting
        // reports.
        QCOMPARE(opened, (QStringList{"entry adjust", "report", "accounting daybook"}));
        // A recent card opens its preview itself, not through a callback.
        click(findButton(hub, QStringLiteral("recent 2")));
        QCOMPARE(host.router->depth(), 2);
        QCOMPARE(qobject_cast<FinanceVoucherPreviewScreen *>(host.top())->state()->data().id, 2);
    }

    void hubSnapshotWraps()
    {
        m_server->onJson("GET", kReport, report(0, 0, 0));
        m_server->onJson("GET", kOverview, {{"cashBanks", Json::array()}});
        PageHost host(1000, 800);
        auto *hub = host.push(new FinanceHomeScreen(api(), financeSession(), {}, m_platform.platform()));
        QTRY_VERIFY(!hub->state()->isLoading());
        auto rows = [hub] {
            QCoreApplication::processEvents();
            // Counts the distinct top edges of the four snapshot tiles: one value means they share
            // a row.
            QSet<int> tops;
            for (const char *name : {"Today_In", "Today_Out", "Cash_Closing", "Bank_Closing"})
                tops.insert(hub->findChild<QWidget *>(QLatin1String(name))->geometry().top());
            return tops.size();
        };
        QTRY_COMPARE(rows(), 1); // 760 pixels or more: one row
        host.window.resize(600, 800);
        // Both the window and the router are resized, so the hub's width really changes.
        host.router->resize(600, 800);
        QTRY_COMPARE(rows(), 2);
    }

    void hubFailureAndOrder()
    {
        // The first report request fails; the retry gets the standing reply.
        m_server->enqueueJson("GET", kReport, {{"message", "Report down"}}, 500);
        m_server->onJson("GET", kReport, report(300, 0, 1));
        m_server->onJson("GET", kOverview, {{"cashBanks", Json::array()}});
        PageHost host;
        auto *hub = host.push(new FinanceHomeScreen(api(), financeSession(), {}, m_platform.platform()));
        QTRY_VERIFY(qobject_cast<ErrorView *>(hub->currentView()));
        QCOMPARE(static_cast<ErrorView *>(hub->currentView())->text(), QStringLiteral("Report down"));
        click(static_cast<ErrorView *>(hub->currentView())->retryButton());
        QTRY_COMPARE(hub->currentView()->objectName(), QStringLiteral("financeHubScroll"));

        // A slow failing load overtaken by a newer good one changes nothing when it ends.
        m_server->enqueueJson("GET", kReport, {{"message", "late"}}, 500, 400);
        auto slow = hub->state()->load();
        // The third report request (the failure, the retry, then this slow one) has left before
        // the newer load starts.
        QVERIFY(m_server->waitForRequests(kReport, 3));
        syncWait(hub->state()->load());
        QCOMPARE(hub->currentView()->objectName(), QStringLiteral("financeHubScroll"));
        QTRY_VERIFY(slow.isReady());
        QVERIFY(!hub->state()->error());
        QCOMPARE(hub->currentView()->objectName(), QStringLiteral("financeHubScroll"));
        // todayIn shows the receipts of the good reply, 300.
        QCOMPARE(hub->state()->todayIn(), 300.0);
    }

    // The hub follows the books: a receipt saved from the page its own tile opened, or a recent
    // voucher edited or deleted from its preview, shows in its figures, its alerts and its recent
    // card once the hub is back in view, with no Refresh.
    void hubFollowsTheBooks_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("receipt from its own tile") << "receipt";
        QTest::newRow("edit from the preview") << "edit";
        QTest::newRow("delete from the preview") << "delete";
    }

    void hubFollowsTheBooks()
    {
        QFETCH(QString, change);
        // Before: three receipts of 60, 120 and 180, totalling 360 in against 1000 out, which
        // raises the outflow alert; after: 1100 in, with voucher 2 at 800, or gone when it is
        // deleted.
        Json before = Json::array();
        for (int i = 1; i <= 3; ++i)
            before.push_back(reportItem(i, "Ravi Kumar", "Receipt", 60 * i, 60 * i));
        Json after = Json::array({reportItem(1, "Ravi Kumar", "Receipt", 60, 60)});
        if (change != u"delete")
            after.push_back(reportItem(2, "Ravi Kumar", "Receipt", 800, 800));
        after.push_back(reportItem(3, "Ravi Kumar", "Receipt", 180, 180));
        // The first report reply is queued ahead of the standing one, so the first load sees
        // "before" and every later one sees "after".
        m_server->enqueueJson("GET", kReport, report(360, 1000, 3, before));
        m_server->onJson("GET", kReport, report(1100, 1000, 3, after));
        m_server->onJson("GET", kOverview, {{"cashBanks", Json::array()}});
        m_server->onJson("POST", "/api/pos/payments", Json{{"id", 9}, {"voucherNo", "RV-9"}});
        m_server->onJson("PUT", "/api/pos/payments/2", Json{{"id", 2}});
        m_server->onJson("DELETE", "/api/pos/payments/2", Json{{"message", "Deleted"}});
        PageHost host;
        FinanceHomeCallbacks cb;
        // The Receipt tile's callback pushes a blank page, which takes the hub out of view.
        cb.openEntry = [&host](const QString &) { host.push(new QWidget); };
        auto *hub = host.push(new FinanceHomeScreen(api(), financeSession(), cb, m_platform.platform()));
        QTRY_VERIFY(!hub->state()->isLoading() && findButton(hub, QStringLiteral("recent 2")));
        QCOMPARE(findLabel(hub, QStringLiteral("Hero Receipt value"))->text(), QStringLiteral("₹360.00"));
        QVERIFY(hub->findChild<QWidget *>(QStringLiteral("Outflow_higher_today")));
        QCOMPARE(m_server->countTo(kReport), 1);

        if (change == u"receipt") {
            click(findButton(hub, QStringLiteral("Receipt")));
            QCOMPARE(host.router->depth(), 2);
            // The receipt is saved straight through the API while the hub is covered.
            syncWait(api().savePayment(financeSession(), 4, QStringLiteral("customer"), QStringLiteral("receipt"),
                                       QStringLiteral("Cash"), std::nullopt, 740, DateTime(march17()), QString(),
                                       std::nullopt));
            host.router->pop();
        } else {
            click(findButton(hub, QStringLiteral("recent 2")));
            auto *preview = qobject_cast<FinanceVoucherPreviewScreen *>(host.top());
            QVERIFY(preview);
            if (change == u"edit") {
                syncWait(api().updatePayment(2, financeSession(), 4, QStringLiteral("customer"),
                                             QStringLiteral("receipt"), QStringLiteral("Cash"), std::nullopt, 800,
                                             DateTime(march17()), QString()));
                host.router->pop();
            } else {
                preview->menuDeleteAction()->trigger();
                click(OverlayDialog::current(preview)->findChild<QPushButton *>(QStringLiteral("Delete")));
            }
        }
        QTRY_COMPARE(host.top(), static_cast<QWidget *>(hub));
        // Exactly one more report request follows the hub's return.
        QTRY_COMPARE(m_server->countTo(kReport), 2);
        QTRY_COMPARE(findLabel(hub, QStringLiteral("Hero Receipt value"))->text(), QStringLiteral("₹1,100.00"));
        QVERIFY(!hub->findChild<QWidget *>(QStringLiteral("Outflow_higher_today")));
        QCOMPARE(findButton(hub, QStringLiteral("recent 2")) != nullptr, change != u"delete");
        QCOMPARE(hub->currentView()->objectName(), QStringLiteral("financeHubScroll"));
    }

    // A screen reader opens the next recent voucher after the hub loaded again (a voucher deleted
    // from its preview): the interfaces it was given for the former body are gone from Qt's cache,
    // none is left pointing at a widget of it, and the new row's press action opens its voucher.
    // The reader here reads the whole tree and asks for the interfaces around each focus change, as
    // one does, also while the former body goes.
    void hubReloadLeavesNoStaleAccessibleInterface()
    {
        Json before = Json::array();
        for (int i = 1; i <= 3; ++i)
            before.push_back(reportItem(i, "Ravi Kumar", "Receipt", 60 * i, 60 * i));
        m_server->enqueueJson("GET", kReport, report(360, 0, 3, before));
        m_server->onJson("GET", kReport,
                         report(240, 0, 2,
                                Json::array({reportItem(1, "Ravi Kumar", "Receipt", 60, 60),
                                             reportItem(3, "Ravi Kumar", "Receipt", 180, 180)})));
        m_server->onJson("GET", kOverview, {{"cashBanks", Json::array()}});
        m_server->onJson("DELETE", "/api/pos/payments/2", Json{{"message", "Deleted"}});
        // On every focus change, walks up from both the old and the new widget and calls parent()
        // on each ancestor's interface.
        const auto echo = connect(qApp, &QApplication::focusChanged, this, [](QWidget *old, QWidget *now) {
            for (QWidget *w : {old, now}) {
                for (; w; w = w->parentWidget()) {
                    if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w))
                        iface->parent();
                }
            }
        });
        PageHost host;
        auto *hub = host.push(new FinanceHomeScreen(api(), financeSession(), {}, m_platform.platform()));
        QTRY_VERIFY(!hub->state()->isLoading() && findButton(hub, QStringLiteral("recent 2")));
        QList<QAccessible::Id> held;
        // Records the unique id of every interface in the hub's tree, recursively, before the
        // reload.
        std::function<void(QAccessibleInterface *)> read = [&held, &read](QAccessibleInterface *iface) {
            held << QAccessible::uniqueId(iface);
            for (int i = 0; i < iface->childCount(); ++i) {
                if (QAccessibleInterface *child = iface->child(i))
                    read(child);
            }
        };
        read(QAccessible::queryAccessibleInterface(hub));
        QPushButton *second = findButton(hub, QStringLiteral("recent 2"));
        second->setFocus(Qt::TabFocusReason);
        // The press action of voucher 2's card opens its preview, as a tap would.
        QAccessible::queryAccessibleInterface(second)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(host.router->depth(), 2);
        auto *preview = qobject_cast<FinanceVoucherPreviewScreen *>(host.top());
        QVERIFY(preview);
        preview->menuDeleteAction()->trigger();
        click(OverlayDialog::current(preview)->findChild<QPushButton *>(QStringLiteral("Delete")));
        QTRY_COMPARE(host.top(), static_cast<QWidget *>(hub));
        QTRY_COMPARE(m_server->countTo(kReport), 2);
        QTRY_VERIFY(!hub->state()->isLoading() && !findButton(hub, QStringLiteral("recent 2")));
        // Every id held must now be either gone from the cache or still valid.
        for (const QAccessible::Id id : std::as_const(held)) {
            QAccessibleInterface *was = QAccessible::accessibleInterface(id);
            QVERIFY2(!was || was->isValid(), qPrintable(QString::number(id)));
        }
        QCOMPARE(staleAccessibleInterfaces(), QStringList());

        QPushButton *third = findButton(hub, QStringLiteral("recent 3"));
        QVERIFY(third);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(third);
        QVERIFY(iface && iface->isValid());
        QCOMPARE(iface->object(), third);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Ravi Kumar"));
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(host.router->depth(), 2);
        QCOMPARE(qobject_cast<FinanceVoucherPreviewScreen *>(host.top())->state()->data().id, 3);
        // The focus handler is disconnected before the last stale check.
        disconnect(echo);
        QCOMPARE(staleAccessibleInterfaces(), QStringList());
    }

    // ================================ the payment report ================================

    void reportRequests()
    {
        m_server->onJson("GET", kReport, report(0, 0, 0));
        PageHost host;
        // The report's clock is the fixed day in the afternoon; the period runs from the first of
        // that month to that day, 100 rows a page.
        auto *screen = host.push(new FinanceReportScreen(api(), financeSession(), m_platform.platform(),
                                                         QDateTime(QDate(2026, 3, 17), QTime(15, 30))));
        QVERIFY(m_server->waitForRequests(kReport));
        QCOMPARE(
            m_server->lastTo(kReport).query,
            QStringLiteral(
                "companyId=5&branchId=2&from=2026-03-01&to=2026-03-17&partyType=all&txnType=all&mode=all&search&page=1&pageSize=100"));
        QTRY_COMPARE(screen->currentView()->objectName(), QStringLiteral("financeReportBody"));
        QCOMPARE(screen->fromButton()->text(), QStringLiteral("01 Mar 2026"));
        QCOMPARE(screen->toButton()->text(), QStringLiteral("17 Mar 2026"));
        QVERIFY(findLabel(screen, QStringLiteral("noTransactionFound")));

        // Picking a party-type chip sends a new request; the body is awaited before the next chip.
        click(screen->chip(QStringLiteral("Creditor")));
        QTRY_COMPARE(screen->currentView()->objectName(), QStringLiteral("financeReportBody"));
        click(screen->chip(QStringLiteral("Refund")));
        // Three requests so far: the first load, the Creditor chip, and the Refund chip.
        QVERIFY(m_server->waitForRequests(kReport, 3));
        // Both chips' choices travel together in the query.
        QVERIFY(m_server->lastTo(kReport).query.contains(QStringLiteral("&partyType=creditor&txnType=refund&")));
        QTRY_COMPARE(screen->currentView()->objectName(), QStringLiteral("financeReportBody"));
        QVERIFY(screen->chip(QStringLiteral("Refund"))->isChecked());
        QVERIFY(!screen->chip(QStringLiteral("All Type"))->isChecked());
        // A screen reader's check action chooses a chip as a tap does.
        QAccessible::queryAccessibleInterface(screen->chip(QStringLiteral("Receipt")))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(m_server->waitForRequests(kReport, 4));
        QVERIFY(m_server->lastTo(kReport).query.contains(QStringLiteral("&partyType=creditor&txnType=receipt&")));
        QTRY_COMPARE(screen->currentView()->objectName(), QStringLiteral("financeReportBody"));
        QVERIFY(screen->chip(QStringLiteral("Receipt"))->isChecked());
        // Checking one type chip unchecks the one before it.
        QVERIFY(!screen->chip(QStringLiteral("Refund"))->isChecked());

        // A picked start day loads the period from it.
        click(screen->fromButton());
        auto *picker = qobject_cast<DatePickerDialog *>(OverlayDialog::current(screen));
        QVERIFY(picker);
        picker->calendar()->setSelectedDate(QDate(2026, 2, 10));
        click(picker->okButton());
        QVERIFY(m_server->waitForRequests(kReport, 5));
        QVERIFY(m_server->lastTo(kReport).query.contains(QStringLiteral("&from=2026-02-10&to=2026-03-17&")));
        QTRY_COMPARE(screen->fromButton()->text(), QStringLiteral("10 Feb 2026"));
        QTRY_COMPARE(screen->currentView()->objectName(), QStringLiteral("financeReportBody"));

        // Typing searches nothing; Enter does, trimmed.
        QTest::keyClicks(screen->searchField(), QStringLiteral(" ravi "));
        QVERIFY(waitForClientIdle());
        // Still five: typing alone sent nothing.
        QCOMPARE(m_server->countTo(kReport), 5);
        QTest::keyClick(screen->searchField(), Qt::Key_Return);
        QVERIFY(m_server->waitForRequests(kReport, 6));
        QVERIFY(m_server->lastTo(kReport).query.contains(QStringLiteral("&search=ravi&")));
    }

    void reportRows()
    {
        // Item 7 carries a -250 figure and item 8 has no party name.
        Json items =
            Json::array({reportItem(7, "Ravi Kumar", "Receipt", 250, -250), reportItem(8, "", "Payment", 900, 900)});
        m_server->onJson("GET", kReport, report(1000, 900, 2, items, -250));
        m_server->onJson("PUT", QStringLiteral("/api/pos/payments/7"), {{"id", 7}});
        PageHost host;
        auto *screen = host.push(new FinanceReportScreen(api(), financeSession(), m_platform.platform(), march17()));
        QTRY_COMPARE(screen->currentView()->objectName(), QStringLiteral("financeReportBody"));
        // The refund total is shown with its minus sign.
        QCOMPARE(screen->summaryText(QStringLiteral("Refund")), QStringLiteral("-₹250.00"));
        QCOMPARE(screen->model()->rowCount(), 2);
        const FinanceMovement refund = financeReportMovement(screen->model()->at(0));
        // Row 0 reads as a Refund, with its amount shown unsigned and its balance signed.
        QCOMPARE(refund.kind, QStringLiteral("Refund"));
        QCOMPARE(refund.amountText(), QStringLiteral("₹250.00"));
        QCOMPARE(refund.balanceText(), QStringLiteral("Balance -₹250.00"));
        const QString accessible = screen->model()->index(0).data(Qt::AccessibleTextRole).toString();
        QVERIFY2(accessible.contains(QStringLiteral("Refund"))
                     && accessible.contains(QStringLiteral("Balance -₹250.00")),
                 qPrintable(accessible));
        // A row with no party name shows its kind as the title.
        QCOMPARE(financeReportMovement(screen->model()->at(1)).shownTitle(), QStringLiteral("Payment"));

        // A click opens the preview; an edit there loads the report again.
        const QRect rect = screen->list()->visualRect(screen->model()->index(0));
        QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(host.router->depth(), 2);
        auto *preview = qobject_cast<FinanceVoucherPreviewScreen *>(host.top());
        QVERIFY(preview);
        QCOMPARE(preview->state()->data().id, 7);
        const int before = m_server->countTo(kReport);
        FinanceVoucherData edited = preview->state()->data();
        edited.narration = QStringLiteral("corrected");
        // The edit goes through the preview's state, which also asks for the report again.
        QVERIFY(syncWait(preview->state()->update(edited)));
        QVERIFY(m_server->waitForRequests(kReport, before + 1));
    }

    // An edit or a delete made from the report's preview whose reply is lost may have been done:
    // the preview says where to look, and the report it points to reads the books again (the
    // receipt edited from ₹1,234.57 to ₹1,300.00, or deleted, as the server holds it). Back on it,
    // the report shows that without asking again.
    void reportFollowsAnEditOrDeleteWhoseReplyWasLost_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::addColumn<int>("status"); // 0: the connection dropped after the request
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("shown");
        const QString maySave = QStringLiteral("The server did not answer. The voucher may have been saved: check "
                                               "the payment report before saving again.");
        const QString mayDelete = QStringLiteral("The server did not answer. The voucher may have been deleted: "
                                                 "check the payment report before deleting it again.");
        QTest::newRow("edit, dropped connection") << false << 0 << "₹1,300.00" << maySave;
        QTest::newRow("edit, empty 504") << false << 504 << "₹1,300.00" << maySave;
        QTest::newRow("delete, dropped connection") << true << 0 << "₹0.00" << mayDelete;
        QTest::newRow("delete, empty 502") << true << 502 << "₹0.00" << mayDelete;
    }
    void reportFollowsAnEditOrDeleteWhoseReplyWasLost()
    {
        QFETCH(bool, remove);
        QFETCH(int, status);
        QFETCH(QString, total);
        QFETCH(QString, shown);
        const QString path = QStringLiteral("/api/pos/payments/7");
        // The first report shows one receipt of 1234.57; every later report shows what the server
        // holds after the edit or the delete.
        m_server->enqueueJson("GET", kReport,
                              report(1234.57, 0, 1, Json::array({reportItem(7, "Ravi Kumar", "Receipt", 1234.57, 0)})));
        m_server->onJson("GET", kReport,
                         remove ? report(0, 0, 0)
                                : report(1300, 0, 1, Json::array({reportItem(7, "Ravi Kumar", "Receipt", 1300, 0)})));
        StubReply lost{status, QByteArray(), QByteArray(), 0};
        // Status 0 stands for a dropped connection; any other status is answered with an empty
        // body.
        lost.dropConnection = status == 0;
        m_server->on(remove ? "DELETE" : "PUT", path, lost);
        PageHost host;
        auto *screen = host.push(new FinanceReportScreen(api(), financeSession(), m_platform.platform(), march17()));
        QTRY_COMPARE(screen->summaryText(QStringLiteral("Receipt")), QStringLiteral("₹1,234.57"));
        const QRect rect = screen->list()->visualRect(screen->model()->index(0));
        QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {}, rect.center());
        auto *preview = qobject_cast<FinanceVoucherPreviewScreen *>(host.top());
        QVERIFY(preview);
        QSignalSpy failures(preview->state(), &FinanceVoucherPreviewScreenState::failed);
        if (remove) {
            QVERIFY(!syncWait(preview->state()->remove()));
        } else {
            FinanceVoucherData edited = preview->state()->data();
            edited.amount = 1300;
            QVERIFY(!syncWait(preview->state()->update(edited)));
        }
        // A single failure signal carries the "may have been" text for the action tried.
        QCOMPARE(failures.size(), 1);
        QCOMPARE(failures.at(0).at(0).toString(), shown);
        // One write only: the preview does not retry on its own.
        QCOMPARE(m_server->countTo(path), 1);
        // The lost reply makes the report ask again while the preview is still on top.
        QVERIFY(m_server->waitForRequests(kReport, 2));
        QVERIFY(waitForClientIdle());
        QCOMPARE(host.top(), preview);

        host.router->pop();
        QCOMPARE(host.top(), screen);
        QTRY_COMPARE(screen->summaryText(QStringLiteral("Receipt")), total);
        QVERIFY(waitForClientIdle());
        // Back on the report, the reloaded totals show without a third request.
        QCOMPARE(m_server->countTo(kReport), 2);
    }

    void reportFailureRetry()
    {
        m_server->enqueueJson("GET", kReport, {{"message", "Report down"}}, 500);
        m_server->onJson("GET", kReport, report(0, 0, 0));
        PageHost host;
        auto *screen = host.push(new FinanceReportScreen(api(), financeSession(), m_platform.platform(), march17()));
        QTRY_VERIFY(qobject_cast<ErrorView *>(screen->currentView()));
        auto *error = static_cast<ErrorView *>(screen->currentView());
        QCOMPARE(error->text(), QStringLiteral("Report down"));
        QCOMPARE(error->retryButton()->accessibleName(), QStringLiteral("Retry"));
        click(error->retryButton());
        QTRY_COMPARE(screen->currentView()->objectName(), QStringLiteral("financeReportBody"));
    }

    // ================================ leaving an entry ================================

    // A voucher on its way to the server holds the entry: Esc and the back arrow neither leave
    // nor ask whether to drop it. One write goes out, and the entry closes as saved.
    void anEntryHoldsWhileItsSaveRuns_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("receipt") << "receipt";
        QTest::newRow("payment") << "payment";
    }
    void anEntryHoldsWhileItsSaveRuns()
    {
        QFETCH(QString, mode);
        serveEntry();
        // The save reply is held back, so the test can press keys while the save runs.
        m_server->onJson("POST", kPayments, {{"id", 42}, {"message", "Saved"}}, 200, 800);
        PageHost host;
        QWidget *below = host.push(new QWidget);
        FinanceEntryScreen *screen = openEntry(host, mode);
        QVERIFY(!screen->state()->parties().isEmpty());
        syncWait(screen->state()->selectParty(screen->state()->parties().first()));
        // Selecting all first makes the typed 500 replace the prefilled amount.
        screen->amountField()->selectAll();
        QTest::keyClicks(screen->amountField(), QStringLiteral("500"));
        click(screen->saveButton());
        QVERIFY(screen->state()->isSaving());

        // Esc goes to the router, and then the back arrow is clicked, both while the save is
        // running.
        QTest::keyClick(host.router, Qt::Key_Escape);
        click(screen->backButton());
        QCOMPARE(host.top(), static_cast<QWidget *>(screen));
        QVERIFY(!OverlayDialog::current(screen));

        // Once the save ends, the entry closes to the page below, with no dialog left open.
        QTRY_COMPARE(host.top(), below);
        QVERIFY(!OverlayDialog::current(below));
        QVERIFY(waitForClientIdle());
        QCOMPARE(m_server->countTo(kPayments, "POST"), 1);
        // The one body sent carries the typed 500.
        QCOMPARE(FakePosServer::bodyJson(m_server->lastTo(kPayments, "POST"))["amount"], Json(500.0));
    }
};

QTEST_MAIN(TestFinanceScreens)
#include "tst_finance_screens.moc"
