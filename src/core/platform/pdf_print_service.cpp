#include "core/platform/pdf_print_service.h"

#include "core/base/app_error.h"

#include <QIODevice>
#include <QPainter>
#include <QPdfDocument>
#include <cmath>

std::unique_ptr<QPdfDocument> loadPdf(const FileContent &pdf)
{
    auto doc = std::make_unique<QPdfDocument>();
    // The device is the document's child, so it lives exactly as long as the document reads it;
    // a file on disk is read from there, never copied into memory.
    std::unique_ptr<QIODevice> device = pdf.open();
    if (!device)
        throw FormatError(QStringLiteral("The PDF document could not be read"));
    device->setParent(doc.get());
    doc->load(device.release());
    if (doc->status() != QPdfDocument::Status::Ready || doc->pageCount() < 1)
        throw FormatError(QStringLiteral("The PDF document could not be read"));
    return doc;
}

QImage rasterizePdfPage(const QByteArray &pdf, int pageIndex, double dpi)
{
    const auto doc = loadPdf(pdf);
    if (pageIndex < 0 || pageIndex >= doc->pageCount())
        throw AppError(QStringLiteral("The PDF document has no page %1").arg(pageIndex + 1));
    if (!(dpi > 0.0 && dpi <= 1200.0))
        throw AppError(QStringLiteral("Unsupported resolution %1 dpi").arg(dpi));
    const QSizeF points = doc->pagePointSize(pageIndex);
    const QSize size(qMax(1, int(std::lround(points.width() * dpi / 72.0))),
                     qMax(1, int(std::lround(points.height() * dpi / 72.0))));
    const QImage page = doc->render(pageIndex, size);
    if (page.isNull())
        throw AppError(QStringLiteral("The PDF page could not be drawn"));
    // The renderer leaves unpainted areas transparent; a picture of a page is white paper.
    QImage out(size, QImage::Format_RGB32);
    out.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    out.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, page);
    return out;
}
