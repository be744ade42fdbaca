#pragma once

// A billing screen on a router window with the fake server, fake printers and an in-memory
// preference store, plus the products and lookups the billing tests share.

#include "nav/router.h"
#include "core/platform/preference_store.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/pos/cart_pane.h"
#include "features/pos/payment_sheet.h"
#include "features/pos/pos_screen.h"
#include "features/pos/product_search_pane.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/snack_bar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace postest {

inline const QString lookupsPath = QStringLiteral("/api/pos/lookups");
inline const QString productsPath = QStringLiteral("/api/pos/products");
inline const QString posSettingsPath = QStringLiteral("/api/pos/pos-settings");
inline const QString printerPath = QStringLiteral("/api/pos/printer-settings");
inline const QString salesPath = QStringLiteral("/api/pos/sales");

inline Session session(const QString &role = QStringLiteral("admin"), const QStringList &permissions = {})
{
    Session s;
    s.userId = QStringLiteral("u-1");
    s.userName = QStringLiteral("Asha");
    s.companyId = 3;
    s.companyName = QStringLiteral("Brook Mart");
    s.companyGst = QStringLiteral("29ABCDE1234F1Z5");
    s.branchId = 2;
    s.branchName = QStringLiteral("Main Road");
    s.branchPhone = QStringLiteral("080-4000");
    s.role = role;
    s.permissions = permissions;
    return s;
}

inline Json product(qint64 id, const char *name, double rate, double gst, double stock, const char *unit,
                    const char *subUnit = "", double qtyPerUnit = 0, const char *barcode = "")
{
    return Json{{"id", id},
                {"name", name},
                {"barcode", barcode},
                {"rate", rate},
                {"gstRate", gst},
                {"hsn", "1905"},
                {"stock", stock},
                {"unit", unit},
                {"purchaseRate", rate * 0.8},
                {"subUnit", subUnit},
                {"qtyPerUnit", qtyPerUnit}};
}

inline Json milk()
{
    return product(11, "Milk 1L", 60, 0, 20, "PCS", "", 0, "8901001");
}
inline Json soap()
{
    return product(12, "Soap Bar", 118, 18, 0, "PCS");
}
inline Json biscuitBox()
{
    return product(13, "Biscuit Box", 120, 18, 5, "BOX", "PCS", 12);
}

inline Json lookups()
{
    return Json{{"customers",
                 Json::array({Json{{"id", 1}, {"name", "Cash"}},
                              Json{{"id", 7}, {"name", "Ravi Traders"}, {"mobile", "9876500000"}}})},
                {"priceLists",
                 Json::array({Json{{"id", 1}, {"name", "Retail"}}, Json{{"id", 2}, {"name", "Wholesale"}}})},
                {"units", Json::array({Json{{"id", 1}, {"name", "PCS"}}})},
                {"groups", Json::array()},
                {"banks", Json::array({Json{{"id", 4}, {"name", "HDFC Current"}}})}};
}

// The stored-settings object as the server keeps it: field flags and the extra settings.
inline Json posSettings(const QStringList &fields, bool autoFillCash = false, bool cashDetails = false,
                        std::optional<qint64> defaultCustomer = std::nullopt)
{
    Json j = Json::object();
    for (const QString &f : fields)
        j[f.toStdString()] = true;
    j["auto_fill_cash"] = autoFillCash;
    j["cash_customer_details"] = cashDetails;
    j["default_customer_id"] = defaultCustomer ? Json(QString::number(*defaultCustomer).toStdString()) : Json(nullptr);
    return j;
}

inline Json saleReply(const char *billNo = "S-101", double total = 60)
{
    return Json{{"saleId", 501}, {"billNo", billNo}, {"grandTotal", total}, {"billDate", "2025-03-05T14:07:09"}};
}

struct PosFixture
{
    FakePosServer server;
    FakePlatform fake;
    std::shared_ptr<MemoryPreferenceStore> store = std::make_shared<MemoryPreferenceStore>();
    Router router;
    QPointer<PosScreen> screen;
    int logouts = 0;
    // What a sign-out does besides being counted; nothing unless a test says (leaveOnSignOut).
    std::function<void()> onLogout;
    int backs = 0;
    // What the application would hand the screen: its saved-branch callback and its live session.
    PosScreen::BranchSettingsSaved onBranchSaved;
    std::function<std::optional<Session>()> currentSession;

    explicit PosFixture(int width = 1200)
    {
        PreferenceStore::setInstance(store);
        PosApi::setAccessToken(QStringLiteral("token"));
        server.onJson("GET", lookupsPath, lookups());
        server.onJson("GET", posSettingsPath, posSettings({"discount", "pricelist", "date", "reference"}));
        server.onJson("POST", posSettingsPath, Json::object());
        server.onJson("GET", printerPath, Json::object());
        server.onJson("POST", printerPath, Json::object());
        server.onJson("GET", productsPath, Json::array({milk(), soap(), biscuitBox()}));
        server.onJson("POST", salesPath, saleReply());
        router.resize(width, 820);
        router.show();
    }
    ~PosFixture()
    {
        if (SnackBar *bar = SnackBar::current(&router))
            bar->dismiss();
        PreferenceStore::setInstance(std::make_shared<MemoryPreferenceStore>());
    }

    PosScreen *open(routeargs::PosArgs args = {}, Session s = session())
    {
        auto *page = new PosScreen(
            PosApi(server.baseUrl()), std::move(s),
            [this] {
                ++logouts;
                if (onLogout)
                    onLogout();
            },
            [this] { ++backs; }, std::move(args), onBranchSaved,
            PosScreenServices{fake.platform(), fake.bluetooth, currentSession});
        screen = page;
        router.pushPage(page);
        return page;
    }
    // Opened, with the lookups applied.
    PosScreen *openReady(routeargs::PosArgs args = {}, Session s = session())
    {
        PosScreen *page = open(std::move(args), std::move(s));
        // The voucher fields and the extra settings load beside the lookups, each ending in
        // settingsChanged; the lookups wait for the extra settings only, so the fields (which
        // decide what the cart and the payment sheet show) are waited for here.
        QSignalSpy settingsLoaded(page->state(), &PosScreenState::settingsChanged);
        [&] {
            QTRY_VERIFY(!page->state()->customers().isEmpty());
            QTRY_VERIFY(settingsLoaded.size() >= 2);
            // A new voucher's search field takes the focus, which lists the products.
            if (page->state()->isNewVoucher())
                QTRY_VERIFY(server.countTo(productsPath) >= 1 && !page->state()->searching());
        }();
        return page;
    }

    // A sign-out as the application's: once the stored session is removed (from the event loop),
    // the router replaces every page with the sign-in page ("signInPage").
    void leaveOnSignOut()
    {
        router.addRoute(QStringLiteral("/login"), [](const RouteMatch &) -> QWidget * {
            auto *page = new QLabel(QStringLiteral("Sign in"));
            page->setObjectName(QStringLiteral("signInPage"));
            return page;
        });
        onLogout = [this] {
            QMetaObject::invokeMethod(
                &router, [this] { router.go(QStringLiteral("/login")); }, Qt::QueuedConnection);
        };
    }
    bool onSignInPage() const { return router.currentPage() && router.currentPage()->objectName() == u"signInPage"; }

    PosScreenState *state() const { return screen->state(); }
    ProductSearchPane *products() const { return screen->productPane(); }
    CartPane *cart() const { return screen->cartPane(); }

    // Fills the product list as a search would.
    void search(const QString &text = QString())
    {
        products()->searchField()->setFocus();
        QTest::keyClicks(products()->searchField(), text);
        QTest::keyClick(products()->searchField(), Qt::Key_Return);
        QTRY_VERIFY(!state()->products().isEmpty() && !state()->searching());
    }
    int rowOf(qint64 productId) const
    {
        const QList<PosProduct> &list = state()->products();
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i).id == productId)
                return i;
        }
        return -1;
    }
    QRect rowRect(qint64 productId) const
    {
        QListView *list = products()->list();
        return list->visualRect(products()->model()->index(rowOf(productId)));
    }
    // A tap on a product row (in its middle, away from the trailing control).
    void tapProduct(qint64 productId)
    {
        const QRect r = rowRect(productId);
        QTest::mouseClick(products()->list()->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 80, r.center().y()));
    }
    static void click(QWidget *w)
    {
        QVERIFY2(w, "widget not found");
        QVERIFY2(w->isVisible(), qPrintable(QStringLiteral("not visible: ") + w->objectName()));
        QVERIFY2(w->isEnabled(), qPrintable(QStringLiteral("not enabled: ") + w->objectName()));
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // A tap on a tile of the open unit picker.
    void pickUnit(const QString &unit)
    {
        BottomSheet *sheet = BottomSheet::current(&router);
        QVERIFY(sheet);
        auto *tile = sheet->content()->findChild<QPushButton *>(unit);
        click(tile);
    }
    PaymentSheet *openPayment()
    {
        click(screen->processButton());
        PaymentSheet *sheet = screen->paymentSheet();
        return sheet;
    }
    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    // Keys as a scanner or the keyboard sends them: each to whatever holds the focus then.
    static void keysAtFocus(const QString &text)
    {
        for (const QChar c : text) {
            QWidget *w = QApplication::focusWidget();
            QVERIFY2(w, "nothing has the focus");
            QTest::keyClick(w, c.toLatin1());
        }
    }
    static void keyAtFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *w = QApplication::focusWidget();
        QVERIFY2(w, "nothing has the focus");
        QTest::keyClick(w, key, modifiers);
    }
    // A key held down: its press, the repeats the keyboard sends while it is held, its release.
    static void holdKey(QWidget *w, char c, int repeats)
    {
        QTest::keyPress(w, c);
        for (int i = 0; i < repeats; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, QChar::fromLatin1(c).toUpper().unicode(), Qt::NoModifier,
                             QString(QChar::fromLatin1(c)), true);
            QApplication::sendEvent(w, &repeat);
        }
        QTest::keyRelease(w, c);
    }
    // A figure entered as a clipboard or a person does: "paste" puts it in one edit over what the
    // field holds, "keys" types it key by key over the selection, "hold" holds its one key down for
    // 16 repeats (after a 1 when the key is 0, so that the zeros count).
    static void enterFigure(QLineEdit *field, const QString &how, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        if (how == u"paste") {
            field->insert(text);
        } else if (how == u"hold") {
            const char key = text.front().toLatin1();
            if (key == '0')
                QTest::keyClick(field, '1');
            holdKey(field, key, 16);
        } else {
            QTest::keyClicks(field, text);
        }
    }
    // A scan: the code's digits, then Enter.
    static void scan(const QString &code)
    {
        keysAtFocus(code);
        keyAtFocus(Qt::Key_Return);
    }
    QString snackText() const
    {
        SnackBar *bar = SnackBar::current(const_cast<Router *>(&router));
        return bar ? bar->text() : QString();
    }
};

} // namespace postest
