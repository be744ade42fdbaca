/*
 * Fills one ScreenFactories value with three builders, for bill preview, POS settings and finance
 * voucher preview, and installs it through ScreenFactories::install. Each builder moves its
 * arguments into a newly allocated screen. The builders capture nothing, so running this again
 * installs an equal set.
 */
#include "app/app_screens.h"

#include "features/bill_preview/bill_preview_screen.h"
#include "features/finance/finance_voucher_preview_screen.h"
#include "features/pos/pos_settings_screen.h"
#include "nav/screen_factories.h"

void installAppScreens()
{
    ScreenFactories f;
    f.billPreview = [](BillPreviewArgs bill, Platform platform) -> QWidget * {
        return new BillPreviewScreen(std::move(bill), std::move(platform));
    };
    f.posSettings = [](PosApi api, qint64 companyId, Session session,
                       std::function<void(const BranchSettings &)> onBranchSettingsSaved,
                       Platform platform) -> QWidget * {
        return new PosSettingsScreen(std::move(api), companyId, std::move(session), std::move(onBranchSettingsSaved),
                                     std::move(platform));
    };
    f.financeVoucherPreview = [](FinanceVoucherData data, PosApi api, Platform platform) -> QWidget * {
        return new FinanceVoucherPreviewScreen(std::move(data), std::move(api), std::move(platform));
    };
    ScreenFactories::install(std::move(f));
}
