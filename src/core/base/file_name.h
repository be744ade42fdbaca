#pragma once

#include <QString>

// The name a file is saved under, made from a name offered with it (an export's name built from
// a party, a ledger, a bill number): one that every desktop file system takes and that shows as
// what it is.
// - Control characters (DEL too) and the marks that reorder text (isBidiControl) are dropped:
//   "Invoice<U+202E>fdp.exe" must not show as "Invoiceexe.pdf". A line break or a tab between words becomes "-".
// - Path separators and the characters Windows refuses (\ / : * ? " < > |) become "-".
// - Leading and trailing dots and blanks go (a leading dot hides a file, Windows drops the
//   trailing ones); nothing left gives "file".
// - A reserved device name of Windows (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, in any case,
//   also before an extension: "nul.csv") gets "_" after it: "CON_.pdf".
// - The name is cut to maxFileNameLength characters, keeping its extension (and to what one
//   name may take on disk in UTF-8).
// Applying it twice gives the same name.
QString fileNameForDisk(const QString &offered);

inline constexpr int maxFileNameLength = 120;
