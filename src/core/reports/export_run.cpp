#include "core/reports/export_run.h"

#include "core/pdf/pdf_document.h"
#include "core/theme/app_fonts.h"

#include <QCoroFuture>
#include <QDir>
#include <QTemporaryFile>
#include <QLocale>
#include <QPromise>
#include <QThread>
#include <optional>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
// The runs of the scopes open on this thread, innermost last; then the runs of the exports open
// on it. Exports are coroutines on the window's thread, so their opens need not close in the
// order they opened: each takes only its own run away, and a run that ended never comes back.
thread_local std::vector<std::shared_ptr<ExportRun>> t_scoped;
thread_local std::vector<std::shared_ptr<ExportRun>> t_open;

// The end of the last document build handed to a worker (window thread only). Builds run one at
// a time: two PDF writers at once would each hold a full set of font engines and fight over the
// font database, and a quick second export would slow the first for no gain.
QFuture<void> g_lastBuild;

// A document build frees the buffers of every page it writes (the page's content, its
// compression) before the next page takes them again. glibc hands the free top of a thread's heap
// back to the system whenever it passes 128 KB, so each page would fault its buffers in afresh:
// half as much time again on a year's export. The process keeps up to 64 MB of freed memory for
// reuse instead, and takes blocks under 32 MB from its heaps (setting the first fixes the second,
// which glibc otherwise adjusts itself). Once, before the first build.
void keepFreedMemory()
{
#ifdef __GLIBC__
    static const bool kept = [] {
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(kept);
#endif
}

void close(std::vector<std::shared_ptr<ExportRun>> &runs, const std::shared_ptr<ExportRun> &run)
{
    for (auto it = runs.end(); it != runs.begin();) {
        --it;
        if (*it == run) {
            runs.erase(it);
            return;
        }
    }
}
} // namespace

std::shared_ptr<ExportRun> ExportRun::current()
{
    if (!t_scoped.empty())
        return t_scoped.back();
    // With two exports open, code resumed after a wait may belong to either.
    return t_open.size() == 1 ? t_open.front() : nullptr;
}

ExportRun::Scope::Scope(std::shared_ptr<ExportRun> run)
    : m_run(std::move(run))
{
    t_scoped.push_back(m_run);
}

ExportRun::Scope::~Scope()
{
    close(t_scoped, m_run);
}

ExportRun::Open::Open(std::shared_ptr<ExportRun> run)
    : m_run(std::move(run))
{
    t_open.push_back(m_run);
}

ExportRun::Open::~Open()
{
    close(t_open, m_run);
}

void ExportRun::cancel()
{
    std::vector<std::function<void()>> wakes;
    {
        const std::lock_guard lock(m_wakeMutex);
        if (m_cancelled.exchange(true))
            return;
        wakes.swap(m_wakes);
    }
    for (const std::function<void()> &wake : wakes)
        wake();
}

void ExportRun::onCancel(std::function<void()> wake)
{
    {
        const std::lock_guard lock(m_wakeMutex);
        if (!m_cancelled) {
            m_wakes.push_back(std::move(wake));
            return;
        }
    }
    wake();
}

void ExportRun::throwIfCancelled() const
{
    if (m_cancelled)
        throw ExportCancelled();
}

void ExportRun::checkCurrent()
{
    if (const std::shared_ptr<ExportRun> run = current())
        run->throwIfCancelled();
}

ExportRun::Progress ExportRun::progress() const
{
    return {m_pagesFetched, m_rowsLaidOut, m_pagesWritten, m_pageCount};
}

void ExportRun::laidOut(qint64 rows, int pagesWritten, int pageCount)
{
    m_rowsLaidOut = rows;
    m_pagesWritten = pagesWritten;
    m_pageCount = pageCount;
}

void ExportRun::setCut(qint64 exported, qint64 total)
{
    m_cutExported = exported;
    m_cutTotal = total;
}

QString ExportRun::cutText() const
{
    return wasCut() ? cutText(m_cutExported, m_cutTotal) : QString();
}

QString ExportRun::cutText(qint64 exported, qint64 total)
{
    // Grouped the Indian way, as every amount of the reports.
    const QLocale india(QLocale::English, QLocale::India);
    if (total <= 0)
        return QStringLiteral("Exported the first %1 rows; more were not fetched").arg(india.toString(exported));
    return QStringLiteral("Exported the first %1 of %2 rows").arg(india.toString(exported), india.toString(total));
}

QCoro::Task<QByteArray> ExportRun::offThread(std::function<QByteArray()> make)
{
    return offThread(current(), std::move(make));
}

QCoro::Task<QByteArray> ExportRun::offThread(std::shared_ptr<ExportRun> run, std::function<QByteArray()> make)
{
    if (run)
        run->throwIfCancelled();
    // The bundled font is registered here, on the window's thread, before any worker asks for it;
    // a font that cannot be loaded fails the PDF in the worker, never a CSV.
    try {
        AppFonts::family();
    } catch (const AppError &) {}
    struct Outcome
    {
        QByteArray bytes;
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> done = promise->future();
    promise->start();
    // Queued behind the build before it; the next one queues behind this one whatever happens to
    // it (a promise that is dropped unfinished finishes its future).
    QFuture<void> before = std::exchange(g_lastBuild, done);
    if (before.isValid() && !before.isFinished())
        co_await before;
    if (run && run->isCancelled()) {
        promise->finish();
        throw ExportCancelled();
    }
    keepFreedMemory();
    // The document goes to disk as it is written; without a temporary file it is kept in memory.
    std::shared_ptr<QTemporaryFile> spool;
    if (run) {
        spool = std::make_shared<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/brookqvale-export-XXXXXX"));
        if (!spool->open())
            spool.reset();
    }
    QThread *thread = QThread::create([run, make = std::move(make), outcome, promise, spool]() mutable {
        {
            Scope scope(run);
            std::optional<pdf::WriteWatch> watch;
            if (run) {
                watch.emplace(
                    [run](const pdf::WriteWatch::Step &step) {
                        run->throwIfCancelled();
                        if (!step.counting || step.slices % 64 == 0)
                            run->laidOut(step.counting ? step.slices : run->progress().rowsLaidOut, step.pagesPainted,
                                         step.pageCount);
                    },
                    run->cutText(), spool.get());
            }
            try {
                outcome->bytes = make();
            } catch (...) {
                outcome->error = std::current_exception();
            }
        }
        // The file goes with the export, not with this thread's object (deleted later).
        spool.reset();
        promise->finish();
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
    co_await done;
    if (outcome->error) {
        spool.reset(); // a failed or cancelled export leaves no file
        std::rethrow_exception(outcome->error);
    }
    if (spool) {
        spool->close();
        if (spool->size() > 0 && outcome->bytes.isEmpty())
            run->setDocument(FileContent::onDisk(std::move(spool)));
        spool.reset(); // unused: a build that returned its bytes
    }
    co_return std::move(outcome->bytes);
}
