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

std::optional<LookupItem> GroupCreateState::named(const QList<LookupItem> &groups, const QString &name)
{
    const QString wanted = name.trimmed();
    for (const LookupItem &g : groups) {
        if (g.name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return g;
    }
    return std::nullopt;
}

namespace {

// Sends the group; after a create of unknown outcome (lookFirst) it looks for the group first and
// sends it only when the groups as read hold none of that name. A create that gets no reply looks
// at once, and a group found either way is the one handed back.
QCoro::Task<> createOrFind(PosApi api, qint64 companyId, QString name, bool lookFirst,
                           GroupCreateState::GroupReader read, std::shared_ptr<LookupItem> out)
{
    std::exception_ptr lost;
    if (!lookFirst) {
        try {
            *out = co_await api.createGroup(companyId, name);
            co_return;
        } catch (const NoReplyError &) {
            lost = std::current_exception();
        }
    }
    std::optional<QList<LookupItem>> groups;
    if (read)
        groups = co_await read();
    if (groups) {
        if (const std::optional<LookupItem> found = GroupCreateState::named(*groups, name)) {
            *out = *found;
            co_return;
        }
    }
    // Not listed right after the create that went unanswered: the server may still store it, so
    // the message stands and nothing more is sent.
    if (lost)
        std::rethrow_exception(lost);
    // Nothing shows whether the earlier create stored it: it is not sent again.
    if (!groups)
        throw NoReplyError(QStringLiteral("The groups could not be read."));
    *out = co_await api.createGroup(companyId, name);
}

} // namespace

QCoro::Task<> GroupCreateState::save(QString name)
{
    name = name.trimmed();
    if (name.size() < 2)
        co_return;
    auto out = std::make_shared<LookupItem>();
    auto send = [api = m_api, companyId = m_companyId, name, lookFirst = mayBeStored(), read = m_readGroups, out] {
        return createOrFind(api, companyId, name, lookFirst, read, out);
    };
    if (co_await run(std::move(send), unansweredSaveText(tr("group"), tr("the group list"))))
        emit created(*out);
}
