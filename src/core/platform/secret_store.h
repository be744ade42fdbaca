#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

// The protected per-user store for the access token (the desktop keychain). Every call is an
// asynchronous step; a failure raises an AppError.
class SecretStore
{
public:
    virtual ~SecretStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(const QString &key) = 0;
    virtual QCoro::Task<> write(const QString &key, const QString &value) = 0;
    virtual QCoro::Task<> remove(const QString &key) = 0;
};

// Kept in memory; for tests. failNext* make the next call raise, to test the callers' error paths.
class MemorySecretStore : public SecretStore
{
public:
    QCoro::Task<std::optional<QString>> read(const QString &key) override;
    QCoro::Task<> write(const QString &key, const QString &value) override;
    QCoro::Task<> remove(const QString &key) override;

    QHash<QString, QString> values;
    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;
    // A write that takes this long before it answers (a keyring prompt nobody answers).
    int writeDelayMs = 0;
    // Answers the writes still waiting out writeDelayMs now (a test ends its open prompts, so
    // that no write outlives it).
    void answerWaitingWrites();
    int waitingWrites() const { return int(m_waiting.size()); }

private:
    std::vector<std::shared_ptr<QTimer>> m_waiting;
};
