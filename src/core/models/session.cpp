#include "core/models/session.h"

namespace {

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

} // namespace

SessionBranchAccess SessionBranchAccess::fromJson(const Json &json)
{
    JsonReader in(json);
    SessionBranchAccess b;
    b.branchId = in.whole("branchId");
    b.branchName = in.text("branchName");
    b.branchPhone = in.text("branchPhone");
    b.billHeading1 = in.text("billHeading1");
    b.billHeading2 = in.text("billHeading2");
    b.billHeading3 = in.text("billHeading3");
    b.billHeading4 = in.text("billHeading4");
    b.billHeading5 = in.text("billHeading5");
    b.pageHeading = in.text("pageHeading");
    b.saleOrderHeading = in.text("saleOrderHeading");
    b.pageFooter = in.text("pageFooter");
    b.pageFooter2 = in.text("pageFooter2");
    b.isCurrent = in.flag("isCurrent");
    return b;
}

Json SessionBranchAccess::toJson() const
{
    Json j = Json::object();
    j["branchId"] = branchId;
    j["branchName"] = jsonwrite::text(branchName);
    j["branchPhone"] = jsonwrite::text(branchPhone);
    j["billHeading1"] = jsonwrite::text(billHeading1);
    j["billHeading2"] = jsonwrite::text(billHeading2);
    j["billHeading3"] = jsonwrite::text(billHeading3);
    j["billHeading4"] = jsonwrite::text(billHeading4);
    j["billHeading5"] = jsonwrite::text(billHeading5);
    j["pageHeading"] = jsonwrite::text(pageHeading);
    j["saleOrderHeading"] = jsonwrite::text(saleOrderHeading);
    j["pageFooter"] = jsonwrite::text(pageFooter);
    j["pageFooter2"] = jsonwrite::text(pageFooter2);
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
    s.branchName = in.text("branchName");
    s.branchPhone = in.text("branchPhone");
    s.billHeading1 = in.text("billHeading1");
    s.billHeading2 = in.text("billHeading2");
    s.billHeading3 = in.text("billHeading3");
    s.billHeading4 = in.text("billHeading4");
    s.billHeading5 = in.text("billHeading5");
    s.pageHeading = in.text("pageHeading");
    s.saleOrderHeading = in.text("saleOrderHeading");
    s.pageFooter = in.text("pageFooter");
    s.pageFooter2 = in.text("pageFooter2");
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
    j["branchName"] = jsonwrite::text(branchName);
    j["branchPhone"] = jsonwrite::text(branchPhone);
    j["billHeading1"] = jsonwrite::text(billHeading1);
    j["billHeading2"] = jsonwrite::text(billHeading2);
    j["billHeading3"] = jsonwrite::text(billHeading3);
    j["billHeading4"] = jsonwrite::text(billHeading4);
    j["billHeading5"] = jsonwrite::text(billHeading5);
    j["pageHeading"] = jsonwrite::text(pageHeading);
    j["saleOrderHeading"] = jsonwrite::text(saleOrderHeading);
    j["pageFooter"] = jsonwrite::text(pageFooter);
    j["pageFooter2"] = jsonwrite::text(pageFooter2);
    j["role"] = jsonwrite::text(role);
    j["isDefaultPassword"] = isDefaultPassword;
    j["permissions"] = textArray(permissions);
    j["dashboardWidgets"] = textArray(dashboardWidgets);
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
    if (c.branches)
        s.branches = *c.branches;
    return s;
}

QStringList Session::billHeadingLines() const
{
    return trimmedNonEmpty({&billHeading1, &billHeading2, &billHeading3, &billHeading4, &billHeading5});
}

QStringList Session::pageFooterLines() const { return trimmedNonEmpty({&pageFooter, &pageFooter2}); }

bool Session::hasValidAccessToken() const { return hasValidAccessToken(DateTime::now()); }

bool Session::hasValidAccessToken(const DateTime &now) const
{
    if (accessToken.trimmed().isEmpty())
        return false;
    if (!accessTokenExpiresUtc)
        return true;
    // Instants compare across zones: a local expiry and a UTC "now" meet on the same time line.
    return accessTokenExpiresUtc->epochMicros() > now.epochMicros();
}
