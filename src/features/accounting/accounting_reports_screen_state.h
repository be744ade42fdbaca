#pragma once

#include "core/api/pos_api.h"
#include "core/models/accounting_models.h"
#include "core/models/session.h"
#include "core/reports/export_rows_cache.h"
#include "core/reports/paged_report.h"
#include "core/theme/tone.h"

#include <QCoroTask>
#include <algorithm>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class PreferenceStore;

using DayBookListModel = ReportListModel<AccountingDayBookItem>;

// One warning above the tabs.
struct AccountingAlert
{
    QString icon;
    QString title;
    QString message;
    Tone tone = Tone::None;

    bool operator==(const AccountingAlert &) const = default;
};

// Where a trial-balance row or a statement line leads.
struct AccountingDrillDown
{
    enum class Kind { none, dues, report, cashBank };
    Kind kind = Kind::none;
    QString argument; // the dues type ("Customer", "Creditor") or the report ("sale", "purchase")

    bool operator==(const AccountingDrillDown &) const = default;
};

// The period and filters a loaded part of the screen was asked for. An export is named and headed
// by these, not by the filters being edited, so a file never carries figures under another
// period's name.
struct AccountingFilterSnapshot
{
    QDate from;
    QDate to;
    QString type = QStringLiteral("all");
    QString search;
};

using DayBookPaging = PagedReport<AccountingFilterSnapshot, AccountingDayBookResponse, AccountingDayBookItem>;

// The data and requests of the accounting reports, without pixels: the overview (trial balance,
// profit and loss, balance sheet) and the day book of one period, the saved workspace, the filters
// and the alerts. The server computes every figure; nothing here adds amounts up.
class AccountingReportsScreenState : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    enum class QuickDate { today, yesterday, thisMonth, lastMonth, last30Days };

    AccountingReportsScreenState(PosApi api, Session session, QString tab, Clock clock = {},
                                 PreferenceStore *store = nullptr, QObject *parent = nullptr);

    static const QStringList &tabKeys();
    static const QStringList &tabTitles();
    // The day-book types the server knows: key sent, label shown.
    static const QList<std::pair<QString, QString>> &dayBookTypes();

    // Restores the workspace when the route asked for the day book, then loads both parts.
    QCoro::Task<> start();
    // The day book's page 1 and, with it, the overview; both under the day book's newest load.
    QCoro::Task<> load(bool withOverview = true);
    QCoro::Task<> loadMoreDayBook();
    // The day-book list came within reach of its end.
    void onDayBookNearEnd();

    void setTab(int index);
    void setDateRange(const QDate &from, const QDate &to);
    void applyQuickDate(QuickDate quick);
    static std::pair<QDate, QDate> quickDateRange(QuickDate quick, const QDate &today);
    void clearFilters();
    void setDayBookType(const QString &type);
    // A keystroke in the search field: the day book reloads 450 ms after the last one.
    void setSearchText(const QString &text);

    // --- reading ---
    int tabIndex() const { return m_tab; }
    QString currentTabKey() const { return tabKeys().at(m_tab); }
    bool isDayBook() const { return m_tab == 0; }
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    QString periodText() const;
    QString dayBookType() const { return m_dayBookType; }
    QString searchText() const { return m_searchText; }
    bool isLoading() const { return m_dayBook->isLoading() || (m_dayBook->isRefreshing() && !m_overview); }
    bool isRefreshing() const { return m_dayBook->isRefreshing() && m_overview; }
    bool isLoadingMore() const { return m_dayBook->isLoadingMore(); }
    std::optional<QString> error() const { return m_dayBook->error(); }
    const std::optional<AccountingOverviewResponse> &overview() const { return m_overview; }
    const std::optional<AccountingDayBookResponse> &dayBook() const { return m_dayBook->reply(); }
    // Raised each time a new overview is applied, so views rebuild only then.
    quint64 overviewVersion() const { return m_overviewVersion; }
    const QList<AccountingDayBookItem> &dayBookRows() const { return m_dayBook->rows(); }
    DayBookListModel *dayBookModel() const { return m_dayBook->model(); }
    // The paging of the day book, under whose loads the overview loads too.
    DayBookPaging *dayBookReport() const { return m_dayBook; }
    qint64 dayBookPage() const { return std::max<qint64>(1, m_dayBook->page()); }
    const Session &session() const { return m_session; }
    QList<AccountingAlert> alerts() const;

    // What the loaded day book was asked for (the current filters before anything loaded).
    AccountingFilterSnapshot dayBookFilters() const;
    // The filters the export of the selected tab is named and headed by.
    AccountingFilterSnapshot exportFilters() const;
    // Every day-book row of the loaded filters: the loaded rows when they are all there, else
    // fetched afresh in pages of 200 (the rows on screen and the request counter stay untouched).
    QCoro::Task<QList<AccountingDayBookItem>> dayBookRowsForExport() const;

    // --- rules ---
    // Total debit and credit differ by a paisa or more; compared in whole paise, each as it reads,
    // so that binary fractions (1234.57 against 1234.56) cannot hide a paisa.
    // A gap beyond what Money counts is out of balance, and its difference none.
    static bool trialOutOfBalance(const AccountingOverviewResponse &overview);
    static std::optional<double> trialDifference(const AccountingOverviewResponse &overview);
    static Tone lineTone(const QString &label, double amount);
    static Tone typeTone(const QString &voucherType);
    static QString typeIcon(const QString &voucherType);
    static std::optional<QString> dueTypeForLabel(const QString &label);
    static std::optional<QString> reportTypeForLabel(const QString &label);
    bool isCashBankLine(const QString &label) const;
    AccountingDrillDown drillDown(const QString &label) const;
    // The stored voucher a day-book row opens, if any.
    static std::optional<qint64> openVoucherId(const AccountingDayBookItem &row);

signals:
    void changed();
    // A further day-book page failed; the rows already loaded stay.
    void pageFailed(const QString &text);

private:
    void persistWorkspace();
    void restoreWorkspace();
    QCoro::Task<AccountingDayBookResponse> dayBookPage(const AccountingFilterSnapshot &f, qint64 page,
                                                       qint64 size) const;
    AccountingFilterSnapshot currentFilters() const;
    QDate today() const { return m_clock().date(); }

    PosApi m_api;
    Session m_session;
    QString m_requestedTab;
    Clock m_clock;
    PreferenceStore *m_store;
    DayBookPaging *m_dayBook;
    // The day book rows an export fetched, for the next export on the same filters until a reload.
    std::shared_ptr<ExportRowsCache<AccountingDayBookItem>> m_dayBookExportCache =
        std::make_shared<ExportRowsCache<AccountingDayBookItem>>();
    QTimer m_searchTimer;

    int m_tab = 0;
    QDate m_from;
    QDate m_to;
    QString m_dayBookType = QStringLiteral("all");
    QString m_searchText;
    std::optional<AccountingOverviewResponse> m_overview;
    AccountingFilterSnapshot m_overviewFilters;
    AccountingFilterSnapshot m_dayBookFilters; // until the day book has loaded
    quint64 m_overviewVersion = 0;
    // A load that asks for the overview began and none has been applied since.
    bool m_overviewOwed = false;
};
