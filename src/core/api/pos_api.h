#pragma once

#include "core/models/json_read.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QCoroTask>
#include <optional>
#include <string>
#include <string_view>

// Records of each area; every operation below returns one of these.
#include "core/models/pos_models.h"

// One raw HTTP reply as the request layer sees it.
struct HttpReply
{
    int status = 0;
    QByteArray contentType; // the raw "Content-Type" header, empty when the server sent none
    QByteArray body;
    QByteArray location; // the raw "Location" header, which a redirect carries
};

using HeaderList = QList<QPair<QByteArray, QByteArray>>;
// Query keys in the order they are sent; an empty value is sent as the bare key.
using QueryList = QList<QPair<QString, QString>>;

// The one client of the server. Cheap to make: it holds only the server address, and every
// instance shares one access token. Each operation returns a task that raises an AppError.
class PosApi
{
public:
    explicit PosApi(const QString &baseUrl);

    QString baseUrl() const { return m_baseUrl; }
    // The same client for the pages of an export: each of its reads may take the export page's
    // longer total (Timeouts::exportPageTotalMs) in place of a read's, since one page of every row
    // can be large. The exports ask for it where they fetch; nothing else reads the longer limit.
    PosApi forExport() const
    {
        PosApi api = *this;
        api.m_exportReads = true;
        return api;
    }

    static void setAccessToken(const QString &token);
    static QString accessToken();

    // How long a request may go without a byte moving either way (readMs, saveMs), and how long it
    // may take in all however the bytes trickle (the totals), before it is given up with a
    // NoReplyError ("The server did not answer in 30 s."). Reads (GET) and saves (every other
    // method) have their own, and a read made for an export (one page of every row) has a longer
    // total; one set for the whole process, shortened only by tests.
    struct Timeouts
    {
        int readMs = 30000;
        int saveMs = 60000;
        int readTotalMs = 120000;
        int saveTotalMs = 180000;
        int exportPageTotalMs = 300000;
    };
    static void setTimeouts(const Timeouts &timeouts);
    static Timeouts timeouts();

    // ---- query and address text (shared by every operation, public for the few screens that
    //      build addresses of their own) ----
    // Key-list form: "a+b%26c", bare key for an empty value.
    static QString queryComponent(const QString &text);
    static QString buildQuery(const QueryList &pairs);
    // Address-written form: "%20" for a blank, RFC 3986 component rules.
    static QString uriComponent(const QString &text);

    // ======== sign-in, passwords, dashboard (pos_api_auth.cpp) ========
    // Signs in and makes the reply's token the shared one (only once the whole reply was read).
    QCoro::Task<Session> login(const QString &email, const QString &password) const;
    QCoro::Task<> requestPasswordReset(const QString &email, const QString &phone) const;
    QCoro::Task<> changeDefaultPassword(const QString &userId, const QString &currentPassword,
                                        const QString &newPassword) const;
    QCoro::Task<qint64> pendingResetCount(qint64 companyId, const QString &callerEmail) const;
    // The reset requests as the server sends them (each a JSON object).
    QCoro::Task<QList<Json>> passwordResetRequests(qint64 companyId, const QString &callerEmail) const;
    QCoro::Task<Json> approvePasswordReset(qint64 requestId, const QString &callerEmail,
                                           const QString &callerPassword) const;
    QCoro::Task<DashboardData> dashboard(const Session &session) const;
    // ======== end sign-in, passwords, dashboard ========

    // ======== lookups, customers, products (pos_api_lookups.cpp) ========
    QCoro::Task<LookupBundle> lookups(qint64 companyId, qint64 branchId,
                                      const QString &voucherType = QStringLiteral("sale")) const;
    QCoro::Task<QList<LookupItem>> searchCustomers(qint64 companyId, const QString &term) const;
    QCoro::Task<CustomerBalance> customerBalance(qint64 companyId, qint64 customerId, const QString &voucherType) const;
    QCoro::Task<QList<PosProduct>> products(qint64 companyId, qint64 branchId, const QString &term,
                                            std::optional<qint64> priceListId = std::nullopt) const;
    QCoro::Task<LookupItem> createCustomer(const NewCustomer &customer) const;
    QCoro::Task<LookupItem> createGroup(qint64 companyId, const QString &name) const;
    QCoro::Task<PosProduct> createProduct(const NewProduct &product) const;
    // ======== end lookups, customers, products ========

    // ======== sale vouchers (pos_api_sales.cpp) ========
    // Every body key is sent on every call; a value left as none goes as null. The reply's bill
    // number, total and date come back; a 2xx reply counts as saved even without a usable "saleId".
    QCoro::Task<SaleResponse> createSale(SaleVoucherArgs args) const;
    // Fixed kinds: "salereturn" and "purchasereturn" keep args.referenceSaleId, "purchase" sends it
    // as null; none of the three sends the walk-in customer texts.
    QCoro::Task<SaleResponse> createSaleReturn(SaleVoucherArgs args) const;
    QCoro::Task<SaleResponse> createPurchase(SaleVoucherArgs args) const;
    QCoro::Task<SaleResponse> createPurchaseReturn(SaleVoucherArgs args) const;
    // Changes a stored voucher; args.voucherType, referenceSaleId and the walk-in texts are not sent.
    QCoro::Task<SaleResponse> updateSale(qint64 saleId, SaleVoucherArgs args, const QString &editReason) const;
    QCoro::Task<SaleDetail> getSaleDetail(qint64 saleId) const;
    // ======== end sale vouchers ========

    // ======== sale report (pos_api_sale_report.cpp) ========
    // One page of 20 vouchers; from/to as "yyyy-MM-dd"; the party goes only when given.
    QCoro::Task<SaleReportResponse> saleReport(qint64 companyId, qint64 branchId, const QString &from,
                                               const QString &to, const QString &txnType, const QString &dueStatus,
                                               const QString &search, qint64 page,
                                               std::optional<qint64> partyId = std::nullopt) const;
    // ======== end sale report ========

    // ======== printer and POS settings, branches (pos_api_settings.cpp) ========
    // Each key of the stored settings with its value as plain text ("" for null).
    QCoro::Task<QMap<QString, QString>> getPrinterSettings(qint64 companyId) const;
    QCoro::Task<> savePrinterSettings(const PrinterSettingsArgs &settings) const;
    // The sale-voucher field keys that are switched on (exactly JSON true), in the server's order.
    QCoro::Task<QStringList> getPosSettings(qint64 companyId) const;
    // The whole stored object ("auto_fill_cash", "cash_customer_details", "default_customer_id", ...).
    QCoro::Task<Json> getPosExtraSettings(qint64 companyId) const;
    QCoro::Task<> savePosSettings(qint64 companyId, const QStringList &fields) const;
    QCoro::Task<> savePosExtraSettings(qint64 companyId, bool autoFillCash, bool cashCustomerDetails,
                                       std::optional<qint64> defaultCustomerId) const;
    QCoro::Task<QList<BranchSettings>> branches(qint64 companyId) const;
    // POST for a branch not stored yet (id below 1), else PUT to its id; gives the stored record.
    QCoro::Task<BranchSettings> saveBranch(BranchSettings branch) const;
    // ======== end printer and POS settings, branches ========

    // ======== stock (pos_api_stock.cpp) ========
    // The product form's choices.
    QCoro::Task<StockItemLookups> stockItemLookups(qint64 companyId) const;
    // One page of 50 products; groupId and unitId 0 for all.
    QCoro::Task<StockItemListResponse> stockItems(qint64 companyId, qint64 branchId, const QString &search,
                                                  qint64 groupId, qint64 unitId, bool activeOnly, const QString &status,
                                                  qint64 page) const;
    // POST for a new product (no id), PUT to the product otherwise; answers with the stored product.
    QCoro::Task<StockItem> saveStockItem(const SaveStockItemArgs &item) const;
    QCoro::Task<> deleteStockItem(qint64 companyId, qint64 id) const;
    // The server's barcode-label page for the given products; sends nothing and carries no token.
    QUrl stockItemBarcodePrintUri(qint64 companyId, const BarcodeLabelCopies &copies) const;
    // Stock as of the closing date `to` ("yyyy-MM-dd"); groupId 0 for all categories.
    QCoro::Task<StockSummaryResponse> stockSummary(const Session &session, const QString &to, qint64 groupId,
                                                   const QString &search, const QString &status) const;
    QCoro::Task<StockSummaryItem> stockItemDetails(qint64 id, const Session &session, const QString &to) const;
    QCoro::Task<QList<StockTransactionItem>> stockItemTransactions(qint64 id, const Session &session,
                                                                   const QString &to) const;
    QCoro::Task<SaleRateHistoryResponse> stockSaleRateHistory(qint64 id, const Session &session,
                                                              const QString &to) const;
    QCoro::Task<PurchaseCostHistoryResponse> stockPurchaseCostHistory(qint64 id, const Session &session,
                                                                      const QString &to) const;
    // ======== end stock ========

    // ======== payments (pos_api_payments.cpp) ========
    // A receipt, payment or refund; referenceId is the open bill it settles.
    QCoro::Task<PaymentSaveResponse> savePayment(const Session &session, qint64 partyId, const QString &partyType,
                                                 const QString &transactionKind, const QString &mode,
                                                 std::optional<qint64> bankId, double amount, const DateTime &date,
                                                 const QString &narration, std::optional<qint64> referenceId) const;
    // An edit never moves the voucher to another bill, so no referenceId is sent.
    QCoro::Task<PaymentSaveResponse> updatePayment(qint64 id, const Session &session, qint64 partyId,
                                                   const QString &partyType, const QString &transactionKind,
                                                   const QString &mode, std::optional<qint64> bankId, double amount,
                                                   const DateTime &date, const QString &narration) const;
    QCoro::Task<> deletePayment(qint64 id, const Session &session) const;
    QCoro::Task<PaymentSaveResponse> dueAdjust(const Session &session, qint64 partyId, const QString &partyType,
                                               double amount, const DateTime &date, const QString &narration) const;
    // The party's unpaid bills, in the server's order.
    QCoro::Task<QList<OpenBillItem>> openBills(const Session &session, qint64 partyId, const QString &partyType) const;
    // Always the first page; ask for a larger pageSize to get more rows.
    QCoro::Task<PaymentReportResponse> paymentReport(const Session &session, const QString &from, const QString &to,
                                                     qint64 pageSize, const QString &partyType = QStringLiteral("all"),
                                                     const QString &txnType = QStringLiteral("all"),
                                                     const QString &search = {}) const;
    // ======== end payments ========

    // ======== cash, bank, expense and income (pos_api_cash_bank.cpp) ========
    // One page of the cash/bank book; bankId narrows it to one account when above 0.
    QCoro::Task<CashBankBookResponse> cashBankBook(const Session &session, const QString &from, const QString &to,
                                                   const QString &scope, qint64 page, qint64 pageSize,
                                                   const QString &search = {},
                                                   std::optional<qint64> bankId = std::nullopt) const;
    // type "Deposite" and "Withdraw" use bankId, "Contra" fromBankId and toBankId.
    QCoro::Task<PaymentSaveResponse> saveBankTransfer(const Session &session, const QString &type,
                                                      std::optional<qint64> bankId, std::optional<qint64> fromBankId,
                                                      std::optional<qint64> toBankId, double amount,
                                                      const DateTime &date, const QString &narration) const;
    QCoro::Task<PaymentSaveResponse> updateBankTransfer(qint64 id, const Session &session, const QString &type,
                                                        std::optional<qint64> bankId, std::optional<qint64> fromBankId,
                                                        std::optional<qint64> toBankId, double amount,
                                                        const DateTime &date, const QString &narration) const;
    QCoro::Task<> deleteBankTransfer(qint64 id, const Session &session) const;
    // One page of one bank account's statement (bankId above 0), or of the server's choice otherwise.
    QCoro::Task<BankStatementResponse> bankStatement(const Session &session, const QString &from, const QString &to,
                                                     const QString &search, qint64 page, qint64 pageSize,
                                                     std::optional<qint64> bankId) const;
    QCoro::Task<ExpenseIncomeResponse> expenseIncomeReport(const Session &session, const QString &from,
                                                           const QString &to, const QString &type, const QString &mode,
                                                           const QString &search, qint64 page, qint64 pageSize) const;
    QCoro::Task<PaymentSaveResponse> saveExpenseIncome(const Session &session, const QString &type, const QString &mode,
                                                       std::optional<qint64> bankId, double amount,
                                                       const DateTime &date, const QString &category,
                                                       const QString &narration) const;
    QCoro::Task<PaymentSaveResponse> updateExpenseIncome(qint64 id, const Session &session, const QString &type,
                                                         const QString &mode, std::optional<qint64> bankId,
                                                         double amount, const DateTime &date, const QString &category,
                                                         const QString &narration) const;
    QCoro::Task<> deleteExpenseIncome(qint64 id, const Session &session) const;
    // ======== end cash, bank, expense and income ========

    // ======== ledgers and statements (pos_api_ledgers.cpp) ========
    // The list filters "groupId" 0 for every group; the search may be empty.
    QCoro::Task<LedgerListResponse> ledgers(qint64 companyId, const QString &type, const QString &search,
                                            qint64 groupId, qint64 page, qint64 pageSize) const;
    // A new ledger (stored: none) is POSTed; an edited one is PUT to its id. An edit sends back the
    // state and linked reference party the server holds for it, which the ledger form does not
    // show, so that saving the form never overwrites them.
    QCoro::Task<> saveLedger(const std::optional<LedgerParty> &stored, qint64 companyId, qint64 groupId,
                             const QString &type, const QString &name, const QString &mobile, const QString &address,
                             const QString &gst, const QString &pan, const QString &pincode, const QString &location,
                             double openingBalance, bool billByBill) const;
    QCoro::Task<> deleteLedger(qint64 companyId, qint64 id) const;
    QCoro::Task<QList<LedgerGroup>> ledgerGroups(qint64 companyId, const QString &type) const;
    QCoro::Task<LedgerGroup> saveLedgerGroup(std::optional<qint64> id, qint64 companyId, const QString &type,
                                             const QString &name) const;
    QCoro::Task<QList<LedgerStatementItem>> ledgerStatement(qint64 companyId, qint64 id) const;
    // tab: "timeline", "bills" or "payments"; from/to as "yyyy-MM-dd".
    QCoro::Task<PartyStatementResponse> partyStatement(const Session &session, qint64 partyId, const QString &from,
                                                       const QString &to, const QString &tab, const QString &search,
                                                       qint64 page, qint64 pageSize) const;
    // ======== end ledgers and statements ========

    // ======== dues (pos_api_dues.cpp) ========
    // Dues are company-wide: both calls send branch "0" whatever branch the session is in.
    // status: "due", "advance", "clear" or "all"; groupId 0 for every group.
    QCoro::Task<DueSummaryResponse> dueSummary(const Session &session, const QString &type, const QString &from,
                                               const QString &to, qint64 groupId, const QString &status,
                                               const QString &search, qint64 page, qint64 pageSize) const;
    // The first 200 vouchers of one party; no further page is ever asked for.
    QCoro::Task<DueVoucherResponse> dueVouchers(const Session &session, qint64 partyId, const QString &type,
                                                const QString &from, const QString &to) const;
    // ======== end dues ========

    // ======== accounting and GST reports (pos_api_accounting.cpp) ========
    // type: "all" or one voucher type ("sale", "salereturn", "purchase", ..., "contra").
    QCoro::Task<AccountingDayBookResponse> accountingDayBook(const Session &session, const QString &from,
                                                             const QString &to, const QString &type,
                                                             const QString &search, qint64 page, qint64 pageSize) const;
    QCoro::Task<AccountingOverviewResponse> accountingOverview(const Session &session, const QString &from,
                                                               const QString &to) const;
    // scope: "all", "sale" or "purchase".
    QCoro::Task<GstReportResponse> gstReport(const Session &session, const QString &from, const QString &to,
                                             const QString &scope, const QString &search, qint64 page,
                                             qint64 pageSize) const;
    // ======== end accounting and GST reports ========

    // ======== profit and loss (pos_api_profit_loss.cpp) ========
    // status: "all", "profit" or "loss"; an empty billNo means every bill. Party and product are
    // sent only when chosen.
    QCoro::Task<ItemProfitLossResponse> itemProfitLossReport(const Session &session, const QString &from,
                                                             const QString &to, const QString &billNo,
                                                             const QString &status, std::optional<qint64> partyId,
                                                             std::optional<qint64> productId) const;
    QCoro::Task<BillProfitLossResponse> billProfitLossReport(const Session &session, const QString &from,
                                                             const QString &to, const QString &status,
                                                             std::optional<qint64> partyId) const;
    // ======== end profit and loss ========

private:
    friend struct PosApiInternals;

    // "<baseUrl>/api/pos/<path>" with the key-list query appended; raises FormatError when it does not parse.
    QUrl address(const QString &path, const QueryList &query = {}) const;
    // An address whose query was written into the text itself ("?companyId=5").
    QUrl writtenAddress(const QString &pathAndQuery) const;

    HeaderList headers(const HeaderList &extra = {}) const;
    QCoro::Task<HttpReply> get(const QUrl &url) const;
    QCoro::Task<HttpReply> send(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                const HeaderList &extra) const;

    // Reply -> JSON value (none for an empty body) or the error texts of the request layer.
    static std::optional<Json> decode(const HttpReply &reply);
    // The same for the reply to a write (a save or a delete), told by what it says of the outcome:
    // a refusal (4xx, whatever its body) and a failure the server states in its "message" raise a
    // RequestError, and so does a success status whose reply holds "success": false; a reply that
    // leaves the outcome open (one that cannot be read, a 5xx without a message) raises a
    // NoReplyError with the same text as decode's error: the write may have been carried out.
    static std::optional<Json> decodeSaveReply(const HttpReply &reply);
    // The text of a successful reply (2xx) for a reader that takes it straight into records,
    // checked against its character set as decode checks it (and raising the same errors); none
    // for any other reply, which decode turns into its error.
    static std::optional<std::string_view> successText(const HttpReply &reply, std::string &converted);
    // A sale report reply -> its page: straight from the text when it is a well-formed page,
    // else through decode and SaleReportResponse::fromJson, which give the same page or error.
    static SaleReportResponse readSaleReport(const HttpReply &reply);

    // The usual round trips: send, decode.
    QCoro::Task<std::optional<Json>> getJson(const QString &path, const QueryList &query = {}) const;
    QCoro::Task<std::optional<Json>> getJson(const QUrl &url) const;
    QCoro::Task<std::optional<Json>> deleteJson(const QString &path, const QueryList &query = {}) const;
    QCoro::Task<std::optional<Json>> postJson(const QString &path, const Json &body, const QueryList &query = {}) const;
    QCoro::Task<std::optional<Json>> putJson(const QString &path, const Json &body, const QueryList &query = {}) const;
    // The same for a voucher (a sale, return, purchase, receipt, payment, adjustment, expense, income
    // or bank entry, saved, edited or deleted), and for a record the lists of the books show beside
    // them (a product, a ledger or customer, a group): BooksChanged is raised whenever the write may
    // have changed the books, before the caller hears of it: when the server took it, and when its
    // outcome is open (a NoReplyError). A refusal, and a request whose body never left, raise nothing.
    QCoro::Task<std::optional<Json>> deleteVoucher(const QString &path, const QueryList &query = {}) const;
    QCoro::Task<std::optional<Json>> postVoucher(const QString &path, const Json &body,
                                                 const QueryList &query = {}) const;
    QCoro::Task<std::optional<Json>> putVoucher(const QString &path, const Json &body,
                                                const QueryList &query = {}) const;
    // The one round trip of every write above; voucher: whether it tells BooksChanged.
    QCoro::Task<std::optional<Json>> write(QByteArray method, QUrl url, QByteArray body, bool voucher) const;
    static QByteArray bodyBytes(const Json &body);

    QString m_baseUrl;
    bool m_exportReads = false;
};

// Test and fuzz access to the layer's internals.
struct PosApiInternals
{
    static std::optional<Json> decode(const HttpReply &reply) { return PosApi::decode(reply); }
    static SaleReportResponse readSaleReport(const HttpReply &reply) { return PosApi::readSaleReport(reply); }
    static std::optional<std::string_view> successText(const HttpReply &reply, std::string &converted)
    {
        return PosApi::successText(reply, converted);
    }
    static HeaderList headers(const PosApi &api, const HeaderList &extra = {}) { return api.headers(extra); }
    static QByteArray bodyBytes(const Json &body) { return PosApi::bodyBytes(body); }
    static QUrl address(const PosApi &api, const QString &path, const QueryList &q = {})
    {
        return api.address(path, q);
    }
    static QCoro::Task<std::optional<Json>> getJson(const PosApi &api, const QString &path, const QueryList &q = {})
    {
        return api.getJson(path, q);
    }
    static QCoro::Task<std::optional<Json>> postJson(const PosApi &api, const QString &path, const Json &body)
    {
        return api.postJson(path, body);
    }
    static QCoro::Task<std::optional<Json>> putJson(const PosApi &api, const QString &path, const Json &body)
    {
        return api.putJson(path, body);
    }
    static QCoro::Task<std::optional<Json>> deleteJson(const PosApi &api, const QString &path)
    {
        return api.deleteJson(path);
    }
    static QCoro::Task<HttpReply> send(const PosApi &api, const QByteArray &method, const QUrl &url,
                                       const QByteArray &body = {}, const HeaderList &extra = {})
    {
        return api.send(method, url, body, extra);
    }
};
