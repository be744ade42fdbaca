#pragma once

#include "features/finance/cash_bank_book_screen_state.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The cash and bank book's files: every row of the export's query (after its type filter) as a
// CSV of twelve quoted cells and as an A4-landscape PDF headed by the company and the book.
namespace cashbankexport {

QString csv(const QList<CashBankBookRow> &rows);
// generatedAt: the stamp at the foot of the document.
QByteArray pdf(const CashBankBookExport &what, const QList<CashBankBookRow> &rows, const QDateTime &generatedAt);

} // namespace cashbankexport
