#pragma once

#include "core/api/pos_api.h"
#include "core/models/lookup_models.h"
#include "core/models/session.h"
#include "core/models/settings_models.h"
#include "features/pos/branch_settings_screen_state.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class BusyButton;
class OverlayDialog;
class QComboBox;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

// "Branch Settings": the company's branches with the selected one's headings, UPI and numbering;
// administrators add and edit branches in BranchEditScreen. Side by side from 840 logical pixels,
// stacked below that. Opened from the POS settings hub; returns nothing.
class BranchSettingsScreen : public QWidget
{
    Q_OBJECT
public:
    BranchSettingsScreen(PosApi api, Session session, std::function<void(const BranchSettings &)> onBranchSettingsSaved,
                         QWidget *parent = nullptr);

    BranchSettingsScreenState *state() const { return m_state; }
    bool isSideBySide() const { return m_sideBySide; }
    QPushButton *addButton() const { return m_add; }

    // Pushes the editor for the branch (a new one when none) and saves what it returns.
    QCoro::Task<> openEditor(std::optional<BranchSettings> branch);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void placeAddButton();
    void keepClearOfAddButton(QVBoxLayout *column) const;
    QWidget *branchList(QWidget *parent);
    QWidget *branchDetail(const BranchSettings &branch, QWidget *parent);

    BranchSettingsScreenState *m_state;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_body = nullptr;
    QPushButton *m_add = nullptr;
    bool m_sideBySide = false;
};

// Adds or edits one branch. It closes (pops) with the edited record as a QVariant holding a
// BranchSettings, or with nothing when the user goes back. Given a saver, "Save Branch" stores the
// record first and the page stays, with what was typed, until the server has taken it: a refusal
// or a save with no answer leaves it ready to be saved again.
class BranchEditScreen : public QWidget
{
    Q_OBJECT
public:
    using Saver = std::function<QCoro::Task<BranchSaveOutcome>(BranchSettings)>;

    BranchEditScreen(BranchSettings branch, QList<LookupItem> banks, bool canEdit, QWidget *parent = nullptr);
    void setSaver(Saver saver) { m_saver = std::move(saver); }
    // The record is on its way to the server: the page holds.
    bool isSaving() const { return m_saving; }

    QString title() const;
    // The text input of a field key ("branchName", "saleNumberShow" ...), a QLineEdit or, for the
    // footers, a QPlainTextEdit.
    QWidget *input(const QString &key) const { return m_c.value(key); }
    QString text(const QString &key) const;
    void setText(const QString &key, const QString &text);
    QComboBox *bankChoice() const { return m_bank; }
    QPushButton *saveButton() const;
    // The message under a field; empty when it passed.
    QString errorOf(const QString &key) const;

    // Checks the form and gives the record to store; none when a check fails (its message shows
    // under the field).
    std::optional<BranchSettings> buildResult();
    // "Save Branch": stores buildResult() when it passes, through the saver when there is one, and
    // closes the page with it once stored.
    QCoro::Task<> save();
    // A field or the bank differs from what the page opened with.
    bool hasChanges() const;
    // Goes back (the back arrow, Escape) with nothing, after asking when typed changes would be
    // dropped; while a save runs it stays and says why.
    QCoro::Task<> leave();

signals:
    // The record save() closed the page with.
    void saved(const BranchSettings &branch);

private:
    // The field's trimmed text as a whole number; the fallback when it is empty, none when it
    // holds something else.
    std::optional<qint64> intValue(const QString &key, qint64 fallback = 0) const;
    QWidget *field(QVBoxLayout *into, const QString &key, const QString &label, int maxLines = 1, bool number = false,
                   bool required = false);
    void setError(const QString &key, const QString &message);
    QString snapshot() const;
    void setSaving(bool saving);

    BranchSettings m_branch;
    QList<LookupItem> m_banks;
    bool m_canEdit;
    QHash<QString, QWidget *> m_c;
    QHash<QString, QWidget *> m_errors;
    qint64 m_bankId = 0;
    QComboBox *m_bank = nullptr;
    BusyButton *m_save = nullptr;
    QString m_initial;
    Saver m_saver;
    bool m_saving = false;
    // The text of a save that went out unanswered: the branch may be stored.
    QString m_unanswered;
    // The discard question while it is open.
    QPointer<OverlayDialog> m_leaveQuestion;
};
