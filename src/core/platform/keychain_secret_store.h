#pragma once

#include "core/platform/secret_store.h"

// The desktop keychain (Secret Service on Linux, Credential Manager on Windows) through QtKeychain.
// A missing entry reads as none; every other keychain failure raises an AppError with its text.
class KeychainSecretStore : public SecretStore
{
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("BrookQVale"));

    QCoro::Task<std::optional<QString>> read(const QString &key) override;
    QCoro::Task<> write(const QString &key, const QString &value) override;
    QCoro::Task<> remove(const QString &key) override;

private:
    QString m_service;
};
