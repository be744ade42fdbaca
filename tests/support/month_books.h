/*
 * Builds the JSON replies a fake server gives the report and book screens for one company's month,
 * with kRows rows in each list, and registers them on the server in serve. Each builder returns a
 * fresh Json, so calls share no state beyond the constant name tables and kRows. Row fields cycle
 * through small tables by the row number modulo the table size. Several totals are the sums of
 * their rows or of one another, so a test can check a screen's footer against what it lists. Party
 * names, bill numbers, group 3 and bank id 2 recur across replies, so lookups between screens find
 * each other.
 */
#pragma once

#include "fake_pos_server.h"
#include "report_fixtures.h"

#include <string>

// A month of real-sized books for one company, as the server would answer for it: six voucher
// kinds in the day book, four expense categories, lakh-sized amounts and the long names and
// narrations a shop writes. The screens' tests on small books pass with texts that a real month
// cuts and bands that a real month grows; these replies are what a laptop user sees at month end.
namespace monthbooks {

// Row count of every list built here and the totalCount sent beside it. The fixed totals are
// written for forty rows (for example 40 × 124567.5 = 4982700 in dues), so changing this changes
// the rows but not those totals.
constexpr int kRows = 40;

// A customer's or supplier's name as a shop keeps it, long enough to test every column.
inline std::string party(int i)
{
    // The caller's row number picks a name by i % 4, so row 1 gets the second name, row 4 the
    // first, and the pattern repeats every four rows. A fresh std::string is built on each call,
    // so callers can concatenate it, or take c_str() for the length of the full expression.
    static const char *const names[] = {"Sri Lakshmi Venkateswara Traders & Distributors",
                                        "Ravi Kumar Sons (Wholesale)", "Annapurna Kirana Stores, Jayanagar 4th Block",
                                        "Mahalakshmi Agencies"};
    return names[i % 4];
}

// The six voucher kinds of a month's day book, each with its label and total.
inline Json dayBookSummaries()
{
    // These per-kind totals add up to the day book's totalAmount: 1245678.5 + 987654.25 + 45678.75
    // + 23456 + 876543 + 765432.1 = 3944442.6.
    return Json::array({Json{{"type", "sale"}, {"label", "Sale"}, {"amount", 1245678.5}},
                        Json{{"type", "purchase"}, {"label", "Purchase"}, {"amount", 987654.25}},
                        Json{{"type", "salereturn"}, {"label", "Sale Return"}, {"amount", 45678.75}},
                        Json{{"type", "purchasereturn"}, {"label", "Purchase Return"}, {"amount", 23456.0}},
                        Json{{"type", "receipt"}, {"label", "Receipt"}, {"amount", 876543.0}},
                        Json{{"type", "payment"}, {"label", "Payment"}, {"amount", 765432.1}}});
}

// Day book reply: kRows voucher rows cycling through the six kinds, with the per-kind summaries
// and their total.
inline Json dayBook()
{
    static const char *const kinds[][2] = {{"sale", "Sale"},
                                           {"purchase", "Purchase"},
                                           {"salereturn", "Sale Return"},
                                           {"purchasereturn", "Purchase Return"},
                                           {"receipt", "Receipt"},
                                           {"payment", "Payment"}};
    Json items = Json::array();
    for (int i = 1; i <= kRows; ++i) {
        // Kinds are picked by i % 6 with i starting at 1, so row 1 is a purchase, row 5 a payment
        // and row 6 a sale. The forty rows hold six sales, six payments and seven of each other
        // kind.
        const auto &kind = kinds[i % 6];
        // Voucher numbers run 10401 to 10440, and amounts 124568.5 to 124607.5, so no two rows
        // show the same figure. The day's last digit is i % 9, which gives nine days repeating
        // over the rows.
        items.push_back(Json{{"id", i},
                             {"sourceType", "voucher"},
                             {"voucherType", kind[0]},
                             {"voucherLabel", kind[1]},
                             {"voucherNo", "SL/2026-27/" + std::to_string(10400 + i)},
                             {"name", party(i)},
                             {"narration", "Against bill of 28 Nov, balance to be settled by cheque next week"},
                             {"date", "2026-11-2" + std::to_string(i % 9) + "T14:30:00"},
                             {"amount", 124567.5 + i}});
    }
    // totalAmount comes from the summaries, not from the rows; totalCount equals the rows sent.
    return Json{{"totalCount", kRows},
                {"hasMore", false},
                {"totalAmount", 3944442.6},
                {"summaries", dayBookSummaries()},
                {"items", items}};
}

inline Json overview()
{
    Json trial = Json::array();
    const char *const accounts[][2] = {{"Cash", "Cash-in-hand"},
                                       {"Sundry Debtors", "Current Assets"},
                                       {"Sundry Creditors", "Current Liabilities"},
                                       {"Sales Account", "Sales Accounts"},
                                       {"Purchase Account", "Purchase Accounts"},
                                       {"Rent & Maintenance Of The Godown", "Indirect Expenses"},
                                       {"GST Payable (Output CGST + SGST)", "Duties & Taxes"}};
    // Every trial balance line carries the same debit 1245678.5 and no credit; only the account
    // and group names vary, the longest of them testing the name columns.
    for (const auto &a : accounts)
        trial.push_back(
            Json{{"accountName", a[0]}, {"groupName", a[1]}, {"note", ""}, {"debit", 1245678.5}, {"credit", 0.0}});
    return Json{{"trialBalance", trial},
                {"totalDebit", 12345678.9},
                {"totalCredit", 12345678.9},
                {"profitLoss",
                 Json::array({Json{{"label", "Net Sales"}, {"amount", 1200000.0}},
                              Json{{"label", "Purchase Return"}, {"amount", 23456.0}},
                              Json{{"label", "Indirect Expenses"}, {"amount", -345678.0}},
                              Json{{"label", "Net Loss"}, {"amount", -98765.43}}})},
                {"totalIncome", 1245678.5},
                {"totalExpense", 1344443.93},
                {"grossProfit", 212024.25},
                {"netProfit", -98765.43},
                {"assetItems",
                 Json::array({Json{{"label", "Cash"}, {"amount", 345678.0}, {"note", "Cash-in-hand"}},
                              Json{{"label", "Sundry Debtors"}, {"amount", 2345678.0}}})},
                {"liabilityItems", Json::array({Json{{"label", "Sundry Creditors"}, {"amount", 1987654.0}}})},
                {"equityItems", Json::array({Json{{"label", "Net Loss"}, {"amount", -98765.43}}})},
                {"assetTotal", 2691356.0},
                {"liabilityTotal", 1987654.0},
                {"equityTotal", -98765.43},
                {"cashBanks",
                 Json::array({Json{{"scope", "cash"}, {"accountName", "Cash in Hand"}, {"closingBalance", 345678.0}},
                              Json{{"scope", "bank"},
                                   {"accountName", "HDFC Bank - Current A/c 50200012345678"},
                                   {"closingBalance", 1234567.0}}})}};
}

// Four categories of expense and income, with the narrations a month's entries carry.
inline Json expenseIncome()
{
    static const char *const categories[] = {"Rent & Maintenance", "Electricity & Water Charges",
                                             "Staff Salary & Wages", "Transport & Freight Inward"};
    Json items = Json::array();
    // Every fifth row (i % 5 == 0) is Income, giving eight incomes and thirty-two expenses. Odd
    // rows are Cash with a null bankId and no bank name; even rows are Online with bank 2, the one
    // bank the lookups reply lists. Days run 10 to 29 by 10 + i % 20.
    for (int i = 1; i <= kRows; ++i)
        items.push_back(Json{{"id", i},
                             {"date", "2026-11-" + std::to_string(10 + i % 20) + "T10:15:00"},
                             {"type", i % 5 ? "Expense" : "Income"},
                             {"mode", i % 2 ? "Cash" : "Online"},
                             {"bankId", i % 2 ? Json(nullptr) : Json(2)},
                             {"bankName", i % 2 ? "" : "HDFC Bank"},
                             {"category", categories[i % 4]},
                             {"narration", "Paid for November including arrears of October, receipt with accounts"},
                             {"amount", 18500.0 + i},
                             {"userName", "Demo Owner"}});
    // The category list is built from the same table the rows draw on, so each row's category
    // appears in it.
    Json names = Json::array();
    for (const char *c : categories)
        names.push_back(c);
    // netAmount is totalIncome − totalExpense: 123456 − 845678.5 = −722222.5.
    return Json{{"totalExpense", 845678.5}, {"totalIncome", 123456.0}, {"netAmount", -722222.5}, {"totalCount", kRows},
                {"hasMore", false},         {"categories", names},     {"items", items}};
}

// Dues of kRows customers, each owing 124567.5; forty of them give the totalDue and openBillDue of
// 4982700. Their group name is that of group 3 in groups().
inline Json dues()
{
    Json items = Json::array();
    for (int i = 1; i <= kRows; ++i)
        items.push_back(Json{{"partyId", i},
                             {"partyName", party(i)},
                             {"partyType", "Customer"},
                             {"groupName", "Retail Customers - South Bengaluru"},
                             {"mobile", "98450 12345"},
                             {"openingBalance", 12500.0},
                             {"currentBalance", 124567.5},
                             {"totalDue", 124567.5},
                             {"advanceAmount", 0.0},
                             {"openVoucherCount", 7},
                             {"openBillDue", 124567.5}});
    return Json{{"items", items},          {"totalCount", kRows},     {"hasMore", false},
                {"totalDue", 4982700.0},   {"totalAdvance", 12345.0}, {"openVoucherCount", 1290},
                {"openBillDue", 4982700.0}};
}

// Two ledger groups; id 3 is the group every due and ledger row names.
inline Json groups()
{
    return Json::array(
        {Json{{"id", 3}, {"name", "Retail Customers - South Bengaluru"}}, Json{{"id", 4}, {"name", "Wholesale"}}});
}

// Each row's figures agree: 12 × 545 = 6540, less billDiscountShare 10 and lessShare 0.5, gives
// finalSale 6529.5. The cost is 12 × 498 = 5976, so profit is 6529.5 − 5976 = 553.5, or 8.48% of
// the final sale. Totals are forty times one row: 480, 261180, 239040 and 22140.
inline Json profitItems()
{
    Json items = Json::array();
    for (int i = 1; i <= kRows; ++i)
        items.push_back(Json{{"date", "2026-12-05T10:00:00"},
                             {"billNo", "SL/2026-27/" + std::to_string(10400 + i)},
                             {"partyName", party(i)},
                             {"itemName", "Aashirvaad Whole Wheat Atta 10 kg"},
                             {"qty", 12.0},
                             {"saleRate", 545.0},
                             {"costRate", 498.0},
                             {"itemDiscount", 0.0},
                             {"billDiscountShare", 10.0},
                             {"lessShare", 0.5},
                             {"finalSale", 6529.5},
                             {"finalCost", 5976.0},
                             {"profitLoss", 553.5},
                             {"profitPercent", 8.48}});
    return Json{{"items", items},           {"totalQty", 480.0},        {"totalFinalSale", 261180.0},
                {"totalCost", 239040.0},    {"netProfitLoss", 22140.0}, {"parties", Json::array()},
                {"products", Json::array()}};
}

// Cash book of kRows receipts of 24567.5 each. runningBalance climbs from the opening 345678 by
// one receipt per row, so row 40 reaches 345678 + 40 × 24567.5 = 1328378, the totalClosing and
// cashClosing; totalIn 982700 is the forty receipts. Reference numbers run 501 to 540.
inline Json cashBankBook()
{
    Json items = Json::array();
    for (int i = 1; i <= kRows; ++i)
        items.push_back(Json{{"rowId", i},
                             {"sourceType", "cash"},
                             {"date", "2026-12-05T14:30:00"},
                             {"accountScope", "cash"},
                             {"bankId", nullptr},
                             {"bankName", ""},
                             {"accountName", "Cash in Hand"},
                             {"transactionType", "Receipt"},
                             {"title", "Receipt from " + party(i)},
                             {"partyName", party(i)},
                             {"referenceNo", "RC/2026-27/" + std::to_string(500 + i)},
                             {"mode", "Cash"},
                             {"narration", "Part payment against November bills"},
                             {"amountIn", 24567.5},
                             {"amountOut", 0.0},
                             {"netAmount", 24567.5},
                             {"runningBalance", 345678.0 + 24567.5 * i}});
    return Json{{"bankId", nullptr},         {"bankName", ""},      {"cashClosing", 1328378.0},
                {"totalOpening", 345678.0},  {"totalIn", 982700.0}, {"totalOut", 0.0},
                {"totalClosing", 1328378.0}, {"totalCount", kRows}, {"hasMore", false},
                {"accounts", Json::array()}, {"items", items}};
}

// Every reply the report and book screens ask for, on server.
inline void serve(FakePosServer &server)
{
    // The rows for the sales, GST, bill-wise profit, stock and ledger replies are built in one
    // pass, so row i of each shares its party and bill number.
    Json sales = Json::array();
    Json invoices = Json::array();
    Json bills = Json::array();
    Json stock = Json::array();
    Json ledgers = Json::array();
    for (int i = 1; i <= kRows; ++i) {
        // Bill numbers 10401 to 10440, the same as the day book's and the item-wise profit rows';
        // the report rows use ids 101 to 140.
        const QString billNo = QStringLiteral("SL/2026-27/%1").arg(10400 + i);
        sales.push_back(reportfixtures::sale::voucher(100 + i, billNo, QStringLiteral("sale"), 0,
                                                      QString::fromStdString(party(i))));
        invoices.push_back(reportfixtures::gst::invoice(100 + i, billNo, 124567.5));
        bills.push_back(reportfixtures::profit::billRow(553.5, QString::fromStdString(party(i))));
        stock.push_back(
            reportfixtures::stock::item(i, "Aashirvaad Whole Wheat Atta 10 kg - Pack " + std::to_string(i)));
        ledgers.push_back(Json{{"id", i},
                               {"name", party(i)},
                               {"type", "Customer"},
                               {"groupId", 3},
                               {"groupName", "Retail Customers - South Bengaluru"},
                               {"mobile", "98450 12345"},
                               {"openingBalance", 12500.0},
                               {"currentBalance", 124567.5}});
    }
    // In the sales reply totalTaxable + totalGst = 4222627.1 + 760072.9 = 4982700, the totalSale.
    server.onJson("GET", QStringLiteral("/api/pos/sales/report"),
                  Json{{"items", sales},
                       {"totalSale", 4982700.0},
                       {"totalTaxable", 4222627.1},
                       {"totalGst", 760072.9},
                       {"totalCount", kRows},
                       {"hasMore", false},
                       {"parties", Json::array()}});
    // totalCgst + totalSgst = 2 × 380036.45 = 760072.9, the totalGst; the invoice total equals the
    // sales total.
    server.onJson("GET", QStringLiteral("/api/pos/accounting/gst-report"),
                  Json{{"totalCount", kRows},
                       {"hasMore", false},
                       {"totalTaxable", 4222627.1},
                       {"totalCgst", 380036.45},
                       {"totalSgst", 380036.45},
                       {"totalIgst", 0.0},
                       {"totalGst", 760072.9},
                       {"totalInvoiceAmount", 4982700.0},
                       {"buckets", Json::array()},
                       {"hsnItems", Json::array()},
                       {"items", invoices}});
    // totalSales − totalCost = 4982700 − 4222627.1 = 760072.9, the totalProfit.
    server.onJson("GET", QStringLiteral("/api/pos/profit-loss/bill-wise"),
                  Json{{"items", bills},
                       {"totalSales", 4982700.0},
                       {"totalCost", 4222627.1},
                       {"totalProfit", 760072.9},
                       {"totalLoss", 0.0},
                       {"parties", Json::array()}});
    server.onJson("GET", QStringLiteral("/api/pos/stock/summary"),
                  Json{{"items", stock},
                       {"totalItems", kRows},
                       {"totalStockQty", 12840.0},
                       {"totalPurchaseValue", 2345678.0},
                       {"totalSaleValue", 2987654.0},
                       {"lowStockItems", 12},
                       {"outOfStockItems", 3},
                       {"groups", Json::array()}});
    server.onJson("GET", QStringLiteral("/api/pos/ledgers"),
                  Json{{"items", ledgers}, {"totalCount", kRows}, {"hasMore", false}});

    server.onJson("GET", QStringLiteral("/api/pos/accounting/overview"), overview());
    server.onJson("GET", QStringLiteral("/api/pos/accounting/day-book"), dayBook());
    server.onJson("GET", QStringLiteral("/api/pos/expense-income"), expenseIncome());
    // The only bank listed has id 2, the id the even-numbered expense rows carry.
    server.onJson("GET", QStringLiteral("/api/pos/lookups"),
                  Json{{"customers", Json::array()},
                       {"priceLists", Json::array()},
                       {"banks",
                        Json::array({Json{{"id", 2}, {"bankName", "HDFC Bank"}, {"accountName", "Current A/c"}}})}});
    server.onJson("GET", QStringLiteral("/api/pos/dues"), dues());
    server.onJson("GET", QStringLiteral("/api/pos/ledger-groups"), groups());
    server.onJson("GET", QStringLiteral("/api/pos/profit-loss/item-wise"), profitItems());
    server.onJson("GET", QStringLiteral("/api/pos/cash-bank/book"), cashBankBook());
    Json payments = Json::array();
    // Every third row (i % 3 == 0) is a payment with a negative signed amount; the rest are
    // receipts with a positive one, so there are 13 payments and 27 receipts.
    for (int i = 1; i <= kRows; ++i)
        payments.push_back(reportfixtures::payments::reportItem(i, party(i).c_str(), i % 3 ? "receipt" : "payment",
                                                                24567.5, i % 3 ? 24567.5 : -24567.5));
    server.onJson("GET", QStringLiteral("/api/pos/payments/report"),
                  Json{{"items", payments},
                       {"totalReceipt", 982700.0},
                       {"totalRefund", 12345.0},
                       {"totalPayment", 765432.1},
                       {"totalCount", kRows},
                       {"hasMore", false}});
}

} // namespace monthbooks
