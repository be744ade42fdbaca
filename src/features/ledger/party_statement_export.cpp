/*
 * Turns a party's statement into CSV text or an A4 PDF. One table of columns feeds both formats. A
 * column's targets decide whether it appears in the CSV, the PDF or both. StatementExportJob::from
 * copies what the screen shows into a job. statementExportRows then reuses the job's loaded rows
 * or fetches every page again with the job's query. partyStatementCsv and partyStatementPdf render
 * those rows through statementColumns, and statementFileName names the file from the party's name,
 * or its id when the name leaves no usable character.
 */
#include "features/ledger/party_statement_export.h"
#include "core/reports/record_keys.h"

#include "core/base/file_name.h"
#include "core/pdf/pdf_layout.h"
#include "core/reports/fetch_all_pages.h"
#include "core/reports/report_columns.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"

#include <algorithm>

namespace {

// Rows asked for in each request when the export has to fetch the statement again.
constexpr qint64 kExportPageSize = 200;

using Row = PartyStatementRow;
using Columns = ReportColumns<Row>;
// Columns marked kFiles appear in both outputs; columns marked ReportTarget::Csv alone are left
// out of the PDF table.
constexpr ReportTargets kFiles = ReportTarget::Csv | ReportTarget::Pdf;

// A text column that reads one QString member through a pointer to member; pdfWidth is its share
// of the PDF table width relative to the other columns, 1 by default.
Columns::Column field(const QString &title, QString Row::*member, ReportTargets in, double pdfWidth = 1)
{
    return {.title = title,
            .text = [member](const Row &r) { return r.*member; },
            .in = in,
            .pdfWidth = pdf::TableColumn::relative(pdfWidth)};
}

// A numeric column: the member is printed with ReportText::fixed2 and right-aligned, so the
// figures line up in the PDF.
Columns::Column amount(const QString &title, double Row::*member, ReportTargets in, double pdfWidth = 1)
{
    return {.title = title,
            .text = [member](const Row &r) { return ReportText::fixed2(r.*member); },
            .align = Qt::AlignRight,
            .in = in,
            .pdfWidth = pdf::TableColumn::relative(pdfWidth)};
}

// The statement's columns: the CSV and the PDF table.
const Columns &statementColumns()
{
    // Built once, on the first call, and shared by every export after that. Entry order is column
    // order: 13 columns go to the CSV and 8 to the PDF (Date, Type, Voucher, Subtitle, Narration,
    // Debit, Credit, Balance). Title is headed "Type" in the PDF, and Voucher is headed "Voucher
    // No" in the CSV.
    static const Columns columns{
        {.title = QStringLiteral("Date"),
         .text = [](const Row &r) { return ReportText::displayDate(r.date); },
         .in = kFiles,
         .pdfWidth = pdf::TableColumn::relative(1.1).keptWhole()},
        field(QStringLiteral("Row Type"), &Row::rowType, ReportTarget::Csv),
        {.title = QStringLiteral("Title"),
         .text = [](const Row &r) { return r.title; },
         .in = kFiles,
         .pdfWidth = pdf::TableColumn::relative(1.2),
         .pdfTitle = QStringLiteral("Type")},
        {.title = QStringLiteral("Voucher"),
         .text = [](const Row &r) { return r.voucherNo; },
         .in = kFiles,
         .pdfWidth = pdf::TableColumn::relative(1.1).keptWhole(),
         .csvTitle = QStringLiteral("Voucher No")},
        field(QStringLiteral("Subtitle"), &Row::subtitle, kFiles, 1.3),
        field(QStringLiteral("Narration"), &Row::narration, kFiles, 1.8),
        amount(QStringLiteral("Debit"), &Row::debit, kFiles),
        amount(QStringLiteral("Credit"), &Row::credit, kFiles),
        amount(QStringLiteral("Amount"), &Row::amount, ReportTarget::Csv),
        amount(QStringLiteral("Balance"), &Row::balance, kFiles, 1.1),
        amount(QStringLiteral("Due Amount"), &Row::dueAmount, ReportTarget::Csv),
        field(QStringLiteral("Mode"), &Row::mode, ReportTarget::Csv),
        field(QStringLiteral("Bank Name"), &Row::bankName, ReportTarget::Csv),
    };
    return columns;
}

} // namespace

// With no reply yet, the job gets a default response. With no loaded query, it takes the screen's
// current query, so it always has filters to fetch with.
StatementExportJob StatementExportJob::from(const PartyStatementScreenState &state)
{
    StatementExportJob job{state.api(),
                           state.session(),
                           state.partyId(),
                           state.report()->reply().value_or(PartyStatementResponse()),
                           state.report()->loadedQuery().value_or(state.currentQuery()),
                           state.report()->rows(),
                           state.report()->rowsBehindBooks()};
    return job;
}

QCoro::Task<QList<PartyStatementRow>> statementExportRows(StatementExportJob job)
{
    // The fetch reads the job's own copies, never the screen's present filters.
    auto fetch = [api = job.api.forExport(), session = job.session, partyId = job.partyId,
                  query = job.query](qint64 page, qint64 size) {
        // Dates go to the server as ISO strings, and the tab and search come from the job's query.
        // The page and size are chosen by rowsForExport.
        return api.partyStatement(session, partyId, ReportText::isoDate(query.from), ReportText::isoDate(query.to),
                                  query.tab, query.search, page, size);
    };
    // !hasMore marks the loaded rows as complete when the server gave no total.
    // RecordKeys::partyStatement is what rowsForExport uses to tell records apart across pages.
    co_return co_await rowsForExport(job.loaded, job.statement.totalCount, job.loadedBehindBooks, std::move(fetch),
                                     kExportPageSize, PageStopRule::emptyPageOrComplete, RecordKeys::partyStatement,
                                     !job.statement.hasMore);
}

QString statementFileName(const QString &partyName, const QString &extension, std::optional<qint64> partyId)
{
    // The whole name is passed through fileNameForDisk, for example "Statement-" + "Acme-Traders"
    // + "." + "pdf".
    return fileNameForDisk(QStringLiteral("Statement-") + partyFileStem(partyName, partyId) + QLatin1Char('.')
                           + extension);
}

QString partyFileStem(const QString &name, std::optional<qint64> id)
{
    // kept is false when every character left is '-'. For example, a name written wholly in
    // another script comes back as "-", and with id 42 the stem becomes "42". Without an id, the
    // dashes are returned as they are.
    const QString safe = ReportText::safeFileName(name, false);
    // A name in another script keeps no letter here; its id keeps two such parties' files apart.
    const bool kept = std::any_of(safe.cbegin(), safe.cend(), [](QChar c) { return c != u'-'; });
    // An empty name returns safe unchanged, even when an id is given.
    if (!name.isEmpty() && !kept && id)
        return QString::number(*id);
    return safe;
}

QString partyStatementCsv(const QList<PartyStatementRow> &rows)
{
    return statementColumns().csv(rows, 160);
}

QByteArray partyStatementPdf(const Session &session, const PartyStatementResponse &statement,
                             const StatementQuery &query, const QList<PartyStatementRow> &rows, const QDateTime &now)
{
    using namespace pdf;
    const QColor grey = ReportPdf::rgb(0.38, 0.38, 0.38);
    auto ts = [](double size, bool bold = false, const QColor &color = Qt::black) {
        return TextStyle().sized(size).bolded(bold).colored(color);
    };

    // The page format is A4, set here along with its margins.
    PdfDocument doc(PageFormat::a4().withMargins(Insets{20, 18, 20, 24}));
    doc.setTitle(statement.partyName + QStringLiteral(" Statement"));

    // Blocks are added top to bottom in order: company band, party name, details, optional
    // address, figures, the rows' table and the generated line.
    doc.add(ReportPdf::companyBand(
        {.companyName = session.companyName, .lines = {statement.partyName + QStringLiteral(" Statement")}}));
    doc.add(spacer(10));
    doc.add(text(statement.partyName, ts(15, true)));
    doc.add(spacer(3));
    // Type and group are always passed in, and the mobile number only when it is present;
    // joinNonBlank receives all three.
    QStringList details{statement.partyType, statement.groupName};
    if (!statement.mobile.isEmpty())
        details << statement.mobile;
    doc.add(text(ReportText::joinNonBlank(details, QStringLiteral("  |  ")), ts(9, false, grey)));
    if (!statement.address.isEmpty()) {
        doc.add(spacer(2));
        doc.add(text(statement.address, ts(8.5, false, grey)));
    }
    doc.add(spacer(8));

    // The period, then the opening balance, bills, payments and closing balance, each formatted
    // with ReportText::money.
    doc.add(ReportPdf::metricRow({
        {QStringLiteral("Period"),
         ReportText::displayDate(query.from) + QStringLiteral(" - ") + ReportText::displayDate(query.to)},
        {QStringLiteral("Opening"), ReportText::money(statement.openingBalance)},
        {QStringLiteral("Bills"), ReportText::money(statement.totalBills)},
        {QStringLiteral("Payments"), ReportText::money(statement.totalPayments)},
        {QStringLiteral("Closing"), ReportText::money(statement.closingBalance)},
    }));
    doc.add(spacer(10));

    const ReportTable table = statementColumns().pdfTable(rows);
    doc.add(table.block());
    doc.add(spacer(10));
    // now comes from the caller, so the PDF shows the moment the export was started, not the
    // moment the fetch finished.
    doc.add(ReportPdf::generatedLine(now));
    return doc.toPdf();
}
