/*
 * Turns server JSON replies into ledger records: parties, pages of parties, groups, plain
 * statement lines and party statements with their rows. Each fromJson wraps the object in a
 * JsonReader, starts from a default-built struct and reads the kept keys into it one by one. Page
 * replies build their elements through the element type's own fromJson by way of list<T>. Keys the
 * structs have no field for are still read, and the results are dropped.
 */
#include "core/models/ledger_models.h"

// Keys read only to be dropped still go through their convention, so a value of the wrong kind
// fails the reading like a kept field would.

LedgerParty LedgerParty::fromJson(const Json &json)
{
    const JsonReader in(json);
    LedgerParty r;
    r.id = in.whole("id");
    r.name = in.text("name");
    r.type = in.text("type");
    r.groupId = in.whole("groupId");
    r.groupName = in.text("groupName");
    r.mobile = in.text("mobile");
    r.address = in.text("address");
    r.gst = in.text("gst");
    r.pan = in.text("pan");
    r.pincode = in.text("pincode");
    r.location = in.text("location");
    // When optionalWhole gives none, defaultStateId takes its place. That is the same value the
    // field starts with, so a ledger with no stored state does not read as state 0.
    r.stateId = in.optionalWhole("stateId").value_or(defaultStateId);
    r.openingBalance = in.number("openingBalance");
    r.currentBalance = in.number("currentBalance");
    r.billByBill = in.flag("billByBill");
    // Left as none when optionalWhole gives none, so "no linked party" stays distinct from a link
    // to party id 0.
    r.linkedReferencePartyId = in.optionalWhole("linkedReferencePartyId");
    return r;
}

LedgerListResponse LedgerListResponse::fromJson(const Json &json)
{
    const JsonReader in(json);
    LedgerListResponse r;
    // Each element goes through LedgerParty::fromJson, so the stateId fallback applies to every
    // listed party.
    r.items = in.list<LedgerParty>("items");
    r.totalCount = in.whole("totalCount");
    r.hasMore = in.flag("hasMore");
    return r;
}

LedgerGroup LedgerGroup::fromJson(const Json &json)
{
    const JsonReader in(json);
    LedgerGroup r;
    r.id = in.whole("id");
    r.name = in.text("name");
    // The group's type is read only to check its kind; LedgerGroup has no field for it.
    in.text("type");
    return r;
}

LedgerStatementItem LedgerStatementItem::fromJson(const Json &json)
{
    const JsonReader in(json);
    LedgerStatementItem r;
    r.date = in.date("date");
    r.type = in.text("type");
    r.voucherNo = in.text("voucherNo");
    r.debit = in.number("debit");
    r.credit = in.number("credit");
    r.balance = in.number("balance");
    r.narration = in.text("narration");
    // referenceId is checked as a whole number and dropped; plain statement lines keep no link to
    // their voucher.
    in.whole("referenceId");
    return r;
}

bool PartyStatementRow::isPayment() const
{
    // The comparison is exact, so a row marked "Payment" or "PAYMENT" is not a payment here.
    return rowType == QLatin1String("payment");
}

PartyStatementRow PartyStatementRow::fromJson(const Json &json)
{
    const JsonReader in(json);
    PartyStatementRow r;
    r.id = in.whole("id");
    r.date = in.date("date");
    r.rowType = in.text("rowType");
    r.voucherNo = in.text("voucherNo");
    r.title = in.text("title");
    r.subtitle = in.text("subtitle");
    r.narration = in.text("narration");
    r.debit = in.number("debit");
    r.credit = in.number("credit");
    r.amount = in.number("amount");
    r.balance = in.number("balance");
    r.dueAmount = in.number("dueAmount");
    r.referenceId = in.whole("referenceId");
    r.referenceNo = in.text("referenceNo");
    r.mode = in.text("mode");
    r.bankName = in.text("bankName");
    // voucherType is checked and dropped; isPayment tells rows apart by rowType instead.
    in.text("voucherType");
    return r;
}

PartyStatementResponse PartyStatementResponse::fromJson(const Json &json)
{
    const JsonReader in(json);
    PartyStatementResponse r;
    r.partyName = in.text("partyName");
    r.partyType = in.text("partyType");
    r.groupName = in.text("groupName");
    r.mobile = in.text("mobile");
    r.address = in.text("address");
    r.openingBalance = in.number("openingBalance");
    r.totalBills = in.number("totalBills");
    r.totalPayments = in.number("totalPayments");
    r.closingBalance = in.number("closingBalance");
    r.items = in.list<PartyStatementRow>("items");
    r.totalCount = in.whole("totalCount");
    r.hasMore = in.flag("hasMore");
    // These keys repeat the party and the filters the page was asked for. They are read for their
    // kind and dropped, so only the party's texts, the totals, the rows and the paging state are
    // kept.
    in.whole("partyId");
    in.whole("groupId");
    in.text("gst");
    in.text("pan");
    in.text("location");
    // from and to go through optionalDate, so either may be absent without failing the reply.
    in.optionalDate("from");
    in.optionalDate("to");
    in.text("tab");
    in.text("search");
    in.number("openBillDue");
    return r;
}
