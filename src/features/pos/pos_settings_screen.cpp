/*
 * Builds the point-of-sale settings page: an app bar with a tune icon set before its title, a hero
 * banner, and a scrolling column of section cards made by buildSections. Each tile's action either
 * pushes a settings page over this screen through the router or shows a short "coming soon" snack
 * bar. The actions hold only a guarded pointer to the screen, so a tile pressed after the screen
 * is destroyed does nothing. The api, company id, session, save callback and platform are kept
 * only to be handed to the pages this screen opens.
 */
#include "features/pos/pos_settings_screen.h"

#include "core/theme/app_theme.h"
#include "nav/router.h"
#include "shared/widgets/module_section_card.h"
#include "features/pos/branch_settings_screen.h"
#include "features/pos/printer_settings_screen.h"
#include "features/pos/sale_settings_screens.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/theme_role.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

PosSettingsScreen::PosSettingsScreen(PosApi api, qint64 companyId, Session session,
                                     BranchSettingsSaved onBranchSettingsSaved, Platform platform, QWidget *parent)
    : QWidget(parent),
      m_api(std::move(api)),
      m_companyId(companyId),
      m_session(std::move(session)),
      m_onBranchSettingsSaved(std::move(onBranchSettingsSaved)),
      m_platform(std::move(platform))
{
    setObjectName(QStringLiteral("posSettingsScreen"));
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *bar = new AppBar(QStringLiteral("POS Settings"), true, this);
    // The icon goes in only when the bar has a label named "appBarTitle" and a horizontal box
    // layout; otherwise the bar stays as AppBar built it, with no icon.
    if (auto *title = bar->findChild<QLabel *>(QStringLiteral("appBarTitle"))) {
        auto *icon = new PlainLabel(bar);
        icon->setPixmap(
            Icons::pixmap(QStringLiteral("tune"), 20, AppColors::color(AppColors::focus), devicePixelRatioF()));
        if (auto *row = qobject_cast<QHBoxLayout *>(bar->layout())) {
            // Inserting at the title's index puts the icon just before the title and moves the
            // title to at + 1, so the 6-pixel spacing inserted there lands between icon and title.
            const int at = row->indexOf(title);
            row->insertWidget(at, icon);
            row->insertSpacing(at + 1, 6);
        }
    }
    page->addWidget(bar);

    // Created without a parent; setWidget below hands it to the scroll area.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("posSettingsContent"));
    ThemeRole::set(content, QStringLiteral("canvas"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 16, 16, 24);
    col->setSpacing(14);

    auto *banner = new QFrame(content);
    banner->setObjectName(QStringLiteral("posConfigBanner"));
    ThemeRole::set(banner, QStringLiteral("hero"));
    auto *bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(18, 16, 18, 16);
    bannerRow->setSpacing(14);
    auto *bannerIcon = new PlainLabel(banner);
    bannerIcon->setPixmap(
        Icons::pixmap(QStringLiteral("settings"), 30, AppColors::color(AppColors::accentInk), devicePixelRatioF()));
    bannerRow->addWidget(bannerIcon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ThemeRole::label(QStringLiteral("POS Configuration"), QStringLiteral("heading"), banner));
    texts->addWidget(ThemeRole::label(QStringLiteral("Manage printer, customer form, display & more"),
                                      QStringLiteral("heroCaption"), banner));
    bannerRow->addLayout(texts, 1);
    col->addWidget(banner);

    // Each card is built from its section, tile actions included; the sections are not kept on
    // this screen.
    for (const ModuleSection &section : buildSections())
        col->addWidget(new ModuleSectionCard(section, content));
    // The stretch keeps the cards at the top when they are shorter than the page.
    col->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // With a resizable widget the content follows the viewport's width, so the cards fill it and
    // only vertical scrolling is needed.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    page->addWidget(scroll, 1);
}

QList<ModuleSection> PosSettingsScreen::buildSections()
{
    // The tile actions may be called after this screen is gone; QPointer turns null then, and each
    // action checks it first.
    QPointer<PosSettingsScreen> self(this);
    // Turns a member function with no arguments into a tile action that calls it on the screen
    // while the screen exists.
    auto open = [self](void (PosSettingsScreen::*action)()) {
        return [self, action] {
            if (self)
                (self.data()->*action)();
        };
    };
    // This local lambda hides the member of the same name; inside, self->coming is the member that
    // shows the snack bar.
    auto coming = [self](const QString &title) {
        return [self, title] {
            if (self)
                self->coming(title);
        };
    };
    // Pairs tiles[i] with actions[i] by index, so each call must pass at least as many actions as
    // tiles. The accent is an ARGB value read with QColor::fromRgba; each tile gets no tone and an
    // empty optional.
    auto section = [](const QString &title, const QString &subtitle, const QString &icon, QRgb accent,
                      const QList<std::pair<QString, QString>> &tiles, const QList<std::function<void()>> &actions) {
        ModuleSection s{title, subtitle, icon, QColor::fromRgba(accent), {}};
        for (qsizetype i = 0; i < tiles.size(); ++i)
            s.items.append(HomeMenuItem{tiles[i].first, tiles[i].second, Tone::None, std::nullopt, actions[i]});
        return s;
    };
    // One coming-soon action per tile, titled with the tile's own text, so a single tile list
    // serves as both the tiles and their actions. Captures coming by reference, which holds
    // because it is called only within this function.
    auto soon = [&coming](const QList<std::pair<QString, QString>> &tiles) {
        QList<std::function<void()>> actions;
        for (const auto &t : tiles)
            actions.append(coming(t.first));
        return actions;
    };

    QList<ModuleSection> out;
    out.append(section(QStringLiteral("Branches"), QStringLiteral("Branch master, bill headings & numbering"),
                       QStringLiteral("storefront"), 0xFF0F766E,
                       {{QStringLiteral("Branch Settings"), QStringLiteral("store_mall_directory")}},
                       {open(&PosSettingsScreen::openBranchSettings)}));
    // Both printer tiles open the same printer setup page.
    out.append(section(QStringLiteral("Printer"), QStringLiteral("Bluetooth, paper size & print mode"),
                       QStringLiteral("print"), 0xFF2563EB,
                       {{QStringLiteral("Printer Setup"), QStringLiteral("print")},
                        {QStringLiteral("Paper Size"), QStringLiteral("straighten")}},
                       {open(&PosSettingsScreen::openPrinterSetup), open(&PosSettingsScreen::openPrinterSetup)}));
    out.append(section(QStringLiteral("Customer Form"), QStringLiteral("Fields shown when adding a new customer"),
                       QStringLiteral("person_add"), 0xFFD97706,
                       {{QStringLiteral("Form Fields"), QStringLiteral("checklist")}},
                       {open(&PosSettingsScreen::openCustomerFields)}));
    const QList<std::pair<QString, QString>> display{{QStringLiteral("Theme"), QStringLiteral("dark_mode")},
                                                     {QStringLiteral("Language"), QStringLiteral("language")},
                                                     {QStringLiteral("Font Size"), QStringLiteral("format_size")}};
    out.append(section(QStringLiteral("Display"), QStringLiteral("Theme, language & UI preferences"),
                       QStringLiteral("palette"), 0xFF059669, display, soon(display)));
    // Rounding has no page: its tile only announces that it is coming.
    out.append(section(QStringLiteral("Sale Settings"), QStringLiteral("Voucher fields, behaviour & rounding"),
                       QStringLiteral("receipt_long"), 0xFF7C3AED,
                       {{QStringLiteral("Sale Voucher Fields"), QStringLiteral("tune")},
                        {QStringLiteral("Sale Behaviour"), QStringLiteral("settings")},
                        {QStringLiteral("Rounding"), QStringLiteral("calculate")}},
                       {open(&PosSettingsScreen::openSaleVoucherFields), open(&PosSettingsScreen::openSaleBehaviour),
                        coming(QStringLiteral("Rounding"))}));
    const QList<std::pair<QString, QString>> security{{QStringLiteral("PIN Lock"), QStringLiteral("lock")},
                                                      {QStringLiteral("Auto Logout"), QStringLiteral("timer")},
                                                      {QStringLiteral("Change Password"), QStringLiteral("password")}};
    out.append(section(QStringLiteral("Security"), QStringLiteral("PIN lock, session & access control"),
                       QStringLiteral("shield"), 0xFFDC2626, security, soon(security)));
    const QList<std::pair<QString, QString>> data{{QStringLiteral("Server URL"), QStringLiteral("dns")},
                                                  {QStringLiteral("Backup"), QStringLiteral("cloud_upload")},
                                                  {QStringLiteral("Restore"), QStringLiteral("restore")}};
    out.append(section(QStringLiteral("Data & Sync"), QStringLiteral("Backup, restore & server connection"),
                       QStringLiteral("sync"), 0xFF0891B2, data, soon(data)));
    return out;
}

// Every page is created without a parent and handed to the router, which pushes it from this
// widget.
void PosSettingsScreen::pushPage(QWidget *page)
{
    Router::pushPageFrom(this, page);
}

void PosSettingsScreen::openBranchSettings()
{
    // The branch page receives the callback so each branch record it stores reaches this screen's
    // opener.
    pushPage(new BranchSettingsScreen(m_api, m_session, m_onBranchSettingsSaved));
}

void PosSettingsScreen::openPrinterSetup()
{
    pushPage(new PrinterSettingsScreen(m_api, m_companyId, m_platform));
}

void PosSettingsScreen::openCustomerFields()
{
    pushPage(new CustomerFieldsScreen);
}

void PosSettingsScreen::openSaleVoucherFields()
{
    pushPage(new SaleVoucherFieldsScreen(m_api, m_companyId));
}

void PosSettingsScreen::openSaleBehaviour()
{
    pushPage(new SaleBehaviourScreen(m_api, m_companyId, m_session));
}

void PosSettingsScreen::coming(const QString &title)
{
    // Shown for 1000 ms as a normal (not error) snack bar.
    SnackBar::show(this, title + QStringLiteral(" — Coming soon"), SnackBar::Normal, 1000);
}
