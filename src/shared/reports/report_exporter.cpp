#include "shared/reports/report_exporter.h"

#include "core/base/app_error.h"
#include "core/reports/report_text.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/snack_bar.h"

namespace {

using Outcome = ReportExporter::Outcome;
using ErrorText = ReportExporter::ErrorText;

// Everything the export needs after its first wait is copied into the coroutine's frame: the
// screen (and the exporter it holds) may be gone when the dialog returns.
struct Context
{
    QPointer<QWidget> anchor;
    QPointer<BusyButton> busy;
    ErrorText errors;
};

void setBusy(const Context &c, bool busy)
{
    if (c.busy)
        c.busy->setBusy(busy, busy ? c.busy->accessibleName() : QString());
}

void showFailure(const Context &c, std::exception_ptr error)
{
    if (c.anchor)
        SnackBar::show(c.anchor, ReportExporter::failureText(errorText(error), c.errors), SnackBar::Error);
}

QCoro::Task<Outcome> runPrint(Context c, ReportExporter::Build build, std::shared_ptr<PdfPrintService> print, QString jobName)
{
    setBusy(c, true);
    Outcome outcome = Outcome::Failed;
    std::exception_ptr error;
    try {
        const QByteArray pdf = co_await build();
        outcome = (co_await print->printPdf(pdf, jobName)) ? Outcome::Done : Outcome::Cancelled;
    } catch (...) {
        error = std::current_exception();
    }
    setBusy(c, false);
    if (error)
        showFailure(c, error);
    co_return outcome;
}

QCoro::Task<Outcome> runShare(Context c, ReportExporter::Build build, std::shared_ptr<ShareService> share,
                              QString mimeType, QString fileName, QString subject)
{
    setBusy(c, true);
    Outcome outcome = Outcome::Failed;
    std::exception_ptr error;
    try {
        QByteArray bytes = co_await build();
        outcome = (co_await share->share(SharedFile{std::move(bytes), mimeType, fileName}, subject)) ? Outcome::Done
                                                                                           : Outcome::Cancelled;
    } catch (...) {
        error = std::current_exception();
    }
    setBusy(c, false);
    if (error)
        showFailure(c, error);
    co_return outcome;
}

} // namespace

ReportExporter::ReportExporter(QWidget *anchor, std::shared_ptr<PdfPrintService> print,
                               std::shared_ptr<ShareService> share, ErrorText errors)
    : m_anchor(anchor), m_print(std::move(print)), m_share(std::move(share)), m_errors(errors)
{
}

QCoro::Task<ReportExporter::Outcome> ReportExporter::printPdf(Build build, QString jobName, BusyButton *busy) const
{
    return runPrint(Context{m_anchor, busy, m_errors}, std::move(build), m_print, std::move(jobName));
}

QCoro::Task<ReportExporter::Outcome> ReportExporter::sharePdf(Build build, QString fileName, BusyButton *busy,
                                                              QString subject) const
{
    return shareFile(std::move(build), QStringLiteral("application/pdf"), std::move(fileName), busy, std::move(subject));
}

QCoro::Task<ReportExporter::Outcome> ReportExporter::shareCsv(Build build, QString fileName, BusyButton *busy) const
{
    return shareFile(std::move(build), QStringLiteral("text/csv"), std::move(fileName), busy);
}

QCoro::Task<ReportExporter::Outcome> ReportExporter::shareFile(Build build, QString mimeType, QString fileName,
                                                               BusyButton *busy, QString subject) const
{
    return runShare(Context{m_anchor, busy, m_errors}, std::move(build), m_share, std::move(mimeType), std::move(fileName),
                    std::move(subject));
}

ReportExporter::Build ReportExporter::ready(QByteArray bytes)
{
    return [bytes]() -> QCoro::Task<QByteArray> { co_return bytes; };
}

QString ReportExporter::fileName(const QString &stem, const QString &extension, bool trimEnds)
{
    return ReportText::safeFileName(stem, trimEnds) + QLatin1Char('.') + extension;
}

QString ReportExporter::failureText(const QString &text, ErrorText errors)
{
    return errors == ErrorText::WithoutException ? stripExceptionPrefix(text) : text;
}
