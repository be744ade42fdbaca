#pragma once

#include "core/printing/printer_config.h"
#include "core/printing/receipt_builder.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A thermal receipt as the printer would print it, replayed from its own ESC/POS stream: lines of
// styled runs. The bill preview draws them as a paper strip and writes them into a one-page PDF.

enum class ThermalPreviewAlign { Left, Center, Right };

struct ThermalPreviewRun
{
    QString text;
    bool bold = false;
    bool doubleWidth = false;
    bool doubleHeight = false;

    bool operator==(const ThermalPreviewRun &) const = default;
};

struct ThermalPreviewLine
{
    QList<ThermalPreviewRun> runs;
    ThermalPreviewAlign align = ThermalPreviewAlign::Left;

    // True when every run is empty (also for a line without runs).
    bool isEmpty() const;
    bool hasDoubleHeight() const;
    QString text() const; // the runs' texts joined

    bool operator==(const ThermalPreviewLine &) const = default;
};

struct ThermalPreviewData
{
    QList<ThermalPreviewLine> lines;
    PaperSize paperSize = PaperSize::mm80;
    int columns = 48;
};

namespace thermalpreview {

// Characters on a line: the thermal line width the receipt builder lays the paper out with.
int columnsFor(PaperSize paper);

// Replays the stream in one pass: alignment, emphasis and character size start new runs, a line
// feed or a character past the column count closes the line, unknown commands and bytes the
// printer's code page cannot show are skipped, and trailing empty lines are dropped.
QList<ThermalPreviewLine> escPosBytesToPreviewLines(const ThermalBytes &bytes, int columns);

// The paper strip's geometry in logical pixels.
double stripFontSize(PaperSize paper); // 11 on 58 and 112 mm, else 10.5
double stripLineWidth(PaperSize paper, int columns); // columns x font x 0.62
inline double stripPaperWidth(PaperSize paper, int columns)
{
    return stripLineWidth(paper, columns) + 28;
}

// The one-page PDF of the lines, in points: a roll 58, 80 or 112 mm wide (80 for page sizes) as
// tall as the lines, in the bundled monospace face.
double pdfPageWidth(PaperSize paper);
double pdfFontSize(PaperSize paper); // 8.4 on 58 and 112 mm, else 8
double pdfLineHeight(PaperSize paper); // font x 1.12
double pdfPageHeight(const ThermalPreviewData &data); // 34 + the lines + 28
// Raises an AppError when the font cannot be loaded.
QByteArray buildThermalPreviewPdf(const ThermalPreviewData &data);

// The bundled monospace family (DejaVu Sans Mono, regular and bold). Raises an AppError when
// it cannot be loaded.
QString monospaceFamily();

} // namespace thermalpreview
