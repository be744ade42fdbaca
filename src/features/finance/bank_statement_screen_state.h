#pragma once

#include "features/finance/book_filter_base.h"
#include "core/api/pos_api.h"
#include "core/models/cash_bank_models.h"
#include "core/models/session.h"
#include "core/reports/paged_report.h"
#include "features/finance/book_data.h"
#include "features/finance/saved_book_filters.h"
#include "core/reports/report_row_filter.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <algorithm>
#include <functional>
#include <optional>

class PreferenceStore;

using BankStatementModel = ReportListModel<BankStatementRow>;
using BankStatementRows = ReportRowFilter<BankStatementRow>;

// What a statement reply was asked for. Exports name and fetch by the query of the reply on
// screen, so an export during a slow reload, or after a failed one, writes the figures shown.
struct BankStatementQuery
{
    QDate from;
    QDate to;
    std::optional<qint64> bankId;
    QString search; // trimmed
};

using BankStatementReport = PagedReport<BankStatementQuery, BankStatementResponse, BankStatementRow>;

// What one export writes: the shown reply, its query, the entry type narrowing the rows.
struct BankStatementExport
{
    BankStatementQuery query;
    QString entryType = QStringLiteral("all");
    BankStatementResponse statement;
    QList<BankStatementRow> loaded;
    QString companyName;
    bool loadedBehindBooks =
        false; // the books changed after the rows shown were asked for: the export reads them again

    QString accountTitle() const;
    // "BankStatement-Main-Current-A-c-2026-12-01-2026-12-13-Deposit-Filtered"
    QString fileName() const;
};

// The bank statement's filters, rows and paging; nothing here draws. Only the newest load's
// reply is applied; the entry type narrows the loaded rows without a request.
class BankStatementScreenState : public QObject, public BookFilterBase
{
    Q_OBJECT
public:
    static constexpr qint64 pageSize = 50;
    static constexpr qint64 exportPageSize = 200;

    BankStatementScreenState(PosApi api, Session session, Clock clock = {}, PreferenceStore *store = nullptr,
                             QObject *parent = nullptr);

    QCoro::Task<> restoreFiltersAndLoad();
    QCoro::Task<> load();

    void setDateRange(const QDateTime &from, const QDateTime &to); // then load
    void setBankId(std::optional<qint64> bankId); // then load
    void setEntryType(const QString &type); // saved, no load
    void clearFilters(); // keeps the bank; loads

    std::optional<qint64> bankId() const { return m_bankId; }
    QString entryType() const { return m_entryType; }
    QString periodText() const { return bookPeriodText(m_from.date(), m_to.date()); }
    // The paging of the rows: loading flags, rows, model, reply, error.
    BankStatementReport *report() const { return m_report; }
    bool isExporting() const { return m_exporting; }
    qint64 page() const { return std::max<qint64>(1, m_report->page()); }
    // The loaded rows of the picked entry type.
    BankStatementRows *visibleModel() const { return m_visible; }
    const Session &session() const { return m_session; }
    const PosApi &api() const { return m_api; }

    // "all", then the distinct trimmed non-empty entry types in character-code order.
    QStringList entryTypes() const;
    static QStringList entryTypesOf(const QList<BankStatementRow> &rows);
    static bool matchesEntryType(const BankStatementRow &row, const QString &type);
    QString title() const;
    QString heroLine() const;
    QList<BookChip> workspaceChips() const;
    QList<BookAlert> alerts() const;
    static QList<BookAlert> alertsFor(const BankStatementResponse &statement);
    static QString accessibleText(const BankStatementRow &row);

    std::optional<BankStatementExport> beginExport();
    void endExport();
    // Every row of the export's query (loaded ones when they are all), narrowed by its entry type.
    static QCoro::Task<QList<BankStatementRow>> exportRows(PosApi api, Session session, BankStatementExport what);
    static QString csv(const QList<BankStatementRow> &rows);
    static QByteArray pdf(const BankStatementExport &what, const QList<BankStatementRow> &rows,
                          const QDateTime &generatedAt);

signals:
    void changed();
    void searchTextReset(const QString &text);
    void pageFailed(const QString &text);

private:
    BankStatementQuery currentQuery() const;
    // The query of the rows on screen, with the account the server chose for it.
    BankStatementQuery shownQuery() const;
    void saveFilters() const;
    void rebuildVisible();

    PosApi m_api;
    Session m_session;

    std::optional<qint64> m_bankId;
    QString m_entryType = QStringLiteral("all");
    BankStatementReport *m_report; // every loaded row
    BankStatementRows *m_visible;
    bool m_exporting = false;
};
