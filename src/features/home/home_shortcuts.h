#pragma once

#include "core/services/role_permissions.h"
#include "features/home/home_callbacks.h"
#include "core/models/home_menu_item.h"
#include "core/theme/tone.h"

#include <QStringList>

// One entry of the shortcut catalogue: the id that names it in the stored list, its tile, and the
// tone of its chip's wash while it is pinned (None: the plain chip).
struct HomeShortcut
{
    QString id;
    HomeMenuItem item;
    Tone chipTone = Tone::None;
};

// Which shortcuts a role is offered and which of them the home page shows. The pinned ids are
// stored per company, branch and user through WorkspacePrefs; ids the role is not offered are
// skipped when showing but never removed from the store.
class HomeShortcuts
{
public:
    HomeShortcuts() = delete;

    // The entries the role is offered, in catalogue order (13 with neither gate, 19 with both).
    static QList<HomeShortcut> catalog(const RolePermissions &permissions, const HomeCallbacks &callbacks);

    // The ids of the list that the catalogue holds, in the list's order; duplicates stay.
    static QStringList offered(const QStringList &ids, const QList<HomeShortcut> &catalog);

    // What a load does with the stored list: the ids to pin, and whether to store them (only
    // when nothing was stored yet and something is left to pin).
    struct Loaded
    {
        QStringList ids;
        bool storeThem = false;
    };
    static Loaded load(const QStringList &stored, const QStringList &defaults, const QList<HomeShortcut> &catalog);

    // The ids to show, in pinned order: the pinned ids, or the defaults while none are pinned.
    static QStringList shown(const QStringList &pinned, const QStringList &defaults,
                             const QList<HomeShortcut> &catalog);
    // The same as tiles.
    static QList<HomeMenuItem> pinnedItems(const QStringList &pinned, const QStringList &defaults,
                                           const QList<HomeShortcut> &catalog);

    // The list "Save Shortcuts" stores: the working list, or the offered defaults when it is empty.
    static QStringList toSave(const QStringList &working, const QStringList &defaults,
                              const QList<HomeShortcut> &catalog);

    // Selecting a chip appends its id at the end; deselecting removes it.
    static QStringList toggled(QStringList working, const QString &id, bool selected);
};
