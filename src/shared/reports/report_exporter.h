#pragma once

#include "core/platform/pdf_print_service.h"
#include "core/platform/share_service.h"
#include "core/reports/export_run.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class BusyButton;

// Hands a report's finished document to the print dialog or the share service. The document is
// built first (building may fetch every page); a failure anywhere shows a red snack bar saying the
// export stopped and no file was written, with the error's text; a cancelled dialog shows nothing. The button given is busy meanwhile.
//
// Each export runs as an ExportRun: a long one shows its progress with "Cancel" at the bottom of
// the window, and a Cancel ends the export at once (a page under way is not waited for), leaves no
// file and shows nothing. When
// the page cap cut the rows, the user is told ("Exported the first 40,000 of 50,000 rows") and a
// CSV's first line says it too. Builds should make their document with ExportRun::offThread so
// the window stays responsive.
//
//   ReportExporter exporter(this, platform.pdfPrint, platform.share);
//   co_await exporter.sharePdf([rows] { return buildPdf(rows); }, ReportExporter::fileName("Statement-" + party, "pdf"), menu);
class ReportExporter
{
public:
    enum class Outcome { Done, Cancelled, Failed };
    // Makes the document: its bytes, or none when it wrote a PDF to disk through
    // ExportRun::offThread (the run's document()).
    using Build = std::function<QCoro::Task<QByteArray>()>;

    ReportExporter(QWidget *anchor, std::shared_ptr<PdfPrintService> print, std::shared_ptr<ShareService> share);

    // Prints the PDF under the job name (the dialog's layout gets the bytes already built).
    QCoro::Task<Outcome> printPdf(Build build, QString jobName, BusyButton *busy = nullptr) const;
    // One file, "application/pdf" or "text/csv", with a subject when one is given; the file name
    // is handed on as fileNameForDisk() makes it.
    QCoro::Task<Outcome> sharePdf(Build build, QString fileName, BusyButton *busy = nullptr,
                                  QString subject = {}) const;
    QCoro::Task<Outcome> shareCsv(Build build, QString fileName, BusyButton *busy = nullptr) const;
    QCoro::Task<Outcome> shareFile(Build build, QString mimeType, QString fileName, BusyButton *busy = nullptr,
                                   QString subject = {}) const;

    // The export a report's menu asked for: "csv" shares the CSV, "print" prints the PDF, any
    // other kind shares the PDF. Only the build of the kind asked for runs.
    QCoro::Task<Outcome> run(QString kind, Build csv, QString csvName, Build pdf, QString pdfName,
                             BusyButton *busy = nullptr) const;

    // Only builds (with progress and Cancel, a failure shown as above): the document, or none
    // after a failure or a Cancel.
    QCoro::Task<std::optional<FileContent>> build(Build build, BusyButton *busy = nullptr) const;

    // A build step for a document already made (in memory or on disk).
    static Build ready(FileContent content);
    // A build step that fetches a report's rows (every page the export holds), then makes the
    // document of them off the window's thread. Both steps hold only what they were given, so the
    // screen may reload or close meanwhile.
    template<typename Row>
    static Build fromRows(std::function<QCoro::Task<QList<Row>>()> rows,
                          std::function<QByteArray(const QList<Row> &)> make)
    {
        return [rows = std::move(rows), make = std::move(make)]() -> QCoro::Task<QByteArray> {
            // Taken before the first wait: after it another export may be running too.
            const std::shared_ptr<ExportRun> run = ExportRun::current();
            const QList<Row> fetched = co_await rows();
            co_return co_await ExportRun::offThread(run, [fetched, make] { return make(fetched); });
        };
    }
    // The same for a CSV: its text as UTF-8.
    template<typename Row>
    static Build csvFromRows(std::function<QCoro::Task<QList<Row>>()> rows,
                             std::function<QString(const QList<Row> &)> csv)
    {
        return fromRows<Row>(std::move(rows), [csv = std::move(csv)](const QList<Row> &r) { return csv(r).toUtf8(); });
    }
    // What a failed export tells the user: it stopped, no file was written, and why.
    static QString failureText(const QString &why);
    // Tells the user why an export asked for while another of the screen runs does not start.
    static void sayRunning(QWidget *anchor);
    // stem made safe (each run of characters other than A-Z, a-z, 0-9 becomes "-"), "." and the
    // extension, no longer than a file name may be.
    static QString fileName(const QString &stem, const QString &extension, bool trimEnds = false);

private:
    QPointer<QWidget> m_anchor;
    std::shared_ptr<PdfPrintService> m_print;
    std::shared_ptr<ShareService> m_share;
};
