#include "core/utils/number_input.h"

#include <QtTest>

Q_DECLARE_METATYPE(NumberRefusal)

class TestNumberInput : public QObject
{
    Q_OBJECT

private slots:
    // What a field takes, and what it refuses rather than reading as 0. The value column is read
    // only for rows that read; the refusal column only for rows that do not.
    void reads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<bool>("rupee");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("value");
        QTest::addColumn<NumberRefusal>("refusal");
        const auto ok = [](const char *name, const QString &text, double value, bool negative = false,
                           bool rupee = false) {
            QTest::newRow(name) << text << negative << rupee << true << value << NumberRefusal::NotANumber;
        };
        const auto no = [](const char *name, const QString &text, NumberRefusal refusal = NumberRefusal::NotANumber,
                           bool negative = false, bool rupee = false) {
            QTest::newRow(name) << text << negative << rupee << false << 0.0 << refusal;
        };
        ok("plain", "1200", 1200);
        ok("blanks around", "  1200  ", 1200);
        ok("decimal", "120.5", 120.5);
        ok("point first", ".5", 0.5);
        ok("point last", "5.", 5);
        ok("leading zeros, ungrouped", "007", 7);
        ok("empty is zero", "", 0);
        ok("blanks are zero", "   ", 0);
        ok("thousand, both systems", "1,200", 1200);
        ok("twelve thousand with paise", "12,000.50", 12000.5);
        ok("Indian lakh", "1,20,000", 120000);
        ok("Indian ten lakh", "12,34,567.25", 1234567.25);
        ok("Indian crore", "1,00,00,000", 10000000);
        ok("Western hundred thousand", "120,000", 120000);
        ok("Western million", "1,234,567", 1234567);
        ok("negative where taken", "-1,200.50", -1200.5, true);
        ok("minus zero is zero", "-0", 0);
        ok("rupee sign on money", QString::fromUtf8("₹ 1,20,000"), 120000, false, true);
        ok("rupee sign without blank", QString::fromUtf8("₹1,200"), 1200, false, true);
        no("letters", "abc");
        no("digits then letters", "12a");
        no("two-digit last group", "12,00");
        no("one-digit group", "1,2,00");
        no("mixed groupings", "1,20,000,000");
        no("Indian group of three inside", "12,345,67");
        no("leading comma", ",200");
        no("trailing comma", "1,200,");
        no("first group with leading zero", "01,200");
        no("two points", "1.2.3");
        no("comma after the point", "1.200,50");
        no("point only", ".");
        no("blank inside", "1 200");
        no("exponent", "1e3");
        no("not a number", "nan");
        no("infinity", "inf");
        no("plus sign", "+5");
        no("minus alone", "-", NumberRefusal::NotANumber, true);
        no("negative where not taken", "-50", NumberRefusal::Negative);
        no("grouped negative where not taken", "-1,200", NumberRefusal::Negative);
        no("rupee sign on a plain field", QString::fromUtf8("₹1,200"));
        no("rupee sign twice", QString::fromUtf8("₹₹1,200"), NumberRefusal::NotANumber, false, true);
        no("other digits", QString::fromUtf8("१२००"));
    }
    void reads()
    {
        QFETCH(QString, text);
        QFETCH(bool, negative);
        QFETCH(bool, rupee);
        QFETCH(bool, reads);
        QFETCH(double, value);
        QFETCH(NumberRefusal, refusal);
        const NumberReading r = readNumberInput(text, {.negative = negative, .rupee = rupee});
        QCOMPARE(r.ok(), reads);
        if (reads) {
            QCOMPARE(*r.value, value);
            QVERIFY(!std::signbit(*r.value) || value < 0);
            QCOMPARE(r.empty, text.trimmed().isEmpty());
            QVERIFY(numberRefusalText(QStringLiteral("Rate"), r).isEmpty());
        } else {
            QCOMPARE(r.refusal, refusal);
            QVERIFY(numberRefusalText(QStringLiteral("Rate"), r).startsWith(u"Rate"));
        }
    }
};

QTEST_APPLESS_MAIN(TestNumberInput)
#include "tst_number_input.moc"
