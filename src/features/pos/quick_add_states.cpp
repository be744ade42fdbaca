/*
 * Three save states for the quick-add forms create a customer, a product or a product group
 * through the POS API. Each one passes a create and a lookup to runCreate from FormSaveState. Both
 * lambdas share one heap-held result, so the record from the create's reply or from the lookup is
 * what created() carries when runCreate returns true. The lookup finds a record that a create may
 * have stored even though its reply was lost: customers by name and mobile, products by name,
 * groups by name through an outside reader.
 */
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
    // A customer whose create went unanswered is looked for by name and mobile in the search.
    auto look = [api = m_api, customer, out]() -> QCoro::Task<StoredLook> {
        const QList<LookupItem> found = co_await api.searchCustomers(customer.companyId, customer.name.trimmed());
        for (const LookupItem &c : found) {
            // The mobile must match too, so two customers with the same name but different mobiles
            // are not mistaken for each other. The first match wins.
            if (sameStoredText(c.name, customer.name) && c.mobile.trimmed() == customer.mobile.trimmed()) {
                *out = c;
                co_return StoredLook::Found;
            }
        }
        co_return StoredLook::Absent;
    };
    auto create = [api = m_api, customer = std::move(customer), out]() -> QCoro::Task<> {
        *out = co_await api.createCustomer(customer);
    };
    if (co_await runCreate(std::move(create), std::move(look),
                           unansweredSaveText(tr("customer"), tr("the customer search"))))
        emit created(*out);
}

ProductCreateState::ProductCreateState(PosApi api, QObject *parent)
    : FormSaveState(parent),
      m_api(std::move(api))
{}

QCoro::Task<> ProductCreateState::save(NewProduct product)
{
    auto out = std::make_shared<PosProduct>();
    // A product whose create went unanswered is looked for by name in the product search.
    auto look = [api = m_api, companyId = product.companyId, name = product.name.trimmed(),
                 out]() -> QCoro::Task<StoredLook> {
        const QList<PosProduct> found = co_await api.products(companyId, 0, name);
        for (const PosProduct &p : found) {
            if (sameStoredText(p.name, name)) {
                *out = p;
                co_return StoredLook::Found;
            }
        }
        co_return StoredLook::Absent;
    };
    auto create = [api = m_api, product = std::move(product), out]() -> QCoro::Task<> {
        *out = co_await api.createProduct(product);
    };
    if (co_await runCreate(std::move(create), std::move(look),
                           unansweredSaveText(tr("product"), tr("the product search"))))
        emit created(*out);
}

GroupCreateState::GroupCreateState(PosApi api, qint64 companyId, QObject *parent)
    : FormSaveState(parent),
      m_api(std::move(api)),
      m_companyId(companyId)
{}

std::optional<LookupItem> GroupCreateState::named(const QList<LookupItem> &groups, const QString &name)
{
    for (const LookupItem &g : groups) {
        if (sameStoredText(g.name, name))
            return g;
    }
    return std::nullopt;
}

QCoro::Task<> GroupCreateState::save(QString name)
{
    name = name.trimmed();
    // A name of one character, or only spaces, returns without sending anything or emitting a
    // signal.
    if (name.size() < 2)
        co_return;
    auto out = std::make_shared<LookupItem>();
    auto create = [api = m_api, companyId = m_companyId, name, out]() -> QCoro::Task<> {
        *out = co_await api.createGroup(companyId, name);
    };
    // A group whose create went unanswered is looked for in the groups as the server keeps them.
    StoredLookup look;
    // With no reader set, look stays an empty StoredLookup and runCreate gets no way to check.
    if (m_readGroups) {
        look = [read = m_readGroups, name, out]() -> QCoro::Task<StoredLook> {
            const std::optional<QList<LookupItem>> groups = co_await read();
            // Groups that could not be read are reported as Unread, which is kept apart from
            // Absent.
            if (!groups)
                co_return StoredLook::Unread;
            const std::optional<LookupItem> found = named(*groups, name);
            if (!found)
                co_return StoredLook::Absent;
            *out = *found;
            co_return StoredLook::Found;
        };
    }
    // Looked for at once after a lost reply as well: the product sheet under the dialog lists it.
    if (co_await runCreate(std::move(create), std::move(look), unansweredSaveText(tr("group"), tr("the group list")),
                           true))
        emit created(*out);
}
