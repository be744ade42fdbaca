#pragma once

#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "core/models/stock_models.h"

#include <QCoroTask>
#include <QObject>
#include <optional>

// One purchase or sale of the item as its history card shows it.
struct CostRateRow
{
    QString billNo;
    QString partyName;
    DateTime date;
    double qty = 0;
    double rate = 0;
    double discount = 0;
    double netRate = 0;
    double total = 0;

    static CostRateRow of(const PurchaseCostHistoryItem &row);
    static CostRateRow of(const SaleRateHistoryItem &row);
};

// One item's stock as at a closing date: the item, its movements and its purchase-cost and
// sale-rate histories, loaded together; nothing here draws.
class StockItemDetailsScreenState : public QObject
{
    Q_OBJECT
public:
    StockItemDetailsScreenState(PosApi api, Session session, qint64 itemId, QString closingDate,
                                QObject *parent = nullptr);

    qint64 itemId() const { return m_itemId; }
    QString closingDate() const { return m_closingDate; }

    // Sends the four requests at once and waits for all of them. Only a load whose four replies
    // all arrived is stored; a failure keeps what an earlier load stored and sets the error.
    QCoro::Task<> load();
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<StockSummaryItem> &item() const { return m_item; }
    const QList<StockTransactionItem> &transactions() const { return m_transactions; }
    const std::optional<PurchaseCostHistoryResponse> &purchaseCost() const { return m_purchaseCost; }
    const std::optional<SaleRateHistoryResponse> &saleRate() const { return m_saleRate; }

    // The movement as a stock-ledger line: its type followed by " Ledger", and as its party line
    // "In: 2 | ₹100.00   Out: 0 | ₹0.00" (the quantities at the movement's rate).
    static StockTransactionItem ledgerEntry(const StockTransactionItem &movement);

signals:
    void changed();

private:
    PosApi m_api;
    Session m_session;
    qint64 m_itemId;
    QString m_closingDate;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<StockSummaryItem> m_item;
    QList<StockTransactionItem> m_transactions;
    std::optional<PurchaseCostHistoryResponse> m_purchaseCost;
    std::optional<SaleRateHistoryResponse> m_saleRate;
};

namespace stockexport {
// "Item name" (18 pt bold), "Stock History up to <closing date>" and a table of the movements
// (Date, Type, Voucher, Party, In, Out, Balance, Rate, Amount) on A4 landscape.
QByteArray historyPdf(const std::optional<StockSummaryItem> &item, const QList<StockTransactionItem> &movements,
                      const QString &closingDate);
} // namespace stockexport
