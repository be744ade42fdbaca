/*
 * Implements the entry save states. Each save() copies the api, session and fields into lambdas,
 * so the request can finish after the state is gone. An entry with an id is updated through run();
 * a new one goes through runCreate() together with a lookup that searches the day's book for a
 * matching entry, so a create whose reply was lost can still be found stored. Both wrappers defer
 * to FormSaveState and, only when it reports success, call finish() and emit saved().
 */
#include "features/finance/entry_editor_states.h"

#include "core/api/unanswered_save.h"
#include "core/base/money.h"

namespace {

// The day an entry is booked on, as the lists are asked for it.
QString dayOf(const DateTime &date)
{
    // The local day as yyyy-MM-dd, passed as both the start and end of the list, so only that day
    // is fetched.
    return date.toLocal().date().toString(QStringLiteral("yyyy-MM-dd"));
}

bool sameDay(const DateTime &a, const DateTime &b)
{
    // Both sides are taken in local time before comparing dates, so two times on the same local
    // day match whatever their hours.
    return a.toLocal().date() == b.toLocal().date();
}

bool sameAmount(double a, double b)
{
    // Signs are dropped before comparing, so 250 and -250 count as the same amount.
    return Money::fromRupees(a).abs() == Money::fromRupees(b).abs();
}

// A bank entry of the type in the cash / bank book of its day: same amount, narration and bank.
QCoro::Task<StoredLook> lookForBankTransfer(PosApi api, Session session, BankTransferFields f)
{
    const QString day = dayOf(f.date);
    // Only page 1, up to 500 rows, is searched; an entry beyond those rows reads as Absent.
    const CashBankBookResponse book = co_await api.cashBankBook(session, day, day, QStringLiteral("all"), 1, 500);
    // A row with no bank id passes; otherwise it must match one of the three ids sent, so a
    // transfer matches whichever bank's side the row is booked on.
    const auto bankOf = [&f](std::optional<qint64> id) {
        return !id || id == f.bankId || id == f.fromBankId || id == f.toBankId;
    };
    // "deposite" and "deposit" count as one type, after trimming and lowercasing.
    const auto deposit = [](const QString &type) {
        const QString t = type.trimmed().toLower();
        return t == u"deposite" || t == u"deposit";
    };
    for (const CashBankBookRow &row : book.items) {
        const bool sameType =
            sameStoredText(row.transactionType, f.type) || (deposit(row.transactionType) && deposit(f.type));
        // The amount moved is amountIn when it is non-zero, else amountOut: in 0 and out 500 gives
        // 500.
        const double moved = row.amountIn != 0 ? row.amountIn : row.amountOut;
        // Only rows from the bank source are considered, and narrations are compared trimmed on
        // both sides.
        if (row.sourceType == u"bank" && sameType && sameDay(row.date, f.date) && sameAmount(moved, f.amount)
            && row.narration.trimmed() == f.narration.trimmed() && bankOf(row.bankId))
            co_return StoredLook::Found;
    }
    co_return StoredLook::Absent;
}

// An entry of the type in the expense / income list of its day, alike in every field sent.
QCoro::Task<StoredLook> lookForExpenseIncome(PosApi api, Session session, ExpenseIncomeFields f)
{
    const QString day = dayOf(f.date);
    // The same single-day, 500-row limit applies here; type and mode filters are "all", so the
    // match is decided below.
    const ExpenseIncomeResponse list = co_await api.expenseIncomeReport(session, day, day, QStringLiteral("all"),
                                                                        QStringLiteral("all"), QString(), 1, 500);
    for (const ExpenseIncomeItem &item : list.items) {
        // Every field sent is compared, so an entry differing only in category or bank reads as
        // Absent.
        if (sameStoredText(item.type, f.type) && sameStoredText(item.mode, f.mode) && item.bankId == f.bankId
            && sameDay(item.date, f.date) && sameAmount(item.amount, f.amount)
            && sameStoredText(item.category, f.category) && item.narration.trimmed() == f.narration.trimmed())
            co_return StoredLook::Found;
    }
    co_return StoredLook::Absent;
}

} // namespace

QCoro::Task<> EntrySaveStateBase::run(std::function<QCoro::Task<>()> send, QString lostReplyText)
{
    // False when refused (a save runs already), failed (told by failed()) or the state went.
    if (!co_await FormSaveState::run(std::move(send), std::move(lostReplyText)))
        co_return;
    // Reached only when the base run reported success.
    finish();
    emit saved();
}

QCoro::Task<> EntrySaveStateBase::runCreate(std::function<QCoro::Task<>()> create, StoredLookup look,
                                            QString lostReplyText)
{
    if (!co_await FormSaveState::runCreate(std::move(create), std::move(look), std::move(lostReplyText)))
        co_return;
    // A create found stored by look also reaches this point, so the editor closes as saved.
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
    // The lost-reply text names the cash / bank book as the place to check for the entry.
    const QString lostReply = unansweredSaveText(tr("entry"), tr("the cash / bank book"));
    // The request works on copies: the state may go while the reply is awaited.
    if (m_fields.rowId) {
        auto send = [api = m_api, session = m_session, f = m_fields]() -> QCoro::Task<> {
            co_await api.updateBankTransfer(*f.rowId, session, f.type, f.bankId, f.fromBankId, f.toBankId, f.amount,
                                            f.date, f.narration);
        };
        return run(std::move(send), lostReply);
    }
    auto create = [api = m_api, session = m_session, f = m_fields]() -> QCoro::Task<> {
        co_await api.saveBankTransfer(session, f.type, f.bankId, f.fromBankId, f.toBankId, f.amount, f.date,
                                      f.narration);
    };
    // The lookup copies the same fields the create sent, so a later setFields() cannot change what
    // is searched for.
    auto look = [api = m_api, session = m_session, f = m_fields] { return lookForBankTransfer(api, session, f); };
    return runCreate(std::move(create), std::move(look), lostReply);
}

ExpenseIncomeSaveState::ExpenseIncomeSaveState(PosApi api, Session session, QObject *parent)
    : EntrySaveStateBase(parent),
      m_api(std::move(api)),
      m_session(std::move(session))
{}

QCoro::Task<> ExpenseIncomeSaveState::save()
{
    // The lost-reply text names the expense / income list, where lookForExpenseIncome searches.
    const QString lostReply = unansweredSaveText(tr("entry"), tr("the expense / income list"));
    // A set id means an update of that entry; otherwise a create with a lookup follows.
    if (m_fields.id) {
        auto send = [api = m_api, session = m_session, f = m_fields]() -> QCoro::Task<> {
            co_await api.updateExpenseIncome(*f.id, session, f.type, f.mode, f.bankId, f.amount, f.date, f.category,
                                             f.narration);
        };
        return run(std::move(send), lostReply);
    }
    auto create = [api = m_api, session = m_session, f = m_fields]() -> QCoro::Task<> {
        co_await api.saveExpenseIncome(session, f.type, f.mode, f.bankId, f.amount, f.date, f.category, f.narration);
    };
    auto look = [api = m_api, session = m_session, f = m_fields] { return lookForExpenseIncome(api, session, f); };
    return runCreate(std::move(create), std::move(look), lostReply);
}
