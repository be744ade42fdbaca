#pragma once

#include "core/platform/pdf_print_service.h"

class QPdfDocument;
class QPrinter;

// QPrintDialog for the printer and paper; Qt PDF draws each page onto the chosen printer.
class DesktopPdfPrintService : public PdfPrintService
{
public:
    QCoro::Task<bool> printPdf(FileContent pdf, QString jobName) override;

    // Draws the pages the printer asks for (its page range, else all), each scaled to fit the
    // printable area of whatever paper is set, keeping its proportions.
    static void printDocument(QPdfDocument &doc, QPrinter &printer);
};
