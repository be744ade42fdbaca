#pragma once

#include "core/services/role_permissions.h"
#include "features/home/home_callbacks.h"

#include "core/theme/tone.h"

#include <QWidget>
#include <optional>

// One report entry of the Report place.
struct ReportItem
{
    QString title;
    QString subtitle;
    QString icon;
    Tone tone; // the icon's and the badge's
    std::optional<QString> badge;
    std::function<void()> onTap;
};

// One group of report entries.
struct ReportGroup
{
    QString title;
    QString icon;
    Tone tone; // the icon's
    QList<ReportItem> items;
};

// The home screen's Report place: the reports the role may open, grouped, each opening its
// location through the home screen's callbacks.
class ReportDashboard : public QWidget
{
    Q_OBJECT
public:
    ReportDashboard(const RolePermissions &permissions, const HomeCallbacks &callbacks, QWidget *parent = nullptr);

    // The groups shown for these rights; a group without entries is left out.
    static QList<ReportGroup> groups(const RolePermissions &permissions, const HomeCallbacks &callbacks);
};
