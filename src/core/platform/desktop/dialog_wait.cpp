#include "core/platform/desktop/dialog_wait.h"

#include <QCoroSignal>

QCoro::Task<int> waitForDialog(QDialog *dialog)
{
    dialog->open();
    co_return co_await qCoro(dialog, &QDialog::finished);
}
