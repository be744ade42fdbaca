/*
 * Each slot builds one screen's list model, attaches a QAbstractItemModelTester to it, then drives
 * the model and checks its row counts. Two helpers in the anonymous namespace build the lookup
 * parties and stock items that the slots feed in. The product list slot instead reaches its model
 * through the billing fixture, so the tester watches the model the screen really uses.
 */
#include "pos_test_support.h"
#include "core/reports/report_list_model.h"
#include "features/finance/finance_entry_screen.h"
#include "features/finance/finance_entry_screen_state.h"
#include "features/pos/customer_search_sheet.h"
#include "features/sale_detail/sale_detail_body.h"
#include "features/stock_item/stock_item_screen_state.h"
#include "features/stock_item/stock_item_texts.h"

#include <QAbstractItemModelTester>
#include <QtTest>

// The list models of the screens, through Qt's model checker: every reset, append, search and
// cart change keeps the rows, the indexes and the signals consistent with each other.
namespace {

using Tester = QAbstractItemModelTester;
// In QtTest mode, a broken model rule fails the running slot instead of only printing a warning.
constexpr auto kQtTest = QAbstractItemModelTester::FailureReportingMode::QtTest;

// Only id, name and mobile are set; the other lookup fields keep their defaults.
LookupItem party(qint64 id, const QString &name, const QString &mobile = {})
{
    LookupItem p;
    p.id = id;
    p.name = name;
    p.mobile = mobile;
    return p;
}

// Every item gets the same unit, so rows differ only by id and name.
StockItem stockItem(qint64 id, const QString &name)
{
    StockItem s;
    s.id = id;
    s.name = name;
    s.unit = QStringLiteral("PCS");
    return s;
}

} // namespace

class TestFeatureModels : public QObject
{
    Q_OBJECT

private slots:
    void stockItemList()
    {
        LabelCopies copies;
        // The source model the stock list wraps, built with a lambda that maps each item to its
        // name.
        ReportListModel<StockItem> rows([](const StockItem &s) { return s.name; });
        StockItemListModel model(&rows, &copies, QStringLiteral("http://127.0.0.1:1"));
        // Both the source and the model over it get a tester, so the signals passed through are
        // checked on each side.
        Tester rowsTester(&rows, kQtTest);
        Tester tester(&model, kQtTest);
        rows.append({stockItem(1, QStringLiteral("Tea")), stockItem(2, QStringLiteral("Rice"))});
        rows.append({stockItem(3, QStringLiteral("Salt"))});
        // Setting copies for id 2 and then announcing that id gives a data change on a middle row
        // (row 1), not on an edge row.
        copies.set(2, 4);
        model.copiesChanged(2);
        QCOMPARE(model.rowCount(), 3);
        // Rows follow append order across both appends: id 3 came third, so it is row 2.
        QCOMPARE(model.rowOfId(3), 2);
        // Clearing the source has to empty the wrapping model too.
        rows.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    void financePartySheet()
    {
        const QList<LookupItem> parties{party(1, QStringLiteral("Cash")),
                                        party(2, QStringLiteral("Ravi Traders"), "98765"),
                                        party(3, QStringLiteral("Ramesh Stores")),
                                        party(4, QStringLiteral("Sita Mart"))};
        // Four parties, one of them with a mobile number, indexed from the same list the model
        // shows.
        FinancePartySheetModel model(parties, FinancePartyIndex(parties), false, 3);
        Tester tester(&model, kQtTest);
        // Both searches are lower-case substrings; "ra" occurs in at least one name, so some row
        // must remain.
        model.setSearch(QStringLiteral("ra"));
        QVERIFY(model.rowCount() > 0);
        // A search with no match and then an empty one makes the model shrink to nothing and grow
        // back; the final check is only a lower bound because extra rows beyond the parties are
        // allowed.
        model.setSearch(QStringLiteral("nobody by this name"));
        model.setSearch(QString());
        QVERIFY(model.rowCount() >= parties.size());
    }

    void saleItems()
    {
        SaleDetailItem soap;
        soap.productName = QStringLiteral("Soap Bar");
        // Quantity and displayQuantity are both 2.
        soap.quantity = soap.displayQuantity = 2;
        soap.rate = 100;
        soap.amount = 236;
        soap.gstRate = 18;
        // The same item twice: two identical rows must still give distinct, valid indexes.
        SaleItemsModel model({soap, soap});
        Tester tester(&model, kQtTest);
        QCOMPARE(model.rowCount(), 2);
        // The list is flat: a row's index has no children.
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    }

    void customerList()
    {
        CustomerListModel model;
        Tester tester(&model, kQtTest);
        // Each setRows also takes a text; the three calls go from two rows, to none, to one with
        // an empty text, so both growth and shrinking through zero are checked.
        model.setRows({party(1, QStringLiteral("Cash")), party(7, QStringLiteral("Ravi Traders"))},
                      QStringLiteral("Add \"Ra\""));
        model.setRows({}, QStringLiteral("Add \"Zed\""));
        model.setRows({party(7, QStringLiteral("Ravi Traders"))}, QString());
        QVERIFY(model.rowCount() >= 1);
    }

    // The billing screen's product list: a search fills it, cart changes repaint its rows.
    void productList()
    {
        postest::PosFixture f;
        f.openReady();
        // The tester is attached once the fixture is ready and before the first search, so it sees
        // every later reset.
        Tester tester(f.products()->list()->model(), kQtTest);
        f.search(QStringLiteral("i"));
        const int rows = f.products()->list()->model()->rowCount();
        QVERIFY(rows > 0);
        // The same product is added twice before the cart is cleared, so its row repaints for a
        // new line, a changed line and a removed line.
        f.state()->addToCart(f.state()->products().first());
        f.state()->addToCart(f.state()->products().first());
        f.state()->clearCart();
        f.search(QString());
        QVERIFY(f.products()->list()->model()->rowCount() > 0);
    }
};

QTEST_MAIN(TestFeatureModels)
#include "tst_feature_models.moc"
