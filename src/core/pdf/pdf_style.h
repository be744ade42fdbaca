#pragma once

#include "core/theme/app_theme.h"

#include <QColor>
#include <QList>
#include <QString>
#include <Qt>
#include <algorithm>
#include <limits>

// Plain value types of the PDF layout layer. Every length is in points (1/72 inch).
namespace pdf {

struct Insets
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static constexpr Insets all(double v) { return {v, v, v, v}; }
    static constexpr Insets symmetric(double horizontal, double vertical)
    {
        return {horizontal, vertical, horizontal, vertical};
    }
    constexpr double horizontal() const { return left + right; }
    constexpr double vertical() const { return top + bottom; }

    bool operator==(const Insets &) const = default;
};

// The paper a document is laid out on. An endless page (a receipt roll) has an infinite height:
// the document is measured first and the single page is then made as tall as its content.
struct PageFormat
{
    static constexpr double endless = std::numeric_limits<double>::infinity();
    static constexpr double mm = 72.0 / 25.4;
    static constexpr double cm = 72.0 / 2.54;
    static constexpr double inch = 72.0;

    double width = 595.275590551181;
    double height = 841.8897637795275;
    Insets margins = Insets::all(2 * cm);

    bool isEndless() const { return height == endless; }
    PageFormat landscape() const;
    PageFormat withMargins(const Insets &m) const;
    PageFormat withMargins(double all) const { return withMargins(Insets::all(all)); }
    double contentWidth() const { return width - margins.horizontal(); }

    static PageFormat a4() { return {210 * mm, 297 * mm, Insets::all(2 * cm)}; }
    static PageFormat a5() { return {148 * mm, 210 * mm, Insets::all(2 * cm)}; }
    static PageFormat letter() { return {8.5 * inch, 11 * inch, Insets::all(inch)}; }
    static PageFormat legal() { return {8.5 * inch, 14 * inch, Insets::all(inch)}; }
    static PageFormat roll(double width, const Insets &margins) { return {width, endless, margins}; }

    bool operator==(const PageFormat &) const = default;
};

struct TextStyle
{
    double size = 10;
    bool bold = false;
    QColor color = QColor(Qt::black);
    Qt::Alignment align = Qt::AlignLeft; // of the paragraph inside the width it gets
    double lineSpacing = 0; // extra space between the lines of one paragraph
    // A one-line text too wide for its room is set smaller instead of being wrapped, for numbers
    // in narrow table columns; never below kMinimumShrunkSize, where it wraps at that size instead
    // of running into its neighbour.
    bool shrinkToFit = false;
    static constexpr double kMinimumShrunkSize = 7;

    TextStyle sized(double s) const
    {
        TextStyle t = *this;
        t.size = s;
        return t;
    }
    TextStyle bolded(bool b = true) const
    {
        TextStyle t = *this;
        t.bold = b;
        return t;
    }
    TextStyle colored(const QColor &c) const
    {
        TextStyle t = *this;
        t.color = c;
        return t;
    }
    TextStyle aligned(Qt::Alignment a) const
    {
        TextStyle t = *this;
        t.align = a;
        return t;
    }
    TextStyle spaced(double extra) const
    {
        TextStyle t = *this;
        t.lineSpacing = extra;
        return t;
    }
    TextStyle shrinking(bool on = true) const
    {
        TextStyle t = *this;
        t.shrinkToFit = on;
        return t;
    }
};

// One run of rich text; the paragraph's alignment and line spacing come from its first span.
struct Span
{
    QString text;
    TextStyle style;
};

struct BoxStyle
{
    Insets padding;
    QColor fill; // invalid: no fill
    QColor borderColor; // invalid or borderWidth 0: no border
    double borderWidth = 0;
    double radius = 0;
};

// A column's width. The columns that are not fixed share the width the fixed ones leave by their
// flex, but none is made narrower than its heading's widest word (a heading that keeps to one line,
// a code or a text that shrinks to fit, whole), than its minimum, or, for a fitting column, than
// its widest body text that keeps to one line (every figure and code) or word, or, for a column
// kept whole, than its widest body text on one line (a date, a bill number, a phone number): the
// other columns give way to them, their texts wrapping. In a table that keeps its words whole
// (TableStyle::wholeWords) no column is made narrower than its widest body word or code either,
// where the room allows. Only when even that is too wide does the table set its type smaller
// (see TableStyle::minimumTextSize), and past that do the columns of words take less, their
// longest words breaking, and last all columns, in proportion. A table with a fitting or whole
// column, or one that keeps its words whole, reads its rows once more to measure them. A column of
// figures is a fitting one: its figures never break.
struct TableColumn
{
    double flex = 1; // share of the width left over by the fixed columns
    double width = 0; // fixed width; when above 0 the flex is ignored
    bool fit = false; // never narrower than its widest figure, code or word
    double minWidth = 0; // never narrower than this, cell padding included
    bool whole = false; // every body text on one line, never narrower than the widest

    static TableColumn fixed(double w) { return {0, w}; }
    static TableColumn relative(double f) { return {f, 0}; }
    // Its share of the width (none for 0), and as much more as its figures need to stand whole.
    static TableColumn fitting(double f = 0) { return {f, 0, true}; }
    TableColumn atLeast(double w) const
    {
        TableColumn c = *this;
        c.minWidth = w;
        return c;
    }
    // The same column holding codes or dates, each kept whole on one line: its share (a fixed
    // width becomes the least it takes) and as much more as its widest text needs.
    TableColumn keptWhole() const
    {
        TableColumn c = *this;
        c.whole = true;
        if (c.width > 0) {
            c.minWidth = std::max(c.minWidth, c.width);
            c.flex = 0;
            c.width = 0;
        }
        return c;
    }
};

struct TableStyle
{
    double gridWidth = 0.5;
    QColor gridColor = AppColors::color(AppColors::border);
    bool horizontalLines = true;
    bool verticalLines = true; // inner and outer vertical rules
    Insets cellPadding = {4, 3, 4, 3};
    QColor headerFill; // invalid: none
    QColor stripeFill; // fill of every second body row; invalid: none
    Qt::Alignment cellVerticalAlign = Qt::AlignTop;
    bool repeatHeader = true; // the header rows start every page the table continues on
    // Above 0: when the columns' lower bounds (every figure of a fitting column whole, every
    // heading's widest word) are wider than the table, every text of its cells is set smaller, a
    // twentieth of its size at a time, until they fit or its largest text is down to this size
    // (no text is made smaller than this, nor than it was); the heading of a fitting column then
    // keeps to one line too. 0: the columns take less instead.
    double minimumTextSize = 0;
    // No column is made narrower than the widest word of its body, nor than its widest code (a
    // bill number, a GSTIN: a word holding a digit), which stays on one line, while the room allows:
    // the report tables, where a word split in its letters ("Retur" over "n") misreads.
    bool wholeWords = false;
};

} // namespace pdf
