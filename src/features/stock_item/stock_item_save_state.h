#pragma once

#include "core/state/form_save_state.h"
#include "core/api/pos_api.h"

#include <QCoroTask>

// Sends the product master form (POST for a new product, PUT for an edit); saved() once the
// server took it, when the sheet closes.
class StockItemSaveState : public FormSaveState
{
    Q_OBJECT
public:
    explicit StockItemSaveState(PosApi api, QObject *parent = nullptr);
    QCoro::Task<> save(SaveStockItemArgs item);

signals:
    void saved();

private:
    PosApi m_api;
};
