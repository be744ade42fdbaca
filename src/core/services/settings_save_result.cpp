#include "core/services/settings_save_result.h"

QString SettingsSaveResult::warningText() const
{
    if (!unanswered)
        return QStringLiteral("Saved on this computer; the server was not updated: ") + serverError;
    // The request reached the server or may have: nothing here may say it was not updated.
    QString reason = serverError.trimmed();
    if (reason.endsWith(u'.'))
        reason.chop(1);
    return QStringLiteral("Saved on this computer. %1: the server may have stored them as well; open the page again "
                          "to see what it holds.")
        .arg(reason);
}
