/*
 * A test secret store in memory. Flags make calls raise an AppError, and writes can be held back
 * by single-shot timers.
 */
#include "core/platform/secret_store.h"

#include "core/base/app_error.h"

#include <QCoroTimer>
#include <QTimer>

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
    if (writeDelayMs > 0) {
        const auto timer = std::make_shared<QTimer>();
        timer->setSingleShot(true);
        // Each timer is kept in m_waiting so answerWaitingWrites can fire it early; it is erased
        // once its wait ends.
        m_waiting.push_back(timer);
        timer->start(writeDelayMs);
        co_await qCoro(timer.get()).waitForTimeout();
        std::erase(m_waiting, timer);
    }
    // The failure is checked after the delay, so a delayed write fails only when it answers.
    if (failWrites)
        throw AppError(QStringLiteral("Secret store unavailable"));
    values.insert(key, value);
    co_return;
}

void MemorySecretStore::answerWaitingWrites()
{
    for (const auto &timer : m_waiting)
        timer->start(0);
}

QCoro::Task<> MemorySecretStore::remove(const QString &key)
{
    if (failRemoves)
        throw AppError(QStringLiteral("Secret store unavailable"));
    values.remove(key);
    co_return;
}
