/*
 * Builds the fixed server replies and sessions that the report-screen tests give a fake server,
 * plus two counters of how many list rows a user sees whole. Each namespace makes the JSON record
 * of one report's row, with fixed fields and a few parameters. Where a namespace has a list
 * helper, it repeats that record with numbered ids and bill numbers. The row counters read a
 * view's model and geometry: one checks against the viewport alone, the other against every
 * ancestor widget as well. The caller must lay the view out before counting, since both read
 * visualRect as it stands.
 */
#pragma once

#include "core/models/session.h"
#include "fake_pos_server.h"

#include <QAbstractItemView>
#include <QString>
#include <optional>
#include <string>

// Server replies of the report screens' tests, written once: the report tests and the screenful
// measure read the same rows.
namespace reportfixtures {

// A signed-in user of company 1, branch 1.
inline Session books()
{
    // The session is default-constructed, and only the company, branch, user, company name and
    // token are set on it.
    Session s;
    s.companyId = 1;
    s.branchId = 1;
    s.userId = QStringLiteral("7");
    s.companyName = QStringLiteral("Vale Traders");
    s.accessToken = QStringLiteral("token");
    return s;
}

// Rows whose whole height is inside the list's viewport: what a user sees of a list at once.
inline int wholeRowsInSight(const QAbstractItemView *list)
{
    // The viewport's rect is in viewport coordinates, the same as visualRect's, so the two compare
    // without any mapping.
    const QRect viewport = list->viewport()->rect();
    int count = 0;
    // Only column 0 is measured. A row cut by the top or bottom edge is not counted, and an empty
    // model gives 0.
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        if (viewport.contains(list->visualRect(list->model()->index(row, 0))))
            ++count;
    }
    return count;
}

// Rows whose whole height is in sight in the window: inside the list's viewport and inside every
// widget around it, so that a list running on below the bottom of its page counts only what shows.
inline int wholeRowsInWindow(const QAbstractItemView *list)
{
    const QWidget *viewport = list->viewport();
    const QWidget *window = viewport->window();
    // Starts from the viewport's own rectangle in window coordinates. The loop below narrows it by
    // each ancestor, so a scroll area or page that clips the list also clips the count.
    QRect visible(viewport->mapTo(window, QPoint(0, 0)), viewport->size());
    for (const QWidget *w = viewport->parentWidget(); w; w = w->parentWidget())
        visible &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    int count = 0;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        // A row whose visualRect is empty is not counted. The others are moved from viewport to
        // window coordinates, because the visible rectangle is in window coordinates.
        const QRect r = list->visualRect(list->model()->index(row, 0));
        if (!r.isEmpty() && visible.contains(QRect(viewport->mapTo(window, r.topLeft()), r.size())))
            ++count;
    }
    return count;
}

namespace gst {
// One GST report row in which only the id, bill number, invoice amount and voucher type vary. The
// default amount of 1180 is taxable 1000 plus CGST 90 plus SGST 90. Any other amount no longer
// equals that sum.
inline Json invoice(qint64 saleId, const QString &billNo, double amount = 1180.0,
                    const QString &type = QStringLiteral("sale"))
{
    return Json{{"saleId", saleId},
                {"billNo", billNo.toStdString()},
                {"date", "2025-04-05T14:07:09"},
                {"partyName", "Ravi Traders"},
                {"partyGst", "29AAACA1111A1Z5"},
                {"partyAddress", "MG Road"},
                {"voucherType", type.toStdString()},
                {"voucherLabel", "Sale"},
                {"bucketLabel", "B2B"},
                {"quantity", 2.0},
                {"taxable", 1000.0},
                {"cgstAmount", 90.0},
                {"sgstAmount", 90.0},
                {"igstAmount", 0.0},
                {"gstTotal", 180.0},
                {"invoiceAmount", amount}};
}

// Gives count rows numbered first to first+count-1, each with sale id 100+i and bill number S-i at
// the default amount. For example, invoices(2, 5) gives ids 105 and 106 with bills S-5 and S-6. A
// count of 0 or less gives an empty array.
inline Json invoices(int count, int first = 1)
{
    Json items = Json::array();
    for (int i = first; i < first + count; ++i)
        items.push_back(invoice(100 + i, QStringLiteral("S-%1").arg(i)));
    return items;
}
} // namespace gst

namespace sale {
// The amount of 1180 is taxable 1000 plus GST 180. The balance is the unpaid part and is 0 unless
// given.
inline Json voucher(qint64 id, const QString &billNo, const QString &kind = QStringLiteral("sale"), double balance = 0,
                    const QString &party = QStringLiteral("Ravi Traders"))
{
    return Json{{"saleId", id},
                {"billNo", billNo.toStdString()},
                {"date", "2025-04-16T14:07:09"},
                {"customerName", party.toStdString()},
                {"taxable", 1000.0},
                {"gstTotal", 180.0},
                {"amount", 1180.0},
                {"balance", balance},
                {"voucherType", kind.toStdString()}};
}

// Works like gst::invoices, with ids 100+i and bill numbers prefix plus i. Each voucher keeps the
// default kind sale and a zero balance.
inline Json vouchers(int count, const QString &prefix = QStringLiteral("S-"), int first = 1)
{
    Json items = Json::array();
    for (int i = first; i < first + count; ++i)
        items.push_back(voucher(100 + i, prefix + QString::number(i)));
    return items;
}
} // namespace sale

namespace daybook {
// A day-book entry numbered n. Its voucher number is S-n unless voucherNo is non-empty, its party
// is "Party n", and its amount is 100+n, so entry 3 reads 103.
inline Json entry(int n, const std::string &sourceType = "voucher", std::optional<qint64> referenceId = std::nullopt,
                  const std::string &label = "Sale", const std::string &voucherNo = "")
{
    Json j{{"id", n},
           {"sourceType", sourceType},
           {"voucherType", "sale"},
           {"voucherLabel", label},
           {"voucherNo", voucherNo.empty() ? "S-" + std::to_string(n) : voucherNo},
           {"name", "Party " + std::to_string(n)},
           {"narration", ""},
           {"date", "2025-04-05T14:30:00"},
           {"amount", 100.0 + n}};
    // The referenceId key is present only when a reference is given.
    if (referenceId)
        j["referenceId"] = *referenceId;
    return j;
}

// Entries first..last (numbered from 1) of a day book of `total` entries.
inline Json entries(int first, int last)
{
    // Includes both ends. A last below first gives an empty array.
    Json items = Json::array();
    for (int n = first; n <= last; ++n)
        items.push_back(entry(n));
    return items;
}
} // namespace daybook

namespace profit {
// The default profit follows from the other figures: sale 1500 less cost 1200, less bill discount
// 10, less 0.5 gives 289.5, and 289.5 of 1500 is the 19.3 percent. Any other profit no longer
// matches them.
inline Json billRow(double profit = 289.5, const QString &party = QStringLiteral("Ravi \"RK\" Sons, Pune"))
{
    return Json{{"date", "2025-03-05T10:00:00"}, {"billNo", "S-1"},     {"partyName", party.toStdString()},
                {"totalSale", 1500.0},           {"totalCost", 1200.0}, {"itemDiscount", 0.0},
                {"billDiscount", 10.0},          {"lessAmount", 0.5},   {"profitLoss", profit},
                {"profitPercent", 19.3}};
}
} // namespace profit

namespace stock {
// The two values follow current at cost 40 and rate 50, so 10 in stock give 400 and 500. Opening 5
// plus purchases 5 matches current only at the default of 10.
inline Json item(qint64 id, const std::string &name, const std::string &category = "Grocery",
                 const std::string &status = "In Stock", double current = 10)
{
    return Json{{"itemId", id},
                {"itemName", name},
                {"sku", "SKU-" + std::to_string(id)},
                {"barcode", "890100"},
                {"category", category},
                {"unit", "Pcs"},
                {"openingStock", 5.0},
                {"purchaseQty", 5.0},
                {"currentStock", current},
                {"purchaseCost", 40.0},
                {"saleRate", 50.0},
                {"purchaseValue", current * 40},
                {"saleValue", current * 50},
                {"profitMargin", 20.0},
                {"stockStatus", status}};
}
} // namespace stock

namespace products {
// The barcode is the fixed digits with the id appended, so every id has its own barcode.
inline Json item(qint64 id, const std::string &name, const std::string &status = "In Stock", double stock = 12)
{
    return Json{{"id", id},
                {"name", name},
                {"barcode", "89012345" + std::to_string(id)},
                {"unitId", 1},
                {"unit", "Nos"},
                {"groupId", 2},
                {"group", "Grocery"},
                {"hsn", "0902"},
                {"gstRate", 5.0},
                {"saleRate", 120.5},
                {"purchaseRate", 90.0},
                {"openingStock", 0.0},
                {"currentStock", stock},
                {"stockStatus", status},
                {"isActive", true}};
}

// Rows first..first+count-1, named "Item <id>".
inline Json page(qint64 first, int count, qint64 total, bool hasMore)
{
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(item(first + i, "Item " + std::to_string(first + i)));
    // totalCount and hasMore are taken as given rather than derived from count, so one call can
    // stand for a page of a longer list. For example, page(51, 50, 120, true) holds Item 51 to
    // Item 100.
    return Json{{"items", rows}, {"totalCount", total}, {"hasMore", hasMore}};
}
} // namespace products

namespace payments {
// amount and signedAmount are passed separately; neither one is derived from kind.
inline Json reportItem(qint64 id, const char *party, const char *kind, double amount, double signedAmount)
{
    return {{"id", id},           {"date", "2026-03-17T10:15:00"}, {"partyId", 14},
            {"partyName", party}, {"partyType", "customer"},       {"transactionType", kind},
            {"mode", "Cash"},     {"referenceNo", "R-1"},          {"narration", ""},
            {"amount", amount},   {"signedAmount", signedAmount}};
}
} // namespace payments

} // namespace reportfixtures
