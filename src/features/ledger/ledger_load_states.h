#pragma once

#include "core/state/load_state.h"
#include "core/api/pos_api.h"
#include "core/models/session.h"

#include <QCoroTask>
#include <QDateTime>

// One ledger's statement for its detail sheet.
class LedgerStatementState : public LoadState
{
    Q_OBJECT
public:
    LedgerStatementState(PosApi api, qint64 companyId, qint64 ledgerId, QObject *parent = nullptr);

    QCoro::Task<> load();
    // Filled by the newest load that succeeded; kept when a later one fails.
    const std::optional<QList<LedgerStatementItem>> &rows() const { return m_rows; }
    PosApi api() const { return m_api; }

private:
    PosApi m_api;
    qint64 m_companyId;
    qint64 m_ledgerId;
    std::optional<QList<LedgerStatementItem>> m_rows;
};

// One party's vouchers over a period for the due detail sheet.
class DueVouchersState : public LoadState
{
    Q_OBJECT
public:
    DueVouchersState(PosApi api, Session session, qint64 partyId, QString type, QDateTime from, QDateTime to,
                     QObject *parent = nullptr);

    QCoro::Task<> load();
    const std::optional<DueVoucherResponse> &response() const { return m_response; }
    PosApi api() const { return m_api; }

private:
    PosApi m_api;
    Session m_session;
    qint64 m_partyId;
    QString m_type;
    QDateTime m_from;
    QDateTime m_to;
    std::optional<DueVoucherResponse> m_response;
};
