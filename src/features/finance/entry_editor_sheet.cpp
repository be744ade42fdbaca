/*
 * Implements the shared part of the entry editors. bindSave() links a save state to its button, so
 * a click starts save() and the state's changed, failed and saved signals reach the button, a
 * toast and this editor's saved(). guardWaysOut() gives a report sheet checks that read the editor
 * through a weak pointer. save() reads the amount, refuses bad input with the field marked, lets
 * the subclass's takeFields() load the state, then awaits the state's own save.
 */
#include "features/finance/entry_editor_sheet.h"

#include "core/base/money.h"
#include "core/utils/number_input.h"
#include "shared/reports/date_pickers.h"
#include "shared/reports/report_sheet.h"
#include "shared/widgets/busy_button.h"

#include <QLineEdit>
#include <QPointer>

EntryEditorSheet::EntryEditorSheet(SnackBar::Style toastStyle, QWidget *parent)
    : QWidget(parent),
      m_toastStyle(toastStyle)
{}

// Must run before any save: until m_saveState is set, save() returns at once and isSaving() stays
// false.
void EntryEditorSheet::bindSave(EntrySaveStateBase *state, BusyButton *button, const QString &busyText)
{
    m_saveState = state;
    connect(button, &QPushButton::clicked, this, [this] { save(); });
    connect(state, &EntrySaveStateBase::changed, button, [state, button, busyText] {
        if (busyText.isEmpty())
            button->setBusyKeepingLabel(state->isSaving());
        else
            button->setBusy(state->isSaving(), busyText);
    });
    connect(state, &EntrySaveStateBase::failed, this, &EntryEditorSheet::toast);
    connect(state, &EntrySaveStateBase::saved, this, &EntryEditorSheet::saved);
}

void EntryEditorSheet::guardWaysOut(ReportSheet *sheet)
{
    // The sheet's checks may outlive the editor; through QPointer they then read no changes, no
    // save running and empty text, rather than touching a deleted widget.
    const QPointer<EntryEditorSheet> editor(this);
    sheet->setDiscardCheck([editor] { return editor && editor->hasChanges(); });
    // While the entry is on its way the sheet holds: it closes as saved, or stays with the error.
    sheet->setSaveRunningCheck([editor] { return editor && editor->isSaving(); });
    sheet->setUnansweredSaveText([editor] { return editor ? editor->unansweredText() : QString(); });
}

void EntryEditorSheet::toast(const QString &text)
{
    SnackBar::show(this, text, m_toastStyle);
}

void EntryEditorSheet::setDate(const QDate &day)
{
    // The chosen day at local midnight; refresh() lets the concrete editor show it.
    m_date = DateTime(QDateTime(day, QTime(0, 0), Qt::LocalTime));
    refresh();
}

QCoro::Task<> EntryEditorSheet::pickDate()
{
    // The editor can be destroyed while the dialog is open, so self is checked after resuming; a
    // cancelled pick gives no day and leaves the date as it was.
    QPointer<EntryEditorSheet> self(this);
    const std::optional<QDate> day = co_await DatePickerDialog::pick(this, QDate(2020, 1, 1), QDate(2100, 1, 1),
                                                                     m_date.value().date(), PickerColors::books());
    if (self && day)
        setDate(*day);
}

NumberReading EntryEditorSheet::amountReading() const
{
    return readNumberInput(m_amount ? m_amount->text() : QString(), NumberFields::money);
}

QCoro::Task<> EntryEditorSheet::save()
{
    // Refused while a save is running, so a second click or key press cannot send the entry twice.
    if (!m_saveState || m_saveState->isSaving())
        co_return;
    const NumberReading typed = amountReading();
    if (!typed.ok()) {
        toast(numberRefusalText(tr("Amount"), typed));
        SnackBar::markField(m_amount);
        co_return;
    }
    const double amount = *typed.value;
    // Compared as Money rather than as a double, so zero or negative amounts are refused with
    // "Enter amount".
    if (Money::fromRupees(amount) <= Money()) {
        toast(tr("Enter amount"));
        SnackBar::markField(m_amount);
        co_return;
    }
    // On false the subclass has already told the user what is missing, so nothing more is shown
    // here.
    if (!takeFields(amount))
        co_return;
    co_await m_saveState->save();
}
