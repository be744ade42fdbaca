#pragma once

#include "core/base/app_error.h"

#include <QString>

// What a settings save did. The local copy is always written first; when the server copy could
// not be updated the caller gets the reason, because the next server-first load would otherwise
// quietly bring the old values back.
struct SettingsSaveResult
{
    QString serverError; // the error's text; empty when the server took it or none was asked
    // The request went out and no reply came back: the server may hold the new values already.
    bool unanswered = false;

    bool serverUpdated() const { return serverError.isEmpty(); }
    // "Saved on this computer; the server was not updated: <reason>", or for a request with no
    // answer, which may have been stored there too, where to see what the server holds.
    QString warningText() const;
};
