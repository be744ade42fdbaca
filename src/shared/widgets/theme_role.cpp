/*
 * Maps roles, tones, corner sizes and the selected state onto dynamic properties that the
 * application's style sheet matches. Every setter goes through setStyleProperty. It skips null
 * widgets and unchanged values, and repolishes only widgets that are already polished. So a change
 * on a drawn widget shows at once, while setting up a new widget costs no extra restyling.
 */
#include "shared/widgets/theme_role.h"

#include "core/theme/app_theme.h"

#include <QLabel>
#include <QStyle>
#include <QVariant>

#include <utility>

namespace {

// Sets a property the style sheet reads and has the widget drawn again by it when it has been
// drawn before (a widget not yet polished picks it up when it is).
void setStyleProperty(QWidget *widget, const char *name, const QVariant &value)
{
    // Comparing first keeps repeated calls with the same value from restyling the widget.
    if (!widget || widget->property(name) == value)
        return;
    widget->setProperty(name, value);
    if (widget->testAttribute(Qt::WA_WState_Polished)) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}

} // namespace

namespace ThemeRole {

void set(QWidget *widget, const QString &role)
{
    setStyleProperty(widget, "themeRole", role);
}

QLabel *label(const QString &text, const QString &role, QWidget *parent)
{
    return label(text, role, Tone::None, parent);
}

QString toneName(Tone tone)
{
    switch (tone) {
    case Tone::None:
        // None has no name. setTone does not store this empty text; it clears the property
        // instead, so no tone rule applies.
        return {};
    case Tone::Accent:
    case Tone::Focus:
        return QStringLiteral("accent");
    case Tone::Success:
        return QStringLiteral("success");
    case Tone::Warning:
        return QStringLiteral("warning");
    case Tone::Danger:
        return QStringLiteral("danger");
    case Tone::Violet:
        return QStringLiteral("violet");
    case Tone::Highlight:
        return QStringLiteral("highlight");
    case Tone::Muted:
        return QStringLiteral("muted");
    case Tone::Deep:
        return QStringLiteral("deep");
    }
    return {};
}

void setTone(QWidget *widget, Tone tone)
{
    setStyleProperty(widget, "tone", tone == Tone::None ? QVariant() : QVariant(toneName(tone)));
}

QLabel *label(const QString &text, const QString &role, Tone tone, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Plain text keeps markup-like characters in the text from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    set(label, role);
    setTone(label, tone);
    return label;
}

void setRadius(QWidget *widget, Radius radius)
{
    // Indexed by the enum's value: Radius::Medium is 2, which gives "medium". None maps to null,
    // which clears the property.
    static const char *const names[] = {nullptr, "small", "medium", "large"};
    const char *name = names[int(radius)];
    setStyleProperty(widget, "radius", name ? QVariant(QString::fromLatin1(name)) : QVariant());
}

void setSelected(QWidget *widget, bool selected)
{
    // Deselecting clears the property rather than storing false, so only selected widgets carry
    // it.
    setStyleProperty(widget, "selected", selected ? QVariant(true) : QVariant());
}

} // namespace ThemeRole
