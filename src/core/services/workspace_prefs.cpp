/*
 * Stores small screen states as JSON text in a PreferenceStore under per-session keys. Each state
 * type turns itself into a JSON object with toJson and back with fromJson; writeJson dumps that
 * object to a string, and readJson parses it back. Shortcut ids go to the same store as a string
 * list rather than JSON. Every call passes its store pointer through storeOr, so a save and its
 * matching load reach the same store when given the same pointer.
 */
#include "core/services/workspace_prefs.h"

#include "core/models/json_parse.h"
#include "core/platform/preference_store.h"
#include "core/services/role_permissions.h"

namespace {

// A null pointer means the shared PreferenceStore::instance(); any other pointer is used as given.
PreferenceStore &storeOr(PreferenceStore *store)
{
    return store ? *store : PreferenceStore::instance();
}

// The fallback applies only when the key is absent: a present key whose text trims to nothing
// yields an empty string, so {"tab": "  "} reads as "" and not as "daybook".
QString trimmedText(const JsonReader &in, const char *key, const QString &fallback)
{
    return in.has(key) ? in.text(key).trimmed() : fallback;
}

// A stored date that is not one reads as now, so a screen still opens on a usable period.
DateTime storedDate(const JsonReader &in, const char *key)
{
    return in.date(key);
}

// Local wall-clock time as stored: the screens keep their periods in local time.
Json localIso(const DateTime &d)
{
    // Only a UTC value is converted to local time; any other value is written as it stands, so a
    // UTC value and its local equivalent store the same text.
    return jsonwrite::text((d.isUtc() ? d.toLocal() : d).toIso());
}

} // namespace

// Absent keys take the screen's first-open values: tab "daybook", an empty search and dayBookType
// "all"; every text read is trimmed.
AccountingWorkspaceState AccountingWorkspaceState::fromJson(const Json &json)
{
    JsonReader in(json);
    AccountingWorkspaceState s;
    s.tab = trimmedText(in, "tab", QStringLiteral("daybook"));
    s.from = storedDate(in, "from");
    s.to = storedDate(in, "to");
    s.search = trimmedText(in, "search", {});
    s.dayBookType = trimmedText(in, "dayBookType", QStringLiteral("all"));
    return s;
}

// Every field is written, search untrimmed; fromJson trims it on the way back, so a search of "
// vat " reloads as "vat".
Json AccountingWorkspaceState::toJson() const
{
    Json j = Json::object();
    j["tab"] = jsonwrite::text(tab);
    j["from"] = localIso(from);
    j["to"] = localIso(to);
    j["search"] = jsonwrite::text(search);
    j["dayBookType"] = jsonwrite::text(dayBookType);
    return j;
}

// The fallbacks "sale" for scope and "summary" for tab match the defaults GstReportArgs opens
// with.
GstWorkspaceState GstWorkspaceState::fromJson(const Json &json)
{
    JsonReader in(json);
    GstWorkspaceState s;
    s.scope = trimmedText(in, "scope", QStringLiteral("sale"));
    s.tab = trimmedText(in, "tab", QStringLiteral("summary"));
    s.from = storedDate(in, "from");
    s.to = storedDate(in, "to");
    s.search = trimmedText(in, "search", {});
    return s;
}

Json GstWorkspaceState::toJson() const
{
    Json j = Json::object();
    j["scope"] = jsonwrite::text(scope);
    j["tab"] = jsonwrite::text(tab);
    j["from"] = localIso(from);
    j["to"] = localIso(to);
    j["search"] = jsonwrite::text(search);
    return j;
}

// Absent scope, type and mode fall back to "all", the same values the struct's own initialisers
// give.
FinanceReportFilterState FinanceReportFilterState::fromJson(const Json &json)
{
    JsonReader in(json);
    FinanceReportFilterState s;
    s.from = storedDate(in, "from");
    s.to = storedDate(in, "to");
    s.search = trimmedText(in, "search", {});
    s.scope = trimmedText(in, "scope", QStringLiteral("all"));
    s.type = trimmedText(in, "type", QStringLiteral("all"));
    s.mode = trimmedText(in, "mode", QStringLiteral("all"));
    // Only a whole JSON integer names a bank; anything else means none was chosen.
    if (const Json *bank = in.value("bankId"); bank && bank->is_number_integer())
        s.bankId = jsonread::strictWhole(bank);
    return s;
}

Json FinanceReportFilterState::toJson() const
{
    Json j = Json::object();
    j["from"] = localIso(from);
    j["to"] = localIso(to);
    j["search"] = jsonwrite::text(search);
    j["scope"] = jsonwrite::text(scope);
    j["type"] = jsonwrite::text(type);
    j["mode"] = jsonwrite::text(mode);
    j["bankId"] = jsonwrite::optionalWhole(bankId);
    return j;
}

// The multi-argument arg fills %1 to %4 in one pass, so a userId or name holding "%1" is not
// substituted again. A name with dots only lengthens the key: report "cash_bank" gives
// "brookqvale.3.1.17.workspace.finance.cash_bank".
QString WorkspacePrefs::key(const Session &session, const QString &name)
{
    return QStringLiteral("brookqvale.%1.%2.%3.%4")
        .arg(QString::number(session.companyId), QString::number(session.branchId), session.userId, name);
}

// Gives none for a missing or empty string, text that parseJsonText rejects, JSON that is not an
// object (such as an array or a number), or an AppError or Json::exception thrown inside
// R::fromJson. Other exception types still propagate.
template<class R>
std::optional<R> WorkspacePrefs::readJson(const Session &session, const QString &name, PreferenceStore *store)
{
    const std::optional<QString> text = storeOr(store).getString(key(session, name));
    if (!text || text->isEmpty())
        return std::nullopt;
    try {
        const Json json = parseJsonText(text->toStdString());
        if (!json.is_object())
            return std::nullopt;
        return R::fromJson(json);
    } catch (const Json::exception &) {
        return std::nullopt;
    } catch (const AppError &) {
        return std::nullopt;
    }
}

void WorkspacePrefs::writeJson(const Session &session, const QString &name, const Json &object, PreferenceStore *store)
{
    storeOr(store).setString(key(session, name), QString::fromStdString(object.dump()));
}

std::optional<AccountingWorkspaceState> WorkspacePrefs::loadAccountingWorkspace(const Session &session,
                                                                                PreferenceStore *store)
{
    return readJson<AccountingWorkspaceState>(session, QStringLiteral("workspace.accounting"), store);
}

void WorkspacePrefs::saveAccountingWorkspace(const Session &session, const AccountingWorkspaceState &state,
                                             PreferenceStore *store)
{
    writeJson(session, QStringLiteral("workspace.accounting"), state.toJson(), store);
}

std::optional<GstWorkspaceState> WorkspacePrefs::loadGstWorkspace(const Session &session, PreferenceStore *store)
{
    return readJson<GstWorkspaceState>(session, QStringLiteral("workspace.gst"), store);
}

void WorkspacePrefs::saveGstWorkspace(const Session &session, const GstWorkspaceState &state, PreferenceStore *store)
{
    writeJson(session, QStringLiteral("workspace.gst"), state.toJson(), store);
}

std::optional<FinanceReportFilterState>
WorkspacePrefs::loadFinanceReportFilter(const Session &session, const QString &reportName, PreferenceStore *store)
{
    // Each report name gets its own key, so "cash_bank" and "expense_income" keep separate
    // filters.
    return readJson<FinanceReportFilterState>(session, QStringLiteral("workspace.finance.") + reportName, store);
}

void WorkspacePrefs::saveFinanceReportFilter(const Session &session, const QString &reportName,
                                             const FinanceReportFilterState &state, PreferenceStore *store)
{
    writeJson(session, QStringLiteral("workspace.finance.") + reportName, state.toJson(), store);
}

QStringList WorkspacePrefs::loadHomeShortcutIds(const Session &session, PreferenceStore *store)
{
    // value_or makes an absent list and a stored empty list read the same, so a caller cannot tell
    // never pinned from all unpinned.
    return storeOr(store).getStringList(key(session, QStringLiteral("home.shortcuts"))).value_or(QStringList());
}

void WorkspacePrefs::saveHomeShortcutIds(const Session &session, const QStringList &ids, PreferenceStore *store)
{
    storeOr(store).setStringList(key(session, QStringLiteral("home.shortcuts")), ids);
}

QStringList WorkspacePrefs::defaultHomeShortcutIds(const Session &session)
{
    // Both lists are built once on the first call and a copy is returned; the accounting list has
    // fifteen ids, the basic one nine.
    static const QStringList withAccounting{QStringLiteral("new_sale"),
                                            QStringLiteral("sale_return"),
                                            QStringLiteral("new_purchase"),
                                            QStringLiteral("purchase_return"),
                                            QStringLiteral("customer_due"),
                                            QStringLiteral("cash_bank"),
                                            QStringLiteral("cash_deposit"),
                                            QStringLiteral("cash_withdraw"),
                                            QStringLiteral("bank_transfer"),
                                            QStringLiteral("receipt"),
                                            QStringLiteral("payment"),
                                            QStringLiteral("product_list"),
                                            QStringLiteral("accounting_reports"),
                                            QStringLiteral("gst_report"),
                                            QStringLiteral("stock_summary")};
    // The basic list drops the purchase and bank entries and adds sale_report and cash_collect,
    // which the accounting list lacks.
    static const QStringList basic{QStringLiteral("new_sale"),     QStringLiteral("sale_return"),
                                   QStringLiteral("sale_report"),  QStringLiteral("customer_due"),
                                   QStringLiteral("cash_collect"), QStringLiteral("receipt"),
                                   QStringLiteral("product_list"), QStringLiteral("stock_summary"),
                                   QStringLiteral("gst_report")};
    return RolePermissions::fromSession(session).accounting ? withAccounting : basic;
}
