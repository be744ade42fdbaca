#include "features/pos/customer_lookup_states.h"

CustomerBalanceState::CustomerBalanceState(PosApi api, qint64 companyId, QObject *parent)
    : LoadState(parent),
      m_api(std::move(api)),
      m_companyId(companyId)
{}

QCoro::Task<> CustomerBalanceState::fetch(qint64 customerId, QString voucherType)
{
    // The balance shown belongs to this read only: an earlier customer's must not stand in for it.
    m_balance.reset();
    m_customerId = customerId;
    const PosApi api = m_api;
    // A failed read leaves no balance shown, and no error.
    auto answer = co_await newest([&] { return api.customerBalance(m_companyId, customerId, voucherType); });
    if (!answer)
        co_return;
    if (answer->reply)
        m_balance = answer->reply->netBalance;
    settle(std::nullopt);
}

void CustomerBalanceState::clear()
{
    m_balance.reset();
    m_customerId.reset();
    abandon();
}

CustomerSearchState::CustomerSearchState(PosApi api, qint64 companyId, QObject *parent)
    : LoadState(parent),
      m_api(std::move(api)),
      m_companyId(companyId)
{}

QCoro::Task<> CustomerSearchState::search(QString term)
{
    const PosApi api = m_api;
    // A failed search keeps the earlier results and shows no error.
    auto answer = co_await newest([&] { return api.searchCustomers(m_companyId, term.trimmed()); });
    if (!answer)
        co_return;
    if (answer->reply)
        m_results = std::move(*answer->reply);
    settle(std::nullopt);
}

void CustomerSearchState::clear()
{
    m_results.clear();
    abandon();
}
