#include "core/platform/preference_store.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/accounting/accounting_reports_screen.h"
#include "features/finance/cash_bank_book_screen.h"
#include "features/gst_report/gst_report_screen.h"
#include "features/sale_report/sale_report_screen.h"
#include "pos_test_support.h"
#include "report_fixtures.h"
#include "shared/widgets/snack_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// A reply that is not what a screen's load expects (a proxy's page, a reply cut short, a number
// sent as text), read as the user reads it: the texts the screen shows once the load has failed.
// Each is in the client's own words; no screen shows the kind of the failure ("FormatException",
// "TypeError") in front of them.

namespace {

const QDateTime kNow(QDate(2025, 4, 17), QTime(10, 30));

// Every text shown on the page: its visible labels and the snack bar over it.
QStringList shownTexts(QWidget *page)
{
    QStringList out;
    for (const QLabel *label : page->findChildren<QLabel *>()) {
        if (label->isVisibleTo(page) && !label->text().isEmpty())
            out << label->text();
    }
    if (const SnackBar *bar = SnackBar::current(page))
        out << bar->text();
    return out;
}

// One of the screens whose loads the table feeds, opened against the server and left once its
// load has failed; gives what it shows.
using Screen = std::function<QStringList(FakePosServer &)>;

QStringList cashBankBook(FakePosServer &server)
{
    FakePlatform fakes;
    MemoryPreferenceStore store;
    CashBankBookScreen screen(
        PosApi(server.baseUrl()), reportfixtures::books(), std::nullopt, fakes.platform(), [] { return kNow; }, &store);
    screen.resize(900, 900);
    screen.show();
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
    f.server.on("GET", postest::productsPath, reply);
    QLineEdit *field = f.products()->searchField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("rice"));
    QTest::keyClick(field, Qt::Key_Return);
    [&] { QTRY_VERIFY(f.state()->searchError() && !f.state()->searching()); }();
    return shownTexts(f.screen);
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
        for (const char *screen :
             {"cash/bank book", "accounting overview", "GST report", "sale report", "product search"}) {
            const bool search = QByteArray(screen) == "product search";
            const QString prefix = search ? QStringLiteral("Search failed: ") : QString();
            QTest::addRow("%s: proxy page", screen)
                << screen << 502 << QByteArray("text/html") << page << prefix + notJson;
            QTest::addRow("%s: page with success", screen) << screen << 200 << QByteArray() << page << prefix + notJson;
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
        QVERIFY2(texts.contains(shown), qPrintable(texts.join(u" | ")));
        for (const QString &text : std::as_const(texts)) {
            QVERIFY2(!text.contains(u"Exception") && !text.contains(u"TypeError"), qPrintable(text));
        }
    }
};

QTEST_MAIN(TestMalformedReplies)
#include "tst_malformed_replies.moc"
