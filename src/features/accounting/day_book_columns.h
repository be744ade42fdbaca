#pragma once

#include "core/models/accounting_models.h"
#include "core/reports/report_columns.h"

// The day book's columns: the wide table (its header and cells), the CSV and the PDF table.
const ReportColumns<AccountingDayBookItem> &dayBookColumns();
