#pragma once

#include "nav/route_args.h"
#include "core/api/pos_api.h"
#include "core/models/finance_voucher_data.h"
#include "core/models/session.h"
#include "core/models/settings_models.h"
#include "core/platform/platform.h"

#include <functional>

class QWidget;

// The pages one area opens over another's: the bill preview (billing, printer setup, sale detail),
// the POS settings hub (home, sale detail) and the finance voucher preview (party statement).
// No area includes or builds another area's screen: the app installs these builders once, before
// the first page is shown, and an area asks them for a page without a parent, to push.
struct ScreenFactories
{
    std::function<QWidget *(BillPreviewArgs bill, Platform platform)> billPreview;
    std::function<QWidget *(PosApi api, qint64 companyId, Session session,
                            std::function<void(const BranchSettings &)> onBranchSettingsSaved, Platform platform)>
        posSettings;
    std::function<QWidget *(FinanceVoucherData data, PosApi api, Platform platform)> financeVoucherPreview;

    // The builders installed last; each is empty before the app installs them.
    static const ScreenFactories &current();
    static void install(ScreenFactories factories);
};
