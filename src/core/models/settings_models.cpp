/*
 * Converts one branch master record between the server's JSON and BranchSettings. fromJson reads
 * every key into a default-built record, toSaveJson writes the body of a save, and forNewBranch
 * starts a blank record for a company. Reader and writer use the same key names, except that "id"
 * and "bankName" are read but never written, so a save cannot change either of them.
 */
#include "core/models/settings_models.h"

// Only companyId is set. The id stays 0, which marks a record not stored yet, and every other
// field keeps its declared default, such as debitNoteNumberShow 1 and a black voucher colour.
BranchSettings BranchSettings::forNewBranch(qint64 companyId)
{
    BranchSettings b;
    b.companyId = companyId;
    return b;
}

BranchSettings BranchSettings::fromJson(const Json &json)
{
    // Each key goes through the reader's typed getter, so a value of the wrong JSON kind fails the
    // whole read rather than leaving one field unset.
    JsonReader in(json);
    BranchSettings r;
    r.id = in.whole("id");
    r.companyId = in.whole("companyId");
    r.branchName = in.text("branchName");
    r.mobileNo = in.text("mobileNo");
    r.billHeading1 = in.text("billHeading1");
    r.billHeading2 = in.text("billHeading2");
    r.billHeading3 = in.text("billHeading3");
    r.billHeading4 = in.text("billHeading4");
    r.billHeading5 = in.text("billHeading5");
    r.upiId = in.text("upiId");
    r.upiName = in.text("upiName");
    r.saleNumberPre = in.text("saleNumberPre");
    r.saleNumberShow = in.whole("saleNumberShow");
    r.saleNumberPost = in.text("saleNumberPost");
    r.orderNumberPre = in.text("orderNumberPre");
    r.orderNumberShow = in.whole("orderNumberShow");
    r.orderNumberPost = in.text("orderNumberPost");
    r.returnNumberPre = in.text("returnNumberPre");
    r.returnNumberShow = in.whole("returnNumberShow");
    r.returnNumberPost = in.text("returnNumberPost");
    r.purchaseNumberPre = in.text("purchaseNumberPre");
    r.purchaseNumberShow = in.whole("purchaseNumberShow");
    r.purchaseNumberPost = in.text("purchaseNumberPost");
    r.debitNoteNumberPre = in.text("debitNoteNumberPre");
    // Checked with has first, so a reply without the key keeps debit notes starting at 1, the same
    // as the member default, instead of taking the plain whole-number read that the other
    // numbering kinds use.
    r.debitNoteNumberShow = in.has("debitNoteNumberShow") ? in.whole("debitNoteNumberShow") : 1;
    r.debitNoteNumberPost = in.text("debitNoteNumberPost");
    r.saleOrderHeading = in.text("saleOrderHeading");
    r.pageHeading = in.text("pageHeading");
    r.pageFooter = in.text("pageFooter");
    r.pageFooter2 = in.text("pageFooter2");
    // Read as optional so a branch with no bank stays distinct from any bank id.
    r.bankId = in.optionalWhole("bankId");
    r.bankName = in.text("bankName");
    // The fallback is the same colour name as the member default, so a reply without this key
    // reads the same as a fresh record.
    r.voucherColor = in.text("voucherColor", QColor(Qt::black).name());
    return r;
}

Json BranchSettings::toSaveJson() const
{
    using jsonwrite::text;
    Json out = Json::object();
    // companyId is written as a bare number. The other plain text fields go through
    // jsonwrite::text, which is the writer counterpart of the reader's text getter.
    out["companyId"] = companyId;
    out["branchName"] = text(branchName);
    out["mobileNo"] = text(mobileNo);
    out["billHeading1"] = text(billHeading1);
    out["billHeading2"] = text(billHeading2);
    out["billHeading3"] = text(billHeading3);
    out["billHeading4"] = text(billHeading4);
    out["billHeading5"] = text(billHeading5);
    out["upiId"] = text(upiId);
    out["upiName"] = text(upiName);
    out["saleNumberPre"] = text(saleNumberPre);
    out["saleNumberShow"] = saleNumberShow;
    out["saleNumberPost"] = text(saleNumberPost);
    out["orderNumberPre"] = text(orderNumberPre);
    out["orderNumberShow"] = orderNumberShow;
    out["orderNumberPost"] = text(orderNumberPost);
    out["returnNumberPre"] = text(returnNumberPre);
    out["returnNumberShow"] = returnNumberShow;
    out["returnNumberPost"] = text(returnNumberPost);
    out["purchaseNumberPre"] = text(purchaseNumberPre);
    out["purchaseNumberShow"] = purchaseNumberShow;
    out["purchaseNumberPost"] = text(purchaseNumberPost);
    out["debitNoteNumberPre"] = text(debitNoteNumberPre);
    out["debitNoteNumberShow"] = debitNoteNumberShow;
    out["debitNoteNumberPost"] = text(debitNoteNumberPost);
    out["saleOrderHeading"] = text(saleOrderHeading);
    out["pageHeading"] = text(pageHeading);
    out["pageFooter"] = text(pageFooter);
    out["pageFooter2"] = text(pageFooter2);
    // Written through optionalWhole, so an unset bankId is written by the same rule the reader's
    // optionalWhole reads back.
    out["bankId"] = jsonwrite::optionalWhole(bankId);
    out["voucherColor"] = text(voucherColor);
    return out;
}
