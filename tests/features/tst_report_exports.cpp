#include "core/reports/fetch_all_pages.h"
#include "fake_pos_server.h"
#include "features/accounting/accounting_reports_screen_state.h"
#include "features/finance/bank_statement_screen_state.h"
#include "features/finance/cash_bank_book_screen_state.h"
#include "features/finance/expense_income_screen_state.h"
#include "features/gst_report/gst_report_screen_state.h"
#include "features/ledger/due_export.h"
#include "features/ledger/ledger_export.h"
#include "features/ledger/party_statement_export.h"
#include "request_case.h"
#include "sync_wait.h"

#include <QUrlQuery>
#include <QtTest>
#include <functional>

// The row exports of the paged reports, each against a server that stores new records while the
// export reads its pages.
namespace {

const QDate kFrom(2026, 12, 1);
const QDate kTo(2026, 12, 13);

// One export: the route its pages come from, the JSON of record n, and the export run to its
// rows, read back as the record numbers they hold.
struct ExportCase
{
    QString route;
    std::function<Json(int)> record;
    std::function<QCoro::Task<QList<qint64>>(FakePosServer &, PosApi, Session, Json firstRecord, int total)> run;
    int screenRequests = 0; // pages the screen itself asks for before the export starts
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
         }};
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
                                           }};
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
        }};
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
         1};
    return c;
}

} // namespace

class TestReportExports : public QObject
{
    Q_OBJECT

private slots:
    // 1,100 records listed newest first; after the export's first page two more are stored, so
    // the next page begins with the last two records of the first. Every record is exported once.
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
        FakePosServer server;
        auto asked = std::make_shared<int>(0);
        server.onHandler("GET", c.route, [c, asked](const StubRequest &r) {
            const int shown = ++*asked <= c.screenRequests + 1 ? total : total + 2;
            const QUrlQuery q(r.query);
            const int page = q.queryItemValue(QStringLiteral("page")).toInt();
            const int size = q.queryItemValue(QStringLiteral("pageSize")).toInt();
            Json items = Json::array();
            const int last = std::min(shown, page * size);
            for (int i = (page - 1) * size; i < last; ++i)
                items.push_back(c.record(shown - i));
            return jsonReply(Json{{"items", items}, {"totalCount", shown}, {"hasMore", last < shown}});
        });
        const QList<qint64> exported =
            syncWait(c.run(server, PosApi(server.baseUrl()), shop(), c.record(total), total));
        QVERIFY(server.countTo(c.route) > c.screenRequests + 1);
        QCOMPARE(QSet<qint64>(exported.cbegin(), exported.cend()).size(), exported.size());
        QCOMPARE(exported.size(), total);
        QCOMPARE(exported.first(), qint64(total));
        QCOMPARE(exported.last(), qint64(1));
    }
};

QTEST_MAIN(TestReportExports)
#include "tst_report_exports.moc"
