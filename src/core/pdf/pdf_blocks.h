#pragma once

#include "core/pdf/pdf_style.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

// The building blocks of a PDF page. A document is a column of blocks; each block is an immutable
// value (shared, cheap to copy) made by the functions below:
//
//     using namespace pdf;
//     PdfDocument doc(PageFormat::a4().landscape());
//     doc.setPageFooter(PdfDocument::pageNumberFooter());
//     doc.add(text("Sale Report", TextStyle().sized(16).bolded()));
//     doc.add(table({TableColumn::relative(2), TableColumn::fixed(80)},
//                   {{cell("Bill"), cell("Amount")}}, rows, style));
//     const QByteArray bytes = doc.toPdf();
//
// Paragraphs break between lines, columns between their children and tables between rows, so any
// of them may run over several pages; rows are kept whole, and a box is kept whole while it fits
// on one page.
namespace pdf {

class Node;
using Block = std::shared_ptr<const Node>;

// A table cell: a text in one style (the fast, usual case) or any block as its content.
struct Cell
{
    QString text;
    TextStyle style;
    int span = 1; // columns it covers
    QColor fill; // invalid: the row's fill
    Block content; // when set, replaces text
};

struct TableRow
{
    TableRow(QList<Cell> rowCells = {}, QColor rowFill = {}, bool rowBold = false)
        : cells(std::move(rowCells)),
          fill(std::move(rowFill)),
          bold(rowBold)
    {}

    QList<Cell> cells;
    QColor fill; // invalid: none (or the stripe)
    bool bold = false; // shorthand: every text cell of the row in bold
};

struct RowItem
{
    Block block;
    double flex = 1; // share of the free width
    double width = 0; // fixed width when above 0
    bool fit = false; // as wide as its content (its natural width), no wider than the row
};

Block text(const QString &text, const TextStyle &style = {});
Block richText(const QList<Span> &spans);
Block spacer(double height);
Block column(const QList<Block> &children, double spacing = 0);
// Children side by side; the row is kept on one page. verticalAlign: Qt::AlignTop, AlignVCenter, AlignBottom.
Block row(const QList<RowItem> &items, double spacing = 0, Qt::Alignment verticalAlign = Qt::AlignVCenter);
// The same row, whole only with every item on one line at its natural width: that is its minimum
// width, so that firstFitting takes the next choice (the label over its figure) where the row's
// label would have to break beside its figure.
Block oneLineRow(const QList<RowItem> &items, double spacing = 0, Qt::Alignment verticalAlign = Qt::AlignVCenter);
// The same row, whole only with no word of its items broken: a flexible item takes at least its
// minimum width (its widest word, a text that shrinks to fit whole), the others giving way, and the
// row's minimum width is its items' side by side, so that firstFitting takes the next choice (the
// label over its text) where a word would break beside its label.
Block wordRow(const QList<RowItem> &items, double spacing = 0, Qt::Alignment verticalAlign = Qt::AlignVCenter);
// Blocks side by side in equal shares (boxes of figures), each at least its minimum width, the
// others giving way; where their minimums do not fit one line, they are dealt into the fewest lines
// of as many slots each in which they do (spacing apart), so that a figure or a period is never
// broken in its box. Each line is kept on one page.
Block tiles(const QList<Block> &items, double spacing = 0, Qt::Alignment verticalAlign = Qt::AlignTop);
Block box(const Block &child, const BoxStyle &style);
Block padded(const Block &child, const Insets &padding);
// A horizontal rule across the width.
Block divider(double thickness = 0.5, const QColor &color = AppColors::color(AppColors::border));
Block table(const QList<TableColumn> &columns, const QList<TableRow> &header, const QList<TableRow> &rows,
            const TableStyle &style = {});
// The same table with its body rows made as they are laid out (rowAt(0) .. rowAt(rowCount - 1),
// on the thread that writes the document), so a table of a year's vouchers never holds them all.
using RowSource = std::function<TableRow(qsizetype)>;
Block table(const QList<TableColumn> &columns, const QList<TableRow> &header, qsizetype rowCount, RowSource rowAt,
            const TableStyle &style = {});
// blockAt(0) .. blockAt(count - 1) one after another, each made as it is laid out and dropped
// after (a null block is skipped): a long run of blocks that the document never holds at once.
using BlockSource = std::function<Block(qsizetype)>;
Block generated(qsizetype count, BlockSource blockAt);
// The next block starts on a new page (nothing on an endless page).
Block pageBreak();
// The first of choices that fits the width it gets with its figures and headings whole (a table
// in full, then one that folds a column under another on a narrow roll), else the last.
Block firstFitting(const QList<Block> &choices);

inline RowItem flex(const Block &b, double f = 1)
{
    return {b, f, 0, false};
}
inline RowItem fixed(const Block &b, double width)
{
    return {b, 0, width, false};
}
inline RowItem fit(const Block &b)
{
    return {b, 0, 0, true};
}
inline Cell cell(const QString &text, const TextStyle &style = {})
{
    return {text, style, 1, {}, {}};
}
inline Cell spanned(const QString &text, int span, const TextStyle &style = {})
{
    return {text, style, span, {}, {}};
}
inline Cell blockCell(const Block &content, int span = 1)
{
    return {{}, {}, span, {}, content};
}

} // namespace pdf
