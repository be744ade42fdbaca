#pragma once

#include "core/base/app_error.h"
#include "core/base/file_content.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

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
// and makes it current on the window's thread while the export lasts (one export at a time), so
// that the fetch of every page and the document build find it without every report handing it
// on; offThread() carries it to the worker that builds the document.
class ExportRun
{
public:
    // The export running on this thread, or null.
    static std::shared_ptr<ExportRun> current();

    // Makes run current on this thread until the scope ends. Scopes of exports that overlap may
    // end in any order: the current run is always the newest whose scope is still open.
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

    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    // Raises ExportCancelled once cancel() was called.
    void throwIfCancelled() const;
    // The same for whatever export is current on this thread (none: never raises).
    static void checkCurrent();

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

    // The export's document when it was written to disk rather than returned as bytes: a build
    // that returns no bytes made this. Window thread only.
    const FileContent &document() const { return m_document; }
    void setDocument(FileContent document) { m_document = std::move(document); }

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_pagesFetched{0};
    std::atomic<qint64> m_rowsLaidOut{0};
    std::atomic<int> m_pagesWritten{0};
    std::atomic<int> m_pageCount{0};
    std::atomic<qint64> m_cutExported{0};
    std::atomic<qint64> m_cutTotal{0};
    FileContent m_document;
};
