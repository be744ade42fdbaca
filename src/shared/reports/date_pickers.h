#pragma once

#include "core/theme/app_theme.h"
#include "shared/widgets/overlay_dialog.h"

#include <QColor>
#include <QCoroTask>
#include <QDate>
#include <QPushButton>
#include <optional>

class QCalendarWidget;
class QLabel;

// The light colour scheme a report's date pickers are shown in.
struct PickerColors
{
    QColor primary = AppColors::color(AppColors::accent);
    QColor onPrimary = AppColors::color(AppColors::accentInk);

    // The sale report's scheme: the accent with its ink on it.
    static PickerColors saleReport() { return {}; }
    // The books' and statements' scheme: the same accent, since white must read on it.
    static PickerColors books() { return {}; }
};

struct DateRange
{
    QDate start;
    QDate end;
    bool operator==(const DateRange &) const = default;
};

// A date picker in a dialog: one calendar limited to [firstDate, lastDate], "Cancel" and "OK".
class DatePickerDialog : public OverlayDialog
{
    Q_OBJECT
public:
    DatePickerDialog(QWidget *anchor, const QDate &firstDate, const QDate &lastDate, const QDate &initial,
                     const PickerColors &colors = {}, const QString &title = tr("Select date"));

    QCalendarWidget *calendar() const { return m_calendar; }
    QPushButton *okButton() const { return m_ok; }

    // The chosen day, or none when the dialog was cancelled or dismissed.
    static QCoro::Task<std::optional<QDate>> pick(QWidget *anchor, QDate firstDate, QDate lastDate, QDate initial,
                                                  PickerColors colors = {});

private:
    QCalendarWidget *m_calendar;
    QPushButton *m_ok;
};

// A date-range picker in a dialog: a "From" and a "To" calendar limited to [firstDate, lastDate]
// (the end never before the start), the chosen range spelt out above them, "Cancel" and "Save".
class DateRangePickerDialog : public OverlayDialog
{
    Q_OBJECT
public:
    DateRangePickerDialog(QWidget *anchor, const QDate &firstDate, const QDate &lastDate, const DateRange &initial,
                          const PickerColors &colors = {}, const QString &title = tr("Select date range"));

    QCalendarWidget *startCalendar() const { return m_start; }
    QPushButton *saveButton() const { return m_save; }
    DateRange range() const;
    void setRange(const DateRange &range);

    // The chosen range, or none when the dialog was cancelled or dismissed.
    static QCoro::Task<std::optional<DateRange>> pick(QWidget *anchor, QDate firstDate, QDate lastDate,
                                                      DateRange initial, PickerColors colors = {});

private:
    void showRange();

    QCalendarWidget *m_start;
    QCalendarWidget *m_end;
    QLabel *m_summary;
    QPushButton *m_save;
};
