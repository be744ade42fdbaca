#include "features/ledger/choice_chip.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/accessibility.h"

#include <QSignalBlocker>

ChoiceChip::ChoiceChip(const QString &label, const QString &value, const QColor &color, QWidget *parent)
    : QPushButton(Accessibility::literal(label), parent),
      m_value(value),
      m_color(color)
{
    setObjectName(label);
    setAccessibleName(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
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
    auto tint = [this](int percent) {
        QColor c = m_color;
        c.setAlpha(255 * percent / 100);
        return c.name(QColor::HexArgb);
    };
    if (isChecked()) {
        setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 16px;"
                           " padding: 6px 14px; font-weight: 600; }")
                .arg(m_color.name(), tint(14), tint(45)));
    } else {
        setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %4; border: 1px solid %2;"
                                     " border-radius: 16px; padding: 6px 14px; font-weight: 600; }"
                                     "QPushButton:hover { background: %3; }")
                          .arg(AppColors::css(AppColors::mutedInk), AppColors::css(AppColors::accentLine),
                               AppColors::css(AppColors::surfaceMuted))
                          .arg(AppColors::css(AppColors::surface)));
    }
}
