#pragma once

#include "core/models/cash_bank_models.h"
#include "core/reports/report_columns.h"

// The bank statement's columns: the wide table, the CSV and the PDF.
const ReportColumns<BankStatementRow> &bankStatementColumns();
