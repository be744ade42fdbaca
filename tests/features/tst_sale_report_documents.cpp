/*
 * Tests the sale report's export documents and the sheets that hand them on, using a fake POS
 * server and fake platform services. Helpers in the anonymous namespace build vouchers and a
 * snapshot in memory for the document tests. Other helpers turn vouchers into the JSON the fake
 * server returns for the screen tests. The document tests build SaleReportDocuments from a
 * SaleReportSnapshot, compare the CSV bytes with golden files and look for expected lines in the
 * PDF text, read back as pdftotext layout lines. The screen tests drive a SaleReportScreen through
 * its export menus and bottom sheets, then check what reaches the fake share, print and link
 * services and the snack bar. Several tests replace the state's document builder to count, record
 * or fail builds.
 */
#include "client_idle.h"
#include "accessibility_check.h"
#include "core/base/app_error.h"
#include "core/base/money.h"
#include "core/reports/report_text.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/sale_report/sale_report_documents.h"
#include "features/sale_report/sale_report_screen.h"
#include "features/sale_report/sale_report_sheets.h"
#include "pdf_text.h"
#include "saved_notice_check.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_sheet.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/snack_bar.h"
#include "theme_checks.h"

#include <QAccessible>
#include <QAction>
#include <QCoroTask>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// The period every document is built over. documentNames shows it printed with slashes in document
// names and with dashes in file names.
const QDate kFrom(2025, 4, 1);
const QDate kTo(2025, 4, 30);
// 30 April 2025, 18:30: "This Month" runs from 1 April to 30 April.
const QDateTime kNow(QDate(2025, 4, 30), QTime(18, 30));
// The report endpoint every fake server here answers. The screen and the exports both page through
// it with a page query item.
const QString kReport = QStringLiteral("/api/pos/sales/report");

SaleReportLineItem line(const QString &name, const QString &hsn, const QString &unit, double qty, double rate)
{
    SaleReportLineItem l;
    l.productName = name;
    l.hsn = hsn;
    l.unit = unit;
    l.quantity = qty;
    l.rate = rate;
    l.taxable = qty * rate;
    l.gstRate = 18;
    l.cgstRate = 9;
    l.cgstAmount = 9;
    l.sgstRate = 9;
    l.sgstAmount = 9;
    l.total = 118;
    return l;
}

// The fixture's sale has an amount of 236 with 36 still owed, so the summary shows 200.00 paid.
// Its party name carries a comma, double quotes and an ampersand, and its second item name carries
// a comma, so the default data already exercises CSV quoting and PDF text.
SaleReportItem saleS101()
{
    SaleReportItem r;
    r.saleId = 101;
    r.billNo = QStringLiteral("S-101");
    r.date = DateTime(QDateTime(QDate(2025, 4, 5), QTime(11, 20)));
    r.customerName = QStringLiteral("Rao, \"Anand\" & Sons");
    r.customerPhone = QStringLiteral("9845012345");
    r.customerAddress = QStringLiteral("12 MG Road, Bengaluru");
    r.customerGst = QStringLiteral("29AAACR5055K1Z5");
    r.voucherType = QStringLiteral("sale");
    r.taxable = 200;
    r.cgstAmount = 18;
    r.sgstAmount = 18;
    r.gstTotal = 36;
    r.amount = 236;
    r.balance = 36;
    r.items = {line(QStringLiteral("Tea 250g"), QStringLiteral("0902"), QStringLiteral("PCS"), 2, 50),
               line(QStringLiteral("Biscuits, Marie"), QStringLiteral("1905"), QStringLiteral("PKT"), 4, 25)};
    return r;
}

// A credit note whose amounts are all negative, with no item lines and no contact fields. Beside
// S-101 it brings the totals to 177.00 amount, 27.00 GST and 141.00 paid, and to 150.00 taxable in
// the GST PDF.
SaleReportItem creditNoteCN7()
{
    SaleReportItem r;
    r.saleId = 7;
    r.billNo = QStringLiteral("CN-7");
    r.date = DateTime(QDateTime(QDate(2025, 4, 20), QTime(16, 5)));
    r.customerName = QStringLiteral("Walk-in");
    r.voucherType = QStringLiteral("creditnote");
    r.taxable = -50;
    r.cgstAmount = -4.5;
    r.sgstAmount = -4.5;
    r.gstTotal = -9;
    r.amount = -59;
    r.balance = 0;
    return r;
}

// Two rows are loaded while the header totals claim 40 bills and hasMore is set. Both PDFs
// therefore print a note that they show 2 of 40 bills, and their boxes show these totals rather
// than sums of the rows. now is set here so the Generated line is fixed.
SaleReportSnapshot fixture()
{
    SaleReportSnapshot s;
    s.rows = {saleS101(), creditNoteCN7()};
    s.from = kFrom;
    s.to = kTo;
    s.totalCount = 40;
    s.totalTaxable = 5000;
    s.totalGst = 900;
    s.totalSale = 5900;
    s.hasMore = true;
    s.companyName = QStringLiteral("Shree Balaji Stores");
    s.companyGst = QStringLiteral("29ABCDE1234F1Z5");
    s.branchName = QStringLiteral("Main Branch");
    s.branchPhone = QStringLiteral("080 2345 6789");
    s.now = kNow;
    return s;
}

// Reads a golden file from the directory named by BROOKQVALE_TEST_DATA. A file that cannot be
// opened yields an empty array, which csvGoldens checks for before comparing.
QByteArray golden(const QString &name)
{
    QFile f(QStringLiteral(BROOKQVALE_TEST_DATA "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The lines of a pdftotext -layout text, each with its runs of blanks folded into one.
QStringList layoutLines(const QByteArray &pdf)
{
    QStringList out;
    for (const QString &l : pdfText(pdf).split(u'\n'))
        out << l.simplified();
    return out;
}

// True when any line contains the fragment as a substring, so an expected text may be only part of
// a wider layout line.
bool hasLine(const QStringList &lines, const QString &fragment)
{
    for (const QString &l : lines) {
        if (l.contains(fragment))
            return true;
    }
    return false;
}

// Mirrors SaleReportLineItem in the JSON shape the fake server returns, including the discount and
// IGST fields that line() leaves at their defaults.
Json lineJson(const SaleReportLineItem &l)
{
    return Json{{"productName", l.productName.toStdString()},
                {"hsn", l.hsn.toStdString()},
                {"unit", l.unit.toStdString()},
                {"quantity", l.quantity},
                {"rate", l.rate},
                {"discountPercent", l.discountPercent},
                {"taxable", l.taxable},
                {"gstRate", l.gstRate},
                {"cgstRate", l.cgstRate},
                {"cgstAmount", l.cgstAmount},
                {"sgstRate", l.sgstRate},
                {"sgstAmount", l.sgstAmount},
                {"igstRate", l.igstRate},
                {"igstAmount", l.igstAmount},
                {"total", l.total}};
}

// The voucher in the server's JSON shape: the date goes out as an ISO string and the item lines as
// an array built by lineJson.
Json voucherJson(const SaleReportItem &r)
{
    Json items = Json::array();
    for (const SaleReportLineItem &l : r.items)
        items.push_back(lineJson(l));
    return Json{{"saleId", r.saleId},
                {"billNo", r.billNo.toStdString()},
                {"date", r.date.value().toString(Qt::ISODate).toStdString()},
                {"customerName", r.customerName.toStdString()},
                {"customerPhone", r.customerPhone.toStdString()},
                {"customerAddress", r.customerAddress.toStdString()},
                {"customerGst", r.customerGst.toStdString()},
                {"taxable", r.taxable},
                {"cgstAmount", r.cgstAmount},
                {"sgstAmount", r.sgstAmount},
                {"igstAmount", r.igstAmount},
                {"gstTotal", r.gstTotal},
                {"amount", r.amount},
                {"balance", r.balance},
                {"voucherType", r.voucherType.toStdString()},
                {"items", items}};
}

// The session handed to the screen carries the same company and branch details as the snapshot
// fixture. PDFs built through the screen therefore carry the same header as those built directly.
Session fixtureSession()
{
    Session s;
    s.companyId = 5;
    s.branchId = 2;
    s.companyName = QStringLiteral("Shree Balaji Stores");
    s.companyGst = QStringLiteral("29ABCDE1234F1Z5");
    s.branchName = QStringLiteral("Main Branch");
    s.branchPhone = QStringLiteral("080 2345 6789");
    s.accessToken = QStringLiteral("token");
    return s;
}

// Voucher n (from 1) of a paged period: amounts in quarter rupees, so that any sum is exact.
SaleReportItem periodVoucher(int n)
{
    SaleReportItem r = saleS101();
    r.saleId = 1000 + n;
    r.billNo = QStringLiteral("P-%1").arg(n);
    // Steps of 12.25 and 1.25 keep every amount a multiple of a quarter, which a double holds
    // exactly. Voucher 3, for example, has taxable 1036.75, CGST and SGST of 93.75 each, GST
    // 187.50 and amount 1224.25, and like every third voucher it has 50.50 owed.
    r.taxable = 1000 + n * 12.25;
    r.cgstAmount = r.sgstAmount = 90 + n * 1.25;
    r.gstTotal = r.cgstAmount + r.sgstAmount;
    r.amount = r.taxable + r.gstTotal;
    r.balance = n % 3 == 0 ? 50.5 : 0;
    return r;
}

// A server holding `total` vouchers for the period, 20 a page as the query's page asks, with the
// whole period's totals on every page.
void servePeriod(FakePosServer &server, int total)
{
    // The period's totals are summed once over every voucher and sent on each page, so each reply
    // carries whole-period totals however the rows are paged.
    double taxable = 0, gst = 0, sale = 0;
    for (int n = 1; n <= total; ++n) {
        taxable += periodVoucher(n).taxable;
        gst += periodVoucher(n).gstTotal;
        sale += periodVoucher(n).amount;
    }
    // [=] copies total and the three sums into the handler, so it stays valid after servePeriod
    // returns.
    server.onHandler("GET", kReport, [=](const StubRequest &r) {
        const int page = QUrlQuery(r.query).queryItemValue(QStringLiteral("page")).toInt();
        // Page p holds vouchers (p - 1) × 20 + 1 up to p × 20, clipped at total. With 34, page 1
        // brings 1 to 20 with hasMore true, and page 2 brings 21 to 34 with hasMore false.
        const int last = std::min(total, page * 20);
        Json items = Json::array();
        for (int n = (page - 1) * 20 + 1; n <= last; ++n)
            items.push_back(voucherJson(periodVoucher(n)));
        return jsonReply(Json{{"items", items},
                              {"totalSale", sale},
                              {"totalTaxable", taxable},
                              {"totalGst", gst},
                              {"totalCount", total},
                              {"hasMore", last < total},
                              {"parties", Json::array()}});
    });
}

// A mixed period listed newest first: voucher n is a sale, sale return, purchase or purchase
// return in turn. The screen's page 1 and the export's page 1 see `before` vouchers; then `added`
// more are stored, so every later page starts with vouchers an earlier page brought.
SaleReportItem mixedVoucher(int n)
{
    SaleReportItem r = periodVoucher(n);
    // kinds[n % 4] gives each kind in turn: voucher 4 is a sale, voucher 1 a sale return, voucher
    // 2 a purchase and voucher 3 a purchase return.
    static const char *const kinds[] = {"sale", "salereturn", "purchase", "purchasereturn"};
    r.voucherType = QString::fromLatin1(kinds[n % 4]);
    return r;
}

void serveShiftingPeriod(FakePosServer &server, int before, int added)
{
    // The request count sits behind a shared_ptr, so every copy of the handler lambda advances the
    // same counter.
    auto asked = std::make_shared<int>(0);
    server.onHandler("GET", kReport, [=](const StubRequest &r) {
        // The first two requests, the screen's page 1 and the export's page 1, see before
        // vouchers; every later request sees before + added. With 40 and 3, the export's page 2
        // covers indexes 20 to 39 of 43, which are vouchers 23 down to 4. It repeats vouchers 23,
        // 22 and 21 from page 1, and page 3 brings 3 to 1.
        const int total = ++*asked <= 2 ? before : before + added;
        const int page = QUrlQuery(r.query).queryItemValue(QStringLiteral("page")).toInt();
        const int first = (page - 1) * 20;
        const int last = std::min(total, page * 20);
        Json items = Json::array();
        for (int i = first; i < last; ++i)
            items.push_back(voucherJson(mixedVoucher(total - i)));
        // These totals are fixed and do not match the vouchers. The tests can therefore tell
        // figures taken from the reply apart from figures summed over the printed rows.
        return jsonReply(Json{{"items", items},
                              {"totalSale", 65185.0},
                              {"totalTaxable", 50000.0},
                              {"totalGst", 9000.0},
                              {"totalCount", total},
                              {"hasMore", last < total},
                              {"parties", Json::array()}});
    });
}

// The report screen, by default over the fixture's vouchers (S-101 and CN-7, all there are), with
// the fake services.
struct Screen
{
    // The fakes are declared before the screen, so they are built first and destroyed last, and
    // they outlive the screen that uses them.
    FakePosServer server;
    FakePlatform platform;
    // Held by unique_ptr so leftWhileBuilding can destroy the screen in the middle of a build
    // while the fakes stay alive.
    std::unique_ptr<SaleReportScreen> screen;

    // Without serve, the server answers the report path with one page of S-101 and CN-7,
    // totalCount 2 and hasMore false. With serve, the given function installs its own handlers
    // before the screen exists, so the screen's first load already meets them. The screen gets the
    // fixture session and a clock fixed at kNow, and is shown at 900 × 800.
    explicit Screen(const std::function<void(FakePosServer &)> &serve = {})
    {
        const Json page{{"items", Json::array({voucherJson(saleS101()), voucherJson(creditNoteCN7())})},
                        {"totalSale", 5900.0},
                        {"totalTaxable", 5000.0},
                        {"totalGst", 900.0},
                        {"totalCount", 2},
                        {"hasMore", false},
                        {"parties", Json::array()}};
        if (serve)
            serve(server);
        else
            server.onJson("GET", kReport, page);
        screen = std::make_unique<SaleReportScreen>(PosApi(server.baseUrl()), fixtureSession(), platform.platform(),
                                                    QStringLiteral("Sale Report"), QStringLiteral("all"), OpenSale{},
                                                    OpenGstReport{}, [] { return kNow; });
        screen->resize(900, 800);
        screen->show();
    }
    bool loaded()
    {
        // Waits up to kTestWaitMs for the report to stop loading. Tests QVERIFY the result before
        // touching the menus.
        return QTest::qWaitFor([this] { return !screen->state()->report()->isLoading(); }, kTestWaitMs);
    }

    void trigger(const QString &menu, const QString &value)
    {
        // Finds the menu button by object name and fires its entry for value, such as pdf, csv or
        // ca. The button and the entry must exist under these names.
        screen->findChild<ExportMenuButton *>(menu)->entry(value)->trigger();
    }
    // A PDF is built before its sheet opens.
    ReportSheet *waitSheet() const
    {
        // The caller checks what came: a sheet that never opened is null.
        (void)QTest::qWaitFor([this] { return sheet() != nullptr; }, kTestWaitMs);
        return sheet();
    }
    ReportSheet *sheet() const
    {
        // Only a current bottom sheet whose content is a ReportSheet counts; any other sheet, or
        // none, gives null.
        BottomSheet *s = BottomSheet::current(screen.get());
        return s ? qobject_cast<ReportSheet *>(s->content()) : nullptr;
    }
    QString snack() const
    {
        // Empty when no snack bar shows, so comparing with an empty string checks that no message
        // appeared.
        SnackBar *bar = SnackBar::current(screen.get());
        return bar ? bar->text() : QString();
    }
    bool snackIsError() const
    {
        SnackBar *bar = SnackBar::current(screen.get());
        return bar && bar->style() == SnackBar::Error;
    }
    void pick(const QString &option)
    {
        ReportSheet *s = sheet();
        QVERIFY(s);
        // Option tiles are found by an object name equal to their label. A failed QVERIFY here
        // records the failure and returns from pick alone, not from the calling test.
        auto *tile = s->findChild<QAbstractButton *>(option);
        QVERIFY2(tile, qPrintable(option));
        QTest::mouseClick(tile, Qt::LeftButton);
    }
    ShareWithCaForm *caForm() const
    {
        // Waits for the sheet, because the CA sheet also opens only after its PDF is built, then
        // looks for the form anywhere inside it.
        ReportSheet *s = waitSheet();
        return s ? s->findChild<ShareWithCaForm *>() : nullptr;
    }
};

} // namespace

// Each private slot is one test run by QTEST_MAIN, and a slot with a _data twin runs once per row,
// reading the row through QFETCH. Document tests come first, then tests that drive the screen's
// sheets.
class TestSaleReportDocuments : public QObject
{
    Q_OBJECT

private slots:
    // --- the documents ---

    void csvGoldens()
    {
        // Both CSVs are built from one snapshot and compared byte for byte with golden files. The
        // first check makes a missing golden, which reads as empty, show up as missing rather than
        // as a content mismatch.
        const SaleReportDocuments d(fixture());
        const QByteArray summary = d.summaryCsv().toUtf8();
        const QByteArray gst = d.gstCsv().toUtf8();
        QVERIFY(!golden(QStringLiteral("sale_summary.csv")).isEmpty());
        QCOMPARE(summary, golden(QStringLiteral("sale_summary.csv")));
        QCOMPARE(gst, golden(QStringLiteral("sale_gst_taxation.csv")));
        // The summary's UTF-8 bytes must not open with that three-byte prefix.
        QVERIFY(!summary.startsWith("\xEF\xBB\xBF"));
        // The bytes the export shares, written as UTF-8 from the start.
        QCOMPARE(d.summaryCsvUtf8(), summary);
        QCOMPARE(d.gstCsvUtf8(), gst);
    }

    // Each case changes the fixture and names a text each CSV must hold (empty: nothing to check).
    void csvCases_data()
    {
        // change names the edit csvCases makes to the fixture; summary and gst are fragments each
        // CSV must contain, and an empty fragment skips that check.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("gst");
        // With no rows, the summary keeps its header row and a TOTAL row of zeros, each set off by
        // blank lines. The GST CSV likewise ends in a zero TOTAL row, whose figures sit under its
        // taxable, GST total and grand total columns.
        QTest::newRow("no vouchers")
            << "none"
            << "\n\n#,Bill No,Date,Party,Phone,Address,GSTIN,Type,Amount,GST,Paid,Balance\n\n"
               "\"TOTAL\",,,,,,,,\"0.00\",\"0.00\",\"0.00\",\"0.00\"\n"
            << "IGST Amt,GST Total,Grand Total\n\n\"TOTAL\",,,,,,,,,,,,,\"0.00\",,,,,,,,\"0.00\",\"0.00\"\n";
        // Without a company GSTIN, the block goes straight from Company to Period with no GSTIN
        // line between them. In the summary, one blank line then leads into the header row.
        QTest::newRow("no company GSTIN")
            << "noGstin"
            << "\"Company\",\"Shree Balaji Stores\"\n\"Period\",\"01/04/2025 to 30/04/2025\"\n\n#,"
            << "\"Company\",\"Shree Balaji Stores\"\n\"Period\"";
        // Quotes inside a field are doubled and the whole field is quoted.
        QTest::newRow("quotes in the company") << "quotedCompany"
                                               << "\n\"Company\",\"Shree \"\"Balaji\"\" Stores\"\n"
                                               << "\n\"Company\",\"Shree \"\"Balaji\"\" Stores\"\n";
        // The comma forces quotes around the bill number, and the slash is kept as it is. The
        // summary puts the row number 1 first, while the GST CSV starts the row at the bill.
        QTest::newRow("comma and slash in the bill") << "billComma"
                                                     << "\n1,\"S/1,2\",05/04/2025,"
                                                     << "\n\"S/1,2\",05/04/2025,";
        // A line feed inside the unit stays inside a quoted field. Only the GST CSV lists item
        // lines, so the summary check is empty. Product and unit come quoted, while HSN and
        // figures do not.
        QTest::newRow("line feed in a unit") << "unitLf"
                                             << ""
                                             << ",\"Tea 250g\",0902,\"PCS\nBOX\",2.00,50.00,";
        // Devanagari must survive the round trip through UTF-8, and the name is quoted like any
        // other party name.
        QTest::newRow("Devanagari party") << "devanagari"
                                          << ",05/04/2025,\"रमेश किराना स्टोर\",9845012345,"
                                          << ",05/04/2025,\"रमेश किराना स्टोर\",9845012345,";
        // The discount percent prints with two decimals between rate and taxable, so 12.5 becomes
        // 12.50. Taxable stays 100.00 because line() fixed it.
        QTest::newRow("discount 12.5") << "discount"
                                       << ""
                                       << ",PCS,2.00,50.00,12.50,100.00,";
        // A cancelled voucher's Type reads Sale in both CSVs.
        QTest::newRow("cancelled is a sale") << "cancelled"
                                             << ",29AAACR5055K1Z5,Sale,236.00,"
                                             << ",29AAACR5055K1Z5,Sale,\"Tea 250g\",";
        // Totals add the amounts as each line shows them: 1.01 and 1.01 (1.005 each) make 2.02.
        QTest::newRow("totals of half paise") << "halfPaise"
                                              << "\n\"TOTAL\",,,,,,,,\"2.02\",\"0.00\",\"2.02\",\"0.00\"\n"
                                              << ",\"2.02\"\n";
        // purchasereturn is spelled out as Purchase Return in both CSVs.
        QTest::newRow("purchase return") << "purchaseReturn"
                                         << ",29AAACR5055K1Z5,Purchase Return,236.00,"
                                         << ",29AAACR5055K1Z5,Purchase Return,\"Tea 250g\",";
    }

    void csvCases()
    {
        QFETCH(QString, change);
        QFETCH(QString, summary);
        QFETCH(QString, gst);
        SaleReportSnapshot s = fixture();
        // first refers into s.rows, so the edits below change the snapshot the documents are built
        // from. The none case clears the rows after the reference is taken and never uses it.
        SaleReportItem &first = s.rows[0];
        if (change == u"none")
            s.rows.clear();
        else if (change == u"noGstin")
            s.companyGst.clear();
        else if (change == u"quotedCompany")
            s.companyName = QStringLiteral("Shree \"Balaji\" Stores");
        else if (change == u"billComma")
            first.billNo = QStringLiteral("S/1,2");
        else if (change == u"unitLf")
            first.items[0].unit = QStringLiteral("PCS\nBOX");
        else if (change == u"devanagari")
            first.customerName = QStringLiteral("रमेश किराना स्टोर");
        else if (change == u"discount")
            first.items[0].discountPercent = 12.5;
        else if (change == u"cancelled")
            first.voucherType = QStringLiteral("cancelled");
        else if (change == u"halfPaise") {
            // GST and balance are zeroed so that paid equals amount, and only the rounding of
            // 1.005 decides the totals.
            for (SaleReportItem &r : s.rows) {
                r.amount = r.taxable = 1.005;
                r.gstTotal = r.balance = 0;
            }
        } else if (change == u"purchaseReturn")
            first.voucherType = QStringLiteral("purchasereturn");
        const SaleReportDocuments d(s);
        // As shared: UTF-8 that reads back unchanged.
        const QString summaryText = QString::fromUtf8(d.summaryCsv().toUtf8());
        const QString gstText = QString::fromUtf8(d.gstCsv().toUtf8());
        // The byte methods the export shares must equal the QString documents encoded as UTF-8, in
        // every case.
        QCOMPARE(d.summaryCsvUtf8(), summaryText.toUtf8());
        QCOMPARE(d.gstCsvUtf8(), gstText.toUtf8());
        if (!summary.isEmpty())
            QVERIFY2(summaryText.contains(summary), qPrintable(summaryText));
        if (!gst.isEmpty())
            QVERIFY2(gstText.contains(gst), qPrintable(gstText));
        // Every summary ends in exactly one line feed, never in a trailing blank line, whatever
        // the change.
        QVERIFY(summaryText.endsWith(u'\n') && !summaryText.endsWith(QStringLiteral("\n\n")));
    }

    void gstPdf()
    {
        // 842 × 595 points is A4 in landscape.
        const QByteArray pdf = SaleReportDocuments(fixture()).gstPdf();
        QCOMPARE(pdfPageSize(pdf).toSize(), QSize(842, 595));
        const QStringList lines = layoutLines(pdf);
        // Each expected text must be found inside some layout line. The box shows the header's 40
        // bills and 5900.00 even though only two rows print. The grand totals add only those two:
        // 150.00 taxable, 13.50 each of CGST and SGST, 27.00 GST and 177.00.
        for (const QString &text :
             {QStringLiteral("Shree Balaji Stores"), QStringLiteral("Main Branch"), QStringLiteral("Ph: 080 2345 6789"),
              QStringLiteral("GSTIN: 29ABCDE1234F1Z5"), QStringLiteral("GST SALE TAXATION REPORT"),
              QStringLiteral("Period: 01/04/2025 – 30/04/2025"),
              QStringLiteral("No. of Bills Total Taxable Total GST Grand Total"),
              QStringLiteral("40 5000.00 900.00 5900.00"), QStringLiteral("Bill No: S-101"),
              QStringLiteral("Date: 05 Apr, 25"), QStringLiteral("Party: Rao, \"Anand\" & Sons"),
              QStringLiteral("Taxable: ₹200.00 GST: ₹36.00 Total: ₹236.00"),
              QStringLiteral("Ph: 9845012345 Addr: 12 MG Road, Bengaluru GSTIN: 29AAACR5055K1Z5"),
              QStringLiteral("# Product HSN Unit Qty Rate Disc% Taxable GST% CGST SGST IGST Total"),
              // Disc% and IGST are "-"; the CGST and SGST rates stand over their amounts.
              QStringLiteral("1 Tea 250g 0902 PCS 2.00 50.00 - 100.00 18% 9.00% 9.00% - 118.00"),
              QStringLiteral("2 Biscuits, Marie 1905 PKT 4.00 25.00 - 100.00 18% 9.00% 9.00% - 118.00"),
              QStringLiteral("Sub-total 200.00 18.00 18.00 0.00 236.00"), QStringLiteral("Bill No: CN-7"),
              QStringLiteral("Party: Walk-in CR NOTE"), QStringLiteral("GRAND TOTALS (2 bills shown)"),
              QStringLiteral("150.00 13.50 13.50 0.00 27.00 177.00"),
              QStringLiteral("* PDF shows 2 of 40 bills (current page). Header summary reflects all 40 bills."),
              QStringLiteral("Generated: 30 Apr 2025, 06:30 PM Page 1 of 1")})
            QVERIFY2(hasLine(lines, text), qPrintable(text));
        // Finds the first bill's first item line. The line after it must carry the CGST and SGST
        // amounts under their rates. If no line matches, tea is -1 and value(0) reads the first
        // line, so the comparison fails.
        const int tea = lines.indexOf(QRegularExpression(QStringLiteral("^1 Tea 250g.*")));
        QCOMPARE(lines.value(tea + 1), QStringLiteral("9.00 9.00"));
        // CN-7 has no item lines: one table only (S-101's).
        QCOMPARE(pdfText(pdf).count(QStringLiteral("Product")), 1);
        // Neither voucher is a return, so no RETURN badge may appear; the credit note's band shows
        // CR NOTE instead.
        QVERIFY(!hasLine(lines, QStringLiteral("RETURN")));
    }

    void gstPdfEdges()
    {
        // Nothing loaded: the header still shows the server's totals; no section, no grand totals.
        SaleReportSnapshot empty = fixture();
        empty.rows.clear();
        empty.hasMore = false;
        // Clearing the company GSTIN and the branch phone removes their header lines. With no rows
        // there are no party lines either, so no Ph: or GSTIN text is left anywhere.
        empty.companyGst.clear();
        empty.branchPhone.clear();
        QStringList lines = layoutLines(SaleReportDocuments(empty).gstPdf());
        QVERIFY(hasLine(lines, QStringLiteral("40 5000.00 900.00 5900.00")));
        QVERIFY(!hasLine(lines, QStringLiteral("GRAND TOTALS")));
        QVERIFY(!hasLine(lines, QStringLiteral("Ph:")));
        QVERIFY(!hasLine(lines, QStringLiteral("GSTIN")));

        // A sale return, an empty HSN and unit, a fractional discount, IGST in place of CGST/SGST;
        // all loaded (no note).
        SaleReportSnapshot s = fixture();
        s.hasMore = false;
        // A sale return's band carries a RETURN badge after the party name.
        s.rows[0].voucherType = QStringLiteral("salereturn");
        // With phone, address and party GSTIN all empty, the contact line loses its Addr: part.
        s.rows[0].customerPhone.clear();
        s.rows[0].customerAddress.clear();
        s.rows[0].customerGst.clear();
        // l refers into the snapshot's first row, so these edits reach the document.
        SaleReportLineItem &l = s.rows[0].items[0];
        l.hsn.clear();
        l.unit.clear();
        l.discountPercent = 2.5;
        // IGST replaces the split. With zero amounts, CGST and SGST print as dashes even though
        // their rates stay at 9. IGST prints its rate as 12.00%, and the discount prints as 2.5%
        // rather than the CSV's two decimals. The empty HSN and unit leave a single dash before
        // the quantity.
        l.gstRate = 12;
        l.cgstAmount = l.sgstAmount = 0;
        l.igstRate = 12;
        l.igstAmount = 12;
        lines = layoutLines(SaleReportDocuments(s).gstPdf());
        QVERIFY(hasLine(lines, QStringLiteral("Party: Rao, \"Anand\" & Sons RETURN")));
        QVERIFY2(hasLine(lines, QStringLiteral("1 Tea 250g - 2.00 50.00 2.5% 100.00 12% - - 12.00% 118.00")),
                 qPrintable(lines.join(u'\n')));
        QVERIFY(!hasLine(lines, QStringLiteral("Addr:")));
        // The sale return and the credit note both still count in the grand totals.
        QVERIFY(hasLine(lines, QStringLiteral("GRAND TOTALS (2 bills shown)")));
        QVERIFY(!hasLine(lines, QStringLiteral("* PDF shows")));
    }

    // A party named in an Indian script stands on the band's line as a Latin name of its length
    // does, with its credit-note badge after it.
    void gstPdfIndianNameOnOneLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("devanagari") << QStringLiteral("रमेश किराना भंडार");
        QTest::newRow("devanagari conjuncts") << QStringLiteral("श्री गणेश किराना स्टोर्स");
        QTest::newRow("latin") << QStringLiteral("Ramesh Kirana Bhandar");
    }
    void gstPdfIndianNameOnOneLine()
    {
        QFETCH(QString, name);
        SaleReportSnapshot s = fixture();
        // Marking the row a credit note puts the CR NOTE badge after the name. The label, the name
        // and the badge must come out on one layout line for Devanagari, with and without
        // conjuncts, just as for a Latin name.
        s.rows[0].customerName = name;
        s.rows[0].voucherType = QStringLiteral("creditnote");
        const QStringList lines = layoutLines(SaleReportDocuments(s).gstPdf());
        QVERIFY2(hasLine(lines, QStringLiteral("Party: ") + name + QStringLiteral(" CR NOTE")),
                 qPrintable(lines.join(u'\n')));
    }

    void gstPdfRunsOverPages()
    {
        SaleReportSnapshot s = fixture();
        // Thirty more copies of S-101, each with two item lines, make 32 rows, enough to push the
        // PDF to three pages or more.
        for (int i = 0; i < 30; ++i)
            s.rows << saleS101();
        const QByteArray pdf = SaleReportDocuments(s).gstPdf();
        const int pages = pdfPageCount(pdf);
        QVERIFY(pages >= 3);
        // Every page must repeat the title and the summary box and number itself as Page p of N.
        // The grand totals, checked on the last page, count all 32 rows.
        for (int p = 1; p <= pages; ++p) {
            const QString page = pdfTextSimplified(pdf, p, p);
            QVERIFY(page.contains(QStringLiteral("GST SALE TAXATION REPORT")));
            QVERIFY(page.contains(QStringLiteral("40 5000.00 900.00 5900.00")));
            QVERIFY(page.contains(QStringLiteral("Page %1 of %2").arg(p).arg(pages)));
        }
        QVERIFY(pdfTextSimplified(pdf, pages, pages).contains(QStringLiteral("GRAND TOTALS (32 bills shown)")));
    }

    void summaryPdf()
    {
        const QByteArray pdf = SaleReportDocuments(fixture()).summaryPdf();
        const QStringList lines = layoutLines(pdf);
        // Paid is amount less balance: 236 - 36 = 200 for S-101 and -59 - 0 = -59 for CN-7. So the
        // TOTAL row reads 177.00, 27.00, 141.00 and 36.00. The credit note's Type is CR Note, and
        // its empty contact columns leave no text.
        for (const QString &text :
             {QStringLiteral("SALE SUMMARY REPORT"), QStringLiteral("Period: 01/04/2025 – 30/04/2025"),
              QStringLiteral("No. of Bills Total Sale"), QStringLiteral("40 5900.00"),
              QStringLiteral("# Bill No Date Party Phone Address GSTIN Type Amount GST Paid Balance"),
              QStringLiteral("1 S-101 05 Apr, 25 Rao, \"Anand\" & Sons 9845012345 12 MG Road, "
                             "Bengaluru 29AAACR5055K1Z5 Sale 236.00 36.00 200.00 36.00"),
              QStringLiteral("2 CN-7 20 Apr, 25 Walk-in CR Note -59.00 -9.00 -59.00 0.00"),
              QStringLiteral("TOTAL 177.00 27.00 141.00 36.00"),
              QStringLiteral("* Report shows 2 of 40 bills (current page)."),
              QStringLiteral("Generated: 30 Apr 2025, 06:30 PM Page 1 of 1")})
            QVERIFY2(hasLine(lines, text), qPrintable(text + u'\n' + lines.join(u'\n')));

        // An empty snapshot still prints the table header, but no TOTAL row. Because hasMore is
        // cleared, no partial note prints either.
        SaleReportSnapshot empty = fixture();
        empty.rows.clear();
        empty.hasMore = false;
        const QStringList emptyLines = layoutLines(SaleReportDocuments(empty).summaryPdf());
        QVERIFY(hasLine(emptyLines, QStringLiteral("# Bill No Date Party")));
        QVERIFY(!hasLine(emptyLines, QStringLiteral("TOTAL")));
        QVERIFY(!hasLine(emptyLines, QStringLiteral("* Report shows")));
    }

    // On paper every word reads at 4.5:1 on what it is printed on: the company band, the title
    // strip, the figures, the table's header and its total bands, a return's badge.
    void pdfsReadOnPaper_data()
    {
        // summary picks which PDF is checked. mixed adds a sale return and a purchase so every
        // kind's band and badge is printed.
        QTest::addColumn<bool>("summary");
        QTest::addColumn<bool>("mixed"); // every kind of voucher: the total band of each kind
        QTest::newRow("sale summary") << true << false;
        QTest::newRow("sale summary of every kind") << true << true;
        QTest::newRow("GST sale taxation") << false << true;
    }
    void pdfsReadOnPaper()
    {
        QFETCH(bool, summary);
        QFETCH(bool, mixed);
        SaleReportSnapshot s = fixture();
        if (mixed) {
            SaleReportItem sr = saleS101();
            sr.voucherType = QStringLiteral("salereturn");
            sr.billNo = QStringLiteral("SR-1");
            SaleReportItem p = saleS101();
            p.voucherType = QStringLiteral("purchase");
            p.billNo = QStringLiteral("P-1");
            s.rows << sr << p;
        }
        const SaleReportDocuments d(s);
        // pdfContrastProblems returns one line for each place where text misses the 4.5:1 contrast
        // on what it is printed on; the list must be empty.
        const QStringList problems = pdfContrastProblems(summary ? d.summaryPdf() : d.gstPdf());
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("\n") + problems.join(u'\n')));
    }

    // "All Vouchers" mixes kinds: the summary totals each kind apart and gives net sales (sales
    // less sale returns), which is also the box's sale total; no sum adds a purchase to a sale. A
    // credit note counts with the sales by its own sign. With the whole period listed, the box
    // counts the vouchers printed, not an earlier load's count.
    void summaryTotalsEachKind()
    {
        // hasMore is off, and totalCount and totalSale match nothing printed, so the box must
        // count and sum the printed rows.
        SaleReportSnapshot s = fixture();
        s.hasMore = false;
        s.totalCount = 35;
        s.totalSale = 65185;
        const auto ofKind = [](const char *kind, const char *bill, double amount, double gst, double balance) {
            SaleReportItem r = saleS101();
            r.voucherType = QString::fromLatin1(kind);
            r.billNo = QString::fromLatin1(bill);
            r.amount = amount;
            r.gstTotal = gst;
            r.balance = balance;
            return r;
        };
        // Sales are S-1, S-2 and the credit note: 1000 + 500 - 59 = 1441 amount, 100 + 50 - 9 =
        // 141 GST, paid 800 + 500 - 59 = 1241, and 200 owed. Net sales are 1441 - 300 = 1141.
        // Adding every kind together would give 4141.
        s.rows = {ofKind("sale", "S-1", 1000, 100, 200),        ofKind("sale", "S-2", 500, 50, 0),
                  ofKind("salereturn", "SR-1", 300, 30, 0),     ofKind("purchase", "P-1", 2000, 200, 500),
                  ofKind("purchasereturn", "DN-1", 400, 40, 0), creditNoteCN7()};
        const SaleReportDocuments d(s);

        const QStringList csv = d.summaryCsv().split(u'\n');
        // The CSV ends in a line feed, so the split's last item is empty. Searching back from the
        // item before it finds the blank line ahead of the totals block. Everything after that
        // line, including the trailing empty item, is the block.
        const QStringList totals = csv.mid(csv.lastIndexOf(QString(), csv.size() - 2) + 1);
        QCOMPARE(
            totals,
            (QStringList{QStringLiteral("\"TOTAL Sales\",,,,,,,,\"1441.00\",\"141.00\",\"1241.00\",\"200.00\""),
                         QStringLiteral("\"TOTAL Sale Returns\",,,,,,,,\"300.00\",\"30.00\",\"300.00\",\"0.00\""),
                         QStringLiteral("\"TOTAL Purchases\",,,,,,,,\"2000.00\",\"200.00\",\"1500.00\",\"500.00\""),
                         QStringLiteral("\"TOTAL Purchase Returns\",,,,,,,,\"400.00\",\"40.00\",\"400.00\",\"0.00\""),
                         QStringLiteral("\"NET SALES\",,,,,,,,\"1141.00\""), QString()}));

        const QStringList lines = layoutLines(d.summaryPdf());
        for (const QString &text :
             {QStringLiteral("No. of Bills Total Sale"), QStringLiteral("6 1141.00"),
              QStringLiteral("TOTAL Sales 1441.00 141.00 1241.00 200.00"), QStringLiteral("300.00 30.00 300.00 0.00"),
              QStringLiteral("2000.00 200.00 1500.00 500.00"), QStringLiteral("400.00 40.00 400.00 0.00"),
              QStringLiteral("NET SALES 1141.00")})
            QVERIFY2(hasLine(lines, text), qPrintable(text + u'\n' + lines.join(u'\n')));
        // Neither the sum over all kinds nor the server's totalSale may appear in the PDF.
        QVERIFY(!hasLine(lines, QStringLiteral("4141.00")));
        QVERIFY(!hasLine(lines, QStringLiteral("65185.00")));
    }

    // Purchases are named as such in the summary PDF too; only a credit note is shortened.
    void summaryPdfTypeByKind_data()
    {
        // kind is the voucherType set on the lone row; type is the words its Type column must
        // read.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("type");
        QTest::newRow("sale") << "sale"
                              << "Sale";
        QTest::newRow("sale return") << "salereturn"
                                     << "Sale Return";
        QTest::newRow("purchase") << "purchase"
                                  << "Purchase";
        QTest::newRow("purchase return") << "purchasereturn"
                                         << "Purchase Return";
        QTest::newRow("credit note") << "creditnote"
                                     << "CR Note";
        QTest::newRow("cancelled") << "cancelled"
                                   << "Sale";
    }

    void summaryPdfTypeByKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, type);
        SaleReportSnapshot s = fixture();
        // A single credit-note row with no contact fields, so only the Type column's words and the
        // money figures stand between the party name and the TOTAL row.
        s.rows = {creditNoteCN7()};
        s.rows[0].voucherType = kind;
        // The Type column is narrow: a two-word kind may wrap, so compare the column's words in order.
        const QString text = pdfTextSimplified(SaleReportDocuments(s).summaryPdf());
        const qsizetype start = text.indexOf(QStringLiteral("Walk-in "));
        const qsizetype end = text.indexOf(QStringLiteral(" TOTAL "));
        QVERIFY2(start >= 0 && end > start, qPrintable(text));
        QStringList words;
        // 8 is the length of the Walk-in text plus its space. Words shaped like money figures,
        // such as -59.00, are dropped, which leaves the Type words in their order even when they
        // wrap across lines.
        for (const QString &w : text.mid(start + 8, end - start - 8).split(u' ', Qt::SkipEmptyParts)) {
            if (!QRegularExpression(QStringLiteral("^-?\\d+\\.\\d\\d$")).match(w).hasMatch())
                words << w;
        }
        QCOMPARE(words.join(u' '), type);
    }

    void documentNames()
    {
        // Document names, used as share subjects and print job names, keep the slashes in their
        // dates. File names swap the slashes for dashes and take the given extension.
        QCOMPARE(SaleReportDocuments::gstDocumentName(kFrom, kTo),
                 QStringLiteral("SaleReport-01/04/2025-30/04/2025.pdf"));
        QCOMPARE(SaleReportDocuments::summaryDocumentName(kFrom, kTo),
                 QStringLiteral("SaleSummary-01/04/2025-30/04/2025.pdf"));
        QCOMPARE(SaleReportDocuments::gstFileName(kFrom, kTo, QStringLiteral("csv")),
                 QStringLiteral("SaleReport-01-04-2025-30-04-2025.csv"));
        QCOMPARE(SaleReportDocuments::summaryFileName(kFrom, kTo, QStringLiteral("pdf")),
                 QStringLiteral("SaleSummary-01-04-2025-30-04-2025.pdf"));
    }

    // The app bar's "Report" and "GST" menus, open, are menus a screen reader finds.
    void appBarMenusAreMenus()
    {
        // Each menu is opened once its button is enabled. It must report the PopupMenu role and
        // pass the screen-wide accessibility check while open, and it is closed before the next
        // menu.
        Screen t;
        QVERIFY(t.loaded());
        for (const char *name : {"Report", "GST"}) {
            auto *button = t.screen->findChild<ExportMenuButton *>(QString::fromLatin1(name));
            QVERIFY2(button, name);
            QTRY_VERIFY(button->isEnabled());
            button->openMenu();
            QTRY_VERIFY(button->menu()->isVisible());
            QCOMPARE(QAccessible::queryAccessibleInterface(button->menu())->role(), QAccessible::PopupMenu);
            QVERIFY_ACCESSIBLE(t.screen.get());
            button->menu()->close();
            QTRY_VERIFY(!button->menu()->isVisible());
        }
    }

    // --- the sheets ---

    void pdfOptions_data()
    {
        // share is false only for Print PDF, which goes to the print service; every other option,
        // Open and Save included, reaches the share service. name is the document name and title
        // the heading the PDF must hold.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("share");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        const QString gst = QStringLiteral("SaleReport-01/04/2025-30/04/2025.pdf");
        const QString summary = QStringLiteral("SaleSummary-01/04/2025-30/04/2025.pdf");
        QTest::newRow("GST open") << "GST"
                                  << "Open PDF" << true << gst << "GST SALE TAXATION REPORT";
        QTest::newRow("GST print") << "GST"
                                   << "Print PDF" << false << gst << "GST SALE TAXATION REPORT";
        QTest::newRow("GST save") << "GST"
                                  << "Save PDF to Phone" << true << gst << "GST SALE TAXATION REPORT";
        QTest::newRow("GST share") << "GST"
                                   << "Share PDF" << true << gst << "GST SALE TAXATION REPORT";
        QTest::newRow("summary print") << "Report"
                                       << "Print PDF" << false << summary << "SALE SUMMARY REPORT";
        QTest::newRow("summary share") << "Report"
                                       << "Share PDF" << true << summary << "SALE SUMMARY REPORT";
        QTest::newRow("summary save") << "Report"
                                      << "Save PDF to Phone" << true << summary << "SALE SUMMARY REPORT";
    }

    void pdfOptions()
    {
        QFETCH(QString, menu);
        QFETCH(QString, option);
        QFETCH(bool, share);
        QFETCH(QString, name);
        QFETCH(QString, title);
        Screen t;
        QVERIFY(t.loaded());
        // The pdf entry builds the PDF before its sheet opens, so the sheet is waited for rather
        // than read at once.
        t.trigger(menu, QStringLiteral("pdf"));
        QVERIFY(t.waitSheet());
        QCOMPARE(t.sheet()->objectName(), QStringLiteral("pdfOptionsSheet"));
        QVERIFY_ACCESSIBLE(t.screen.get());
        t.pick(option);
        // Picking an option closes the sheet at once, before the file is handed on.
        QVERIFY(!t.sheet());
        QByteArray pdf;
        if (share) {
            QTRY_COMPARE(t.platform.share->shared.size(), 1);
            const FakeShareService::Shared &s = t.platform.share->shared.first();
            // The subject is the document's name; the file is offered under a name without slashes.
            QCOMPARE(s.subject, name);
            QCOMPARE(s.file.fileName, QString(name).replace(u'/', u'-'));
            QCOMPARE(s.file.mimeType, QStringLiteral("application/pdf"));
            QVERIFY(t.platform.pdfPrint->jobs.isEmpty());
            // Built to a temporary file and handed on from there, never held whole in memory.
            QVERIFY(s.file.wasOnDisk);
            pdf = s.file.bytes;
        } else {
            QTRY_COMPARE(t.platform.pdfPrint->jobs.size(), 1);
            QCOMPARE(t.platform.pdfPrint->jobs.first().name, name);
            QVERIFY(t.platform.share->shared.isEmpty());
            QVERIFY(t.platform.pdfPrint->jobs.first().wasOnDisk);
            pdf = t.platform.pdfPrint->jobs.first().pdf;
        }
        // Either path must carry the chosen document, shown by its title and the company name in
        // its header.
        QVERIFY(pdfTextSimplified(pdf).contains(title));
        QVERIFY(pdfTextSimplified(pdf).contains(QStringLiteral("Shree Balaji Stores")));
    }

    // The GST PDF's sheet opened while the notice of a CSV just saved shows: the notice keeps
    // clear of it, and "Share PDF" or "Save PDF to Phone" pressed through the window hands the PDF on.
    void pdfOptionsUnderASavedNotice_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("share") << "Share PDF";
        QTest::newRow("save") << "Save PDF to Phone";
    }
    void pdfOptionsUnderASavedNotice()
    {
        QFETCH(QString, option);
        ThemeChecks::InstalledTheme theme;
        Screen t;
        QVERIFY(t.loaded());
        QVERIFY(QTest::qWaitForWindowExposed(t.screen.get()));
        // Shows the saved-file notice for a CSV path, using the URL launcher, as after a CSV
        // export; showSaved must report that it showed.
        QVERIFY(SnackBar::showSaved(t.screen.get(),
                                    QStringLiteral("/data/accountant/Documents/SaleReport-01-04-2025-30-04-2025.csv"),
                                    t.platform.urlLauncher));
        t.trigger(QStringLiteral("GST"), QStringLiteral("pdf"));
        QVERIFY(t.waitSheet());
        // Posted events are flushed so the sheet and the notice have laid out before their overlap
        // is checked.
        QCoreApplication::sendPostedEvents();
        // checkPanelButtonsFree records a failure for any panel button the notice covers and
        // returns the buttons left free. A failure recorded there ends the test at the next line.
        const QList<QAbstractButton *> free =
            checkPanelButtonsFree(t.screen.get(), BottomSheet::current(t.screen.get())->panel());
        if (QTest::currentTestFailed())
            return;
        auto *tile = t.sheet()->findChild<QAbstractButton *>(option);
        QVERIFY(tile && free.contains(tile));
        // The click goes to the window at the tile's place, so a notice lying over the tile would
        // take the click instead.
        clickThroughWindow(t.screen.get(), tile);
        // Share and Save both end at the share service.
        QTRY_COMPARE(t.platform.share->shared.size(), 1);
        QCOMPARE(t.platform.share->shared.first().file.mimeType, QStringLiteral("application/pdf"));
    }

    void csvOptions_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("fileName"); // empty: a snack bar instead
        QTest::addColumn<QString>("content"); // golden file, or the snack bar's text
        // Share Excel and Export to Excel on the GST sheet, and Share Excel and Download CSV on
        // the summary sheet, all hand the CSV to the share service. Open Excel and Schedule Report
        // only show a snack bar.
        QTest::newRow("GST share") << "GST"
                                   << "xlsOptionsSheet"
                                   << "Share Excel"
                                   << "SaleReport-01-04-2025-30-04-2025.csv"
                                   << "sale_gst_taxation.csv";
        QTest::newRow("GST export") << "GST"
                                    << "xlsOptionsSheet"
                                    << "Export to Excel"
                                    << "SaleReport-01-04-2025-30-04-2025.csv"
                                    << "sale_gst_taxation.csv";
        QTest::newRow("GST open") << "GST"
                                  << "xlsOptionsSheet"
                                  << "Open Excel"
                                  << ""
                                  << "Excel export — use Share option";
        QTest::newRow("GST schedule") << "GST"
                                      << "xlsOptionsSheet"
                                      << "Schedule Report"
                                      << ""
                                      << "Schedule Report — Coming soon";
        QTest::newRow("summary share") << "Report"
                                       << "summaryExportSheet"
                                       << "Share Excel"
                                       << "SaleSummary-01-04-2025-30-04-2025.csv"
                                       << "sale_summary.csv";
        QTest::newRow("summary download") << "Report"
                                          << "summaryExportSheet"
                                          << "Download CSV"
                                          << "SaleSummary-01-04-2025-30-04-2025.csv"
                                          << "sale_summary.csv";
        QTest::newRow("summary open") << "Report"
                                      << "summaryExportSheet"
                                      << "Open Excel"
                                      << ""
                                      << "Use Share option to open in Excel";
    }

    void csvOptions()
    {
        QFETCH(QString, menu);
        QFETCH(QString, sheet);
        QFETCH(QString, option);
        QFETCH(QString, fileName);
        QFETCH(QString, content);
        Screen t;
        QVERIFY(t.loaded());
        t.trigger(menu, QStringLiteral("csv"));
        // Unlike the PDF sheet, the CSV sheet opens at once with nothing built, so it is read
        // without waiting.
        QVERIFY(t.sheet());
        QCOMPARE(t.sheet()->objectName(), sheet);
        QVERIFY_ACCESSIBLE(t.screen.get());
        t.pick(option);
        QVERIFY(!t.sheet());
        // These options show an information message, not an error, and share nothing.
        if (fileName.isEmpty()) {
            QTRY_COMPARE(t.snack(), content);
            QVERIFY(!t.snackIsError());
            QVERIFY(t.platform.share->shared.isEmpty());
            return;
        }
        QTRY_COMPARE(t.platform.share->shared.size(), 1);
        const FakeShareService::Shared &s = t.platform.share->shared.first();
        QCOMPARE(s.file.fileName, fileName);
        QCOMPARE(s.file.mimeType, QStringLiteral("text/csv"));
        // CSVs go without a subject and from memory rather than from a file on disk, and their
        // bytes must match the golden file.
        QCOMPARE(s.subject, QString());
        QVERIFY(!s.file.wasOnDisk);
        QCOMPARE(s.file.bytes, golden(content));
    }

    void newBadgeOnSchedule()
    {
        Screen t;
        QVERIFY(t.loaded());
        t.trigger(QStringLiteral("GST"), QStringLiteral("csv"));
        // Only Schedule Report carries the NEW badge; Share Excel has none.
        auto *tile = t.sheet()->findChild<ExportOptionTile *>(QStringLiteral("Schedule Report"));
        QVERIFY(tile);
        QCOMPARE(tile->badge(), QStringLiteral("NEW"));
        QCOMPARE(t.sheet()->findChild<ExportOptionTile *>(QStringLiteral("Share Excel"))->badge(), QString());
    }

    void caSend_data()
    {
        // name, email and phone are typed into the form. canOpen sets whether the URL launcher can
        // open links. link is the exact encoded URL expected, or empty when nothing should open.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("canOpen");
        QTest::addColumn<QString>("link"); // the link opened; empty: none
        const QString text =
            QStringLiteral("?text=Hi%20CA%2C%0APlease%20find%20the%20sale%20report%20attached.%0A%0ARegards");
        // Separators and a leading +91 are stripped down to ten digits, and 91 is put in front for
        // the WhatsApp link, whose text greets the CA.
        QTest::newRow("country code and separators")
            << ""
            << ""
            << "+91 98765-43210" << true << "https://wa.me/919876543210" + text;
        QTest::newRow("ten digits") << ""
                                    << ""
                                    << "9876543210" << true << "https://wa.me/919876543210" + text;
        // A mobile number that itself begins with 91 still gets the country code.
        QTest::newRow("ten digits from 91") << ""
                                            << ""
                                            << "9123456789" << true << "https://wa.me/919123456789" + text;
        // The name is trimmed before it takes the place of CA in the greeting.
        QTest::newRow("the CA's name")
            << "  Mehta "
            << ""
            << "9876543210" << true
            << "https://wa.me/919876543210?text=Hi%20Mehta%2C%0APlease%20find%20the%20sale%20report%20attached.%0A%0ARegards";
        // When both are given, the number is used and no mail link opens.
        QTest::newRow("number wins over e-mail") << ""
                                                 << "ca@mehta.in"
                                                 << "9876543210" << true << "https://wa.me/919876543210" + text;
        // An address on its own is trimmed and opens a mailto link whose subject names the period.
        QTest::newRow("e-mail only")
            << ""
            << " ca@mehta.in "
            << "" << true
            << "mailto:ca@mehta.in?subject=Sale%20Report%2001%2F04%2F2025%20to%2030%2F04%2F2025"
               "&body=Hi%20CA%2C%0APlease%20find%20the%20sale%20report%20attached.%0A%0ARegards";
        // What is typed into the address stays in the address: no extra fields for the mail.
        QTest::newRow("e-mail with a query")
            << ""
            << "ca@mehta.in?cc=x@y.in&attach=/etc/passwd"
            << "" << true
            << "mailto:ca@mehta.in%3Fcc%3Dx@y.in%26attach%3D%2Fetc%2Fpasswd?subject=Sale%20Report%2001%2F04%2F2025%20to"
               "%2030%2F04%2F2025&body=Hi%20CA%2C%0APlease%20find%20the%20sale%20report%20attached.%0A%0ARegards";
        // When links cannot open, nothing is opened, yet the PDF is still shared, as caSend
        // expects in every row.
        QTest::newRow("link nothing opens") << ""
                                            << ""
                                            << "9876543210" << false << "";
    }

    void caSend()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, phone);
        QFETCH(bool, canOpen);
        QFETCH(QString, link);
        Screen t;
        QVERIFY(t.loaded());
        // Set before the trigger, this decides whether the launcher opens the link on send.
        t.platform.urlLauncher->canOpenLinks = canOpen;
        t.trigger(QStringLiteral("GST"), QStringLiteral("ca"));
        ShareWithCaForm *form = t.caForm();
        QVERIFY(form);
        QCOMPARE(t.sheet()->objectName(), QStringLiteral("shareWithCaSheet"));
        QVERIFY_ACCESSIBLE(t.screen.get());
        form->nameField()->setText(name);
        form->emailField()->setText(email);
        form->phoneField()->setText(phone);
        // Sending opens the link, if there is one, and shares the GST PDF under a dashed file name
        // with no subject; the sheet then closes.
        QTest::mouseClick(form->sendButton(), Qt::LeftButton);
        QTRY_VERIFY(!t.sheet());
        QCOMPARE(t.platform.urlLauncher->opened.size(), link.isEmpty() ? 0 : 1);
        if (!link.isEmpty())
            QCOMPARE(QString::fromUtf8(t.platform.urlLauncher->opened.first().toEncoded()), link);
        QCOMPARE(t.platform.share->shared.size(), 1);
        const FakeShareService::Shared &s = t.platform.share->shared.first();
        QCOMPARE(s.file.fileName, QStringLiteral("SaleReport-01-04-2025-30-04-2025.pdf"));
        QCOMPARE(s.file.mimeType, QStringLiteral("application/pdf"));
        QCOMPARE(s.subject, QString());
        QVERIFY(pdfTextSimplified(s.file.bytes).contains(QStringLiteral("GST SALE TAXATION REPORT")));
    }

    // The sheet's close button asks before a typed address is thrown away; untouched it closes.
    void caCloseAsksBeforeTypedInputIsLost_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("an address typed") << "ca@mehta.in";
        QTest::newRow("untouched") << "";
    }
    void caCloseAsksBeforeTypedInputIsLost()
    {
        QFETCH(QString, typed);
        Screen t;
        QVERIFY(t.loaded());
        t.trigger(QStringLiteral("GST"), QStringLiteral("ca"));
        ShareWithCaForm *form = t.caForm();
        QVERIFY(form);
        // Typed key by key, as a user would type.
        if (!typed.isEmpty())
            QTest::keyClicks(form->emailField(), typed);
        // The close asks through an overlay dialog. While the dialog shows, the same form is still
        // open with the text intact, and Discard then closes the sheet.
        t.sheet()->closeButton()->click();
        if (!typed.isEmpty()) {
            OverlayDialog *asked = OverlayDialog::current(t.screen.get());
            QVERIFY(asked);
            QCOMPARE(asked->titleLabel()->text(), QStringLiteral("Discard your changes?"));
            QCOMPARE(t.caForm(), form);
            QCOMPARE(form->emailField()->text(), typed);
            asked->findChild<QPushButton *>(QStringLiteral("Discard"))->click();
        } else {
            QVERIFY(!OverlayDialog::current(t.screen.get()));
        }
        QTRY_VERIFY(!t.sheet());
        QVERIFY(t.platform.share->shared.isEmpty());
    }

    void caSendNeedsNumberOrEmail()
    {
        Screen t;
        QVERIFY(t.loaded());
        t.trigger(QStringLiteral("GST"), QStringLiteral("ca"));
        ShareWithCaForm *form = t.caForm();
        form->nameField()->setText(QStringLiteral("Mehta"));
        // A blank address and a number with no digits count as neither, so the form stays open and
        // nothing opens or is shared.
        form->emailField()->setText(QStringLiteral("   "));
        form->phoneField()->setText(QStringLiteral("+ -"));
        QTest::mouseClick(form->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(t.snack(), QStringLiteral("Enter CA email or WhatsApp number"));
        QVERIFY(t.caForm());
        QVERIFY(t.platform.urlLauncher->opened.isEmpty());
        QVERIFY(t.platform.share->shared.isEmpty());
    }

    void caShareFailureKeepsTheSheet()
    {
        Screen t;
        QVERIFY(t.loaded());
        // failWith makes the share service fail with this text, which the snack bar must show
        // after the export-failure prefix.
        t.platform.share->failWith = QStringLiteral("No application can take the file");
        t.trigger(QStringLiteral("GST"), QStringLiteral("ca"));
        ShareWithCaForm *form = t.caForm();
        form->phoneField()->setText(QStringLiteral("9876543210"));
        QTest::mouseClick(form->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(t.snack(),
                     QStringLiteral("Export stopped, no file was written: No application can take the file"));
        QVERIFY(t.snackIsError());
        QCOMPARE(t.caForm(), form);
        // After the failure the form leaves its sending state, and its send button works again.
        QVERIFY(!form->isSending());
        QVERIFY(form->sendButton()->isEnabled());

        // Sent again once sharing works: handed over, the sheet closes.
        t.platform.share->failWith.clear();
        QTest::mouseClick(form->sendButton(), Qt::LeftButton);
        QTRY_VERIFY(!t.sheet());
        QCOMPARE(t.platform.share->shared.size(), 1);
    }

    void caCancelClosesWithoutSending()
    {
        Screen t;
        QVERIFY(t.loaded());
        t.trigger(QStringLiteral("GST"), QStringLiteral("ca"));
        QVERIFY(t.caForm());
        t.caForm()->phoneField()->setText(QStringLiteral("9876543210"));
        QTest::mouseClick(t.sheet()->findChild<QPushButton *>(QStringLiteral("Cancel")), Qt::LeftButton);
        QVERIFY(!t.sheet());
        QVERIFY(t.platform.urlLauncher->opened.isEmpty());
        QVERIFY(t.platform.share->shared.isEmpty());
    }

    void cancelledPrintShowsNothing()
    {
        Screen t;
        QVERIFY(t.loaded());
        // cancel makes the print dialog answer with a cancel: no job is kept, no message shows,
        // and the sheet has already closed at the pick.
        t.platform.pdfPrint->cancel = true;
        t.trigger(QStringLiteral("GST"), QStringLiteral("pdf"));
        QVERIFY(t.waitSheet());
        t.pick(QStringLiteral("Print PDF"));
        // The dialog answers at once; give a message every chance to show.
        QVERIFY(waitForClientIdle());
        QVERIFY(t.platform.pdfPrint->jobs.isEmpty());
        QCOMPARE(t.snack(), QString());
        QVERIFY(!t.sheet());
    }

    void failedPrintShowsItsText()
    {
        Screen t;
        QVERIFY(t.loaded());
        // A print failure shows its text after the same prefix as other export failures, and in
        // the error style.
        t.platform.pdfPrint->failWith = QStringLiteral("The printer is out of paper");
        t.trigger(QStringLiteral("Report"), QStringLiteral("pdf"));
        QVERIFY(t.waitSheet());
        t.pick(QStringLiteral("Print PDF"));
        QTRY_COMPARE(t.snack(), QStringLiteral("Export stopped, no file was written: The printer is out of paper"));
        QVERIFY(t.snackIsError());
    }

    void failedBuildShowsItsText_data()
    {
        // Each row names a menu entry that builds a PDF before its sheet opens.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("value");
        QTest::newRow("GST PDF") << "GST"
                                 << "pdf";
        QTest::newRow("share with CA") << "GST"
                                       << "ca";
        QTest::newRow("summary PDF") << "Report"
                                     << "pdf";
    }

    void failedBuildShowsItsText()
    {
        QFETCH(QString, menu);
        QFETCH(QString, value);
        Screen t;
        QVERIFY(t.loaded());
        // The replacement builder throws AppError. Its message must reach the snack bar, and no
        // sheet may open.
        t.screen->state()->setDocumentBuilder([](SaleReportDocument, const SaleReportSnapshot &) -> QByteArray {
            throw AppError(QStringLiteral("The report font could not be loaded"));
        });
        t.trigger(menu, value);
        QTRY_COMPARE(t.snack(),
                     QStringLiteral("Export stopped, no file was written: The report font could not be loaded"));
        QVERIFY(!t.sheet());
        QVERIFY(t.snackIsError());
    }

    void menuBusyWhileBuilding()
    {
        Screen t;
        QVERIFY(t.loaded());
        auto *gst = t.screen->findChild<ExportMenuButton *>(QStringLiteral("GST"));
        t.trigger(QStringLiteral("GST"), QStringLiteral("pdf"));
        // Straight after the trigger, before the build has run, the GST button shows busy and is
        // disabled. Once the sheet is up, both are undone.
        QVERIFY(gst->isBusy());
        QVERIFY(!gst->isEnabled());
        QVERIFY(t.waitSheet());
        QVERIFY(!gst->isBusy());
        QVERIFY(gst->isEnabled());
    }

    // Left before the build ends: nothing opens and nothing breaks.
    void leftWhileBuilding()
    {
        Screen t;
        QVERIFY(t.loaded());
        int builds = 0;
        // Counts builds while still building through the default builder.
        t.screen->state()->setDocumentBuilder([&builds](SaleReportDocument which, const SaleReportSnapshot &s) {
            ++builds;
            return SaleReportScreenState::defaultBuild(which, s);
        });
        t.trigger(QStringLiteral("GST"), QStringLiteral("ca"));
        // The screen is destroyed right after the trigger, before the event loop runs.
        // waitForClientIdle then lets any pending work run, and the build must never have started.
        t.screen.reset();
        QVERIFY(waitForClientIdle());
        QCOMPARE(builds, 0);
    }

    // The CSVs are made when a share option is picked, from the vouchers loaded then.
    void csvBuiltAtThePick()
    {
        Screen t;
        QVERIFY(t.loaded());
        QList<SaleReportDocument> built;
        // Records which document each build makes.
        t.screen->state()->setDocumentBuilder([&built](SaleReportDocument which, const SaleReportSnapshot &s) {
            built << which;
            return SaleReportScreenState::defaultBuild(which, s);
        });
        t.trigger(QStringLiteral("GST"), QStringLiteral("csv"));
        // Opening the CSV sheet builds nothing. Only the pick builds, and only the GST CSV.
        QVERIFY(built.isEmpty());
        t.pick(QStringLiteral("Share Excel"));
        QTRY_COMPARE(t.platform.share->shared.size(), 1);
        QCOMPARE(built, QList<SaleReportDocument>{SaleReportDocument::GstCsv});
    }

    // With 20 of 34 vouchers on screen, every export holds the whole period: the pages are
    // fetched afresh, each once, and the sums come to the screen's totals. The list keeps its 20.
    void exportsHoldTheWholePeriod_data()
    {
        // Each row is an export whose option shares a file, so the whole-period content can be
        // read from the share service.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("option");
        QTest::newRow("GST CSV") << "GST"
                                 << "csv"
                                 << "Share Excel";
        QTest::newRow("summary CSV") << "Report"
                                     << "csv"
                                     << "Download CSV";
        QTest::newRow("summary PDF") << "Report"
                                     << "pdf"
                                     << "Share PDF";
    }

    void exportsHoldTheWholePeriod()
    {
        QFETCH(QString, menu);
        QFETCH(QString, value);
        QFETCH(QString, option);
        // 34 vouchers at 20 a page: the screen holds page 1 with hasMore set.
        Screen t([](FakePosServer &server) { servePeriod(server, 34); });
        QVERIFY(t.loaded());
        SaleReportScreenState *state = t.screen->state();
        QCOMPARE(state->report()->rows().size(), 20);
        QVERIFY(state->report()->hasMore());
        // The screen's own requests are cleared, so only the export's requests are counted.
        t.server.clearRequests();

        t.trigger(menu, value);
        QVERIFY(t.waitSheet());
        t.pick(option);
        QTRY_COMPARE(t.platform.share->shared.size(), 1);
        const QList<StubRequest> asked = t.server.requestsTo(kReport);
        QStringList pages;
        for (const StubRequest &r : asked)
            pages << QUrlQuery(r.query).queryItemValue(QStringLiteral("page"));
        // The export asks for pages 1 and 2 once each, with the period's start as from, and the
        // screen's list is left at 20 rows.
        QCOMPARE(pages, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(QUrlQuery(asked.last().query).queryItemValue(QStringLiteral("from")), QStringLiteral("2025-04-01"));
        QCOMPARE(state->report()->rows().size(), 20);

        const QByteArray bytes = t.platform.share->shared.first().file.bytes;
        // fixed2 formats the state's total with two decimals, as the documents print it.
        const QString total = ReportText::fixed2(state->totalSale());
        if (value == u"pdf") {
            const QString text = pdfTextSimplified(bytes);
            // Row 34 with bill P-34 shows the last page is in, and no partial note may print.
            QVERIFY2(text.contains(QStringLiteral(" 34 P-34 ")), qPrintable(text));
            QVERIFY(!text.contains(QStringLiteral("Report shows")));
            QVERIFY(text.contains(QStringLiteral("TOTAL ") + total));
            return;
        }
        const QString csv = QString::fromUtf8(bytes);
        // Lines that start with a P-n bill, after the summary's row number and comma, must number
        // 34.
        const QStringList bills = csv.split(u'\n').filter(QRegularExpression(QStringLiteral("^(\\d+,)?P-\\d+,")));
        QCOMPARE(bills.size(), 34);
        const QString totalLine = csv.split(u'\n').filter(QRegularExpression(QStringLiteral("^\"TOTAL\""))).value(0);
        // The GST TOTAL row puts taxable, GST and grand total in its three figure columns; the
        // summary's TOTAL row starts with amount and GST.
        if (menu == u"GST")
            QCOMPARE(totalLine,
                     QStringLiteral("\"TOTAL\",,,,,,,,,,,,,\"%1\",,,,,,,,\"%2\",\"%3\"")
                         .arg(ReportText::fixed2(state->totalTaxable()), ReportText::fixed2(state->totalGst()), total));
        else
            QVERIFY2(totalLine.startsWith(QStringLiteral("\"TOTAL\",,,,,,,,\"%1\",\"%2\",")
                                              .arg(total, ReportText::fixed2(state->totalGst()))),
                     qPrintable(totalLine));
    }

    // Three vouchers are stored while the export reads its pages, so page 2 begins with vouchers
    // page 1 brought: each is printed once, the box counts the vouchers printed, and the kinds are
    // totalled apart from rows and box alike.
    void exportOfShiftingPagesListsEachVoucherOnce_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("option");
        QTest::newRow("summary CSV") << "csv"
                                     << "Download CSV";
        QTest::newRow("summary PDF") << "pdf"
                                     << "Share PDF";
    }
    void exportOfShiftingPagesListsEachVoucherOnce()
    {
        QFETCH(QString, value);
        QFETCH(QString, option);
        // The server lists 40 vouchers for the first two requests and 43 after.
        Screen t([](FakePosServer &server) { serveShiftingPeriod(server, 40, 3); });
        QVERIFY(t.loaded());
        QCOMPARE(t.screen->state()->report()->rows().size(), 20);
        t.trigger(QStringLiteral("Report"), value);
        QVERIFY(t.waitSheet());
        t.pick(option);
        QTRY_COMPARE(t.platform.share->shared.size(), 1);
        QCOMPARE(t.server.countTo(kReport), 4); // the screen's page 1, then the export's three

        // Vouchers 40 down to 1: page 1 brought 40..21, page 2 23..4 and page 3 3..1.
        Money sales, saleReturns;
        // Vouchers 41 to 43 sit at the head of the grown list, which only page 1 covers, and page
        // 1 was read before they were stored. So the expected net is taken over vouchers 1 to 40,
        // summed in Money.
        for (int n = 1; n <= 40; ++n) {
            const SaleReportItem v = mixedVoucher(n);
            if (v.voucherType == u"sale")
                sales += Money::fromRupees(v.amount);
            else if (v.voucherType == u"salereturn")
                saleReturns += Money::fromRupees(v.amount);
        }
        const QString net = ReportText::fixed2((sales - saleReturns).rupees());
        const QByteArray bytes = t.platform.share->shared.first().file.bytes;
        if (value == u"pdf") {
            const QStringList lines = layoutLines(bytes);
            // The box counts the 40 distinct vouchers printed, not the 43 of the last reply, and
            // shows net sales as its sale total.
            QVERIFY2(hasLine(lines, QStringLiteral("40 ") + net), qPrintable(lines.join(u'\n')));
            QVERIFY(hasLine(lines, QStringLiteral("NET SALES ") + net));
            QStringList numbers;
            for (const QString &l : lines) {
                const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\d+ (P-\\d+) ")).match(l);
                if (m.hasMatch())
                    numbers << m.captured(1);
            }
            // 40 numbered rows with 40 distinct bills: the three vouchers page 2 repeats appear
            // only once.
            QCOMPARE(numbers.size(), 40);
            QCOMPARE(QSet<QString>(numbers.cbegin(), numbers.cend()).size(), 40);
            return;
        }
        const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
        QStringList numbers;
        for (const QString &l : lines.filter(QRegularExpression(QStringLiteral("^\\d+,P-\\d+,"))))
            numbers << l.section(u',', 1, 1);
        QCOMPARE(numbers.size(), 40);
        QCOMPARE(QSet<QString>(numbers.cbegin(), numbers.cend()).size(), 40);
        // The order stays newest first, from P-40 down to P-1.
        QCOMPARE(numbers.first(), QStringLiteral("P-40"));
        QCOMPARE(numbers.last(), QStringLiteral("P-1"));
        QVERIFY(lines.contains(QStringLiteral("\"NET SALES\",,,,,,,,\"%1\"").arg(net)));
    }

    // The summary PDF and, before its pages are in, the GST PDF (its menu stays enabled): each
    // export writes the document it built, and both files are whole.
    void twoPdfsAtOnceAreBothWhole()
    {
        Screen t([](FakePosServer &server) { servePeriod(server, 34); });
        QVERIFY(t.loaded());
        // The second trigger arrives while the first PDF is still building, and the GST menu must
        // accept it.
        t.trigger(QStringLiteral("Report"), QStringLiteral("pdf"));
        t.trigger(QStringLiteral("GST"), QStringLiteral("pdf"));
        QList<QPointer<ReportSheet>> picked;
        for (int i = 0; i < 2; ++i) {
            // Waits for a sheet not yet picked. A QPointer goes null when its sheet is deleted, so
            // a new sheet at a reused address is not taken for an earlier one.
            QTRY_VERIFY(t.sheet() && !picked.contains(t.sheet()));
            picked << t.sheet();
            t.pick(QStringLiteral("Share PDF"));
        }
        QTRY_COMPARE(t.platform.share->shared.size(), 2);
        QMap<QString, QByteArray> files;
        for (const FakeShareService::Shared &s : t.platform.share->shared)
            files[s.file.fileName.section(u'-', 0, 0)] = s.file.bytes;
        QCOMPARE(files.keys(), (QStringList{QStringLiteral("SaleReport"), QStringLiteral("SaleSummary")}));
        const QString gst = pdfTextSimplified(files[QStringLiteral("SaleReport")]);
        // Each file holds its own title and the period's last voucher, so neither export wrote the
        // other's document or stopped short.
        QVERIFY2(gst.contains(QStringLiteral("GST SALE TAXATION REPORT")) && gst.contains(QStringLiteral("P-34")),
                 qPrintable(gst));
        const QString summary = pdfTextSimplified(files[QStringLiteral("SaleSummary")]);
        QVERIFY2(summary.contains(QStringLiteral("SALE SUMMARY REPORT"))
                     && summary.contains(QStringLiteral(" 34 P-34 ")),
                 qPrintable(summary));
    }

    // A page that fails fails the export: no file with part of the period.
    void failedPageFailsTheExport()
    {
        Screen t([](FakePosServer &server) { servePeriod(server, 34); });
        QVERIFY(t.loaded());
        // From here the report path answers 500 with a message. The screen's first load has
        // already succeeded.
        t.server.on("GET", kReport, jsonReply(Json{{"message", "Report is busy"}}, 500));
        t.trigger(QStringLiteral("GST"), QStringLiteral("csv"));
        t.pick(QStringLiteral("Share Excel"));
        // The export fails with the server's message, and nothing is shared.
        QTRY_VERIFY(t.snackIsError());
        QVERIFY2(t.snack().contains(QStringLiteral("Report is busy")), qPrintable(t.snack()));
        QVERIFY(t.platform.share->shared.isEmpty());
    }
};

// Builds the test runner's main, which runs every private slot; the moc include supplies the
// Q_OBJECT code for this file's class.
QTEST_MAIN(TestSaleReportDocuments)
#include "tst_sale_report_documents.moc"
