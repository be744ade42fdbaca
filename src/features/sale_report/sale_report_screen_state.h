#pragma once

#include "core/state/screen_args.h"
#include "core/api/pos_api.h"
#include "core/models/sale_report_models.h"
#include "core/models/session.h"
#include "core/reports/paged_report.h"
#include "core/reports/report_period.h"
#include "features/sale_report/sale_report_documents.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

using SaleReportListModel = ReportListModel<SaleReportItem>;

// The four filters of the report, as the filters sheet edits and returns them.
struct SaleReportFilters
{
    QString txnType = QStringLiteral("all");
    std::optional<qint64> partyId;
    QString partyName = QStringLiteral("All Party");
    QString dueStatus = QStringLiteral("all");
    QString searchText; // trimmed

    bool operator==(const SaleReportFilters &) const = default;
};

// What one load of the report asks the server for: the period's days and the filters.
struct SaleReportQuery
{
    QDate from;
    QDate to;
    SaleReportFilters filters;
};

using SaleReportPaging = PagedReport<SaleReportQuery, SaleReportResponse, SaleReportItem>;

// The documents the report's export menus make of the period's vouchers.
enum class SaleReportDocument { GstPdf, SummaryPdf, GstCsv, SummaryCsv };

// The data and requests of the sale and purchase report, without pixels: page 1 with the
// server's totals, further pages appended as the list nears its end, the period and filters.
// A reload drops the reply of every load started before it (a late further page included), so
// old rows never mix into the reloaded list.
class SaleReportScreenState : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    // Makes one document's bytes (a CSV as UTF-8) from a snapshot; may raise an AppError.
    using DocumentBuilder = std::function<QByteArray(SaleReportDocument, const SaleReportSnapshot &)>;

    SaleReportScreenState(PosApi api, Session session, const QString &txnType, Clock clock = {},
                          QObject *parent = nullptr);

    // Page 1 (start, pull-to-refresh, "Retry", a new period or filter).
    QCoro::Task<> load();

    // A named period chosen in the period sheet: its days for today, then page 1.
    void choosePeriod(ReportPeriod period);
    void chooseCustomRange(const QDate &from, const QDate &to);
    void applyFilters(const SaleReportFilters &filters);

    // The GST report for the whole period (scope of the voucher-kind filter), or for one row's
    // bill (scope of the row's own kind, so a purchase bill is looked up on the purchase side).
    GstReportRequest gstWorkspace(const QString &tab, const std::optional<QString> &search = std::nullopt) const;
    GstReportRequest gstDrilldown(const SaleReportItem &row) const;
    static QString gstScopeForTxnType(const QString &txnType);
    static QString txnTypeLabel(const QString &txnType);

    // The loaded vouchers, the period, the server's totals and the session's texts as they are
    // now, stamped with the clock's time.
    SaleReportSnapshot snapshot() const;
    // The document of the whole period the screen shows: when vouchers are still on the server, or
    // the books changed since the vouchers on screen were asked for (a list reloading now too),
    // every page is fetched afresh (with the filters the rows on screen were loaded with) and the
    // document is made of them, off the window's thread. It holds copies of all it needs, so the
    // screen may go or reload while it runs. A failed page fails the document: an accountant is
    // never handed a part of the month as the month.
    std::function<QCoro::Task<QByteArray>()> documentBuild(SaleReportDocument which) const;
    // The snapshot with every voucher of its period: as it is when nothing is missing and it is
    // not behind the books, else with the rows of every page fetched afresh.
    static QCoro::Task<SaleReportSnapshot> wholePeriod(PosApi api, Session session, SaleReportQuery query,
                                                       SaleReportSnapshot snapshot);
    void setDocumentBuilder(DocumentBuilder builder) { m_builder = std::move(builder); }
    static QByteArray defaultBuild(SaleReportDocument which, const SaleReportSnapshot &snapshot);

    // The paging of the vouchers: loading flags, rows, model, reply, error, the next page and the
    // list's near-end.
    SaleReportPaging *report() const { return m_report; }
    double totalSale() const { return m_totalSale; }
    double totalTaxable() const { return m_totalTaxable; }
    double totalGst() const { return m_totalGst; }
    qint64 totalCount() const { return m_totalCount; }
    const QList<LookupItem> &parties() const { return m_parties; }
    // The page a further load asks for next.
    qint64 page() const { return m_report->page() + 1; }
    ReportPeriod period() const { return m_period; }
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    SaleReportFilters filters() const { return m_filters; }
    QString txnType() const { return m_filters.txnType; }
    const Session &session() const { return m_session; }
    QDateTime now() const { return m_clock(); }

signals:
    // After every state update.
    void changed();

private:
    static QCoro::Task<SaleReportResponse> request(const PosApi &api, const Session &session,
                                                   const SaleReportQuery &query, qint64 page);

    PosApi m_api;
    Session m_session;
    Clock m_clock;
    DocumentBuilder m_builder;
    SaleReportPaging *m_report;

    double m_totalSale = 0;
    double m_totalTaxable = 0;
    double m_totalGst = 0;
    qint64 m_totalCount = 0;
    QList<LookupItem> m_parties;
    ReportPeriod m_period = ReportPeriod::thisMonth;
    QDate m_from;
    QDate m_to;
    SaleReportFilters m_filters;
};
