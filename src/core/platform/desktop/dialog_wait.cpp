#include "core/platform/desktop/dialog_wait.h"

#include <QAbstractButton>
#include <QCoroSignal>
#include <QHeaderView>
#include <QIcon>
#include <QLayout>
#include <QPushButton>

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
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        // A button with a text takes the client's look whole: the platform's icons (a red
        // cross on "Cancel") would stand on the theme's fill as a second look.
        if (qobject_cast<QPushButton *>(button) && !button->text().isEmpty())
            button->setIcon(QIcon());
        button->setMinimumWidth(button->sizeHint().width());
    }
    // The columns of a list of files (size, type, date) as wide as their texts in the client's
    // font: the platform's widths cut "272.5 KiB" short. The names keep the first column.
    for (QHeaderView *header : dialog->findChildren<QHeaderView *>()) {
        if (header->orientation() != Qt::Horizontal)
            continue;
        for (int section = 1; section < header->count(); ++section)
            header->setSectionResizeMode(section, QHeaderView::ResizeToContents);
    }
    if (QLayout *layout = dialog->layout())
        layout->activate();
    dialog->resize(dialog->size().expandedTo(dialog->sizeHint()).expandedTo(dialog->minimumSizeHint()));
    co_return co_await qCoro(dialog, &QDialog::finished);
}
