/*
 * Builds the CSV text and the PDF bytes of one accounting tab, chosen by its key: "daybook",
 * "trial", "profit", and any other key as the balance sheet. Each tab's columns are a
 * function-local static ReportColumns table, built on its first use and kept from then on, and
 * both the CSV and the PDF take that tab's titles and cell texts from it. The balance sheet's CSV
 * joins its three sections into one table with a Section column in front, while its PDF gives each
 * section a heading and a table of its own. The day book's columns come from dayBookColumns(), the
 * other three tabs read the overview.
 */
#include "features/accounting/accounting_export.h"

#include "core/pdf/pdf_layout.h"
#include "core/reports/report_columns.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/theme/app_theme.h"
#include "features/accounting/day_book_columns.h"

namespace accountingexport {

namespace {

// Every amount cell in the tables below is written through here, so one change reaches the trial
// balance, profit and loss and the balance sheet alike.
QString amount(double value)
{
    return ReportText::fixed2(value);
}

// One column: pdfWidth goes to pdf::TableColumn::relative as given, and align defaults to the
// left; the amount columns below pass AlignRight.
template<typename Row>
typename ReportColumns<Row>::Column column(const QString &title, double pdfWidth,
                                           std::function<QString(const Row &)> text,
                                           Qt::Alignment align = Qt::AlignLeft)
{
    return {.title = title, .text = std::move(text), .align = align, .pdfWidth = pdf::TableColumn::relative(pdfWidth)};
}

// Five columns, Group first; Account and Note take 2 each against 1 for each amount and 1.4 for
// the group.
const ReportColumns<TrialBalanceItem> &trialColumns()
{
    using Row = TrialBalanceItem;
    static const ReportColumns<Row> columns{
        column<Row>(QStringLiteral("Group"), 1.4, [](const Row &r) { return r.groupName; }),
        column<Row>(QStringLiteral("Account"), 2, [](const Row &r) { return r.accountName; }),
        column<Row>(QStringLiteral("Note"), 2, [](const Row &r) { return r.note; }),
        column<Row>(
            QStringLiteral("Debit"), 1, [](const Row &r) { return amount(r.debit); }, Qt::AlignRight),
        column<Row>(
            QStringLiteral("Credit"), 1, [](const Row &r) { return amount(r.credit); }, Qt::AlignRight),
    };
    return columns;
}

// The lines of the profit and loss statement and of each balance sheet section.
const ReportColumns<AccountingAmountLine> &lineColumns()
{
    using Row = AccountingAmountLine;
    // Label 2, Amount 1, Note 2: the amount stands between the two texts, right-aligned.
    static const ReportColumns<Row> columns{
        column<Row>(QStringLiteral("Label"), 2, [](const Row &l) { return l.label; }),
        column<Row>(
            QStringLiteral("Amount"), 1, [](const Row &l) { return amount(l.amount); }, Qt::AlignRight),
        column<Row>(QStringLiteral("Note"), 2, [](const Row &l) { return l.note; }),
    };
    return columns;
}

// A balance sheet line with its section, as the CSV lists them one after another.
struct SectionLine
{
    // The section's name, written again on every line of that section.
    QString section;
    // The line itself, which the section table reads through the wrappers built below.
    AccountingAmountLine line;
};

// The line columns with a Section column before them, so assets, liabilities and equity share one
// CSV table and every line still names its section.
const ReportColumns<SectionLine> &sectionColumns()
{
    using Row = SectionLine;
    // Built from lineColumns(), so a column added there reaches the balance sheet's CSV too; the
    // copies take the title and text alone, neither align nor pdfWidth, and this table is read by
    // csv() alone here.
    static const ReportColumns<Row> columns(
        QList<ReportColumns<Row>::Column>{
            {.title = QStringLiteral("Section"), .text = [](const Row &r) { return r.section; }}}
        + [] {
              // The line's own columns, read through the section line.
              QList<ReportColumns<Row>::Column> out;
              // Each wrapper holds its own copy of the line column's text function and hands it
              // r.line.
              for (const ReportColumns<AccountingAmountLine>::Column &c : lineColumns().all())
                  out << ReportColumns<Row>::Column{.title = c.title,
                                                    .text = [text = c.text](const Row &r) { return text(r.line); }};
              return out;
          }());
    return columns;
}

// One table form for profit and loss and for every balance sheet section in the PDF.
ReportTable lineTable(const QList<AccountingAmountLine> &lines)
{
    return lineColumns().pdfTable(lines);
}

} // namespace

QString title(const QString &tabKey)
{
    if (tabKey == u"daybook")
        return QStringLiteral("Day Book");
    if (tabKey == u"trial")
        return QStringLiteral("Trial Balance");
    if (tabKey == u"profit")
        return QStringLiteral("Profit & Loss");
    // Any other key, an empty one included, falls through to the balance sheet, as csv() and pdf()
    // treat it.
    return QStringLiteral("Balance Sheet");
}

QString fileName(const QString &tabKey, const QDate &from, const QDate &to, const QString &extension)
{
    // The tab key goes in unchanged, then the from and to dates, then the extension, which is
    // passed without its dot ("csv", "pdf") since one is added here.
    return QStringLiteral("Accounting-") + tabKey + u'-' + ReportText::isoDate(from) + u'-' + ReportText::isoDate(to)
        + u'.' + extension;
}

QString csv(const QString &tabKey, const std::optional<AccountingOverviewResponse> &overview,
            const QList<AccountingDayBookItem> &rows)
{
    // The day book is written from the rows passed in; the overview is not read for it.
    if (tabKey == u"daybook")
        return dayBookColumns().csv(rows);
    // Without an overview the trial balance and profit and loss write an empty list, which leaves
    // the heading line alone.
    if (tabKey == u"trial")
        return trialColumns().csv(overview ? overview->trialBalance : QList<TrialBalanceItem>{});
    if (tabKey == u"profit")
        return lineColumns().csv(overview ? overview->profitLoss : QList<AccountingAmountLine>{});
    // Balance sheet: assets, then liabilities, then equity, each line tagged with its section's
    // name; no overview leaves the list empty.
    QList<SectionLine> lines;
    if (overview) {
        const auto section = [&lines](const QString &name, const QList<AccountingAmountLine> &items) {
            for (const AccountingAmountLine &l : items)
                lines << SectionLine{name, l};
        };
        section(QStringLiteral("Asset"), overview->assetItems);
        section(QStringLiteral("Liability"), overview->liabilityItems);
        section(QStringLiteral("Equity"), overview->equityItems);
    }
    return sectionColumns().csv(lines);
}

QByteArray pdf(const QString &tabKey, const std::optional<AccountingOverviewResponse> &overview,
               const QList<AccountingDayBookItem> &rows, const QString &companyName, const QDate &from, const QDate &to)
{
    using namespace pdf;
    // A4 turned landscape with 18 on every side, so the trial balance's five columns have room.
    PdfDocument doc(PageFormat::a4().landscape().withMargins(18));
    const QString heading = title(tabKey);
    doc.setTitle(heading);
    // The period reads from-date, " - ", to-date, in display form.
    const QString period = ReportText::displayDate(from) + QStringLiteral(" - ") + ReportText::displayDate(to);

    ReportPdf::Band band;
    band.companyName = companyName;
    // One band line under the company's name: the heading and the period, 10 in size and in the
    // soft accent shade.
    band.lines = {ReportPdf::BandLine(heading + QStringLiteral(" | ") + period,
                                      TextStyle().sized(10).colored(AppColors::color(AppColors::accentSoft)))};
    band.lineGap = 4;
    doc.add(ReportPdf::companyBand(band));
    // A gap of 12 keeps the first table off the band.
    doc.add(spacer(12));

    // The same tab dispatch as csv(), so the first three tabs each print one table.
    if (tabKey == u"daybook") {
        doc.add(dayBookColumns().pdfTable(rows).block());
    } else if (tabKey == u"trial") {
        doc.add(trialColumns().pdfTable(overview ? overview->trialBalance : QList<TrialBalanceItem>{}).block());
    } else if (tabKey == u"profit") {
        doc.add(lineTable(overview ? overview->profitLoss : QList<AccountingAmountLine>{}).block());
    } else {
        // Balance sheet: each section gets a bold heading at 11 and a table of its own, so an
        // empty section still shows its heading.
        const TextStyle headingStyle = TextStyle().sized(11).bolded();
        const QList<std::pair<QString, QList<AccountingAmountLine>>> sections{
            {QStringLiteral("Assets"), overview ? overview->assetItems : QList<AccountingAmountLine>{}},
            {QStringLiteral("Liabilities"), overview ? overview->liabilityItems : QList<AccountingAmountLine>{}},
            {QStringLiteral("Equity"), overview ? overview->equityItems : QList<AccountingAmountLine>{}}};
        // firstSection puts the gap of 10 between sections but not above the first, which already
        // follows the band's spacer of 12.
        bool firstSection = true;
        for (const auto &[name, lines] : sections) {
            if (!firstSection)
                doc.add(spacer(10));
            firstSection = false;
            doc.add(text(name, headingStyle));
            doc.add(spacer(4));
            // Heading, a gap of 4, then that section's lines in the same table form as profit and
            // loss.
            doc.add(lineTable(lines).block());
        }
    }
    return doc.toPdf();
}

} // namespace accountingexport
