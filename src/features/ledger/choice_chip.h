#pragma once

#include <QColor>
#include <QPushButton>

// A filter chip of the ledger screens (a statement view, a due status): no check mark; selected,
// its label is in its colour on a 14 % tint of it with a border of the colour at 45 %; otherwise
// a grey label on white with a light border. It is checkable for screen readers, but neither a
// click nor a screen reader's check action toggles it: both ask the owner through `chosen`, and
// the owner decides what is selected.
class ChoiceChip : public QPushButton
{
    Q_OBJECT
public:
    ChoiceChip(const QString &label, const QString &value, const QColor &color, QWidget *parent = nullptr);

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
    QColor m_color;
    bool m_selecting = false;
};
