/*
 * Tests the report toolkit against a local fake server and in memory. It covers date periods, CSV
 * cells and files, file names, number and date texts, paged fetching under both stop rules, export
 * runs, documents built off the window's thread, PDF layout, table widths, column targets and
 * reload tickets. The anonymous-namespace helpers script the server: servePages and bookPage
 * answer each page with rows numbered on from the pages before it, so a test can check that rows
 * come back in page order whatever order the replies arrive in. fetchBook drives fetchAllPages
 * over the cash and bank book, and sampleReport builds the PDF the document tests compare. Export
 * tests open an ExportRun::Scope before starting work so the fetch or build runs under that run,
 * and several point TMPDIR at a fresh directory so leftover files can be counted.
 */
#include "core/api/pos_api.h"
#include "core/reports/export_run.h"
#include "core/reports/fetch_all_pages.h"
#include "core/reports/report_columns.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_period.h"
#include "core/reports/report_text.h"
#include "core/reports/paged_report.h"
#include "core/utils/csv_writer.h"

#include "fake_pos_server.h"
#include "file_size_limit.h"
#include "pdf_text.h"
#include "request_case.h"
#include "sync_wait.h"
#include "client_idle.h"
#include "core/api/requests_in_flight.h"

#include <QtTest>
#include <algorithm>
#include <numeric>

// QTest::addColumn and QFETCH only accept types known to the meta-type system, so every custom
// column type used in the _data slots is declared here.
Q_DECLARE_METATYPE(ReportPeriod)
Q_DECLARE_METATYPE(PageStopRule)
Q_DECLARE_METATYPE(TableWidth)
Q_DECLARE_METATYPE(CsvWriter::Output)

namespace {

// One scripted reply of the cash and bank book: rows numbered from firstId.
struct PageSpec
{
    // Number of rows in this page's items array; zero makes an empty page, which the empty-page
    // rule treats as the end.
    int rows;
    bool hasMore;
    // Sent as the reply's totalCount; the tests use 0 for a reply that gives no total.
    qint64 totalCount;
};

// Builds one reply in the book's JSON shape, with rowIds firstId to firstId + rows - 1, so the
// rows of consecutive pages number 1, 2, 3 and so on without gaps.
Json bookPage(int firstId, const PageSpec &spec)
{
    Json items = Json::array();
    for (int i = 0; i < spec.rows; ++i)
        items.push_back(Json{{"rowId", firstId + i}, {"title", "Row"}});
    return Json{{"items", items}, {"hasMore", spec.hasMore}, {"totalCount", spec.totalCount}};
}

// One path shared by the handlers and by the request counts the tests read back.
const QString bookPath = QStringLiteral("/api/pos/cash-bank/book");

// Reads the page number from the request's query; a missing or non-numeric page yields 0, which
// servePages answers with a 404.
int pageOf(const StubRequest &r)
{
    return QUrlQuery(r.query).queryItemValue(QStringLiteral("page")).toInt();
}

// Answers page n of the book with pages[n - 1], its rows numbered on from the pages before it,
// and any page past the list with an error: requests may arrive in any order.
void servePages(FakePosServer &server, const QList<PageSpec> &pages)
{
    // The page list is captured by value, so the handler stays valid after the caller's list goes
    // away.
    server.onHandler("GET", bookPath, [pages](const StubRequest &r) {
        const int page = pageOf(r);
        // Any page outside 1..pages.size() gets a 404 with a message, so a fetch that asks past
        // the script fails rather than receiving rows.
        if (page < 1 || page > pages.size())
            return jsonReply(Json{{"message", "No such page"}}, 404);
        // firstId adds up the rows of every earlier page: with pages of 200, 200 and 50, page 3
        // starts at 1 + 200 + 200 = 401 and ends at 450.
        int firstId = 1;
        for (int i = 0; i + 1 < page; ++i)
            firstId += pages[i].rows;
        return jsonReply(bookPage(firstId, pages[page - 1]));
    });
}

// Every row of the book for April 2026, as an export gathers them.
QCoro::Task<QList<CashBankBookRow>> fetchBook(const PosApi &api, PageStopRule rule)
{
    // The session comes from shop(); its company and branch ids show up as companyId=5&branchId=2
    // in the queries that fetchAllPages checks.
    const Session session = shop();
    // Pages of 200 rows. The lambda holds api by reference, so api must outlive the task; every
    // caller here waits for the task before its api goes out of scope.
    return fetchAllPages(
        [&api, session](qint64 page, qint64 size) {
            return api.cashBankBook(session, QStringLiteral("2026-04-01"), QStringLiteral("2026-04-30"),
                                    QStringLiteral("all"), page, size, QStringLiteral("rent"));
        },
        200, rule);
}

// A report as the exports make it: band, title strip and metrics at the top, a table of `rows`
// vouchers with a totals row, and the generated stamp and page numbers in the footer.
QByteArray sampleReport(int rows, bool repeatHeader, int *pageCount = nullptr)
{
    // A landscape A4 page with margins of 20 on three sides and 28 on the last.
    pdf::PdfDocument doc(pdf::PageFormat::a4().landscape().withMargins({20, 20, 20, 28}));
    doc.setPageFooter(ReportPdf::pageFooter(ReportPdf::generatedText(QDateTime(QDate(2025, 4, 17), QTime(14, 7)))));
    // The company name is only spaces; pdfReport expects the band to show "Company" in its place.
    doc.add(ReportPdf::companyBand({.companyName = QStringLiteral("  "),
                                    .lines = {QStringLiteral("Main Branch"),
                                              QString(),
                                              {QStringLiteral("Ph: 98200 12345"), pdf::TextStyle().sized(8)}},
                                    .trailing = QStringLiteral("INR")}));
    doc.add(ReportPdf::titleStrip({.title = QStringLiteral("GST SALE TAXATION REPORT"),
                                   .trailing = QStringLiteral("Period: 01/04/2025 - 30/04/2025")}));
    doc.add(pdf::spacer(6));
    doc.add(ReportPdf::metricRow({{QStringLiteral("No. of Bills"), QString::number(rows)},
                                  {QStringLiteral("Grand Total"), ReportText::money(123456.789)}}));
    doc.add(pdf::spacer(8));
    ReportTableLook look;
    // When false, the column headings appear only on the first page; pdfReport checks both cases.
    look.table.repeatHeader = repeatHeader;
    look.table.stripeFill = QColor(0xF1, 0xF5, 0xF9);
    // The Bill No column is fixed at 80 and the rest of the width is split 3 to 1 between Party
    // and Amount.
    ReportTable table({{QStringLiteral("Bill No"), pdf::TableColumn::fixed(80)},
                       {QStringLiteral("Party"), pdf::TableColumn::relative(3)},
                       {QStringLiteral("Amount"), pdf::TableColumn::relative(1), Qt::AlignRight}},
                      look);
    for (int i = 1; i <= rows; ++i)
        table.addRow({QStringLiteral("S-%1").arg(i), QStringLiteral("Party %1").arg(i), ReportText::fixed2(i * 10.5)});
    // The total of i * 10.5 for i = 1..rows. rows * (rows + 1) / 2 is integer arithmetic and
    // always exact, because the product of two consecutive integers is even: for 70 rows that is
    // 2485 * 10.5 = 26092.5, shown as 26092.50.
    table.setTotals({QStringLiteral("Total"), QString(), ReportText::fixed2(rows * (rows + 1) / 2 * 10.5)});
    doc.add(table.block());
    // The page count is read after toPdf, once the layout has placed every row.
    const QByteArray bytes = doc.toPdf();
    if (pageCount)
        *pageCount = doc.pageCount();
    return bytes;
}

} // namespace

// The macro has to sit at global scope, so it comes after the namespace and names the
// anonymous-namespace type from outside.
Q_DECLARE_METATYPE(QList<PageSpec>)

class TestReportKit : public QObject
{
    Q_OBJECT

private slots:
    void periodLabels()
    {
        const QStringList expected = {"Today",        "Yesterday",    "Last 7 Days",         "This Week",
                                      "Last Week",    "This Month",   "Last Month",          "Last 30 Days",
                                      "This Quarter", "Last Quarter", "This Financial Year", "Last Financial Year",
                                      "Custom"};
        QStringList labels;
        // The labels are compared as a list, so this checks the order of allReportPeriods as well
        // as the text of each of the 13 labels.
        for (const ReportPeriod p : allReportPeriods())
            labels << reportPeriodLabel(p);
        QCOMPARE(labels, expected);
    }

    void periodRanges_data()
    {
        QTest::addColumn<ReportPeriod>("period");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        using P = ReportPeriod;
        // 17 April 2025 is the reference day for most rows; the week that holds it runs from
        // Monday 14 to Sunday 20 April.
        const QDate thu(2025, 4, 17); // a Thursday
        QTest::newRow("today") << P::today << thu << thu << thu;
        QTest::newRow("yesterday over a month end")
            << P::yesterday << QDate(2025, 3, 1) << QDate(2025, 2, 28) << QDate(2025, 2, 28);
        // Both ends count: 11 to 17 April is seven dates.
        QTest::newRow("last 7 days") << P::last7Days << thu << QDate(2025, 4, 11) << thu;
        // Weeks begin on Monday. On a Monday "this week" is that one day, and on a Sunday it
        // covers the whole Monday-to-Sunday week.
        QTest::newRow("this week on a Monday")
            << P::thisWeek << QDate(2025, 4, 14) << QDate(2025, 4, 14) << QDate(2025, 4, 14);
        QTest::newRow("this week on a Sunday")
            << P::thisWeek << QDate(2025, 4, 20) << QDate(2025, 4, 14) << QDate(2025, 4, 20);
        QTest::newRow("last week on a Monday")
            << P::lastWeek << QDate(2025, 4, 14) << QDate(2025, 4, 7) << QDate(2025, 4, 13);
        // 4 January 2026 is a Sunday; its week starts on 29 December, so the week before runs from
        // 22 to 28 December 2025.
        QTest::newRow("last week on a Sunday, over a year end")
            << P::lastWeek << QDate(2026, 1, 4) << QDate(2025, 12, 22) << QDate(2025, 12, 28);
        QTest::newRow("this month") << P::thisMonth << thu << QDate(2025, 4, 1) << thu;
        QTest::newRow("last month in January")
            << P::lastMonth << QDate(2025, 1, 15) << QDate(2024, 12, 1) << QDate(2024, 12, 31);
        QTest::newRow("last month in a leap March")
            << P::lastMonth << QDate(2024, 3, 31) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("last month in a plain March")
            << P::lastMonth << QDate(2025, 3, 1) << QDate(2025, 2, 1) << QDate(2025, 2, 28);
        // Thirty dates ending on the day itself: 31 January, the 28 days of February and 1 March.
        QTest::newRow("last 30 days") << P::last30Days << QDate(2025, 3, 1) << QDate(2025, 1, 31) << QDate(2025, 3, 1);
        // Quarters follow the calendar year (January to March and so on) and, like months, end on
        // the day itself when they are the current one.
        QTest::newRow("this quarter in February")
            << P::thisQuarter << QDate(2025, 2, 10) << QDate(2025, 1, 1) << QDate(2025, 2, 10);
        QTest::newRow("last quarter in February")
            << P::lastQuarter << QDate(2025, 2, 10) << QDate(2024, 10, 1) << QDate(2024, 12, 31);
        QTest::newRow("this quarter in December")
            << P::thisQuarter << QDate(2025, 12, 31) << QDate(2025, 10, 1) << QDate(2025, 12, 31);
        QTest::newRow("last quarter in May")
            << P::lastQuarter << QDate(2025, 5, 5) << QDate(2025, 1, 1) << QDate(2025, 3, 31);
        // The financial year runs from 1 April to 31 March, so 31 March is still in the year that
        // began the April before.
        QTest::newRow("financial year on 31 March")
            << P::thisFinancialYear << QDate(2025, 3, 31) << QDate(2024, 4, 1) << QDate(2025, 3, 31);
        QTest::newRow("financial year on 1 April")
            << P::thisFinancialYear << QDate(2025, 4, 1) << QDate(2025, 4, 1) << QDate(2025, 4, 1);
        QTest::newRow("last financial year in May")
            << P::lastFinancialYear << QDate(2025, 5, 20) << QDate(2024, 4, 1) << QDate(2025, 3, 31);
        // In February the current financial year began in April 2024, so the last one runs from
        // April 2023 to March 2024.
        QTest::newRow("last financial year in February")
            << P::lastFinancialYear << QDate(2025, 2, 20) << QDate(2023, 4, 1) << QDate(2024, 3, 31);
        QTest::newRow("last financial year on 1 April")
            << P::lastFinancialYear << QDate(2025, 4, 1) << QDate(2024, 4, 1) << QDate(2025, 3, 31);
        // Custom has no rule of its own, and its range is just the given day at both ends.
        QTest::newRow("custom has no rule") << P::custom << thu << thu << thu;
    }
    void periodRanges()
    {
        QFETCH(ReportPeriod, period);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // Each row only gives today's date, so the range depends on that date alone and not on the
        // clock.
        const ReportDateRange range = reportPeriodRange(period, today);
        QCOMPARE(range.from, from);
        QCOMPARE(range.to, to);
    }

    // The days of a period come from the calendar, not from 24-hour steps: on a day of 23 or 25
    // hours (a clock change in the zone the machine runs in) "Last 7 Days" still spans 7 dates.
    void periodsIgnoreClockChanges()
    {
        const QDate afterSpringForward(2025, 3, 31); // the clocks of most of Europe moved on 30 March
        QCOMPARE(reportPeriodRange(ReportPeriod::last7Days, afterSpringForward).from, QDate(2025, 3, 25));
        // 26 October 2025 is the 25-hour day when those clocks moved back, and yesterday is still
        // that single date.
        QCOMPARE(reportPeriodRange(ReportPeriod::yesterday, QDate(2025, 10, 27)).from, QDate(2025, 10, 26));
    }

    void csvCells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("quoted");
        // Plain quotes a cell only when it has to; Quoted always wraps it, so even an empty text
        // becomes two quote marks.
        QTest::newRow("ordinary") << "abc"
                                  << "abc"
                                  << "\"abc\"";
        // An empty plain cell stays empty, which leaves nothing between its commas.
        QTest::newRow("empty") << ""
                               << ""
                               << "\"\"";
        QTest::newRow("comma") << "a,b"
                               << "\"a,b\""
                               << "\"a,b\"";
        QTest::newRow("quotes") << "say \"hi\""
                                << "\"say \"\"hi\"\"\""
                                << "\"say \"\"hi\"\"\"";
        QTest::newRow("line feed") << "one\ntwo"
                                   << "\"one\ntwo\""
                                   << "\"one\ntwo\"";
        QTest::newRow("carriage return") << "one\rtwo"
                                         << "\"one\rtwo\""
                                         << "\"one\rtwo\"";
        QTest::newRow("number") << "-1250.50"
                                << "-1250.50"
                                << "\"-1250.50\"";
        // A text a spreadsheet would run as a formula is neutralised; numbers and the blank "-" are not.
        QTest::newRow("formula") << "=HYPERLINK(\"http://x.example\",\"Pay\")"
                                 << "\"'=HYPERLINK(\"\"http://x.example\"\",\"\"Pay\"\")\""
                                 << "\"'=HYPERLINK(\"\"http://x.example\"\",\"\"Pay\"\")\"";
        // A leading plus is neutralised with an apostrophe, and no quoting is needed because the
        // text has no comma, quote or line break.
        QTest::newRow("plus") << "+cmd|' /C calc'!A0"
                              << "'+cmd|' /C calc'!A0"
                              << "\"'+cmd|' /C calc'!A0\"";
        // Only a leading sign followed by a number is spared; "-2+3" is not a number, so it is
        // prefixed.
        QTest::newRow("minus") << "-2+3"
                               << "'-2+3"
                               << "\"'-2+3\"";
        QTest::newRow("at") << "@SUM(A1:A9)"
                            << "'@SUM(A1:A9)"
                            << "\"'@SUM(A1:A9)\"";
        // A leading tab is treated like a formula start, and a tab alone does not cause quoting.
        QTest::newRow("tab") << "\t=1+1"
                             << "'\t=1+1"
                             << "\"'\t=1+1\"";
        // A leading carriage return is both prefixed and quoted: the apostrophe comes first, and
        // the carriage return then forces the quotes.
        QTest::newRow("carriage return first") << "\r=1+1"
                                               << "\"'\r=1+1\""
                                               << "\"'\r=1+1\"";
        // The rupee sign makes the text a non-number, so the minus sign counts as a formula start.
        QTest::newRow("rupee text") << "-₹250.00"
                                    << "'-₹250.00"
                                    << "\"'-₹250.00\"";
        // A lone dash stands for a blank value and is written unchanged.
        QTest::newRow("blank dash") << "-"
                                    << "-"
                                    << "\"-\"";
        // A whole number with a plus sign is left as it is.
        QTest::newRow("signed whole") << "+5"
                                      << "+5"
                                      << "\"+5\"";
        // A grouped number is not prefixed, but its commas still force the quotes in plain form.
        QTest::newRow("grouped") << "-1,25,000.00"
                                 << "\"-1,25,000.00\""
                                 << "\"-1,25,000.00\"";
        // Exponent notation with a negative exponent still counts as a number.
        QTest::newRow("exponent") << "-1.5e-7"
                                  << "-1.5e-7"
                                  << "\"-1.5e-7\"";
        QTest::newRow("percent") << "-12.5%"
                                 << "-12.5%"
                                 << "\"-12.5%\"";
        // Only the first character decides: an equals sign inside the text does nothing.
        QTest::newRow("inner equals") << "a=b"
                                      << "a=b"
                                      << "\"a=b\"";
        // Past the UTF-8 writer's chunk of ASCII, a quote and a character beyond ASCII.
        const QString longAscii(200, u'x');
        // Two hundred x characters, then a quote, a rupee sign and a quote, which are doubled
        // inside the quotes as usual.
        QTest::newRow("long, then beyond ASCII")
            << longAscii + QString::fromUtf8("\"₹\"") << "\"" + longAscii + QString::fromUtf8("\"\"₹\"\"\"")
            << "\"" + longAscii + QString::fromUtf8("\"\"₹\"\"\"");
        // A cell that starts beyond ASCII, with a comma and inner quotes, is quoted and its quotes
        // are doubled.
        QTest::newRow("beyond ASCII first")
            << QString::fromUtf8("श्री, \"x\"") << QString::fromUtf8("\"श्री, \"\"x\"\"\"")
            << QString::fromUtf8("\"श्री, \"\"x\"\"\"");
    }
    // Both outputs: the text, and the UTF-8 writer's bytes, which must be the text's own.
    void csvCells()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QFETCH(QString, quoted);
        // cellText shapes one cell on its own, with no separator and no line end.
        QCOMPARE(CsvWriter::cellText(text, CsvWriter::Plain), plain);
        QCOMPARE(CsvWriter::cellText(text, CsvWriter::Quoted), quoted);
        // The UTF-8 writer is checked through both of its readings: toUtf8 and text must agree
        // with the expected string.
        CsvWriter bytes(CsvWriter::Utf8);
        bytes.plain(text).quoted(text).endLine();
        // The writer puts the comma between the two cells and ends the line with a single line
        // feed.
        QCOMPARE(bytes.toUtf8(), (plain + u',' + quoted + u'\n').toUtf8());
        QCOMPARE(bytes.text(), plain + u',' + quoted + u'\n');
    }

    // A whole file: heading line as given, data cells in their forms, "\n" after every line,
    // UTF-8 without a byte order mark, Devanagari read back intact.
    void csvFile_data()
    {
        QTest::addColumn<CsvWriter::Output>("output");
        QTest::newRow("text") << CsvWriter::Text;
        QTest::newRow("UTF-8") << CsvWriter::Utf8;
    }
    void csvFile()
    {
        QFETCH(CsvWriter::Output, output);
        // Each row runs once with the text output and once with the UTF-8 output, and both must
        // produce the same bytes.
        CsvWriter csv(output);
        // The heading line is written in plain form, so headings without commas or quotes come out
        // unquoted.
        csv.line({"Party", "Amount", "Note"}, CsvWriter::Plain);
        csv.quoted(QString::fromUtf8("श्री गणेश ट्रेडर्स"))
            .plain(QStringLiteral("1250.50"))
            .plain(QStringLiteral("a,b"))
            .endLine();
        // Within one line an empty plain cell writes nothing and an empty quoted cell writes two
        // quote marks, which gives ",," followed by a quoted empty cell.
        csv.quoted(QStringLiteral("Shree \"Om\", Pune")).plain(QString()).quoted(QString()).endLine();
        const QByteArray bytes = csv.toUtf8();
        // The heading line counts, so there are three lines in all.
        QCOMPARE(csv.lineCount(), 3);
        // This checks that the output starts with no UTF-8 byte order mark.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        // The exact bytes, including the escaped UTF-8 of the Devanagari name and a line feed
        // after each of the three lines.
        QCOMPARE(
            bytes,
            QByteArray(
                "Party,Amount,Note\n"
                "\"\xE0\xA4\xB6\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA5\x80 \xE0\xA4\x97\xE0\xA4\xA3\xE0\xA5\x87\xE0\xA4\xB6 "
                "\xE0\xA4\x9F\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA5\x87\xE0\xA4\xA1\xE0\xA4\xB0\xE0\xA5\x8D\xE0\xA4\xB8\","
                "1250.50,\"a,b\"\n"
                "\"Shree \"\"Om\"\", Pune\",,\"\"\n"));
        // Takes the first cell of the second line, quotes included, and decodes it back to text to
        // show the name survives the round trip.
        QCOMPARE(QString::fromUtf8(bytes).section(u'\n', 1, 1).section(u',', 0, 0),
                 QString::fromUtf8("\"श्री गणेश ट्रेडर्स\""));
    }

    void safeFileNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("trimmed");
        // Slashes become dashes, and letters, digits and dashes pass through.
        QTest::newRow("period") << "SaleReport-01/04/2025-30/04/2025"
                                << "SaleReport-01-04-2025-30-04-2025"
                                << "SaleReport-01-04-2025-30-04-2025";
        // Each run of other characters, such as " (" or ")", becomes a single dash; kept mode
        // leaves the trailing dash and trimmed mode drops it.
        QTest::newRow("party") << "Shree Traders (Pune)"
                               << "Shree-Traders-Pune-"
                               << "Shree-Traders-Pune";
        QTest::newRow("full stop") << "A & B Traders."
                                   << "A-B-Traders-"
                                   << "A-B-Traders";
        // A run of two dashes folds into one.
        QTest::newRow("dashes fold") << "BankStatement--2026-12-01"
                                     << "BankStatement-2026-12-01"
                                     << "BankStatement-2026-12-01";
        // A leading space and slash become one dash, which trimming removes.
        QTest::newRow("leading") << " /Main Bank"
                                 << "-Main-Bank"
                                 << "Main-Bank";
        // Characters beyond ASCII are not kept, so two rupee signs and a space give a single dash,
        // and an empty name once trimmed.
        QTest::newRow("nothing safe") << QString::fromUtf8("₹ ₹") << "-"
                                      << "";
        QTest::newRow("Devanagari") << QString::fromUtf8("राम Stores") << "-Stores"
                                    << "Stores";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void safeFileNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QFETCH(QString, trimmed);
        // The second argument picks trimming of the dashes at both ends.
        QCOMPARE(ReportText::safeFileName(text, false), kept);
        QCOMPARE(ReportText::safeFileName(text, true), trimmed);
    }

    void numberTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("fixed2");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("number");
        // For zero, percent shows a dash, and number keeps one decimal even for a whole value.
        QTest::newRow("zero") << 0.0 << "0.00"
                              << "0.00"
                              << "-"
                              << "0.0";
        // Negative zero prints as 0.00 in money forms and a dash as a percent, but number keeps
        // its sign as -0.0.
        QTest::newRow("negative zero") << -0.0 << "0.00"
                                       << "0.00"
                                       << "-"
                                       << "-0.0";
        // Percent drops the decimal part of a whole number, while number writes 10.0.
        QTest::newRow("whole") << 10.0 << "10.00"
                               << "10.00"
                               << "10%"
                               << "10.0";
        QTest::newRow("half") << 2.5 << "2.50"
                              << "2.50"
                              << "2.5%"
                              << "2.5";
        // Only money groups digits; fixed2, percent and number never do.
        QTest::newRow("thousand") << 1234.5 << "1234.50"
                                  << "1,234.50"
                                  << "1234.5%"
                                  << "1234.5";
        // Money groups Indian style: the last three digits, then pairs, as in 1,23,456.79.
        QTest::newRow("lakh, rounds up") << 123456.789 << "123456.79"
                                         << "1,23,456.79"
                                         << "123456.789%"
                                         << "123456.789";
        QTest::newRow("negative") << -1250.5 << "-1250.50"
                                  << "-1,250.50"
                                  << "-1250.5%"
                                  << "-1250.5";
        QTest::newRow("negative crore") << -12345678.0 << "-12345678.00"
                                        << "-1,23,45,678.00"
                                        << "-12345678%"
                                        << "-12345678.0";
        // The nearest double to 1.005 lies just below it, yet fixed2 must round it up to 1.01.
        QTest::newRow("half a paisa") << 1.005 << "1.01"
                                      << "1.01"
                                      << "1.005%"
                                      << "1.005";
        // A negative value that rounds to zero loses its minus sign in the two-decimal forms.
        QTest::newRow("negative below a paisa") << -0.004 << "0.00"
                                                << "0.00"
                                                << "-0.004%"
                                                << "-0.004";
        QTest::newRow("one tenth") << 0.1 << "0.10"
                                   << "0.10"
                                   << "0.1%"
                                   << "0.1";
        // At 1e21, percent and number switch to exponent form with a plus sign, while fixed2 and
        // money still write every digit.
        QTest::newRow("1e21") << 1e21 << "1000000000000000000000.00"
                              << "1,00,00,00,00,00,00,00,00,00,000.00"
                              << "1e+21%"
                              << "1e+21";
        // Just below 1e21, number keeps its plain digits with a trailing .0.
        QTest::newRow("below 1e21") << 123456789012345680000.0 << "123456789012345680000.00"
                                    << "12,34,56,78,90,12,34,56,80,000.00"
                                    << "123456789012345680000%"
                                    << "123456789012345680000.0";
        // Below 1e-6, percent and number switch to exponent form.
        QTest::newRow("1e-7") << 1e-7 << "0.00"
                              << "0.00"
                              << "1e-7%"
                              << "1e-7";
        QTest::newRow("1.5e-7") << -1.5e-7 << "0.00"
                                << "0.00"
                                << "-1.5e-7%"
                                << "-1.5e-7";
        // 1e-6 itself is written as plain digits.
        QTest::newRow("1e-6 stays plain") << 1e-6 << "0.00"
                                          << "0.00"
                                          << "0.000001%"
                                          << "0.000001";
    }
    void numberTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, fixed2);
        QFETCH(QString, money);
        QFETCH(QString, percent);
        QFETCH(QString, number);
        // All four forms are read from the same double, so each row pins down how the formatters
        // differ on one value.
        QCOMPARE(ReportText::fixed2(value), fixed2);
        QCOMPARE(ReportText::money(value), money);
        QCOMPARE(ReportText::percent(value), percent);
        QCOMPARE(ReportText::number(value), number);
    }

    // English month names and AM/PM whatever the system's language; the value's own clock time.
    void dateTexts()
    {
        // The current default locale is kept so it can be put back after the Hindi one is set.
        const QLocale saved;
        // With a Hindi default locale, the English month names and AM/PM in the expected strings
        // show that the formatters do not follow the default locale.
        QLocale::setDefault(QLocale(QLocale::Hindi, QLocale::India));
        const QDateTime afternoon(QDate(2025, 3, 5), QTime(14, 7));
        // A UTC value at 00:30. The expected "12:30 AM" shows the stamp is not converted to local
        // time.
        const QDateTime utcMidnight(QDate(2025, 12, 31), QTime(0, 30), Qt::UTC);
        QCOMPARE(ReportText::slashDate(afternoon), QStringLiteral("05/03/2025"));
        QCOMPARE(ReportText::shortDate(afternoon), QStringLiteral("05 Mar, 25"));
        QCOMPARE(ReportText::time(afternoon), QStringLiteral("02:07 PM"));
        QCOMPARE(ReportText::isoDate(afternoon), QStringLiteral("2025-03-05"));
        QCOMPARE(ReportText::displayDate(afternoon), QStringLiteral("05 Mar 2025"));
        QCOMPARE(ReportText::stamp(afternoon), QStringLiteral("05 Mar 2025, 02:07 PM"));
        QCOMPARE(ReportText::stamp(utcMidnight), QStringLiteral("31 Dec 2025, 12:30 AM"));
        // formatDate takes a format string as given and still uses English month names.
        QCOMPARE(ReportText::formatDate(afternoon, QStringLiteral("MMMM yyyy")), QStringLiteral("March 2025"));
        // Restores the default locale so the tests after this one see the locale they started
        // with.
        QLocale::setDefault(saved);
    }

    void joinNonBlank()
    {
        // Empty and whitespace-only parts are dropped before joining, so no separator is doubled.
        QCOMPARE(ReportText::joinNonBlank({"Main Branch", "", "  ", "GSTIN: 27AAA"}, "   |   "),
                 QStringLiteral("Main Branch   |   GSTIN: 27AAA"));
        // When every part is blank the result is a null QString, not a separator.
        QCOMPARE(ReportText::joinNonBlank({" ", ""}, " | "), QString());
    }

    void fetchAllPages_data()
    {
        QTest::addColumn<PageStopRule>("rule");
        QTest::addColumn<QList<PageSpec>>("pages");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("rows");
        // The empty-page rule stops on an empty page, or on a last page once the count is reached
        // or no count was given; a page that still promises more is always followed by another.
        const auto a = PageStopRule::emptyPageOrComplete;
        // The last-page rule stops at the first reply without more, or as soon as the rows reach
        // the count.
        const auto b = PageStopRule::lastPageOrCountReached;
        // 450 rows in pages of 200, 200 and 50; page 3 says there is no more.
        const QList<PageSpec> book450 = {{200, true, 450}, {200, true, 450}, {50, false, 450}};
        QTest::newRow("450 rows, empty-page rule") << a << book450 << 3 << 450;
        QTest::newRow("450 rows, last-page rule") << b << book450 << 3 << 450;
        // The server says "no more" while rows are missing: the empty-page rule asks on, the
        // last-page rule believes it.
        const QList<PageSpec> shortOfCount = {{200, false, 450}, {0, false, 450}};
        // The first page says there is no more with 200 of 450 rows: the empty-page rule asks for
        // page 2, which is empty, and stops with 200 rows.
        QTest::newRow("no more below the count, empty-page rule") << a << shortOfCount << 2 << 200;
        QTest::newRow("no more below the count, last-page rule") << b << shortOfCount << 1 << 200;
        // A first page with no rows ends the read even though it promises more.
        QTest::newRow("an empty page ends the empty-page rule") << a << QList<PageSpec>{{0, true, 10}} << 1 << 0;
        // The count of 120 is reached on page 1, but it still promises more, so the empty-page
        // rule asks for page 2 and stops on its empty reply.
        QTest::newRow("more promised, count reached, empty-page rule")
            << a << QList<PageSpec>{{120, true, 120}, {0, false, 120}} << 2 << 120;
        QTest::newRow("more promised, count reached, last-page rule")
            << b << QList<PageSpec>{{120, true, 120}} << 1 << 120;
        // With a total of 0 rows the count is reached at once, so one request is enough.
        QTest::newRow("nothing at all, last-page rule") << b << QList<PageSpec>{{0, true, 0}} << 1 << 0;
        // Replies without a total (0) count nothing: the read goes on until the server says no more.
        const QList<PageSpec> untotalled = {{200, true, 0}, {200, true, 0}, {3, false, 0}};
        QTest::newRow("no total, empty-page rule") << a << untotalled << 3 << 403;
        QTest::newRow("no total, last-page rule") << b << untotalled << 3 << 403;
    }
    void fetchAllPages()
    {
        QFETCH(PageStopRule, rule);
        QFETCH(QList<PageSpec>, pages);
        QFETCH(int, requests);
        QFETCH(int, rows);
        FakePosServer server;
        // Replies come from a handler, so pages can be answered in whatever order the requests
        // arrive.
        servePages(server, pages);
        const PosApi api(server.baseUrl());
        // syncWait runs the coroutine to its end and hands back its rows.
        const QList<CashBankBookRow> got = syncWait(fetchBook(api, rule));

        QCOMPARE(got.size(), rows);
        // Ids run from 1 with no gap or repeat, so each page's rows sit in page order exactly
        // once.
        for (int i = 0; i < got.size(); ++i)
            QCOMPARE(got[i].rowId, qint64(i + 1)); // pages appended in order
        // Each page once, whatever order the requests arrived in.
        QStringList sent;
        for (const StubRequest &r : server.requestsTo(bookPath))
            sent << r.query;
        // Sorting takes away the arrival order; the plain string sort is enough because no case
        // has more than three pages.
        sent.sort();
        QStringList expected;
        // Each query carries the session, the April 2026 dates, scope and search from fetchBook,
        // the page number and a page size of 200.
        for (int i = 1; i <= requests; ++i)
            expected << QStringLiteral("companyId=5&branchId=2&from=2026-04-01&to=2026-04-30&scope=all"
                                       "&search=rent&page=%1&pageSize=200")
                            .arg(i);
        QCOMPARE(sent, expected);
    }

    // The export's rows: no request when all are loaded and the books have not changed since; the
    // fetched rows otherwise; the loaded rows, as they were when the export began, when the fetch
    // brings nothing.
    void rowsForExport_data()
    {
        QTest::addColumn<int>("loaded");
        QTest::addColumn<qint64>("totalCount");
        QTest::addColumn<QList<PageSpec>>("pages");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("firstRowId"); // loaded rows are numbered from 1000, fetched ones from 1
        QTest::addColumn<bool>("behindBooks");
        // All 40 rows are on screen and the books have not changed, so the loaded rows are used as
        // they are and the server is never asked.
        QTest::newRow("all 40 loaded") << 40 << qint64(40) << QList<PageSpec>{} << 0 << 40 << qint64(1000) << false;
        // The books changed while all rows were loaded, so the export fetches afresh and picks up
        // the 41st row.
        QTest::newRow("all 40 loaded, a voucher saved since")
            << 40 << qint64(40) << QList<PageSpec>{{41, false, 41}} << 1 << 41 << qint64(1) << true;
        // Nothing loaded and a count of 0: no request, and the export is empty.
        QTest::newRow("nothing to export") << 0 << qint64(0) << QList<PageSpec>{} << 0 << 0 << qint64(0) << false;
        // Only 30 of 65 rows are loaded, so the fetch is run and its 65 rows are used.
        QTest::newRow("30 of 65 loaded") << 30 << qint64(65) << QList<PageSpec>{{65, false, 65}} << 1 << 65 << qint64(1)
                                         << false;
        // The fetch returns an empty first page, so the export falls back to the 30 loaded rows.
        QTest::newRow("first page empty")
            << 30 << qint64(65) << QList<PageSpec>{{0, true, 65}} << 1 << 30 << qint64(1000) << false;
    }
    void rowsForExport()
    {
        QFETCH(int, loaded);
        QFETCH(qint64, totalCount);
        QFETCH(QList<PageSpec>, pages);
        QFETCH(int, requests);
        QFETCH(int, rows);
        QFETCH(qint64, firstRowId);
        QFETCH(bool, behindBooks);
        FakePosServer server;
        int firstId = 1;
        for (const PageSpec &p : pages) {
            // Queued replies are answered in order after a short delay, so the reply is still
            // pending when the list is cleared below.
            server.enqueueJson("GET", bookPath, bookPage(firstId, p), 200, 30);
            firstId += p.rows;
        }
        // Loaded rows get ids from 1000 so that they can be told apart from fetched rows, which
        // start at 1.
        QList<CashBankBookRow> onScreen(loaded);
        for (int i = 0; i < loaded; ++i)
            onScreen[i].rowId = 1000 + i;
        const PosApi api(server.baseUrl());
        const Session session = shop();
        // The leading :: reaches the free function, which this class's slot of the same name would
        // otherwise hide.
        auto task = ::rowsForExport(
            onScreen, totalCount, behindBooks,
            [&api, session](qint64 page, qint64 size) {
                return api.cashBankBook(session, QStringLiteral("2026-04-01"), QStringLiteral("2026-04-30"),
                                        QStringLiteral("all"), page, size);
            },
            200, PageStopRule::emptyPageOrComplete);
        onScreen.clear(); // a reload while the pages come changes nothing of the export
        // The rows handed back must come from the copy taken when the task began, not from the
        // cleared list.
        const QList<CashBankBookRow> got = syncWait(std::move(task));
        QCOMPARE(got.size(), rows);
        // countTo tells whether the export used the loaded rows or went to the server.
        QCOMPARE(server.countTo(bookPath), requests);
        if (rows > 0)
            QCOMPARE(got.first().rowId, firstRowId);
    }

    // A server that always promises more is asked for 200 pages and no more.
    void fetchAllPagesStopsAtPage200()
    {
        FakePosServer server;
        int highest = 0;
        // Every page says more is coming, and highest records the largest page number asked for.
        server.onHandler("GET", bookPath, [&highest](const StubRequest &r) {
            const int page = pageOf(r);
            highest = std::max(highest, page);
            // One row per page, numbered by the page, so 200 pages give 200 rows.
            return jsonReply(bookPage(page, {1, true, 1000000}));
        });
        const PosApi api(server.baseUrl());
        const QList<CashBankBookRow> got = syncWait(fetchBook(api, PageStopRule::emptyPageOrComplete));
        QCOMPARE(got.size(), 200);
        // Requests sent ahead of the cap may still be under way when the rows come back, so the
        // count is read only once the client is idle.
        QVERIFY(waitForClientIdle());
        // Exactly 200 requests: none past the cap was sent, even ahead of time.
        QCOMPARE(server.countTo(bookPath), 200);
        QCOMPARE(highest, 200); // the pages asked for ahead stop at the cap too
    }

    // Within an export: the cap marks it as cut, and a Cancel asks for no further page.
    void fetchAllPagesWithinAnExport()
    {
        FakePosServer server;
        // The run is shared, because the scope and the fetch use the same object that the test
        // reads afterwards.
        auto run = std::make_shared<ExportRun>();
        server.onHandler("GET", bookPath, [](const StubRequest &r) {
            const int page = pageOf(r);
            return jsonReply(bookPage(page, {1, true, 1000000}));
        });
        const PosApi api(server.baseUrl());
        {
            // While the scope is open, the fetch runs under this run, so the run records the cut
            // and the progress.
            ExportRun::Scope scope(run);
            QCOMPARE(syncWait(fetchBook(api, PageStopRule::emptyPageOrComplete)).size(), 200);
        }
        QVERIFY(run->wasCut());
        // The total of 1,000,000 is shown in Indian grouping as 10,00,00,000.
        QCOMPARE(run->cutText(), QStringLiteral("Exported the first 200 of 10,00,000 rows"));
        // Every fetched page is counted in the run's progress.
        QCOMPARE(run->progress().pagesFetched, 200);

        // Cancelled while page 2 is under way: the pages asked for with it are dropped, and no
        // page after them is asked for.
        server.clearRequests();
        auto cancelled = std::make_shared<ExportRun>();
        // The handler cancels the run when page 2 arrives, as a click during the fetch would.
        server.onHandler("GET", bookPath, [cancelled](const StubRequest &r) {
            const int page = pageOf(r);
            if (page == 2)
                cancelled->cancel();
            return jsonReply(bookPage(page, {1, true, 10}));
        });
        // This scope stays open until the slot ends, so the fetch below runs under the cancelled
        // run.
        ExportRun::Scope scope(cancelled);
        QCOMPARE(errorTextOf(fetchBook(api, PageStopRule::emptyPageOrComplete)), ExportCancelled().text());
        QVERIFY(waitForClientIdle());
        // Page 1 goes alone; page 2 goes with the other pages of its batch, pagesInFlight() in
        // all, and nothing is asked for after the cancel.
        QCOMPARE(server.countTo(bookPath), 1 + pagesInFlight());
        // A cancelled fetch is not a cut, so the run reports no cut.
        QVERIFY(!cancelled->wasCut());
    }

    // Cancel while a page stalls ends the fetch at once: the page is not waited for.
    void cancelEndsAFetchWaitingForAStalledPage()
    {
        FakePosServer server;
        // The reply is held back for 120000 ms, far longer than the test waits.
        server.on("GET", bookPath, jsonReply(bookPage(1, {1, false, 1}), 200, 120000));
        const PosApi api(server.baseUrl());
        auto run = std::make_shared<ExportRun>();
        // The scope closes as soon as the task is made; the cancel after it still reaches the
        // fetch, so the fetch keeps the run it started under.
        QCoro::Task<QList<CashBankBookRow>> fetching = [&] {
            ExportRun::Scope scope(run);
            return fetchBook(api, PageStopRule::emptyPageOrComplete);
        }();
        // Waits until the request has reached the server, so the cancel comes while the page is
        // stalled.
        QVERIFY(server.waitForRequests(bookPath));
        // The cancel must end the fetch with ExportCancelled without waiting out the stalled
        // reply.
        run->cancel();
        QCOMPARE(errorTextOf(std::move(fetching)), ExportCancelled().text());
    }

    // The cap reached while the server still promises more rows, without saying how many: the
    // export is cut all the same, and says only what it holds. A last page at the cap is no cut.
    void pageCapWithoutATotal_data()
    {
        QTest::addColumn<bool>("hasMoreAtTheCap");
        QTest::addColumn<QString>("cutText");
        QTest::newRow("more promised") << true << QStringLiteral("Exported the first 200 rows; more were not fetched");
        QTest::newRow("last page") << false << QString();
    }
    void pageCapWithoutATotal()
    {
        QFETCH(bool, hasMoreAtTheCap);
        QFETCH(QString, cutText);
        FakePosServer server;
        server.onHandler("GET", bookPath, [hasMoreAtTheCap](const StubRequest &r) {
            const int page = pageOf(r);
            // Pages below 200 always promise more; page 200 does only when hasMoreAtTheCap is
            // true.
            Json reply = bookPage(page, {1, page < 200 || hasMoreAtTheCap, 0});
            // The totalCount key is removed from the JSON, so the fetch has no count at all and
            // can only stop on the replies or at the cap.
            reply.erase("totalCount");
            return jsonReply(reply);
        });
        const PosApi api(server.baseUrl());
        auto run = std::make_shared<ExportRun>();
        {
            ExportRun::Scope scope(run);
            // Both cases stop after 200 pages with one row each.
            QCOMPARE(syncWait(fetchBook(api, PageStopRule::emptyPageOrComplete)).size(), 200);
        }
        QCOMPARE(server.countTo(bookPath), 200);
        // The run counts as cut only when page 200 still promised more.
        QCOMPARE(run->wasCut(), !cutText.isEmpty());
        QCOMPARE(run->cutText(), cutText);
    }

    // On a full disk the document cannot be written: the build raises why and leaves no file,
    // whether nothing at all could be written or the disk filled a few pages in.
    void documentOnAFullDisk_data()
    {
        QTest::addColumn<int>("room");
        QTest::addColumn<QString>("error");
        // With no room at all, the error carries the system's reason.
        QTest::newRow("nothing fits") << 0 << "Could not write the PDF: File too large";
        // A write cut short by the full disk comes with no reason of the system's.
        QTest::newRow("fills after a few pages") << 64 * 1024 << "Could not write the PDF: disk full";
    }
    void documentOnAFullDisk()
    {
        QFETCH(int, room);
        QFETCH(QString, error);
        QTemporaryDir tmp;
        // The old TMPDIR value is kept so the scope guard can put it back whatever happens in the
        // test.
        const QByteArray oldTmp = qgetenv("TMPDIR");
        // Temporary files then go into the test's own directory, so any file the build leaves
        // there can be counted.
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        const auto restore = qScopeGuard([&] { qputenv("TMPDIR", oldTmp); });

        auto run = std::make_shared<ExportRun>();
        QString raised;
        {
            ExportRun::Scope scope(run);
            // The limit lasts only for this block, and it ends before the checks below.
            FileSizeLimit full(room);
            // 3000 rows make a document of many pages, so a limit of 64 KiB is reached several
            // pages in.
            raised = errorTextOf(ExportRun::offThread([] { return sampleReport(3000, true); }));
        }
        QCOMPARE(raised, error);
        // After the failed write the run's document is not on disk.
        QVERIFY(!run->document().isOnDisk());
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
        const ExportRun::Progress progress = run->progress();
        // The build stops early rather than laying out the whole document: fewer than half of the
        // pages were written when the error was raised.
        QVERIFY2(progress.pagesWritten < progress.pageCount / 2,
                 qPrintable(QStringLiteral("%1 of %2").arg(progress.pagesWritten).arg(progress.pageCount)));
    }

    // A document built on a worker thread is the one built here, written to a temporary file
    // rather than held in memory; a Cancel stops it and leaves no file, and a cut export says so
    // at the top of its first page.
    void documentsBuiltOffThread()
    {
        // Temporary files of this test only, so that none of another process is counted.
        QTemporaryDir tmp;
        const QByteArray oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        const auto restore = qScopeGuard([&] { qputenv("TMPDIR", oldTmp); });
        // Counts hidden files too, so a leftover dot-named temporary file would still be found.
        const auto filesLeft = [&] { return QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(); };

        int pages = 0;
        const QByteArray here = sampleReport(70, true, &pages);
        auto run = std::make_shared<ExportRun>();
        QByteArray there;
        {
            ExportRun::Scope scope(run);
            // A build that writes its document to disk hands back empty bytes; the document itself
            // is kept by the run.
            QVERIFY(syncWait(ExportRun::offThread([] { return sampleReport(70, true); })).isEmpty());
        }
        // The document is on disk, in the test's temporary directory.
        QVERIFY(run->document().isOnDisk());
        QVERIFY(QFileInfo(run->document().path()).absolutePath() == QFileInfo(tmp.path()).absoluteFilePath());
        there = run->document().toByteArray();
        // The page count and the text of the file must match the copy built on this thread.
        QCOMPARE(pdfPageCount(there), pages);
        QCOMPARE(pdfTextSimplified(there), pdfTextSimplified(here));
        QCOMPARE(run->progress().pageCount, pages);
        QCOMPARE(run->progress().pagesWritten, pages);
        // Dropping the last reference to the run removes its file.
        run.reset();
        QCOMPARE(filesLeft(), 0); // gone with the export

        auto cut = std::make_shared<ExportRun>();
        // setCut(40000, 50000) marks the run as cut before the build starts, so the note is placed
        // at the top of the document.
        cut->setCut(40000, 50000);
        {
            ExportRun::Scope scope(cut);
            QVERIFY(syncWait(ExportRun::offThread([] { return sampleReport(3, true); })).isEmpty());
        }
        there = cut->document().toByteArray();
        cut.reset();
        // The note is the first text on page 1, with both numbers in Indian grouping.
        QVERIFY(pdfTextSimplified(there, 1, 1).startsWith(QStringLiteral("Exported the first 40,000 of 50,000 rows")));

        auto cancelled = std::make_shared<ExportRun>();
        // This scope stays open until the slot ends; the CSV scope below is opened inside it.
        ExportRun::Scope scope(cancelled);
        std::atomic<bool> finished = false;
        // The flag is atomic because the worker thread writes it and this thread reads it.
        QCoro::Task<QByteArray> building = ExportRun::offThread([cancelled, &finished] {
            cancelled->cancel(); // as a click would, once the build has begun
            const QByteArray bytes = sampleReport(200, true);
            finished = true;
            return bytes;
        });
        QCOMPARE(errorTextOf(std::move(building)), ExportCancelled().text());
        // The build never reached the line after sampleReport, so the cancel stopped it part way
        // through.
        QVERIFY(!finished);
        QVERIFY(!cancelled->document().isOnDisk());
        QCOMPARE(filesLeft(), 0);

        // A build that returns its bytes (a CSV) keeps them, and no file is left behind.
        auto csv = std::make_shared<ExportRun>();
        {
            ExportRun::Scope csvScope(csv);
            // Bytes that the build returns are handed back as they are, and no document is
            // written.
            QCOMPARE(syncWait(ExportRun::offThread([] { return QByteArray("a,b\n"); })), QByteArray("a,b\n"));
        }
        QVERIFY(!csv->document().isOnDisk());
        QCOMPARE(filesLeft(), 0);
    }

    // Two exports overlap on the window's thread and end in either order: the current run is the
    // newest still open, and one that ended never comes back.
    void overlappingExportsEndInAnyOrder()
    {
        const auto first = std::make_shared<ExportRun>();
        const auto second = std::make_shared<ExportRun>();
        // Two scopes are opened in turn; the second one, opened last, becomes current.
        auto a = std::make_unique<ExportRun::Scope>(first);
        auto b = std::make_unique<ExportRun::Scope>(second);
        QCOMPARE(ExportRun::current(), second);
        // Closing the older scope leaves the newer one current.
        a.reset();
        QCOMPARE(ExportRun::current(), second);
        first->cancel();
        // checkCurrent drops the cancelled second run, so it is no longer current.
        ExportRun::checkCurrent(); // the cancelled run is no longer the current one
        b.reset();
        // Once both scopes are closed there is no current run, and the first one, already closed,
        // does not come back.
        QVERIFY(!ExportRun::current());
    }

    // Builds asked for together run one after another; one cancelled while it waits never starts.
    void buildsRunOneAtATime()
    {
        // The semaphore starts at zero, so the first build blocks until it is released below.
        QSemaphore release;
        std::atomic<bool> secondStarted = false;
        const auto first = std::make_shared<ExportRun>();
        const auto second = std::make_shared<ExportRun>();
        const auto third = std::make_shared<ExportRun>();
        auto scope = std::make_unique<ExportRun::Scope>(first);
        // Each task is created under its own run, which it keeps after the scope is replaced.
        QCoro::Task<QByteArray> one = ExportRun::offThread([&release] {
            release.acquire();
            return QByteArray("one");
        });
        // The second build has to wait for the first one to finish.
        scope = std::make_unique<ExportRun::Scope>(second);
        QCoro::Task<QByteArray> two = ExportRun::offThread([&secondStarted] {
            secondStarted = true;
            return QByteArray("two");
        });
        scope = std::make_unique<ExportRun::Scope>(third);
        // The third build queues behind the second.
        QCoro::Task<QByteArray> three = ExportRun::offThread([] { return QByteArray("three"); });
        scope.reset();
        // The second run is cancelled while its build is still waiting for its turn.
        second->cancel();
        // Letting the first build finish starts the queue moving.
        release.release();
        QCOMPARE(syncWait(std::move(one)), QByteArray("one"));
        QCOMPARE(errorTextOf(std::move(two)), ExportCancelled().text());
        QCOMPARE(syncWait(std::move(three)), QByteArray("three"));
        // The cancelled build raised ExportCancelled without its function ever running.
        QVERIFY(!secondStarted);
    }

    // A failed page ends the fetch with its error; the rows of page 1 are not handed back.
    // The failure of page 2 is the fetch's, also when page 3 came back well before it.
    void fetchAllPagesFailedPageRaises()
    {
        FakePosServer server;
        server.onHandler("GET", bookPath, [](const StubRequest &r) {
            const int page = pageOf(r);
            // Page 2 fails with status 500 after a 150 ms delay, so page 3 comes back first.
            if (page == 2)
                return jsonReply(Json{{"message", "Database busy"}}, 500, 150);
            // Rows are numbered 1 + (page - 1) * 200, with pages of 200, 200 and 50 and a total of
            // 450.
            return jsonReply(bookPage(1 + (page - 1) * 200, {page < 3 ? 200 : 50, page < 3, 450}));
        });
        const PosApi api(server.baseUrl());
        QCOMPARE(errorTextOf(fetchBook(api, PageStopRule::emptyPageOrComplete)), QStringLiteral("Database busy"));
        // Once page 1 gave the count, pages 2 and 3 were both asked for, and the failure is
        // reported only after both were sent.
        QCOMPARE(server.countTo(bookPath), 3);
    }

    // Once page 1 gives the count, the pages that hold the rest are asked for with up to the set
    // number under way. Later pages are answered sooner here, and the rows still come in page order.
    void fetchAllPagesSeveralUnderWay_data()
    {
        QTest::addColumn<int>("inFlight");
        QTest::addColumn<PageStopRule>("rule");
        QTest::newRow("4 under way") << 4 << PageStopRule::emptyPageOrComplete;
        QTest::newRow("4 under way, last-page rule") << 4 << PageStopRule::lastPageOrCountReached;
        QTest::newRow("one at a time") << 1 << PageStopRule::emptyPageOrComplete;
        QTest::newRow("more than there are pages") << 30 << PageStopRule::lastPageOrCountReached;
    }
    void fetchAllPagesSeveralUnderWay()
    {
        QFETCH(int, inFlight);
        QFETCH(PageStopRule, rule);
        // The page setting is global, so it is saved and put back by the scope guard even when a
        // check fails.
        const int before = pagesInFlight();
        setPagesInFlight(inFlight);
        const auto restore = qScopeGuard([before] { setPagesInFlight(before); });
        FakePosServer server;
        int mostUnderWay = 0;
        server.onHandler("GET", bookPath, [&mostUnderWay](const StubRequest &r) {
            // Before each reply, the handler records how many requests the client has under way.
            mostUnderWay = std::max(mostUnderWay, requestsInFlight());
            // Page 1 answers at once, and page n waits 5 * (22 - n) ms: page 2 waits 100 ms and
            // page 21 waits 5 ms, so later pages come back first.
            const int page = pageOf(r);
            // 20 pages of 200 and a last one of 10: 4,010 rows.
            return jsonReply(bookPage(1 + (page - 1) * 200, {page <= 20 ? 200 : 10, page < 21, 4010}), 200,
                             page == 1 ? 0 : 5 * (22 - page));
        });
        const PosApi api(server.baseUrl());
        const QList<CashBankBookRow> got = syncWait(fetchBook(api, rule));
        QCOMPARE(got.size(), 4010);
        for (int i = 0; i < got.size(); ++i)
            QCOMPARE(got[i].rowId, qint64(i + 1));
        // Page 1 goes alone; the other 20 pages then go out at most inFlight at a time, so with 30
        // allowed only 20 can be under way.
        QCOMPARE(mostUnderWay, std::min(inFlight, 20));
        QVERIFY(waitForClientIdle());
        QList<int> pages;
        for (const StubRequest &r : server.requestsTo(bookPath))
            pages << pageOf(r);
        std::sort(pages.begin(), pages.end());
        // 4010 rows in pages of 200 is 21 pages: 20 full ones and one of 10.
        QList<int> expected(21);
        std::iota(expected.begin(), expected.end(), 1);
        // Pages 1 to 21, each once, and nothing past page 21, even with 30 allowed under way.
        QCOMPARE(pages, expected); // each page once, none past the last
    }

    void pdfReport_data()
    {
        QTest::addColumn<bool>("repeatHeader");
        QTest::newRow("header on every page") << true;
        QTest::newRow("header once") << false;
    }
    void pdfReport()
    {
        QFETCH(bool, repeatHeader);
        int pages = 0;
        // 70 rows plus the header blocks fill three landscape pages.
        const QByteArray bytes = sampleReport(70, repeatHeader, &pages);
        // The count from the document and the count read from its bytes must agree.
        QCOMPARE(pages, 3);
        QCOMPARE(pdfPageCount(bytes), 3);

        const QString first = pdfTextSimplified(bytes, 1, 1);
        // The company line shows "Company" in place of the blank name, followed by the trailing
        // currency.
        QVERIFY2(first.contains(QStringLiteral("Company INR")), qPrintable(first)); // a blank name reads "Company"
        QVERIFY(first.contains(QStringLiteral("Main Branch Ph: 98200 12345"))); // the empty line is skipped
        QVERIFY(first.contains(QStringLiteral("GST SALE TAXATION REPORT Period: 01/04/2025 - 30/04/2025")));
        // The metric labels come first and then their values, with the grand total in money form.
        QVERIFY(first.contains(QStringLiteral("No. of Bills Grand Total 70 1,23,456.79")));
        for (int page = 1; page <= 3; ++page) {
            const QString text = pdfTextSimplified(bytes, page, page);
            QVERIFY2(text.contains(QStringLiteral("Generated: 17 Apr 2025, 02:07 PM")), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("Page %1 of 3").arg(page)));
            // With repeating headings, page 2 and page 3 show them too; without, only page 1 does.
            QCOMPARE(text.contains(QStringLiteral("Bill No Party Amount")), page == 1 || repeatHeader);
            // The totals row appears only on the last page, after every row.
            QCOMPARE(text.contains(QStringLiteral("Total 26092.50")), page == 3);
        }
        // Rows are whole and in order across the page breaks.
        const QString all = pdfTextSimplified(bytes);
        QVERIFY(all.contains(QStringLiteral("S-1 Party 1 10.50")));
        QVERIFY(all.contains(QStringLiteral("S-70 Party 70 735.00")));
        // Each row prints once, so no row is split or repeated at a page break.
        QCOMPARE(all.count(QRegularExpression(QStringLiteral("S-\\d+ Party \\d+ "))), 70);
    }

    // The on-screen table's widths: fixed columns first, shares split the rest, caps hold, and
    // whatever is left over lands in the first shared column so the cells fill the row exactly.
    void tableWidths_data()
    {
        QTest::addColumn<QList<TableWidth>>("columns");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("widths");
        const TableWidth one = TableWidth::shared(1);
        // 400 split among four equal shares gives 100 each.
        QTest::newRow("even shares") << QList<TableWidth>{one, one, one, one} << 400 << QList<int>{100, 100, 100, 100};
        // 100 among three shares gives 33 each, and the 1 left over goes to the first share.
        QTest::newRow("rounding to the first share")
            << QList<TableWidth>{one, one, one} << 100 << QList<int>{34, 33, 33};
        // The fixed 220 is taken first, and the 400 left is split 1 to 3, giving 100 and 300.
        QTest::newRow("fixed first, shares split the rest")
            << QList<TableWidth>{TableWidth::shared(1), TableWidth::fixed(220), TableWidth::shared(3)} << 620
            << QList<int>{100, 220, 300};
        // An even split of 1000 by 1:2:1 would give 250, 500 and 250; the cap holds the middle one
        // at 180, and its 320 spare goes to the first share, making 570.
        QTest::newRow("a capped share gives its slack to the first share")
            << QList<TableWidth>{TableWidth::shared(1), TableWidth::shared(2, 180), TableWidth::shared(1)} << 1000
            << QList<int>{570, 180, 250};
        // Fixed columns keep their width even when the row is narrower, and the shares then get 0.
        QTest::newRow("narrower than the fixed columns")
            << QList<TableWidth>{TableWidth::shared(1), TableWidth::fixed(120)} << 80 << QList<int>{0, 120};
        // With no shared column the extra width goes unused, and the cells do not fill the row.
        QTest::newRow("fixed only") << QList<TableWidth>{TableWidth::fixed(50), TableWidth::fixed(60)} << 500
                                    << QList<int>{50, 60};
    }
    void tableWidths()
    {
        QFETCH(QList<TableWidth>, columns);
        QFETCH(int, width);
        QFETCH(QList<int>, widths);
        // Each row checks the whole list of widths.
        QCOMPARE(layoutTableWidths(columns, width), widths);
    }

    // One declaration, three readings: each target takes its own columns in declaration order,
    // with its own title, text and form where the column gives one, the screen's otherwise.
    void columnTargets()
    {
        struct Line
        {
            QString party;
            QString reference;
            double amount;
        };
        // The Amount column names no target, and it appears in the table, the CSV and the PDF.
        const ReportColumns<Line> columns{
            {.title = QStringLiteral("Party / Ref"),
             .text = [](const Line &l) { return l.party + QStringLiteral(" - ") + l.reference; },
             .in = ReportTarget::Table | ReportTarget::Pdf,
             .pdfText = [](const Line &l) { return l.party + QStringLiteral(" | ") + l.reference; }},
            {.title = QStringLiteral("Party"), .text = [](const Line &l) { return l.party; }, .in = ReportTarget::Csv},
            {.title = QStringLiteral("Amount"),
             .text = [](const Line &l) { return QStringLiteral("Rs ") + ReportText::fixed2(l.amount); },
             .align = Qt::AlignRight,
             .pdfWidth = pdf::TableColumn::fixed(60),
             .csv = [](const Line &l) { return ReportText::fixed2(l.amount); },
             .csvForm = CsvWriter::Plain,
             .csvTitle = QStringLiteral("Net, INR"),
             .pdfAlign = Qt::AlignLeft},
        };
        // Only the columns marked for the table are listed, in declaration order.
        QCOMPARE(columns.tableTitles(), QStringList({"Party / Ref", "Amount"}));
        // The CSV uses its own title where the column gives one.
        QCOMPARE(columns.csvTitles(), QStringList({"Party", "Net, INR"}));
        const QList<Line> rows{{QStringLiteral("Om, Pune"), QStringLiteral("R-1"), 12.5}, {QString(), QString(), -3}};
        // Titles are written in plain form: "Net, INR" is quoted only because of its comma. The
        // Party column uses the quoted form even for an empty value, and Amount writes its plain
        // two-decimal text, so -3 becomes -3.00 with no formula prefix.
        QCOMPARE(columns.csv(rows), QStringLiteral("Party,\"Net, INR\"\n\"Om, Pune\",12.50\n\"\",-3.00\n"));
        const QList<ReportColumn> pdfColumns = columns.pdfColumns();
        QCOMPARE(pdfColumns.size(), 2);
        QCOMPARE(pdfColumns[0].header, QStringLiteral("Party / Ref"));
        // pdfAlign overrides the screen alignment for the PDF only.
        QCOMPARE(pdfColumns[1].align, Qt::Alignment(Qt::AlignLeft));
        QCOMPARE(pdfColumns[1].width.width, 60.0);
        // The PDF uses pdfText where the column gives one and the screen text otherwise.
        QCOMPARE(columns.pdfTexts(rows[0]), QStringList({"Om, Pune | R-1", "Rs 12.50"}));
    }

    void requestGeneration()
    {
        struct Reply
        {
            QList<int> items;
            bool hasMore = false;
        };
        // A PagedReport over int rows, with the items field and the reply's hasMore flag as its
        // rule for more pages.
        PagedReport<int, Reply, int> report([](const int &, qint64) -> QCoro::Task<Reply> { co_return Reply{}; },
                                            &Reply::items, PagedRules::replyFlag<Reply>(), {});
        // A reload starts a new generation and returns its ticket.
        const auto first = report.beginReload(1);
        // The ticket for a further page of the same load is current while that load is.
        const auto furtherPage = report.currentTicket();
        QVERIFY(report.isCurrent(first));
        QVERIFY(report.isCurrent(furtherPage));
        // Starting a second reload makes every ticket of the first one stale.
        const auto reload = report.beginReload(2);
        QVERIFY(!report.isCurrent(first));
        QVERIFY(!report.isCurrent(furtherPage)); // a page of the old load is dropped
        QVERIFY(report.isCurrent(reload));
        // A first page brought by a stale ticket is refused and leaves the rows empty.
        QVERIFY(!report.applyFirstPage(first, Reply{{7}, true}));
        QCOMPARE(report.rows().size(), 0);
    }
};

// Creates the application object and runs every private slot, with each _data slot giving rows to
// the slot of the same name.
QTEST_MAIN(TestReportKit)
#include "tst_report_kit.moc"
