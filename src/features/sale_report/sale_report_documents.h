#pragma once

#include "core/models/sale_report_models.h"
#include "core/utils/csv_writer.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// What the sale report's documents are made of, taken from the screen at one moment: the
// vouchers loaded so far (never fetched further), the period, the server's totals of the whole
// filtered report, and the company texts that head every page.
struct SaleReportSnapshot
{
    QList<SaleReportItem> rows;
    QDate from;
    QDate to;
    qint64 totalCount = 0;
    double totalTaxable = 0;
    double totalGst = 0;
    double totalSale = 0;
    bool hasMore = false; // the server holds more vouchers than are loaded
    bool behindBooks = false; // the books changed after the vouchers loaded were asked for
    QString companyName;
    QString companyGst;
    QString branchName;
    QString branchPhone;
    QDateTime now; // the "Generated: " stamp
};

// The four documents of the sale report, built from one snapshot, without widgets:
// the GST sale taxation PDF and CSV (one section or line per item line, with the CGST, SGST and
// IGST split) and the sale summary PDF and CSV (one line per voucher). Sums are plain sums of
// the server's figures in list order; credit notes and returns carry their own signs. A summary
// that lists several kinds of voucher totals each kind apart, with net sales beside them.
class SaleReportDocuments
{
public:
    explicit SaleReportDocuments(SaleReportSnapshot snapshot);

    const SaleReportSnapshot &snapshot() const { return m_s; }

    // A4 landscape; the company banner, the period and the server's totals head every page.
    QByteArray gstPdf() const;
    QByteArray summaryPdf() const;
    // Lines end with "\n"; shared as UTF-8 without a byte order mark.
    QString gstCsv() const;
    QString summaryCsv() const;
    // The same files as the UTF-8 bytes that are shared, written as such from the start.
    QByteArray gstCsvUtf8() const;
    QByteArray summaryCsvUtf8() const;

    // "01/04/2025 – 30/04/2025", the period line of the PDFs.
    static QString periodText(const QDate &from, const QDate &to);
    // The documents' names, used as print job name and share subject, never as a path:
    // "SaleReport-01/04/2025-30/04/2025.pdf", "SaleSummary-01/04/2025-30/04/2025.pdf".
    static QString gstDocumentName(const QDate &from, const QDate &to);
    static QString summaryDocumentName(const QDate &from, const QDate &to);
    // The names a file is offered under, safe on every file system:
    // "SaleReport-01-04-2025-30-04-2025.pdf" (or ".csv"), likewise "SaleSummary-...".
    static QString gstFileName(const QDate &from, const QDate &to, const QString &extension);
    static QString summaryFileName(const QDate &from, const QDate &to, const QString &extension);

    // The kind of a voucher in the CSVs: "Credit Note", "Sale Return", "Purchase",
    // "Purchase Return", anything else "Sale" (exact comparison).
    static QString kindLabel(const QString &voucherType);
    // The same in the summary PDF's narrow Type column, where a credit note is "CR Note".
    static QString summaryPdfKindLabel(const QString &voucherType);

private:
    CsvWriter gstCsvWriter(CsvWriter::Output output) const;
    CsvWriter summaryCsvWriter(CsvWriter::Output output) const;

    SaleReportSnapshot m_s;
};
