// A busy day at the counter, so the sale report always has something to page through: two dozen
// cash sales dated today (the default period, this month up to today, holds them whatever the
// date), and one unpaid credit sale today to a party in another state whose name holds a comma
// and a double quote (IGST, "Voucher Due", and the quoting of CSV exports).
#include "demo_books.h"
#include "demo_server.h"

#include <QDate>
#include <QTime>
#include <QTimer>

namespace {

using namespace demobooks;

constexpr qint64 kQuotedParty = 7;

DemoJson line(qint64 productId, const char *name, const char *hsn, const char *unit, double qty, double rate,
              double gstRate, double cost)
{
    return {{"productId", productId}, {"name", name},       {"hsn", hsn},  {"unit", unit}, {"qty", qty},
            {"rate", rate},           {"gstRate", gstRate}, {"cost", cost}};
}

// A bill as the billing screen makes it: its total rounded to the rupee (a bag of rice at 892.50
// is billed at 893).
DemoJson bill(qint64 id, const std::string &no, const std::string &date, qint64 partyId, DemoJson lines)
{
    DemoJson v{{"id", id},        {"type", "sale"},     {"voucherType", "sale"}, {"no", no},
               {"date", date},    {"partyId", partyId}, {"branchId", 1},         {"userName", "Demo Owner"},
               {"narration", ""}, {"discount", 0.0},    {"roundOff", 0.0},       {"lines", std::move(lines)}};
    roundAsBilled(v);
    return v;
}

void seedToday(DemoStore &st)
{
    DemoJson &d = st.data;
    if (d.value("todaySeeded", false))
        return;
    d["todaySeeded"] = true;
    if (!d["ledgers"].is_array())
        d["ledgers"] = DemoJson::array();
    if (!d["bookVouchers"].is_array())
        d["bookVouchers"] = DemoJson::array();

    d["ledgers"].push_back({{"id", kQuotedParty},
                            {"name", "Patel Traders, \"Wholesale\" Dept"},
                            {"type", "Customer"},
                            {"groupId", 2},
                            {"mobile", "9825098250"},
                            {"address", "21 Relief Road, Ahmedabad"},
                            {"gst", "24AAGCP5555E1Z2"},
                            {"pan", ""},
                            {"pincode", "380001"},
                            {"location", "Ahmedabad"},
                            {"stateId", 12},
                            {"openingBalance", 0.0},
                            {"billByBill", true},
                            {"linkedReferencePartyId", nullptr}});

    // Counter sales from 09:00, one every twenty minutes, each paid in cash at the counter.
    const QList<DemoJson> baskets{
        DemoJson::array({line(9, "Wireless Mouse", "8471", "Nos", 1, 750.0, 18.0, 600.0)}),
        DemoJson::array({line(10, "USB Keyboard", "8471", "Nos", 1, 1200.0, 18.0, 950.0)}),
        DemoJson::array({line(11, "Basmati Rice 25 kg", "1006", "Bag", 1, 850.0, 5.0, 880.0)}),
        DemoJson::array({line(9, "Wireless Mouse", "8471", "Nos", 2, 750.0, 18.0, 600.0),
                         line(10, "USB Keyboard", "8471", "Nos", 1, 1200.0, 18.0, 950.0)}),
    };
    for (int i = 0; i < 24; ++i) {
        const qint64 id = 60 + i;
        DemoJson v = bill(id, "CS-" + std::to_string(i + 1), demoTodayAt(QTime(9, 0).addSecs(i * 20 * 60)), 3,
                          baskets[i % baskets.size()]);
        const double amount = total(v);
        v["mode"] = "Cash";
        v["payments"] =
            DemoJson::array({{{"mode", "Cash"}, {"amount", amount}, {"bankName", ""}, {"bankId", nullptr}}});
        d["bookVouchers"].push_back(v);
        // The cash itself, as the saves of the billing screen record it.
        const qint64 receiptId = st.nextId("voucher");
        d["bookVouchers"].push_back({{"id", receiptId},
                                     {"type", "receipt"},
                                     {"no", "R-" + std::to_string(receiptId)},
                                     {"date", v["date"]},
                                     {"partyId", 3},
                                     {"amount", amount},
                                     {"mode", "Cash"},
                                     {"bank", ""},
                                     {"forVoucherId", id}});
    }

    // Out of state and on credit: IGST on every line and the whole bill still due.
    DemoJson credit = bill(90, "S-90", demoTodayAt(QTime(17, 15)), kQuotedParty,
                           DemoJson::array({line(10, "USB Keyboard", "8471", "Nos", 5, 1150.0, 18.0, 950.0),
                                            line(11, "Basmati Rice 25 kg", "1006", "Bag", 4, 860.0, 5.0, 880.0)}));
    credit["mode"] = "Credit";
    credit["payments"] = DemoJson::array();
    d["bookVouchers"].push_back(credit);
}

DemoRoutes reg([](DemoServer &s) {
    // After every area has seeded its own keys (parties, products, the older vouchers, which the
    // areas add from timers of their own), so today's vouchers come last, as the newest.
    QTimer::singleShot(0, [store = &s.store()] { QTimer::singleShot(0, [store] { seedToday(*store); }); });
});

} // namespace
