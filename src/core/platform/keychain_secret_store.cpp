#include "core/platform/keychain_secret_store.h"

#include "core/base/app_error.h"

#include <QCoroSignal>
#include <QMetaObject>
#include <memory>
#include <qt6keychain/keychain.h>

namespace {

// The awaiting step resumes inside the job's own event delivery, so the job is deleted later, not there.
struct DeleteLater
{
    void operator()(QObject *o) const { o->deleteLater(); }
};
template<class J>
using JobPtr = std::unique_ptr<J, DeleteLater>;

// Runs a keychain job to its end. The job starts from the event loop, after the wait is in place,
// because a backend may finish it inside start() and the signal would be missed.
QCoro::Task<> finish(QKeychain::Job *job)
{
    job->setAutoDelete(false);
    QMetaObject::invokeMethod(job, &QKeychain::Job::start, Qt::QueuedConnection);
    co_await qCoro(job, &QKeychain::Job::finished);
}

[[noreturn]] void fail(const QKeychain::Job &job)
{
    throw AppError(job.errorString());
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service)
    : m_service(std::move(service))
{}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(const QString &key)
{
    JobPtr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(m_service));
    job->setKey(key);
    co_await finish(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail(*job);
    co_return job->textData();
}

QCoro::Task<> KeychainSecretStore::write(const QString &key, const QString &value)
{
    JobPtr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(m_service));
    job->setKey(key);
    job->setTextData(value);
    co_await finish(job.get());
    if (job->error() != QKeychain::NoError)
        fail(*job);
}

QCoro::Task<> KeychainSecretStore::remove(const QString &key)
{
    JobPtr<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(m_service));
    job->setKey(key);
    co_await finish(job.get());
    // Removing what is not there leaves the store as asked.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail(*job);
}
