#pragma once

#include "core/utils/route_location.h"
#include "core/models/date_time.h"
#include "core/printing/receipt_bill.h"
#include "core/state/screen_args.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

// What the route builders read from a location and hand to their screens, and the navigation
// callbacks they hand out with the locations those open. Kept apart from the builders so that
// the screens of later areas take these types in their constructors.

// ---- values read from a location ----
namespace routeargs {

// A path parameter or query value read as a decimal integer; 0 (or none) when it is not one.
qint64 wholeOr0(const QString &text);
std::optional<qint64> optionalWhole(const std::optional<QString> &text);

// "/sale/:id", "/stock-summary/item/:id"
qint64 id(const RouteMatch &match);

// "/pos"
using PosArgs = ::PosArgs;
PosArgs pos(const RouteMatch &match);

// "/stock-summary/item/:id": the closing date is "to" as given, else today as "yyyy-MM-dd".
struct StockItemArgs
{
    qint64 itemId = 0;
    QString closingDate;
};
StockItemArgs stockItem(const RouteMatch &match, const QDate &today = QDate::currentDate());

// "/gst-report"
using GstReportArgs = ::GstReportArgs;
GstReportArgs gstReport(const RouteMatch &match);

QString financeEntryMode(const RouteMatch &match); // "mode", "receipt" when absent
std::optional<QString> cashBankEntry(const RouteMatch &match); // "entry", none when absent
QString accountingTab(const RouteMatch &match); // "tab", "daybook" when absent
QString partyType(const RouteMatch &match); // "type", "Customer" when absent

} // namespace routeargs

// ---- arguments of the pages one area opens over another ----

// The bill preview page, opened over POS, sale detail and printer settings:
// BillPreviewArgs{.bill = receiptBill, .paperSize = PaperSize::mm80}.
using BillPreviewArgs = BillOnPaper;

// ---- navigation callbacks handed to screens ----

// Opens the GST report for a period (the sale report and sale detail screens); GstReportRequest is
// in core/state/screen_args.h.
using OpenGstReport = std::function<void(const GstReportRequest &)>;
using OpenSale = std::function<void(qint64 saleId)>;

// The eight places the finance hub opens, in this order.
struct FinanceHomeCallbacks
{
    std::function<void(const QString &mode)> openEntry; // "/finance/entry?mode=<mode>"
    std::function<void()> openPaymentReport; // "/finance/report"
    std::function<void()> openCashBank; // "/cash-bank"
    std::function<void()> openBankStatement; // "/bank-statement"
    std::function<void()> openExpenseIncome; // "/expense-income"
    std::function<void()> openDailyClosing; // "/daily-closing"
    std::function<void(const QString &tab)> openAccountingReports; // "/accounting-reports?tab=<tab>"
    std::function<void()> openGstReport; // "/gst-report"
};

// The five places the accounting reports open, in this order.
struct AccountingReportsCallbacks
{
    OpenSale openSale; // "/sale/<id>"
    std::function<void(const QString &type)> openDues; // "/dues?type=<type>"
    std::function<void()> openCashBank; // "/cash-bank"
    std::function<void(const QString &kind)> openSaleReport; // "purchase": "/purchase-report", else "/sale-report"
    std::function<void()> openGstReport; // "/gst-report"
};

namespace navigation {
// "/gst-report?scope=..&tab=..&from=yyyy-MM-dd&to=yyyy-MM-dd[&search=..]": scope and tab as given,
// the search (only when not empty) encoded as a query component, a blank as "+".
QString gstReportLocation(const GstReportRequest &request, const QString &defaultTab);
QString saleLocation(qint64 saleId);
} // namespace navigation
