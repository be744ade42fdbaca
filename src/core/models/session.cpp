/*
 * Reads and writes a signed-in session (user, company, branch texts, permissions, branch list and
 * access token) as JSON, and derives the lines a bill prints and whether the token still holds.
 * Session and each SessionBranchAccess read and write their eleven branch texts through one shared
 * key table, so what toJson writes carries every key fromJson reads. copyWith makes a changed
 * copy, forPrinting picks which session's texts a print uses, and the token check compares
 * instants.
 */
#include "core/models/session.h"

#include <array>
#include <utility>

namespace {

// Trims each line and drops those left empty, keeping the order of the rest; for example "  Shop
// ", "" and "Road" give ["Shop", "Road"].
QStringList trimmedNonEmpty(std::initializer_list<const QString *> lines)
{
    QStringList out;
    for (const QString *line : lines) {
        const QString t = line->trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

Json textArray(const QStringList &list)
{
    Json out = Json::array();
    for (const QString &s : list)
        out.push_back(jsonwrite::text(s));
    return out;
}

// The texts a session carries for its branch and each branch access carries for its own, under
// the same keys and in this order.
template<class T>
const std::array<std::pair<const char *, QString T::*>, 11> &branchTexts()
{
    // Built once for each T on first use; this order is the order toJson writes the keys in. A
    // text added here is read and written by both types, as long as each has the member.
    static const std::array<std::pair<const char *, QString T::*>, 11> fields{{
        {"branchName", &T::branchName},
        {"branchPhone", &T::branchPhone},
        {"billHeading1", &T::billHeading1},
        {"billHeading2", &T::billHeading2},
        {"billHeading3", &T::billHeading3},
        {"billHeading4", &T::billHeading4},
        {"billHeading5", &T::billHeading5},
        {"pageHeading", &T::pageHeading},
        {"saleOrderHeading", &T::saleOrderHeading},
        {"pageFooter", &T::pageFooter},
        {"pageFooter2", &T::pageFooter2},
    }};
    return fields;
}

} // namespace

SessionBranchAccess SessionBranchAccess::fromJson(const Json &json)
{
    JsonReader in(json);
    SessionBranchAccess b;
    // A branch access reads its id with whole, while the session reads its company and branch ids
    // with strictWhole.
    b.branchId = in.whole("branchId");
    for (const auto &[key, field] : branchTexts<SessionBranchAccess>())
        b.*field = in.text(key);
    b.isCurrent = in.flag("isCurrent");
    return b;
}

Json SessionBranchAccess::toJson() const
{
    Json j = Json::object();
    j["branchId"] = branchId;
    for (const auto &[key, field] : branchTexts<SessionBranchAccess>())
        j[key] = jsonwrite::text(this->*field);
    j["isCurrent"] = isCurrent;
    return j;
}

Session Session::fromJson(const Json &json)
{
    JsonReader in(json);
    Session s;
    s.userId = in.text("userId");
    s.userName = in.text("userName");
    s.email = in.text("email");
    s.companyId = in.strictWhole("companyId");
    s.companyName = in.text("companyName");
    s.companyGst = in.text("companyGst");
    s.branchId = in.strictWhole("branchId");
    for (const auto &[key, field] : branchTexts<Session>())
        s.*field = in.text(key);
    // A missing or null role reads as "User".
    s.role = in.text("role", QStringLiteral("User"));
    s.isDefaultPassword = in.strictFlag("isDefaultPassword");
    s.permissions = in.textList("permissions");
    s.dashboardWidgets = in.textList("dashboardWidgets");
    s.branches = in.list<SessionBranchAccess>("branches");
    s.accessToken = in.text("accessToken");
    s.accessTokenExpiresUtc = in.optionalDate("accessTokenExpiresUtc");
    return s;
}

Json Session::toJson() const
{
    Json j = Json::object();
    j["userId"] = jsonwrite::text(userId);
    j["userName"] = jsonwrite::text(userName);
    j["email"] = jsonwrite::text(email);
    j["companyId"] = companyId;
    j["companyName"] = jsonwrite::text(companyName);
    j["companyGst"] = jsonwrite::text(companyGst);
    j["branchId"] = branchId;
    for (const auto &[key, field] : branchTexts<Session>())
        j[key] = jsonwrite::text(this->*field);
    j["role"] = jsonwrite::text(role);
    j["isDefaultPassword"] = isDefaultPassword;
    j["permissions"] = textArray(permissions);
    j["dashboardWidgets"] = textArray(dashboardWidgets);
    // Each branch access is written through its own toJson, under the same keys its fromJson
    // reads.
    Json list = Json::array();
    for (const SessionBranchAccess &b : branches)
        list.push_back(b.toJson());
    j["branches"] = std::move(list);
    j["accessToken"] = jsonwrite::text(accessToken);
    j["accessTokenExpiresUtc"] = jsonwrite::optionalDate(accessTokenExpiresUtc);
    return j;
}

Session Session::copyWith(const SessionChanges &c) const
{
    // Only the branch fields, the default-password flag and the branch list can change here; user,
    // company, role, permissions and token are copied as they are. A change left as none keeps the
    // current value.
    Session s = *this;
    s.branchId = c.branchId.value_or(branchId);
    s.branchName = c.branchName.value_or(branchName);
    s.branchPhone = c.branchPhone.value_or(branchPhone);
    s.billHeading1 = c.billHeading1.value_or(billHeading1);
    s.billHeading2 = c.billHeading2.value_or(billHeading2);
    s.billHeading3 = c.billHeading3.value_or(billHeading3);
    s.billHeading4 = c.billHeading4.value_or(billHeading4);
    s.billHeading5 = c.billHeading5.value_or(billHeading5);
    s.pageHeading = c.pageHeading.value_or(pageHeading);
    s.saleOrderHeading = c.saleOrderHeading.value_or(saleOrderHeading);
    s.pageFooter = c.pageFooter.value_or(pageFooter);
    s.pageFooter2 = c.pageFooter2.value_or(pageFooter2);
    s.isDefaultPassword = c.isDefaultPassword.value_or(isDefaultPassword);
    // A given list replaces the whole branch list; entries are not merged.
    if (c.branches)
        s.branches = *c.branches;
    return s;
}

QStringList Session::billHeadingLines() const
{
    return trimmedNonEmpty({&billHeading1, &billHeading2, &billHeading3, &billHeading4, &billHeading5});
}

QStringList Session::pageFooterLines() const
{
    return trimmedNonEmpty({&pageFooter, &pageFooter2});
}

Session Session::forPrinting(const std::optional<Session> &current) const
{
    // The current session is used when it has the same company and branch, so its texts win.
    // Otherwise, or when there is no current session, this session is used as it is.
    if (current && current->companyId == companyId && current->branchId == branchId)
        return *current;
    return *this;
}

bool Session::hasValidAccessToken() const
{
    return hasValidAccessToken(DateTime::now());
}

bool Session::hasValidAccessToken(const DateTime &now) const
{
    // A token of only whitespace counts as no token.
    if (accessToken.trimmed().isEmpty())
        return false;
    // With no expiry known, any non-blank token holds. With an expiry, it must be strictly later
    // than now, so an expiry equal to now fails.
    if (!accessTokenExpiresUtc)
        return true;
    // Instants compare across zones: a local expiry and a UTC "now" meet on the same time line.
    return accessTokenExpiresUtc->epochMicros() > now.epochMicros();
}
