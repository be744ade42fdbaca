/*
 * Checks the payments part of PosApi against a FakePosServer. Each test stubs replies by method
 * and path, builds a PosApi on the server's base URL, runs a call through syncWait, and compares
 * what was sent or what came back. Request rows fill the shared columns from addRequestColumns,
 * and verifyRequest checks the path, query and body the client must produce. Other tests read
 * replies into PaymentSaveResponse, OpenBillItem, PaymentReportItem and PaymentReportResponse, and
 * pin the error texts for unreadable replies, server refusals and saves whose reply names no
 * record. The session from shop() supplies the companyId 5 and branchId 2 found in each expected
 * request.
 */
#include "request_case.h"

#include <QtTest>
#include <tuple>

class TestApiPayments : public QObject
{
    Q_OBJECT

private slots:
    // A save answered with success whose reply names no record may have stored it all the same:
    // it fails as a lost reply does, never as a plain failure the user answers by saving again.
    void saveRepliesMustNameTheRecord_data()
    {
        // The call runs one client save against the stubbed path. The reply is the body the server
        // answers with, and named says whether the client should accept it.
        QTest::addColumn<ApiCall>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("named");
        const Session s = shop();
        // Each tuple holds a row-name prefix, the path the save posts to, and the call. The
        // lambdas copy s because they are stored in rows and run later, in the test slot.
        const QList<std::tuple<const char *, QString, ApiCall>> saves{
            {"payment", "/api/pos/payments",
             [s](const PosApi &a) {
                 syncWait(a.savePayment(s, 9, "customer", "receipt", "Cash", std::nullopt, 250, tenFifteen(), "",
                                        std::nullopt));
             }},
            {"due adjustment", "/api/pos/payments/due-adjust",
             [s](const PosApi &a) { syncWait(a.dueAdjust(s, 9, "customer", 12.75, tenFifteen(), "")); }},
            {"bank transfer", "/api/pos/cash-bank/bank-transfers",
             [s](const PosApi &a) {
                 syncWait(a.saveBankTransfer(s, "Contra", std::nullopt, 3, 4, 100, tenFifteen(), ""));
             }},
            {"expense", "/api/pos/expense-income",
             [s](const PosApi &a) {
                 syncWait(a.saveExpenseIncome(s, "Expense", "Cash", std::nullopt, 50, tenFifteen(), "Tea", ""));
             }},
        };
        // Seven rows are added per save, and only the one with the numeric id 77 is accepted. An
        // id of 0 or null counts as naming nothing, just like a missing id, a text id, a list or
        // an empty body.
        for (const auto &[name, path, call] : saves) {
            QTest::addRow("%s: empty object", name) << call << path << QByteArray("{}") << false;
            QTest::addRow("%s: id as text", name) << call << path << QByteArray(R"({"id":"9"})") << false;
            QTest::addRow("%s: list", name) << call << path << QByteArray("[]") << false;
            QTest::addRow("%s: empty body", name) << call << path << QByteArray() << false;
            QTest::addRow("%s: id null", name)
                << call << path << QByteArray(R"({"id":null,"message":"Saved"})") << false;
            QTest::addRow("%s: id 0", name) << call << path << QByteArray(R"({"id":0,"message":"Saved"})") << false;
            QTest::addRow("%s: named", name) << call << path << QByteArray(R"({"id":77,"message":"Saved"})") << true;
        }
        // An edit names its entry already; a reply it cannot read may still follow a stored edit.
        const ApiCall edit = [s](const PosApi &a) {
            syncWait(a.updatePayment(77, s, 9, "customer", "receipt", "Cash", std::nullopt, 250, tenFifteen(), ""));
        };
        const QString edited = QStringLiteral("/api/pos/payments/77");
        QTest::newRow("payment edit: id as text") << edit << edited << QByteArray(R"({"id":"77"})") << false;
        QTest::newRow("payment edit: list") << edit << edited << QByteArray("[]") << false;
        // The edit's path already carries 77, so a readable object with no id is enough. A present
        // id given as text still fails.
        QTest::newRow("payment edit: read") << edit << edited << QByteArray(R"({"message":"Updated"})") << true;
    }
    void saveRepliesMustNameTheRecord()
    {
        QFETCH(ApiCall, call);
        QFETCH(QString, path);
        QFETCH(QByteArray, reply);
        QFETCH(bool, named);
        FakePosServer server;
        // Both POST and PUT are stubbed on the same path, so one row serves the creates, which
        // post, and the edit, which puts to /77.
        server.on("POST", path, StubReply{200, "application/json", reply, 0});
        server.on("PUT", path, StubReply{200, "application/json", reply, 0});
        const PosApi api(server.baseUrl());
        bool unanswered = false;
        QString otherError;
        // NoReplyError is caught first, so that if it is also an AppError it counts as unanswered
        // rather than as otherError.
        try {
            call(api);
        } catch (const NoReplyError &e) {
            unanswered = true;
            QCOMPARE(e.text(), QStringLiteral("The server's reply does not say what it saved."));
        } catch (const AppError &e) {
            otherError = e.text();
        }
        // Any other client error fails the row, even on the rows that are expected to be
        // unanswered.
        QCOMPARE(otherError, QString());
        QCOMPARE(unanswered, !named);
        // Exactly one request reached the server, so the client did not send the save again after
        // an unclear reply.
        QCOMPARE(server.requests().size(), 1);
    }

    void requests_data()
    {
        addRequestColumns();
        const Session s = shop();
        // Every save row is answered with this named reply, so the call completes and only the
        // outgoing request is judged.
        const QByteArray saved = R"({"id":77,"message":"Saved","amount":250.0})";
        // Every body starts with this prefix: company and branch from the session, then the user
        // name. Each row appends the keys for its own call.
        const QByteArray head = R"({"companyId":5,"branchId":2,"userName":"Asha",)";

        // A receipt against a bill sends bankId 3 and referenceId 41 as numbers. The whole amount
        // 250 goes out as 250.0.
        QTest::newRow("save receipt against a bill") << ApiCall([s](const PosApi &a) {
            syncWait(a.savePayment(s, 9, "customer", "receipt", "Online", 3, 250, tenFifteen(), "April", 41));
        }) << QByteArray("POST") << "/api/pos/payments"
                                                     << ""
                                                     << head
                + R"("partyId":9,"partyType":"customer","transactionKind":"receipt","mode":"Online","bankId":3,)"
                  R"("amount":250.0,"date":"2026-04-01T10:15:00.000","narration":"April","referenceId":41})"
                                                     << saved;
        // std::nullopt for the bank and the reference becomes JSON null. An empty narration is
        // still sent, as "".
        QTest::newRow("save cash payment") << ApiCall([s](const PosApi &a) {
            syncWait(
                a.savePayment(s, 4, "creditor", "payment", "Cash", std::nullopt, 99.5, tenFifteen(), "", std::nullopt));
        }) << QByteArray("POST") << "/api/pos/payments"
                                           << ""
                                           << head
                + R"("partyId":4,"partyType":"creditor","transactionKind":"payment","mode":"Cash","bankId":null,)"
                  R"("amount":99.5,"date":"2026-04-01T10:15:00.000","narration":"","referenceId":null})"
                                           << saved;
        // The amount is rounded to two decimals before sending. For example, 125.999 becomes
        // 126.00 and is written as 126.0.
        QTest::newRow("save, to the paisa") << ApiCall([s](const PosApi &a) {
            syncWait(a.savePayment(s, 4, "creditor", "payment", "Cash", std::nullopt, 125.999, tenFifteen(), "",
                                   std::nullopt));
        }) << QByteArray("POST") << "/api/pos/payments"
                                            << ""
                                            << head
                + R"("partyId":4,"partyType":"creditor","transactionKind":"payment","mode":"Cash","bankId":null,)"
                  R"("amount":126.0,"date":"2026-04-01T10:15:00.000","narration":"","referenceId":null})"
                                            << saved;
        // An update PUTs to the id in the path and sends the save's keys without referenceId.
        QTest::newRow("update sends no referenceId") << ApiCall([s](const PosApi &a) {
            syncWait(a.updatePayment(77, s, 9, "customer", "refund", "Online", 3, 20, tenFifteen(), "back"));
        }) << QByteArray("PUT") << "/api/pos/payments/77"
                                                     << ""
                                                     << head
                + R"("partyId":9,"partyType":"customer","transactionKind":"refund","mode":"Online","bankId":3,)"
                  R"("amount":20.0,"date":"2026-04-01T10:15:00.000","narration":"back"})"
                                                     << saved;
        // A delete carries company and branch only in the query and sends no body. An empty reply
        // is enough for it.
        QTest::newRow("delete") << ApiCall([s](const PosApi &a) { syncWait(a.deletePayment(77, s)); })
                                << QByteArray("DELETE") << "/api/pos/payments/77"
                                << "companyId=5&branchId=2" << QByteArray() << QByteArray();
        QTest::newRow("due adjustment") << ApiCall([s](const PosApi &a) {
            syncWait(a.dueAdjust(s, 9, "customer", 12.75, tenFifteen(), "round off"));
        }) << QByteArray("POST") << "/api/pos/payments/due-adjust"
                                        << ""
                                        << head
                + R"("partyId":9,"partyType":"customer","amount":12.75,"date":"2026-04-01T10:15:00.000",)"
                  R"("narration":"round off"})"
                                        << saved;
        // Open bills are asked for with the party in the query. The reply [] is an empty list.
        QTest::newRow("open bills") << ApiCall([s](const PosApi &a) { syncWait(a.openBills(s, 9, "customer")); })
                                    << QByteArray("GET") << "/api/pos/payments/open-bills"
                                    << "companyId=5&branchId=2&partyId=9&partyType=customer" << QByteArray()
                                    << QByteArray("[]");
        // With no filters, partyType, txnType and mode go out as all. The empty search goes as the
        // bare key "search", and page starts at 1.
        QTest::newRow("report, defaults")
            << ApiCall([s](const PosApi &a) { syncWait(a.paymentReport(s, "2026-04-01", "2026-04-01", 10)); })
            << QByteArray("GET") << "/api/pos/payments/report"
            << "companyId=5&branchId=2&from=2026-04-01&to=2026-04-01&partyType=all&txnType=all&mode=all&search&page=1&pageSize=10"
            << QByteArray() << QByteArray("{}");
        QTest::newRow("report, filtered")
            << ApiCall([s](const PosApi &a) {
                   // The three trailing arguments fill partyType, txnType and search, while mode
                   // stays all. The space in "Tea Co" is sent as +.
                   syncWait(a.paymentReport(s, "2026-03-01", "2026-03-31", 100, "creditor", "payment", "Tea Co"));
               })
            << QByteArray("GET") << "/api/pos/payments/report"
            << "companyId=5&branchId=2&from=2026-03-01&to=2026-03-31&partyType=creditor&txnType=payment&mode=all&search=Tea+Co&page=1&pageSize=100"
            << QByteArray() << QByteArray("{}");
    }
    // verifyRequest takes every value it checks from the current row's columns.
    void requests() { verifyRequest(); }

    void saveAnswers()
    {
        FakePosServer server;
        // The save result's id comes from the reply's "id", and the extra message and amount keys
        // do not disturb it. The due adjustment's reply needs nothing but an id.
        server.onJson("POST", "/api/pos/payments", Json::parse(R"({"id":77,"message":"Saved","amount":250.0})"));
        server.onJson("POST", "/api/pos/payments/due-adjust", Json::parse(R"({"id":78})"));
        const PosApi api(server.baseUrl());
        const Session s = shop();
        QCOMPARE(syncWait(api.savePayment(s, 9, "customer", "receipt", "Cash", std::nullopt, 250, tenFifteen(), "",
                                          std::nullopt))
                     .id,
                 77);
        QCOMPARE(syncWait(api.dueAdjust(s, 9, "customer", 1, tenFifteen(), "")).id, 78);
    }

    void kinds_data()
    {
        QTest::addColumn<QString>("transactionType");
        QTest::addColumn<double>("signedAmount");
        QTest::addColumn<bool>("isPayment");
        QTest::addColumn<bool>("isRefund");
        QTest::addColumn<QString>("kindLabel");
        // Only the exact text "Receipt" with a negative signedAmount is a refund, so zero is not a
        // refund. Only the exact text "Payment" is a payment, whatever its sign. Any other text,
        // whether lower-case, unknown or empty, is labelled Receipt.
        QTest::newRow("receipt, negative: refund") << "Receipt" << -50.0 << false << true << "Refund";
        QTest::newRow("receipt, zero") << "Receipt" << 0.0 << false << false << "Receipt";
        QTest::newRow("receipt, positive") << "Receipt" << 50.0 << false << false << "Receipt";
        QTest::newRow("payment") << "Payment" << 100.0 << true << false << "Payment";
        QTest::newRow("payment, negative: still a payment") << "Payment" << -100.0 << true << false << "Payment";
        QTest::newRow("lower-case payment") << "payment" << 100.0 << false << false << "Receipt";
        QTest::newRow("lower-case receipt, negative") << "receipt" << -50.0 << false << false << "Receipt";
        QTest::newRow("unknown kind") << "Contra" << -5.0 << false << false << "Receipt";
        QTest::newRow("no kind") << "" << 0.0 << false << false << "Receipt";
    }
    void kinds()
    {
        QFETCH(QString, transactionType);
        QFETCH(double, signedAmount);
        QFETCH(bool, isPayment);
        QFETCH(bool, isRefund);
        QFETCH(QString, kindLabel);
        // The item is built from just these two keys, so every other field takes its default.
        const PaymentReportItem item = PaymentReportItem::fromJson(
            Json{{"transactionType", transactionType.toStdString()}, {"signedAmount", signedAmount}});
        QCOMPARE(item.isPayment(), isPayment);
        QCOMPARE(item.isRefund(), isRefund);
        QCOMPARE(item.kindLabel(), kindLabel);
    }

    void reportReadsEveryField()
    {
        FakePosServer server;
        // The second item, {}, checks defaults. A null hasMore must not stop the read.
        server.onJson("GET", "/api/pos/payments/report", Json::parse(R"({
            "items":[{"id":31,"date":"2026-04-01T10:15:00","partyId":9,"partyName":"Ravi","partyType":"customer",
                      "transactionType":"Receipt","mode":"Online","bankId":3,"bankName":"SBI","referenceNo":"R-31",
                      "narration":"April","amount":250,"signedAmount":-250,"createdAt":"2026-04-01T04:45:00Z",
                      "referenceId":41,"userName":"Asha"},{}],
            "totalReceipt":1000,"totalRefund":250.5,"totalPayment":300,"totalCount":12,"hasMore":null})"));
        const PosApi api(server.baseUrl());
        const PaymentReportResponse r = syncWait(api.paymentReport(shop(), "2026-04-01", "2026-04-01", 10));
        QCOMPARE(r.totalReceipt, 1000.0);
        QCOMPARE(r.totalRefund, 250.5);
        QCOMPARE(r.totalPayment, 300.0);
        QCOMPARE(r.totalCount, 12);
        QCOMPARE(r.items.size(), 2);
        const PaymentReportItem &i = r.items[0];
        QCOMPARE(i.id, 31);
        // A date with no zone is read as local time, while createdAt, which ends in Z, is read as
        // UTC.
        QCOMPARE(i.date.value(), QDateTime(QDate(2026, 4, 1), QTime(10, 15), Qt::LocalTime));
        QCOMPARE(i.partyId, std::optional<qint64>(9));
        QCOMPARE(i.partyName, QStringLiteral("Ravi"));
        QCOMPARE(i.partyType, QStringLiteral("customer"));
        QCOMPARE(i.transactionType, QStringLiteral("Receipt"));
        QCOMPARE(i.mode, QStringLiteral("Online"));
        QCOMPARE(i.bankId, std::optional<qint64>(3));
        QCOMPARE(i.bankName, QStringLiteral("SBI"));
        QCOMPARE(i.referenceNo, QStringLiteral("R-31"));
        QCOMPARE(i.narration, QStringLiteral("April"));
        QCOMPARE(i.amount, 250.0);
        QCOMPARE(i.signedAmount, -250.0);
        QCOMPARE(i.createdAt.value(), QDateTime(QDate(2026, 4, 1), QTime(4, 45), Qt::UTC));
        QVERIFY(i.isRefund());

        // Missing ids stay none rather than becoming 0; a missing voucher id is 0.
        const PaymentReportItem &bare = r.items[1];
        QCOMPARE(bare.id, 0);
        QCOMPARE(bare.partyId, std::nullopt);
        QCOMPARE(bare.bankId, std::nullopt);
        QCOMPARE(bare.kindLabel(), QStringLiteral("Receipt"));

        // An empty object reads as no items and a count of 0. A hasMore of true alone does not set
        // totalCount.
        const PaymentReportResponse empty = PaymentReportResponse::fromJson(Json::object());
        QVERIFY(empty.items.isEmpty());
        QCOMPARE(empty.totalCount, 0);
        QCOMPARE(PaymentReportResponse::fromJson(Json{{"hasMore", true}}).totalCount, 0);
    }

    void openBillsInServerOrder()
    {
        FakePosServer server;
        // Bills keep the reply's order, 41 before 12, and are not sorted by id. The empty object
        // still reads, with defaults.
        server.onJson("GET", "/api/pos/payments/open-bills", Json::parse(R"([
            {"id":41,"billNo":"S-41","dueAmount":120.5,"date":"2026-03-02","voucherType":"sale","amount":500},
            {"id":12,"billNo":"S-12","dueAmount":80},
            {}])"));
        const PosApi api(server.baseUrl());
        const QList<OpenBillItem> bills = syncWait(api.openBills(shop(), 9, "customer"));
        QCOMPARE(bills.size(), 3);
        QCOMPARE(bills[0].id, 41);
        QCOMPARE(bills[0].billNo, QStringLiteral("S-41"));
        QCOMPARE(bills[0].dueAmount, 120.5);
        QCOMPARE(bills[1].id, 12);
        QCOMPARE(bills[2].id, 0);
        QCOMPARE(bills[2].billNo, QString());
        QCOMPARE(bills[2].dueAmount, 0.0);
    }

    void readingFailures_data()
    {
        QTest::addColumn<Reader>("read");
        QTest::addColumn<QByteArray>("json");
        auto row = [](const char *name, Reader r, const char *json) { QTest::newRow(name) << r << QByteArray(json); };
        // readError<T> parses the JSON into T and returns the error text. Each row checks only the
        // common prefix of that text.
        const Reader saved = readError<PaymentSaveResponse>;
        const Reader bill = readError<OpenBillItem>;
        const Reader report = readError<PaymentReportResponse>;
        const Reader item = readError<PaymentReportItem>;
        // A key of the wrong JSON kind fails the whole read, and that includes the rows named as
        // dropped fields.
        row("save: text as id", saved, R"({"id":"77"})");
        row("save: dropped message of the wrong kind", saved, R"({"message":5})");
        row("save: dropped amount of the wrong kind", saved, R"({"amount":"250"})");
        row("bill: text as dueAmount", bill, R"({"dueAmount":"12"})");
        row("bill: dropped date of the wrong kind", bill, R"({"date":20260302})");
        row("bill: dropped voucherType of the wrong kind", bill, R"({"voucherType":1})");
        row("bill: dropped amount of the wrong kind", bill, R"({"amount":"500"})");
        row("report: items not a list", report, R"({"items":{}})");
        row("report: item not an object", report, R"({"items":[[]]})");
        row("report: text as totalRefund", report, R"({"totalRefund":"1"})");
        row("item: text as partyId", item, R"({"partyId":"9"})");
        row("item: number as partyName", item, R"({"partyName":9})");
        row("item: flag as signedAmount", item, R"({"signedAmount":true})");
        row("item: number as createdAt", item, R"({"createdAt":1})");
        row("item: dropped referenceId of the wrong kind", item, R"({"referenceId":"41"})");
        row("item: dropped userName of the wrong kind", item, R"({"userName":3})");
    }
    void readingFailures()
    {
        QFETCH(Reader, read);
        QFETCH(QByteArray, json);
        // On failure, QVERIFY2 prints the JSON that the row fed in.
        QVERIFY2(read(Json::parse(json.toStdString()))
                     .startsWith(QStringLiteral("The server's reply could not be read (")),
                 json.constData());
    }

    void repliesOfTheWrongShape()
    {
        FakePosServer server;
        // Open bills expect a list and get an object, while the report expects an object and gets
        // a list. Both fail as unreadable.
        server.onJson("GET", "/api/pos/payments/open-bills", Json::object());
        // A 201 save with no content type and no body gets the save's own wording, not the
        // read-error wording.
        server.on("POST", "/api/pos/payments", StubReply{201, QByteArray(), QByteArray(), 0});
        server.onJson("GET", "/api/pos/payments/report", Json::array());
        const PosApi api(server.baseUrl());
        const Session s = shop();
        QVERIFY(errorTextOf(api.openBills(s, 9, "customer")).startsWith("The server's reply could not be read ("));
        // A save's reply of the wrong shape may follow a stored save: told in the client's own words.
        QCOMPARE(errorTextOf(api.savePayment(s, 9, "customer", "receipt", "Cash", std::nullopt, 1, tenFifteen(), "",
                                             std::nullopt)),
                 QStringLiteral("The server's reply does not say what it saved."));
        QVERIFY(errorTextOf(api.paymentReport(s, "2026-04-01", "2026-04-01", 10))
                    .startsWith("The server's reply could not be read ("));
        // An empty 200 body for open bills also fails as unreadable.
        server.on("GET", "/api/pos/payments/open-bills", StubReply{200, QByteArray(), QByteArray(), 0});
        QVERIFY(errorTextOf(api.openBills(s, 9, "customer")).startsWith("The server's reply could not be read ("));
    }

    void serverErrors()
    {
        FakePosServer server;
        // The 400 reply's message is passed through as the error text. The 403 with an empty
        // object gets the client's fixed access text.
        server.onJson("PUT", "/api/pos/payments/77", Json{{"message", "Voucher is locked"}}, 400);
        server.onJson("DELETE", "/api/pos/payments/77", Json::object(), 403);
        const PosApi api(server.baseUrl());
        const Session s = shop();
        QCOMPARE(errorTextOf(
                     api.updatePayment(77, s, 9, "customer", "receipt", "Cash", std::nullopt, 1, tenFifteen(), "")),
                 QStringLiteral("Voucher is locked"));
        QCOMPARE(errorTextOf(api.deletePayment(77, s)), QStringLiteral("You do not have access to this area."));
    }
};

// The tests run without a GUI application. The moc include is needed because this Q_OBJECT class
// is defined in this .cpp.
QTEST_GUILESS_MAIN(TestApiPayments)
#include "tst_api_payments.moc"
