#pragma once

#include "core/api/books_changed.h"
#include "core/reports/export_run.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <memory>

// The rows an export fetched, kept for the next export of the same query, so that a CSV and a
// PDF of the same rows, or the same export run twice on unchanged filters, fetch their pages
// once. One entry, keyed by the full query the rows were fetched with; the screen clears it when
// it reloads (F5, a new period or filter), so an export after a reload fetches afresh, and rows
// fetched before the books last changed (a voucher saved since) are never reused. Shared by
// the screen's state and the export jobs it hands out (copies of a shared_ptr); window thread
// only.
template<typename Row>
class ExportRowsCache
{
public:
    // The rows of key: the kept ones when key matches, else those fetch() (a QCoro::Task of a
    // QList<Row>) brings, kept unless the cache was cleared meanwhile. A kept fetch that the page
    // cap cut marks the current export as cut again.
    template<typename Fetch>
    static QCoro::Task<QList<Row>> rows(std::shared_ptr<ExportRowsCache> cache, QString key, Fetch fetch)
    {
        const std::shared_ptr<ExportRun> run = ExportRun::current();
        if (cache && cache->m_filled && cache->m_key == key && cache->m_edition == BooksChanged::edition()) {
            if (run && cache->m_cutTotal != 0)
                run->setCut(cache->m_cutExported, cache->m_cutTotal);
            QList<Row> kept = cache->m_rows; // a copy: co_return of a member would move out of it
            co_return kept;
        }
        const quint64 generation = cache ? cache->m_generation : 0;
        // Rows stored while the pages come may be missing: the rows are as old as this.
        const quint64 edition = BooksChanged::edition();
        QList<Row> fetched = co_await fetch();
        if (cache && cache->m_generation == generation) {
            cache->m_key = key;
            cache->m_edition = edition;
            cache->m_rows = fetched;
            cache->m_filled = true;
            cache->m_cutExported = run && run->wasCut() ? run->cut().first : 0;
            cache->m_cutTotal = run && run->wasCut() ? run->cut().second : 0;
        }
        co_return fetched;
    }

    void clear()
    {
        ++m_generation;
        m_filled = false;
        m_key.clear();
        m_rows.clear();
        m_cutExported = m_cutTotal = 0;
    }

private:
    quint64 m_generation = 0;
    bool m_filled = false;
    QString m_key;
    quint64 m_edition = 0; // the books' edition when the kept rows were asked for
    QList<Row> m_rows;
    qint64 m_cutExported = 0;
    qint64 m_cutTotal = 0;
};
