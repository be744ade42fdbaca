/*
 * Plain records for the home dashboard, each filled by its fromJson. DashboardData holds the
 * overall figures and lists of the other three records, with the recent purchases reusing the sale
 * record.
 */
#pragma once

#include "core/models/json_read.h"

#include <QList>
#include <QString>
#include <optional>

// One recent sale or purchase on the dashboard.
struct DashboardSale
{
    qint64 saleId = 0;
    QString billNo;
    QString customer;
    double amount = 0.0;
    // Left empty when the reply has no date; the other fields default to zero or empty.
    std::optional<DateTime> date;

    static DashboardSale fromJson(const Json &json);
};

// One product whose stock has run low.
struct DashboardLowStock
{
    QString productName;
    // A double, so a stock held in part units is kept as it is.
    double stock = 0.0;

    static DashboardLowStock fromJson(const Json &json);
};

// One branch's key figures in the branch comparison.
struct DashboardBranchSnapshot
{
    qint64 branchId = 0;
    QString branchName;
    double todaySale = 0.0;
    double monthSale = 0.0;
    double todayCollection = 0.0;
    double customerDue = 0.0;
    // Counts are whole numbers, while the money figures are doubles.
    qint64 pendingBillsCount = 0;
    qint64 lowStockCount = 0;

    static DashboardBranchSnapshot fromJson(const Json &json);
};

// The home dashboard of one company and branch.
struct DashboardData
{
    double todayTotal = 0.0;
    qint64 todayCount = 0;
    QList<DashboardSale> recentSales;
    double todayPurchase = 0.0;
    double monthSaleTotal = 0.0;
    qint64 monthSaleCount = 0;
    double monthPurchaseTotal = 0.0;
    qint64 monthPurchaseCount = 0;
    // Same record as recentSales, so purchases are shown through the same fields.
    QList<DashboardSale> recentPurchases;
    QList<DashboardLowStock> lowStock;
    qint64 lowStockCount = 0;
    qint64 totalCustomers = 0;
    double customerDueTotal = 0.0;
    qint64 customerDueCount = 0;
    qint64 pendingBillsCount = 0;
    double todayCollection = 0.0;
    qint64 todayCollectionCount = 0;
    double monthCollection = 0.0;
    qint64 monthCollectionCount = 0;
    double cashBankTotal = 0.0;
    QList<DashboardBranchSnapshot> branchComparisons;

    static DashboardData fromJson(const Json &json);
};
