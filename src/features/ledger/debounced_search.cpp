/*
 * Holds the search text and restarts a single-shot timer on each edit, so the reload callback runs
 * once, delayMs after the latest edit; clear() calls it directly.
 */
#include "features/ledger/debounced_search.h"

#include <QTimer>

DebouncedSearch::DebouncedSearch(int delayMs, std::function<void()> reload, QObject *parent)
    : QObject(parent),
      m_reload(std::move(reload)),
      m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(delayMs);
    connect(m_timer, &QTimer::timeout, this, [this] { m_reload(); });
}

void DebouncedSearch::edit(const QString &text)
{
    m_text = text;
    m_timer->start();
    emit edited();
}

void DebouncedSearch::clear()
{
    m_text.clear();
    m_reload();
}
