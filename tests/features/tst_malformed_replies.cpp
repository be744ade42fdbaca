/*
 * Drives several report screens and the billing screen's product search against a fake server
 * whose replies are malformed, or whose figures lie outside the range the client counts, and
 * checks the texts each screen then shows. Each helper builds one screen with fake platform
 * services, a memory preference store and a fixed clock. It shows the screen, waits until the
 * screen's state reports the failure, then gathers the visible label texts and the current snack
 * bar through shownTexts. The data-driven slots pair each screen with one reply and the exact
 * message expected; shownAfterFailure also waits for a visible Retry or Reload button. Two further
 * slots check that 64-bit ids near 2^62 keep the receipt entry working, and that a sale return
 * whose figures are out of range leaves the cart empty.
 */
#include "core/models/json_read.h"
#include "core/platform/preference_store.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/accounting/accounting_reports_screen.h"
#include "features/finance/cash_bank_book_screen.h"
#include "features/finance/daily_closing_screen.h"
#include "features/finance/finance_entry_screen.h"
#include "features/finance/finance_screen.h"
#include "features/gst_report/gst_report_screen.h"
#include "features/profit_loss/profit_loss_report_screen.h"
#include "features/sale_detail/sale_detail_screen.h"
#include "features/sale_report/sale_report_screen.h"
#include "finance_voucher_fixtures.h"
#include "pos_test_support.h"
#include "report_fixtures.h"
#include "shared/widgets/snack_bar.h"
#include "sync_wait.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

// A reply that is not what a screen's load expects (a proxy's page, a reply cut short, a number
// sent as text), read as the user reads it: the texts the screen shows once the load has failed.
// Each is in the client's own words; no screen shows the kind of the failure ("FormatException",
// "TypeError") in front of them.

namespace {

// Every screen here reads its period from this fixed clock, not from the system time, so each run
// asks for the same dates and shows the same texts.
const QDateTime kNow(QDate(2025, 4, 17), QTime(10, 30));

// Every text shown on the page: its visible labels and the snack bar over it.
QStringList shownTexts(QWidget *page)
{
    // A label counts only when it is visible relative to the page and has text, so a hidden error
    // view or empty view left in the widget tree adds nothing. The list keeps findChildren's
    // order, so callers test whether a text is present, never where it is.
    QStringList out;
    for (const QLabel *label : page->findChildren<QLabel *>()) {
        if (label->isVisibleTo(page) && !label->text().isEmpty())
            out << label->text();
    }
    // When a snack bar is current for the page, its text is added last, so a failure told only in
    // the bar is still caught.
    if (const SnackBar *bar = SnackBar::current(page))
        out << bar->text();
    return out;
}

// One of the screens whose loads the table feeds, opened against the server and left once its
// load has failed; gives what it shows.
using Screen = std::function<QStringList(FakePosServer &)>;

// Builds the cash/bank book with no account chosen (std::nullopt) and shows it at a fixed size so
// its labels lay out. It reads the texts only after the report's error is set. The fakes and the
// store live only for this call, so the texts are taken while the screen still exists.
QStringList cashBankBook(FakePosServer &server)
{
    FakePlatform fakes;
    MemoryPreferenceStore store;
    CashBankBookScreen screen(
        PosApi(server.baseUrl()), reportfixtures::books(), std::nullopt, fakes.platform(), [] { return kNow; }, &store);
    screen.resize(900, 900);
    screen.show();
    // On failure QTRY_VERIFY returns from the function it sits in, and a function that returns a
    // list cannot hold it. The void lambda, called at once, gives it a function to leave. It keeps
    // processing events until the error is set or the macro's timeout ends.
    [&] { QTRY_VERIFY(screen.state()->report()->error()); }();
    return shownTexts(&screen);
}

QStringList accountingOverview(FakePosServer &server)
{
    FakePlatform fakes;
    MemoryPreferenceStore store;
    AccountingReportsScreen screen(
        PosApi(server.baseUrl()), reportfixtures::books(), QStringLiteral("trial"), AccountingReportsCallbacks{},
        fakes.platform(), [] { return kNow; }, &store);
    screen.resize(900, 900);
    screen.show();
    // The accounting screen keeps its error on its state directly, not on a report object as the
    // two books do, so the wait reads state()->error().
    [&] { QTRY_VERIFY(screen.state()->error()); }();
    return shownTexts(&screen);
}

QStringList gstReport(FakePosServer &server)
{
    FakePlatform fakes;
    MemoryPreferenceStore store;
    GstReportScreen screen(
        PosApi(server.baseUrl()), reportfixtures::books(), [](qint64) {}, {}, fakes.platform(), [] { return kNow; },
        &store);
    screen.resize(900, 900);
    screen.show();
    [&] { QTRY_VERIFY(screen.state()->error()); }();
    return shownTexts(&screen);
}

QStringList saleReport(FakePosServer &server)
{
    FakePlatform fakes;
    // The sale report takes no preference store. The do-nothing lambdas fill its callback
    // parameters, and nothing in these tests triggers them.
    SaleReportScreen screen(
        PosApi(server.baseUrl()), reportfixtures::books(), fakes.platform(), QStringLiteral("Sale Report"),
        QStringLiteral("all"), [](qint64) {}, [](const GstReportRequest &) {}, [] { return kNow; });
    screen.resize(900, 800);
    screen.show();
    [&] { QTRY_VERIFY(screen.state()->report()->error()); }();
    return shownTexts(&screen);
}

// The billing screen's product search: the lookups load as usual, then a search gets the reply.
QStringList productSearch(const StubReply &reply)
{
    postest::PosFixture f;
    f.openReady();
    // The fixture is opened and made ready first, and only then is the products path pointed at
    // the reply under test. The loads that open the screen therefore get the fixture's usual
    // replies, and only the search meets the malformed one.
    f.server.on("GET", postest::productsPath, reply);
    QLineEdit *field = f.products()->searchField();
    field->setFocus();
    // Typing a word and pressing Return starts the search from the keyboard, as a cashier would.
    QTest::keyClicks(field, QStringLiteral("rice"));
    QTest::keyClick(field, Qt::Key_Return);
    // Waits for both the error and the end of searching, so the texts are read once the screen has
    // settled and no running search can still change them.
    [&] { QTRY_VERIFY(f.state()->searchError() && !f.state()->searching()); }();
    return shownTexts(f.screen);
}

// A screen of the figure tables below, opened on a server that answers every request alike.
std::unique_ptr<QWidget> openScreen(const QString &name, FakePosServer &server, FakePlatform &fakes,
                                    MemoryPreferenceStore &store)
{
    // Each name in kFigureScreens selects one screen and its constructor arguments. Any name not
    // matched below, "cash/bank book" included, falls through to the cash/bank book at the end.
    const PosApi api(server.baseUrl());
    const Session books = reportfixtures::books();
    const auto clock = [] { return kNow; };
    if (name == u"finance home")
        return std::make_unique<FinanceHomeScreen>(api, financeSession(), FinanceHomeCallbacks{}, fakes.platform());
    // Opens sale 42, the id that storedSale writes.
    if (name == u"sale detail")
        return std::make_unique<SaleDetailScreen>(
            api, books, 42, SaleDetailScreen::BranchSettingsSaved{}, [](const GstReportRequest &) {}, fakes.platform());
    // mid(11) drops the 11 characters of "accounting ", so the rest ("daybook", "trial", "profit"
    // or "balance") is passed to the screen as its view.
    if (name.startsWith(u"accounting "))
        return std::make_unique<AccountingReportsScreen>(api, books, name.mid(11), AccountingReportsCallbacks{},
                                                         fakes.platform(), clock, &store);
    if (name == u"daily closing")
        return std::make_unique<DailyClosingScreen>(api, books, fakes.platform(), clock);
    // Both P&L names open the same screen; only "bill-wise P&L" selects bill mode, and the other
    // selects item mode.
    if (name == u"item-wise P&L" || name == u"bill-wise P&L")
        return std::make_unique<ProfitLossReportScreen>(api, books,
                                                        name == u"bill-wise P&L" ? ProfitLossReportMode::bill
                                                                                 : ProfitLossReportMode::item,
                                                        fakes.platform(), clock);
    if (name == u"sale report")
        return std::make_unique<SaleReportScreen>(
            api, books, fakes.platform(), QStringLiteral("Sale Report"), QStringLiteral("all"), [](qint64) {},
            [](const GstReportRequest &) {}, clock);
    if (name == u"GST report")
        return std::make_unique<GstReportScreen>(
            api, books, [](qint64) {}, routeargs::GstReportArgs{}, fakes.platform(), clock, &store);
    return std::make_unique<CashBankBookScreen>(api, books, std::nullopt, fakes.platform(), clock, &store);
}

// Opens the screen and gives what it shows once its load has failed: the texts, and the button of
// its error view ("Retry", or "Reload" on a report or book that reloads everything) once in sight.
QStringList shownAfterFailure(const QString &name, FakePosServer &server)
{
    // The fakes and the store are locals declared before the screen. The screen is therefore
    // destroyed first on return and never outlives the platform and store it was given.
    FakePlatform fakes;
    MemoryPreferenceStore store;
    const std::unique_ptr<QWidget> screen = openScreen(name, server, fakes, store);
    screen->resize(900, 900);
    screen->show();
    // Gives the object name of a visible button named "Retry" or "Reload", or an empty string
    // while no such button is in sight.
    const auto retryInSight = [&]() -> QString {
        for (const QPushButton *b : screen->findChildren<QPushButton *>()) {
            const QString name = b->objectName();
            if ((name == u"Retry" || name == u"Reload") && b->isVisibleTo(screen.get()))
                return name;
        }
        return {};
    };
    // Waits until the error view's button shows. On timeout the failure message lists every shown
    // text joined by " | ", which tells what the screen showed instead.
    [&] { QTRY_VERIFY2(!retryInSight().isEmpty(), qPrintable(shownTexts(screen.get()).join(u" | "))); }();
    // The button's name is appended to the texts, so a caller can check for "Retry" or "Reload"
    // with the same contains() it uses for messages.
    return shownTexts(screen.get()) << retryInSight();
}

// Twelve names, each opened by openScreen; figureBeyondTheRange runs three rows per name, 36 rows
// in all.
const QStringList kFigureScreens{QStringLiteral("finance home"),       QStringLiteral("sale detail"),
                                 QStringLiteral("accounting daybook"), QStringLiteral("accounting trial"),
                                 QStringLiteral("accounting profit"),  QStringLiteral("accounting balance"),
                                 QStringLiteral("daily closing"),      QStringLiteral("item-wise P&L"),
                                 QStringLiteral("bill-wise P&L"),      QStringLiteral("GST report"),
                                 QStringLiteral("sale report"),        QStringLiteral("cash/bank book")};

// A reply every screen of the table reads as its own: each figure it reads is the given number,
// written as the server writes it.
QByteArray everyFigureAs(const QByteArray &number)
{
    // Builds one JSON object that sets all 30 figure keys these screens read to the same number.
    // The number is pasted in as raw bytes and never parsed, so a value such as 90071992547409.93
    // reaches the client with exactly the digits written. For "5" the body is
    // {"totalReceipt":5,...,"discount":5}.
    QByteArray body("{");
    for (const char *key :
         {"totalReceipt",  "totalRefund",  "totalPayment", "totalDebit",   "totalCredit", "netProfit",
          "assetTotal",    "cashOpening",  "cashIn",       "cashOut",      "cashClosing", "totalOpening",
          "totalIn",       "totalOut",     "totalClosing", "totalTaxable", "totalSale",   "totalAmount",
          "totalSales",    "totalCost",    "totalProfit",  "totalLoss",    "totalQty",    "totalFinalSale",
          "netProfitLoss", "productTotal", "gstTotal",     "grandTotal",   "dueAmount",   "discount"})
        body += '"' + QByteArray(key) + "\":" + number + ',';
    // Drops the comma after the last pair so that the object closes as valid JSON.
    body.chop(1);
    return body + '}';
}

// A stored sale of one line whose figures are each given.
Json storedSale(double grandTotal, const Json &payments)
{
    // The one line is 2 × 100.0 = 200.0 plus 18% GST of 36.0 (18.0 CGST and 18.0 SGST), so a grand
    // total of 236.0 agrees with its items. Callers change the total or the payments to push one
    // figure or sum out of range.
    return Json{{"saleId", 42},
                {"billNo", "S-42"},
                {"billDate", "2025-04-05T10:00:00"},
                {"voucherType", "sale"},
                {"customerName", "Ravi Traders"},
                {"customerId", 7},
                {"productTotal", 200.0},
                {"gstTotal", 36.0},
                {"grandTotal", grandTotal},
                {"items",
                 Json::array({Json{{"productId", 12},
                                   {"productName", "Soap Bar"},
                                   {"unit", "PCS"},
                                   {"quantity", 2},
                                   {"rate", 100.0},
                                   {"amount", 200.0},
                                   {"gstRate", 18},
                                   {"gstAmount", 36.0},
                                   {"cgstAmount", 18.0},
                                   {"sgstAmount", 18.0},
                                   {"igstAmount", 0.0}}})},
                {"payments", payments}};
}

} // namespace

Q_DECLARE_METATYPE(Screen)

class TestMalformedReplies : public QObject
{
    Q_OBJECT

private slots:
    void shownInTheClientsWords_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");

        const QByteArray json("application/json");
        const QByteArray page("<html><body><h1>502 Bad Gateway</h1></body></html>");
        const QString notJson = QStringLiteral("The server's reply is not JSON (it starts with '<').");
        const QString cutShort = QStringLiteral("The server's reply is cut short.");
        const QString numberAsText =
            QStringLiteral("The server's reply could not be read (expected number, got text).");
        // A number every report reads, sent as text; the product search reads a list of products.
        const QByteArray reportWithText(R"({"totalIn":"12.5","totalDebit":"12.5","totalAmount":"12.5",)"
                                        R"("totalTaxable":"12.5","totalSale":"12.5"})");
        const QByteArray productWithText(R"([{"id":1,"name":"Rice","rate":"12.5"}])");
        // Each of the five screens gets the same five failures: a proxy's HTML page with 502, the
        // same page with 200 and no content type, a body cut off mid-structure, a number sent as a
        // string, and bytes that are not valid UTF-8. That makes 25 rows.
        for (const char *screen :
             {"cash/bank book", "accounting overview", "GST report", "sale report", "product search"}) {
            const bool search = QByteArray(screen) == "product search";
            // The product search shows its failure after "Search failed: ", so its expected texts
            // carry that prefix; the report screens show the message bare.
            const QString prefix = search ? QStringLiteral("Search failed: ") : QString();
            QTest::addRow("%s: proxy page", screen)
                << screen << 502 << QByteArray("text/html") << page << prefix + notJson;
            // Status 200 and no content type: the client must still see the HTML and report it as
            // not JSON, whatever the status says.
            QTest::addRow("%s: page with success", screen) << screen << 200 << QByteArray() << page << prefix + notJson;
            // Each body stops inside an unfinished structure, a list for the search and an object
            // for the reports, so it ends before the JSON is complete.
            QTest::addRow("%s: cut short", screen)
                << screen << 200 << json << (search ? QByteArray(R"([{"id":1,)") : QByteArray(R"({"items":[)"))
                << prefix + cutShort;
            QTest::addRow("%s: number as text", screen)
                << screen << 200 << json << (search ? productWithText : reportWithText) << prefix + numberAsText;
            QTest::addRow("%s: not UTF-8", screen)
                << screen << 200 << QByteArray("application/json; charset=utf-8")
                << QByteArray(search ? "[{\"name\":\"\xC3\x28\"}]" : "{\"items\":\"\xC3\x28\"}")
                << prefix + QStringLiteral("The server's reply is not valid UTF-8 text.");
        }
    }
    void shownInTheClientsWords()
    {
        QFETCH(QString, screen);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        const StubReply reply{status, contentType, body, 0};
        QStringList texts;
        // The product search builds its own fixture and server, so it takes the reply itself. The
        // report screens share a server whose wildcard route answers every GET under /api/pos/
        // with the reply.
        if (screen == u"product search") {
            texts = productSearch(reply);
        } else {
            FakePosServer server;
            server.on("GET", QStringLiteral("/api/pos/*"), reply);
            if (screen == u"cash/bank book")
                texts = cashBankBook(server);
            else if (screen == u"accounting overview")
                texts = accountingOverview(server);
            else if (screen == u"GST report")
                texts = gstReport(server);
            else
                texts = saleReport(server);
        }
        // The expected message must be one of the shown texts; on failure all the texts are
        // printed, joined by " | ".
        QVERIFY2(texts.contains(shown), qPrintable(texts.join(u" | ")));
        // No shown text may name an exception or error type, whatever else the screen shows.
        for (const QString &text : std::as_const(texts)) {
            QVERIFY2(!text.contains(u"Exception") && !text.contains(u"TypeError"), qPrintable(text));
        }
    }

    // A figure beyond what the client counts to the paisa (₹9,00,71,99,25,47,409.92) is no shop's:
    // the screen that reads it says so in words, with "Retry", and never ends the client.
    void figureBeyondTheRange_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QByteArray>("figure");
        for (const QString &screen : kFigureScreens) {
            // Three values per screen: 1e14 rupees, far past the range; 90071992547409.93, one
            // paisa past the largest figure named in the comment above; and the same value below
            // 0. That largest figure is 9007199254740992 paise, which is 2^53.
            QTest::addRow("%s: 1e14 rupees", qPrintable(screen)) << screen << QByteArray("100000000000000.00");
            QTest::addRow("%s: a paisa past the range", qPrintable(screen))
                << screen << QByteArray("90071992547409.93");
            QTest::addRow("%s: a paisa past, below 0", qPrintable(screen))
                << screen << QByteArray("-90071992547409.93");
        }
    }
    void figureBeyondTheRange()
    {
        QFETCH(QString, screen);
        QFETCH(QByteArray, figure);
        FakePosServer server;
        // Every GET under /api/pos/ gets the same body, so whichever figure a screen reads first
        // is already out of range.
        server.on("GET", QStringLiteral("/api/pos/*"),
                  StubReply{200, QByteArray("application/json"), everyFigureAs(figure), 0});
        const QStringList texts = shownAfterFailure(screen, server);
        // jsonread::numberTooLargeText() is the message for a single figure read past the range.
        // It differs from the AmountRangeError text that sumBeyondTheRange expects for a sum.
        QVERIFY2(texts.contains(jsonread::numberTooLargeText()), qPrintable(texts.join(u" | ")));
    }

    // Figures each within the range whose sum on the screen is not: told in words, with "Retry".
    void sumBeyondTheRange_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QByteArray>("body");
        // ₹60 lakh crore twice.
        const Json big = 6e13;
        QTest::newRow("finance home: two cash accounts")
            << "finance home"
            << QByteArray::fromStdString(
                   Json{{"totalReceipt", 100.0},
                        {"cashBanks",
                         Json::array({Json{{"accountName", "Cash"}, {"scope", "cash"}, {"closingBalance", big}},
                                      Json{{"accountName", "Cash 2"}, {"scope", "cash"}, {"closingBalance", big}}})}}
                       .dump());
        // 6e13 received less -6e13 paid is 6e13 + 6e13 = 1.2e14, the same overflow reached by
        // subtraction.
        QTest::newRow("finance home: receipts less payments")
            << "finance home" << QByteArray::fromStdString(Json{{"totalReceipt", big}, {"totalPayment", -6e13}}.dump());
        QTest::newRow("sale detail: two payments")
            << "sale detail"
            << QByteArray::fromStdString(storedSale(236.0,
                                                    Json::array({Json{{"mode", "Cash"}, {"amount", big}},
                                                                 Json{{"mode", "Cash"}, {"amount", big}}}))
                                             .dump());
        // Payments of 6e13 less a grand total of -6e13 give 1.2e14, so the difference between what
        // was paid and the total lies past the range.
        QTest::newRow("sale detail: payments less a total below 0")
            << "sale detail"
            << QByteArray::fromStdString(
                   storedSale(-6e13, Json::array({Json{{"mode", "UPI"}, {"amount", big}}})).dump());
        // One bill whose bill discount and less amount are each 6e13; together they make 1.2e14.
        const Json bill{{"billNo", "S-1"}, {"billDiscount", big}, {"lessAmount", big}};
        QTest::newRow("bill-wise P&L: discounts")
            << "bill-wise P&L" << QByteArray::fromStdString(Json{{"items", Json::array({bill})}}.dump());
    }
    void sumBeyondTheRange()
    {
        QFETCH(QString, screen);
        QFETCH(QByteArray, body);
        FakePosServer server;
        server.on("GET", QStringLiteral("/api/pos/*"), StubReply{200, QByteArray("application/json"), body, 0});
        const QStringList texts = shownAfterFailure(screen, server);
        // The sum's failure is told with AmountRangeError's text. shownAfterFailure has already
        // waited for the Retry or Reload button.
        QVERIFY2(texts.contains(AmountRangeError().text()), qPrintable(texts.join(u" | ")));
    }

    // Ids are 64-bit whole numbers: a party, its balance and its open bills named by ids near 2^62
    // give the receipt entry its due card and bills, with no word of a number too large.
    void largeIdsKeepTheReceiptEntryWorking()
    {
        FakePosServer server;
        // 4611686018427387905 is 2^62 + 1. Doubles near 2^62 are 1024 apart, so this id cannot
        // pass through a double unchanged; it would become 2^62, and the balance route below,
        // built from the exact digits, would no longer match.
        const QByteArray partyId("4611686018427387905");
        // The lookups body is written by hand so that the ids reach the client as exact digits:
        // one customer and one bank, each with an id above 2^53.
        server.on("GET", QStringLiteral("/api/pos/lookups"),
                  StubReply{200, "application/json",
                            R"({"customers":[{"id":)" + partyId
                                + R"(,"name":"Ravi Kumar"}],"priceLists":[],"banks":[{"id":4611686018427387999,)"
                                  R"("name":"HDFC Bank"}]})",
                            0});
        // The receipt entry also reads the cash/bank book; one closing figure is enough for that
        // load to succeed.
        server.onJson("GET", QStringLiteral("/api/pos/cash-bank/book"), Json{{"cashClosing", 8000}});
        // The balance route holds the party id as text, so only a request that carries the exact
        // 64-bit id gets this reply.
        server.on("GET",
                  QStringLiteral("/api/pos/customers/") + QString::fromLatin1(partyId) + QStringLiteral("/balance"),
                  StubReply{200, "application/json",
                            R"({"customerId":)" + partyId
                                + R"(,"openingBalance":0,"totalSales":1550.5,"totalReturns":0,)"
                                  R"("totalCreditNotes":0,"totalReceipts":0,"netBalance":1550.5})",
                            0});
        // One open bill due 1550.5, carrying the same large id as the bank.
        server.on("GET", QStringLiteral("/api/pos/payments/open-bills"),
                  StubReply{200, "application/json",
                            R"([{"id":4611686018427387999,"billNo":"S-31","dueAmount":1550.5}])", 0});
        FakePlatform fakes;
        FinanceEntryScreen screen(PosApi(server.baseUrl()), financeSession(), QStringLiteral("receipt"),
                                  fakes.platform(), QDateTime(QDate(2026, 3, 17), QTime(0, 0)));
        screen.resize(900, 760);
        screen.show();
        QTRY_VERIFY(!screen.state()->isLoading());
        QCOMPARE(screen.state()->parties().size(), 1);
        const LookupItem party = screen.state()->parties().first();
        QCOMPARE(party.id, partyId.toLongLong());
        // Selecting the party fetches its balance and its open bills; syncWait blocks until that
        // finishes, so the checks below see both.
        syncWait(screen.state()->selectParty(party));

        QVERIFY(screen.state()->balance());
        QCOMPARE(screen.state()->openBills().size(), 1);
        QCOMPARE(screen.state()->openBills().first().id, 4611686018427387999);
        // Lets the screen update its labels after the state change, so the due card is drawn
        // before the texts are read.
        QCoreApplication::processEvents();
        const QStringList texts = shownTexts(&screen);
        // The due of 1550.5 shows as ₹1,550.50, and the card counts the one open bill.
        QVERIFY2(texts.contains(QStringLiteral("₹1,550.50")), qPrintable(texts.join(u" | ")));
        QVERIFY2(texts.contains(QStringLiteral("Due for 1 Bill")), qPrintable(texts.join(u" | ")));
        // No label may carry the too-large wording: every id here is above 2^53 and must still be
        // accepted.
        for (const QString &text : texts)
            QVERIFY2(!text.contains(u"too large"), qPrintable(text));
    }

    // A return opened from a bill whose figures cannot be counted is told, and the form stays empty.
    void returnOfABillBeyondTheRange_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        Json due = storedSale(236.0, Json::array());
        // A due of 1e14 is a single figure past the range, so it gets the too-large text. The
        // second row stays within range for each figure and fails on the sum 6e13 + 6e13.
        due["dueAmount"] = 1e14;
        QTest::newRow("a due of 1e14 rupees")
            << QByteArray::fromStdString(due.dump()) << jsonread::numberTooLargeText();
        QTest::newRow("two payments of ₹60 lakh crore") << QByteArray::fromStdString(
            storedSale(236.0,
                       Json::array({Json{{"mode", "Cash"}, {"amount", 6e13}}, Json{{"mode", "UPI"}, {"amount", 6e13}}}))
                .dump()) << AmountRangeError().text();
    }
    void returnOfABillBeyondTheRange()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        postest::PosFixture f;
        // The return loads sale 42, so its GET gets the body under test.
        f.server.on("GET", QStringLiteral("/api/pos/sales/42"),
                    StubReply{200, QByteArray("application/json"), body, 0});
        // Opens the billing screen as a sale return of sale 42, which loads that sale to fill the
        // form.
        PosScreen *pos = f.open({.returnSaleId = 42, .voucherType = QStringLiteral("salereturn")});
        // The failure is told in the snack bar, after the prefix "Return load failed: ".
        QTRY_COMPARE(f.snackText(), QStringLiteral("Return load failed: ") + shown);
        // After the failure nothing of the bill is taken in: the cart holds no line and no sale
        // counts as loaded.
        QVERIFY(pos->state()->cart().isEmpty());
        QVERIFY(!pos->state()->loadedSale());
    }
};

QTEST_MAIN(TestMalformedReplies)
#include "tst_malformed_replies.moc"
