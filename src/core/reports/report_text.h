#pragma once

#include <QString>

// Texts that reports, exports and their file names share.
class ReportText
{
public:
    ReportText() = delete;

    // Each run of characters other than A-Z, a-z and 0-9 becomes one "-", so the name is safe as a
    // file name on every desktop. With trimEnds a leading or trailing "-" is removed as well.
    // "Shree Traders (Pune)" -> "Shree-Traders-Pune-", trimmed "Shree-Traders-Pune".
    static QString safeFileName(const QString &text, bool trimEnds);
};
