#include "core/platform/secret_store.h"

#include "core/base/app_error.h"

#include <QCoroTimer>
#include <chrono>

QCoro::Task<std::optional<QString>> MemorySecretStore::read(const QString &key)
{
    if (failReads)
        throw AppError(QStringLiteral("Secret store unavailable"));
    if (!values.contains(key))
        co_return std::nullopt;
    co_return values.value(key);
}

QCoro::Task<> MemorySecretStore::write(const QString &key, const QString &value)
{
    if (writeDelayMs > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(writeDelayMs));
    if (failWrites)
        throw AppError(QStringLiteral("Secret store unavailable"));
    values.insert(key, value);
    co_return;
}

QCoro::Task<> MemorySecretStore::remove(const QString &key)
{
    if (failRemoves)
        throw AppError(QStringLiteral("Secret store unavailable"));
    values.remove(key);
    co_return;
}
