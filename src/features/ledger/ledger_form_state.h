#pragma once

#include "core/api/pos_api.h"
#include "core/models/ledger_models.h"
#include "core/models/session.h"
#include "core/utils/number_input.h"

#include <QCoroTask>
#include <QObject>
#include <optional>

// What the ledger form sends: the typed fields as they stand, untrimmed.
struct LedgerFormFields
{
    QString name;
    QString mobile;
    QString address;
    QString gst;
    QString pan;
    QString pincode;
    QString location;
    QString openingBalance;
    bool billByBill = false;
    std::optional<qint64> groupId;
};

// Saves one ledger, new or edited. The fields stay as typed whatever the server answers, so a
// refused save can be corrected and sent again.
class LedgerFormState : public QObject
{
    Q_OBJECT
public:
    LedgerFormState(PosApi api, Session session, QString type, std::optional<LedgerParty> ledger,
                    QObject *parent = nullptr);

    const LedgerFormFields &fields() const { return m_fields; }
    void setFields(LedgerFormFields fields) { m_fields = std::move(fields); }

    // Sends the fields (trimmed); nothing while a save runs. Emits saved() on success and stays
    // busy, so a stored ledger is never sent twice; a failure leaves the error to show. A new
    // ledger is stored once (createOnce): after a save that went unanswered it is looked for by
    // name and mobile in the ledger list first, and found there it is the saved ledger.
    QCoro::Task<> save();
    // The opening balance as typed; a save refuses text that does not read, with a message.
    static NumberReading readOpening(const QString &text);

    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }
    // A save went out and no reply said what became of it: the ledger may be stored. The text
    // shown then; empty while no save went unanswered.
    const QString &unansweredText() const { return m_unanswered; }

signals:
    void changed();
    void saved();

private:
    PosApi m_api;
    Session m_session;
    QString m_type;
    std::optional<LedgerParty> m_ledger;
    LedgerFormFields m_fields;
    bool m_saving = false;
    std::optional<QString> m_error;
    QString m_unanswered;
};

// The groups of one ledger type and the saving of a new or renamed one.
class LedgerGroupsState : public QObject
{
    Q_OBJECT
public:
    LedgerGroupsState(PosApi api, qint64 companyId, QString type, QList<LedgerGroup> groups, QObject *parent = nullptr);

    // Sends a name of at least 2 characters (trimmed) and reloads the groups; nothing while a
    // save runs. A failure keeps the groups shown and emits failed with the text to show. A new
    // group is stored once (createOnce): after a create that went unanswered, the next one looks
    // for its name among the groups first.
    QCoro::Task<> save(std::optional<LedgerGroup> group, QString name);

    const QList<LedgerGroup> &groups() const { return m_groups; }
    bool isBusy() const { return m_busy; }

signals:
    void changed();
    void failed(const QString &text);

private:
    PosApi m_api;
    qint64 m_companyId;
    QString m_type;
    QList<LedgerGroup> m_groups;
    bool m_busy = false;
    // A new group's save went unanswered: the next new group looks for its name before it is sent.
    bool m_newGroupMayBeStored = false;
};
