#include "features/ledger/ledger_export.h"

#include "core/pdf/pdf_layout.h"
#include "core/reports/fetch_all_pages.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/utils/csv_writer.h"
#include "features/ledger/party_statement_export.h"

#include <cmath>

namespace {

constexpr qint64 kExportPageSize = 500;

// The magnitude with Indian grouping; negative values in parentheses.
QString signedAmt(double value)
{
    const QString text = ReportText::money(std::abs(value));
    return value < 0 ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

QString dash(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("-") : trimmed;
}

// "Label: value" lines, leaving out those without a value; "-" when none is left.
QString block(const QList<std::pair<QString, QString>> &pairs)
{
    QStringList lines;
    for (const auto &[label, value] : pairs) {
        const QString line = label + QStringLiteral(": ") + dash(value);
        if (!line.endsWith(QStringLiteral(": -")))
            lines << line;
    }
    return lines.isEmpty() ? QStringLiteral("-") : lines.join(QLatin1Char('\n'));
}

} // namespace

QCoro::Task<QList<LedgerParty>> ledgerExportRows(LedgerExportJob job)
{
    if (job.totalCount == 0)
        co_return job.loaded;
    // The fetch reads the job's own copies, never the screen's present filters.
    auto fetch = [api = job.api, companyId = job.session.companyId, type = job.type,
                  query = job.query](qint64 page, qint64 size) {
        return api.ledgers(companyId, type, query.search, query.groupId, page, size);
    };
    co_return co_await rowsForExport(job.loaded, job.totalCount, std::move(fetch), kExportPageSize,
                                     PageStopRule::emptyPageOrComplete);
}

QString ledgerStatus(const LedgerParty &ledger)
{
    const double b = ledger.currentBalance;
    if (std::abs(b) < 0.005)
        return QStringLiteral("Clear");
    if (b >= 0.005)
        return ledger.type == u"Creditor" ? QStringLiteral("Payable") : QStringLiteral("Due");
    return QStringLiteral("Advance");
}

QString ledgerGroupLabel(const QList<LedgerGroup> &groups, qint64 groupId)
{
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
    CsvWriter csv;
    csv.reserve(200 * (rows.size() + 1));
    csv.line({QStringLiteral("Ledger ID"), QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Group ID"),
              QStringLiteral("Group"), QStringLiteral("Mobile"), QStringLiteral("GSTIN"), QStringLiteral("PAN"),
              QStringLiteral("Address"), QStringLiteral("Location"), QStringLiteral("Pincode"), QStringLiteral("State ID"),
              QStringLiteral("Bill By Bill"), QStringLiteral("Linked Reference Party ID"),
              QStringLiteral("Opening Balance"), QStringLiteral("Current Balance"), QStringLiteral("Status")},
             CsvWriter::Plain);
    for (const LedgerParty &r : rows) {
        csv.plain(QString::number(r.id))
            .quoted(r.name)
            .quoted(r.type)
            .plain(QString::number(r.groupId))
            .quoted(r.groupName)
            .quoted(r.mobile)
            .quoted(r.gst)
            .quoted(r.pan)
            .quoted(r.address)
            .quoted(r.location)
            .quoted(r.pincode)
            .plain(QString::number(r.stateId))
            .plain(r.billByBill ? QStringLiteral("Yes") : QStringLiteral("No"))
            .plain(r.linkedReferencePartyId ? QString::number(*r.linkedReferencePartyId) : QString())
            .plain(ReportText::fixed2(r.openingBalance))
            .plain(ReportText::fixed2(r.currentBalance))
            .quoted(ledgerStatus(r))
            .endLine();
    }
    return csv.text();
}

QByteArray ledgerPdf(const LedgerExportJob &job, const QList<LedgerParty> &rows, const QDateTime &now)
{
    using namespace pdf;
    const QColor navy = ReportPdf::rgb(0.02, 0.16, 0.32);
    const QColor grey = ReportPdf::rgb(0.42, 0.45, 0.5);
    const QColor orange = ReportPdf::rgb(0.96, 0.44, 0.08);
    const QColor blue = ReportPdf::rgb(0.07, 0.47, 0.78);
    const QColor tint = ReportPdf::rgb(0.94, 0.97, 1.0);
    const QColor line = ReportPdf::rgb(0.82, 0.88, 0.94);
    const QColor lightBlue = ReportPdf::rgb(0.8, 0.89, 0.98);

    // Everything the document states is taken first, from the job's copies.
    const QString generated = QStringLiteral("Generated on ") + ReportText::formatDate(now, QStringLiteral("dd MMM yyyy, hh:mm AP"));
    const QString groupText = ledgerGroupLabel(job.groups, job.query.groupId);
    const QString searchText = job.query.search.trimmed().isEmpty() ? QStringLiteral("All ledgers") : job.query.search.trimmed();
    double openingTotal = 0;
    double netTotal = 0;
    for (const LedgerParty &r : rows) {
        openingTotal += r.openingBalance;
        netTotal += r.currentBalance;
    }

    const QString bandLine = ReportText::joinNonBlank(
        {job.session.branchName,
         job.session.branchPhone.isEmpty() ? QString() : QStringLiteral("Ph: ") + job.session.branchPhone,
         job.session.companyGst.isEmpty() ? QString() : QStringLiteral("GSTIN: ") + job.session.companyGst},
        QStringLiteral("   |   "));
    ReportPdf::Band band{.companyName = job.session.companyName,
                         .lines = {ReportPdf::BandLine(bandLine, TextStyle().sized(8.5).colored(lightBlue))},
                         .trailing = QStringLiteral("INR"),
                         .fill = navy};
    const Block titleRow =
        row({flex(column({text(job.type.toUpper() + QStringLiteral(" LEDGER MASTER - FULL DETAILS"),
                               TextStyle().sized(15).bolded().colored(navy)),
                          spacer(2), text(generated, TextStyle().sized(8).colored(grey))})),
             fit(text(QStringLiteral("Records: ") + QString::number(rows.size()),
                      TextStyle().sized(9).bolded().colored(navy).aligned(Qt::AlignRight)))},
            12, Qt::AlignBottom);
    const Block header = column({ReportPdf::companyBand(band), spacer(8), titleRow, spacer(6), divider(1, line)});

    PdfDocument doc(PageFormat::a4().landscape().withMargins(Insets{24, 24, 24, 30}));
    doc.setTitle(job.baseName());
    doc.setPageHeader([header](int, int) { return header; }, 10);
    const QString preparedBy = job.session.userName.isEmpty() ? job.session.companyName : job.session.userName;
    doc.setPageFooter(ReportPdf::pageFooter(QStringLiteral("Prepared by ") + preparedBy, TextStyle().sized(7).colored(grey)));

    ReportPdf::MetricStyle summary;
    summary.fill = Qt::white;
    summary.borderColor = line;
    summary.labelStyle = TextStyle().sized(7).bolded().colored(grey);
    summary.valueStyle = TextStyle().sized(11).bolded();
    doc.add(ReportPdf::metricRow({{QStringLiteral("Total Ledgers"), QString::number(rows.size()), navy},
                                  {QStringLiteral("Opening Total"), signedAmt(openingTotal), grey},
                                  {QStringLiteral("Net Balance"), signedAmt(netTotal), orange}},
                                 summary));
    doc.add(spacer(8));

    QList<RowItem> metaColumns;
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
    ReportTable table({{QStringLiteral("#"), TableColumn::fixed(28), Qt::AlignHCenter},
                       {QStringLiteral("Ledger / Group"), TableColumn::relative(2.45)},
                       {QStringLiteral("Contact / Tax"), TableColumn::relative(1.7)},
                       {QStringLiteral("Address / Location"), TableColumn::relative(2.15)},
                       {QStringLiteral("Settings / Ref."), TableColumn::relative(1.15)},
                       {QStringLiteral("Opening"), TableColumn::fixed(78), Qt::AlignRight},
                       {QStringLiteral("Balance"), TableColumn::fixed(84), Qt::AlignRight},
                       {QStringLiteral("Status"), TableColumn::fixed(58), Qt::AlignHCenter}},
                      look);
    table.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const LedgerParty &r = rows[i];
        const double b = r.currentBalance;
        const QColor status = b > 0.005 ? orange : b < -0.005 ? blue : grey;
        const QString ledgerCell = r.name + QStringLiteral("\nGroup: ") + dash(r.groupName) + QStringLiteral("\nType: ")
                                   + dash(r.type) + QStringLiteral("\nLedger ID: ") + QString::number(r.id)
                                   + QStringLiteral("\nGroup ID: ") + QString::number(r.groupId);
        const QString settings = QStringLiteral("Bill-by-bill: ") + (r.billByBill ? QStringLiteral("Yes") : QStringLiteral("No"))
                                 + QStringLiteral("\nLinked Ref: ")
                                 + (r.linkedReferencePartyId ? QString::number(*r.linkedReferencePartyId) : QStringLiteral("-"));
        QList<Cell> cells{table.cell(0, QString::number(i + 1)),
                          table.cell(1, ledgerCell),
                          table.cell(2, block({{QStringLiteral("Mobile"), r.mobile},
                                               {QStringLiteral("GSTIN"), r.gst},
                                               {QStringLiteral("PAN"), r.pan}})),
                          table.cell(3, block({{QStringLiteral("Address"), r.address},
                                               {QStringLiteral("Location"), r.location},
                                               {QStringLiteral("Pincode"), r.pincode},
                                               {QStringLiteral("State ID"), QString::number(r.stateId)}})),
                          table.cell(4, settings),
                          table.cell(5, signedAmt(r.openingBalance)),
                          table.cell(6, signedAmt(r.currentBalance)),
                          table.cell(7, ledgerStatus(r))};
        cells[0].style = cells[0].style.sized(8).colored(grey);
        cells[2].style = cells[2].style.sized(7.4).colored(grey);
        cells[3].style = cells[3].style.sized(7.25).colored(grey);
        cells[4].style = cells[4].style.sized(7.25).colored(grey);
        cells[5].style = cells[5].style.sized(8);
        cells[6].style = cells[6].style.sized(8).colored(status);
        cells[7].style = cells[7].style.sized(7.6).colored(status);
        table.addRow(std::move(cells));
    }
    doc.add(table.block());
    return doc.toPdf();
}

QString ledgerStatementFileName(const QString &ledgerName, std::optional<qint64> ledgerId)
{
    return QStringLiteral("Ledger-") + partyFileStem(ledgerName, ledgerId) + QStringLiteral(".pdf");
}

QString ledgerStatementDate(const DateTime &date)
{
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
    doc.add(text(QStringLiteral("Current Balance: ") + ReportText::fixed2(ledger.currentBalance)));
    doc.add(spacer(12));

    ReportTableLook look;
    look.headerStyle = TextStyle().sized(9).bolded();
    look.cellStyle = TextStyle().sized(9);
    look.table.gridColor = Qt::black;
    look.table.headerFill = QColor(0xE0, 0xE0, 0xE0);
    ReportTable table({{QStringLiteral("Date")}, {QStringLiteral("Type")}, {QStringLiteral("Voucher")},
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
