#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <functional>

// The record a report row stands for (core/reports/record_keys.h), for lists read page by page
// while the server may store new records: those push the older rows down, so a later page can
// begin with rows an earlier page already brought. An empty key names no record.
template<typename Row>
using RowKey = std::function<QString(const Row &)>;

// The key of the record id of a kind (empty for an id of 0 or less, which names no record).
inline QString recordKey(qint64 id, const QString &kind = {})
{
    return id > 0 ? kind + u'#' + QString::number(id) : QString();
}

// The rows of a page that are not listed yet, in page order, each now counted in seen. Every row
// is new without a key, and so is a row whose key names no record.
template<typename Row>
QList<Row> unseenRows(const QList<Row> &page, const RowKey<Row> &key, QSet<QString> &seen)
{
    if (!key)
        return page;
    QList<Row> out;
    out.reserve(page.size());
    for (const Row &row : page) {
        const QString k = key(row);
        if (!k.isEmpty()) {
            if (seen.contains(k))
                continue;
            seen.insert(k);
        }
        out.append(row);
    }
    return out;
}
