/*
 * Keeps the branch settings' list, its selection and the bank lookups, and runs loads and saves
 * through PosApi, telling the views by changed() and message(). load() reads the branches and then
 * the lookups, and a reply overtaken by a newer load is dropped by its serial. save() turns away a
 * second save while one runs, replaces a branch with the same id or appends it, and sends a new
 * branch through createOnce with a look by name; a save left unanswered starts a fresh load.
 */
#include "features/pos/branch_settings_screen_state.h"

#include "core/api/unanswered_save.h"
#include "core/base/app_error.h"
#include "core/state/form_save_state.h"

#include <QPointer>
#include <memory>

BranchSettingsScreenState::BranchSettingsScreenState(PosApi api, Session session,
                                                     std::function<void(const BranchSettings &)> onBranchSettingsSaved,
                                                     QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_onSaved(std::move(onBranchSettingsSaved))
{}

// A linear search by id: an id of 0, or one no longer listed, gives none.
std::optional<BranchSettings> BranchSettingsScreenState::selected() const
{
    for (const BranchSettings &b : m_branches) {
        if (b.id == m_selectedId)
            return b;
    }
    return std::nullopt;
}

bool BranchSettingsScreenState::canEdit() const
{
    // The roles are compared exactly, so "admin" or a padded role may not edit.
    return m_session.role == u"Admin" || m_session.role == u"SuperAdmin";
}

BranchSettings BranchSettingsScreenState::newBranch() const
{
    BranchSettings b = BranchSettings::forNewBranch(m_session.companyId);
    // An id of 0 makes save() treat the record as a create, since it tests id < 1.
    b.id = 0;
    b.saleNumberShow = 0;
    b.orderNumberShow = 0;
    b.returnNumberShow = 0;
    b.purchaseNumberShow = 0;
    b.debitNoteNumberPre = QStringLiteral("DN-");
    b.debitNoteNumberShow = 1;
    // A stored value the printed voucher uses, not a colour of the screen: black ink.
    b.voucherColor = QColor(Qt::black).name();
    b.bankId.reset();
    b.bankName.clear();
    return b;
}

QCoro::Task<> BranchSettingsScreenState::load()
{
    QPointer<BranchSettingsScreenState> self(this);
    // Each load takes a new serial, and only the newest one applies its reply. Example: load A
    // takes 1 and load B takes 2; if A ends after B, 1 != 2 and A returns without touching
    // anything.
    const int serial = ++m_loadSerial;
    m_loading = true;
    m_loadError.reset();
    emit changed();
    QList<BranchSettings> branches;
    LookupBundle bundle;
    QString failure;
    try {
        // Copies are taken before the first co_await, so the requests do not read members across a
        // suspension.
        const PosApi api = m_api;
        const qint64 companyId = m_session.companyId;
        const qint64 branchId = m_session.branchId;
        const QString voucherType = QStringLiteral("sale");
        branches = co_await api.branches(companyId);
        bundle = co_await api.lookups(companyId, branchId, voucherType);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    // A destroyed state or a newer load drops this reply, and m_loading is left to the newer load.
    if (!self || serial != m_loadSerial)
        co_return;
    m_loading = false;
    if (!failure.isEmpty()) {
        // An error is not an empty company: the list keeps nothing and the page offers "Retry".
        m_loadError = failure;
        emit changed();
        co_return;
    }
    m_branches = branches;
    m_banks = bundle.banks;
    // A reload keeps the branch shown when it is still listed.
    if (m_branches.isEmpty())
        m_selectedId = 0;
    else if (!selected()) {
        m_selectedId = m_branches.first().id;
        for (const BranchSettings &b : m_branches) {
            if (b.id == m_session.branchId) {
                m_selectedId = b.id;
                break;
            }
        }
    }
    emit changed();
}

void BranchSettingsScreenState::select(qint64 branchId)
{
    m_selectedId = branchId;
    emit changed();
}

QCoro::Task<BranchSaveOutcome> BranchSettingsScreenState::save(BranchSettings branch)
{
    // Returns stored false with empty text and changes no state.
    if (m_busy)
        co_return BranchSaveOutcome{};
    QPointer<BranchSettingsScreenState> self(this);
    m_busy = true;
    emit changed();
    // Shared, so the create and look tasks and this coroutine all write and read the same slot.
    auto stored = std::make_shared<std::optional<BranchSettings>>();
    std::exception_ptr failure;
    // Worked out before branch is moved from.
    const bool creating = branch.id < 1;
    try {
        const PosApi api = m_api;
        if (!creating) {
            *stored = co_await api.saveBranch(std::move(branch));
        } else {
            // A new branch whose create went unanswered is looked for by its name among the
            // company's branches, and never stored twice.
            const QString name = branch.branchName;
            auto create = [api, branch = std::move(branch), stored]() -> QCoro::Task<> {
                *stored = co_await api.saveBranch(branch);
            };
            auto look = [api, companyId = m_session.companyId, name, stored]() -> QCoro::Task<StoredLook> {
                const QList<BranchSettings> branches = co_await api.branches(companyId);
                for (const BranchSettings &b : branches) {
                    if (b.id > 0 && sameStoredText(b.branchName, name)) {
                        *stored = b;
                        co_return StoredLook::Found;
                    }
                }
                co_return StoredLook::Absent;
            };
            // The flag is set after an unanswered create and handed to createOnce with the look.
            co_await createOnce(std::move(create), std::move(look), m_newBranchMayBeStored);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return BranchSaveOutcome{};
    // Set only by an unanswered create and cleared only by a create that stored; any other failure
    // leaves it as it was.
    if (creating && isUnanswered(failure))
        m_newBranchMayBeStored = true;
    else if (creating && *stored)
        m_newBranchMayBeStored = false;
    BranchSaveOutcome outcome;
    if (*stored) {
        const BranchSettings saved = **stored;
        bool replaced = false;
        for (BranchSettings &b : m_branches) {
            if (b.id == saved.id) {
                b = saved;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            m_branches.append(saved);
        // The list and m_busy are updated before the callback runs, so the callback sees the new
        // state.
        m_selectedId = saved.id;
        m_busy = false;
        emit changed();
        if (m_onSaved)
            m_onSaved(saved);
        emit message(QStringLiteral("Branch saved. Current print session refreshed."), false);
        outcome.stored = true;
        co_return outcome;
    }
    m_busy = false;
    emit changed();
    if (!isUnanswered(failure)) {
        emit message(QStringLiteral("Save failed: ") + errorText(failure), true);
        co_return outcome;
    }
    // The branch may be stored: never told as failed, and the list is read again, so that it
    // shows whether it is there.
    outcome.unanswered = unansweredSaveText(tr("branch"), tr("the branch list"));
    emit message(outcome.unanswered, true);
    // The new load is started and not awaited; the outcome returns at once.
    load();
    co_return outcome;
}
