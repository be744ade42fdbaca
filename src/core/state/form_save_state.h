#pragma once

#include "core/base/app_error.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <optional>

// What a look through the records as the server keeps them saw of a record that a create whose
// reply was lost may have stored: found (the look keeps it where its form reads it), absent, or
// nothing, as the records could not be read.
enum class StoredLook { Found, Absent, Unread };
using StoredLookup = std::function<QCoro::Task<StoredLook>()>;

// How a look takes a stored text for the one sent (a name, a type, a category): the same words,
// the blanks around them and the letter case aside.
bool sameStoredText(const QString &stored, const QString &sent);

// The one rule of every form that creates a record, as a create whose reply was lost may have
// stored it. lookFirst (an earlier create of this form went unanswered): the records are looked
// through before create is sent again, and it is sent only when they hold none like it; found,
// it is the stored one and nothing is sent. With no way to look, or records that could not be
// read, nothing is sent again unseen: a NoReplyError says so. lookAtOnce: a create that gets no
// reply looks at once as well, and a record found then is the stored one; otherwise (and when not
// found then) the lost reply's NoReplyError stands. A look that throws counts as records not read.
QCoro::Task<> createOnce(std::function<QCoro::Task<>()> create, StoredLookup look, bool lookFirst,
                         bool lookAtOnce = false);

// The part every form's save shares: one request at a time, and the text of a failure. A save the
// server took leaves the state saving, as its form closes next and must never send the record
// twice; a failure ends the save, keeps what was typed, and holds the text to show. A request
// that went out with no reply back may have been stored, so it is told apart from a refusal.
class FormSaveState : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool isSaving() const { return m_saving; }
    // The last failure's text; cleared when a save starts.
    std::optional<QString> error() const { return m_error; }
    // A save of this form went out and no reply said what became of it: the record may be stored
    // already, so nothing may call what the form holds unsaved or lost. The text is the one shown
    // then (what may be stored and where to look); empty while no save went unanswered. It stays
    // for the life of the form, as a later refusal does not say the earlier save was not stored;
    // a save the server takes clears it.
    const QString &unansweredText() const { return m_unanswered; }
    bool mayBeStored() const { return !m_unanswered.isEmpty(); }

signals:
    void changed();
    void failed(const QString &text);

protected:
    // Runs send unless a save runs already. True once the server took it; false when refused here,
    // when it failed (failed() emitted), or when the state went while the reply was awaited.
    // lostReplyText is shown for a reply that never came; empty: the error's own text.
    QCoro::Task<bool> run(std::function<QCoro::Task<>()> send, QString lostReplyText);
    // run() for a save that creates a record: sent through createOnce(), looking first after a
    // save of this form went unanswered. True as well when the look found it stored.
    QCoro::Task<bool> runCreate(std::function<QCoro::Task<>()> create, StoredLookup look, QString lostReplyText,
                                bool lookAtOnce = false);
    // Ends a save that succeeded but leaves the form open.
    void finish();
    void fail(const QString &text);

private:
    bool m_saving = false;
    std::optional<QString> m_error;
    QString m_unanswered;
};
