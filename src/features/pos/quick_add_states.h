#pragma once

#include "core/state/form_save_state.h"
#include "core/api/pos_api.h"

#include <QCoroTask>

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
class GroupCreateState : public FormSaveState
{
    Q_OBJECT
public:
    GroupCreateState(PosApi api, qint64 companyId, QObject *parent = nullptr);
    QCoro::Task<> save(QString name);

signals:
    void created(const LookupItem &group);

private:
    PosApi m_api;
    qint64 m_companyId;
};
