#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QTimer;

// The search text of a list state and the pause after its last edit before the list reloads, so
// the dues and the statement search alike:
//
//     m_search = new DebouncedSearch(600, [this] { load(); }, this);
//     connect(m_search, &DebouncedSearch::edited, this, &State::changed);
//     connect(field, &QLineEdit::textEdited, m_search, &DebouncedSearch::edit);
class DebouncedSearch : public QObject
{
    Q_OBJECT
public:
    DebouncedSearch(int delayMs, std::function<void()> reload, QObject *parent = nullptr);

    // As typed; the query trims it.
    QString text() const { return m_text; }
    QTimer *timer() const { return m_timer; }

    // Every edit of the text: the reload follows the pause after the last one.
    void edit(const QString &text);
    // "Clear": an empty search, reloaded at once (a pending reload of an edit still runs).
    void clear();

signals:
    // The text changed by an edit (the reload is still to come).
    void edited();

private:
    std::function<void()> m_reload;
    QTimer *m_timer;
    QString m_text;
};
