/*
 * Data-driven tests of readNumberInput and numberRefusalText. The first table covers plain reading
 * under the negative and rupee options: blanks, decimal points, Indian and Western grouping, and
 * the refusal kind for each rejected text. The second table applies the NumberFields presets
 * (money, signed money, quantity, percent, port) and compares the exact refusal sentence each one
 * gives. Every row's text is read, then ok() is checked against the expected outcome, and then
 * either the value or the refusal is compared.
 */
#include "core/utils/number_input.h"

#include <QtTest>

// NumberRefusal is used as a QTest column type, and addColumn and QFETCH need it registered as a
// metatype.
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
        // One leading digit followed by a three-digit group fits both the Indian and the Western
        // grouping, so either reading gives 1200.
        ok("thousand, both systems", "1,200", 1200);
        ok("twelve thousand with paise", "12,000.50", 12000.5);
        // Indian grouping puts two-digit groups before the final three-digit group: 1,20,000 is
        // one lakh, 120000.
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
        // The last group before the point must have three digits, so "12,00" is refused rather
        // than read as 1200.
        no("two-digit last group", "12,00");
        no("one-digit group", "1,2,00");
        // A text that starts in Indian groups of two and then switches to Western groups of three
        // fits neither system.
        no("mixed groupings", "1,20,000,000");
        no("Indian group of three inside", "12,345,67");
        no("leading comma", ",200");
        no("trailing comma", "1,200,");
        // Leading zeros read only in an ungrouped number, such as "007" above. A grouped number's
        // first group may not start with 0.
        no("first group with leading zero", "01,200");
        no("two points", "1.2.3");
        no("comma after the point", "1.200,50");
        no("point only", ".");
        no("blank inside", "1 200");
        no("exponent", "1e3");
        no("not a number", "nan");
        no("infinity", "inf");
        no("plus sign", "+5");
        // Even where negatives are taken, a minus with no digits is not a number rather than a
        // negative.
        no("minus alone", "-", NumberRefusal::NotANumber, true);
        // The Negative refusal is kept for a well-formed number whose only fault is its sign.
        no("negative where not taken", "-50", NumberRefusal::Negative);
        no("grouped negative where not taken", "-1,200", NumberRefusal::Negative);
        // The rupee sign reads only when the rupee option is set; otherwise the text is not a
        // number.
        no("rupee sign on a plain field", QString::fromUtf8("₹1,200"));
        no("rupee sign twice", QString::fromUtf8("₹₹1,200"), NumberRefusal::NotANumber, false, true);
        // Digits of another script are refused; only ASCII digits read.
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
        // The option fields are set by name with designated initializers, so unnamed options keep
        // their defaults.
        const NumberReading r = readNumberInput(text, {.negative = negative, .rupee = rupee});
        QCOMPARE(r.ok(), reads);
        if (reads) {
            QCOMPARE(*r.value, value);
            // A reading may not be negative zero unless a negative value is expected, so "-0" must
            // give +0.
            QVERIFY(!std::signbit(*r.value) || value < 0);
            // The empty flag is set exactly when the text is blank after trimming, so "" and "   "
            // read as 0 yet are marked empty.
            QCOMPARE(r.empty, text.trimmed().isEmpty());
            QVERIFY(numberRefusalText(QStringLiteral("Rate"), r).isEmpty());
        } else {
            QCOMPARE(r.refusal, refusal);
            // Each refusal sentence begins with the field name it was given.
            QVERIFY(numberRefusalText(QStringLiteral("Rate"), r).startsWith(u"Rate"));
        }
    }

    // Each kind of field takes what a shop's books carry and refuses, in words that name the field
    // and what it takes, a scanned code, a figure beyond its largest or more decimals than it has.
    void limits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("words");
        const auto row = [](const char *name, const char *kind, const QString &text, bool reads, double value,
                            const QString &words = {}) {
            QTest::newRow(name) << QString::fromLatin1(kind) << text << reads << value << words;
        };
        const QString tooLargeMoney = QString::fromUtf8("Field can be at most ₹99,99,99,999.99.");
        const QString paise = QStringLiteral("Field takes rupees and paise: at most 2 decimals.");
        // A 13-digit scanned code is far above the money limit, so it is refused as too large
        // rather than read.
        row("money: a 13-digit code", "money", "8901234500059", false, 0, tooLargeMoney);
        // Exponent notation is not read, so "1e15" gets the format hint, not a limit message.
        row("money: 1e15", "money", "1e15", false, 0,
            QStringLiteral("Field: type a number, like 1200, 1,200 or 1,20,000."));
        // Three decimals get the paise wording even when the value itself is within range.
        row("money: 99999999.999", "money", "99999999.999", false, 0, paise);
        row("money: 0.001", "money", "0.001", false, 0, paise);
        row("money: 125.999", "money", "125.999", false, 0, paise);
        // Zeros after the second decimal do not count as decimals: 125.990 reads as 125.99.
        row("money: zeros after the paise", "money", "125.990", true, 125.99);
        row("money: -5", "money", "-5", false, 0, QStringLiteral("Field cannot be below 0."));
        row("money: Indian grouping", "money", "1,23,45,678.90", true, 12345678.9);
        row("money: pasted with the sign", "money", QString::fromUtf8("₹ 1,234.50"), true, 1234.5);
        // The exact limit, 999999999.99, reads; the next row, one paisa above it, is refused.
        row("money: the largest", "money", "99,99,99,999.99", true, 999999999.99);
        row("money: a paisa more", "money", "1,00,00,00,000.00", false, 0, tooLargeMoney);
        row("signed money: -5", "signedMoney", "-5", true, -5);
        // A field that takes either side names both ends of what it takes, whichever side was passed.
        const QString eitherSide = QString::fromUtf8("Field can be from -₹99,99,99,999.99 to ₹99,99,99,999.99.");
        row("signed money: below the largest", "signedMoney", "-1,00,00,00,000", false, 0, eitherSide);
        row("signed money: above the largest", "signedMoney", "1,00,00,00,000", false, 0, eitherSide);
        row("signed money: the lowest", "signedMoney", "-99,99,99,999.99", true, -999999999.99);
        // A figure this far beyond the limit gets the same either-side wording as one just past
        // it.
        row("signed money: 16 nines", "signedMoney", "-9999999999999999", false, 0, eitherSide);
        // Quantities take up to three decimals, so 2.345 reads where money would refuse it.
        row("quantity: 2.345", "quantity", "2.345", true, 2.345);
        row("quantity: four decimals", "quantity", "0.0001", false, 0,
            QStringLiteral("Field takes at most 3 decimals."));
        row("quantity: 13-digit code", "quantity", "8901234500059", false, 0,
            QStringLiteral("Field can be at most 9,99,999.999."));
        row("quantity: the largest", "quantity", "9,99,999.999", true, 999999.999);
        row("percent: 18", "percent", "18", true, 18);
        row("percent: 100", "percent", "100", true, 100);
        row("percent: 150", "percent", "150", false, 0, QStringLiteral("Field can be at most 100."));
        row("percent: 7.777", "percent", "7.777", false, 0, QStringLiteral("Field takes at most 2 decimals."));
        // A percentage that is no number is told the range it takes, not how to write an amount;
        // one typed with its sign is told to leave the sign out, whatever else is wrong with it told as ever.
        const QString percentRange = QStringLiteral("Field can be from 0 to 100.");
        const QString percentSign = QStringLiteral("Field: type the number alone, without the % sign.");
        row("percent: with its sign", "percent", "18%", false, 0, percentSign);
        row("percent: 10 with its sign after a blank", "percent", " 10 % ", false, 0, percentSign);
        row("percent: 0 with its sign", "percent", "0%", false, 0, percentSign);
        row("percent: the sign alone", "percent", "%", false, 0, percentSign);
        // A percentage typed with its sign is still judged on its value: 150% gets the limit
        // message, not the sign hint.
        row("percent: 150 with its sign", "percent", "150%", false, 0, QStringLiteral("Field can be at most 100."));
        row("percent: letters with the sign", "percent", "five%", false, 0, percentRange);
        // A % sign before the number does not count as typed with its sign, so the range wording
        // is given instead.
        row("percent: the sign first", "percent", "%18", false, 0, percentRange);
        // Only percent fields give the sign hint; a money field treats "18%" as no number at all.
        row("money: with a % sign", "money", "18%", false, 0,
            QStringLiteral("Field: type a number, like 1200, 1,200 or 1,20,000."));
        row("percent: letters", "percent", "five", false, 0, percentRange);
        // A wrong grouping in a percent field is told the range, not the grouping rule.
        row("percent: a wrong grouping", "percent", "1,8", false, 0, percentRange);
        row("port: 9100", "port", "9100", true, 9100);
        row("port: 70000", "port", "70000", false, 0, QStringLiteral("Field can be at most 65535."));
        // Ports take whole numbers only, so any decimal part is refused with its own sentence.
        row("port: 9100.5", "port", "9100.5", false, 0,
            QStringLiteral("Field takes a whole number, without decimals."));
    }
    void limits()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(double, value);
        QFETCH(QString, words);
        // Maps each kind name used in the rows to its NumberFields preset.
        const QHash<QString, NumberInputRules> kinds{
            {QStringLiteral("money"), NumberFields::money},
            {QStringLiteral("signedMoney"), NumberFields::signedMoney},
            {QStringLiteral("quantity"), NumberFields::quantity},
            {QStringLiteral("percent"), NumberFields::percent},
            {QStringLiteral("port"), NumberFields::port},
        };
        const NumberReading r = readNumberInput(text, kinds.value(kind));
        QCOMPARE(r.ok(), reads);
        if (reads)
            QCOMPARE(*r.value, value);
        // Rows that read carry empty words, so this also checks that a successful reading gives no
        // refusal text.
        QCOMPARE(numberRefusalText(QStringLiteral("Field"), r), words);
    }
};

QTEST_APPLESS_MAIN(TestNumberInput)
#include "tst_number_input.moc"
