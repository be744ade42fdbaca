/*
 * Checks a keychain-backed secret store against the real desktop keychain. One test runs a single
 * key through missing, written, overwritten and removed. Another shows that keys, and stores built
 * with different service names, do not see each other's entries. A third shows that removing a key
 * never written reports no error. Every store call is waited on with syncWait before the next
 * step, so each read sees the writes before it.
 */
#include "core/base/app_error.h"
#include "core/platform/keychain_secret_store.h"
#include "sync_wait.h"

#include <QtTest>

// Runs against the real desktop keychain; scripts/test.sh gives it its own session bus and a
// fresh, unlocked keyring.
class TestKeychainStore : public QObject
{
    Q_OBJECT

private slots:
    void lifecycle()
    {
        KeychainSecretStore store;
        const QString key = QStringLiteral("session_token");
        // A long token with a non-ASCII rupee sign and a blank checks that the value comes back
        // unchanged, not only short ASCII text.
        const QString token = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QString(400, u'x') + QStringLiteral(".₹ sig");

        // The key must start absent. The test removes it at its end so that a later run starts the
        // same way.
        QCOMPARE(syncWait(store.read(key)), std::nullopt);

        syncWait(store.write(key, token));
        QCOMPARE(syncWait(store.read(key)), std::optional<QString>(token));

        syncWait(store.write(key, QStringLiteral("second")));
        QCOMPARE(syncWait(store.read(key)), std::optional<QString>(QStringLiteral("second")));

        syncWait(store.remove(key));
        QCOMPARE(syncWait(store.read(key)), std::nullopt);
    }

    void keysAndServicesAreApart()
    {
        KeychainSecretStore ours;
        // A store given its own service name must not see entries written by the default store,
        // even under the same key.
        KeychainSecretStore other(QStringLiteral("BrookQValeOther"));
        syncWait(ours.write(QStringLiteral("a"), QStringLiteral("1")));
        syncWait(ours.write(QStringLiteral("b"), QStringLiteral("2")));
        QCOMPARE(syncWait(other.read(QStringLiteral("a"))), std::nullopt);

        syncWait(ours.remove(QStringLiteral("a")));
        QCOMPARE(syncWait(ours.read(QStringLiteral("a"))), std::nullopt);
        QCOMPARE(syncWait(ours.read(QStringLiteral("b"))), std::optional<QString>(QStringLiteral("2")));
        syncWait(ours.remove(QStringLiteral("b")));
    }

    void removingAMissingEntryIsNoError()
    {
        KeychainSecretStore store;
        // An empty error text means the remove finished without a failure.
        QCOMPARE(errorTextOf(store.remove(QStringLiteral("never_written"))), QString());
    }
};

QTEST_GUILESS_MAIN(TestKeychainStore)
#include "tst_keychain_store.moc"
