#pragma once

#include "demo_server.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <optional>

// The demo company's party ledgers and the vouchers behind its statements, dues and reports.
//
// data["ledgers"]      parties: {id, name, type, groupId, mobile, ..., stateId, openingBalance, billByBill, ...}
// data["ledgerGroups"] {id, name, type}
// data["bookVouchers"] every voucher the reports are built from, oldest first:
//   sale / purchase: {id, type, no, date, partyId, mode,
//                     lines: [{productId, name, hsn, qty, rate, gstRate, cost, gst}]}
//                    (rate: taxable value of one unit; cost: purchase cost of one unit, GST excluded;
//                    gst: the line's GST where it was billed at a GST-inclusive rate, its amount
//                    less its taxable value; without it, the taxable value times the GST rate)
//   receipt / payment: {id, type, no, date, partyId, amount, mode, bank}, with the bill it settles
//                      as referenceId (taken against a bill) or forVoucherId (paid with the bill);
//                      money handed back (a return's refund) has a negative amount
//   expense: {id, type, no, date, name, amount, mode, bank}
// Another area that records a voucher in this shape makes it appear in every statement and report.
namespace demobooks {

// Seeds the three keys above with a small company whose figures agree with one another.
void seed(DemoJson &data);

QDate dayOf(const DemoJson &voucher);
// The period of a request: "from"/"to" as yyyy-MM-dd; a missing bound leaves that side open.
QDate fromArg(const DemoCall &c);
QDate toArg(const DemoCall &c);
bool inPeriod(const QDate &day, const QDate &from, const QDate &to);

bool isBill(const DemoJson &v); // sale or purchase
bool isReturn(const DemoJson &v); // salereturn or purchasereturn
bool isMoney(const DemoJson &v); // receipt or payment
double lineTaxable(const DemoJson &line);
double lineGst(const DemoJson &line);
double taxable(const DemoJson &v);
double gst(const DemoJson &v);
double total(const DemoJson &v); // bill or return value with GST, or the money amount
double cost(const DemoJson &v); // purchase cost of a sale's lines
// To the paisa, a half paisa away from zero, as the amount's shortest decimal text reads: 1.005 is
// 1.01, though its binary value lies below 1.005.
double round2(double v);
qint64 paise(double rupees); // the same, in whole paise
// A bill line's taxable value and each of its central and state halves of GST, in paise, as the
// billing screen makes them (CartItem::taxableOf, gstHalfOf) from what its voucher body sends:
// quantity x rate x (1 - discount/100) without the GST, exactly, and each half that value at
// half the rate, each to the paisa, a half paisa away from zero (7 x 1479.58 at 12 % is
// 9247.38, halves 554.84). The GST-exclusive rate sent is read back as the GST-inclusive rate it
// was divided from, as the client reads it. None for figures beyond what the client counts.
struct LineTax
{
    qint64 taxable = 0;
    qint64 half = 0;
};
std::optional<LineTax> lineTaxOf(double quantity, double countRate, double discountPercent, double gstRate);
// Each half of a taxable value, by the rule above (84.75 at 18 % is 7.63). A line's GST is two
// halves; an inter-state bill books the same whole as IGST.
double gstHalf(double taxableValue, double gstRate);
// Half a rupee away from zero, the amount read to the millionth first so that a binary sum that
// stands for 10.5 rounds as 10.5 does: the billing screen's rounding of a bill's net.
double wholeRupees(double v);
// Sets a bill's round-off as the billing screen makes it: its lines' taxable value and GST, each
// to the paisa as the bill prints them, less its discount, rounded once to the whole rupee.
void roundAsBilled(DemoJson &bill);

DemoJson *ledger(DemoJson &data, qint64 id);
const DemoJson *ledger(const DemoJson &data, qint64 id);
// The party's vouchers, oldest first.
QList<const DemoJson *> vouchersOf(const DemoJson &data, qint64 partyId);
// What a voucher does to a party's due: bills raise it; money, returns and due adjustments
// ("adjustment": {id, type, no, date, partyId, partyType, amount}) lower it.
double dueEffect(const DemoJson &v);
// Opening balance plus every voucher dated on or before the day (all of them when the day is null).
double balanceAt(const DemoJson &data, const DemoJson &party, const QDate &day);

// The bill a voucher names as the one it settles (forVoucherId, referenceId, referenceSaleId), 0
// when none.
qint64 settledBillOf(const DemoJson &v);

// The numbers of the sales and purchases, by id: what money names as the bill it settles.
QHash<qint64, std::string> billNumbers(const DemoJson &data);
// The reference a row gives that the client reads as a voucher (it prints it as the bill the
// voucher settles): a bill its own number, other money the number of the bill it settles, and
// money on account, a transfer, an expense or a refund of a return nothing.
std::string settledBillNo(const QHash<qint64, std::string> &bills, const DemoJson &v);

// What is still unpaid of each of the party's bills on the day. Money, a return or a bill's own
// payment that names a bill (forVoucherId, referenceId, referenceSaleId) settles that bill first;
// the rest, with any advance, settles the opening balance and then the oldest bills. The key 0
// stands for what is due on account: a positive opening balance and refunds beyond the advance.
QHash<qint64, double> openDues(const DemoJson &data, const DemoJson &party, const QDate &day);

// The party's bills still open on the day (key 0, the due on account, is no bill) and their dues.
struct OpenBills
{
    qint64 count = 0;
    double due = 0;
};
OpenBills openBillsOf(const DemoJson &data, const DemoJson &party, const QDate &day);

// What is still unpaid of one sale or purchase now, as every answer shows it: its party's open
// due, or for a bill without a party what its own payments leave. 0 for any other voucher.
double billDue(const DemoJson &data, const DemoJson &bill);

// How a voucher enters a sale total: sales add, sale returns come off, and nothing else (a
// purchase above all) is ever part of it. The purchase total mirrors it.
double saleSign(const DemoJson &v);
double purchaseSign(const DemoJson &v);

// One rule for the stock screens and home: low is above nothing and up to the level, out of
// stock is nothing or less (negative stock included), negative is below nothing.
constexpr double lowStockLevel = 5.0;
bool isLowStock(double qty);
bool isOutOfStock(double qty);
bool isNegativeStock(double qty);

// A quantity of a product in its main unit, kept to the millionth of its smallest unit (a piece of
// a box of 12, the main unit itself for a product without a sub-unit). Every stock figure is
// brought back to it after each move, so that stock sold piece by piece stays a whole number of
// pieces however many moves it takes, where two decimals of a box would lose part of a piece
// each time.
double pieceExact(const DemoJson &product, double qty);
// How many of the smallest unit make one main unit: the product's qtyPerUnit, 1 without one.
double piecesPerUnit(const DemoJson &product);

// What one main unit of a product costs the books: its purchase rate (GST included, as the
// purchase screen bills it) without the GST, to the paisa. Stock is valued GST-excluded
// throughout, as purchases are booked.
double unitCost(const DemoJson &product);

// The goods of one product on hand and what they are worth, in paise. Goods come in at what they
// cost (a purchase at its taxable value, a sale return at the cost its sale carried) and go out
// at their average cost (a purchase return at its own value), so that buying stock is neither
// profit nor loss. Stock at or below nothing is worth nothing.
struct StockHolding
{
    double qty = 0;
    qint64 value = 0;
};
// Each product's holding when the books open: its current "stock" less every bill's movement,
// valued at its unit cost.
QHash<qint64, StockHolding> openingStock(const DemoJson &data);
// Each product's holding at the end of the day (all vouchers when the day is null).
QHash<qint64, StockHolding> stockAt(const DemoJson &data, const QDate &day);
// The product master: data["products"], else the stock screens' own data["stockItems"].
const DemoJson &productMaster(const DemoJson &data);

// One page of a list: the items, "totalCount" and "hasMore" from the request's page and pageSize.
DemoJson page(const DemoJson &all, const DemoCall &c, qint64 defaultSize = 30);
bool matches(const QString &haystack, const QString &search);
QString text(const DemoJson &v, const char *key);
std::string str(const QString &s);
// The array under the key, or an empty one; never a copy, so pointers into it stay valid.
const DemoJson &listAt(const DemoJson &v, const char *key);

// A field of the request body: text trimmed ("" when absent or not text), number (0 when absent
// or not a number).
QString bodyText(const DemoCall &c, const char *key);
double bodyNumber(const DemoCall &c, const char *key);

StubReply unauthorized();

// The finance area's additions (second bank, transfers, today's receipt, refund and payment),
// made once. Every route that shows money or banks asks for them first, so that no answer
// misses a movement another answer counts.
void ensureFinanceSeeded(DemoStore &st);

} // namespace demobooks
