/*
 * Sends one stock item through the API and emits saved() only when the base class's run or
 * runCreate reports success. An item with an id is sent once with run. A new item goes through
 * runCreate together with a lookup that searches the listed products for its name, so a create
 * whose reply was lost can still be found.
 */
#include "features/stock_item/stock_item_save_state.h"

#include "core/api/unanswered_save.h"

StockItemSaveState::StockItemSaveState(PosApi api, QObject *parent)
    : FormSaveState(parent),
      m_api(std::move(api))
{}

QCoro::Task<> StockItemSaveState::save(SaveStockItemArgs item)
{
    // The same text is handed to both paths; it names the product and the list where it can be
    // checked.
    const QString lostReply = unansweredSaveText(tr("product"), tr("the stock items list"));
    // An id that tests false means the product is new and takes the create path below.
    if (item.id) {
        auto send = [api = m_api, item = std::move(item)]() -> QCoro::Task<> { co_await api.saveStockItem(item); };
        if (co_await run(std::move(send), lostReply))
            emit saved();
        co_return;
    }
    // A new product whose create went unanswered is looked for by its name among the products.
    auto look = [api = m_api, item]() -> QCoro::Task<StoredLook> {
        // Searches the item's company and branch (branch 0 when it has none) for its name. Only
        // the products in this one reply are compared.
        const StockItemListResponse listed = co_await api.stockItems(item.companyId, item.branchId.value_or(0),
                                                                     item.name, 0, 0, false, QStringLiteral("all"), 1);
        for (const StockItem &stored : listed.items) {
            if (sameStoredText(stored.name, item.name))
                co_return StoredLook::Found;
        }
        co_return StoredLook::Absent;
    };
    // The lookup above copied item before this capture moves it, so the moved-from item is never
    // read.
    auto create = [api = m_api, item = std::move(item)]() -> QCoro::Task<> { co_await api.saveStockItem(item); };
    if (co_await runCreate(std::move(create), std::move(look), lostReply))
        emit saved();
}
