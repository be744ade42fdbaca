/*
 * Builds a JSON stock summary reply of generated items, five named groups and fixed totals, and
 * serialises it with dump() into a QByteArray. replyText() builds the kRows-row text once and
 * keeps it in a function-local static, so every bench reads the same bytes without rebuilding
 * them.
 */
#pragma once

// The 10,000-row stock summary reply that the stock benches read, parse and show.

#include "core/models/json_read.h"

#include <QByteArray>
#include <string>

namespace stockbench {

constexpr int kRows = 10000;

inline QByteArray summaryReply(int rows)
{
    // Status and category cycle by index (i % 4 and i % 5) independently of the stock value, so
    // row 0 is "In Stock" while its stock is -20.
    static const char *const statuses[] = {"In Stock", "Low Stock", "Out of Stock", "Negative Stock"};
    static const char *const groups[] = {"Beverages", "Grocery", "Dairy", "Snacks", "Personal Care"};
    Json items = Json::array();
    for (int i = 0; i < rows; ++i) {
        // Every item a stock and a rate of its own (the cost four fifths of the rate, in whole paise).
        const double rate = 10.0 + i * 0.05;
        // Stock starts at -20 and rises by one per row: rows 0 to 19 are negative and row 20 is
        // zero. Row 0 has rate 10.0, cost 8.0, purchaseValue -160 and saleValue -200.
        const double stock = double(i) - 20.0;
        items.push_back(Json{{"itemId", 1000 + i},
                             {"itemName", "Product " + std::to_string(i) + " Assam Tea 250g"},
                             {"sku", "SKU-" + std::to_string(i)},
                             {"barcode", std::to_string(890100000000LL + i)},
                             {"category", groups[i % 5]},
                             {"unit", "Pcs"},
                             {"openingStock", 50.0},
                             {"purchaseQty", 120.0 + i},
                             {"purchaseReturnQty", double(i % 3)},
                             {"salesQty", 95.5 + i},
                             {"salesReturnQty", double(i % 2)},
                             {"adjustmentQty", 0},
                             {"currentStock", stock},
                             {"purchaseCost", rate * 0.8},
                             {"saleRate", rate},
                             {"purchaseValue", stock * rate * 0.8},
                             {"saleValue", stock * rate},
                             {"profitMargin", 20.0},
                             {"stockStatus", statuses[i % 4]}});
    }
    Json groupList = Json::array();
    for (int g = 0; g < 5; ++g)
        groupList.push_back(Json{{"id", g + 1}, {"name", groups[g]}});
    // The totals are fixed numbers, not sums of the items. The three counts are each rows / 4, for
    // example 2500 for 10,000 rows.
    const Json reply{{"items", std::move(items)},     {"totalItems", rows},
                     {"totalStockQty", 123456.5},     {"totalPurchaseValue", 9876543.25},
                     {"totalSaleValue", 12345678.75}, {"lowStockItems", rows / 4},
                     {"outOfStockItems", rows / 4},   {"negativeStockItems", rows / 4},
                     {"groups", std::move(groupList)}};
    return QByteArray::fromStdString(reply.dump());
}

inline const QByteArray &replyText()
{
    // Initialised only on the first call; later calls return a reference to the same array.
    static const QByteArray text = summaryReply(kRows);
    return text;
}

} // namespace stockbench
