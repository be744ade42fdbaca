/*
 * Holds the demo books: seed writes ledger groups, parties, opening cash and bank balances and a
 * set of recent vouchers into the shared JSON document, and the other functions read that document
 * back. Line money is worked out from quantity and rate and rounded to paise through the shortest
 * decimal text of each double. Bill totals, party balances and open dues are built on those line
 * figures. Dues are matched to bills first by an explicit settled-bill link, then oldest first.
 * Stock is replayed from an opening quantity found by backing every bill and return out of each
 * product's current stock.
 */
#include "demo_books.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace demobooks {

namespace {

// Builds one bill line. rate and gstRate feed the taxable and GST figures, while cost is the
// per-unit cost that cost() and the sale returns in stockAt use.
DemoJson line(qint64 productId, const char *name, const char *hsn, double qty, double rate, double gstRate, double cost)
{
    return {{"productId", productId}, {"name", name},       {"hsn", hsn},  {"qty", qty},
            {"rate", rate},           {"gstRate", gstRate}, {"cost", cost}};
}

// Builds a party ledger with empty PAN and pincode, a fixed stateId, bill-by-bill tracking on and
// no linked reference party. opening is the due carried in; it is negative when the party has paid
// ahead.
DemoJson party(qint64 id, const char *name, const char *type, qint64 groupId, const char *mobile, const char *address,
               const char *gst, const char *location, double opening)
{
    return {{"id", id},           {"name", name},
            {"type", type},       {"groupId", groupId},
            {"mobile", mobile},   {"address", address},
            {"gst", gst},         {"pan", ""},
            {"pincode", ""},      {"location", location},
            {"stateId", 19},      {"openingBalance", opening},
            {"billByBill", true}, {"linkedReferencePartyId", nullptr}};
}

} // namespace

void seed(DemoJson &data)
{
    // Each assignment replaces any earlier list, so seeding again resets these keys and leaves the
    // rest of data as it is.
    data["ledgerGroups"] = DemoJson::array({
        DemoJson{{"id", 1}, {"name", "Retail"}, {"type", "Customer"}},
        DemoJson{{"id", 2}, {"name", "Wholesale"}, {"type", "Customer"}},
        DemoJson{{"id", 3}, {"name", "Local Suppliers"}, {"type", "Creditor"}},
        DemoJson{{"id", 4}, {"name", "Agents"}, {"type", "Reference"}},
    });
    // These ids are what a voucher's partyId and ledger() look up; groupId points into
    // ledgerGroups above.
    data["ledgers"] = DemoJson::array({
        party(1, "Asha Traders", "Customer", 1, "9845012345", "4 MG Road, Bengaluru", "29AAACA1111A1Z5", "Bengaluru",
              500.0),
        party(2, "Ravi & Sons", "Customer", 2, "9822098220", "7 FC Road, Pune", "27AABCR2222B1Z3", "Pune", 0.0),
        party(3, "Walk-in Customer", "Customer", 1, "", "", "", "Bengaluru", 0.0),
        party(4, "Shree Ganesh Suppliers", "Creditor", 3, "9900099000", "12 KR Market, Bengaluru", "29AAFCS3333C1Z1",
              "Bengaluru", 1200.0),
        party(5, "Metro Distributors", "Creditor", 3, "9880098800", "Peenya, Bengaluru", "29AADCM4444D1Z9", "Bengaluru",
              0.0),
        party(6, "Kiran Kumar", "Reference", 4, "9740097400", "", "", "Mysuru", 0.0),
    });
    // The opening cash and bank balances the books start from.
    data["bookOpening"] = {{"cash", 10000.0}, {"banks", {{"HDFC Bank", 50000.0}}}};
    // Vouchers fall in the last few weeks, so that the reports' default periods show them.
    data["bookVouchers"] = DemoJson::array({
        DemoJson{{"id", 21},
                 {"type", "purchase"},
                 {"no", "P-1"},
                 {"date", demoDaysAgo(15)},
                 {"partyId", 4},
                 {"mode", "Credit"},
                 {"lines",
                  {line(9, "Wireless Mouse", "8471", 10, 600.0, 18.0, 600.0),
                   line(10, "USB Keyboard", "8471", 4, 950.0, 18.0, 950.0)}}},
        DemoJson{{"id", 22},
                 {"type", "purchase"},
                 {"no", "P-2"},
                 {"date", demoDaysAgo(10)},
                 {"partyId", 5},
                 {"mode", "Credit"},
                 {"lines", {line(11, "Basmati Rice 25 kg", "1006", 20, 880.0, 5.0, 880.0)}}},
        DemoJson{{"id", 31},
                 {"type", "sale"},
                 {"no", "S-1"},
                 {"date", demoDaysAgo(12)},
                 {"partyId", 1},
                 {"mode", "Credit"},
                 {"lines",
                  {line(9, "Wireless Mouse", "8471", 2, 750.0, 18.0, 600.0),
                   line(10, "USB Keyboard", "8471", 1, 1200.0, 18.0, 950.0)}}},
        // Sold below cost to clear old stock: the loss rows of the profit reports.
        DemoJson{{"id", 32},
                 {"type", "sale"},
                 {"no", "S-2"},
                 {"date", demoDaysAgo(8)},
                 {"partyId", 2},
                 {"mode", "Credit"},
                 {"lines", {line(11, "Basmati Rice 25 kg", "1006", 10, 850.0, 5.0, 880.0)}}},
        DemoJson{{"id", 41},
                 {"type", "payment"},
                 {"no", "PY-1"},
                 {"date", demoDaysAgo(7)},
                 {"partyId", 4},
                 {"amount", 5000.0},
                 {"mode", "Bank"},
                 {"bank", "HDFC Bank"}},
        DemoJson{{"id", 42},
                 {"type", "receipt"},
                 {"no", "R-1"},
                 {"date", demoDaysAgo(5)},
                 {"partyId", 1},
                 {"amount", 1000.0},
                 {"mode", "Cash"},
                 {"bank", ""}},
        DemoJson{{"id", 51},
                 {"type", "expense"},
                 {"no", "E-1"},
                 {"date", demoDaysAgo(3)},
                 {"name", "Shop Rent"},
                 {"amount", 2000.0},
                 {"mode", "Cash"},
                 {"bank", ""}},
        DemoJson{{"id", 33},
                 {"type", "sale"},
                 {"no", "S-3"},
                 {"date", demoDaysAgo(1, "17:45:00")},
                 {"partyId", 3},
                 {"mode", "Cash"},
                 {"lines", {line(9, "Wireless Mouse", "8471", 1, 750.0, 18.0, 600.0)}}},
        // The walk-in customer paid the whole of S-3 by UPI.
        DemoJson{{"id", 43},
                 {"type", "receipt"},
                 {"no", "R-2"},
                 {"date", demoDaysAgo(1, "17:46:00")},
                 {"partyId", 3},
                 {"amount", 885.0},
                 {"mode", "UPI"},
                 {"bank", "HDFC Bank"}},
    });
}

QDate dayOf(const DemoJson &voucher)
{
    // Only the first ten characters are parsed, so any time after the date is ignored; a missing
    // or malformed date gives an invalid QDate.
    return QDate::fromString(QString::fromStdString(voucher.value("date", std::string())).left(10), Qt::ISODate);
}

QDate fromArg(const DemoCall &c)
{
    // A missing or malformed from argument gives an invalid date, which inPeriod treats as no
    // lower bound.
    return QDate::fromString(c.arg(QStringLiteral("from")), Qt::ISODate);
}

QDate toArg(const DemoCall &c)
{
    return QDate::fromString(c.arg(QStringLiteral("to")), Qt::ISODate);
}

bool inPeriod(const QDate &day, const QDate &from, const QDate &to)
{
    // Both ends are inclusive, and an invalid bound leaves that side open, so two invalid bounds
    // accept every day.
    return (!from.isValid() || day >= from) && (!to.isValid() || day <= to);
}

bool isBill(const DemoJson &v)
{
    const std::string t = v.value("type", std::string());
    // Only these two types count as bills; returns and money vouchers are told apart by isReturn
    // and isMoney.
    return t == "sale" || t == "purchase";
}

bool isReturn(const DemoJson &v)
{
    const std::string t = v.value("type", std::string());
    return t == "salereturn" || t == "purchasereturn";
}

bool isMoney(const DemoJson &v)
{
    const std::string t = v.value("type", std::string());
    return t == "receipt" || t == "payment";
}

// The client's rule of a line's money (CartItem::taxableOf, gstHalfOf and inclusiveRateOf in
// core/models/cart_models.cpp), repeated here because the demo server does not link the client's
// core: each figure read as the decimal its shortest text spells, the products and the quotient
// made exactly in whole numbers, and only the result rounded. A change to one is made to both.
namespace {

using Wide = __int128;

// The figure as its shortest decimal text reads, to at most `places` decimals, a half away from
// zero, as num / den (a power of ten); false when it is not finite or does not fit.
bool decimalOf(double figure, int places, Wide &num, Wide &den)
{
    num = 0;
    den = 1;
    // NaN reads as zero and still succeeds, while an infinity fails below.
    if (std::isnan(figure))
        return true;
    char text[64];
    // The shortest round-trip text is used, so 1.005 is read as the digits 1005 rather than the
    // binary value just under it; the sign and the point are skipped as non-digits.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, figure, std::chars_format::scientific);
    if (!std::isfinite(figure) || ec != std::errc())
        return false;
    Wide digits = 0;
    int count = 0;
    const char *p = text;
    for (; p != end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            digits = digits * 10 + (*p - '0');
            ++count;
        }
    }
    int exponent = 0;
    if (p != end)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    // For 12.345 the text is 1.2345e+01: digits 12345, count 5, exponent 1, so last is -3.
    const int last = exponent - (count - 1); // the power of ten of the last digit
    const auto power = [](int n, Wide &out) {
        out = 1;
        for (int i = 0; i < n; ++i) {
            if (__builtin_mul_overflow(out, Wide(10), &out))
                return false;
        }
        return true;
    };
    Wide unit = 1;
    // Whole figures such as 1200 (1.2e+03, last 2) become 1200 / 1.
    if (last >= 0) {
        if (!power(last, unit) || __builtin_mul_overflow(digits, unit, &num))
            return false;
    } else if (-last <= places) {
        num = digits;
        power(-last, den);
    } else if (-last - places <= count) {
        power(-last - places, unit);
        num = digits / unit + (2 * (digits % unit) >= unit ? 1 : 0);
        power(places, den);
    } else {
        power(places, den);
    }
    // The sign goes on last, so rounding is symmetric: -12.345 gives -1235.
    if (figure < 0)
        num = -num;
    return true;
}

// num / den (den above 0) to the whole unit, a half away from zero.
Wide roundedQuotient(Wide num, Wide den)
{
    // Division truncates toward zero, so the remainder's size decides. Twice the remainder at or
    // above den moves one step away from zero: 7/2 gives 4 and -7/2 gives -4.
    const Wide whole = num / den;
    const Wide rest = num % den < 0 ? -(num % den) : num % den;
    return rest >= den - rest ? whole + (num < 0 ? -1 : 1) : whole;
}

int significantDigits(double figure)
{
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, figure, std::chars_format::scientific);
    int count = 0;
    for (const char *p = text; ec == std::errc() && p != end && *p != 'e'; ++p)
        count += *p >= '0' && *p <= '9' ? 1 : 0;
    // A failed conversion counts as 64 digits, so that candidate never beats one that printed.
    return ec == std::errc() ? count : 64;
}

// The GST-inclusive rate a GST-exclusive one was divided from: of the rates that divide by
// 1 + gstRate/100 to exactly this double, the first of the fewest digits counting up.
double inclusiveRate(double countRate, double gstRate)
{
    // With no GST, a NaN GST rate or a non-finite rate, the rate is already the one to use.
    if (!(gstRate > 0.0) || !std::isfinite(countRate))
        return countRate;
    const double divisor = gstRate / 100.0 + 1.0;
    // near can sit a few ulps off the true inclusive rate because divisor is itself inexact, so
    // the loop tests the seven doubles from three below near to three above it.
    const double near = countRate * divisor;
    if (!std::isfinite(near))
        return near;
    double candidate = near;
    for (int i = 0; i < 3; ++i)
        candidate = std::nextafter(candidate, -HUGE_VAL);
    double best = near;
    int bestDigits = 0;
    for (int i = 0; i < 7; ++i, candidate = std::nextafter(candidate, HUGE_VAL)) {
        // A candidate counts only if dividing it gives back countRate exactly. A tie keeps the
        // lower candidate because the comparison is strict, and when no candidate matches, near is
        // returned.
        const int digits = candidate / divisor == countRate ? significantDigits(candidate) : 0;
        if (digits > 0 && (bestDigits == 0 || digits < bestDigits)) {
            best = candidate;
            bestDigits = digits;
        }
    }
    return best;
}

std::optional<qint64> halfPaise(qint64 taxablePaise, double gstRate)
{
    Wide gn = 0, gd = 1, num = 0;
    // Half the GST is taxable × g / 200 with g = gn / gd, rounded once: 100000 paise at 18% gives
    // 9000. A zero, negative or NaN rate gives 0; an overflowing product gives nullopt.
    if (!(gstRate > 0.0))
        return 0;
    if (!decimalOf(gstRate, 2, gn, gd) || __builtin_mul_overflow(Wide(taxablePaise), gn, &num))
        return std::nullopt;
    return qint64(roundedQuotient(num, 200 * gd));
}

// Beyond this the client counts no paisa (Money::kLargestPaise).
constexpr qint64 kLargestPaise = qint64(1) << 53;

} // namespace

std::optional<LineTax> lineTaxOf(double quantity, double countRate, double discountPercent, double gstRate)
{
    // countRate is GST-exclusive. It is turned back into the inclusive rate so that the exact
    // division by 100 + g below undoes it without a rounded step in between.
    const bool taxed = gstRate > 0.0;
    Wide qn, qd, rn, rd, dn, dd, gn = 0, gd = 1;
    // Quantity is read to 3 decimals, the discount and GST percentages to 2, and the rate to 20 so
    // no digit of it is lost; if any figure fails, the whole line fails.
    if (!decimalOf(quantity, 3, qn, qd) || !decimalOf(taxed ? inclusiveRate(countRate, gstRate) : countRate, 20, rn, rd)
        || !decimalOf(discountPercent, 2, dn, dd) || (taxed && !decimalOf(gstRate, 2, gn, gd)))
        return std::nullopt;
    // In paise: 100 x q x rate x (100 - d) / 100 x 100 / (100 + g), every factor a whole number;
    // the denominator is above 0, as g is 0 or above.
    Wide discounted = 0, withGst = 0, num = 100, den = 1;
    if (__builtin_sub_overflow(100 * dd, dn, &discounted) || __builtin_add_overflow(100 * gd, gn, &withGst))
        return std::nullopt;
    // Worked through: 2 at an inclusive 885, no discount, 18% gives num 100·2·885·100·100 and den
    // 1·1·100·118, so taxable is 150000 paise and each half is 13500.
    for (const Wide f : {qn, rn, discounted, 100 * gd}) {
        if (__builtin_mul_overflow(num, f, &num))
            return std::nullopt;
    }
    for (const Wide f : {qd, rd, 100 * dd, withGst}) {
        if (__builtin_mul_overflow(den, f, &den))
            return std::nullopt;
    }
    // This is the line's only rounding. A result beyond kLargestPaise either way is refused rather
    // than cut down to qint64.
    const Wide taxable = roundedQuotient(num, den);
    if (taxable > kLargestPaise || taxable < -kLargestPaise)
        return std::nullopt;
    const std::optional<qint64> half = halfPaise(qint64(taxable), gstRate);
    if (!half)
        return std::nullopt;
    return LineTax{qint64(taxable), *half};
}

qint64 paise(double rupees)
{
    Wide num = 0, den = 1;
    // den is 1, 10 or 100 here, so scaling to paise is exact: 1.005 gives 101 paise, where
    // llround(1.005 * 100) would give 100. Figures too large to fit fall back to the plain binary
    // product.
    if (decimalOf(rupees, 2, num, den) && num <= kLargestPaise && num >= -kLargestPaise)
        return qint64(num * (100 / den));
    return std::llround(rupees * 100.0);
}

double round2(double v)
{
    return double(paise(v)) / 100.0;
}

double gstHalf(double taxableValue, double gstRate)
{
    // A line whose GST cannot be worked out counts as having no GST here, whereas lineTaxOf
    // reports the failure.
    return double(halfPaise(paise(taxableValue), gstRate).value_or(0)) / 100.0;
}

double wholeRupees(double v)
{
    // Rounding to six decimals first clears binary noise from sums, so 1769.4999999999998 is taken
    // as 1769.5 and rounds to 1770.
    return std::round(std::round(v * 1e6) / 1e6);
}

void roundAsBilled(DemoJson &bill)
{
    // The discount is rounded to paise before the net is taken. roundOff brings that net to whole
    // rupees: a net of 3186.40 stores -0.40, and a net of 885.00 stores 0.
    const double net = taxable(bill) + gst(bill) - round2(bill.value("discount", 0.0));
    bill["roundOff"] = round2(wholeRupees(net) - net);
}

double lineTaxable(const DemoJson &l)
{
    // Here rate is taken as GST-exclusive and simply multiplied, with no line discount: S-1's
    // mouse line is 2 × 750 = 1500.
    return round2(l.value("qty", 0.0) * l.value("rate", 0.0));
}

double lineGst(const DemoJson &l)
{
    // A GST figure saved on the line wins over the computed one. Otherwise it is twice the rounded
    // half, so each half is rounded on its own: 1500 at 18% gives 2 × 135 = 270.
    const auto billed = l.find("gst");
    if (billed != l.end() && billed->is_number())
        return round2(billed->get<double>());
    return round2(2.0 * gstHalf(lineTaxable(l), l.value("gstRate", 0.0)));
}

double taxable(const DemoJson &v)
{
    double sum = 0;
    // Each line is rounded before summing and the sum is rounded again, so the bill figure matches
    // the sum of the line figures.
    for (const auto &l : v.value("lines", DemoJson::array()))
        sum += lineTaxable(l);
    return round2(sum);
}

double gst(const DemoJson &v)
{
    double sum = 0;
    for (const auto &l : v.value("lines", DemoJson::array()))
        sum += lineGst(l);
    return round2(sum);
}

// A bill the client saved also carries its bill discount and round-off; a return is valued as
// the bill it reverses.
double total(const DemoJson &v)
{
    // In the seed, S-1 is 2700 + 486 = 3186, and S-3 is 750 + 135 = 885, the amount R-2 pays. Any
    // other type is valued at its amount, with a missing amount counting as 0.
    return isBill(v) || isReturn(v) ? round2(taxable(v) + gst(v) - v.value("discount", 0.0) + v.value("roundOff", 0.0))
                                    : v.value("amount", 0.0);
}

double cost(const DemoJson &v)
{
    double sum = 0;
    // Line products are not rounded until the total: S-2 costs 10 × 880 = 8800 against a taxable
    // 8500.
    for (const auto &l : v.value("lines", DemoJson::array()))
        sum += l.value("qty", 0.0) * l.value("cost", 0.0);
    return round2(sum);
}

DemoJson *ledger(DemoJson &data, qint64 id)
{
    for (auto &p : data["ledgers"]) {
        // Linear search by id: the first match wins, and nullptr means there is no such party.
        if (p.value("id", qint64(0)) == id)
            return &p;
    }
    return nullptr;
}

const DemoJson *ledger(const DemoJson &data, qint64 id)
{
    // This form only reads data, so a document without ledgers gives nullptr.
    const auto it = data.find("ledgers");
    if (it == data.end())
        return nullptr;
    for (const auto &p : *it) {
        if (p.value("id", qint64(0)) == id)
            return &p;
    }
    return nullptr;
}

QList<const DemoJson *> vouchersOf(const DemoJson &data, qint64 partyId)
{
    QList<const DemoJson *> out;
    const auto it = data.find("bookVouchers");
    if (it == data.end())
        return out;
    for (const auto &v : *it) {
        // Vouchers without partyId read as -1, so expenses are never picked up for a real party.
        if (v.value("partyId", qint64(-1)) == partyId)
            out.append(&v);
    }
    // Dates are compared as text, which orders ISO dates and times; the stable sort keeps document
    // order for equal stamps.
    std::stable_sort(out.begin(), out.end(), [](const DemoJson *a, const DemoJson *b) {
        return a->value("date", std::string()) < b->value("date", std::string());
    });
    return out;
}

double dueEffect(const DemoJson &v)
{
    // The sign is the same for customers and creditors: a positive balance is the amount
    // outstanding either way, and types such as expense leave it unchanged.
    if (isBill(v))
        return total(v);
    // Money, a return and a due adjustment each lower what the party owes or is owed.
    if (isMoney(v) || isReturn(v) || v.value("type", std::string()) == "adjustment")
        return -total(v);
    return 0.0;
}

double balanceAt(const DemoJson &data, const DemoJson &party, const QDate &day)
{
    // For Asha Traders: 500 opening + 3186 for S-1 - 1000 for R-1 = 2686. An invalid day counts
    // every voucher.
    double balance = party.value("openingBalance", 0.0);
    for (const DemoJson *v : vouchersOf(data, party.value("id", qint64(0)))) {
        if (!day.isValid() || dayOf(*v) <= day)
            balance += dueEffect(*v);
    }
    return round2(balance);
}

qint64 settledBillOf(const DemoJson &v)
{
    // The keys are tried in this order and the first positive number wins, with any fraction
    // dropped; 0 means the voucher settles no particular bill.
    for (const char *key : {"forVoucherId", "referenceId", "referenceSaleId"}) {
        const auto it = v.find(key);
        if (it != v.end() && it->is_number() && it->get<double>() > 0)
            return qint64(it->get<double>());
    }
    return 0;
}

QHash<qint64, std::string> billNumbers(const DemoJson &data)
{
    QHash<qint64, std::string> out;
    const auto it = data.find("bookVouchers");
    if (it == data.end() || !it->is_array())
        return out;
    for (const auto &v : *it) {
        // Only sales and purchases are indexed, so a link to a return or a receipt finds no
        // number.
        if (isBill(v))
            out.insert(v.value("id", qint64(0)), v.value("no", std::string()));
    }
    return out;
}

std::string settledBillNo(const QHash<qint64, std::string> &bills, const DemoJson &v)
{
    if (isBill(v))
        return v.value("no", std::string());
    // A voucher that settles no known bill gets an empty number from the hash's default.
    return bills.value(settledBillOf(v));
}

QHash<qint64, double> openDues(const DemoJson &data, const DemoJson &party, const QDate &day)
{
    const double opening = party.value("openingBalance", 0.0);
    // Key 0 is the on-account bucket. A positive opening balance waits there as the oldest due,
    // while a negative one starts the pool of credit not yet allocated.
    QList<qint64> order{0};
    QHash<qint64, double> out{{0, std::max(0.0, opening)}};
    double pool = std::max(0.0, -opening);
    const QList<const DemoJson *> vouchers = vouchersOf(data, party.value("id", qint64(0)));
    const auto counted = [&day](const DemoJson *v) { return !day.isValid() || dayOf(*v) <= day; };
    // Bills are collected first, in date order, so the allocation below pays them oldest first,
    // with the opening due ahead of them all.
    for (const DemoJson *v : vouchers) {
        if (counted(v) && isBill(*v)) {
            const qint64 id = v->value("id", qint64(0));
            order.append(id);
            out.insert(id, total(*v));
        }
    }
    for (const DemoJson *v : vouchers) {
        if (!counted(v) || isBill(*v))
            continue;
        const double lowers = -dueEffect(*v);
        const qint64 bill = settledBillOf(*v);
        // A payment linked to a counted bill is applied to that bill up to its due, and any excess
        // joins the pool; unlinked or non-positive effects go straight into the pool.
        if (lowers > 0 && bill > 0 && out.contains(bill)) {
            const double applied = std::min(lowers, out[bill]);
            out[bill] -= applied;
            pool += lowers - applied;
        } else {
            pool += lowers;
        }
    }
    // A refund beyond what the party had paid ahead is owed again, on account.
    if (pool < 0) {
        out[0] -= pool;
        pool = 0;
    }
    // For Asha Traders, out holds 500 on key 0 and 3186 on S-1. R-1's 1000 is unlinked, so the
    // pool is 1000: key 0 takes 500 and S-1 is left owing 2686.
    for (const qint64 id : order) {
        const double settled = std::min(out[id], pool);
        pool -= settled;
        out[id] = round2(out[id] - settled);
    }
    return out;
}

OpenBills openBillsOf(const DemoJson &data, const DemoJson &party, const QDate &day)
{
    OpenBills open;
    const QHash<qint64, double> dues = openDues(data, party, day);
    for (auto it = dues.cbegin(); it != dues.cend(); ++it) {
        // The on-account bucket is not a bill, and anything at or under half a paisa counts as
        // settled; Asha Traders shows one open bill of 2686.
        if (it.key() != 0 && it.value() > 0.005) {
            ++open.count;
            open.due += it.value();
        }
    }
    open.due = round2(open.due);
    return open;
}

double billDue(const DemoJson &data, const DemoJson &bill)
{
    if (!isBill(bill))
        return 0.0;
    // With the party found, the due comes from the matching above across all dates. Otherwise it
    // falls back to the payments listed on the bill itself, and never goes below zero.
    if (const DemoJson *party = ledger(data, bill.value("partyId", qint64(-1))))
        return openDues(data, *party, QDate()).value(bill.value("id", qint64(0)));
    double paid = 0;
    for (const auto &p : listAt(bill, "payments"))
        paid += p.value("amount", 0.0);
    return std::max(0.0, round2(total(bill) - paid));
}

double saleSign(const DemoJson &v)
{
    const std::string t = v.value("type", std::string());
    // Returns subtract from sales figures; every other type contributes nothing.
    return t == "sale" ? 1.0 : t == "salereturn" ? -1.0 : 0.0;
}

double purchaseSign(const DemoJson &v)
{
    const std::string t = v.value("type", std::string());
    return t == "purchase" ? 1.0 : t == "purchasereturn" ? -1.0 : 0.0;
}

double unitCost(const DemoJson &product)
{
    const double rate = product.value("purchaseRate", 0.0);
    const double gstRate = product.value("gstRate", 0.0);
    // purchaseRate is taken as GST-inclusive and the GST is divided out, so 1180 at 18% gives a
    // unit cost of 1000.
    return round2(gstRate > 0.0 ? rate / (1.0 + gstRate / 100.0) : rate);
}

const DemoJson &productMaster(const DemoJson &data)
{
    const auto it = data.find("products");
    // products wins when it is an array; otherwise stockItems is used, or the shared empty array
    // when neither is one.
    return it != data.end() && it->is_array() ? *it : listAt(data, "stockItems");
}

double piecesPerUnit(const DemoJson &product)
{
    const auto it = product.find("qtyPerUnit");
    // A missing, non-numeric, zero or negative value means one piece per unit, so toPiece never
    // divides by zero.
    return it != product.end() && it->is_number() && it->get<double>() > 0 ? it->get<double>() : 1.0;
}

namespace {

double toPiece(double qty, double perUnit)
{
    // The quantity is rounded in pieces to six decimals and turned back into units: at 12 per
    // unit, a drifted 0.24999999999 settles at 3 pieces, which is 0.25.
    return std::round(qty * perUnit * 1e6) / 1e6 / perUnit;
}

// Goods come in worth the value given.
void receive(StockHolding &h, double qty, qint64 value, double perUnit)
{
    const double before = h.qty;
    h.qty = toPiece(h.qty + qty, perUnit);
    // Stock at or below zero after the receipt holds no value.
    if (h.qty <= 0) {
        h.value = 0;
        return;
    }
    // Of goods that come in while the stock is below nothing, the part that makes up the shortfall
    // was sold before it came: only the rest is on hand.
    if (before < 0 && qty > 0)
        value = std::llround(double(value) * h.qty / qty);
    h.value = std::max<qint64>(0, h.value) + value;
}

// Goods go out at their average cost, or at the value given.
void issue(StockHolding &h, double qty, double perUnit, std::optional<qint64> value = std::nullopt)
{
    const double before = h.qty;
    h.qty = toPiece(h.qty - qty, perUnit);
    // Ending with nothing, or starting from nothing, clears the value, because average cost needs
    // a positive quantity before the issue.
    if (h.qty <= 0 || before <= 0) {
        h.value = 0;
        return;
    }
    // At average cost, issuing 2 of 10 valued at 600000 takes 120000 and leaves 480000.
    const qint64 out = value ? *value : std::llround(double(h.value) * qty / before);
    h.value = std::max<qint64>(0, h.value - out);
}

} // namespace

double pieceExact(const DemoJson &product, double qty)
{
    // Rounds a quantity with the product's own pieces per unit.
    return toPiece(qty, piecesPerUnit(product));
}

QHash<qint64, StockHolding> openingStock(const DemoJson &data)
{
    QHash<qint64, double> moved;
    // Every bill and return is backed out whatever its date, so a product's stock is read as the
    // figure after all vouchers; a product showing 7 after buying 10 and selling 3 opens at 0.
    for (const auto &v : listAt(data, "bookVouchers")) {
        const std::string type = v.value("type", std::string());
        const double direction = type == "purchase" || type == "salereturn" ? 1.0
            : type == "sale" || type == "purchasereturn"                    ? -1.0
                                                                            : 0.0;
        if (direction != 0.0)
            for (const auto &l : listAt(v, "lines"))
                moved[l.value("productId", qint64(0))] += direction * l.value("qty", 0.0);
    }
    QHash<qint64, StockHolding> out;
    for (const auto &p : productMaster(data)) {
        const qint64 id = p.value("id", qint64(0));
        const double qty = pieceExact(p, p.value("stock", 0.0) - moved.value(id));
        // Opening stock is valued at the GST-free unit cost, and zero or negative opening stock
        // has no value.
        out.insert(id, {qty, qty > 0 ? paise(qty * unitCost(p)) : 0});
    }
    return out;
}

QHash<qint64, StockHolding> stockAt(const DemoJson &data, const QDate &day)
{
    QHash<qint64, StockHolding> out = openingStock(data);
    QHash<qint64, double> perUnit;
    for (const auto &p : productMaster(data))
        perUnit.insert(p.value("id", qint64(0)), piecesPerUnit(p));
    QList<const DemoJson *> bills;
    for (const auto &v : listAt(data, "bookVouchers")) {
        // Only bills and returns up to the day move stock. Sorting by date makes the average costs
        // follow the order in which goods came and went.
        if ((isBill(v) || isReturn(v)) && (!day.isValid() || dayOf(v) <= day))
            bills.append(&v);
    }
    std::stable_sort(bills.begin(), bills.end(), [](const DemoJson *a, const DemoJson *b) {
        return a->value("date", std::string()) < b->value("date", std::string());
    });
    for (const DemoJson *v : bills) {
        const std::string type = v->value("type", std::string());
        for (const auto &l : listAt(*v, "lines")) {
            const qint64 id = l.value("productId", qint64(0));
            // A product missing from the master is added with a default-constructed holding and
            // one piece per unit.
            StockHolding &h = out[id];
            const double qty = l.value("qty", 0.0);
            const double per = perUnit.value(id, 1.0);
            // Purchases come in at their taxable value and sale returns at the line's cost.
            // Purchase returns go out at their taxable value, and sales at average cost.
            if (type == "purchase")
                receive(h, qty, paise(lineTaxable(l)), per);
            else if (type == "salereturn")
                receive(h, qty, paise(qty * l.value("cost", 0.0)), per);
            else if (type == "purchasereturn")
                issue(h, qty, per, paise(lineTaxable(l)));
            else
                issue(h, qty, per);
        }
    }
    return out;
}

bool isLowStock(double qty)
{
    // Zero and below count as out of stock instead, so a quantity is never both low and out; a
    // negative quantity is both out and negative.
    return qty > 0 && qty <= lowStockLevel;
}

bool isOutOfStock(double qty)
{
    return qty <= 0;
}

bool isNegativeStock(double qty)
{
    return qty < 0;
}

DemoJson page(const DemoJson &all, const DemoCall &c, qint64 defaultSize)
{
    // Sizes and page numbers below 1 are raised to 1, and pages count from 1.
    const qint64 size = std::max<qint64>(1, c.argInt(QStringLiteral("pageSize"), defaultSize));
    const qint64 number = std::max<qint64>(1, c.argInt(QStringLiteral("page"), 1));
    const qint64 count = qint64(all.size());
    DemoJson items = DemoJson::array();
    // With 25 items and pageSize 10, page 3 holds items 20 to 24 and hasMore is false. A page past
    // the end is empty but still reports totalCount.
    for (qint64 i = (number - 1) * size; i < count && i < number * size; ++i)
        items.push_back(all[size_t(i)]);
    return {{"items", items}, {"totalCount", count}, {"hasMore", number * size < count}};
}

bool matches(const QString &haystack, const QString &search)
{
    // A blank or whitespace-only search matches everything; otherwise the trimmed search is tested
    // as a case-insensitive substring.
    return search.trimmed().isEmpty() || haystack.contains(search.trimmed(), Qt::CaseInsensitive);
}

QString text(const DemoJson &v, const char *key)
{
    const auto it = v.find(key);
    // Only string values are read; numbers and missing keys give an empty QString.
    return it != v.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

std::string str(const QString &s)
{
    return s.toStdString();
}

const DemoJson &listAt(const DemoJson &v, const char *key)
{
    // The empty array is static, so the returned reference stays valid after the call for missing
    // or non-array keys.
    static const DemoJson empty = DemoJson::array();
    const auto it = v.find(key);
    return it != v.end() && it->is_array() ? *it : empty;
}

QString bodyText(const DemoCall &c, const char *key)
{
    const auto it = c.body.find(key);
    // Only strings are read, and they are trimmed; anything else reads as empty.
    return it != c.body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()).trimmed() : QString();
}

double bodyNumber(const DemoCall &c, const char *key)
{
    const auto it = c.body.find(key);
    // A missing key and a non-number both read as 0, so they cannot be told apart from a real
    // zero.
    return it != c.body.end() && it->is_number() ? it->get<double>() : 0.0;
}

StubReply unauthorized()
{
    return demoError(401, QStringLiteral("Session expired. Please log in again."));
}

} // namespace demobooks
