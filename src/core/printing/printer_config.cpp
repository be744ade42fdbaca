/*
 * Turns the saved paper choice into what the two print paths need: a PDF page format and a count
 * of characters per thermal line. The rolls get a fixed width and margins, and the page sizes come
 * straight from the PDF library.
 */
#include "core/printing/printer_config.h"

bool isRollPaper(PaperSize paper)
{
    return paper == PaperSize::mm58 || paper == PaperSize::mm80 || paper == PaperSize::mm112;
}

pdf::PageFormat PrinterConfig::pdfPageFormat() const
{
    using pdf::Insets;
    using pdf::PageFormat;
    switch (paperSize) {
    case PaperSize::mm58:
        // A 58 mm roll prints on 57 mm.
        return PageFormat::roll(57 * PageFormat::mm, Insets::all(5 * PageFormat::mm));
    case PaperSize::mm80:
        return PageFormat::roll(80 * PageFormat::mm, Insets::all(5 * PageFormat::mm));
    case PaperSize::mm112:
        return PageFormat::roll(112 * PageFormat::mm, Insets::all(0));
    case PaperSize::a5:
        return PageFormat::a5();
    case PaperSize::a4:
        return PageFormat::a4();
    case PaperSize::letter:
        return PageFormat::letter();
    case PaperSize::legal:
        return PageFormat::legal();
    }
    // Reached only by a value outside the listed enumerators, which then prints on A4.
    return PageFormat::a4();
}

int PrinterConfig::thermalLineWidth() const
{
    switch (paperSize) {
    case PaperSize::mm58:
        return 32;
    case PaperSize::mm112:
        return 64;
    default:
        return 48;
    }
}
