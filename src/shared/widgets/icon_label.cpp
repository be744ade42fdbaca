/*
 * Builds a label that shows one cached icon pixmap at the parent's pixel ratio and lets mouse
 * events pass through to what lies beneath.
 */
#include "shared/widgets/icon_label.h"

#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"

QLabel *iconLabel(const QString &name, int size, const QColor &color, QWidget *parent)
{
    auto *label = new PlainLabel(parent);
    label->setPixmap(Icons::pixmap(name, size, color, parent ? parent->devicePixelRatioF() : 1.0));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
