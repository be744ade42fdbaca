#pragma once

#include <QList>
#include <QSet>
#include <QtGlobal>
#include <functional>

// The record a report row stands for (a voucher's id, a party's id), for lists read page by page
// while the server may store new records: those push the older rows down, so a later page can
// begin with rows an earlier page already brought. A key of 0 or less names no record.
template<typename Row>
using RowKey = std::function<qint64(const Row &)>;

// The rows of a page that are not listed yet, in page order, each now counted in seen. Every row
// is new without a key, and so is a row whose key names no record.
template<typename Row>
QList<Row> unseenRows(const QList<Row> &page, const RowKey<Row> &key, QSet<qint64> &seen)
{
    if (!key)
        return page;
    QList<Row> out;
    out.reserve(page.size());
    for (const Row &row : page) {
        const qint64 k = key(row);
        if (k > 0) {
            if (seen.contains(k))
                continue;
            seen.insert(k);
        }
        out.append(row);
    }
    return out;
}
