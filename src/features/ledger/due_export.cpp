/*
 * Builds the dues report exports. DueExportJob::from takes a copy of a screen state's query,
 * loaded rows and paging, and dueExportRows fetches the remaining rows in pages of 500 using only
 * those copies. dueCsv and duePdf both render from one column table, dueColumns, where each column
 * is marked for the CSV, the PDF or both and may format a value differently in each. duePdf sums
 * its figures from the rows, builds a header block repeated on every page and lays the table out
 * on landscape A4.
 */
#include "features/ledger/due_export.h"
#include "core/reports/record_keys.h"

#include "core/base/money.h"
#include "core/pdf/pdf_layout.h"
#include "core/reports/fetch_all_pages.h"
#include "core/reports/report_columns.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"

#include <cmath>

namespace {

// Rows requested per page when the export fetches the rows not yet loaded.
constexpr qint64 kExportPageSize = 500;

// An absent date becomes an empty CSV cell.
QString dateOrBlank(const std::optional<DateTime> &date)
{
    return date ? ReportText::displayDate(*date) : QString();
}

using Row = DueSummaryItem;
using Columns = ReportColumns<Row>;
// A column's .in flags decide which file includes it.
constexpr ReportTargets kCsv = ReportTarget::Csv;
constexpr ReportTargets kPdf = ReportTarget::Pdf;
constexpr ReportTargets kFiles = kCsv | kPdf;

// A column that appears only in the CSV, with its text taken from the given function.
Columns::Column csvText(const QString &title, std::function<QString(const Row &)> text)
{
    return {.title = title, .text = std::move(text), .in = kCsv};
}

// A CSV-only text column that reads the given QString member of the row.
Columns::Column csvField(const QString &title, QString Row::*member)
{
    return csvText(title, [member](const Row &r) { return r.*member; });
}

// A CSV-only amount column, written with two decimals through fixed2.
Columns::Column csvAmount(const QString &title, double Row::*member)
{
    return csvText(title, [member](const Row &r) { return ReportText::fixed2(r.*member); });
}

// Money in both files: two decimals in the CSV, grouped rupees in the PDF.
Columns::Column amount(const QString &title, const QString &csvTitle, double Row::*member, double pdfWidth)
{
    return {.title = title,
            .text = [member](const Row &r) { return ReportText::money(r.*member); },
            .align = Qt::AlignRight,
            .in = kFiles,
            .pdfWidth = pdf::TableColumn::relative(pdfWidth),
            .csv = [member](const Row &r) { return ReportText::fixed2(r.*member); },
            .csvTitle = csvTitle};
}

// The dues report's columns: the CSV and the PDF table.
const Columns &dueColumns()
{
    // Built once on first use. Entry order is column order in both files, with CSV-only and
    // PDF-only entries interleaved. The CSV reads Party ID, Name, Type, Group, Mobile, GST,
    // Address, then amounts; the PDF reads #, Party / Contact, Group, Opening, Period Bill, Paid,
    // Net Due, Bills, Last Pay, Status.
    static const Columns columns{
        {.title = QStringLiteral("#"),
         .align = Qt::AlignHCenter,
         .in = kPdf,
         .pdfWidth = pdf::TableColumn::relative(0.45),
         .rowNumber = true},
        csvText(QStringLiteral("Party ID"), [](const Row &r) { return QString::number(r.partyId); }),
        csvField(QStringLiteral("Name"), &Row::partyName),
        {.title = QStringLiteral("Party / Contact"),
         .text =
             [](const Row &r) {
                 // One cell with the name, then each non-empty mobile, GST and address on a line
                 // of its own.
                 QStringList contact{r.partyName};
                 for (const QString &part : {r.mobile, r.gst, r.address}) {
                     if (!part.isEmpty())
                         contact << part;
                 }
                 return contact.join(QLatin1Char('\n'));
             },
         .in = kPdf,
         .pdfWidth = pdf::TableColumn::relative(2.5)},
        csvField(QStringLiteral("Type"), &Row::partyType),
        {.title = QStringLiteral("Group"),
         .text = [](const Row &r) { return r.groupName; },
         .in = kFiles,
         .pdfWidth = pdf::TableColumn::relative(1.15),
         .pdfText =
             [](const Row &r) {
                 // In the PDF a blank or whitespace-only group prints as "-", while the CSV keeps
                 // the raw group name.
                 return r.groupName.trimmed().isEmpty() ? QStringLiteral("-") : r.groupName.trimmed();
             }},
        csvField(QStringLiteral("Mobile"), &Row::mobile),
        csvField(QStringLiteral("GST"), &Row::gst),
        csvField(QStringLiteral("Address"), &Row::address),
        amount(QStringLiteral("Opening"), QStringLiteral("Opening Balance"), &Row::openingBalance, 1.35),
        amount(QStringLiteral("Period Bill"), {}, &Row::periodBillAmount, 1.05),
        amount(QStringLiteral("Paid"), QStringLiteral("Period Paid"), &Row::periodPaidAmount, 1.05),
        csvAmount(QStringLiteral("Current Balance"), &Row::currentBalance),
        {.title = QStringLiteral("Net Due"),
         .text = [](const Row &r) { return ReportText::money(std::abs(r.totalDue)); },
         .align = Qt::AlignRight,
         .in = kFiles,
         .pdfWidth = pdf::TableColumn::relative(1.05),
         .csv = [](const Row &r) { return ReportText::fixed2(r.totalDue); },
         // Orange for what is due, blue for an advance.
         .pdfStyle =
             [](const Row &r, const pdf::TextStyle &style) {
                 // A zero due counts as due and prints orange. The cell shows the absolute value
                 // while the CSV keeps the sign, so in the PDF only the colour tells a due from an
                 // advance.
                 return style.colored(Money::signOf(r.totalDue) >= 0 ? ReportPdf::rgb(0.96, 0.44, 0.08)
                                                                     : ReportPdf::rgb(0.07, 0.47, 0.78));
             }},
        csvAmount(QStringLiteral("Advance"), &Row::advanceAmount),
        {.title = QStringLiteral("Bills"),
         .text = [](const Row &r) { return QString::number(r.openVoucherCount); },
         .align = Qt::AlignHCenter,
         .in = kFiles,
         .pdfWidth = pdf::TableColumn::relative(0.75),
         .csvTitle = QStringLiteral("Open Bills")},
        csvAmount(QStringLiteral("Open Bill Due"), &Row::openBillDue),
        csvText(QStringLiteral("Voucher Count"), [](const Row &r) { return QString::number(r.voucherCount); }),
        csvText(QStringLiteral("Payment Count"), [](const Row &r) { return QString::number(r.paymentCount); }),
        csvText(QStringLiteral("Last Voucher Date"), [](const Row &r) { return dateOrBlank(r.lastVoucherDate); }),
        csvText(QStringLiteral("Last Payment Date"), [](const Row &r) { return dateOrBlank(r.lastPaymentDate); }),
        {.title = QStringLiteral("Last Pay"),
         .text =
             [](const Row &r) {
                 // With a payment date, the cell shows the date over the amount, and a missing
                 // amount prints as 0. Without a date, it shows "-" even if an amount exists.
                 return r.lastPaymentDate ? ReportText::displayDate(*r.lastPaymentDate) + QLatin1Char('\n')
                         + ReportText::money(r.lastPaymentAmount.value_or(0))
                                          : QStringLiteral("-");
             },
         .in = kPdf,
         // The date over the amount, each whole on its line.
         .pdfWidth = pdf::TableColumn::relative(1.05).keptWhole()},
        csvText(QStringLiteral("Last Payment Amount"),
                [](const Row &r) {
                    // An empty cell when there is no last payment amount; otherwise two decimals.
                    return r.lastPaymentAmount ? ReportText::fixed2(*r.lastPaymentAmount) : QString();
                }),
        csvText(QStringLiteral("Reminder Date"), [](const Row &r) { return dateOrBlank(r.reminderDate); }),
        {.title = QStringLiteral("Status"),
         .text = [](const Row &r) { return r.statusLabel(); },
         .align = Qt::AlignHCenter,
         .in = kFiles,
         .pdfWidth = pdf::TableColumn::relative(0.8)},
    };
    return columns;
}

} // namespace

// Prefers the query the rows were actually loaded with over the present filters, so the export
// matches the rows on screen. totalCount is 0 without a reply, and the loaded rows count as whole
// once no more pages remain.
DueExportJob DueExportJob::from(const DueScreenState &state)
{
    return DueExportJob{state.api(),
                        state.session(),
                        state.type(),
                        state.title(),
                        state.report()->loadedQuery().value_or(state.currentQuery()),
                        state.groups(),
                        state.report()->rows(),
                        state.report()->reply() ? state.report()->reply()->totalCount : 0,
                        state.report()->rowsBehindBooks(),
                        !state.report()->hasMore()};
}

// The lambda captures by value, so later filter changes on the screen cannot alter a running
// export. Each call takes a page number and a page size.
QCoro::Task<QList<DueSummaryItem>> dueExportRows(DueExportJob job)
{
    // The fetch reads the job's own copies, never the screen's present filters.
    auto fetch = [api = job.api.forExport(), session = job.session, type = job.type, query = job.query](qint64 page,
                                                                                                        qint64 size) {
        // Dates are sent as ISO dates, together with the group, status and search from the job's
        // query.
        return api.dueSummary(session, type, ReportText::isoDate(query.from), ReportText::isoDate(query.to),
                              query.groupId, query.status, query.search, page, size);
    };
    // Hands the loaded rows, the total, the count behind books and the fetch to rowsForExport,
    // with pages of 500, the stop-on-empty-page-or-complete rule and RecordKeys::due.
    co_return co_await rowsForExport(job.loaded, job.totalCount, job.loadedBehindBooks, std::move(fetch),
                                     kExportPageSize, PageStopRule::emptyPageOrComplete, RecordKeys::due,
                                     job.loadedWhole);
}

// The type, "Due-", the from and to dates in ISO form joined by a dash, then the extension.
QString dueFileName(const DueExportJob &job, const QString &extension)
{
    return job.type + QStringLiteral("Due-") + ReportText::isoDate(job.query.from) + QLatin1Char('-')
        + ReportText::isoDate(job.query.to) + QLatin1Char('.') + extension;
}

// Group id 0 means no group filter. With duplicate ids the last match wins, and an id missing from
// the list reads "Selected group".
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
    return dueColumns().csv(rows, 260);
}

// Every figure and the table come from the rows passed in, not from the job's loaded rows; the job
// supplies only the title, query, groups and session.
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
    Money totalDue;
    Money advance;
    qint64 openBills = 0;
    // Sums in Money rather than double. A positive due adds to Total Due, and a zero or negative
    // one adds its absolute value to Advance. Rows of 1000, -250 and 0 give Total Due 1000 and
    // Advance 250. Open bills count across all rows.
    for (const DueSummaryItem &r : rows) {
        const Money due = Money::fromRupees(r.totalDue);
        if (due.sign() > 0)
            totalDue += due;
        else
            advance += due.abs();
        openBills += r.openVoucherCount;
    }
    const QString generated = ReportPdf::generatedText(now);
    // Shows the trimmed search text, or "All parties" when the search is blank.
    const QString partyLabel =
        job.query.search.trimmed().isEmpty() ? QStringLiteral("All parties") : job.query.search.trimmed();
    const QString period = QStringLiteral("Period: ") + ReportText::displayDate(job.query.from) + QStringLiteral(" - ")
        + ReportText::displayDate(job.query.to) + QStringLiteral("   |   ")
        + dueGroupLabel(job.groups, job.query.groupId) + QStringLiteral("   |   ") + partyLabel;

    // The branch name always comes first; the phone and GSTIN are added only when set.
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
    // The upper-cased title with " REPORT" and the period line stack on the left; the generated
    // time sits on the right. Both are bottom-aligned.
    const Block titleRow = row({flex(column({text(job.title.toUpper() + QStringLiteral(" REPORT"),
                                                  TextStyle().sized(15).bolded().colored(darkBlue)),
                                             spacer(2), text(period, TextStyle().sized(8).colored(grey))})),
                                fit(text(generated, TextStyle().sized(8).colored(grey).aligned(Qt::AlignRight)))},
                               12, Qt::AlignBottom);
    ReportPdf::MetricStyle metricStyle;
    metricStyle.valueStyle = TextStyle().sized(11).bolded();
    metricStyle.labelStyle = TextStyle().sized(7).colored(grey);
    const Block metrics =
        ReportPdf::metricRow({{QStringLiteral("Parties"), QString::number(rows.size()), darkBlue},
                              {QStringLiteral("Total Due"), ReportText::money(totalDue.rupees()), orange},
                              {QStringLiteral("Advance"), ReportText::money(advance.rupees()), blue},
                              {QStringLiteral("Open Bills"), QString::number(openBills), green}},
                             metricStyle);
    // The company band, the title row and the four figures, with 8 pt between them.
    const Block header = column({bandBlock, spacer(8), titleRow, spacer(8), metrics});

    // Landscape A4, with a larger bottom margin for the footer.
    PdfDocument doc(PageFormat::a4().landscape().withMargins(Insets{18, 18, 18, 24}));
    doc.setTitle(job.title + QStringLiteral(" Report"));
    // The same header block is returned for every page whatever its number, with 10 pt below it.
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
    // The table's own header row is not repeated, while the page header above appears on every
    // page.
    look.table.repeatHeader = false;
    // The PDF table takes the same column list as the CSV, restricted to the columns marked for
    // the PDF.
    const ReportTable table = dueColumns().pdfTable(rows, look);
    doc.add(table.block());
    return doc.toPdf();
}
