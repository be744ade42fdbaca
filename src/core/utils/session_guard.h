#pragma once

#include <QString>
#include <exception>

// Whether a failed call means the sign-in has run out: the error's shown text contains
// "session expired", "please log in again", "invalid token" or "401", in any letter case.
bool isSessionExpired(const QString &errorText);
// The same test on an error object: an AppError by its text(), anything else by what().
bool isSessionExpired(const std::exception &error);
