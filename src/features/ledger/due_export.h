#pragma once

#include "core/api/pos_api.h"
#include "core/models/due_models.h"
#include "core/models/ledger_models.h"
#include "core/models/session.h"
#include "features/ledger/due_screen_state.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

// Everything a dues export needs, copied from the screen when it starts, so that a reload, a
// filter changed or the screen closed meanwhile changes nothing in a file being made.
struct DueExportJob
{
    PosApi api;
    Session session;
    QString type; // "Customer" or "Creditor"
    QString title; // "Customer Due" or "Creditor Due"
    DueQuery query; // what the rows shown were asked with (the filters, before any reply)
    QList<LedgerGroup> groups;
    QList<DueSummaryItem> loaded; // the rows shown
    qint64 totalCount = 0; // of the last reply shown, 0 before any
    bool loadedBehindBooks =
        false; // the books changed after the rows shown were asked for: the export reads them again
    bool loadedWhole = false; // the list said no more follow the rows shown

    static DueExportJob from(const DueScreenState &state);
};

// The export's rows: the loaded ones when they number at least totalCount (when it is 0: when the
// list said no more follow them) and the books have not changed since they were asked for; else
// every page of
// 500 fetched again with the job's query (at most 200 pages), or the loaded rows when the fetch
// brings none. A failed page raises its error.
QCoro::Task<QList<DueSummaryItem>> dueExportRows(DueExportJob job);

// "CustomerDue-2026-12-01-2026-12-13.csv"
QString dueFileName(const DueExportJob &job, const QString &extension);
// "All groups", the group's name (the last of that id), or "Selected group".
QString dueGroupLabel(const QList<LedgerGroup> &groups, qint64 groupId);

// The CSV text: a plain header line, then 22 quoted cells a party.
QString dueCsv(const QList<DueSummaryItem> &rows);
// The A4 landscape report with its header and footer on every page.
QByteArray duePdf(const DueExportJob &job, const QList<DueSummaryItem> &rows, const QDateTime &now);
