#pragma once

#include "core/state/form_save_state.h"
#include "core/api/pos_api.h"
#include "core/models/date_time.h"
#include "core/models/session.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <optional>

// What the bank entry editor sends once its checks pass: only the ids its type uses.
struct BankTransferFields
{
    std::optional<qint64> rowId; // none: a new entry
    QString type;
    std::optional<qint64> bankId;
    std::optional<qint64> fromBankId;
    std::optional<qint64> toBankId;
    double amount = 0;
    DateTime date;
    QString narration;
};

// What the expense / income editor sends once its checks pass.
struct ExpenseIncomeFields
{
    std::optional<qint64> id; // none: a new entry
    QString type;
    QString mode;
    std::optional<qint64> bankId;
    double amount = 0;
    DateTime date;
    QString category;
    QString narration;
};

// Saves one entry of either editor: one save at a time; saved() after the server took it,
// failed(text) otherwise, the fields kept for another try. A save whose reply was lost names
// where to look, as the entry may be stored.
class EntrySaveStateBase : public FormSaveState
{
    Q_OBJECT
public:
    using FormSaveState::FormSaveState;

    // Sends the fields held; the outcome comes as saved() or failed().
    virtual QCoro::Task<> save() = 0;

signals:
    void saved();

protected:
    // Runs send once and reports its outcome; unlike a form's save, the editor stays usable after
    // a stored entry. lostReplyText is shown when no reply came back.
    QCoro::Task<> run(std::function<QCoro::Task<>()> send, QString lostReplyText);
    // The same for a new entry, sent once by the rule of every create (FormSaveState::runCreate):
    // an entry found stored by look counts as saved.
    QCoro::Task<> runCreate(std::function<QCoro::Task<>()> create, StoredLookup look, QString lostReplyText);
};

class BankTransferSaveState : public EntrySaveStateBase
{
    Q_OBJECT
public:
    BankTransferSaveState(PosApi api, Session session, QObject *parent = nullptr);
    const BankTransferFields &fields() const { return m_fields; }
    void setFields(BankTransferFields fields) { m_fields = std::move(fields); }
    QCoro::Task<> save() override;

private:
    PosApi m_api;
    Session m_session;
    BankTransferFields m_fields;
};

class ExpenseIncomeSaveState : public EntrySaveStateBase
{
    Q_OBJECT
public:
    ExpenseIncomeSaveState(PosApi api, Session session, QObject *parent = nullptr);
    const ExpenseIncomeFields &fields() const { return m_fields; }
    void setFields(ExpenseIncomeFields fields) { m_fields = std::move(fields); }
    QCoro::Task<> save() override;

private:
    PosApi m_api;
    Session m_session;
    ExpenseIncomeFields m_fields;
};
