#pragma once

#include "core/models/cash_bank_models.h"
#include "core/reports/report_columns.h"

// The cash and bank book's columns: the ledger's wide table, the book's CSV and PDF.
const ReportColumns<CashBankBookRow> &cashBankBookColumns();
