/*
 * Shows each catalogue shortcut as a checkable chip in a flow layout, with a chip ticked when its
 * id is in the working list passed in. Toggling a chip rewrites the sheet's own copy of that list
 * through HomeShortcuts::toggled and restyles the chip. Save Shortcuts only emits saveRequested
 * with the current copy and leaves storage to whoever listens.
 */
#include "features/home/shortcut_manager_sheet.h"
#include "core/theme/app_theme.h"

#include "features/home/home_cards.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/flow_layout.h"

#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

ShortcutManagerSheet::ShortcutManagerSheet(const QList<HomeShortcut> &catalog, const QStringList &working,
                                           QWidget *parent)
    : QWidget(parent),
      m_catalog(catalog),
      m_working(working)
{
    setObjectName(QStringLiteral("shortcutManager"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(20, 0, 20, 20);
    col->setSpacing(10);
    col->addWidget(ThemeRole::label(QStringLiteral("Workspace Shortcuts"), QStringLiteral("heading"), this));
    col->addWidget(ThemeRole::label(QStringLiteral("Pin the actions your team opens every day."),
                                    QStringLiteral("body"), Tone::Muted, this));

    auto *chipArea = new QWidget(this);
    auto *flow = new FlowLayout(chipArea, 8, 8);
    for (const HomeShortcut &entry : std::as_const(m_catalog)) {
        auto *chip = new QToolButton(chipArea);
        chip->setObjectName(entry.item.title);
        chip->setAccessibleName(entry.item.title);
        chip->setText(Accessibility::literal(entry.item.title));
        chip->setCheckable(true);
        // The initial check happens before the toggled connection below exists, so it fires no
        // handler; that is why styleChip is called explicitly right after.
        chip->setChecked(m_working.contains(entry.id));
        chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setMaximumWidth(220);
        styleChip(chip, entry);
        const QString id = entry.id;
        // The entry is captured by value, so each chip's handler keeps its own shortcut for
        // restyling.
        connect(chip, &QToolButton::toggled, this, [this, chip, id, entry](bool selected) {
            m_working = HomeShortcuts::toggled(m_working, id, selected);
            styleChip(chip, entry);
        });
        flow->addWidget(chip);
        m_chips << chip;
    }
    col->addWidget(chipArea);

    m_save = new QPushButton(QStringLiteral("Save Shortcuts"), this);
    m_save->setObjectName(QStringLiteral("Save Shortcuts"));
    m_save->setAccessibleName(QStringLiteral("Save Shortcuts"));
    m_save->setCursor(Qt::PointingHandCursor);
    connect(m_save, &QPushButton::clicked, this, [this] { emit saveRequested(m_working); });
    col->addWidget(m_save);
}

// Compares against each chip's displayed text, which is Accessibility::literal of the title. It
// returns the first match, or nullptr when no chip matches.
QToolButton *ShortcutManagerSheet::chip(const QString &title) const
{
    for (QToolButton *c : m_chips) {
        if (c->text() == title)
            return c;
    }
    return nullptr;
}

void ShortcutManagerSheet::styleChip(QToolButton *chip, const HomeShortcut &entry)
{
    // Runs on each toggle. A checked chip gets its icon in the shortcut's tone colour; an
    // unchecked one gets the hint colour.
    const bool selected = chip->isChecked();
    const QColor color = AppColors::of(entry.item.tone);
    chip->setIcon(Icons::icon(entry.item.icon, selected ? color : AppColors::color(AppColors::hint), 18));
    // A pinned chip takes the wash of its shortcut's tone.
    ThemeRole::set(chip, QStringLiteral("chip"));
    ThemeRole::setTone(chip, entry.chipTone);
}
