#pragma once

#include "core/api/pos_api.h"
#include "core/models/ledger_models.h"
#include "core/models/session.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// What a ledger list was loaded with: the group (0: all) and the trimmed search.
struct LedgerQuery
{
    qint64 groupId = 0;
    QString search;

    bool operator==(const LedgerQuery &) const = default;
};

// Everything a ledger master export needs, copied from the list when the export starts, so that
// a reload, a changed filter or a closed screen changes nothing in a file being made.
struct LedgerExportJob
{
    PosApi api;
    Session session;
    QString type; // "Customer", "Creditor" or "Reference"
    LedgerQuery query; // what the ledgers on screen were loaded with
    QList<LedgerGroup> groups;
    QList<LedgerParty> loaded; // the ledgers on screen
    qint64 totalCount = 0;
    bool loadedBehindBooks =
        false; // the books changed after the rows shown were asked for: the export reads them again
    bool loadedWhole = false; // the list said no more follow the ledgers on screen

    // "CustomerLedger"
    QString baseName() const { return type + QStringLiteral("Ledger"); }
};

// The export's ledgers: the loaded ones when they number at least totalCount (when it is 0: when
// the list said no more follow them) and the books have not changed since they were asked for; else
// every page of 500 fetched again with the job's filters (at most 200), or the loaded ones when
// that brings none. A failed page raises its error.
QCoro::Task<QList<LedgerParty>> ledgerExportRows(LedgerExportJob job);

// "Clear", "Due" ("Payable" for a ledger of type "Creditor") or "Advance", from its own balance.
QString ledgerStatus(const LedgerParty &ledger);
// "All groups", the first group of that id, or "Selected group" when none is held.
QString ledgerGroupLabel(const QList<LedgerGroup> &groups, qint64 groupId);

// The CSV text: the heading line, then 17 cells a ledger.
QString ledgerCsv(const QList<LedgerParty> &rows);
// The A4 landscape master listing, its header and footer on every page.
QByteArray ledgerPdf(const LedgerExportJob &job, const QList<LedgerParty> &rows, const QDateTime &now);

// "Ledger-A-B-Traders.pdf"; "Ledger-12.pdf" for a name with no Latin letter or digit.
QString ledgerStatementFileName(const QString &ledgerName, std::optional<qint64> ledgerId = {});
// The date a statement row shows: "05 Mar 2025", empty for a year of 1900 or before.
QString ledgerStatementDate(const DateTime &date);
// The A4 portrait statement of one ledger.
QByteArray ledgerStatementPdf(const LedgerParty &ledger, const QList<LedgerStatementItem> &rows);
