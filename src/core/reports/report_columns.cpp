/*
 * Splits a table's inner width among columns: fixed columns keep their pixels, shared ones divide
 * the rest by share and cap, and the first shared column takes the leftover.
 */
#include "core/reports/report_columns.h"

QList<int> layoutTableWidths(const QList<TableWidth> &columns, int width)
{
    int fixed = 0;
    double shares = 0;
    for (const TableWidth &c : columns) {
        fixed += c.pixels;
        shares += c.share;
    }
    const int rest = qMax(0, width - fixed);
    QList<int> out;
    out.reserve(columns.size());
    int used = 0;
    int firstShared = -1;
    for (const TableWidth &c : columns) {
        int w = c.pixels;
        if (c.share > 0) {
            if (firstShared < 0)
                firstShared = int(out.size());
            w = int(rest * c.share / shares);
            if (c.max > 0)
                w = qMin(w, c.max);
        }
        out << w;
        used += w;
    }
    // Example: width 300, fixed 100, shares 1 and 2 give 66 and 133; used is 299, so the first
    // shared column becomes 67.
    if (firstShared >= 0 && width > used)
        out[firstShared] += width - used;
    return out;
}
