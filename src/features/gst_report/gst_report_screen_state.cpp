/*
 * Holds the GST report's query (scope, period, search, tab) and loads it through a GstReportPaging
 * that fetches invoice pages from the server and keeps the latest reply. The constructor fills the
 * query from the route arguments, falling back to the current month up to now.
 * restoreWorkspaceAndLoad swaps in the saved workspace only when those arguments are all at their
 * defaults. Each setter normalizes its input, saves the workspace and reloads, and search typing
 * is debounced by a single-shot timer. m_dataVersion counts applied pages for the screen. Export
 * jobs snapshot what is shown and, for invoices, fetch every page through a shared cache when the
 * shown rows are incomplete or behind the books.
 */
#include "features/gst_report/gst_report_screen_state.h"
#include "core/reports/record_keys.h"

#include "core/base/app_error.h"
#include "core/reports/fetch_all_pages.h"
#include "core/reports/report_text.h"
#include "core/services/workspace_prefs.h"
#include "core/utils/formatters.h"

#include <QPointer>
#include <QTimer>

namespace {

// The text of each invoice row given to the paging: its non-blank fields, in this order, joined by
// ", ".
QString rowText(const GstInvoiceItem &r)
{
    return ReportText::joinNonBlank({r.billNo, r.partyName, r.voucherLabel, r.bucketLabel,
                                     ReportText::displayDate(r.date), AppFormatters::currency(r.invoiceAmount)},
                                    QStringLiteral(", "));
}

QDateTime dayStart(const QDate &day)
{
    // Midnight at the start of the given day, in local time.
    return QDateTime(day, QTime(0, 0));
}

} // namespace

GstReportScreenState::GstReportScreenState(PosApi api, Session session, GstReportArgs opening, Clock clock,
                                           PreferenceStore *store, QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_opening(std::move(opening)),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })),
      m_store(store),
      m_searchPause(new QTimer(this)),
      m_report(new GstReportPaging([this](const GstReportQuery &q, qint64 page) { return request(q, page); },
                                   [](const GstReportResponse &r) { return r.items; },
                                   PagedRules::replyFlag<GstReportResponse>(), rowText, this))
{
    // The figures stay on screen under the refresh bar while a reload runs.
    m_report->setReloadMode(PagedReportBase::Reload::KeepRows);
    // Rows that arrive on more than one page are matched by their GST invoice key.
    m_report->dedupeBy(RecordKeys::gstInvoice);
    // Counts every applied page. The screen compares this number to decide whether to rebuild its
    // Summary and HSN pages.
    m_report->onPageApplied([this](const GstReportResponse &, qint64) { ++m_dataVersion; });
    connect(m_report, &PagedReportBase::changed, this, &GstReportScreenState::changed);
    // A failed further page does not replace the shown rows; its message goes out as a toast,
    // which the screen shows as an error snack bar.
    connect(m_report, &PagedReportBase::moreFailed, this, [this](const QString &text) { emit toast(text); });
    m_scope = normalizeScope(m_opening.scope);
    const QDateTime now = m_clock();
    // For example, a clock at 14:30 on the 17th gives from = the 1st of that month at 00:00 and to
    // = the 17th at 14:30.
    m_from = m_opening.from ? m_opening.from->value() : dayStart(QDate(now.date().year(), now.date().month(), 1));
    m_to = m_opening.to ? m_opening.to->value() : now;
    m_search = m_opening.search.trimmed();
    m_tab = initialTabIndex(m_opening.tab);

    // Each keystroke restarts the single-shot timer, so only the last edit, searchPauseMs later,
    // saves and reloads.
    m_searchPause->setSingleShot(true);
    m_searchPause->setTimerType(Qt::PreciseTimer);
    m_searchPause->setInterval(searchPauseMs);
    connect(m_searchPause, &QTimer::timeout, this, [this] {
        persistWorkspace();
        load();
    });
}

QString GstReportScreenState::normalizeScope(const QString &scope)
{
    // Trimmed and lowercased, so " Purchase " becomes "purchase"; anything else, including an
    // empty string or "sales", becomes "sale".
    const QString s = scope.trimmed().toLower();
    if (s == u"purchase" || s == u"all")
        return s;
    return QStringLiteral("sale");
}

int GstReportScreenState::initialTabIndex(const QString &tab)
{
    // Both "invoice" and "invoices" select the Invoices tab; any other value selects Summary.
    const QString t = tab.trimmed().toLower();
    if (t == u"hsn")
        return gstexport::hsn;
    if (t == u"invoice" || t == u"invoices")
        return gstexport::invoices;
    return gstexport::summary;
}

QString GstReportScreenState::tabKey(int index)
{
    // The reverse of initialTabIndex, so a saved key reads back as the same index. Any index other
    // than 1 or 2 is saved as "summary".
    if (index == gstexport::hsn)
        return QStringLiteral("hsn");
    if (index == gstexport::invoices)
        return QStringLiteral("invoices");
    return QStringLiteral("summary");
}

QString GstReportScreenState::scopeLabel(const QString &scope)
{
    // Needs the normalized lowercase value; anything else is labelled as sales.
    if (scope == u"purchase")
        return QStringLiteral("Purchase GST");
    if (scope == u"all")
        return QStringLiteral("All GST");
    return QStringLiteral("Sales GST");
}

QCoro::Task<> GstReportScreenState::restoreWorkspaceAndLoad()
{
    // A saved workspace is applied only when the route asked for nothing beyond the defaults, so
    // explicit route arguments always win over it.
    const bool defaults = m_opening.scope.trimmed().toLower() == u"sale" && m_opening.search.trimmed().isEmpty()
        && m_opening.tab.trimmed().toLower() == u"summary" && !m_opening.from && !m_opening.to;
    if (defaults) {
        if (const std::optional<GstWorkspaceState> saved = WorkspacePrefs::loadGstWorkspace(m_session, m_store)) {
            m_scope = normalizeScope(saved->scope);
            // Saved times are cut to the start of their day, as setPeriod does.
            m_from = dayStart(saved->from.value().date());
            m_to = dayStart(saved->to.value().date());
            m_search = saved->search.trimmed();
            const int tab = initialTabIndex(saved->tab);
            // A restored tab that differs is saved again, as a settled tab change is.
            const bool tabChanged = tab != m_tab;
            m_tab = tab;
            // Emitted before the load so the screen shows the restored search and tab while the
            // reply is on its way.
            emit restored();
            if (tabChanged)
                persistWorkspace();
        }
    }
    co_await load();
}

QCoro::Task<GstReportResponse> GstReportScreenState::request(const GstReportQuery &q, qint64 page) const
{
    // The period goes out as ISO dates taken from the query, with the page number chosen by the
    // paging and the fixed pageSize.
    return m_api.gstReport(m_session, ReportText::isoDate(q.from), ReportText::isoDate(q.to), q.scope, q.search, page,
                           pageSize);
}

std::optional<QString> GstReportScreenState::error() const
{
    return m_report->error();
}

QCoro::Task<> GstReportScreenState::load()
{
    // What the server holds may have changed: the next export fetches afresh.
    m_exportCache->clear();
    // The search is trimmed here, so spaces alone never change the query.
    return m_report->reload(GstReportQuery{m_from, m_to, m_scope, m_search.trimmed()});
}

void GstReportScreenState::onNearEnd()
{
    // Only the Invoices tab pages; on the other tabs the list is not visible, and nearEnd is
    // ignored.
    if (m_tab == gstexport::invoices)
        m_report->onNearEnd();
}

void GstReportScreenState::onSearchChanged(const QString &text)
{
    // The raw text is kept; it is trimmed when loaded or saved.
    m_search = text;
    m_searchPause->start();
}

void GstReportScreenState::setTab(int index)
{
    // Selecting the current tab again neither saves nor emits.
    if (index == m_tab)
        return;
    m_tab = index;
    persistWorkspace();
    emit changed();
}

void GstReportScreenState::setScope(const QString &scope)
{
    m_scope = normalizeScope(scope);
    persistWorkspace();
    load();
}

void GstReportScreenState::setPeriod(const QDate &from, const QDate &to)
{
    m_from = dayStart(from);
    // Both ends are stored at midnight of their day.
    m_to = dayStart(to);
    persistWorkspace();
    load();
}

void GstReportScreenState::persistWorkspace() const
{
    GstWorkspaceState state;
    state.scope = m_scope;
    state.tab = tabKey(m_tab);
    state.from = DateTime(m_from);
    state.to = DateTime(m_to);
    state.search = m_search.trimmed();
    WorkspacePrefs::saveGstWorkspace(m_session, state, m_store);
}

void GstReportScreenState::setExporting(bool exporting)
{
    // changed is emitted only on a real change; the screen uses it to set the export menu's busy
    // state.
    if (exporting == m_exporting)
        return;
    m_exporting = exporting;
    emit changed();
}

GstReportScreenState::ExportJob GstReportScreenState::exportJob() const
{
    const std::optional<GstReportResponse> &data = m_report->reply();
    // Only the current tab's list is copied into the job. Invoices come from the rows the paging
    // offers for export, the others from the reply.
    const GstReportPaging::Rows shown = m_report->exportRows();
    ExportJob job{m_api,
                  m_session,
                  {},
                  {},
                  data.has_value(),
                  data ? data->totalCount : 0,
                  m_exportCache,
                  shown.behindBooks,
                  shown.complete};
    gstexport::Content &c = job.content;
    c.tab = m_tab;
    c.companyName = m_session.companyName;
    // The figures on screen name the export; before any reply, what the screen asks for.
    const GstReportQuery source =
        m_report->loadedQuery().value_or(GstReportQuery{m_from, m_to, m_scope, m_search.trimmed()});
    c.from = source.from;
    c.to = source.to;
    c.scope = source.scope;
    job.search = source.search;
    if (data) {
        if (m_tab == gstexport::summary)
            c.buckets = data->buckets;
        else if (m_tab == gstexport::hsn)
            c.hsnItems = data->hsnItems;
        else
            c.invoices = shown.rows;
    }
    return job;
}

QCoro::Task<QList<GstInvoiceItem>> GstReportScreenState::allRows(ExportJob job)
{
    if (!job.hasData)
        co_return QList<GstInvoiceItem>();
    // The loaded rows are reused only when they already cover the reply's total and are not behind
    // the books; otherwise every page is fetched again.
    if (loadedRowsAreEvery(job.content.invoices.size(), job.totalCount, job.loadedWhole) && !job.loadedBehindBooks)
        co_return job.content.invoices;
    const PosApi api = job.api.forExport();
    const Session session = job.session;
    const QString from = ReportText::isoDate(job.content.from);
    const QString to = ReportText::isoDate(job.content.to);
    const QString scope = job.content.scope;
    const QString search = job.search;
    // The cache key is the period, scope and search joined by newlines. A CSV and a PDF of the
    // same query share one fetch, until load() clears the cache.
    const QStringList key{from, to, scope, search};
    QList<GstInvoiceItem> rows = co_await ExportRowsCache<GstInvoiceItem>::rows(job.cache, key.join(u'\n'), [=] {
        return fetchAllPages(
            [api, session, from, to, scope, search](qint64 page, qint64 size) {
                return api.gstReport(session, from, to, scope, search, page, size);
            },
            exportPageSize, PageStopRule::lastPageOrCountReached, maxExportPages, RecordKeys::gstInvoice);
    });
    co_return rows;
}

QCoro::Task<QByteArray> GstReportScreenState::buildCsv(ExportJob job)
{
    const std::shared_ptr<ExportRun> run = ExportRun::current(); // before the pages are awaited
    // Only the Invoices tab needs every row; the Summary and HSN content comes whole from the
    // reply in the job.
    if (job.content.tab == gstexport::invoices)
        job.content.invoices = co_await allRows(job);
    // The document is rendered off the UI thread and encoded as UTF-8.
    co_return co_await ExportRun::offThread(run, [content = std::move(job.content)] {
        return gstexport::csv(content).toUtf8();
    });
}

QCoro::Task<QByteArray> GstReportScreenState::buildPdf(ExportJob job)
{
    const std::shared_ptr<ExportRun> run = ExportRun::current(); // before the pages are awaited
    // The same path as buildCsv, producing PDF bytes.
    if (job.content.tab == gstexport::invoices)
        job.content.invoices = co_await allRows(job);
    co_return co_await ExportRun::offThread(run,
                                            [content = std::move(job.content)] { return gstexport::pdf(content); });
}
