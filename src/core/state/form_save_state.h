#pragma once

#include "core/base/app_error.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <optional>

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
    // Ends a save that succeeded but leaves the form open.
    void finish();
    void fail(const QString &text);

private:
    bool m_saving = false;
    std::optional<QString> m_error;
    QString m_unanswered;
};
