#pragma once

#include "core/state/load_state.h"
#include "core/api/pos_api.h"

#include <QCoroTask>
#include <optional>

// The chosen customer's balance for the voucher kind. A read that fails shows no balance and no
// error of its own; a newer read or a cleared choice drops the one still out.
class CustomerBalanceState : public LoadState
{
    Q_OBJECT
public:
    CustomerBalanceState(PosApi api, qint64 companyId, QObject *parent = nullptr);

    QCoro::Task<> fetch(qint64 customerId, QString voucherType);
    void clear();

    std::optional<double> balance() const { return m_balance; }
    // The customer the balance is (being) read for.
    std::optional<qint64> customerId() const { return m_customerId; }
    PosApi api() const { return m_api; }
    qint64 companyId() const { return m_companyId; }

private:
    PosApi m_api;
    qint64 m_companyId;
    std::optional<double> m_balance;
    std::optional<qint64> m_customerId;
};

// The customers matching a search text. Only the newest search is applied; a failed one leaves
// the matches as they were; clear() drops the matches and any search still out.
class CustomerSearchState : public LoadState
{
    Q_OBJECT
public:
    CustomerSearchState(PosApi api, qint64 companyId, QObject *parent = nullptr);

    QCoro::Task<> search(QString term);
    void clear();
    const QList<LookupItem> &results() const { return m_results; }

private:
    PosApi m_api;
    qint64 m_companyId;
    QList<LookupItem> m_results;
};
