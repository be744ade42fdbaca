#pragma once

#include "core/base/file_content.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QString>
#include <memory>

class QPdfDocument;

// Opens a PDF for reading its pages; raises a FormatError when it is not a readable PDF.
std::unique_ptr<QPdfDocument> loadPdf(const FileContent &pdf);

// One page (counted from 0) of a PDF as an opaque image on white, at dpi dots per inch.
// Raises a FormatError for bytes that are not a PDF and an AppError for a page it does not have.
QImage rasterizePdfPage(const QByteArray &pdf, int pageIndex, double dpi);

// Printing of finished PDF documents.
class PdfPrintService
{
public:
    virtual ~PdfPrintService() = default;

    // Opens the system print dialog for the document under the job name and prints it on the
    // paper chosen there; false when the user cancels. A failure raises an AppError.
    virtual QCoro::Task<bool> printPdf(FileContent pdf, QString jobName) = 0;

    virtual QImage rasterizePage(const QByteArray &pdf, int pageIndex, double dpi)
    {
        return rasterizePdfPage(pdf, pageIndex, dpi);
    }
};
