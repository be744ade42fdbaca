#pragma once

#include "features/finance/book_filter_base.h"
#include "core/api/pos_api.h"
#include "core/models/cash_bank_models.h"
#include "core/models/lookup_models.h"
#include "core/models/session.h"
#include "core/reports/paged_report.h"
#include "features/finance/book_data.h"
#include "features/finance/saved_book_filters.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <algorithm>
#include <functional>
#include <optional>

class PreferenceStore;

using ExpenseIncomeModel = ReportListModel<ExpenseIncomeItem>;

// What a reply of the book was asked for. Exports name and fetch by the filters of the reply on
// screen, so an export run during a reload, or after a failed one, writes the figures shown.
struct ExpenseIncomeQuery
{
    QDate from;
    QDate to;
    QString type = QStringLiteral("all");
    QString mode = QStringLiteral("all");
    QString search; // trimmed

    // "ExpenseIncome-2026-12-01-2026-12-13-expense-cash-Filtered"
    QString fileName() const;
    QString periodText() const { return bookPeriodText(from, to); }
};

using ExpenseIncomeReport = PagedReport<ExpenseIncomeQuery, ExpenseIncomeResponse, ExpenseIncomeItem>;

// One group of a breakdown (by category or by payment mode).
struct ExpenseBreakdown
{
    QString label;
    double expense = 0;
    double income = 0;
    int count = 0;

    ExpenseBreakdown add(const ExpenseIncomeItem &item) const;
    double net() const { return income - expense; }
};

// What one export writes: the query of the reply on screen, its totals and first page.
struct ExpenseIncomeExport
{
    ExpenseIncomeQuery query;
    ExpenseIncomeResponse reply;
    QList<ExpenseIncomeItem> loaded;
    QString companyName;
    bool loadedBehindBooks =
        false; // the books changed after the rows shown were asked for: the export reads them again
    bool loadedWhole = false; // the list said no more follow the rows shown
};

// The expense and income book's filters, rows and paging; nothing here draws. Only the newest
// load's reply (first page or later) is applied.
class ExpenseIncomeScreenState : public QObject, public BookFilterBase
{
    Q_OBJECT
public:
    static constexpr qint64 pageSize = 40;
    static constexpr qint64 exportPageSize = 200;

    ExpenseIncomeScreenState(PosApi api, Session session, Clock clock = {}, PreferenceStore *store = nullptr,
                             QObject *parent = nullptr);

    QCoro::Task<> restoreFiltersAndLoad();
    QCoro::Task<> load(bool includeBanks = false);
    QCoro::Task<> deleteEntry(ExpenseIncomeItem item); // raises the request's error

    // ---- filter changes (each loads) ----
    void setDateRange(const QDateTime &from, const QDateTime &to);
    void setType(const QString &type);
    void setMode(const QString &mode);
    void clearFilters();

    // ---- reading ----
    QString type() const { return m_type; }
    QString mode() const { return m_mode; }
    QString periodText() const { return bookPeriodText(m_from.date(), m_to.date()); }
    // The paging of the rows: loading flags, rows, model, reply, error.
    ExpenseIncomeReport *report() const { return m_report; }
    bool isExporting() const { return m_exporting; }
    qint64 page() const { return std::max<qint64>(1, m_report->page()); }
    const QList<LookupItem> &banks() const { return m_banks; }
    const QStringList &categories() const { return m_categories; }
    const Session &session() const { return m_session; }
    const PosApi &api() const { return m_api; }

    QList<BookChip> workspaceChips() const;
    QList<BookAlert> alerts() const;
    static QList<BookAlert> alertsFor(const ExpenseIncomeResponse &reply, const QList<ExpenseIncomeItem> &loaded);
    // Groups in first-seen order, then by the magnitude of their net, largest first.
    static QList<ExpenseBreakdown> breakdowns(const QList<ExpenseIncomeItem> &items,
                                              const std::function<QString(const ExpenseIncomeItem &)> &keyOf);
    static QString categoryKey(const ExpenseIncomeItem &item);
    static QString modeKey(const ExpenseIncomeItem &item);
    static QString accessibleText(const ExpenseIncomeItem &item);

    // ---- exports ----
    std::optional<ExpenseIncomeExport> beginExport();
    void endExport();
    static QCoro::Task<QList<ExpenseIncomeItem>> exportRows(PosApi api, Session session, ExpenseIncomeExport what);
    static QString csv(const QList<ExpenseIncomeItem> &rows);
    static QByteArray pdf(const ExpenseIncomeExport &what, const QList<ExpenseIncomeItem> &rows,
                          const QDateTime &generatedAt);

signals:
    void changed();
    void searchTextReset(const QString &text);
    void pageFailed(const QString &text);

private:
    ExpenseIncomeQuery currentQuery() const;
    void saveFilters() const;

    PosApi m_api;
    Session m_session;

    QString m_type = QStringLiteral("all");
    QString m_mode = QStringLiteral("all");
    ExpenseIncomeReport *m_report;
    QList<LookupItem> m_banks;
    QStringList m_categories;
    bool m_exporting = false;
};
