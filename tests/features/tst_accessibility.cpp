#include "accessibility_check.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/auth/login_screen.h"
#include "features/bill_preview/bill_preview_screen.h"
#include "features/home/home_screen.h"
#include "features/home_test_support.h"
#include "features/pos/branch_settings_screen.h"
#include "features/pos/pos_settings_screen.h"
#include "features/pos_test_support.h"
#include "features/pos/printer_setup_screen.h"
#include "print_screens_support.h"
#include "receipt_fixtures.h"

#include <QtTest>

// Every built screen as a screen reader or an automated driver sees it: each control can be
// found by its name and pressed, and each text that changes says what it is.
namespace {

BillPreviewArgs billArgs()
{
    const ReceiptBill b = sampleBill();
    BillPreviewArgs a;
    a.session = b.session;
    a.billNo = QStringLiteral("S-101");
    a.billDate = b.billDate;
    a.items = b.items;
    a.grandTotal = 200;
    a.cashPaid = 200;
    a.customerName = QStringLiteral("Asha Traders");
    return a;
}

Json branchJson(qint64 id, const char *name)
{
    return Json{{"id", id}, {"companyId", 3}, {"branchName", name}, {"mobileNo", "98450 00001"},
                {"billHeading1", "Sharma Traders"}, {"saleNumberPre", "S-"}, {"saleNumberShow", 12}};
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

    FakePlatform m_platform;

private slots:
    void init() { printtest::freshPrefs(); }

    void signIn()
    {
        FakePosServer server;
        LoginScreen screen(server.baseUrl(), [](Session, QString) -> QCoro::Task<> { co_return; },
                           std::make_shared<FakeUrlLauncher>());
        screen.resize(1000, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY_ACCESSIBLE(&screen);
    }

    void home_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("desktop") << 1200;
        QTest::newRow("narrow") << 480;
    }
    void home()
    {
        QFETCH(int, width);
        FakePosServer server;
        server.onJson("GET", "/api/pos/dashboard", Json{{"todayTotal", 1200.0}, {"todayCount", 3}});
        server.onJson("GET", "/api/pos/pending-reset-count", Json{{"count", 2}});
        RecordingHomeCallbacks rec;
        MemoryPreferenceStore store;
        HomeScreen screen(PosApi(server.baseUrl()), homeTestSession({}, QStringLiteral("Admin")), rec.callbacks(),
                          m_platform.platform(), nullptr, &store);
        screen.resize(width, 900);
        screen.show();
        QTRY_VERIFY(!screen.state()->isLoading());
        QVERIFY_ACCESSIBLE(&screen);
    }

    void billingWithPaymentSheet()
    {
        postest::PosFixture f;
        f.openReady();
        f.search();
        f.tapProduct(11);
        QTRY_COMPARE(f.state()->cart().size(), 1);
        QVERIFY_ACCESSIBLE(f.screen);
        PaymentSheet *sheet = f.openPayment();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        QVERIFY_ACCESSIBLE(f.screen);
    }

    void billPreview_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("thermal") << int(PrintMode::bluetooth);
        QTest::newRow("pdf") << int(PrintMode::pdf);
    }
    void billPreview()
    {
        QFETCH(int, mode);
        printtest::savePrinter(PrintMode(mode) == PrintMode::pdf ? PaperSize::a4 : PaperSize::mm80, PrintMode(mode));
        printtest::PageHost host;
        auto *screen = host.push(new BillPreviewScreen(billArgs(), m_platform.platform()));
        QTRY_VERIFY(screen->thermalPreview() || screen->pdfView());
        QVERIFY_ACCESSIBLE(screen);
    }

    void posSettings()
    {
        FakePosServer server;
        printtest::PageHost host;
        auto *screen = host.push(new PosSettingsScreen(PosApi(server.baseUrl()), 3, postest::session(), {},
                                                       m_platform.platform()));
        QVERIFY_ACCESSIBLE(screen);
    }

    void printerSetup()
    {
        FakePosServer server;
        server.onJson("GET", "/api/pos/printer-settings", Json::object());
        printtest::PageHost host;
        auto *screen = host.push(new PrinterSettingsScreen(PosApi(server.baseUrl()), 1, m_platform.platform()));
        QTRY_VERIFY(screen->state()->isLoaded());
        QVERIFY_ACCESSIBLE(screen);
    }

    void branchSettings()
    {
        FakePosServer server;
        server.onJson("GET", "/api/pos/branches", Json::array({branchJson(1, "Main"), branchJson(2, "North")}));
        server.onJson("GET", "/api/pos/lookups", Json{{"customers", Json::array()}, {"banks", Json::array()}});
        printtest::PageHost host;
        auto *screen = host.push(new BranchSettingsScreen(PosApi(server.baseUrl()), postest::session(), {}));
        QTRY_VERIFY(!screen->state()->isLoading());
        QVERIFY_ACCESSIBLE(screen);
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
