/*
 * Defines the ledger list's columns once, for three outputs: the on-screen table, the CSV and the
 * PDF master listing. Each column entry states which targets include it, and can give separate
 * text, width, alignment and style per target. Local builders stamp out the common shapes: muted
 * text fields, plain CSV numbers, PDF detail blocks and money amounts. ledgerColumns() builds one
 * static list that the table, ledgerCsv and ledgerPdf all read. The order of entries is therefore
 * the column order within each target. ledgerSignedAmount gives the PDF's bracketed negative
 * amounts.
 */
#include "features/ledger/ledger_columns.h"
#include "core/theme/app_theme.h"

#include "core/base/money.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "features/ledger/ledger_export.h"

#include <cmath>

namespace {

using Row = LedgerParty;
using Columns = ReportColumns<Row>;
// Target masks. A column appears only in the targets its `in` field names.
constexpr ReportTargets kCsv = ReportTarget::Csv;
constexpr ReportTargets kTableAndCsv = ReportTarget::Table | ReportTarget::Csv;

constexpr ReportTargets kPdf = ReportTarget::Pdf;

// A whitespace-only value also becomes "-".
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
        // A line is dropped by its ": -" ending, so a value that is itself "-" is left out too.
        if (!line.endsWith(QStringLiteral(": -")))
            lines << line;
    }
    // Surviving lines are joined with newlines, so the PDF cell grows in height rather than width.
    return lines.isEmpty() ? QStringLiteral("-") : lines.join(QLatin1Char('\n'));
}

// The PDF's colour for a balance: orange when due, blue in advance, grey when clear.
QColor statusColor(const Row &r)
{
    // This is the same Money::signOf test as ledgerStatus, so a row's Balance and Status cells
    // share a colour. It matches the word the Status shows.
    const int sign = Money::signOf(r.currentBalance);
    return sign > 0 ? ReportPdf::rgb(0.96, 0.44, 0.08)
        : sign < 0  ? ReportPdf::rgb(0.07, 0.47, 0.78)
                    : ReportPdf::rgb(0.42, 0.45, 0.5);
}

// A PDF column of grey detail lines in a smaller size.
Columns::Column pdfDetails(const QString &title, double width, double size, std::function<QString(const Row &)> text)
{
    // The column is PDF only, with a relative width. Every row gets the same grey at the given
    // point size.
    return {.title = title,
            .text = std::move(text),
            .in = kPdf,
            .pdfWidth = pdf::TableColumn::relative(width),
            .pdfStyle = [size](const Row &, const pdf::TextStyle &style) {
                return style.sized(size).colored(ReportPdf::rgb(0.42, 0.45, 0.5));
            }};
}

// Text comes straight from the member. By default the column is CSV only with no table share. A
// csvTitle, when given, names the column in the CSV (GST becomes "GSTIN").
Columns::Column quoted(const QString &title, QString Row::*member, ReportTargets in = kCsv, double share = 0,
                       const QString &csvTitle = {})
{
    return {.title = title,
            .text = [member](const Row &r) { return r.*member; },
            .in = in,
            .width = TableWidth::shared(share),
            .csvTitle = csvTitle,
            .color = [](const Row &) { return AppColors::color(AppColors::mutedInk); }};
}

Columns::Column number(const QString &title, std::function<QString(const Row &)> text)
{
    // A CSV-only column written in CsvWriter::Plain form. The text can be a word, as with "Bill By
    // Bill".
    return {.title = title, .text = std::move(text), .in = kCsv, .csvForm = CsvWriter::Plain};
}

// Currency on screen, two decimals in the CSV, the signed magnitude in the PDF.
Columns::Column amount(const QString &title, const QString &csvTitle, double Row::*member, double pdfWidth,
                       std::function<pdf::TextStyle(const Row &, const pdf::TextStyle &)> pdfStyle)
{
    // One member gives three forms: grouped currency on screen, fixed2 in the CSV, and
    // ledgerSignedAmount in the PDF. The PDF width is fixed, in points.
    return {.title = title,
            .text = [member](const Row &r) { return AppFormatters::currency(r.*member); },
            .align = Qt::AlignRight,
            .width = TableWidth::shared(1.2),
            .pdfWidth = pdf::TableColumn::fixed(pdfWidth),
            .csv = [member](const Row &r) { return ReportText::fixed2(r.*member); },
            .csvForm = CsvWriter::Plain,
            .csvTitle = csvTitle,
            .pdfText = [member](const Row &r) { return ledgerSignedAmount(r.*member); },
            .color = [](const Row &) { return AppColors::color(AppColors::mutedInk); },
            .pdfStyle = std::move(pdfStyle)};
}

} // namespace

QString ledgerSignedAmount(double value)
{
    // In brackets only when it reads below nothing: never "(₹0.00)".
    const QString text = ReportText::money(std::abs(value));
    // For example, −1250.5 becomes "(" + money(1250.5) + ")". The test is Money::signOf, not value
    // < 0.
    return Money::signOf(value) < 0 ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

const ReportColumns<LedgerParty> &ledgerColumns()
{
    // The function-local static is built on the first call and shared by every later call. Callers
    // get a reference to it, never a copy.
    static const Columns columns{
        {.title = QStringLiteral("#"),
         .align = Qt::AlignHCenter,
         .in = kPdf,
         .pdfWidth = pdf::TableColumn::fixed(28),
         .pdfStyle =
             [](const Row &, const pdf::TextStyle &style) {
                 return style.sized(8).colored(ReportPdf::rgb(0.42, 0.45, 0.5));
             },
         .rowNumber = true},
        number(QStringLiteral("Ledger ID"), [](const Row &r) { return QString::number(r.id); }),
        {.title = QStringLiteral("Name"),
         .text = [](const Row &r) { return r.name; },
         .in = kTableAndCsv,
         .width = TableWidth::shared(2.2),
         .color = [](const Row &) { return AppColors::color(AppColors::ink); }},
        {.title = QStringLiteral("Ledger / Group"),
         .text =
             [](const Row &r) {
                 // The PDF folds name, group, type and both ids into one multi-line cell. The CSV
                 // carries the same fields as separate columns.
                 return r.name + QStringLiteral("\nGroup: ") + dash(r.groupName) + QStringLiteral("\nType: ")
                     + dash(r.type) + QStringLiteral("\nLedger ID: ") + QString::number(r.id)
                     + QStringLiteral("\nGroup ID: ") + QString::number(r.groupId);
             },
         .in = kPdf,
         .pdfWidth = pdf::TableColumn::relative(2.45)},
        quoted(QStringLiteral("Type"), &Row::type),
        number(QStringLiteral("Group ID"), [](const Row &r) { return QString::number(r.groupId); }),
        quoted(QStringLiteral("Group"), &Row::groupName, kTableAndCsv, 1.4),
        quoted(QStringLiteral("Mobile"), &Row::mobile, kTableAndCsv, 1.2),
        quoted(QStringLiteral("GST"), &Row::gst, kTableAndCsv, 1.6, QStringLiteral("GSTIN")),
        quoted(QStringLiteral("PAN"), &Row::pan),
        quoted(QStringLiteral("Address"), &Row::address),
        quoted(QStringLiteral("Location"), &Row::location),
        quoted(QStringLiteral("Pincode"), &Row::pincode),
        number(QStringLiteral("State ID"), [](const Row &r) { return QString::number(r.stateId); }),
        number(QStringLiteral("Bill By Bill"),
               [](const Row &r) { return r.billByBill ? QStringLiteral("Yes") : QStringLiteral("No"); }),
        number(QStringLiteral("Linked Reference Party ID"),
               [](const Row &r) {
                   return r.linkedReferencePartyId ? QString::number(*r.linkedReferencePartyId) : QString();
               }),
        pdfDetails(QStringLiteral("Contact / Tax"), 1.7, 7.4,
                   [](const Row &r) {
                       // Blank mobile, GSTIN or PAN lines are dropped. All three blank gives "-".
                       return block({{QStringLiteral("Mobile"), r.mobile},
                                     {QStringLiteral("GSTIN"), r.gst},
                                     {QStringLiteral("PAN"), r.pan}});
                   }),
        pdfDetails(QStringLiteral("Address / Location"), 2.15, 7.25,
                   [](const Row &r) {
                       // State ID is always a number ("0" when unset), so this block is never "-".
                       return block({{QStringLiteral("Address"), r.address},
                                     {QStringLiteral("Location"), r.location},
                                     {QStringLiteral("Pincode"), r.pincode},
                                     {QStringLiteral("State ID"), QString::number(r.stateId)}});
                   }),
        pdfDetails(QStringLiteral("Settings / Ref."), 1.15, 7.25,
                   [](const Row &r) {
                       return QStringLiteral("Bill-by-bill: ")
                           + (r.billByBill ? QStringLiteral("Yes") : QStringLiteral("No"))
                           + QStringLiteral("\nLinked Ref: ")
                           + (r.linkedReferencePartyId ? QString::number(*r.linkedReferencePartyId)
                                                       : QStringLiteral("-"));
                   }),
        amount(QStringLiteral("Opening"), QStringLiteral("Opening Balance"), &Row::openingBalance, 78,
               [](const Row &, const pdf::TextStyle &style) { return style.sized(8); }),
        amount(QStringLiteral("Balance"), QStringLiteral("Current Balance"), &Row::currentBalance, 84,
               [](const Row &r, const pdf::TextStyle &style) { return style.sized(8).colored(statusColor(r)); }),
        {.title = QStringLiteral("Status"),
         .text = [](const Row &r) { return ledgerStatus(r); },
         .in = kCsv | kPdf,
         .pdfWidth = pdf::TableColumn::fixed(58),
         .pdfAlign = Qt::AlignHCenter,
         .pdfStyle = [](const Row &r,
                        const pdf::TextStyle &style) { return style.sized(7.6).colored(statusColor(r)); }},
        // Painted by the row: its buttons, no text.
        {.title = QStringLiteral("Action"),
         .text = [](const Row &) { return QString(); },
         .in = ReportTarget::Table,
         .width = TableWidth::fixed(120)},
    };
    return columns;
}
