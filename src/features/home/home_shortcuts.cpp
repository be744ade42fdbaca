/*
 * Builds a role's shortcut catalogue from a fixed table and works out, from stored and default id
 * lists, which shortcuts the home page pins, shows and saves. catalog() is what every other
 * function filters against. offered() keeps only ids the catalogue holds, and load() and shown()
 * fall back to the defaults when the given list is empty. pinnedItems() turns the shown ids into
 * tiles, toSave() picks what the manager stores, and toggled() edits the manager's working list.
 * Nothing here touches storage; callers pass every list in and store the results themselves.
 */
#include "features/home/home_shortcuts.h"
#include "core/theme/tone.h"

#include <QSet>

using homeaction::call;

QList<HomeShortcut> HomeShortcuts::catalog(const RolePermissions &p, const HomeCallbacks &cb)
{
    // One table row; the catalogue keeps only rows whose gate is open, in table order.
    struct Row
    {
        const char *id;
        const char *title;
        const char *icon;
        Tone tone; // the icon's
        Tone chip; // the pinned chip's wash in the shortcut manager
        const char *badge;
        // Either true or a permission flag: three rows hang on purchaseFlow and three on
        // accounting.
        bool offered;
        std::function<void()> action;
    };
    const Row rows[] = {
        {"new_sale", "New Sale", "add_shopping_cart", Tone::Accent, Tone::Accent, nullptr, true, call(cb.onNewSale)},
        {"sale_return", "Sale Return", "assignment_return", Tone::Highlight, Tone::None, nullptr, true,
         call(cb.onSaleReturn)},
        {"new_purchase", "New Purchase", "add_box", Tone::Success, Tone::Success, nullptr, p.purchaseFlow,
         call(cb.onNewPurchase)},
        {"purchase_return", "Purchase Return", "assignment_return", Tone::Warning, Tone::Warning, nullptr,
         p.purchaseFlow, call(cb.onPurchaseReturn)},
        {"sale_report", "Sale Report", "trending_up", Tone::Focus, Tone::Focus, nullptr, true, call(cb.onSaleReport)},
        {"purchase_report", "Purchase Report", "trending_down", Tone::Warning, Tone::Warning, nullptr, p.accounting,
         call(cb.onPurchaseReport)},
        {"customer_due", "Customer Due", "account_balance_wallet", Tone::Danger, Tone::Danger, nullptr, true,
         call(cb.onDues, "Customer")},
        {"cash_bank", "Cash / Bank", "account_balance", Tone::Success, Tone::Success, nullptr, true,
         call(cb.onCashBank)},
        {"cash_deposit", "Cash Deposit", "south_east", Tone::Success, Tone::Success, nullptr, true,
         call(cb.onCashBankEntry, "Deposite")},
        {"cash_withdraw", "Cash Withdraw", "north_west", Tone::Danger, Tone::Danger, nullptr, true,
         call(cb.onCashBankEntry, "Withdraw")},
        {"bank_transfer", "Bank Transfer", "compare_arrows", Tone::Violet, Tone::Violet, nullptr, true,
         call(cb.onCashBankEntry, "Contra")},
        {"cash_collect", "Cash Collect", "payments", Tone::Focus, Tone::Focus, nullptr, true,
         call(cb.onFinance, "collect")},
        {"receipt", "Receipt", "receipt_long", Tone::Violet, Tone::Violet, nullptr, true,
         call(cb.onFinance, "receipt")},
        {"payment", "Payment", "payment", Tone::Warning, Tone::Warning, nullptr, p.purchaseFlow,
         call(cb.onFinance, "payment")},
        {"product_list", "Product List", "category", Tone::Violet, Tone::Violet, "ITEM", true, call(cb.onProductList)},
        {"stock_summary", "Stock Summary", "warehouse", Tone::Success, Tone::Success, "SMART", true,
         call(cb.onStockSummary)},
        {"accounting_reports", "Accounting", "assessment", Tone::Accent, Tone::Accent, nullptr, p.accounting,
         call(cb.onAccountingReports, "daybook")},
        {"gst_report", "GST Report", "receipt_long", Tone::Muted, Tone::None, nullptr, true, call(cb.onGstReport)},
        {"expense_income", "Expense / Income", "import_export", Tone::Danger, Tone::Danger, nullptr, p.accounting,
         call(cb.onExpenseIncome)},
    };
    QList<HomeShortcut> out;
    for (const Row &r : rows) {
        if (!r.offered)
            continue;
        // Only rows that name a badge get one (two in the table); a null badge becomes nullopt
        // rather than an empty string.
        HomeMenuItem item{QString::fromLatin1(r.title), QString::fromLatin1(r.icon), r.tone,
                          r.badge ? std::optional<QString>(QString::fromLatin1(r.badge)) : std::nullopt, r.action};
        // The chip tone sits beside the tile rather than inside it, because only the shortcut
        // manager uses it.
        out.append(HomeShortcut{QString::fromLatin1(r.id), std::move(item), r.chip});
    }
    return out;
}

QStringList HomeShortcuts::offered(const QStringList &ids, const QList<HomeShortcut> &catalog)
{
    // The catalogue ids go into a set, so each id of the list is checked once instead of scanning
    // the catalogue.
    QSet<QString> known;
    for (const HomeShortcut &s : catalog)
        known.insert(s.id);
    QStringList out;
    // Walking the given list, not the catalogue, keeps the caller's order. An id the role lost is
    // skipped here but stays wherever it is stored: without purchaseFlow, ["payment", "new_sale"]
    // gives ["new_sale"].
    for (const QString &id : ids) {
        if (known.contains(id))
            out << id;
    }
    return out;
}

HomeShortcuts::Loaded HomeShortcuts::load(const QStringList &stored, const QStringList &defaults,
                                          const QList<HomeShortcut> &catalog)
{
    Loaded out;
    // The defaults pass through the same filter as a stored list, so a default the role is not
    // offered is never pinned.
    out.ids = offered(stored.isEmpty() ? defaults : stored, catalog);
    // If nothing is stored and no default is offered, nothing is written, and the next load falls
    // back to the defaults again.
    out.storeThem = stored.isEmpty() && !out.ids.isEmpty();
    return out;
}

QStringList HomeShortcuts::shown(const QStringList &pinned, const QStringList &defaults,
                                 const QList<HomeShortcut> &catalog)
{
    // The same fallback as load(), applied each time the tiles are drawn, so an empty pinned list
    // still shows the offered defaults.
    return offered(pinned.isEmpty() ? defaults : pinned, catalog);
}

QList<HomeMenuItem> HomeShortcuts::pinnedItems(const QStringList &pinned, const QStringList &defaults,
                                               const QList<HomeShortcut> &catalog)
{
    QList<HomeMenuItem> out;
    // Each shown id takes the first catalogue entry with that id; a duplicate in the pinned list
    // gives a duplicate tile, since offered() keeps duplicates.
    for (const QString &id : shown(pinned, defaults, catalog)) {
        for (const HomeShortcut &s : catalog) {
            if (s.id == id) {
                out.append(s.item);
                break;
            }
        }
    }
    return out;
}

QStringList HomeShortcuts::toSave(const QStringList &working, const QStringList &defaults,
                                  const QList<HomeShortcut> &catalog)
{
    // A non-empty working list is returned unfiltered; an empty one becomes the offered defaults,
    // so saving with every chip cleared restores the role's defaults.
    return working.isEmpty() ? offered(defaults, catalog) : working;
}

QStringList HomeShortcuts::toggled(QStringList working, const QString &id, bool selected)
{
    // The contains check keeps an id from being appended twice; deselecting removes every copy of
    // it.
    if (selected) {
        if (!working.contains(id))
            working.append(id);
    } else {
        working.removeAll(id);
    }
    return working;
}
