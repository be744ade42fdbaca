#include "features/ledger/choice_chip.h"
#include "shared/widgets/accessibility.h"

#include <QSignalBlocker>

ChoiceChip::ChoiceChip(const QString &label, const QString &value, ThemeRole::Tone tone, QWidget *parent)
    : QPushButton(Accessibility::literal(label), parent),
      m_value(value),
      m_tone(tone)
{
    setObjectName(label);
    setAccessibleName(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    ThemeRole::set(this, QStringLiteral("chip"));
    restyle();
    connect(this, &QPushButton::clicked, this, &ChoiceChip::chosen);
    // A check action toggles the button without a click: put the mark back and ask the owner,
    // as a click does, so the mark never says what the screen does not show.
    connect(this, &QPushButton::toggled, this, [this](bool checked) {
        if (m_selecting)
            return;
        {
            const QSignalBlocker block(this);
            setChecked(!checked);
        }
        emit chosen();
    });
}

void ChoiceChip::setSelected(bool selected)
{
    if (selected == isChecked())
        return;
    m_selecting = true;
    setChecked(selected);
    m_selecting = false;
    restyle();
}

void ChoiceChip::restyle()
{
    // The tone only while chosen: an unchosen chip is the theme's plain chip whatever its hue.
    ThemeRole::setTone(this, isChecked() ? m_tone : ThemeRole::Tone::None);
}
