/*
 * Saves one ledger (LedgerFormState) and creates or renames the groups of one ledger type
 * (LedgerGroupsState) through PosApi coroutines. Each save does nothing while another runs, copies
 * everything it sends before the first await, and checks a QPointer after each await, because the
 * object may be gone when the reply arrives. A new ledger or group is sent through createOnce with
 * a look-up lambda, so that after a create with no reply the next try can first search the
 * server's list for it. A save with no reply gets its own message, which is kept as a flag; any
 * other failure shows errorText.
 */
#include "features/ledger/ledger_form_state.h"

#include "core/api/unanswered_save.h"
#include "core/base/app_error.h"
#include "core/state/form_save_state.h"

#include <QPointer>

LedgerFormState::LedgerFormState(PosApi api, Session session, QString type, std::optional<LedgerParty> ledger,
                                 QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_type(std::move(type)),
      m_ledger(std::move(ledger))
{}

NumberReading LedgerFormState::readOpening(const QString &text)
{
    // The opening balance may be below 0 (money the shop owes the party).
    return readNumberInput(text, NumberFields::signedMoney);
}

QCoro::Task<> LedgerFormState::save()
{
    // Does nothing while a save runs, and also after one succeeded, because m_saving is left true
    // on success.
    if (m_saving)
        co_return;
    // A group id of 0 counts as no group. It is checked before the opening balance, so this
    // message wins when both fields are wrong.
    if (!m_fields.groupId || *m_fields.groupId == 0) {
        m_error = tr("Select group first.");
        emit changed();
        co_return;
    }
    const NumberReading opening = readOpening(m_fields.openingBalance);
    if (!opening.ok()) {
        m_error = numberRefusalText(tr("Opening balance"), opening);
        emit changed();
        co_return;
    }
    m_saving = true;
    m_error.reset();
    emit changed();
    QPointer<LedgerFormState> self(this);
    // The fields and the api are copied so the request does not read the object, which may be
    // edited or destroyed while the request waits.
    const LedgerFormFields f = m_fields;
    const PosApi api = m_api;
    try {
        auto send = [api, ledger = m_ledger, companyId = m_session.companyId, type = m_type, f,
                     opening = *opening.value]() -> QCoro::Task<> {
            co_await api.saveLedger(ledger, companyId, *f.groupId, type, f.name.trimmed(), f.mobile.trimmed(),
                                    f.address.trimmed(), f.gst.trimmed(), f.pan.trimmed(), f.pincode.trimmed(),
                                    f.location.trimmed(), opening, f.billByBill);
        };
        // An existing ledger (m_ledger set) is sent directly, with no look-up.
        if (m_ledger) {
            co_await send();
        } else {
            // A new ledger whose create went unanswered is looked for by its name, mobile and
            // group in the ledger list, and never stored twice.
            auto look = [api, companyId = m_session.companyId, type = m_type, name = f.name.trimmed(),
                         mobile = f.mobile.trimmed(), groupId = *f.groupId]() -> QCoro::Task<StoredLook> {
                // Searches by name within the group and reads only the first 100 rows. The name is
                // compared with sameStoredText, and the mobile by its exact trimmed text.
                const LedgerListResponse listed = co_await api.ledgers(companyId, type, name, groupId, 1, 100);
                for (const LedgerParty &l : listed.items) {
                    if (sameStoredText(l.name, name) && l.mobile.trimmed() == mobile && l.groupId == groupId)
                        co_return StoredLook::Found;
                }
                co_return StoredLook::Absent;
            };
            // The third argument tells createOnce that an earlier create got no reply, so the
            // ledger may already be stored.
            co_await createOnce(std::move(send), std::move(look), !m_unanswered.isEmpty());
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self)
            co_return;
        // A lost reply may still have stored the ledger: say so rather than invite a duplicate.
        m_error = isUnanswered(error) ? unansweredSaveText(tr("ledger"), tr("the ledger list")) : errorText(error);
        // The unanswered text stays until a later save succeeds, and it turns on the look-up for
        // the next try.
        if (isUnanswered(error))
            m_unanswered = *m_error;
        m_saving = false;
        emit changed();
        co_return;
    }
    // On success m_saving stays true so the form cannot send the ledger again; saved() tells the
    // owner the form is done.
    if (!self)
        co_return;
    m_unanswered.clear();
    emit saved();
}

LedgerGroupsState::LedgerGroupsState(PosApi api, qint64 companyId, QString type, QList<LedgerGroup> groups,
                                     QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_companyId(companyId),
      m_type(std::move(type)),
      m_groups(std::move(groups))
{}

QCoro::Task<> LedgerGroupsState::save(std::optional<LedgerGroup> group, QString name)
{
    // A name such as "  A " trims to "A" and is ignored without any signal, as is a call made
    // while busy.
    name = name.trimmed();
    if (name.size() < 2 || m_busy)
        co_return;
    m_busy = true;
    emit changed();
    QPointer<LedgerGroupsState> self(this);
    const PosApi api = m_api;
    const qint64 companyId = m_companyId;
    const QString type = m_type;
    // These are read after the try block, so the fallback reload, the flag update and the signals
    // run on both the success and the failure path.
    std::optional<QString> failure;
    bool unanswered = false;
    bool stored = false;
    try {
        if (group) {
            co_await api.saveLedgerGroup(group->id, companyId, type, name);
        } else {
            auto create = [api, companyId, type, name]() -> QCoro::Task<> {
                co_await api.saveLedgerGroup(std::nullopt, companyId, type, name);
            };
            // A new group whose create went unanswered is looked for by its name among the groups.
            auto look = [api, companyId, type, name]() -> QCoro::Task<StoredLook> {
                const QList<LedgerGroup> groups = co_await api.ledgerGroups(companyId, type);
                for (const LedgerGroup &g : groups) {
                    if (sameStoredText(g.name, name))
                        co_return StoredLook::Found;
                }
                co_return StoredLook::Absent;
            };
            co_await createOnce(std::move(create), std::move(look), m_newGroupMayBeStored);
        }
        // Set before the reload, so that a failure in the reload alone still counts the group as
        // stored.
        stored = true;
        QList<LedgerGroup> groups = co_await api.ledgerGroups(companyId, type);
        if (!self)
            co_return;
        m_groups = std::move(groups);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        unanswered = isUnanswered(error);
        failure = unanswered ? unansweredSaveText(tr("group"), tr("the group list")) : errorText(error);
    }
    // The reload has its own try block. If it fails, that is ignored and the old groups stay.
    if (unanswered) {
        // The list is where the user checks whether the group went in, so it must be fresh.
        try {
            QList<LedgerGroup> groups = co_await api.ledgerGroups(companyId, type);
            if (self)
                m_groups = std::move(groups);
        } catch (...) {}
    }
    if (!self)
        co_return;
    // Only saves of new groups touch the flag. A create that was stored clears it, one with no
    // reply sets it, and any other failure leaves it as it was.
    if (!group && stored)
        m_newGroupMayBeStored = false;
    else if (!group && unanswered)
        m_newGroupMayBeStored = true;
    m_busy = false;
    emit changed();
    // failed is emitted only after busy is cleared and changed() is sent.
    if (failure)
        emit failed(*failure);
}
