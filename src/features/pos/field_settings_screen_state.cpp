#include "features/pos/field_settings_screen_state.h"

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
    if (!self)
        co_return;
    m_enabled = set;
    m_loaded = true;
    emit changed();
}

void FieldSettingsScreenState::toggle(const QString &key, bool on)
{
    QStringList next = m_enabled;
    next.removeAll(key);
    if (on)
        next.append(key);
    m_enabled = next;
    emit changed();
    m_writes->sets.append(next);
    if (!m_writes->writing)
        drain(m_writes, m_saver, QPointer<FieldSettingsScreenState>(this));
}

QCoro::Task<> FieldSettingsScreenState::drain(std::shared_ptr<WriteQueue> queue, Saver saver,
                                              QPointer<FieldSettingsScreenState> self)
{
    // Concurrent requests may reach the server in any order; one at a time they cannot.
    queue->writing = true;
    while (!queue->sets.isEmpty()) {
        const QStringList set = queue->sets.takeFirst();
        QString serverError;
        try {
            serverError = co_await saver(set);
        } catch (...) {}
        if (self && !serverError.isEmpty())
            emit self->serverNotUpdated(serverError);
    }
    queue->writing = false;
}
