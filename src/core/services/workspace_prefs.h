#pragma once

#include "core/models/session.h"

#include <QStringList>
#include <optional>

class PreferenceStore;

// The accounting reports' last tab, period, search and day-book type.
struct AccountingWorkspaceState
{
    QString tab;
    DateTime from;
    DateTime to;
    QString search;
    QString dayBookType;

    static AccountingWorkspaceState fromJson(const Json &json);
    Json toJson() const;
};

// The GST report's last scope, tab, period and search.
struct GstWorkspaceState
{
    QString scope;
    QString tab;
    DateTime from;
    DateTime to;
    QString search;

    static GstWorkspaceState fromJson(const Json &json);
    Json toJson() const;
};

// The filters of one finance book ("cash_bank", "bank_statement", "expense_income").
struct FinanceReportFilterState
{
    DateTime from;
    DateTime to;
    QString search;
    QString scope = QStringLiteral("all");
    QString type = QStringLiteral("all");
    QString mode = QStringLiteral("all");
    std::optional<qint64> bankId;

    static FinanceReportFilterState fromJson(const Json &json);
    Json toJson() const;
};

// Small screen states kept on this machine per company, branch and user, under
// "brookqvale.<companyId>.<branchId>.<userId>.<name>". Stored state that cannot be read is
// treated as never saved. Calls use the given store, else PreferenceStore::instance().
class WorkspacePrefs
{
public:
    WorkspacePrefs() = delete;

    static std::optional<AccountingWorkspaceState> loadAccountingWorkspace(const Session &session,
                                                                           PreferenceStore *store = nullptr);
    static void saveAccountingWorkspace(const Session &session, const AccountingWorkspaceState &state,
                                        PreferenceStore *store = nullptr);

    static std::optional<GstWorkspaceState> loadGstWorkspace(const Session &session, PreferenceStore *store = nullptr);
    static void saveGstWorkspace(const Session &session, const GstWorkspaceState &state,
                                 PreferenceStore *store = nullptr);

    static std::optional<FinanceReportFilterState>
    loadFinanceReportFilter(const Session &session, const QString &reportName, PreferenceStore *store = nullptr);
    static void saveFinanceReportFilter(const Session &session, const QString &reportName,
                                        const FinanceReportFilterState &state, PreferenceStore *store = nullptr);

    // Pinned shortcut ids in pinned order; empty when nothing is stored.
    static QStringList loadHomeShortcutIds(const Session &session, PreferenceStore *store = nullptr);
    static void saveHomeShortcutIds(const Session &session, const QStringList &ids, PreferenceStore *store = nullptr);

    // The shortcuts a user starts with: the longer list for users with the accounting permission.
    static QStringList defaultHomeShortcutIds(const Session &session);

    // The preference key of a name for this session ("brookqvale.3.1.17.workspace.gst").
    static QString key(const Session &session, const QString &name);

private:
    template<class R>
    static std::optional<R> readJson(const Session &session, const QString &name, PreferenceStore *store);
    static void writeJson(const Session &session, const QString &name, const Json &object, PreferenceStore *store);
};
