#pragma once

#include "core/models/date_time.h"
#include "core/utils/number_input.h"
#include "features/finance/entry_editor_states.h"
#include "shared/widgets/snack_bar.h"

#include <QCoroTask>
#include <QWidget>

class BusyButton;
class QDate;
class QLineEdit;
class ReportSheet;

// What the bank entry and expense/income editors share: the entry's day and its picker, and the
// save flow. A save runs one at a time: the typed amount is read and refused with the field marked,
// the editor's own checks run and hand the fields to its state, and the state saves them. The save
// button is busy meanwhile, a failure is told over the sheet and saved() follows a stored entry.
class EntryEditorSheet : public QWidget
{
    Q_OBJECT
public:
    DateTime date() const { return m_date; }
    bool isSaving() const { return m_saveState && m_saveState->isSaving(); }
    void setDate(const QDate &day);
    QCoro::Task<> pickDate();
    QCoro::Task<> save();
    // The amount field's text as a rupee amount.
    NumberReading amountReading() const;
    // Something was typed or chosen since the editor opened that no save has sent.
    bool hasChanges() const { return fingerprint() != m_unchanged; }
    // The text of a save that went out unanswered (the entry may be stored); empty before one.
    QString unansweredText() const { return m_saveState ? m_saveState->unansweredText() : QString(); }
    // The sheet's ways out: they ask before typed input is dropped, hold (and say so) while the
    // entry is on its way, and after a save with no answer say the entry may be stored.
    void guardWaysOut(ReportSheet *sheet);

signals:
    void saved();

protected:
    EntryEditorSheet(SnackBar::Style toastStyle, QWidget *parent);

    // Binds the editor's state and save button: a click saves; the button is busy while the state
    // saves, showing busyText, or its own label when none is given, beside the ring.
    void bindSave(EntrySaveStateBase *state, BusyButton *button, const QString &busyText = {});
    void toast(const QString &text);
    virtual void refresh() = 0;
    // The editor's own checks on top of the amount, which reads and is above 0. False after telling
    // the user what is missing; true once the state holds the fields to send.
    virtual bool takeFields(double amount) = 0;
    // Every field as the user sees it; the editor calls markUnchanged() once it is filled.
    virtual QString fingerprint() const = 0;
    void markUnchanged() { m_unchanged = fingerprint(); }

    DateTime m_date;
    QLineEdit *m_amount = nullptr;

private:
    SnackBar::Style m_toastStyle;
    EntrySaveStateBase *m_saveState = nullptr;
    QString m_unchanged;
};
