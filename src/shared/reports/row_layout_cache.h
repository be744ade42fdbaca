#pragma once

#include <QHash>
#include <QPoint>
#include <QRect>

// The layouts of the rows a list painted last, per row id and width: a list repaints the same few
// rows at every scroll step. An entry is checked against its row before use (same(kept, row)),
// so a row whose painted fields changed, or another row with the same id, is laid out afresh.
// Geometry is laid out at (0, 0) and has translated(QPoint).
template<typename Row, typename Geometry>
class RowLayoutCache
{
public:
    // keep: the copy of the row the entry is checked against (it may drop what is not painted);
    // build: the row's geometry at (0, 0) for a width.
    template<typename Same, typename Keep, typename Build>
    Geometry at(qint64 id, const Row &row, const QRect &rect, Same same, Keep keep, Build build)
    {
        const quint64 key = (quint64(id) << 16) ^ quint64(rect.width());
        auto it = m_entries.find(key);
        if (it == m_entries.end() || !same(it->row, row)) {
            if (m_entries.size() >= kMaxEntries)
                m_entries.clear();
            it = m_entries.insert(key, Entry{keep(row), build(row, rect.width())});
        }
        return it->geometry.translated(rect.topLeft());
    }

private:
    static constexpr qsizetype kMaxEntries = 2048;
    struct Entry
    {
        Row row;
        Geometry geometry; // at (0, 0)
    };
    QHash<quint64, Entry> m_entries;
};
