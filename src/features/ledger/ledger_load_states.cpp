#include "features/ledger/ledger_load_states.h"

#include "core/base/app_error.h"
#include "core/reports/report_text.h"

#include <QPointer>

LedgerStatementState::LedgerStatementState(PosApi api, qint64 companyId, qint64 ledgerId, QObject *parent)
    : LoadState(parent), m_api(std::move(api)), m_companyId(companyId), m_ledgerId(ledgerId)
{
}

QCoro::Task<> LedgerStatementState::load()
{
    const quint64 serial = begin();
    QPointer<LedgerStatementState> self(this);
    const PosApi api = m_api;
    std::optional<QList<LedgerStatementItem>> reply;
    QString failure;
    try {
        reply = co_await api.ledgerStatement(m_companyId, m_ledgerId);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self || !isCurrent(serial))
        co_return;
    const bool ok = reply.has_value();
    if (ok)
        m_rows = std::move(reply);
    settle(ok ? std::nullopt : std::optional<QString>(failure));
}

DueVouchersState::DueVouchersState(PosApi api, Session session, qint64 partyId, QString type, QDateTime from,
                                   QDateTime to, QObject *parent)
    : LoadState(parent), m_api(std::move(api)), m_session(std::move(session)), m_partyId(partyId),
      m_type(std::move(type)), m_from(std::move(from)), m_to(std::move(to))
{
}

QCoro::Task<> DueVouchersState::load()
{
    const quint64 serial = begin();
    QPointer<DueVouchersState> self(this);
    const PosApi api = m_api;
    const Session session = m_session;
    std::optional<DueVoucherResponse> reply;
    QString failure;
    try {
        reply = co_await api.dueVouchers(session, m_partyId, m_type, ReportText::isoDate(m_from),
                                         ReportText::isoDate(m_to));
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self || !isCurrent(serial))
        co_return;
    const bool ok = reply.has_value();
    if (ok)
        m_response = std::move(reply);
    settle(ok ? std::nullopt : std::optional<QString>(failure));
}
