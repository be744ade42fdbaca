#pragma once

#include "core/base/app_error.h"

#include <QString>

// What a settings save did. The local copy is always written first; when the server copy could
// not be updated the caller gets the reason, because the next server-first load would otherwise
// quietly bring the old values back.
struct SettingsSaveResult
{
    QString serverError; // the error's text; empty when the server took it or none was asked

    bool serverUpdated() const { return serverError.isEmpty(); }
    // "Saved on this computer; the server was not updated: <reason>"
    QString warningText() const
    {
        return QStringLiteral("Saved on this computer; the server was not updated: ") + serverError;
    }
};
