#include "shared/reports/report_exporter.h"

#include "core/base/app_error.h"
#include "core/base/file_name.h"
#include "core/reports/export_run.h"
#include "core/reports/report_text.h"
#include "shared/reports/export_progress.h"
#include "core/utils/csv_writer.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/snack_bar.h"

namespace {

using Outcome = ReportExporter::Outcome;
// Everything the export needs after its first wait is copied into the coroutine's frame: the
// screen (and the exporter it holds) may be gone when the dialog returns.
struct Context
{
    QPointer<QWidget> anchor;
    QPointer<BusyButton> busy;
};

void setBusy(const Context &c, bool busy)
{
    if (c.busy)
        c.busy->setBusy(busy, busy ? c.busy->accessibleName() : QString());
}

void showFailure(const Context &c, std::exception_ptr error)
{
    if (c.anchor)
        SnackBar::show(c.anchor, ReportExporter::failureText(errorText(error)), SnackBar::Error);
}

// One export's run: current on the window's thread while it lasts, with the progress panel.
class Running
{
public:
    explicit Running(const Context &c)
        : m_run(std::make_shared<ExportRun>()),
          m_open(m_run)
    {
        if (c.anchor)
            m_progress = new ExportProgress(c.anchor, m_run);
    }
    ~Running() { end(); }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

    ExportRun &run() { return *m_run; }
    const std::shared_ptr<ExportRun> &shared() const { return m_run; }
    // The document is made: the panel goes before a dialog opens.
    void end()
    {
        if (m_progress)
            m_progress->finish();
    }

private:
    std::shared_ptr<ExportRun> m_run;
    ExportRun::Open m_open;
    QPointer<ExportProgress> m_progress;
};

// Builds within a run: a Cancel on the way raises ExportCancelled even when the build itself
// had nothing more to check. The document is the bytes the build returns, or the file it wrote
// to disk when it returns none; a build that made neither fails rather than hand over an empty
// file as done.
QCoro::Task<FileContent> buildIn(Running &running, ReportExporter::Build build, bool csv)
{
    QCoro::Task<QByteArray> building = [&] {
        // Until its first wait the build is sure to run for this export.
        const ExportRun::Scope scope(running.shared());
        return build();
    }();
    QByteArray bytes = co_await std::move(building);
    running.run().throwIfCancelled();
    running.end();
    if (bytes.isEmpty()) {
        if (running.run().document().isOnDisk() && running.run().document().size() > 0)
            co_return running.run().document();
        throw AppError(QStringLiteral("The document came out empty"));
    }
    // A CSV cut by the page cap says so in its first line.
    if (csv && running.run().wasCut())
        bytes.prepend(CsvWriter::cellText(running.run().cutText(), CsvWriter::Quoted).toUtf8() + '\n');
    co_return FileContent(std::move(bytes));
}

void showCut(const Context &c, const ExportRun &run)
{
    if (c.anchor && run.wasCut())
        SnackBar::show(c.anchor, run.cutText(), SnackBar::Info);
}

QCoro::Task<Outcome> runPrint(Context c, ReportExporter::Build build, std::shared_ptr<PdfPrintService> print,
                              QString jobName)
{
    setBusy(c, true);
    Running running(c);
    Outcome outcome = Outcome::Failed;
    std::exception_ptr error;
    try {
        const FileContent pdf = co_await buildIn(running, std::move(build), false);
        outcome = (co_await print->printPdf(pdf, jobName)) ? Outcome::Done : Outcome::Cancelled;
    } catch (const ExportCancelled &) {
        outcome = Outcome::Cancelled;
    } catch (...) {
        error = std::current_exception();
    }
    setBusy(c, false);
    if (error)
        showFailure(c, error);
    else if (outcome == Outcome::Done)
        showCut(c, running.run());
    co_return outcome;
}

QCoro::Task<Outcome> runShare(Context c, ReportExporter::Build build, std::shared_ptr<ShareService> share,
                              QString mimeType, QString fileName, QString subject)
{
    setBusy(c, true);
    Running running(c);
    Outcome outcome = Outcome::Failed;
    std::exception_ptr error;
    try {
        FileContent content = co_await buildIn(running, std::move(build), mimeType == u"text/csv");
        outcome = (co_await share->share(SharedFile{std::move(content), mimeType, fileName}, subject))
            ? Outcome::Done
            : Outcome::Cancelled;
    } catch (const ExportCancelled &) {
        outcome = Outcome::Cancelled;
    } catch (...) {
        error = std::current_exception();
    }
    setBusy(c, false);
    if (error)
        showFailure(c, error);
    else if (outcome == Outcome::Done)
        showCut(c, running.run());
    co_return outcome;
}

QCoro::Task<std::optional<FileContent>> runBuild(Context c, ReportExporter::Build build)
{
    setBusy(c, true);
    Running running(c);
    std::optional<FileContent> document;
    std::exception_ptr error;
    try {
        document = co_await buildIn(running, std::move(build), false);
    } catch (const ExportCancelled &) {
    } catch (...) {
        error = std::current_exception();
    }
    setBusy(c, false);
    if (error)
        showFailure(c, error);
    else if (document)
        showCut(c, running.run());
    co_return document;
}

} // namespace

ReportExporter::ReportExporter(QWidget *anchor, std::shared_ptr<PdfPrintService> print,
                               std::shared_ptr<ShareService> share)
    : m_anchor(anchor),
      m_print(std::move(print)),
      m_share(std::move(share))
{}

QCoro::Task<ReportExporter::Outcome> ReportExporter::printPdf(Build build, QString jobName, BusyButton *busy) const
{
    return runPrint(Context{m_anchor, busy}, std::move(build), m_print, std::move(jobName));
}

QCoro::Task<ReportExporter::Outcome> ReportExporter::sharePdf(Build build, QString fileName, BusyButton *busy,
                                                              QString subject) const
{
    return shareFile(std::move(build), QStringLiteral("application/pdf"), std::move(fileName), busy,
                     std::move(subject));
}

QCoro::Task<ReportExporter::Outcome> ReportExporter::shareCsv(Build build, QString fileName, BusyButton *busy) const
{
    return shareFile(std::move(build), QStringLiteral("text/csv"), std::move(fileName), busy);
}

QCoro::Task<ReportExporter::Outcome> ReportExporter::run(QString kind, Build csv, QString csvName, Build pdf,
                                                         QString pdfName, BusyButton *busy) const
{
    if (kind == u"csv")
        return shareCsv(std::move(csv), std::move(csvName), busy);
    if (kind == u"print")
        return printPdf(std::move(pdf), std::move(pdfName), busy);
    return sharePdf(std::move(pdf), std::move(pdfName), busy);
}

QCoro::Task<ReportExporter::Outcome> ReportExporter::shareFile(Build build, QString mimeType, QString fileName,
                                                               BusyButton *busy, QString subject) const
{
    // Names come from data (a party, a bank, a period): every shared file gets a name a disk takes.
    return runShare(Context{m_anchor, busy}, std::move(build), m_share, std::move(mimeType), fileNameForDisk(fileName),
                    std::move(subject));
}

QCoro::Task<std::optional<FileContent>> ReportExporter::build(Build build, BusyButton *busy) const
{
    return runBuild(Context{m_anchor, busy}, std::move(build));
}

ReportExporter::Build ReportExporter::ready(FileContent content)
{
    return [content]() -> QCoro::Task<QByteArray> {
        // A file on disk stays there: the export takes it as the run's document.
        const std::shared_ptr<ExportRun> run = ExportRun::current();
        if (content.isOnDisk() && run) {
            run->setDocument(content);
            co_return QByteArray();
        }
        co_return content.toByteArray();
    };
}

QString ReportExporter::failureText(const QString &why)
{
    return QStringLiteral("Export stopped, no file was written: %1").arg(why);
}

void ReportExporter::sayRunning(QWidget *anchor)
{
    if (anchor)
        SnackBar::show(anchor, QStringLiteral("An export is already running"), SnackBar::Info);
}

QString ReportExporter::fileName(const QString &stem, const QString &extension, bool trimEnds)
{
    return fileNameForDisk(ReportText::safeFileName(stem, trimEnds) + QLatin1Char('.') + extension);
}
