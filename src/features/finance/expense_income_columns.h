#pragma once

#include "core/models/cash_bank_models.h"
#include "core/reports/report_columns.h"

// The expense and income book's columns: the wide table, the CSV and the PDF.
// The width of the wide table's last column, the row's action menu.
inline constexpr int kActionColumnWidth = 64;

const ReportColumns<ExpenseIncomeItem> &expenseIncomeColumns();
