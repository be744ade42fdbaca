#pragma once

#include "core/models/cash_bank_models.h"
#include "core/reports/report_columns.h"

// The expense and income book's columns: the wide table, the CSV and the PDF.
const ReportColumns<ExpenseIncomeItem> &expenseIncomeColumns();
