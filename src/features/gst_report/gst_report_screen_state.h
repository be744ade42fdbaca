#pragma once

#include "core/state/screen_args.h"
#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "core/reports/export_rows_cache.h"
#include "core/reports/paged_report.h"
#include "features/gst_report/gst_report_export.h"

#include <QCoroTask>
#include <algorithm>
#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class PreferenceStore;
class QTimer;

using GstInvoiceListModel = ReportListModel<GstInvoiceItem>;

// What one load of the report asks for; the figures on screen keep the one they were loaded with.
struct GstReportQuery
{
    QDateTime from;
    QDateTime to;
    QString scope;
    QString search;
};

using GstReportPaging = PagedReport<GstReportQuery, GstReportResponse, GstInvoiceItem>;

// The data and requests of the GST report, without pixels: the opening values (or the saved
// workspace when the screen was opened with nothing but defaults), full loads of page 1 where
// only the newest load's reply is applied, further invoice pages, the search pause, and what an
// export needs. The figures on screen keep the period, scope and search they were loaded with, so
// an export started while a new period loads (or after it failed) names what it holds.
class GstReportScreenState : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    static constexpr int pageSize = 60;
    static constexpr int exportPageSize = 200;
    static constexpr int searchPauseMs = 450;
    static constexpr int nearEndPixels = 420;

    GstReportScreenState(PosApi api, Session session, GstReportArgs opening, Clock clock = {},
                         PreferenceStore *store = nullptr, QObject *parent = nullptr);

    static QString normalizeScope(const QString &scope);
    static int initialTabIndex(const QString &tab);
    static QString tabKey(int index);
    static QString scopeLabel(const QString &scope);

    // Restores the saved workspace when every opening value is a default, then loads.
    QCoro::Task<> restoreWorkspaceAndLoad();
    // Page 1 with the current period, scope and search.
    QCoro::Task<> load();
    // The Invoices list came within reach of its end (other tabs page nothing).
    void onNearEnd();

    // The search field's text changed: a reload 450 ms after the last change.
    void onSearchChanged(const QString &text);
    void setTab(int index); // saves the workspace; no request
    void setScope(const QString &scope);
    void setPeriod(const QDate &from, const QDate &to);
    void persistWorkspace() const;

    // What the current tab's export holds; taken when the export starts.
    struct ExportJob
    {
        PosApi api;
        Session session;
        gstexport::Content content;
        QString search;
        bool hasData = false;
        qint64 totalCount = 0;
        std::shared_ptr<ExportRowsCache<GstInvoiceItem>> cache;
        bool loadedBehindBooks =
            false; // the books changed after the rows shown were asked for: the export reads them again
        bool loadedWhole = false; // the list said no more follow the rows shown
    };
    ExportJob exportJob() const;
    // Every invoice of the job's period, scope and search: the loaded rows when they are all
    // there (as many as the total counts, or, when the replies carry no total, the list said no
    // more follow them) and the books have not changed since they were asked for, else every page
    // fetched, 200 rows a page, once until the screen reloads.
    static QCoro::Task<QList<GstInvoiceItem>> allRows(ExportJob job);
    // The job's document, fetching the invoices first on the Invoices tab.
    static QCoro::Task<QByteArray> buildCsv(ExportJob job);
    static QCoro::Task<QByteArray> buildPdf(ExportJob job);

    bool isExporting() const { return m_exporting; }
    void setExporting(bool exporting);

    // The paging of the invoices: loading flags, rows, model, reply (the figures), error, page.
    GstReportPaging *report() const { return m_report; }
    // Grows each time a reply replaces the figures.
    quint64 dataVersion() const { return m_dataVersion; }
    // The newest page 1's failure as the user reads it.
    std::optional<QString> error() const;
    qint64 page() const { return std::max<qint64>(1, m_report->page()); }
    int tab() const { return m_tab; }
    QString scope() const { return m_scope; }
    QDateTime from() const { return m_from; }
    QDateTime to() const { return m_to; }
    QString searchText() const { return m_search; }
    const Session &session() const { return m_session; }
    QDateTime now() const { return m_clock(); }

signals:
    void changed();
    // The saved workspace was restored: the field shows its search and the tab bar its tab.
    void restored();
    // A failed further page: the red snack bar's text.
    void toast(const QString &text);

private:
    QCoro::Task<GstReportResponse> request(const GstReportQuery &query, qint64 page) const;

    PosApi m_api;
    Session m_session;
    GstReportArgs m_opening;
    Clock m_clock;
    PreferenceStore *m_store;
    QTimer *m_searchPause;
    GstReportPaging *m_report;

    int m_tab = 0;
    QDateTime m_from;
    QDateTime m_to;
    QString m_scope = QStringLiteral("sale");
    QString m_search;
    bool m_exporting = false;
    quint64 m_dataVersion = 0;
    std::shared_ptr<ExportRowsCache<GstInvoiceItem>> m_exportCache =
        std::make_shared<ExportRowsCache<GstInvoiceItem>>();
};
