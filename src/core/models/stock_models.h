#pragma once

#include "core/models/json_read.h"
#include "core/models/lookup_models.h"

#include <optional>

// Records of the product master and the stock reports. The server computes every stock figure;
// these only carry what it sends.

// The choices the product form offers.
struct StockItemLookups
{
    QList<LookupItem> units;
    QStringList subUnits;
    QList<LookupItem> groups;
    QList<LookupItem> branches;
    QStringList stockTrackingTypes;

    static StockItemLookups fromJson(const Json &json);
};

// One product of the master; also what a save answers with.
struct StockItem
{
    qint64 id = 0;
    QString name;
    QString barcode;
    QString description;
    std::optional<qint64> branchId; // the opening branch
    qint64 unitId = 0;
    QString unit;
    qint64 groupId = 0;
    QString group;
    QString hsn;
    double gstRate = 0;
    double saleRate = 0;
    double purchaseRate = 0;
    double openingStock = 0;
    double currentStock = 0;
    QString stockStatus = QStringLiteral("In Stock");
    QString subUnit; // empty when the product has none
    double qtyPerUnit = 1; // sub-units in one unit
    QString imagePath; // a server path or an absolute address
    bool isActive = true;
    double commission = 0;
    QString commissionType = QStringLiteral("Fixed");
    QString stockTrackingType = QStringLiteral("None");

    static StockItem fromJson(const Json &json);
};

// One page of the product list.
struct StockItemListResponse
{
    QList<StockItem> items;
    qint64 totalCount = 0;
    bool hasMore = false;

    static StockItemListResponse fromJson(const Json &json);
};

// One item's row of the stock summary; also the answer for a single item's details.
struct StockSummaryItem
{
    qint64 itemId = 0;
    QString itemName;
    QString sku;
    QString barcode;
    QString category;
    double openingStock = 0;
    double purchaseQty = 0;
    double purchaseReturnQty = 0;
    double salesQty = 0;
    double salesReturnQty = 0;
    double adjustmentQty = 0;
    double currentStock = 0;
    double purchaseCost = 0;
    double saleRate = 0;
    double purchaseValue = 0;
    double saleValue = 0;
    double profitMargin = 0; // percent
    QString stockStatus; // the server's own wording

    static StockSummaryItem fromJson(const Json &json);
};

struct StockSummaryResponse
{
    QList<StockSummaryItem> items;
    qint64 totalItems = 0;
    double totalStockQty = 0;
    double totalPurchaseValue = 0;
    double totalSaleValue = 0;
    qint64 lowStockItems = 0;
    qint64 outOfStockItems = 0;
    QList<LookupItem> groups; // the categories offered as a filter

    static StockSummaryResponse fromJson(const Json &json);
};

// One movement of an item. A plain aggregate, so a screen can build a copy field by field
// (StockTransactionItem{date, otherType, voucherNo, ...}) or copy it and change one member.
struct StockTransactionItem
{
    DateTime date;
    QString transactionType;
    QString voucherNo;
    QString partyName;
    double inQty = 0;
    double outQty = 0;
    double balanceQty = 0;
    double rate = 0;
    double amount = 0;
    qint64 referenceId = 0;
    QString reference; // the server's reference to the voucher behind the movement

    static StockTransactionItem fromJson(const Json &json);
};

// One sale of the item.
struct SaleRateHistoryItem
{
    DateTime date;
    QString customerName;
    QString salesBillNo;
    double qty = 0;
    double rate = 0;
    double discount = 0;
    double netRate = 0;
    double total = 0;

    static SaleRateHistoryItem fromJson(const Json &json);
};

struct SaleRateHistoryResponse
{
    QList<SaleRateHistoryItem> rows;
    double latest = 0;
    double average = 0;
    double min = 0;
    double max = 0;

    static SaleRateHistoryResponse fromJson(const Json &json);
};

// One purchase of the item.
struct PurchaseCostHistoryItem
{
    DateTime date;
    QString supplierName;
    QString purchaseBillNo;
    double qty = 0;
    double rate = 0;
    double discount = 0;
    double netRate = 0;
    double total = 0;

    static PurchaseCostHistoryItem fromJson(const Json &json);
};

struct PurchaseCostHistoryResponse
{
    QList<PurchaseCostHistoryItem> rows;
    double latest = 0;
    double average = 0;
    double min = 0;
    double max = 0;

    static PurchaseCostHistoryResponse fromJson(const Json &json);
};

// What PosApi::saveStockItem sends; members in the order of the request body. No id saves a new
// product, an id updates that one. The defaults match a StockItem read from an empty object.
struct SaveStockItemArgs
{
    std::optional<qint64> id;
    qint64 companyId = 0;
    QString name;
    QString barcode;
    QString description;
    std::optional<qint64> branchId;
    qint64 unitId = 0;
    qint64 groupId = 0;
    QString hsn;
    double gstRate = 0;
    double saleRate = 0;
    double purchaseRate = 0;
    double openingStock = 0;
    QString subUnit;
    double qtyPerUnit = 1;
    bool isActive = true;
    double commission = 0;
    QString commissionType = QStringLiteral("Fixed");
    QString stockTrackingType = QStringLiteral("None");

    // The request body; the id never goes into it.
    Json toJson() const;
};

// Product id -> number of labels, in the order the user picked them.
using BarcodeLabelCopies = QList<QPair<qint64, qint64>>;
