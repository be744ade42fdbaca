#include "core/api/books_changed.h"
#include "core/base/money.h"
#include "core/reports/fetch_all_pages.h"
#include "fake_pos_server.h"
#include "features/accounting/accounting_reports_screen_state.h"
#include "features/finance/bank_statement_screen_state.h"
#include "features/finance/cash_bank_book_screen_state.h"
#include "features/finance/cash_bank_ledger_screen_state.h"
#include "features/finance/expense_income_screen_state.h"
#include "features/gst_report/gst_report_screen_state.h"
#include "features/ledger/due_export.h"
#include "features/ledger/due_screen_state.h"
#include "features/ledger/ledger_export.h"
#include "features/ledger/ledger_screen_state.h"
#include "features/ledger/party_statement_export.h"
#include "features/sale_report/sale_report_screen_state.h"
#include "client_idle.h"
#include "request_case.h"
#include "sync_wait.h"

#include <QUrlQuery>
#include <QtTest>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

Q_DECLARE_METATYPE(Json)

// The paged report lists and their row exports: against a server that stores new records while
// an export reads its pages, and against one that serves a table of pages holding distinct rows
// that share their entry (or their id) and rows a shift of the pages repeats.
namespace {

const QDate kFrom(2026, 12, 1);
const QDate kTo(2026, 12, 13);
// When every row of the fixtures happened: a server row always carries its date.
const std::string kMoment = "2026-12-05T10:15:00";

// One export: the route its pages come from, the JSON of record n, and the export run to its
// rows, read back as the record numbers they hold.
struct ExportCase
{
    QString route;
    std::function<Json(int)> record;
    std::function<QCoro::Task<QList<qint64>>(FakePosServer &, PosApi, Session, Json firstRecord, int total)> run;
    int screenRequests = 0; // pages the screen itself asks for before the export starts
    // Rows keyed by every field: a read whose total moved is read again from page 1, so it holds
    // the records stored meanwhile too.
    bool copies = false;
};

template<typename Row>
QList<qint64> numbers(const QList<Row> &rows, qint64 (*of)(const Row &))
{
    QList<qint64> out;
    for (const Row &r : rows)
        out << of(r);
    return out;
}

QHash<QString, ExportCase> cases()
{
    QHash<QString, ExportCase> c;
    c[QStringLiteral("cash and bank book")] =
        {QStringLiteral("/api/pos/cash-bank/book"),
         [](int n) {
             return Json{{"rowId", n}, {"sourceType", "receipt"}, {"accountScope", "cash"}};
         },
         [](FakePosServer &, PosApi api, Session session, Json first, int total) -> QCoro::Task<QList<qint64>> {
             CashBankBookExport what;
             what.query = CashBankBookQuery{kFrom, kTo};
             what.book.totalCount = total;
             what.book.items = {CashBankBookRow::fromJson(first)};
             const QList<CashBankBookRow> rows = co_await CashBankBookScreenState::exportRows(api, session, what);
             co_return numbers<CashBankBookRow>(rows, [](const CashBankBookRow &r) { return r.rowId; });
         },
         0, true};
    c[QStringLiteral("bank statement")] = {QStringLiteral("/api/pos/banks/statement"),
                                           [](int n) {
                                               return Json{{"rowId", n}, {"sourceType", "bank"}, {"debit", 10.0}};
                                           },
                                           [](FakePosServer &, PosApi api, Session session, Json first,
                                              int total) -> QCoro::Task<QList<qint64>> {
                                               BankStatementExport what;
                                               what.query = BankStatementQuery{kFrom, kTo};
                                               what.statement.totalCount = total;
                                               what.loaded = {BankStatementRow::fromJson(first)};
                                               const QList<BankStatementRow> rows =
                                                   co_await BankStatementScreenState::exportRows(api, session, what);
                                               co_return numbers<BankStatementRow>(rows, [](const BankStatementRow &r) {
                                                   return r.rowId;
                                               });
                                           },
                                           0, true};
    c[QStringLiteral("expense and income")] =
        {QStringLiteral("/api/pos/expense-income"),
         [](int n) {
             return Json{{"id", n}, {"type", "Expense"}};
         },
         [](FakePosServer &, PosApi api, Session session, Json first, int total) -> QCoro::Task<QList<qint64>> {
             ExpenseIncomeExport what;
             what.query.from = kFrom;
             what.query.to = kTo;
             what.reply.totalCount = total;
             what.loaded = {ExpenseIncomeItem::fromJson(first)};
             const QList<ExpenseIncomeItem> rows = co_await ExpenseIncomeScreenState::exportRows(api, session, what);
             co_return numbers<ExpenseIncomeItem>(rows, [](const ExpenseIncomeItem &r) { return r.id; });
         }};
    c[QStringLiteral("ledgers")] =
        {QStringLiteral("/api/pos/ledgers"),
         [](int n) {
             return Json{{"id", n}, {"name", "Party"}};
         },
         [](FakePosServer &, PosApi api, Session session, Json first, int total) -> QCoro::Task<QList<qint64>> {
             const QList<LedgerParty> rows = co_await ledgerExportRows(LedgerExportJob{
                 api, session, QStringLiteral("Customer"), {}, {}, {LedgerParty::fromJson(first)}, total});
             co_return numbers<LedgerParty>(rows, [](const LedgerParty &r) { return r.id; });
         }};
    c[QStringLiteral("party statement")] = {
        QStringLiteral("/api/pos/ledgers/12/statement-pro"),
        [](int n) {
            return Json{{"id", n}, {"rowType", "voucher"}};
        },
        [](FakePosServer &, PosApi api, Session session, Json first, int total) -> QCoro::Task<QList<qint64>> {
            StatementExportJob job{api, session, 12};
            job.statement.totalCount = total;
            job.query =
                StatementQuery{QDateTime(kFrom, QTime(0, 0)), QDateTime(kTo, QTime(23, 59)), QStringLiteral("all"), {}};
            job.loaded = {PartyStatementRow::fromJson(first)};
            const QList<PartyStatementRow> rows = co_await statementExportRows(job);
            co_return numbers<PartyStatementRow>(rows, [](const PartyStatementRow &r) { return r.id; });
        },
        0, true};
    c[QStringLiteral("dues")] =
        {QStringLiteral("/api/pos/dues"),
         [](int n) {
             return Json{{"partyId", n}, {"partyName", "Party"}};
         },
         [](FakePosServer &, PosApi api, Session session, Json first, int total) -> QCoro::Task<QList<qint64>> {
             DueExportJob job{api, session, QStringLiteral("Customer"), QStringLiteral("Customer Due")};
             job.loaded = {DueSummaryItem::fromJson(first)};
             job.totalCount = total;
             const QList<DueSummaryItem> rows = co_await dueExportRows(job);
             co_return numbers<DueSummaryItem>(rows, [](const DueSummaryItem &r) { return r.partyId; });
         }};
    c[QStringLiteral("GST invoices")] = {QStringLiteral("/api/pos/accounting/gst-report"),
                                         [](int n) {
                                             return Json{{"saleId", n}, {"billNo", "S-" + std::to_string(n)}};
                                         },
                                         [](FakePosServer &, PosApi api, Session session, Json first,
                                            int total) -> QCoro::Task<QList<qint64>> {
                                             GstReportScreenState::ExportJob job{api, session};
                                             job.content.tab = gstexport::invoices;
                                             job.content.from = QDateTime(kFrom, QTime(0, 0));
                                             job.content.to = QDateTime(kTo, QTime(23, 59));
                                             job.content.invoices = {GstInvoiceItem::fromJson(first)};
                                             job.hasData = true;
                                             job.totalCount = total;
                                             const QList<GstInvoiceItem> rows =
                                                 co_await GstReportScreenState::allRows(job);
                                             co_return numbers<GstInvoiceItem>(rows, [](const GstInvoiceItem &r) {
                                                 return r.saleId;
                                             });
                                         }};
    c[QStringLiteral("day book")] =
        {QStringLiteral("/api/pos/accounting/day-book"),
         [](int n) {
             return Json{{"id", n}, {"sourceType", "voucher"}, {"voucherType", "Sale"}};
         },
         [](FakePosServer &, PosApi api, Session session, Json, int) -> QCoro::Task<QList<qint64>> {
             // The day book exports from its state, which loads page 1 first.
             AccountingReportsScreenState state(api, session, QStringLiteral("daybook"));
             co_await state.load(false);
             const QList<AccountingDayBookItem> rows = co_await state.dayBookRowsForExport();
             co_return numbers<AccountingDayBookItem>(rows, [](const AccountingDayBookItem &r) { return r.id; });
         },
         1, true};
    return c;
}

// ---- Lists and exports against a table of pages ----

// The amount of each row a list or an export holds.
using Amounts = QList<Money>;
using RunToRows = std::function<QCoro::Task<Amounts>(PosApi, Session)>;

// One paged list as its screen's state reads it: the route of its pages and what a page carries
// beside its rows, the other requests of its first load with their replies, the amount a row the
// server sends adds to the list's total, the list run to its end (every page a user scrolls to)
// and its export run once page 1 has loaded, each to the amounts of the rows it holds.
struct PagedList
{
    QString route;
    Json envelope = Json::object();
    QList<std::pair<QString, Json>> others;
    bool firstPageOnly = false; // the list shows page 1 and leaves the rest to its export
    std::function<Money(const Json &)> amountOf;
    RunToRows list;
    RunToRows exported; // none for a list without an export
};

template<typename Row>
Amounts amounts(const QList<Row> &rows, Money (*of)(const Row &))
{
    Amounts out;
    for (const Row &r : rows)
        out << of(r);
    return out;
}

// The pages a user scrolling to the end of the list asks for.
template<typename Report>
QCoro::Task<> scrollToEnd(Report *report)
{
    for (int page = 0; page < 10 && report->canLoadMore(); ++page)
        co_await report->loadMore();
}

Money served(const Json &record, const char *key)
{
    return Money::fromRupees(record.value(key, 0.0));
}

Money cashNet(const CashBankBookRow &r)
{
    return Money::fromRupees(r.amountIn) - Money::fromRupees(r.amountOut);
}
Money bankNet(const BankStatementRow &r)
{
    return Money::fromRupees(r.credit) - Money::fromRupees(r.debit);
}
Money dayBookAmount(const AccountingDayBookItem &r)
{
    return Money::fromRupees(r.amount);
}
Money statementAmount(const PartyStatementRow &r)
{
    return Money::fromRupees(r.amount);
}
Money expenseAmount(const ExpenseIncomeItem &r)
{
    return Money::fromRupees(r.amount);
}
Money ledgerBalance(const LedgerParty &r)
{
    return Money::fromRupees(r.currentBalance);
}
Money dueTotal(const DueSummaryItem &r)
{
    return Money::fromRupees(r.totalDue);
}
Money voucherAmount(const SaleReportItem &r)
{
    return Money::fromRupees(r.amount);
}
Money invoiceAmount(const GstInvoiceItem &r)
{
    return Money::fromRupees(r.invoiceAmount);
}

std::unique_ptr<PartyStatementScreenState> partyStatement(PosApi api, Session session)
{
    return std::make_unique<PartyStatementScreenState>(api, session, 12, QStringLiteral("Customer"),
                                                       QStringLiteral("Ravi Traders"), std::nullopt, std::nullopt);
}

std::unique_ptr<GstReportScreenState> gstInvoices(PosApi api, Session session)
{
    GstReportArgs args;
    args.tab = QStringLiteral("invoices");
    return std::make_unique<GstReportScreenState>(api, session, args);
}

// By name; a map, whose entries stay where they are while more are added.
std::map<QString, PagedList> pagedLists()
{
    std::map<QString, PagedList> lists;
    const std::pair<QString, Json> groups{QStringLiteral("/api/pos/ledger-groups"), Json::array()};

    PagedList &book = lists[QStringLiteral("cash and bank book")];
    book.route = QStringLiteral("/api/pos/cash-bank/book");
    book.firstPageOnly = true;
    book.amountOf = [](const Json &r) { return served(r, "amountIn") - served(r, "amountOut"); };
    book.list = [](PosApi api, Session session) -> QCoro::Task<Amounts> {
        CashBankBookScreenState state(api, session, std::nullopt);
        co_await state.load();
        co_await scrollToEnd(state.report());
        co_return amounts<CashBankBookRow>(state.report()->rows(), cashNet);
    };
    book.exported = [](PosApi api, Session session) -> QCoro::Task<Amounts> {
        CashBankBookScreenState state(api, session, std::nullopt);
        co_await state.load();
        const std::optional<CashBankBookExport> what = state.beginExport();
        if (!what)
            co_return Amounts{};
        co_return amounts<CashBankBookRow>(co_await CashBankBookScreenState::exportRows(api, session, *what), cashNet);
    };

    PagedList &accountLedger = lists[QStringLiteral("account ledger")];
    accountLedger.route = book.route;
    accountLedger.amountOf = book.amountOf;
    accountLedger.list = [](PosApi api, Session session) -> QCoro::Task<Amounts> {
        CashBankLedgerScreenState state(api, session, CashBankLedgerArgs{kFrom, kTo});
        co_await state.load();
        co_await scrollToEnd(state.report());
        co_return amounts<CashBankBookRow>(state.report()->rows(), cashNet);
    };

    // The server picks the account of a statement asked without one: one bank's, or all of them.
    PagedList &oneAccount = lists[QStringLiteral("bank statement, one account")];
    oneAccount.route = QStringLiteral("/api/pos/banks/statement");
    oneAccount.envelope = Json{{"bankId", 3}, {"bankName", "HDFC Bank"}, {"accountName", "HDFC Current"}};
    oneAccount.amountOf = [](const Json &r) { return served(r, "credit") - served(r, "debit"); };
    oneAccount.list = [](PosApi api, Session session) -> QCoro::Task<Amounts> {
        BankStatementScreenState state(api, session);
        co_await state.load();
        co_await scrollToEnd(state.report());
        co_return amounts<BankStatementRow>(state.report()->rows(), bankNet);
    };
    oneAccount.exported = [](PosApi api, Session session) -> QCoro::Task<Amounts> {
        BankStatementScreenState state(api, session);
        co_await state.load();
        const std::optional<BankStatementExport> what = state.beginExport();
        if (!what)
            co_return Amounts{};
        co_return amounts<BankStatementRow>(co_await BankStatementScreenState::exportRows(api, session, *what),
                                            bankNet);
    };
    PagedList &allAccounts = lists[QStringLiteral("bank statement, all accounts")];
    allAccounts = oneAccount;
    allAccounts.envelope = Json::object();

    PagedList &dayBook = lists[QStringLiteral("day book")];
    dayBook.route = QStringLiteral("/api/pos/accounting/day-book");
    dayBook.amountOf = [](const Json &r) { return served(r, "amount"); };
    dayBook.list = [](PosApi api, Session session) -> QCoro::Task<Amounts> {
        AccountingReportsScreenState state(api, session, QStringLiteral("daybook"));
        co_await state.load(false);
        for (qint64 page = 0; page != state.dayBookPage();) {
            page = state.dayBookPage();
            co_await state.loadMoreDayBook();
        }
        co_return amounts<AccountingDayBookItem>(state.dayBookRows(), dayBookAmount);
    };
    dayBook.exported = [](PosApi api, Session session) -> QCoro::Task<Amounts> {
        AccountingReportsScreenState state(api, session, QStringLiteral("daybook"));
        co_await state.load(false);
        co_return amounts<AccountingDayBookItem>(co_await state.dayBookRowsForExport(), dayBookAmount);
    };

    PagedList &statement = lists[QStringLiteral("party statement")];
    statement.route = QStringLiteral("/api/pos/ledgers/12/statement-pro");
    statement.envelope = Json{{"partyName", "Ravi Traders"}};
    statement.amountOf = dayBook.amountOf;
    statement.list = [](PosApi api, Session session) -> QCoro::Task<Amounts> {
        const std::unique_ptr<PartyStatementScreenState> state = partyStatement(api, session);
        co_await state->load();
        co_await scrollToEnd(state->report());
        co_return amounts<PartyStatementRow>(state->report()->rows(), statementAmount);
    };
    statement.exported = [](PosApi api, Session session) -> QCoro::Task<Amounts> {
        const std::unique_ptr<PartyStatementScreenState> state = partyStatement(api, session);
        co_await state->load();
        co_return amounts<PartyStatementRow>(co_await statementExportRows(StatementExportJob::from(*state)),
                                             statementAmount);
    };

    PagedList &expenses = lists[QStringLiteral("expense and income")];
    expenses.route = QStringLiteral("/api/pos/expense-income");
    expenses.others = {
        {QStringLiteral("/api/pos/lookups"), Json{{"customers", Json::array()}, {"priceLists", Json::array()}}}};
    expenses.amountOf = dayBook.amountOf;
    expenses.list = [](PosApi api, Session session) -> QCoro::Task<Amounts> {
        ExpenseIncomeScreenState state(api, session);
        co_await state.load();
        co_await scrollToEnd(state.report());
        co_return amounts<ExpenseIncomeItem>(state.report()->rows(), expenseAmount);
    };
    expenses.exported = [](PosApi api, Session session) -> QCoro::Task<Amounts> {
        ExpenseIncomeScreenState state(api, session);
        co_await state.load();
        const std::optional<ExpenseIncomeExport> what = state.beginExport();
        if (!what)
            co_return Amounts{};
        co_return amounts<ExpenseIncomeItem>(co_await ExpenseIncomeScreenState::exportRows(api, session, *what),
                                             expenseAmount);
    };

    PagedList &ledgers = lists[QStringLiteral("ledgers")];
    ledgers.route = QStringLiteral("/api/pos/ledgers");
    ledgers.others = {groups};
    ledgers.amountOf = [](const Json &r) { return served(r, "currentBalance"); };
    ledgers.list = [](PosApi api, Session session) -> QCoro::Task<Amounts> {
        LedgerScreenState state(api, session, QStringLiteral("Customer"));
        co_await state.load();
        co_await scrollToEnd(state.report());
        co_return amounts<LedgerParty>(state.report()->rows(), ledgerBalance);
    };
    ledgers.exported = [](PosApi api, Session session) -> QCoro::Task<Amounts> {
        LedgerScreenState state(api, session, QStringLiteral("Customer"));
        co_await state.load();
        co_return amounts<LedgerParty>(co_await ledgerExportRows(state.exportJob()), ledgerBalance);
    };

    PagedList &dues = lists[QStringLiteral("dues")];
    dues.route = QStringLiteral("/api/pos/dues");
    dues.others = {groups};
    dues.amountOf = [](const Json &r) { return served(r, "totalDue"); };
    dues.list = [](PosApi api, Session session) -> QCoro::Task<Amounts> {
        DueScreenState state(api, session, QStringLiteral("Customer"));
        co_await state.load();
        co_await scrollToEnd(state.report());
        co_return amounts<DueSummaryItem>(state.report()->rows(), dueTotal);
    };
    dues.exported = [](PosApi api, Session session) -> QCoro::Task<Amounts> {
        DueScreenState state(api, session, QStringLiteral("Customer"));
        co_await state.load();
        co_return amounts<DueSummaryItem>(co_await dueExportRows(DueExportJob::from(state)), dueTotal);
    };

    PagedList &sales = lists[QStringLiteral("sale report")];
    sales.route = QStringLiteral("/api/pos/sales/report");
    sales.amountOf = dayBook.amountOf;
    sales.list = [](PosApi api, Session session) -> QCoro::Task<Amounts> {
        SaleReportScreenState state(api, session, QStringLiteral("sale"));
        co_await state.load();
        co_await scrollToEnd(state.report());
        co_return amounts<SaleReportItem>(state.report()->rows(), voucherAmount);
    };
    sales.exported = [](PosApi api, Session session) -> QCoro::Task<Amounts> {
        SaleReportScreenState state(api, session, QStringLiteral("sale"));
        co_await state.load();
        const SaleReportQuery query = state.report()->loadedQuery().value_or(SaleReportQuery{});
        const SaleReportSnapshot whole =
            co_await SaleReportScreenState::wholePeriod(api, session, query, state.snapshot());
        co_return amounts<SaleReportItem>(whole.rows, voucherAmount);
    };

    PagedList &invoices = lists[QStringLiteral("GST invoices")];
    invoices.route = QStringLiteral("/api/pos/accounting/gst-report");
    invoices.amountOf = [](const Json &r) { return served(r, "invoiceAmount"); };
    invoices.list = [](PosApi api, Session session) -> QCoro::Task<Amounts> {
        const std::unique_ptr<GstReportScreenState> state = gstInvoices(api, session);
        co_await state->load();
        co_await scrollToEnd(state->report());
        co_return amounts<GstInvoiceItem>(state->report()->rows(), invoiceAmount);
    };
    invoices.exported = [](PosApi api, Session session) -> QCoro::Task<Amounts> {
        const std::unique_ptr<GstReportScreenState> state = gstInvoices(api, session);
        co_await state->load();
        co_return amounts<GstInvoiceItem>(co_await GstReportScreenState::allRows(state->exportJob()), invoiceAmount);
    };
    return lists;
}

// ---- The rows the table cases hold ----

Json with(Json base, const Json &changes)
{
    base.update(changes);
    return base;
}

// A movement of the cash and bank book: a cash receipt of sale S-41 unless changes say otherwise.
Json cash(const Json &changes)
{
    return with(Json{{"rowId", 41},
                     {"sourceType", "cash"},
                     {"date", kMoment},
                     {"accountScope", "cash"},
                     {"accountName", "Cash in Hand"},
                     {"transactionType", "Receipt"},
                     {"title", "Sale S-41"},
                     {"partyName", "Ravi Traders"},
                     {"referenceNo", "S-41"},
                     {"mode", "Cash"},
                     {"narration", ""},
                     {"amountIn", 0.0},
                     {"amountOut", 0.0},
                     {"netAmount", 0.0},
                     {"runningBalance", 0.0}},
                changes);
}

// A line of the bank statement: a receipt of sale S-41 into the bank.
Json bankLine(const Json &changes)
{
    return with(Json{{"rowId", 41},
                     {"sourceType", "sale"},
                     {"date", kMoment},
                     {"entryType", "Receipt"},
                     {"mode", "UPI"},
                     {"partyName", "Ravi Traders"},
                     {"referenceNo", "S-41"},
                     {"narration", ""},
                     {"branchName", "MG Road"},
                     {"debit", 0.0},
                     {"credit", 0.0},
                     {"balance", 0.0}},
                changes);
}

// A line of the day book: of sale voucher S-41.
Json dayLine(const Json &changes)
{
    return with(Json{{"id", 41},
                     {"sourceType", "voucher"},
                     {"date", kMoment},
                     {"voucherType", "sale"},
                     {"voucherLabel", "Sale"},
                     {"voucherNo", "S-41"},
                     {"name", "Ravi Traders"},
                     {"narration", ""},
                     {"amount", 0.0},
                     {"referenceId", 41}},
                changes);
}

// A row of the party statement: a payment against bill S-41.
Json statementRow(const Json &changes)
{
    return with(Json{{"id", 41},
                     {"date", kMoment},
                     {"rowType", "payment"},
                     {"voucherNo", "S-41"},
                     {"title", "Receipt"},
                     {"narration", ""},
                     {"debit", 0.0},
                     {"credit", 0.0},
                     {"amount", 0.0},
                     {"balance", 0.0},
                     {"referenceId", 41},
                     {"referenceNo", "S-41"},
                     {"mode", "Cash"}},
                changes);
}

// A record of a list whose id names the row itself, with its id and amount.
Json expense(qint64 id, double amount)
{
    return Json{{"id", id},       {"date", kMoment},    {"type", "Expense"},
                {"mode", "Cash"}, {"category", "Rent"}, {"amount", amount}};
}
Json ledger(qint64 id, double balance)
{
    return Json{{"id", id}, {"name", "Party " + std::to_string(id)}, {"type", "Customer"}, {"currentBalance", balance}};
}
Json due(qint64 id, double total)
{
    return Json{{"partyId", id}, {"partyName", "Party " + std::to_string(id)}, {"totalDue", total}};
}
Json voucher(qint64 id, double amount)
{
    return Json{{"saleId", id},     {"billNo", "S-" + std::to_string(id)},
                {"date", kMoment},  {"voucherType", "sale"},
                {"amount", amount}, {"balance", 0.0}};
}
Json invoice(qint64 id, double amount)
{
    return Json{{"saleId", id},
                {"billNo", "S-" + std::to_string(id)},
                {"date", kMoment},
                {"voucherType", "sale"},
                {"invoiceAmount", amount}};
}

// The lists whose rows are keyed by every field they show, each with its row of an amount and a
// balance (a day book line has none).
using Line = std::function<Json(double amount, double balance)>;
QList<std::pair<QString, Line>> twinLines()
{
    const Line cashLine = [](double a, double b) {
        return cash({{"amountIn", a}, {"netAmount", a}, {"runningBalance", b}});
    };
    const Line bank = [](double a, double b) { return bankLine({{"credit", a}, {"balance", b}}); };
    return {{QStringLiteral("cash and bank book"), cashLine},
            {QStringLiteral("account ledger"), cashLine},
            {QStringLiteral("bank statement, one account"), bank},
            {QStringLiteral("bank statement, all accounts"), bank},
            {QStringLiteral("day book"),
             [](double a, double) {
                 return dayLine({{"amount", a}});
             }},
            {QStringLiteral("party statement"), [](double a, double b) {
                 return statementRow({{"credit", a}, {"amount", a}, {"balance", b}});
             }}};
}

Line lineOf(const QString &list)
{
    for (const auto &[name, line] : twinLines())
        if (name == list)
            return line;
    return {};
}

// How many rows a page of each read holds: the list as it pages, and its export.
int pageSizeOf(const QString &list, bool exporting)
{
    if (exporting)
        return 200;
    if (list == u"day book")
        return 80;
    if (list == u"party statement")
        return PartyStatementScreenState::pageSize;
    if (list == u"account ledger")
        return CashBankLedgerScreenState::pageSize;
    return BankStatementScreenState::pageSize;
}

// Record n of each list that exports, of ₹10 × n, distinct from every other record n.
std::map<QString, std::function<Json(int)>> numberedRecords()
{
    const auto bank = [](int n) { return bankLine({{"rowId", n}, {"credit", 10.0 * n}, {"balance", 100.0 * n}}); };
    return {{QStringLiteral("cash and bank book"),
             [](int n) {
                 return cash(
                     {{"rowId", n}, {"amountIn", 10.0 * n}, {"netAmount", 10.0 * n}, {"runningBalance", 100.0 * n}});
             }},
            {QStringLiteral("bank statement, one account"), bank},
            {QStringLiteral("bank statement, all accounts"), bank},
            {QStringLiteral("day book"),
             [](int n) {
                 return dayLine({{"id", n}, {"amount", 10.0 * n}});
             }},
            {QStringLiteral("party statement"),
             [](int n) {
                 return statementRow({{"id", n}, {"amount", 10.0 * n}, {"balance", 100.0 * n}});
             }},
            {QStringLiteral("expense and income"), [](int n) { return expense(n, 10.0 * n); }},
            {QStringLiteral("ledgers"), [](int n) { return ledger(n, 10.0 * n); }},
            {QStringLiteral("dues"), [](int n) { return due(n, 10.0 * n); }},
            {QStringLiteral("sale report"), [](int n) { return voucher(n, 10.0 * n); }},
            {QStringLiteral("GST invoices"), [](int n) { return invoice(n, 10.0 * n); }}};
}

// The pages of a case: each the positions, in the case's records, of the rows it holds. A position
// on two pages is a row a shift of the pages repeats.
using Pages = QList<QList<int>>;
// The total the server gives with each page; none: the rows it holds, on every page.
using Totals = QList<int>;

// A row of the table through the list and, when it has one, through its export.
void addCase(const QString &list, const QString &name, const Json &records, const Pages &pages,
             const Totals &totals = {})
{
    QTest::newRow(qPrintable(list + QStringLiteral(": ") + name + QStringLiteral(", list")))
        << list << false << records << pages << totals;
    if (pagedLists().at(list).exported)
        QTest::newRow(qPrintable(list + QStringLiteral(": ") + name + QStringLiteral(", export")))
            << list << true << records << pages << totals;
}

// Serves a table of pages: page n holds the records at the positions pages[n - 1] names, with the
// total totals[n - 1] (the last one for pages beyond).
void servePages(FakePosServer &server, const PagedList &paged, const Json &records, const Pages &pages,
                const Totals &totals)
{
    server.onHandler("GET", paged.route, [paged, records, pages, totals](const StubRequest &r) {
        const qsizetype page = QUrlQuery(r.query).queryItemValue(QStringLiteral("page")).toLongLong();
        Json reply = paged.envelope;
        reply["items"] = Json::array();
        if (page >= 1 && page <= pages.size())
            for (int at : pages.at(page - 1))
                reply["items"].push_back(records.at(at));
        reply["totalCount"] = totals.at(std::clamp<qsizetype>(page, 1, totals.size()) - 1);
        reply["hasMore"] = page < pages.size();
        return jsonReply(reply);
    });
    for (const auto &[route, body] : std::as_const(paged.others))
        server.onJson("GET", route, body);
}

// A book as the server holds it now, served page by page at the page size each request asks for;
// with its total unless told otherwise, and "more" while rows follow the page.
void serveBook(FakePosServer &server, const PagedList &paged, std::shared_ptr<QList<Json>> book, bool withTotal,
               std::function<void(int page)> beforeServing = {})
{
    server.onHandler("GET", paged.route, [paged, book, withTotal, beforeServing](const StubRequest &r) {
        const QUrlQuery q(r.query);
        const int page = q.queryItemValue(QStringLiteral("page")).toInt();
        const int size = q.queryItemValue(QStringLiteral("pageSize")).toInt();
        if (beforeServing)
            beforeServing(page);
        Json reply = paged.envelope;
        reply["items"] = Json::array();
        for (qsizetype i = qsizetype(page - 1) * size; i >= 0 && i < std::min<qsizetype>(book->size(), page * size);
             ++i)
            reply["items"].push_back(book->at(i));
        if (withTotal)
            reply["totalCount"] = book->size();
        reply["hasMore"] = qsizetype(page) * size < book->size();
        return jsonReply(reply);
    });
    for (const auto &[route, body] : std::as_const(paged.others))
        server.onJson("GET", route, body);
}

// The paise of each row of a book, as a list or an export shows its amounts.
QList<qint64> paiseOf(const PagedList &paged, const QList<Json> &rows)
{
    QList<qint64> out;
    for (const Json &r : rows)
        out << paged.amountOf(r).paise();
    return out;
}
QList<qint64> paiseOf(const Amounts &rows)
{
    QList<qint64> out;
    for (const Money &amount : rows)
        out << amount.paise();
    return out;
}

} // namespace

class TestReportExports : public QObject
{
    Q_OBJECT

private slots:
    // 1,100 records listed newest first; after the export's first page two more are stored, so
    // the next page begins with the last two records of the first. Every record is exported once:
    // a list keyed by record drops the two repeats, one keyed by copy reads its pages again and
    // holds the two new records as well.
    void shiftedPagesListEachRecordOnce_data()
    {
        QTest::addColumn<QString>("name");
        const QStringList names = cases().keys();
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void shiftedPagesListEachRecordOnce()
    {
        QFETCH(QString, name);
        const ExportCase c = cases().value(name);
        constexpr int total = 1100;
        const auto record = [c](int n) {
            Json r = c.record(n);
            r["date"] = kMoment;
            return r;
        };
        FakePosServer server;
        auto asked = std::make_shared<int>(0);
        server.onHandler("GET", c.route, [c, record, asked](const StubRequest &r) {
            const int shown = ++*asked <= c.screenRequests + 1 ? total : total + 2;
            const QUrlQuery q(r.query);
            const int page = q.queryItemValue(QStringLiteral("page")).toInt();
            const int size = q.queryItemValue(QStringLiteral("pageSize")).toInt();
            Json items = Json::array();
            const int last = std::min(shown, page * size);
            for (int i = (page - 1) * size; i < last; ++i)
                items.push_back(record(shown - i));
            return jsonReply(Json{{"items", items}, {"totalCount", shown}, {"hasMore", last < shown}});
        });
        const QList<qint64> exported = syncWait(c.run(server, PosApi(server.baseUrl()), shop(), record(total), total));
        QVERIFY(server.countTo(c.route) > c.screenRequests + 1);
        const int held = c.copies ? total + 2 : total;
        QCOMPARE(QSet<qint64>(exported.cbegin(), exported.cend()).size(), exported.size());
        QCOMPARE(exported.size(), held);
        QCOMPARE(exported.first(), qint64(held));
        QCOMPARE(exported.last(), qint64(1));
    }

    // Distinct rows that share their entry (a book row's id names the entry behind it, and one
    // voucher gives several movements) or their id, and rows a shift of the pages repeats, served as
    // a table of pages: the list scrolled to its end and the export started from page 1 each hold
    // every row the server holds once, in its order, and add up to the server's total. A row is
    // never dropped for another row of its own page.
    void listsAndExportsHoldEveryRow_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("exporting");
        QTest::addColumn<Json>("records");
        QTest::addColumn<Pages>("pages");
        QTest::addColumn<Totals>("totals");

        const QString cashBook = QStringLiteral("cash and bank book");
        const Json sale40 = cash({{"rowId", 40},
                                  {"title", "Sale S-40"},
                                  {"referenceNo", "S-40"},
                                  {"amountIn", 100.0},
                                  {"netAmount", 100.0},
                                  {"runningBalance", 1000.0}});
        const Json cash300 = cash({{"amountIn", 300.0}, {"netAmount", 300.0}, {"runningBalance", 1300.0}});
        const Json cash200 = cash({{"amountIn", 200.0}, {"netAmount", 200.0}, {"runningBalance", 1500.0}});
        const Json intoBank{{"sourceType", "bank"},
                            {"accountScope", "bank"},
                            {"bankId", 3},
                            {"bankName", "HDFC Bank"},
                            {"accountName", "HDFC Current"}};
        Json untyped = Json::array({cash300, cash200});
        for (Json &row : untyped)
            row.erase("sourceType");
        // The book lists page 1 and leaves the pages after it to its export: each pair on page 1
        // and on a later page.
        const QList<std::pair<QString, Json>> shared{
            {QStringLiteral("a sale paid by two cash payments"), Json::array({cash300, cash200})},
            {QStringLiteral("UPI and card into one bank"),
             Json::array({cash(with(intoBank, {{"mode", "UPI"}, {"amountIn", 450.0}, {"runningBalance", 1450.0}})),
                          cash(with(intoBank, {{"mode", "Card"}, {"amountIn", 550.0}, {"runningBalance", 2000.0}}))})},
            {QStringLiteral("cash in and the change given back"),
             Json::array({cash({{"amountIn", 500.0}, {"runningBalance", 1500.0}}),
                          cash({{"transactionType", "Change"}, {"amountOut", 20.0}, {"runningBalance", 1480.0}})})},
            {QStringLiteral("two movements without a source type"), untyped}};
        for (const auto &[name, pair] : shared) {
            addCase(cashBook, name, pair, {{0, 1}});
            addCase(cashBook, name + QStringLiteral(" on a later page"), Json::array({sale40, pair[0], pair[1]}),
                    {{0}, {1, 2}});
        }
        addCase(QStringLiteral("account ledger"), QStringLiteral("a sale paid by two cash payments"),
                Json::array({cash300, cash200}), {{0, 1}});
        for (const QString &list : {cashBook, QStringLiteral("account ledger")}) {
            addCase(list, QStringLiteral("the two payments straddle two pages"),
                    Json::array({sale40, cash300, cash200}), {{0, 1}, {2}});
            addCase(list, QStringLiteral("a shifted page repeats a movement"),
                    Json::array({cash({{"rowId", 43}, {"amountIn", 430.0}}), cash({{"rowId", 42}, {"amountIn", 420.0}}),
                                 cash({{"rowId", 41}, {"amountIn", 410.0}})}),
                    {{0, 1}, {1, 2}});
        }

        const Json upi = bankLine({{"credit", 450.0}, {"balance", 1450.0}});
        const Json card = bankLine({{"mode", "Card"}, {"credit", 550.0}, {"balance", 2000.0}});
        for (const QString &list :
             {QStringLiteral("bank statement, one account"), QStringLiteral("bank statement, all accounts")}) {
            addCase(list, QStringLiteral("UPI and card into one bank"), Json::array({upi, card}), {{0, 1}});
            addCase(list, QStringLiteral("the two receipts straddle two pages"),
                    Json::array({bankLine({{"rowId", 40}, {"credit", 100.0}, {"balance", 1000.0}}), upi, card}),
                    {{0, 1}, {2}});
            addCase(list, QStringLiteral("a shifted page repeats a line"),
                    Json::array({bankLine({{"rowId", 43}, {"credit", 430.0}}),
                                 bankLine({{"rowId", 42}, {"credit", 420.0}}),
                                 bankLine({{"rowId", 41}, {"credit", 410.0}})}),
                    {{0, 1}, {1, 2}});
        }

        const QString dayBook = QStringLiteral("day book");
        const Json line40 = dayLine({{"id", 40}, {"voucherNo", "S-40"}, {"referenceId", 40}, {"amount", 100.0}});
        const Json even = dayLine({{"amount", 250.0}});
        addCase(dayBook, QStringLiteral("two lines of one voucher"),
                Json::array({dayLine({{"amount", 300.0}}), dayLine({{"amount", 200.0}})}), {{0, 1}});
        addCase(dayBook, QStringLiteral("two equal lines of one voucher"), Json::array({even, even}), {{0, 1}});
        addCase(dayBook, QStringLiteral("the two lines straddle two pages"),
                Json::array({line40, dayLine({{"amount", 300.0}}), dayLine({{"amount", 200.0}})}), {{0, 1}, {2}});
        addCase(dayBook, QStringLiteral("a shifted page repeats one of two equal lines"),
                Json::array({line40, even, even}), {{0, 1}, {1, 2}});
        addCase(dayBook, QStringLiteral("a shifted page repeats a line"),
                Json::array({dayLine({{"id", 43}, {"amount", 430.0}}), dayLine({{"id", 42}, {"amount", 420.0}}),
                             dayLine({{"id", 41}, {"amount", 410.0}})}),
                {{0, 1}, {1, 2}});

        const QString statement = QStringLiteral("party statement");
        const Json paid300 = statementRow({{"credit", 300.0}, {"amount", 300.0}, {"balance", 700.0}});
        const Json paid200 = statementRow({{"credit", 200.0}, {"amount", 200.0}, {"balance", 500.0}});
        addCase(statement, QStringLiteral("two payments against one bill"), Json::array({paid300, paid200}), {{0, 1}});
        addCase(statement, QStringLiteral("the two payments straddle two pages"),
                Json::array({statementRow({{"rowType", "bill"},
                                           {"title", "Sale"},
                                           {"debit", 1000.0},
                                           {"amount", 1000.0},
                                           {"balance", 1000.0}}),
                             paid300, paid200}),
                {{0, 1}, {2}});
        addCase(statement, QStringLiteral("a shifted page repeats a row"),
                Json::array({statementRow({{"id", 43}, {"amount", 430.0}}),
                             statementRow({{"id", 42}, {"amount", 420.0}}),
                             statementRow({{"id", 41}, {"amount", 410.0}})}),
                {{0, 1}, {1, 2}});

        // Lists whose id names the row itself.
        const QList<std::pair<QString, Json (*)(qint64, double)>> own{{QStringLiteral("expense and income"), expense},
                                                                      {QStringLiteral("ledgers"), ledger},
                                                                      {QStringLiteral("dues"), due},
                                                                      {QStringLiteral("sale report"), voucher},
                                                                      {QStringLiteral("GST invoices"), invoice}};
        for (const auto &[list, record] : own) {
            addCase(list, QStringLiteral("one page lists an id twice"), Json::array({record(41, 300), record(41, 200)}),
                    {{0, 1}});
            addCase(list, QStringLiteral("a shifted page repeats a row"),
                    Json::array({record(43, 430), record(42, 420), record(41, 410)}), {{0, 1}, {1, 2}});
        }

        // Twins: two rows equal in every field (a sale paid in two equal cash payments) are two
        // rows, on one page or either side of a page boundary; so are two equal amounts whose
        // running balances differ.
        for (const auto &[list, line] : twinLines()) {
            const Json lead = line(830, 830);
            const Json twin = line(250, 1080);
            addCase(list, QStringLiteral("twins on one page"), Json::array({lead, twin, twin}), {{0, 1, 2}});
            addCase(list, QStringLiteral("twins either side of a boundary"), Json::array({lead, twin, twin}),
                    {{0, 1}, {2}});
            addCase(list, QStringLiteral("three twins, two on the first page"), Json::array({lead, twin, twin, twin}),
                    {{0, 1, 2}, {3}});
            if (list != dayBook)
                addCase(list, QStringLiteral("equal amounts, balances apart, either side of a boundary"),
                        Json::array({lead, twin, line(250, 1330)}), {{0, 1}, {2}});
        }
    }
    // The list held every row the server held when it loaded, and a voucher was stored after its
    // page 1 was asked for (the screen reloads as it is shown, or is reloading now): an export
    // holds the rows the books hold now, read again, not the rows loaded before.
    void anExportAfterTheBooksChangedHoldsThem_data()
    {
        QTest::addColumn<QString>("list");
        for (const auto &[list, record] : numberedRecords()) {
            Q_UNUSED(record);
            QTest::newRow(qPrintable(list)) << list;
        }
    }
    void anExportAfterTheBooksChangedHoldsThem()
    {
        QFETCH(QString, list);
        const PagedList paged = pagedLists().at(list);
        QVERIFY(paged.exported);
        const std::function<Json(int)> record = numberedRecords().at(list);
        FakePosServer server;
        auto stored = std::make_shared<int>(3);
        server.onHandler("GET", paged.route, [paged, record, stored](const StubRequest &r) {
            const qsizetype page = QUrlQuery(r.query).queryItemValue(QStringLiteral("page")).toLongLong();
            Json reply = paged.envelope;
            reply["items"] = Json::array();
            if (page <= 1)
                for (int n = *stored; n >= 1; --n)
                    reply["items"].push_back(record(n));
            reply["totalCount"] = *stored;
            reply["hasMore"] = false;
            if (*stored == 3) {
                // A bill saved on this client while the page was on its way.
                *stored = 4;
                BooksChanged::raise();
            }
            return jsonReply(reply);
        });
        for (const auto &[route, body] : std::as_const(paged.others))
            server.onJson("GET", route, body);

        const Amounts rows = syncWait(paged.exported(PosApi(server.baseUrl()), shop()));
        QList<qint64> shown;
        for (const Money &amount : rows)
            shown << amount.paise();
        QList<qint64> expected;
        for (int n = 4; n >= 1; --n)
            expected << paged.amountOf(record(n)).paise();
        QCOMPARE(shown, expected);
        QCOMPARE(server.countTo(paged.route), 2);
    }

    void listsAndExportsHoldEveryRow()
    {
        QFETCH(QString, list);
        QFETCH(bool, exporting);
        QFETCH(Json, records);
        QFETCH(Pages, pages);
        QFETCH(Totals, totals);
        const PagedList paged = pagedLists().at(list);

        // What the server holds: each record once, in the order of the pages.
        QList<int> held;
        for (const QList<int> &page : std::as_const(pages))
            for (int at : page)
                if (!held.contains(at))
                    held << at;
        FakePosServer server;
        servePages(server, paged, records, pages, totals.isEmpty() ? Totals{int(held.size())} : totals);

        // A list that shows page 1 only holds the rows of page 1.
        if (!exporting && paged.firstPageOnly)
            held = pages.first();
        QList<qint64> expected;
        Money expectedTotal;
        for (int at : std::as_const(held)) {
            expected << paged.amountOf(records.at(at)).paise();
            expectedTotal += paged.amountOf(records.at(at));
        }

        const Amounts rows = syncWait((exporting ? paged.exported : paged.list)(PosApi(server.baseUrl()), shop()));
        QList<qint64> shown;
        Money total;
        for (const Money &amount : rows) {
            shown << amount.paise();
            total += amount;
        }
        QCOMPARE(shown.size(), expected.size());
        QCOMPARE(total.paise(), expectedTotal.paise());
        QCOMPARE(shown, expected);
        if (exporting && pages.size() > 1)
            QVERIFY(server.countTo(paged.route) > 1);
    }

    // Two real rows equal in every field they show, the first the last row of page 1 and the
    // second the first row of page 2, read while the books stand still, while another user stores
    // a row at the top or at the end between the two pages, and from a server that sends no total:
    // the list read to its end and the export each hold every row the books hold once the read
    // ends, both twins among them, and no row twice. A read whose total moved is read again.
    void twinsAcrossABoundaryWhileTheBooksMove_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("exporting");
        QTest::addColumn<QString>("books");
        QTest::addColumn<bool>("withTotal");
        const QList<std::pair<QString, QList<bool>>> reads{{QStringLiteral("cash and bank book"), {true}},
                                                           {QStringLiteral("account ledger"), {false}},
                                                           {QStringLiteral("bank statement, one account"),
                                                            {false, true}},
                                                           {QStringLiteral("day book"), {false, true}},
                                                           {QStringLiteral("party statement"), {false, true}}};
        const QList<std::tuple<QString, QString, bool>>
            cases{{QStringLiteral("books still"), QStringLiteral("still"), true},
                  {QStringLiteral("a row stored at the top"), QStringLiteral("top"), true},
                  {QStringLiteral("a row stored at the end"), QStringLiteral("end"), true},
                  {QStringLiteral("books still, no total"), QStringLiteral("still"), false}};
        for (const auto &[list, kinds] : reads) {
            for (bool exporting : kinds) {
                for (const auto &[name, books, withTotal] : cases)
                    QTest::newRow(
                        qPrintable(list + (exporting ? QStringLiteral(" export: ") : QStringLiteral(": ")) + name))
                        << list << exporting << books << withTotal;
            }
        }
    }
    void twinsAcrossABoundaryWhileTheBooksMove()
    {
        QFETCH(QString, list);
        QFETCH(bool, exporting);
        QFETCH(QString, books);
        QFETCH(bool, withTotal);
        const PagedList paged = pagedLists().at(list);
        const Line line = lineOf(list);
        QVERIFY(line);

        // Rows of their own up to the page boundary, then the twins either side of it.
        const int size = pageSizeOf(list, exporting);
        auto book = std::make_shared<QList<Json>>();
        for (int n = 1; n < size; ++n)
            book->append(line(n, 1000 + n));
        const Json twin = line(250, 5000);
        *book << twin << twin;
        const Json stored = line(90, 9090);
        FakePosServer server;
        serveBook(server, paged, book, withTotal, [book, books, stored, done = false](int page) mutable {
            // Another user's voucher, saved after page 1 was read.
            if (page < 2 || done)
                return;
            done = true;
            if (books == u"top")
                book->prepend(stored);
            else if (books == u"end")
                book->append(stored);
        });

        const Amounts rows = syncWait((exporting ? paged.exported : paged.list)(PosApi(server.baseUrl()), shop()));
        QCOMPARE(paiseOf(rows), paiseOf(paged, *book));
        QCOMPARE(rows.count(paged.amountOf(twin)), 2);
    }

    // A server whose total never settles (page 1 always says 4, page 2 always 5: no read of it is
    // whole): the export gives up after a few new starts and says why, and the list keeps the
    // rows it showed and reads no further.
    void aTotalThatNeverSettlesIsGivenUp_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("exporting");
        for (const auto &[list, line] : twinLines()) {
            Q_UNUSED(line);
            const PagedList paged = pagedLists().at(list);
            if (!paged.firstPageOnly)
                QTest::newRow(qPrintable(list + QStringLiteral(", list"))) << list << false;
            if (paged.exported)
                QTest::newRow(qPrintable(list + QStringLiteral(", export"))) << list << true;
        }
    }
    void aTotalThatNeverSettlesIsGivenUp()
    {
        QFETCH(QString, list);
        QFETCH(bool, exporting);
        const PagedList paged = pagedLists().at(list);
        const Line line = lineOf(list);
        QVERIFY(line);
        const Json lead = line(830, 830);
        const Json twin = line(250, 1080);
        const Json records = Json::array({lead, twin, twin, line(90, 1420)});
        FakePosServer server;
        servePages(server, paged, records, {{0, 1}, {1, 2}, {3}}, {4, 5, 5});

        const PosApi api(server.baseUrl());
        if (!exporting) {
            const Amounts rows = syncWait(paged.list(api, shop()));
            QCOMPARE(paiseOf(rows), paiseOf(paged, {lead, twin}));
            return;
        }
        QString failure;
        try {
            syncWait(paged.exported(api, shop()));
        } catch (const AppError &e) {
            failure = e.text();
        }
        QCOMPARE(failure, booksKeptMovingText());
        QVERIFY(waitForClientIdle());
    }

    // A server that sends no total: an export started with page 1 on screen holds every row, read
    // until the server says there is no more (403 of 403, not the 80 loaded).
    void exportsWithoutATotalHoldEveryRow_data()
    {
        QTest::addColumn<QString>("list");
        for (const QString &list : {QStringLiteral("cash and bank book"), QStringLiteral("bank statement, one account"),
                                    QStringLiteral("day book"), QStringLiteral("party statement"),
                                    QStringLiteral("GST invoices"), QStringLiteral("ledgers"), QStringLiteral("dues"),
                                    QStringLiteral("expense and income"), QStringLiteral("sale report")})
            QTest::newRow(qPrintable(list)) << list;
    }
    void exportsWithoutATotalHoldEveryRow()
    {
        QFETCH(QString, list);
        const PagedList paged = pagedLists().at(list);
        const std::function<Json(int)> record = numberedRecords().at(list);
        auto book = std::make_shared<QList<Json>>();
        for (int n = 403; n >= 1; --n)
            book->append(record(n));
        FakePosServer server;
        serveBook(server, paged, book, false);

        const Amounts rows = syncWait(paged.exported(PosApi(server.baseUrl()), shop()));
        QCOMPARE(rows.size(), 403);
        QCOMPARE(paiseOf(rows), paiseOf(paged, *book));
    }
};

QTEST_MAIN(TestReportExports)
#include "tst_report_exports.moc"
