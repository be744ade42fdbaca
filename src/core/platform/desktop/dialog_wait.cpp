#include "core/platform/desktop/dialog_wait.h"

#include <QAbstractButton>
#include <QCoroSignal>
#include <QLayout>

namespace {

// Qt's own dialogs (print, save file, message) lay their controls out for the platform's look,
// some in tight grids: the client's roomy buttons and fields would cut their texts ("Properties"
// read "ropertie"). Their controls keep the client's colours but the platform's size, padding
// and weight; a dialog's own sheet outranks the application's.
constexpr auto kPlatformLook =
    "QPushButton, QToolButton { min-width: 0; min-height: 0; padding: 3px 4px; border-radius: 4px;"
    " font-size: 14px; font-weight: 400; }"
    "QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox { min-height: 0; padding: 1px 4px; border-radius: 4px; }"
    "QLineEdit:focus, QComboBox:focus, QSpinBox:focus, QDoubleSpinBox:focus { padding: 0 3px; }";

} // namespace

QCoro::Task<int> waitForDialog(QDialog *dialog)
{
    if (dialog->styleSheet().isEmpty())
        dialog->setStyleSheet(QString::fromLatin1(kPlatformLook));
    dialog->open();
    // Some of their grids give a button spanning two columns less than its text needs; a button
    // is never narrower than its text. The dialog then grows to what its controls ask for.
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
        button->setMinimumWidth(button->sizeHint().width());
    if (QLayout *layout = dialog->layout())
        layout->activate();
    dialog->resize(dialog->size().expandedTo(dialog->sizeHint()).expandedTo(dialog->minimumSizeHint()));
    co_return co_await qCoro(dialog, &QDialog::finished);
}
