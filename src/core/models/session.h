#pragma once

#include "core/models/json_read.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One branch the signed-in user may open, with the texts that head and foot that branch's bills.
struct SessionBranchAccess
{
    qint64 branchId = 0;
    QString branchName;
    QString branchPhone;
    QString billHeading1;
    QString billHeading2;
    QString billHeading3;
    QString billHeading4;
    QString billHeading5;
    QString pageHeading;
    QString saleOrderHeading;
    QString pageFooter;
    QString pageFooter2;
    bool isCurrent = false;

    static SessionBranchAccess fromJson(const Json &json);
    Json toJson() const;

    bool operator==(const SessionBranchAccess &) const = default;
};

// The fields Session::copyWith may replace; a field left empty keeps the session's own value.
// Use with designated initialisers: session.copyWith({.branchId = 2, .branchName = "North"}).
struct SessionChanges
{
    std::optional<qint64> branchId;
    std::optional<QString> branchName;
    std::optional<QString> branchPhone;
    std::optional<QString> billHeading1;
    std::optional<QString> billHeading2;
    std::optional<QString> billHeading3;
    std::optional<QString> billHeading4;
    std::optional<QString> billHeading5;
    std::optional<QString> pageHeading;
    std::optional<QString> saleOrderHeading;
    std::optional<QString> pageFooter;
    std::optional<QString> pageFooter2;
    std::optional<bool> isDefaultPassword;
    std::optional<QList<SessionBranchAccess>> branches;
};

// The signed-in context every screen reads. Never changed in place: a branch switch or a
// password change makes a new value through copyWith.
struct Session
{
    QString userId;
    QString userName;
    QString email;
    qint64 companyId = 0;
    QString companyName;
    QString companyGst;
    qint64 branchId = 0;
    QString branchName;
    QString branchPhone;
    QString billHeading1;
    QString billHeading2;
    QString billHeading3;
    QString billHeading4;
    QString billHeading5;
    QString pageHeading;
    QString saleOrderHeading;
    QString pageFooter;
    QString pageFooter2;
    QString role = QStringLiteral("User");
    bool isDefaultPassword = false;
    QStringList permissions;
    QStringList dashboardWidgets;
    QList<SessionBranchAccess> branches;
    QString accessToken;
    std::optional<DateTime> accessTokenExpiresUtc;

    // Reads the sign-in reply and the stored preference alike; a field of the wrong kind
    // (a company id of 5.0 or "5", a numeric text field ...) fails the whole read with TypeError.
    static Session fromJson(const Json &json);
    Json toJson() const;

    Session copyWith(const SessionChanges &changes = {}) const;

    // Non-empty, trimmed heading and footer lines, in order, as bills and reports print them.
    QStringList billHeadingLines() const;
    QStringList pageFooterLines() const;
    // What a page opened for this session prints under: the current session when it is still of
    // this company and branch (its headings saved since the page opened), else this one.
    Session forPrinting(const std::optional<Session> &current) const;

    // A non-blank token that has not expired; an expiry equal to now has expired.
    bool hasValidAccessToken() const;
    bool hasValidAccessToken(const DateTime &now) const;

    bool operator==(const Session &) const = default;
};
