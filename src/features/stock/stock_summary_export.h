#pragma once

#include "core/models/stock_models.h"
#include "core/reports/report_pdf.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// The stock summary's files: the CSV shared as "Excel" and the A4-landscape PDF that is shared
// and printed. Both hold the items of one stored reply, in the reply's order, headed by the
// closing date that reply was asked for.
namespace stockexport {

// The whole CSV: the heading line unquoted, then one line of 17 quoted cells per item, numbers in
// their shortest round-trip form ("10.0", "1e+21"); every line ends with "\n".
QString csv(const QList<StockSummaryItem> &items);
// The PDF: "Stock Summary", "Closing Date: dd MMM yyyy", "Inventory Report" and a table of 15
// columns that continues over as many pages as it needs.
QByteArray pdf(const QList<StockSummaryItem> &items, const QDate &closingDate);
// The PDF's parts, for a table whose cell texts are made elsewhere: its columns, its look, and
// the document around a table.
QList<ReportColumn> pdfColumns();
ReportTableLook pdfLook();
QByteArray pdfOf(const ReportTable &table, const QDate &closingDate);

// "StockSummary-2026-03-31.csv"
QString fileName(const QDate &closingDate, const QString &extension);

} // namespace stockexport
