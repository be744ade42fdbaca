#pragma once

#include "shared/widgets/theme_role.h"

#include <QPushButton>

// A filter chip of the ledger screens (a statement view, a due status): no check mark; selected,
// it is drawn on the wash of its tone, otherwise as the theme's plain chip. It is checkable for
// screen readers, but neither a click nor a screen reader's check action toggles it: both ask the
// owner through `chosen`, and the owner decides what is selected.
class ChoiceChip : public QPushButton
{
    Q_OBJECT
public:
    ChoiceChip(const QString &label, const QString &value, ThemeRole::Tone tone, QWidget *parent = nullptr);

    QString value() const { return m_value; }
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }

signals:
    // A click or a screen reader's check action asked for this chip.
    void chosen();

protected:
    void nextCheckState() override {}

private:
    void restyle();

    QString m_value;
    ThemeRole::Tone m_tone;
    bool m_selecting = false;
};
