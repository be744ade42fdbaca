#include "features/ledger/due_export.h"

#include "core/pdf/pdf_layout.h"
#include "core/reports/fetch_all_pages.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/utils/csv_writer.h"

#include <cmath>

namespace {

constexpr qint64 kExportPageSize = 500;

QString dateOrBlank(const std::optional<DateTime> &date)
{
    return date ? ReportText::displayDate(*date) : QString();
}

} // namespace

DueExportJob DueExportJob::from(const DueScreenState &state)
{
    return DueExportJob{state.api(),
                        state.session(),
                        state.type(),
                        state.title(),
                        state.shownQuery().value_or(state.currentQuery()),
                        state.groups(),
                        state.rows(),
                        state.summary() ? state.summary()->totalCount : 0};
}

QCoro::Task<QList<DueSummaryItem>> dueExportRows(DueExportJob job)
{
    // The fetch reads the job's own copies, never the screen's present filters.
    auto fetch = [api = job.api, session = job.session, type = job.type, query = job.query](qint64 page, qint64 size) {
        return api.dueSummary(session, type, ReportText::isoDate(query.from), ReportText::isoDate(query.to),
                              query.groupId, query.status, query.search, page, size);
    };
    co_return co_await rowsForExport(job.loaded, job.totalCount, std::move(fetch), kExportPageSize,
                                     PageStopRule::emptyPageOrComplete);
}

QString dueFileName(const DueExportJob &job, const QString &extension)
{
    return job.type + QStringLiteral("Due-") + ReportText::isoDate(job.query.from) + QLatin1Char('-')
           + ReportText::isoDate(job.query.to) + QLatin1Char('.') + extension;
}

QString dueGroupLabel(const QList<LedgerGroup> &groups, qint64 groupId)
{
    if (groupId == 0)
        return QStringLiteral("All groups");
    std::optional<QString> name;
    for (const LedgerGroup &g : groups) {
        if (g.id == groupId)
            name = g.name;
    }
    return name.value_or(QStringLiteral("Selected group"));
}

QString dueCsv(const QList<DueSummaryItem> &rows)
{
    CsvWriter csv;
    csv.reserve(260 * (rows.size() + 1));
    csv.line({QStringLiteral("Party ID"), QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Group"),
              QStringLiteral("Mobile"), QStringLiteral("GST"), QStringLiteral("Address"), QStringLiteral("Opening Balance"),
              QStringLiteral("Period Bill"), QStringLiteral("Period Paid"), QStringLiteral("Current Balance"),
              QStringLiteral("Net Due"), QStringLiteral("Advance"), QStringLiteral("Open Bills"),
              QStringLiteral("Open Bill Due"), QStringLiteral("Voucher Count"), QStringLiteral("Payment Count"),
              QStringLiteral("Last Voucher Date"), QStringLiteral("Last Payment Date"),
              QStringLiteral("Last Payment Amount"), QStringLiteral("Reminder Date"), QStringLiteral("Status")},
             CsvWriter::Plain);
    for (const DueSummaryItem &r : rows) {
        csv.quoted(QString::number(r.partyId))
            .quoted(r.partyName)
            .quoted(r.partyType)
            .quoted(r.groupName)
            .quoted(r.mobile)
            .quoted(r.gst)
            .quoted(r.address)
            .quoted(ReportText::fixed2(r.openingBalance))
            .quoted(ReportText::fixed2(r.periodBillAmount))
            .quoted(ReportText::fixed2(r.periodPaidAmount))
            .quoted(ReportText::fixed2(r.currentBalance))
            .quoted(ReportText::fixed2(r.totalDue))
            .quoted(ReportText::fixed2(r.advanceAmount))
            .quoted(QString::number(r.openVoucherCount))
            .quoted(ReportText::fixed2(r.openBillDue))
            .quoted(QString::number(r.voucherCount))
            .quoted(QString::number(r.paymentCount))
            .quoted(dateOrBlank(r.lastVoucherDate))
            .quoted(dateOrBlank(r.lastPaymentDate))
            .quoted(r.lastPaymentAmount ? ReportText::fixed2(*r.lastPaymentAmount) : QString())
            .quoted(dateOrBlank(r.reminderDate))
            .quoted(r.statusLabel())
            .endLine();
    }
    return csv.text();
}

QByteArray duePdf(const DueExportJob &job, const QList<DueSummaryItem> &rows, const QDateTime &now)
{
    using namespace pdf;
    const QColor darkBlue = ReportPdf::rgb(0.03, 0.24, 0.42);
    const QColor lightBlue = ReportPdf::rgb(0.8, 0.89, 0.98);
    const QColor rule = ReportPdf::rgb(0.82, 0.88, 0.94);
    const QColor tint = ReportPdf::rgb(0.95, 0.98, 1.0);
    const QColor orange = ReportPdf::rgb(0.96, 0.44, 0.08);
    const QColor blue = ReportPdf::rgb(0.07, 0.47, 0.78);
    const QColor green = ReportPdf::rgb(0.02, 0.46, 0.28);
    const QColor grey = ReportPdf::rgb(0.38, 0.38, 0.38);

    // The figures, worked out once from the rows.
    double totalDue = 0;
    double advance = 0;
    qint64 openBills = 0;
    for (const DueSummaryItem &r : rows) {
        if (r.totalDue > 0)
            totalDue += r.totalDue;
        else if (r.totalDue < 0)
            advance += std::abs(r.totalDue);
        openBills += r.openVoucherCount;
    }
    const QString generated = ReportPdf::generatedText(now);
    const QString partyLabel = job.query.search.trimmed().isEmpty() ? QStringLiteral("All parties") : job.query.search.trimmed();
    const QString period = QStringLiteral("Period: ") + ReportText::displayDate(job.query.from) + QStringLiteral(" - ")
                           + ReportText::displayDate(job.query.to) + QStringLiteral("   |   ")
                           + dueGroupLabel(job.groups, job.query.groupId) + QStringLiteral("   |   ") + partyLabel;

    QStringList bandParts{job.session.branchName};
    if (!job.session.branchPhone.isEmpty())
        bandParts << QStringLiteral("Ph: ") + job.session.branchPhone;
    if (!job.session.companyGst.isEmpty())
        bandParts << QStringLiteral("GSTIN: ") + job.session.companyGst;
    ReportPdf::Band band{.companyName = job.session.companyName,
                         .lines = {ReportPdf::BandLine(ReportText::joinNonBlank(bandParts, QStringLiteral("   |   ")),
                                                       TextStyle().sized(8.5).colored(lightBlue))},
                         .trailing = QStringLiteral("INR")};
    const Block bandBlock = ReportPdf::companyBand(band);
    const Block titleRow = row({flex(column({text(job.title.toUpper() + QStringLiteral(" REPORT"),
                                                  TextStyle().sized(15).bolded().colored(darkBlue)),
                                             spacer(2), text(period, TextStyle().sized(8).colored(grey))})),
                                fit(text(generated, TextStyle().sized(8).colored(grey).aligned(Qt::AlignRight)))},
                               12, Qt::AlignBottom);
    ReportPdf::MetricStyle metricStyle;
    metricStyle.valueStyle = TextStyle().sized(11).bolded();
    metricStyle.labelStyle = TextStyle().sized(7).colored(grey);
    const Block metrics = ReportPdf::metricRow({{QStringLiteral("Parties"), QString::number(rows.size()), darkBlue},
                                                {QStringLiteral("Total Due"), ReportText::money(totalDue), orange},
                                                {QStringLiteral("Advance"), ReportText::money(advance), blue},
                                                {QStringLiteral("Open Bills"), QString::number(openBills), green}},
                                               metricStyle);
    const Block header = column({bandBlock, spacer(8), titleRow, spacer(8), metrics});

    PdfDocument doc(PageFormat::a4().landscape().withMargins(Insets{18, 18, 18, 24}));
    doc.setTitle(job.title + QStringLiteral(" Report"));
    doc.setPageHeader([header](int, int) { return header; }, 10);
    doc.setPageFooter(ReportPdf::pageFooter(job.title, TextStyle().sized(7).colored(grey)));

    ReportTableLook look;
    look.headerStyle = TextStyle().sized(7.3).bolded().colored(Qt::white);
    look.cellStyle = TextStyle().sized(6.9);
    look.table.gridColor = rule;
    look.table.gridWidth = 0.5;
    look.table.cellPadding = Insets::all(5);
    look.table.headerFill = darkBlue;
    look.table.stripeFill = tint;
    look.table.repeatHeader = false;
    ReportTable table({{QStringLiteral("#"), TableColumn::relative(0.45), Qt::AlignHCenter},
                       {QStringLiteral("Party / Contact"), TableColumn::relative(2.5)},
                       {QStringLiteral("Group"), TableColumn::relative(1.15)},
                       {QStringLiteral("Opening"), TableColumn::relative(1.35), Qt::AlignRight},
                       {QStringLiteral("Period Bill"), TableColumn::relative(1.05), Qt::AlignRight},
                       {QStringLiteral("Paid"), TableColumn::relative(1.05), Qt::AlignRight},
                       {QStringLiteral("Net Due"), TableColumn::relative(1.05), Qt::AlignRight},
                       {QStringLiteral("Bills"), TableColumn::relative(0.75), Qt::AlignHCenter},
                       {QStringLiteral("Last Pay"), TableColumn::relative(1.05)},
                       {QStringLiteral("Status"), TableColumn::relative(0.8), Qt::AlignHCenter}},
                      look);
    table.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const DueSummaryItem &r = rows[i];
        QStringList contact{r.partyName};
        for (const QString &part : {r.mobile, r.gst, r.address}) {
            if (!part.isEmpty())
                contact << part;
        }
        const QString group = r.groupName.trimmed().isEmpty() ? QStringLiteral("-") : r.groupName.trimmed();
        const QString lastPay = r.lastPaymentDate ? ReportText::displayDate(*r.lastPaymentDate) + QLatin1Char('\n')
                                                        + ReportText::money(r.lastPaymentAmount.value_or(0))
                                                  : QStringLiteral("-");
        QList<Cell> cells{table.cell(0, QString::number(i + 1)),
                          table.cell(1, contact.join(QLatin1Char('\n'))),
                          table.cell(2, group),
                          table.cell(3, ReportText::money(r.openingBalance)),
                          table.cell(4, ReportText::money(r.periodBillAmount)),
                          table.cell(5, ReportText::money(r.periodPaidAmount)),
                          table.cell(6, ReportText::money(std::abs(r.totalDue))),
                          table.cell(7, QString::number(r.openVoucherCount)),
                          table.cell(8, lastPay),
                          table.cell(9, r.statusLabel())};
        cells[6].style = cells[6].style.colored(r.totalDue >= -0.005 ? orange : blue);
        table.addRow(std::move(cells));
    }
    doc.add(table.block());
    return doc.toPdf();
}
