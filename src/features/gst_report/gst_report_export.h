#pragma once

#include "core/models/accounting_models.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The GST report's documents, one per tab: the GST-return buckets (Summary), the HSN-and-rate rows
// (HSN) and the invoices (Invoices). Figures are written as the server sent them: two decimals,
// no grouping, counts as whole numbers, and no totals row.
namespace gstexport {

enum Tab { summary = 0, hsn = 1, invoices = 2 };

// What a document shows: the tab's rows and the period and scope they were loaded for.
struct Content
{
    int tab = summary;
    QString companyName;
    QDateTime from;
    QDateTime to;
    QString scope;
    QList<GstBucketSummary> buckets;
    QList<GstHsnSummaryItem> hsnItems;
    QList<GstInvoiceItem> invoices;
};

// "GST-sale-2025-04-01-2025-04-30.pdf"
QString fileName(const QString &scope, const QDateTime &from, const QDateTime &to, const QString &extension);
// "GST Summary", "HSN Summary", "GST Invoice Report"
QString title(int tab);

QString csv(const Content &content);
QByteArray pdf(const Content &content);

} // namespace gstexport
