#include "features/pos/customer_lookup_states.h"

#include <QPointer>

CustomerBalanceState::CustomerBalanceState(PosApi api, qint64 companyId, QObject *parent)
    : LoadState(parent), m_api(std::move(api)), m_companyId(companyId)
{
}

QCoro::Task<> CustomerBalanceState::fetch(qint64 customerId, QString voucherType)
{
    // The balance shown belongs to this read only: an earlier customer's must not stand in for it.
    m_balance.reset();
    m_customerId = customerId;
    const quint64 serial = begin();
    QPointer<CustomerBalanceState> self(this);
    const PosApi api = m_api;
    std::optional<double> reply;
    try {
        reply = (co_await api.customerBalance(m_companyId, customerId, voucherType)).netBalance;
    } catch (...) {
    }
    if (!self || !isCurrent(serial))
        co_return;
    m_balance = reply;
    settle(std::nullopt);
}

void CustomerBalanceState::clear()
{
    m_balance.reset();
    m_customerId.reset();
    abandon();
}

CustomerSearchState::CustomerSearchState(PosApi api, qint64 companyId, QObject *parent)
    : LoadState(parent), m_api(std::move(api)), m_companyId(companyId)
{
}

QCoro::Task<> CustomerSearchState::search(QString term)
{
    const quint64 serial = begin();
    QPointer<CustomerSearchState> self(this);
    const PosApi api = m_api;
    std::optional<QList<LookupItem>> reply;
    try {
        reply = co_await api.searchCustomers(m_companyId, term.trimmed());
    } catch (...) {
    }
    if (!self || !isCurrent(serial))
        co_return;
    if (reply)
        m_results = std::move(*reply);
    settle(std::nullopt);
}

void CustomerSearchState::clear()
{
    m_results.clear();
    abandon();
}
