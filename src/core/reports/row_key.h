#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <concepts>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

// What makes the key of a Row: a function of it to a text, other than a key itself.
template<typename Of, typename Row, typename Key>
concept KeyFunction =
    !std::same_as<std::remove_cvref_t<Of>, Key> && std::is_invocable_r_v<QString, const Of &, const Row &>;

// The key of a report row (core/reports/record_keys.h), for lists read page by page while the
// server may store new records: those push the older rows down, so a later page can begin with
// rows an earlier page already brought. An empty key is no key.
//
// A key names a record (an id that is the row itself: two rows of one key on different pages are
// one record), or it names a copy (a row's every field: a book's two equal lines of one voucher
// share it and are both real). A row of a later page that repeats a record is always that record
// again; one that repeats a copy is a repeat only where the pages say that the books moved
// between them (ListedRows::unseen).
template<typename Row>
class RowKey
{
public:
    enum class Names { Record, Copy };

    RowKey() = default;
    // Implicit: a key function names a record.
    template<KeyFunction<Row, RowKey> Of>
    RowKey(Of of, Names names = Names::Record)
        : m_of(std::move(of)),
          m_names(names)
    {}

    explicit operator bool() const { return bool(m_of); }
    QString operator()(const Row &row) const { return m_of(row); }
    Names names() const { return m_names; }

private:
    std::function<QString(const Row &)> m_of;
    Names m_names = Names::Record;
};

// The key of the record id of a kind (empty for an id of 0 or less, which names no record).
inline QString recordKey(qint64 id, const QString &kind = {})
{
    return id > 0 ? kind + u'#' + QString::number(id) : QString();
}

// The rows of the earlier pages of a list, counted by key, with what the server said of the list
// as it served them.
class ListedRows
{
public:
    // The rows of a page that the list does not hold yet, in page order; they are listed then.
    // total: how many rows the server says the list holds, as it served this page (none when its
    // replies do not say).
    //
    // Only rows of earlier pages are repeated by a shift: nothing of a page repeats the same page,
    // so every row of the first page is listed, and two rows of one page that share a key are both
    // listed. A page shifted down repeats each row it takes from earlier pages once, so a row is
    // taken for a repeat only while this page has not matched every row of that key listed before:
    // a repeated row and its real twin on one page are one repeat and one new row. A row without a
    // key is always new, and without a key function every row is.
    //
    // A row that repeats a copy is a repeat only as far as the books moved between the pages: a
    // page can repeat as many rows as the total grew since the page before it (records stored
    // meanwhile push that many rows across the boundary), and at least as many as it would carry
    // the list beyond the total (the server lists no row twice). With neither, two equal lines on
    // either side of a boundary are two lines. Without a total, any equal row may be a repeat.
    template<typename Row>
    QList<Row> unseen(const QList<Row> &page, const RowKey<Row> &key, std::optional<qint64> total)
    {
        const qsizetype shift =
            key && key.names() == RowKey<Row>::Names::Copy ? shiftOf(page.size(), total) : unbounded;
        if (total)
            m_lastTotal = total;
        if (!key) {
            m_count += page.size();
            return page;
        }
        QList<Row> out;
        out.reserve(page.size());
        QStringList added;
        QHash<QString, qsizetype> repeated; // rows of this page taken for rows of earlier pages
        qsizetype repeats = 0;
        for (const Row &row : page) {
            QString k = key(row);
            if (!k.isEmpty()) {
                if (const auto before = m_keys.constFind(k); before != m_keys.cend() && repeats < shift) {
                    qsizetype &matched = repeated[k];
                    if (matched < *before) {
                        ++matched;
                        ++repeats;
                        continue;
                    }
                }
                added.append(std::move(k));
            }
            out.append(row);
        }
        for (const QString &k : std::as_const(added))
            ++m_keys[k];
        m_count += out.size();
        return out;
    }

    void clear() { *this = ListedRows(); }

private:
    static constexpr qsizetype unbounded = std::numeric_limits<qsizetype>::max();

    // How many rows of a page of pageRows rows a shift of the pages can repeat.
    qsizetype shiftOf(qsizetype pageRows, std::optional<qint64> total) const
    {
        if (!total || *total <= 0)
            return unbounded;
        const qint64 grown = m_lastTotal ? *total - *m_lastTotal : 0;
        const qint64 beyond = m_count + pageRows - *total;
        return qsizetype(std::max<qint64>({0, grown, beyond}));
    }

    QHash<QString, qsizetype> m_keys;
    qsizetype m_count = 0; // rows listed
    std::optional<qint64> m_lastTotal; // the total the server gave with the page before
};

// The total a paged reply says its list holds, for replies that carry one.
template<typename Reply>
std::optional<qint64> listTotal(const Reply &reply)
{
    if constexpr (requires { reply.totalCount; })
        return qint64(reply.totalCount);
    else
        return std::nullopt;
}
