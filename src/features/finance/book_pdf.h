#pragma once

#include "core/reports/report_pdf.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The PDF of a finance book on landscape A4: the company band over the book's title line, its
// metrics, the table of rows and the generated line.
QByteArray bookPdf(const QString &companyName, const QString &title, const QList<ReportPdf::Metric> &metrics,
                   const ReportTable &table, const QDateTime &generatedAt);
// The look of a book PDF's table: its header on the accent colour.
ReportTableLook bookPdfLook();
