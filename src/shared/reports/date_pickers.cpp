/*
 * Builds the report's date dialogs on one shared calendar setup. makeCalendar gives each calendar
 * the same fixed locale, Monday-first week, limits, weekend colour and themed month arrows, and
 * clampDate brings a starting day into those limits. The single-date dialog closes with result 1
 * from OK or from activating a day. The range dialog pairs a From and a To calendar; the To
 * calendar's minimum follows the From selection, and a heading restates both days. Each static
 * pick creates a dialog, presents it, awaits its result and reads the selection only when that
 * result is 1.
 */
#include "shared/reports/date_pickers.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/plain_label.h"

#include <QCalendarWidget>
#include <QTextCharFormat>
#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QDate clampDate(const QDate &d, const QDate &first, const QDate &last)
{
    // An invalid day, such as a default-constructed QDate, opens on the last allowed day, not the
    // first.
    if (!d.isValid())
        return last;
    return qBound(first, d, last);
}

QCalendarWidget *makeCalendar(QWidget *parent, const QString &name, const QDate &first, const QDate &last,
                              const PickerColors &colors)
{
    auto *cal = new QCalendarWidget(parent);
    cal->setObjectName(name);
    cal->setAccessibleName(name);
    // A fixed English (US) locale, so month and day names do not follow the system's language.
    cal->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    cal->setFirstDayOfWeek(Qt::Monday);
    cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cal->setGridVisible(false);
    cal->setDateRange(first, last);
    // The theme draws the calendar: its month bar in the accent, its days on the surface; the
    // weekend keeps its red in a shade that reads.
    Q_UNUSED(colors);
    // Saturday's format is copied, recoloured and given to both weekend days, so Sunday also takes
    // Saturday's other format settings.
    QTextCharFormat weekend = cal->weekdayTextFormat(Qt::Saturday);
    weekend.setForeground(QColor::fromRgba(AppColors::danger));
    cal->setWeekdayTextFormat(Qt::Saturday, weekend);
    cal->setWeekdayTextFormat(Qt::Sunday, weekend);
    // The month bar's arrows in the bar's ink, as the theme's own icons: Qt's are drawn in the
    // platform's colours, which do not belong on the accent.
    for (const auto &[name, icon] :
         {std::pair{"qt_calendar_prevmonth", "chevron_left"}, std::pair{"qt_calendar_nextmonth", "chevron_right"}}) {
        // The arrows are looked up by the object names QCalendarWidget gives its internal buttons.
        // A name that is not found is skipped, and that arrow keeps Qt's own icon.
        if (auto *arrow = cal->findChild<QToolButton *>(QString::fromLatin1(name)))
            arrow->setIcon(Icons::icon(QString::fromLatin1(icon), AppColors::color(AppColors::accentInk), 20));
    }
    return cal;
}

QString dayText(const QDate &d)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(d, QStringLiteral("dd MMM yyyy"));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DatePickerDialog

DatePickerDialog::DatePickerDialog(QWidget *anchor, const QDate &firstDate, const QDate &lastDate, const QDate &initial,
                                   const PickerColors &colors, const QString &title)
    : OverlayDialog(anchor, title, QStringLiteral("event"))
{
    setObjectName(QStringLiteral("datePicker"));
    m_calendar = makeCalendar(this, tr("Date"), firstDate, lastDate, colors);
    m_calendar->setSelectedDate(clampDate(initial, firstDate, lastDate));
    bodyLayout()->addWidget(m_calendar);
    addCloseButton(tr("Cancel"), 0);
    m_ok = addCloseButton(tr("OK"), 1, Filled);
    // Activating a day (a double-click or Enter) accepts at once with the same result as OK.
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { done(1); });
}

QCoro::Task<std::optional<QDate>> DatePickerDialog::pick(QWidget *anchor, QDate firstDate, QDate lastDate,
                                                         QDate initial, PickerColors colors)
{
    auto *dialog = new DatePickerDialog(anchor, firstDate, lastDate, initial, colors);
    // The calendar is held through a QPointer so that, if it has been destroyed by the time the
    // wait resumes, the result is no date instead of a read through a dangling pointer.
    QPointer<QCalendarWidget> calendar = dialog->calendar();
    dialog->present();
    // A wait that yields no result becomes -1. Only a close with 1, from OK or an activated day,
    // gives a date; Cancel's 0 and a dismissal give none.
    const int result = (co_await WindowOverlay::waitForResult(dialog)).value_or(-1);
    if (result != 1 || !calendar)
        co_return std::nullopt;
    co_return calendar->selectedDate();
}

// ---------------------------------------------------------------------------------------------
// DateRangePickerDialog

DateRangePickerDialog::DateRangePickerDialog(QWidget *anchor, const QDate &firstDate, const QDate &lastDate,
                                             const DateRange &initial, const PickerColors &colors, const QString &title)
    : OverlayDialog(anchor, title, QStringLiteral("date_range"))
{
    setObjectName(QStringLiteral("dateRangePicker"));
    // Two calendars side by side need more width than a single-calendar dialog.
    setMaxWidth(760);
    m_summary = new PlainLabel(this);
    m_summary->setObjectName(QStringLiteral("chosenRange"));
    m_summary->setAccessibleDescription(QStringLiteral("chosen range"));
    ThemeRole::set(m_summary, QStringLiteral("heading"));
    bodyLayout()->addWidget(m_summary);

    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto column = [this, row](const QString &caption, QCalendarWidget *cal) {
        auto *col = new QVBoxLayout;
        auto *label = ThemeRole::label(caption, QStringLiteral("caption"), this);
        col->addWidget(label);
        col->addWidget(cal);
        row->addLayout(col);
    };
    m_start = makeCalendar(this, tr("From"), firstDate, lastDate, colors);
    m_end = makeCalendar(this, tr("To"), firstDate, lastDate, colors);
    column(tr("From"), m_start);
    column(tr("To"), m_end);
    bodyLayout()->addLayout(row);

    addCloseButton(tr("Cancel"), 0);
    m_save = addCloseButton(tr("Save"), 1, Filled);

    connect(m_start, &QCalendarWidget::selectionChanged, this, [this] {
        // The end never comes before the start.
        m_end->setMinimumDate(m_start->selectedDate());
        showRange();
    });
    connect(m_end, &QCalendarWidget::selectionChanged, this, &DateRangePickerDialog::showRange);
    // The signals are connected before the first selection so that setting it also sets the end's
    // minimum and fills the heading. The start is clamped to the limits and the end to [start,
    // last]. So an initial range whose end lies before its start opens as a one-day range on the
    // start, and an invalid end opens on the last day.
    const QDate start = clampDate(initial.start, firstDate, lastDate);
    m_start->setSelectedDate(start);
    m_end->setMinimumDate(start);
    m_end->setSelectedDate(clampDate(initial.end, start, lastDate));
    showRange();
}

DateRange DateRangePickerDialog::range() const
{
    return {m_start->selectedDate(), m_end->selectedDate()};
}

// The start is set first so that its handler raises the end's minimum before the end is given. No
// clamping is done here beyond what the calendars' own limits do.
void DateRangePickerDialog::setRange(const DateRange &range)
{
    m_start->setSelectedDate(range.start);
    m_end->setSelectedDate(range.end);
}

void DateRangePickerDialog::showRange()
{
    // Both days in dd MMM yyyy form, joined by a spaced en dash. Either calendar's selection
    // change refreshes it.
    m_summary->setText(dayText(m_start->selectedDate()) + QStringLiteral("  –  ") + dayText(m_end->selectedDate()));
}

QCoro::Task<std::optional<DateRange>> DateRangePickerDialog::pick(QWidget *anchor, QDate firstDate, QDate lastDate,
                                                                  DateRange initial, PickerColors colors)
{
    auto *dialog = new DateRangePickerDialog(anchor, firstDate, lastDate, initial, colors);
    dialog->present();
    // A wait with no result counts as -1. Only Save's result 1 yields a range; Cancel and a
    // dismissal give none.
    const int result = (co_await WindowOverlay::waitForResult(dialog)).value_or(-1);
    // The dialog is deleted later, not yet: its range can still be read here.
    if (result != 1)
        co_return std::nullopt;
    co_return dialog->range();
}
