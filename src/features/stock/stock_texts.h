#pragma once

#include <QString>

// Numbers as the stock summary, the item details and their exports write them.
namespace stock {

// A quantity as the counter and the product list show it (AppFormatters::quantity): "12", "2.50",
// "-3", "0.333".
QString qty(double value);
// Two decimals and "%": "-1.23%".
QString pct(double value);

} // namespace stock
