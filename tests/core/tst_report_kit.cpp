#include "core/api/pos_api.h"
#include "core/reports/fetch_all_pages.h"
#include "core/reports/report_period.h"
#include "core/reports/report_text.h"
#include "core/reports/request_generation.h"
#include "core/utils/csv_writer.h"

#include "fake_pos_server.h"
#include "request_case.h"
#include "sync_wait.h"

#include <QtTest>

Q_DECLARE_METATYPE(ReportPeriod)
Q_DECLARE_METATYPE(PageStopRule)

namespace {

// One scripted reply of the cash and bank book: rows numbered from firstId.
struct PageSpec
{
    int rows;
    bool hasMore;
    qint64 totalCount;
};

Json bookPage(int firstId, const PageSpec &spec)
{
    Json items = Json::array();
    for (int i = 0; i < spec.rows; ++i)
        items.push_back(Json{{"rowId", firstId + i}, {"title", "Row"}});
    return Json{{"items", items}, {"hasMore", spec.hasMore}, {"totalCount", spec.totalCount}};
}

const QString bookPath = QStringLiteral("/api/pos/cash-bank/book");

// Every row of the book for April 2026, as an export gathers them.
QCoro::Task<QList<CashBankBookRow>> fetchBook(const PosApi &api, PageStopRule rule)
{
    const Session session = shop();
    return fetchAllPages(
        [&api, session](qint64 page, qint64 size) {
            return api.cashBankBook(session, QStringLiteral("2026-04-01"), QStringLiteral("2026-04-30"),
                                    QStringLiteral("all"), page, size, QStringLiteral("rent"));
        },
        200, rule);
}

} // namespace

Q_DECLARE_METATYPE(QList<PageSpec>)

class TestReportKit : public QObject
{
    Q_OBJECT

private slots:
    void periodLabels()
    {
        const QStringList expected = {"Today",        "Yesterday",           "Last 7 Days",         "This Week",
                                      "Last Week",    "This Month",          "Last Month",          "Last 30 Days",
                                      "This Quarter", "Last Quarter",        "This Financial Year",
                                      "Last Financial Year",                 "Custom"};
        QStringList labels;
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
        const QDate thu(2025, 4, 17);   // a Thursday
        QTest::newRow("today") << P::today << thu << thu << thu;
        QTest::newRow("yesterday over a month end") << P::yesterday << QDate(2025, 3, 1) << QDate(2025, 2, 28)
                                                   << QDate(2025, 2, 28);
        QTest::newRow("last 7 days") << P::last7Days << thu << QDate(2025, 4, 11) << thu;
        QTest::newRow("this week on a Monday") << P::thisWeek << QDate(2025, 4, 14) << QDate(2025, 4, 14)
                                               << QDate(2025, 4, 14);
        QTest::newRow("this week on a Sunday") << P::thisWeek << QDate(2025, 4, 20) << QDate(2025, 4, 14)
                                               << QDate(2025, 4, 20);
        QTest::newRow("last week on a Monday") << P::lastWeek << QDate(2025, 4, 14) << QDate(2025, 4, 7)
                                               << QDate(2025, 4, 13);
        QTest::newRow("last week on a Sunday, over a year end")
            << P::lastWeek << QDate(2026, 1, 4) << QDate(2025, 12, 22) << QDate(2025, 12, 28);
        QTest::newRow("this month") << P::thisMonth << thu << QDate(2025, 4, 1) << thu;
        QTest::newRow("last month in January") << P::lastMonth << QDate(2025, 1, 15) << QDate(2024, 12, 1)
                                               << QDate(2024, 12, 31);
        QTest::newRow("last month in a leap March") << P::lastMonth << QDate(2024, 3, 31) << QDate(2024, 2, 1)
                                                    << QDate(2024, 2, 29);
        QTest::newRow("last month in a plain March") << P::lastMonth << QDate(2025, 3, 1) << QDate(2025, 2, 1)
                                                     << QDate(2025, 2, 28);
        QTest::newRow("last 30 days") << P::last30Days << QDate(2025, 3, 1) << QDate(2025, 1, 31)
                                      << QDate(2025, 3, 1);
        QTest::newRow("this quarter in February") << P::thisQuarter << QDate(2025, 2, 10) << QDate(2025, 1, 1)
                                                  << QDate(2025, 2, 10);
        QTest::newRow("last quarter in February") << P::lastQuarter << QDate(2025, 2, 10) << QDate(2024, 10, 1)
                                                  << QDate(2024, 12, 31);
        QTest::newRow("this quarter in December") << P::thisQuarter << QDate(2025, 12, 31) << QDate(2025, 10, 1)
                                                  << QDate(2025, 12, 31);
        QTest::newRow("last quarter in May") << P::lastQuarter << QDate(2025, 5, 5) << QDate(2025, 1, 1)
                                             << QDate(2025, 3, 31);
        QTest::newRow("financial year on 31 March") << P::thisFinancialYear << QDate(2025, 3, 31)
                                                    << QDate(2024, 4, 1) << QDate(2025, 3, 31);
        QTest::newRow("financial year on 1 April") << P::thisFinancialYear << QDate(2025, 4, 1)
                                                   << QDate(2025, 4, 1) << QDate(2025, 4, 1);
        QTest::newRow("last financial year in May") << P::lastFinancialYear << QDate(2025, 5, 20)
                                                     << QDate(2024, 4, 1) << QDate(2025, 3, 31);
        QTest::newRow("last financial year in February") << P::lastFinancialYear << QDate(2025, 2, 20)
                                                         << QDate(2023, 4, 1) << QDate(2024, 3, 31);
        QTest::newRow("last financial year on 1 April") << P::lastFinancialYear << QDate(2025, 4, 1)
                                                        << QDate(2024, 4, 1) << QDate(2025, 3, 31);
        QTest::newRow("custom has no rule") << P::custom << thu << thu << thu;
    }
    void periodRanges()
    {
        QFETCH(ReportPeriod, period);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const ReportDateRange range = reportPeriodRange(period, today);
        QCOMPARE(range.from, from);
        QCOMPARE(range.to, to);
    }

    // The days of a period come from the calendar, not from 24-hour steps: on a day of 23 or 25
    // hours (a clock change in the zone the machine runs in) "Last 7 Days" still spans 7 dates.
    void periodsIgnoreClockChanges()
    {
        const QDate afterSpringForward(2025, 3, 31);   // the clocks of most of Europe moved on 30 March
        QCOMPARE(reportPeriodRange(ReportPeriod::last7Days, afterSpringForward).from, QDate(2025, 3, 25));
        QCOMPARE(reportPeriodRange(ReportPeriod::yesterday, QDate(2025, 10, 27)).from, QDate(2025, 10, 26));
    }

    void csvCells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("ordinary") << "abc" << "abc" << "\"abc\"";
        QTest::newRow("empty") << "" << "" << "\"\"";
        QTest::newRow("comma") << "a,b" << "\"a,b\"" << "\"a,b\"";
        QTest::newRow("quotes") << "say \"hi\"" << "\"say \"\"hi\"\"\"" << "\"say \"\"hi\"\"\"";
        QTest::newRow("line feed") << "one\ntwo" << "\"one\ntwo\"" << "\"one\ntwo\"";
        QTest::newRow("carriage return") << "one\rtwo" << "\"one\rtwo\"" << "\"one\rtwo\"";
        QTest::newRow("number") << "-1250.50" << "-1250.50" << "\"-1250.50\"";
    }
    void csvCells()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QFETCH(QString, quoted);
        QCOMPARE(CsvWriter::cellText(text, CsvWriter::Plain), plain);
        QCOMPARE(CsvWriter::cellText(text, CsvWriter::Quoted), quoted);
    }

    // A whole file: heading line as given, data cells in their forms, "\n" after every line,
    // UTF-8 without a byte order mark, Devanagari read back intact.
    void csvFile()
    {
        CsvWriter csv;
        csv.line({"Party", "Amount", "Note"}, CsvWriter::Plain);
        csv.quoted(QString::fromUtf8("श्री गणेश ट्रेडर्स")).plain(QStringLiteral("1250.50")).plain(QStringLiteral("a,b")).endLine();
        csv.quoted(QStringLiteral("Shree \"Om\", Pune")).plain(QString()).quoted(QString()).endLine();
        const QByteArray bytes = csv.toUtf8();
        QCOMPARE(csv.lineCount(), 3);
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(bytes, QByteArray("Party,Amount,Note\n"
                                   "\"\xE0\xA4\xB6\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA5\x80 \xE0\xA4\x97\xE0\xA4\xA3\xE0\xA5\x87\xE0\xA4\xB6 "
                                   "\xE0\xA4\x9F\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA5\x87\xE0\xA4\xA1\xE0\xA4\xB0\xE0\xA5\x8D\xE0\xA4\xB8\","
                                   "1250.50,\"a,b\"\n"
                                   "\"Shree \"\"Om\"\", Pune\",,\"\"\n"));
        QCOMPARE(QString::fromUtf8(bytes).section(u'\n', 1, 1).section(u',', 0, 0),
                 QString::fromUtf8("\"श्री गणेश ट्रेडर्स\""));
    }

    void safeFileNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("period") << "SaleReport-01/04/2025-30/04/2025" << "SaleReport-01-04-2025-30-04-2025"
                                << "SaleReport-01-04-2025-30-04-2025";
        QTest::newRow("party") << "Shree Traders (Pune)" << "Shree-Traders-Pune-" << "Shree-Traders-Pune";
        QTest::newRow("full stop") << "A & B Traders." << "A-B-Traders-" << "A-B-Traders";
        QTest::newRow("dashes fold") << "BankStatement--2026-12-01" << "BankStatement-2026-12-01"
                                     << "BankStatement-2026-12-01";
        QTest::newRow("leading") << " /Main Bank" << "-Main-Bank" << "Main-Bank";
        QTest::newRow("nothing safe") << QString::fromUtf8("₹ ₹") << "-" << "";
        QTest::newRow("Devanagari") << QString::fromUtf8("राम Stores") << "-Stores" << "Stores";
        QTest::newRow("empty") << "" << "" << "";
    }
    void safeFileNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QFETCH(QString, trimmed);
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
        QTest::newRow("zero") << 0.0 << "0.00" << "0.00" << "-" << "0.0";
        QTest::newRow("negative zero") << -0.0 << "0.00" << "0.00" << "-" << "-0.0";
        QTest::newRow("whole") << 10.0 << "10.00" << "10.00" << "10%" << "10.0";
        QTest::newRow("half") << 2.5 << "2.50" << "2.50" << "2.5%" << "2.5";
        QTest::newRow("thousand") << 1234.5 << "1234.50" << "1,234.50" << "1234.5%" << "1234.5";
        QTest::newRow("lakh, rounds up") << 123456.789 << "123456.79" << "1,23,456.79" << "123456.789%"
                                         << "123456.789";
        QTest::newRow("negative") << -1250.5 << "-1250.50" << "-1,250.50" << "-1250.5%" << "-1250.5";
        QTest::newRow("negative crore") << -12345678.0 << "-12345678.00" << "-1,23,45,678.00" << "-12345678%"
                                        << "-12345678.0";
        QTest::newRow("half a paisa") << 1.005 << "1.01" << "1.01" << "1.005%" << "1.005";
        QTest::newRow("negative below a paisa") << -0.004 << "0.00" << "0.00" << "-0.004%" << "-0.004";
        QTest::newRow("one tenth") << 0.1 << "0.10" << "0.10" << "0.1%" << "0.1";
        QTest::newRow("1e21") << 1e21 << "1000000000000000000000.00" << "1,00,00,00,00,00,00,00,00,00,000.00"
                              << "1e+21%" << "1e+21";
        QTest::newRow("below 1e21") << 123456789012345680000.0 << "123456789012345680000.00"
                                    << "12,34,56,78,90,12,34,56,80,000.00" << "123456789012345680000%"
                                    << "123456789012345680000.0";
        QTest::newRow("1e-7") << 1e-7 << "0.00" << "0.00" << "1e-7%" << "1e-7";
        QTest::newRow("1.5e-7") << -1.5e-7 << "0.00" << "0.00" << "-1.5e-7%" << "-1.5e-7";
        QTest::newRow("1e-6 stays plain") << 1e-6 << "0.00" << "0.00" << "0.000001%" << "0.000001";
    }
    void numberTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, fixed2);
        QFETCH(QString, money);
        QFETCH(QString, percent);
        QFETCH(QString, number);
        QCOMPARE(ReportText::fixed2(value), fixed2);
        QCOMPARE(ReportText::money(value), money);
        QCOMPARE(ReportText::percent(value), percent);
        QCOMPARE(ReportText::number(value), number);
    }

    // English month names and AM/PM whatever the system's language; the value's own clock time.
    void dateTexts()
    {
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::Hindi, QLocale::India));
        const QDateTime afternoon(QDate(2025, 3, 5), QTime(14, 7));
        const QDateTime utcMidnight(QDate(2025, 12, 31), QTime(0, 30), Qt::UTC);
        QCOMPARE(ReportText::slashDate(afternoon), QStringLiteral("05/03/2025"));
        QCOMPARE(ReportText::shortDate(afternoon), QStringLiteral("05 Mar, 25"));
        QCOMPARE(ReportText::time(afternoon), QStringLiteral("02:07 PM"));
        QCOMPARE(ReportText::isoDate(afternoon), QStringLiteral("2025-03-05"));
        QCOMPARE(ReportText::displayDate(afternoon), QStringLiteral("05 Mar 2025"));
        QCOMPARE(ReportText::stamp(afternoon), QStringLiteral("05 Mar 2025, 02:07 PM"));
        QCOMPARE(ReportText::stamp(utcMidnight), QStringLiteral("31 Dec 2025, 12:30 AM"));
        QCOMPARE(ReportText::formatDate(afternoon, QStringLiteral("MMMM yyyy")), QStringLiteral("March 2025"));
        QLocale::setDefault(saved);
    }

    void joinNonBlank()
    {
        QCOMPARE(ReportText::joinNonBlank({"Main Branch", "", "  ", "GSTIN: 27AAA"}, "   |   "),
                 QStringLiteral("Main Branch   |   GSTIN: 27AAA"));
        QCOMPARE(ReportText::joinNonBlank({" ", ""}, " | "), QString());
    }

    void fetchAllPages_data()
    {
        QTest::addColumn<PageStopRule>("rule");
        QTest::addColumn<QList<PageSpec>>("pages");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("rows");
        const auto a = PageStopRule::emptyPageOrComplete;
        const auto b = PageStopRule::lastPageOrCountReached;
        const QList<PageSpec> book450 = {{200, true, 450}, {200, true, 450}, {50, false, 450}};
        QTest::newRow("450 rows, rule a") << a << book450 << 3 << 450;
        QTest::newRow("450 rows, rule b") << b << book450 << 3 << 450;
        // The server says "no more" while rows are missing: (a) asks on, (b) believes it.
        const QList<PageSpec> shortOfCount = {{200, false, 450}, {0, false, 450}};
        QTest::newRow("no more below the count, rule a") << a << shortOfCount << 2 << 200;
        QTest::newRow("no more below the count, rule b") << b << shortOfCount << 1 << 200;
        QTest::newRow("an empty page ends rule a") << a << QList<PageSpec>{{0, true, 10}} << 1 << 0;
        QTest::newRow("more promised, count reached, rule a")
            << a << QList<PageSpec>{{120, true, 120}, {0, false, 120}} << 2 << 120;
        QTest::newRow("more promised, count reached, rule b") << b << QList<PageSpec>{{120, true, 120}} << 1 << 120;
        QTest::newRow("nothing at all, rule b") << b << QList<PageSpec>{{0, true, 0}} << 1 << 0;
    }
    void fetchAllPages()
    {
        QFETCH(PageStopRule, rule);
        QFETCH(QList<PageSpec>, pages);
        QFETCH(int, requests);
        QFETCH(int, rows);
        FakePosServer server;
        int firstId = 1;
        for (const PageSpec &p : pages) {
            server.enqueueJson("GET", bookPath, bookPage(firstId, p));
            firstId += p.rows;
        }
        const PosApi api(server.baseUrl());
        const QList<CashBankBookRow> got = syncWait(fetchBook(api, rule));

        QCOMPARE(got.size(), rows);
        for (int i = 0; i < got.size(); ++i)
            QCOMPARE(got[i].rowId, qint64(i + 1));   // pages appended in order
        const QList<StubRequest> sent = server.requestsTo(bookPath);
        QCOMPARE(sent.size(), requests);
        for (int i = 0; i < sent.size(); ++i) {
            QCOMPARE(sent[i].query, QStringLiteral("companyId=5&branchId=2&from=2026-04-01&to=2026-04-30&scope=all"
                                                   "&search=rent&page=%1&pageSize=200")
                                        .arg(i + 1));
        }
    }

    // A server that always promises more is asked for 200 pages and no more.
    void fetchAllPagesStopsAtPage200()
    {
        FakePosServer server;
        server.onHandler("GET", bookPath, [](const StubRequest &r) {
            const int page = QUrlQuery(r.query).queryItemValue(QStringLiteral("page")).toInt();
            return jsonReply(bookPage(page, {1, true, 1000000}));
        });
        const PosApi api(server.baseUrl());
        const QList<CashBankBookRow> got = syncWait(fetchBook(api, PageStopRule::emptyPageOrComplete));
        QCOMPARE(got.size(), 200);
        QCOMPARE(server.countTo(bookPath), 200);
        QVERIFY(server.last().query.contains(QStringLiteral("&page=200&")));
    }

    // A failed page ends the fetch with its error; the rows of page 1 are not handed back.
    void fetchAllPagesFailedPageRaises()
    {
        FakePosServer server;
        server.enqueueJson("GET", bookPath, bookPage(1, {200, true, 450}));
        server.enqueueJson("GET", bookPath, Json{{"message", "Database busy"}}, 500);
        const PosApi api(server.baseUrl());
        QCOMPARE(errorTextOf(fetchBook(api, PageStopRule::emptyPageOrComplete)),
                 QStringLiteral("Exception: Database busy"));
        QCOMPARE(server.countTo(bookPath), 2);
    }

    void requestGeneration()
    {
        RequestGeneration generation;
        const auto first = generation.next();
        const auto furtherPage = generation.current();
        QVERIFY(generation.isCurrent(first));
        QVERIFY(generation.isCurrent(furtherPage));
        const auto reload = generation.next();
        QVERIFY(!generation.isCurrent(first));
        QVERIFY(!generation.isCurrent(furtherPage));   // a page of the old load is dropped
        QVERIFY(generation.isCurrent(reload));
    }
};


QTEST_MAIN(TestReportKit)
#include "tst_report_kit.moc"
