#pragma once

#include "core/theme/tone.h"

#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// One menu tile: a shortcut of the home screen or an entry of the POS settings hub. The icon is
// a Material icon name ("add_shopping_cart"), drawn in the tile's tone; a tile of a section card
// (Tone::None) is drawn in its section's colour.
struct HomeMenuItem
{
    QString title;
    QString icon;
    Tone tone = Tone::None;
    std::optional<QString> badge;
    std::function<void()> onTap;
};

// A titled group of tiles, shown by a ModuleSectionCard in the section's own colour, which no tone
// names.
struct ModuleSection
{
    QString title;
    QString subtitle;
    QString icon;
    QColor color;
    QList<HomeMenuItem> items;
};
