/*
 * Prints a PDF on the desktop. printPdf loads the document, presets the paper to the first page's
 * size and orientation with no margins, and awaits the print dialog without blocking. After the
 * dialog is accepted, printDocument renders each page of the chosen range as an image and draws it
 * centred and scaled into the printer's paintable area.
 */
#include "core/platform/desktop/desktop_pdf_print_service.h"

#include "core/base/app_error.h"
#include "core/platform/desktop/dialog_wait.h"

#include <QApplication>
#include <QPainter>
#include <QPageLayout>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>

namespace {
// Pages are drawn as pictures; past this a finer picture only costs memory.
constexpr double maxRasterDpi = 300.0;
} // namespace

void DesktopPdfPrintService::printDocument(QPdfDocument &doc, QPrinter &printer)
{
    int first = 0;
    int last = doc.pageCount() - 1;
    // fromPage and toPage are 1-based, and a toPage of 0 leaves the range open. On a 5-page
    // document, "from 2" with toPage 0 prints pages 1 to 4, counted from zero.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = qMin(last, printer.toPage() > 0 ? printer.toPage() - 1 : last);
    }
    // A range that starts past the last page prints nothing and never starts the painter.
    if (first > last)
        return;

    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(QStringLiteral("The printer could not be started"));
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    // A 1200 dpi printer still gets 300 dpi pictures. Only the drawn size follows the printer's
    // resolution.
    const double rasterDpi = qMin(double(printer.resolution()), maxRasterDpi);
    for (int i = first; i <= last; ++i) {
        if (i > first)
            printer.newPage();
        const QSizeF points = doc.pagePointSize(i);
        // A page with no size is skipped, but the newPage() above has already run, so it leaves a
        // blank sheet.
        if (points.isEmpty())
            continue;
        const double scale = qMin(area.width() / points.width(), area.height() / points.height());
        const QSizeF target = points * scale;
        // The picture size follows the page's points, not the paper. An A4 page of 595 by 842
        // points at 300 dpi gives 2479 by 3508 pixels.
        const QSize image(qMax(1, int(std::lround(points.width() * rasterDpi / 72.0))),
                          qMax(1, int(std::lround(points.height() * rasterDpi / 72.0))));
        const QRectF where(QPointF((area.width() - target.width()) / 2, (area.height() - target.height()) / 2), target);
        painter.drawImage(where, doc.render(i, image));
    }
    if (!painter.end())
        throw AppError(QStringLiteral("Printing failed"));
}

QCoro::Task<bool> DesktopPdfPrintService::printPdf(FileContent pdf, QString jobName)
{
    const auto doc = loadPdf(pdf);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    // Offer the document's own paper first; the user may pick another and the pages are fitted to it.
    const QSizeF points = doc->pagePointSize(0);
    if (!points.isEmpty()) {
        const bool landscape = points.width() > points.height();
        // A landscape page has its size swapped so that QPageSize gets portrait dimensions, and
        // the orientation carries the turn.
        const QPageSize paper(landscape ? points.transposed() : points, QPageSize::Point);
        printer.setPageLayout(
            QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    }

    // Declared after the printer so that it is deleted first: it refers to the printer.
    DialogHolder<QPrintDialog> dialog(new QPrintDialog(&printer, QApplication::activeWindow()));
    dialog->setWindowTitle(QStringLiteral("Print %1").arg(jobName));
    // Allows the page range to be chosen in the dialog; printDocument reads the choice back from
    // the printer.
    dialog->setMinMax(1, doc->pageCount());
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    const int result = co_await waitForDialog(dialog.get());
    if (result != QDialog::Accepted)
        co_return false;
    printDocument(*doc, printer);
    co_return true;
}
