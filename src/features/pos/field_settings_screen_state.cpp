/*
 * Holds one settings page's list of enabled field keys, with a loader and a saver chosen by two
 * factory functions: sale voucher fields go through SaleVoucherPrefs and the server, while
 * customer form fields go through CustomerFieldPrefs only. load() fills the set once and emits
 * changed. toggle() changes the set at once and queues the whole new set in a WriteQueue. The
 * static drain coroutine writes the queued sets one by one in order and reports non-empty refusals
 * through serverNotUpdated. drain holds its own shared queue and a copy of the saver, so queued
 * writes carry on after the object is gone.
 */
#include "features/pos/field_settings_screen_state.h"

#include "core/services/customer_field_prefs.h"
#include "core/services/sale_voucher_prefs.h"

namespace {

// Plain functions rather than coroutine lambdas: a lambda's captures live in the closure,
// which need not outlive a suspended call.
QCoro::Task<QString> saveVoucherFields(QStringList set, PosApi api, qint64 companyId)
{
    const SettingsSaveResult result = co_await SaleVoucherPrefs::save(set, api, companyId);
    // An empty text means the server took the set, as the Saver type expects.
    co_return result.serverUpdated() ? QString() : result.warningText();
}

QCoro::Task<QStringList> loadCustomerFields()
{
    // A synchronous read wrapped in a Task so that both pages share one Loader type.
    co_return CustomerFieldPrefs::load();
}

QCoro::Task<QString> saveCustomerFields(QStringList set)
{
    CustomerFieldPrefs::save(set);
    // Always empty: a set kept only on this computer is never refused.
    co_return QString();
}

} // namespace

FieldSettingsScreenState *FieldSettingsScreenState::saleVoucherFields(PosApi api, qint64 companyId)
{
    return new FieldSettingsScreenState([api, companyId] { return SaleVoucherPrefs::load(api, companyId); },
                                        [api, companyId](QStringList set) {
                                            return saveVoucherFields(std::move(set), api, companyId);
                                        });
}

FieldSettingsScreenState *FieldSettingsScreenState::customerFields()
{
    return new FieldSettingsScreenState([] { return loadCustomerFields(); },
                                        [](QStringList set) { return saveCustomerFields(std::move(set)); });
}

FieldSettingsScreenState::FieldSettingsScreenState(Loader loader, Saver saver, QObject *parent)
    : QObject(parent),
      m_loader(std::move(loader)),
      m_saver(std::move(saver))
{}

QCoro::Task<> FieldSettingsScreenState::load()
{
    QPointer<FieldSettingsScreenState> self(this);
    QStringList set;
    try {
        set = co_await m_loader();
    } catch (...) {
        // The stores fall back by themselves; anything left over shows the defaults.
    }
    // The object may have been destroyed during the await.
    if (!self)
        co_return;
    m_enabled = set;
    // Marked loaded even after a failed read, with whatever the set holds.
    m_loaded = true;
    emit changed();
}

void FieldSettingsScreenState::toggle(const QString &key, bool on)
{
    QStringList next = m_enabled;
    // Removing before appending keeps each key once. Turning on a key that is already on moves it
    // to the end: ["a","b"] with ("a", on) gives ["b","a"].
    next.removeAll(key);
    if (on)
        next.append(key);
    m_enabled = next;
    emit changed();
    m_writes->sets.append(next);
    // A running drain loops until the queue is empty, so it picks up this set too; a second writer
    // is never started.
    if (!m_writes->writing)
        drain(m_writes, m_saver, QPointer<FieldSettingsScreenState>(this));
}

QCoro::Task<> FieldSettingsScreenState::drain(std::shared_ptr<WriteQueue> queue, Saver saver,
                                              QPointer<FieldSettingsScreenState> self)
{
    // Concurrent requests may reach the server in any order; one at a time they cannot.
    queue->writing = true;
    while (!queue->sets.isEmpty()) {
        // Oldest first, so the last set written is always the newest.
        const QStringList set = queue->sets.takeFirst();
        QString serverError;
        try {
            serverError = co_await saver(set);
        } catch (...) {}
        // Checked on every pass because the object may go away between writes, while the queue and
        // saver are drain's own.
        if (self && !serverError.isEmpty())
            emit self->serverNotUpdated(serverError);
    }
    queue->writing = false;
}
