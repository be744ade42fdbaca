#pragma once

#include "core/state/form_save_state.h"
#include "core/api/pos_api.h"

#include <QCoroTask>
#include <QList>
#include <functional>
#include <optional>

// Creates the customer typed in the quick-add sheet; created() hands it back, and the sheet closes.
class CustomerCreateState : public FormSaveState
{
    Q_OBJECT
public:
    explicit CustomerCreateState(PosApi api, QObject *parent = nullptr);
    QCoro::Task<> save(NewCustomer customer);

signals:
    void created(const LookupItem &customer);

private:
    PosApi m_api;
};

// Creates the product typed in the quick-add sheet; created() hands it back.
class ProductCreateState : public FormSaveState
{
    Q_OBJECT
public:
    explicit ProductCreateState(PosApi api, QObject *parent = nullptr);
    QCoro::Task<> save(NewProduct product);
    // For the group dialog the product form opens.
    PosApi api() const { return m_api; }

signals:
    void created(const PosProduct &product);

private:
    PosApi m_api;
};

// Creates a product group from its name: 2 characters at least once trimmed, else nothing is sent.
// A create whose reply is lost may have stored the group, so it is looked for in the groups as the
// server keeps them, at once and again before the name is sent a second time: found, it is handed
// back as created; never sent twice by the next press.
class GroupCreateState : public FormSaveState
{
    Q_OBJECT
public:
    // Reads the groups as the server keeps them now; none when they could not be read.
    using GroupReader = std::function<QCoro::Task<std::optional<QList<LookupItem>>>()>;

    GroupCreateState(PosApi api, qint64 companyId, QObject *parent = nullptr);
    // Without a reader a group whose reply was lost cannot be looked for: the name is not sent
    // again, and the message says where to look.
    void setGroupReader(GroupReader reader) { m_readGroups = std::move(reader); }
    QCoro::Task<> save(QString name);

    // The group of that name (trimmed, in any letter case) among the groups; none when absent.
    static std::optional<LookupItem> named(const QList<LookupItem> &groups, const QString &name);

signals:
    void created(const LookupItem &group);

private:
    PosApi m_api;
    qint64 m_companyId;
    GroupReader m_readGroups;
};
