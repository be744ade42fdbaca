#include "accessibility_check.h"
#include "client_idle.h"
#include "pdf_text.h"
#include "pos_test_support.h"
#include "receipt_fixtures.h"
#include "core/printing/pdf_receipt_builder.h"
#include "core/utils/formatters.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/readable_colours.h"
#include "core/utils/formatters.h"
#include "shared/widgets/overlay_dialog.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>

// The billing screen before the save: start-up per mode, product search, adding to the cart,
// editing cart lines, and what the payment sheet shows.
using namespace postest;

namespace {

Json storedVoucher(const char *type, double discount = 0, std::optional<qint64> customerId = 7,
                   const char *customerName = "Ravi Traders")
{
    return Json{{"saleId", 5},
                {"billNo", "S-55"},
                {"billDate", "2025-03-05T10:00:00"},
                {"voucherType", type},
                {"customerName", customerName},
                {"customerId", customerId ? Json(*customerId) : Json(nullptr)},
                {"priceListId", 2},
                {"narration", "Stored note"},
                {"discount", discount},
                {"grandTotal", 236 - discount},
                {"items",
                 Json::array({Json{{"productId", 12},
                                   {"productName", "Soap Bar"},
                                   {"unit", "PCS"},
                                   {"quantity", 2},
                                   {"displayQuantity", 2},
                                   {"rate", 100.0},
                                   {"discountPercent", 0},
                                   {"gstRate", 18},
                                   {"useSubUnit", false}}})},
                {"payments",
                 Json::array({Json{{"mode", "Cash"}, {"amount", 100}},
                              Json{{"mode", "UPI"}, {"amount", 50}, {"bankId", 4}, {"bankName", "HDFC Current"}}})}};
}

// Keys typed into a line's field at the times the test gives them, as the cart's scan detection
// reads them.
struct TimedKeys
{
    qint64 now = 5000;

    explicit TimedKeys(CartPane *cart)
    {
        cart->scanBurst().setClock([this](const QKeyEvent &) { return now; });
    }
    // The field of the line, with the focus and its text selected as a click leaves it.
    static QLineEdit *focus(CartLineCard *card, bool rate)
    {
        QLineEdit *field = rate ? card->rateField() : card->qtyField();
        field->setFocus();
        [&] { QTRY_COMPARE(field->selectedText(), field->text()); }();
        return field;
    }
    void type(QLineEdit *field, const QString &keys, int gapMs)
    {
        for (const QChar c : keys) {
            now += gapMs;
            QTest::keyClick(field, c.toLatin1());
        }
    }
    // Each key after its own gap (the time since the key before it).
    void type(QLineEdit *field, const QString &keys, const QList<int> &gapsMs)
    {
        for (qsizetype i = 0; i < keys.size(); ++i) {
            now += gapsMs.value(i);
            QTest::keyClick(field, keys.at(i).toLatin1());
        }
    }
    void press(QLineEdit *field, Qt::Key key, int afterMs)
    {
        now += afterMs;
        QTest::keyClick(field, key);
    }
};

// The scan detection's pause, when a run is waiting for it, has run out.
void waitForScanPause(CartPane *cart)
{
    auto *pause = cart->findChild<QTimer *>(QStringLiteral("scanPause"));
    if (pause && pause->isActive()) {
        QSignalSpy fired(pause, &QTimer::timeout);
        QVERIFY(fired.wait());
    }
}

QStringList cardNames(CartPane *pane)
{
    QStringList out;
    for (CartLineCard *c : pane->cards())
        out << c->nameLabel()->text() + u'|' + c->rateField()->text() + u'|' + c->qtyField()->text();
    return out;
}

} // namespace

// Keys typed into the second line's rate or quantity at the given gaps, then the ending: a
// scan is searched whole and leaves the line as it was, typing is taken by the line.
static void typeIntoLine(bool rate, const QString &keys, const QList<int> &gapsMs, const QString &ending, int endingMs,
                         bool scan)
{
    PosFixture f;
    PosScreen *s = f.openReady();
    TimedKeys keyboard(f.cart());
    f.search();
    f.tapProduct(11);
    f.tapProduct(12);
    CartLineCard *card = f.cart()->cardAt(1);
    QLineEdit *field = TimedKeys::focus(card, rate);
    const QString textBefore = field->text();
    auto *total = s->findChild<QLabel *>(QStringLiteral("bottomTotal"));
    const QString totalBefore = total->text();
    f.server.clearRequests();

    keyboard.type(field, keys, gapsMs);
    if (!ending.isEmpty())
        keyboard.press(field, ending == u"Tab" ? Qt::Key_Tab : Qt::Key_Return, endingMs);
    waitForScanPause(f.cart());
    QVERIFY(waitForClientIdle());
    const CartItem &line = s->state()->cart().at(1);
    if (!scan) {
        QCOMPARE(f.server.countTo(productsPath), 0);
        QCOMPARE(rate ? line.rate() : line.quantity(), QLocale::c().toDouble(keys));
        QVERIFY(!card->fieldErrorLabel()->isVisible());
        return;
    }
    QCOMPARE(f.server.countTo(productsPath), 1);
    QCOMPARE(f.server.lastTo(productsPath).query,
             QStringLiteral("companyId=3&branchId=2&term=%1&priceListId=1").arg(keys));
    QLineEdit *search = f.products()->searchField();
    QVERIFY(search->hasFocus());
    QCOMPARE(search->text(), keys);
    QCOMPARE(line.rate(), 118.0);
    QCOMPARE(line.quantity(), 1.0);
    QCOMPARE(field->text(), textBefore);
    QCOMPARE(card->amountLabel()->text(), QStringLiteral("₹118.00"));
    QCOMPARE(total->text(), totalBefore);
    QVERIFY(!card->fieldErrorLabel()->isVisible());
}

class TestPosBilling : public QObject
{
    Q_OBJECT

private slots:
    // ---- start-up ----

    void startUpPerMode_data()
    {
        QTest::addColumn<QString>("voucherType");
        QTest::addColumn<bool>("returnMode");
        QTest::addColumn<QString>("lookupsQuery");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("process");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<Tone>("tone");
        QTest::newRow("sale") << "sale" << false << "companyId=3&branchId=2&voucherType=sale"
                              << "Main Road"
                              << "Process to Sale"
                              << "" << Tone::Accent;
        QTest::newRow("sale return") << "sale" << true << "companyId=3&branchId=2&voucherType=sale"
                                     << "New Sale Return"
                                     << "Process Return"
                                     << "SALE RETURN" << Tone::Highlight;
        QTest::newRow("purchase") << "purchase" << false << "companyId=3&branchId=2&voucherType=purchase"
                                  << "New Purchase"
                                  << "Process Purchase"
                                  << "PURCHASE" << Tone::Success;
        QTest::newRow("purchase return") << "purchasereturn" << false
                                         << "companyId=3&branchId=2&voucherType=purchasereturn"
                                         << "New Purchase Return"
                                         << "Process Purchase Return"
                                         << "PURCHASE RETURN" << Tone::Danger;
    }
    void startUpPerMode()
    {
        QFETCH(QString, voucherType);
        QFETCH(bool, returnMode);
        QFETCH(QString, lookupsQuery);
        QFETCH(QString, subtitle);
        QFETCH(QString, process);
        QFETCH(QString, pill);
        QFETCH(Tone, tone);
        PosFixture f;
        PosScreen *s = f.openReady({.returnMode = returnMode, .voucherType = voucherType});
        QCOMPARE(f.server.lastTo(lookupsPath).query, lookupsQuery);
        // Sale-voucher fields and extra settings both come from the server copy; the printer too.
        QTRY_COMPARE(f.server.countTo(posSettingsPath, "GET"), 2);
        QCOMPARE(f.server.lastTo(posSettingsPath).query, QStringLiteral("companyId=3"));
        QTRY_COMPARE(f.server.countTo(printerPath, "GET"), 1);
        // The search field takes the focus once the price list is known, which lists the products.
        QCOMPARE(f.server.countTo(productsPath), 1);
        QCOMPARE(f.server.lastTo(productsPath).query, QStringLiteral("companyId=3&branchId=2&term&priceListId=1"));
        QVERIFY(f.products()->searchField()->hasFocus());
        QCOMPARE(f.server.countTo(salesPath + QStringLiteral("/*")), 0);

        QCOMPARE(s->findChild<QLabel *>(QStringLiteral("subtitle"))->text(), subtitle);
        QCOMPARE(s->findChild<QLabel *>(QStringLiteral("companyName"))->text(), QStringLiteral("Brook Mart"));
        auto *pillLabel = s->findChild<QLabel *>(QStringLiteral("modePill"));
        QCOMPARE(pillLabel->isVisible(), !pill.isEmpty());
        if (!pill.isEmpty())
            QCOMPARE(pillLabel->text(), pill);
        QCOMPARE(s->processButton()->text(), process);
        QCOMPARE(s->state()->voucherColor(), tone);
        // The mode's hue is a mark; as text (subtitle, pill) it is drawn in a shade that reads.
        for (QLabel *text : {s->findChild<QLabel *>(QStringLiteral("subtitle")), pillLabel}) {
            if (!text->isVisible())
                continue;
            const double ratio =
                AppColors::contrast(text->palette().color(QPalette::WindowText), AppColors::color(AppColors::surface));
            QVERIFY2(ratio >= 4.5, qPrintable(text->objectName() + QStringLiteral(" reads at %1:1").arg(ratio)));
        }
        QVERIFY(!s->processButton()->isEnabled()); // empty cart
        // The first customer and price list are chosen.
        QCOMPARE(s->state()->customer()->id, 1);
        QCOMPARE(s->state()->priceList()->id, 1);
    }

    void defaultCustomerOfTheExtraSettingsIsChosen()
    {
        PosFixture f;
        f.server.onJson("GET", posSettingsPath, posSettings({"discount"}, false, false, 7));
        PosScreen *s = f.openReady();
        QCOMPARE(s->state()->customer()->name, QStringLiteral("Ravi Traders"));
        // ... and it counts as a walk-in for the payment sheet.
        QVERIFY(s->state()->isCashCustomer());
        QVERIFY(!s->state()->isCashByName());
    }

    void defaultCustomerWinsWhenItsSettingsAnswerLast()
    {
        // The server answers the lookups first; the default customer must still be chosen.
        PosFixture f;
        f.server.onJson("GET", posSettingsPath, posSettings({"discount"}, false, false, 7), 200, 300);
        PosScreen *s = f.openReady();
        QCOMPARE(s->state()->customer()->name, QStringLiteral("Ravi Traders"));
    }

    void expiredSignInOnLookupsSignsOut()
    {
        PosFixture f;
        f.server.onJson("GET", lookupsPath, Json{{"message", nullptr}}, 401);
        f.open();
        QTRY_COMPARE(f.logouts, 1);
        // Any other failure only leaves the lists empty.
        PosFixture g;
        g.server.onJson("GET", lookupsPath, Json{{"message", "Server busy"}}, 500);
        PosScreen *s = g.open();
        QVERIFY(g.server.waitForRequests(lookupsPath));
        QVERIFY(waitForClientIdle());
        QCOMPARE(g.logouts, 0);
        QVERIFY(s->state()->customers().isEmpty());
    }

    // An edit opens with only the voucher id: once the voucher is in, the screen works in the
    // voucher's own kind, keeps a party the lookups do not list, and fills the form.
    void editLoadsTheVoucherInItsOwnKind()
    {
        PosFixture f(700);
        f.server.onJson("GET", salesPath + QStringLiteral("/5"),
                        storedVoucher("purchase", 11.8, 88, "Sharma Suppliers"));
        PosScreen *s = f.open({.editSaleId = 5});
        auto *subtitle = s->findChild<QLabel *>(QStringLiteral("subtitle"));
        QCOMPARE(subtitle->text(), QStringLiteral("Edit: Invoice"));
        QTRY_VERIFY(s->state()->loadedSale().has_value());
        QTRY_COMPARE(f.server.countTo(lookupsPath), 2);
        QCOMPARE(f.server.requestsTo(lookupsPath).at(0).query,
                 QStringLiteral("companyId=3&branchId=2&voucherType=sale"));
        QCOMPARE(f.server.requestsTo(lookupsPath).at(1).query,
                 QStringLiteral("companyId=3&branchId=2&voucherType=purchase"));
        QCOMPARE(f.server.lastTo(salesPath + QStringLiteral("/5")).query, QString()); // no company or branch id
        QTRY_COMPARE(subtitle->text(), QStringLiteral("Edit: S-55"));
        QCOMPARE(s->state()->voucherTitle(), QStringLiteral("Purchase"));
        QCOMPARE(s->processButton()->text(), QStringLiteral("Process Purchase"));
        // The stored party stays, by id and name.
        QTRY_COMPARE(s->state()->customer()->id, 88);
        QCOMPARE(s->state()->customer()->name, QStringLiteral("Sharma Suppliers"));
        QCOMPARE(s->state()->priceList()->id, 2);
        QCOMPARE(s->state()->selectedBank()->id, 4);
        QCOMPARE(s->state()->narration(), QStringLiteral("Stored note"));
        QCOMPARE(s->state()->cashText(), QStringLiteral("100.00"));
        QCOMPARE(s->state()->onlineText(), QStringLiteral("50.00"));
        QVERIFY(!s->state()->discountIsPercent());
        QCOMPARE(s->state()->discountValue(), 11.8);
        // The stored rate is without GST: the line rate is back with it.
        QCOMPARE(cardNames(f.cart()), QStringList{"Soap Bar|118.00|2"});
        // Narrow window: the screen switches to the cart.
        QCOMPARE(s->findChild<QTabBar *>(QStringLiteral("posTabs"))->currentIndex(), 1);
        QCOMPARE(s->findChild<QTabBar *>(QStringLiteral("posTabs"))->tabText(1), QStringLiteral("Cart (1)"));
    }

    void returnNarrationAndFailedLoad()
    {
        PosFixture f;
        f.server.onJson("GET", salesPath + QStringLiteral("/9"), storedVoucher("purchase"));
        PosScreen *s = f.open({.returnSaleId = 9, .voucherType = QStringLiteral("purchasereturn")});
        QTRY_VERIFY(s->state()->loadedSale().has_value());
        QCOMPARE(s->state()->narration(), QStringLiteral("Purchase return against S-55"));
        QCOMPARE(s->findChild<QLabel *>(QStringLiteral("subtitle"))->text(), QStringLiteral("Purchase Return: S-55"));
        QCOMPARE(f.cart()->narrationField()->text(), QStringLiteral("Purchase return against S-55"));

        PosFixture g;
        g.server.onJson("GET", salesPath + QStringLiteral("/9"), Json{{"message", "Voucher not found"}}, 404);
        PosScreen *r = g.open({.returnSaleId = 9, .voucherType = QStringLiteral("salereturn")});
        QTRY_COMPARE(g.snackText(), QStringLiteral("Return load failed: Voucher not found"));
        QVERIFY(r->state()->cart().isEmpty());
    }

    // ---- product search ----

    void typingIsDebounced()
    {
        PosFixture f;
        f.openReady();
        QLineEdit *field = f.products()->searchField();
        f.server.clearRequests();
        QTest::keyClick(field, Qt::Key_M);
        QTest::keyClick(field, Qt::Key_I);
        QTest::keyClick(field, Qt::Key_L);
        QCOMPARE(f.server.countTo(productsPath), 0);
        QCOMPARE(f.server.countTo(productsPath), 0); // still inside the pause
        QVERIFY(f.server.waitForRequests(productsPath));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(productsPath), 1);
        QCOMPARE(f.server.lastTo(productsPath).query, QStringLiteral("companyId=3&branchId=2&term=mil&priceListId=1"));
    }

    void shortAndEmptyTerms()
    {
        PosFixture f;
        f.openReady();
        QLineEdit *field = f.products()->searchField();
        f.server.clearRequests();
        QTest::keyClick(field, Qt::Key_M);
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(productsPath), 0); // one character: nothing, with Enter too
        QTest::keyClick(field, Qt::Key_Backspace); // emptied: all products at once
        QVERIFY(f.server.waitForRequests(productsPath));
        QCOMPARE(f.server.lastTo(productsPath).query, QStringLiteral("companyId=3&branchId=2&term&priceListId=1"));
        QTRY_COMPARE(f.products()->model()->rowCount(), 3);
        // Without a chosen price list the request has no price-list key.
        f.state()->setPriceList(std::nullopt);
        QTest::keyClicks(field, QStringLiteral("8901001"));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(f.server.waitForRequests(productsPath, 2));
        QCOMPARE(f.server.lastTo(productsPath).query, QStringLiteral("companyId=3&branchId=2&term=8901001"));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(productsPath), 2); // Enter replaced the typing's wait
        QCOMPARE(f.products()->addNewButton()->accessibleName(), QStringLiteral("Add \"8901001\" as new product"));
    }

    void focusListsAllProductsAndFailureIsSilent()
    {
        PosFixture f;
        f.open();
        QVERIFY(f.server.waitForRequests(productsPath));
        QTRY_COMPARE(f.products()->model()->rowCount(), 3);
        f.products()->list()->setFocus();
        f.products()->searchField()->setFocus(); // the list is not empty: no new search
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(productsPath), 1);
        QCOMPARE(f.screen->findChild<QTabBar *>()->tabText(0), QStringLiteral("Products (3)"));
        f.server.onJson("GET", productsPath, Json{{"message", "down"}}, 500);
        f.search(QStringLiteral("so"));
        QTRY_VERIFY(!f.state()->searching());
        QCOMPARE(f.products()->model()->rowCount(), 3); // the list keeps what it had
        QCOMPARE(f.snackText(), QString());
    }

    // A failed search says so in place of the rows and offers no "Add ... as new product": nobody
    // knows whether the product exists. A search that answers brings the list and the offer back.
    void failedSearchShowsItsErrorAndNoAddOffer()
    {
        PosFixture f;
        f.openReady();
        f.server.onJson("GET", productsPath, Json{{"message", "Database offline"}}, 500);
        QLineEdit *field = f.products()->searchField();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("rice"));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(f.state()->searchError() && !f.state()->searching());
        QCOMPARE(f.products()->emptyLabel()->text(), QStringLiteral("Search failed: Database offline"));
        QVERIFY(f.products()->emptyLabel()->isVisible());
        QVERIFY(!f.products()->list()->isVisible());
        QVERIFY(!f.products()->addNewButton()->isVisible());

        f.server.onJson("GET", productsPath, Json::array({milk()}));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(f.products()->list()->isVisible());
        QCOMPARE(f.products()->model()->rowCount(), 1);
        QVERIFY(!f.products()->emptyLabel()->isVisible());
        QVERIFY(f.products()->addNewButton()->isVisible());
        QCOMPARE(f.products()->addNewButton()->accessibleName(), QStringLiteral("Add \"rice\" as new product"));
    }

    // The rows fit the list's width at the laptop and the desktop sizes, under the application's
    // theme: no horizontal scroll bar, a long name elided in the row and given whole as its tooltip.
    void productRowsFitTheListWidth_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void productRowsFitTheListWidth()
    {
        QFETCH(QSize, window);
        const QString themeBefore = qApp->styleSheet();
        AppTheme::light().install();
        const auto restore = qScopeGuard([&] { qApp->setStyleSheet(themeBefore); });
        const QString longName =
            QStringLiteral("Premium Basmati Rice Extra Long Grain Aged Two Years Family Pack 25 KG Bag");
        Json rows = Json::array();
        for (int i = 0; i < 30; ++i)
            rows.push_back(product(100 + i, i == 0 ? longName.toUtf8().constData() : "Toor Dal 1KG", 1234567.5, 18, 5,
                                   "BOX", "PCS", 12));
        PosFixture f(window.width());
        f.router.resize(window);
        f.server.onJson("GET", productsPath, rows);
        f.openReady();
        QTRY_COMPARE(f.products()->model()->rowCount(), 30);
        QListView *list = f.products()->list();
        QVERIFY(list->isVisible());
        QTRY_VERIFY(list->verticalScrollBar()->isVisible()); // enough rows to scroll down
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        for (int row = 0; row < 8; ++row) {
            const QRect r = list->visualRect(f.products()->model()->index(row));
            QVERIFY2(r.left() >= 0 && r.right() < list->viewport()->width(),
                     qPrintable(QStringLiteral("row %1 spans %2..%3 of %4")
                                    .arg(row)
                                    .arg(r.left())
                                    .arg(r.right())
                                    .arg(list->viewport()->width())));
        }
        const QModelIndex first = f.products()->model()->index(0);
        QCOMPARE(first.data(Qt::ToolTipRole).toString(), longName);
    }

    // The result list under Qt's model checker through what changes it: searches that replace,
    // shrink and empty it, and cart changes that redraw rows in place.
    void productListPassesTheModelChecker()
    {
        PosFixture f;
        f.openReady();
        QAbstractItemModelTester tester(f.products()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.search();
        f.tapProduct(11);
        f.tapProduct(12);
        f.tapProduct(11);
        f.server.onJson("GET", productsPath, Json::array({milk()}));
        f.search(QStringLiteral("mi"));
        QTRY_COMPARE(f.products()->model()->rowCount(), 1);
        f.state()->clearCart();
        f.server.onJson("GET", productsPath, Json::array());
        QLineEdit *field = f.products()->searchField();
        QTest::keyClicks(field, QStringLiteral("zz"));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(f.products()->model()->rowCount(), 0);
    }

    // ---- adding to the cart ----

    void sameProductTwiceIsOneLine()
    {
        PosFixture f;
        PosScreen *s = f.openReady();
        f.search();
        f.tapProduct(11);
        // Only the row whose figures change is redrawn, not every row of the list.
        QSignalSpy redraws(f.products()->model(), &ProductListModel::cartFiguresChanged);
        f.tapProduct(11);
        QCOMPARE(redraws.size(), 1);
        QCOMPARE(redraws.at(0), (QVariantList{f.rowOf(11), f.rowOf(11)}));
        QCOMPARE(s->state()->cart().size(), 1);
        QCOMPARE(s->state()->cart().at(0).quantity(), 2.0);
        QCOMPARE(s->state()->cart().at(0).rate(), 60.0);
        QCOMPARE(cardNames(f.cart()), QStringList{"Milk 1L|60.00|2"});
        QCOMPARE(f.cart()->countLabel()->text(), QStringLiteral("1 item"));
        const QModelIndex row = f.products()->model()->index(f.rowOf(11));
        QVERIFY(row.data(ProductListModel::InCartRole).toBool());
        QCOMPARE(row.data(ProductListModel::CartQuantityRole).toString(), QStringLiteral("2"));
        QCOMPARE(s->findChild<QLabel *>(QStringLiteral("bottomTotal"))->text(), QStringLiteral("₹120.00"));
        QVERIFY(s->processButton()->isEnabled());
        // Keyboard: Down from the search field, Enter adds the current row.
        f.products()->searchField()->setFocus();
        QTest::keyClick(f.products()->searchField(), Qt::Key_Down);
        QTest::keyClick(f.products()->list(), Qt::Key_Return);
        QCOMPARE(s->state()->cart().at(0).quantity(), 3.0);
    }

    void rowStepperAndLongPress()
    {
        PosFixture f;
        PosScreen *s = f.openReady();
        f.search();
        f.tapProduct(11);
        f.tapProduct(12);
        QListView *list = f.products()->list();
        const QRect r = f.rowRect(11);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, ProductRowDelegate::plusRect(r).center());
        QCOMPARE(s->state()->cart().at(0).quantity(), 2.0);
        s->state()->replaceLine(0, s->state()->cart().at(0).copyWith(1.5));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, ProductRowDelegate::minusRect(r).center());
        QCOMPARE(s->state()->cart().at(0).quantity(), 0.5);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, ProductRowDelegate::minusRect(r).center());
        QCOMPARE(s->state()->cart().size(), 1); // at 0.5 the minus removes the line
        QCOMPARE(s->state()->cart().at(0).product().id, 12);
        // A long press on minus removes every line of the product.
        const QRect soap = f.rowRect(12);
        const QPoint minus = ProductRowDelegate::minusRect(soap).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, minus);
        auto *longPress = list->itemDelegate()->findChild<QTimer *>(QStringLiteral("longPressTimer"));
        QVERIFY(longPress && longPress->isActive());
        QTRY_VERIFY(!longPress->isActive());
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, minus);
        QVERIFY(s->state()->cart().isEmpty());
        QCOMPARE(f.cart()->emptyLabel()->text(), QStringLiteral("Cart is empty"));
        QVERIFY(f.cart()->emptyLabel()->isVisible());
    }

    void subUnitLines()
    {
        PosFixture f;
        PosScreen *s = f.openReady();
        f.search();
        const QModelIndex row = f.products()->model()->index(f.rowOf(13));
        QCOMPARE(row.data(ProductListModel::StockTextRole).toString(), QStringLiteral("5 BOX  ·  60 PCS"));
        QCOMPARE(row.data(ProductListModel::UnitRateTextRole).toString(), QStringLiteral("/BOX  ·  ₹10.00/PCS"));
        QCOMPARE(row.data(ProductListModel::GstTextRole).toString(), QStringLiteral("GST 18%"));
        const QModelIndex milk = f.products()->model()->index(f.rowOf(11));
        QCOMPARE(milk.data(ProductListModel::StockTextRole).toString(), QStringLiteral("20 PCS"));
        QCOMPARE(milk.data(ProductListModel::GstTextRole).toString(), QString());
        QVERIFY(!f.products()->model()->index(f.rowOf(12)).data(ProductListModel::StockPositiveRole).toBool());

        f.tapProduct(13);
        BottomSheet *picker = BottomSheet::current(&f.router);
        QVERIFY(picker);
        QCOMPARE(picker->content()->findChild<QLabel *>(QStringLiteral("unitConversion"))->text(),
                 QStringLiteral("1 BOX = 12 PCS"));
        f.pickUnit(QStringLiteral("PCS"));
        QCOMPARE(s->state()->cart().size(), 1);
        QCOMPARE(s->state()->cart().at(0).rate(), 10.0);
        QVERIFY(s->state()->cart().at(0).useSubUnit());
        QTRY_VERIFY(!BottomSheet::current(&f.router));
        f.tapProduct(13);
        f.pickUnit(QStringLiteral("BOX"));
        QCOMPARE(s->state()->cart().size(), 2);
        QCOMPARE(row.data(ProductListModel::CartQuantityRole).toString(), QStringLiteral("2"));
        CartLineCard *pieces = f.cart()->cardAt(0);
        QCOMPARE(pieces->unitLabel()->text(), QStringLiteral("/PCS"));
        QCOMPARE(pieces->balanceLabel()->accessibleName(), QStringLiteral("Balance Qty : 60 PCS"));
        QCOMPARE(f.cart()->cardAt(1)->balanceLabel()->accessibleName(), QStringLiteral("Balance Qty : 5 BOX"));
        QCOMPARE(f.cart()->countLabel()->text(), QStringLiteral("2 items"));
        // Each line has its own rate field: Enter walks from one line to the next.
        pieces->rateField()->setFocus();
        QTest::keyClick(pieces->rateField(), Qt::Key_Return);
        QVERIFY(pieces->qtyField()->hasFocus());
        QTest::keyClick(pieces->qtyField(), Qt::Key_Return);
        QTRY_VERIFY(f.cart()->cardAt(1)->rateField()->hasFocus());
        QTRY_COMPARE(f.cart()->cardAt(1)->rateField()->selectedText(), QStringLiteral("120.00"));
    }

    // The search shows a product's GST rate as stored and as the slip prints it, never rounded
    // to a whole number.
    void searchShowsTheStoredGstRate_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a quarter percent") << 0.25 << "GST 0.25%";
        QTest::newRow("one and a half") << 1.5 << "GST 1.5%";
        QTest::newRow("eighteen") << 18.0 << "GST 18%";
    }
    void searchShowsTheStoredGstRate()
    {
        QFETCH(double, rate);
        QFETCH(QString, shown);
        PosFixture f;
        f.server.onJson("GET", productsPath, Json::array({product(21, "Gold Coin", 6000, rate, 4, "PCS")}));
        f.openReady();
        f.search();
        QCOMPARE(f.products()->model()->index(f.rowOf(21)).data(ProductListModel::GstTextRole).toString(), shown);
        f.products()->list()->viewport()->repaint();
        const QStringList painted = paintedTexts(f.products()->list()->viewport());
        QVERIFY2(painted.contains(shown), qPrintable(painted.join(u'|')));
        // The slip of a bill of it prints the same figure.
        f.tapProduct(21);
        QTRY_COMPARE(f.state()->cart().size(), 1);
        ReceiptBill bill = sampleBill();
        bill.items = f.state()->cart();
        bill.invoiceFormat = InvoiceFormat::tax;
        const QByteArray slip = thermalWireBytes(ReceiptBuilder(PrinterConfig{PaperSize::mm80}, bill).build());
        QVERIFY2(slip.contains(shown.toLatin1()), slip.constData());
    }

    // A stock shows as the product list and the stock summary show it: to the gram, and a count a
    // hair off whole (239 pieces kept as 19.9166667 boxes of 12) as whole.
    void stockShowsOneFigure_data()
    {
        QTest::addColumn<double>("boxes");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("pieces");
        QTest::newRow("239 pieces as boxes") << 19.9166667 << "19.917 BOX  ·  239 PCS"
                                             << "239 PCS";
        QTest::newRow("boxes to the gram") << 30.9166667 << "30.917 BOX  ·  371 PCS"
                                           << "371 PCS";
    }
    void stockShowsOneFigure()
    {
        QFETCH(double, boxes);
        QFETCH(QString, listed);
        QFETCH(QString, pieces);
        PosFixture f;
        f.server.onJson("GET", productsPath, Json::array({product(13, "Soap Box", 120, 18, boxes, "BOX", "PCS", 12)}));
        f.openReady();
        f.search();
        QCOMPARE(f.products()->model()->index(f.rowOf(13)).data(ProductListModel::StockTextRole).toString(), listed);
        f.tapProduct(13);
        QTRY_VERIFY(BottomSheet::current(&f.router));
        f.pickUnit(QStringLiteral("PCS"));
        QTRY_COMPARE(f.cart()->cards().size(), 1);
        QCOMPARE(f.cart()->cardAt(0)->balanceLabel()->accessibleName(), QStringLiteral("Balance Qty : ") + pieces);
    }

    // ---- cart lines ----

    // A line of a stored voucher shows its product's stock on hand, as a new line does: the
    // product is found by its name, the stock taken from the one with its id.
    void storedLinesShowTheStockOnHand_data()
    {
        QTest::addColumn<bool>("isReturn");
        QTest::newRow("edit") << false;
        QTest::newRow("return") << true;
    }
    void storedLinesShowTheStockOnHand()
    {
        QFETCH(bool, isReturn);
        PosFixture f;
        Json soapInStock = soap();
        soapInStock["stock"] = 12;
        Json otherSoap = soap();
        otherSoap["id"] = 99;
        otherSoap["stock"] = 3;
        f.server.onJson("GET", productsPath, Json::array({otherSoap, soapInStock}));
        f.server.onJson("GET", salesPath + QStringLiteral("/5"), storedVoucher("sale"));
        routeargs::PosArgs args{.editSaleId = 5};
        if (isReturn)
            args = {.returnSaleId = 5, .voucherType = QStringLiteral("salereturn")};
        f.openReady(args);
        QTRY_COMPARE(f.cart()->cards().size(), 1);
        QTRY_COMPARE(f.cart()->cardAt(0)->balanceLabel()->accessibleName(), QStringLiteral("Balance Qty : 12 PCS"));
        QCOMPARE(f.server.lastTo(productsPath).query, QStringLiteral("companyId=3&branchId=2&term=Soap+Bar"));
        QVERIFY(!f.cart()->cardAt(0)->balanceLabel()->text().contains(AppColors::css(AppColors::danger)));
    }

    void cartLineEditing()
    {
        PosFixture f;
        PosScreen *s = f.openReady();
        f.search();
        f.tapProduct(11);
        f.tapProduct(12);
        CartLineCard *first = f.cart()->cardAt(0);
        // The stepper never goes below 1.
        PosFixture::click(first->minusButton());
        QCOMPARE(s->state()->cart().at(0).quantity(), 1.0);
        PosFixture::click(first->plusButton());
        QCOMPARE(first->qtyField()->text(), QStringLiteral("2"));
        // 0 typed changes nothing; leaving the field makes it 1.
        PosFixture::type(first->qtyField(), QStringLiteral("0"));
        QCOMPARE(s->state()->cart().at(0).quantity(), 2.0);
        first->rateField()->setFocus();
        QCOMPARE(first->qtyField()->text(), QStringLiteral("1"));
        QCOMPARE(s->state()->cart().at(0).quantity(), 1.0);
        // A cleared rate keeps the last one; 12.5 is taken as typed and stays as typed.
        first->rateField()->selectAll();
        QTest::keyClick(first->rateField(), Qt::Key_Backspace);
        QCOMPARE(s->state()->cart().at(0).rate(), 60.0);
        QCOMPARE(first->rateField()->text(), QString());
        QTest::keyClicks(first->rateField(), QStringLiteral("12.5"));
        QCOMPARE(s->state()->cart().at(0).rate(), 12.5);
        QCOMPARE(first->rateField()->text(), QStringLiteral("12.5"));
        QCOMPARE(first->amountLabel()->text(), QStringLiteral("₹12.50"));
        // Removing line 1 leaves line 2 with its own texts.
        PosFixture::click(first->deleteButton());
        QTRY_COMPARE(cardNames(f.cart()), QStringList{"Soap Bar|118.00|1"});
        PosFixture::click(f.cart()->clearButton());
        QVERIFY(s->state()->cart().isEmpty());
        QVERIFY(!s->processButton()->isEnabled());
    }

    // A line's rate and quantity read as people write them. Text they cannot read is refused at
    // the line, in place of its balance, and the bill neither takes it nor goes on to payment
    // with the last rate while the field shows something else.
    void lineFieldsReadGroupingAndRefuseTheRest_data()
    {
        QTest::addColumn<bool>("rate"); // else the quantity
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value"); // the line's rate or quantity afterwards
        QTest::addColumn<QString>("message"); // empty: taken
        const QString notRate = QStringLiteral("Rate: type a number, like 1200, 1,200 or 1,20,000.");
        const QString notQty = QStringLiteral("Quantity: type a number, like 1200, 1,200 or 1,20,000.");
        const QString ratePaise = QStringLiteral("Rate takes rupees and paise: at most 2 decimals.");
        const QString largestRate = QStringLiteral("Rate can be at most ₹99,99,99,999.99.");
        const QString largestQty = QStringLiteral("Quantity can be at most 9,99,999.999.");
        QTest::newRow("rate thousand") << true << "1,200" << 1200.0 << QString();
        QTest::newRow("rate Indian lakh") << true << "1,20,000" << 120000.0 << QString();
        QTest::newRow("rate Western with paise") << true << "12,000.50" << 12000.5 << QString();
        QTest::newRow("rate negative") << true << "-50" << 118.0 << QStringLiteral("Rate cannot be below 0.");
        QTest::newRow("rate bad grouping") << true << "1,2,00" << 118.0 << notRate;
        QTest::newRow("rate letters") << true << "12a" << 118.0 << notRate;
        QTest::newRow("rate, a scanned code") << true << "8901234500059" << 118.0 << largestRate;
        QTest::newRow("rate 1e15") << true << "1e15" << 118.0 << notRate;
        QTest::newRow("rate 99999999.999") << true << "99999999.999" << 118.0 << ratePaise;
        QTest::newRow("rate 0.001") << true << "0.001" << 118.0 << ratePaise;
        QTest::newRow("rate 125.999") << true << "125.999" << 118.0 << ratePaise;
        QTest::newRow("rate -5") << true << "-5" << 118.0 << QStringLiteral("Rate cannot be below 0.");
        QTest::newRow("rate Indian crore") << true << "1,23,45,678.90" << 12345678.9 << QString();
        QTest::newRow("rate pasted with the sign") << true << "₹ 1,234.50" << 1234.5 << QString();
        // The bill is paid in whole rupees: the largest rate makes a bill of ₹1,00,00,00,000, which
        // no payment field takes.
        QTest::newRow("rate, the largest") << true << "99,99,99,999.99" << 118.0
                                           << QStringLiteral("The bill's total can be at most ₹99,99,99,999.99.");
        QTest::newRow("rate, the largest a bill rounds down from")
            << true << "99,99,99,999.49" << 999999999.49 << QString();
        QTest::newRow("quantity grouped") << false << "1,200" << 1200.0 << QString();
        QTest::newRow("quantity letters") << false << "2a" << 1.0 << notQty;
        QTest::newRow("quantity, a scanned code") << false << "8901234500059" << 1.0 << largestQty;
        QTest::newRow("quantity 1e15") << false << "1e15" << 1.0 << notQty;
        QTest::newRow("quantity 99999999.999") << false << "99999999.999" << 1.0 << largestQty;
        QTest::newRow("quantity 0.001") << false << "0.001" << 0.001 << QString();
        QTest::newRow("quantity 125.999") << false << "125.999" << 125.999 << QString();
        QTest::newRow("quantity 2.3456") << false << "2.3456" << 1.0
                                         << QStringLiteral("Quantity takes at most 3 decimals.");
        QTest::newRow("quantity -5") << false << "-5" << 1.0 << QStringLiteral("Quantity cannot be below 0.");
        QTest::newRow("quantity Indian lakh") << false << "1,00,000" << 100000.0 << QString();
        QTest::newRow("quantity pasted with the sign") << false << "₹ 1,234.50" << 1.0 << notQty;
    }
    void lineFieldsReadGroupingAndRefuseTheRest()
    {
        QFETCH(bool, rate);
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(QString, message);
        PosFixture f;
        PosScreen *s = f.openReady();
        f.search();
        f.tapProduct(12);
        CartLineCard *card = f.cart()->cardAt(0);
        QLineEdit *field = rate ? card->rateField() : card->qtyField();
        auto *total = s->findChild<QLabel *>(QStringLiteral("bottomTotal"));
        const QString totalBefore = total->text();
        // Pasted over the selection: one edit, as the whole text.
        field->setFocus();
        field->selectAll();
        field->insert(typed);
        const CartItem &line = s->state()->cart().at(0);
        QCOMPARE(rate ? line.rate() : line.quantity(), value);
        QCOMPARE(card->fieldErrorLabel()->isVisible(), !message.isEmpty());
        QCOMPARE(card->balanceLabel()->isVisible(), message.isEmpty());
        if (message.isEmpty()) {
            QVERIFY(total->text() != totalBefore);
            return;
        }
        QCOMPARE(card->fieldErrorLabel()->text(), message);
        QCOMPARE(total->text(), totalBefore);
        // Leaving the field keeps the text and its message; the bill does not go on to payment.
        card->deleteButton()->setFocus();
        QCOMPARE(field->text(), typed);
        QVERIFY(card->fieldErrorLabel()->isVisible());
        PosFixture::click(s->processButton());
        QVERIFY(!s->paymentSheet());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
        // Put right, the line takes it and the message goes.
        field->selectAll();
        field->insert(QStringLiteral("2"));
        QCOMPARE(rate ? s->state()->cart().at(0).rate() : s->state()->cart().at(0).quantity(), 2.0);
        QVERIFY(!card->fieldErrorLabel()->isVisible());
        QVERIFY(card->balanceLabel()->isVisible());
    }

    // A rate and a quantity each within their fields can still make a line, or a bill, that no
    // money field carries: the cart refuses it in words and keeps what it had.
    void linesAndBillsBeyondTheLargestAmountAreRefused()
    {
        PosFixture f;
        PosScreen *s = f.openReady();
        f.search();
        f.tapProduct(11);
        f.tapProduct(12);
        CartLineCard *first = f.cart()->cardAt(0);
        CartLineCard *second = f.cart()->cardAt(1);
        const auto paste = [](QLineEdit *field, const QString &text) {
            field->setFocus();
            field->selectAll();
            field->insert(text);
        };
        paste(first->rateField(), QStringLiteral("50,00,00,000"));
        QCOMPARE(s->state()->cart().at(0).rate(), 500000000.0);
        paste(first->qtyField(), QStringLiteral("2"));
        QCOMPARE(first->fieldErrorLabel()->text(), QStringLiteral("A line's amount can be at most ₹99,99,99,999.99."));
        QCOMPARE(s->state()->cart().at(0).quantity(), 1.0);
        // The stepper is refused alike.
        PosFixture::click(first->plusButton());
        QCOMPARE(s->state()->cart().at(0).quantity(), 1.0);
        QVERIFY(first->fieldErrorLabel()->isVisible());
        paste(first->qtyField(), QStringLiteral("1"));
        QVERIFY(!first->fieldErrorLabel()->isVisible());
        paste(second->rateField(), QStringLiteral("50,00,00,000"));
        QCOMPARE(second->fieldErrorLabel()->text(),
                 QStringLiteral("The bill's total can be at most ₹99,99,99,999.99."));
        QCOMPARE(s->state()->cart().at(1).rate(), 118.0);
        // A tap on the product would add one more past it: refused, in words.
        f.tapProduct(11);
        QCOMPARE(s->state()->cart().at(0).quantity(), 1.0);
        QTRY_COMPARE(f.snackText(), QStringLiteral("A line's amount can be at most ₹99,99,99,999.99."));
    }

    // The search row's + (and the + key on the row) steps the line through the same check as a tap
    // on the row and the cart's own stepper: one more past what a money field carries, for the
    // line or for the bill rounded to the rupee, is refused in words and the line stays.
    void rowPlusStopsAtTheLargestAmount_data()
    {
        QTest::addColumn<bool>("byKey"); // else a click on the row's +
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message");
        const QString line = QStringLiteral("A line's amount can be at most ₹99,99,99,999.99.");
        const QString bill = QStringLiteral("The bill's total can be at most ₹99,99,99,999.99.");
        for (const bool byKey : {false, true}) {
            const QByteArray how = byKey ? "+ key, " : "row's +, ";
            QTest::newRow(how + "₹60 crore line") << byKey << "60,00,00,000"
                                                  << "1" << line;
            // The largest a bill of whole rupees takes.
            QTest::newRow(how + "line at the largest amount") << byKey << "99,99,99,999"
                                                              << "1" << line;
            // 3 x ₹33,33,33,333.33 is ₹99,99,99,999.99, a bill of ₹1,00,00,00,000 once rounded.
            QTest::newRow(how + "bill rounded past the largest") << byKey << "33,33,33,333.33"
                                                                 << "2" << bill;
        }
    }
    void rowPlusStopsAtTheLargestAmount()
    {
        QFETCH(bool, byKey);
        QFETCH(QString, rate);
        QFETCH(QString, quantity);
        QFETCH(QString, message);
        PosFixture f;
        PosScreen *s = f.openReady();
        f.search();
        f.tapProduct(11); // Milk, without GST
        CartLineCard *card = f.cart()->cardAt(0);
        PosFixture::type(card->rateField(), rate);
        PosFixture::type(card->qtyField(), quantity);
        f.products()->searchField()->setFocus();
        const CartItem before = s->state()->cart().at(0);
        auto *total = s->findChild<QLabel *>(QStringLiteral("bottomTotal"));
        const QString totalBefore = total->text();
        const QString amountBefore = card->amountLabel()->text();
        QVERIFY(f.snackText().isEmpty());

        QListView *list = f.products()->list();
        const int row = f.rowOf(11);
        if (byKey) {
            list->setFocus();
            list->setCurrentIndex(f.products()->model()->index(row));
            QTest::keyClick(list, Qt::Key_Plus);
        } else {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              ProductRowDelegate::plusRect(f.rowRect(11)).center());
        }
        QTRY_COMPARE(f.snackText(), message);
        QCOMPARE(s->state()->cart().size(), 1);
        QCOMPARE(s->state()->cart().at(0).quantity(), before.quantity());
        QCOMPARE(s->state()->cart().at(0).rate(), before.rate());
        QCOMPARE(card->amountLabel()->text(), amountBefore);
        QCOMPARE(card->qtyField()->text(), quantity);
        QCOMPARE(total->text(), totalBefore);
        // The row's − still steps the line down.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, ProductRowDelegate::minusRect(f.rowRect(11)).center());
        if (before.quantity() > 1)
            QCOMPARE(s->state()->cart().at(0).quantity(), before.quantity() - 1);
        else
            QVERIFY(s->state()->cart().isEmpty());
    }

    // Every number field of a line takes a held-down key, a figure too long for it and a paste of
    // forty digits without harm: the field says in words what it takes, the bill keeps figures a
    // money field carries and does not go on to payment.
    void lineFieldsSurviveHeldKeysAndLongFigures_data()
    {
        QTest::addColumn<bool>("rate"); // else the quantity
        QTest::addColumn<QString>("how"); // as PosFixture::enterFigure
        QTest::addColumn<QString>("figure");
        const QString forty = QStringLiteral("1234567890").repeated(4);
        for (const bool rate : {true, false}) {
            const QByteArray field = rate ? "rate, " : "quantity, ";
            QTest::newRow(field + "0 held down") << rate << "hold"
                                                 << "0";
            QTest::newRow(field + "9 held down") << rate << "hold"
                                                 << "9";
            QTest::newRow(field + "14 digits") << rate << "keys"
                                               << "89012345678901";
            QTest::newRow(field + "15 digits") << rate << "keys"
                                               << "890123456789012";
            QTest::newRow(field + "16 digits") << rate << "keys"
                                               << "8901234567890123";
            QTest::newRow(field + "40 digits pasted") << rate << "paste" << forty;
        }
    }
    void lineFieldsSurviveHeldKeysAndLongFigures()
    {
        QFETCH(bool, rate);
        QFETCH(QString, how);
        QFETCH(QString, figure);
        PosFixture f;
        PosScreen *s = f.openReady();
        f.search();
        f.tapProduct(12);
        CartLineCard *card = f.cart()->cardAt(0);
        QLineEdit *field = rate ? card->rateField() : card->qtyField();
        PosFixture::enterFigure(field, how, figure);
        QVERIFY(field->text().size() >= 14);
        QCOMPARE(card->fieldErrorLabel()->text(),
                 rate ? QStringLiteral("Rate can be at most ₹99,99,99,999.99.")
                      : QStringLiteral("Quantity can be at most 9,99,999.999."));
        QVERIFY(card->fieldErrorLabel()->isVisible());
        QVERIFY(PosScreenState::cartRefusal(s->state()->cart()).isEmpty());
        PosFixture::click(s->processButton());
        QVERIFY(!s->paymentSheet());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
    }

    // A weighed quantity shows as the line holds it, to the gram, and goes to the server so.
    void weighedQuantityShowsWhatTheLineHolds()
    {
        PosFixture f;
        PosScreen *s = f.openReady();
        f.search();
        f.tapProduct(12);
        CartLineCard *card = f.cart()->cardAt(0);
        card->qtyField()->setFocus();
        card->qtyField()->selectAll();
        card->qtyField()->insert(QStringLiteral("2.345"));
        card->rateField()->setFocus();
        QCOMPARE(card->qtyField()->text(), QStringLiteral("2.345"));
        QCOMPARE(s->state()->cart().at(0).quantity(), 2.345);
        QCOMPARE(PosScreenState::fmtQty(2.5), QStringLiteral("2.50"));
        QCOMPARE(PosScreenState::fmtQty(0.001), QStringLiteral("0.001"));
    }

    void swipeRemovesALine()
    {
        PosFixture f;
        PosScreen *s = f.openReady();
        f.search();
        f.tapProduct(11);
        f.tapProduct(12);
        CartLineCard *first = f.cart()->cardAt(0);
        const QPoint start(first->width() - 20, 10);
        QTest::mousePress(first, Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(start - QPoint(first->width() / 2, 0)),
                         first->mapToGlobal(QPointF(start)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(first, &move);
        QTest::mouseRelease(first, Qt::LeftButton, {}, start - QPoint(first->width() / 2, 0));
        QCOMPARE(s->state()->cart().size(), 1);
        QCOMPARE(s->state()->cart().at(0).product().id, 12);
    }

    void headerFieldsFollowTheVoucherFields()
    {
        PosFixture f;
        f.server.onJson("GET", posSettingsPath, posSettings({"discount"}));
        PosScreen *s = f.openReady();
        QTRY_COMPARE(s->state()->voucherFields(), QStringList{"discount"});
        QVERIFY(!f.cart()->priceListBox()->isVisible());
        QVERIFY(!f.cart()->dateChip()->isVisible());
        QVERIFY(!f.cart()->narrationField()->isVisible());
        s->state()->setVoucherFields({"pricelist", "date", "reference"});
        QVERIFY(f.cart()->priceListBox()->isVisible());
        QCOMPARE(f.cart()->priceListBox()->currentText(), QStringLiteral("Retail"));
        QCOMPARE(f.cart()->dateChip()->text(), QStringLiteral("Today"));
        s->state()->setBillDate(DateTime(QDateTime(QDate(2025, 3, 5), QTime(9, 0))));
        QCOMPARE(f.cart()->dateChip()->text(), QStringLiteral("5/3/2025"));
        PosFixture::type(f.cart()->narrationField(), QStringLiteral("Table 4"));
        QCOMPARE(s->state()->narration(), QStringLiteral("Table 4"));
        f.cart()->priceListBox()->setFocus();
        QTest::keyClick(f.cart()->priceListBox(), Qt::Key_Down);
        QCOMPARE(s->state()->priceList()->id, 2);
    }

    void autoFillCashFollowsTheCart()
    {
        PosFixture f;
        f.server.onJson("GET", posSettingsPath, posSettings({"discount"}, true));
        PosScreen *s = f.openReady();
        QTRY_VERIFY(s->state()->extra().autoFillCash);
        f.search();
        f.tapProduct(12);
        QCOMPARE(s->state()->cashText(), QStringLiteral("118.00"));
        f.tapProduct(12);
        QCOMPARE(s->state()->cashText(), QStringLiteral("236.00"));
        s->state()->clearCart();
        QCOMPARE(s->state()->cashText(), QString());
    }

    // ---- payment sheet ----

    void totals_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("gst");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("roundOff"); // "" when the row is hidden
        QTest::addColumn<QString>("grand");
        QTest::addColumn<QString>("note");
        QTest::newRow("10 % of 118") << 118.0 << 18.0 << false << "10"
                                     << "– ₹11.80"
                                     << "-₹0.20"
                                     << "₹106.00"
                                     << "Discount (10.0%)";
        QTest::newRow("flat above the bill") << 118.0 << 18.0 << true << "500"
                                             << "– ₹118.00"
                                             << ""
                                             << "₹0.00"
                                             << "Discount (₹118 flat)";
        QTest::newRow("flat with paise") << 118.0 << 18.0 << true << "11.80"
                                         << "– ₹11.80"
                                         << "-₹0.20"
                                         << "₹106.00"
                                         << "Discount (₹11.80 flat)";
        QTest::newRow("half rounds up") << 99.5 << 0.0 << false << ""
                                        << ""
                                        << "₹0.50"
                                        << "₹100.00"
                                        << "";
    }
    void totals()
    {
        QFETCH(double, rate);
        QFETCH(double, gst);
        QFETCH(bool, flat);
        QFETCH(QString, discount);
        QFETCH(QString, amount);
        QFETCH(QString, roundOff);
        QFETCH(QString, grand);
        QFETCH(QString, note);
        PosFixture f;
        PosScreen *s = f.openReady();
        PosProduct p;
        p.id = 40;
        p.name = QStringLiteral("Item");
        p.rate = rate;
        p.gstRate = gst;
        p.unit = QStringLiteral("PCS");
        s->state()->addToCart(p);
        PaymentSheet *sheet = f.openPayment();
        QVERIFY(sheet);
        QCOMPARE(sheet->itemCountLabel()->text(), QStringLiteral("1 items"));
        QCOMPARE(sheet->titleLabel()->text(), QStringLiteral("Order Summary"));
        if (flat)
            PosFixture::click(sheet->flatChip());
        PosFixture::type(sheet->discountField(), discount);
        QCOMPARE(sheet->discountAmountLabel()->isVisible(), !amount.isEmpty());
        if (!amount.isEmpty())
            QCOMPARE(sheet->discountAmountLabel()->text(), amount);
        QCOMPARE(sheet->roundOffRow()->isVisible(), !roundOff.isEmpty());
        if (!roundOff.isEmpty())
            QCOMPARE(sheet->roundOffLabel()->text(), roundOff);
        QCOMPARE(sheet->grandTotalLabel()->text(), grand);
        QCOMPARE(sheet->discountNote()->isVisible(), !note.isEmpty());
        if (!note.isEmpty())
            QCOMPARE(sheet->discountNote()->text(), note);
    }

    // The sheet's breakdown adds up to its total, the one the books store: taxable value and GST
    // as shown, less the discount as shown, and the round-off that takes them to the total.
    void breakdownAddsUp_data()
    {
        QTest::addColumn<int>("index");
        const auto bills = halfwayBills();
        for (int i = 0; i < bills.size(); ++i)
            QTest::newRow(bills[i].first) << i;
    }
    void breakdownAddsUp()
    {
        QFETCH(int, index);
        const HalfwayBill bill = halfwayBills().at(index).second;
        PosFixture f;
        PosScreen *s = f.openReady();
        s->state()->setCart(halfwayItems(bill));
        PaymentSheet *sheet = f.openPayment();
        QVERIFY(sheet);
        if (bill.discount > 0) {
            if (!bill.percent)
                PosFixture::click(sheet->flatChip());
            PosFixture::type(sheet->discountField(), QString::number(bill.discount));
        }
        const SaleTotals books = SaleTotals::fromCart(halfwayItems(bill), bill.percent, bill.discount);
        const qint64 grand = shownPaise(sheet->grandTotalLabel()->text());
        QCOMPARE(grand, Money::fromRupees(books.grandTotal).paise());
        const qint64 discount =
            sheet->discountAmountLabel()->isVisible() ? shownPaise(sheet->discountAmountLabel()->text()) : 0;
        const qint64 roundOff = sheet->roundOffRow()->isVisible() ? shownPaise(sheet->roundOffLabel()->text()) : 0;
        const qint64 sum =
            shownPaise(sheet->subTotalLabel()->text()) + shownPaise(sheet->gstLabel()->text()) + discount + roundOff;
        const QString shown = sheet->subTotalLabel()->text() + u' ' + sheet->gstLabel()->text() + u' '
            + sheet->discountAmountLabel()->text() + u' ' + sheet->roundOffLabel()->text();
        QVERIFY2(sum == grand, qPrintable(shown));
    }

    // The bill being made shows on the sheet the taxable value, GST and round-off that its receipt
    // and its PDF print: each HSN code and rate's row to the paisa, then added. Two rows whose GST
    // each lies just over half a paisa add up to a paisa more than the bill's GST rounded once.
    void sheetShowsThePapersFigures_data()
    {
        // Each line: quantity, GST-inclusive rate, GST rate, HSN code.
        QTest::addColumn<QList<QList<double>>>("lines");
        QTest::addColumn<QString>("percent"); // the bill discount, "" for none
        // What the sheet and the paper show: taxable value, GST, round-off, grand total.
        QTest::addColumn<QStringList>("figures");
        const QList<QList<double>> twoRows{{1, 100, 28, 2202}, {1, 100.7, 5, 402}};
        QTest::newRow("two rows") << twoRows << "" << QStringList{"₹174.03", "₹26.68", "₹0.29", "₹201.00"};
        QTest::newRow("two rows less 10%") << twoRows << "10.0" << QStringList{"₹174.03", "₹26.68", "₹0.36", "₹181.00"};
        QTest::newRow("two lines in one row, one in another")
            << QList<QList<double>>{{1, 100, 28, 2202}, {3, 33.57, 5, 402}, {1, 100.7, 5, 402}} << "2.5"
            << QStringList{};
    }
    void sheetShowsThePapersFigures()
    {
        QFETCH(QList<QList<double>>, lines);
        QFETCH(QString, percent);
        QFETCH(QStringList, figures);
        PosFixture f;
        PosScreen *s = f.openReady();
        for (int i = 0; i < lines.size(); ++i) {
            PosProduct p;
            p.id = 40 + i;
            p.name = QStringLiteral("Item %1").arg(i + 1);
            p.rate = lines[i][1];
            p.gstRate = lines[i][2];
            p.hsn = QString::number(qint64(lines[i][3])).rightJustified(4, u'0');
            p.unit = QStringLiteral("PCS");
            s->state()->addToCart(p);
            s->state()->replaceLine(i, s->state()->cart().at(i).copyWith(lines[i][0]));
        }
        // The discount as the screen keeps it once saved, which the sheet opens with and the
        // print preview prints.
        if (!percent.isEmpty())
            s->state()->setDiscount(true, percent.toDouble());
        PaymentSheet *sheet = f.openPayment();
        QVERIFY(sheet);
        QCOMPARE(sheet->discountField()->text(), percent.isEmpty() ? QString() : percent);
        const QStringList shown{sheet->subTotalLabel()->text(), sheet->gstLabel()->text(),
                                sheet->roundOffRow()->isVisible() ? sheet->roundOffLabel()->text() : QString(),
                                sheet->grandTotalLabel()->text()};
        if (!figures.isEmpty())
            QCOMPARE(shown, figures);

        // The bill the screen prints, as its print preview takes it before the save.
        ReceiptBill bill = s->state()->draftBill();
        bill.session = session();
        const BillTotals paper = bill.totals();
        const auto money = [](Money m) { return AppFormatters::currency(m.rupees()); };
        QCOMPARE(shown,
                 (QStringList{money(paper.subtotal), money(paper.gst),
                              paper.roundOff.isZero() ? QString() : money(paper.roundOff), money(paper.grandTotal)}));
        // The slip and the PDF bill print those figures.
        const QStringList slip = thermalLines(ReceiptBuilder(PrinterConfig{PaperSize::mm80}, bill).build());
        const auto slipFigure = [&slip](const QString &label) {
            for (const QString &line : slip) {
                if (line.startsWith(label))
                    return shownPaise(line.mid(label.size()));
            }
            return qint64(0);
        };
        QCOMPARE(slipFigure(QStringLiteral("GST:")), paper.gst.paise());
        QCOMPARE(slipFigure(QStringLiteral("Round Off:")), paper.roundOff.paise());
        const QString pdf = pdfTextSimplified(PdfReceiptBuilder(bill, PaperSize::a4).buildNow());
        const auto pdfFigure = [](const QString &label, Money m) {
            return label + QStringLiteral(" ₹ ") + QString::number(m.rupees(), 'f', 2);
        };
        QVERIFY2(pdf.contains(pdfFigure(QStringLiteral("GST"), paper.gst)), qPrintable(pdf));
        if (!paper.roundOff.isZero())
            QVERIFY2(pdf.contains(pdfFigure(QStringLiteral("Round Off"), paper.roundOff)), qPrintable(pdf));
    }

    // The sheet shows the taxable value and GST of each line's tax as the books store it, and the
    // bill it previews and prints shows the same: every row's CGST equal to its SGST, the rows
    // adding up, and the round-off taking them to the lines' own total.
    void sheetShowsTheTaxOfEachLine_data()
    {
        QTest::addColumn<int>("index");
        const auto bills = taxRuleBills();
        for (int i = 0; i < bills.size(); ++i)
            QTest::newRow(bills[i].first) << i;
    }
    void sheetShowsTheTaxOfEachLine()
    {
        QFETCH(int, index);
        const TaxRuleBill c = taxRuleBills().at(index).second;
        PosFixture f;
        PosScreen *s = f.openReady();
        const QList<CartItem> items = taxRuleItems(c);
        for (int i = 0; i < items.size(); ++i) {
            PosProduct p = items[i].product();
            p.id = 40 + i; // two lines of one product at two rates
            s->state()->addToCart(p);
            s->state()->replaceLine(i, s->state()->cart().at(i).copyWith(items[i].quantity()));
        }
        QCOMPARE(s->state()->cart().size(), items.size());
        PaymentSheet *sheet = f.openPayment();
        QVERIFY(sheet);
        QCOMPARE(shownPaise(sheet->subTotalLabel()->text()), shownPaise(c.taxable));
        QCOMPARE(shownPaise(sheet->gstLabel()->text()), shownPaise(c.gst));
        QVERIFY(sheet->roundOffRow()->isVisible());
        QCOMPARE(shownPaise(sheet->roundOffLabel()->text()), shownPaise(c.roundOff));
        QCOMPARE(shownPaise(sheet->grandTotalLabel()->text()), shownPaise(c.grandTotal));

        // The bill the screen previews and prints before the save.
        ReceiptBill bill = s->state()->draftBill();
        bill.session = session();
        verifyTaxRuleSlip(thermalLines(ReceiptBuilder(PrinterConfig{PaperSize::mm80}, bill).build()), c);
        if (QTest::currentTestFailed())
            return;
        verifyTaxRulePdf(pdfTextSimplified(PdfReceiptBuilder(bill, PaperSize::a4).buildNow()), c);
    }

    // A line's amount reads the same on its card, on the sheet and on the slip, made exactly:
    // 1.5 x 14491.05 is 21736.575, which goes up to 21,736.58.
    void lineAmountOnAHalfPaisaReadsTheSameEverywhere()
    {
        PosFixture f;
        PosScreen *s = f.openReady();
        PosProduct p;
        p.id = 40;
        p.name = QStringLiteral("Item");
        p.rate = 14491.05;
        p.unit = QStringLiteral("PCS");
        s->state()->addToCart(p);
        QVERIFY(s->state()->replaceLine(0, s->state()->cart().at(0).copyWith(1.5)).isEmpty());
        QTRY_COMPARE(f.cart()->cardAt(0)->amountLabel()->text(), QStringLiteral("₹21,736.58"));
        ReceiptBill bill = s->state()->draftBill();
        bill.session = session();
        const QStringList slip = thermalLines(ReceiptBuilder(PrinterConfig{PaperSize::mm80}, bill).build());
        QVERIFY2(slip.contains(ReceiptBuilder::twoColumns(QStringLiteral("1. Item"), QStringLiteral("21736.58"), 48))
                     && slip.contains(
                         ReceiptBuilder::twoColumns(QStringLiteral("Subtotal:"), QStringLiteral("21736.58"), 48)),
                 qPrintable(slip.join(u'\n')));
        PaymentSheet *sheet = f.openPayment();
        QVERIFY(sheet);
        QCOMPARE(sheet->subTotalLabel()->text(), QStringLiteral("₹21,736.58"));
    }

    // A stored voucher whose stored tax the client cannot count to the paisa (a taxable value and
    // GST each just within what a reply may carry, their sum beyond it): the sheet says so in words and shows
    // none of its figures, stores nothing, keeps the bill in the cart, and shows the figures again
    // once the line is changed and its tax is the cart's own again.
    void storedFiguresBeyondWhatTheClientCounts()
    {
        PosFixture f;
        Json stored = storedBillJson(storedBills().first().second, 12);
        stored["items"][0]["amount"] = 9e13;
        stored["items"][0]["gstAmount"] = 9e13;
        stored["items"][0]["cgstAmount"] = 4.5e13;
        stored["items"][0]["sgstAmount"] = 4.5e13;
        stored["items"][0]["igstAmount"] = 0;
        f.server.onJson("GET", salesPath + QStringLiteral("/77"), stored);
        PosScreen *s = f.openReady({.editSaleId = 77});
        QTRY_COMPARE(s->state()->cart().size(), 1);
        PaymentSheet *sheet = f.openPayment();
        QVERIFY(sheet);
        QVERIFY(sheet->errorBox()->isVisible());
        QCOMPARE(sheet->errorLabel()->text(), AmountRangeError().text());
        for (QLabel *figure : {sheet->subTotalLabel(), sheet->gstLabel(), sheet->grandTotalLabel()})
            QCOMPARE(figure->text(), QString());
        PosFixture::type(sheet->discountField(), QStringLiteral("10"));
        QVERIFY(sheet->errorBox()->isVisible());
        PosFixture::type(sheet->cashField(), QStringLiteral("100"));
        PosFixture::click(sheet->saveButton());
        QVERIFY(waitForClientIdle());
        QVERIFY(!OverlayDialog::current(&f.router)); // no edit reason asked for
        QCOMPARE(f.server.countTo(salesPath + QStringLiteral("/77"), "PUT"), 0);
        QCOMPARE(sheet->errorLabel()->text(), AmountRangeError().text());
        QCOMPARE(s->state()->cart().size(), 1);

        const CartItem line = s->state()->cart().first();
        s->state()->replaceLine(0, line.copyWith(line.quantity() + 1));
        QVERIFY(!sheet->errorBox()->isVisible());
        // Two at ₹600 less the ₹10 typed.
        QCOMPARE(sheet->grandTotalLabel()->text(), QStringLiteral("₹1,190.00"));
    }

    // A stored voucher opened again (an edit, or a return of it whole) shows on the sheet the
    // taxable value and the GST the server stored for its lines, as its receipt and the sale
    // detail show them; the paisa they miss the total by is the round-off. A line changed is the
    // cart's own again.
    void storedBillOnTheSheet_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("edit");
        const auto bills = storedBills();
        for (int i = 0; i < bills.size(); ++i) {
            QTest::addRow("edit, %s", bills[i].first) << i << true;
            QTest::addRow("return, %s", bills[i].first) << i << false;
        }
    }
    void storedBillOnTheSheet()
    {
        QFETCH(int, index);
        QFETCH(bool, edit);
        const StoredBill c = storedBills().at(index).second;
        PosFixture f;
        f.server.onJson("GET", salesPath + QStringLiteral("/77"), storedBillJson(c, 12));
        PosScreen *s = edit ? f.openReady({.editSaleId = 77})
                            : f.openReady({.returnSaleId = 77, .voucherType = QStringLiteral("salereturn")});
        QTRY_COMPARE(s->state()->cart().size(), c.lines.size());
        PaymentSheet *sheet = f.openPayment();
        QVERIFY(sheet);
        auto shown = [sheet] {
            return QStringList{sheet->subTotalLabel()->text(), sheet->gstLabel()->text(),
                               sheet->roundOffRow()->isVisible() ? sheet->roundOffLabel()->text() : QString(),
                               sheet->grandTotalLabel()->text()};
        };
        auto paise = [](const QString &amount) {
            return amount.isEmpty() ? qint64(0) : Money::fromRupees(amount.toDouble()).paise();
        };
        const QStringList figures = shown();
        QCOMPARE(shownPaise(figures[0]), paise(c.taxable));
        QCOMPARE(shownPaise(figures[1]), paise(c.gst));
        QCOMPARE(figures[2].isEmpty() ? 0 : shownPaise(figures[2]), paise(c.roundOff));
        QCOMPARE(shownPaise(figures[3]), paise(c.grandTotal));
        // The bill the screen previews before the save: the same figures.
        const BillTotals paper = s->state()->draftBill().totals();
        QCOMPARE(paper.subtotal.paise(), paise(c.taxable));
        QCOMPARE(paper.gst.paise(), paise(c.gst));
        QCOMPARE(paper.roundOff.paise(), paise(c.roundOff));

        // One more of the first line (half of it on a return, which takes back no more than the
        // bill sold): that line is no longer the one stored.
        const CartItem first = s->state()->cart().first();
        QCOMPARE(s->state()->replaceLine(0, first.copyWith(edit ? first.quantity() + 1 : first.quantity() / 2)),
                 QString());
        // Its tax is the cart's own: its taxable value to the paisa and two equal halves of it.
        const CartItem changed = s->state()->cart().first();
        Money taxable = changed.taxableValue();
        Money gst = changed.gstValue();
        for (qsizetype i = 1; i < c.tax.size(); ++i) {
            taxable += Money::fromRupees(c.tax[i].taxable);
            gst += Money::fromRupees(c.tax[i].gst);
        }
        QTRY_COMPARE(shownPaise(sheet->subTotalLabel()->text()), taxable.paise());
        QCOMPARE(shownPaise(sheet->gstLabel()->text()), gst.paise());
    }

    void changeAndDue_data()
    {
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("due");
        QTest::newRow("overpaid") << "200"
                                  << "₹50.00"
                                  << "";
        QTest::newRow("short") << "100"
                               << ""
                               << "₹50.00";
        QTest::newRow("exact") << "150"
                               << ""
                               << "";
        // Cash takes paise: a fraction of one is not read (the save names the field), so the cash
        // counts for nothing meanwhile rather than for an amount the field does not show.
        QTest::newRow("a fraction of a paisa over") << "150.004"
                                                    << ""
                                                    << "₹150.00";
        QTest::newRow("a fraction of a paisa short") << "149.996"
                                                     << ""
                                                     << "₹150.00";
        QTest::newRow("a paisa over") << "150.01"
                                      << "₹0.01"
                                      << "";
    }
    void changeAndDue()
    {
        PosFixture f;
        PosScreen *s = f.openReady();
        PosProduct p;
        p.id = 41;
        p.name = QStringLiteral("Tea");
        p.rate = 150;
        s->state()->addToCart(p);
        QFETCH(QString, cash);
        QFETCH(QString, change);
        QFETCH(QString, due);
        PaymentSheet *sheet = f.openPayment();
        PosFixture::type(sheet->cashField(), cash);
        QCOMPARE(sheet->changeBox()->isVisible(), !change.isEmpty());
        QCOMPARE(sheet->dueBox()->isVisible(), !due.isEmpty());
        if (!change.isEmpty())
            QCOMPARE(sheet->changeLabel()->text(), change);
        if (!due.isEmpty())
            QCOMPARE(sheet->dueLabel()->text(), due);
    }

    // Typing amounts never moves a field of the sheet: the next click lands where the user aims.
    // The bank list opens long enough to choose from (six rows, or all of a shorter list).
    void sheetFieldsStayWhileTyping()
    {
        PosFixture f;
        Json banks = Json::array();
        for (int i = 1; i <= 8; ++i)
            banks.push_back(Json{{"id", i}, {"name", "Bank " + std::to_string(i)}});
        Json l = lookups();
        l["banks"] = banks;
        f.server.onJson("GET", lookupsPath, l);
        PosScreen *s = f.openReady();
        PosProduct p;
        p.id = 41;
        p.name = QStringLiteral("Tea");
        p.rate = 150;
        s->state()->addToCart(p);
        PaymentSheet *sheet = f.openPayment();
        QTRY_VERIFY(sheet->isVisible());
        const auto where = [sheet](QWidget *w) { return w->mapTo(sheet->window(), QPoint(0, 0)); };
        const QPoint cash = where(sheet->cashField());
        const QPoint online = where(sheet->onlineField());
        const QPoint save = where(sheet->saveButton());
        for (const char *typed : {"100", "300", "10", "150"}) {
            PosFixture::type(sheet->cashField(), QString::fromLatin1(typed));
            QCoreApplication::sendPostedEvents();
            QCOMPARE(where(sheet->cashField()), cash);
            QCOMPARE(where(sheet->onlineField()), online);
            QCOMPARE(where(sheet->saveButton()), save);
        }
        QCOMPARE(sheet->cashField()->text(), QStringLiteral("150"));
        PosFixture::type(sheet->onlineField(), QStringLiteral("20"));
        QCoreApplication::sendPostedEvents();
        QVERIFY(sheet->bankBox()->isVisible());
        QCOMPARE(where(sheet->cashField()), cash);

        QComboBox *bank = sheet->bankBox();
        QCOMPARE(bank->count(), 8);
        bank->showPopup();
        QTRY_VERIFY(bank->view()->isVisible());
        const int rowHeight = bank->view()->sizeHintForRow(0);
        QVERIFY2(bank->view()->viewport()->height() >= 6 * rowHeight,
                 qPrintable(
                     QStringLiteral("%1 px for rows of %2 px").arg(bank->view()->viewport()->height()).arg(rowHeight)));
        bank->hidePopup();
    }

    void sheetKeepsAmountsButNotAnUnsavedDiscount()
    {
        PosFixture f;
        PosScreen *s = f.openReady();
        f.search();
        f.tapProduct(12);
        PaymentSheet *sheet = f.openPayment();
        PosFixture::type(sheet->cashField(), QStringLiteral("50"));
        PosFixture::type(sheet->onlineField(), QStringLiteral("20"));
        QVERIFY(sheet->bankBox()->isVisible()); // online typed, banks exist
        PosFixture::type(sheet->onlineField(), QStringLiteral("0"));
        QVERIFY(!sheet->bankBox()->isVisible());
        PosFixture::type(sheet->discountField(), QStringLiteral("5"));
        // What was typed asks before it goes; discarded, the amounts stay with the bill.
        QVERIFY(BottomSheet::current(&f.router)->dismiss());
        OverlayDialog *asked = OverlayDialog::current(&f.router);
        QVERIFY(asked);
        QCOMPARE(asked->titleLabel()->text(), QStringLiteral("Discard your changes?"));
        asked->findChild<QPushButton *>(QStringLiteral("Discard"))->click();
        QTRY_VERIFY(!s->paymentSheet());
        sheet = f.openPayment();
        QCOMPARE(sheet->cashField()->text(), QStringLiteral("50"));
        QCOMPARE(sheet->onlineField()->text(), QStringLiteral("0"));
        QCOMPARE(sheet->discountField()->text(), QString());
        QCOMPARE(sheet->printerButton()->text(), QStringLiteral("Connect Printer"));
    }

    // Esc on the payment sheet asks before what was typed in it goes; a sheet the user typed
    // nothing in (its cash filled in by the screen) closes at once.
    void paymentSheetAsksOnlyForWhatWasTyped_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing typed") << QString() << false;
        QTest::newRow("discount") << QStringLiteral("discount") << true;
        QTest::newRow("cash") << QStringLiteral("cash") << true;
        QTest::newRow("online") << QStringLiteral("online") << true;
        QTest::newRow("walk-in name") << QStringLiteral("name") << true;
    }
    void paymentSheetAsksOnlyForWhatWasTyped()
    {
        QFETCH(QString, field);
        QFETCH(bool, asks);
        PosFixture f;
        f.server.onJson("GET", posSettingsPath, posSettings({"discount"}, true, true));
        PosScreen *s = f.openReady();
        QTRY_VERIFY(s->state()->extra().autoFillCash);
        f.search();
        f.tapProduct(12);
        PaymentSheet *sheet = f.openPayment();
        QVERIFY(sheet);
        QCOMPARE(sheet->cashField()->text(), QStringLiteral("118.00"));
        QLineEdit *typed = field == u"discount" ? sheet->discountField()
            : field == u"cash"                  ? sheet->cashField()
            : field == u"online"                ? sheet->onlineField()
            : field == u"name"                  ? sheet->cashNameField()
                                                : nullptr;
        if (typed)
            PosFixture::type(typed, QStringLiteral("9"));
        const QString text = typed ? typed->text() : QString();
        QPointer<BottomSheet> open = BottomSheet::current(&f.router);
        PosFixture::keyAtFocus(Qt::Key_Escape);
        OverlayDialog *asked = OverlayDialog::current(&f.router);
        if (!asks) {
            QVERIFY(!asked);
            QTRY_VERIFY(!s->paymentSheet());
            return;
        }
        QVERIFY(asked);
        QCOMPARE(asked->titleLabel()->text(), QStringLiteral("Discard your changes?"));
        asked->findChild<QPushButton *>(QStringLiteral("Keep editing"))->click();
        QTRY_VERIFY(!OverlayDialog::current(&f.router));
        QCOMPARE(s->paymentSheet(), sheet);
        QVERIFY(open && open->isOpen());
        QCOMPARE(typed->text(), text);
    }

    // The walk-in customer's details show only where the save sends them.
    void walkInFieldsWhereTheySave_data()
    {
        QTest::addColumn<QString>("voucherType");
        QTest::addColumn<bool>("returnMode");
        QTest::addColumn<bool>("reference");
        QTest::addColumn<bool>("shown");
        QTest::newRow("new sale") << "sale" << false << false << true;
        QTest::newRow("new sale return") << "sale" << true << false << true;
        QTest::newRow("sale return with reference") << "salereturn" << false << true << false;
        QTest::newRow("purchase") << "purchase" << false << false << false;
    }
    void walkInFieldsWhereTheySave()
    {
        QFETCH(QString, voucherType);
        QFETCH(bool, returnMode);
        QFETCH(bool, reference);
        QFETCH(bool, shown);
        PosFixture f;
        f.server.onJson("GET", posSettingsPath, posSettings({"discount"}, false, true));
        f.server.onJson("GET", salesPath + QStringLiteral("/9"), storedVoucher("sale", 0, std::nullopt, ""));
        routeargs::PosArgs args{.returnMode = returnMode, .voucherType = voucherType};
        if (reference)
            args.returnSaleId = 9;
        PosScreen *s = f.openReady(args);
        QTRY_VERIFY(s->state()->extra().cashCustomerDetails);
        if (reference)
            QTRY_VERIFY(s->state()->loadedSale().has_value());
        s->state()->setCustomer(std::nullopt);
        PosProduct p;
        p.id = 42;
        p.name = QStringLiteral("Pen");
        p.rate = 10;
        if (s->state()->cart().isEmpty())
            s->state()->addToCart(p);
        PaymentSheet *sheet = f.openPayment();
        QCOMPARE(sheet->cashCustomerBox()->isVisible(), shown);
    }

    // ---- keyboard and scanner at the counter ----

    // A scanner types wherever the focus is. After a row was added from the list with Enter, the
    // next scans still search (the list's type-ahead does not eat them) and their Enter adds
    // nothing: it does not add the highlighted row once more. A cart line's button is no
    // different.
    void scansAfterAddingFromTheListSearch()
    {
        PosFixture f;
        PosScreen *s = f.openReady();
        PosFixture::scan(QStringLiteral("8901001"));
        QVERIFY(f.server.waitForRequests(productsPath, 2));
        QTRY_VERIFY(!s->state()->searching() && f.products()->list()->isVisible());
        PosFixture::keyAtFocus(Qt::Key_Down);
        PosFixture::keyAtFocus(Qt::Key_Return);
        QCOMPARE(cardNames(f.cart()), QStringList{"Milk 1L|60.00|1"});
        QVERIFY(f.products()->list()->hasFocus());

        f.server.clearRequests();
        PosFixture::scan(QStringLiteral("8901012"));
        QVERIFY(f.server.waitForRequests(productsPath));
        QTRY_VERIFY(!s->state()->searching());
        PosFixture::scan(QStringLiteral("8901013"));
        QVERIFY(f.server.waitForRequests(productsPath, 2));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(productsPath), 2);
        QCOMPARE(f.server.requestsTo(productsPath).at(0).query,
                 QStringLiteral("companyId=3&branchId=2&term=8901012&priceListId=1"));
        QCOMPARE(f.server.requestsTo(productsPath).at(1).query,
                 QStringLiteral("companyId=3&branchId=2&term=8901013&priceListId=1"));
        QVERIFY(f.products()->searchField()->hasFocus());
        QCOMPARE(cardNames(f.cart()), QStringList{"Milk 1L|60.00|1"});
        // From a cart line's button too, the scan replaces the last code.
        f.cart()->cardAt(0)->plusButton()->setFocus();
        PosFixture::scan(QStringLiteral("8901014"));
        QVERIFY(f.server.waitForRequests(productsPath, 3));
        QCOMPARE(f.server.lastTo(productsPath).query,
                 QStringLiteral("companyId=3&branchId=2&term=8901014&priceListId=1"));
        QCOMPARE(cardNames(f.cart()), QStringList{"Milk 1L|60.00|1"});
        QTRY_VERIFY(!s->state()->searching());
        // + and − in the list still step the highlighted row.
        PosFixture::keyAtFocus(Qt::Key_Down);
        PosFixture::keyAtFocus(Qt::Key_Plus);
        QCOMPARE(cardNames(f.cart()), QStringList{"Milk 1L|60.00|2"});
    }

    // The unit picker takes no keys but its tiles': a code scanned while it is open is searched
    // as a scan anywhere on the screen is, the picker goes without a unit picked, and the code's
    // Enter presses no tile.
    void scanWithTheUnitPickerOpenIsSearched()
    {
        PosFixture f;
        PosScreen *s = f.openReady();
        f.search();
        f.tapProduct(13);
        BottomSheet *picker = BottomSheet::current(&f.router);
        QVERIFY(picker);
        QTRY_VERIFY(picker->content()->isAncestorOf(QApplication::focusWidget()));
        f.server.clearRequests();
        f.server.onJson("GET", productsPath, Json::array({milk()}));
        PosFixture::scan(QStringLiteral("8901001"));
        QVERIFY(f.server.waitForRequests(productsPath));
        QTRY_VERIFY(!s->state()->searching());
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(productsPath), 1);
        QCOMPARE(f.server.lastTo(productsPath).query,
                 QStringLiteral("companyId=3&branchId=2&term=8901001&priceListId=1"));
        QTRY_VERIFY(!BottomSheet::current(&f.router));
        QVERIFY(s->state()->cart().isEmpty());
        QLineEdit *search = f.products()->searchField();
        QVERIFY(search->hasFocus());
        QCOMPARE(search->text(), QStringLiteral("8901001"));
        QCOMPARE(s->state()->products().size(), 1);
        QCOMPARE(s->state()->products().at(0).name, QStringLiteral("Milk 1L"));
        QVERIFY(f.products()->list()->isVisible());
    }

    // Enter searches and adds nothing; the code stays, selected, so the next scan replaces it.
    void nextScanReplacesTheLastCode()
    {
        PosFixture f;
        PosScreen *s = f.openReady();
        QLineEdit *field = f.products()->searchField();
        f.server.clearRequests();
        PosFixture::scan(QStringLiteral("890123450009"));
        QVERIFY(f.server.waitForRequests(productsPath));
        QCOMPARE(field->text(), QStringLiteral("890123450009"));
        QCOMPARE(field->selectedText(), QStringLiteral("890123450009"));
        PosFixture::scan(QStringLiteral("8901001"));
        QVERIFY(f.server.waitForRequests(productsPath, 2));
        QCOMPARE(f.server.lastTo(productsPath).query,
                 QStringLiteral("companyId=3&branchId=2&term=8901001&priceListId=1"));
        QCOMPARE(field->text(), QStringLiteral("8901001"));
        QVERIFY(waitForClientIdle());
        QVERIFY(s->state()->cart().isEmpty());
    }

    // A scanner types into whatever has the focus, a line's rate or quantity too. Enter in an
    // earlier line's quantity hands the focus to the next line's rate, in the last line's to the
    // search. Either way the code scanned next is searched, as a scan in the search is, and no
    // line takes it as its rate or quantity.
    void scanInTheCartIsSearched_data()
    {
        QTest::addColumn<int>("enterOnLine"); // the line whose quantity Enter leaves; -1: none
        QTest::addColumn<QString>("scannedInto"); // what has the focus when the scan comes
        QTest::newRow("after the first line's quantity") << 0 << "line 2 rate";
        QTest::newRow("after the last line's quantity") << 1 << "search";
        QTest::newRow("in a quantity") << -1 << "line 1 quantity";
    }
    void scanInTheCartIsSearched()
    {
        QFETCH(int, enterOnLine);
        QFETCH(QString, scannedInto);
        PosFixture f;
        PosScreen *s = f.openReady();
        // The keys come all at once, as a scanner sends them.
        f.cart()->scanBurst().setClock([](const QKeyEvent &) { return qint64(5000); });
        f.search();
        f.tapProduct(11);
        f.tapProduct(12);
        const QStringList lines{"Milk 1L|60.00|1", "Soap Bar|118.00|1"};
        QCOMPARE(cardNames(f.cart()), lines);
        auto *total = s->findChild<QLabel *>(QStringLiteral("bottomTotal"));
        const QString totalBefore = total->text();
        QLineEdit *search = f.products()->searchField();
        QLineEdit *target = scannedInto == u"search" ? search
            : scannedInto == u"line 2 rate"          ? f.cart()->cardAt(1)->rateField()
                                                     : f.cart()->cardAt(0)->qtyField();
        if (enterOnLine >= 0) {
            f.cart()->cardAt(enterOnLine)->qtyField()->setFocus();
            PosFixture::keyAtFocus(Qt::Key_Return);
        } else {
            target->setFocus();
        }
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(target));
        QTRY_COMPARE(target->selectedText(), target->text());

        f.server.clearRequests();
        const QString code = QStringLiteral("8901234500059");
        PosFixture::scan(code);
        QVERIFY(f.server.waitForRequests(productsPath));
        QCOMPARE(f.server.lastTo(productsPath).query,
                 QStringLiteral("companyId=3&branchId=2&term=8901234500059&priceListId=1"));
        QVERIFY(search->hasFocus());
        QCOMPARE(search->text(), code);
        QCOMPARE(search->selectedText(), code);
        QCOMPARE(cardNames(f.cart()), lines);
        QCOMPARE(s->state()->cart().at(0).rate(), 60.0);
        QCOMPARE(s->state()->cart().at(1).rate(), 118.0);
        QCOMPARE(s->state()->cart().at(0).quantity(), 1.0);
        QCOMPARE(s->state()->cart().at(1).quantity(), 1.0);
        QCOMPARE(total->text(), totalBefore);
        for (CartLineCard *card : f.cart()->cards())
            QVERIFY(!card->fieldErrorLabel()->isVisible());
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(productsPath), 1);
    }

    // Typed at a person's pace, a figure as long as a short code is still the rate: Enter walks
    // rate, quantity and the next line's rate, and after the last quantity the search has the
    // focus, from where Escape and F12 work as ever.
    void typingWalksTheLinesToTheSearch()
    {
        PosFixture f;
        PosScreen *s = f.openReady();
        qint64 now = 5000;
        f.cart()->scanBurst().setClock([&now](const QKeyEvent &) { return now += 150; });
        f.search();
        f.tapProduct(11);
        f.tapProduct(12);
        CartLineCard *first = f.cart()->cardAt(0);
        CartLineCard *second = f.cart()->cardAt(1);
        first->qtyField()->setFocus();
        QTRY_COMPARE(first->qtyField()->selectedText(), QStringLiteral("1"));
        PosFixture::keysAtFocus(QStringLiteral("3"));
        PosFixture::keyAtFocus(Qt::Key_Return);
        QTRY_VERIFY(second->rateField()->hasFocus());
        QTRY_COMPARE(second->rateField()->selectedText(), QStringLiteral("118.00"));
        PosFixture::keysAtFocus(QStringLiteral("1250.50"));
        PosFixture::keyAtFocus(Qt::Key_Return);
        QVERIFY(second->qtyField()->hasFocus());
        QTRY_COMPARE(second->qtyField()->selectedText(), QStringLiteral("1"));
        PosFixture::keysAtFocus(QStringLiteral("2"));
        PosFixture::keyAtFocus(Qt::Key_Return);
        QTRY_VERIFY(f.products()->searchField()->hasFocus());
        QCOMPARE(s->state()->cart().at(0).quantity(), 3.0);
        QCOMPARE(s->state()->cart().at(1).rate(), 1250.5);
        QCOMPARE(s->state()->cart().at(1).quantity(), 2.0);

        PosFixture::keyAtFocus(Qt::Key_Escape);
        OverlayDialog *ask = OverlayDialog::current(&f.router);
        QVERIFY(ask);
        QCOMPARE(ask->titleLabel()->text(), QStringLiteral("Discard this bill?"));
        PosFixture::click(ask->findChild<QPushButton *>(QStringLiteral("Keep editing")));
        QTRY_VERIFY(!OverlayDialog::current(&f.router));
        QTRY_VERIFY(f.products()->searchField()->hasFocus());
        PosFixture::keyAtFocus(Qt::Key_F12);
        QVERIFY(s->paymentSheet());
        QCOMPARE(f.backs, 0);
    }

    // A scanner may end a code with Tab, with nothing, or with an Enter that comes a little late.
    // Scanned into a line's rate or quantity, each is searched once, as one ended by a quick
    // Enter is, and the line keeps what it had. Keys typed at a person's pace stay typing.
    void scanEndedOtherwiseIsSearched_data()
    {
        QTest::addColumn<bool>("rate"); // else the quantity
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("gapMs"); // between keys
        QTest::addColumn<QString>("ending"); // "Tab", "Enter" or "" (nothing: the pause ends it)
        QTest::addColumn<int>("endingMs"); // from the last key to the ending
        QTest::addColumn<bool>("scan");
        const QString code = QStringLiteral("8901234567890");
        for (const bool rate : {true, false}) {
            const QByteArray field = rate ? "rate, " : "quantity, ";
            QTest::newRow(field + "scan ended by Tab") << rate << code << 8 << "Tab" << 8 << true;
            QTest::newRow(field + "scan ended by nothing") << rate << code << 8 << "" << 0 << true;
            QTest::newRow(field + "scan ended by an Enter 80 ms late") << rate << code << 8 << "Enter" << 80 << true;
            QTest::newRow(field + "six characters, quick Enter") << rate << "890123" << 50 << "Enter" << 10 << true;
        }
        QTest::newRow("rate typed at 55 ms a key, then Tab") << true << "1250.50" << 55 << "Tab" << 55 << false;
        QTest::newRow("rate typed at 55 ms a key, then nothing") << true << "1250.50" << 55 << "" << 0 << false;
        QTest::newRow("quantity typed at 55 ms a key, then Enter") << false << "123456" << 55 << "Enter" << 55 << false;
    }
    void scanEndedOtherwiseIsSearched()
    {
        QFETCH(bool, rate);
        QFETCH(QString, keys);
        QFETCH(int, gapMs);
        QFETCH(QString, ending);
        QFETCH(int, endingMs);
        QFETCH(bool, scan);
        typeIntoLine(rate, keys, QList<int>(keys.size(), gapMs), ending, endingMs, scan);
    }

    // A scanner that holds a key or two back (a wireless one, a busy machine) still sends one
    // code: scanned into a line's rate or quantity, the whole code is searched once and the line
    // keeps what it had before the code's first key, however the code ends. A person's keys,
    // quick or slow, even or uneven, stay typing.
    void scanWithLateKeysIsSearched_data()
    {
        QTest::addColumn<bool>("rate"); // else the quantity
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QList<int>>("gapsMs"); // before each key
        QTest::addColumn<QString>("ending"); // "Tab", "Enter" or "" (nothing: the pause ends it)
        QTest::addColumn<bool>("scan");
        // Keys at an even pace, but those named, which come that late after the key before.
        const auto paced = [](qsizetype count, int gapMs, const QList<std::pair<int, int>> &late) {
            QList<int> gaps(count, gapMs);
            for (const auto &[after, ms] : late)
                gaps[after] = ms;
            return gaps;
        };
        const QString code = QStringLiteral("8901234567890");
        struct Keys
        {
            const char *name;
            QList<int> gaps;
        };
        const QList<Keys> scans{
            {"20 ms a key, 60 ms after 3", paced(13, 20, {{3, 60}})},
            {"20 ms a key, 60 ms after 6", paced(13, 20, {{6, 60}})},
            {"20 ms a key, 60 ms after 1", paced(13, 20, {{1, 60}})},
            {"20 ms a key, 60 ms after 3 and 9", paced(13, 20, {{3, 60}, {9, 60}})},
            {"30 ms a key, one 55 ms late", paced(13, 30, {{8, 55}})},
            {"30 ms a key, the last 55 ms late", paced(13, 30, {{12, 55}})},
        };
        struct Typed
        {
            const char *name;
            bool rate;
            QString keys;
            QList<int> gaps;
        };
        const QList<Typed> typed{
            {"rate at 120 ms a key", true, QStringLiteral("1250.50"), paced(7, 120, {})},
            {"rate at 60 ms a key", true, QStringLiteral("1250.50"), paced(7, 60, {})},
            {"quantity at 120 ms a key", false, QStringLiteral("123456"), paced(6, 120, {})},
            {"quantity at 60 ms a key", false, QStringLiteral("123456"), paced(6, 60, {})},
            // Quick pairs with a person's pause between them: more late keys than a scanner's.
            {"rate in quick pairs", true, QStringLiteral("1250.50"), {0, 40, 90, 40, 90, 40, 90}},
        };
        const QList<std::pair<const char *, QString>> endings{{"Enter", "Enter"}, {"Tab", "Tab"}, {"nothing", ""}};
        for (const auto &[endName, ending] : endings) {
            for (const bool rate : {true, false}) {
                for (const Keys &keys : scans) {
                    QTest::addRow("%s, %s, then %s", rate ? "rate" : "quantity", keys.name, endName)
                        << rate << code << keys.gaps << ending << true;
                }
            }
            for (const Typed &t : typed)
                QTest::addRow("%s, then %s", t.name, endName) << t.rate << t.keys << t.gaps << ending << false;
        }
    }
    void scanWithLateKeysIsSearched()
    {
        QFETCH(bool, rate);
        QFETCH(QString, keys);
        QFETCH(QList<int>, gapsMs);
        QFETCH(QString, ending);
        QFETCH(bool, scan);
        typeIntoLine(rate, keys, gapsMs, ending, gapsMs.constLast(), scan);
    }

    // A scanner that holds back more keys than a run may hold still sends one code: typed over a
    // figure just typed into a line's rate or quantity, the code is searched whole and the line
    // keeps that figure; none of the code's first digits is left in the line.
    void scanWithMoreLateKeysLeavesNoDigits_data()
    {
        QTest::addColumn<bool>("rate"); // else the quantity
        QTest::addColumn<QList<int>>("gapsMs"); // before each key of the code
        QTest::addColumn<QString>("ending"); // "Tab", "Enter" or "" (nothing: the pause ends it)
        // The code comes a second after the figure typed, 21 ms a key but for the late ones.
        const auto paced = [](const QList<int> &late) {
            QList<int> gaps(13, 21);
            gaps[0] = 1000;
            for (const int at : late)
                gaps[at] = 56;
            return gaps;
        };
        const QList<std::pair<const char *, QList<int>>> codes{{"three keys late", paced({3, 6, 9})},
                                                               {"four keys late", paced({2, 5, 8, 11})}};
        for (const char *ending : {"Enter", "Tab", ""}) {
            for (const bool rate : {true, false}) {
                for (const auto &[name, gaps] : codes) {
                    QTest::addRow("%s, 21 ms a key, %s, then %s", rate ? "rate" : "quantity", name,
                                  *ending ? ending : "nothing")
                        << rate << gaps << QString::fromLatin1(ending);
                }
            }
        }
    }
    void scanWithMoreLateKeysLeavesNoDigits()
    {
        QFETCH(bool, rate);
        QFETCH(QList<int>, gapsMs);
        QFETCH(QString, ending);
        PosFixture f;
        PosScreen *s = f.openReady();
        TimedKeys keyboard(f.cart());
        f.search();
        f.tapProduct(11);
        f.tapProduct(12);
        CartLineCard *card = f.cart()->cardAt(1);
        QLineEdit *field = TimedKeys::focus(card, rate);
        keyboard.type(field, QStringLiteral("5"), 1000);
        const CartItem typed = s->state()->cart().at(1);
        QCOMPARE(rate ? typed.rate() : typed.quantity(), 5.0);
        auto *total = s->findChild<QLabel *>(QStringLiteral("bottomTotal"));
        const QString totalBefore = total->text();
        f.server.clearRequests();

        const QString code = QStringLiteral("8901234567890");
        keyboard.type(field, code, gapsMs);
        if (!ending.isEmpty())
            keyboard.press(field, ending == u"Tab" ? Qt::Key_Tab : Qt::Key_Return, 21);
        waitForScanPause(f.cart());
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(productsPath), 1);
        QCOMPARE(f.server.lastTo(productsPath).query,
                 QStringLiteral("companyId=3&branchId=2&term=%1&priceListId=1").arg(code));
        QCOMPARE(f.products()->searchField()->text(), code);
        const CartItem line = s->state()->cart().at(1);
        QCOMPARE(line.rate(), rate ? 5.0 : 118.0);
        QCOMPARE(line.quantity(), rate ? 1.0 : 5.0);
        QCOMPARE(field->text(), QStringLiteral("5"));
        QCOMPARE(total->text(), totalBefore);
        QVERIFY(!card->fieldErrorLabel()->isVisible());
    }

    // A figure typed into a line just before a scanner's code stays in the line, and the code
    // alone is searched, however soon the code follows: a person's keys are slower than a
    // scanner's, and the keys before the code do not keep its pace.
    void figureTypedJustBeforeAScanStays_data()
    {
        QTest::addColumn<bool>("rate"); // else the quantity
        QTest::addColumn<QString>("figure"); // typed 90 ms a key, as a quick hand types
        QTest::addColumn<int>("leadMs"); // from the figure's last key to the code's first
        QTest::addColumn<QString>("ending"); // "Enter" or "" (nothing: the pause ends it)
        struct Figure
        {
            bool rate;
            const char *keys;
            QList<int> leads;
        };
        // A single key 60 ms before a code at 20 ms a key is the code's own first key, held back.
        const QList<Figure> figures{{false, "5", {80, 99}}, {false, "12", {60, 80, 99}}, {true, "250", {60, 80, 99}}};
        for (const char *ending : {"Enter", ""}) {
            for (const Figure &figure : figures) {
                for (const int lead : figure.leads) {
                    QTest::addRow("%s typed into the %s, the code %d ms later, then %s", figure.keys,
                                  figure.rate ? "rate" : "quantity", lead, *ending ? ending : "nothing")
                        << figure.rate << QString::fromLatin1(figure.keys) << lead << QString::fromLatin1(ending);
                }
            }
        }
    }
    void figureTypedJustBeforeAScanStays()
    {
        QFETCH(bool, rate);
        QFETCH(QString, figure);
        QFETCH(int, leadMs);
        QFETCH(QString, ending);
        PosFixture f;
        PosScreen *s = f.openReady();
        TimedKeys keyboard(f.cart());
        f.search();
        f.tapProduct(11);
        f.tapProduct(12);
        CartLineCard *card = f.cart()->cardAt(1);
        QLineEdit *field = TimedKeys::focus(card, rate);
        keyboard.type(field, figure, 90);
        const double typed = QLocale::c().toDouble(figure);
        const CartItem before = s->state()->cart().at(1);
        QCOMPARE(rate ? before.rate() : before.quantity(), typed);
        auto *total = s->findChild<QLabel *>(QStringLiteral("bottomTotal"));
        const QString totalBefore = total->text();
        f.server.clearRequests();

        const QString code = QStringLiteral("8901234500091");
        QList<int> gaps(code.size(), 20);
        gaps[0] = leadMs;
        keyboard.type(field, code, gaps);
        if (!ending.isEmpty())
            keyboard.press(field, Qt::Key_Return, 20);
        waitForScanPause(f.cart());
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(productsPath), 1);
        QCOMPARE(f.server.lastTo(productsPath).query,
                 QStringLiteral("companyId=3&branchId=2&term=%1&priceListId=1").arg(code));
        QLineEdit *search = f.products()->searchField();
        QVERIFY(search->hasFocus());
        QCOMPARE(search->text(), code);
        const CartItem line = s->state()->cart().at(1);
        QCOMPARE(line.rate(), rate ? typed : 118.0);
        QCOMPARE(line.quantity(), rate ? 1.0 : typed);
        QCOMPARE(field->text(), figure);
        QCOMPARE(card->amountLabel()->text(), AppFormatters::currency(line.rate() * line.quantity()));
        QCOMPARE(total->text(), totalBefore);
        QVERIFY(!card->fieldErrorLabel()->isVisible());
    }

    // Text a line's field refuses takes the line back to what it held before the run of keys that
    // brought it: a quick run that is no scan never leaves a prefix of itself on the bill. Typed
    // at a person's pace, the line keeps the last value the field took.
    void refusedTextLeavesTheLineAsBeforeTheRun_data()
    {
        QTest::addColumn<bool>("rate"); // else the quantity
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("backspace"); // a quick Backspace after the keys
        QTest::addColumn<double>("value"); // the line's rate or quantity afterwards
        QTest::addColumn<QString>("message");
        const QString ratePaise = QStringLiteral("Rate takes rupees and paise: at most 2 decimals.");
        const QString notQty = QStringLiteral("Quantity: type a number, like 1200, 1,200 or 1,20,000.");
        QTest::newRow("rate, a third decimal, quick") << true << "5.555" << 10 << false << 118.0 << ratePaise;
        QTest::newRow("rate, a code broken off by Backspace")
            << true << "8901234567890" << 10 << true << 118.0
            << QStringLiteral("Rate can be at most ₹99,99,99,999.99.");
        QTest::newRow("quantity, a wrong grouping, quick") << false << "25,0" << 10 << false << 1.0 << notQty;
        QTest::newRow("rate, a third decimal, typed") << true << "5.555" << 150 << false << 5.55 << ratePaise;
        QTest::newRow("quantity, a wrong grouping, typed") << false << "25,0" << 150 << false << 25.0 << notQty;
    }
    void refusedTextLeavesTheLineAsBeforeTheRun()
    {
        QFETCH(bool, rate);
        QFETCH(QString, keys);
        QFETCH(int, gapMs);
        QFETCH(bool, backspace);
        QFETCH(double, value);
        QFETCH(QString, message);
        PosFixture f;
        PosScreen *s = f.openReady();
        TimedKeys keyboard(f.cart());
        f.search();
        f.tapProduct(12);
        CartLineCard *card = f.cart()->cardAt(0);
        QLineEdit *field = TimedKeys::focus(card, rate);
        f.server.clearRequests();
        keyboard.type(field, keys, gapMs);
        if (backspace)
            keyboard.press(field, Qt::Key_Backspace, gapMs);
        const CartItem &line = s->state()->cart().at(0);
        QCOMPARE(rate ? line.rate() : line.quantity(), value);
        QCOMPARE(field->text(), backspace ? keys.chopped(1) : keys);
        QCOMPARE(card->fieldErrorLabel()->text(), message);
        QCOMPARE(card->amountLabel()->text(), AppFormatters::currency(line.gross()));
        // The run ends with no scan: nothing is searched and the field keeps what was typed.
        waitForScanPause(f.cart());
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(productsPath), 0);
        QCOMPARE(field->text(), backspace ? keys.chopped(1) : keys);
        QCOMPARE(rate ? s->state()->cart().at(0).rate() : s->state()->cart().at(0).quantity(), value);
    }

    // Leaving a bill with lines, by Escape or the back arrow, asks first; "Keep editing" loses
    // nothing, "Discard" leaves.
    void leavingABillWithLinesAsks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("byEscape");
        QTest::addColumn<QString>("question");
        const QString discardBill = QStringLiteral("Discard this bill?");
        QTest::newRow("sale, Escape") << "sale" << true << discardBill;
        QTest::newRow("sale, back arrow") << "sale" << false << discardBill;
        QTest::newRow("sale return, Escape") << "return" << true << discardBill;
        QTest::newRow("purchase, Escape") << "purchase" << true << discardBill;
        // An edit speaks of the changes made to the stored bill.
        QTest::newRow("changed edit, Escape") << "edit" << true << QStringLiteral("Discard your changes to S-55?");
    }
    void leavingABillWithLinesAsks()
    {
        QFETCH(QString, kind);
        QFETCH(bool, byEscape);
        QFETCH(QString, question);
        PosFixture f;
        f.server.onJson("GET", salesPath + QStringLiteral("/5"), storedVoucher("sale"));
        routeargs::PosArgs args;
        if (kind == u"return")
            args = {.returnSaleId = 5, .voucherType = QStringLiteral("salereturn")};
        else if (kind == u"purchase")
            args = {.voucherType = QStringLiteral("purchase")};
        else if (kind == u"edit")
            args = {.editSaleId = 5};
        PosScreen *s = f.openReady(args);
        if (args.editSaleId || args.returnSaleId)
            QTRY_COMPARE(cardNames(f.cart()), QStringList{"Soap Bar|118.00|2"});
        else
            s->state()->addToCart(PosProduct::fromJson(soap()));
        // A return against the bill takes back only what the bill sold, and it sold no milk.
        const bool againstBill = kind == u"return";
        QCOMPARE(s->state()->addToCart(PosProduct::fromJson(milk())),
                 againstBill
                     ? QStringLiteral("S-55 did not sell Milk 1L: a return against it takes back only what it sold.")
                     : QString());
        const QStringList lines = cardNames(f.cart());
        QCOMPARE(lines.size(), againstBill ? 1 : 2);
        const auto leave = [&] {
            if (byEscape && !f.products()->list()->isVisible()) {
                // A loaded voucher opens on its first line.
                QTRY_VERIFY(f.cart()->cardAt(0)->qtyField()->hasFocus());
                PosFixture::keyAtFocus(Qt::Key_Escape);
            } else if (byEscape) {
                // From the results list: the first Escape goes back to the (empty) search.
                f.products()->list()->setFocus();
                PosFixture::keyAtFocus(Qt::Key_Escape);
                QVERIFY(f.products()->searchField()->hasFocus());
                QVERIFY(!OverlayDialog::current(&f.router));
                PosFixture::keyAtFocus(Qt::Key_Escape);
            } else {
                PosFixture::click(s->findChild<QToolButton *>(QStringLiteral("Dashboard")));
            }
        };
        leave();
        OverlayDialog *ask = OverlayDialog::current(&f.router);
        QVERIFY(ask);
        QCOMPARE(ask->titleLabel()->text(), question);
        QCOMPARE(f.backs, 0);
        PosFixture::click(ask->findChild<QPushButton *>(QStringLiteral("Keep editing")));
        QTRY_VERIFY(!OverlayDialog::current(&f.router));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.backs, 0);
        QCOMPARE(cardNames(f.cart()), lines);
        QCOMPARE(s->state()->cart().size(), lines.size());

        leave();
        ask = OverlayDialog::current(&f.router);
        QVERIFY(ask);
        PosFixture::click(ask->findChild<QPushButton *>(QStringLiteral("Discard")));
        QTRY_COMPARE(f.backs, 1);
    }

    // An edit left as it loaded loses nothing: Escape leaves at once, without a question.
    void leavingAnUntouchedEditDoesNotAsk()
    {
        PosFixture f;
        f.server.onJson("GET", salesPath + QStringLiteral("/5"), storedVoucher("sale"));
        f.openReady({.editSaleId = 5});
        QTRY_COMPARE(cardNames(f.cart()), QStringList{"Soap Bar|118.00|2"});
        QTRY_VERIFY(f.cart()->cardAt(0)->qtyField()->hasFocus());
        QVERIFY(waitForClientIdle());
        PosFixture::keyAtFocus(Qt::Key_Escape);
        QVERIFY(!OverlayDialog::current(&f.router));
        QTRY_COMPARE(f.backs, 1);
    }

    // What is typed into the product search and the price-list choice read in the body text style.
    void searchAndPriceListReadInTheBodyStyle()
    {
        PosFixture f;
        PosScreen *s = f.openReady();
        const QFont body = AppTextStyles::bodyMd().font;
        QCOMPARE(body.pixelSize(), TextSize::bodyMd);
        for (QWidget *w : {static_cast<QWidget *>(f.products()->searchField()),
                           static_cast<QWidget *>(s->findChild<QComboBox *>(QStringLiteral("Price List")))}) {
            QVERIFY(w);
            QCOMPARE(w->font().pixelSize(), body.pixelSize());
            QCOMPARE(w->font().weight(), QFont::Normal);
            QCOMPARE(w->font().families(), body.families());
        }
    }

    // Escape leaves billing from any field of it, as from the empty search: a bill with lines asks
    // first. An edit whose fields were only gone through leaves without a question and keeps what
    // it loaded: a quantity to the gram, shown rounded, and the part of the bill that was paid
    // (the shop fills the cash from the total, which only a change of the bill may do).
    void escapeLeavesFromEveryField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("edit");
        for (const char *field : {"Quantity", "Rate", "Ref / Narration", "Price List"}) {
            QTest::addRow("bill with lines, %s", field) << QString::fromLatin1(field) << false;
            QTest::addRow("untouched edit, %s", field) << QString::fromLatin1(field) << true;
        }
    }
    void escapeLeavesFromEveryField()
    {
        QFETCH(QString, field);
        QFETCH(bool, edit);
        PosFixture f;
        f.server.onJson("GET", posSettingsPath, posSettings({"discount", "pricelist", "date", "reference"}, true));
        Json stored = storedVoucher("sale");
        stored["items"][0]["quantity"] = 1.125;
        stored["items"][0]["displayQuantity"] = 1.125;
        f.server.onJson("GET", salesPath + QStringLiteral("/5"), stored);
        PosScreen *s = edit ? f.openReady({.editSaleId = 5}) : f.openReady();
        if (edit)
            QTRY_COMPARE(cardNames(f.cart()), QStringList{"Soap Bar|118.00|1.125"});
        else
            s->state()->addToCart(PosProduct::fromJson(milk()));
        QTRY_VERIFY(f.cart()->cardAt(0));
        QVERIFY(waitForClientIdle());
        const QString cash = s->state()->cashText();
        // Through the line's fields and the cart's head, as Tab goes, then to the field.
        CartLineCard *line = f.cart()->cardAt(0);
        auto *narration = s->findChild<QLineEdit *>(QStringLiteral("Ref / Narration"));
        auto *priceList = s->findChild<QComboBox *>(QStringLiteral("Price List"));
        QVERIFY(narration && narration->isVisible() && priceList && priceList->isVisible());
        QWidget *target = s->findChild<QWidget *>(field);
        for (QWidget *w : {static_cast<QWidget *>(line->qtyField()), static_cast<QWidget *>(line->rateField()),
                           static_cast<QWidget *>(narration), static_cast<QWidget *>(priceList), target}) {
            w->setFocus(Qt::TabFocusReason);
            QVERIFY(w->hasFocus());
        }
        PosFixture::keyAtFocus(Qt::Key_Escape);
        if (!edit) {
            OverlayDialog *ask = OverlayDialog::current(&f.router);
            QVERIFY(ask);
            QCOMPARE(ask->titleLabel()->text(), QStringLiteral("Discard this bill?"));
            PosFixture::click(ask->findChild<QPushButton *>(QStringLiteral("Discard")));
            QTRY_COMPARE(f.backs, 1);
            return;
        }
        QVERIFY2(!OverlayDialog::current(&f.router),
                 qPrintable(OverlayDialog::current(&f.router) ? OverlayDialog::current(&f.router)->titleLabel()->text()
                                                              : QString()));
        QTRY_COMPARE(f.backs, 1);
        QCOMPARE(s->state()->cart().first().quantity(), 1.125);
        QCOMPARE(s->state()->cashText(), cash);
    }

    // Escape takes back a typed search first; with nothing typed and no lines it leaves at once.
    void escapeClearsTheSearchThenLeaves()
    {
        PosFixture f;
        f.openReady();
        QLineEdit *field = f.products()->searchField();
        f.search(QStringLiteral("so"));
        PosFixture::keyAtFocus(Qt::Key_Down);
        QVERIFY(f.products()->list()->hasFocus());
        PosFixture::keyAtFocus(Qt::Key_Escape);
        QVERIFY(field->hasFocus());
        f.server.clearRequests();
        PosFixture::keyAtFocus(Qt::Key_Escape);
        QCOMPARE(field->text(), QString());
        QCOMPARE(f.backs, 0);
        // Cleared as the field's close icon clears it: all products again.
        QVERIFY(f.server.waitForRequests(productsPath));
        QCOMPARE(f.server.lastTo(productsPath).query, QStringLiteral("companyId=3&branchId=2&term&priceListId=1"));
        PosFixture::keyAtFocus(Qt::Key_Escape);
        QCOMPARE(f.backs, 1);
        QVERIFY(!OverlayDialog::current(&f.router));
    }

    // A return or an edit opens on its first line ready for a quantity: what is typed first
    // changes how many, never the rate.
    void typingOnALoadedVoucherChangesTheQuantity_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("sale return") << false;
        QTest::newRow("edit") << true;
    }
    void typingOnALoadedVoucherChangesTheQuantity()
    {
        QFETCH(bool, edit);
        PosFixture f;
        f.server.onJson("GET", salesPath + QStringLiteral("/5"), storedVoucher("sale"));
        PosScreen *s =
            edit ? f.open({.editSaleId = 5}) : f.open({.returnSaleId = 5, .voucherType = QStringLiteral("salereturn")});
        QTRY_COMPARE(cardNames(f.cart()), QStringList{"Soap Bar|118.00|2"});
        QTRY_VERIFY(f.cart()->cardAt(0)->qtyField()->hasFocus());
        QTRY_COMPARE(f.cart()->cardAt(0)->qtyField()->selectedText(), QStringLiteral("2"));
        PosFixture::keysAtFocus(QStringLiteral("1"));
        QCOMPARE(s->state()->cart().at(0).quantity(), 1.0);
        QCOMPARE(s->state()->cart().at(0).rate(), 118.0);
        QCOMPARE(cardNames(f.cart()), QStringList{"Soap Bar|118.00|1"});
    }

    // A return's share of the bill discount follows the quantity returned and never passes the
    // returned lines' value; a quantity past the bill's is refused in words at the line, before it
    // asks any share, and a stored discount larger than its bill is told when the return loads. No
    // key ends the client.
    void returnShareOfTheBillDiscount_data()
    {
        QTest::addColumn<double>("billRate"); // one milk on the bill
        QTest::addColumn<double>("billDiscount");
        QTest::addColumn<QString>("rate"); // typed key by key, when not empty
        QTest::addColumn<QString>("quantity"); // typed key by key after the rate, when not empty
        QTest::addColumn<int>("plus"); // clicks on the line's + after that
        QTest::addColumn<QString>("note"); // told when the return loads
        QTest::addColumn<QString>("refusal"); // at the line afterwards
        QTest::addColumn<double>("kept"); // the line's quantity afterwards
        QTest::addColumn<double>("discount"); // the return's discount afterwards
        // The bill sold one milk: the return takes back that one, at ₹1000 carrying ₹1,000 of the
        // ₹10 crore (all the line is worth); 9, 99 and more are refused as they are typed.
        const QString soldOne = QStringLiteral("S-55 sold 1 PCS of Milk 1L: the return can take back at most that.");
        QTest::newRow("₹90 crore less ₹10 crore, rate typed down, quantity up")
            << 900000000.0 << 100000000.0 << "1000"
            << "999999" << 0 << QString() << soldOne << 1.0 << 1000.0;
        const QString beyond = QStringLiteral("S-55's discount of %1 is more than its items' ₹100.00: the return "
                                              "takes off no more than its lines are worth.");
        QTest::newRow("6e13 off ₹100, quantity 10")
            << 100.0 << 6e13 << QString() << "10" << 0 << beyond.arg(QStringLiteral("₹6,00,00,00,00,00,000.00"))
            << soldOne << 1.0 << 100.0;
        QTest::newRow("the most a reply carries off ₹100, the + stepper")
            << 100.0 << 90071992547000.0 << QString() << QString() << 1
            << beyond.arg(QStringLiteral("₹9,00,71,99,25,47,000.00")) << soldOne << 1.0 << 100.0;
    }
    void returnShareOfTheBillDiscount()
    {
        QFETCH(double, billRate);
        QFETCH(double, billDiscount);
        QFETCH(QString, rate);
        QFETCH(QString, quantity);
        QFETCH(int, plus);
        QFETCH(QString, note);
        QFETCH(QString, refusal);
        QFETCH(double, kept);
        QFETCH(double, discount);
        PosFixture f;
        Json bill = storedVoucher("sale", billDiscount);
        bill["grandTotal"] = std::max(0.0, billRate - billDiscount);
        bill["items"] = Json::array({Json{{"productId", 11},
                                          {"productName", "Milk 1L"},
                                          {"unit", "PCS"},
                                          {"quantity", 1},
                                          {"displayQuantity", 1},
                                          {"rate", billRate},
                                          {"discountPercent", 0},
                                          {"gstRate", 0},
                                          {"useSubUnit", false}}});
        f.server.onJson("GET", salesPath + QStringLiteral("/5"), bill);
        PosScreen *s = f.open({.returnSaleId = 5, .voucherType = QStringLiteral("salereturn")});
        TimedKeys keyboard(f.cart());
        QTRY_COMPARE(s->state()->cart().size(), 1);
        if (note.isEmpty())
            QCOMPARE(f.snackText(), QString());
        else
            QTRY_COMPARE(f.snackText(), note);
        // The whole bill back pays back what it charged: never less than nothing.
        QCOMPARE(s->state()->discountValue(), std::min(billRate, billDiscount));

        CartLineCard *card = f.cart()->cardAt(0);
        // The loaded return opens on its line's quantity; the keys come after.
        QTRY_VERIFY(card->qtyField()->hasFocus());
        // Typed as a person types, each key taken by the line as it comes.
        if (!rate.isEmpty())
            keyboard.type(TimedKeys::focus(card, true), rate, 150);
        if (!quantity.isEmpty())
            keyboard.type(TimedKeys::focus(card, false), quantity, 150);
        for (int i = 0; i < plus; ++i)
            PosFixture::click(card->plusButton());
        QCOMPARE(card->fieldErrorLabel()->isVisible(), !refusal.isEmpty());
        if (!refusal.isEmpty())
            QCOMPARE(card->fieldErrorLabel()->text(), refusal);
        const CartItem line = s->state()->cart().at(0);
        QCOMPARE(line.quantity(), kept);
        QCOMPARE(s->state()->discountValue(), discount);
        QVERIFY(s->state()->discountValue() <= line.gross());
        QCOMPARE(s->findChild<QLabel *>(QStringLiteral("bottomTotal"))->text(), QStringLiteral("₹0.00"));
        // A refused figure still on show keeps the bill from payment, as every refused figure does;
        // a step the line refused leaves its quantity on show, and nothing refused to put right.
        const bool figureRefused = card->refusedField() && card->refusedField()->text() != PosScreenState::fmtQty(kept);
        PaymentSheet *sheet = f.openPayment();
        QCOMPARE(sheet != nullptr, !figureRefused);
        QCOMPARE(figureRefused, !refusal.isEmpty() && plus == 0);
        if (sheet)
            QCOMPARE(sheet->grandTotalLabel()->text(), QStringLiteral("₹0.00"));
    }

    // A + that a return line refuses leaves the quantity the line holds, with the refusal's words
    // under it: F12 takes the payment then, as a click on the button does.
    void f12AfterARefusedStepOpensThePayment()
    {
        PosFixture f;
        f.server.onJson("GET", salesPath + QStringLiteral("/5"), storedVoucher("sale"));
        PosScreen *s = f.open({.returnSaleId = 5, .voucherType = QStringLiteral("salereturn")});
        QTRY_COMPARE(s->state()->cart().size(), 1);
        CartLineCard *card = f.cart()->cardAt(0);
        QTRY_VERIFY(card->qtyField()->hasFocus());
        PosFixture::click(card->plusButton());
        QVERIFY(card->fieldErrorLabel()->isVisible());
        QCOMPARE(card->qtyField()->text(), QStringLiteral("2"));
        QVERIFY(card->qtyField()->hasFocus());
        PosFixture::keyAtFocus(Qt::Key_F12);
        QVERIFY(s->paymentSheet());
        QCOMPARE(s->state()->cart().at(0).quantity(), 2.0);
    }

    // Tab walks the screen as it reads: the lines (made after the rest) come before the bottom bar.
    void tabFollowsTheScreen()
    {
        PosFixture f;
        PosScreen *s = f.openReady();
        s->state()->addToCart(PosProduct::fromJson(milk()));
        s->state()->addToCart(PosProduct::fromJson(soap()));
        QTRY_COMPARE(f.cart()->cards().size(), 2);
        const auto name = [&](QWidget *w) {
            for (int i = 0; i < f.cart()->cards().size(); ++i) {
                if (f.cart()->cards().at(i)->isAncestorOf(w))
                    return QStringLiteral("line %1 ").arg(i + 1) + w->accessibleName();
            }
            return w->accessibleName().isEmpty() ? w->objectName() : w->accessibleName();
        };
        f.products()->searchField()->setFocus();
        QStringList forward{name(QApplication::focusWidget())};
        for (int i = 0; i < 40 && QApplication::focusWidget() != s->processButton(); ++i) {
            PosFixture::keyAtFocus(Qt::Key_Tab);
            forward << name(QApplication::focusWidget());
        }
        const QStringList expected{"Search product or scan barcode",
                                   "Search",
                                   "Products",
                                   "Add New Product",
                                   "Customer",
                                   "Clear customer",
                                   "Price List",
                                   "billDate",
                                   "Ref / Narration",
                                   "Clear",
                                   "line 1 Rate",
                                   "line 1 Decrease quantity",
                                   "line 1 Quantity",
                                   "line 1 Increase quantity",
                                   "line 1 Remove line",
                                   "line 2 Rate",
                                   "line 2 Decrease quantity",
                                   "line 2 Quantity",
                                   "line 2 Increase quantity",
                                   "line 2 Remove line",
                                   "Process to Sale"};
        QCOMPARE(forward.join(u','), expected.join(u','));
        PosFixture::keyAtFocus(Qt::Key_Tab);
        QCOMPARE(name(QApplication::focusWidget()), QStringLiteral("Dashboard"));
        PosFixture::keyAtFocus(Qt::Key_Backtab);
        PosFixture::keyAtFocus(Qt::Key_Backtab);
        QCOMPARE(name(QApplication::focusWidget()), QStringLiteral("line 2 Remove line"));
    }
};

QTEST_MAIN(TestPosBilling)
#include "tst_pos_billing.moc"
