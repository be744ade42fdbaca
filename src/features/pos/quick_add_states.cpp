#include "features/pos/quick_add_states.h"

#include "core/api/unanswered_save.h"

#include <memory>

CustomerCreateState::CustomerCreateState(PosApi api, QObject *parent)
    : FormSaveState(parent),
      m_api(std::move(api))
{}

QCoro::Task<> CustomerCreateState::save(NewCustomer customer)
{
    auto out = std::make_shared<LookupItem>();
    auto send = [api = m_api, customer = std::move(customer), out]() -> QCoro::Task<> {
        *out = co_await api.createCustomer(customer);
    };
    if (co_await run(std::move(send), unansweredSaveText(tr("customer"), tr("the customer search"))))
        emit created(*out);
}

ProductCreateState::ProductCreateState(PosApi api, QObject *parent)
    : FormSaveState(parent),
      m_api(std::move(api))
{}

QCoro::Task<> ProductCreateState::save(NewProduct product)
{
    auto out = std::make_shared<PosProduct>();
    auto send = [api = m_api, product = std::move(product), out]() -> QCoro::Task<> {
        *out = co_await api.createProduct(product);
    };
    if (co_await run(std::move(send), unansweredSaveText(tr("product"), tr("the product search"))))
        emit created(*out);
}

GroupCreateState::GroupCreateState(PosApi api, qint64 companyId, QObject *parent)
    : FormSaveState(parent),
      m_api(std::move(api)),
      m_companyId(companyId)
{}

QCoro::Task<> GroupCreateState::save(QString name)
{
    name = name.trimmed();
    if (name.size() < 2)
        co_return;
    auto out = std::make_shared<LookupItem>();
    auto send = [api = m_api, companyId = m_companyId, name, out]() -> QCoro::Task<> {
        *out = co_await api.createGroup(companyId, name);
    };
    if (co_await run(std::move(send), unansweredSaveText(tr("group"), tr("the group list"))))
        emit created(*out);
}
