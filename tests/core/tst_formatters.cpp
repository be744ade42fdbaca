/*
 * Checks, as data-driven Qt tests, how the app turns numbers, phone numbers, dates and colours
 * into the text and shades it shows. The formatters covered are chat-link numbers, rupee amounts
 * with Indian digit grouping, quantities, and date stamps. The same figures are fed to the screen,
 * report and slip formatters to prove they agree on zero. The tests also pin the order of the font
 * fallback list and check that colours are adjusted until they are readable. For each test, a slot
 * ending in _data declares the columns and rows, and the slot of the same name reads them with
 * QFETCH.
 */
#include "core/base/money.h"
#include "core/printing/receipt_builder.h"
#include "core/reports/report_text.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/readable_colours.h"
#include "core/utils/chat_number.h"
#include "core/utils/formatters.h"

#include <QtTest>
#include <limits>

// QTest runs every private slot as a test; each X_data slot runs before X once per row, so its
// column names and types must match X's QFETCH calls exactly.
class TestFormatters : public QObject
{
    Q_OBJECT

private slots:
    // The number a chat link takes: digits only, with India's code in front of a ten-digit number
    // (also one beginning with 91) and of any other number that does not already carry it.
    void chatNumber_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("number");
        QTest::newRow("written with code, blanks") << "+91 98220 98220"
                                                   << "919822098220";
        QTest::newRow("written with code, hyphen") << "+91 98765-43210"
                                                   << "919876543210";
        QTest::newRow("ten digits") << "98765 43210"
                                    << "919876543210";
        // Length decides, not the prefix: a ten-digit number that happens to start with 91 still
        // gets the country code, giving twelve digits.
        QTest::newRow("ten digits beginning with 91") << "9123456789"
                                                      << "919123456789";
        QTest::newRow("code without plus") << "919876543210"
                                           << "919876543210";
        // The trunk zero is kept: the digits 08023456789 are not ten long and do not start with
        // 91, so 91 is simply put in front.
        QTest::newRow("landline with zero") << "080 2345 6789"
                                            << "9108023456789";
        QTest::newRow("short") << "12345"
                               << "9112345";
        QTest::newRow("blanks only") << "   "
                                     << "";
        QTest::newRow("none") << ""
                              << "";
        // Devanagari digits yield nothing, so only ASCII 0-9 count as digits and everything else
        // is dropped.
        QTest::newRow("other digits are not ASCII") << QString::fromUtf8("९८२२०९८२२०") << "";
    }
    void chatNumber()
    {
        QFETCH(QString, phone);
        QFETCH(QString, number);
        // The leading :: reaches the free function, which the slot of the same name would
        // otherwise hide.
        QCOMPARE(::chatNumber(phone), number);
    }

    void currency_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << QString::fromUtf8("₹0.00");
        QTest::newRow("hundreds") << 999.0 << QString::fromUtf8("₹999.00");
        QTest::newRow("thousand") << 1000.0 << QString::fromUtf8("₹1,000.00");
        // Indian grouping puts a comma after the last three digits and then after every two:
        // 100000 reads 1,00,000, not 100,000.
        QTest::newRow("lakh") << 100000.0 << QString::fromUtf8("₹1,00,000.00");
        QTest::newRow("12 lakh") << 1234567.5 << QString::fromUtf8("₹12,34,567.50");
        QTest::newRow("crore") << 12345678.5 << QString::fromUtf8("₹1,23,45,678.50");
        QTest::newRow("ten crore") << 123456789.0 << QString::fromUtf8("₹12,34,56,789.00");
        QTest::newRow("negative") << -250.0 << QString::fromUtf8("-₹250.00");
        QTest::newRow("negative lakh") << -123456.789 << QString::fromUtf8("-₹1,23,456.79");
        // Grouping follows rounding: 99999.995 first becomes 100000.00 and then takes the lakh
        // comma.
        QTest::newRow("rounds up a digit") << 99999.995 << QString::fromUtf8("₹1,00,000.00");
        // The double nearest 1.005 lies just below it, yet the expected text rounds up. A plain
        // binary round to two places would not give this row.
        QTest::newRow("half a paisa up") << 1.005 << QString::fromUtf8("₹1.01");
        QTest::newRow("just under half") << 2.0049 << QString::fromUtf8("₹2.00");
        QTest::newRow("tiny") << 0.004 << QString::fromUtf8("₹0.00");
        // Halves round away from zero on the negative side too, and the minus sign goes before the
        // rupee sign.
        QTest::newRow("negative half up") << -0.125 << QString::fromUtf8("-₹0.13");
        // Here -0.001 rounds to nothing, so no minus is written.
        QTest::newRow("tiny negative") << -0.001 << QString::fromUtf8("₹0.00");
        QTest::newRow("fraction") << 0.5 << QString::fromUtf8("₹0.50");
    }
    void currency()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(AppFormatters::currency(amount), text);
    }

    // A figure that rounds to zero reads as zero wherever it is written (screen, slip, report,
    // CSV): no "-0.00" and no "-₹0.00", whatever side of zero it came from.
    void zeroHasNoSign_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QString>("grouped");
        QTest::addColumn<QString>("slip");
        const QString zero = QStringLiteral("0.00");
        const QString rupeeZero = QString::fromUtf8("₹0.00");
        QTest::newRow("zero") << 0.0 << rupeeZero << zero << zero << zero;
        QTest::newRow("negative zero") << -0.0 << rupeeZero << zero << zero << zero;
        QTest::newRow("-0.004") << -0.004 << rupeeZero << zero << zero << zero;
        QTest::newRow("-0.0049") << -0.0049 << rupeeZero << zero << zero << zero;
        QTest::newRow("0.004") << 0.004 << rupeeZero << zero << zero << zero;
        // At exactly half a paisa the value rounds to -0.01, so the sign survives. Compare -0.0049
        // above, which rounds to a signless zero.
        QTest::newRow("-0.005 is a paisa") << -0.005 << QString::fromUtf8("-₹0.01") << "-0.01"
                                           << "-0.01"
                                           << "-0.01";
        // Only ReportText::money groups digits; fixed2 and the slip amount print the same rounded
        // figure ungrouped.
        QTest::newRow("a lakh below") << -100000.004 << QString::fromUtf8("-₹1,00,000.00") << "-100000.00"
                                      << "-1,00,000.00"
                                      << "-100000.00";
    }
    void zeroHasNoSign()
    {
        QFETCH(double, value);
        QFETCH(QString, currency);
        QFETCH(QString, fixed);
        QFETCH(QString, grouped);
        QFETCH(QString, slip);
        QCOMPARE(AppFormatters::currency(value), currency);
        QCOMPARE(AppFormatters::fixed2(value), fixed);
        QCOMPARE(ReportText::money(value), grouped);
        QCOMPARE(ReportText::fixed2(value), fixed);
        // The slip formatter is checked twice, once from a double and once through
        // Money::fromRupees. The conversion to Money must round the same way, or the slip text
        // would change.
        QCOMPARE(ReceiptBuilder::amount(value), slip);
        QCOMPARE(ReceiptBuilder::amount(Money::fromRupees(value)), slip);
    }

    // One rule for a quantity wherever it shows: to the gram, whole without decimals, otherwise two
    // decimals unless the third is not nought; a count a hair off whole shows whole.
    void quantity_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << "12";
        // 19.9166667 times 12 is 239.0000004, a hair above whole, and must print as 239 with no
        // decimals.
        QTest::newRow("pieces of boxes a hair above whole") << 19.9166667 * 12 << "239";
        QTest::newRow("a hair below whole") << 238.9999996 << "239";
        // 30.9166667 rounds to the gram, 30.917; its third decimal is not nought, so three
        // decimals show.
        QTest::newRow("boxes to the gram") << 30.9166667 << "30.917";
        // 2.5 keeps two decimals, not one, because the third decimal is nought.
        QTest::newRow("half") << 2.5 << "2.50";
        QTest::newRow("weighed") << 2.345 << "2.345";
        QTest::newRow("a third") << 0.333 << "0.333";
        QTest::newRow("a gram") << 0.001 << "0.001";
        QTest::newRow("a gram short of whole") << 2.999 << "2.999";
        // Here 2.3455 rounds up to 2.346 even though its nearest double may sit either side of the
        // half.
        QTest::newRow("half a gram rounds up as it reads") << 2.3455 << "2.346";
        QTest::newRow("below half a gram") << 0.0004 << "0";
        QTest::newRow("negative whole") << -3.0 << "-3";
        QTest::newRow("negative half") << -2.5 << "-2.50";
        QTest::newRow("negative, rounds to 0") << -0.0004 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        // Large values print in full digits with no exponent.
        QTest::newRow("beyond thousandths") << 1e15 << "1000000000000000";
    }
    void quantity()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(AppFormatters::quantity(value), text);
    }

    void dates_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<QString>("receipt");
        // The dateTime form puts two blanks between date and time; the receipt form uses hyphens
        // in the date and one blank. Both use a 12-hour clock with a leading zero.
        QTest::newRow("afternoon") << QDateTime(QDate(2025, 3, 5), QTime(14, 7)) << "05 Mar 2025"
                                   << "05 Mar 2025  02:07 PM"
                                   << "05-Mar-2025 02:07 PM";
        // Midnight reads 12:00 AM and not 00:00.
        QTest::newRow("midnight") << QDateTime(QDate(2025, 12, 31), QTime(0, 0)) << "31 Dec 2025"
                                  << "31 Dec 2025  12:00 AM"
                                  << "31-Dec-2025 12:00 AM";
        QTest::newRow("noon") << QDateTime(QDate(2024, 1, 9), QTime(12, 30)) << "09 Jan 2024"
                              << "09 Jan 2024  12:30 PM"
                              << "09-Jan-2024 12:30 PM";
        // A UTC value prints its own clock time, not the local one.
        QTest::newRow("utc as given") << QDateTime(QDate(2025, 3, 5), QTime(23, 59), Qt::UTC) << "05 Mar 2025"
                                      << "05 Mar 2025  11:59 PM"
                                      << "05-Mar-2025 11:59 PM";
    }
    void dates()
    {
        QFETCH(QDateTime, value);
        QFETCH(QString, date);
        QFETCH(QString, dateTime);
        QFETCH(QString, receipt);
        QCOMPARE(AppFormatters::date(value), date);
        QCOMPARE(AppFormatters::dateTime(value), dateTime);
        QCOMPARE(AppFormatters::receiptDate(value), receipt);
        // Wrapping the value in DateTime with a second argument of 999 must not change the printed
        // text.
        QCOMPARE(AppFormatters::dateTime(DateTime(value, 999)), dateTime);
    }

    void monthNamesIgnoreSystemLocale()
    {
        // The default locale is put back before QCOMPARE, because a failing comparison returns
        // from the slot. Otherwise the German default would leak into later tests.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString text = AppFormatters::dateTime(QDateTime(QDate(2025, 3, 5), QTime(14, 7)));
        QLocale::setDefault(saved);
        QCOMPARE(text, QStringLiteral("05 Mar 2025  02:07 PM"));
    }

    void textStyles()
    {
        // Only the two ends of the fallback list are pinned; families in between may change
        // freely.
        const QStringList &families = AppTextStyles::fontFamilies();
        QCOMPARE(families.first(), QStringLiteral("Roboto"));
        QCOMPARE(families.last(), QStringLiteral("Arial Unicode MS"));
    }

    // A colour given for a button's text or fill is kept when it reads 4.5:1 on its background,
    // else moved along its own hue just far enough to read.
    void readableShades_data()
    {
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("kept");
        // A false in the kept column means the colour must be moved, for example sky blue on
        // white, which reads below 4.5:1.
        QTest::newRow("sky on white") << QColor(0x0E, 0xA5, 0xE9) << QColor(Qt::white) << false;
        QTest::newRow("light sky on white") << QColor(0x19, 0xA7, 0xFF) << QColor(Qt::white) << false;
        QTest::newRow("hint grey on white") << QColor(0x94, 0xA3, 0xB8) << QColor(Qt::white) << false;
        QTest::newRow("orange on white") << QColor(0xF9, 0x73, 0x16) << QColor(Qt::white) << false;
        QTest::newRow("sky on navy") << QColor(0x0E, 0xA5, 0xE9) << QColor(0x0F, 0x17, 0x2A) << true;
        QTest::newRow("deep sky on white") << QColor(0x03, 0x69, 0xA1) << QColor(Qt::white) << true;
        QTest::newRow("slate on navy") << QColor(0x47, 0x55, 0x69) << QColor(0x0F, 0x17, 0x2A) << false;
    }
    void readableShades()
    {
        QFETCH(QColor, ink);
        QFETCH(QColor, background);
        QFETCH(bool, kept);
        const QColor shade = AppColors::readableOn(ink, background);
        // Whether kept or moved, the result must reach a 4.5:1 contrast ratio against the
        // background.
        QVERIFY(AppColors::contrast(shade, background) >= 4.5);
        QCOMPARE(shade == ink, kept);
        if (kept)
            return;
        // Keeping the hue within 0.01 shows the colour was shifted in lightness, not swapped for
        // another hue.
        QVERIFY(qAbs(shade.hslHueF() - ink.hslHueF()) < 0.01);
        // The nearest such shade: a step back towards the given colour no longer reads.
        const double step = background.lightnessF() >= 0.5 ? 0.01 : -0.01;
        // Saturation is taken from the shade, so only lightness differs between the two colours
        // compared.
        const QColor nearer = QColor::fromHslF(shade.hslHueF(), shade.hslSaturationF(), shade.lightnessF() + step);
        QVERIFY(AppColors::contrast(nearer, background) < 4.5);
    }
};

// QTEST_MAIN supplies main(), which runs every slot. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestFormatters)
#include "tst_formatters.moc"
