#include "features/finance/entry_editor_states.h"

#include "core/api/unanswered_save.h"

QCoro::Task<> EntrySaveStateBase::run(std::function<QCoro::Task<>()> send, QString lostReplyText)
{
    // False when refused (a save runs already), failed (told by failed()) or the state went.
    if (!co_await FormSaveState::run(std::move(send), std::move(lostReplyText)))
        co_return;
    finish();
    emit saved();
}

BankTransferSaveState::BankTransferSaveState(PosApi api, Session session, QObject *parent)
    : EntrySaveStateBase(parent),
      m_api(std::move(api)),
      m_session(std::move(session))
{}

QCoro::Task<> BankTransferSaveState::save()
{
    // The request works on copies: the state may go while the reply is awaited.
    auto send = [api = m_api, session = m_session, f = m_fields]() -> QCoro::Task<> {
        if (f.rowId)
            co_await api.updateBankTransfer(*f.rowId, session, f.type, f.bankId, f.fromBankId, f.toBankId, f.amount,
                                            f.date, f.narration);
        else
            co_await api.saveBankTransfer(session, f.type, f.bankId, f.fromBankId, f.toBankId, f.amount, f.date,
                                          f.narration);
    };
    return run(std::move(send), unansweredSaveText(tr("entry"), tr("the cash / bank book")));
}

ExpenseIncomeSaveState::ExpenseIncomeSaveState(PosApi api, Session session, QObject *parent)
    : EntrySaveStateBase(parent),
      m_api(std::move(api)),
      m_session(std::move(session))
{}

QCoro::Task<> ExpenseIncomeSaveState::save()
{
    auto send = [api = m_api, session = m_session, f = m_fields]() -> QCoro::Task<> {
        if (f.id)
            co_await api.updateExpenseIncome(*f.id, session, f.type, f.mode, f.bankId, f.amount, f.date, f.category,
                                             f.narration);
        else
            co_await api.saveExpenseIncome(session, f.type, f.mode, f.bankId, f.amount, f.date, f.category,
                                           f.narration);
    };
    return run(std::move(send), unansweredSaveText(tr("entry"), tr("the expense / income list")));
}
