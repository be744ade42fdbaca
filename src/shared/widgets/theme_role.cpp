#include "shared/widgets/theme_role.h"

#include <QLabel>
#include <QStyle>
#include <QVariant>

namespace ThemeRole {

void set(QWidget *widget, const QString &role)
{
    if (!widget || widget->property("themeRole").toString() == role)
        return;
    widget->setProperty("themeRole", role);
    if (widget->testAttribute(Qt::WA_WState_Polished)) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}

QLabel *label(const QString &text, const QString &role, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    set(label, role);
    return label;
}

} // namespace ThemeRole
