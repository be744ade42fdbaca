#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <utility>

// The key of a report row (core/reports/record_keys.h), for lists read page by page while the
// server may store new records: those push the older rows down, so a later page can begin with
// rows an earlier page already brought. Two rows share a key only when one can stand for the
// other. An empty key is no key.
template<typename Row>
using RowKey = std::function<QString(const Row &)>;

// The key of the record id of a kind (empty for an id of 0 or less, which names no record).
inline QString recordKey(qint64 id, const QString &kind = {})
{
    return id > 0 ? kind + u'#' + QString::number(id) : QString();
}

// The rows of the earlier pages of a list, counted by key.
using ListedKeys = QHash<QString, qsizetype>;

// The rows of a page that the list does not hold yet, in page order; listed then counts them too.
// Only rows of earlier pages are repeated by a shift: nothing of a page repeats the same page, so
// every row of the first page is listed, and two rows of one page that share a key are both
// listed. A page shifted down repeats each row it takes from earlier pages once, so a row is
// taken for a repeat only while this page has not matched every row of that key listed before:
// a repeated row and its real twin on one page are one repeat and one new row. A row without a
// key is always new, and without a key function every row is.
template<typename Row>
QList<Row> unseenRows(const QList<Row> &page, const RowKey<Row> &key, ListedKeys &listed)
{
    if (!key)
        return page;
    QList<Row> out;
    out.reserve(page.size());
    QStringList added;
    ListedKeys repeated; // rows of this page taken for rows of earlier pages
    for (const Row &row : page) {
        QString k = key(row);
        if (!k.isEmpty()) {
            if (const auto before = listed.constFind(k); before != listed.cend()) {
                qsizetype &matched = repeated[k];
                if (matched < *before) {
                    ++matched;
                    continue;
                }
            }
            added.append(std::move(k));
        }
        out.append(row);
    }
    for (const QString &k : std::as_const(added))
        ++listed[k];
    return out;
}
