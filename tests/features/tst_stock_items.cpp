/*
 * Drives the stock item screen, its product form sheet, the form's save state, the product image
 * cache and the label-copy rules against a fake POS server and a fake platform, and checks both
 * the requests sent and what the widgets show for each reply. A Fixture puts a shown window in
 * place, points the API at the fake server with canned lookups and a three-row first page, and
 * opens the screen inside that window. Each test then clicks, types, scrolls or resizes, waits
 * with QTRY macros or waitForClientIdle, and only then counts requests or reads widget state.
 * Tests that need the way back build their own Router and push the screen onto it. The access
 * token is process-wide and each Fixture sets it again; tests that install a theme reset the
 * stylesheet afterwards.
 */
#include "accessibility_check.h"
#include "client_idle.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/stock_item/product_image_cache.h"
#include "features/stock_item/stock_item_delegates.h"
#include "features/stock_item/stock_item_form_sheet.h"
#include "features/stock_item/stock_item_screen.h"
#include "features/stock_item/stock_item_screen_state.h"
#include "features/stock_item/stock_item_texts.h"
#include "nav/router.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_scroll_page.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/key_hint.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/snack_bar.h"
#include "core/theme/app_theme.h"
#include "core/utils/number_input.h"
#include "report_fixtures.h"
#include "sheet_ways_out.h"
#include "sync_wait.h"
#include "theme_checks.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QtTest>

// The product list, the product form and label printing: what each sends to the server, what the
// screen shows for each reply, and the address the label page opens at.
namespace {

using reportfixtures::products::item;
using reportfixtures::products::page;

// The Fixture registers default replies on both paths, and requestsTo counts calls to them, so
// tests compare request counts before and after an action.
const QString lookupsPath = QStringLiteral("/api/pos/stock-items/lookups");
const QString itemsPath = QStringLiteral("/api/pos/stock-items");

// Company 5 and branch 2 come back in every expected query ("companyId=5&branchId=2"), and branch
// 2 is the one a new product's form opens with and sends.
Session session()
{
    // Only the ids reach the server; the names are display text.
    Session s;
    s.userName = QStringLiteral("Asha");
    s.companyId = 5;
    s.companyName = QStringLiteral("Brook Mart");
    s.branchId = 2;
    s.branchName = QStringLiteral("Main Road");
    return s;
}

// Gives two units (ids 1 and 3) and, unless withGroups is false, two groups (ids 2 and 4). A new
// form opens on group 2 and unit 1. With no groups the form refuses to save with "Select group and
// unit.".
Json lookups(bool withGroups = true)
{
    // The first group, "Grocery", is what an edited row shows before a change, and "Tea" is one
    // Key_Down further on. The test that checks closing the form relies on that order.
    return Json{{"units", Json::array({Json{{"id", 1}, {"name", "Nos"}}, Json{{"id", 3}, {"name", "Kg"}}})},
                {"subUnits", Json::array({"Pcs", "Box"})},
                {"groups",
                 withGroups ? Json::array({Json{{"id", 2}, {"name", "Grocery"}}, Json{{"id", 4}, {"name", "Tea"}}})
                            : Json::array()},
                {"branches",
                 Json::array({Json{{"id", 1}, {"name", "Head Office"}}, Json{{"id", 2}, {"name", "Main Road"}}})},
                {"stockTrackingTypes", Json::array({"None", "Batch"})}};
}

// Values come back fully decoded, so a search compares as the plain typed text. A key that is
// absent gives an empty string.
QString queryValue(const StubRequest &r, const QString &key)
{
    return QUrlQuery(r.query).queryItemValue(key, QUrl::FullyDecoded);
}

// An 8 by 8 solid red PNG. The cache test checks that 8 by 8 size, and the thumbnail test looks
// for that red in the table.
QByteArray pngBytes()
{
    // ARGB32 keeps the exact red, so a pixel read back from the painted table compares equal to
    // Qt::red.
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Members are destroyed in reverse order, so the window (and the screen, its child) goes before
// the fake platform and the server that the screen uses.
struct Fixture
{
    FakePosServer server;
    FakePlatform fake;
    QWidget window;
    // A QPointer becomes null once the screen is deleted along with the window. Tests that build
    // the screen under a Router assign it directly.
    QPointer<StockItemScreen> screen;

    // The default width of 1200 shows the table. layoutFollowsTheWidth shows that 860 still shows
    // the table and 859 switches to cards. Tests register their own replies after construction and
    // expect those to be answered.
    explicit Fixture(int width = 1200)
    {
        // The image tests check that this token never reaches picture requests.
        PosApi::setAccessToken(QStringLiteral("token"));
        // Lookups must answer before the screen counts as ready or enables New Item.
        server.onJson("GET", lookupsPath, lookups());
        // page(1, 3, 3, false) gives three rows, ids 1 to 3, a total of 3 and no more pages. Many
        // tests take the first row, id 1, as the product they act on.
        server.onJson("GET", itemsPath, page(1, 3, 3, false));
        // open() adds the screen through window.layout(), so the window needs this layout before
        // any screen exists.
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        window.resize(width, 800);
        window.show();
    }
    // Dismisses a snack bar still shown on the window before the window and the screen go away.
    ~Fixture()
    {
        if (SnackBar *bar = SnackBar::current(&window))
            bar->dismiss();
    }

    // Returns without waiting, for tests that look at the screen while its first requests are
    // still unanswered.
    StockItemScreen *open()
    {
        // The screen is parented to the window, so deleting the window deletes it too. The URL
        // launcher is the fake one, which records opened links instead of opening them.
        screen = new StockItemScreen(PosApi(server.baseUrl()), session(), fake.urlLauncher, &window);
        window.layout()->addWidget(screen);
        return screen;
    }
    // Ready means that neither a load nor a refresh is running and the lookups have arrived. At
    // that point the rows, filters and New Item are usable.
    StockItemScreen *openReady()
    {
        StockItemScreen *s = open();
        // QTRY_VERIFY returns from the enclosing function on failure with a bare return. It is
        // therefore wrapped in a void lambda, because this method returns a pointer. On a timeout
        // the failure is recorded and the screen is still returned.
        [&] {
            QTRY_VERIFY(!s->state()->report()->isLoading() && !s->state()->report()->isRefreshing()
                        && s->state()->lookups());
        }();
        return s;
    }
    StockItemScreenState *state() const { return screen->state(); }
    // Returns an empty string when no snack bar is showing, so a QTRY_COMPARE keeps polling until
    // the message appears.
    QString snack() const
    {
        // SnackBar::current takes a non-const widget, hence the cast in these const helpers.
        SnackBar *bar = SnackBar::current(const_cast<QWidget *>(&window));
        return bar ? bar->text() : QString();
    }
    bool snackIsRed() const
    {
        SnackBar *bar = SnackBar::current(const_cast<QWidget *>(&window));
        // The red state is the Error style. Failed loads, refused deletes and label problems show
        // it.
        return bar && bar->style() == SnackBar::Error;
    }
    OverlayDialog *dialog() const { return OverlayDialog::current(const_cast<QWidget *>(&window)); }
    // Reads the QLabel named "dialogText" inside the current overlay dialog. If either is missing,
    // the result is an empty string.
    QString dialogText() const
    {
        OverlayDialog *d = dialog();
        QLabel *text = d ? d->findChild<QLabel *>(QStringLiteral("dialogText")) : nullptr;
        return text ? text->text() : QString();
    }
    // Dialog buttons are found by object name, matching their text ("Cancel", "Delete", "Print",
    // "Keep editing", "Discard", "Leave").
    void clickDialogButton(const QString &name) const
    {
        OverlayDialog *d = dialog();
        QVERIFY2(d, "no dialog open");
        auto *b = d->findChild<QPushButton *>(name);
        QVERIFY2(b, qPrintable(name));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Null while no bottom sheet is open, or when the open sheet holds something other than a
    // product form.
    StockItemFormSheet *form() const
    {
        BottomSheet *sheet = BottomSheet::current(const_cast<QWidget *>(&window));
        return sheet ? qobject_cast<StockItemFormSheet *>(sheet->content()) : nullptr;
    }
    // The list loaded and the form of a new product open, named "Tea"; its save is answered.
    StockItemFormSheet *openNewTea()
    {
        // The POST reply is registered before anything opens, so any save from this form is
        // answered with product 77.
        server.onJson("POST", itemsPath, item(77, "Tea"));
        openReady();
        QTest::mouseClick(screen->newItemButton(), Qt::LeftButton);
        // The lambda wrapper again keeps QTRY_VERIFY's bare return out of this pointer-returning
        // method.
        [&] { QTRY_VERIFY(form()); }();
        // The name is the one required entry, so the only thing that can stop a save is the field
        // each test changes. If the form never opened, null comes back and callers QVERIFY it.
        if (StockItemFormSheet *sheet = form())
            QTest::keyClicks(sheet->nameInput(), QStringLiteral("Tea"));
        return form();
    }
    // GET is the default because most counts are list or lookup loads. Saves and deletes pass
    // their method.
    int requestsTo(const QString &path, const QByteArray &method = "GET") const { return server.countTo(path, method); }
};

// Requests whose path starts with prefix.
QList<StubRequest> requestsUnder(const FakePosServer &server, const QString &prefix)
{
    // Image fetches use a different file name for each row, so they are gathered by prefix rather
    // than counted by exact path.
    QList<StubRequest> out;
    for (const StubRequest &r : server.requests()) {
        if (r.path.startsWith(prefix))
            out.append(r);
    }
    return out;
}

// Fails the test with a message when a lookup returned null, then clicks the widget's centre.
void click(QWidget *w)
{
    QVERIFY2(w, "widget not found");
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

} // namespace

// Each private slot is a test case, and each slot ending in _data feeds rows to the slot of the
// same name.
class TestStockItems : public QObject
{
    Q_OBJECT

private slots:
    // ---- texts and small rules ----
    // A rate opens to the paisa; a quantity opens as stored, so that it reads back as it was.
    void numText_data()
    {
        // quantity picks which formatter is checked: quantityFieldText for true, numText for
        // false.
        QTest::addColumn<bool>("quantity");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Rates round to two places, so 120.456 shows "120.46" and 33.3333 shows "33.33". Zero
        // shows as an empty field in both kinds.
        QTest::newRow("zero is empty") << false << 0.0 << "";
        QTest::newRow("whole") << false << 18.0 << "18.00";
        QTest::newRow("one decimal") << false << 120.5 << "120.50";
        QTest::newRow("three decimals to the paisa") << false << 120.456 << "120.46";
        QTest::newRow("four decimals to the paisa") << false << 33.3333 << "33.33";
        QTest::newRow("negative") << false << -2.5 << "-2.50";
        QTest::newRow("quantity zero is empty") << true << 0.0 << "";
        // A whole or one-decimal quantity still gets two places ("1.00", "-2.50"). Longer ones
        // keep their digits, up to the seven of 19.9166667.
        QTest::newRow("quantity one") << true << 1.0 << "1.00";
        QTest::newRow("quantity eighth") << true << 0.125 << "0.125";
        QTest::newRow("quantity of boxes of 12") << true << 19.9166667 << "19.9166667";
        QTest::newRow("quantity negative") << true << -2.5 << "-2.50";
    }
    void numText()
    {
        QFETCH(bool, quantity);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(quantity ? stockitem::quantityFieldText(value) : stockitem::numText(value), text);
        // Only quantity rows are read back, because a rate's text is rounded: "120.46" would not
        // read back as 120.456.
        if (quantity) // reads back as the stored value
            QCOMPARE(readNumberInput(text, {.negative = true}).value, std::optional<double>(value));
    }

    void imageUrl_data()
    {
        // The expected URL uses "BASE" for the server's address, which is known only once a
        // FakePosServer exists.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected"); // "BASE" stands for the server address
        // Backslashes become slashes and the path is joined to the server address, so
        // "uploads\\items\\9.png" gives "BASE/uploads/items/9.png".
        QTest::newRow("backslashes, no slash") << "uploads\\items\\9.png"
                                               << "BASE/uploads/items/9.png";
        QTest::newRow("leading slash") << "/img/a.png"
                                       << "BASE/img/a.png";
        // An absolute URL is kept as it is, and blank or empty paths give an empty URL, meaning no
        // image.
        QTest::newRow("absolute") << "https://cdn.example/a.png"
                                  << "https://cdn.example/a.png";
        QTest::newRow("blank") << "   "
                               << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void imageUrl()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        FakePosServer server;
        StockItem i;
        i.imagePath = path;
        expected.replace(QStringLiteral("BASE"), server.baseUrl());
        // The API is given a base with a trailing slash, yet the expected URL has one slash, so
        // imageUrl does not double it when joining "/img/a.png".
        QCOMPARE(stockitem::imageUrl(PosApi(server.baseUrl() + u'/'), i).toString(), expected);
    }

    void stockPill_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("color");
        // Out, low and negative statuses, in any case, take the highlight colour and keep their
        // own wording.
        QTest::newRow("out") << "Out of Stock"
                             << "Out of Stock" << AppColors::color(AppColors::highlight);
        QTest::newRow("low in capitals") << "LOW"
                                         << "LOW" << AppColors::color(AppColors::highlight);
        QTest::newRow("negative") << "negative"
                                  << "negative" << AppColors::color(AppColors::highlight);
        // A blank status reads as "In Stock" and takes the focus colour, like a real "In Stock".
        QTest::newRow("empty") << "  "
                               << "In Stock" << AppColors::color(AppColors::focus);
        QTest::newRow("in stock") << "In Stock"
                                  << "In Stock" << AppColors::color(AppColors::focus);
    }
    void stockPill()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QColor, color);
        StockItem i;
        i.stockStatus = status;
        QCOMPARE(stockitem::stockStatusLabel(i), label);
        QCOMPARE(stockitem::stockColor(i), color);
    }

    void qtyText()
    {
        // A whole count shows without decimals. A fraction gets two places. Zero shows as "0",
        // whereas numText gives an empty field.
        QCOMPARE(stockitem::qty(12), QStringLiteral("12"));
        QCOMPARE(stockitem::qty(2.5), QStringLiteral("2.50"));
        QCOMPARE(stockitem::qty(0), QStringLiteral("0"));
    }

    // One stock reads as one figure: the table's and the card's stock show it to the gram as the
    // counter and the stock summary do, a count a hair off whole as whole.
    void listShowsTheStockAsEveryScreenDoes()
    {
        Fixture f;
        // Row 1's stock is 19.9166667 times 12, which is 239.0000004, and it must read "239". Row
        // 2 keeps three decimals: 30.9166667 reads "30.917".
        f.server.onJson("GET", itemsPath,
                        Json{{"items",
                              Json::array({item(1, "Soap (pieces)", "In Stock", 19.9166667 * 12),
                                           item(2, "Soap (boxes)", "In Stock", 30.9166667)})},
                             {"totalCount", 2},
                             {"hasMore", false}});
        f.openReady();
        QVERIFY(f.screen->showsTable());
        const QAbstractItemModel *table = f.screen->table()->model();
        QCOMPARE(table->index(0, StockItemListModel::StockColumn).data().toString(), QStringLiteral("In Stock 239"));
        QCOMPARE(table->index(1, StockItemListModel::StockColumn).data().toString(), QStringLiteral("In Stock 30.917"));
        // At 700 wide the screen switches to cards, and the card's accessible text carries the
        // same figure.
        f.window.resize(700, 800);
        QTRY_VERIFY(f.screen->cards()->isVisible());
        const QString card = f.screen->cards()->model()->index(1, 0).data(Qt::AccessibleTextRole).toString();
        QVERIFY2(card.contains(QStringLiteral(", In Stock 30.917, ")), qPrintable(card));
    }

    void labelCopies()
    {
        // Copies map product ids to counts, kept in the order the ids were first set.
        LabelCopies c;
        c.set(7, 2);
        c.set(4, 3);
        // After set(7, 2), set(4, 3), set(7, 5), the entries are {7,5},{4,3} and the total is 5 +
        // 3 = 8.
        c.set(7, 5); // keeps its place
        QCOMPARE(c.entries(), (BarcodeLabelCopies{{7, 5}, {4, 3}}));
        QCOMPARE(c.total(), 8);
        // 1000 is held to the ceiling of 999.
        c.set(4, 1000);
        QCOMPARE(c.copies(4), 999);
        // Setting 0 removes the entry instead of storing a zero.
        c.set(7, 0);
        QCOMPARE(c.entries(), (BarcodeLabelCopies{{4, 999}}));
        c.set(9, 1);
        // retainOnly keeps only the listed ids: {4,999} and {9,1} become {9,1}, total 1. Loads of
        // page 1 use the same rule to drop copies of products that are no longer listed.
        c.retainOnly({9});
        QCOMPARE(c.entries(), (BarcodeLabelCopies{{9, 1}}));
        QCOMPARE(c.total(), 1);
    }

    // ---- loading ----
    void openingSendsBothRequestsAtOnce()
    {
        Fixture f;
        // Both replies are held back 400 ms, so the test can see the screen while neither has
        // answered.
        f.server.onJson("GET", lookupsPath, lookups(), 200, 400);
        f.server.onJson("GET", itemsPath, page(1, 3, 3, false), 200, 400);
        f.open();
        // Both requests arrive while both replies are still held, which shows they go out together
        // and the list does not wait for the lookups.
        QVERIFY(f.server.waitForRequests(lookupsPath));
        QVERIFY(f.server.waitForRequests(itemsPath));
        // Neither has answered yet.
        QVERIFY(f.state()->report()->isLoading());
        QVERIFY(!f.state()->lookups());
        // During a first load the body is the full loader, not the inline status that a refresh
        // uses.
        QCOMPARE(f.screen->currentBody(), f.screen->loader());
        QCOMPARE(f.server.lastTo(lookupsPath).query, QStringLiteral("companyId=5"));
        // A first load sends an empty search, 0 for "all" in group and unit, active products only,
        // every stock status, page 1 and 50 rows per page.
        QCOMPARE(f.server.lastTo(itemsPath).query,
                 QStringLiteral(
                     "companyId=5&branchId=2&search&groupId=0&unitId=0&activeOnly=true&status=all&page=1&pageSize=50"));
        QTRY_VERIFY(!f.state()->report()->isLoading());
        QCOMPARE(f.state()->report()->rows().size(), 3);
        // The header counts the total, and says "active" while activeOnly is on.
        QCOMPARE(f.screen->headerCount()->text(), QStringLiteral("3 active items"));
    }

    void searchWaitsForTypingToPause()
    {
        Fixture f;
        f.openReady();
        // The typing below must not add any request until the pause.
        const int before = f.requestsTo(itemsPath);
        // Three keyClicks calls build "rice". Each key restarts the pause, so no request goes out
        // while the keys arrive.
        QTest::keyClicks(f.screen->searchField(), QStringLiteral("ri"));
        QTest::keyClicks(f.screen->searchField(), QStringLiteral("c"));
        QVERIFY(f.state()->searchPending());
        QTest::keyClicks(f.screen->searchField(), QStringLiteral("e"));
        QElapsedTimer sinceLastKey;
        sinceLastKey.start();
        QVERIFY(f.state()->searchPending());
        QCOMPARE(f.requestsTo(itemsPath), before);
        // Waits for exactly one more list request, the one sent after the pause.
        QVERIFY(f.server.waitForRequests(itemsPath, before + 1));
        // The pause counts from the last key, however slow the machine.
        QVERIFY(sinceLastKey.elapsed() >= 450);
        QVERIFY(!f.state()->searchPending());
        // After the client is idle, a second count confirms that the pause sent one request and
        // not one per key.
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.requestsTo(itemsPath), before + 1);
        QCOMPARE(queryValue(f.server.lastTo(itemsPath), QStringLiteral("search")), QStringLiteral("rice"));

        // Enter sends at once, trimmed.
        QTest::keyClicks(f.screen->searchField(), QStringLiteral(" "));
        QTest::keyClick(f.screen->searchField(), Qt::Key_Return);
        QVERIFY(f.server.waitForRequests(itemsPath, before + 2, 300));
        QCOMPARE(queryValue(f.server.lastTo(itemsPath), QStringLiteral("search")), QStringLiteral("rice"));
        // Enter also cancels the pending pause, so no second request for the same text follows.
        // The count stays at before + 2.
        QVERIFY(!f.state()->searchPending());
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.requestsTo(itemsPath), before + 2);
    }

    void filtersReloadAtOnce()
    {
        Fixture f(1200);
        f.openReady();
        // n follows the expected count. Each filter change must add exactly one request.
        int n = f.requestsTo(itemsPath);
        // Turning activeOnly off sends activeOnly=false, and the header drops "active".
        click(f.screen->activeOnlySwitch());
        QVERIFY(f.server.waitForRequests(itemsPath, ++n));
        QCOMPARE(queryValue(f.server.lastTo(itemsPath), QStringLiteral("activeOnly")), QStringLiteral("false"));
        QTRY_COMPARE(f.screen->headerCount()->text(), QStringLiteral("3 items"));

        click(f.screen->chip(QStringLiteral("low")));
        QVERIFY(f.server.waitForRequests(itemsPath, ++n));
        QCOMPARE(queryValue(f.server.lastTo(itemsPath), QStringLiteral("status")), QStringLiteral("low"));
        QTRY_VERIFY(!f.state()->report()->isRefreshing());
        // Clicking the chip that is already checked sends nothing and leaves it checked. Chips
        // select, they do not toggle off.
        click(f.screen->chip(QStringLiteral("low")));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.requestsTo(itemsPath), n);
        QVERIFY(f.screen->chip(QStringLiteral("low"))->isChecked());

        // The group box stores ids as qint64 data, so findData(qint64(4)) finds "Tea". Index 0 of
        // each box is the "All" entry that sends 0.
        f.screen->groupBox()->setCurrentIndex(f.screen->groupBox()->findData(qint64(4)));
        QVERIFY(f.server.waitForRequests(itemsPath, ++n));
        QCOMPARE(queryValue(f.server.lastTo(itemsPath), QStringLiteral("groupId")), QStringLiteral("4"));
        QCOMPARE(f.screen->groupBox()->itemText(0), QStringLiteral("All groups"));
        QCOMPARE(f.screen->unitBox()->itemText(0), QStringLiteral("All units"));
        // Filters keep the lookups: only the first load asked for them.
        QCOMPARE(f.requestsTo(lookupsPath), 1);
    }

    void pagingByLoadMore()
    {
        Fixture f;
        // Page p serves rows (p - 1) * 50 + 1 onwards, out of 120, with more pages while p < 3.
        // Page 1 shows "Showing 50 of 120".
        f.server.onHandler("GET", itemsPath, [](const StubRequest &r) {
            const int p = queryValue(r, QStringLiteral("page")).toInt();
            return jsonReply(page((p - 1) * 50 + 1, 50, 120, p < 3));
        });
        f.openReady();
        QCOMPARE(f.screen->footerText()->text(), QStringLiteral("Showing 50 of 120"));
        QVERIFY(f.screen->loadMoreButton()->isVisible());
        const int n = f.requestsTo(itemsPath);
        click(f.screen->loadMoreButton());
        QVERIFY(f.server.waitForRequests(itemsPath, n + 1));
        // The request that scroll made; once page 2 is in, the list may be near its end again and
        // rightly ask for page 3.
        QCOMPARE(queryValue(f.server.requestsTo(itemsPath, "GET").at(n), QStringLiteral("page")), QStringLiteral("2"));
        QTRY_VERIFY(f.state()->report()->rows().size() >= 100);
        // The report tracks the last page it merged. After page 2 it holds rows 1 to 100, shown as
        // "Showing 100 of 120".
        QCOMPARE(f.state()->report()->page(), 2);
        QCOMPARE(f.screen->footerText()->text(), QStringLiteral("Showing 100 of 120"));
    }

    void scrollingNearTheEndAsksForTheNextPage()
    {
        // At 700 wide the cards list is shown, and its scroll bar drives the paging.
        Fixture f(700);
        f.server.onHandler("GET", itemsPath, [](const StubRequest &r) {
            const int p = queryValue(r, QStringLiteral("page")).toInt();
            return jsonReply(page((p - 1) * 50 + 1, 50, 120, p < 3));
        });
        f.openReady();
        QScrollBar *bar = f.screen->cards()->verticalScrollBar();
        // Fifty cards must scroll far enough for the two positions below to differ.
        QVERIFY(bar->maximum() > 2000);
        const int n = f.requestsTo(itemsPath);
        // 1000 px short of the end asks for nothing, while 500 px short asks for page 2, so the
        // trigger distance lies between the two.
        bar->setValue(bar->maximum() - 1000);
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.requestsTo(itemsPath), n);
        bar->setValue(bar->maximum() - 500);
        QVERIFY(f.server.waitForRequests(itemsPath, n + 1));
        // The request that scroll made; once page 2 is in, the list may be near its end again and
        // rightly ask for page 3.
        QCOMPARE(queryValue(f.server.requestsTo(itemsPath, "GET").at(n), QStringLiteral("page")), QStringLiteral("2"));
        QTRY_VERIFY(f.state()->report()->rows().size() >= 100);
    }

    void filterChangeDropsAPendingNextPage()
    {
        Fixture f;
        // Page 2 of the unfiltered list answers 500 ms late. The "low" filter answers at once with
        // two rows starting at id 500.
        f.server.onHandler("GET", itemsPath, [](const StubRequest &r) {
            const int p = queryValue(r, QStringLiteral("page")).toInt();
            if (queryValue(r, QStringLiteral("status")) == u"low")
                return jsonReply(page(500, 2, 2, false));
            return jsonReply(page((p - 1) * 50 + 1, 50, 120, true), 200, p == 2 ? 500 : 0);
        });
        f.openReady();
        click(f.screen->loadMoreButton());
        // The chip is clicked while page 2 is still on its way.
        QTRY_VERIFY(f.state()->report()->isLoadingMore());
        click(f.screen->chip(QStringLiteral("low")));
        QTRY_COMPARE(f.state()->report()->rows().size(), 2);
        // Once the late page 2 has come, the rows still number 2 and start at id 500. The old
        // reply was dropped, not appended.
        QVERIFY(waitForClientIdle()); // page 2 of the old filter has answered by now
        QCOMPARE(f.state()->report()->rows().size(), 2);
        QCOMPARE(f.state()->report()->rows().first().id, 500);
        QCOMPARE(f.state()->report()->page(), 1);
        // The report is back on page 1 with no next page pending.
        QVERIFY(!f.state()->report()->isLoadingMore());
    }

    // Page 1 of an older search that answers last is dropped whole, and the next page asks with the
    // filters the rows on screen were loaded with, not with a search still being typed.
    void onlyTheNewestListIsPagedOn()
    {
        Fixture f;
        // A search for "old" answers 600 ms late with one row, id 900. Every other search answers
        // at once with 50 of 120.
        f.server.onHandler("GET", itemsPath, [](const StubRequest &r) {
            const int p = queryValue(r, QStringLiteral("page")).toInt();
            if (queryValue(r, QStringLiteral("search")) == u"old")
                return jsonReply(page(900, 1, 1, false), 200, 600);
            return jsonReply(page((p - 1) * 50 + 1, 50, 120, true));
        });
        f.openReady();
        int n = f.requestsTo(itemsPath);
        QTest::keyClicks(f.screen->searchField(), QStringLiteral("old"));
        QTest::keyClick(f.screen->searchField(), Qt::Key_Return);
        QVERIFY(f.server.waitForRequests(itemsPath, ++n));
        // The field is cleared so that the next search is "new" alone and not "oldnew".
        f.screen->searchField()->clear();
        QTest::keyClicks(f.screen->searchField(), QStringLiteral("new"));
        QTest::keyClick(f.screen->searchField(), Qt::Key_Return);
        QVERIFY(f.server.waitForRequests(itemsPath, ++n));
        // By the time the client is idle, the late "old" reply has come. The rows are still the 50
        // of "new", starting at id 1, with a total of 120.
        QVERIFY(waitForClientIdle()); // the old search has answered by now
        QCOMPARE(f.state()->report()->rows().size(), 50);
        QCOMPARE(f.state()->report()->rows().first().id, 1);
        QCOMPARE(f.state()->totalCount(), 120);

        // "er" makes the field read "newer", which is not yet sent.
        QTest::keyClicks(f.screen->searchField(), QStringLiteral("er"));
        QVERIFY(f.state()->searchPending());
        // Load More while that text is pending must page the committed search.
        click(f.screen->loadMoreButton());
        QVERIFY(f.server.waitForRequests(itemsPath, ++n));
        const StubRequest next = f.server.lastTo(itemsPath);
        QCOMPARE(queryValue(next, QStringLiteral("search")), QStringLiteral("new"));
        QCOMPARE(queryValue(next, QStringLiteral("page")), QStringLiteral("2"));
        // Page 2 of "new" is appended, making 100 rows.
        QTRY_COMPARE(f.state()->report()->rows().size(), 100);
        // Then the typing pauses: page 1 of the new search replaces both pages.
        QVERIFY(f.server.waitForRequests(itemsPath, ++n));
        QCOMPARE(queryValue(f.server.lastTo(itemsPath), QStringLiteral("search")), QStringLiteral("newer"));
        QCOMPARE(queryValue(f.server.lastTo(itemsPath), QStringLiteral("page")), QStringLiteral("1"));
        QTRY_COMPARE(f.state()->report()->rows().size(), 50);
        QCOMPARE(f.state()->report()->page(), 1);
    }

    // Page 1 reports more rows, so Load More shows. The next GET gets a one-time 500 reply with a
    // message.
    void failedNextPageIsAskedForAgain()
    {
        Fixture f;
        f.server.onJson("GET", itemsPath, page(1, 50, 120, true));
        f.openReady();
        f.server.enqueueJson("GET", itemsPath, Json{{"message", "Server busy"}}, 500);
        const int n = f.requestsTo(itemsPath);
        click(f.screen->loadMoreButton());
        // The server's message is shown in the red snack bar, and the 50 rows already shown stay.
        QTRY_COMPARE(f.snack(), QStringLiteral("Server busy"));
        QVERIFY(f.snackIsRed());
        QCOMPARE(f.state()->report()->rows().size(), 50);
        // Load More comes back so that the failed page can be asked for again.
        QTRY_VERIFY(f.screen->loadMoreButton()->isVisible());
        click(f.screen->loadMoreButton());
        // n + 2 counts the failed request and the retry. The retry asks for page 2 again, not page
        // 3.
        QVERIFY(f.server.waitForRequests(itemsPath, n + 2));
        QCOMPARE(queryValue(f.server.lastTo(itemsPath), QStringLiteral("page")), QStringLiteral("2"));
    }

    void refreshKeepsTheRows()
    {
        Fixture f;
        f.openReady();
        // A one-time reply held back 400 ms keeps the refresh visible long enough to inspect.
        f.server.enqueueJson("GET", itemsPath, page(1, 3, 3, false), 200, 400);
        click(f.screen->refreshButton());
        QTRY_VERIFY(f.state()->report()->isRefreshing());
        // The current body is the widget that holds the inline status, and the table stays visible
        // in it under "Updating product list...".
        QCOMPARE(f.screen->currentBody()->objectName(), f.screen->inlineStatus()->parentWidget()->objectName());
        QVERIFY(f.screen->inlineStatus()->isVisible());
        QCOMPARE(f.screen->inlineStatus()->findChild<QLabel *>(QStringLiteral("statusText"))->text(),
                 QStringLiteral("Updating product list..."));
        QVERIFY(f.screen->table()->isVisible());
        QCOMPARE(f.state()->report()->rows().size(), 3);
        QTRY_VERIFY(!f.state()->report()->isRefreshing());
        QVERIFY(!f.screen->inlineStatus()->isVisible());
        // Refresh asks for the lookups again.
        QCOMPARE(f.requestsTo(lookupsPath), 2);
    }

    void failedFirstLoadShowsTheErrorAndRetries()
    {
        Fixture f;
        // A failed lookups request is enough to fail the whole first load, even though the list
        // itself answers.
        f.server.onJson("GET", lookupsPath, Json{{"message", "Company not found"}}, 404);
        f.open();
        QTRY_VERIFY(f.state()->report()->error());
        QCOMPARE(f.screen->currentBody(), static_cast<QWidget *>(f.screen->errorView()));
        QCOMPARE(f.screen->errorView()->text(), QStringLiteral("Company not found"));
        // New Item stays disabled until the lookups are in, because the form needs them.
        QVERIFY(!f.screen->newItemButton()->isEnabled());
        // The second lookups reply is held back 200 ms, so the loader can be seen after Retry.
        f.server.onJson("GET", lookupsPath, lookups(), 200, 200);
        click(f.screen->errorView()->retryButton());
        QVERIFY(f.server.waitForRequests(lookupsPath, 2));
        QCOMPARE(f.screen->currentBody(), f.screen->loader());
        QTRY_VERIFY(f.state()->lookups());
        QTRY_VERIFY(f.screen->newItemButton()->isEnabled());
    }

    void emptyListShowsTheEmptyCard()
    {
        Fixture f;
        // A page with no rows shows the empty card in place of the table.
        f.server.onJson("GET", itemsPath, page(1, 0, 0, false));
        f.openReady();
        QVERIFY(f.screen->emptyCard()->isVisible());
        QVERIFY(!f.screen->table()->isVisible());
    }

    void layoutFollowsTheWidth()
    {
        Fixture f(860);
        f.openReady();
        QVERIFY(f.screen->showsTable());
        QVERIFY(f.screen->table()->isVisible());
        // Column 7 of the table header is "Print Qty", the label-copies column.
        QCOMPARE(f.screen->table()->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Print Qty"));
        // Text typed before the width changes must survive switching between table and cards in
        // both directions.
        QTest::keyClicks(f.screen->searchField(), QStringLiteral("tea"));
        f.window.resize(859, 800);
        QTRY_VERIFY(f.screen->cards()->isVisible());
        QVERIFY(!f.screen->table()->isVisible());
        QCOMPARE(f.screen->searchField()->text(), QStringLiteral("tea"));
        f.window.resize(860, 800);
        QTRY_VERIFY(f.screen->table()->isVisible());
        QCOMPARE(f.screen->searchField()->text(), QStringLiteral("tea"));
    }

    // ---- thumbnails ----
    void imagesAreFetchedWithoutTheToken()
    {
        FakePosServer server;
        // A distinct token is set, so any picture request carrying an Authorization header would
        // be caught below.
        PosApi::setAccessToken(QStringLiteral("secret-token"));
        server.on("GET", QStringLiteral("/uploads/9.png"), StubReply{200, "image/png", pngBytes(), 0});
        ProductImageCache cache;
        const QUrl good(server.baseUrl() + QStringLiteral("/uploads/9.png"));
        const QUrl missing(server.baseUrl() + QStringLiteral("/uploads/none.png"));
        // The first call returns a null image and starts the fetch. The state then moves from
        // Loading to Ready or Failed.
        QVERIFY(cache.image(good).isNull());
        QVERIFY(cache.image(missing).isNull());
        QTRY_COMPARE(cache.state(good), ProductImageCache::State::Ready);
        QTRY_COMPARE(cache.state(missing), ProductImageCache::State::Failed);
        // The cached image is the decoded 8 by 8 PNG.
        QCOMPARE(cache.image(good).size(), QSize(8, 8));
        // Asking again uses the cache; a failed image is not asked for again.
        QVERIFY(cache.image(missing).isNull());
        // A fetch would have been started by the call itself.
        QCOMPARE(cache.state(missing), ProductImageCache::State::Failed);
        QCOMPARE(cache.state(good), ProductImageCache::State::Ready);
        // Exactly one request was made for each URL across all the calls.
        QCOMPARE(server.countTo(QStringLiteral("/uploads/9.png")), 1);
        QCOMPARE(server.countTo(QStringLiteral("/uploads/none.png")), 1);
        for (const StubRequest &r : server.requests())
            QVERIFY(!r.hasHeader("Authorization"));
    }

    void cacheIsBounded()
    {
        FakePosServer server;
        // One wildcard route answers every "/img/" URL with the same picture.
        server.on("GET", QStringLiteral("/img/*"), StubReply{200, "image/png", pngBytes(), 0});
        // The cache is built with room for 3 images, while 6 are asked for.
        ProductImageCache cache(3);
        for (int i = 0; i < 6; ++i)
            cache.image(QUrl(server.baseUrl() + QStringLiteral("/img/%1.png").arg(i)));
        // Waits first for the first and last URLs and then for each one, so that no fetch is still
        // running when the count is taken.
        QTRY_VERIFY(
            cache.state(QUrl(server.baseUrl() + QStringLiteral("/img/0.png"))) != ProductImageCache::State::Loading
            && cache.state(QUrl(server.baseUrl() + QStringLiteral("/img/5.png"))) != ProductImageCache::State::Loading);
        for (int i = 0; i < 6; ++i)
            QTRY_VERIFY(cache.state(QUrl(server.baseUrl() + QStringLiteral("/img/%1.png").arg(i)))
                        != ProductImageCache::State::Loading);
        // Finished images beyond the limit are evicted, so at most 3 stay stored.
        QVERIFY(cache.cachedCount() <= 3);
    }

    void onlyRowsOnScreenFetchTheirImages()
    {
        Fixture f(1200);
        f.server.on("GET", QStringLiteral("/uploads/*"), StubReply{200, "image/png", pngBytes(), 0});
        Json rows = Json::array();
        // Fifty rows, each with its own picture in backslash form ("uploads\\1.png" and so on), so
        // that a fetch for every row would show in the count.
        for (int i = 1; i <= 50; ++i) {
            Json r = item(i, "Item " + std::to_string(i));
            r["imagePath"] = "uploads\\" + std::to_string(i) + ".png";
            rows.push_back(r);
        }
        // The second row points at a file the server answers with 404, so its picture fails.
        rows[1]["imagePath"] = "uploads/missing-" + std::string("2.png");
        f.server.on("GET", QStringLiteral("/uploads/missing-2.png"), StubReply{404, "text/plain", "no", 0});
        f.server.onJson("GET", itemsPath, Json{{"items", rows}, {"totalCount", 50}, {"hasMore", false}});
        f.openReady();
        QTRY_VERIFY(!requestsUnder(f.server, QStringLiteral("/uploads/")).isEmpty());
        // Every picture the rows on screen asked for has come or failed: only those were fetched.
        QTRY_VERIFY(f.screen->images()->isIdle());
        const int fetched = int(requestsUnder(f.server, QStringLiteral("/uploads/")).size());
        // Only the rows in view fetch pictures. Fewer than 30 of the 50 files being requested
        // shows the others were not.
        QVERIFY2(fetched < 30, qPrintable(QString::number(fetched)));
        const QUrl missing(f.server.baseUrl() + QStringLiteral("/uploads/missing-2.png"));
        QTRY_COMPARE(f.screen->images()->state(missing), ProductImageCache::State::Failed);
        for (const StubRequest &r : requestsUnder(f.server, QStringLiteral("/uploads/")))
            QVERIFY(!r.hasHeader("Authorization"));
        // A picture that failed leaves the initial letter: the thumbnail's centre is not red.
        QImage shot = f.screen->table()->viewport()->grab().toImage();
        const QRect second = f.screen->table()->visualRect(f.screen->table()->model()->index(1, 0));
        const QRect first = f.screen->table()->visualRect(f.screen->table()->model()->index(0, 0));
        // The comma expression grabs the viewport again on each retry, until the loaded picture
        // has been painted red in row 1.
        QTRY_VERIFY((shot = f.screen->table()->viewport()->grab().toImage(),
                     QColor(shot.pixel(first.left() + 27, first.center().y())) == QColor(Qt::red)));
        // Row 2's picture failed, so its thumbnail is not red.
        QVERIFY(QColor(shot.pixel(second.left() + 27, second.center().y())) != QColor(Qt::red));
    }

    // ---- delete ----
    void deleteAsksThenDeletesAndReloads()
    {
        Fixture f;
        // A one-row list whose product, id 9, is deleted through DELETE on its own path.
        f.server.onJson("GET", itemsPath,
                        Json{{"items", Json::array({item(9, "Wireless Mouse")})},
                             {"totalCount", 1},
                             {"hasMore", false}});
        f.server.onJson("DELETE", itemsPath + QStringLiteral("/9"), Json{{"message", "Item deleted"}});
        f.openReady();
        StockItem mouse = f.state()->report()->rows().first();
        // confirmDelete only asks. Nothing is sent until Delete is chosen in the dialog.
        f.screen->confirmDelete(mouse);
        QTRY_VERIFY(f.dialog());
        QCOMPARE(f.dialog()->titleLabel()->text(), QStringLiteral("Delete product?"));
        // The dialog text is the inactive-marking warning, a blank line, and then the product's
        // name.
        QCOMPARE(f.dialogText(),
                 QStringLiteral("If this item has transactions it will be marked inactive.\n\nWireless Mouse"));
        f.clickDialogButton(QStringLiteral("Cancel"));
        QVERIFY(waitForClientIdle());
        // Cancel sends no DELETE at all.
        QCOMPARE(f.server.countTo(itemsPath + QStringLiteral("/9"), "DELETE"), 0);

        const int n = f.requestsTo(itemsPath);
        // The table's delete icon opens the same question.
        QTableView *table = f.screen->table();
        const QRect cell = table->visualRect(table->model()->index(0, StockItemListModel::ActionColumn));
        // deleteRect gives the delete icon's place inside the action cell, so the click lands on
        // the icon rather than on the edit control next to it.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, StockItemTableDelegate::deleteRect(cell).center());
        QTRY_VERIFY(f.dialog());
        f.clickDialogButton(QStringLiteral("Delete"));
        QVERIFY(f.server.waitForRequests(itemsPath + QStringLiteral("/9")));
        // The DELETE carries only the company in its query.
        QCOMPARE(f.server.lastTo(itemsPath + QStringLiteral("/9"), "DELETE").query, QStringLiteral("companyId=5"));
        // After a successful delete the list reloads from page 1.
        QVERIFY(f.server.waitForRequests(itemsPath, n + 1));
        QCOMPARE(queryValue(f.server.lastTo(itemsPath), QStringLiteral("page")), QStringLiteral("1"));
    }

    void refusedDeleteShowsTheMessage()
    {
        Fixture f;
        // Delete is refused with a 409 and a message.
        f.server.onJson("DELETE", itemsPath + QStringLiteral("/1"), Json{{"message", "In use"}}, 409);
        f.openReady();
        const int n = f.requestsTo(itemsPath);
        f.screen->confirmDelete(f.state()->report()->rows().first());
        QTRY_VERIFY(f.dialog());
        f.clickDialogButton(QStringLiteral("Delete"));
        QTRY_COMPARE(f.snack(), QStringLiteral("In use"));
        QVERIFY(f.snackIsRed());
        // After a refusal the message shows in red, no reload is made, and the three rows stay.
        QCOMPARE(f.requestsTo(itemsPath), n);
        QCOMPARE(f.state()->report()->rows().size(), 3);
    }

    // ---- form ----
    void newProductSendsTheWholeBody()
    {
        Fixture f;
        // The POST reply is the stored product, which lets the sheet close.
        f.server.onJson("POST", itemsPath, item(77, "Green Tea 100 g"));
        f.openReady();
        click(f.screen->newItemButton());
        QTRY_VERIFY(f.form());
        StockItemFormSheet *form = f.form();
        QCOMPARE(form->title(), QStringLiteral("New Stock Item"));
        // A new form opens with a quantity per unit of "1.00", an empty sale rate and the
        // session's branch, 2, and puts focus in the name.
        QCOMPARE(form->qtyPerUnitInput()->text(), QStringLiteral("1.00"));
        QCOMPARE(form->saleRateInput()->text(), QString());
        QCOMPARE(form->branchBox()->currentData().toLongLong(), 2);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->nameInput()));
        // Fields are found by object name, which is their label text, including the " *" of the
        // required name.
        const auto type = [form](const char *name, const QString &text) {
            auto *edit = form->findChild<QLineEdit *>(QString::fromLatin1(name));
            QVERIFY2(edit, name);
            QTest::keyClicks(edit, text);
        };
        // The leading and trailing spaces typed here are trimmed in the body: "Green Tea 100 g".
        type("Product name *", QStringLiteral("  Green Tea 100 g "));
        type("Barcode", QStringLiteral("8901234500213"));
        type("HSN", QStringLiteral("0902"));
        type("GST rate %", QStringLiteral("5"));
        type("Sale rate", QStringLiteral("120.5"));
        type("Purchase rate", QStringLiteral("90"));
        // "Opening branch" left as it opened would send 2; this product has none.
        form->branchBox()->setCurrentIndex(0);
        // The first group (2) and first unit (1) are what the form opened with, and they are sent
        // as they stand.
        QCOMPARE(form->groupBox()->currentData().toLongLong(), 2);
        QCOMPARE(form->unitBox()->currentData().toLongLong(), 1);
        const int lookupsBefore = f.requestsTo(lookupsPath);
        click(form->saveButton());
        QVERIFY(f.server.waitForRequests(itemsPath + QString()));
        QTRY_COMPARE(f.server.countTo(itemsPath, "POST"), 1);
        const StubRequest r = f.server.lastTo(itemsPath, "POST");
        // The comparison is on raw bytes, so key order, null for no branch, and decimals written
        // as 5.0 and 90.0 are all part of what must be sent. Fields left alone go as empty
        // strings, zeros or first choices.
        QCOMPARE(r.body,
                 QByteArray(
                     R"({"companyId":5,"name":"Green Tea 100 g","barcode":"8901234500213","description":"",)"
                     R"("branchId":null,"unitId":1,"groupId":2,"hsn":"0902","itemType":"product","gstRate":5.0,)"
                     R"("saleRate":120.5,"purchaseRate":90.0,"openingStock":0.0,"subUnit":"","qtyPerUnit":1.0,)"
                     R"("isActive":true,"commission":0.0,"commissionType":"Fixed","stockTrackingType":"None"})"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        // The sheet closes and the list reloads with its lookups.
        QTRY_VERIFY(!f.form());
        // A successful save closes the sheet and reloads the list together with its lookups, one
        // more lookups request than before the save.
        QTRY_COMPARE(f.requestsTo(lookupsPath), lookupsBefore + 1);
    }

    // On a laptop and a desktop screen alike the save and its Ctrl+Enter hint stand whole in the
    // sheet's footer, in sight under the fields however far they scroll, and Ctrl+Enter there saves.
    void theSaveStaysInSight_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void theSaveStaysInSight()
    {
        QFETCH(QSize, size);
        // The installed theme gives the footer its real sizes, so the check below measures what a
        // user would see.
        ThemeChecks::InstalledTheme theme;
        Fixture f(size.width());
        f.window.resize(size);
        f.server.onJson("POST", itemsPath, item(77, "Green Tea 100 g"));
        f.openReady();
        click(f.screen->newItemButton());
        QTRY_VERIFY(f.form());
        StockItemFormSheet *form = f.form();
        BottomSheet *sheet = BottomSheet::current(&f.window);
        QVERIFY(sheet);
        // Geometry is checked only once the sheet has stopped moving, when its panel has no
        // graphics effect.
        QTRY_VERIFY(!sheet->panel()->graphicsEffect()); // arrived
        // The save sits in the sheet's own footer, outside the fields that scroll.
        QCOMPARE(sheet->footer(), form->footer());
        form->optionalToggle()->click(); // the longest form
        QCoreApplication::processEvents();
        // Both the save button and its key hint label must be visible and whole: unclipped, and
        // inside the window.
        for (QWidget *w : {static_cast<QWidget *>(form->saveButton()),
                           static_cast<QWidget *>(KeyHint::labelOf(form->saveButton()))}) {
            QVERIFY(w && w->isVisible());
            QCOMPARE(w->visibleRegion().boundingRect(), w->rect());
            const QRect onWindow(w->mapTo(&f.window, QPoint(0, 0)), w->size());
            QVERIFY2(f.window.rect().contains(onWindow), qPrintable(w->objectName()));
        }
        QVERIFY_LAID_OUT(form);

        QTest::keyClicks(form->nameInput(), QStringLiteral("Green Tea 100 g"));
        // The window is activated and focus waited for, so that the Ctrl+Return below reaches the
        // save button.
        f.window.activateWindow();
        form->saveButton()->setFocus();
        QTRY_VERIFY(form->saveButton()->hasFocus());
        // Ctrl+Return on the save sends exactly one POST.
        QTest::keyClick(form->saveButton(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(f.server.countTo(itemsPath, "POST"), 1);
    }

    void newProductSendsTheSessionBranch()
    {
        Fixture f;
        f.server.onJson("POST", itemsPath, item(77, "Tea"));
        f.openReady();
        click(f.screen->newItemButton());
        QTRY_VERIFY(f.form());
        QTest::keyClicks(f.form()->nameInput(), QStringLiteral("Tea"));
        click(f.form()->saveButton());
        QTRY_COMPARE(f.server.countTo(itemsPath, "POST"), 1);
        const Json body = FakePosServer::bodyJson(f.server.lastTo(itemsPath, "POST"));
        // Left as it opened, the branch box sends the session's branch, 2.
        QCOMPARE(body["branchId"], Json(2));
    }

    void untouchedEditSendsTheStoredValues()
    {
        Fixture f;
        // The stored product has rates with more than two decimals, a long stock figure, and
        // commission and tracking values the form's boxes do not offer.
        Json stored = item(9, "Wireless Mouse");
        stored["saleRate"] = 120.456;
        stored["purchaseRate"] = 33.3333;
        stored["openingStock"] = 19.9166667;
        stored["commissionType"] = "Slab";
        stored["stockTrackingType"] = "Serial";
        stored["qtyPerUnit"] = 0.125;
        stored["branchId"] = 1;
        stored["subUnit"] = "Strip";
        f.server.onJson("GET", itemsPath,
                        Json{{"items", Json::array({stored})}, {"totalCount", 1}, {"hasMore", false}});
        f.server.onJson("PUT", itemsPath + QStringLiteral("/9"), stored);
        f.openReady();
        f.screen->openForm(f.state()->report()->rows().first());
        QTRY_VERIFY(f.form());
        StockItemFormSheet *form = f.form();
        QCOMPARE(form->title(), QStringLiteral("Edit Stock Item"));
        // The form shows rates rounded to the paisa (120.46 and 33.33) but the stock as stored
        // (19.9166667).
        QCOMPARE(form->saleRateInput()->text(), QStringLiteral("120.46"));
        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("Purchase rate"))->text(), QStringLiteral("33.33"));
        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("Opening stock"))->text(), QStringLiteral("19.9166667"));
        // The boxes show "Fixed" and "None" because they cannot show "Slab" or "Serial". The body
        // below still sends the stored values.
        QCOMPARE(form->commissionTypeBox()->currentText(), QStringLiteral("Fixed"));
        QCOMPARE(form->stockTrackingBox()->currentText(), QStringLiteral("None"));
        // The form is saved without any field being touched.
        click(form->saveButton());
        QTRY_COMPARE(f.server.countTo(itemsPath + QStringLiteral("/9"), "PUT"), 1);
        const Json body = FakePosServer::bodyJson(f.server.lastTo(itemsPath + QStringLiteral("/9"), "PUT"));
        // Rates go back as they show, to the paisa; the stock as stored, the count it makes unchanged.
        QCOMPARE(body["saleRate"], Json(120.46));
        QCOMPARE(body["purchaseRate"], Json(33.33));
        QCOMPARE(body["openingStock"], Json(19.9166667));
        QCOMPARE(body["commissionType"], Json("Slab"));
        QCOMPARE(body["stockTrackingType"], Json("Serial"));
        QCOMPARE(body["qtyPerUnit"], Json(0.125));
        QCOMPARE(body["gstRate"], Json(5.0));
        QCOMPARE(body["branchId"], Json(1));
        QCOMPARE(body["subUnit"], Json("Strip"));
        // The product's id travels in the path "/9", not in the body.
        QVERIFY(!body.contains("id"));
    }

    // A number field reads what people write, grouping included, and points out what it cannot
    // read instead of sending 0 for it.
    void numberFieldsReadGroupingAndRefuseTheRest_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        // A refused row sends nothing, so its sent value is -1.0, which no check reads.
        QTest::addColumn<double>("sent");
        // A refused row carries the exact message shown above the form.
        QTest::addColumn<QString>("message"); // empty: sent
        const QString notNumber = QStringLiteral("Sale rate: type a number, like 1200, 1,200 or 1,20,000.");
        // Both Western ("1,200") and Indian ("1,20,000") grouping are read, so 1,20,000 is sent as
        // 120000.
        QTest::newRow("thousand") << "Sale rate"
                                  << "1,200"
                                  << "saleRate" << 1200.0 << QString();
        QTest::newRow("Indian lakh") << "Sale rate"
                                     << "1,20,000"
                                     << "saleRate" << 120000.0 << QString();
        QTest::newRow("Western with paise") << "Purchase rate"
                                            << "12,000.50"
                                            << "purchaseRate" << 12000.5 << QString();
        // Commas outside either grouping ("1,2,00"), letters, and a negative rate are refused.
        QTest::newRow("bad grouping") << "Sale rate"
                                      << "1,2,00"
                                      << "saleRate" << -1.0 << notNumber;
        QTest::newRow("letters") << "Sale rate"
                                 << "12a"
                                 << "saleRate" << -1.0 << notNumber;
        QTest::newRow("negative rate") << "Sale rate"
                                       << "-50"
                                       << "saleRate" << -1.0 << QStringLiteral("Sale rate cannot be below 0.");
        // Commission sits behind the optional toggle, yet a bad value there is still refused, and
        // the test checks that the field is then shown.
        QTest::newRow("optional field, hidden")
            << "Commission"
            << "5%"
            << "commission" << -1.0 << QStringLiteral("Commission: type a number, like 1200, 1,200 or 1,20,000.");
        // Each field takes what its kind carries: rates in paise up to ₹99,99,99,999.99, stock to
        // the gram up to 9,99,999.999 (below 0 allowed), GST from 0 to 100 %.
        const QString ratePaise = QStringLiteral("Sale rate takes rupees and paise: at most 2 decimals.");
        // Without a message the row is accepted and sent.
        const auto row = [](const char *name, const char *field, const QString &typed, const char *key, double sent,
                            const QString &message = {}) {
            QTest::newRow(name) << QString::fromLatin1(field) << typed << QString::fromLatin1(key) << sent << message;
        };
        // A 13-digit scanned code in a rate field is refused as too large, not as unreadable.
        row("rate, a scanned code", "Sale rate", "8901234500059", "saleRate", -1,
            QStringLiteral("Sale rate can be at most ₹99,99,99,999.99."));
        // Exponent notation is not read as a number.
        row("rate 1e15", "Sale rate", "1e15", "saleRate", -1, notNumber);
        // 99999999.999 is below the largest rate, but its third decimal is refused, as are 0.001
        // and 125.999.
        row("rate 99999999.999", "Sale rate", "99999999.999", "saleRate", -1, ratePaise);
        row("rate 0.001", "Sale rate", "0.001", "saleRate", -1, ratePaise);
        row("rate 125.999", "Sale rate", "125.999", "saleRate", -1, ratePaise);
        row("rate -5", "Sale rate", "-5", "saleRate", -1, QStringLiteral("Sale rate cannot be below 0."));
        // Crore grouping with paise reads as 12345678.9. A pasted rupee sign and space are
        // ignored, giving 1234.5.
        row("rate Indian crore", "Sale rate", "1,23,45,678.90", "saleRate", 12345678.9);
        row("rate pasted with the sign", "Sale rate", QString::fromUtf8("₹ 1,234.50"), "saleRate", 1234.5);
        row("purchase rate 125.999", "Purchase rate", "125.999", "purchaseRate", -1,
            QStringLiteral("Purchase rate takes rupees and paise: at most 2 decimals."));
        row("purchase rate, a scanned code", "Purchase rate", "8901234500059", "purchaseRate", -1,
            QStringLiteral("Purchase rate can be at most ₹99,99,99,999.99."));
        const QString largestStock = QStringLiteral("Opening stock can be at most 9,99,999.999.");
        // Opening stock accepts three decimals and negative values, but refuses anything above
        // 9,99,999.999, such as a scanned code.
        row("stock, a scanned code", "Opening stock", "8901234500059", "openingStock", -1, largestStock);
        row("stock 99999999.999", "Opening stock", "99999999.999", "openingStock", -1, largestStock);
        row("stock 0.001", "Opening stock", "0.001", "openingStock", 0.001);
        row("stock 125.999", "Opening stock", "125.999", "openingStock", 125.999);
        row("stock -5", "Opening stock", "-5", "openingStock", -5);
        row("stock Indian grouping", "Opening stock", "1,20,000", "openingStock", 120000);
        // A fourth decimal is refused in the stock field.
        row("stock to a tenth of a gram", "Opening stock", "2.3456", "openingStock", -1,
            QStringLiteral("Opening stock takes at most 3 decimals."));
        const QString largestGst = QStringLiteral("GST rate % can be at most 100.");
        // GST is accepted from 0 to 100 with at most two decimals.
        row("GST 18", "GST rate %", "18", "gstRate", 18);
        row("GST 150", "GST rate %", "150", "gstRate", -1, largestGst);
        row("GST, a scanned code", "GST rate %", "8901234500059", "gstRate", -1, largestGst);
        row("GST 7.777", "GST rate %", "7.777", "gstRate", -1, QStringLiteral("GST rate % takes at most 2 decimals."));
        row("GST -5", "GST rate %", "-5", "gstRate", -1, QStringLiteral("GST rate % cannot be below 0."));
        const QString gstRange = QStringLiteral("GST rate % can be from 0 to 100.");
        // Writing "%" after the number gets its own message, while words get the range message.
        row("GST with its sign", "GST rate %", "18%", "gstRate", -1,
            QStringLiteral("GST rate %: type the number alone, without the % sign."));
        row("GST in words", "GST rate %", "five", "gstRate", -1, gstRange);
        // Qty per unit has the stock field's ceiling and three decimals.
        row("qty per unit 0.125", "Qty per unit", "0.125", "qtyPerUnit", 0.125);
        row("qty per unit, a scanned code", "Qty per unit", "8901234500059", "qtyPerUnit", -1,
            QStringLiteral("Qty per unit can be at most 9,99,999.999."));
    }
    void numberFieldsReadGroupingAndRefuseTheRest()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QFETCH(double, sent);
        QFETCH(QString, message);
        Fixture f;
        // The product is already named "Tea", so the field under test is the only thing that can
        // block the save.
        StockItemFormSheet *form = f.openNewTea();
        QVERIFY(form);
        auto *edit = form->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        // setText puts the whole text in at once, so only the save's reading of the field is
        // tested here.
        edit->setText(typed);
        click(form->saveButton());
        // An accepted value is sent as a number under its JSON key.
        if (message.isEmpty()) {
            QTRY_COMPARE(f.server.countTo(itemsPath, "POST"), 1);
            QCOMPARE(FakePosServer::bodyJson(f.server.lastTo(itemsPath, "POST"))[key.toStdString()], Json(sent));
            return;
        }
        // On refusal the message shows, and the field is shown and focused with its text as typed.
        // No save runs and no POST goes out.
        QTRY_COMPARE(form->error().value_or(QString()), message);
        QVERIFY(form->errorLabel()->isVisible());
        QVERIFY(edit->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit));
        QCOMPARE(edit->text(), typed);
        QVERIFY(!form->isSaving());
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(itemsPath, "POST"), 0);
    }

    // Every number field of the form, a key held down, a long number typed or pasted: the field
    // refuses in words what no book carries, and sends nothing.
    void numberFieldsRefuseWhatNoBookCarries_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("message"); // empty: sent as 0
        // Ceilings are written as the messages print them, with Indian grouping.
        const struct
        {
            const char *field;
            QString largest;
        } fields[] = {
            {"Sale rate", QStringLiteral("₹99,99,99,999.99")}, {"Purchase rate", QStringLiteral("₹99,99,99,999.99")},
            {"Opening stock", QStringLiteral("9,99,999.999")}, {"GST rate %", QStringLiteral("100")},
            {"Qty per unit", QStringLiteral("9,99,999.999")},  {"Commission", QStringLiteral("₹99,99,99,999.99")},
        };
        for (const auto &f : fields) {
            const QString field = QString::fromUtf8(f.field);
            const QString tooLarge = QStringLiteral("%1 can be at most %2.").arg(field, f.largest);
            // Sixteen zeros held down are read as 0 and saved.
            QTest::addRow("%s, 0 held down", f.field) << field << QString(16, u'0') << false << QString();
            // Sixteen nines, the first 14, 15 or 16 digits of "1234567890123456", and 40 pasted
            // digits all exceed every field's ceiling and get the "can be at most" message.
            QTest::addRow("%s, 9 held down", f.field) << field << QString(16, u'9') << false << tooLarge;
            for (const int digits : {14, 15, 16})
                QTest::addRow("%s, %d digits", f.field, digits)
                    << field << QStringLiteral("1234567890123456").left(digits) << false << tooLarge;
            QTest::addRow("%s, 40 digits pasted", f.field)
                << field << QStringLiteral("1234567890").repeated(4) << true << tooLarge;
        }
    }
    void numberFieldsRefuseWhatNoBookCarries()
    {
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(bool, pasted);
        QFETCH(QString, message);
        Fixture f;
        StockItemFormSheet *form = f.openNewTea();
        QVERIFY(form);
        // Shows the optional fields, so that Commission and Qty per unit can be typed into.
        form->optionalToggle()->click();
        auto *edit = form->findChild<QLineEdit *>(field);
        QVERIFY(edit && edit->isVisible());
        edit->setFocus();
        // The existing text (for example Qty per unit's "1.00") is selected so that typing
        // replaces it.
        edit->selectAll();
        if (pasted) {
            // Pasting goes through the clipboard and the standard paste key sequence, as a user's
            // paste would.
            QApplication::clipboard()->setText(input);
            QTest::keySequence(edit, QKeySequence::Paste);
        } else {
            // Typing key by key lets any per-key limit act on each character.
            for (const QChar c : input)
                QTest::keyClick(edit, c.toLatin1());
        }
        // The field keeps everything typed or pasted, so the refusal has to come from the save.
        QCOMPARE(edit->text(), input);
        click(form->saveButton());
        if (message.isEmpty()) {
            QTRY_COMPARE(f.server.countTo(itemsPath, "POST"), 1);
            const Json body = FakePosServer::bodyJson(f.server.lastTo(itemsPath, "POST"));
            for (const char *key : {"saleRate", "purchaseRate", "openingStock", "gstRate", "commission"})
                QCOMPARE(body[key], Json(0.0));
            // Zeros everywhere, with Qty per unit left at its opening 1.0 unless it is the field
            // that was typed into.
            QCOMPARE(body["qtyPerUnit"], Json(field == u"Qty per unit" ? 0.0 : 1.0));
            return;
        }
        QTRY_COMPARE(form->error().value_or(QString()), message);
        QVERIFY(form->errorLabel()->isVisible());
        QCOMPARE(edit->text(), input);
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(itemsPath, "POST"), 0);
    }

    // Escape, a click beside the sheet and the way back (Escape reaching the page under it) ask
    // before typed work is thrown away: "Keep editing" leaves the form as it was, "Discard"
    // closes it with nothing sent and the list as it stood. Untouched, the form closes at once.
    void closingAsksBeforeTypedWorkIsLost_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("change"); // empty: untouched
        // Three ways out times three states gives nine rows.
        for (const char *way : {"Escape", "click beside", "back"}) {
            QTest::addRow("%s, untouched", way) << QString::fromLatin1(way) << QString();
            QTest::addRow("%s, a rate typed", way) << QString::fromLatin1(way) << QStringLiteral("rate");
            QTest::addRow("%s, a group picked", way) << QString::fromLatin1(way) << QStringLiteral("group");
        }
    }
    void closingAsksBeforeTypedWorkIsLost()
    {
        QFETCH(QString, way);
        QFETCH(QString, change);
        Fixture f;
        // Keyboard events below need an active window.
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // A Router is needed so that Escape reaching the page tries to go back.
        auto *router = new Router(&f.window);
        f.window.layout()->addWidget(router);
        // The screen is made without a parent and the router adopts it when it is pushed.
        f.screen = new StockItemScreen(PosApi(f.server.baseUrl()), session(), f.fake.urlLauncher);
        router->pushPage(f.screen);
        QTRY_VERIFY(!f.state()->report()->isLoading() && !f.state()->report()->isRefreshing() && f.state()->lookups());
        const int lookupsBefore = f.requestsTo(lookupsPath);
        // The first row is opened for editing. Its group shows as "Grocery" until changed.
        f.screen->openForm(f.state()->report()->rows().first());
        QTRY_VERIFY(f.form());
        StockItemFormSheet *form = f.form();
        QPointer<BottomSheet> sheet = BottomSheet::current(&f.window);
        QTRY_VERIFY(!sheet->panel()->graphicsEffect()); // arrived
        QLineEdit *rate = form->saleRateInput();
        if (change == u"rate") {
            rate->setFocus();
            rate->selectAll();
            QTest::keyClicks(rate, QStringLiteral("99"));
        } else if (change == u"group") {
            form->groupBox()->setFocus();
            // One Key_Down moves the group from "Grocery" to "Tea".
            QTest::keyClick(form->groupBox(), Qt::Key_Down);
            QCOMPARE(form->groupBox()->currentText(), QStringLiteral("Tea"));
        }
        // Kept so that "Keep editing" can be checked to leave the rate exactly as typed.
        const QString rateText = rate->text();
        const auto leave = [&] {
            if (way == u"Escape")
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else if (way == u"click beside") // where the page's back arrow lies, under the scrim
                QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(20, 20));
            else
                QTest::keyClick(router, Qt::Key_Escape);
        };
        leave();
        // An untouched form closes at once, with no dialog and no lookups reload.
        if (change.isEmpty()) {
            QVERIFY(!f.dialog());
            QTRY_VERIFY(!sheet);
            QVERIFY(waitForClientIdle());
            QCOMPARE(f.requestsTo(lookupsPath), lookupsBefore);
            return;
        }

        QVERIFY(f.dialog());
        // The dialog is up while the sheet is still open underneath it.
        QCOMPARE(f.dialog()->titleLabel()->text(), QStringLiteral("Discard your changes?"));
        QVERIFY(sheet->isOpen());
        f.clickDialogButton(QStringLiteral("Keep editing"));
        QTRY_VERIFY(!f.dialog());
        QVERIFY(sheet && sheet->isOpen());
        QCOMPARE(rate->text(), rateText);
        // The group is still the one picked, and the rate still the one typed.
        QCOMPARE(form->groupBox()->currentText(), QString::fromLatin1(change == u"group" ? "Tea" : "Grocery"));

        leave();
        QVERIFY(f.dialog());
        // Discard closes the sheet without a PUT or a reload.
        f.clickDialogButton(QStringLiteral("Discard"));
        QTRY_VERIFY(!sheet);
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(itemsPath + QStringLiteral("/1"), "PUT"), 0);
        QCOMPARE(f.requestsTo(lookupsPath), lookupsBefore);
    }

    void formWithoutGroupsSendsNothing()
    {
        Fixture f;
        // Lookups with no groups leave the form nothing to send as a group.
        f.server.onJson("GET", lookupsPath, lookups(false));
        f.openReady();
        click(f.screen->newItemButton());
        QTRY_VERIFY(f.form());
        QTest::keyClicks(f.form()->nameInput(), QStringLiteral("Tea"));
        click(f.form()->saveButton());
        // Saving is refused locally with "Select group and unit." and no POST goes out.
        QTRY_COMPARE(f.form()->error().value_or(QString()), QStringLiteral("Select group and unit."));
        QVERIFY(f.form()->errorLabel()->isVisible());
        QVERIFY(!f.form()->isSaving());
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(itemsPath, "POST"), 0);
    }

    void refusedSaveKeepsTheEntries_data()
    {
        QTest::addColumn<bool>("replyLost");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << false << "Barcode 8901234500213 is already used by Tea";
        // A dropped connection is reported as a save that may have happened, and the message tells
        // the user to check the list before saving again.
        QTest::newRow("reply lost") << true
                                    << "The server did not answer. The product may have been saved: check the stock "
                                       "items list before saving again.";
    }
    void refusedSaveKeepsTheEntries()
    {
        QFETCH(bool, replyLost);
        QFETCH(QString, message);
        Fixture f;
        if (replyLost) {
            StubReply drop;
            drop.dropConnection = true;
            // dropConnection makes the server close the connection without any reply.
            f.server.on("POST", itemsPath, drop);
        } else {
            f.server.onJson("POST", itemsPath, Json{{"message", "Barcode 8901234500213 is already used by Tea"}}, 400);
        }
        f.openReady();
        click(f.screen->newItemButton());
        QTRY_VERIFY(f.form());
        StockItemFormSheet *form = f.form();
        QTest::keyClicks(form->nameInput(), QStringLiteral("Green Tea"));
        QTest::keyClicks(form->saleRateInput(), QStringLiteral("120.5"));
        click(form->saveButton());
        QTRY_COMPARE(form->error().value_or(QString()), message);
        QCOMPARE(form->errorLabel()->text(), message);
        // Exactly one POST was made. The save is not repeated on failure.
        QCOMPARE(f.server.countTo(itemsPath, "POST"), 1);
        // After the failure both buttons work again, the typed entries stay, and the same form is
        // still open.
        QVERIFY(form->saveButton()->isEnabled());
        QVERIFY(form->chooseButton()->isEnabled());
        QCOMPARE(form->nameInput()->text(), QStringLiteral("Green Tea"));
        QCOMPARE(form->saleRateInput()->text(), QStringLiteral("120.5"));
        QCOMPARE(f.form(), form);
    }

    // The server stored the product but its reply was lost: the form says it may have been saved,
    // and as the user closes it the list under it reads the books again and lists the product, so
    // that it is found before it is saved twice. Nothing is sent again.
    void aSaveWhoseReplyWasLostIsListedAsTheFormCloses_data() { addLostReplyRows(); }
    void aSaveWhoseReplyWasLostIsListedAsTheFormCloses()
    {
        QFETCH(int, status);
        Fixture f;
        // lostReply and the rows from addLostReplyRows give a status for each way a reply can be
        // lost.
        f.server.on("POST", itemsPath, lostReply(status));
        f.openReady();
        const int loads = f.requestsTo(itemsPath);
        // The next list read has four products with "Green Tea", id 77, first, as if the lost save
        // had been stored.
        Json stored = page(1, 3, 4, false);
        stored["items"].insert(stored["items"].begin(), item(77, "Green Tea"));
        f.server.onJson("GET", itemsPath, stored);

        click(f.screen->newItemButton());
        QTRY_VERIFY(f.form());
        StockItemFormSheet *form = f.form();
        QTest::keyClicks(form->nameInput(), QStringLiteral("Green Tea"));
        QTest::keyClicks(form->saleRateInput(), QStringLiteral("120.5"));
        click(form->saveButton());
        QTRY_COMPARE(form->error().value_or(QString()),
                     QStringLiteral("The server did not answer. The product may have been saved: check the stock "
                                    "items list before saving again."));
        QVERIFY(waitForClientIdle());
        // No reload happens while the form stays open after a lost reply.
        QCOMPARE(f.requestsTo(itemsPath), loads);

        // The form still holds what was typed: Escape asks before leaving it, and says the product
        // may be stored rather than that it is lost.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(f.dialog());
        // After a lost reply the dialog is "Leave this form?" and not "Discard your changes?",
        // because the work may already be stored.
        QCOMPARE(f.dialog()->titleLabel()->text(), QStringLiteral("Leave this form?"));
        f.clickDialogButton(QStringLiteral("Leave"));
        QTRY_VERIFY(!f.form());
        // Leaving reloads the list once, and the new product is first among its 4 rows.
        QTRY_COMPARE(f.requestsTo(itemsPath), loads + 1);
        QTRY_COMPARE(f.state()->report()->rows().size(), 4);
        QCOMPARE(f.state()->report()->rows().constFirst().name, QStringLiteral("Green Tea"));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.requestsTo(itemsPath), loads + 1);
        // Only the single POST was ever made.
        QCOMPARE(f.requestsTo(itemsPath, "POST"), 1);
    }

    // A new product whose reply comes late: Escape, a click beside the form and the way back while
    // it is on its way neither ask to discard it nor close. Stored, the form closes as saved; its
    // reply lost, it stays with the message and closes as it does then. Either way it is sent once
    // and the list shows it without Refresh.
    void theFormHoldsWhileItsSaveIsOnItsWay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("status"); // 200: stored; else a lost reply (0: the connection dropped)
        for (const char *way : {"Escape", "click beside", "back"})
            QTest::addRow("%s, stored", way) << QString::fromLatin1(way) << 200;
        QTest::newRow("Escape, empty 502") << QStringLiteral("Escape") << 502;
        QTest::newRow("back, dropped connection") << QStringLiteral("back") << 0;
    }
    void theFormHoldsWhileItsSaveIsOnItsWay()
    {
        QFETCH(QString, way);
        QFETCH(int, status);
        Fixture f;
        // A stored reply is the product itself, and any other status is one of the lost replies.
        // Both are held back by kLateReplyMs.
        StubReply reply = status == 200 ? jsonReply(item(77, "Green Tea")) : lostReply(status);
        reply.delayMs = kLateReplyMs;
        f.server.on("POST", itemsPath, reply);
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto *router = new Router(&f.window);
        f.window.layout()->addWidget(router);
        f.screen = new StockItemScreen(PosApi(f.server.baseUrl()), session(), f.fake.urlLauncher);
        router->pushPage(f.screen);
        QTRY_VERIFY(!f.state()->report()->isLoading() && !f.state()->report()->isRefreshing() && f.state()->lookups());
        // The three default rows are in before the save.
        QCOMPARE(f.state()->report()->rows().size(), 3);

        click(f.screen->newItemButton());
        QTRY_VERIFY(f.form());
        StockItemFormSheet *form = f.form();
        QPointer<BottomSheet> sheet = BottomSheet::current(&f.window);
        QTRY_VERIFY(!sheet->panel()->graphicsEffect()); // arrived
        QTest::keyClicks(form->nameInput(), QStringLiteral("Green Tea"));
        QTest::keyClicks(form->saleRateInput(), QStringLiteral("120.5"));
        click(form->saveButton());
        QTRY_COMPARE(f.requestsTo(itemsPath, "POST"), 1);
        // The next list is registered only once the POST is on its way, so the reload it answers
        // must come after the save.
        Json stored = page(1, 3, 4, false);
        stored["items"].insert(stored["items"].begin(), item(77, "Green Tea"));
        f.server.onJson("GET", itemsPath, stored);
        // The form is still saving when the way out is tried.
        QVERIFY(form->isSaving());

        const auto leave = [&] {
            if (way == u"back")
                QTest::keyClick(router, Qt::Key_Escape);
            else
                QVERIFY(leaveSheet(sheet, way));
        };
        leave();
        // While saving, leaving neither asks nor closes.
        QVERIFY(!f.dialog());
        QVERIFY(sheet && sheet->isOpen());
        if (status == 200) {
            // Once stored, the sheet closes by itself.
            QTRY_VERIFY(!sheet);
        } else {
            // A lost reply leaves the form open with its message. Leaving then asks "Leave this
            // form?" before closing.
            QTRY_COMPARE(form->error().value_or(QString()),
                         QStringLiteral("The server did not answer. The product may have been saved: check the stock "
                                        "items list before saving again."));
            QVERIFY(sheet && sheet->isOpen());
            // Typed and maybe stored: leaving now asks, saying the product may be stored.
            leave();
            QVERIFY(f.dialog());
            QCOMPARE(f.dialog()->titleLabel()->text(), QStringLiteral("Leave this form?"));
            f.clickDialogButton(QStringLiteral("Leave"));
            QTRY_VERIFY(!sheet);
        }
        // Either way the list reloads by itself to the 4 rows with "Green Tea" first.
        QTRY_COMPARE(f.state()->report()->rows().size(), 4);
        QCOMPARE(f.state()->report()->rows().constFirst().name, QStringLiteral("Green Tea"));
        // The way back while saving did not take the router off the screen.
        QCOMPARE(router->currentPage(), f.screen.data());
        QVERIFY(!f.dialog());
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.requestsTo(itemsPath, "POST"), 1);
    }

    // The form's state alone: an edit goes as one PUT to the product's path while a second save
    // waits; a proxy's error page is a reply that never came, and the state is free again.
    void theSaveStateSendsOnceAndTellsALostReply_data()
    {
        QTest::addColumn<int>("outcome"); // 0 stored, 1 refused, 2 a proxy's 502 page
        QTest::addColumn<QString>("message");
        QTest::newRow("stored") << 0 << QString();
        QTest::newRow("refused") << 1 << "Name is required";
        QTest::newRow("502 page") << 2
                                  << "The server did not answer. The product may have been saved: check the stock "
                                     "items list before saving again.";
    }
    void theSaveStateSendsOnceAndTellsALostReply()
    {
        QFETCH(int, outcome);
        QFETCH(QString, message);
        FakePosServer server;
        const QString path = itemsPath + QStringLiteral("/9");
        // outcome 0 replies with the product, 1 refuses with a message, and 2 returns
        // badGatewayPage's proxy error page. Each reply is held back 150 ms.
        StubReply reply = outcome == 0 ? jsonReply(item(9, "Mouse"))
            : outcome == 1             ? jsonReply(Json{{"message", "Name is required"}}, 400)
                                       : badGatewayPage();
        reply.delayMs = 150;
        server.on("PUT", path, reply);
        // The save state is used alone, without any form.
        StockItemSaveState state(PosApi(server.baseUrl()));
        QSignalSpy saved(&state, &StockItemSaveState::saved);
        SaveStockItemArgs args;
        args.id = 9;
        args.companyId = 5;
        args.name = QStringLiteral("Mouse");
        args.unitId = 1;
        args.groupId = 2;
        args.saleRate = 120.5;
        // The first save is kept pending while a second one is made and awaited, so the second is
        // made while the first PUT is still in flight.
        auto first = state.save(args);
        QVERIFY(state.isSaving());
        syncWait(state.save(args));
        syncWait(std::move(first));
        // Only one PUT reached the server for the two saves, carrying the name and rate given.
        QCOMPARE(server.countTo(path, "PUT"), 1);
        const Json body = FakePosServer::bodyJson(server.lastTo(path, "PUT"));
        QCOMPARE(body["name"], Json("Mouse"));
        QCOMPARE(body["saleRate"], Json(120.5));
        QVERIFY(!body.contains("id"));
        // saved fires only when the product was stored.
        QCOMPARE(saved.size(), outcome == 0 ? 1 : 0);
        // After a stored save the state still reports saving. After a refusal or a 502 page it is
        // free again, with the server's message or the lost-reply message as its error.
        QCOMPARE(state.isSaving(), outcome == 0);
        QCOMPARE(state.error().value_or(QString()), message);
        QVERIFY(waitForClientIdle());
        // After the client is idle the count is checked again, to confirm that no second PUT
        // followed late.
        QCOMPARE(server.countTo(path, "PUT"), 1);
    }

    void imageTileShowsWhatTheProductHas()
    {
        FakePosServer server;
        // Both sheets are built directly from lookups, without a screen or list.
        StockItemLookups l = StockItemLookups::fromJson(lookups());
        StockItem withImage = StockItem::fromJson(item(9, "Mouse"));
        withImage.imagePath = QStringLiteral("uploads\\items\\9.png");
        StockItemFormSheet edit(PosApi(server.baseUrl()), session(), l, withImage);
        // An edited product's picture path is resolved as imageUrl does, backslashes to slashes,
        // under the server address.
        QCOMPARE(edit.initialImageUrl().toString(), server.baseUrl() + QStringLiteral("/uploads/items/9.png"));
        QCOMPARE(edit.findChild<QLabel *>(QStringLiteral("imageStatus"))->text(), QStringLiteral("Image saved"));
        StockItemFormSheet fresh(PosApi(server.baseUrl()), session(), l, std::nullopt);
        QVERIFY(fresh.initialImageUrl().isEmpty());
        // A new product has no image URL and the status "No image selected".
        QCOMPARE(fresh.findChild<QLabel *>(QStringLiteral("imageStatus"))->text(), QStringLiteral("No image selected"));
        // "Choose" has nothing to pick on the desktop: nothing changes and nothing is sent.
        click(fresh.chooseButton());
        // Waits for any fetch the edit sheet's picture started.
        QVERIFY(waitForClientIdle());
        // The only request is the saved picture, fetched without the token.
        for (const StubRequest &r : server.requests()) {
            QCOMPARE(r.path, QStringLiteral("/uploads/items/9.png"));
            QVERIFY(!r.hasHeader("Authorization"));
        }
        QVERIFY(fresh.initialImageUrl().isEmpty());
    }

    void optionalDetailsToggle()
    {
        FakePosServer server;
        StockItemFormSheet form(PosApi(server.baseUrl()), session(), StockItemLookups::fromJson(lookups()),
                                std::nullopt);
        // The form must be shown for isVisible to report the hidden fields.
        form.show();
        QCOMPARE(form.optionalToggle()->text(), QStringLiteral("More optional details"));
        // Qty per unit starts hidden behind the toggle.
        QVERIFY(!form.qtyPerUnitInput()->isVisible());
        click(form.optionalToggle());
        QCOMPARE(form.optionalToggle()->text(), QStringLiteral("Hide optional details"));
        // The toggle's accessible name follows its text.
        QCOMPARE(form.optionalToggle()->accessibleName(), QStringLiteral("Hide optional details"));
        QVERIFY(form.qtyPerUnitInput()->isVisible());
    }

    void cardMenuEditsAndDeletes()
    {
        Fixture f(700);
        f.openReady();
        ReportListView *cards = f.screen->cards();
        // Clicks the menu part of the second card and returns the menu that becomes visible.
        const auto openMenu = [&]() -> QMenu * {
            QTest::mouseClick(cards->viewport(), Qt::LeftButton, {},
                              cards->partRect(1, QStringLiteral("menu")).center());
            QMenu *menu = nullptr;
            const auto shown = [&] {
                // Menus are found by object name, and only the visible one is taken, since a menu
                // from an earlier opening may still exist hidden.
                for (QMenu *m : f.screen->findChildren<QMenu *>(QStringLiteral("stockItemMenu"))) {
                    if (m->isVisible())
                        menu = m;
                }
                return menu != nullptr;
            };
            [&] { QTRY_VERIFY(shown()); }();
            return menu;
        };
        QMenu *menu = openMenu();
        QVERIFY(menu);
        // The menu names its product, and holds two actions: Edit first, Delete second.
        QCOMPARE(menu->accessibleName(), QStringLiteral("Actions for Item 2"));
        QCOMPARE(menu->actions().size(), 2);
        menu->actions().at(0)->trigger();
        menu->close();
        QTRY_VERIFY(f.form());
        QCOMPARE(f.form()->title(), QStringLiteral("Edit Stock Item"));
        QCOMPARE(f.form()->nameInput()->text(), QStringLiteral("Item 2"));
        // done(0) closes the untouched sheet with no question asked.
        BottomSheet::current(&f.window)->done(0);
        QTRY_VERIFY(!f.form());
        menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Delete"));
        menu->actions().at(1)->trigger();
        menu->close();
        QTRY_VERIFY(f.dialog());
        // Delete from the menu opens the same question, ending with the product's name.
        QVERIFY(f.dialogText().endsWith(QStringLiteral("\n\nItem 2")));
    }

    // The floating "New Item" sits over the page's bottom corner: with the list scrolled to its end
    // (a short list, with the header still shown, is at its end as it opens), no row action
    // (copies, edit, delete, the card's menu) lies under it.
    void newItemLeavesTheLastRowsActionsFree_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("headerGone");
        QTest::addColumn<int>("rows");
        QTest::newRow("table") << 1200 << 800 << true << 30;
        QTest::newRow("table on a laptop") << 1366 << 768 << true << 30;
        QTest::newRow("cards") << 700 << 800 << true << 30;
        for (int rows : {6, 9, 12})
            QTest::addRow("table of %d rows, header shown", rows) << 1366 << 768 << false << rows;
        for (int rows : {2, 4})
            QTest::addRow("%d cards, header shown", rows) << 700 << 800 << false << rows;
    }
    void newItemLeavesTheLastRowsActionsFree()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, headerGone);
        QFETCH(int, rows);
        // The application's theme gives the buttons their real size.
        AppTheme::light().install();
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        Fixture f(width);
        f.window.resize(width, height);
        f.server.onJson("GET", itemsPath, page(1, rows, rows, false));
        f.openReady();
        QPushButton *button = f.screen->newItemButton();
        QVERIFY(button->isVisible() && button->isEnabled());
        QAbstractItemView *list = f.screen->activeList();
        // The header is scrolled away, or kept shown for the short lists. The list is then
        // scrolled to its end before anything is measured.
        f.screen->page()->setHeaderOffset(headerGone ? f.screen->page()->maxHeaderOffset() : 0);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        // The button's area in window coordinates.
        const QRect covered(button->mapTo(&f.window, QPoint(0, 0)), button->size());

        QList<QPair<QString, QRect>> parts;
        // The parts on screen: the page clips what lies below its bottom.
        const QRegion shown = list->viewport()->visibleRegion();
        const auto add = [&](const QString &name, const QRect &inViewport) {
            const QRect part = shown.intersected(inViewport).boundingRect();
            if (!part.isEmpty())
                parts.append({name, QRect(list->viewport()->mapTo(&f.window, part.topLeft()), part.size())});
        };
        for (int row = 0; row < f.state()->report()->rows().size(); ++row) {
            const QString name = QStringLiteral("row %1 ").arg(row + 1);
            // In the table the controls are the copies minus and plus inside Print Qty and the
            // edit and delete icons inside the action cell. In cards they are the parts named in
            // the loop.
            if (f.screen->showsTable()) {
                const QAbstractItemModel *model = f.screen->table()->model();
                const QRect copies =
                    f.screen->table()->visualRect(model->index(row, StockItemListModel::PrintQtyColumn));
                const QRect actions =
                    f.screen->table()->visualRect(model->index(row, StockItemListModel::ActionColumn));
                add(name + QStringLiteral("minus"), stockitempaint::copiesMinus(copies));
                add(name + QStringLiteral("plus"), stockitempaint::copiesPlus(copies));
                add(name + QStringLiteral("edit"), StockItemTableDelegate::editRect(actions));
                add(name + QStringLiteral("delete"), StockItemTableDelegate::deleteRect(actions));
            } else {
                for (const QString &part :
                     {QStringLiteral("copiesMinus"), QStringLiteral("copiesPlus"), QStringLiteral("menu")})
                    add(name + part, f.screen->cards()->partRect(row, part));
            }
        }
        // At least one control must be in view, or the check below would pass with nothing to
        // check.
        QVERIFY(!parts.isEmpty());
        // No visible row control may touch the New Item button.
        for (const auto &[name, rect] : parts)
            QVERIFY2(!rect.intersects(covered), qPrintable(name + QStringLiteral(" lies under New Item")));
    }

    // ---- labels ----
    void labelsOpenTheServersPage()
    {
        Fixture f;
        // Three products, the last with id 0, whose copies count but which cannot be printed.
        f.server.onJson("GET", itemsPath,
                        Json{{"items", Json::array({item(7, "Tea"), item(4, "Rice"), item(0, "Loose")})},
                             {"totalCount", 3},
                             {"hasMore", false}});
        f.openReady();
        // Labels stays disabled while no copies are set.
        QVERIFY(!f.screen->labelsButton()->isEnabled());
        QTableView *table = f.screen->table();
        // Clicks the "+" of a row's Print Qty cell, using the same rectangle the painter draws.
        const auto plus = [table](int row) {
            const QRect cell = table->visualRect(table->model()->index(row, StockItemListModel::PrintQtyColumn));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, stockitempaint::copiesPlus(cell).center());
        };
        plus(0);
        plus(0);
        for (int i = 0; i < 3; ++i)
            plus(1);
        // Two clicks on Tea and three on Rice give {7,2},{4,3}, so the badge reads 5.
        QCOMPARE(f.state()->printCopies().entries(), (BarcodeLabelCopies{{7, 2}, {4, 3}}));
        QVERIFY(f.screen->labelsButton()->isEnabled());
        QCOMPARE(f.screen->labelsBadge()->text(), QStringLiteral("5"));
        QCOMPARE(table->model()->index(0, StockItemListModel::PrintQtyColumn).data().toString(), QStringLiteral("2"));
        click(f.screen->labelsButton());
        QTRY_VERIFY(f.dialog());
        QCOMPARE(f.dialog()->titleLabel()->text(), QStringLiteral("Print labels?"));
        QCOMPARE(f.dialogText(), QStringLiteral("Generate 5 barcode label(s)."));
        f.clickDialogButton(QStringLiteral("Print"));
        QTRY_COMPARE(f.fake.urlLauncher->opened.size(), 1);
        // The label page is opened through the URL launcher on the server's address. Ids and
        // copies go in matching order as "7,4" and "2,3", with commas encoded as %2C.
        QCOMPARE(f.fake.urlLauncher->opened.first().toString(QUrl::FullyEncoded),
                 f.server.baseUrl()
                     + QStringLiteral("/api/pos/stock-items/barcode-print?companyId=5&productIds=7%2C4&copies=2%2C3"));
        // The selection stays; a product of id 0 counts but is not on the page.
        f.state()->setPrintCopies(0, 1);
        QCOMPARE(f.screen->labelsBadge()->text(), QStringLiteral("6"));
        click(f.screen->labelsButton());
        QTRY_VERIFY(f.dialog());
        QCOMPARE(f.dialogText(), QStringLiteral("Generate 6 barcode label(s)."));
        f.clickDialogButton(QStringLiteral("Print"));
        QTRY_COMPARE(f.fake.urlLauncher->opened.size(), 2);
        QCOMPARE(f.fake.urlLauncher->opened.at(1), f.fake.urlLauncher->opened.at(0));
        // Nothing went to the server for the labels.
        QCOMPARE(f.server.countTo(QStringLiteral("/api/pos/stock-items/barcode-print")), 0);
    }

    // Every action of a table row from the keyboard: "+" and "-" the copies, Enter edits,
    // Delete asks before deleting, the menu key lists Edit and Delete.
    void tableRowKeys()
    {
        Fixture f;
        f.server.onJson("GET", itemsPath,
                        Json{{"items", Json::array({item(7, "Tea"), item(4, "Rice")})},
                             {"totalCount", 2},
                             {"hasMore", false}});
        f.openReady();
        QTableView *table = f.screen->table();
        // The table describes its keys to assistive technology.
        QVERIFY(table->accessibleDescription().contains(QStringLiteral("plus and minus change the label copies")));
        table->setFocus(Qt::TabFocusReason);
        table->setCurrentIndex(table->model()->index(1, 0));
        // Plus, plus, minus, minus, minus, plus on Rice leaves 1 copy. The third minus at 0 does
        // nothing.
        QTest::keyClick(table, Qt::Key_Plus);
        QTest::keyClick(table, Qt::Key_Plus);
        QTest::keyClick(table, Qt::Key_Minus);
        QTest::keyClick(table, Qt::Key_Minus);
        QTest::keyClick(table, Qt::Key_Minus); // never below none
        QTest::keyClick(table, Qt::Key_Plus);
        QCOMPARE(f.state()->printCopies().entries(), (BarcodeLabelCopies{{4, 1}}));

        // Enter opens the current row's form.
        QTest::keyClick(table, Qt::Key_Return);
        QTRY_VERIFY(f.form());
        QCOMPARE(f.form()->nameInput()->text(), QStringLiteral("Rice"));
        BottomSheet::current(&f.window)->done(0);
        QTRY_VERIFY(!f.form());

        // Delete asks about the current row, and Cancel sends nothing for Rice, id 4.
        QTest::keyClick(table, Qt::Key_Delete);
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.dialogText().endsWith(QStringLiteral("\n\nRice")));
        f.clickDialogButton(QStringLiteral("Cancel"));
        QTRY_VERIFY(!f.dialog());
        QCOMPARE(f.requestsTo(QStringLiteral("/api/pos/stock-items/4"), "DELETE"), 0);

        // The menu key opens the popup with Edit and Delete.
        QTest::keyClick(table, Qt::Key_Menu);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Delete"));
        menu->close();
    }

    // Two quick presses on "+" are two copies: the second press comes as a double click,
    // with no release that the delegate hears.
    void quickPairOnPlusAddsTwo()
    {
        Fixture f;
        f.server.onJson("GET", itemsPath,
                        Json{{"items", Json::array({item(7, "Tea")})}, {"totalCount", 1}, {"hasMore", false}});
        f.openReady();
        QTableView *table = f.screen->table();
        const QRect cell = table->visualRect(table->model()->index(0, StockItemListModel::PrintQtyColumn));
        const QPointF at = stockitempaint::copiesPlus(cell).center();
        // Events are sent straight to the viewport so that the exact order press, release, double
        // click, release reaches the delegate.
        const auto send = [table, at](QEvent::Type type) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(type, at, table->viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(table->viewport(), &e);
        };
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease})
            send(type);
        // Both presses count, giving 2 copies of Tea.
        QCOMPARE(f.state()->printCopies().entries(), (BarcodeLabelCopies{{7, 2}}));
        // "−" the same way takes both off again.
        const QPointF minus = stockitempaint::copiesMinus(cell).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(type, minus, table->viewport()->mapToGlobal(minus), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(table->viewport(), &e);
        }
        // The same pair on minus brings the total back to 0.
        QCOMPARE(f.state()->printCopies().total(), 0);
    }

    void copiesStayWithinRange()
    {
        Fixture f(700);
        f.openReady();
        // The badge shows the total, 999 + 1 = 1000, even though each product stops at 999.
        f.state()->setPrintCopies(1, 999);
        f.state()->setPrintCopies(2, 1);
        QCOMPARE(f.screen->labelsBadge()->text(), QStringLiteral("1000"));
        ReportListView *cards = f.screen->cards();
        const auto at = [cards](int row, const char *part) {
            return cards->partRect(row, QString::fromLatin1(part)).center();
        };
        // "+" at 999 stays at 999.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, at(0, "copiesPlus"));
        QCOMPARE(f.state()->printCopies().copies(1), 999);
        // "−" at 1 removes product 2, leaving {1,999}.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, at(1, "copiesMinus"));
        QCOMPARE(f.state()->printCopies().copies(2), 0);
        QCOMPARE(f.state()->printCopies().entries(), (BarcodeLabelCopies{{1, 999}}));
        QCOMPARE(f.screen->labelsBadge()->text(), QStringLiteral("999"));
        // Decrease at 0 does nothing.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, at(1, "copiesMinus"));
        QCOMPARE(f.state()->printCopies().size(), 1);
        // With no copies left, Labels is disabled and its badge hidden.
        f.state()->setPrintCopies(1, 0);
        QVERIFY(!f.screen->labelsButton()->isEnabled());
        QVERIFY(!f.screen->labelsBadge()->isVisible());
    }

    void labelFailures()
    {
        Fixture f;
        f.openReady();
        // Printing with no copies shows a red message and no dialog.
        f.screen->printLabels();
        QTRY_COMPARE(f.snack(), QStringLiteral("Set print quantity for at least one product."));
        QVERIFY(f.snackIsRed());
        QVERIFY(!f.dialog());
        // When the platform cannot open links, the print reports failure and keeps the copies.
        f.fake.urlLauncher->canOpenLinks = false;
        f.state()->setPrintCopies(2, 3);
        click(f.screen->labelsButton());
        QTRY_VERIFY(f.dialog());
        f.clickDialogButton(QStringLiteral("Print"));
        QTRY_COMPARE(f.snack(), QStringLiteral("Could not open print page."));
        QCOMPARE(f.state()->printCopies().entries(), (BarcodeLabelCopies{{2, 3}}));
        // Cancel opens nothing.
        f.fake.urlLauncher->canOpenLinks = true;
        click(f.screen->labelsButton());
        QTRY_VERIFY(f.dialog());
        // Cancel opens no page.
        f.clickDialogButton(QStringLiteral("Cancel"));
        QVERIFY(waitForClientIdle());
        QVERIFY(f.fake.urlLauncher->opened.isEmpty());
    }

    void pageOneLoadsDropCopiesOfOtherProducts()
    {
        Fixture f;
        // The search "x" returns only product 2. Other requests page through 120 products.
        f.server.onHandler("GET", itemsPath, [](const StubRequest &r) {
            const int p = queryValue(r, QStringLiteral("page")).toInt();
            if (queryValue(r, QStringLiteral("search")) == u"x")
                return jsonReply(page(2, 1, 1, false));
            return jsonReply(page((p - 1) * 50 + 1, 50, 120, true));
        });
        f.openReady();
        // Copies are set for products 1 and 2 on page 1.
        f.state()->setPrintCopies(1, 1);
        f.state()->setPrintCopies(2, 2);
        click(f.screen->loadMoreButton());
        QTRY_COMPARE(f.state()->report()->rows().size(), 100);
        // Product 60 is on page 2, so next pages keep copies of products loaded earlier.
        f.state()->setPrintCopies(60, 4);
        // Another next page keeps every copy.
        click(f.screen->loadMoreButton());
        QTRY_COMPARE(f.state()->report()->rows().size(), 150);
        // 1 + 2 + 4 = 7 copies are set after page 3.
        QCOMPARE(f.state()->selectedPrintCount(), 7);
        QTest::keyClicks(f.screen->searchField(), QStringLiteral("x"));
        QTest::keyClick(f.screen->searchField(), Qt::Key_Return);
        QTRY_COMPARE(f.state()->report()->rows().size(), 1);
        // A new page 1 keeps copies only of products it lists, so only {2,2} is left and the badge
        // reads 2.
        QCOMPARE(f.state()->printCopies().entries(), (BarcodeLabelCopies{{2, 2}}));
        QCOMPARE(f.screen->labelsBadge()->text(), QStringLiteral("2"));
    }
};

// QTEST_MAIN creates the QApplication that these widget tests need. The moc include follows
// because the test class is declared in this .cpp.
QTEST_MAIN(TestStockItems)
#include "tst_stock_items.moc"
