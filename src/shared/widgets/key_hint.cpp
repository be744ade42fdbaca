/*
 * Places a button and a muted key label in one row, adds the keys to the button's accessible
 * description, and binds Ctrl+Enter to pressing a button. labelOf() finds the label again by the
 * object name withKeys() gave it, so it works only while the button still sits in that row.
 */
#include "shared/widgets/key_hint.h"

#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QShortcut>

namespace KeyHint {

QWidget *withKeys(QAbstractButton *button, const QString &keys)
{
    // The row takes the button's old parent, and adding the button to the row's layout reparents
    // the button into the row.
    auto *row = new QWidget(button->parentWidget());
    row->setObjectName(button->objectName() + QStringLiteral(" row"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(button, 1);
    auto *label = new PlainLabel(keys, row);
    label->setObjectName(button->objectName() + QStringLiteral(" keys"));
    ThemeRole::set(label, QStringLiteral("body"));
    ThemeRole::setTone(label, Tone::Muted);
    label->setAccessibleDescription(QStringLiteral("keys of ") + button->accessibleName());
    layout->addWidget(label, 0, Qt::AlignVCenter);
    const QString said = QStringLiteral("Key: ") + keys;
    // The check stops a second call with the same keys from appending the phrase twice.
    if (!button->accessibleDescription().contains(said))
        button->setAccessibleDescription(button->accessibleDescription().isEmpty()
                                             ? said
                                             : button->accessibleDescription() + QStringLiteral(". ") + said);
    return row;
}

QLabel *labelOf(const QAbstractButton *button)
{
    QWidget *row = button ? button->parentWidget() : nullptr;
    return row ? row->findChild<QLabel *>(button->objectName() + QStringLiteral(" keys"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

void saveOnCtrlEnter(QWidget *scope, QAbstractButton *button)
{
    // The guarded pointer lets the shortcuts outlive the button: once the button is deleted, they
    // do nothing.
    const QPointer<QAbstractButton> target(button);
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(keys, scope);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, scope, [target] {
            if (target && target->isVisible() && target->isEnabled())
                target->click();
        });
    }
}

} // namespace KeyHint
