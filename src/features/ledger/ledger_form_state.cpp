#include "features/ledger/ledger_form_state.h"

#include "core/api/unanswered_save.h"
#include "core/base/app_error.h"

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
    if (m_saving)
        co_return;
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
    const LedgerFormFields f = m_fields;
    const PosApi api = m_api;
    try {
        co_await api.saveLedger(m_ledger, m_session.companyId, *f.groupId, m_type, f.name.trimmed(), f.mobile.trimmed(),
                                f.address.trimmed(), f.gst.trimmed(), f.pan.trimmed(), f.pincode.trimmed(),
                                f.location.trimmed(), *opening.value, f.billByBill);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self)
            co_return;
        // A lost reply may still have stored the ledger: say so rather than invite a duplicate.
        m_error = isUnanswered(error) ? unansweredSaveText(tr("ledger"), tr("the ledger list")) : errorText(error);
        if (isUnanswered(error))
            m_unanswered = *m_error;
        m_saving = false;
        emit changed();
        co_return;
    }
    if (self)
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
    name = name.trimmed();
    if (name.size() < 2 || m_busy)
        co_return;
    m_busy = true;
    emit changed();
    QPointer<LedgerGroupsState> self(this);
    const PosApi api = m_api;
    const qint64 companyId = m_companyId;
    const QString type = m_type;
    std::optional<QString> failure;
    bool unanswered = false;
    try {
        co_await api.saveLedgerGroup(group ? std::optional<qint64>(group->id) : std::nullopt, companyId, type, name);
        QList<LedgerGroup> groups = co_await api.ledgerGroups(companyId, type);
        if (!self)
            co_return;
        m_groups = std::move(groups);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        unanswered = isUnanswered(error);
        failure = unanswered ? unansweredSaveText(tr("group"), tr("the group list")) : errorText(error);
    }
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
    m_busy = false;
    emit changed();
    if (failure)
        emit failed(*failure);
}
