/*
 * Checks the home screen's logic through its static helpers and through HomeScreenState, each
 * built from a test session whose permission keys come from a short rights string. Taps are routed
 * into RecordingHomeCallbacks, so each action is judged by the locations it pushes, in order.
 * Every state test gets its own MemoryPreferenceStore, so stored shortcut lists never carry over
 * between rows. The widget tests show real cards and click them with QTest. Most tests pair a
 * _data slot with the test of the same name, and QtTest runs the test once per row.
 */
#include "closed_port.h"
#include "core/theme/app_theme.h"
#include "core/platform/preference_store.h"
#include "core/services/workspace_prefs.h"
#include "features/home/dashboard_blocks.h"
#include "features/home/feature_search.h"
#include "features/home/home_cards.h"
#include "features/home/home_screen.h"
#include "features/home/home_screen_state.h"
#include "features/home/home_shortcuts.h"
#include "features/home/more_sheet.h"
#include "features/home/report_dashboard.h"
#include "features/home_test_support.h"

#include <QLabel>
#include <QToolButton>
#include <QtTest>

// The home screen's decisions without pixels: shortcut catalogue and pinned order, dashboard
// rules, greeting and sync texts, feature search, the More sheet's rows and the Report place.
namespace {

// The currency sign that every expected amount text begins with, built from its code point so this
// source file stays plain ASCII.
const QString rupee = QString(QChar(0x20B9));

// Turns a free rights string into permission keys by substring, so word order does not matter. For
// example, "purchase accounting" gives {purchase_flow, accounting} and "reset" gives
// {reset_requests}. An empty string gives no keys at all.
QStringList keysFor(const QString &rights)
{
    QStringList keys;
    if (rights.contains(QLatin1String("purchase")))
        keys << QStringLiteral("purchase_flow");
    if (rights.contains(QLatin1String("accounting")))
        keys << QStringLiteral("accounting");
    if (rights.contains(QLatin1String("reset")))
        keys << QStringLiteral("reset_requests");
    // A non-empty string that names none of the three gates still gets one key, so the session is
    // not keyless.
    if (keys.isEmpty() && !rights.isEmpty())
        keys << QStringLiteral("branch_compare"); // a key that gates nothing here
    return keys;
}

// Builds the permissions the same way a real session would, from the test session holding those
// keys.
RolePermissions permsFor(const QString &rights)
{
    return RolePermissions::fromSession(homeTestSession(keysFor(rights)));
}

// Flattens items to their titles, so an ordered QCOMPARE prints readable lists on failure.
QStringList titles(const QList<HomeMenuItem> &items)
{
    QStringList out;
    for (const HomeMenuItem &i : items)
        out << i.title;
    return out;
}

// The same flattening for search entries, which keep their title directly rather than under an
// item.
QStringList titles(const QList<SearchEntry> &entries)
{
    QStringList out;
    for (const SearchEntry &e : entries)
        out << e.title;
    return out;
}

// Makes a branch snapshot named from its id, e.g. id 3 gives "B3", carrying only the month's sale.
DashboardBranchSnapshot snapshot(qint64 id, double monthSale)
{
    DashboardBranchSnapshot s;
    s.branchId = id;
    s.branchName = QStringLiteral("B%1").arg(id);
    s.monthSale = monthSale;
    return s;
}

// The More sheet's full row order with every gate open, 25 titles. rowsNumbered picks from it by
// position, so each expected sheet reads as a list of numbers.
const QStringList allMoreRows{
    QStringLiteral("Sale Return"),      QStringLiteral("New Purchase"),   QStringLiteral("Purchase Return"),
    QStringLiteral("Customer List"),    QStringLiteral("Customer Due"),   QStringLiteral("Receipt"),
    QStringLiteral("Creditor List"),    QStringLiteral("Creditor Due"),   QStringLiteral("Payment"),
    QStringLiteral("Finance Entry"),    QStringLiteral("Payment Report"), QStringLiteral("Cash / Bank"),
    QStringLiteral("Cash Deposit"),     QStringLiteral("Cash Withdraw"),  QStringLiteral("Bank Transfer"),
    QStringLiteral("Expense / Income"), QStringLiteral("Bank Statement"), QStringLiteral("Product List"),
    QStringLiteral("POS Settings"),     QStringLiteral("Reset Requests"), QStringLiteral("Tutorial"),
    QStringLiteral("Contact Support"),  QStringLiteral("App Info"),       QStringLiteral("About BrookQvale"),
    QStringLiteral("Logout"),
};

// The More sheet's rows by their numbers (1 to 25) in the table of rows.
QStringList rowsNumbered(std::initializer_list<int> numbers)
{
    QStringList out;
    // Numbers are 1-based: 1 gives "Sale Return" and 25 gives "Logout". A number outside 1 to 25
    // falls outside the list.
    for (int n : numbers)
        out << allMoreRows.at(n - 1);
    return out;
}

} // namespace

// Private slots are run by QtTest in declaration order. A slot ending in _data supplies the rows
// that QFETCH reads in the matching test.
class TestHomeLogic : public QObject
{
    Q_OBJECT

private slots:
    // ---- shortcuts ----

    void shortcutCatalogSize_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("count");
        // Each gate adds three shortcuts on its own: 13 with none, 16 with either, 19 with both.
        // This shows that the two gates neither overlap nor depend on each other.
        QTest::newRow("neither gate") << "" << 13;
        QTest::newRow("purchase") << "purchase" << 16;
        QTest::newRow("accounting") << "accounting" << 16;
        QTest::newRow("both") << "purchase accounting" << 19;
    }
    void shortcutCatalogSize()
    {
        QFETCH(QString, rights);
        QFETCH(int, count);
        // Callbacks are empty here because only the size is checked and nothing is tapped.
        QCOMPARE(HomeShortcuts::catalog(permsFor(rights), {}).size(), count);
    }

    // The first-start defaults depend on the accounting gate. Purchase alone keeps the same nine
    // ids as no gate, accounting gives twelve, and both gates give fifteen, adding new_purchase,
    // purchase_return and payment.
    void shortcutDefaultsOnFirstStart_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("expected");
        const QStringList nine{"new_sale", "sale_return",  "sale_report",   "customer_due", "cash_collect",
                               "receipt",  "product_list", "stock_summary", "gst_report"};
        QTest::newRow("no accounting") << "" << nine;
        QTest::newRow("purchase only") << "purchase" << nine;
        QTest::newRow("accounting without purchase")
            << "accounting" << QStringList{"new_sale",     "sale_return",        "customer_due",  "cash_bank",
                                           "cash_deposit", "cash_withdraw",      "bank_transfer", "receipt",
                                           "product_list", "accounting_reports", "gst_report",    "stock_summary"};
        QTest::newRow("accounting and purchase")
            << "purchase accounting"
            << QStringList{"new_sale",  "sale_return",  "new_purchase",       "purchase_return", "customer_due",
                           "cash_bank", "cash_deposit", "cash_withdraw",      "bank_transfer",   "receipt",
                           "payment",   "product_list", "accounting_reports", "gst_report",      "stock_summary"};
    }
    void shortcutDefaultsOnFirstStart()
    {
        QFETCH(QString, rights);
        QFETCH(QStringList, expected);
        // A fresh, empty store per row makes this a first start for the session.
        MemoryPreferenceStore store;
        const Session session = homeTestSession(keysFor(rights));
        RecordingHomeCallbacks rec;
        HomeScreenState state(PosApi(closedServerUrl()), session, rec.callbacks(), &store);
        // Before the load completes the defaults show.
        QCOMPARE(HomeShortcuts::shown(state.shortcutIds(), state.defaultShortcutIds(), state.shortcutCatalog()),
                 expected);
        state.loadShortcuts();
        QCOMPARE(state.shortcutIds(), expected);
        // The first load writes the defaults into the store. This is unlike a load over an
        // existing list, which leaves that list as stored.
        QCOMPARE(WorkspacePrefs::loadHomeShortcutIds(session, &store), expected);
        QCOMPARE(state.pinnedShortcuts().size(), expected.size());
    }

    // Stored ids are shown in stored order, not catalogue order. An unknown id is dropped, while a
    // repeated id shows twice. "payment" is outside the accounting-only catalogue, so nothing
    // stored survives and the twelve accounting defaults show; "accounting_reports" is titled
    // "Accounting".
    void shortcutStoredOrder_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("shownTitles");
        QTest::newRow("stored order kept")
            << "" << QStringList{"gst_report", "new_sale"} << QStringList{"GST Report", "New Sale"};
        QTest::newRow("unknown ids skipped, duplicates kept")
            << "" << QStringList{"made_up", "receipt", "receipt"} << QStringList{"Receipt", "Receipt"};
        QTest::newRow("all withheld: the defaults show")
            << "accounting" << QStringList{"payment"}
            << QStringList{"New Sale",     "Sale Return",   "Customer Due",  "Cash / Bank",
                           "Cash Deposit", "Cash Withdraw", "Bank Transfer", "Receipt",
                           "Product List", "Accounting",    "GST Report",    "Stock Summary"};
    }
    void shortcutStoredOrder()
    {
        QFETCH(QString, rights);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, shownTitles);
        MemoryPreferenceStore store;
        const Session session = homeTestSession(keysFor(rights));
        // The list is saved before the state exists, so the load reads it rather than writing
        // defaults.
        WorkspacePrefs::saveHomeShortcutIds(session, stored, &store);
        HomeScreenState state(PosApi(closedServerUrl()), session, {}, &store);
        state.loadShortcuts();
        QCOMPARE(titles(state.pinnedShortcuts()), shownTitles);
        // A stored list is never rewritten by a load, even when ids were dropped from the view.
        QCOMPARE(WorkspacePrefs::loadHomeShortcutIds(session, &store), stored);
    }

    // Covers the shortcut manager's path: toggling builds a working list, and saveShortcuts both
    // stores it and refreshes the pinned tiles.
    void shortcutManagerSave()
    {
        MemoryPreferenceStore store;
        const Session session = homeTestSession(keysFor(QStringLiteral("accounting")));
        HomeScreenState state(PosApi(closedServerUrl()), session, {}, &store);
        state.loadShortcuts();

        // Pinning "Cash Collect" places it after "Receipt", at the end.
        QStringList working{"new_sale", "receipt"};
        // Pinning appends at the end, so {new_sale, receipt} becomes {new_sale, receipt,
        // cash_collect}.
        working = HomeShortcuts::toggled(working, QStringLiteral("cash_collect"), true);
        working = HomeShortcuts::toggled(working, QStringLiteral("receipt"), true); // already there: no change
        QCOMPARE(working, (QStringList{"new_sale", "receipt", "cash_collect"}));
        state.saveShortcuts(working);
        QCOMPARE(WorkspacePrefs::loadHomeShortcutIds(session, &store), working);
        QCOMPARE(titles(state.pinnedShortcuts()), (QStringList{"New Sale", "Receipt", "Cash Collect"}));

        // Unpinning everything and saving stores the role's offered defaults.
        state.saveShortcuts({});
        // offered() keeps only the default ids that the catalogue has; for the accounting-only
        // role that is 12.
        const QStringList offeredDefaults = HomeShortcuts::offered(state.defaultShortcutIds(), state.shortcutCatalog());
        QCOMPARE(offeredDefaults.size(), 12);
        QCOMPARE(WorkspacePrefs::loadHomeShortcutIds(session, &store), offeredDefaults);
        QCOMPARE(state.shortcutIds(), offeredDefaults);
    }

    // Each row pairs a shortcut title with the location that tapping it pushes, query string
    // included.
    void shortcutActions_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("location");
        QTest::newRow("cash deposit") << "Cash Deposit"
                                      << "/cash-bank?entry=Deposite";
        QTest::newRow("bank transfer") << "Bank Transfer"
                                       << "/cash-bank?entry=Contra";
        QTest::newRow("accounting") << "Accounting"
                                    << "/accounting-reports?tab=daybook";
        QTest::newRow("customer due") << "Customer Due"
                                      << "/dues?type=Customer";
        QTest::newRow("cash collect") << "Cash Collect"
                                      << "/finance/entry?mode=collect";
        QTest::newRow("purchase report") << "Purchase Report"
                                         << "/purchase-report";
    }
    void shortcutActions()
    {
        QFETCH(QString, title);
        QFETCH(QString, location);
        RecordingHomeCallbacks rec;
        for (const HomeShortcut &s :
             HomeShortcuts::catalog(permsFor(QStringLiteral("purchase accounting")), rec.callbacks())) {
            if (s.item.title == title)
                s.item.onTap();
        }
        QCOMPARE(rec.pushed(), QStringList{location});
    }

    // A shortcut's icon is in its tone; its pinned chip is washed in that tone, except the orange
    // mark and the grey ink, which have no chip wash. The focus blue's chip shows as the accent.
    void shortcutTones_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QRgb>("icon");
        QTest::addColumn<Tone>("chip");
        QTest::newRow("accent") << "new_sale" << AppColors::accent << Tone::Accent;
        QTest::newRow("focus blue") << "sale_report" << AppColors::focus << Tone::Focus;
        QTest::newRow("orange") << "sale_return" << AppColors::highlight << Tone::None;
        QTest::newRow("grey") << "gst_report" << AppColors::mutedInk << Tone::None;
        QTest::newRow("violet") << "bank_transfer" << AppColors::violet << Tone::Violet;
    }
    void shortcutTones()
    {
        QFETCH(QString, id);
        QFETCH(QRgb, icon);
        QFETCH(Tone, chip);
        // Counting matches makes a missing id fail, instead of passing with no comparisons run.
        int found = 0;
        for (const HomeShortcut &s : HomeShortcuts::catalog(permsFor(QStringLiteral("purchase accounting")), {})) {
            if (s.id != id)
                continue;
            ++found;
            QCOMPARE(AppColors::of(s.item.tone).rgba(), icon);
            QCOMPARE(s.chipTone, chip);
        }
        QCOMPARE(found, 1);
        // Focus and accent share one theme tone name, which is how the focus-blue chip ends up in
        // the accent wash.
        QCOMPARE(ThemeRole::toneName(Tone::Focus), ThemeRole::toneName(Tone::Accent));
    }

    // ---- dashboard rules ----

    void smartInsight_data()
    {
        QTest::addColumn<DashboardData>("data");
        QTest::addColumn<QString>("insight");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("location");

        DashboardData low;
        low.lowStock = {DashboardLowStock{QStringLiteral("Basmati Rice"), 2.5},
                        DashboardLowStock{QStringLiteral("Dal"), 1}};
        low.customerDueTotal = 900;
        low.customerDueCount = 2;
        QTest::newRow("low stock first, first entry only") << low << "Basmati Rice stock is at 2.50."
                                                           << "Open stock summary and plan replenishment."
                                                           << "Open Stock"
                                                           << "/stock-summary";
        DashboardData negative;
        negative.lowStock = {DashboardLowStock{QStringLiteral("Sugar"), -3}};
        QTest::newRow("negative stock") << negative << "Sugar stock is at -3.00."
                                        << "Open stock summary and plan replenishment."
                                        << "Open Stock"
                                        << "/stock-summary";
        DashboardData due;
        due.customerDueTotal = 1500;
        due.customerDueCount = 1;
        // A small collection with no receipt count does not displace the dues insight.
        due.todayCollection = 10;
        QTest::newRow("dues, plural kept")
            << due << QStringLiteral("1 customers currently hold ") + rupee + QStringLiteral("1,500.00 due.")
            << "Review due list and follow up on pending invoices."
            << "Open Due"
            << "/dues?type=Customer";
        DashboardData collected;
        collected.customerDueTotal = 500; // without a count rule 2 does not hold
        collected.todayCollection = 2500.5;
        collected.todayCollectionCount = 3;
        // A due total of 500 with a count of 0 skips the dues rule, so the collection insight
        // shows: 2500.5 across 3 receipts reads "2,500.50 across 3 receipts".
        QTest::newRow("collection") << collected
                                    << QStringLiteral("Today collection reached ") + rupee
                + QStringLiteral("2,500.50 across 3 receipts.")
                                    << "Open finance report for voucher-wise collection details."
                                    << "Open Finance"
                                    << "/finance/report";
        DashboardData quiet;
        quiet.customerDueTotal = 500;
        QTest::newRow("fallback") << quiet << "Dashboard is synced and ready for today's operations."
                                  << "Start with a new sale or review today's reports."
                                  << "Open Finance"
                                  << "/finance/report";
    }
    void smartInsight()
    {
        QFETCH(DashboardData, data);
        QFETCH(QString, insight);
        QFETCH(QString, hint);
        QFETCH(QString, action);
        QFETCH(QString, location);
        RecordingHomeCallbacks rec;
        const SmartInsight s = DashboardBlocks::smartInsight(data, rec.callbacks());
        QCOMPARE(s.insight, insight);
        QCOMPARE(s.hint, hint);
        QCOMPARE(s.actionLabel, action);
        // Running the insight's action proves that the button label and the pushed location belong
        // to the same rule.
        s.onAction();
        QCOMPARE(rec.pushed(), QStringList{location});
    }

    // The title is the bill number, or "Voucher #<id>" when there is none, including id 0. An
    // empty party reads "Walk-in customer". A date shows as day, short month and year, and no date
    // shows "-".
    void recentVoucherTexts_data()
    {
        QTest::addColumn<DashboardSale>("sale");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("date");
        QTest::newRow("complete") << DashboardSale{12, QStringLiteral("INV-12"), QStringLiteral("Asha"), 10,
                                                   DateTime::parseIso(u"2025-03-05T14:07:00")}
                                  << "INV-12"
                                  << "Asha"
                                  << "05 Mar 2025";
        QTest::newRow("no bill number, id 0")
            << DashboardSale{0, {}, QStringLiteral("Asha"), 10, std::nullopt} << "Voucher #0"
            << "Asha"
            << "-";
        QTest::newRow("no party") << DashboardSale{41, {}, {}, 10, std::nullopt} << "Voucher #41"
                                  << "Walk-in customer"
                                  << "-";
    }
    void recentVoucherTexts()
    {
        QFETCH(DashboardSale, sale);
        QFETCH(QString, title);
        QFETCH(QString, party);
        QFETCH(QString, date);
        QCOMPARE(DashboardBlocks::voucherTitle(sale), title);
        QCOMPARE(DashboardBlocks::voucherParty(sale), party);
        QCOMPARE(DashboardBlocks::voucherDate(sale), date);
    }

    void branchComparison_data()
    {
        QTest::addColumn<QList<DashboardBranchSnapshot>>("snapshots");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QList<qint64>>("ids");
        // Branch 1 is current (and the highest, so that dropping it shows); 9 others.
        const QList<double> monthSales{1e9, 8, 1, 5, 9, 2, 6, 10, 3, 7};
        QList<DashboardBranchSnapshot> ten;
        for (qint64 id = 1; id <= 10; ++id)
            ten << snapshot(id, monthSales.at(id - 1) * 1000);
        QTest::newRow("desktop keeps 6") << ten << true << QList<qint64>{8, 5, 2, 10, 7, 4};
        QTest::newRow("narrower keeps 4") << ten << false << QList<qint64>{8, 5, 2, 10};
        // With only the current branch, nothing is left to compare and the list is empty.
        QTest::newRow("only the current branch")
            << QList<DashboardBranchSnapshot>{snapshot(1, 5)} << true << QList<qint64>{};
    }
    void branchComparison()
    {
        QFETCH(QList<DashboardBranchSnapshot>, snapshots);
        QFETCH(bool, desktop);
        QFETCH(QList<qint64>, ids);
        QList<qint64> got;
        // Branch 1 is passed as the current branch, which comparedBranches leaves out even though
        // it has the highest sale.
        for (const DashboardBranchSnapshot &s : DashboardBlocks::comparedBranches(snapshots, 1, desktop))
            got << s.branchId;
        QCOMPARE(got, ids);
    }

    // ---- greeting and last sync ----

    void greeting_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("greeting");
        // The rows sit on each boundary. Morning runs from midnight to 11:59, afternoon from 12:00
        // to 16:59, and evening from 17:00.
        QTest::newRow("00:00") << QTime(0, 0) << "Good Morning";
        QTest::newRow("11:59") << QTime(11, 59) << "Good Morning";
        QTest::newRow("12:00") << QTime(12, 0) << "Good Afternoon";
        QTest::newRow("16:59") << QTime(16, 59) << "Good Afternoon";
        QTest::newRow("17:00") << QTime(17, 0) << "Good Evening";
    }
    void greeting()
    {
        QFETCH(QTime, time);
        QFETCH(QString, greeting);
        QCOMPARE(CompanyHeaderCard::greetingAt(time), greeting);
    }

    void lastSyncText_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        // The sync time is twelve-hour with a zero-padded hour and AM/PM. 00:30 becomes 12:30 AM
        // and 12:00 becomes 12:00 PM.
        QTest::newRow("afternoon") << QTime(14, 5) << "02:05 PM";
        QTest::newRow("after midnight") << QTime(0, 30) << "12:30 AM";
        QTest::newRow("noon") << QTime(12, 0) << "12:00 PM";
        QTest::newRow("morning") << QTime(9, 7) << "09:07 AM";
    }
    void lastSyncText()
    {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QCOMPARE(HomeScreen::lastSyncText(time), text);
    }

    // ---- cards ----

    void moduleSectionCard_data()
    {
        // Collapsed, a section shows at most five tiles. The More/Less toggle exists only when
        // there are more than five, so five items give no toggle and six give one.
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("collapsed");
        QTest::addColumn<bool>("toggle");
        QTest::newRow("empty") << 0 << 0 << false;
        QTest::newRow("five") << 5 << 5 << false;
        QTest::newRow("six") << 6 << 5 << true;
    }
    void moduleSectionCard()
    {
        QFETCH(int, items);
        QFETCH(int, collapsed);
        QFETCH(bool, toggle);
        ModuleSection section{QStringLiteral("Printing"),
                              QStringLiteral("Printer and paper"),
                              QStringLiteral("print"),
                              AppColors::color(AppColors::accent),
                              {}};
        int taps = 0;
        for (int i = 0; i < items; ++i)
            section.items << HomeMenuItem{QStringLiteral("Tile %1").arg(i), QStringLiteral("print"), Tone::None,
                                          i == 0 ? std::optional<QString>(QStringLiteral("NEW")) : std::nullopt,
                                          [&taps] { ++taps; }};
        ModuleSectionCard card(section);
        card.show();
        QCOMPARE(card.visibleTileCount(), collapsed);
        QCOMPARE(card.toggle() != nullptr, toggle);
        if (toggle) {
            QCOMPARE(card.toggle()->accessibleName(), QStringLiteral("More"));
            QTest::mouseClick(card.toggle(), Qt::LeftButton);
            // Expanding may not finish at once, so QTRY_COMPARE polls until every tile is visible.
            QTRY_COMPARE(card.visibleTileCount(), items);
            QCOMPARE(card.toggle()->accessibleName(), QStringLiteral("Less"));
        }
        if (items > 0) {
            // The chip's object name is its tile title, which is what lets findChild reach the
            // first tile.
            auto *first = card.findChild<ModuleChip *>(QStringLiteral("Tile 0"));
            QVERIFY(first->showsBadge());
            QTest::mouseClick(first->tile(), Qt::LeftButton);
            QCOMPARE(taps, 1);
        }
    }

    void cardsShowWhatTheyAreGiven()
    {
        // The header: three pills, a fourth to switch branch.
        CompanyHeaderCard::Fields fields;
        fields.branchName = QStringLiteral("Main");
        fields.role = QStringLiteral("admin");
        // The header shows branch, role and "Online". Allowing a branch switch appends a fourth
        // pill.
        QCOMPARE(CompanyHeaderCard(fields).pillTexts(), (QStringList{"Main", "admin", "Online"}));
        fields.canSwitchBranch = true;
        QCOMPARE(CompanyHeaderCard(fields).pillTexts(), (QStringList{"Main", "admin", "Online", "Switch Branch"}));

        // A quick action never shows the badge that a module chip shows.
        const HomeMenuItem item{QStringLiteral("Stock Summary"),
                                QStringLiteral("warehouse"),
                                Tone::Success,
                                QStringLiteral("SMART"),
                                {}};
        QuickActionCard quick(item, false);
        bool shown = false;
        for (QLabel *l : quick.findChildren<QLabel *>())
            shown = shown || l->text() == QLatin1String("SMART");
        QVERIFY(!shown);

        // A summary card without an action ignores taps; an alert shows its count, 0 too.
        SummaryCard summary(QStringLiteral("shopping_bag"), QStringLiteral("Today Purchase"), QStringLiteral("0"),
                            Tone::Success, {}, true);
        summary.show();
        QTest::mouseClick(&summary, Qt::LeftButton);
        QVERIFY(!summary.isTappable());
        AlertCard alert(0, QStringLiteral("Products"), QStringLiteral("Low stock alert"), Tone::Danger,
                        QStringLiteral("warning_amber"), {});
        // The alert's accessible name joins its count and title even when the count is 0.
        QCOMPARE(alert.accessibleName(), QStringLiteral("0 Products"));

        // The search bar's scanner icon runs only the scan.
        QStringList ran;
        // Each callback only records its own name, so the recorded order shows that each click ran
        // exactly one of them.
        SmartSearchBar bar([&] { ran << "search"; }, [&] { ran << "voice"; }, [&] { ran << "scan"; });
        bar.resize(600, 60);
        bar.show();
        QTest::mouseClick(bar.scanButton(), Qt::LeftButton);
        // The search box is clicked at (20, 20), well inside the 600 by 60 bar.
        QTest::mouseClick(bar.searchBox(), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseClick(bar.voiceButton(), Qt::LeftButton);
        QCOMPARE(ran, (QStringList{"scan", "search", "voice"}));
    }

    // ---- labels that do not fit ----

    // A tile's title wraps at words onto two lines; what still does not fit ends in "…" (never
    // cut off mid-letter) and the whole title is the tooltip; with room it shows whole.
    void elidedTitles_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("whole");
        // Widths 0 and -1 are sentinels, replaced in the test with measured widths. 0 becomes the
        // wider of the two words plus 2 pixels of slack, so the title fits exactly on two lines.
        // -1 becomes the width of "Purch", narrower than "Purchase", so eliding is forced.
        QTest::newRow("room on one line") << 400 << true;
        QTest::newRow("two lines") << 0 << true; // the widest word's width
        QTest::newRow("too narrow") << -1 << false; // narrower than "Purchase"
    }
    void elidedTitles()
    {
        QFETCH(int, width);
        QFETCH(bool, whole);
        QFont font;
        font.setPixelSize(11);
        const QFontMetrics fm(font);
        const QString title = QStringLiteral("Purchase Return");
        if (width == 0)
            width =
                qMax(fm.horizontalAdvance(QStringLiteral("Purchase")), fm.horizontalAdvance(QStringLiteral("Return")))
                + 2;
        else if (width < 0)
            width = fm.horizontalAdvance(QStringLiteral("Purch"));
        // At most two lines come back, and each one must fit the width as measured with the same
        // font.
        const QStringList lines = ElidedLabel::shownLines(title, font, width, 2, true);
        QVERIFY(lines.size() <= 2);
        for (const QString &line : lines)
            QVERIFY2(fm.horizontalAdvance(line) <= width, qPrintable(line));
        // Joining the shown lines with a space gives back the title only when nothing was cut.
        QCOMPARE(lines.join(QLatin1Char(' ')) == title, whole);
        if (!whole)
            QVERIFY(lines.last().endsWith(QChar(0x2026)));

        ElidedLabel label(title);
        label.setFont(font);
        label.setWordWrap(true);
        // The height fits exactly two lines plus 2 pixels, matching the two-line limit used above.
        label.resize(width, fm.lineSpacing() * 2 + 2);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        // The size is set again once the window is exposed, so the checks run at the tested width.
        label.resize(width, fm.lineSpacing() * 2 + 2);
        QCOMPARE(label.isElided(), !whole);
        QCOMPARE(label.toolTip(), whole ? QString() : title);
        QCOMPARE(label.text(), title); // what assistive technology reads stays whole
    }

    // ---- feature search ----

    void searchCatalogSize_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("count");
        // Search offers the same 13, 16 and 19 entries as the shortcut catalogue. A blank query
        // normalises to empty, and the footer then counts the features available.
        QTest::newRow("no flags") << "" << 13;
        QTest::newRow("purchase") << "purchase" << 16;
        QTest::newRow("accounting") << "accounting" << 16;
        QTest::newRow("both") << "purchase accounting" << 19;
    }
    void searchCatalogSize()
    {
        QFETCH(QString, rights);
        QFETCH(int, count);
        const QList<SearchEntry> all = FeatureSearch::catalog(permsFor(rights), {});
        QCOMPARE(all.size(), count);
        QCOMPARE(FeatureSearch::footerText(FeatureSearch::normalized(QStringLiteral("  ")), int(all.size())),
                 QStringLiteral("%1 features available").arg(count));
    }

    void searchQueries_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QStringList>("matches");
        QTest::addColumn<QString>("footer");
        // normalized trims and lowercases, so "  DUE " searches and echoes as "due". The footer
        // says "result" only for 1, and "results" for 0 and more. A keyword phrase such as "cash
        // to bank" finds its entry. "bank sale" finds nothing. Results follow the listed order,
        // e.g. the purchase entries before Stock Summary for "stock".
        QTest::newRow("due, capitals and blanks") << ""
                                                  << "  DUE " << QStringList{"Customer Due"} << "1 result for \"due\"";
        QTest::newRow("due with accounting")
            << "accounting"
            << "  DUE " << QStringList{"Customer Due", "Creditor Due"} << "2 results for \"due\"";
        QTest::newRow("report with purchase")
            << "purchase"
            << "report" << QStringList{"Sale Report", "Purchase Report", "GST Report"} << "3 results for \"report\"";
        QTest::newRow("report without") << ""
                                        << "report" << QStringList{"Sale Report", "GST Report"}
                                        << "2 results for \"report\"";
        QTest::newRow("keyword phrase") << ""
                                        << "cash to bank" << QStringList{"Cash Deposit"}
                                        << "1 result for \"cash to bank\"";
        QTest::newRow("words out of order") << "purchase accounting"
                                            << "bank sale" << QStringList{} << "0 results for \"bank sale\"";
        QTest::newRow("return") << "purchase"
                                << "return" << QStringList{"Sale Return", "Purchase Return", "GST Report"}
                                << "3 results for \"return\"";
        QTest::newRow("stock in and out first")
            << "purchase"
            << "stock" << QStringList{"New Purchase", "Purchase Return", "Stock Summary"} << "3 results for \"stock\"";
        QTest::newRow("the finance hub by its name")
            << ""
            << "Finance" << QStringList{"Finance"} << "1 result for \"finance\"";
        QTest::newRow("daily closing") << "accounting"
                                       << "Daily Closing" << QStringList{"Daily Closing"}
                                       << "1 result for \"daily closing\"";
        QTest::newRow("closing") << "accounting"
                                 << "closing" << QStringList{"Finance", "Daily Closing"} << "2 results for \"closing\"";
        QTest::newRow("day closing") << "accounting"
                                     << "day closing" << QStringList{"Finance", "Daily Closing"}
                                     << "2 results for \"day closing\"";
        // A barcode-like number is trimmed and matches no feature, giving the zero-results footer.
        QTest::newRow("a product barcode") << "purchase accounting"
                                           << " 8901234567890 " << QStringList{} << "0 results for \"8901234567890\"";
    }
    void searchQueries()
    {
        QFETCH(QString, rights);
        QFETCH(QString, raw);
        QFETCH(QStringList, matches);
        QFETCH(QString, footer);
        // This is the order the search screen uses: normalise the raw text once, filter the gated
        // catalogue with it, then count the matches for the footer.
        const QString q = FeatureSearch::normalized(raw);
        const QList<SearchEntry> found = FeatureSearch::filtered(FeatureSearch::catalog(permsFor(rights), {}), q);
        QCOMPARE(titles(found), matches);
        QCOMPARE(FeatureSearch::footerText(q, int(found.size())), footer);
    }

    void searchEntryActions_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("location");
        // Each row pairs a search entry title with the location that tapping it pushes.
        QTest::newRow("cash deposit") << "Cash Deposit"
                                      << "/cash-bank?entry=Deposite";
        QTest::newRow("cash withdraw") << "Cash Withdraw"
                                       << "/cash-bank?entry=Withdraw";
        QTest::newRow("customer list") << "Customer List"
                                       << "/ledgers?type=Customer";
        QTest::newRow("creditor due") << "Creditor Due"
                                      << "/dues?type=Creditor";
        QTest::newRow("purchase return") << "Purchase Return"
                                         << "/pos?voucherType=purchasereturn";
        QTest::newRow("finance hub") << "Finance"
                                     << "/finance";
        QTest::newRow("daily closing") << "Daily Closing"
                                       << "/daily-closing";
    }
    void searchEntryActions()
    {
        QFETCH(QString, title);
        QFETCH(QString, location);
        RecordingHomeCallbacks rec;
        for (const SearchEntry &e :
             FeatureSearch::catalog(permsFor(QStringLiteral("purchase accounting")), rec.callbacks())) {
            if (e.title == title)
                e.onTap();
        }
        QCOMPARE(rec.pushed(), QStringList{location});
    }

    void voiceVocabularyCoversCatalogue()
    {
        // The voice vocabulary holds titles and keyword phrases. "report" appears only once even
        // though several titles use it.
        const QStringList words = FeatureSearch::vocabulary();
        QVERIFY(words.contains(QStringLiteral("Creditor Due")));
        QVERIFY(words.contains(QStringLiteral("cash to bank")));
        QCOMPARE(words.count(QStringLiteral("report")), 1);
    }

    // ---- More sheet ----

    void moreRows_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("rows");
        // Without flags the sheet lacks rows 2 and 3 (purchase), rows 7, 8, 9, 16 and 17
        // (accounting) and row 20 (reset requests). Each flag adds back only its own rows, in
        // their table positions.
        QTest::newRow("no flags") << ""
                                  << rowsNumbered({1, 4, 5, 6, 10, 11, 12, 13, 14, 15, 18, 19, 21, 22, 23, 24, 25});
        QTest::newRow("purchase") << "purchase"
                                  << rowsNumbered(
                                         {1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 18, 19, 21, 22, 23, 24, 25});
        QTest::newRow("accounting") << "accounting" << rowsNumbered({1,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                                     14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25});
        QTest::newRow("reset requests") << "reset"
                                        << rowsNumbered(
                                               {1, 4, 5, 6, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 24, 25});
    }
    void moreRows()
    {
        QFETCH(QString, rights);
        QFETCH(QStringList, rows);
        // Only permissions are set, so the other context fields keep their defaults.
        MoreSheetContext c;
        c.permissions = permsFor(rights);
        QStringList got;
        for (const MoreRow &r : MoreSheet::rows(c)) {
            got << r.title;
            // Only signing out reads in the danger hue.
            QCOMPARE(r.textTone, r.title == QLatin1String("Logout") ? Tone::Danger : Tone::None);
        }
        QCOMPARE(got, rows);
    }

    void moreResetRow_data()
    {
        // With pending requests the row title carries the count, e.g. 3 gives "Reset Requests
        // (3)", in the danger colour. With none it reads plainly in muted ink. Both go to
        // /reset-requests.
        QTest::addColumn<int>("pending");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QColor>("color");
        QTest::newRow("three pending") << 3 << "Reset Requests (3)" << AppColors::color(AppColors::danger);
        QTest::newRow("none pending") << 0 << "Reset Requests" << AppColors::color(AppColors::mutedInk);
    }
    void moreResetRow()
    {
        QFETCH(int, pending);
        QFETCH(QString, title);
        QFETCH(QColor, color);
        RecordingHomeCallbacks rec;
        MoreSheetContext c;
        c.permissions = permsFor(QStringLiteral("reset"));
        c.pendingResetCount = pending;
        c.callbacks = rec.callbacks();
        for (const MoreRow &r : MoreSheet::rows(c)) {
            // Matching by prefix because the title may end in the pending count.
            if (r.title.startsWith(QLatin1String("Reset Requests"))) {
                QCOMPARE(r.title, title);
                QCOMPARE(r.color, color);
                r.action();
            }
        }
        QCOMPARE(rec.pushed(), QStringList{"/reset-requests"});
    }

    void moreRowActions_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("closesSheet");
        // Finance Entry and Receipt push the same receipt entry route. The recorder lists a logout
        // as "logout" among the pushed locations.
        QTest::newRow("finance entry") << "Finance Entry"
                                       << "/finance/entry?mode=receipt" << true;
        QTest::newRow("receipt") << "Receipt"
                                 << "/finance/entry?mode=receipt" << true;
        QTest::newRow("payment") << "Payment"
                                 << "/finance/entry?mode=payment" << true;
        QTest::newRow("cash deposit") << "Cash Deposit"
                                      << "/cash-bank?entry=Deposite" << true;
        QTest::newRow("creditor list") << "Creditor List"
                                       << "/ledgers?type=Creditor" << true;
        QTest::newRow("logout") << "Logout"
                                << "logout" << true;
    }
    void moreRowActions()
    {
        QFETCH(QString, title);
        QFETCH(QString, location);
        QFETCH(bool, closesSheet);
        RecordingHomeCallbacks rec;
        MoreSheetContext c;
        c.permissions = permsFor(QStringLiteral("purchase accounting"));
        c.callbacks = rec.callbacks();
        for (const MoreRow &r : MoreSheet::rows(c)) {
            if (r.title == title) {
                // skipAutoPop false means the sheet closes after the row's action runs.
                QCOMPARE(!r.skipAutoPop, closesSheet);
                r.action();
            }
        }
        QCOMPARE(rec.pushed(), QStringList{location});
    }

    // ---- Report place ----

    void reportGroups_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QList<int>>("itemCounts");
        // Without accounting there are four groups, and purchase adds one item to "Sales &
        // Purchase". Accounting inserts "Profit & Loss" and "Accounting" between tax and
        // inventory, and grows Finance from 3 items to 5.
        QTest::newRow("no rights") << "" << QStringList{"Sales & Purchase", "Tax & Compliance", "Inventory", "Finance"}
                                   << QList<int>{1, 1, 1, 3};
        QTest::newRow("purchase") << "purchase"
                                  << QStringList{"Sales & Purchase", "Tax & Compliance", "Inventory", "Finance"}
                                  << QList<int>{2, 1, 1, 3};
        QTest::newRow("accounting") << "accounting"
                                    << QStringList{"Sales & Purchase", "Tax & Compliance", "Profit & Loss",
                                                   "Accounting",       "Inventory",        "Finance"}
                                    << QList<int>{1, 1, 2, 2, 1, 5};
    }
    void reportGroups()
    {
        QFETCH(QString, rights);
        QFETCH(QStringList, groups);
        QFETCH(QList<int>, itemCounts);
        QStringList names;
        QList<int> counts;
        for (const ReportGroup &g : ReportDashboard::groups(permsFor(rights), {})) {
            names << g.title;
            counts << int(g.items.size());
        }
        QCOMPARE(names, groups);
        QCOMPARE(counts, itemCounts);
    }

    void reportItemActions()
    {
        // Every item is tapped, group by group, with both gates open. That gives 13 routes in
        // display order: 2 + 1 + 2 + 2 + 1 + 5.
        RecordingHomeCallbacks rec;
        QStringList badges;
        for (const ReportGroup &g :
             ReportDashboard::groups(permsFor(QStringLiteral("purchase accounting")), rec.callbacks())) {
            for (const ReportItem &i : g.items) {
                i.onTap();
                // Only items with a badge are listed, so the expected list also proves that the
                // other nine carry none.
                if (i.badge)
                    badges << i.title + QLatin1Char(':') + *i.badge;
            }
        }
        QCOMPARE(rec.pushed(),
                 (QStringList{"/sale-report", "/purchase-report", "/gst-report", "/profit-loss/bill",
                              "/profit-loss/item", "/accounting-reports?tab=daybook", "/accounting-reports?tab=profit",
                              "/stock-summary", "/finance/report", "/finance", "/cash-bank", "/expense-income",
                              "/bank-statement"}));
        QCOMPARE(badges,
                 (QStringList{"Bill Wise P/L:NEW", "Item Wise P/L:NEW", "Stock Summary:SMART",
                              "Payment Report:REPRINT"}));
    }
};

// QTEST_MAIN builds the application object that the widget tests need and runs every slot. The moc
// include supplies the meta-object code for this Q_OBJECT class, which is declared in a .cpp file.
QTEST_MAIN(TestHomeLogic)
#include "tst_home_logic.moc"
