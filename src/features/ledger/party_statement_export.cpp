#include "features/ledger/party_statement_export.h"

#include "core/pdf/pdf_layout.h"
#include "core/reports/fetch_all_pages.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/utils/csv_writer.h"

#include <algorithm>

namespace {
constexpr qint64 kExportPageSize = 200;
} // namespace

StatementExportJob StatementExportJob::from(const PartyStatementScreenState &state)
{
    StatementExportJob job{state.api(), state.session(), state.partyId(),
                           state.statement().value_or(PartyStatementResponse()),
                           state.shownQuery().value_or(state.currentQuery()), state.rows()};
    return job;
}

QCoro::Task<QList<PartyStatementRow>> statementExportRows(StatementExportJob job)
{
    // The fetch reads the job's own copies, never the screen's present filters.
    auto fetch = [api = job.api, session = job.session, partyId = job.partyId,
                  query = job.query](qint64 page, qint64 size) {
        return api.partyStatement(session, partyId, ReportText::isoDate(query.from), ReportText::isoDate(query.to),
                                  query.tab, query.search, page, size);
    };
    co_return co_await rowsForExport(job.loaded, job.statement.totalCount, std::move(fetch), kExportPageSize,
                                     PageStopRule::emptyPageOrComplete);
}

QString statementFileName(const QString &partyName, const QString &extension, std::optional<qint64> partyId)
{
    return QStringLiteral("Statement-") + partyFileStem(partyName, partyId) + QLatin1Char('.') + extension;
}

QString partyFileStem(const QString &name, std::optional<qint64> id)
{
    const QString safe = ReportText::safeFileName(name, false);
    // A name in another script keeps no letter here; its id keeps two such parties' files apart.
    const bool kept = std::any_of(safe.cbegin(), safe.cend(), [](QChar c) { return c != u'-'; });
    if (!name.isEmpty() && !kept && id)
        return QString::number(*id);
    return safe;
}

QString partyStatementCsv(const QList<PartyStatementRow> &rows)
{
    CsvWriter csv;
    csv.reserve(160 * (rows.size() + 1));
    csv.line({QStringLiteral("Date"), QStringLiteral("Row Type"), QStringLiteral("Title"), QStringLiteral("Voucher No"),
              QStringLiteral("Subtitle"), QStringLiteral("Narration"), QStringLiteral("Debit"), QStringLiteral("Credit"),
              QStringLiteral("Amount"), QStringLiteral("Balance"), QStringLiteral("Due Amount"), QStringLiteral("Mode"),
              QStringLiteral("Bank Name")},
             CsvWriter::Plain);
    for (const PartyStatementRow &r : rows) {
        csv.quoted(ReportText::displayDate(r.date))
            .quoted(r.rowType)
            .quoted(r.title)
            .quoted(r.voucherNo)
            .quoted(r.subtitle)
            .quoted(r.narration)
            .quoted(ReportText::fixed2(r.debit))
            .quoted(ReportText::fixed2(r.credit))
            .quoted(ReportText::fixed2(r.amount))
            .quoted(ReportText::fixed2(r.balance))
            .quoted(ReportText::fixed2(r.dueAmount))
            .quoted(r.mode)
            .quoted(r.bankName)
            .endLine();
    }
    return csv.text();
}

QByteArray partyStatementPdf(const Session &session, const PartyStatementResponse &statement,
                             const StatementQuery &query, const QList<PartyStatementRow> &rows, const QDateTime &now)
{
    using namespace pdf;
    const QColor grey = ReportPdf::rgb(0.38, 0.38, 0.38);
    auto ts = [](double size, bool bold = false, const QColor &color = Qt::black) {
        return TextStyle().sized(size).bolded(bold).colored(color);
    };

    PdfDocument doc(PageFormat::a4().withMargins(Insets{20, 18, 20, 24}));
    doc.setTitle(statement.partyName + QStringLiteral(" Statement"));

    doc.add(ReportPdf::companyBand({.companyName = session.companyName,
                                    .lines = {statement.partyName + QStringLiteral(" Statement")}}));
    doc.add(spacer(10));
    doc.add(text(statement.partyName, ts(15, true)));
    doc.add(spacer(3));
    QStringList details{statement.partyType, statement.groupName};
    if (!statement.mobile.isEmpty())
        details << statement.mobile;
    doc.add(text(ReportText::joinNonBlank(details, QStringLiteral("  |  ")), ts(9, false, grey)));
    if (!statement.address.isEmpty()) {
        doc.add(spacer(2));
        doc.add(text(statement.address, ts(8.5, false, grey)));
    }
    doc.add(spacer(8));

    doc.add(ReportPdf::metricRow({
        {QStringLiteral("Period"), ReportText::displayDate(query.from) + QStringLiteral(" - ") + ReportText::displayDate(query.to)},
        {QStringLiteral("Opening"), ReportText::money(statement.openingBalance)},
        {QStringLiteral("Bills"), ReportText::money(statement.totalBills)},
        {QStringLiteral("Payments"), ReportText::money(statement.totalPayments)},
        {QStringLiteral("Closing"), ReportText::money(statement.closingBalance)},
    }));
    doc.add(spacer(10));

    ReportTable table({{QStringLiteral("Date"), TableColumn::relative(1.1)},
                       {QStringLiteral("Type"), TableColumn::relative(1.2)},
                       {QStringLiteral("Voucher"), TableColumn::relative(1.1)},
                       {QStringLiteral("Subtitle"), TableColumn::relative(1.3)},
                       {QStringLiteral("Narration"), TableColumn::relative(1.8)},
                       {QStringLiteral("Debit"), TableColumn::relative(1), Qt::AlignRight},
                       {QStringLiteral("Credit"), TableColumn::relative(1), Qt::AlignRight},
                       {QStringLiteral("Balance"), TableColumn::relative(1.1), Qt::AlignRight}});
    table.reserve(rows.size());
    for (const PartyStatementRow &r : rows) {
        table.addRow({ReportText::displayDate(r.date), r.title, r.voucherNo, r.subtitle, r.narration,
                      ReportText::fixed2(r.debit), ReportText::fixed2(r.credit), ReportText::fixed2(r.balance)});
    }
    doc.add(table.block());
    doc.add(spacer(10));
    doc.add(ReportPdf::generatedLine(now));
    return doc.toPdf();
}
