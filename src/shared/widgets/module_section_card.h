#pragma once

#include "core/models/home_menu_item.h"
#include "shared/widgets/tap_frame.h"

#include <QFrame>
#include <QLabel>

class QHBoxLayout;

// One tile of a module section: the icon over the title, with the badge as an orange pill over
// the tile's top right corner. The tile is washed and its icon drawn in the section's colour.
class ModuleChip : public QWidget
{
    Q_OBJECT
public:
    ModuleChip(const HomeMenuItem &item, const QColor &color, QWidget *parent = nullptr);
    bool showsBadge() const { return m_badge != nullptr; }
    TapFrame *tile() const { return m_tile; }

private:
    TapFrame *m_tile = nullptr;
    QLabel *m_badge = nullptr;
};

// A titled group of tiles in one row; more than five collapse behind a "More"/"Less" pill.
class ModuleSectionCard : public QFrame
{
    Q_OBJECT
public:
    explicit ModuleSectionCard(const ModuleSection &section, QWidget *parent = nullptr);

    int visibleTileCount() const;
    // The "More"/"Less" pill, or null when the section has five items or fewer.
    TapFrame *toggle() const { return m_toggle; }

private:
    void rebuildTiles();

    ModuleSection m_section;
    bool m_expanded = false;
    TapFrame *m_toggle = nullptr;
    QLabel *m_toggleText = nullptr;
    QLabel *m_toggleIcon = nullptr;
    QWidget *m_row = nullptr;
    QHBoxLayout *m_rowLayout = nullptr;
};
