#pragma once

#include "features/finance/book_data.h"

#include <QColor>
#include <QLineEdit>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class FlowLayout;
class QLineEdit;
class QPushButton;
class QTimer;
class StatusChip;

// The custom period picker of the book screens: any days from 1 Jan 2020 to a year after today,
// starting at from..to, in the books' colours. The chosen first and last day at 00:00, or nothing
// when cancelled. Nothing of the anchor is touched after the dialog closes.
QCoro::Task<std::optional<std::pair<QDateTime, QDateTime>>> pickBookPeriod(QWidget *anchor, QDate today, QDate from,
                                                                           QDate to);
// That picker over a book state's period; the chosen one becomes the state's, unless the state
// has gone meanwhile.
template<typename State>
QCoro::Task<> pickBookPeriodFor(QWidget *anchor, State *state)
{
    QPointer<State> alive(state);
    const auto period = co_await pickBookPeriod(anchor, state->now().date(), state->from().date(), state->to().date());
    if (alive && period)
        alive->setDateRange(period->first, period->second);
}

// A row of segments of which exactly one is selected (white on sky blue; the others navy on
// white). Each segment is a checkable button named by its label; a click emits chosen(value).
class BookSegments : public QWidget
{
    Q_OBJECT
public:
    // (label, value) pairs in order.
    BookSegments(const QList<std::pair<QString, QString>> &segments, const QString &selected,
                 QWidget *parent = nullptr);

    void setSelected(const QString &value);
    QString selected() const { return m_selected; }
    QPushButton *segment(const QString &value) const;

signals:
    void chosen(const QString &value);

private:
    QList<std::pair<QString, QPushButton *>> m_buttons;
    QString m_selected;
};

// The bar above a book's filter panel: status chips and the "Filters" / "Hide" toggle.
class BooksFilterBar : public QWidget
{
    Q_OBJECT
public:
    explicit BooksFilterBar(QWidget *parent = nullptr);

    void setChips(const QList<BookChip> &chips);
    QStringList chipTexts() const;
    // Shows "Hide" with an up arrow while open, "Filters" with a tune icon while closed.
    void setOpen(bool open);

signals:
    void toggled();

private:
    FlowLayout *m_chips;
    QWidget *m_chipHost;
    QPushButton *m_toggle;
};

// The filter panel shared by the finance books, top to bottom: the workspace status chips, the
// search field (searchChanged fires once typing has paused for 500 ms), the quick-date chips,
// and a wrapping row of the screen's own controls (addControl) followed by the period button and
// "Clear". The panel holds no filters itself: the screen owns them and re-sets the texts.
class BooksFilterPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int searchPauseMs = 500;

    explicit BooksFilterPanel(const QString &searchHint, QWidget *parent = nullptr);

    void setStatusChips(const QList<BookChip> &chips);
    QStringList statusTexts() const;
    // Puts a control of the screen's in the wrapping row, before the period button.
    void addControl(QWidget *control);
    void setPeriodText(const QString &text);

    QLineEdit *searchField() const { return m_search; }
    // The trimmed search text.
    QString searchText() const;
    // Sets the field without it counting as typing: no pause starts, searchChanged does not fire.
    void setSearchText(const QString &text);
    // Drops a pending searchChanged (the screen closes or clears its filters).
    void cancelPendingSearch();
    bool searchPending() const;

    QPushButton *quickDateChip(BookQuickDate quick) const;
    QPushButton *periodButton() const { return m_period; }
    QPushButton *clearButton() const { return m_clear; }

signals:
    void searchChanged(const QString &trimmedText);
    void quickDateChosen(BookQuickDate quick);
    void periodRequested();
    void clearRequested();

private:
    FlowLayout *m_status;
    QList<BookChip> m_chips;
    QWidget *m_statusHost;
    QLineEdit *m_search;
    QTimer *m_pause;
    QList<QPushButton *> m_quick;
    FlowLayout *m_controls;
    QWidget *m_controlsHost;
    QPushButton *m_period;
    QPushButton *m_clear;
};

// Hands a book's filter panel to its state: typing, a search after the pause, a quick date, the
// period picker (pickPeriod) and Clear; a search the state resets is put back in the field. The
// state has setSearchText, load, now, setDateRange, clearFilters and the signal searchTextReset.
template<typename State, typename PickPeriod>
void connectBookFilters(BooksFilterPanel *panel, State *state, PickPeriod pickPeriod)
{
    QObject::connect(panel->searchField(), &QLineEdit::textChanged, state,
                     [state](const QString &t) { state->setSearchText(t); });
    QObject::connect(panel, &BooksFilterPanel::searchChanged, state, [state] { state->load(); });
    QObject::connect(panel, &BooksFilterPanel::quickDateChosen, state, [state](BookQuickDate q) {
        const auto [from, to] = bookQuickDateRange(q, state->now());
        state->setDateRange(from, to);
    });
    QObject::connect(panel, &BooksFilterPanel::periodRequested, panel, pickPeriod);
    QObject::connect(panel, &BooksFilterPanel::clearRequested, state, [panel, state] {
        panel->cancelPendingSearch();
        state->clearFilters();
    });
    QObject::connect(state, &State::searchTextReset, panel, &BooksFilterPanel::setSearchText);
}
