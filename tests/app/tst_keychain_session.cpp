/*
 * Checks that a saved session's access token is kept in the secret store, not in the preferences.
 * One app state saves the session; a second, built on the same preferences and store, loads the
 * same session back. Logout then removes the token from the store while the base URL stays in the
 * preferences.
 */
#include "app/app_state.h"
#include "core/platform/keychain_secret_store.h"
#include "core/platform/preference_store.h"
#include "app_test_support.h"
#include "sync_wait.h"

#include <QtTest>

// The session's token in the real desktop keychain; scripts/test.sh runs this inside its own
// session bus with a fresh, unlocked keyring.
class TestKeychainSession : public QObject
{
    Q_OBJECT

private slots:
    void tokenLivesInTheKeychain()
    {
        MemoryPreferenceStore prefs;
        Platform platform;
        platform.secrets = std::make_shared<KeychainSecretStore>();
        const Session s = apptest::session();
        {
            // The first state lives only inside this block, so the second state can only get the
            // session back from the two stores.
            BrookQValeAppState first(prefs, platform);
            first.setMinimumSplashMs(0);
            syncWait(first.loadSession());
            syncWait(first.saveSession(s, QStringLiteral("http://shop.example")));
        }
        QVERIFY(!prefs.getString(QStringLiteral("session"))->contains(s.accessToken));

        BrookQValeAppState second(prefs, platform);
        second.setMinimumSplashMs(0);
        syncWait(second.loadSession());
        QCOMPARE(second.session(), std::optional<Session>(s));

        syncWait(second.logout());
        QCOMPARE(syncWait(platform.secrets->read(BrookQValeAppState::tokenKey())), std::nullopt);
        QCOMPARE(prefs.getString(QStringLiteral("baseUrl")),
                 std::optional<QString>(QStringLiteral("http://shop.example")));
    }
};

QTEST_GUILESS_MAIN(TestKeychainSession)
#include "tst_keychain_session.moc"
