#pragma once

#include "core/models/profit_loss_models.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// The profit-and-loss exports: the rows of the reply as loaded, in its order, with no totals.
namespace profitlossexport {

// "BillWiseProfitLoss-2025-03-01-2025-03-15" (no extension).
QString filePrefix(bool bill, const QDate &from, const QDate &to);
// "Bill Wise Profit / Loss", "Item Wise Profit / Loss"
QString title(bool bill);
// "12.50%", "-3.00%"
QString percentText(double value);

QString billCsv(const QList<BillProfitLossItem> &rows);
QString itemCsv(const QList<ItemProfitLossItem> &rows);
QByteArray billPdf(const QList<BillProfitLossItem> &rows, const QDate &from, const QDate &to);
QByteArray itemPdf(const QList<ItemProfitLossItem> &rows, const QDate &from, const QDate &to);

} // namespace profitlossexport
