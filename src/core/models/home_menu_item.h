#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// One menu tile: a shortcut of the home screen or an entry of the POS settings hub. The icon is
// a Material icon name ("add_shopping_cart").
struct HomeMenuItem
{
    QString title;
    QString icon;
    QColor color;
    std::optional<QString> badge;
    std::function<void()> onTap;
};

// A titled group of tiles, shown by a ModuleSectionCard.
struct ModuleSection
{
    QString title;
    QString subtitle;
    QString icon;
    QColor color;
    QList<HomeMenuItem> items;
};
