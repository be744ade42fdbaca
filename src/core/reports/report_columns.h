#pragma once

#include "core/reports/report_pdf.h"
#include "core/utils/csv_writer.h"

#include <QColor>
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>

// Where a report's column appears: the wide table on screen, the CSV file, the PDF table.
enum class ReportTarget : unsigned { Table = 1, Csv = 2, Pdf = 4 };
Q_DECLARE_FLAGS(ReportTargets, ReportTarget)
Q_DECLARE_OPERATORS_FOR_FLAGS(ReportTargets)

inline constexpr ReportTargets kAllReportTargets = ReportTargets(7);

// How wide a column of the on-screen table is: a fixed number of pixels, or a share of what the
// fixed columns leave (optionally no wider than max pixels).
struct TableWidth
{
    int pixels = 0;
    double share = 0;
    int max = 0;

    static TableWidth fixed(int pixels) { return {pixels, 0, 0}; }
    static TableWidth shared(double share, int max = 0) { return {0, share, max}; }
};

// The widths of the table's columns for an inner width: fixed columns first, the shares split
// the rest, and what rounding and caps leave over goes to the first shared column, so the
// columns always fill the width exactly once it is wide enough.
QList<int> layoutTableWidths(const QList<TableWidth> &columns, int width);

// The columns of one report, declared once: their titles, widths, alignment and how a row
// reads in each. The same declaration gives the wide table's header and cells, the CSV lines
// and the PDF table, so the three cannot drift apart. A column is in every target unless `in`
// says otherwise; the CSV and PDF may read a column differently from the screen (their own
// title or text), and fall back to the screen's when they don't.
template<typename Row>
class ReportColumns
{
public:
    using Text = std::function<QString(const Row &)>;
    using Color = std::function<QColor(const Row &)>;

    struct Column
    {
        QString title;
        Text text; // the cell on screen and in the PDF
        Qt::Alignment align = Qt::AlignLeft;
        ReportTargets in = kAllReportTargets;
        TableWidth width = TableWidth::shared(1); // on screen
        pdf::TableColumn pdfWidth = pdf::TableColumn::relative(1);
        Text csv; // the CSV cell; none: text
        CsvWriter::Form csvForm = CsvWriter::Quoted;
        QString csvTitle; // none: title
        Text pdfText; // none: text
        QString pdfTitle; // none: title
        std::optional<Qt::Alignment> pdfAlign; // none: align
        std::optional<Qt::Alignment> pdfHeaderAlign; // none: the PDF cells'
        Color color; // of the screen's cell; none: the table's ink
        bool emphasised = false; // bold on screen
        // The PDF cell's style from the table's cell style (a colour or size of its own).
        std::function<pdf::TextStyle(const Row &, const pdf::TextStyle &)> pdfStyle;
        bool rowNumber = false; // the row's place in the file, from 1, instead of text
    };

    ReportColumns(std::initializer_list<Column> columns)
        : m_columns(columns)
    {}
    explicit ReportColumns(QList<Column> columns)
        : m_columns(std::move(columns))
    {}

    const QList<Column> &all() const { return m_columns; }
    QList<Column> in(ReportTarget target) const
    {
        QList<Column> out;
        for (const Column &c : m_columns)
            if (c.in.testFlag(target))
                out << c;
        return out;
    }

    // --- the wide table on screen
    QStringList tableTitles() const
    {
        QStringList out;
        for (const Column &c : in(ReportTarget::Table))
            out << c.title;
        return out;
    }
    QList<int> tableWidths(int width) const
    {
        QList<TableWidth> widths;
        for (const Column &c : in(ReportTarget::Table))
            widths << c.width;
        return layoutTableWidths(widths, width);
    }

    // --- the CSV file
    QStringList csvTitles() const
    {
        QStringList out;
        for (const Column &c : in(ReportTarget::Csv))
            out << (c.csvTitle.isEmpty() ? c.title : c.csvTitle);
        return out;
    }
    void writeCsvHeader(CsvWriter &out, CsvWriter::Form form = CsvWriter::Plain) const { out.line(csvTitles(), form); }
    // position: the row's place in the file, from 0.
    void writeCsvRow(CsvWriter &out, const Row &row, qsizetype position = 0) const
    {
        for (const Column &c : m_columns)
            if (c.in.testFlag(ReportTarget::Csv))
                out.cell(c.rowNumber ? QString::number(position + 1) : c.csv ? c.csv(row) : c.text(row), c.csvForm);
        out.endLine();
    }
    // The heading line (plain) and one line a row; charsPerRow only sizes the buffer.
    QString csv(const QList<Row> &rows, qsizetype charsPerRow = 120) const
    {
        CsvWriter out;
        out.reserve(charsPerRow * (rows.size() + 1));
        writeCsvHeader(out);
        for (qsizetype i = 0; i < rows.size(); ++i)
            writeCsvRow(out, rows[i], i);
        return out.text();
    }

    // --- the PDF table
    QList<ReportColumn> pdfColumns() const
    {
        QList<ReportColumn> out;
        for (const Column &c : in(ReportTarget::Pdf))
            out << ReportColumn{c.pdfTitle.isEmpty() ? c.title : c.pdfTitle, c.pdfWidth, c.pdfAlign.value_or(c.align),
                                c.pdfHeaderAlign};
        return out;
    }
    // The PDF cells' texts; position: the row's place in the file, from 0.
    QStringList pdfTexts(const Row &row, qsizetype position = 0) const
    {
        QStringList out;
        for (const Column &c : m_columns)
            if (c.in.testFlag(ReportTarget::Pdf))
                out << (c.rowNumber ? QString::number(position + 1) : c.pdfText ? c.pdfText(row) : c.text(row));
        return out;
    }
    // A PDF table with a row for each of rows.
    ReportTable pdfTable(const QList<Row> &rows, ReportTableLook look = {}) const
    {
        const QList<Column> columns = in(ReportTarget::Pdf);
        ReportTable table(pdfColumns(), std::move(look));
        const bool styled =
            std::any_of(columns.begin(), columns.end(), [](const Column &c) { return bool(c.pdfStyle); });
        if (!styled) {
            // Plain rows are laid out one at a time as the pages are written, so a long table
            // never holds all its cells at once.
            const ReportColumns declaration = *this;
            table.setRows(rows.size(), [declaration, rows](qsizetype n) { return declaration.pdfTexts(rows[n], n); });
            return table;
        }
        table.reserve(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QStringList texts = pdfTexts(rows[i], i);
            QList<pdf::Cell> cells;
            cells.reserve(columns.size());
            for (int c = 0; c < columns.size(); ++c) {
                pdf::Cell cell = table.cell(c, texts[c]);
                if (columns[c].pdfStyle)
                    cell.style = columns[c].pdfStyle(rows[i], cell.style);
                cells << cell;
            }
            table.addRow(std::move(cells));
        }
        return table;
    }

private:
    QList<Column> m_columns;
};
