/*
 * Wraps the sign-in, password-reset and dashboard endpoints, each of which posts or fetches a
 * small JSON body and awaits the reply. login is the only method here that calls setAccessToken,
 * so the stored token always comes from a login reply. The pending count and request list do not
 * use a QueryList. They build their address as text through resetQuery and pass it to
 * writtenAddress before the GET.
 */
#include "core/api/pos_api.h"

QCoro::Task<Session> PosApi::login(const QString &email, const QString &password) const
{
    Json body = Json::object();
    body["email"] = jsonwrite::text(email);
    body["password"] = jsonwrite::text(password);
    // The token is stored only after the reply has been read into a Session, and that same Session
    // is what the caller gets back.
    const auto reply = co_await postJson(QStringLiteral("login"), body);
    Session session = Session::fromJson(jsonread::expectObject(reply));
    setAccessToken(session.accessToken);
    co_return session;
}

QCoro::Task<> PosApi::requestPasswordReset(const QString &email, const QString &phone) const
{
    Json body = Json::object();
    body["email"] = jsonwrite::text(email);
    body["phone"] = jsonwrite::text(phone);
    // The reply body is ignored, and only completion of the await matters to the caller.
    co_await postJson(QStringLiteral("request-password-reset"), body);
}

QCoro::Task<> PosApi::changeDefaultPassword(const QString &userId, const QString &currentPassword,
                                            const QString &newPassword) const
{
    Json body = Json::object();
    body["userId"] = jsonwrite::text(userId);
    body["currentPassword"] = jsonwrite::text(currentPassword);
    body["newPassword"] = jsonwrite::text(newPassword);
    co_await postJson(QStringLiteral("change-default-password"), body);
}

namespace {

QString resetQuery(const QString &path, qint64 companyId, const QString &callerEmail)
{
    // Only callerEmail goes through PosApi::uriComponent, so characters such as & or = in it
    // cannot split the query; path and companyId are inserted as they are. For example, path
    // "pending-reset-count" with company 7 gives "pending-reset-count?companyId=7&callerEmail="
    // followed by the encoded email.
    return QStringLiteral("%1?companyId=%2&callerEmail=%3")
        .arg(path, QString::number(companyId), PosApi::uriComponent(callerEmail));
}

} // namespace

QCoro::Task<qint64> PosApi::pendingResetCount(qint64 companyId, const QString &callerEmail) const
{
    const QUrl url = writtenAddress(resetQuery(QStringLiteral("pending-reset-count"), companyId, callerEmail));
    const auto reply = co_await getJson(url);
    JsonReader in(jsonread::expectObject(reply));
    co_return in.strictWhole("count", true);
}

QCoro::Task<QList<Json>> PosApi::passwordResetRequests(qint64 companyId, const QString &callerEmail) const
{
    const QUrl url = writtenAddress(resetQuery(QStringLiteral("password-reset-requests"), companyId, callerEmail));
    const auto reply = co_await getJson(url);
    // The reply must be an array, and each element must be an object. The list keeps the server's
    // order and is returned as raw Json for the caller to read.
    const Json &list = jsonread::expectArray(reply);
    QList<Json> out;
    out.reserve(qsizetype(list.size()));
    for (const Json &element : list)
        out.append(jsonread::expectObject(element));
    co_return out;
}

QCoro::Task<Json> PosApi::approvePasswordReset(qint64 requestId, const QString &callerEmail,
                                               const QString &callerPassword) const
{
    Json body = Json::object();
    // requestId goes out as a JSON number while the caller's credentials go as text, and the reply
    // object is returned unparsed.
    body["requestId"] = requestId;
    body["callerEmail"] = jsonwrite::text(callerEmail);
    body["callerPassword"] = jsonwrite::text(callerPassword);
    const auto reply = co_await postJson(QStringLiteral("approve-password-reset"), body);
    co_return jsonread::expectObject(reply);
}

QCoro::Task<DashboardData> PosApi::dashboard(const Session &session) const
{
    // Copied before the first suspension: the caller's session may be replaced while we wait.
    const QueryList query{{QStringLiteral("companyId"), QString::number(session.companyId)},
                          {QStringLiteral("branchId"), QString::number(session.branchId)},
                          {QStringLiteral("role"), session.role}};
    const auto reply = co_await getJson(QStringLiteral("dashboard"), query);
    co_return DashboardData::fromJson(jsonread::expectObject(reply));
}
