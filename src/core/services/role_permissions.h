#pragma once

#include "core/models/session.h"

// What the signed-in user may use, made afresh from the session whenever it is needed.
struct RolePermissions
{
    bool purchaseFlow = false;
    bool creditorTools = false;
    bool accounting = false;
    bool banking = false;
    bool expenseIncome = false;
    bool profitLoss = false;
    bool systemConfig = false;
    bool resetRequests = false;
    bool branchCompare = false;

    // Permission keys decide when the session has any (exact, case-sensitive entries); otherwise
    // the role: "superadmin" all, "admin" all but systemConfig, anything else none.
    static RolePermissions fromSession(const Session &session);

    static const RolePermissions &all();
    static const RolePermissions &adminDefaults();
    static const RolePermissions &none();

    // Any of the first eight flags; branchCompare alone does not open administrator places.
    bool hasAnyAdminFlag() const;

    bool operator==(const RolePermissions &) const = default;
};
