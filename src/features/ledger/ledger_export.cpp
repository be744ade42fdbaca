/*
 * Turns the ledger list into exports. ledgerExportRows collects the full row set for a job,
 * reusing the rows already loaded and fetching further pages of 500. ledgerCsv and ledgerPdf
 * render those rows through ledgerColumns. ledgerStatementPdf lays out one ledger's statement.
 * Each export reads only the LedgerExportJob's copies of session, type, groups and query, so
 * filters changed on screen mid-export do not leak in. ledgerStatus, ledgerGroupLabel and
 * ledgerStatementDate give the words these outputs share.
 */
#include "features/ledger/ledger_export.h"
#include "core/reports/record_keys.h"
#include "core/theme/app_theme.h"

#include "core/base/file_name.h"
#include "core/base/money.h"
#include "core/pdf/pdf_layout.h"
#include "core/reports/fetch_all_pages.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/utils/csv_writer.h"
#include "features/ledger/party_statement_export.h"
#include "features/ledger/ledger_columns.h"

#include <cmath>

namespace {

// The page size for export fetches, far larger than the screen's pages.
constexpr qint64 kExportPageSize = 500;

} // namespace

QCoro::Task<QList<LedgerParty>> ledgerExportRows(LedgerExportJob job)
{
    // The fetch reads the job's own copies, never the screen's present filters.
    auto fetch = [api = job.api.forExport(), companyId = job.session.companyId, type = job.type,
                  query = job.query](qint64 page, qint64 size) {
        return api.ledgers(companyId, type, query.search, query.groupId, page, size);
    };
    // rowsForExport gets the rows and totals already held, the loadedBehindBooks and loadedWhole
    // flags, and the fetch. It stops under PageStopRule::emptyPageOrComplete and keys rows by
    // RecordKeys::ledger.
    co_return co_await rowsForExport(job.loaded, job.totalCount, job.loadedBehindBooks, std::move(fetch),
                                     kExportPageSize, PageStopRule::emptyPageOrComplete, RecordKeys::ledger,
                                     job.loadedWhole);
}

QString ledgerStatus(const LedgerParty &ledger)
{
    // To the paisa: a balance that reads 0.00 is clear.
    const int sign = Money::signOf(ledger.currentBalance);
    if (sign == 0)
        return QStringLiteral("Clear");
    // For a positive balance, only type "Creditor" reads "Payable"; any other type reads "Due".
    if (sign > 0)
        return ledger.type == u"Creditor" ? QStringLiteral("Payable") : QStringLiteral("Due");
    return QStringLiteral("Advance");
}

QString ledgerGroupLabel(const QList<LedgerGroup> &groups, qint64 groupId)
{
    // Group id 0 means no group filter. An id not among the held groups reads "Selected group".
    if (groupId == 0)
        return QStringLiteral("All groups");
    for (const LedgerGroup &g : groups) {
        if (g.id == groupId)
            return g.name;
    }
    return QStringLiteral("Selected group");
}

QString ledgerCsv(const QList<LedgerParty> &rows)
{
    return ledgerColumns().csv(rows, 200);
}

QByteArray ledgerPdf(const LedgerExportJob &job, const QList<LedgerParty> &rows, const QDateTime &now)
{
    using namespace pdf;
    const QColor navy = ReportPdf::rgb(0.02, 0.16, 0.32);
    const QColor grey = ReportPdf::rgb(0.42, 0.45, 0.5);
    const QColor orange = ReportPdf::rgb(0.96, 0.44, 0.08);
    const QColor tint = ReportPdf::rgb(0.94, 0.97, 1.0);
    const QColor line = ReportPdf::rgb(0.82, 0.88, 0.94);
    const QColor lightBlue = ReportPdf::rgb(0.8, 0.89, 0.98);

    // Everything the document states is taken first, from the job's copies.
    const QString generated =
        QStringLiteral("Generated on ") + ReportText::formatDate(now, QStringLiteral("dd MMM yyyy, hh:mm AP"));
    const QString groupText = ledgerGroupLabel(job.groups, job.query.groupId);
    const QString searchText =
        job.query.search.trimmed().isEmpty() ? QStringLiteral("All ledgers") : job.query.search.trimmed();
    // Totals are summed as Money from each row's rupees rather than as doubles. They cover only
    // the rows passed in.
    Money openingTotal;
    Money netTotal;
    for (const LedgerParty &r : rows) {
        openingTotal += Money::fromRupees(r.openingBalance);
        netTotal += Money::fromRupees(r.currentBalance);
    }

    // Phone and GSTIN are prefixed only when present. joinNonBlank then leaves out the empty parts
    // and their separators.
    const QString bandLine = ReportText::joinNonBlank(
        {job.session.branchName,
         job.session.branchPhone.isEmpty() ? QString() : QStringLiteral("Ph: ") + job.session.branchPhone,
         job.session.companyGst.isEmpty() ? QString() : QStringLiteral("GSTIN: ") + job.session.companyGst},
        QStringLiteral("   |   "));
    ReportPdf::Band band{.companyName = job.session.companyName,
                         .lines = {ReportPdf::BandLine(bandLine, TextStyle().sized(8.5).colored(lightBlue))},
                         .trailing = QStringLiteral("INR"),
                         .fill = navy};
    // The title is the uppercased type, with the generation time below it. The record count sits
    // right-aligned at the bottom edge.
    const Block titleRow = row({flex(column({text(job.type.toUpper() + QStringLiteral(" LEDGER MASTER - FULL DETAILS"),
                                                  TextStyle().sized(15).bolded().colored(navy)),
                                             spacer(2), text(generated, TextStyle().sized(8).colored(grey))})),
                                fit(text(QStringLiteral("Records: ") + QString::number(rows.size()),
                                         TextStyle().sized(9).bolded().colored(navy).aligned(Qt::AlignRight)))},
                               12, Qt::AlignBottom);
    const Block header = column({ReportPdf::companyBand(band), spacer(8), titleRow, spacer(6), divider(1, line)});

    PdfDocument doc(PageFormat::a4().landscape().withMargins(Insets{24, 24, 24, 30}));
    doc.setTitle(job.baseName());
    // The lambda ignores the page number and count, so the same header, followed by 10 pt of
    // space, repeats on every page.
    doc.setPageHeader([header](int, int) { return header; }, 10);
    // The footer credits the user's name, or the company name when the user has none.
    const QString preparedBy = job.session.userName.isEmpty() ? job.session.companyName : job.session.userName;
    doc.setPageFooter(
        ReportPdf::pageFooter(QStringLiteral("Prepared by ") + preparedBy, TextStyle().sized(7).colored(grey)));

    ReportPdf::MetricStyle summary;
    summary.fill = Qt::white;
    summary.borderColor = line;
    summary.labelStyle = TextStyle().sized(7).bolded().colored(grey);
    summary.valueStyle = TextStyle().sized(11).bolded();
    // The three summary tiles: the record count, and the opening and net totals through
    // ledgerSignedAmount, so negatives appear in brackets.
    doc.add(ReportPdf::metricRow({{QStringLiteral("Total Ledgers"), QString::number(rows.size()), navy},
                                  {QStringLiteral("Opening Total"), ledgerSignedAmount(openingTotal.rupees()), grey},
                                  {QStringLiteral("Net Balance"), ledgerSignedAmount(netTotal.rupees()), orange}},
                                 summary));
    doc.add(spacer(8));

    QList<RowItem> metaColumns;
    // The meta strip of four labelled values, each a flexible column inside a tinted box.
    const std::pair<QString, QString> meta[] = {{QStringLiteral("Ledger Type"), job.type},
                                                {QStringLiteral("Group"), groupText},
                                                {QStringLiteral("Search"), searchText},
                                                {QStringLiteral("Currency"), QStringLiteral("INR")}};
    for (const auto &[label, value] : meta)
        metaColumns << flex(column({text(label.toUpper(), TextStyle().sized(6.5).bolded().colored(grey)), spacer(2),
                                    text(value, TextStyle().sized(8.5).bolded().colored(navy))}));
    BoxStyle metaBox;
    metaBox.fill = tint;
    metaBox.borderColor = line;
    metaBox.borderWidth = 1;
    metaBox.radius = 4;
    doc.add(box(padded(row(metaColumns, 8, Qt::AlignTop), Insets::all(8)), metaBox));
    doc.add(spacer(10));

    ReportTableLook look;
    look.headerStyle = TextStyle().sized(8).bolded().colored(Qt::white);
    look.cellStyle = TextStyle().sized(7.7);
    look.table.gridColor = line;
    look.table.gridWidth = 0.5;
    look.table.verticalLines = false;
    look.table.cellPadding = Insets::all(6);
    look.table.headerFill = navy;
    look.table.stripeFill = tint;
    look.table.repeatHeader = false;
    // pdfTable takes the columns whose targets include Pdf, in ledgerColumns order.
    const ReportTable table = ledgerColumns().pdfTable(rows, look);
    doc.add(table.block());
    return doc.toPdf();
}

QString ledgerStatementFileName(const QString &ledgerName, std::optional<qint64> ledgerId)
{
    // The name "Ledger-<stem>.pdf" goes through fileNameForDisk before use.
    return fileNameForDisk(QStringLiteral("Ledger-") + partyFileStem(ledgerName, ledgerId) + QStringLiteral(".pdf"));
}

QString ledgerStatementDate(const DateTime &date)
{
    // Invalid dates, and dates in year 1900 or earlier, give an empty cell.
    if (!date.isValid() || date.value().date().year() <= 1900)
        return {};
    return ReportText::formatDate(date.value(), QStringLiteral("dd MMM yyyy"));
}

QByteArray ledgerStatementPdf(const LedgerParty &ledger, const QList<LedgerStatementItem> &rows)
{
    using namespace pdf;
    // 20 mm on every side.
    const double margin = 20 * 72 / 25.4;
    PdfDocument doc(PageFormat::a4().withMargins(Insets::all(margin)));
    doc.setTitle(QStringLiteral("Ledger Statement"));
    doc.add(text(QStringLiteral("Ledger Statement"), TextStyle().sized(20).bolded()));
    doc.add(spacer(6));
    doc.add(text(ledger.name));
    doc.add(text(QStringLiteral("Group: ") + ledger.groupName));
    // The balance prints as fixed2, without currency symbol or grouping.
    doc.add(text(QStringLiteral("Current Balance: ") + ReportText::fixed2(ledger.currentBalance)));
    doc.add(spacer(12));

    ReportTableLook look;
    look.headerStyle = TextStyle().sized(9).bolded();
    look.cellStyle = TextStyle().sized(9);
    look.table.gridColor = Qt::black;
    look.table.headerFill = AppColors::color(AppColors::border);
    // Date and Voucher are kept whole. Type takes the default width, and the three amounts align
    // right.
    ReportTable table({{QStringLiteral("Date"), TableColumn::relative(1).keptWhole()},
                       {QStringLiteral("Type")},
                       {QStringLiteral("Voucher"), TableColumn::relative(1).keptWhole()},
                       {QStringLiteral("Debit"), TableColumn::relative(1), Qt::AlignRight},
                       {QStringLiteral("Credit"), TableColumn::relative(1), Qt::AlignRight},
                       {QStringLiteral("Balance"), TableColumn::relative(1), Qt::AlignRight}},
                      look);
    table.reserve(rows.size());
    for (const LedgerStatementItem &r : rows)
        table.addRow({ledgerStatementDate(r.date), r.type, r.voucherNo, ReportText::fixed2(r.debit),
                      ReportText::fixed2(r.credit), ReportText::fixed2(r.balance)});
    doc.add(table.block());
    return doc.toPdf();
}
