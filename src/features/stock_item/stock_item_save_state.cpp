#include "features/stock_item/stock_item_save_state.h"

#include "core/api/unanswered_save.h"

StockItemSaveState::StockItemSaveState(PosApi api, QObject *parent)
    : FormSaveState(parent),
      m_api(std::move(api))
{}

QCoro::Task<> StockItemSaveState::save(SaveStockItemArgs item)
{
    auto send = [api = m_api, item = std::move(item)]() -> QCoro::Task<> { co_await api.saveStockItem(item); };
    if (co_await run(std::move(send), unansweredSaveText(tr("product"), tr("the stock items list"))))
        emit saved();
}
