/*
 * Turns the dues replies into their records and derives each party's status from the server's
 * totalDue. Each fromJson opens one JsonReader on its object and reads the keys one after another,
 * so the reader's search, which resumes after its last hit, finds most keys at once. A missing or
 * null key reads as 0, "", false or none, a value of the wrong type throws TypeError, and lists go
 * through JsonReader::list, which calls the item type's fromJson on every element.
 */
#include "core/models/due_models.h"

#include "core/base/money.h"
namespace {

// A number that may be absent: missing or null gives none rather than 0.
std::optional<double> optionalNumber(const JsonReader &in, const char *key)
{
    // has() goes through value(), so a key that is present but null counts as absent here too;
    // only a real number reaches number(), which still throws for a non-number or a figure beyond
    // Money.
    if (!in.has(key))
        return std::nullopt;
    return in.number(key);
}

} // namespace

// statusLabel and isClear both go through this sign, so a label and the clear test never disagree
// about a party.
int DueSummaryItem::statusSign() const
{
    // To the paisa, half a paisa either way still counting as settled.
    return Money::signOf(totalDue, Money::Rounding::HalfTowardZero);
}

QString DueSummaryItem::statusLabel() const
{
    const int sign = statusSign();
    // Case-exact "Creditor": any other party type, empty included, reads as a customer. A totalDue
    // of 120.50 gives "Payable" for a creditor and "Due" otherwise; -30 gives "Advance"; 0.004
    // gives "Clear".
    if (sign > 0)
        return partyType == QLatin1String("Creditor") ? QStringLiteral("Payable") : QStringLiteral("Due");
    if (sign < 0)
        return QStringLiteral("Advance");
    return QStringLiteral("Clear");
}

bool DueSummaryItem::isClear() const
{
    return statusSign() == 0;
}

DueSummaryItem DueSummaryItem::fromJson(const Json &json)
{
    const JsonReader in(json);
    DueSummaryItem r;
    r.partyId = in.whole("partyId");
    r.partyName = in.text("partyName");
    r.partyType = in.text("partyType");
    r.groupName = in.text("groupName");
    r.mobile = in.text("mobile");
    r.address = in.text("address");
    r.gst = in.text("gst");
    r.openingBalance = in.number("openingBalance");
    r.periodBillAmount = in.number("periodBillAmount");
    r.periodPaidAmount = in.number("periodPaidAmount");
    r.currentBalance = in.number("currentBalance");
    // The one figure the status is derived from; like every number() here, a figure beyond Money
    // throws FormatError and fails the whole reply.
    r.totalDue = in.number("totalDue");
    r.advanceAmount = in.number("advanceAmount");
    r.voucherCount = in.whole("voucherCount");
    r.paymentCount = in.whole("paymentCount");
    r.openVoucherCount = in.whole("openVoucherCount");
    r.openBillDue = in.number("openBillDue");
    // optionalDate gives none for a missing or null key, an empty text or a text that is not a
    // readable date.
    r.lastVoucherDate = in.optionalDate("lastVoucherDate");
    r.lastPaymentDate = in.optionalDate("lastPaymentDate");
    // Read as an optional so that a party that has never paid stays apart from one whose last
    // payment was 0.
    r.lastPaymentAmount = optionalNumber(in, "lastPaymentAmount");
    r.reminderDate = in.optionalDate("reminderDate");
    return r;
}

DueSummaryResponse DueSummaryResponse::fromJson(const Json &json)
{
    const JsonReader in(json);
    DueSummaryResponse r;
    r.items = in.list<DueSummaryItem>("items");
    r.totalCount = in.whole("totalCount");
    r.hasMore = in.flag("hasMore");
    r.totalDue = in.number("totalDue");
    r.totalAdvance = in.number("totalAdvance");
    r.openVoucherCount = in.whole("openVoucherCount");
    r.openBillDue = in.number("openBillDue");
    return r;
}

bool DueVoucherItem::isPayment() const
{
    return rowType == QLatin1String("Payment");
}

bool DueVoucherItem::isOpening() const
{
    return rowType == QLatin1String("Opening");
}

DueVoucherItem DueVoucherItem::fromJson(const Json &json)
{
    const JsonReader in(json);
    DueVoucherItem r;
    // date() never leaves the field invalid: a missing, empty or unreadable date becomes the
    // current time.
    r.date = in.date("date");
    r.rowType = in.text("rowType");
    r.voucherNo = in.text("voucherNo");
    r.label = in.text("label");
    r.debit = in.number("debit");
    r.credit = in.number("credit");
    r.balance = in.number("balance");
    // whole() also takes a real, truncated toward zero, so 12.9 days reads as 12.
    r.dueDays = in.whole("dueDays");
    r.narration = in.text("narration");
    r.mode = in.text("mode");
    r.bankName = in.text("bankName");
    return r;
}

DueVoucherResponse DueVoucherResponse::fromJson(const Json &json)
{
    const JsonReader in(json);
    DueVoucherResponse r;
    r.partyName = in.text("partyName");
    r.groupName = in.text("groupName");
    r.mobile = in.text("mobile");
    r.address = in.text("address");
    r.gst = in.text("gst");
    // Both period ends fall back to the current time when the reply leaves them out.
    r.from = in.date("from");
    r.to = in.date("to");
    r.openingBalance = in.number("openingBalance");
    r.totalDebit = in.number("totalDebit");
    r.totalCredit = in.number("totalCredit");
    r.closingBalance = in.number("closingBalance");
    r.items = in.list<DueVoucherItem>("items");
    r.totalCount = in.whole("totalCount");
    r.hasMore = in.flag("hasMore");
    return r;
}
