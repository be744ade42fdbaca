/*
 * Two loaders built on LoadState: one fetches a ledger's statement, the other fetches a party's
 * due vouchers over a period. Each load() asks the API through newest(). When an answer comes
 * back, a reply is kept if present and its error goes to settle().
 */
#include "features/ledger/ledger_load_states.h"

#include "core/reports/report_text.h"

LedgerStatementState::LedgerStatementState(PosApi api, qint64 companyId, qint64 ledgerId, QObject *parent)
    : LoadState(parent),
      m_api(std::move(api)),
      m_companyId(companyId),
      m_ledgerId(ledgerId)
{}

QCoro::Task<> LedgerStatementState::load()
{
    const PosApi api = m_api;
    // The request is passed as a lambda so that newest() can start it. When newest() gives no
    // answer, nothing here changes and settle() is not called.
    auto answer = co_await newest([&] { return api.ledgerStatement(m_companyId, m_ledgerId); });
    if (!answer)
        co_return;
    if (answer->reply)
        m_rows = std::move(answer->reply);
    settle(answer->error);
}

DueVouchersState::DueVouchersState(PosApi api, Session session, qint64 partyId, QString type, QDateTime from,
                                   QDateTime to, QObject *parent)
    : LoadState(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_partyId(partyId),
      m_type(std::move(type)),
      m_from(std::move(from)),
      m_to(std::move(to))
{}

QCoro::Task<> DueVouchersState::load()
{
    const PosApi api = m_api;
    const Session session = m_session;
    auto answer = co_await newest([&] {
        // The period is sent as ISO dates from ReportText::isoDate, using the from and to values
        // fixed at construction.
        return api.dueVouchers(session, m_partyId, m_type, ReportText::isoDate(m_from), ReportText::isoDate(m_to));
    });
    if (!answer)
        co_return;
    if (answer->reply)
        m_response = std::move(answer->reply);
    settle(answer->error);
}
