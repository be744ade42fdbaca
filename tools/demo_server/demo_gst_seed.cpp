// A sale whose lines exercise the GST and profit reports: a line whose product has no HSN code,
// rice sold nil-rated where the other bills charge it 5 % (one HSN code at two rates), and a bill
// discount that comes off the bill's profit.
#include "demo_books.h"
#include "demo_server.h"

#include <QDate>
#include <QTimer>

namespace {

DemoJson line(qint64 productId, const char *name, const char *hsn, double qty, double rate, double gstRate, double cost)
{
    return {{"productId", productId}, {"name", name},       {"hsn", hsn},  {"qty", qty},
            {"rate", rate},           {"gstRate", gstRate}, {"cost", cost}};
}

void seedGstSale(DemoStore &st)
{
    DemoJson &d = st.data;
    if (d.value("gstSaleSeeded", false))
        return;
    d["gstSaleSeeded"] = true;
    if (!d["bookVouchers"].is_array())
        d["bookVouchers"] = DemoJson::array();
    const std::string date = demoDaysAgo(2, QTime(13, 20));
    DemoJson v{{"id", 96},
               {"type", "sale"},
               {"voucherType", "sale"},
               {"no", "S-70"},
               {"date", date},
               {"partyId", 1},
               {"branchId", 1},
               {"userName", "Demo Owner"},
               {"narration", "Nil-rated rice and loose dal"},
               {"mode", "Credit"},
               {"discount", 20.0},
               {"roundOff", 0.0},
               {"payments", DemoJson::array()}};
    v["lines"] = DemoJson::array({line(11, "Basmati Rice 25 kg", "1006", 1, 900.0, 0.0, 880.0),
                                  line(13, "Toor Dal 1 kg", "", 4, 140.0, 5.0, 125.0)});
    demobooks::roundAsBilled(v);
    d["bookVouchers"].push_back(v);
}

DemoRoutes reg([](DemoServer &s) {
    // After the areas' own seeds, as the other late seeds do.
    QTimer::singleShot(0, [store = &s.store()] { QTimer::singleShot(0, [store] { seedGstSale(*store); }); });
});

} // namespace
