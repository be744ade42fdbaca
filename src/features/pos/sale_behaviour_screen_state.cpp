/*
 * The sale behaviour page's state loads the extra POS settings, edits them in memory through the
 * setters, and stores them on save(). Each edit emits changed() so the screen can redraw. A
 * customer search runs from the second typed character. Each search takes a serial number, and
 * only the reply of the newest search is applied. Choosing a customer or switching the default off
 * bumps that serial, so replies still in flight are dropped.
 */
#include "features/pos/sale_behaviour_screen_state.h"

#include "core/base/app_error.h"

SaleBehaviourScreenState::SaleBehaviourScreenState(PosApi api, qint64 companyId, Session session, QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_companyId(companyId),
      m_session(std::move(session))
{}

QCoro::Task<> SaleBehaviourScreenState::load()
{
    // self is checked after the await: if the object was deleted meanwhile, nothing on it is
    // touched.
    QPointer<SaleBehaviourScreenState> self(this);
    PosExtraSettings loaded;
    try {
        const PosApi api = m_api;
        const qint64 companyId = m_companyId;
        // The call works on local copies of the API and company id taken before suspending.
        loaded = co_await SaleVoucherPrefs::loadExtra(api, companyId);
    } catch (...) {
        // The store falls back by itself; anything left over starts from the defaults.
    }
    if (!self)
        co_return;
    m_settings = loaded;
    // The switch is on exactly when the loaded settings carry a default customer id.
    m_useDefaultCustomer = loaded.defaultCustomerId.has_value();
    // The page counts as loaded even after a failure, showing the default settings.
    m_loaded = true;
    emit changed();
}

void SaleBehaviourScreenState::dropPendingSearches()
{
    ++m_searchSerial;
    // The ring goes off here because a dropped reply never reaches the line that would clear it.
    m_searching = false;
}

void SaleBehaviourScreenState::setUseDefaultCustomer(bool on)
{
    m_useDefaultCustomer = on;
    if (!on) {
        m_settings = m_settings.copyWith({.clearDefaultCustomer = true});
        m_results.clear();
        m_searchText.clear();
        dropPendingSearches();
        emit searchTextCleared();
    }
    emit changed();
}

void SaleBehaviourScreenState::setSearchText(const QString &text)
{
    m_searchText = text;
    // Text shorter than two characters is stored, but the last results and any pending search stay
    // as they are.
    if (text.size() >= 2)
        searchCustomers(text);
}

QCoro::Task<> SaleBehaviourScreenState::searchCustomers(QString text)
{
    QPointer<SaleBehaviourScreenState> self(this);
    // For example, typing "ab" then "abc" starts serials 1 and 2. A late reply to 1 is dropped,
    // and the ring stays on until 2 answers.
    const int serial = ++m_searchSerial;
    m_searching = true;
    emit changed();
    std::optional<QList<LookupItem>> reply;
    try {
        const PosApi api = m_api;
        const qint64 companyId = m_session.companyId;
        reply = co_await api.searchCustomers(companyId, text);
    } catch (...) {
        // Nothing is shown; the previous results stay.
    }
    // A newer search (or a choice) has started since: this reply is stale.
    if (!self || serial != m_searchSerial)
        co_return;
    // A failed search leaves reply empty, so the previous results are kept. The ring still goes
    // off.
    if (reply)
        m_results = *reply;
    m_searching = false;
    emit changed();
}

void SaleBehaviourScreenState::chooseCustomer(const LookupItem &customer)
{
    m_settings = m_settings.copyWith({.defaultCustomerId = customer.id, .defaultCustomerName = customer.name});
    m_results.clear();
    m_searchText.clear();
    dropPendingSearches();
    emit searchTextCleared();
    emit changed();
}

void SaleBehaviourScreenState::clearDefaultCustomer()
{
    m_settings = m_settings.copyWith({.clearDefaultCustomer = true});
    m_results.clear();
    emit changed();
}

void SaleBehaviourScreenState::setAutoFillCash(bool on)
{
    m_settings = m_settings.copyWith({.autoFillCash = on});
    emit changed();
}

void SaleBehaviourScreenState::setCashCustomerDetails(bool on)
{
    m_settings = m_settings.copyWith({.cashCustomerDetails = on});
    emit changed();
}

QCoro::Task<> SaleBehaviourScreenState::save()
{
    // A second press while a save is running is ignored.
    if (m_saving)
        co_return;
    QPointer<SaleBehaviourScreenState> self(this);
    m_saving = true;
    emit changed();
    SettingsSaveResult result;
    try {
        const PosExtraSettings settings = m_settings;
        const PosApi api = m_api;
        const qint64 companyId = m_companyId;
        result = co_await SaleVoucherPrefs::saveExtra(settings, api, companyId);
    } catch (const AppError &e) {
        // Only AppError is turned into a message. The settings still count as not stored on the
        // server.
        result.serverError = e.text();
    }
    if (!self)
        co_return;
    m_saving = false;
    emit changed();
    if (result.serverUpdated())
        emit saved(QStringLiteral("Sale behaviour settings saved"), false);
    else
        emit saved(result.warningText(), true);
}
