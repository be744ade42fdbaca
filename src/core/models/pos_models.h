#pragma once

// Every server record, split by area.
#include "core/models/session.h"
#include "core/models/dashboard_models.h"
#include "core/models/lookup_models.h"
#include "core/models/cart_models.h"
#include "core/models/sale_models.h"
#include "core/models/sale_report_models.h"
#include "core/models/settings_models.h"
#include "core/models/stock_models.h"
#include "core/models/payment_models.h"
#include "core/models/cash_bank_models.h"
#include "core/models/ledger_models.h"
#include "core/models/due_models.h"
#include "core/models/accounting_models.h"
#include "core/models/profit_loss_models.h"
