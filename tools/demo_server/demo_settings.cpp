// Printer and POS settings per company, and the branch master records.
//
// data["printerSettings"]  {"<companyId>": {the keys the client saves}}
// data["posSettings"]      {"<companyId>": {sale-voucher field keys -> true/false, "auto_fill_cash",
//                           "cash_customer_details", "default_customer_id" (text or null), "default_customer_name"}}
#include "demo_books.h"
#include "demo_sales.h"

#include <algorithm>

namespace {

using namespace demobooks;

// The keys of the extra settings; every other key of the record is a sale-voucher field switch.
bool isExtraKey(const std::string &key)
{
    // The field-switch save sets every other key to false. It also ignores these four keys when
    // they appear in its "fields" list.
    return key == "auto_fill_cash" || key == "cash_customer_details" || key == "default_customer_id"
        || key == "default_customer_name";
}

// The query's companyId is used first, then the body's when the query has none or 0. With neither,
// the key is "0", so such requests share one record. A non-numeric companyId in the body makes
// value() throw, which answer turns into a 400.
std::string companyKey(const DemoCall &c)
{
    qint64 id = c.argInt(QStringLiteral("companyId"), 0);
    if (id == 0 && c.body.is_object())
        id = c.body.value("companyId", qint64(0));
    return std::to_string(id);
}

// Creates the company's record with defaults on first use, whether that use is a read or a save.
// It returns a reference into the store, so the POST handler's writes stay.
DemoJson &printerSettings(DemoJson &d, const std::string &company)
{
    DemoJson &all = d["printerSettings"];
    if (!all.contains(company)) {
        // No printer in the demo: bills go to the PDF print dialog and the preview opens after a sale.
        all[company] = {{"printMode", "pdf"},
                        {"paperSize", "mm80"},
                        {"connectionType", "network"},
                        {"networkIp", ""},
                        {"networkPort", 9100},
                        {"usbPrinterName", ""},
                        {"autoPrint", "previewAfterSale"},
                        {"copies", 1},
                        {"footerText", "Thank You! Visit Again"},
                        {"template", "detailedGst"},
                        {"invoiceFormat", "auto"},
                        {"showShopDetails", true},
                        {"showGstDetails", true}};
    }
    return all[company];
}

// Like printerSettings, this creates the record on first use. Its default customer id is stored as
// text, the form a later save also keeps.
DemoJson &posSettings(DemoJson &d, const std::string &company)
{
    DemoJson &all = d["posSettings"];
    if (!all.contains(company)) {
        all[company] = {{"date", true},
                        {"reference", true},
                        {"pricelist", false},
                        {"voucher", false},
                        {"discount", true},
                        {"auto_fill_cash", true},
                        {"cash_customer_details", true},
                        {"default_customer_id", "3"},
                        {"default_customer_name", "Walk-in Customer"}};
    }
    return all[company];
}

// Returns empty text when no ledger has that id.
std::string ledgerName(const DemoJson &d, qint64 id)
{
    const DemoJson *p = ledger(d, id);
    return p ? p->value("name", std::string()) : std::string();
}

// A missing key or a value that is not a string gives the fallback, so a number sent for a text
// field reads as the fallback.
std::string str(const DemoJson &v, const char *key, const char *fallback = "")
{
    const auto it = v.find(key);
    return it != v.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

// Any number is accepted; get<qint64> truncates a fractional value (3.9 gives 3). Any other type
// gives the fallback.
qint64 whole(const DemoJson &v, const char *key, qint64 fallback = 0)
{
    const auto it = v.find(key);
    return it != v.end() && it->is_number() ? it->get<qint64>() : fallback;
}

// The stored branch in the shape of the client's branch record.
DemoJson branchRecord(const DemoJson &d, const DemoJson &b)
{
    // companyId comes from data["company"], or 1 when that record has no id.
    DemoJson out{{"id", whole(b, "id")},
                 {"companyId", d["company"].value("id", qint64(1))},
                 {"branchName", str(b, "name")},
                 {"mobileNo", str(b, "mobile")}};
    for (const char *k :
         {"billHeading1", "billHeading2", "billHeading3", "billHeading4", "billHeading5", "upiId", "upiName"})
        out[k] = str(b, k);
    for (const char *kind : {"sale", "order", "return", "purchase", "debitNote"}) {
        const std::string k(kind);
        out[k + "NumberPre"] = str(b, (k + "NumberPre").c_str());
        // Kept in step with saveBranch: debit-note numbering falls back to 1 and every other kind
        // to 0.
        out[k + "NumberShow"] = whole(b, (k + "NumberShow").c_str(), k == "debitNote" ? 1 : 0);
        out[k + "NumberPost"] = str(b, (k + "NumberPost").c_str());
    }
    // The same fallbacks sign-in uses for the session's texts.
    out["saleOrderHeading"] = str(b, "saleOrderHeading", "Sale Order");
    out["pageHeading"] = str(b, "pageHeading", "Tax Invoice");
    out["pageFooter"] = str(b, "pageFooter", "Thank you for shopping with us");
    out["pageFooter2"] = str(b, "pageFooter2");
    // bankId is reported only when it is an integer. Otherwise it is null and bankName stays
    // empty.
    const auto bank = b.find("bankId");
    const bool hasBank = bank != b.end() && bank->is_number_integer();
    out["bankId"] = hasBank ? DemoJson(bank->get<qint64>()) : DemoJson(nullptr);
    std::string bankName;
    if (hasBank) {
        // The name comes from bankAccounts by id. If several accounts share the id, the last one
        // wins.
        for (const auto &a : d.value("bankAccounts", DemoJson::array())) {
            if (a.value("id", qint64(0)) == bank->get<qint64>())
                bankName = a.value("name", std::string());
        }
    }
    out["bankName"] = bankName;
    out["voucherColor"] = str(b, "voucherColor", "#000000");
    return out;
}

// Serves both create (POST, no :id) and update (PUT /:id). The two are told apart only by whether
// the route put an "id" parameter into the call.
StubReply saveBranch(DemoCall &c, DemoStore &st)
{
    if (!demoAuthorized(c.request))
        return unauthorized();
    DemoJson &d = st.data;
    // Run first so an unprepared store gets its second branch and every branch its numbering
    // before the new id is worked out.
    demosales::ensureBranches(d);
    const DemoJson &in = c.body;
    // Both validations return before anything is changed, so a rejected save leaves the branches
    // as they were.
    if (!in.is_object())
        return demoError(400, QStringLiteral("Branch details are missing"));
    const QString name = QString::fromStdString(str(in, "branchName")).trimmed();
    if (name.isEmpty())
        return demoError(400, QStringLiteral("Branch name is required"));

    DemoJson *b = nullptr;
    if (c.params.contains(QStringLiteral("id"))) {
        b = demosales::branch(d, c.paramInt(QStringLiteral("id")));
        if (!b)
            return demoError(404, QStringLiteral("Branch not found"));
    } else {
        // The new id is one more than the largest existing id, or 1 when the list is empty. For
        // example, branches 1 and 2 give 3.
        qint64 next = 1;
        for (const auto &x : d["branches"])
            next = std::max(next, x.value("id", qint64(0)) + 1);
        d["branches"].push_back({{"id", next}});
        b = &d["branches"].back();
        // The id is looked up again after the call, so b does not depend on an element address
        // taken before the branch list was changed.
        demosales::ensureBranches(d); // the new branch takes the usual keys first
        b = demosales::branch(d, next);
    }
    (*b)["name"] = name.toStdString();
    (*b)["mobile"] = str(in, "mobileNo");
    // Every listed key is overwritten from the body. A key the body leaves out becomes "" rather
    // than keeping its old value.
    for (const char *k : {"billHeading1", "billHeading2", "billHeading3", "billHeading4", "billHeading5", "upiId",
                          "upiName", "saleOrderHeading", "pageHeading", "pageFooter", "pageFooter2"})
        (*b)[k] = str(in, k);
    // The same applies to numbering: a missing Show becomes 0 (1 for debit notes), and a negative
    // one is raised to 0.
    for (const char *kind : {"sale", "order", "return", "purchase", "debitNote"}) {
        const std::string k(kind);
        (*b)[k + "NumberPre"] = str(in, (k + "NumberPre").c_str());
        (*b)[k + "NumberShow"] = std::max<qint64>(0, whole(in, (k + "NumberShow").c_str(), k == "debitNote" ? 1 : 0));
        (*b)[k + "NumberPost"] = str(in, (k + "NumberPost").c_str());
    }
    // Only an integer bankId is stored. Anything else, including a missing one, clears the bank
    // link to null.
    const auto bank = in.find("bankId");
    (*b)["bankId"] = bank != in.end() && bank->is_number_integer() ? *bank : DemoJson(nullptr);
    // A missing or empty colour falls back to #000000.
    const QString colour = QString::fromStdString(str(in, "voucherColor", "#000000"));
    (*b)["voucherColor"] = colour.isEmpty() ? std::string("#000000") : colour.toStdString();
    return demoJson(branchRecord(d, *b));
}

} // namespace

namespace demosales {

// Prepares the branch list. The branchesReady flag makes the second-branch step run once, and it
// adds branch 2 only if exactly one branch exists at that moment. The numbering defaults run on
// every call.
void ensureBranches(DemoJson &d)
{
    if (!d["branches"].is_array())
        d["branches"] = DemoJson::array();
    if (!d.value("branchesReady", false)) {
        d["branchesReady"] = true;
        if (d["branches"].size() == 1) {
            d["branches"].push_back({{"id", 2},
                                     {"name", "North Branch"},
                                     {"mobile", "9876500002"},
                                     {"billHeading1", "Vale Traders - North"},
                                     {"billHeading2", "45 Hebbal Main Road, Bengaluru"},
                                     {"billHeading3", "Ph: 98765 00002"},
                                     {"billHeading4", ""},
                                     {"billHeading5", ""}});
        }
    }
    // The first branch's numbers follow on from the seeded vouchers (S-5, P-2, SR-1, DN-1).
    for (auto &b : d["branches"]) {
        // A branch that has saleNumberPre is skipped as a whole, even if other keys are missing.
        if (b.contains("saleNumberPre"))
            continue;
        // Branch id 1 gets the main branch's prefixes and the counters that follow its seeded
        // vouchers. Every other branch starts its counters at 1 with N- prefixes.
        const bool main = b.value("id", qint64(0)) == 1;
        const DemoJson defaults{{"upiId", main ? "valetraders@okhdfc" : ""},
                                {"upiName", main ? "Vale Traders" : ""},
                                {"saleNumberPre", main ? "S-" : "N-S-"},
                                {"saleNumberShow", main ? 6 : 1},
                                {"saleNumberPost", ""},
                                {"orderNumberPre", "SO-"},
                                {"orderNumberShow", 1},
                                {"orderNumberPost", ""},
                                {"returnNumberPre", main ? "SR-" : "N-SR-"},
                                {"returnNumberShow", main ? 2 : 1},
                                {"returnNumberPost", ""},
                                {"purchaseNumberPre", main ? "P-" : "N-P-"},
                                {"purchaseNumberShow", main ? 3 : 1},
                                {"purchaseNumberPost", ""},
                                {"debitNoteNumberPre", main ? "DN-" : "N-DN-"},
                                {"debitNoteNumberShow", main ? 2 : 1},
                                {"debitNoteNumberPost", ""},
                                {"bankId", main ? DemoJson(1) : DemoJson(nullptr)},
                                {"voucherColor", main ? "#1E3A8A" : "#000000"}};
        // Only missing keys are filled, so values a user has saved are never replaced.
        for (const auto &[k, v] : defaults.items()) {
            if (!b.contains(k))
                b[k] = v;
        }
    }
}

// A linear search by id that returns nullptr when there is no match. The pointer is into data and
// stays valid only until the branch array changes size.
DemoJson *branch(DemoJson &d, qint64 id)
{
    for (auto &b : d["branches"]) {
        if (b.value("id", qint64(0)) == id)
            return &b;
    }
    return nullptr;
}

// Hands out the next free number for a voucher kind. An unknown branch falls back to branch 1.
// With no branch 1 either, the result is "S-" plus the voucher counter, or 1000 if there is none.
std::string takeBillNumber(DemoJson &d, qint64 branchId, const std::string &voucherType)
{
    ensureBranches(d);
    DemoJson *b = branch(d, branchId);
    if (!b)
        b = branch(d, 1);
    if (!b)
        return "S-" + std::to_string(d.value("counters", DemoJson::object()).value("voucher", 1000));
    // Any other type, including an unknown or empty one, numbers as a sale.
    const std::string kind = voucherType == "purchase" ? "purchase"
        : voucherType == "salereturn"                  ? "return"
        : voucherType == "purchasereturn"              ? "debitNote"
                                                       : "sale";
    // The conditional yields a value, so vouchers is a copy of the stored list, or an empty array
    // when there is none.
    const DemoJson &vouchers = d.contains("bookVouchers") ? d["bookVouchers"] : DemoJson::array();
    for (;;) {
        // A Show below 1 or a missing Show is treated as 1. The counter is moved past each number
        // it tries, used or not. For example, with Show 4 and S-4 and S-5 already stored, this
        // tries S-4 and S-5, returns S-6 and leaves Show at 7.
        const qint64 show = std::max<qint64>(1, whole(*b, (kind + "NumberShow").c_str(), 1));
        const std::string no =
            str(*b, (kind + "NumberPre").c_str()) + std::to_string(show) + str(*b, (kind + "NumberPost").c_str());
        (*b)[kind + "NumberShow"] = show + 1;
        // A number already on a stored voucher (seeded, or the numbering was set back) is skipped.
        const bool taken = std::any_of(vouchers.begin(), vouchers.end(),
                                       [&](const DemoJson &v) { return v.value("no", std::string()) == no; });
        if (!taken)
            return no;
    }
}

} // namespace demosales

namespace {

DemoRoutes reg([](DemoServer &s) {
    // Reading the settings also creates the default record when the company has none.
    s.route("GET", "/api/pos/printer-settings", [](DemoCall &c, DemoStore &st) {
        if (!demoAuthorized(c.request))
            return unauthorized();
        return demoJson(printerSettings(st.data, companyKey(c)));
    });
    s.route("POST", "/api/pos/printer-settings", [](DemoCall &c, DemoStore &st) {
        if (!demoAuthorized(c.request))
            return unauthorized();
        if (!c.body.is_object())
            return demoError(400, QStringLiteral("Printer settings are missing"));
        DemoJson &stored = printerSettings(st.data, companyKey(c));
        // Each sent key replaces or adds its value, and keys not sent keep theirs. companyId only
        // picks the record and is not stored.
        for (const auto &[k, v] : c.body.items()) {
            if (k != "companyId")
                stored[k] = v;
        }
        return demoJson({{"message", "Printer settings saved"}});
    });

    s.route("GET", "/api/pos/pos-settings", [](DemoCall &c, DemoStore &st) {
        if (!demoAuthorized(c.request))
            return unauthorized();
        return demoJson(posSettings(st.data, companyKey(c)));
    });
    // One resource takes both saves: with "values" it is the extra settings, else the field switches.
    s.route("POST", "/api/pos/pos-settings", [](DemoCall &c, DemoStore &st) {
        if (!demoAuthorized(c.request))
            return unauthorized();
        // A body whose "fields" is missing or not a list is rejected before anything is changed.
        if (!c.body.is_object() || !c.body.value("fields", DemoJson()).is_array())
            return demoError(400, QStringLiteral("\"fields\" must be a list"));
        DemoJson &stored = posSettings(st.data, companyKey(c));
        const DemoJson &fields = c.body["fields"];
        const auto listed = [&fields](const std::string &key) {
            // Compares whole json values, so only string elements can match a key.
            return std::find(fields.begin(), fields.end(), DemoJson(key)) != fields.end();
        };
        // The extra-settings save. A switch is on only when its key is listed, and any field
        // switches are left as they are.
        if (c.body.contains("values")) {
            stored["auto_fill_cash"] = listed("auto_fill_cash");
            stored["cash_customer_details"] = listed("cash_customer_details");
            const DemoJson id = c.body["values"].value("default_customer_id", DemoJson());
            // An empty or non-text id is stored as null. default_customer_name follows it: it is
            // null when the id is not text, otherwise the ledger name for that number, which is
            // empty when no ledger matches.
            stored["default_customer_id"] = id.is_string() && !id.get<std::string>().empty() ? id : DemoJson(nullptr);
            stored["default_customer_name"] = id.is_string()
                ? DemoJson(ledgerName(st.data, QString::fromStdString(id.get<std::string>()).toLongLong()))
                : DemoJson(nullptr);
        } else {
            // The field-switch save. All switches are turned off, then each listed name is turned
            // on. For example, fields ["date","discount"] leaves date and discount on, turns
            // reference, pricelist and voucher off, and keeps the four extra keys.
            for (auto &[k, v] : stored.items()) {
                if (!isExtraKey(k))
                    v = false;
            }
            for (const auto &f : fields) {
                // A listed name that is not yet a key is added as true.
                if (f.is_string() && !isExtraKey(f.get<std::string>()))
                    stored[f.get<std::string>()] = true;
            }
        }
        return demoJson({{"message", "POS settings saved"}});
    });

    s.route("GET", "/api/pos/branches", [](DemoCall &c, DemoStore &st) {
        if (!demoAuthorized(c.request))
            return unauthorized();
        // Run first so the list is filled and numbered even before any branch has been saved.
        demosales::ensureBranches(st.data);
        DemoJson out = DemoJson::array();
        for (const auto &b : st.data["branches"])
            out.push_back(branchRecord(st.data, b));
        return demoJson(out);
    });
    // POST has no :id and so creates a branch; PUT carries :id and updates that branch.
    s.route("POST", "/api/pos/branches", saveBranch);
    s.route("PUT", "/api/pos/branches/:id", saveBranch);
});

} // namespace
