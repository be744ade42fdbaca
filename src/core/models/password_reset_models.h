#pragma once

#include "core/models/json_read.h"

#include <QList>
#include <QString>
#include <optional>

// One pending password-reset request of the company. The texts are shown as they come: a value
// that is not text is shown in its JSON form, a missing or null one as "". The list is shown even
// when a request's id is not a whole number; only its approval fails, with the reason kept here.
struct PasswordResetRequest
{
    qint64 id = 0;
    QString idError; // the error an approval fails with when "id" is not a whole number; empty when it is
    QString requesterName;
    QString requesterEmail;
    QString requesterPhone;
    QString targetRole;
    std::optional<QString> createdAt; // none when missing or null

    static PasswordResetRequest fromJson(const Json &json);
    // The requests of a reply in its order; an entry that is not an object reads as a blank request.
    static QList<PasswordResetRequest> listFrom(const QList<Json> &reply);
};

// The reply to an approval: who asked and the temporary password the server set.
struct PasswordResetApproval
{
    QString requesterName;
    QString requesterPhone;
    QString defaultPassword;

    static PasswordResetApproval fromJson(const Json &json);
};
