#pragma once

#include <QHash>
#include <QList>
#include <QSet>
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
// again. One that repeats a copy cannot be told from a real twin once the books moved between the
// pages: a row stored above the boundary pushes a row across it (its running balance may change on
// the way), one stored below it pushes none, and both grow the total alike. So a read of such rows
// whose total moved between two pages where the later page holds a row of an entry listed before,
// or whose total shrank, is read again from its first page (ListedRows::moved), and equal rows of
// a read whose total stood still are all real (ListedRows::unseen).
template<typename Row>
class RowKey
{
public:
    enum class Names { Record, Copy };

    RowKey() = default;
    // Implicit: a key function names a record.
    template<KeyFunction<Row, RowKey> Of>
    RowKey(Of of, Names names = Names::Record, std::function<QString(const Row &)> entryOf = {})
        : m_of(std::move(of)),
          m_entryOf(std::move(entryOf)),
          m_names(names)
    {}

    explicit operator bool() const { return bool(m_of); }
    QString operator()(const Row &row) const { return m_of(row); }
    Names names() const { return m_names; }
    // What a copy's row belongs to (the entry its id names, of which a book lists several rows);
    // the key itself unless given. Empty: nothing.
    QString entry(const Row &row) const { return m_entryOf ? m_entryOf(row) : m_of(row); }

private:
    std::function<QString(const Row &)> m_of;
    std::function<QString(const Row &)> m_entryOf;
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
    // replies do not say; a total of 0 beside rows says nothing either).
    //
    // Only rows of earlier pages are repeated by a shift: nothing of a page repeats the same page,
    // so every row of the first page is listed, and two rows of one page that share a key are both
    // listed. A page shifted down repeats each row it takes from earlier pages once, so a row is
    // taken for a repeat only while this page has not matched every row of that key listed before:
    // a repeated row and its real twin on one page are one repeat and one new row. A row without a
    // key is always new, and without a key function every row is.
    //
    // A row that repeats a copy is taken for a repeat only where the list would otherwise run
    // beyond a total that stood still (the server lists no row twice); a read whose total moved is
    // read again (moved()) rather than guessed at. Without a total nothing tells a repeat from a
    // twin, so every such row is listed.
    template<typename Row>
    QList<Row> unseen(const QList<Row> &page, const RowKey<Row> &key, std::optional<qint64> total)
    {
        const qsizetype shift =
            key && key.names() == RowKey<Row>::Names::Copy ? beyondTotal(page.size(), total) : unbounded;
        if (total && *total > 0)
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
        if (key.names() == RowKey<Row>::Names::Copy) {
            for (const Row &row : std::as_const(out)) {
                if (QString entry = key.entry(row); !entry.isEmpty())
                    m_entries.insert(std::move(entry));
            }
        }
        m_count += out.size();
        return out;
    }

    // Whether a page whose server total is total, keyed by key, must send its read back to the
    // first page: its rows are copies, and the total differs from the one the pages before it gave,
    // so the books moved between them and an equal row may be a repeat or a real twin. Rows keyed
    // by record are never read again: a repeated record is that record.
    //
    // Not every moved total calls for that: a total that grew while no row of this page belongs to
    // an entry listed before means rows were stored below the boundary, which pushed nothing
    // across it, so every row of the page is new. A total that shrank may have pulled a row back
    // across the boundary unseen, and is always read again.
    template<typename Row>
    bool moved(const QList<Row> &page, const RowKey<Row> &key, std::optional<qint64> total) const
    {
        if (!key || key.names() != RowKey<Row>::Names::Copy || !total || *total <= 0 || !m_lastTotal
            || *m_lastTotal == *total)
            return false;
        if (*total < *m_lastTotal)
            return true;
        return std::any_of(page.cbegin(), page.cend(), [&](const Row &row) {
            const QString entry = key.entry(row);
            return !entry.isEmpty() && m_entries.contains(entry);
        });
    }

    void clear() { *this = ListedRows(); }

private:
    static constexpr qsizetype unbounded = std::numeric_limits<qsizetype>::max();

    // How many rows of a page of pageRows rows would carry the list beyond the total.
    qsizetype beyondTotal(qsizetype pageRows, std::optional<qint64> total) const
    {
        if (!total || *total <= 0)
            return 0;
        return qsizetype(std::max<qint64>(0, m_count + pageRows - *total));
    }

    QHash<QString, qsizetype> m_keys;
    QSet<QString> m_entries; // the entries of the rows listed, for copies
    qsizetype m_count = 0; // rows listed
    std::optional<qint64> m_lastTotal; // the total the server gave with the pages before
};

// How many times a paged read whose total moves is begun again before it gives up.
inline constexpr int maxRereads = 3;

// What a read says when the books moved under it each time it was begun again.
inline QString booksKeptMovingText()
{
    return QStringLiteral("The books kept changing while the list was read. Try again in a moment.");
}

// The total a paged reply says its list holds, for replies that carry one.
template<typename Reply>
std::optional<qint64> listTotal(const Reply &reply)
{
    if constexpr (requires { reply.totalCount; })
        return qint64(reply.totalCount);
    else
        return std::nullopt;
}
