/*
 * Builds the shared report parts as pdf::Block values: a company band, a title strip, a tiled row
 * of metric boxes, a generated-at line and a per-page footer, each put together from text, row,
 * column and box blocks using styles copied from the caller's structs. ReportTable gathers column
 * definitions, body rows and an optional totals row. Rows come either one by one through addRow or
 * on demand through setRows. block() turns all of it into one table block under a header row, and
 * ReportColumn::tableColumn settles the width each column asks for.
 */
#include "core/reports/report_pdf.h"

#include "core/reports/report_text.h"

#include <algorithm>

using namespace pdf;

QColor ReportPdf::rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

Block ReportPdf::companyBand(const Band &band)
{
    // A name that is empty or only whitespace falls back to "Company"; any other name is kept
    // untrimmed.
    const QString name = band.companyName.trimmed().isEmpty() ? QStringLiteral("Company") : band.companyName;
    QList<Block> lines{text(name, band.nameStyle)};
    for (const BandLine &line : band.lines) {
        // Empty texts are skipped together with their gap, so no spacer is left behind; a text of
        // spaces is not empty and still gets a line.
        if (line.text.isEmpty())
            continue;
        // The gap goes before each line, so two lines give name, gap, line, gap, line, with
        // nothing after the last.
        lines << spacer(band.lineGap) << text(line.text, line.style.value_or(band.lineStyle));
    }
    Block content = column(lines);
    // The column takes the flexible width and the trailing text only its natural width, 8 points
    // apart.
    if (!band.trailing.isEmpty())
        content = row({flex(content), fit(text(band.trailing, band.trailingStyle))}, 8, Qt::AlignVCenter);
    BoxStyle style;
    style.fill = band.fill;
    style.radius = band.radius;
    style.padding = band.padding;
    return box(content, style);
}

Block ReportPdf::titleStrip(const TitleStrip &strip)
{
    Block content = text(strip.title, strip.titleStyle);
    if (!strip.trailing.isEmpty()) {
        content = row({flex(content), fit(text(strip.trailing, strip.trailingStyle.aligned(Qt::AlignRight)))}, 8,
                      Qt::AlignVCenter);
    }
    BoxStyle style;
    style.fill = strip.fill;
    style.padding = strip.padding;
    return box(content, style);
}

Block ReportPdf::metricRow(const QList<Metric> &metrics, const MetricStyle &style)
{
    // Built once and shared, so every metric box has the same border, fill, radius and padding.
    BoxStyle boxStyle;
    boxStyle.padding = style.padding;
    boxStyle.fill = style.fill;
    boxStyle.borderColor = style.borderColor;
    boxStyle.borderWidth = style.borderWidth;
    boxStyle.radius = style.radius;
    QList<Block> boxes;
    boxes.reserve(metrics.size());
    for (const Metric &m : metrics) {
        // A value (a figure, a count, a period) stays on one line: its box takes the room it needs
        // from the others, or a line of boxes of its own, and only a box alone too narrow for it
        // sets it smaller.
        const Block inner = column({text(m.label, style.labelStyle), spacer(style.gap),
                                    text(m.value, style.valueStyle.colored(m.valueColor).shrinking())});
        boxes << box(inner, boxStyle);
    }
    return tiles(boxes, style.spacing, Qt::AlignTop);
}

QString ReportPdf::generatedText(const QDateTime &now)
{
    return QStringLiteral("Generated: ") + ReportText::stamp(now);
}

Block ReportPdf::generatedLine(const QDateTime &now, const TextStyle &style)
{
    return text(generatedText(now), style.aligned(Qt::AlignRight));
}

PdfDocument::PageDecoration ReportPdf::pageFooter(const QString &leftText, const TextStyle &style)
{
    // leftText and style are captured by value, so the decoration outlives the caller's arguments;
    // each call builds a fresh row for that page.
    return [leftText, style](int page, int pageCount) {
        return row({flex(text(leftText, style)),
                    fit(text(PdfDocument::pageNumberText(page, pageCount), style.aligned(Qt::AlignRight)))},
                   8);
    };
}

TableStyle ReportTableLook::defaultTable()
{
    TableStyle t;
    t.gridWidth = 0.5;
    t.gridColor = Qt::black;
    t.cellPadding = Insets::all(5);
    t.headerFill = AppColors::color(AppColors::accent);
    t.repeatHeader = true;
    t.minimumTextSize = kMinimumTextSize;
    t.wholeWords = true;
    return t;
}

TableColumn ReportColumn::tableColumn() const
{
    // Columns without the right-alignment bit, and columns already set to fit, keep their width as
    // declared; a right-aligned fixed column of width 40 with minWidth 50 becomes a fitting column
    // of at least 50.
    if (!(align & Qt::AlignRight) || width.fit)
        return width;
    // A figure keeps to one line: its column is never narrower than its widest figure, and a fixed
    // width is the least it takes.
    if (width.width > 0)
        return TableColumn::fitting().atLeast(std::max(width.width, width.minWidth));
    // A right-aligned relative column keeps its share and minimum but is marked fit, so it grows
    // to its widest figure.
    TableColumn c = width;
    c.fit = true;
    return c;
}

ReportTable::ReportTable(QList<ReportColumn> columns, ReportTableLook look)
    : m_columns(std::move(columns)),
      m_look(std::move(look))
{}

Cell ReportTable::cell(int column, const QString &text) const
{
    // An index outside the columns gets left alignment instead of failing.
    const Qt::Alignment align = column >= 0 && column < m_columns.size() ? m_columns[column].align : Qt::AlignLeft;
    return pdf::cell(text, m_look.cellStyle.aligned(align));
}

void ReportTable::addRow(const QStringList &texts)
{
    QList<Cell> cells;
    cells.reserve(m_columns.size());
    // One cell per column: extra texts are dropped and missing ones become empty, so three columns
    // and {a, b} give a, b and an empty cell.
    for (int c = 0; c < m_columns.size(); ++c)
        cells << cell(c, c < texts.size() ? texts[c] : QString());
    m_rows.append(TableRow(std::move(cells)));
}

void ReportTable::addRow(QList<Cell> cells, const QColor &fill)
{
    // Cells are stored as given, without being matched to the column count.
    m_rows.append(TableRow(std::move(cells), fill));
}

void ReportTable::setRows(qsizetype count, std::function<QStringList(qsizetype)> texts)
{
    // Rows added earlier are dropped; a null function also zeroes the count, and block() then uses
    // only rows added after this call.
    m_rows.clear();
    m_sourceCount = texts ? count : 0;
    m_source = std::move(texts);
}

void ReportTable::setTotals(const QStringList &texts)
{
    QList<Cell> cells;
    for (int c = 0; c < m_columns.size(); ++c) {
        cells << pdf::cell(c < texts.size() ? texts[c] : QString(), m_look.totalsStyle.aligned(m_columns[c].align));
    }
    // Replaces any earlier totals row; it is kept apart from the body so block() can put it last.
    m_totals = TableRow(std::move(cells), m_look.totalsFill);
}

Block ReportTable::block() const
{
    QList<TableColumn> widths;
    QList<Cell> header;
    widths.reserve(m_columns.size());
    for (const ReportColumn &c : m_columns) {
        widths << c.tableColumn();
        header << pdf::cell(c.header, m_look.headerStyle.aligned(c.headerAlign.value_or(c.align)));
    }
    // Once a row source is set, m_rows is ignored. With 100 source rows and totals the table has
    // 101 rows, and index 100 returns the totals.
    if (m_source) {
        QList<Qt::Alignment> aligns;
        for (const ReportColumn &c : m_columns)
            aligns << c.align;
        // Everything the generator needs is captured by value and this is not captured, so the
        // block does not depend on the ReportTable staying alive.
        const TextStyle cellStyle = m_look.cellStyle;
        return table(
            widths, {TableRow(header)}, m_sourceCount + (m_totals ? 1 : 0),
            [source = m_source, count = m_sourceCount, totals = m_totals, aligns, cellStyle](qsizetype i) {
                // i reaches count only when totals exist, since the row count adds one only then.
                if (i >= count)
                    return *totals;
                const QStringList texts = source(i);
                QList<Cell> cells;
                cells.reserve(aligns.size());
                for (qsizetype c = 0; c < aligns.size(); ++c)
                    cells << pdf::cell(c < texts.size() ? texts[c] : QString(), cellStyle.aligned(aligns[c]));
                return TableRow(std::move(cells));
            },
            m_look.table);
    }
    if (!m_totals)
        return table(widths, {TableRow(header)}, m_rows, m_look.table);
    // The rows are copied so the totals can be appended without touching m_rows, which keeps
    // block() const and repeatable.
    QList<TableRow> rows = m_rows;
    rows.append(*m_totals);
    return table(widths, {TableRow(header)}, rows, m_look.table);
}
