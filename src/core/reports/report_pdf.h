#pragma once

#include "core/pdf/pdf_layout.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The parts the report PDFs share, built on the core/pdf layout layer. Every part is a pdf::Block
// to add to a pdf::PdfDocument (or to return from its page header decoration to repeat it on
// every page). The defaults are the look of the book and report exports: a dark blue band, metric
// boxes with a light rule, a blue table header with white bold text; each field can be changed.
//
//     pdf::PdfDocument doc(pdf::PageFormat::a4().landscape().withMargins({18, 18, 18, 24}));
//     doc.add(ReportPdf::companyBand({.companyName = session.companyName, .lines = {"Cash Book"}}));
//     doc.add(pdf::spacer(10));
//     doc.add(ReportPdf::metricRow({{"Period", period}, {"Closing", ReportText::money(closing)}}));
//     ReportTable table({{"Date"}, {"Party", pdf::TableColumn::relative(2)}, {"In", {}, Qt::AlignRight}});
//     for (const auto &r : rows)
//         table.addRow({ReportText::displayDate(r.date), r.partyName, ReportText::fixed2(r.amountIn)});
//     doc.add(pdf::spacer(10));
//     doc.add(table.block());
//     doc.setPageFooter(ReportPdf::pageFooter(ReportPdf::generatedText(now)));
//     const QByteArray bytes = doc.toPdf();
class ReportPdf
{
public:
    ReportPdf() = delete;

    // A colour from red, green and blue fractions (0..1), as the report layouts give them.
    static QColor rgb(double red, double green, double blue);

    // One line under the company name, in the band's line style unless it brings its own.
    struct BandLine
    {
        BandLine(const QString &text)
            : text(text)
        {}
        BandLine(const QString &text, const pdf::TextStyle &style)
            : text(text),
              style(style)
        {}
        QString text;
        std::optional<pdf::TextStyle> style;
    };
    // A filled band with rounded corners: the company name, lines under it, and an optional text at
    // the right, vertically centred (e.g. "INR").
    struct Band
    {
        QString companyName; // "Company" when blank
        QList<BandLine> lines; // each on a line of its own under the name; empty lines are skipped
        QString trailing;
        QColor fill = AppColors::color(AppColors::accentDeep);
        double radius = 4;
        pdf::Insets padding = pdf::Insets::all(12);
        pdf::TextStyle nameStyle = pdf::TextStyle().sized(15).bolded().colored(Qt::white);
        pdf::TextStyle lineStyle = pdf::TextStyle().sized(11).bolded().colored(AppColors::color(AppColors::accentSoft));
        pdf::TextStyle trailingStyle = pdf::TextStyle().sized(8).bolded().colored(Qt::white);
        double lineGap = 3; // between the name and each line
    };
    static pdf::Block companyBand(const Band &band);

    // A full-width strip: a title at the left and an optional text at the right.
    struct TitleStrip
    {
        QString title;
        QString trailing;
        QColor fill = AppColors::color(AppColors::fieldFill);
        pdf::Insets padding = pdf::Insets::symmetric(14, 6);
        pdf::TextStyle titleStyle = pdf::TextStyle().sized(10).bolded().colored(AppColors::color(AppColors::accent));
        pdf::TextStyle trailingStyle = pdf::TextStyle().sized(8).colored(AppColors::color(AppColors::mutedInk));
    };
    static pdf::Block titleStrip(const TitleStrip &strip);

    // A row of boxes of equal width, each a small label over a bold value on one line: a box whose
    // value needs more room takes it from the others, and where the values do not fit one row
    // whole the boxes take two rows or more; a value too wide even for a row of its own is set
    // smaller. A figure or a period is never broken.
    struct Metric
    {
        QString label;
        QString value;
        QColor valueColor = Qt::black;
    };
    struct MetricStyle
    {
        QColor borderColor = AppColors::color(AppColors::accentLine);
        double borderWidth = 1;
        double radius = 4;
        QColor fill; // invalid: none
        pdf::Insets padding = pdf::Insets::all(8);
        pdf::TextStyle labelStyle = pdf::TextStyle().sized(7).colored(AppColors::color(AppColors::mutedInk));
        pdf::TextStyle valueStyle = pdf::TextStyle().sized(10).bolded(); // coloured by Metric::valueColor
        double gap = 2; // between label and value
        double spacing = 6; // between boxes
    };
    static pdf::Block metricRow(const QList<Metric> &metrics, const MetricStyle &style);
    static pdf::Block metricRow(const QList<Metric> &metrics) { return metricRow(metrics, MetricStyle()); }

    // "Generated: 05 Mar 2025, 02:07 PM" for the moment given.
    static QString generatedText(const QDateTime &now);
    // That text as a right-aligned line, for documents without a page footer.
    static pdf::Block generatedLine(const QDateTime &now, const pdf::TextStyle &style = mutedStyle(7.5));
    // On every page: leftText at the left and "Page n of m" at the right.
    static pdf::PdfDocument::PageDecoration pageFooter(const QString &leftText,
                                                       const pdf::TextStyle &style = mutedStyle(7));

    static pdf::TextStyle mutedStyle(double size)
    {
        return pdf::TextStyle().sized(size).colored(AppColors::color(AppColors::mutedInk));
    }
};

// One column of a report table. A right-aligned column is one of figures: each stays whole on its
// line, the column growing to its widest (header, rows and totals) at the cost of the text columns,
// whose texts wrap between their words; its width is then its share or, when fixed, the least it
// takes. A column of codes or dates (bill numbers, GSTINs, phone numbers) is declared kept whole
// (pdf::TableColumn::keptWhole) and grows to its widest in the same way.
struct ReportColumn
{
    QString header;
    pdf::TableColumn width = pdf::TableColumn::relative(1);
    Qt::Alignment align = Qt::AlignLeft; // of the body and totals cells
    std::optional<Qt::Alignment> headerAlign; // none: as the body

    // The width the table gives the column.
    pdf::TableColumn tableColumn() const;
};

// How a report table looks. The defaults: a blue header row with white bold 8-point text, black
// 7-point cells with 5 points of padding, a thin black grid, the header repeated on every page.
// No word of it is broken where its column can hold it: a table whose figures, codes and words do
// not fit its page beside the headings sets its type smaller, down to kMinimumTextSize.
struct ReportTableLook
{
    pdf::TextStyle headerStyle = pdf::TextStyle().sized(8).bolded().colored(Qt::white);
    pdf::TextStyle cellStyle = pdf::TextStyle().sized(7);
    pdf::TextStyle totalsStyle = pdf::TextStyle().sized(7).bolded();
    QColor totalsFill = AppColors::color(AppColors::fieldFill);
    pdf::TableStyle table = defaultTable();

    static constexpr double kMinimumTextSize = 5;

    static pdf::TableStyle defaultTable();
};

// A report table built row by row: texts are set in the column's alignment and the look's cell
// style; cells that need their own colour are made with cell() and changed before addRow().
class ReportTable
{
public:
    explicit ReportTable(QList<ReportColumn> columns, ReportTableLook look = {});

    void reserve(qsizetype rows) { m_rows.reserve(rows); }
    // The body rows made as the table is laid out, texts(0) .. texts(count - 1), in place of
    // addRow(): a table of a year's rows never holds their cells all at once. texts runs on the
    // thread that writes the document, so it must own (copy) what it reads.
    void setRows(qsizetype count, std::function<QStringList(qsizetype)> texts);
    // One text per column; missing texts give empty cells.
    void addRow(const QStringList &texts);
    void addRow(QList<pdf::Cell> cells, const QColor &fill = {});
    // A body cell of the column: its alignment and the cell style.
    pdf::Cell cell(int column, const QString &text) const;
    // The last row, in the totals style on the totals fill (set once; a later call replaces it).
    void setTotals(const QStringList &texts);

    qsizetype rowCount() const { return m_rows.size(); }
    pdf::Block block() const;

private:
    QList<ReportColumn> m_columns;
    ReportTableLook m_look;
    QList<pdf::TableRow> m_rows;
    qsizetype m_sourceCount = 0;
    std::function<QStringList(qsizetype)> m_source;
    std::optional<pdf::TableRow> m_totals;
};
