#pragma once

#include "core/api/pos_api.h"
#include "core/models/ledger_models.h"
#include "core/models/session.h"
#include "features/ledger/party_statement_screen_state.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

// Everything a statement export needs, copied from the screen when it starts: the screen may
// reload, change its filters or close while the pages come, and none of that may change a file
// already being made.
struct StatementExportJob
{
    PosApi api;
    Session session;
    qint64 partyId = 0;
    PartyStatementResponse statement; // the last reply shown: party, figures, totalCount
    StatementQuery query; // what the rows shown were asked with
    QList<PartyStatementRow> loaded; // the rows shown
    bool loadedBehindBooks =
        false; // the books changed after the rows shown were asked for: the export reads them again

    // The job for what the screen shows now.
    static StatementExportJob from(const PartyStatementScreenState &state);
};

// The export's rows: the loaded ones when they are every row (at least totalCount of them, or,
// without a total, the server said no more) and the books have not changed since they were asked
// for; else every page of
// 200 fetched again with the job's query (at most 200 pages), or the loaded rows when the fetch
// brings none. A failed page raises its error.
QCoro::Task<QList<PartyStatementRow>> statementExportRows(StatementExportJob job);

// "Statement-" + the party name with every run of characters other than A-Z, a-z, 0-9 made one
// "-" (a trailing "-" kept) + "." + extension; a name with none of those characters gives the
// party's id instead ("Statement-42.pdf").
QString statementFileName(const QString &partyName, const QString &extension, std::optional<qint64> partyId = {});
// The part of an export's file name that names a party: its name made safe as above, or its id.
QString partyFileStem(const QString &name, std::optional<qint64> id);

// The CSV text: a plain header line, then 13 quoted cells a row.
QString partyStatementCsv(const QList<PartyStatementRow> &rows);

// The A4 portrait statement: company band, party, five figures, the rows' table and the moment
// it was made.
QByteArray partyStatementPdf(const Session &session, const PartyStatementResponse &statement,
                             const StatementQuery &query, const QList<PartyStatementRow> &rows, const QDateTime &now);
