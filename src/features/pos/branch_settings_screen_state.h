#pragma once

#include "core/api/pos_api.h"
#include "core/models/lookup_models.h"
#include "core/models/session.h"
#include "core/models/settings_models.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// How a branch save ended, for the editor that sent it.
struct BranchSaveOutcome
{
    bool stored = false;
    // The save went out and no reply came back: the branch may be stored. The text shown then,
    // which says where to look; empty for any other end.
    QString unanswered;
};

// The branch settings' data and requests, apart from its pixels.
class BranchSettingsScreenState : public QObject
{
    Q_OBJECT
public:
    BranchSettingsScreenState(PosApi api, Session session,
                              std::function<void(const BranchSettings &)> onBranchSettingsSaved,
                              QObject *parent = nullptr);

    bool isLoading() const { return m_loading; }
    // The text of a failed load (shown with "Retry"); none after a good one.
    const std::optional<QString> &loadError() const { return m_loadError; }
    const QList<BranchSettings> &branches() const { return m_branches; }
    const QList<LookupItem> &banks() const { return m_banks; }
    // The branch whose details are shown; none while the list is empty.
    std::optional<BranchSettings> selected() const;
    qint64 selectedId() const { return m_selectedId; }
    bool isBusy() const { return m_busy; }

    // Only "Admin" and "SuperAdmin", exactly as written, may add or change branches.
    bool canEdit() const;
    // A branch not stored yet: the company's, debit notes numbered from "DN-" 1, black vouchers.
    BranchSettings newBranch() const;

    // The company's branches, then its bank accounts; selects the session's branch, else the first.
    QCoro::Task<> load();
    void select(qint64 branchId);
    // Stores the edited record; on success it replaces (or joins) the list, is selected and goes
    // to the root state. Messages come through message(). A save with no answer reads the list
    // again, as it may hold the branch now; a new branch is stored once (createOnce), found by
    // its name when its create went unanswered.
    QCoro::Task<BranchSaveOutcome> save(BranchSettings branch);

signals:
    void changed();
    void message(const QString &text, bool error);

private:
    PosApi m_api;
    Session m_session;
    std::function<void(const BranchSettings &)> m_onSaved;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    QList<BranchSettings> m_branches;
    QList<LookupItem> m_banks;
    qint64 m_selectedId = 0;
    bool m_busy = false;
    int m_loadSerial = 0;
    // A new branch's save went unanswered: the next one looks for it before it is sent.
    bool m_newBranchMayBeStored = false;
};
