#include "features/accounting/accounting_export.h"

#include "core/pdf/pdf_layout.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/utils/csv_writer.h"

namespace accountingexport {

namespace {

QString amount(double value) { return ReportText::fixed2(value); }

ReportTable lineTable(const QList<AccountingAmountLine> &lines)
{
    ReportTable table({{QStringLiteral("Label"), pdf::TableColumn::relative(2)},
                       {QStringLiteral("Amount"), pdf::TableColumn::relative(1), Qt::AlignRight},
                       {QStringLiteral("Note"), pdf::TableColumn::relative(2)}});
    table.reserve(lines.size());
    for (const AccountingAmountLine &l : lines)
        table.addRow({l.label, amount(l.amount), l.note});
    return table;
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
    return QStringLiteral("Balance Sheet");
}

QString fileName(const QString &tabKey, const QDate &from, const QDate &to, const QString &extension)
{
    return QStringLiteral("Accounting-") + tabKey + u'-' + ReportText::isoDate(from) + u'-' + ReportText::isoDate(to)
        + u'.' + extension;
}

QString csv(const QString &tabKey, const std::optional<AccountingOverviewResponse> &overview,
            const QList<AccountingDayBookItem> &rows)
{
    CsvWriter out;
    if (tabKey == u"daybook") {
        out.reserve(64 + rows.size() * 120);
        out.line({QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Voucher No"), QStringLiteral("Name"),
                  QStringLiteral("Narration"), QStringLiteral("Amount")},
                 CsvWriter::Plain);
        for (const AccountingDayBookItem &r : rows)
            out.quoted(ReportText::stamp(r.date))
                .quoted(r.voucherLabel)
                .quoted(r.voucherNo)
                .quoted(r.name)
                .quoted(r.narration)
                .quoted(amount(r.amount))
                .endLine();
        return out.text();
    }
    if (tabKey == u"trial") {
        out.line({QStringLiteral("Group"), QStringLiteral("Account"), QStringLiteral("Note"), QStringLiteral("Debit"),
                  QStringLiteral("Credit")},
                 CsvWriter::Plain);
        if (overview)
            for (const TrialBalanceItem &t : overview->trialBalance)
                out.quoted(t.groupName).quoted(t.accountName).quoted(t.note).quoted(amount(t.debit))
                    .quoted(amount(t.credit)).endLine();
        return out.text();
    }
    if (tabKey == u"profit") {
        out.line({QStringLiteral("Label"), QStringLiteral("Amount"), QStringLiteral("Note")}, CsvWriter::Plain);
        if (overview)
            for (const AccountingAmountLine &l : overview->profitLoss)
                out.quoted(l.label).quoted(amount(l.amount)).quoted(l.note).endLine();
        return out.text();
    }
    out.line({QStringLiteral("Section"), QStringLiteral("Label"), QStringLiteral("Amount"), QStringLiteral("Note")},
             CsvWriter::Plain);
    if (overview) {
        const auto section = [&out](const QString &name, const QList<AccountingAmountLine> &lines) {
            for (const AccountingAmountLine &l : lines)
                out.quoted(name).quoted(l.label).quoted(amount(l.amount)).quoted(l.note).endLine();
        };
        section(QStringLiteral("Asset"), overview->assetItems);
        section(QStringLiteral("Liability"), overview->liabilityItems);
        section(QStringLiteral("Equity"), overview->equityItems);
    }
    return out.text();
}

QByteArray pdf(const QString &tabKey, const std::optional<AccountingOverviewResponse> &overview,
               const QList<AccountingDayBookItem> &rows, const QString &companyName, const QDate &from,
               const QDate &to)
{
    using namespace pdf;
    PdfDocument doc(PageFormat::a4().landscape().withMargins(18));
    const QString heading = title(tabKey);
    doc.setTitle(heading);
    const QString period = ReportText::displayDate(from) + QStringLiteral(" - ") + ReportText::displayDate(to);

    ReportPdf::Band band;
    band.companyName = companyName;
    band.lines = {ReportPdf::BandLine(heading + QStringLiteral(" | ") + period,
                                      TextStyle().sized(10).colored(ReportPdf::rgb(0.88, 0.95, 1.0)))};
    band.lineGap = 4;
    doc.add(ReportPdf::companyBand(band));
    doc.add(spacer(12));

    if (tabKey == u"daybook") {
        ReportTable table({{QStringLiteral("Date"), TableColumn::relative(1.1)},
                           {QStringLiteral("Type"), TableColumn::relative(1)},
                           {QStringLiteral("Voucher No"), TableColumn::relative(1)},
                           {QStringLiteral("Name"), TableColumn::relative(1.8)},
                           {QStringLiteral("Narration"), TableColumn::relative(2.4)},
                           {QStringLiteral("Amount"), TableColumn::relative(1), Qt::AlignRight}});
        table.setRows(rows.size(), [rows](qsizetype i) {
            const AccountingDayBookItem &r = rows[i];
            return QStringList{ReportText::displayDate(r.date), r.voucherLabel, r.voucherNo, r.name, r.narration,
                               amount(r.amount)};
        });
        doc.add(table.block());
    } else if (tabKey == u"trial") {
        ReportTable table({{QStringLiteral("Group"), TableColumn::relative(1.4)},
                           {QStringLiteral("Account"), TableColumn::relative(2)},
                           {QStringLiteral("Note"), TableColumn::relative(2)},
                           {QStringLiteral("Debit"), TableColumn::relative(1), Qt::AlignRight},
                           {QStringLiteral("Credit"), TableColumn::relative(1), Qt::AlignRight}});
        if (overview)
            for (const TrialBalanceItem &t : overview->trialBalance)
                table.addRow({t.groupName, t.accountName, t.note, amount(t.debit), amount(t.credit)});
        doc.add(table.block());
    } else if (tabKey == u"profit") {
        doc.add(lineTable(overview ? overview->profitLoss : QList<AccountingAmountLine>{}).block());
    } else {
        const TextStyle headingStyle = TextStyle().sized(11).bolded();
        const QList<std::pair<QString, QList<AccountingAmountLine>>> sections{
            {QStringLiteral("Assets"), overview ? overview->assetItems : QList<AccountingAmountLine>{}},
            {QStringLiteral("Liabilities"), overview ? overview->liabilityItems : QList<AccountingAmountLine>{}},
            {QStringLiteral("Equity"), overview ? overview->equityItems : QList<AccountingAmountLine>{}}};
        bool firstSection = true;
        for (const auto &[name, lines] : sections) {
            if (!firstSection)
                doc.add(spacer(10));
            firstSection = false;
            doc.add(text(name, headingStyle));
            doc.add(spacer(4));
            doc.add(lineTable(lines).block());
        }
    }
    return doc.toPdf();
}

} // namespace accountingexport
