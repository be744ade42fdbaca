#pragma once

#include "features/finance/book_filter_base.h"
#include "core/api/pos_api.h"
#include "core/models/cash_bank_models.h"
#include "core/models/session.h"
#include "core/reports/export_rows_cache.h"
#include "core/reports/paged_report.h"
#include "features/finance/book_data.h"
#include "features/finance/saved_book_filters.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class PreferenceStore;

// What a reply of the book was asked for: the exports name and fetch by it, so an export run
// during a reload, or after a failed one, writes the book on screen under its own period.
struct CashBankBookQuery
{
    QDate from;
    QDate to;
    QString scope = QStringLiteral("all");
    std::optional<qint64> bankId;
    QString search;
};

// The book is its page 1 (totals, accounts and the first rows); its ledger pages the rows.
using CashBankBookReport = PagedReport<CashBankBookQuery, CashBankBookResponse, CashBankBookRow>;

// What one export writes: the query and type it took at its start, the book's totals and names.
struct CashBankBookExport
{
    CashBankBookQuery query;
    QString type = QStringLiteral("all");
    CashBankBookResponse book; // the reply on screen (its rows are the first page)
    QString companyName;
    // The rows an earlier export of the same query fetched, kept until the screen reloads.
    std::shared_ptr<ExportRowsCache<CashBankBookRow>> cache;
    bool loadedBehindBooks =
        false; // the books changed after the rows shown were asked for: the export reads them again

    // "CashBankBook-2026-12-01-2026-12-13", "BankBook-Main-Bank-...-Deposite-Filtered"
    QString fileName() const;
    // "Cash Book", "Bank Book", "Bank Book - <bank>", "Cash / Bank Book"
    QString pdfTitle() const;
};

// The cash and bank book's filters, its last reply and its loads; nothing here draws.
//
// Loads may overlap (a quick date tapped while a search still loads): only the newest load's reply
// or failure is applied, so the book always shows the filters set.
class CashBankBookScreenState : public QObject, public BookFilterBase
{
    Q_OBJECT
public:
    // clock: the current local time (tests fix it); store: null for the application's store.
    CashBankBookScreenState(PosApi api, Session session, std::optional<QString> entry, Clock clock = {},
                            PreferenceStore *store = nullptr, QObject *parent = nullptr);

    // ---- start and loads ----
    // Applies the saved filters, if any, then loads.
    QCoro::Task<> restoreFiltersAndLoad();
    // Page 1 of the book for the filters now set (saved first).
    QCoro::Task<> load();
    void saveFilters() const;

    // ---- filter changes ----
    void setDateRange(const QDateTime &from, const QDateTime &to); // then load
    void setScope(const QString &scope); // then load
    void setBankId(std::optional<qint64> bankId); // then load
    void setTypeFilter(const QString &type); // saved, no load
    // The text of the search field (untrimmed); the screen's pause decides when to load.
    void clearFilters(); // then load

    // ---- reading ----
    QString scope() const { return m_scope; }
    QString typeFilter() const { return m_typeFilter; }
    std::optional<qint64> bankId() const { return m_bankId; }
    bool isExporting() const { return m_exporting; }
    // The paging of the book: loading flags, reply, error.
    CashBankBookReport *report() const { return m_report; }
    const CashBankBookResponse *book() const { return m_report->firstReply() ? &*m_report->firstReply() : nullptr; }
    const std::optional<QString> &entry() const { return m_entry; }
    const Session &session() const { return m_session; }
    const PosApi &api() const { return m_api; }

    QString heroTitle() const;
    QString heroSubtitle() const;
    QString periodText() const;
    int activeFilterCount() const;
    QList<BookChip> filterBarChips() const;
    QList<BookChip> workspaceChips() const;
    // The bank accounts of the reply (scope not exactly "cash").
    QList<CashBankAccountSummary> bankAccounts() const;
    // The accounts of the strip for the scope and bank chosen.
    QList<CashBankAccountSummary> shownAccounts() const;
    QList<BookAlert> alerts() const;
    static QList<BookAlert> alertsFor(const CashBankBookResponse &book);
    // The ledger launcher's row count.
    qint64 ledgerRowCount() const;

    static bool matchesType(const CashBankBookRow &row, const QString &type);
    // "Cash in Hand" for an unnamed cash account, else the bank's name.
    static QString accountTitle(const CashBankAccountSummary &account);

    // ---- exports ----
    // Takes what the export writes at its start; none without a reply, or while one runs.
    std::optional<CashBankBookExport> beginExport();
    void endExport();
    // The rows of an export before the type filter: the loaded ones when they are all, else every
    // page of 200 fetched afresh with the export's query.
    static QCoro::Task<QList<CashBankBookRow>> exportRows(PosApi api, Session session, CashBankBookExport what);

signals:
    // After every change of filters, flags or reply.
    void changed();
    // The route's bank entry is due (once per visit, after the first good load).
    void entryDue(const QString &entry);
    // The search text was set by a restore or "Clear", not by typing: the field shows it.
    void searchTextReset(const QString &text);

private:
    CashBankBookQuery currentQuery() const;
    // The query of the book on screen, with the account the server chose for it.
    CashBankBookQuery shownQuery() const;
    BookFilters currentFilters() const;
    void openInitialEntryIfNeeded();

    PosApi m_api;
    Session m_session;
    std::optional<QString> m_entry;

    QString m_scope = QStringLiteral("all");
    QString m_typeFilter = QStringLiteral("all");
    std::optional<qint64> m_bankId;
    CashBankBookReport *m_report;
    std::shared_ptr<ExportRowsCache<CashBankBookRow>> m_exportCache =
        std::make_shared<ExportRowsCache<CashBankBookRow>>();
    bool m_exporting = false;
    bool m_entryOpened = false;
};
