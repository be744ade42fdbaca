/*
 * Tests how finance records become voucher data and how that data is printed on thermal rolls and
 * as PDF pages. Three producers are checked: one for payment report items, one for cash and bank
 * book rows, and one for party statement rows. Their checks cover voucher numbers, titles and
 * kinds, amounts, balances and fallback texts. The thermal tests build a byte stream and render it
 * as text with bracketed commands, then check its layout, width and character mapping. The PDF
 * tests read the page count, page size and extracted text, for roll papers and for boxed sheet
 * papers.
 */
#include "core/models/finance_voucher_data.h"
#include "features/finance/finance_voucher_pdf_builder.h"
#include "features/finance/finance_voucher_thermal_builder.h"
#include "finance_voucher_fixtures.h"
#include "pdf_text.h"
#include "receipt_fixtures.h"

#include <QtTest>

namespace {

DateTime on(int y, int m, int d)
{
    // Every fixture time is 09:00, so tests that pass a date through this helper only ever vary
    // the date part.
    return DateTime(QDateTime(QDate(y, m, d), QTime(9, 0)));
}

PaymentReportItem reportItem(qint64 id, const QString &type, double signedAmount)
{
    // The date is fixed in 2026, so every voucher number built from this item carries 2026 as its
    // year. Amount is the absolute value of the signed figure, so the sign alone tells a refund
    // from a receipt.
    PaymentReportItem i;
    i.id = id;
    i.date = on(2026, 3, 17);
    i.createdAt = on(2026, 3, 17);
    i.partyId = 9;
    i.partyName = QStringLiteral("Ravi");
    i.partyType = QStringLiteral("customer");
    i.transactionType = type;
    i.mode = QStringLiteral("UPI");
    i.bankId = 3;
    i.bankName = QStringLiteral("HDFC");
    i.narration = QStringLiteral("n");
    i.amount = std::abs(signedAmount);
    i.signedAmount = signedAmount;
    return i;
}

// The stream as text: commands in brackets, text as is, 0A as a line break.
QString rendered(const FinanceVoucherData &d, PaperSize paper, const QString &footer = QStringLiteral(" Thank You "),
                 bool shop = true)
{
    // Passes the footer untrimmed so the builder's own trimming is exercised. The golden stream
    // prints this default " Thank You " as "Thank You".
    return renderThermal(FinanceVoucherThermalBuilder(d, PrinterConfig{paper}, footer, shop).build());
}

QByteArray pdfOf(const FinanceVoucherData &d, PaperSize paper, bool shop = true)
{
    // buildNow returns the finished PDF bytes directly, so each PDF test can inspect the document
    // as soon as the builder is constructed.
    return FinanceVoucherPdfBuilder(d, paper, QStringLiteral("Thank You"), shop).buildNow();
}

// The sample voucher with every optional text shown and the text given put in one of them.
FinanceVoucherData withDataText(const QString &field, const QString &text)
{
    // Heading, GSTIN and account are filled in here because the base voucher may leave them empty,
    // and an empty text would not show which field was under test.
    FinanceVoucherData d = financeVoucher();
    d.session.billHeading1 = QStringLiteral("MG Road");
    d.session.companyGst = QStringLiteral("27AAACS1234F1Z5");
    d.accountName = QStringLiteral("Cash in hand");
    // The pointers refer to members of the local d, which the hash does not outlive, and the text
    // is written through them before d is returned by value.
    const QHash<QString, QString *> texts{
        {"company", &d.session.companyName},
        {"heading", &d.session.billHeading1},
        {"company GSTIN", &d.session.companyGst},
        {"voucher no", &d.voucherNo},
        {"reference", &d.reference},
        {"party", &d.partyName},
        {"mobile", &d.mobile},
        {"city", &d.city},
        {"mode", &d.mode},
        {"account", &d.accountName},
        {"bill no", &d.billNo},
        {"narration", &d.narration},
        {"page footer", &d.session.pageFooter},
        {"title", &d.title},
    };
    // The city is cleared because the thermal layout prints the city in place of the address
    // whenever both are set, as thermalOptionalLines shows.
    if (field == u"address") {
        d.city.clear();
        d.address = text;
    } else {
        *texts.value(field) = text;
    }
    return d;
}

} // namespace

// The slots run in declaration order under QTest. Each slot with a _data twin runs once per row
// added there.
class TestFinanceVoucherBuilders : public QObject
{
    Q_OBJECT

private slots:
    // ---- the record and its producers ----

    void voucherNumber_data()
    {
        // Rows pin the number's form as prefix/year/id, with the id zero-padded to six digits: 123
        // becomes 000123, while 1234567 is kept whole rather than cut to six.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<DateTime>("date");
        QTest::addColumn<QString>("number");
        QTest::newRow("padded") << "RV" << qint64(123) << on(2026, 3, 17) << "RV/2026/000123";
        QTest::newRow("the voucher's own year") << "RV" << qint64(123) << on(2027, 1, 5) << "RV/2027/000123";
        QTest::newRow("seven digits stay whole") << "PV" << qint64(1234567) << on(2026, 3, 17) << "PV/2026/1234567";
    }

    // The year comes from the date passed in, not from the current clock, so 2027-01-05 gives
    // RV/2027/....
    void voucherNumber()
    {
        QFETCH(QString, prefix);
        QFETCH(qint64, id);
        QFETCH(DateTime, date);
        QFETCH(QString, number);
        QCOMPARE(financeVoucherNumber(prefix, id, date), number);
    }

    void fromPaymentReport_data()
    {
        // The refund row shows a Receipt with a negative signed amount turning into RFV and
        // REFUND. The last row shows that "payment" in lower case is not matched as Payment and
        // falls back to a receipt.
        QTest::addColumn<PaymentReportItem>("item");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("kind");
        QTest::newRow("refund") << reportItem(7, "Receipt", -250) << "RFV/2026/000007"
                                << "REFUND"
                                << "refund";
        QTest::newRow("receipt") << reportItem(7, "Receipt", 250) << "RV/2026/000007"
                                 << "RECEIPT"
                                 << "receipt";
        QTest::newRow("payment") << reportItem(1234567, "Payment", -250) << "PV/2026/1234567"
                                 << "PAYMENT"
                                 << "payment";
        QTest::newRow("kind in another case is a receipt") << reportItem(8, "payment", 250) << "RV/2026/000008"
                                                           << "RECEIPT"
                                                           << "receipt";
    }

    // Checks the fields copied or derived from the item: the reference is "PAY-" plus the item id,
    // the account comes from the bank name, and the session passes through unchanged.
    void fromPaymentReport()
    {
        QFETCH(PaymentReportItem, item);
        QFETCH(QString, number);
        QFETCH(QString, title);
        QFETCH(QString, kind);
        const FinanceVoucherData d = financeVoucherDataFromPaymentReportItem(financeSession(), item);
        QCOMPARE(d.voucherNo, number);
        QCOMPARE(d.title, title);
        QCOMPARE(d.kind, kind);
        QCOMPARE(d.reference, QStringLiteral("PAY-") + QString::number(item.id));
        // Every row uses a signed amount of ±250, so the voucher amount is always the absolute
        // value 250.
        QCOMPARE(d.amount, 250.0);
        // The report reads no balance: none is made up.
        QVERIFY(!d.balanceBefore && !d.balanceAfter && !d.outstandingAfter);
        QCOMPARE(d.accountName, QStringLiteral("HDFC"));
        QCOMPARE(d.bankId, std::optional<qint64>(3));
        QCOMPARE(d.partyId, std::optional<qint64>(9));
        QCOMPARE(d.session.companyName, QStringLiteral("Shree Traders"));
    }

    void fromCashBankRow_data()
    {
        // The type is trimmed before matching, so " Payment " is treated as Payment. Contra and
        // Refund get their own titles but keep the FV prefix, and only Payment turns the party
        // into a creditor.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("partyType");
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty type") << ""
                                    << "VOUCHER"
                                    << "FV"
                                    << "customer"
                                    << "receipt";
        QTest::newRow("padded Payment") << " Payment "
                                        << "PAYMENT"
                                        << "PV"
                                        << "creditor"
                                        << "payment";
        QTest::newRow("receipt") << "receipt"
                                 << "RECEIPT"
                                 << "RV"
                                 << "customer"
                                 << "receipt";
        QTest::newRow("contra") << "Contra"
                                << "CONTRA"
                                << "FV"
                                << "customer"
                                << "receipt";
        QTest::newRow("refund") << "Refund"
                                << "REFUND"
                                << "FV"
                                << "customer"
                                << "refund";
    }

    // The row carries only a net amount, so the amount comes from that net figure.
    void fromCashBankRow()
    {
        QFETCH(QString, type);
        QFETCH(QString, title);
        QFETCH(QString, prefix);
        QFETCH(QString, partyType);
        QFETCH(QString, kind);
        CashBankBookRow row;
        row.rowId = 31;
        row.date = on(2026, 3, 17);
        row.transactionType = type;
        row.title = QStringLiteral("Cash sale");
        row.accountName = QStringLiteral("Cash in hand");
        // With a net of −250 and a running balance of 1000, the balance before is 1000 − (−250) =
        // 1250 and the balance after is the running balance, 1000.
        row.netAmount = -250;
        row.runningBalance = 1000;
        const FinanceVoucherData d = financeVoucherDataFromCashBankRow(financeSession(), row);
        QCOMPARE(d.title, title);
        QCOMPARE(d.kind, kind);
        // rowId 31 is padded to six digits behind the prefix chosen by the transaction type.
        QCOMPARE(d.voucherNo, prefix + QStringLiteral("/2026/000031"));
        QCOMPARE(d.partyType, partyType);
        QCOMPARE(d.amount, 250.0);
        QCOMPARE(d.shownBillAmount(), 250.0);
        QCOMPARE(d.balanceBefore, std::optional<double>(1250.0));
        QCOMPARE(d.balanceAfter, std::optional<double>(1000.0));
        QVERIFY(!d.outstandingAfter);
        // Without a party name or bank name, the row's title and account name stand in.
        QCOMPARE(d.partyName, QStringLiteral("Cash sale"));
        QCOMPARE(d.accountName, QStringLiteral("Cash in hand"));
        QCOMPARE(d.reference, QStringLiteral("PAY-31"));
    }

    // When amountIn or amountOut is set, the net amount is ignored: with only 40 out the amount is
    // 40, and once 15 comes in, the in figure wins.
    void cashBankAmountPicksInThenOut()
    {
        CashBankBookRow row;
        row.amountIn = 0;
        row.amountOut = 40;
        row.netAmount = -999;
        QCOMPARE(financeVoucherDataFromCashBankRow(financeSession(), row).amount, 40.0);
        row.amountIn = 15;
        QCOMPARE(financeVoucherDataFromCashBankRow(financeSession(), row).amount, 15.0);
    }

    // The first half checks the fallbacks: with id 0 the reference id supplies the voucher id and
    // its number, and with no voucher or reference text, PV/... and PAY-31 are derived.
    void fromStatementRow()
    {
        PartyStatementRow row;
        row.id = 0;
        row.referenceId = 31;
        row.date = on(2026, 3, 17);
        row.rowType = QStringLiteral("payment");
        // The −80 sits in credit, not in amount, so the amount shown is 80, yet the signed amount
        // used for the balance stays 0.
        row.credit = -80;
        row.balance = 500;
        row.dueAmount = 120;
        row.bankName = QStringLiteral("SBI");
        FinanceVoucherData d = financeVoucherDataFromStatementRow(financeSession(), row, 14, QStringLiteral("Ravi"),
                                                                  QStringLiteral("creditor"));
        QCOMPARE(d.id, qint64(31));
        QCOMPARE(d.voucherNo, QStringLiteral("PV/2026/000031"));
        QCOMPARE(d.reference, QStringLiteral("PAY-31"));
        QCOMPARE(d.title, QStringLiteral("PAYMENT"));
        QCOMPARE(d.kind, QStringLiteral("payment"));
        QCOMPARE(d.amount, 80.0);
        QCOMPARE(d.balanceBefore, std::optional<double>(500.0)); // balance less the row's signed amount (0)
        QCOMPARE(d.balanceAfter, std::optional<double>(500.0));
        QCOMPARE(d.outstandingAfter, std::optional<double>(120.0));
        QCOMPARE(d.partyId, std::optional<qint64>(14));
        QCOMPARE(d.partyName, QStringLiteral("Ravi"));
        QCOMPARE(d.accountName, QStringLiteral("SBI"));
        // The statement row names a bank but carries no bank id, so the voucher's bankId stays
        // empty.
        QVERIFY(!d.bankId);

        // The second half shows given texts winning: a set voucherNo and referenceNo are used as
        // they stand instead of derived ones.
        row.id = 9;
        row.voucherNo = QStringLiteral("R-9");
        row.referenceNo = QStringLiteral("UTR55");
        row.rowType = QStringLiteral("receipt");
        row.amount = -300;
        d = financeVoucherDataFromStatementRow(financeSession(), row, 14, QStringLiteral("Ravi"),
                                               QStringLiteral("customer"));
        QCOMPARE(d.voucherNo, QStringLiteral("R-9"));
        QCOMPARE(d.reference, QStringLiteral("UTR55"));
        QCOMPARE(d.title, QStringLiteral("RECEIPT"));
        QCOMPARE(d.kind, QStringLiteral("receipt"));
        QCOMPARE(d.amount, 300.0);
        // Here the signed amount is −300, so the balance before is 500 − (−300) = 800.
        QCOMPARE(d.balanceBefore, std::optional<double>(800.0));
    }

    // ---- the thermal receipt ----

    void thermalGolden58()
    {
        // Pins the whole 58 mm stream, 32 columns wide: labels sit at the left and values are
        // padded to the right edge. The 36-character narration word is split after 32 characters,
        // and its last piece carries on with " ok". Any change to spacing, order or command codes
        // must be reflected here.
        const QString expected = QStringLiteral(
            "[1B 40][1D 4C 00 00][1B 20 00][1B 61 00][1B 61 01][1B 45 01]Shree Traders\n[1D 21 00][1B 45 00][1B 61 00]"
            "================================\n"
            "[1B 61 01][1B 45 01]RECEIPT VOUCHER\n[1B 45 00][1B 61 00]"
            "================================\n"
            "Voucher No:       RV/2026/000123\n"
            "Date:                17 Mar 2026\n"
            "Time:                   10:15 AM\n"
            "Ref No:                  PAY-123\n"
            "--------------------------------\nPARTY DETAILS\n--------------------------------\n"
            "Name:                 Ravi Kumar\n"
            "Mobile:               9876543210\n"
            "Address: Pune\n"
            "--------------------------------\nRECEIPT DETAILS\n--------------------------------\n"
            "Mode:                       Cash\n"
            "Balance Before:       Rs.1200.00\n"
            "Amount:                Rs.500.00\n"
            "Balance After:         Rs.700.00\n"
            "--------------------------------\nBILL ADJUSTMENT\n--------------------------------\n"
            "Bill No:                   S-101\n"
            "Bill Amount:          Rs.1200.00\n"
            "Outstanding:           Rs.700.00\n"
            "--------------------------------\nNARRATION\n--------------------------------\n"
            "UPI ref\nABCDEFGHIJKLMNOPQRSTUVWXYZ012345\n6789 ok\n"
            "================================\n"
            "[1B 45 01]TOTAL RECEIPT:         Rs.500.00\n[1B 45 00]"
            "================================\n"
            "\nAuthorized Sign: ______________\n"
            "--------------------------------\n"
            "[1B 61 01]Thank You\n[1B 61 00]"
            "================================\n"
            "[1D 56 42 00]");
        QCOMPARE(rendered(financeVoucher(), PaperSize::mm58), expected);
    }

    void thermalShopName_data()
    {
        // The name is enlarged only if its trimmed length fits half the roll's columns: 24 of 48
        // on 80 mm and 32 of 64 on 112 mm. The 58 mm roll never enlarges, even a 10-letter name,
        // and A4 counts as 48 columns.
        QTest::addColumn<PaperSize>("paper");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("enlarged");
        QTest::newRow("58 mm never") << PaperSize::mm58 << 10 << false;
        QTest::newRow("80 mm, 24") << PaperSize::mm80 << 24 << true;
        QTest::newRow("80 mm, 25") << PaperSize::mm80 << 25 << false;
        QTest::newRow("112 mm, 32") << PaperSize::mm112 << 32 << true;
        QTest::newRow("112 mm, 33") << PaperSize::mm112 << 33 << false;
        QTest::newRow("A4 as 48 columns") << PaperSize::a4 << 24 << true;
    }

    void thermalShopName()
    {
        QFETCH(PaperSize, paper);
        QFETCH(int, length);
        QFETCH(bool, enlarged);
        FinanceVoucherData d = financeVoucher();
        // Blanks around the name must be trimmed before measuring, or 24 letters plus 4 blanks
        // would exceed 24 and the name would not be enlarged.
        d.session.companyName = QStringLiteral("  ") + QString(length, u'S') + QStringLiteral("  ");
        QCOMPARE(rendered(d, paper).contains(QStringLiteral("[1D 21 11]") + QString(length, u'S') + u'\n'), enlarged);
    }

    void thermalText_data()
    {
        // Rows cover both rupee forms becoming "Rs." and the em dash becoming '-'. é stays one
        // byte, 0xE9, and any character above 0xFF becomes '?'. The emoji is two UTF-16 units, so
        // it yields two '?'.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QList<int>>("bytes");
        QTest::newRow("rupee sign") << QStringLiteral("\u20B95") << QList<int>{'R', 's', '.', '5'};
        QTest::newRow("rupee misread as Windows-1252")
            << QStringLiteral("\u00E2\u201A\u00B95") << QList<int>{'R', 's', '.', '5'};
        QTest::newRow("em dash") << QStringLiteral("a\u2014b") << QList<int>{'a', '-', 'b'};
        QTest::newRow("e acute is one byte") << QStringLiteral("\u00E9") << QList<int>{0xE9};
        QTest::newRow("Devanagari") << QStringLiteral("\u0915") << QList<int>{'?'};
        QTest::newRow("outside the basic plane") << QStringLiteral("\U0001F600") << QList<int>{'?', '?'};
    }

    // addText is static and appends to the buffer passed in, so a fresh, empty ThermalBytes here
    // makes the comparison exact.
    void thermalText()
    {
        QFETCH(QString, input);
        QFETCH(QList<int>, bytes);
        ThermalBytes out;
        FinanceVoucherThermalBuilder::addText(out, input);
        QCOMPARE(out, bytes);
    }

    // No text of the voucher, the shop or the printer settings reaches the printer as a command,
    // and each is laid out as the text it prints as: its columns stay aligned on every roll.
    void thermalDataTextsDriveNoCommand_data()
    {
        // The printer footer is not a voucher field, so it is fed through the builder's footer
        // argument instead of withDataText.
        QTest::addColumn<QString>("field");
        for (const char *field :
             {"company", "heading", "company GSTIN", "voucher no", "reference", "party", "mobile", "city", "address",
              "mode", "account", "bill no", "narration", "page footer", "printer footer"})
            QTest::newRow(field) << QString::fromLatin1(field);
    }

    // Builds the stream twice, once with the fixture's command-laden text and once with its
    // printed form. The stream with the laden text must drive no command, and both must render the
    // same, so text is measured and wrapped as it prints.
    void thermalDataTextsDriveNoCommand()
    {
        QFETCH(QString, field);
        const bool printerFooter = field == u"printer footer";
        for (const PaperSize paper : {PaperSize::mm80, PaperSize::mm58}) {
            auto build = [&](const QString &text) {
                // In the footer case the voucher stays the base fixture and only the footer
                // argument changes.
                const FinanceVoucherData d = printerFooter ? financeVoucher() : withDataText(field, text);
                return FinanceVoucherThermalBuilder(d, PrinterConfig{paper},
                                                    printerFooter ? text : QStringLiteral("Thank You"), true)
                    .build();
            };
            const ThermalBytes laden = build(commandLadenText());
            const ThermalBytes clean = build(commandLadenTextAsPrinted());
            verifyDataDrivesNoCommand(laden, clean);
            QCOMPARE(renderThermal(laden), renderThermal(clean));
            // Stops at the first paper that fails, so the failure is reported once and not
            // repeated for the other roll.
            if (QTest::currentTestFailed())
                return;
        }
    }

    void thermalWrap_data()
    {
        // Text that fits is kept whole, inner blanks and line break included. Otherwise words are
        // packed greedily up to the width. A word longer than the width is cut into width-sized
        // pieces, and its last piece may share a line with the next word ("EF g" fills 4 columns
        // exactly).
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fits, kept as it is") << "a  b\nc" << 8 << QStringList{"a  b\nc"};
        QTest::newRow("words packed") << "one two three four" << 9 << QStringList{"one two", "three", "four"};
        QTest::newRow("long word in pieces, last piece continues")
            << "ab CDEFGHIJKL mn" << 4 << QStringList{"ab", "CDEF", "GHIJ", "KL", "mn"};
        QTest::newRow("long word exact multiple") << "x ABCDEFGH" << 4 << QStringList{"x", "ABCD", "EFGH"};
        QTest::newRow("piece joins following word") << "ABCDEF g" << 4 << QStringList{"ABCD", "EF g"};
        // A no-break space and a tab both count as word breaks, and each comes out as a plain
        // space between packed words.
        QTest::newRow("no-break space and tab split words")
            << QStringLiteral("ab\u00A0cd\tef") << 5 << QStringList{"ab cd", "ef"};
    }

    // wrap is static, so it is tested without building a voucher.
    void thermalWrap()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QStringList, lines);
        QCOMPARE(FinanceVoucherThermalBuilder::wrap(text, width), lines);
    }

    // Texts longer than the roll go on over whole lines, broken at their blanks, and a value that
    // does not fit beside its label stands at the right edge of the next line: the printer never
    // breaks a word or a figure where the roll ends.
    void thermalLinesStayOnTheRoll_data()
    {
        // The widths are the thermal columns per roll: 32 for 58 mm and 48 for 80 mm.
        QTest::addColumn<PaperSize>("paper");
        QTest::addColumn<int>("width");
        QTest::newRow("58 mm") << PaperSize::mm58 << 32;
        QTest::newRow("80 mm") << PaperSize::mm80 << 48;
    }
    // Every text set below is longer than both widths, so each must be wrapped for the checks to
    // pass.
    void thermalLinesStayOnTheRoll()
    {
        QFETCH(PaperSize, paper);
        QFETCH(int, width);
        FinanceVoucherData d = financeVoucher();
        d.session.companyName = QStringLiteral("Shree Ganesh Wholesale Traders and General Merchants");
        d.session.billHeading1 = QStringLiteral("Shop 12, Mahatma Gandhi Road Market, Near Central Bus Stand");
        d.session.companyGst = QStringLiteral("27AAACS1234F1Z5");
        d.session.pageFooter = QStringLiteral("Goods once sold will not be taken back or exchanged");
        d.partyName = QStringLiteral("Ramesh Kumar Venkataraman Subramaniam Iyer");
        d.accountName = QStringLiteral("State Bank of India Current Account 00012345678");
        const QString text = rendered(d, paper);
        // Bracketed command codes take no column on paper, so they are stripped before line
        // lengths are measured.
        static const QRegularExpression commands(QStringLiteral("\\[[0-9A-F ]+\\]"));
        QString plain = text;
        plain.remove(commands);
        const QStringList lines = plain.split(u'\n');
        for (const QString &l : lines)
            QVERIFY2(l.size() <= width, qPrintable(l));
        // Joining the lines with single blanks undoes the wrapping, so each long text is found
        // whole only if every break fell at one of its blanks.
        const QString words = lines.join(u' ').simplified();
        for (const QString &whole :
             {d.session.companyName, d.session.billHeading1, d.session.pageFooter, d.partyName, d.accountName})
            QVERIFY2(words.contains(whole), qPrintable(whole));
    }

    // A text of the voucher that is one word longer than its room on the roll goes on over the
    // lines under it: every character printed, in order, on lines that stay on the roll.
    void thermalLongWordsPrintWhole_data()
    {
        QTest::addColumn<PaperSize>("paper");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("word");
        // Each value is one unbroken word, longer than a 58 mm line and most longer than an 80 mm
        // one, so the builder's piece-cutting path in wrap is exercised per field.
        const QList<std::pair<const char *, QString>> fields{
            {"narration", QStringLiteral("Against-bills-S-1041,S-1042,S-1043,S-1044,S-1045-settled-in-full-by-NEFT")},
            {"party", QStringLiteral("SriVenkateshwaraLakshmiNarasimhaTradersAndDistributorsPrivateLimited")},
            {"address", QStringLiteral("Plot-12/3,Sector-5,Peenya-Industrial-Area,Bengaluru-560058,Karnataka")},
            {"city", QStringLiteral("Peenya-Industrial-Area-Phase-Two-Bengaluru-Urban-District-560058-Karnataka")},
            {"account", QStringLiteral("KarnatakaVikasGrameenaBank-Peenya-Industrial-Area-Current-Account-01")},
            {"reference", QStringLiteral("NEFT/SBIN0001234/HDFC0004321/PEENYA/2026-27/0000000000004170000012")},
            {"bill no", QStringLiteral("S/2026-27/PEENYA-INDUSTRIAL-AREA-BRANCH/COUNTER-3/000000000000417")},
            {"title", QStringLiteral("RECEIPT-AGAINST-OPENING-BALANCE-CARRIED-FROM-THE-PREVIOUS-YEAR-BOOKS")},
        };
        // Each field is tried on all three rolls so that each line width is covered.
        for (const PaperSize paper : {PaperSize::mm58, PaperSize::mm80, PaperSize::mm112}) {
            const char *roll = paper == PaperSize::mm58 ? "58 mm" : paper == PaperSize::mm80 ? "80 mm" : "112 mm";
            for (const auto &[field, word] : fields)
                QTest::addRow("%s, %s", roll, field) << paper << QString::fromLatin1(field) << word;
        }
    }
    // An empty footer is passed so the footer line adds nothing that could hide or mimic the word.
    void thermalLongWordsPrintWhole()
    {
        QFETCH(PaperSize, paper);
        QFETCH(QString, field);
        QFETCH(QString, word);
        const ThermalBytes s =
            FinanceVoucherThermalBuilder(withDataText(field, word), PrinterConfig{paper}, {}, true).build();
        const QString all = renderThermal(s);
        // The word must survive in order in the fixture's running text of the stream, which is
        // given the "Address:" label. The full render is printed on failure.
        QVERIFY2(thermalRunningText(s, {QStringLiteral("Address:")}).contains(word), qPrintable(all));
        // The width comes from the printer config itself, so the checks follow whatever column
        // count it gives each roll.
        const int w = PrinterConfig{paper}.thermalLineWidth();
        for (const QString &l : thermalLines(s))
            QVERIFY2(l.size() <= w, qPrintable(l + QStringLiteral("\n---\n") + all));
    }

    // A "₹" in the voucher's texts prints as "Rs.", and each line is laid out as it prints: whatever
    // the name, narration or shop text holds, every line stays within the roll's columns (a line in
    // double size takes two columns a character) and the text is printed whole.
    void thermalRupeeLinesStayOnTheRoll_data()
    {
        QTest::addColumn<PaperSize>("paper");
        QTest::addColumn<QString>("field");
        // Rows pair each roll with each text field, including the company name, the one text that
        // may be printed at double size.
        for (const PaperSize paper : {PaperSize::mm58, PaperSize::mm80, PaperSize::mm112}) {
            const char *roll = paper == PaperSize::mm58 ? "58 mm" : paper == PaperSize::mm80 ? "80 mm" : "112 mm";
            for (const char *field : {"party", "narration", "mode", "account", "reference", "bill no", "address",
                                      "company", "heading", "page footer", "title"})
                QTest::addRow("%s, %s", roll, field) << paper << QString::fromLatin1(field);
        }
    }
    void thermalRupeeLinesStayOnTheRoll()
    {
        QFETCH(PaperSize, paper);
        QFETCH(QString, field);
        // The text repeats the two rupee forms, the em dash and doubled signs, so truncation at
        // each length can cut a sign or its three-character misread form at the line's end.
        const int w = PrinterConfig{paper}.thermalLineWidth();
        const QString words =
            QStringLiteral("Shri \u20B9 Traders \u20B9\u20B9 Dues \u00E2\u201A\u00B9 Paid \u2014 Ok ");
        // Every length around the roll's width and its half, where a line is just full.
        for (int length = w / 2 - 4; length <= w + 4; ++length) {
            QString text;
            while (text.size() < length)
                text += words;
            text.truncate(length);
            text = text.trimmed();
            const ThermalBytes s =
                FinanceVoucherThermalBuilder(withDataText(field, text), PrinterConfig{paper}, {}, true).build();
            int scale = 1;
            QString printed;
            // The split breaks before each '[' and after each ']', so every command becomes its
            // own part and the size codes can be tracked between the text parts.
            for (const QString &part : renderThermal(s).split(QRegularExpression(QStringLiteral("(?=\\[)|(?<=\\])")))) {
                // Double size is switched on and off by these two codes, so each text part is
                // measured at the scale in force when it prints.
                if (part == u"[1D 21 11]")
                    scale = 2;
                else if (part == u"[1D 21 00]")
                    scale = 1;
                if (part.startsWith(u'['))
                    continue;
                // A double-size character takes two columns, so a 17-letter line at scale 2 needs
                // 34 columns and fails on a 32-column roll.
                for (const QString &line : part.split(u'\n')) {
                    QVERIFY2(line.size() * scale <= w,
                             qPrintable(QStringLiteral("%1 columns: \"%2\"\n---\n").arg(line.size() * scale).arg(line)
                                        + renderThermal(s)));
                }
            }
            QString expected = text;
            // The expected text applies the same mapping that thermalText pins, with the
            // three-character misread form replaced before the single rupee sign.
            expected.replace(QStringLiteral("\u00E2\u201A\u00B9"), QStringLiteral("Rs."))
                .replace(QChar(0x20B9), QStringLiteral("Rs."))
                .replace(QChar(0x2014), u'-');
            for (QChar &c : expected) // a letter the code page lacks (a cut "â‚") prints as "?"
                if (c.unicode() > 0xFF)
                    c = u'?';
            // Blanks are removed from both sides, so padding and wrapping cannot affect the
            // containment check.
            const QString running = thermalRunningText(s, {QStringLiteral("Address:")}).remove(u' ');
            QVERIFY2(running.contains(expected.remove(u' ')),
                     qPrintable(expected + QStringLiteral("\n---\n") + renderThermal(s)));
        }
    }

    // On 80 mm, which is 48 columns, the test removes optional data and checks that each line
    // disappears or prints "-" in its place.
    void thermalOptionalLines()
    {
        FinanceVoucherData d = financeVoucher();
        d.narration.clear();
        d.reference.clear();
        d.billNo.clear();
        d.balanceBefore.reset();
        d.balanceAfter.reset();
        d.amount = -250;
        d.address = QStringLiteral("12 MG Road"); // the city wins
        // Passing false for the shop flag drops the company line; the all-blank footer checks that
        // the footer is trimmed to nothing.
        const QString s = rendered(d, PaperSize::mm80, QStringLiteral("  "), false);
        QVERIFY(!s.contains(QStringLiteral("NARRATION")));
        QVERIFY(!s.contains(QStringLiteral("Ref No:")));
        QVERIFY(!s.contains(QStringLiteral("Balance")));
        QVERIFY(!s.contains(QStringLiteral("Shree Traders")));
        QVERIFY(!s.contains(QStringLiteral("MG Road")));
        QVERIFY(s.contains(QStringLiteral("Address: Pune\n")));
        // The label "Bill No:" is 8 characters, followed by 39 blanks and the dash, which makes
        // the 48-column line exactly full.
        QVERIFY(s.contains(QStringLiteral("Bill No:") + QString(48 - 9, u' ') + QStringLiteral("-\n")));
        // A negative amount is printed with its sign after "Rs.", not as an absolute value.
        QVERIFY(s.contains(QStringLiteral("Rs.-250.00")));
        // A blank footer leaves nothing between the centre and left codes.
        QVERIFY(s.contains(QStringLiteral("[1B 61 01][1B 61 00]")));
        // With the shop hidden, the title is the first text after the opening command codes.
        QVERIFY(s.startsWith(
            QStringLiteral("[1B 40][1D 4C 00 00][1B 20 00][1B 61 00][1B 61 01][1B 45 01]RECEIPT VOUCHER")));

        // The session's page footer replaces the printer's footer text.
        d.session.pageFooter = QStringLiteral(" Goods once sold ");
        const QString withFooter = rendered(d, PaperSize::mm80);
        // The page footer is trimmed and then printed centred, in place of the printer's "Thank
        // You".
        QVERIFY(withFooter.contains(QStringLiteral("[1B 61 01]Goods once sold\n[1B 61 00]")));
        QVERIFY(!withFooter.contains(QStringLiteral("Thank You")));

        // A long address wraps within the width after its label.
        d.city.clear();
        d.address = QStringLiteral("Shop 4, Laxmi Market, Near Old Bus Stand");
        // Only lines that open with the label are checked, each against the 32 columns of a 58 mm
        // roll.
        for (const QString &line :
             thermalLines(FinanceVoucherThermalBuilder(d, PrinterConfig{PaperSize::mm58}, {}, true).build())) {
            if (line.startsWith(QStringLiteral("Address: ")))
                QVERIFY2(line.size() <= 32, qPrintable(line));
        }
    }

    // ---- the PDF layouts ----

    void rollPdf()
    {
        // Narration is cleared to check that its section is left out of the roll PDF.
        FinanceVoucherData d = financeVoucher();
        d.narration.clear();
        const QByteArray pdf = pdfOf(d, PaperSize::mm80);
        QCOMPARE(pdfPageCount(pdf), 1);
        // A width of 226.77 pt is 80 × 72 / 25.4, the 80 mm roll converted to points.
        QVERIFY2(qAbs(pdfPageSize(pdf).width() - 226.77) < 0.5, qPrintable(QString::number(pdfPageSize(pdf).width())));
        const QString text = pdfTextSimplified(pdf);
        for (const char *s :
             {"Shree Traders", "Main Branch", "RECEIPT VOUCHER", "Voucher No : RV/2026/000123", "PARTY DETAILS",
              "Party Name : Ravi Kumar", "City : Pune", "RECEIPT DETAILS", "Balance Before : ₹1,200.00",
              "Paid Amount : ₹500.00", "BILL ADJUSTMENT", "Bill No : S-101", "SUMMARY", "Total Paid : ₹500.00",
              "Authorized Sign : ______________", "Generated By : Shree Traders", "Thank You"})
            QVERIFY2(text.contains(QString::fromUtf8(s)),
                     qPrintable(QString::fromUtf8(s) + QStringLiteral("\n") + text));
        // The roll layout leaves out the reference, status, logo placeholder, adjusted amount and
        // shop phone, all of which the boxed layout prints. NARRATION is absent only because it
        // was cleared.
        for (const char *s : {"NARRATION", "Ref No", "Status", "YOUR COMPANY LOGO", "Adjusted Amount", "9876500000"})
            QVERIFY2(!text.contains(QLatin1String(s)), s);

        d.billNo.clear();
        d.balanceBefore.reset();
        d.balanceAfter.reset();
        // On 112 mm with the shop hidden, an empty bill number shows "-", the balance lines
        // vanish, and the title opens the text.
        const QString bare = pdfTextSimplified(pdfOf(d, PaperSize::mm112, false));
        QVERIFY2(bare.contains(QRegularExpression(QStringLiteral("Bill No :\\s*- Bill Amount"))), qPrintable(bare));
        QVERIFY(!bare.contains(QStringLiteral("Balance")));
        QVERIFY(!bare.contains(QStringLiteral("Main Branch")));
        QVERIFY(bare.startsWith(QStringLiteral("RECEIPT VOUCHER")));
    }

    void rollWidths_data()
    {
        QTest::addColumn<PaperSize>("paper");
        QTest::addColumn<double>("width");
        // The 58 mm roll is expected at 57 mm, 161.57 pt, while 112 mm maps to 317.48 pt.
        QTest::newRow("58") << PaperSize::mm58 << 57 * 72 / 25.4;
        QTest::newRow("112") << PaperSize::mm112 << 112 * 72 / 25.4;
    }

    // Each roll gives a single page that is taller than it is wide and that keeps the base
    // voucher's narration.
    void rollWidths()
    {
        QFETCH(PaperSize, paper);
        QFETCH(double, width);
        const QByteArray pdf = pdfOf(financeVoucher(), paper);
        QCOMPARE(pdfPageCount(pdf), 1);
        QVERIFY2(qAbs(pdfPageSize(pdf).width() - width) < 0.5, qPrintable(QString::number(pdfPageSize(pdf).width())));
        QVERIFY(pdfPageSize(pdf).height() > pdfPageSize(pdf).width());
        QVERIFY(pdfTextSimplified(pdf).contains(QStringLiteral("NARRATION")));
    }

    void boxedPdf_data()
    {
        QTest::addColumn<PaperSize>("paper");
        QTest::addColumn<QSizeF>("size");
        // The sizes are the standard sheets in points, A4 for example being 595.28 × 841.89.
        QTest::newRow("A5") << PaperSize::a5 << QSizeF(419.53, 595.28);
        QTest::newRow("A4") << PaperSize::a4 << QSizeF(595.28, 841.89);
        QTest::newRow("letter") << PaperSize::letter << QSizeF(612, 792);
        QTest::newRow("legal") << PaperSize::legal << QSizeF(612, 1008);
    }

    // With the city Pune still set, the boxed layout prints the address, unlike the thermal roll,
    // where the city takes its place.
    void boxedPdf()
    {
        QFETCH(PaperSize, paper);
        QFETCH(QSizeF, size);
        FinanceVoucherData d = financeVoucher();
        d.narration.clear();
        d.address = QStringLiteral("12 MG Road");
        const QByteArray pdf = pdfOf(d, paper);
        // If the voucher spills onto a second page, its text is logged before the page-count check
        // fails.
        if (pdfPageCount(pdf) != 1)
            qWarning().noquote() << pdfText(pdf);
        QCOMPARE(pdfPageCount(pdf), 1);
        QVERIFY(qAbs(pdfPageSize(pdf).width() - size.width()) < 0.5
                && qAbs(pdfPageSize(pdf).height() - size.height()) < 0.5);
        const QString text = pdfTextSimplified(pdf);
        // Empty values print as "-" here, as the account and the narration do, and the footer
        // joins the shop name and phone with "|".
        for (const char *s :
             {"YOUR COMPANY LOGO", "Shree Traders", "RECEIPT VOUCHER", "RV/2026/000123", "Ref No :", "PAY-123",
              "PARTY DETAILS", "Address : 12 MG Road", "Selected Account : -", "Bill No", "Adjusted Amount",
              "NARRATION -", "Status : Completed", "Authorized Signature", "Receiver Signature",
              "Generated By : Shree Traders | 9876500000", "Thank You", "Balance After : ₹700.00"})
            QVERIFY2(text.contains(QString::fromUtf8(s)),
                     qPrintable(QString::fromUtf8(s) + QStringLiteral("\n") + text));
    }

    // On every paper, roll or boxed, each value stands whole on one line: a ten-digit mobile, the
    // date and time, the voucher and bill numbers, the largest amounts and the signature's rule;
    // a long party name wraps between its words, never inside one.
    void valuesStayWhole_data()
    {
        // Both layout families are covered: three roll widths and four sheet sizes.
        QTest::addColumn<PaperSize>("paper");
        QTest::newRow("roll, 58 mm") << PaperSize::mm58;
        QTest::newRow("roll, 80 mm") << PaperSize::mm80;
        QTest::newRow("roll, 112 mm") << PaperSize::mm112;
        QTest::newRow("boxed, A5") << PaperSize::a5;
        QTest::newRow("boxed, A4") << PaperSize::a4;
        QTest::newRow("boxed, letter") << PaperSize::letter;
        QTest::newRow("boxed, legal") << PaperSize::legal;
    }
    void valuesStayWhole()
    {
        QFETCH(PaperSize, paper);
        FinanceVoucherData d = financeVoucher();
        // A two-digit day and a morning time are used so the date and the time have fixed, known
        // forms.
        d.date = d.createdAt = DateTime(QDateTime(QDate(2026, 12, 5), QTime(10, 15)));
        d.voucherNo = QStringLiteral("RV/2026/1234567");
        d.billNo = QStringLiteral("SL/2026-27/10401");
        d.partyName = QStringLiteral("Sri Lakshmi Venkateswara Traders & Distributors");
        // 999999999.99 is printed with Indian digit grouping as ₹99,99,99,999.99, the widest
        // amount each column must hold.
        d.amount = 999999999.99;
        d.billAmount = 999999999.99;
        d.balanceBefore = 999999999.99;
        d.balanceAfter = 999999999.99;
        d.outstandingAfter = 999999999.99;
        const QByteArray pdf = pdfOf(d, paper);
        QCOMPARE(pdfPageCount(pdf), 1);
        // Unsimplified text is used so that line breaks survive, and pdfLinesHolding can tell
        // whether some line holds each value unbroken.
        const QString text = pdfText(pdf);
        const QStringList lines = text.split(u'\n');
        QStringList whole{d.mobile, QStringLiteral("05 Dec 2026"),     QStringLiteral("10:15 AM"), d.voucherNo,
                          d.billNo, QStringLiteral("₹99,99,99,999.99")};
        // The signature rule is checked only on roll papers, where it is printed as underscores.
        if (isRollPaper(paper))
            whole << QStringLiteral("______________");
        for (const QString &value : whole)
            QVERIFY2(pdfLinesHolding(text, value) > 0, qPrintable(value + QStringLiteral("\n---\n") + text));
        // Every word of the party name must appear as a whole word in the text, so any wrap can
        // fall only between words.
        QStringList words;
        for (const QString &l : lines)
            words += l.split(u' ', Qt::SkipEmptyParts);
        for (const QString &word : d.partyName.split(u' '))
            QVERIFY2(words.contains(word), qPrintable(word + QStringLiteral("\n---\n") + text));
    }

    // With the shop hidden and no balances, the boxed A4 voucher opens with its title and has no
    // logo placeholder, heading or balance lines.
    void boxedWithoutShopOrBalances()
    {
        FinanceVoucherData d = financeVoucher();
        d.balanceBefore.reset();
        d.balanceAfter.reset();
        const QString text = pdfTextSimplified(pdfOf(d, PaperSize::a4, false));
        QVERIFY2(text.startsWith(QStringLiteral("RECEIPT VOUCHER")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("YOUR COMPANY LOGO")));
        QVERIFY(!text.contains(QStringLiteral("Main Branch")));
        QVERIFY(!text.contains(QStringLiteral("Balance")));
        // The base narration's 36-character word prints unbroken on A4, whereas the 58 mm thermal
        // roll splits it after 32 characters.
        QVERIFY(text.contains(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")));
    }
};

// QTEST_MAIN supplies main for this test class, and the moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestFinanceVoucherBuilders)
#include "tst_finance_voucher_builders.moc"
