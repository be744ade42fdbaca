/*
 * Builds the finance screens' filter widgets: a custom-period picker, a row of exclusive segments,
 * the chip bar with its show/hide toggle, and the filter panel. The bar and the panel rebuild
 * their chips from BookChip values by emptying a flow layout and adding one StatusChip per value.
 * The panel's search field restarts a single-shot timer on every edit, so searchChanged fires
 * once, after the pause, with the trimmed text. The panel only emits requests (quick date, period,
 * clear) and shows texts the screen sets. Apart from the last status chips, it stores no filter
 * values.
 */
#include "features/finance/books_filter_panel.h"

#include "shared/reports/date_pickers.h"
#include "shared/reports/report_band.h"
#include "shared/reports/status_chip.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/theme_role.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/choice_buttons.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Empties a flow layout. Each layout item is deleted at once, and its widget is deleted later
// through the event loop.
void clearFlow(FlowLayout *flow)
{
    // takeAt(0) returns null once the layout is empty, which ends the loop.
    while (QLayoutItem *item = flow->takeAt(0)) {
        // Hidden at once: until it is deleted, a chip taken out would still be drawn under the new
        // ones.
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

// A button with an 18 px accentDeep icon and the outlined theme role. Its text becomes both its
// object name and accessible name; the period button overwrites both afterwards.
QPushButton *outlinedButton(const QString &text, const QString &icon, QWidget *parent)
{
    auto *b = new QPushButton(Icons::icon(icon, AppColors::color(AppColors::accentDeep), 18), text, parent);
    b->setObjectName(text);
    b->setAccessibleName(text);
    b->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(b, QStringLiteral("outlined"));
    return b;
}

} // namespace

QCoro::Task<std::optional<std::pair<QDateTime, QDateTime>>> pickBookPeriod(QWidget *anchor, QDate today, QDate from,
                                                                           QDate to)
{
    const std::optional<DateRange> range =
        co_await DateRangePickerDialog::pick(anchor, QDate(2020, 1, 1), today.addDays(365), DateRange{from, to},
                                             PickerColors::books());
    // A cancelled dialog yields no range, so the caller keeps its period.
    if (!range)
        co_return std::nullopt;
    // Both ends are midnight in local time, so the end names its last day by that day's start.
    // Picking a single day gives two equal moments.
    co_return std::pair{QDateTime(range->start, QTime(0, 0)), QDateTime(range->end, QTime(0, 0))};
}

// ---------------------------------------------------------------------------------------------

BookSegments::BookSegments(const QList<std::pair<QString, QString>> &segments, const QString &selected, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The segments are chips now, each with its own outline: a small gap keeps them apart.
    row->setSpacing(6);
    // Makes one checkable chip per pair, named by its label. m_buttons keeps the (value, button)
    // pairs in the order given, for setSelected and segment to search.
    for (const auto &[label, value] : segments) {
        auto *b = new QPushButton(Accessibility::literal(label), this);
        b->setObjectName(label);
        b->setAccessibleName(label);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        ThemeRole::set(b, QStringLiteral("chip"));
        // The value is copied into the lambda, so each button emits its own segment's value.
        const QString v = value;
        // toggled fires whether a click checks or unchecks the button. Either way its value
        // becomes the selection and chosen is emitted. Clicking the selected segment checks it
        // again rather than leaving none selected.
        connect(b, &QPushButton::toggled, this, [this, v] {
            setSelected(v);
            emit chosen(v);
        });
        row->addWidget(b);
        m_buttons.append({value, b});
    }
    // Applied once every button exists. A value matching no segment leaves all buttons unchecked,
    // while selected() still returns that value.
    setSelected(selected);
}

void BookSegments::setSelected(const QString &value)
{
    m_selected = value;
    for (const auto &[v, b] : m_buttons)
        ChoiceButtons::setCheckedQuietly(b, v == value);
}

// Returns the first button whose value matches, or null when none does. Among duplicate values,
// the later buttons are never returned.
QPushButton *BookSegments::segment(const QString &value) const
{
    for (const auto &[v, b] : m_buttons)
        if (v == value)
            return b;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

BooksFilterBar::BooksFilterBar(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_chipHost = new QWidget(this);
    // The chips wrap inside a host that takes the row's spare width (stretch 1). The toggle keeps
    // its own size and is aligned to the top, level with the first line of chips.
    m_chips = new FlowLayout(m_chipHost, 6, 6);
    m_chips->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_chipHost, 1);
    // Until setOpen is first called, this button's object name is its text, "Filters"; setOpen
    // sets it to filtersToggle.
    m_toggle = outlinedButton(tr("Filters"), QStringLiteral("tune"), this);
    // A click only emits toggled; the button's text and icon change only through setOpen.
    connect(m_toggle, &QPushButton::clicked, this, &BooksFilterBar::toggled);
    row->addWidget(m_toggle, 0, Qt::AlignTop);
}

// Rebuilds every chip on each call, even for an identical list; the panel's status chips skip
// identical lists.
void BooksFilterBar::setChips(const QList<BookChip> &chips)
{
    clearFlow(m_chips);
    for (const BookChip &c : chips) {
        auto *chip = new StatusChip(c.text, AppColors::textOf(c.tone), c.icon, m_chipHost);
        chip->setRole(tr("filter"));
        m_chips->addWidget(chip);
    }
}

// Reads the texts back from the layout, skipping any item that is not a StatusChip.
QStringList BooksFilterBar::chipTexts() const
{
    QStringList out;
    for (int i = 0; i < m_chips->count(); ++i)
        if (auto *chip = qobject_cast<StatusChip *>(m_chips->itemAt(i)->widget()))
            out << chip->text();
    return out;
}

void BooksFilterBar::setOpen(bool open)
{
    const QString text = open ? tr("Hide") : tr("Filters");
    m_toggle->setText(text);
    m_toggle->setObjectName(QStringLiteral("filtersToggle"));
    m_toggle->setAccessibleName(text);
    m_toggle->setIcon(Icons::icon(open ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("tune"),
                                  AppColors::color(AppColors::accentDeep), 18));
}

// ---------------------------------------------------------------------------------------------

BooksFilterPanel::BooksFilterPanel(const QString &searchHint, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("booksFilterPanel"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    // On a desktop window the panel takes two lines: the search and the quick dates, then the
    // status chips and the screen's own controls.
    auto *band = new ReportBandLayout(nullptr, 1, 10);
    col->addLayout(band);

    // The status chips wrap in their own host, which setStatusChips empties and refills.
    m_statusHost = new QWidget(this);
    m_status = new FlowLayout(m_statusHost, 6, 6);
    m_status->setContentsMargins(0, 0, 0, 0);
    band->addWidget(m_statusHost, 1, 1);

    // The search hint doubles as the field's object name, accessible name and placeholder.
    m_search = new QLineEdit(this);
    m_search->setObjectName(searchHint);
    m_search->setAccessibleName(searchHint);
    m_search->setPlaceholderText(searchHint);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(Icons::icon(QStringLiteral("search"), AppColors::color(AppColors::mutedInk), 20),
                        QLineEdit::LeadingPosition);
    m_search->setMinimumHeight(40);
    // On a desktop window the search has the quick dates' line to share with them alone: beside
    // the status chips too it would be left too little room for its hint.
    band->addWidget(m_search, 3, 0);
    // Each edit restarts this single-shot timer, so typing "abc" quickly gives one searchChanged
    // with "abc", 500 ms after the last key.
    m_pause = new QTimer(this);
    m_pause->setSingleShot(true);
    m_pause->setTimerType(Qt::PreciseTimer);
    m_pause->setInterval(searchPauseMs);
    connect(m_search, &QLineEdit::textChanged, this, [this] { m_pause->start(); });
    // The text is read when the pause ends and is trimmed. An edit that leaves only spaces still
    // fires, with an empty text.
    connect(m_pause, &QTimer::timeout, this, [this] { emit searchChanged(searchText()); });

    // The quick dates scroll sideways in a strip fixed at 44 px, so a narrow window neither wraps
    // nor grows them.
    auto *quickScroll = new QScrollArea(this);
    quickScroll->setObjectName(QStringLiteral("quickDates"));
    quickScroll->setFrameShape(QFrame::NoFrame);
    // The chips sit on the page's canvas, not on a white strip of the scroll area's own.
    ThemeRole::set(quickScroll, QStringLiteral("canvas"));
    quickScroll->setWidgetResizable(true);
    quickScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    quickScroll->setFixedHeight(44);
    // quickRow has no parent until setWidget hands it to the scroll area, which then owns it.
    auto *quickRow = new QWidget;
    auto *quick = new QHBoxLayout(quickRow);
    quick->setContentsMargins(0, 0, 0, 0);
    quick->setSpacing(6);
    // The chips are made in the enum's order, so each index in m_quick equals the enum value;
    // quickDateChip relies on this.
    for (BookQuickDate q : {BookQuickDate::today, BookQuickDate::yesterday, BookQuickDate::thisMonth,
                            BookQuickDate::lastMonth, BookQuickDate::last30Days}) {
        const QString label = bookQuickDateLabel(q);
        auto *chip =
            new QPushButton(Icons::icon(QStringLiteral("calendar_today"), AppColors::color(AppColors::accentDeep), 16),
                            label, quickRow);
        chip->setObjectName(label);
        chip->setAccessibleName(label);
        chip->setCursor(Qt::PointingHandCursor);
        // A chip keeps the height its row gives it: a button's minimum would cut it off below.
        ThemeRole::set(chip, QStringLiteral("chip"));
        // The panel only reports the choice. connectBookFilters turns it into a range through
        // bookQuickDateRange.
        connect(chip, &QPushButton::clicked, this, [this, q] { emit quickDateChosen(q); });
        quick->addWidget(chip);
        m_quick << chip;
    }
    // The stretch keeps the chips packed at the left when the strip is wider than they are.
    quick->addStretch(1);
    quickScroll->setWidget(quickRow);
    band->addWidget(quickScroll, 0, 0);

    m_controlsHost = new QWidget(this);
    m_controls = new FlowLayout(m_controlsHost, 8, 8);
    m_controls->setContentsMargins(0, 0, 0, 0);
    // The button has no text until setPeriodText is called. Its object name is then fixed to
    // Period and its accessible name is translated.
    m_period = outlinedButton(QString(), QStringLiteral("date_range"), m_controlsHost);
    m_period->setObjectName(QStringLiteral("Period"));
    m_period->setAccessibleName(tr("Period"));
    connect(m_period, &QPushButton::clicked, this, &BooksFilterPanel::periodRequested);
    m_clear = outlinedButton(tr("Clear"), QStringLiteral("clear_all"), m_controlsHost);
    connect(m_clear, &QPushButton::clicked, this, &BooksFilterPanel::clearRequested);
    m_controls->addWidget(m_period);
    m_controls->addWidget(m_clear);
    band->addWidget(m_controlsHost, 3, 1);
}

void BooksFilterPanel::setStatusChips(const QList<BookChip> &chips)
{
    // Screens set the chips after every page; rebuilding identical ones would lay out the whole
    // panel, and with it the list below, again for nothing.
    if (chips == m_chips)
        return;
    // The list is stored before the rebuild so that the next identical call is skipped. Equality
    // covers text, tone and icon through BookChip's defaulted ==.
    m_chips = chips;
    clearFlow(m_status);
    for (const BookChip &c : chips) {
        auto *chip = new StatusChip(c.text, AppColors::textOf(c.tone), c.icon, m_statusHost);
        chip->setRole(tr("status"));
        m_status->addWidget(chip);
    }
}

// Like chipTexts, this reads the texts from the layout and skips anything that is not a
// StatusChip.
QStringList BooksFilterPanel::statusTexts() const
{
    QStringList out;
    for (int i = 0; i < m_status->count(); ++i)
        if (auto *chip = qobject_cast<StatusChip *>(m_status->itemAt(i)->widget()))
            out << chip->text();
    return out;
}

void BooksFilterPanel::addControl(QWidget *control)
{
    // Keep the period button and "Clear" last: take them out, add, put them back.
    m_controls->removeWidget(m_period);
    m_controls->removeWidget(m_clear);
    // Reparenting makes the control live, and be deleted, with the panel.
    control->setParent(m_controlsHost);
    m_controls->addWidget(control);
    m_controls->addWidget(m_period);
    m_controls->addWidget(m_clear);
}

// The text shows on the button and also becomes its accessible description. The accessible name
// stays Period.
void BooksFilterPanel::setPeriodText(const QString &text)
{
    m_period->setText(text);
    m_period->setAccessibleDescription(text);
}

QString BooksFilterPanel::searchText() const
{
    return m_search->text().trimmed();
}

void BooksFilterPanel::setSearchText(const QString &text)
{
    // The blocker stops textChanged from restarting the pause. Since connectBookFilters links that
    // signal to the state's setSearchText, it also stops the text from reaching the state.
    // Stopping the timer drops any search left pending from earlier typing.
    const QSignalBlocker block(m_search);
    m_search->setText(text);
    m_pause->stop();
}

void BooksFilterPanel::cancelPendingSearch()
{
    m_pause->stop();
}

bool BooksFilterPanel::searchPending() const
{
    // True from an edit until its pause ends or is cancelled.
    return m_pause->isActive();
}

QPushButton *BooksFilterPanel::quickDateChip(BookQuickDate quick) const
{
    // value() gives null for an index outside the list, so an out-of-range enum value returns no
    // chip.
    return m_quick.value(int(quick));
}
