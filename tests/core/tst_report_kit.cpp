#include "core/reports/report_period.h"
#include "core/reports/request_generation.h"

#include <QtTest>

Q_DECLARE_METATYPE(ReportPeriod)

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
