#pragma once

#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "core/models/settings_models.h"
#include "core/platform/platform.h"
#include "core/models/home_menu_item.h"

#include <QList>
#include <QWidget>
#include <functional>

// Receives each branch master record the branch settings screen stored (the root state merges
// it into the session).
using BranchSettingsSaved = std::function<void(const BranchSettings &)>;

// The one entry to the point-of-sale settings: seven sections of tiles, six of which open a
// settings page (branches, printer setup twice, customer form fields, sale voucher fields, sale
// behaviour); the others announce that they are coming. It loads and stores nothing itself; its
// opener reloads what it depends on once the page is closed.
class PosSettingsScreen : public QWidget
{
    Q_OBJECT
public:
    PosSettingsScreen(PosApi api, qint64 companyId, Session session, BranchSettingsSaved onBranchSettingsSaved,
                      Platform platform, QWidget *parent = nullptr);

    // The seven sections, built afresh; the tiles' actions open their pages over this one.
    QList<ModuleSection> buildSections();

    // The tiles' actions.
    void openBranchSettings();
    void openPrinterSetup();
    void openCustomerFields();
    void openSaleVoucherFields();
    void openSaleBehaviour();
    // "<title> — Coming soon" for one second.
    void coming(const QString &title);

private:
    void pushPage(QWidget *page);

    PosApi m_api;
    qint64 m_companyId;
    Session m_session;
    BranchSettingsSaved m_onBranchSettingsSaved;
    Platform m_platform;
};
