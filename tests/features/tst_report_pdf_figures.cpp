/*
 * Builds every report PDF from hand-made replies whose amounts are raised to very large figures,
 * reads the PDF's text or word boxes back, and checks that figures, codes, dates, words and long
 * names are not cut or pushed out of place. builds() maps a report name to a Build closure, and
 * each data function turns those names into test rows. A fixture helper such as saleSnapshot,
 * ledgers or overview passes a fixture reply through bigFigures and then sets chosen fields by
 * hand. The long-name test shares state with the helpers through the static string behind
 * longName(), which partyName and named read while a closure runs, so it must be set just before a
 * build and cleared right after it.
 */
#include "core/models/accounting_models.h"
#include "core/models/cash_bank_models.h"
#include "core/models/due_models.h"
#include "core/models/finance_voucher_data.h"
#include "core/models/ledger_models.h"
#include "core/models/profit_loss_models.h"
#include "core/models/stock_models.h"
#include "core/reports/report_text.h"
#include "core/theme/app_theme.h"
#include "features/accounting/accounting_export.h"
#include "features/finance/bank_statement_screen_state.h"
#include "features/finance/cash_bank_book_export.h"
#include "features/finance/daily_closing_screen_state.h"
#include "features/finance/expense_income_screen_state.h"
#include "features/finance/finance_voucher_pdf_builder.h"
#include "features/gst_report/gst_report_export.h"
#include "features/ledger/due_export.h"
#include "features/ledger/ledger_export.h"
#include "features/ledger/party_statement_export.h"
#include "features/profit_loss/profit_loss_export.h"
#include "features/sale_report/sale_report_documents.h"
#include "features/stock/stock_item_details_screen_state.h"
#include "features/stock/stock_summary_export.h"
#include "month_books.h"
#include "pdf_text.h"
#include "report_fixtures.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <functional>

// Every report PDF with a big shop's figures: a single bill of ₹99,99,99,999.99 and totals of
// ₹25 lakh and of ₹99 crore. Each figure stands whole on one line of the page, however many
// columns stand beside it.
namespace {

// The period every report covers, and the print time for the reports that take one.
const QDate kFrom(2026, 4, 1);
const QDate kTo(2027, 3, 31);
const QDateTime kNow(QDate(2027, 3, 31), QTime(18, 30));
// The amount each row carries in the figure tests; grouped in the Indian way it prints as fifteen
// characters before any sign.
constexpr double kBill = 999999999.99;

// The parties' codes the reports print: a phone number and a GSTIN (on the ledgers and dues too
// when given).
struct Codes
{
    QString mobile;
    QString gstin;
    // Kept apart from gstin so a set of codes can leave the ledgers and dues without a GSTIN, as
    // kSpaced does.
    QString ledgerGstin;
};
// A mobile with a space in it splits into two words on the page, so this set serves only the tests
// that check figures and names, not codes.
const Codes kSpaced{QStringLiteral("98450 12345"), QStringLiteral("29AAACR5055K1Z5"), {}};
// A ten-digit mobile and a GSTIN as a real one is written, fifteen letters and digits.
const Codes kWhole{QStringLiteral("9876543210"), QStringLiteral("27AABCR2222B1Z3"), QStringLiteral("27AABCR2222B1Z3")};

// The name every party and product of the books carries while a test of long names sets it;
// otherwise each keeps its own.
QString &longName()
{
    // A function-local static, so every helper reads the same string and it survives from one
    // build to the next until a test clears it.
    static QString name;
    return name;
}
QString partyName(int i)
{
    // An empty override means each party keeps the name the month books give it, converted from
    // std::string.
    return longName().isEmpty() ? QString::fromStdString(monthbooks::party(i)) : longName();
}
QString named(const QString &usual)
{
    return longName().isEmpty() ? usual : longName();
}

// The reply with every amount made big: a row's amounts the single figure, the reply's own
// totals the total. Quantities, rates of tax and percentages stay as they are.
Json bigFigures(const Json &j, double single, double total, int depth = 0)
{
    // Each array level adds one to depth, so the rows inside a reply's "items" array sit at depth
    // 2 and take the single figure.
    if (j.is_array()) {
        Json out = Json::array();
        for (const Json &e : j)
            out.push_back(bigFigures(e, single, total, depth + 1));
        return out;
    }
    // Strings, integers, booleans and null come back unchanged, so ids, counts and any amount a
    // fixture writes without a decimal point keep their values.
    if (!j.is_object())
        return j;
    // The match is a case-sensitive substring search on the key, so "cgstRate" is held by
    // "gstRate" and any key holding "Stock" is left alone.
    static const QRegularExpression notAmount(
        QStringLiteral("qty|Qty|quantity|Quantity|percent|Percent|Margin|gstRate|Stock|Count"));
    Json out = j;
    for (auto it = out.begin(); it != out.end(); ++it) {
        // Only floating-point values are replaced: at depth 0 (the reply's own fields) with total,
        // deeper with single. Callers that pass one row at depth 1 make every amount of that row
        // single.
        if (it.value().is_number_float() && !QString::fromStdString(it.key()).contains(notAmount))
            it.value() = depth == 0 ? total : single;
        else if (it.value().is_structured())
            it.value() = bigFigures(it.value(), single, total, depth + 1);
    }
    return out;
}

// Keeps at most count rows of the reply's "items" and sets totalCount to count, even when the
// reply held fewer rows.
Json firstRows(Json reply, int count = 3)
{
    Json items = Json::array();
    for (int i = 0; i < count && i < int(reply["items"].size()); ++i)
        items.push_back(reply["items"][size_t(i)]);
    reply["items"] = items;
    reply["totalCount"] = count;
    return reply;
}

// Turns each element of a JSON array into a Row through Row::fromJson, keeping the order.
template<typename Row>
QList<Row> rowsOf(const Json &items)
{
    QList<Row> out;
    for (const Json &j : items)
        out << Row::fromJson(j);
    return out;
}

// Drops "₹" and "-" from ReportText::money's text, so the search for a figure finds it whether the
// page prints it with a sign, in brackets or bare.
QString grouped(double value)
{
    QString money = ReportText::money(value);
    money.remove(u'₹');
    money.remove(u'-');
    return money;
}

// The ways a report writes an amount: "999999999.99", "99,99,99,999.99" (with or without "₹").
QStringList forms(double value)
{
    return {ReportText::fixed2(value), grouped(value)};
}

// Every amount of the line is the single figure, while quantity and rates stay small, so only the
// amount columns grow.
SaleReportLineItem bigLine(double single)
{
    SaleReportLineItem l;
    l.productName = named(QStringLiteral("Aashirvaad Whole Wheat Atta 10 kg"));
    l.hsn = QStringLiteral("1101");
    l.unit = QStringLiteral("BAG");
    l.quantity = 12;
    l.rate = single;
    l.discountPercent = 2.5;
    l.taxable = single;
    l.gstRate = 18;
    l.cgstRate = 9;
    l.cgstAmount = single;
    l.sgstRate = 9;
    l.sgstAmount = single;
    l.total = single;
    return l;
}

// kind selects sale, purchase or purchase return. Each of the three fixture vouchers goes through
// bigFigures at depth 1, so all its amounts become single, and then its party codes, address, tax
// amounts and line items are set by hand.
SaleReportSnapshot saleSnapshot(const QString &kind, double single, double total, const Codes &codes)
{
    SaleReportSnapshot s;
    for (int i = 1; i <= 3; ++i) {
        SaleReportItem r = SaleReportItem::fromJson(
            bigFigures(reportfixtures::sale::voucher(100 + i, QStringLiteral("SL/2026-27/%1").arg(10400 + i), kind, 1.0,
                                                     partyName(i)),
                       single, total, 1));
        r.customerPhone = codes.mobile;
        r.customerAddress = QStringLiteral("No. 14, 2nd Cross, Jayanagar 4th Block, Bengaluru");
        r.customerGst = codes.gstin;
        r.cgstAmount = r.sgstAmount = single;
        r.items = {bigLine(single)};
        s.rows << r;
    }
    s.from = kFrom;
    s.to = kTo;
    s.totalCount = s.rows.size();
    // The three snapshot totals share one value, so the summary's closing line holds the total
    // figure three times.
    s.totalTaxable = s.totalGst = s.totalSale = total;
    s.now = kNow;
    s.companyName = QStringLiteral("Vale Traders");
    s.companyGst = QStringLiteral("29AAACV1234F1Z5");
    s.branchName = QStringLiteral("Jayanagar");
    return s;
}

// tab selects which table gstexport::pdf prints. Each of the three turns adds an invoice, an HSN
// row and a bucket row, all with single on their amounts and total on invoiceAmount, so every tab
// has three rows of big figures.
gstexport::Content gstContent(int tab, double single, double total, const Codes &codes)
{
    gstexport::Content c;
    c.tab = tab;
    c.companyName = QStringLiteral("Vale Traders");
    c.from = QDateTime(kFrom, QTime(0, 0));
    c.to = QDateTime(kTo, QTime(23, 59));
    c.scope = QStringLiteral("sale");
    for (int i = 1; i <= 3; ++i) {
        GstInvoiceItem inv = GstInvoiceItem::fromJson(
            bigFigures(reportfixtures::gst::invoice(100 + i, QStringLiteral("SL/2026-27/%1").arg(10400 + i)), single,
                       total, 1));
        inv.partyName = partyName(i);
        inv.partyGst = codes.gstin;
        // The second invoice carries another voucher label, so the invoice table mixes two labels
        // beside the big figures.
        if (i == 2)
            inv.voucherLabel = QStringLiteral("Sale Return");
        inv.invoiceAmount = total; // the year's sales of one party
        c.invoices << inv;
        GstHsnSummaryItem hsn;
        hsn.hsn = QStringLiteral("1101");
        hsn.gstRate = 18;
        // Counts and quantities stay plain digits: "12840" has five digits but no comma or point,
        // so looksLikeFigure passes it by and the checks judge only amounts.
        hsn.invoiceCount = 1290;
        hsn.quantity = 12840;
        hsn.taxable = hsn.cgstAmount = hsn.sgstAmount = hsn.gstTotal = single;
        hsn.invoiceAmount = total;
        c.hsnItems << hsn;
        GstBucketSummary bucket;
        bucket.label = QStringLiteral("B2B Invoices - 4A, 4B, 4C, 6B, 6C");
        bucket.invoiceCount = 1290;
        bucket.taxable = bucket.cgstAmount = bucket.sgstAmount = bucket.gstTotal = single;
        bucket.invoiceAmount = total;
        c.buckets << bucket;
    }
    return c;
}

// Three items from the stock fixture, each named with its pack number. Quantity and stock keys
// escape bigFigures through its key pattern, and the first item's sale value is then set to total.
QList<StockSummaryItem> stockItems(double single, double total)
{
    QList<StockSummaryItem> out;
    for (int i = 1; i <= 3; ++i) {
        Json j =
            bigFigures(reportfixtures::stock::item(i, "Aashirvaad Whole Wheat Atta 10 kg - Pack " + std::to_string(i)),
                       single, total, 1);
        // The same barcodes that knownCodes lists, so a barcode cut across lines is reported.
        j["barcode"] = "8901-0" + std::to_string(i);
        out << StockSummaryItem::fromJson(j);
        out.last().itemName = named(out.last().itemName);
    }
    out[0].saleValue = total; // a year's stock of one item
    return out;
}

// Three purchase movements: the first row's amount is total and the others single, while the rate
// is single on each row.
QList<StockTransactionItem> movements(double single, double total)
{
    QList<StockTransactionItem> out;
    for (int i = 1; i <= 3; ++i) {
        StockTransactionItem m;
        m.date = DateTime(QDateTime(QDate(2026, 12, i), QTime(10, 0)));
        m.transactionType = QStringLiteral("Purchase");
        m.voucherNo = QStringLiteral("PU/2026-27/%1").arg(500 + i);
        m.partyName = partyName(i);
        m.inQty = 120;
        m.balanceQty = 12840;
        m.rate = single;
        m.amount = i == 1 ? total : single;
        out << m;
    }
    return out;
}

// Each row's floats become single, and then the first row's totalSale is raised to total so the
// bill table holds one total-sized figure.
QList<BillProfitLossItem> billProfit(double single, double total)
{
    QList<BillProfitLossItem> out;
    for (int i = 1; i <= 3; ++i)
        out << BillProfitLossItem::fromJson(
            bigFigures(reportfixtures::profit::billRow(553.5, partyName(i)), single, total, 1));
    out[0].totalSale = total;
    return out;
}

// The reply is cut to three rows and passed at depth 0, so its own totals become total and the
// rows' amounts single; the first row's finalSale then takes total because the item table prints
// rows.
QList<ItemProfitLossItem> itemProfit(double single, double total)
{
    QList<ItemProfitLossItem> out =
        rowsOf<ItemProfitLossItem>(bigFigures(firstRows(monthbooks::profitItems()), single, total)["items"]);
    out[0].finalSale = total;
    for (ItemProfitLossItem &item : out) {
        item.itemName = named(item.itemName);
        item.partyName = named(item.partyName);
    }
    return out;
}

// The accounts' tables print their lines, not the reply's totals: a line of each holds one.
AccountingOverviewResponse overview(double single, double total)
{
    // Indexing [0] needs the overview fixture to hold at least one line in each of the five lists.
    AccountingOverviewResponse o =
        AccountingOverviewResponse::fromJson(bigFigures(monthbooks::overview(), single, total));
    o.trialBalance[0].credit = total;
    o.profitLoss[0].amount = total;
    o.assetItems[0].amount = total;
    o.liabilityItems[0].amount = total;
    o.equityItems[0].amount = total;
    return o;
}

// The day book reply cut to three rows; the first entry's amount is raised to total, and the names
// take the override when one is set.
QList<AccountingDayBookItem> dayBook(double single, double total)
{
    QList<AccountingDayBookItem> out =
        rowsOf<AccountingDayBookItem>(bigFigures(firstRows(monthbooks::dayBook()), single, total)["items"]);
    out[0].amount = total;
    for (AccountingDayBookItem &entry : out)
        entry.name = named(entry.name);
    return out;
}

// Three customers with the set's ledger GSTIN and mobile; only the first party's current balance
// is total.
QList<LedgerParty> ledgers(double single, double total, const Codes &codes)
{
    QList<LedgerParty> out;
    for (int i = 1; i <= 3; ++i) {
        LedgerParty p;
        p.id = i;
        p.name = partyName(i);
        p.type = QStringLiteral("Customer");
        p.groupId = 3;
        p.groupName = QStringLiteral("Retail Customers - South Bengaluru");
        p.mobile = codes.mobile;
        p.gst = codes.ledgerGstin;
        p.openingBalance = single;
        p.currentBalance = i == 1 ? total : single;
        out << p;
    }
    return out;
}

// Three sale rows with single debit and credit; the third row's balance is total.
QList<LedgerStatementItem> ledgerRows(double single, double total)
{
    QList<LedgerStatementItem> out;
    for (int i = 1; i <= 3; ++i) {
        LedgerStatementItem r;
        r.date = DateTime(QDateTime(QDate(2026, 12, i), QTime(10, 0)));
        r.type = QStringLiteral("Sale");
        r.voucherNo = QStringLiteral("SL/2026-27/%1").arg(10400 + i);
        r.debit = single;
        r.credit = single;
        r.balance = i == 3 ? total : single;
        // The narration names a bill by day and month only, which cutDates lets through by its "of
        // " look-behind.
        r.narration = QStringLiteral("Against bill of 28 Nov, balance to be settled by cheque next week");
        out << r;
    }
    return out;
}

// The statement's own opening balance is single and its three totals are total; every row's
// amounts are single while each balance is total. The second row is a payment and the others are
// bills.
PartyStatementResponse statement(double single, double total, const Codes &codes)
{
    PartyStatementResponse s;
    s.partyName = partyName(1);
    s.partyType = QStringLiteral("Customer");
    s.groupName = QStringLiteral("Retail Customers - South Bengaluru");
    s.mobile = codes.mobile;
    s.address = QStringLiteral("No. 14, 2nd Cross, Jayanagar 4th Block, Bengaluru");
    s.openingBalance = single;
    s.totalBills = total;
    s.totalPayments = total;
    s.closingBalance = total;
    for (int i = 1; i <= 3; ++i) {
        PartyStatementRow r;
        r.id = i;
        r.date = DateTime(QDateTime(QDate(2026, 12, i), QTime(10, 0)));
        r.rowType = i == 2 ? QStringLiteral("payment") : QStringLiteral("bill");
        r.voucherNo = QStringLiteral("SL/2026-27/%1").arg(10400 + i);
        r.title = QStringLiteral("Sale Bill");
        r.subtitle = QStringLiteral("Against bill of 28 Nov");
        r.narration = QStringLiteral("Balance to be settled by cheque next week");
        r.debit = r.credit = r.amount = r.dueAmount = single;
        r.balance = total;
        r.referenceNo = QStringLiteral("RC/2026-27/501");
        r.mode = QStringLiteral("Cash");
        s.items << r;
    }
    s.totalCount = s.items.size();
    return s;
}

// The dues reply cut to three rows at depth 0; the set's mobile and ledger GSTIN go on each row,
// and the first row's totalDue is raised to total.
QList<DueSummaryItem> dues(double single, double total, const Codes &codes)
{
    QList<DueSummaryItem> out =
        rowsOf<DueSummaryItem>(bigFigures(firstRows(monthbooks::dues()), single, total)["items"]);
    for (DueSummaryItem &d : out) {
        d.mobile = codes.mobile;
        d.gst = codes.ledgerGstin;
    }
    out[0].totalDue = total;
    for (DueSummaryItem &d : out)
        d.partyName = named(d.partyName);
    return out;
}

// The reply's book totals become total and the rows' amounts single. The cash book, the bank book
// and the daily closing all use it.
CashBankBookResponse cashBankBook(double single, double total)
{
    CashBankBookResponse book =
        CashBankBookResponse::fromJson(bigFigures(firstRows(monthbooks::cashBankBook()), single, total));
    for (CashBankBookRow &r : book.items)
        r.partyName = named(r.partyName);
    return book;
}

// Each amount is written as 1.5 so that it is a float that bigFigures replaces; an integer would
// be left as it is. The reply's balances and totals become total, and the rows' debit, credit and
// balance become single.
BankStatementResponse bankStatement(double single, double total)
{
    Json items = Json::array();
    for (int i = 1; i <= 3; ++i)
        items.push_back(Json{{"rowId", i},
                             {"sourceType", "bank"},
                             {"date", "2026-12-05T14:30:00"},
                             {"entryType", i % 2 ? "Deposit" : "Withdrawal"},
                             {"mode", "NEFT"},
                             {"partyName", partyName(i).toStdString()},
                             {"referenceNo", "UTR/2026/" + std::to_string(500 + i)},
                             {"narration", "Part payment against November bills"},
                             {"branchName", "Jayanagar"},
                             {"debit", 1.5},
                             {"credit", 1.5},
                             {"balance", 1.5}});
    return BankStatementResponse::fromJson(bigFigures(Json{{"bankName", "HDFC Bank"},
                                                           {"accountName", "Current A/c"},
                                                           {"accountNo", "5020-0012-3456"},
                                                           {"branch", "Jayanagar"},
                                                           {"openingBalance", 1.5},
                                                           {"totalCredit", 1.5},
                                                           {"totalDebit", 1.5},
                                                           {"closingBalance", 1.5},
                                                           {"totalCount", 3},
                                                           {"hasMore", false},
                                                           {"items", items}},
                                                      single, total));
}

// The expense and income reply cut to three rows, with its totals at total and its rows at single.
ExpenseIncomeResponse expenseIncome(double single, double total)
{
    return ExpenseIncomeResponse::fromJson(bigFigures(firstRows(monthbooks::expenseIncome()), single, total));
}

// One receipt: the bill amount, the balance before and the outstanding after are total, and the
// amount paid and the balance after are single.
FinanceVoucherData voucher(double single, double total, const Codes &codes)
{
    FinanceVoucherData d;
    d.session.companyName = QStringLiteral("Vale Traders");
    d.session.branchName = QStringLiteral("Jayanagar");
    d.voucherNo = QStringLiteral("RC/2026-27/501");
    d.title = QStringLiteral("RECEIPT");
    d.kind = QStringLiteral("receipt");
    d.date = DateTime(QDateTime(QDate(2026, 12, 5), QTime(10, 0)));
    d.createdAt = d.date;
    d.partyName = partyName(1);
    d.partyType = QStringLiteral("customer");
    d.mobile = codes.mobile;
    d.mode = QStringLiteral("Cash");
    d.billNo = QStringLiteral("SL/2026-27/10401");
    d.billAmount = total;
    d.balanceBefore = total;
    d.balanceAfter = single;
    d.amount = single;
    d.outstandingAfter = total;
    d.narration = QStringLiteral("Part payment against November bills");
    return d;
}

using Build = std::function<QByteArray(double single, double total, const Codes &codes)>;

// Built anew on each call. Its keys become the row names of every data function, so one more entry
// here adds rows to every test. The loops add one entry for each accounts tab, due type and paper
// size, and each lambda captures its loop value by copy.
QMap<QString, Build> builds()
{
    QMap<QString, Build> b;
    b[QStringLiteral("sale summary")] = [](double s, double t, const Codes &c) {
        return SaleReportDocuments(saleSnapshot(QStringLiteral("sale"), s, t, c)).summaryPdf();
    };
    b[QStringLiteral("purchase summary")] = [](double s, double t, const Codes &c) {
        return SaleReportDocuments(saleSnapshot(QStringLiteral("purchase"), s, t, c)).summaryPdf();
    };
    b[QStringLiteral("purchase return summary")] = [](double s, double t, const Codes &c) {
        return SaleReportDocuments(saleSnapshot(QStringLiteral("purchasereturn"), s, t, c)).summaryPdf();
    };
    b[QStringLiteral("GST sale taxation")] = [](double s, double t, const Codes &c) {
        return SaleReportDocuments(saleSnapshot(QStringLiteral("sale"), s, t, c)).gstPdf();
    };
    b[QStringLiteral("GST summary")] = [](double s, double t, const Codes &c) {
        return gstexport::pdf(gstContent(gstexport::summary, s, t, c));
    };
    b[QStringLiteral("GST HSN")] = [](double s, double t, const Codes &c) {
        return gstexport::pdf(gstContent(gstexport::hsn, s, t, c));
    };
    b[QStringLiteral("GST invoices")] = [](double s, double t, const Codes &c) {
        return gstexport::pdf(gstContent(gstexport::invoices, s, t, c));
    };
    b[QStringLiteral("stock summary")] = [](double s, double t, const Codes &) {
        return stockexport::pdf(stockItems(s, t), kTo);
    };
    b[QStringLiteral("stock item details")] = [](double s, double t, const Codes &) {
        // The details are those of the first stock item, the one whose sale value is total.
        return stockexport::historyPdf(stockItems(s, t).first(), movements(s, t), QStringLiteral("31 Mar 2027"));
    };
    b[QStringLiteral("bill-wise P&L")] = [](double s, double t, const Codes &) {
        return profitlossexport::billPdf(billProfit(s, t), kFrom, kTo);
    };
    b[QStringLiteral("item-wise P&L")] = [](double s, double t, const Codes &) {
        return profitlossexport::itemPdf(itemProfit(s, t), kFrom, kTo);
    };
    for (const char *tab : {"daybook", "trial", "profit", "balance"}) {
        // Every accounts tab gets the same overview and day book; the tab string alone selects
        // which table the PDF prints.
        b[QStringLiteral("accounts, %1").arg(QLatin1String(tab))] = [tab](double s, double t, const Codes &) {
            return accountingexport::pdf(QString::fromLatin1(tab), overview(s, t), dayBook(s, t),
                                         QStringLiteral("Vale Traders"), kFrom, kTo);
        };
    }
    b[QStringLiteral("ledger list")] = [](double s, double t, const Codes &c) {
        const LedgerExportJob job{PosApi(QStringLiteral("http://127.0.0.1:9")), reportfixtures::books(),
                                  QStringLiteral("Customer")};
        return ledgerPdf(job, ledgers(s, t, c), kNow);
    };
    b[QStringLiteral("ledger statement")] = [](double s, double t, const Codes &c) {
        return ledgerStatementPdf(ledgers(s, t, c).first(), ledgerRows(s, t));
    };
    b[QStringLiteral("party statement")] = [](double s, double t, const Codes &c) {
        const PartyStatementResponse st = statement(s, t, c);
        // The query spans the whole period, from midnight of the first day to 23:59 of the last,
        // and the statement's own rows are passed as the rows loaded.
        return partyStatementPdf(reportfixtures::books(), st,
                                 {QDateTime(kFrom, QTime(0, 0)), QDateTime(kTo, QTime(23, 59)), {}, {}}, st.items,
                                 kNow);
    };
    for (const char *type : {"Customer", "Creditor"}) {
        b[QStringLiteral("dues, %1").arg(QLatin1String(type))] = [type](double s, double t, const Codes &c) {
            const QString kind = QString::fromLatin1(type);
            // The job's title is the kind followed by " Due", for example "Customer Due".
            const DueExportJob job{PosApi(QStringLiteral("http://127.0.0.1:9")), reportfixtures::books(), kind,
                                   kind + QStringLiteral(" Due")};
            return duePdf(job, dues(s, t, c), kNow);
        };
    }
    b[QStringLiteral("cash book")] = [](double s, double t, const Codes &) {
        CashBankBookExport what;
        what.query = CashBankBookQuery{kFrom, kTo};
        what.book = cashBankBook(s, t);
        what.companyName = QStringLiteral("Vale Traders");
        return cashbankexport::pdf(what, what.book.items, kNow);
    };
    b[QStringLiteral("bank book")] = [](double s, double t, const Codes &) {
        CashBankBookExport what;
        what.query = CashBankBookQuery{kFrom, kTo};
        what.query.scope = QStringLiteral("bank");
        what.book = cashBankBook(s, t);
        what.companyName = QStringLiteral("Vale Traders");
        return cashbankexport::pdf(what, what.book.items, kNow);
    };
    b[QStringLiteral("bank statement")] = [](double s, double t, const Codes &) {
        BankStatementExport what;
        what.query = BankStatementQuery{kFrom, kTo};
        what.statement = bankStatement(s, t);
        what.loaded = what.statement.items;
        what.companyName = QStringLiteral("Vale Traders");
        return BankStatementScreenState::pdf(what, what.loaded, kNow);
    };
    b[QStringLiteral("expense / income")] = [](double s, double t, const Codes &) {
        ExpenseIncomeExport what;
        what.query.from = kFrom;
        what.query.to = kTo;
        what.reply = expenseIncome(s, t);
        what.loaded = what.reply.items;
        what.companyName = QStringLiteral("Vale Traders");
        return ExpenseIncomeScreenState::pdf(what, what.loaded, kNow);
    };
    b[QStringLiteral("daily closing")] = [](double s, double t, const Codes &) {
        DailyClosingExport what;
        what.day = kTo;
        what.book = cashBankBook(s, t);
        // Cash opening and cash out are single, cash in and closing total, and the counted cash is
        // written as fixed2 of the total, so it prints as plain digits with two decimals.
        what.book.cashOpening = s;
        what.book.cashIn = t;
        what.book.cashOut = s;
        what.book.cashClosing = t;
        what.countText = ReportText::fixed2(t);
        what.companyName = QStringLiteral("Vale Traders");
        what.userName = QStringLiteral("Demo Owner");
        return DailyClosingScreenState::pdf(what, kNow);
    };
    // One finance voucher entry per paper size, from A4 down to the 58 mm roll.
    for (const auto &choice : {std::pair{"A4", PaperSize::a4}, std::pair{"A5", PaperSize::a5},
                               std::pair{"80 mm", PaperSize::mm80}, std::pair{"58 mm", PaperSize::mm58}}) {
        const PaperSize paper = choice.second;
        b[QStringLiteral("finance voucher, %1").arg(QLatin1String(choice.first))] = [paper](double s, double t,
                                                                                            const Codes &c) {
            return FinanceVoucherPdfBuilder(voucher(s, t, c), paper, QStringLiteral("Thank You"), true).buildNow();
        };
    }
    return b;
}

// A token of the page that reads as a piece of a figure: its digits, grouping commas and point
// with a sign, "₹" or brackets around them, and more digits than a date's year or a count.
bool looksLikeFigure(const QString &token)
{
    // Examples: "99,99,99,999.99" has thirteen digits and a comma, so it counts; a year such as
    // "2027" has four digits and does not; "12840" has five but no comma or point and does not; a
    // code like "SL/2026-27/10401" fails on its slash.
    static const QRegularExpression figureChars(QStringLiteral("^[-(]?₹?[0-9][0-9,.]*\\)?$"));
    if (!figureChars.match(token).hasMatch())
        return false;
    const qsizetype digits = std::count_if(token.begin(), token.end(), [](QChar c) { return c.isDigit(); });
    return digits >= 5 && (token.contains(u',') || token.contains(u'.') || digits >= 6);
}

// A whole figure: plain digits or grouped in the Indian way, with two or three decimals.
bool wholeFigure(const QString &token)
{
    // The integer part is plain digits, or 1 or 2 digits with pairs after them and a closing group
    // of three, or 1 to 3 digits, and it needs a point with two or three decimals.
    // "99,99,99,999.99" matches; the piece "99,99,99," left when a figure is cut matches none of
    // these, and neither does western grouping such as "999,999.99".
    static const QRegularExpression whole(
        QStringLiteral("^[-(]?₹?([0-9]+|[0-9]{1,2}(,[0-9]{2})*,[0-9]{3}|[0-9]{1,3})\\.[0-9]{2,3}\\)?$"));
    return whole.match(token).hasMatch();
}

// The codes the books of these reports hold: the parties' GSTINs and mobiles, the shop's GSTIN,
// the bill, receipt, purchase and transfer numbers, an account number, the stock's barcodes.
QStringList knownCodes(const Codes &codes)
{
    // The shop's GSTIN and the account number are the ones saleSnapshot and bankStatement print.
    // The loop lists one hundred of each kind of number, more than the fixtures use.
    QStringList out{codes.gstin, codes.mobile, QStringLiteral("29AAACV1234F1Z5"), QStringLiteral("5020-0012-3456")};
    for (int i = 0; i < 100; ++i) {
        out << QStringLiteral("SL/2026-27/%1").arg(10400 + i) << QStringLiteral("RC/2026-27/%1").arg(500 + i)
            << QStringLiteral("PU/2026-27/%1").arg(500 + i) << QStringLiteral("UTR/2026/%1").arg(500 + i);
    }
    for (int i = 1; i <= 3; ++i)
        out << QStringLiteral("8901-0%1").arg(i);
    return out;
}

// The pieces of codes on the page: a word that is the start or the end of a code, not all of it
// ("27AABCR2222B1Z" over "3").
QStringList cutCodes(const QString &text, const QStringList &codes)
{
    // A word of four or more characters that is a prefix or suffix of a known code, but not the
    // code itself, is reported with the code it came from. A bill number cut to "SL/2026-27/" over
    // "10401" is caught on both pieces, while a piece of three characters or fewer is never
    // checked.
    QStringList cut;
    for (const QString &line : text.split(u'\n')) {
        for (const QString &word : line.split(u' ', Qt::SkipEmptyParts)) {
            for (const QString &code : codes) {
                if (word.size() >= 4 && word != code && (code.startsWith(word) || code.endsWith(word)))
                    cut << word + QStringLiteral(" of ") + code;
            }
        }
    }
    return cut;
}

// The dates of the page cut in two: a day and month without their year after them ("14 Nov," over
// "26", "01 Dec 2026 - 17 Dec" over "2026"), or a day and month in figures without theirs. The bill
// a narration names ("bill of 28 Nov") has no year.
QStringList cutDates(const QString &text)
{
    // Two-digit days only. "14 Nov," at the end of a line matches; "14 Nov, 2026" does not, since
    // ", 20" meets the look-ahead; "bill of 28 Nov" does not, since "of " comes before it.
    static const QRegularExpression named(
        QStringLiteral("(?<!of )\\b\\d{2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\\b(?!,? \\d{2})"));
    // A day and month in figures whose slash is not followed by four digits, so "05/12/" at a
    // line's end, and also a two-digit year, is reported.
    static const QRegularExpression figures(QStringLiteral("\\b\\d{2}/\\d{2}/(?!\\d{4})"));
    QStringList cut;
    for (const QString &line : text.split(u'\n')) {
        // The whole line is reported, simplified, so the failure message shows the date in its
        // context.
        if (named.match(line).hasMatch() || figures.match(line).hasMatch())
            cut << line.simplified();
    }
    return cut;
}

// The words of a page (its runs of letters without a digit).
QSet<QString> wordsOf(const QString &text)
{
    // Tokens are split on any whitespace and keep their punctuation; a token holding any digit is
    // dropped, so figures, codes and dates never enter the comparison.
    QSet<QString> out;
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (std::none_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); }))
            out.insert(word);
    }
    return out;
}

} // namespace

class TestReportPdfFigures : public QObject
{
    Q_OBJECT

private slots:
    // Installed once before the first row, so every build uses the same light theme.
    void initTestCase() { AppTheme::light().install(); }

    void figuresStayWhole_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("total");
        const QStringList kinds = builds().keys();
        for (const QString &kind : kinds) {
            // Two rows per report: totals of about 25 lakh and about 99 crore, each beside kBill
            // as the row amount.
            QTest::addRow("%s, totals of 25 lakh", qPrintable(kind)) << kind << 2502580.45;
            QTest::addRow("%s, totals of 99 crore", qPrintable(kind)) << kind << 989898989.98;
        }
    }
    void figuresStayWhole()
    {
        QFETCH(QString, kind);
        QFETCH(double, total);
        // kSpaced codes are enough here, since only figures are checked.
        const QByteArray pdf = builds().value(kind)(kBill, total, kSpaced);
        const QString text = pdfText(pdf);
        QVERIFY(!text.isEmpty());
        const QStringList lines = text.split(u'\n');
        QStringList broken;
        for (const QString &line : lines) {
            // Tokens are split on single spaces. A figure cut across lines leaves a first piece,
            // "99,99,99," for instance, that looks like a figure but is not whole; the rest,
            // "999.99", would still pass on its own.
            for (const QString &token : line.split(u' ', Qt::SkipEmptyParts)) {
                if (looksLikeFigure(token) && !wholeFigure(token))
                    broken << token;
            }
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral(", ")) + QStringLiteral("\n---\n") + text));
        // The reply's figures are on the page, each whole on a line.
        for (const double figure : {kBill, total}) {
            const QStringList written = forms(figure);
            const bool found = std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
                return std::any_of(written.begin(), written.end(),
                                   [&](const QString &form) { return line.contains(form); });
            });
            QVERIFY2(found, qPrintable(written.join(QStringLiteral(" or ")) + QStringLiteral("\n---\n") + text));
        }
    }

    // With a big shop's totals beside them, every code (a GSTIN, a bill, voucher or reference
    // number, a phone number) and every date stands whole on one line, and no word is broken in its
    // letters: a word the page holds is one the same report with small figures holds.
    void codesAndWordsStayWhole_data() { figuresStayWhole_data(); }
    void codesAndWordsStayWhole()
    {
        QFETCH(QString, kind);
        QFETCH(double, total);
        const Build build = builds().value(kind);
        // Built with kWhole, so the codes on the page are exactly those knownCodes lists.
        const QString text = pdfText(build(kBill, total, kWhole));
        QVERIFY(!text.isEmpty());
        QStringList problems = cutCodes(text, knownCodes(kWhole)) + cutDates(text);
        // The same report built with row amounts of 12.5 and totals of 125 gives the reference
        // words; a word on the big page that the small page lacks is counted as a word broken by
        // the layout.
        const QSet<QString> small = wordsOf(pdfText(build(12.5, 125, kWhole)));
        for (const QString &word : wordsOf(text)) {
            if (!small.contains(word))
                problems << QStringLiteral("broken word: ") + word;
        }
        QVERIFY2(problems.isEmpty(),
                 qPrintable(problems.join(QStringLiteral("\n")) + QStringLiteral("\n---\n") + text));
    }

    // A long party or product name (40 to 130 characters) wraps, or is cut with a mark, inside its
    // own room on every report PDF that prints one: no word of the page over or against another,
    // none past the page's edge, and every figure whole, at a shop's real figures and at 99 crore.
    void namesStayInTheirRoom_data()
    {
        // Each report gets three name lengths, each at real figures (12345.67 with about 25 lakh)
        // and at kBill with about 99 crore.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("length");
        QTest::addColumn<double>("single");
        QTest::addColumn<double>("total");
        const QStringList kinds = builds().keys();
        for (const QString &kind : kinds) {
            for (const int length : {40, 66, 130}) {
                QTest::addRow("%s, %d characters, real figures", qPrintable(kind), length)
                    << kind << length << 12345.67 << 2502580.45;
                QTest::addRow("%s, %d characters, 99 crore", qPrintable(kind), length)
                    << kind << length << kBill << 989898989.98;
            }
        }
    }
    void namesStayInTheirRoom()
    {
        QFETCH(QString, kind);
        QFETCH(int, length);
        QFETCH(double, single);
        QFETCH(double, total);
        const Build build = builds().value(kind);
        // A probe build with a short name finds out whether the report prints any party or product
        // name. The override is cleared before QSKIP, which returns from the slot, so a skipped
        // row leaves no name behind for the next.
        longName() = QStringLiteral("Qzx");
        const bool printsNames = pdfTextSimplified(build(single, total, kSpaced)).contains(longName());
        longName().clear();
        if (!printsNames)
            QSKIP("prints no party or product name");
        // The text is repeated until it reaches the length, then cut to it and trimmed, so the
        // name can be a character shorter when the cut falls on a space.
        const QString words = QStringLiteral("Sri Venkateshwara Lakshmi Narasimha Wholesale Traders and Distributors "
                                             "Private Limited of Peenya Industrial Area Bengaluru Karnataka ");
        QString name;
        while (name.size() < length)
            name += words;
        name = name.left(length).trimmed();
        longName() = name;
        const QByteArray pdf = build(single, total, kSpaced);
        // Cleared right after the build and before any QVERIFY can return, so the next row starts
        // with the usual names.
        longName().clear();
        const QList<PdfWordPage> pages = pdfWordBoxes(pdf);
        QVERIFY(!pages.isEmpty());
        // No text over another, nothing past the page's edge, and every figure whole.
        QStringList problems = pdfWordClashes(pages, {}, WordContact::edges);
        // Pages are counted from 1 in the messages; each word box is judged with the same figure
        // tests as the page text.
        for (qsizetype p = 0; p < pages.size(); ++p) {
            for (const PdfWord &w : pages[p].words) {
                if (looksLikeFigure(w.text) && !wholeFigure(w.text))
                    problems << QStringLiteral("page %1: figure broken: %2").arg(p + 1).arg(w.text);
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n') + QStringLiteral("\n---\n") + pdfText(pdf)));
        // The name is printed (whole, wrapped or cut with a mark).
        QVERIFY2(pdfTextSimplified(pdf).contains(QStringLiteral("Sri ")), qPrintable(pdfText(pdf)));
    }

    // The boxes over a book or a statement hold its period and its figures whole, at the largest
    // figures a book holds too: a box whose value needs more room takes it, or a line of its own.
    void headerBoxesStayWhole_data()
    {
        QTest::addColumn<QString>("kind");
        // Only the four reports whose header boxes hold a period and totals.
        for (const char *kind : {"party statement", "bank statement", "cash book", "expense / income"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void headerBoxesStayWhole()
    {
        QFETCH(QString, kind);
        constexpr double kLargest = 89999999999999.5; // near the most a reply's figure may be
        // Row amounts and totals both take kLargest, so every amount the header shows is that
        // value.
        const QString text = pdfText(builds().value(kind)(kLargest, kLargest, kWhole));
        // The period is checked as the page would write it, the two display dates joined by " - ".
        const QString period = ReportText::displayDate(kFrom) + QStringLiteral(" - ") + ReportText::displayDate(kTo);
        for (const QString &value : {period, ReportText::money(kLargest)})
            QVERIFY2(pdfLinesHolding(text, value) > 0, qPrintable(value + QStringLiteral("\n---\n") + text));
        // The period must not appear as a day and month cut off from their year.
        QVERIFY2(cutDates(text).isEmpty(), qPrintable(cutDates(text).join(u'\n') + QStringLiteral("\n---\n") + text));
    }
};

// QTEST_MAIN supplies main() and runs the slots in order; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestReportPdfFigures)
#include "tst_report_pdf_figures.moc"
