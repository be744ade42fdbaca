#pragma once

#include "core/models/ledger_models.h"
#include "core/reports/report_columns.h"

// The ledger list's columns: the wide table (its last column holds the view, edit and delete
// buttons the row paints), the CSV and the PDF master listing.
const ReportColumns<LedgerParty> &ledgerColumns();

// The magnitude with Indian grouping; negative values in parentheses.
QString ledgerSignedAmount(double value);
