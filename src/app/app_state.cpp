#include "app/app_state.h"

#include "core/platform/app_config.h"
#include "core/base/app_error.h"
#include "core/api/pos_api.h"
#include "core/models/json_parse.h"
#include "core/platform/preference_store.h"
#include "core/services/role_permissions.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>

namespace {

const QString kSplash = QStringLiteral("/splash");
const QString kLogin = QStringLiteral("/login");
const QString kHome = QStringLiteral("/home");
const QString kChangePassword = QStringLiteral("/change-password");

SessionBranchAccess branchFromSettings(const BranchSettings &s, bool isCurrent)
{
    SessionBranchAccess b;
    b.branchId = s.id;
    b.branchName = s.branchName;
    b.branchPhone = s.mobileNo;
    b.billHeading1 = s.billHeading1;
    b.billHeading2 = s.billHeading2;
    b.billHeading3 = s.billHeading3;
    b.billHeading4 = s.billHeading4;
    b.billHeading5 = s.billHeading5;
    b.pageHeading = s.pageHeading;
    b.saleOrderHeading = s.saleOrderHeading;
    b.pageFooter = s.pageFooter;
    b.pageFooter2 = s.pageFooter2;
    b.isCurrent = isCurrent;
    return b;
}

// One secret-store write that a waiter may stop waiting for; whatever finishes first, the write
// or the time-out, fires the timer.
struct StoreRace
{
    StoreRace()
        : timer(new QTimer)
    {
        timer->setSingleShot(true);
    }
    ~StoreRace() { timer->deleteLater(); }
    QTimer *timer;
    bool done = false;
    std::exception_ptr error;
};

QCoro::Task<> runWrite(std::shared_ptr<SecretStore> store, QString key, QString value, std::shared_ptr<StoreRace> race)
{
    try {
        co_await store->write(key, value);
    } catch (...) {
        race->error = std::current_exception();
    }
    race->done = true;
    race->timer->start(0);
}

// Writes the value, waiting at most timeoutMs: false when the store has not answered by then (the
// write goes on by itself), the store's error when it fails.
QCoro::Task<bool> writeWithin(std::shared_ptr<SecretStore> store, QString key, QString value, int timeoutMs)
{
    auto race = std::make_shared<StoreRace>();
    race->timer->start(timeoutMs);
    runWrite(std::move(store), std::move(key), std::move(value), race);
    if (!race->done)
        co_await qCoro(race->timer).waitForTimeout();
    if (race->error)
        std::rethrow_exception(race->error);
    co_return bool(race->done);
}

} // namespace

BrookQValeAppState::BrookQValeAppState(PreferenceStore &prefs, Platform platform, QObject *parent)
    : QObject(parent),
      m_prefs(prefs),
      m_platform(std::move(platform)),
      m_baseUrl(AppConfig::defaultServerAddress())
{}

// ---------------------------------------------------------------------------------------------
// Redirect guard

std::optional<QString> BrookQValeAppState::redirect(const RouteLocation &location) const
{
    return guard(location, m_loading, m_session);
}

std::optional<QString> BrookQValeAppState::guard(const RouteLocation &location, bool loading,
                                                 const std::optional<Session> &session)
{
    if (loading)
        return kSplash;
    if (!session || !session->hasValidAccessToken())
        return kLogin;
    if (session->isDefaultPassword && location.path != kChangePassword)
        return kChangePassword;
    const RolePermissions rights = RolePermissions::fromSession(*session);
    if (!rights.hasAnyAdminFlag() && isAdminOnlyRoute(location))
        return kHome;
    // Approving a reset hands out a password: only users with that right see the requests.
    if (location.path == u"/reset-requests" && !rights.resetRequests)
        return kHome;
    if (location.path == kLogin || location.path == kSplash)
        return kHome;
    return std::nullopt;
}

bool BrookQValeAppState::isAdminOnlyRoute(const RouteLocation &location)
{
    static const QStringList adminPaths{
        QStringLiteral("/purchase-report"),  QStringLiteral("/bank-statement"),     QStringLiteral("/expense-income"),
        QStringLiteral("/daily-closing"),    QStringLiteral("/accounting-reports"), QStringLiteral("/reset-requests"),
        QStringLiteral("/profit-loss/bill"), QStringLiteral("/profit-loss/item"),
    };
    const QString &path = location.path;
    if (adminPaths.contains(path))
        return true;
    if (path == u"/pos") {
        const QString type = location.query(QStringLiteral("voucherType"), QStringLiteral("sale")).toLower();
        return type == u"purchase" || type == u"purchasereturn";
    }
    if (path == u"/finance/entry") {
        const QString mode = location.query(QStringLiteral("mode"), QStringLiteral("receipt")).toLower();
        return mode == u"payment" || mode == u"adjust";
    }
    if (path == u"/ledgers") {
        const QString type = location.query(QStringLiteral("type"), QStringLiteral("Customer")).toLower();
        return type == u"creditor" || type == u"reference";
    }
    if (path == u"/dues")
        return location.query(QStringLiteral("type"), QStringLiteral("Customer")).toLower() == u"creditor";
    return false;
}

// ---------------------------------------------------------------------------------------------
// The stored copy

QCoro::Task<> BrookQValeAppState::writeStoredSession(const Session &session)
{
    Json json = session.toJson();
    // The token first: a preference that names a session whose token is missing would read as
    // signed out, while a token without its preference is simply overwritten next time.
    co_await m_platform.secrets->write(tokenKey(), session.accessToken);
    json["accessToken"] = "";
    m_prefs.setString(sessionKey(), QString::fromStdString(json.dump()));
    m_prefs.sync();
}

QCoro::Task<> BrookQValeAppState::removeStoredSession()
{
    m_prefs.remove(sessionKey());
    m_prefs.sync();
    co_await m_platform.secrets->remove(tokenKey());
}

QCoro::Task<BrookQValeAppState::StoredSession> BrookQValeAppState::readStoredSession(const QString &text)
{
    Json json;
    try {
        json = parseJsonText(text.toStdString());
    } catch (const Json::exception &e) {
        throw FormatError(QString::fromUtf8(e.what()));
    }
    jsonread::expectObject(json);
    StoredSession out;
    const auto clear = json.find("accessToken");
    out.tokenInClearText = clear != json.end() && clear->is_string() && !clear->get<std::string>().empty();
    const std::optional<QString> token = co_await m_platform.secrets->read(tokenKey());
    if (token)
        json["accessToken"] = token->toStdString();
    out.session = Session::fromJson(json);
    co_return out;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

QCoro::Task<> BrookQValeAppState::loadSession()
{
    QPointer<BrookQValeAppState> self(this);
    QElapsedTimer started;
    started.start();

    std::optional<QString> stored;
    try {
        stored = m_prefs.getString(sessionKey());
    } catch (...) {
        stored.reset();
    }

    const qint64 rest = m_minimumSplashMs - started.elapsed();
    if (rest > 0) {
        // A coarse timer may fire up to 5 % early, and the splash promises its full time.
        QTimer wait;
        wait.setTimerType(Qt::PreciseTimer);
        wait.setSingleShot(true);
        wait.start(int(rest));
        co_await wait;
    }
    if (!self)
        co_return;

    std::optional<Session> restored;
    if (stored) {
        bool drop = false;
        try {
            const StoredSession read = co_await readStoredSession(*stored);
            if (!self)
                co_return;
            if (read.session.hasValidAccessToken()) {
                restored = read.session;
                // An older version kept the token inside the preference: move it to the secret
                // store. The clear text leaves the preferences whether or not the move works;
                // without the store the session lasts for this run only.
                if (read.tokenInClearText) {
                    bool moved = false;
                    try {
                        moved = co_await writeWithin(m_platform.secrets, tokenKey(), read.session.accessToken,
                                                     m_secretStoreTimeoutMs);
                    } catch (...) {}
                    if (!self)
                        co_return;
                    if (moved) {
                        Json json = read.session.toJson();
                        json["accessToken"] = "";
                        m_prefs.setString(sessionKey(), QString::fromStdString(json.dump()));
                    } else {
                        m_prefs.remove(sessionKey());
                        m_sessionInMemoryOnly = true;
                    }
                    m_prefs.sync();
                }
            } else {
                drop = true;
            }
        } catch (...) {
            // Unreadable text or a failing store read: start signed out rather than hang on the splash.
            drop = true;
        }
        if (!self)
            co_return;
        if (drop) {
            try {
                co_await removeStoredSession();
            } catch (...) {}
        }
    }
    if (!self)
        co_return;

    const std::optional<QString> storedBaseUrl = m_prefs.getString(baseUrlKey());
    if (storedBaseUrl)
        m_baseUrl = *storedBaseUrl;
    m_session = restored;
    PosApi::setAccessToken(restored ? restored->accessToken : QString());
    m_loading = false;
    emit stateChanged();
    refreshRouter();
}

QCoro::Task<> BrookQValeAppState::saveSession(Session session, QString address)
{
    QPointer<BrookQValeAppState> self(this);
    // The server has accepted the user: a desktop without a usable keyring (none at all, a locked
    // one, a cancelled prompt) must not turn that into a failed sign-in. The session then lives for
    // this run only, and nothing of it is stored where it could be read without the token.
    bool kept = false;
    QString why;
    try {
        kept = co_await writeWithin(m_platform.secrets, tokenKey(), session.accessToken, m_secretStoreTimeoutMs);
        if (!kept)
            why = QStringLiteral("no answer");
    } catch (...) {
        why = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    if (kept) {
        Json json = session.toJson();
        json["accessToken"] = "";
        m_prefs.setString(sessionKey(), QString::fromStdString(json.dump()));
    } else {
        qWarning("The secret store could not keep the session (%s); it lasts for this run only.", qUtf8Printable(why));
        // A session saved by an earlier run would come back at the next start in place of this one.
        m_prefs.remove(sessionKey());
    }
    m_prefs.setString(baseUrlKey(), address);
    m_prefs.sync();
    m_sessionInMemoryOnly = !kept;
    PosApi::setAccessToken(session.accessToken);
    m_session = std::move(session);
    m_baseUrl = address;
    emit stateChanged();
    refreshRouter();
}

QCoro::Task<> BrookQValeAppState::logout()
{
    QPointer<BrookQValeAppState> self(this);
    std::exception_ptr failure;
    try {
        if (m_sessionInMemoryOnly) {
            // Nothing of this session is in the secret store, which may not answer at all.
            m_prefs.remove(sessionKey());
            m_prefs.sync();
        } else {
            co_await removeStoredSession();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        m_sessionInMemoryOnly = false;
    // Signing out must never leave the user signed in, whatever the store did.
    PosApi::setAccessToken(QString());
    if (self) {
        replaceSession(std::nullopt);
        refreshRouter();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> BrookQValeAppState::updateSessionDefaultPwd()
{
    if (!m_session)
        co_return;
    QPointer<BrookQValeAppState> self(this);
    SessionChanges changes;
    changes.isDefaultPassword = false;
    const Session next = m_session->copyWith(changes);
    co_await persist(next);
    if (self)
        replaceSession(next);
}

QCoro::Task<> BrookQValeAppState::switchBranch(SessionBranchAccess branch)
{
    if (!m_session || branch.branchId <= 0 || branch.branchId == m_session->branchId)
        co_return;
    QPointer<BrookQValeAppState> self(this);
    QList<SessionBranchAccess> branches = m_session->branches;
    for (SessionBranchAccess &b : branches)
        b.isCurrent = b.branchId == branch.branchId;
    SessionChanges changes;
    changes.branchId = branch.branchId;
    changes.branchName = branch.branchName;
    changes.branchPhone = branch.branchPhone;
    changes.billHeading1 = branch.billHeading1;
    changes.billHeading2 = branch.billHeading2;
    changes.billHeading3 = branch.billHeading3;
    changes.billHeading4 = branch.billHeading4;
    changes.billHeading5 = branch.billHeading5;
    changes.pageHeading = branch.pageHeading;
    changes.saleOrderHeading = branch.saleOrderHeading;
    changes.pageFooter = branch.pageFooter;
    changes.pageFooter2 = branch.pageFooter2;
    changes.branches = branches;
    const Session next = m_session->copyWith(changes);
    co_await persist(next);
    if (!self)
        co_return;
    replaceSession(next);
    refreshRouter();
}

QCoro::Task<> BrookQValeAppState::applyBranchSettings(BranchSettings settings)
{
    if (!m_session || settings.companyId != m_session->companyId)
        co_return;
    QPointer<BrookQValeAppState> self(this);
    QList<SessionBranchAccess> branches = m_session->branches;
    bool found = false;
    for (SessionBranchAccess &b : branches) {
        if (b.branchId == settings.id) {
            b = branchFromSettings(settings, b.isCurrent);
            found = true;
        }
    }
    if (!found)
        branches.append(branchFromSettings(settings, settings.id == m_session->branchId));

    SessionChanges changes;
    changes.branches = branches;
    // Only the current branch's texts are the session's own; branchId never changes here.
    if (settings.id == m_session->branchId) {
        changes.branchName = settings.branchName;
        changes.branchPhone = settings.mobileNo;
        changes.billHeading1 = settings.billHeading1;
        changes.billHeading2 = settings.billHeading2;
        changes.billHeading3 = settings.billHeading3;
        changes.billHeading4 = settings.billHeading4;
        changes.billHeading5 = settings.billHeading5;
        changes.pageHeading = settings.pageHeading;
        changes.saleOrderHeading = settings.saleOrderHeading;
        changes.pageFooter = settings.pageFooter;
        changes.pageFooter2 = settings.pageFooter2;
    }
    const Session next = m_session->copyWith(changes);
    co_await persist(next);
    if (!self)
        co_return;
    replaceSession(next);
    refreshRouter();
}

QCoro::Task<> BrookQValeAppState::persist(const Session &session)
{
    if (!m_sessionInMemoryOnly)
        co_await writeStoredSession(session);
}

void BrookQValeAppState::replaceSession(std::optional<Session> session)
{
    m_session = std::move(session);
    emit stateChanged();
}

void BrookQValeAppState::refreshRouter()
{
    if (m_refreshRouter)
        m_refreshRouter();
}
