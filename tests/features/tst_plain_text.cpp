/*
 * Checks that names, notes and other text from server replies are shown as written and never drawn
 * as Qt rich text. serveHostileNames makes a fake server answer every endpoint the screens load
 * with three markup strings in place of names. Each test opens a screen, waits until its loading
 * views are hidden and text from the reply is shown, then readLabels scans every visible label,
 * tooltip and item-view cell in the window. QVERIFY_SHOWN_AS_WRITTEN fails on any problem found,
 * and also when no copy of a marker was shown at all, so a screen that drew nothing from the reply
 * cannot pass. checkFindsMarkup first runs the scan on a label built to fail, which shows the scan
 * catches both kinds of fault.
 */
#include "app/app_routes.h"
#include "app/app_test_support.h"
#include "core/utils/plain_text.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/ledger/due_detail_sheet.h"
#include "features/ledger/party_statement_screen.h"
#include "features/pos_test_support.h"
#include "nav/router.h"
#include "print_screens_support.h"
#include "report_fixtures.h"
#include "shared/widgets/loading_view.h"
#include "shared/widgets/plain_label.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <QtTest>

// Names, notes and addresses come from the server (and from other users through it). Each is
// shown as written: markup in a name is never drawn bold, huge, or as a picture of a local file.
namespace {

// The 72px font size matches the height threshold in readLabels, so a label that applies this span
// is caught by its height.
const std::string kHuge = "<span style='font-size:72px'>PAID</span>";
const std::string kBold = "<b>Bold</b>";
const std::string kImage = "<img src=file:///etc/hostname>";
// How each starts: what is left of a name cut to its label's width still holds one of these.
const QStringList kMarkers = {QStringLiteral("<span style='font-size:72px'>"), QStringLiteral("<b>Bold"),
                              QStringLiteral("<img src=file:")};

// Matches prefixes rather than whole strings, so cut text still counts: "<b>Bold</b>" elided to
// "<b>Bold…" still contains the "<b>Bold" prefix.
bool hasMarker(const QString &text)
{
    for (const QString &m : kMarkers)
        if (text.contains(m))
            return true;
    return false;
}

// Follows QLabel's own choice: RichText is always drawn as markup, and AutoText only when
// Qt::mightBeRichText guesses markup. PlainText gives false.
bool drawnAsMarkup(const QLabel *label)
{
    return label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// Builds a message such as `QLabel "title": <b>Bold</b>` from the class name, the object name
// (empty when unset) and the text.
QString describe(const QWidget *w, const QString &text)
{
    return QStringLiteral("%1 \"%2\": %3")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text);
}

// What a window shows of the hostile names: the labels (and tooltips) that would draw one as
// markup, or grow to the 72 px of its span, are problems; `literal` counts the labels and list
// cells that show one as written.
struct Reading
{
    // One message per fault found; an empty list means the window passed.
    QStringList problems;
    // Counts places where a marker is visible as literal characters, which proves text from the
    // reply reached the screen.
    int literal = 0;
};

// Starts from widget->window(), so scanning one page also scans every other widget in its
// top-level window.
Reading readLabels(QWidget *widget)
{
    Reading r;
    QWidget *window = widget->window();
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // Hidden labels are skipped, because their text never reaches the screen.
        if (!label->isVisible())
            continue;
        const QString raw = label->text();
        const bool markup = drawnAsMarkup(label);
        if (markup && hasMarker(raw))
            r.problems << QStringLiteral("drawn as markup: ") + describe(label, raw);
        // `shown` is what a reader sees. For kHuge drawn as markup the HTML reduces to "PAID",
        // which holds no marker, so that label does not add to `literal`.
        const QString shown = markup ? QTextDocumentFragment::fromHtml(raw).toPlainText() : raw;
        // Labels with a marker in neither raw nor shown text are skipped. Labels whose raw text
        // holds a marker still go on to the height check, even when markup hid it.
        if (hasMarker(shown))
            ++r.literal;
        else if (!hasMarker(raw))
            continue;
        // A wrapping label is measured at its current width, so a long name broken over lines is
        // judged at the height it really takes.
        const int height =
            label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        // 72 px matches kHuge's span. A one-line label in the normal font stays well below it, so
        // reaching 72 means the span was applied or the text wrapped far beyond normal.
        if (height >= 72)
            r.problems << QStringLiteral("%1 px high: ").arg(height) + describe(label, raw);
    }
    // A tooltip is a problem only when it holds a marker literally and would also be parsed as
    // markup. A tip made by plainToolTip escapes the marker, so it passes.
    const auto tipProblem = [](const QString &tip) { return hasMarker(tip) && Qt::mightBeRichText(tip); };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        if (tipProblem(w->toolTip()))
            r.problems << QStringLiteral("tooltip drawn as markup: ") + describe(w, w->toolTip());
        auto *view = qobject_cast<QAbstractItemView *>(w);
        // Header views are item views too, but they are skipped, along with views that have no
        // model.
        if (!view || !view->model() || qobject_cast<QHeaderView *>(view))
            continue;
        const QAbstractItemModel *model = view->model();
        // Reads at most the first 20 rows under the root index, across every column.
        for (int row = 0; row < qMin(model->rowCount(view->rootIndex()), 20); ++row) {
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                const QModelIndex index = model->index(row, column, view->rootIndex());
                const QString tip = index.data(Qt::ToolTipRole).toString();
                if (tipProblem(tip))
                    r.problems << QStringLiteral("row tooltip drawn as markup: ") + describe(view, tip);
                // A list paints its rows' texts as they are.
                if (hasMarker(index.data(Qt::DisplayRole).toString()))
                    ++r.literal;
            }
        }
    }
    return r;
}

// A macro rather than a function: QVERIFY2 returns from the function it sits in, so it must expand
// inside the test function itself. The do-while lets it be used as a single statement.
#define QVERIFY_SHOWN_AS_WRITTEN(widget)                                                                               \
    do {                                                                                                               \
        const Reading reading_ = readLabels(widget);                                                                   \
        QVERIFY2(reading_.problems.isEmpty(), qPrintable(QStringLiteral("\n") + reading_.problems.join(u'\n')));       \
        QVERIFY2(reading_.literal > 0, "nothing shows a name from the server");                                        \
    } while (false)

// An admin session whose company, branch and user names are the three markups, so headers and
// menus that show the signed-in names are checked too.
Session hostileSession()
{
    Session s = apptest::admin();
    s.companyName = QString::fromStdString(kImage);
    s.branchName = QString::fromStdString(kBold);
    s.userName = QString::fromStdString(kHuge);
    // The first entry of the branch list gets the same markup name, so anything that reads names
    // from the list sees markup as well.
    s.branches.first().branchName = s.branchName;
    return s;
}

// The dues list reply. Party id 7 is the id the vouchers route and the dueDetail test ask for.
Json duesPage()
{
    const Json party{{"partyId", 7},         {"partyName", kHuge},     {"partyType", "Customer"}, {"groupName", kBold},
                     {"mobile", "98450"},    {"openingBalance", 10.0}, {"currentBalance", 100.0}, {"totalDue", 100.0},
                     {"advanceAmount", 0.0}, {"openVoucherCount", 1},  {"openBillDue", 100.0}};
    return Json{{"items", Json::array({party})}, {"totalCount", 1},       {"hasMore", false},    {"totalDue", 100.0},
                {"totalAdvance", 0.0},           {"openVoucherCount", 1}, {"openBillDue", 100.0}};
}

// The reply for party 7's dues. Its from/to dates match the range dueDetail opens the sheet with.
Json dueVouchers()
{
    const Json row{{"date", "2026-03-02"}, {"rowType", "Sale"}, {"voucherNo", kBold},
                   {"debit", 10.0},        {"balance", 5.0},    {"dueDays", 1}};
    return Json{{"partyName", kHuge},
                {"groupName", kBold},
                {"mobile", ""},
                {"gst", ""},
                {"from", "2026-03-01"},
                {"to", "2026-03-17"},
                {"openingBalance", 0.0},
                {"totalDebit", 10.0},
                {"totalCredit", 0.0},
                {"closingBalance", 10.0},
                {"items", Json::array({row})},
                {"totalCount", 1},
                {"hasMore", false}};
}

// Statement for ledger 12, the id partyStatement opens. Title, subtitle, narration, address and
// bank name each hold a marker.
Json partyStatement()
{
    const Json row{{"id", 41},
                   {"date", "2026-03-05T10:00:00"},
                   {"rowType", "payment"},
                   {"voucherNo", "R-1"},
                   {"title", kBold},
                   {"subtitle", kImage},
                   {"narration", kHuge},
                   {"debit", 0},
                   {"credit", 50.0},
                   {"amount", 50.0},
                   {"balance", -50.0},
                   {"dueAmount", 0},
                   {"mode", "Cash"},
                   {"bankName", kImage},
                   {"referenceId", 41}};
    return Json{{"partyName", kHuge},          {"partyType", "Customer"}, {"groupName", kBold},
                {"mobile", "9845012345"},      {"address", kImage},       {"openingBalance", 0.0},
                {"totalBills", 0.0},           {"totalPayments", 50.0},   {"closingBalance", -50.0},
                {"items", Json::array({row})}, {"totalCount", 1},         {"hasMore", false}};
}

// Sale 42, loaded by the "/sale/42" route, with markup in the customer, narration, address,
// location, product and bank names.
Json saleDetail()
{
    const Json line{{"productId", 7},   {"productName", kBold}, {"hsn", "1006"},      {"unit", "Kg"},
                    {"quantity", 2},    {"displayQuantity", 2}, {"rate", 500},        {"discountPercent", 0},
                    {"amount", 1000},   {"gstRate", 5},         {"gstAmount", 50},    {"cgstAmount", 25},
                    {"sgstAmount", 25}, {"igstAmount", 0},      {"useSubUnit", false}};
    return Json{{"saleId", 42},
                {"billNo", "S-5"},
                {"billDate", "2025-04-05T10:30:00"},
                {"voucherType", "sale"},
                {"customerName", kHuge},
                {"customerId", 7},
                {"priceListId", 1},
                {"narration", kBold},
                {"customerPhone", "98220 98220"},
                {"customerAddress", kImage},
                {"customerGst", ""},
                {"customerLocation", kBold},
                {"productTotal", 1000.0},
                {"gstTotal", 50.0},
                {"discount", 0},
                {"roundOff", 0},
                {"grandTotal", 1050.0},
                {"dueAmount", 0},
                {"items", Json::array({line})},
                {"payments",
                 Json::array({Json{{"mode", "Bank"}, {"amount", 1050.0}, {"bankName", kImage}, {"bankId", 4}}})}};
}

// Every reply the screens below load, each naming its parties, products, groups and banks with
// markup.
void serveHostileNames(FakePosServer &server)
{
    server.onJson("GET", "/api/pos/dashboard",
                  Json{{"todayTotal", 1200.0},
                       {"todayCount", 1},
                       {"recentSales",
                        Json::array({Json{{"saleId", 42},
                                          {"billNo", "S-5"},
                                          {"customer", kHuge},
                                          {"amount", 1200.0},
                                          {"date", "2025-03-05T10:00:00"}}})},
                       {"lowStock", Json::array({Json{{"productId", 7}, {"productName", kBold}, {"stock", 2.5}}})},
                       {"lowStockCount", 1}});
    server.onJson("GET", "/api/pos/pending-reset-count", Json{{"count", 1}});
    server.onJson("GET", "/api/pos/password-reset-requests",
                  Json::array({Json{{"id", 1},
                                    {"requesterName", kHuge},
                                    {"requesterEmail", kBold},
                                    {"requesterPhone", "98765 43210"},
                                    {"targetRole", "User"}}}));
    // Sale id 42 matches both the dashboard's recent sale and the "/sale/42" route.
    server.onJson("GET", "/api/pos/sales/42", saleDetail());
    server.onJson("GET", "/api/pos/printer-settings", Json::object());
    server.onJson("GET", "/api/pos/pos-settings", postest::posSettings({"narration", "pricelist"}));
    // Customer 7 here matches the customer billingCustomerAndCart sets, and bank 4 matches the
    // bank id used in the sale payment.
    server.onJson("GET", "/api/pos/lookups",
                  Json{{"customers",
                        Json::array({Json{{"id", 1}, {"name", "Cash"}},
                                     Json{{"id", 7}, {"name", kHuge}, {"mobile", "98765"}, {"location", kBold}}})},
                       {"priceLists", Json::array({Json{{"id", 1}, {"name", kBold}}})},
                       {"units", Json::array({Json{{"id", 1}, {"name", "PCS"}}})},
                       {"groups", Json::array({Json{{"id", 2}, {"name", kBold}}})},
                       {"banks", Json::array({Json{{"id", 4}, {"name", kImage}}})}});
    // Product 11 is the one billingCustomerAndCart taps into the cart.
    server.onJson("GET", "/api/pos/products", Json::array({postest::product(11, kBold.c_str(), 60, 5, 20, "PCS")}));
    server.onJson("GET", "/api/pos/ledgers",
                  Json{{"items",
                        Json::array({Json{{"id", 11},
                                          {"name", kHuge},
                                          {"type", "Customer"},
                                          {"groupId", 3},
                                          {"groupName", kBold},
                                          {"currentBalance", 250.0}}})},
                       {"totalCount", 1},
                       {"hasMore", false}});
    server.onJson("GET", "/api/pos/ledger-groups", Json::array({Json{{"id", 3}, {"name", kBold}}}));
    server.onJson("GET", "/api/pos/dues", duesPage());
    server.onJson("GET", "/api/pos/dues/7/vouchers", dueVouchers());
    server.onJson("GET", "/api/pos/ledgers/12/statement-pro", partyStatement());
    server.onJson("GET", "/api/pos/stock/summary",
                  Json{{"items", Json::array({reportfixtures::stock::item(41, kBold, kImage)})},
                       {"totalItems", 1},
                       {"totalSaleValue", 500.0},
                       {"totalPurchaseValue", 400.0}});
    // The product's group is replaced with kImage, so the stock items list shows all three markers
    // between its name and group.
    Json product = reportfixtures::products::item(4, kBold);
    product["group"] = kImage;
    server.onJson("GET", "/api/pos/stock-items/lookups",
                  Json{{"units", Json::array({Json{{"id", 1}, {"name", "Nos"}}})},
                       {"subUnits", Json::array({"Pcs"})},
                       {"groups", Json::array({Json{{"id", 2}, {"name", kBold}}})},
                       {"branches", Json::array({Json{{"id", 1}, {"name", kImage}}})},
                       {"stockTrackingTypes", Json::array()}});
    // An empty cashBanks list still gives the finance overview a reply to settle on.
    server.onJson("GET", "/api/pos/accounting/overview", Json{{"cashBanks", Json::array()}});
    server.onJson("GET", "/api/pos/stock-items",
                  Json{{"items", Json::array({product})}, {"totalCount", 1}, {"hasMore", false}});
    server.onJson("GET", "/api/pos/sales/report",
                  Json{{"items",
                        Json::array({reportfixtures::sale::voucher(42, QStringLiteral("S-5"), QStringLiteral("sale"), 0,
                                                                   QString::fromStdString(kHuge))})},
                       {"totalSale", 1180.0},
                       {"totalTaxable", 1000.0},
                       {"totalGst", 180.0},
                       {"totalCount", 1},
                       {"hasMore", false},
                       {"parties", Json::array({Json{{"id", 9}, {"name", kHuge}}})}});
    server.onJson("GET", "/api/pos/payments/report",
                  Json{{"items",
                        Json::array({reportfixtures::payments::reportItem(5, kHuge.c_str(), "Receipt", 50, 50)})},
                       {"totalReceipt", 50.0},
                       {"totalRefund", 0.0},
                       {"totalPayment", 0.0},
                       {"totalCount", 1},
                       {"hasMore", false}});
    const Json account{{"scope", "bank"},       {"bankId", 4},      {"bankName", kImage}, {"accountName", kImage},
                       {"openingBalance", 0.0}, {"periodIn", 50.0}, {"periodOut", 0.0},   {"closingBalance", 50.0},
                       {"transactionCount", 1}};
    const Json bookRow{{"rowId", 1},
                       {"sourceType", "payment"},
                       {"date", "2026-12-05T14:30:00"},
                       {"accountScope", "bank"},
                       {"bankId", 4},
                       {"bankName", kImage},
                       {"accountName", kImage},
                       {"transactionType", "Receipt"},
                       {"title", kBold},
                       {"partyName", kHuge},
                       {"referenceNo", "R-1"},
                       {"mode", "Bank"},
                       {"narration", kBold},
                       {"amountIn", 50.0},
                       {"amountOut", 0.0},
                       {"netAmount", 50.0},
                       {"runningBalance", 50.0}};
    server.onJson("GET", "/api/pos/cash-bank/book",
                  Json{{"bankId", nullptr},
                       {"bankName", ""},
                       {"cashClosing", 0.0},
                       {"totalOpening", 0.0},
                       {"totalIn", 50.0},
                       {"totalOut", 0.0},
                       {"totalClosing", 50.0},
                       {"totalCount", 1},
                       {"hasMore", false},
                       {"accounts", Json::array({account})},
                       {"items", Json::array({bookRow})}});
    const Json money{{"id", 1},           {"date", "2026-12-05T14:30:00"},
                     {"type", "Expense"}, {"mode", "Bank"},
                     {"bankId", 4},       {"bankName", kImage},
                     {"category", kBold}, {"narration", kHuge},
                     {"amount", 100.0},   {"userName", kHuge}};
    server.onJson("GET", "/api/pos/expense-income",
                  Json{{"totalExpense", 100.0},
                       {"totalIncome", 0.0},
                       {"netAmount", -100.0},
                       {"totalCount", 1},
                       {"hasMore", false},
                       {"categories", Json::array({kBold})},
                       {"items", Json::array({money})}});
}

// A page is settled once none of its LoadingView children is visible. A page with no LoadingView
// counts as settled at once.
bool settled(QWidget *page)
{
    for (LoadingView *v : page->findChildren<LoadingView *>())
        if (v->isVisible())
            return false;
    return true;
}

} // namespace

class TestPlainText : public QObject
{
    Q_OBJECT

private slots:
    // Qt runs init before each test function, so each one starts from fresh print preferences.
    void init() { printtest::freshPrefs(); }

    // The check finds a name drawn as markup, so that a screen passing it means something.
    void checkFindsMarkup()
    {
        QWidget window;
        auto *col = new QVBoxLayout(&window);
        // A QLabel defaults to AutoText, and kHuge looks like rich text to it, so this label draws
        // the span.
        auto *label = new QLabel(QString::fromStdString(kHuge), &window);
        col->addWidget(label);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const Reading before = readLabels(&window);
        // The scan finds two problems here: the label is drawn as markup, and its 72px span makes
        // it at least 72 px high. It counts no literal copy, because "PAID" holds no marker.
        QCOMPARE(before.problems.size(), 2); // drawn as markup, 72 px high
        QVERIFY(before.problems.first().startsWith(QStringLiteral("drawn as markup: QLabel")));

        // As PlainText the label counts as literal and stays short. Only the raw tooltip, which Qt
        // would parse as markup, remains a problem.
        label->setTextFormat(Qt::PlainText);
        label->setToolTip(label->text());
        const Reading tip = readLabels(&window);
        QCOMPARE(tip.problems.size(), 1);
        QVERIFY(tip.problems.first().startsWith(QStringLiteral("tooltip drawn as markup")));
        // plainToolTip makes a tip that reads back as the text itself, which clears the last
        // problem and leaves the one literal label the macro needs.
        label->setToolTip(plainToolTip(label->text()));
        QVERIFY_SHOWN_AS_WRITTEN(&window);
    }

    // A PlainLabel keeps its text as written however it is set.
    void plainLabelShowsMarkupAsWritten()
    {
        PlainLabel given(QString::fromStdString(kHuge));
        PlainLabel set;
        set.setText(QString::fromStdString(kHuge));
        for (PlainLabel *label : {&given, &set}) {
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(label->text(), QString::fromStdString(kHuge));
            // Less than two line spacings high means the span's font size was not applied and the
            // text did not wrap to many lines.
            QVERIFY(label->sizeHint().height() < 2 * label->fontMetrics().lineSpacing());
        }
    }

    // Rows marked kept hold nothing Qt would parse as markup, so plainToolTip must return them
    // unchanged. The other rows must come back as markup whose plain text equals the input, line
    // break and ampersand included.
    void toolTipsOfData_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kept"); // handed over unchanged (Qt already draws it as written)
        QTest::newRow("a name") << QStringLiteral("Ravi Traders") << true;
        QTest::newRow("an ampersand") << QStringLiteral("Tea & Snacks") << true;
        QTest::newRow("a comparison") << QStringLiteral("qty < 5") << true;
        QTest::newRow("bold") << QString::fromStdString(kBold) << false;
        QTest::newRow("a span after words") << QStringLiteral("Edit ") + QString::fromStdString(kHuge) << false;
        QTest::newRow("an image") << QString::fromStdString(kImage) << false;
        QTest::newRow("an entity") << QStringLiteral("A &lt; B") << false;
        QTest::newRow("two lines") << QStringLiteral("<b>Bold</b>\nsecond & last") << false;
    }
    void toolTipsOfData()
    {
        QFETCH(QString, text);
        QFETCH(bool, kept);
        const QString tip = plainToolTip(text);
        if (kept) {
            QCOMPARE(tip, text);
            QVERIFY(!Qt::mightBeRichText(tip));
        } else {
            // Drawn as markup, which reads back as the text itself.
            QVERIFY(Qt::mightBeRichText(tip));
            // Converting the tip back to plain text must give the exact input. For "A &lt; B" that
            // means the entity stays literal and does not turn into "<".
            QCOMPARE(QTextDocumentFragment::fromHtml(tip).toPlainText(), text);
        }
    }

    // Screens opened through the route table as the application opens them, signed in to a
    // company, branch and user whose names hold markup too.
    void routedScreens_data()
    {
        // One row per route, named after the route itself.
        QTest::addColumn<QString>("location");
        for (const char *route : {"/home", "/sale/42", "/pos", "/ledgers", "/dues", "/stock-summary", "/stock-items",
                                  "/sale-report", "/finance", "/cash-bank", "/expense-income", "/reset-requests"})
            QTest::newRow(route) << QString::fromLatin1(route);
    }
    void routedScreens()
    {
        QFETCH(QString, location);
        FakePosServer server;
        serveHostileNames(server);
        apptest::Root root;
        QWidget window;
        // The router is a child of the window, and both are sized so labels lay out, wrap and
        // elide at a fixed width before they are measured.
        auto *router = new Router(&window);
        window.resize(1100, 800);
        router->resize(1100, 800);
        root.state->setRouter(router);
        registerAppRoutes(*router, *root.state);
        // Starts at the splash route and then signs in, the order the application uses, before
        // moving to the route under test.
        router->start(QStringLiteral("/splash"));
        root.signedIn(hostileSession(), server.baseUrl());
        window.show();
        router->go(location);
        QWidget *page = router->currentPage();
        QVERIFY(page);
        // Waits for the loading views to clear. Text from the reply can still arrive after this,
        // hence the second wait below.
        QTRY_VERIFY(settled(page));
        // Settled when a name from the reply is shown, one way or the other.
        QTRY_VERIFY([page] {
            const Reading r = readLabels(page);
            return r.literal > 0 || !r.problems.isEmpty();
        }());
        QVERIFY_SHOWN_AS_WRITTEN(page);
    }

    // The detail of a party's dues, opened over the dues list.
    void dueDetail()
    {
        FakePosServer server;
        serveHostileNames(server);
        FakePlatform fake;
        printtest::PageHost host(1000, 800);
        // Party 7 over the 1–17 March 2026 range, matching what dueVouchers answers.
        auto *sheet = new DueDetailSheet(PosApi(server.baseUrl()), hostileSession(), fake.platform(),
                                         QStringLiteral("Customer"), 7, QDateTime(QDate(2026, 3, 1), QTime()),
                                         QDateTime(QDate(2026, 3, 17), QTime()), &host.window);
        sheet->resize(900, 700);
        sheet->show();
        // Waits until the body shows its content view rather than a loading or empty state.
        QTRY_COMPARE(sheet->bodyView(), QStringLiteral("content"));
        QVERIFY_SHOWN_AS_WRITTEN(sheet);
    }

    void partyStatement()
    {
        FakePosServer server;
        serveHostileNames(server);
        FakePlatform fake;
        printtest::PageHost host(1000, 800);
        auto *screen =
            host.push(new PartyStatementScreen(PosApi(server.baseUrl()), hostileSession(), fake.platform(), 12,
                                               QStringLiteral("Customer"), QString::fromStdString(kHuge)));
        // Waits until the report has answered and its refresh indicator is gone, so the statement
        // rows are on screen.
        QTRY_VERIFY(screen->state()->report()->hasAnswered() && !screen->state()->report()->isRefreshingShown());
        QVERIFY_SHOWN_AS_WRITTEN(screen);
    }

    // Billing: the chosen customer and a product in the cart.
    void billingCustomerAndCart()
    {
        postest::PosFixture f;
        serveHostileNames(f.server);
        f.openReady();
        // The customer is set directly with id 7 and the markup name and location, matching the
        // lookups reply.
        LookupItem customer;
        customer.id = 7;
        customer.name = QString::fromStdString(kHuge);
        customer.location = QString::fromStdString(kBold);
        f.state()->setCustomer(customer);
        f.search();
        f.tapProduct(11);
        // Waits for product 11 from the products reply to land in the cart, so the cart row is on
        // screen when the scan runs.
        QTRY_COMPARE(f.state()->cart().size(), 1);
        QVERIFY_SHOWN_AS_WRITTEN(f.screen);
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot as a
// test, calling init before each one.
QTEST_MAIN(TestPlainText)
#include "tst_plain_text.moc"
