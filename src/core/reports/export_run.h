#pragma once

#include "core/base/app_error.h"
#include "core/base/file_content.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Raised inside an export the user cancelled: it stops, writes nothing and shows nothing.
class ExportCancelled : public AppError
{
public:
    ExportCancelled()
        : AppError(QStringLiteral("The export was cancelled."))
    {}
};

// One running export: its Cancel, how far it has come (pages fetched, rows laid out, pages
// written) and whether the page cap cut its rows. The exporter makes one for each export it runs
// and keeps it open while the export lasts; the fetch of every page and the document build find
// it as current() without every report handing it on, and offThread() carries it to the worker
// that builds the document.
//
// Exports are coroutines on the window's thread, and two may run at once (two menus of a screen,
// two screens on the navigation stack). Code that runs right after a wait cannot tell whose
// export resumed it, so current() names a run only where that is certain: inside a Scope (the
// exporter opens one around the start of each build, until its first wait), or when a single
// export is open. Everywhere else it is null, and a step that starts after a wait takes the run
// its build held at the start (offThread(run, make)). Each kit step (fetchAllPages,
// ExportRowsCache::rows, offThread) takes the run once, when it starts.
class ExportRun
{
public:
    // The export the code now running belongs to, or null when that is not known (see above).
    static std::shared_ptr<ExportRun> current();

    // Makes run current on this thread until the scope ends (nested scopes: the innermost).
    class Scope
    {
    public:
        explicit Scope(std::shared_ptr<ExportRun> run);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        std::shared_ptr<ExportRun> m_run;
    };

    // Holds run open on this thread while its export lasts, across waits. Opens of exports that
    // overlap may end in any order.
    class Open
    {
    public:
        explicit Open(std::shared_ptr<ExportRun> run);
        ~Open();
        Open(const Open &) = delete;
        Open &operator=(const Open &) = delete;

    private:
        std::shared_ptr<ExportRun> m_run;
    };

    // Stops the export: every step checks it, and a wait registered with onCancel ends at once.
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    // Raises ExportCancelled once cancel() was called.
    void throwIfCancelled() const;
    // The same for whatever export is current on this thread (none: never raises).
    static void checkCurrent();
    // Calls wake once when the export is cancelled (at once when it already was), on the thread
    // that cancels: a step that waits for the server stops waiting rather than hold the export
    // until the reply comes.
    void onCancel(std::function<void()> wake);

    struct Progress
    {
        int pagesFetched = 0;
        qint64 rowsLaidOut = 0;
        int pagesWritten = 0;
        int pageCount = 0;
    };
    Progress progress() const;
    void pageFetched() { ++m_pagesFetched; }
    void laidOut(qint64 rows, int pagesWritten, int pageCount);

    // The page cap stopped the fetch at exported of total rows; total is unknownTotal when the
    // server said there were more rows but not how many.
    void setCut(qint64 exported, qint64 total);
    static constexpr qint64 unknownTotal = -1;
    bool wasCut() const { return m_cutTotal != 0; }
    // The rows exported and the rows there were, when cut.
    std::pair<qint64, qint64> cut() const { return {m_cutExported, m_cutTotal}; }
    // "Exported the first 40,000 of 50,000 rows", or "Exported the first 40,000 rows; more were
    // not fetched" without a total; empty when nothing was cut.
    QString cutText() const;
    static QString cutText(qint64 exported, qint64 total);

    // Runs make on a thread of its own, as part of the current export (its Cancel stops the
    // document between rows), and returns what make returns or raises what it raises. make must
    // own or copy all it reads: the screen may go while it runs. Builds run one after another in
    // the order they were asked for; one cancelled while it waits never starts. Window thread
    // only.
    // Within an export, the PDF that make builds is written to a temporary file as its pages are
    // made: make then returns no bytes and the file becomes the run's document().
    static QCoro::Task<QByteArray> offThread(std::function<QByteArray()> make);
    // The same for run (null: outside any export), for a build that calls it after a wait.
    static QCoro::Task<QByteArray> offThread(std::shared_ptr<ExportRun> run, std::function<QByteArray()> make);

    // The export's document when it was written to disk rather than returned as bytes: a build
    // that returns no bytes made this. Window thread only.
    const FileContent &document() const { return m_document; }
    void setDocument(FileContent document) { m_document = std::move(document); }

private:
    std::atomic<bool> m_cancelled{false};
    std::mutex m_wakeMutex;
    std::vector<std::function<void()>> m_wakes;
    std::atomic<int> m_pagesFetched{0};
    std::atomic<qint64> m_rowsLaidOut{0};
    std::atomic<int> m_pagesWritten{0};
    std::atomic<int> m_pageCount{0};
    std::atomic<qint64> m_cutExported{0};
    std::atomic<qint64> m_cutTotal{0};
    FileContent m_document;
};
