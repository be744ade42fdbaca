#include "accessibility_check.h"
#include "client_idle.h"
#include "app/app_state.h"
#include "closed_port.h"
#include "core/utils/formatters.h"
#include "fake_printer.h"
#include "features/bill_preview/bill_preview_screen.h"
#include "features/home/home_cards.h"
#include "features/pos/branch_settings_screen.h"
#include "features/pos/customer_typeahead.h"
#include "features/pos/pos_settings_screen.h"
#include "features/pos/quick_add_sheets.h"
#include "pos_test_support.h"
#include "receipt_fixtures.h"
#include "core/printing/receipt_builder.h"
#include "sheet_ways_out.h"
#include "sync_wait.h"
#include "theme_checks.h"
#include "shared/widgets/overlay_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QToolButton>

// Saving a voucher from the billing screen: the request each kind sends, the payment checks, the
// edit reason, printing after the save, the reset form and the bill preview.
using namespace postest;

namespace {

const QByteArray kSaleHead = R"({"companyId":3,"branchId":2,"userName":"Asha",)";
const QByteArray kNoWalkIn = R"("cashCustomerName":null,"cashCustomerPhone":null,"cashCustomerAddress":null,)";
const QByteArray kMilkLine =
    R"("items":[{"productId":11,"rate":60.0,"quantity":1.0,"displayQuantity":1.0,"useSubUnit":false,"discountPercent":0.0,"gstRate":0.0}]})";

Json storedSale(const char *type = "sale", double discount = 11.8)
{
    return Json{{"saleId", 5},
                {"billNo", "S-55"},
                {"billDate", "2025-03-05T10:00:00"},
                {"voucherType", type},
                {"customerName", "Ravi Traders"},
                {"customerId", 7},
                {"priceListId", 2},
                {"narration", "Stored note"},
                {"discount", discount},
                {"grandTotal", 224},
                {"items",
                 Json::array({Json{{"productId", 11},
                                   {"productName", "Milk 1L"},
                                   {"unit", "PCS"},
                                   {"quantity", 2},
                                   {"displayQuantity", 2},
                                   {"rate", 60.0},
                                   {"discountPercent", 0},
                                   {"gstRate", 0},
                                   {"useSubUnit", false}}})},
                {"payments",
                 Json::array({Json{{"mode", "Cash"}, {"amount", 100}},
                              Json{{"mode", "UPI"}, {"amount", 20}, {"bankId", 4}, {"bankName", "HDFC Current"}}})}};
}

// Two soap bars (236.00 at 18 %) as the server stored them for a buyer in another state: the GST
// booked as integrated tax.
Json storedSoapLine()
{
    return Json{{"productId", 12},      {"productName", "Soap Bar"},
                {"hsn", "1905"},        {"unit", "PCS"},
                {"quantity", 2},        {"rate", 100.0},
                {"discountPercent", 0}, {"amount", 200.0},
                {"gstRate", 18},        {"gstAmount", 36.0},
                {"cgstAmount", 0},      {"sgstAmount", 0},
                {"igstAmount", 36.0}};
}

Json storedInterStateSale()
{
    return Json{{"saleId", 501},
                {"billNo", "S-1001"},
                {"billDate", "2025-03-05T14:07:09"},
                {"voucherType", "sale"},
                {"customerName", "Mumbai Traders"},
                {"customerId", 8},
                {"customerGst", "27AAACM1234A1Z9"},
                {"productTotal", 200.0},
                {"gstTotal", 36.0},
                {"grandTotal", 236.0},
                {"items", Json::array({storedSoapLine()})},
                {"payments", Json::array({Json{{"mode", "Cash"}, {"amount", 236.0}}})}};
}

Json networkPrinter(quint16 port, const char *autoPrint = "printAfterSale", int copies = 3)
{
    return Json{{"printMode", "bluetooth"}, {"paperSize", "mm80"},       {"connectionType", "network"},
                {"networkIp", "127.0.0.1"}, {"networkPort", port},       {"autoPrint", autoPrint},
                {"copies", copies},         {"footerText", "Come again"}};
}

// One milk sold to a walk-in customer, as a save leaves it; the reply carries the stored lines,
// so nothing is read back.
SavedBill walkInMilkSale(const QString &billNo)
{
    SaleResponse response;
    response.billNo = billNo;
    response.grandTotal = 60;
    response.billDate = DateTime(QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9)));
    response.items = QList<SaleDetailItem>();
    ReceiptBill draft;
    draft.items = {CartItem(PosProduct::fromJson(milk()), 1, 60)};
    draft.cashPaid = 60;
    draft.customerName = QStringLiteral("Meena");
    draft.customerPhone = QStringLiteral("98450 12345");
    return SavedBill::of(response, draft, false);
}

// The screen with milk in the cart and the payment sheet open.
// Two lines in the cart and the payment sheet open in a window 1366 wide and `height` high, with
// every optional field of the voucher and the walk-in customer's details on.
PaymentSheet *paymentWithEveryField(PosFixture &f, int height, bool autoFillCash)
{
    f.router.resize(1366, height);
    f.server.onJson("GET", posSettingsPath,
                    posSettings({"discount", "pricelist", "date", "reference"}, autoFillCash, true));
    f.openReady();
    f.search();
    f.tapProduct(11);
    f.tapProduct(12);
    return f.openPayment();
}

PaymentSheet *milkInCart(PosFixture &f, routeargs::PosArgs args = {}, Session s = session())
{
    f.openReady(std::move(args), std::move(s));
    f.search();
    f.tapProduct(11);
    return f.openPayment();
}

// A bill of 3 milk at 28 and 3 soap at 118 (₹438) less ₹21.90, paid ₹416 in cash, or online
// to the HDFC account.
Json discountedBill(const char *type, bool paidOnline)
{
    Json bill = storedSale(type, 21.9);
    bill["grandTotal"] = 416;
    bill["items"] = Json::array({Json{{"productId", 11},
                                      {"productName", "Milk 1L"},
                                      {"unit", "PCS"},
                                      {"quantity", 3},
                                      {"displayQuantity", 3},
                                      {"rate", 28.0},
                                      {"discountPercent", 0},
                                      {"gstRate", 0},
                                      {"useSubUnit", false}},
                                 Json{{"productId", 12},
                                      {"productName", "Soap Bar"},
                                      {"unit", "PCS"},
                                      {"quantity", 3},
                                      {"displayQuantity", 3},
                                      {"rate", 100.0},
                                      {"discountPercent", 0},
                                      {"gstRate", 18},
                                      {"useSubUnit", false}}});
    bill["payments"] = paidOnline
        ? Json::array({Json{{"mode", "UPI"}, {"amount", 416}, {"bankId", 4}, {"bankName", "HDFC Current"}}})
        : Json::array({Json{{"mode", "Cash"}, {"amount", 416}}});
    return bill;
}

// The bill's total as the server makes it from what it was sent: each line's taxable value and
// GST to the paisa, as the bill prints them (the GST-inclusive rate read back from the
// GST-exclusive one sent), the discount taken off, the net rounded once to the rupee.
double booksTotal(const Json &body)
{
    Money printed;
    for (const Json &l : body["items"]) {
        const double g = l["gstRate"].get<double>();
        const Money taxable = CartItem::taxableOf(l["displayQuantity"].get<double>(),
                                                  CartItem::inclusiveRateOf(l["rate"].get<double>(), g),
                                                  l["discountPercent"].get<double>(), g);
        printed += taxable + CartItem::gstHalfOf(taxable, g) + CartItem::gstHalfOf(taxable, g);
    }
    const Money discount = body["discount"].is_null() ? Money() : Money::fromRupees(body["discount"].get<double>());
    return (printed - discount).roundedToRupee().rupees();
}

// S-1001: 3 milk at ₹60 and 2 soap at ₹90, no GST (₹360), less ₹5, stored at ₹355 for Ravi
// Traders; ₹350 paid in cash, ₹5 due.
Json discountedS1001()
{
    Json bill = storedSale("sale", 5);
    bill["billNo"] = "S-1001";
    bill["productTotal"] = 360;
    bill["gstTotal"] = 0;
    bill["grandTotal"] = 355;
    bill["dueAmount"] = 5;
    bill["items"] = Json::array({Json{{"productId", 11},
                                      {"productName", "Milk 1L"},
                                      {"unit", "PCS"},
                                      {"quantity", 3},
                                      {"displayQuantity", 3},
                                      {"rate", 60.0},
                                      {"discountPercent", 0},
                                      {"amount", 180.0},
                                      {"gstRate", 0},
                                      {"useSubUnit", false}},
                                 Json{{"productId", 12},
                                      {"productName", "Soap Bar"},
                                      {"unit", "PCS"},
                                      {"quantity", 2},
                                      {"displayQuantity", 2},
                                      {"rate", 90.0},
                                      {"discountPercent", 0},
                                      {"amount", 180.0},
                                      {"gstRate", 0},
                                      {"useSubUnit", false}}});
    bill["payments"] = Json::array({Json{{"mode", "Cash"}, {"amount", 350}}});
    return bill;
}

// S-77: five soaps at ₹100, a box of biscuits at ₹120 and six more by the piece at ₹10 (a box
// holds 12), ₹10 off the bill, ₹670 paid in cash.
Json soapAndBiscuitsBill()
{
    const auto line = [](qint64 id, const char *name, const char *unit, double quantity, double counted, double rate,
                         bool subUnit) {
        return Json{{"productId", id},
                    {"productName", name},
                    {"unit", unit},
                    {"quantity", quantity},
                    {"displayQuantity", counted},
                    {"rate", rate},
                    {"discountPercent", 0},
                    {"gstRate", 0},
                    {"useSubUnit", subUnit}};
    };
    Json bill = storedSale("sale", 10);
    bill["billNo"] = "S-77";
    bill["grandTotal"] = 670;
    bill["items"] =
        Json::array({line(12, "Soap Bar", "PCS", 5, 5, 100, false), line(13, "Biscuit Box", "BOX", 1, 1, 120, false),
                     line(13, "Biscuit Box", "PCS", 0.5, 6, 10, true)});
    bill["payments"] = Json::array({Json{{"mode", "Cash"}, {"amount", 670}}});
    return bill;
}

// Ghee 1L on two lines at two rates (1 at ₹885, 10 at ₹442.50) and biscuits as a box at 50 % off
// plus 3 pieces (a box is 12), as S-9 stored them: ₹5,670 in all.
Json twoRatesBill()
{
    const auto line = [](qint64 id, const char *name, const char *unit, double quantity, double counted, double rate,
                         double discount, bool subUnit) {
        return Json{{"productId", id},
                    {"productName", name},
                    {"unit", unit},
                    {"quantity", quantity},
                    {"displayQuantity", counted},
                    {"rate", rate},
                    {"discountPercent", discount},
                    {"gstRate", 0},
                    {"useSubUnit", subUnit}};
    };
    Json bill = storedSale("sale", 0);
    bill["billNo"] = "S-9";
    bill["grandTotal"] = 5670;
    bill["items"] = Json::array(
        {line(21, "Ghee 1L", "PCS", 1, 1, 885, 0, false), line(21, "Ghee 1L", "PCS", 10, 10, 442.5, 0, false),
         line(13, "Biscuit Box", "BOX", 1, 1, 480, 50, false), line(13, "Biscuit Box", "PCS", 0.25, 3, 40, 0, true)});
    bill["payments"] = Json::array({Json{{"mode", "Cash"}, {"amount", 5670}}});
    return bill;
}

BillPreviewScreen *preview(PosFixture &f)
{
    return qobject_cast<BillPreviewScreen *>(f.router.currentPage());
}

// The text of every snack bar shown while it lives, however briefly it stays: on a loaded machine
// a snack may come and go between two looks of a QTRY.
class SnackLog : public QObject
{
public:
    SnackLog() { qApp->installEventFilter(this); }
    ~SnackLog() override { qApp->removeEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *bar = qobject_cast<SnackBar *>(watched))
                texts.append(bar->text());
        }
        return false;
    }
};

void typeReasonAndContinue(PosFixture &f, const QString &reason)
{
    OverlayDialog *dialog = OverlayDialog::current(&f.router);
    QVERIFY(dialog);
    auto *field = dialog->findChild<QPlainTextEdit *>(QStringLiteral("editReason"));
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, reason);
    PosFixture::click(dialog->findChild<QPushButton *>(QStringLiteral("Continue")));
}

} // namespace

class TestPosSave : public QObject
{
    Q_OBJECT

private slots:
    // ---- what each kind sends ----

    void cashSale()
    {
        PosFixture f;
        PaymentSheet *sheet = milkInCart(f);
        QCOMPARE(sheet->saveButton()->accessibleName(), QStringLiteral("Save & Print"));
        PosFixture::type(sheet->cashField(), QStringLiteral("100"));
        const int searches = f.server.countTo(productsPath);
        PosFixture::click(sheet->saveButton());
        QVERIFY(f.server.waitForRequests(salesPath));
        QCOMPARE(f.server.lastTo(salesPath).body,
                 kSaleHead
                     + R"("customerId":1,"priceListId":1,"billDate":null,"narration":null,"discount":null,)"
                       R"("paidAmount":100.0,"cashAmount":100.0,"onlineAmount":null,"bankId":null,)"
                       R"("voucherType":"sale","referenceSaleId":null,)"
                     + kNoWalkIn + kMilkLine);
        QCOMPARE(f.server.lastTo(salesPath).header("Authorization"), QByteArray("Bearer token"));
        // Stored: the sheet closes, the form is empty again, customer and price list stay.
        QTRY_VERIFY(!f.screen->paymentSheet());
        QVERIFY(f.state()->cart().isEmpty());
        // The result list was emptied; the search, focused for the next bill, lists all again.
        QVERIFY(f.server.waitForRequests(productsPath, searches + 1));
        QCOMPARE(f.server.lastTo(productsPath).query, QStringLiteral("companyId=3&branchId=2&term&priceListId=1"));
        QCOMPARE(f.products()->searchField()->text(), QString());
        QCOMPARE(f.state()->cashText(), QString());
        QCOMPARE(f.state()->resetCount(), 1);
        QCOMPARE(f.state()->customer()->id, 1);
        QCOMPARE(f.state()->priceList()->id, 1);
        // No printer saved: the preview opens.
        QTRY_VERIFY(preview(f));
        QCOMPARE(preview(f)->state()->bill().billNo, QStringLiteral("S-101"));
        QVERIFY(!preview(f)->state()->bill().customerName.has_value()); // "Cash" is a walk-in
    }

    // The bill on its way to the server: Escape, a click beside the payment sheet and the way back
    // neither close the sheet nor let the bill be paid again; once stored the sheet closes as it
    // does after any save, the form empty, the bill sent once.
    void thePaymentSheetHoldsWhileTheBillIsOnItsWay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Escape") << QStringLiteral("Escape");
        QTest::newRow("click beside") << QStringLiteral("click beside");
        QTest::newRow("back") << QStringLiteral("back");
    }
    void thePaymentSheetHoldsWhileTheBillIsOnItsWay()
    {
        QFETCH(QString, way);
        PosFixture f;
        f.server.onJson("POST", salesPath, saleReply(), 200, kLateReplyMs);
        PaymentSheet *sheet = milkInCart(f);
        PosFixture::type(sheet->cashField(), QStringLiteral("100"));
        PosFixture::click(sheet->saveButton());
        QVERIFY(f.server.waitForRequests(salesPath));
        QVERIFY(sheet->isSaving());
        QPointer<BottomSheet> bottom = BottomSheet::current(&f.router);
        QVERIFY(bottom);
        if (way == u"back")
            QTest::keyClick(&f.router, Qt::Key_Escape);
        else
            QVERIFY(leaveSheet(bottom, way));
        QVERIFY(bottom && bottom->isOpen());
        QCOMPARE(f.screen->paymentSheet(), sheet);
        QCOMPARE(f.router.currentPage(), f.screen.data());
        QVERIFY(!OverlayDialog::current(&f.router));

        QTRY_VERIFY(!f.screen->paymentSheet());
        QVERIFY(f.state()->cart().isEmpty());
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(salesPath, "POST"), 1);
    }

    // A quick-add customer whose reply was lost sends the screen to read its lookups again as the
    // sheet closes; meanwhile the cashier opens the payment sheet, and the server (restarted, the
    // token expired) answers the read 401. The screen signs out and the router takes it away: the
    // payment sheet goes with it, and whatever the cashier goes on typing or pressing reaches
    // nothing of the bill that is gone and sends no bill for the signed-out session.
    void thePaymentSheetGoesWithTheScreenOnASignOut()
    {
        PosFixture f;
        f.leaveOnSignOut();
        f.server.on("POST", QStringLiteral("/api/pos/customers"), lostReply(502));
        f.openReady();
        f.search();
        f.tapProduct(11);
        QTRY_COMPARE(f.state()->cart().size(), 1);
        emit f.screen->findChild<CustomerTypeahead *>()->addNewRequested(QStringLiteral("Asha Traders"));
        QTRY_VERIFY(BottomSheet::current(&f.router));
        auto *quickAdd = qobject_cast<AddCustomerSheet *>(BottomSheet::current(&f.router)->content());
        QVERIFY(quickAdd);
        PosFixture::click(quickAdd->saveButton());
        QTRY_VERIFY(f.snackText().startsWith(QStringLiteral("The server did not answer.")));
        QVERIFY(waitForClientIdle());
        f.server.enqueue("GET", lookupsPath, jsonReply(Json::object(), 401));

        BottomSheet::current(&f.router)->dismiss();
        if (OverlayDialog *asked = OverlayDialog::current(&f.router))
            asked->findChild<QPushButton *>(QStringLiteral("Discard"))->click();
        QVERIFY(!BottomSheet::current(&f.router));
        QPointer<PaymentSheet> sheet = f.openPayment();
        QVERIFY(sheet);
        const QList<QPointer<QWidget>> left{sheet->cashField(), sheet->onlineField(), sheet->discountField(),
                                            sheet->saveButton()};

        QTRY_VERIFY(f.onSignInPage());
        QCOMPARE(f.logouts, 1);
        QTRY_VERIFY(!f.screen);
        keepTypingInto(left);
        QTRY_VERIFY(!sheet);
        QVERIFY(!WindowOverlay::topmost(&f.router));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(salesPath, "POST"), 0);
        QCOMPARE(f.server.countTo(QStringLiteral("/api/pos/customers"), "POST"), 1);
    }

    // Cash and online go as typed; what was paid is their sum to the paisa, not the sum of two
    // doubles (36.1 + 200.2 reads 236.29999999999998 in double).
    void paidIsTheSumOfCashAndOnlineInPaise()
    {
        PosFixture f;
        f.openReady();
        f.search();
        f.tapProduct(12);
        f.tapProduct(12);
        PaymentSheet *sheet = f.openPayment();
        PosFixture::type(sheet->cashField(), QStringLiteral("36.1"));
        PosFixture::type(sheet->onlineField(), QStringLiteral("200.2"));
        QCOMPARE(sheet->changeLabel()->text(), QStringLiteral("₹0.30"));
        sheet->bankBox()->setFocus();
        QTest::keyClick(sheet->bankBox(), Qt::Key_Down);
        PosFixture::click(sheet->saveButton());
        QVERIFY(f.server.waitForRequests(salesPath));
        const QByteArray body = f.server.lastTo(salesPath).body;
        QVERIFY2(body.contains(R"("paidAmount":236.3,"cashAmount":36.1,"onlineAmount":200.2,)"), body.constData());
    }

    // The cash the screen filled in follows the grand total whenever it changes, with a discount
    // typed on the sheet (a percentage or a flat amount) as with a line added, until the cashier
    // types an amount, which stays. The sheet's change and the slip's "Cash Paid" and "Change"
    // say what the drawer does.
    void filledInCashFollowsTheTotal_data()
    {
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("typed"); // the cash the cashier types first; "" for none
        QTest::addColumn<QString>("afterDiscount"); // the cash once the discount is typed
        QTest::addColumn<QString>("afterLine"); // and once a second flask is added
        QTest::addColumn<double>("grandTotal");
        QTest::addColumn<QString>("change"); // shown and printed at the end; "" for none
        // ₹299 less 10% (29.90) is ₹269; two less 10% (59.80) are ₹538.
        QTest::newRow("10% off, filled in") << true << "10"
                                            << ""
                                            << "269.00"
                                            << "538.00" << 538.0 << "";
        QTest::newRow("₹30 off, filled in") << false << "30"
                                            << ""
                                            << "269.00"
                                            << "568.00" << 568.0 << "";
        QTest::newRow("10% off, ₹1000 typed") << true << "10"
                                              << "1000"
                                              << "1000"
                                              << "1000" << 538.0 << "462.00";
        QTest::newRow("₹30 off, ₹1000 typed") << false << "30"
                                              << "1000"
                                              << "1000"
                                              << "1000" << 568.0 << "432.00";
    }
    void filledInCashFollowsTheTotal()
    {
        QFETCH(bool, percent);
        QFETCH(QString, discount);
        QFETCH(QString, typed);
        QFETCH(QString, afterDiscount);
        QFETCH(QString, afterLine);
        QFETCH(double, grandTotal);
        QFETCH(QString, change);
        PosFixture f;
        FakePrinter printer;
        f.server.onJson("GET", printerPath, networkPrinter(printer.port(), "printAfterSale", 1));
        f.server.onJson("GET", posSettingsPath, posSettings({"discount"}, true));
        const Json flask = product(21, "Steel Flask", 299, 0, 10, "PCS");
        f.server.onJson("GET", productsPath, Json::array({flask}));
        f.server.onJson("POST", salesPath, saleReply("S-101", grandTotal));
        PosScreen *s = f.openReady();
        QTRY_VERIFY(s->state()->extra().autoFillCash);
        f.search();
        f.tapProduct(21);
        PaymentSheet *sheet = f.openPayment();
        QVERIFY(sheet);
        QCOMPARE(sheet->cashField()->text(), QStringLiteral("299.00"));
        if (!typed.isEmpty())
            PosFixture::type(sheet->cashField(), typed);
        if (!percent)
            PosFixture::click(sheet->flatChip());
        PosFixture::type(sheet->discountField(), discount);
        QCOMPARE(sheet->cashField()->text(), afterDiscount);
        QCOMPARE(s->state()->cashText(), afterDiscount);
        // A scan while the sheet is open adds a second flask.
        QCOMPARE(s->state()->addToCart(PosProduct::fromJson(flask)), QString());
        QCOMPARE(sheet->cashField()->text(), afterLine);
        QCOMPARE(sheet->grandTotalLabel()->text(), AppFormatters::currency(grandTotal));
        QCOMPARE(sheet->changeBox()->isVisible(), !change.isEmpty());
        if (!change.isEmpty())
            QCOMPARE(sheet->changeLabel()->text(), QStringLiteral("₹") + change);
        QVERIFY(!sheet->dueBox()->isVisible());

        PosFixture::click(sheet->saveButton());
        QVERIFY(f.server.waitForRequests(salesPath));
        const Json body = FakePosServer::bodyJson(f.server.lastTo(salesPath));
        QCOMPARE(body["cashAmount"].get<double>(), afterLine.toDouble());
        QCOMPARE(booksTotal(body), grandTotal);
        QVERIFY(printer.waitForClosed(1));
        const QString slip = QString::fromUtf8(printer.received());
        const QString paid = QString::number(afterLine.toDouble(), 'f', 2);
        QVERIFY2(slip.contains(QRegularExpression(QStringLiteral("Cash Paid: +") + QRegularExpression::escape(paid))),
                 qPrintable(slip));
        if (change.isEmpty())
            QVERIFY2(!slip.contains(QStringLiteral("Change:")) && !slip.contains(QStringLiteral("Due:")),
                     qPrintable(slip));
        else
            QVERIFY2(slip.contains(
                         QRegularExpression(QStringLiteral("Change: +") + QRegularExpression::escape(change))),
                     qPrintable(slip));
    }

    void onlinePaymentWithBankAndWalkInDetails()
    {
        PosFixture f;
        f.server.onJson("GET", posSettingsPath, posSettings({"discount", "reference"}, false, true));
        f.openReady();
        QTRY_VERIFY(f.state()->extra().cashCustomerDetails);
        f.search();
        f.tapProduct(12);
        f.tapProduct(12);
        f.state()->setNarration(QStringLiteral(" ")); // one blank goes as typed
        PaymentSheet *sheet = f.openPayment();
        PosFixture::type(sheet->cashField(), QStringLiteral("36"));
        PosFixture::type(sheet->onlineField(), QStringLiteral("200"));
        sheet->bankBox()->setFocus();
        QTest::keyClick(sheet->bankBox(), Qt::Key_Down);
        QCOMPARE(f.state()->selectedBank()->id, 4);
        PosFixture::type(sheet->cashNameField(), QStringLiteral("  Meena "));
        PosFixture::type(sheet->cashPhoneField(), QStringLiteral("98450 12345"));
        PosFixture::click(sheet->saveButton());
        QVERIFY(f.server.waitForRequests(salesPath));
        QCOMPARE(f.server.lastTo(salesPath).body,
                 kSaleHead
                     + R"("customerId":1,"priceListId":1,"billDate":null,"narration":" ","discount":null,)"
                       R"("paidAmount":236.0,"cashAmount":36.0,"onlineAmount":200.0,"bankId":4,)"
                       R"("voucherType":"sale","referenceSaleId":null,"cashCustomerName":"Meena",)"
                       R"("cashCustomerPhone":"98450 12345","cashCustomerAddress":null,)"
                       R"("items":[{"productId":12,"rate":100.0,"quantity":2.0,"displayQuantity":2.0,)"
                       R"("useSubUnit":false,"discountPercent":0.0,"gstRate":18.0}]})");
        QTRY_VERIFY(preview(f));
        QCOMPARE(preview(f)->state()->bill().onlineBankName, QStringLiteral("HDFC Current"));
        QCOMPARE(preview(f)->state()->bill().customerName, std::optional<QString>(QStringLiteral("Meena")));
        QVERIFY(!f.state()->selectedBank());
    }

    // A return's narration, filled from its bill, shows whole at both shop sizes: the field takes
    // the room its row has, so the bill it names is never cut to another bill's number.
    void returnNarrationShowsWhole()
    {
        ThemeChecks::InstalledTheme theme;
        PosFixture f;
        Json bill = storedSale("sale", 0);
        bill["billNo"] = "S-90";
        f.server.onJson("GET", salesPath + QStringLiteral("/9"), bill);
        PosScreen *s = f.openReady({.returnSaleId = 9, .voucherType = QStringLiteral("salereturn")});
        QTRY_VERIFY(s->state()->loadedSale().has_value());
        QCOMPARE(f.cart()->narrationField()->text(), QStringLiteral("Return against S-90"));
        const QStringList cut = layoutProblemsAtShopSizes(s).filter(QStringLiteral("Ref / Narration"));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    void saleReturnWithReference()
    {
        PosFixture f;
        FakePrinter printer;
        f.server.onJson("GET", printerPath, networkPrinter(printer.port(), "printAfterSale", 1));
        f.server.onJson("GET", salesPath + QStringLiteral("/9"), storedSale("sale", 0));
        PosScreen *s = f.openReady({.returnSaleId = 9, .voucherType = QStringLiteral("salereturn")});
        QTRY_VERIFY(s->state()->loadedSale().has_value());
        // The narration filled from the bill reads from its start.
        auto *narration = s->findChild<QLineEdit *>(QStringLiteral("Ref / Narration"));
        QVERIFY(narration);
        QCOMPARE(narration->text(), QStringLiteral("Return against S-55"));
        QCOMPARE(narration->cursorPosition(), 0);
        PaymentSheet *sheet = f.openPayment();
        QCOMPARE(sheet->titleLabel()->text(), QStringLiteral("Return Summary"));
        QCOMPARE(sheet->totalCaption()->text(), QStringLiteral("Return Total"));
        QCOMPARE(sheet->saveButton()->accessibleName(), QStringLiteral("Save Return"));
        // Dated today, refunding its own total: the bill was paid partly in cash, so in cash.
        QCOMPARE(sheet->cashField()->text(), QStringLiteral("120.00"));
        QCOMPARE(sheet->onlineField()->text(), QString());
        PosFixture::click(sheet->saveButton());
        QVERIFY(f.server.waitForRequests(salesPath));
        QCOMPARE(
            f.server.lastTo(salesPath).body,
            kSaleHead
                + R"("customerId":7,"priceListId":2,"billDate":null,)"
                  R"("narration":"Return against S-55","discount":null,"paidAmount":120.0,"cashAmount":120.0,)"
                  R"("onlineAmount":null,"bankId":null,"voucherType":"salereturn","referenceSaleId":9,)"
                + kNoWalkIn
                + R"("items":[{"productId":11,"rate":60.0,"quantity":2.0,"displayQuantity":2.0,"useSubUnit":false,)"
                  R"("discountPercent":0.0,"gstRate":0.0}]})");
        // The slip is headed as a return of the stored bill and reads the cash paid back as a refund.
        QVERIFY(printer.waitForClosed(1));
        const QByteArray slip = printer.received();
        QVERIFY2(slip.contains("SALE RETURN\n"), slip.constData());
        QVERIFY(slip.contains("Against: S-55, 05 Mar 2025\n"));
        QVERIFY(slip.contains("Refund (Cash):"));
        QVERIFY(!slip.contains("TAX INVOICE") && !slip.contains("Cash Paid:"));
        QTRY_VERIFY(preview(f));
        QCOMPARE(preview(f)->state()->receiptBill(std::nullopt).againstText(), QStringLiteral("S-55, 05 Mar 2025"));
        // After the save the form is empty and the screen is still a return.
        QTRY_VERIFY(s->state()->cart().isEmpty());
        QCOMPARE(s->processButton()->text(), QStringLiteral("Process Return"));
        QCOMPARE(s->state()->narration(), QString());
    }

    // A return of part of a stored bill is dated today, takes off only its lines' share of the
    // bill's discount and refunds its own total, following the lines as they change.
    void returnOfPartOfABill_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("paidOnline");
        QTest::newRow("sale paid in cash") << "sale" << false;
        QTest::newRow("purchase paid online") << "purchase" << true;
    }
    void returnOfPartOfABill()
    {
        QFETCH(QString, kind);
        QFETCH(bool, paidOnline);
        PosFixture f;
        f.server.onJson("GET", salesPath + QStringLiteral("/9"),
                        discountedBill(kind.toLatin1().constData(), paidOnline));
        PosScreen *s = f.openReady({.returnSaleId = 9, .voucherType = QStringLiteral("salereturn")});
        QTRY_VERIFY(s->state()->loadedSale().has_value());
        PosScreenState *st = s->state();
        QVERIFY(!st->billDate());
        // The whole bill back: the whole discount and the bill's own total.
        QCOMPARE(st->discountValue(), 21.9);
        QCOMPARE(paidOnline ? st->onlineText() : st->cashText(), QStringLiteral("416.00"));
        QCOMPARE(paidOnline ? st->cashText() : st->onlineText(), QString());

        // Only one milk comes back: ₹28 less its share of the discount (₹4.20 for three) is ₹26.60.
        st->removeProduct(12);
        st->replaceLine(0, st->cart().at(0).copyWith(1.0));
        QCOMPARE(st->discountValue(), 1.4);
        PaymentSheet *sheet = f.openPayment();
        QCOMPARE(sheet->discountField()->text(), QStringLiteral("1.40"));
        QCOMPARE(sheet->grandTotalLabel()->text(), QStringLiteral("₹27.00"));
        QCOMPARE((paidOnline ? sheet->onlineField() : sheet->cashField())->text(), QStringLiteral("27.00"));
        QVERIFY(!sheet->changeBox()->isVisible());
        QVERIFY(!sheet->dueBox()->isVisible());
        PosFixture::click(sheet->saveButton());
        QVERIFY(f.server.waitForRequests(salesPath));
        const Json body = FakePosServer::bodyJson(f.server.lastTo(salesPath));
        QCOMPARE(body["voucherType"], Json(kind == u"sale" ? "salereturn" : "purchasereturn"));
        QVERIFY(body["billDate"].is_null());
        QCOMPARE(body["discount"].get<double>(), 1.4);
        QCOMPARE(body["paidAmount"].get<double>(), 27.0);
        QCOMPARE(body[paidOnline ? "onlineAmount" : "cashAmount"].get<double>(), 27.0);
        QVERIFY(body[paidOnline ? "cashAmount" : "onlineAmount"].is_null());
        QCOMPARE(body["bankId"], paidOnline ? Json(4) : Json(nullptr));
    }

    // Once the user types a refund it stays as typed when the lines change.
    void typedRefundStays()
    {
        PosFixture f;
        f.server.onJson("GET", salesPath + QStringLiteral("/9"), discountedBill("sale", false));
        PosScreen *s = f.openReady({.returnSaleId = 9, .voucherType = QStringLiteral("salereturn")});
        QTRY_VERIFY(s->state()->loadedSale().has_value());
        PaymentSheet *sheet = f.openPayment();
        PosFixture::type(sheet->cashField(), QStringLiteral("400"));
        s->state()->replaceLine(0, s->state()->cart().at(0).copyWith(2.0));
        QCOMPARE(s->state()->cashText(), QStringLiteral("400"));
        QCOMPARE(sheet->cashField()->text(), QStringLiteral("400"));
        // The discount still follows the lines: 2 of 3 milk carry ₹2.80, the soap ₹17.70.
        QCOMPARE(s->state()->discountValue(), 20.5);
    }

    // A return's refund, filled in by the screen, follows a discount typed on the sheet as it
    // follows the lines, in cash or online as the bill was paid: the sheet shows no change and
    // the refund sent is the return's total.
    void refundFollowsADiscountTypedOnTheSheet_data()
    {
        QTest::addColumn<bool>("paidOnline");
        QTest::newRow("cash bill") << false;
        QTest::newRow("online bill") << true;
    }
    void refundFollowsADiscountTypedOnTheSheet()
    {
        QFETCH(bool, paidOnline);
        PosFixture f;
        f.server.onJson("GET", salesPath + QStringLiteral("/9"), discountedBill("sale", paidOnline));
        PosScreen *s = f.openReady({.returnSaleId = 9, .voucherType = QStringLiteral("salereturn")});
        QTRY_VERIFY(s->state()->loadedSale().has_value());
        PaymentSheet *sheet = f.openPayment();
        QLineEdit *refund = paidOnline ? sheet->onlineField() : sheet->cashField();
        QCOMPARE(refund->text(), QStringLiteral("416.00"));
        // ₹438 less ₹38 in place of the bill's ₹21.90: ₹400 back.
        PosFixture::type(sheet->discountField(), QStringLiteral("38"));
        QCOMPARE(sheet->grandTotalLabel()->text(), QStringLiteral("₹400.00"));
        QCOMPARE(refund->text(), QStringLiteral("400.00"));
        QVERIFY(!sheet->changeBox()->isVisible());
        QVERIFY(!sheet->dueBox()->isVisible());
        PosFixture::click(sheet->saveButton());
        QVERIFY(f.server.waitForRequests(salesPath));
        const Json body = FakePosServer::bodyJson(f.server.lastTo(salesPath));
        QCOMPARE(body["discount"].get<double>(), 38.0);
        QCOMPARE(body[paidOnline ? "onlineAmount" : "cashAmount"].get<double>(), 400.0);
        QVERIFY(body[paidOnline ? "cashAmount" : "onlineAmount"].is_null());
    }

    // A return pays back what the customer paid on the bill and has not had back: the return
    // first clears what is still due, as a credit note does, and never pays back more than the
    // bill was paid. The due the server gives counts the bill's earlier returns.
    void refundStartsAtWhatTheBillPaid_data()
    {
        QTest::addColumn<QByteArray>("payments");
        QTest::addColumn<double>("due");
        QTest::addColumn<bool>("wholeBill"); // else the three milk only (₹84 less ₹4.20: ₹80)
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("online");

        const QByteArray cash416 = R"([{"mode":"Cash","amount":416}])";
        const QByteArray online416 = R"([{"mode":"UPI","amount":416,"bankId":4,"bankName":"HDFC Current"}])";
        const QByteArray cash200 = R"([{"mode":"Cash","amount":200}])";
        QTest::newRow("cash bill") << cash416 << 0.0 << true << "416.00"
                                   << "";
        QTest::newRow("online bill") << online416 << 0.0 << true << ""
                                     << "416.00";
        QTest::newRow("credit bill") << QByteArray("[]") << 416.0 << true << ""
                                     << "";
        QTest::newRow("part-paid bill, a part back") << cash200 << 216.0 << false << ""
                                                     << "";
        QTest::newRow("part-paid bill, all back") << cash200 << 216.0 << true << "200.00"
                                                  << "";
        // The soap went back before: refunded in full on the cash bill, off the due on the credit one.
        QTest::newRow("second return of a cash bill") << cash416 << 0.0 << false << "80.00"
                                                      << "";
        QTest::newRow("second return of a credit bill") << QByteArray("[]") << 80.0 << false << ""
                                                        << "";
    }
    void refundStartsAtWhatTheBillPaid()
    {
        QFETCH(QByteArray, payments);
        QFETCH(double, due);
        QFETCH(bool, wholeBill);
        QFETCH(QString, cash);
        QFETCH(QString, online);
        PosFixture f;
        Json bill = discountedBill("sale", false);
        bill["payments"] = Json::parse(payments.toStdString());
        bill["dueAmount"] = due;
        f.server.onJson("GET", salesPath + QStringLiteral("/9"), bill);
        PosScreen *s = f.openReady({.returnSaleId = 9, .voucherType = QStringLiteral("salereturn")});
        QTRY_VERIFY(s->state()->loadedSale().has_value());
        if (!wholeBill)
            s->state()->removeProduct(12);
        PaymentSheet *sheet = f.openPayment();
        QCOMPARE(sheet->grandTotalLabel()->text(), wholeBill ? QStringLiteral("₹416.00") : QStringLiteral("₹80.00"));
        QCOMPARE(sheet->cashField()->text(), cash);
        QCOMPARE(sheet->onlineField()->text(), online);
        PosFixture::click(sheet->saveButton());
        QVERIFY(f.server.waitForRequests(salesPath));
        const Json body = FakePosServer::bodyJson(f.server.lastTo(salesPath));
        const auto sent = [](const QString &text) { return text.isEmpty() ? Json(nullptr) : Json(text.toDouble()); };
        QCOMPARE(body["cashAmount"], sent(cash));
        QCOMPARE(body["onlineAmount"], sent(online));
        QCOMPARE(body["paidAmount"].get<double>(), cash.toDouble() + online.toDouble());
        QCOMPARE(body["bankId"], online.isEmpty() ? Json(nullptr) : Json(4));
    }

    // A return made without a bill first clears what the party owes on that side (a customer's
    // due on a sale return, what the shop owes the supplier on a purchase return): the cash
    // auto-fill proposes only what is left over, and that is what the save books. A walk-in
    // return pays back its total.
    void returnWithoutBillRefundsWhatThePartyIsNotOwed_data()
    {
        QTest::addColumn<QString>("voucherType");
        QTest::addColumn<bool>("walkIn");
        QTest::addColumn<double>("netBalance");
        QTest::addColumn<QString>("cash");
        for (const char *kind : {"salereturn", "purchasereturn"}) {
            const QByteArray k(kind);
            QTest::newRow(k + ", walk-in") << kind << true << 0.0 << "118.00";
            QTest::newRow(k + ", party with no balance") << kind << false << 0.0 << "118.00";
            QTest::newRow(k + ", party in advance") << kind << false << -50.0 << "118.00";
            QTest::newRow(k + ", party owing less") << kind << false << 18.0 << "100.00";
            QTest::newRow(k + ", party owing more") << kind << false << 1468.0 << "";
        }
    }
    void returnWithoutBillRefundsWhatThePartyIsNotOwed()
    {
        QFETCH(QString, voucherType);
        QFETCH(bool, walkIn);
        QFETCH(double, netBalance);
        QFETCH(QString, cash);
        PosFixture f;
        const QString ravi = QStringLiteral("/api/pos/customers/7/balance");
        f.server.onJson("GET", QStringLiteral("/api/pos/customers/*"), Json{{"netBalance", 0.0}});
        f.server.onJson("GET", ravi, Json{{"netBalance", netBalance}});
        f.server.onJson("GET", posSettingsPath, posSettings({"discount"}, true));
        PosScreen *s = f.openReady({.voucherType = voucherType});
        PosScreenState *st = s->state();
        QTRY_VERIFY(st->extra().autoFillCash);
        if (!walkIn)
            st->setCustomer(st->customers().at(1));
        PosProduct p = PosProduct::fromJson(soap());
        p.purchaseRate = 0; // costed at 118 on both sides
        st->addToCart(p);
        if (!walkIn) {
            QVERIFY(f.server.waitForRequests(ravi));
            QVERIFY(waitForClientIdle());
            QCOMPARE(f.server.lastTo(ravi).query, QStringLiteral("companyId=3&voucherType=") + voucherType);
        }
        QTRY_COMPARE(st->cashText(), cash);
        PaymentSheet *sheet = f.openPayment();
        QCOMPARE(sheet->grandTotalLabel()->text(), QStringLiteral("₹118.00"));
        QCOMPARE(sheet->cashField()->text(), cash);
        PosFixture::click(sheet->saveButton());
        QVERIFY(f.server.waitForRequests(salesPath));
        const Json body = FakePosServer::bodyJson(f.server.lastTo(salesPath));
        QCOMPARE(body["voucherType"], Json(voucherType.toStdString()));
        QCOMPARE(body["cashAmount"], cash.isEmpty() ? Json(nullptr) : Json(cash.toDouble()));
        QCOMPARE(body["paidAmount"].get<double>(), cash.toDouble());
    }

    // The total a bill is stored at is the one the books make: each line's taxable value and GST
    // as printed, to the paisa, the discount taken off, the net rounded once to the rupee. The
    // screen, the payment sheet and what is sent all agree with it.
    void totalAsTheBooksMakeIt_data()
    {
        // Each line: quantity, GST-inclusive rate, GST rate.
        QTest::addColumn<QList<QList<double>>>("lines");
        QTest::addColumn<QString>("discountKind"); // "", "%" or "flat"
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("grandTotal");

        const QList<QList<double>> halves{{0.5, 10.99, 5}, {0.5, 10.99, 5}, {0.5, 10.99, 5}};
        QTest::newRow("three halves at 10.99: 16.47") << halves << "" << 0.0 << 16.0;
        QTest::newRow("less ₹1 flat: 15.47") << halves << "flat" << 1.0 << 15.0;
        QTest::newRow("two halves at 10.55 less 10%: 9.49")
            << QList<QList<double>>{{0.5, 10.55, 18}, {0.5, 10.55, 18}} << "%" << 10.0 << 9.0;
        QTest::newRow("a half at 20.99: 10.49") << QList<QList<double>>{{0.5, 20.99, 12}} << "" << 0.0 << 10.0;
        QTest::newRow("a half at 21: 10.50 rounds up") << QList<QList<double>>{{0.5, 21, 0}} << "" << 0.0 << 11.0;
        // ₹1,310 billed prints as ₹1,309.99: 5% of it is 65.50, leaving 1,244.49.
        QTest::newRow("1309.99 less 5%: 1244.49")
            << QList<QList<double>>{{1, 60, 5}, {3, 210, 18}, {2, 310, 12}} << "%" << 5.0 << 1244.0;
        // 7,049.50 billed prints as 6,713.81 + 335.70 = 7,049.51.
        QTest::newRow("16.862 x 418.07 at 5%: 7049.51")
            << QList<QList<double>>{{16.862, 418.07, 5}} << "" << 0.0 << 7050.0;
    }
    void totalAsTheBooksMakeIt()
    {
        QFETCH(QList<QList<double>>, lines);
        QFETCH(QString, discountKind);
        QFETCH(double, discount);
        QFETCH(double, grandTotal);
        PosFixture f;
        PosScreen *s = f.openReady();
        PosScreenState *st = s->state();
        if (!discountKind.isEmpty())
            st->setDiscount(discountKind == u"%", discount);
        for (int i = 0; i < lines.size(); ++i) {
            PosProduct p;
            p.id = 40 + i;
            p.name = QStringLiteral("Item %1").arg(i);
            p.rate = lines[i][1];
            p.gstRate = lines[i][2];
            p.unit = QStringLiteral("PCS");
            st->addToCart(p);
            st->replaceLine(i, st->cart().at(i).copyWith(lines[i][0]));
        }
        const QString total = AppFormatters::currency(grandTotal);
        QCOMPARE(s->findChild<QLabel *>(QStringLiteral("bottomTotal"))->text(), total);
        PaymentSheet *sheet = f.openPayment();
        QCOMPARE(sheet->grandTotalLabel()->text(), total);
        // The cashier takes the total shown: neither change nor due.
        PosFixture::type(sheet->cashField(), QString::number(grandTotal));
        QVERIFY(!sheet->changeBox()->isVisible());
        QVERIFY(!sheet->dueBox()->isVisible());
        PosFixture::click(sheet->saveButton());
        QVERIFY(f.server.waitForRequests(salesPath));
        const Json body = FakePosServer::bodyJson(f.server.lastTo(salesPath));
        QCOMPARE(body["paidAmount"].get<double>(), grandTotal);
        QCOMPARE(booksTotal(body), grandTotal);
    }

    // What is bought, or sent back to the supplier, is costed at the product's purchase rate; a
    // product without one starts at its rate, as a sale does.
    void purchaseLinesStartAtThePurchaseRate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("productId");
        QTest::addColumn<QString>("unit"); // the unit picker's tile, or none
        QTest::addColumn<double>("rate");
        QTest::newRow("purchase") << "purchase" << qint64(11) << "" << 48.0;
        QTest::newRow("purchase return") << "purchasereturn" << qint64(11) << "" << 48.0;
        QTest::newRow("sale") << "sale" << qint64(11) << "" << 60.0;
        QTest::newRow("purchase by the piece") << "purchase" << qint64(13) << "PCS" << 8.0;
        QTest::newRow("purchase of a product without a purchase rate") << "purchase" << qint64(12) << "" << 118.0;
    }
    void purchaseLinesStartAtThePurchaseRate()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, productId);
        QFETCH(QString, unit);
        QFETCH(double, rate);
        PosFixture f;
        Json soapWithoutCost = soap();
        soapWithoutCost["purchaseRate"] = 0;
        f.server.onJson("GET", productsPath, Json::array({milk(), soapWithoutCost, biscuitBox()}));
        f.openReady({.voucherType = kind});
        f.search();
        f.tapProduct(productId);
        if (!unit.isEmpty())
            f.pickUnit(unit);
        QTRY_COMPARE(f.state()->cart().size(), 1);
        QCOMPARE(f.state()->cart().at(0).rate(), rate);
        QCOMPARE(f.cart()->cardAt(0)->rateField()->text(), QString::number(rate, 'f', 2));
    }

    void purchase()
    {
        PosFixture f;
        PaymentSheet *sheet = milkInCart(f, {.voucherType = QStringLiteral("purchase")});
        QCOMPARE(sheet->titleLabel()->text(), QStringLiteral("Purchase Summary"));
        QCOMPARE(sheet->saveButton()->accessibleName(), QStringLiteral("Save Purchase"));
        PosFixture::type(sheet->cashField(), QStringLiteral("60"));
        PosFixture::click(sheet->saveButton());
        QVERIFY(f.server.waitForRequests(salesPath));
        QCOMPARE(f.server.lastTo(salesPath).body,
                 kSaleHead
                     + R"("customerId":1,"priceListId":1,"billDate":null,"narration":null,"discount":null,)"
                       R"("paidAmount":60.0,"cashAmount":60.0,"onlineAmount":null,"bankId":null,)"
                       R"("voucherType":"purchase","referenceSaleId":null,)"
                     + kNoWalkIn + QByteArray(kMilkLine).replace(R"("rate":60.0)", R"("rate":48.0)"));
        QTRY_VERIFY(preview(f));
        QCOMPARE(preview(f)->state()->bill().kind, BillKind::purchase);
    }

    // An edit asks for a reason of at least 3 characters, PUTs to the voucher and stays loaded;
    // the stored flat discount keeps its paise.
    void editWithReason()
    {
        PosFixture f;
        f.server.onJson("GET", salesPath + QStringLiteral("/5"), storedSale());
        f.server.onJson("PUT", salesPath + QStringLiteral("/5"), saleReply("S-55", 108));
        PosScreen *s = f.openReady({.editSaleId = 5});
        QTRY_VERIFY(s->state()->loadedSale().has_value());
        PaymentSheet *sheet = f.openPayment();
        QCOMPARE(sheet->discountField()->text(), QStringLiteral("11.80"));
        QVERIFY(!sheet->isPercent());
        QCOMPARE(sheet->grandTotalLabel()->text(), QStringLiteral("₹108.00"));
        QCOMPARE(sheet->discountNote()->text(), QStringLiteral("Discount (₹11.80 flat)"));

        PosFixture::click(sheet->saveButton());
        QTRY_VERIFY(OverlayDialog::current(&f.router));
        QCOMPARE(OverlayDialog::current(&f.router)->titleLabel()->text(), QStringLiteral("Invoice Edit Reason"));
        typeReasonAndContinue(f, QStringLiteral("ab")); // too short: nothing happens
        QVERIFY(waitForClientIdle());
        QVERIFY(OverlayDialog::current(&f.router));
        PosFixture::click(OverlayDialog::current(&f.router)->findChild<QPushButton *>(QStringLiteral("Cancel")));
        QTRY_VERIFY(!sheet->isSaving());
        QCOMPARE(f.server.countTo(salesPath + QStringLiteral("/5"), "PUT"), 0);
        QVERIFY(s->paymentSheet());
        QVERIFY(!sheet->errorBox()->isVisible());

        PosFixture::click(sheet->saveButton());
        QTRY_VERIFY(OverlayDialog::current(&f.router));
        typeReasonAndContinue(f, QStringLiteral("  Wrong rate  "));
        QVERIFY(f.server.waitForRequests(salesPath + QStringLiteral("/5")));
        QTRY_COMPARE(f.server.countTo(salesPath + QStringLiteral("/5"), "PUT"), 1);
        QCOMPARE(
            f.server.lastTo(salesPath + QStringLiteral("/5"), "PUT").body,
            kSaleHead
                + R"("customerId":7,"priceListId":2,"billDate":"2025-03-05T10:00:00.000",)"
                  R"("narration":"Stored note","discount":11.8,"paidAmount":120.0,"cashAmount":100.0,)"
                  R"("onlineAmount":20.0,"bankId":4,"editReason":"Wrong rate",)"
                  R"("items":[{"productId":11,"rate":60.0,"quantity":2.0,"displayQuantity":2.0,"useSubUnit":false,)"
                  R"("discountPercent":0.0,"gstRate":0.0}]})");
        QCOMPARE(f.server.countTo(salesPath, "POST"), 0);
        // The edited voucher stays loaded.
        QTRY_VERIFY(!s->paymentSheet());
        QCOMPARE(s->state()->cart().size(), 1);
        QCOMPARE(s->state()->loadedSale()->grandTotal, 108.0);
        QCOMPARE(s->state()->discountValue(), 11.8);
        QCOMPARE(s->findChild<QLabel *>(QStringLiteral("subtitle"))->text(), QStringLiteral("Edit: S-55"));
    }

    // A stored return opened for an edit is changed in place, not stored again as a new return.
    void editOfAStoredReturnIsAnEdit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("sale return") << "salereturn";
        QTest::newRow("purchase return") << "purchasereturn";
    }
    void editOfAStoredReturnIsAnEdit()
    {
        QFETCH(QString, kind);
        PosFixture f;
        f.server.onJson("GET", salesPath + QStringLiteral("/5"), storedSale(kind.toLatin1().constData(), 0));
        f.server.onJson("PUT", salesPath + QStringLiteral("/5"), saleReply("R-55", 120));
        PosScreen *s = f.openReady({.editSaleId = 5});
        QTRY_VERIFY(s->state()->loadedSale().has_value());
        QTRY_COMPARE(f.server.countTo(lookupsPath), 2);
        QCOMPARE(f.server.lastTo(lookupsPath).query, QStringLiteral("companyId=3&branchId=2&voucherType=") + kind);
        PaymentSheet *sheet = f.openPayment();
        PosFixture::click(sheet->saveButton());
        QTRY_VERIFY(OverlayDialog::current(&f.router));
        typeReasonAndContinue(f, QStringLiteral("Qty fix"));
        QTRY_COMPARE(f.server.countTo(salesPath + QStringLiteral("/5"), "PUT"), 1);
        QCOMPARE(f.server.countTo(salesPath, "POST"), 0);
        QTRY_VERIFY(!s->paymentSheet());
        QCOMPARE(s->state()->cart().size(), 1); // the edited voucher stays loaded
    }

    // A stored bill keeps its discount, as a flat amount, whatever the discount field says: the
    // bar, the sheet, the print preview and the body of an untouched edit carry it; a whole return
    // pays back what the bill charged and a part its lines' share, and the refund follows.
    void storedDiscountKeptWhateverTheField_data()
    {
        QTest::addColumn<bool>("fieldOn");
        QTest::addColumn<QString>("route"); // "edit", "whole return" or "soap back"
        QTest::addColumn<QString>("total");
        QTest::addColumn<double>("discount");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("cash"); // as the sheet opens
        for (const bool on : {false, true}) {
            const QByteArray field = on ? "field on, " : "field off, ";
            QTest::newRow(field + "edit") << on << "edit"
                                          << "₹355.00" << 5.0 << "Discount (₹5 flat)"
                                          << "350.00";
            // The ₹5 still due on the bill is cleared first: ₹350 goes back.
            QTest::newRow(field + "whole return") << on << "whole return"
                                                  << "₹355.00" << 5.0 << "Discount (₹5 flat)"
                                                  << "350.00";
            // The soap alone: ₹180 less its ₹2.50 share is ₹177.50, ₹178 once rounded; ₹173 back.
            QTest::newRow(field + "soap back") << on << "soap back"
                                               << "₹178.00" << 2.5 << "Discount (₹2.50 flat)"
                                               << "173.00";
        }
    }
    void storedDiscountKeptWhateverTheField()
    {
        QFETCH(bool, fieldOn);
        QFETCH(QString, route);
        QFETCH(QString, total);
        QFETCH(double, discount);
        QFETCH(QString, note);
        QFETCH(QString, cash);
        PosFixture f;
        f.server.onJson("GET", posSettingsPath,
                        posSettings(fieldOn ? QStringList{"discount", "pricelist"} : QStringList{"pricelist"}));
        f.server.onJson("GET", salesPath + QStringLiteral("/5"), discountedS1001());
        f.server.onJson("PUT", salesPath + QStringLiteral("/5"), saleReply("S-1001", 355));
        const bool edit = route == u"edit";
        PosScreen *s =
            f.openReady(edit ? routeargs::PosArgs{.editSaleId = 5}
                             : routeargs::PosArgs{.returnSaleId = 5, .voucherType = QStringLiteral("salereturn")});
        QTRY_VERIFY(s->state()->loadedSale().has_value());
        QCOMPARE(s->state()->showDiscount(), fieldOn);
        if (route == u"soap back")
            s->state()->removeProduct(11);
        QCOMPARE(s->findChild<QLabel *>(QStringLiteral("bottomTotal"))->text(), total);

        // The print preview of the bill as it stands.
        PosFixture::click(s->findChild<QToolButton *>(QStringLiteral("Print Preview")));
        QTRY_VERIFY(preview(f));
        const ReceiptBill bill = preview(f)->state()->bill();
        QCOMPARE(bill.discount, discount);
        QCOMPARE(AppFormatters::currency(bill.grandTotal), total);
        const QStringList slip = thermalLines(ReceiptBuilder(PrinterConfig{PaperSize::mm80}, bill).build());
        const auto discountLine =
            std::find_if(slip.cbegin(), slip.cend(), [](const QString &l) { return l.startsWith(u"Discount:"); });
        QVERIFY2(discountLine != slip.cend(), qPrintable(slip.join(u'\n')));
        QVERIFY2(discountLine->endsWith(u'-' + QString::number(discount, 'f', 2)), qPrintable(*discountLine));
        f.router.pop();
        QTRY_COMPARE(f.router.currentPage(), static_cast<QWidget *>(s));

        PaymentSheet *sheet = f.openPayment();
        QCOMPARE(sheet->discountField()->isVisible(), fieldOn);
        QCOMPARE(sheet->grandTotalLabel()->text(), total);
        QVERIFY(sheet->discountNote()->isVisible());
        QCOMPARE(sheet->discountNote()->text(), note);
        // The rows add up to the total as shown: the discount has a row, read only where its field is off.
        QCOMPARE(sheet->carriedDiscountRow()->isVisible(), !fieldOn);
        QLabel *discountShown = fieldOn ? sheet->discountAmountLabel() : sheet->carriedDiscountLabel();
        QVERIFY(discountShown->isVisible());
        QCOMPARE(shownPaise(discountShown->text()), -Money::fromRupees(discount).paise());
        const qint64 rows = shownPaise(sheet->subTotalLabel()->text()) + shownPaise(sheet->gstLabel()->text())
            + shownPaise(discountShown->text())
            + (sheet->roundOffRow()->isVisible() ? shownPaise(sheet->roundOffLabel()->text()) : 0);
        QCOMPARE(rows, shownPaise(total));
        QCOMPARE(sheet->cashField()->text(), cash);
        QVERIFY(sheet->dueBox()->isVisible());
        QCOMPARE(sheet->dueLabel()->text(), QStringLiteral("₹5.00"));

        PosFixture::click(sheet->saveButton());
        if (edit) {
            QTRY_VERIFY(OverlayDialog::current(&f.router));
            typeReasonAndContinue(f, QStringLiteral("Narration only"));
        }
        const QString path = edit ? salesPath + QStringLiteral("/5") : salesPath;
        const QByteArray method = edit ? "PUT" : "POST";
        QTRY_COMPARE(f.server.countTo(path, method), 1);
        const Json body = FakePosServer::bodyJson(f.server.lastTo(path, method));
        QCOMPARE(body["discount"].get<double>(), discount);
        QCOMPARE(body["paidAmount"].get<double>(), cash.toDouble());
        QCOMPARE(body["cashAmount"].get<double>(), cash.toDouble());
        QCOMPARE(AppFormatters::currency(booksTotal(body)), total);
    }

    // A return of a stored bill takes back no more than the bill sold: of each product no more
    // than its lines sold (in boxes and pieces together, counted in pieces), on each line at no
    // more than the rate it was sold at. Past that the line refuses in words, keeps its last good
    // value and the bill goes nowhere; within it, a return is stored as ever.
    void returnTakesBackNoMoreThanTheBillSold_data()
    {
        QTest::addColumn<bool>("twoRates"); // S-9 (twoRatesBill), else S-77 (soapAndBiscuitsBill)
        QTest::addColumn<int>("removed"); // the line taken off the return first; -1: none
        // S-77: 0 soap, 1 biscuit boxes, 2 biscuit pieces; S-9: 0 and 1 ghee, 2 the box, 3 the
        // pieces; -1: nothing typed.
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("rate"); // else the quantity
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: taken
        QTest::addColumn<double>("value"); // the line's rate or quantity afterwards
        const QString soap = QStringLiteral("S-77 sold 5 PCS of Soap Bar: the return can take back at most that.");
        const QString biscuits =
            QStringLiteral("S-77 sold 18 PCS of Biscuit Box: the return can take back at most that.");
        const auto rateOf = [](const char *name, const char *price, const char *unit) {
            return QStringLiteral("S-77 sold %1 at %2 a %3: the return's rate can be at most that.")
                .arg(QString::fromUtf8(name), QString::fromUtf8(price), QString::fromLatin1(unit));
        };
        QTest::newRow("the whole bill") << false << -1 << -1 << false << QString() << QString() << 0.0;
        QTest::newRow("soap, fewer than sold") << false << -1 << 0 << false << "3" << QString() << 3.0;
        QTest::newRow("soap, a lower rate") << false << -1 << 0 << true << "90" << QString() << 90.0;
        QTest::newRow("soap, more than sold") << false << -1 << 0 << false << "7" << soap << 5.0;
        QTest::newRow("soap, a rate past the sold one")
            << false << -1 << 0 << true << "1000" << rateOf("Soap Bar", "₹100.00", "PCS") << 100.0;
        QTest::newRow("soap, a paisa past the sold rate")
            << false << -1 << 0 << true << "100.01" << rateOf("Soap Bar", "₹100.00", "PCS") << 100.0;
        QTest::newRow("pieces, fewer than sold") << false << -1 << 2 << false << "4" << QString() << 4.0;
        QTest::newRow("pieces, one more than sold") << false << -1 << 2 << false << "7" << biscuits << 6.0;
        QTest::newRow("pieces, a paisa past the sold rate")
            << false << -1 << 2 << true << "10.01" << rateOf("Biscuit Box", "₹10.00", "PCS") << 10.0;
        // A box is 12 pieces: with the 6 pieces back, a box more than the one sold is too many.
        QTest::newRow("boxes, one more than sold") << false << -1 << 1 << false << "2" << biscuits << 1.0;
        QTest::newRow("boxes, half a box more") << false << -1 << 1 << false << "1.5" << biscuits << 1.0;
        QTest::newRow("boxes, a rate past the sold one")
            << false << -1 << 1 << true << "121" << rateOf("Biscuit Box", "₹120.00", "BOX") << 12.0;
        // The pieces not returned, the boxes may take back all 18 pieces the bill sold.
        QTest::newRow("one and a half boxes, the pieces kept") << false << 2 << 1 << false << "1.5" << QString() << 1.5;
        // Each line of S-9 goes back on its own, at most what it sold at no more than it charged:
        // the ghee's ₹442.50 line is not the ₹885 one, and pieces sold at ₹40 are not the box's
        // pieces at ₹20.
        const QString dearGhee =
            QStringLiteral("S-9 sold 1 PCS of Ghee 1L at ₹885.00 a PCS or more: no more can go back at that rate.");
        QTest::newRow("two rates, the whole bill") << true << -1 << -1 << false << QString() << QString() << 0.0;
        QTest::newRow("two rates, the cheaper ghee line typed") << true << -1 << 1 << false << "4" << QString() << 4.0;
        QTest::newRow("two rates, the dearer ghee line past its own")
            << true << 1 << 0 << false << "11" << dearGhee << 1.0;
        // Typed key by key: 88 is taken, 885 is not.
        QTest::newRow("two rates, the cheaper ghee line at the dearer rate")
            << true << -1 << 1 << true << "885" << dearGhee << 88.0;
        QTest::newRow("two rates, 15 pieces at the pieces' rate")
            << true << 2 << 2 << false << "15"
            << QStringLiteral(
                   "S-9 sold 3 PCS of Biscuit Box at ₹40.00 a PCS or more: no more can go back at that rate.")
            << 1.0;
    }
    void returnTakesBackNoMoreThanTheBillSold()
    {
        QFETCH(bool, twoRates);
        QFETCH(int, removed);
        QFETCH(int, line);
        QFETCH(bool, rate);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(double, value);
        PosFixture f;
        const Json bill = twoRates ? twoRatesBill() : soapAndBiscuitsBill();
        const qsizetype billLines = qsizetype(bill["items"].size());
        f.server.onJson("GET", salesPath + QStringLiteral("/9"), bill);
        PosScreen *s = f.openReady({.returnSaleId = 9, .voucherType = QStringLiteral("salereturn")});
        QTRY_COMPARE(s->state()->cart().size(), billLines);
        QTRY_COMPARE(f.cart()->cards().size(), billLines);
        // Every line has a card of its own, two lines of one product in one unit too.
        const QList<CartLineCard *> cards = f.cart()->cards();
        QCOMPARE(QSet<CartLineCard *>(cards.cbegin(), cards.cend()).size(), billLines);
        // The loaded return opens on its first line's quantity; the keys come after.
        QTRY_VERIFY(f.cart()->cardAt(0)->qtyField()->hasFocus());
        QList<CartItem> lines = s->state()->cart();
        if (removed >= 0) {
            PosFixture::click(f.cart()->cardAt(removed)->deleteButton());
            QTRY_COMPARE(f.cart()->cards().size(), billLines - 1);
            lines.removeAt(removed);
        }
        if (line >= 0) {
            CartLineCard *card = f.cart()->cardAt(line);
            PosFixture::type(rate ? card->rateField() : card->qtyField(), typed);
            QCOMPARE(card->fieldErrorLabel()->isVisible(), !refusal.isEmpty());
            QCOMPARE(card->fieldErrorLabel()->text(), refusal);
            const CartItem now = s->state()->cart().at(line);
            QCOMPARE(rate ? now.rate() : now.quantity(), value);
            lines[line] = rate ? lines[line].copyWith(std::nullopt, value) : lines[line].copyWith(value);
        }
        // The state refuses it too, whichever way it comes.
        if (!refusal.isEmpty()) {
            const CartItem before = s->state()->cart().at(line);
            const double past = QLocale::c().toDouble(typed);
            QCOMPARE(s->state()->replaceLine(line, rate ? before.copyWith(std::nullopt, past) : before.copyWith(past)),
                     refusal);
        }
        QCOMPARE(s->state()->cart().size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QCOMPARE(s->state()->cart().at(i).quantity(), lines.at(i).quantity());
            QCOMPARE(s->state()->cart().at(i).rate(), lines.at(i).rate());
        }

        PaymentSheet *sheet = f.openPayment();
        if (!refusal.isEmpty()) {
            // A refused figure on show keeps the bill from payment: nothing is sent.
            QVERIFY(!sheet);
            QVERIFY(waitForClientIdle());
            QCOMPARE(f.server.countTo(salesPath, "POST"), 0);
            return;
        }
        QVERIFY(sheet);
        PosFixture::click(sheet->saveButton());
        QVERIFY(f.server.waitForRequests(salesPath));
        const Json items = FakePosServer::bodyJson(f.server.lastTo(salesPath))["items"];
        QCOMPARE(qsizetype(items.size()), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QCOMPARE(items[i]["displayQuantity"].get<double>(), lines.at(i).quantity());
            QCOMPARE(items[i]["rate"].get<double>(), lines.at(i).rate());
            QCOMPARE(items[i]["discountPercent"].get<double>(), lines.at(i).discountPercent());
            QCOMPARE(items[i]["useSubUnit"].get<bool>(), lines.at(i).useSubUnit());
        }
    }

    // Added from the product list, one more of a product is held to what the bill sold alike, the
    // pieces counted with the boxes; the refusal is told and the cart stays as it was.
    void returnAddsNoMoreThanTheBillSold()
    {
        PosFixture f;
        f.server.onJson("GET", salesPath + QStringLiteral("/9"), soapAndBiscuitsBill());
        PosScreen *s = f.openReady({.returnSaleId = 9, .voucherType = QStringLiteral("salereturn")});
        QTRY_COMPARE(s->state()->cart().size(), 3);
        const QList<CartItem> loaded = s->state()->cart();
        f.search();
        f.tapProduct(12);
        QTRY_COMPARE(f.snackText(),
                     QStringLiteral("S-77 sold 5 PCS of Soap Bar: the return can take back at most that."));
        f.tapProduct(13);
        f.pickUnit(QStringLiteral("PCS"));
        QTRY_COMPARE(f.snackText(),
                     QStringLiteral("S-77 sold 18 PCS of Biscuit Box: the return can take back at most that."));
        QCOMPARE(s->state()->cart().size(), 3);
        for (qsizetype i = 0; i < loaded.size(); ++i)
            QCOMPARE(s->state()->cart().at(i).quantity(), loaded.at(i).quantity());
        // With a box not returned, a piece more goes back.
        s->state()->removeLine(1);
        f.tapProduct(13);
        f.pickUnit(QStringLiteral("PCS"));
        QTRY_COMPARE(s->state()->cart().at(1).quantity(), 7.0);
    }

    // After a return against a bill is stored, the screen is ready for the next return of the
    // same bill: it takes back only what the first one left, at the bill's rates, carries its
    // share of the discount and pays back its own total.
    void nextReturnOnTheScreenTakesWhatIsLeft()
    {
        PosFixture f;
        f.server.onJson("GET", salesPath + QStringLiteral("/9"), soapAndBiscuitsBill());
        PosScreen *s = f.openReady({.returnSaleId = 9, .voucherType = QStringLiteral("salereturn")});
        PosScreenState *st = s->state();
        QTRY_COMPARE(st->cart().size(), 3);
        // Three of the five soaps go back.
        st->removeProduct(13);
        QCOMPARE(st->replaceLine(0, st->cart().at(0).copyWith(3.0)), QString());
        PosFixture::click(f.openPayment()->saveButton());
        QTRY_COMPARE(f.server.countTo(salesPath, "POST"), 1);
        QTRY_VERIFY(preview(f));
        f.router.pop();
        QTRY_COMPARE(f.router.currentPage(), static_cast<QWidget *>(s));
        QVERIFY(st->cart().isEmpty());

        // From the list at today's rate the soap is refused as before: the bill sold it at ₹100.
        f.search();
        f.tapProduct(12);
        QTRY_COMPARE(f.snackText(),
                     QStringLiteral("S-77 sold Soap Bar at ₹100.00 a PCS: the return's rate can be at most that."));
        QVERIFY(st->cart().isEmpty());
        // At the bill's rate two more go back; a third is refused in words.
        PosProduct soapAtBillRate = PosProduct::fromJson(soap());
        soapAtBillRate.rate = 100;
        soapAtBillRate.gstRate = 0;
        QCOMPARE(st->addToCart(soapAtBillRate), QString());
        QCOMPARE(st->addToCart(soapAtBillRate), QString());
        QCOMPARE(st->addToCart(soapAtBillRate),
                 QStringLiteral("S-77 has 2 PCS of Soap Bar left to return: the return can take back at most that."));
        QCOMPARE(st->cart().size(), 1);
        QCOMPARE(st->cart().at(0).quantity(), 2.0);
        // The biscuits the first return left are all there: a box and 6 pieces.
        PosProduct biscuits = PosProduct::fromJson(biscuitBox());
        biscuits.rate = 120;
        biscuits.gstRate = 0;
        QCOMPARE(st->addToCart(biscuits), QString());
        QCOMPARE(st->replaceLine(1, st->cart().at(1).copyWith(1.5)), QString());
        QCOMPARE(st->replaceLine(1, st->cart().at(1).copyWith(1.6)),
                 QStringLiteral("S-77 sold 18 PCS of Biscuit Box: the return can take back at most that."));
        QCOMPARE(st->replaceLine(1, st->cart().at(1).copyWith(1.0)), QString());

        PosFixture::click(f.openPayment()->saveButton());
        QTRY_COMPARE(f.server.countTo(salesPath, "POST"), 2);
        const Json body = FakePosServer::bodyJson(f.server.lastTo(salesPath, "POST"));
        QCOMPARE(body["referenceSaleId"], Json(9));
        QCOMPARE(body["items"].size(), std::size_t(2));
        QCOMPARE(body["items"][0]["displayQuantity"].get<double>(), 2.0);
        QCOMPARE(body["items"][0]["rate"].get<double>(), 100.0);
        // Its share of the bill's ₹10 discount, and the cash back is its own total.
        QVERIFY(!body["discount"].is_null() && body["discount"].get<double>() > 0.0);
        QCOMPARE(body["cashAmount"].get<double>(), booksTotal(body));
    }

    // A stored return opened for an edit is held to the bill it returns: raised past what the bill
    // sold it is refused in words and nothing is sent; within it, the edit is stored. A bill that
    // does not load leaves the return unopened.
    void editedReturnIsHeldToItsBill_data()
    {
        QTest::addColumn<bool>("billLoads");
        QTest::newRow("bill loads") << true;
        QTest::newRow("bill does not load") << false;
    }
    void editedReturnIsHeldToItsBill()
    {
        QFETCH(bool, billLoads);
        PosFixture f;
        Json stored = storedSale("salereturn", 0);
        stored["billNo"] = "SR-2";
        stored["referenceSaleId"] = 9;
        stored["items"] = Json::array({Json{{"productId", 12},
                                            {"productName", "Soap Bar"},
                                            {"unit", "PCS"},
                                            {"quantity", 2},
                                            {"displayQuantity", 2},
                                            {"rate", 100.0},
                                            {"discountPercent", 0},
                                            {"gstRate", 0},
                                            {"useSubUnit", false}}});
        f.server.onJson("GET", salesPath + QStringLiteral("/5"), stored);
        if (billLoads)
            f.server.onJson("GET", salesPath + QStringLiteral("/9"), soapAndBiscuitsBill());
        else
            f.server.onJson("GET", salesPath + QStringLiteral("/9"), Json{{"message", "Voucher not found"}}, 404);
        f.server.onJson("PUT", salesPath + QStringLiteral("/5"), saleReply("SR-2", 200));
        PosScreen *s = f.openReady({.editSaleId = 5});
        if (!billLoads) {
            QTRY_COMPARE(f.snackText(),
                         QStringLiteral("Invoice load failed: the bill it returns did not load: Voucher not found"));
            QVERIFY(s->state()->cart().isEmpty());
            QVERIFY(!s->processButton()->isEnabled());
            return;
        }
        QTRY_COMPARE(f.cart()->cards().size(), 1);
        CartLineCard *card = f.cart()->cardAt(0);
        PosFixture::type(card->qtyField(), QStringLiteral("20"));
        QCOMPARE(card->fieldErrorLabel()->text(),
                 QStringLiteral("S-77 sold 5 PCS of Soap Bar: the return can take back at most that."));
        QCOMPARE(s->state()->cart().at(0).quantity(), 2.0);
        QVERIFY(!f.openPayment());
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(salesPath + QStringLiteral("/5"), "PUT"), 0);

        PosFixture::type(card->qtyField(), QStringLiteral("5"));
        QVERIFY(!card->fieldErrorLabel()->isVisible());
        PaymentSheet *sheet = f.openPayment();
        QVERIFY(sheet);
        PosFixture::click(sheet->saveButton());
        QTRY_VERIFY(OverlayDialog::current(&f.router));
        typeReasonAndContinue(f, QStringLiteral("Two more came back"));
        QTRY_COMPARE(f.server.countTo(salesPath + QStringLiteral("/5"), "PUT"), 1);
        const Json body = FakePosServer::bodyJson(f.server.lastTo(salesPath + QStringLiteral("/5"), "PUT"));
        QCOMPARE(body["items"][0]["displayQuantity"].get<double>(), 5.0);
        QCOMPARE(body["items"][0]["rate"].get<double>(), 100.0);
    }

    // A product the bill never sold is refused in words on a return against it, and the return
    // goes without it; a return made without a bill takes it.
    void returnRefusesWhatTheBillNeverSold_data()
    {
        QTest::addColumn<bool>("againstBill");
        QTest::newRow("against a bill") << true;
        QTest::newRow("without a bill") << false;
    }
    void returnRefusesWhatTheBillNeverSold()
    {
        QFETCH(bool, againstBill);
        PosFixture f;
        f.server.onJson("GET", salesPath + QStringLiteral("/9"), soapAndBiscuitsBill());
        PosScreen *s = againstBill ? f.openReady({.returnSaleId = 9, .voucherType = QStringLiteral("salereturn")})
                                   : f.openReady({.returnMode = true});
        const qsizetype loaded = againstBill ? 3 : 0;
        QTRY_COMPARE(s->state()->cart().size(), loaded);
        f.search();
        f.tapProduct(11);
        if (againstBill) {
            QTRY_COMPARE(f.snackText(),
                         QStringLiteral(
                             "S-77 did not sell Milk 1L: a return against it takes back only what it sold."));
        }
        QTRY_COMPARE(s->state()->cart().size(), againstBill ? loaded : 1);
        PaymentSheet *sheet = f.openPayment();
        if (!againstBill)
            PosFixture::type(sheet->cashField(), QStringLiteral("60"));
        PosFixture::click(sheet->saveButton());
        QTRY_COMPARE(f.server.countTo(salesPath, "POST"), 1);
        const Json items = FakePosServer::bodyJson(f.server.lastTo(salesPath, "POST"))["items"];
        QCOMPARE(qsizetype(items.size()), againstBill ? loaded : 1);
        for (const Json &item : items)
            QCOMPARE(item["productId"] == Json(11), !againstBill);
    }

    // A stored line that no bill holds is read as nothing else: opened for a return or for an
    // edit, the voucher is refused in words, nothing of it fills the form and nothing is sent.
    void impossibleStoredLineIsNotOpened_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value"); // JSON; empty: the key left out
        QTest::addColumn<QString>("fault");
        for (const bool edit : {false, true}) {
            const QByteArray kind = edit ? "edit, " : "return, ";
            QTest::newRow(kind + "negative discount")
                << edit << "discountPercent" << QByteArray("-10") << "has a discount below 0%";
            QTest::newRow(kind + "negative rate") << edit << "rate" << QByteArray("-60") << "has a rate below 0";
            QTest::newRow(kind + "null rate") << edit << "rate" << QByteArray("null") << "has no rate";
            QTest::newRow(kind + "no quantity") << edit << "quantity" << QByteArray() << "has no quantity";
            QTest::newRow(kind + "null quantity") << edit << "quantity" << QByteArray("null") << "has no quantity";
        }
    }
    void impossibleStoredLineIsNotOpened()
    {
        QFETCH(bool, edit);
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QString, fault);
        PosFixture f;
        Json bill = storedSale("sale", 0);
        if (value.isEmpty())
            bill["items"][0].erase(key.toStdString());
        else
            bill["items"][0][key.toStdString()] = Json::parse(value.toStdString());
        f.server.onJson("GET", salesPath + QStringLiteral("/5"), bill);
        f.server.onJson("PUT", salesPath + QStringLiteral("/5"), saleReply("S-55", 120));
        PosScreen *s = edit ? f.openReady({.editSaleId = 5})
                            : f.openReady({.returnSaleId = 5, .voucherType = QStringLiteral("salereturn")});
        QTRY_COMPARE(f.snackText(),
                     (edit ? QStringLiteral("Invoice load failed: ") : QStringLiteral("Return load failed: "))
                         + QStringLiteral("S-55's line 1, Milk 1L, ") + fault
                         + QStringLiteral(": no bill holds that, so it is not opened."));
        QVERIFY(s->state()->cart().isEmpty());
        QVERIFY(!s->state()->loadedSale());
        QVERIFY(!s->processButton()->isEnabled());
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(salesPath, "POST"), 0);
        QCOMPARE(f.server.countTo(salesPath + QStringLiteral("/5"), "PUT"), 0);
    }

    // ---- checks and failures ----

    void paymentChecks_data()
    {
        QTest::addColumn<qint64>("customer"); // 0: none
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("online");
        QTest::addColumn<bool>("banks");
        QTest::addColumn<QString>("error"); // "" when stored
        QTest::addColumn<double>("paid"); // the paidAmount sent when stored
        QTest::newRow("nothing paid, cash customer") << qint64(1) << ""
                                                     << "" << true << "Enter cash or online payment amount" << 0.0;
        QTest::newRow("nothing paid, no customer") << qint64(0) << "0"
                                                   << "" << true << "Enter cash or online payment amount" << 0.0;
        QTest::newRow("online without a bank") << qint64(1) << ""
                                               << "50" << true << "Select a bank for online payment" << 0.0;
        QTest::newRow("nothing paid, named customer") << qint64(7) << ""
                                                      << "" << true << "" << 0.0;
        QTest::newRow("online, no banks at all") << qint64(1) << ""
                                                 << "50" << false << "" << 50.0;
        // Paid amounts read as people write them; what does not read is refused, never taken as 0.
        QTest::newRow("cash grouped") << qint64(1) << "1,200"
                                      << "" << true << "" << 1200.0;
        QTest::newRow("cash with paise") << qint64(1) << "1,20,000.50"
                                         << "" << true << "" << 120000.5;
        QTest::newRow("cash with letters") << qint64(7) << "12a"
                                           << "" << true << "Cash: type a number, like 1200, 1,200 or 1,20,000." << 0.0;
        QTest::newRow("online negative") << qint64(7) << ""
                                         << "-50" << false << "UPI / Card cannot be below 0." << 0.0;
        // Each takes what the books carry: paise, up to ₹99,99,99,999.99; what it cannot take is
        // refused in words and nothing is sent.
        const QString cashPaise = QStringLiteral("Cash takes rupees and paise: at most 2 decimals.");
        const QString onlinePaise = QStringLiteral("UPI / Card takes rupees and paise: at most 2 decimals.");
        QTest::newRow("cash, a scanned code") << qint64(7) << "8901234500059"
                                              << "" << false << "Cash can be at most ₹99,99,99,999.99." << 0.0;
        QTest::newRow("cash 1e15") << qint64(7) << "1e15"
                                   << "" << false << "Cash: type a number, like 1200, 1,200 or 1,20,000." << 0.0;
        QTest::newRow("cash 99999999.999") << qint64(7) << "99999999.999"
                                           << "" << false << cashPaise << 0.0;
        QTest::newRow("cash 0.001") << qint64(7) << "0.001"
                                    << "" << false << cashPaise << 0.0;
        QTest::newRow("cash 125.999") << qint64(7) << "125.999"
                                      << "" << false << cashPaise << 0.0;
        QTest::newRow("cash -5") << qint64(7) << "-5"
                                 << "" << false << "Cash cannot be below 0." << 0.0;
        QTest::newRow("cash pasted with the sign") << qint64(7) << "₹ 1,234.50"
                                                   << "" << false << "" << 1234.5;
        QTest::newRow("online, a scanned code")
            << qint64(7) << ""
            << "8901234500059" << false << "UPI / Card can be at most ₹99,99,99,999.99." << 0.0;
        QTest::newRow("online 125.999") << qint64(7) << ""
                                        << "125.999" << false << onlinePaise << 0.0;
        QTest::newRow("online Indian grouping") << qint64(7) << ""
                                                << "1,23,456.75" << false << "" << 123456.75;
    }
    void paymentChecks()
    {
        QFETCH(qint64, customer);
        QFETCH(QString, cash);
        QFETCH(QString, online);
        QFETCH(bool, banks);
        QFETCH(QString, error);
        QFETCH(double, paid);
        PosFixture f;
        if (!banks) {
            Json l = lookups();
            l["banks"] = Json::array();
            f.server.onJson("GET", lookupsPath, l);
        }
        f.openReady();
        f.search();
        f.tapProduct(11);
        if (customer == 0)
            f.state()->setCustomer(std::nullopt);
        else
            f.state()->setCustomer(f.state()->customers().at(customer == 1 ? 0 : 1));
        PaymentSheet *sheet = f.openPayment();
        // Typed, or pasted when it holds the rupee sign (no key types it).
        const auto enter = [](QLineEdit *field, const QString &text) {
            if (text.contains(u'₹')) {
                field->setFocus();
                field->selectAll();
                field->insert(text);
            } else {
                PosFixture::type(field, text);
            }
        };
        if (!cash.isEmpty())
            enter(sheet->cashField(), cash);
        if (!online.isEmpty())
            enter(sheet->onlineField(), online);
        PosFixture::click(sheet->saveButton());
        if (!error.isEmpty()) {
            QTRY_VERIFY(sheet->errorBox()->isVisible());
            QCOMPARE(sheet->errorLabel()->text(), error);
            QVERIFY(!sheet->isSaving());
            QCOMPARE(f.server.countTo(salesPath), 0);
            QCOMPARE(f.state()->cart().size(), 1);
            return;
        }
        QVERIFY(f.server.waitForRequests(salesPath));
        const Json body = FakePosServer::bodyJson(f.server.lastTo(salesPath));
        QVERIFY(body["bankId"].is_null());
        QCOMPARE(body["paidAmount"].get<double>(), paid);
    }

    // A percentage outside 0 to 100 and a negative flat discount are refused at the field and
    // never stored; the totals shown meanwhile are those of a bill that could be stored.
    void discountOutsideItsRangeIsRefused_data()
    {
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("total");
        QTest::newRow("150 percent") << true << "150"
                                     << "Discount cannot be more than 100%"
                                     << "₹0.00";
        QTest::newRow("-50 percent") << true << "-50"
                                     << "Discount cannot be negative"
                                     << "₹60.00";
        QTest::newRow("flat -5") << false << "-5"
                                 << "Discount cannot be negative"
                                 << "₹60.00";
        QTest::newRow("flat, bad grouping") << false << "1,2,00"
                                            << "Discount: type a number, like 1200, 1,200 or 1,20,000."
                                            << "₹60.00";
        QTest::newRow("percent with letters") << true << "5a"
                                              << "Discount can be from 0 to 100."
                                              << "₹60.00";
        // Typed with its sign, a percentage is told to leave the sign out, not that it is out of range.
        QTest::newRow("percent with its sign") << true << "18%"
                                               << "Discount: type the number alone, without the % sign."
                                               << "₹60.00";
        QTest::newRow("10 percent with its sign") << true << "10%"
                                                  << "Discount: type the number alone, without the % sign."
                                                  << "₹60.00";
    }
    void discountOutsideItsRangeIsRefused()
    {
        QFETCH(bool, percent);
        QFETCH(QString, value);
        QFETCH(QString, error);
        QFETCH(QString, total);
        PosFixture f;
        PaymentSheet *sheet = milkInCart(f);
        PosFixture::click(percent ? sheet->percentChip() : sheet->flatChip());
        PosFixture::type(sheet->discountField(), value);
        PosFixture::type(sheet->cashField(), QStringLiteral("200"));
        QVERIFY(sheet->discountErrorLabel()->isVisible());
        QCOMPARE(sheet->discountErrorLabel()->text(), error);
        QCOMPARE(sheet->grandTotalLabel()->text(), total);
        PosFixture::click(sheet->saveButton());
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(salesPath, "POST"), 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(sheet->discountField()));
        QVERIFY(f.screen->paymentSheet());

        // Corrected, it saves.
        PosFixture::type(sheet->discountField(), QStringLiteral("10"));
        QVERIFY(!sheet->discountErrorLabel()->isVisible());
        PosFixture::click(sheet->saveButton());
        QVERIFY(f.server.waitForRequests(salesPath));
        const Json body = FakePosServer::bodyJson(f.server.lastTo(salesPath));
        QCOMPARE(body["discount"].get<double>(), percent ? 6.0 : 10.0);
        QCOMPARE(body["paidAmount"].get<double>(), 200.0);
    }

    // The bill discount takes a percentage to the hundredth and a flat amount to the paisa; what
    // the field cannot take is refused in its words and never sent. What it takes is one figure:
    // the label, the amount taken off and the voucher's "discount" agree, to the paisa.
    void discountShownAndSentAsOneFigure_data()
    {
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error"); // "" when taken
        QTest::addColumn<QString>("amount"); // "" when none is taken off
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("total");
        QTest::addColumn<double>("sent"); // the "discount" sent when taken

        const QString percentDecimals = QStringLiteral("Discount takes at most 2 decimals.");
        const QString flatDecimals = QStringLiteral("Discount takes rupees and paise: at most 2 decimals.");
        const QString forty = QStringLiteral("1234567890123456789012345678901234567890");
        // Two milk at ₹60: a bill of ₹120.
        QTest::newRow("12.345%") << true << "12.345" << percentDecimals << ""
                                 << ""
                                 << "₹120.00" << 0.0;
        QTest::newRow("12.35%") << true << "12.35"
                                << ""
                                << "– ₹14.82"
                                << "Discount (12.35%)"
                                << "₹105.00" << 14.82;
        QTest::newRow("10%") << true << "10"
                             << ""
                             << "– ₹12.00"
                             << "Discount (10.0%)"
                             << "₹108.00" << 12.0;
        QTest::newRow("99.999%") << true << "99.999" << percentDecimals << ""
                                 << ""
                                 << "₹120.00" << 0.0;
        QTest::newRow("99.99%") << true << "99.99"
                                << ""
                                << "– ₹119.99"
                                << "Discount (99.99%)"
                                << "₹0.00" << 119.99;
        // Above 100 the figures meanwhile are those of the whole bill off, never of the figure typed.
        QTest::newRow("40 digits as a percentage") << true << forty << "Discount cannot be more than 100%"
                                                   << "– ₹120.00"
                                                   << "Discount (100.0%)"
                                                   << "₹0.00" << 0.0;
        QTest::newRow("₹0.005 flat") << false << "0.005" << flatDecimals << ""
                                     << ""
                                     << "₹120.00" << 0.0;
        QTest::newRow("₹119.999 flat") << false << "119.999" << flatDecimals << ""
                                       << ""
                                       << "₹120.00" << 0.0;
        QTest::newRow("₹119.99 flat") << false << "119.99"
                                      << ""
                                      << "– ₹119.99"
                                      << "Discount (₹119.99 flat)"
                                      << "₹0.00" << 119.99;
        QTest::newRow("₹500 flat takes the bill") << false << "500"
                                                  << ""
                                                  << "– ₹120.00"
                                                  << "Discount (₹120 flat)"
                                                  << "₹0.00" << 120.0;
        QTest::newRow("40 digits flat") << false << forty << "Discount can be at most ₹99,99,99,999.99."
                                        << ""
                                        << ""
                                        << "₹120.00" << 0.0;
    }
    void discountShownAndSentAsOneFigure()
    {
        QFETCH(bool, percent);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(QString, amount);
        QFETCH(QString, note);
        QFETCH(QString, total);
        QFETCH(double, sent);
        PosFixture f;
        f.openReady();
        f.search();
        f.tapProduct(11);
        f.tapProduct(11);
        QTRY_COMPARE(f.state()->cart().size(), 1);
        QCOMPARE(f.state()->cart().first().quantity(), 2.0);
        PaymentSheet *sheet = f.openPayment();
        PosFixture::click(percent ? sheet->percentChip() : sheet->flatChip());
        PosFixture::type(sheet->discountField(), typed);
        PosFixture::type(sheet->cashField(), QStringLiteral("120"));

        QCOMPARE(sheet->discountErrorLabel()->isVisible(), !error.isEmpty());
        QCOMPARE(sheet->discountErrorLabel()->text(), error);
        QCOMPARE(sheet->discountAmountLabel()->isVisible(), !amount.isEmpty());
        if (!amount.isEmpty())
            QCOMPARE(sheet->discountAmountLabel()->text(), amount);
        QCOMPARE(sheet->discountNote()->isVisible(), !note.isEmpty());
        if (!note.isEmpty())
            QCOMPARE(sheet->discountNote()->text(), note);
        QCOMPARE(sheet->grandTotalLabel()->text(), total);

        PosFixture::click(sheet->saveButton());
        if (!error.isEmpty()) {
            QVERIFY(waitForClientIdle());
            QCOMPARE(f.server.countTo(salesPath, "POST"), 0);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(sheet->discountField()));
            QVERIFY(f.screen->paymentSheet());
            QCOMPARE(f.state()->cart().size(), 1);
            return;
        }
        QVERIFY(f.server.waitForRequests(salesPath));
        const Json body = FakePosServer::bodyJson(f.server.lastTo(salesPath));
        QCOMPARE(body["discount"].get<double>(), sent);
        // The server makes the total shown from what it is sent.
        QCOMPARE(booksTotal(body), QString(total).remove(u'₹').remove(u',').toDouble());
    }

    // Each number field of the sheet held down, typed long or pasted long: the client lives, the
    // field says in its own words what it takes, nothing is sent and the bill stays in the cart.
    void everyNumberFieldHeldDown_data()
    {
        QTest::addColumn<QString>("field"); // "%", "flat", "cash" or "online"
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("error"); // "" when the field takes it
        const QList<std::pair<const char *, QString>>
            fields{{"%", QStringLiteral("Discount cannot be more than 100%")},
                   {"flat", QStringLiteral("Discount can be at most ₹99,99,99,999.99.")},
                   {"cash", QStringLiteral("Cash can be at most ₹99,99,99,999.99.")},
                   {"online", QStringLiteral("UPI / Card can be at most ₹99,99,99,999.99.")}};
        const QList<std::tuple<const char *, QString, bool>>
            texts{{"16 zeros", QString(16, u'0'), false},
                  {"1 and 16 zeros", u'1' + QString(16, u'0'), false},
                  {"16 nines", QString(16, u'9'), false},
                  {"14 digits", QStringLiteral("90071992547410"), false},
                  {"15 digits", QStringLiteral("900719925474099"), false},
                  {"16 digits", QStringLiteral("9007199254740993"), false},
                  {"40 digits pasted", QStringLiteral("9").repeated(40), true}};
        for (const auto &[field, refusal] : fields) {
            for (const auto &[name, text, paste] : texts) {
                const bool zeros = text.count(u'0') == text.size();
                QTest::addRow("%s, %s", field, name) << field << text << paste << (zeros ? QString() : refusal);
            }
        }
    }
    void everyNumberFieldHeldDown()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, paste);
        QFETCH(QString, error);
        PosFixture f;
        PaymentSheet *sheet = milkInCart(f);
        QLineEdit *edit = sheet->discountField();
        QLabel *words = sheet->discountErrorLabel();
        if (field == u"%" || field == u"flat") {
            PosFixture::click(field == u"%" ? sheet->percentChip() : sheet->flatChip());
            PosFixture::type(sheet->cashField(), QStringLiteral("60"));
        } else {
            edit = field == u"cash" ? sheet->cashField() : sheet->onlineField();
            words = sheet->paidErrorLabel();
        }
        edit->setFocus();
        edit->selectAll();
        if (paste) {
            edit->insert(text);
        } else {
            // Key by key, as a held key repeats.
            for (const QChar c : text) {
                QTest::keyClick(edit, c.toLatin1());
                QVERIFY(f.screen->paymentSheet());
            }
        }
        QCOMPARE(edit->text(), text);
        QCOMPARE(words->isVisible(), !error.isEmpty());
        QCOMPARE(words->text(), error);
        QVERIFY(!sheet->grandTotalLabel()->text().isEmpty());
        if (error.isEmpty())
            return;
        PosFixture::click(sheet->saveButton());
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(salesPath, "POST"), 0);
        QVERIFY(f.screen->paymentSheet());
        QCOMPARE(f.state()->cart().size(), 1);
        // A paid amount refused is named again at the save.
        if (edit != sheet->discountField())
            QCOMPARE(sheet->errorLabel()->text(), error);
    }

    void serverFailureKeepsTheForm()
    {
        PosFixture f;
        f.server.onJson("POST", salesPath, Json{{"message", "Stock locked for audit"}}, 409);
        PaymentSheet *sheet = milkInCart(f);
        PosFixture::type(sheet->cashField(), QStringLiteral("60"));
        PosFixture::click(sheet->saveButton());
        QTRY_VERIFY(sheet->errorBox()->isVisible());
        QCOMPARE(sheet->errorLabel()->text(), QStringLiteral("Stock locked for audit"));
        QVERIFY(sheet->saveButton()->isEnabled());
        QCOMPARE(f.state()->cart().size(), 1);
        QCOMPARE(f.state()->cashText(), QStringLiteral("60"));
        QVERIFY(!preview(f));
        QCOMPARE(errorText(std::make_exception_ptr(RequestError(QString()))),
                 QStringLiteral("Something went wrong. Please try again."));
    }

    // The connection drops after the server took the sale and before it answered, or a proxy
    // answers with its own error page: the sale went out once, the sheet says it may be stored and
    // where to look, and the cart stays, so the user decides.
    void droppedConnectionSendsTheSaleOnce_data()
    {
        QTest::addColumn<bool>("proxyPage");
        QTest::newRow("connection dropped") << false;
        QTest::newRow("proxy error page") << true;
    }
    void droppedConnectionSendsTheSaleOnce()
    {
        QFETCH(bool, proxyPage);
        PosFixture f;
        StubReply drop;
        drop.dropConnection = true;
        f.server.on("POST", salesPath, proxyPage ? badGatewayPage() : drop);
        PaymentSheet *sheet = milkInCart(f);
        PosFixture::type(sheet->cashField(), QStringLiteral("60"));
        PosFixture::click(sheet->saveButton());
        QTRY_VERIFY(sheet->errorBox()->isVisible());
        QCOMPARE(sheet->errorLabel()->text(),
                 QStringLiteral("The server did not answer. The voucher may have been saved: "
                                "check the sale report before saving again."));
        // Qt re-sends on a dropped connection before it reports the error, and the server records a
        // request before it drops it: a re-send, or a save the screen tried again, is counted here.
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(salesPath, "POST"), 1);
        QVERIFY(sheet->saveButton()->isEnabled());
        QCOMPARE(f.state()->cart().size(), 1);
        QCOMPARE(f.state()->cashText(), QStringLiteral("60"));
        QVERIFY(!preview(f));
    }

    // After a new bill's save got no answer the server may hold it, so the next save, however it
    // is pressed, asks first in words that name a second copy. "Check First" (focused, as Escape
    // is) sends nothing and keeps the sheet as typed, asking again next time; "Save Again" sends the
    // bill once. Once stored, the next bill saves unasked.
    void saveAfterALostReplyAsksFirst_data()
    {
        QTest::addColumn<QString>("voucherType");
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("key"); // how Save is pressed: 0 the button, else the key
        QTest::addColumn<QString>("answer"); // a button's text, or "Escape"
        QTest::newRow("sale, button, Check First") << "sale"
                                                   << "sale report" << 0 << "Check First";
        QTest::newRow("sale, F12, Escape") << "sale"
                                           << "sale report" << int(Qt::Key_F12) << "Escape";
        QTest::newRow("sale, Ctrl+Enter, Save Again") << "sale"
                                                      << "sale report" << int(Qt::Key_Return) << "Save Again";
        QTest::newRow("purchase, button, Save Again") << "purchase"
                                                      << "purchase report" << 0 << "Save Again";
    }
    void saveAfterALostReplyAsksFirst()
    {
        QFETCH(QString, voucherType);
        QFETCH(QString, report);
        QFETCH(int, key);
        QFETCH(QString, answer);
        PosFixture f;
        f.server.enqueue("POST", salesPath, lostReply(502));
        QPointer<PaymentSheet> sheet = milkInCart(f, {.voucherType = voucherType});
        PosFixture::type(sheet->cashField(), QStringLiteral("60"));
        PosFixture::click(sheet->saveButton());
        QTRY_VERIFY(sheet->errorBox()->isVisible());
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(salesPath, "POST"), 1);

        const auto pressSave = [&] {
            sheet->saveButton()->setFocus(Qt::OtherFocusReason);
            if (key == Qt::Key_F12)
                PosFixture::keyAtFocus(Qt::Key_F12);
            else if (key == Qt::Key_Return)
                PosFixture::keyAtFocus(Qt::Key_Return, Qt::ControlModifier);
            else
                PosFixture::click(sheet->saveButton());
        };
        const auto question = [&f]() -> OverlayDialog * {
            OverlayDialog *d = OverlayDialog::current(&f.router);
            return d && d->objectName() == u"saveAgainQuestion" ? d : nullptr;
        };
        // Twice over for the answers that send nothing: the question stands until it is answered.
        for (int round = 0; round < (answer == u"Save Again" ? 1 : 2); ++round) {
            pressSave();
            QTRY_VERIFY(question());
            OverlayDialog *asked = question();
            QCOMPARE(asked->titleLabel()->text(), QStringLiteral("Save this bill again?"));
            QStringList shown;
            for (const QLabel *label : asked->findChildren<QLabel *>())
                shown << label->text();
            QVERIFY2(shown.contains(QStringLiteral("The last save of this bill got no answer: the server may "
                                                   "already have stored it. Check the %1 first: saving again "
                                                   "may store a second copy.")
                                        .arg(report)),
                     qPrintable(shown.join(u'|')));
            auto *checkFirst = asked->findChild<QPushButton *>(QStringLiteral("Check First"));
            auto *saveAgain = asked->findChild<QPushButton *>(QStringLiteral("Save Again"));
            QVERIFY(checkFirst && saveAgain);
            QCOMPARE(checkFirst->accessibleName(), QStringLiteral("Check First"));
            QCOMPARE(saveAgain->accessibleName(), QStringLiteral("Save Again"));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(checkFirst));
            if (answer == u"Escape")
                QTest::keyClick(f.router.windowHandle(), Qt::Key_Escape);
            else
                PosFixture::click(asked->findChild<QPushButton *>(answer));
            // One step back: the sheet asks nothing of its own.
            QTRY_VERIFY(!OverlayDialog::current(&f.router));
            if (answer == u"Save Again")
                break;
            QVERIFY(waitForClientIdle());
            QCOMPARE(f.server.countTo(salesPath, "POST"), 1);
            QVERIFY(sheet && sheet->isVisible());
            QVERIFY(sheet->errorBox()->isVisible());
            QCOMPARE(f.state()->cart().size(), 1);
            QCOMPARE(sheet->cashField()->text(), QStringLiteral("60"));
        }
        if (answer != u"Save Again")
            return;
        QTRY_VERIFY(f.state()->cart().isEmpty());
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(salesPath, "POST"), 2);
        QCOMPARE(FakePosServer::bodyJson(f.server.lastTo(salesPath, "POST"))["voucherType"],
                 Json(voucherType.toStdString()));
        // The next bill is another bill: it saves unasked.
        if (preview(f))
            f.router.pop();
        QTRY_COMPARE(f.router.currentPage(), static_cast<QWidget *>(f.screen.data()));
        f.search();
        f.tapProduct(11);
        PaymentSheet *next = f.openPayment();
        PosFixture::type(next->cashField(), QStringLiteral("60"));
        PosFixture::click(next->saveButton());
        QTRY_COMPARE(f.server.countTo(salesPath, "POST"), 3);
        QVERIFY(!question());
    }

    // A save the server refused in words stored nothing: the next save goes unasked and stores the
    // bill once. An edit sent again only changes the stored bill again: it asks its reason, not this.
    void definiteAnswerOrEditSavesAgainUnasked_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("new sale refused") << false;
        QTest::newRow("edit unanswered") << true;
    }
    void definiteAnswerOrEditSavesAgainUnasked()
    {
        QFETCH(bool, edit);
        PosFixture f;
        const QString path = edit ? salesPath + QStringLiteral("/5") : salesPath;
        const QByteArray method = edit ? "PUT" : "POST";
        if (edit) {
            f.server.onJson("GET", path, storedSale());
            f.server.enqueue(method, path, lostReply(502));
            f.server.onJson(method, path, saleReply("S-55", 108));
        } else {
            f.server.enqueueJson(method, path, Json{{"message", "Books are closed"}}, 500);
        }
        PaymentSheet *sheet = nullptr;
        if (edit) {
            PosScreen *s = f.openReady({.editSaleId = 5});
            QTRY_VERIFY(s->state()->loadedSale().has_value());
            sheet = f.openPayment();
        } else {
            sheet = milkInCart(f);
            PosFixture::type(sheet->cashField(), QStringLiteral("60"));
        }
        for (int round = 1; round <= 2; ++round) {
            PosFixture::click(sheet->saveButton());
            if (edit) {
                QTRY_VERIFY(OverlayDialog::current(&f.router));
                QCOMPARE(OverlayDialog::current(&f.router)->titleLabel()->text(),
                         QStringLiteral("Invoice Edit Reason"));
                typeReasonAndContinue(f, QStringLiteral("Wrong rate"));
            }
            QTRY_COMPARE(f.server.countTo(path, method), round);
            if (round == 1) {
                QTRY_VERIFY(sheet->errorBox()->isVisible());
                QVERIFY(waitForClientIdle());
                QVERIFY(!sheet->isSaving());
            }
        }
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(path, method), 2);
        if (!edit)
            QVERIFY(f.state()->cart().isEmpty());
    }

    // The server answers the save with success but does not name the bill it stored. The sale
    // may be stored, so the sheet tells it as a lost reply, the cart stays for the user to check,
    // and no bill is previewed or printed without its number. A whole reply prints as ever.
    void saveReplyMustNameTheBill_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("named");
        QTest::newRow("empty object") << QByteArray("{}") << false;
        QTest::newRow("id only") << QByteArray(R"({"saleId":501})") << false;
        QTest::newRow("empty bill number") << QByteArray(R"({"saleId":0,"billNo":""})") << false;
        QTest::newRow("bill number as a number") << QByteArray(R"({"saleId":501,"billNo":501})") << false;
        QTest::newRow("list") << QByteArray("[]") << false;
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("empty body") << QByteArray() << false;
        QTest::newRow("whole reply") << QByteArray(
            R"({"saleId":501,"billNo":"S-501","grandTotal":60,"billDate":"2025-03-05T10:00:00"})")
                                     << true;
    }
    void saveReplyMustNameTheBill()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, named);
        PosFixture f;
        FakePrinter printer;
        f.server.onJson("GET", printerPath, networkPrinter(printer.port(), "printAfterSale", 1));
        f.server.on("POST", salesPath, StubReply{200, "application/json", reply, 0});
        PaymentSheet *sheet = milkInCart(f);
        PosFixture::type(sheet->cashField(), QStringLiteral("60"));
        QSignalSpy previews(f.screen.data(), &PosScreen::previewOpened);
        PosFixture::click(sheet->saveButton());
        if (named) {
            QVERIFY(printer.waitForClosed(1));
            QVERIFY(printer.received().contains("S-501"));
            QTRY_COMPARE(previews.count(), 1);
            QVERIFY(f.state()->cart().isEmpty());
            return;
        }
        QTRY_VERIFY(sheet->errorBox()->isVisible());
        QCOMPARE(sheet->errorLabel()->text(),
                 QStringLiteral("The server did not answer. The voucher may have been saved: "
                                "check the sale report before saving again."));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(salesPath, "POST"), 1);
        QCOMPARE(f.state()->cart().size(), 1);
        QCOMPARE(f.state()->cashText(), QStringLiteral("60"));
        QCOMPARE(printer.connections(), 0);
        QVERIFY(printer.received().isEmpty());
        QCOMPARE(previews.count(), 0);
        QVERIFY(!preview(f));
    }

    // Every reply to a sale that leaves open whether it was stored reads alike on the sheet, whatever
    // its form: no body, a page, JSON without a word, a redirect (which is not followed: the
    // server's answer to another address is no answer to the sale). A reply that says the sale
    // failed reads as the server's failure, a refusal (4xx) whatever its page. The sale goes out
    // once either way and the cart stays.
    void unknownOutcomesReadAlike_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("shown");
        const QString mayBeSaved = QStringLiteral("The server did not answer. The voucher may have been saved: "
                                                  "check the sale report before saving again.");
        const QByteArray json("application/json");
        const QByteArray page("<html><body>Internal Server Error</body></html>");
        QTest::newRow("empty 502") << 502 << QByteArray() << QByteArray() << QByteArray() << mayBeSaved;
        QTest::newRow("HTML 500") << 500 << QByteArray("text/html") << page << QByteArray() << mayBeSaved;
        QTest::newRow("500 without a message")
            << 500 << json << QByteArray(R"({"error":"x"})") << QByteArray() << mayBeSaved;
        QTest::newRow("200 without the bill") << 200 << json << QByteArray("{}") << QByteArray() << mayBeSaved;
        QTest::newRow("302 to the same server")
            << 302 << QByteArray() << QByteArray() << QByteArray("/api/pos/sales/") << mayBeSaved;
        QTest::newRow("301 to the same server")
            << 301 << QByteArray() << QByteArray() << QByteArray("/api/pos/sales/") << mayBeSaved;
        QTest::newRow("500 with a message")
            << 500 << json << QByteArray(R"({"message":"Books are closed"})") << QByteArray() << "Books are closed";
        QTest::newRow("200 success false") << 200 << json << QByteArray(R"({"success":false})") << QByteArray()
                                           << "The server says the request failed.";
        QTest::newRow("200 success false with a message")
            << 200 << json << QByteArray(R"({"success":false,"message":"Bill number taken"})") << QByteArray()
            << "Bill number taken";
        QTest::newRow("HTML 404") << 404 << QByteArray("text/html") << page << QByteArray() << "Request failed (404)";
    }
    void unknownOutcomesReadAlike()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, location);
        QFETCH(QString, shown);
        PosFixture f;
        StubReply reply{status, contentType, body, 0};
        reply.location = location;
        f.server.on("POST", salesPath, reply);
        // What a server that adds a trailing slash would answer there: another sale's bill.
        f.server.onJson("GET", salesPath + u'/', saleReply());
        f.server.onJson("POST", salesPath + u'/', saleReply());
        // A sale told as stored closes the sheet.
        const QPointer<PaymentSheet> sheet = milkInCart(f);
        PosFixture::type(sheet->cashField(), QStringLiteral("60"));
        QSignalSpy previews(f.screen.data(), &PosScreen::previewOpened);
        PosFixture::click(sheet->saveButton());
        QTRY_VERIFY(!sheet || sheet->errorBox()->isVisible());
        QVERIFY2(sheet, "the sale was told as stored");
        QCOMPARE(sheet->errorLabel()->text(), shown);
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(salesPath, "POST"), 1);
        QCOMPARE(f.server.countTo(salesPath + u'/'), 0);
        QVERIFY(sheet->saveButton()->isEnabled());
        QCOMPARE(f.state()->cart().size(), 1);
        QCOMPARE(previews.count(), 0);
        QVERIFY(!preview(f));
    }

    // Without the purchase right a purchase cannot be edited, whatever route opened it.
    void purchaseEditNeedsThePurchaseRight()
    {
        PosFixture f;
        f.server.onJson("GET", salesPath + QStringLiteral("/5"), storedSale("purchase", 0));
        PosScreen *s = f.openReady({.editSaleId = 5}, session(QStringLiteral("User")));
        QTRY_VERIFY(s->state()->loadedSale().has_value());
        QTRY_COMPARE(f.snackText(), QStringLiteral("You do not have access to this area."));
        PaymentSheet *sheet = f.openPayment();
        PosFixture::click(sheet->saveButton());
        QTRY_VERIFY(sheet->errorBox()->isVisible());
        QCOMPARE(sheet->errorLabel()->text(), QStringLiteral("You do not have access to this area."));
        QVERIFY(!OverlayDialog::current(&f.router)); // not even the reason is asked
        QCOMPARE(f.server.countTo(salesPath + QStringLiteral("/5"), "PUT"), 0);
        // With the right it works as any edit.
        PosFixture g;
        g.server.onJson("GET", salesPath + QStringLiteral("/5"), storedSale("purchase", 0));
        PosScreen *ok = g.openReady({.editSaleId = 5}, session(QStringLiteral("User"), {"purchase_flow"}));
        QTRY_VERIFY(ok->state()->loadedSale().has_value());
        QVERIFY(!ok->state()->accessError());
    }

    // ---- printing after the save ----

    // The sale state, with no screen, prints a stored bill on the saved printer through the
    // shared print path, the saved number of copies, and hands back the bill to preview and the
    // text of any failure. A bill without its number prints and previews nothing.
    void statePrintsTheStoredBill_data()
    {
        QTest::addColumn<QString>("autoPrint");
        QTest::addColumn<QString>("billNo");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("printed");
        QTest::addColumn<bool>("preview");
        QTest::newRow("print after sale, three copies") << "printAfterSale"
                                                        << "S-101" << false << 3 << true;
        QTest::newRow("preview only") << "previewAfterSale"
                                      << "S-101" << false << 0 << true;
        QTest::newRow("off") << "off"
                             << "S-101" << false << 0 << false;
        QTest::newRow("no bill number") << "printAfterSale"
                                        << "" << false << 0 << false;
        QTest::newRow("printer refuses") << "printAfterSale"
                                         << "S-101" << true << 0 << true;
    }
    void statePrintsTheStoredBill()
    {
        QFETCH(QString, autoPrint);
        QFETCH(QString, billNo);
        QFETCH(bool, refused);
        QFETCH(int, printed);
        QFETCH(bool, preview);
        PreferenceStore::setInstance(std::make_shared<MemoryPreferenceStore>());
        PosApi::setAccessToken(QStringLiteral("token"));
        FakePosServer server;
        FakePrinter printer;
        const quint16 port = refused ? closedPort() : printer.port();
        server.onJson("GET", printerPath, networkPrinter(port, autoPrint.toUtf8().constData(), 3));
        PosScreenState state(PosApi(server.baseUrl()), session(), routeargs::PosArgs{});

        const SavedBillPrint outcome =
            syncWait(state.checkout()->printSaved(walkInMilkSale(billNo), session(), nullptr, nullptr));
        if (printed)
            QVERIFY(printer.waitForClosed(printed));
        QCOMPARE(printer.connections(), printed);
        const QByteArray paper = printer.received();
        QCOMPARE(paper.count("Bill No: S-101"), printed);
        QCOMPARE(paper.count("Meena"), printed); // the walk-in's typed name
        QCOMPARE(paper.count("Come again"), printed); // the saved printer's footer
        QCOMPARE(outcome.failure.has_value(), refused);
        if (refused)
            QVERIFY(!outcome.failure->isEmpty());
        QCOMPARE(outcome.preview.has_value(), preview);
        if (preview) {
            QCOMPARE(outcome.preview->billNo, QStringLiteral("S-101"));
            QCOMPARE(outcome.preview->customerName, std::optional<QString>(QStringLiteral("Meena")));
            QCOMPARE(outcome.preview->customerPhone, QStringLiteral("98450 12345"));
        }
        if (billNo.isEmpty())
            QCOMPARE(server.countTo(printerPath, "GET"), 0);
    }

    // One call saves the whole bill: the voucher is sent once, the form is empty by the time the
    // screen hears it is stored, and only then does the printer get the bill. An empty cart
    // sends nothing and stores nothing.
    void stateSavesResetsThenPrints_data()
    {
        QTest::addColumn<bool>("withLine");
        QTest::newRow("a line of milk") << true;
        QTest::newRow("empty cart") << false;
    }
    void stateSavesResetsThenPrints()
    {
        QFETCH(bool, withLine);
        PreferenceStore::setInstance(std::make_shared<MemoryPreferenceStore>());
        PosApi::setAccessToken(QStringLiteral("token"));
        FakePosServer server;
        FakePrinter printer;
        server.onJson("POST", salesPath, saleReply());
        server.onJson("GET", salesPath + QStringLiteral("/501"), storedSale("sale", 0));
        server.onJson("GET", printerPath, networkPrinter(printer.port(), "printAfterSale", 1));
        PosScreenState state(PosApi(server.baseUrl()), session(), routeargs::PosArgs{});
        if (withLine)
            state.addToCart(PosProduct::fromJson(milk()));
        state.setCashText(QStringLiteral("60"));
        QList<int> linesWhenStored;
        connect(state.checkout(), &PosCheckout::voucherStored, &state, [&] {
            linesWhenStored.append(int(state.cart().size()));
            QCOMPARE(printer.connections(), 0);
        });
        bool asked = false;
        const auto ask = [&asked]() -> QCoro::Task<std::optional<QString>> {
            asked = true;
            co_return std::nullopt;
        };

        const std::optional<SavedBillPrint> outcome =
            syncWait(state.checkout()->saveAndPrint(ask, session(), nullptr, nullptr));
        QVERIFY(!asked); // a new voucher is saved without a reason
        QCOMPARE(outcome.has_value(), withLine);
        QCOMPARE(server.countTo(salesPath, "POST"), withLine ? 1 : 0);
        QCOMPARE(linesWhenStored, withLine ? QList<int>{0} : QList<int>{});
        if (!withLine)
            return;
        QVERIFY(printer.waitForClosed(1));
        QVERIFY(printer.received().contains("Bill No: S-101"));
        QCOMPARE(outcome->billNo, QStringLiteral("S-101"));
        QVERIFY(!outcome->failure && !outcome->notPrinted);
    }

    // Over Bluetooth the state prints every copy on the device chosen on the screen; with none
    // chosen (or no Bluetooth at all) nothing prints, no PDF takes its place, and the outcome
    // says why.
    void statePrintsOnTheChosenBluetoothPrinter_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("bluetooth");
        QTest::addColumn<QString>("notPrinted");
        QTest::newRow("chosen") << true << true << QString();
        QTest::newRow("none chosen") << false << true
                                     << "No Bluetooth printer is chosen. Choose one with Connect Printer.";
        QTest::newRow("no Bluetooth") << true << false << "Bluetooth is not available on this device.";
    }
    void statePrintsOnTheChosenBluetoothPrinter()
    {
        QFETCH(bool, chosen);
        QFETCH(bool, bluetooth);
        QFETCH(QString, notPrinted);
        PreferenceStore::setInstance(std::make_shared<MemoryPreferenceStore>());
        PosApi::setAccessToken(QStringLiteral("token"));
        FakePosServer server;
        FakePlatform fake;
        server.onJson("GET", printerPath,
                      Json{{"printMode", "bluetooth"},
                           {"paperSize", "mm58"},
                           {"connectionType", "bluetooth"},
                           {"autoPrint", "printAfterSale"},
                           {"copies", 2}});
        PosScreenState state(PosApi(server.baseUrl()), session(), routeargs::PosArgs{});
        if (chosen)
            state.checkout()->setDevice(
                BluetoothPrinterDevice{QStringLiteral("Counter BT"), QStringLiteral("AA:BB:CC:00:11:22")});

        const SavedBillPrint outcome =
            syncWait(state.checkout()->printSaved(walkInMilkSale(QStringLiteral("S-101")), session(),
                                                  bluetooth ? fake.bluetooth : nullptr, fake.pdfPrint));
        QVERIFY(!outcome.failure);
        QCOMPARE(outcome.notPrinted.value_or(QString()), notPrinted);
        QVERIFY(outcome.preview);
        QCOMPARE(fake.pdfPrint->jobs.size(), 0);
        QCOMPARE(fake.bluetooth->writes.size(), notPrinted.isEmpty() ? 2 : 0);
        if (notPrinted.isEmpty()) {
            QCOMPARE(fake.bluetooth->connectRequests.value(0), QStringLiteral("AA:BB:CC:00:11:22"));
            QVERIFY(fake.bluetooth->writes.at(0).contains("Bill No: S-101"));
            QCOMPARE(fake.bluetooth->writes.at(1), fake.bluetooth->writes.at(0));
        }
    }

    void printAfterSaleOverTheNetwork()
    {
        PosFixture f;
        FakePrinter printer;
        f.server.onJson("GET", printerPath, networkPrinter(printer.port()));
        PaymentSheet *sheet = milkInCart(f);
        PosFixture::type(sheet->cashField(), QStringLiteral("100"));
        QSignalSpy previews(f.screen.data(), &PosScreen::previewOpened);
        PosFixture::click(sheet->saveButton());
        QVERIFY(printer.waitForClosed(3));
        QCOMPARE(printer.connections(), 3);
        const QByteArray bytes = printer.received();
        QCOMPARE(bytes.count("S-101"), 3);
        QCOMPARE(bytes.count("Milk 1L"), 3);
        QVERIFY(bytes.contains("Come again"));
        QTRY_COMPARE(previews.count(), 1);
        QVERIFY(f.state()->cart().isEmpty());
    }

    // The paper of a saved sale carries the tax the server stored: a buyer in another state gets
    // the integrated tax, read from the save's reply or else read back once before printing. Only
    // when that read fails does the cart's own split print, and the log says so.
    void printedTaxIsTheStoredTax_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("reads");
        QTest::addColumn<bool>("integrated");
        QTest::newRow("read back") << "read" << 1 << true;
        QTest::newRow("in the save's reply") << "reply" << 0 << true;
        QTest::newRow("read fails") << "fails" << 1 << false;
    }
    void printedTaxIsTheStoredTax()
    {
        QFETCH(QString, source);
        QFETCH(int, reads);
        QFETCH(bool, integrated);
        PosFixture f;
        FakePrinter printer;
        f.server.onJson("GET", printerPath, networkPrinter(printer.port(), "printAfterSale", 1));
        Json lookupsWithBuyer = lookups();
        lookupsWithBuyer["customers"].push_back(
            Json{{"id", 8}, {"name", "Mumbai Traders"}, {"gst", "27AAACM1234A1Z9"}, {"location", "Maharashtra"}});
        f.server.onJson("GET", lookupsPath, lookupsWithBuyer);
        Json reply = saleReply("S-1001", 236);
        if (source == u"reply")
            reply["items"] = Json::array({storedSoapLine()});
        f.server.onJson("POST", salesPath, reply);
        const QString stored = salesPath + QStringLiteral("/501");
        if (source == u"fails") {
            f.server.onJson("GET", stored, Json{{"message", "Database busy"}}, 503);
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(QStringLiteral(
                    "S-1001: the stored voucher could not be read .*Database busy.*cart's own GST split")));
        } else {
            f.server.onJson("GET", stored, storedInterStateSale());
        }
        f.openReady();
        for (const LookupItem &c : f.state()->customers()) {
            if (c.id == 8)
                f.state()->setCustomer(c);
        }
        QCOMPARE(f.state()->customer()->id, 8);
        f.search();
        f.tapProduct(12);
        f.tapProduct(12);
        PaymentSheet *sheet = f.openPayment();
        PosFixture::type(sheet->cashField(), QStringLiteral("236"));
        PosFixture::click(sheet->saveButton());
        QVERIFY(printer.waitForClosed(1));
        const QByteArray paper = printer.received();
        QVERIFY(paper.contains("GSTIN: 27AAACM1234A1Z9"));
        if (integrated) {
            QVERIFY2(paper.contains("HSN    Rate  Taxable          IGST     GST\n"), paper.constData());
            QVERIFY(paper.contains("1905    18%   200.00         36.00   36.00\n"));
            QVERIFY(!paper.contains("CGST"));
        } else {
            QVERIFY2(paper.contains("HSN    Rate  Taxable   CGST   SGST     GST\n"), paper.constData());
            QVERIFY(paper.contains("1905    18%   200.00  18.00  18.00   36.00\n"));
            QVERIFY(!paper.contains("IGST"));
        }
        QCOMPARE(f.server.countTo(stored, "GET"), reads);
        // The preview prints and shares the same bill.
        QTRY_VERIFY(preview(f));
        const ReceiptBill &bill = preview(f)->state()->bill();
        QCOMPARE(bill.customerGst, QStringLiteral("27AAACM1234A1Z9"));
        QCOMPARE(bill.storedTax.size(), integrated ? 1 : 0);
        if (integrated)
            QCOMPARE(bill.storedTax.first().igst, 36.0);
    }

    void printModes_data()
    {
        QTest::addColumn<QString>("autoPrint");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("pdfJobs");
        QTest::addColumn<int>("bluetoothWrites");
        QTest::addColumn<bool>("device");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("cancel"); // the print dialog is closed
        QTest::addColumn<QString>("snack");
        QTest::newRow("pdf, two copies") << "printAfterSale"
                                         << "pdf" << 2 << 0 << false << true << false << QString();
        QTest::newRow("pdf, dialog closed")
            << "printAfterSale"
            << "pdf" << 0 << 0 << false << true << true << "Saved S-101. Not printed: The print dialog was closed.";
        QTest::newRow("bluetooth with a chosen printer") << "printAfterSale"
                                                         << "bluetooth" << 0 << 2 << true << true << false << QString();
        QTest::newRow("bluetooth, no printer chosen")
            << "printAfterSale"
            << "bluetooth" << 0 << 0 << false << true << false
            << "Saved S-101. Not printed: No Bluetooth printer is chosen. Choose one with Connect Printer.";
        QTest::newRow("preview only") << "previewAfterSale"
                                      << "pdf" << 0 << 0 << false << true << false << QString();
        QTest::newRow("off") << "off"
                             << "pdf" << 0 << 0 << false << false << false << QString();
    }
    void printModes()
    {
        QFETCH(QString, autoPrint);
        QFETCH(QString, mode);
        QFETCH(int, pdfJobs);
        QFETCH(int, bluetoothWrites);
        QFETCH(bool, device);
        QFETCH(bool, preview);
        QFETCH(bool, cancel);
        QFETCH(QString, snack);
        PosFixture f;
        f.fake.pdfPrint->cancel = cancel;
        f.server.onJson("GET", printerPath,
                        Json{{"printMode", mode.toStdString()},
                             {"paperSize", "a4"},
                             {"connectionType", "bluetooth"},
                             {"autoPrint", autoPrint.toStdString()},
                             {"copies", 2}});
        PaymentSheet *sheet = milkInCart(f);
        if (device)
            f.state()->checkout()->setDevice(
                BluetoothPrinterDevice{QStringLiteral("Counter BT"), QStringLiteral("AA:BB:CC:00:11:22")});
        PosFixture::type(sheet->cashField(), QStringLiteral("60"));
        SnackLog snacks;
        QSignalSpy previews(f.screen.data(), &PosScreen::previewOpened);
        QSignalSpy saved(f.screen.data(), &PosScreen::saved);
        PosFixture::click(sheet->saveButton());
        QTRY_COMPARE(saved.count(), 1);
        QTRY_COMPARE(previews.count(), preview ? 1 : 0);
        QVERIFY(waitForClientIdle());
        QCOMPARE(previews.count(), preview ? 1 : 0);
        QCOMPARE(snacks.texts, snack.isEmpty() ? QStringList() : QStringList{snack});
        QCOMPARE(f.fake.pdfPrint->jobs.size(), pdfJobs);
        if (pdfJobs)
            QCOMPARE(f.fake.pdfPrint->jobs.at(0).name, QStringLiteral("Bill-S-101"));
        QCOMPARE(f.fake.bluetooth->writes.size(), bluetoothWrites);
        if (bluetoothWrites)
            QCOMPARE(f.fake.bluetooth->connectRequests.value(0), QStringLiteral("AA:BB:CC:00:11:22"));
    }

    // A stored bill is never stored twice: a failed print still resets the form and says so, and
    // the preview offers a reprint. A printer that refuses the connection or hangs up mid-job
    // counts as a failure.
    void printFailureAfterAStoredBill_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("failure");
        QTest::newRow("refused") << "refused" << QString();
        QTest::newRow("hangs up mid-job") << "resets"
                                          << "The printer closed the connection.";
    }
    void printFailureAfterAStoredBill()
    {
        QFETCH(QString, printer);
        QFETCH(QString, failure);
        PosFixture f;
        FakePrinter device;
        if (printer == u"resets")
            device.resetAfter(64);
        const quint16 port = printer == u"refused" ? closedPort() : device.port();
        f.server.onJson("GET", printerPath, networkPrinter(port, "printAfterSale", 1));
        PaymentSheet *sheet = milkInCart(f);
        PosFixture::type(sheet->cashField(), QStringLiteral("60"));
        SnackLog snacks;
        QSignalSpy previews(f.screen.data(), &PosScreen::previewOpened);
        PosFixture::click(sheet->saveButton());
        // The preview opens last, once the print has failed and said so.
        QTRY_COMPARE(previews.count(), 1);
        QCOMPARE(snacks.texts.size(), 1);
        const QString snack = snacks.texts.first();
        QVERIFY2(snack.startsWith(QStringLiteral("Saved S-101. Print failed: ")), qPrintable(snack));
        if (!failure.isEmpty())
            QCOMPARE(snack, QStringLiteral("Saved S-101. Print failed: ") + failure);
        QVERIFY(!snack.contains(QStringLiteral("Exception: ")));
        QVERIFY(f.state()->cart().isEmpty());
        QVERIFY(!f.screen->paymentSheet());
        QVERIFY(!f.screen->processButton()->isEnabled()); // nothing left to store again
        QCOMPARE(f.server.countTo(salesPath), 1);
        QTRY_VERIFY(preview(f)); // the preview still offers a reprint
    }

    // Heading lines edited through the screen's settings action print on the very next bill,
    // without opening the billing screen afresh.
    void savedBranchHeadingsPrintAtOnce()
    {
        PosFixture f;
        FakePrinter printer;
        f.server.onJson("GET", printerPath, networkPrinter(printer.port(), "printAfterSale", 1));
        Json branch{{"id", 2}, {"companyId", 3}, {"branchName", "Main Road"}, {"billHeading1", "Old Heading Line"}};
        f.server.onJson("GET", "/api/pos/branches", Json::array({branch}));
        branch["billHeading1"] = "New Heading Line";
        f.server.onJson("PUT", "/api/pos/branches/2", branch);

        // The application's own session, which a saved branch updates.
        BrookQValeAppState app(*f.store, f.fake.platform());
        Session signedIn = session(QStringLiteral("Admin")); // only administrators edit branches
        signedIn.billHeading1 = QStringLiteral("Old Heading Line");
        SessionBranchAccess main;
        main.branchId = 2;
        main.branchName = QStringLiteral("Main Road");
        main.billHeading1 = signedIn.billHeading1;
        main.isCurrent = true;
        signedIn.branches = {main};
        syncWait(app.saveSession(signedIn, f.server.baseUrl()));
        f.onBranchSaved = [&app](const BranchSettings &b) { app.applyBranchSettings(b); };
        f.currentSession = [&app] { return app.session(); };

        PosScreen *s = f.openReady({}, signedIn);
        PosFixture::click(s->findChild<QToolButton *>(QStringLiteral("POS Settings")));
        PosSettingsScreen *hub = nullptr;
        QTRY_VERIFY((hub = qobject_cast<PosSettingsScreen *>(f.router.currentPage())));
        TapFrame *tile = nullptr;
        for (auto *t : hub->findChildren<TapFrame *>(QStringLiteral("Branch Settings")))
            tile = t->isTappable() ? t : tile;
        PosFixture::click(tile);
        BranchSettingsScreen *branches = nullptr;
        QTRY_VERIFY((branches = qobject_cast<BranchSettingsScreen *>(f.router.currentPage())));
        QTRY_VERIFY(!branches->state()->isLoading());
        PosFixture::click(branches->findChild<QPushButton *>(QStringLiteral("Edit")));
        BranchEditScreen *editor = nullptr;
        QTRY_VERIFY((editor = qobject_cast<BranchEditScreen *>(f.router.currentPage())));
        PosFixture::type(qobject_cast<QLineEdit *>(editor->input(QStringLiteral("billHeading1"))),
                         QStringLiteral("New Heading Line"));
        PosFixture::click(editor->saveButton());
        QTRY_COMPARE(f.snackText(), QStringLiteral("Branch saved. Current print session refreshed."));
        QTRY_COMPARE(app.session()->billHeading1, QStringLiteral("New Heading Line"));
        while (f.router.currentPage() != s)
            f.router.pop();

        f.search();
        f.tapProduct(11);
        PaymentSheet *sheet = f.openPayment();
        PosFixture::type(sheet->cashField(), QStringLiteral("60"));
        PosFixture::click(sheet->saveButton());
        QVERIFY(printer.waitForClosed(1));
        QVERIFY(printer.received().contains("New Heading Line"));
        QVERIFY(!printer.received().contains("Old Heading Line"));
        QTRY_VERIFY(preview(f));
        QCOMPARE(preview(f)->state()->bill().session.billHeading1, QStringLiteral("New Heading Line"));
    }

    // ---- a whole sale, clicked through ----

    void fullSaleByClicking()
    {
        PosFixture f;
        FakePrinter printer;
        f.server.onJson("GET", printerPath, networkPrinter(printer.port(), "printAfterSale", 1));
        f.server.onHandler("GET", productsPath, [](const StubRequest &r) {
            if (r.query.contains(QStringLiteral("term=8901001")))
                return jsonReply(Json::array({milk()}));
            return jsonReply(Json::array({milk(), soap(), biscuitBox()}));
        });
        PosScreen *s = f.openReady();
        // A scanner types the code and Enter.
        f.products()->searchField()->setFocus();
        QTest::keyClicks(f.products()->searchField(), QStringLiteral("8901001"));
        QTest::keyClick(f.products()->searchField(), Qt::Key_Return);
        QTRY_COMPARE(f.products()->model()->rowCount(), 1);
        f.tapProduct(11);
        f.tapProduct(11);
        QCOMPARE(s->findChild<QLabel *>(QStringLiteral("bottomTotal"))->text(), QStringLiteral("₹120.00"));
        PaymentSheet *sheet = f.openPayment();
        QVERIFY(sheet);
        QTest::keyClicks(sheet->cashField(), QStringLiteral("200"));
        QCOMPARE(sheet->changeLabel()->text(), QStringLiteral("₹80.00"));
        PosFixture::click(sheet->saveButton());
        QVERIFY(f.server.waitForRequests(salesPath));
        const Json body = FakePosServer::bodyJson(f.server.lastTo(salesPath));
        QCOMPARE(body["items"][0]["displayQuantity"].get<double>(), 2.0);
        QCOMPARE(body["cashAmount"].get<double>(), 200.0);
        QVERIFY(printer.waitForClosed(1));
        QVERIFY(printer.received().contains("Milk 1L"));
        QTRY_VERIFY(preview(f));
        QCOMPARE(preview(f)->state()->bill().grandTotal, 60.0); // the server's total
        QCOMPARE(preview(f)->state()->bill().items.size(), 1);
        // Back on the billing screen, ready for the next bill.
        f.router.pop();
        QCOMPARE(f.router.currentPage(), s);
        QVERIFY(s->state()->cart().isEmpty());
        QCOMPARE(f.cart()->emptyLabel()->text(), QStringLiteral("Cart is empty"));
    }

    // ---- the counter's keyboard ----

    // A cash sale by keys alone, from the search to the next bill's search: a scan, Down and
    // Enter to add the row, + for a second piece, F12 to the payment, the cash, F12 to save and
    // print, Escape from the bill preview.
    void cashSaleByKeysAlone()
    {
        PosFixture f(1366);
        f.router.resize(1366, 768);
        PosScreen *s = f.openReady();
        QVERIFY(f.products()->searchField()->hasFocus());
        PosFixture::scan(QStringLiteral("8901001"));
        QVERIFY(f.server.waitForRequests(productsPath, 2));
        QTRY_VERIFY(!f.state()->searching() && f.products()->list()->isVisible());
        PosFixture::keyAtFocus(Qt::Key_Down);
        PosFixture::keyAtFocus(Qt::Key_Return);
        PosFixture::keyAtFocus(Qt::Key_Plus);
        PosFixture::keyAtFocus(Qt::Key_F12);
        PaymentSheet *sheet = s->paymentSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->cashField()->hasFocus());
        PosFixture::keysAtFocus(QStringLiteral("120"));
        PosFixture::keyAtFocus(Qt::Key_F12);
        QVERIFY(f.server.waitForRequests(salesPath));
        QCOMPARE(f.server.countTo(salesPath), 1);
        QCOMPARE(
            f.server.lastTo(salesPath).body,
            kSaleHead
                + R"("customerId":1,"priceListId":1,"billDate":null,"narration":null,"discount":null,)"
                  R"("paidAmount":120.0,"cashAmount":120.0,"onlineAmount":null,"bankId":null,)"
                  R"("voucherType":"sale","referenceSaleId":null,)"
                + kNoWalkIn
                + R"("items":[{"productId":11,"rate":60.0,"quantity":2.0,"displayQuantity":2.0,"useSubUnit":false,"discountPercent":0.0,"gstRate":0.0}]})");
        QTRY_VERIFY(preview(f));
        PosFixture::keyAtFocus(Qt::Key_Escape);
        QTRY_COMPARE(f.router.currentPage(), s);
        QTRY_VERIFY(f.products()->searchField()->hasFocus());
        QCOMPARE(f.products()->searchField()->text(), QString());
        QVERIFY(s->state()->cart().isEmpty());
        // Enter there searches: it does not leave billing.
        PosFixture::keyAtFocus(Qt::Key_Return);
        QCOMPARE(f.router.currentPage(), s);
        QCOMPARE(f.backs, 0);
    }

    // Without a preview the focus goes straight to the search, however the save was pressed
    // (Ctrl+Enter saves as F12 does).
    void afterASaveTheSearchHasTheFocus_data()
    {
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("save button") << false;
        QTest::newRow("Ctrl+Enter") << true;
    }
    void afterASaveTheSearchHasTheFocus()
    {
        QFETCH(bool, byKeys);
        PosFixture f;
        f.server.onJson("GET", printerPath, Json{{"printMode", "pdf"}, {"autoPrint", "off"}});
        PaymentSheet *sheet = milkInCart(f);
        PosFixture::keysAtFocus(QStringLiteral("60"));
        if (byKeys)
            PosFixture::keyAtFocus(Qt::Key_Return, Qt::ControlModifier);
        else
            PosFixture::click(sheet->saveButton());
        QVERIFY(f.server.waitForRequests(salesPath));
        QTRY_VERIFY(!f.screen->paymentSheet());
        QTRY_VERIFY(f.products()->searchField()->hasFocus());
        // The printer settings were read (nothing to print, no preview) and the focus stayed.
        QTRY_COMPARE(f.server.countTo(printerPath, "GET"), 2);
        QVERIFY(waitForClientIdle());
        QVERIFY(f.products()->searchField()->hasFocus());
        QVERIFY(!preview(f));
    }

    // At 768 pixels the fields scroll above the footer; the sheet opens at its top (title,
    // discount) with the auto-filled cash in sight and the focus on the save, which the footer
    // keeps in sight.
    void paymentSheetOpensAtItsTop()
    {
        PosFixture f(1366);
        PaymentSheet *sheet = paymentWithEveryField(f, 768, true);
        QVERIFY(sheet);
        auto *scroll = qobject_cast<QScrollArea *>(sheet->parentWidget()->parentWidget());
        QVERIFY(scroll);
        QVERIFY(waitForClientIdle());
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);
        QVERIFY(!sheet->titleLabel()->visibleRegion().isEmpty());
        QVERIFY(!sheet->percentChip()->visibleRegion().isEmpty());
        QVERIFY(sheet->saveButton()->hasFocus());
        QVERIFY(!sheet->saveButton()->visibleRegion().isEmpty());
        QVERIFY(!sheet->cashField()->visibleRegion().isEmpty());
        QCOMPARE(sheet->saveButton()->toolTip(), QStringLiteral("Save & Print (F12)"));
        QCOMPARE(f.screen->processButton()->toolTip(), QStringLiteral("Take the payment (F12)"));
    }

    // However short the window, the total, the change or due, a refused save's message and the
    // save stay in sight below the fields, which scroll; Ctrl+Enter saves from the footer too.
    // The bank the message asks for comes into view, with the focus.
    void footerStaysInSight_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("700") << 700;
        QTest::newRow("768") << 768;
        QTest::newRow("1080") << 1080;
    }
    void footerStaysInSight()
    {
        QFETCH(int, height);
        PosFixture f(1366);
        PaymentSheet *sheet = paymentWithEveryField(f, height, true);
        QVERIFY(sheet);
        QVERIFY(sheet->cashCustomerBox()->isVisible());
        QVERIFY(sheet->printerButton()->isVisible());
        PosFixture::type(sheet->onlineField(), QStringLiteral("50"));
        sheet->saveButton()->setFocus();
        QTest::keyClick(sheet->saveButton(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(sheet->errorBox()->isVisible());
        QCOMPARE(sheet->errorLabel()->text(), QStringLiteral("Select a bank for online payment"));
        QCOMPARE(f.server.countTo(salesPath), 0);
        QVERIFY(waitForClientIdle());
        const QRect window = f.router.window()->rect();
        for (QWidget *w : std::initializer_list<QWidget *>{sheet->grandTotalLabel(), sheet->changeBox()->parentWidget(),
                                                           sheet->errorLabel(), sheet->saveButton()}) {
            const QRect where(w->mapTo(w->window(), QPoint(0, 0)), w->size());
            QVERIFY2(window.contains(where), qPrintable(w->objectName()));
            QVERIFY2(w->visibleRegion().boundingRect() == w->rect(),
                     qPrintable(QStringLiteral("%1 shows %2 of %3 px")
                                    .arg(w->objectName())
                                    .arg(w->visibleRegion().boundingRect().height())
                                    .arg(w->height())));
        }
        QComboBox *bank = sheet->bankBox();
        QTRY_VERIFY(bank->hasFocus());
        QTRY_COMPARE(bank->visibleRegion().boundingRect(), bank->rect());
        QCOMPARE(bank->property("error").toBool(), true);
        // Chosen from there, the bill is saved.
        PosFixture::keyAtFocus(Qt::Key_Down);
        QCOMPARE(f.state()->selectedBank()->id, 4);
        PosFixture::keyAtFocus(Qt::Key_F12);
        QVERIFY(f.server.waitForRequests(salesPath));
    }

    // The counter's keys are written beside the controls they press, in the muted ink; the
    // controls keep their labels as their names.
    void keysAreWrittenBesideTheirControls()
    {
        PosFixture f(1366);
        f.router.resize(1366, 768);
        PosScreen *s = f.openReady();
        f.search();
        f.tapProduct(11);
        auto *processKeys = s->findChild<QLabel *>(QStringLiteral("processButton keys"));
        QVERIFY(processKeys && processKeys->isVisible());
        QCOMPARE(processKeys->text(), QStringLiteral("F12"));
        QCOMPARE(processKeys->property("tone").toString(), QStringLiteral("muted"));
        QCOMPARE(s->processButton()->accessibleName(), QStringLiteral("Process to Sale"));
        PaymentSheet *sheet = f.openPayment();
        QVERIFY(sheet);
        auto *saveKeys = sheet->footer()->findChild<QLabel *>(QStringLiteral("saveButton keys"));
        QVERIFY(saveKeys && saveKeys->isVisible());
        QCOMPARE(saveKeys->text(), QStringLiteral("Ctrl+Enter"));
        QCOMPARE(saveKeys->property("tone").toString(), QStringLiteral("muted"));
        QCOMPARE(sheet->saveButton()->accessibleName(), QStringLiteral("Save & Print"));
    }
};

QTEST_MAIN(TestPosSave)
#include "tst_pos_save.moc"
