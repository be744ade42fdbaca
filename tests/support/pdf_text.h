#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The text of a PDF as `pdftotext -layout` extracts it (all pages, or pages first..last counted
// from 1), pages separated by form feeds. Empty when the tool fails.
QString pdfText(const QByteArray &pdf, int firstPage = 0, int lastPage = 0);
// The same with every run of white space folded into one blank, for comparing label/value rows.
QString pdfTextSimplified(const QByteArray &pdf, int firstPage = 0, int lastPage = 0);
// The text in the order it was drawn (`pdftotext -raw`), as a viewer copies it or reads it aloud,
// with every run of white space folded into one blank.
QString pdfTextInDrawingOrder(const QByteArray &pdf);
int pdfPageCount(const QByteArray &pdf);
// How many lines of a PDF's text (pdfText) hold the value whole: a value broken over two lines is
// on none.
qsizetype pdfLinesHolding(const QString &text, const QString &value);
// The height of the first word drawn as exactly `word` (its box, in points: about 1.2 times its
// font size), or 0 when there is none.
double pdfWordHeight(const QByteArray &pdf, const QString &word);
QSizeF pdfPageSize(const QByteArray &pdf, int pageIndex = 0); // in points

// One word as `pdftotext -bbox` finds it: its text and its box in points from the page's top left.
struct PdfWord
{
    QString text;
    QRectF box;
};
struct PdfWordPage
{
    QSizeF size; // in points
    QList<PdfWord> words;
};
// The words of every page with their boxes; empty when the tool fails.
QList<PdfWordPage> pdfWordBoxes(const QByteArray &pdf);
// How near two words of a page may stand: apart (the words of a table or a slip), or meeting at
// their boxes' edges as the lines of a wrapped paragraph do, where only text over text clashes.
enum class WordContact { apart, edges };
// What is wrong with the words of a page as a reader sees them, one line a fault: two words that
// overlap or touch (or, with WordContact::edges, share more than half a point each way), a word
// that leaves the page, a word that holds two figures run together ("118.00103.25"). Empty when
// there is nothing. Words of quantities, given, stand whole with their three decimals ("2.345").
QStringList pdfWordClashes(const QList<PdfWordPage> &pages, const QStringList &quantities = {},
                           WordContact contact = WordContact::apart);
// Every word of a PDF that stands out less than 4.5:1 from what it is printed on (the paper, a
// band, a table's header), as the page shows it printed: one line a word, naming its page, its ink
// and its ground.
QStringList pdfContrastProblems(const QByteArray &pdf);
