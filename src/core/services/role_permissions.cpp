/*
 * Turns a session into the areas its user may open. Permission keys in the session come first.
 * Only when there are none does the role pick one of three fixed sets, each built once on first
 * use.
 */
#include "core/services/role_permissions.h"

RolePermissions RolePermissions::fromSession(const Session &session)
{
    const QStringList &keys = session.permissions;
    // Any non-empty list decides on its own, even one without a known key: ["reports"] gives every
    // flag false and the role is never looked at.
    if (!keys.isEmpty()) {
        RolePermissions p;
        p.purchaseFlow = keys.contains(QStringLiteral("purchase_flow"));
        p.creditorTools = keys.contains(QStringLiteral("creditor_tools"));
        p.accounting = keys.contains(QStringLiteral("accounting"));
        p.banking = keys.contains(QStringLiteral("banking"));
        p.expenseIncome = keys.contains(QStringLiteral("expense_income"));
        p.profitLoss = keys.contains(QStringLiteral("profit_loss"));
        p.systemConfig = keys.contains(QStringLiteral("system_config"));
        p.resetRequests = keys.contains(QStringLiteral("reset_requests"));
        p.branchCompare = keys.contains(QStringLiteral("branch_compare"));
        return p;
    }
    // The role ignores case and surrounding spaces, so " Admin " counts as admin.
    const QString role = session.role.trimmed().toLower();
    if (role == u"superadmin")
        return all();
    if (role == u"admin")
        return adminDefaults();
    return none();
}

const RolePermissions &RolePermissions::all()
{
    // The values follow the field order of the struct; in adminDefaults the seventh, false, is
    // systemConfig.
    static const RolePermissions p{true, true, true, true, true, true, true, true, true};
    return p;
}

const RolePermissions &RolePermissions::adminDefaults()
{
    static const RolePermissions p{true, true, true, true, true, true, false, true, true};
    return p;
}

const RolePermissions &RolePermissions::none()
{
    static const RolePermissions p{};
    return p;
}

bool RolePermissions::hasAnyAdminFlag() const
{
    return purchaseFlow || creditorTools || accounting || banking || expenseIncome || profitLoss || systemConfig
        || resetRequests;
}
