/*
 * Tests the ledger client: the requests it builds for listing, saving and deleting ledgers and
 * groups and for the two statement calls. It also checks the parsing of canned replies from a fake
 * server, the error text per operation, and each record's defaults and type checks. The helpers in
 * the anonymous namespace fix every form value for saveLedger and the shared part of its expected
 * body. As a result, the save rows differ only in the stored ledger passed in and in the state and
 * link fields that close the body.
 */
#include "api_call_check.h"

namespace {

// Parses through the same reader used for replies, so a test can stand in a ledger as the server
// would hold it.
LedgerParty storedLedger(const char *json)
{
    return readRecord<LedgerParty>(json);
}

// With no stored ledger the save is a POST to the collection. With a stored ledger it is a PUT to
// that ledger's id, as the rows below expect. The 3 after company 5 is the group id that appears
// as groupId in the body.
ApiCall saveLedgerCall(std::optional<LedgerParty> stored)
{
    // The stored ledger is captured by value, so the returned call stays valid after the argument
    // is gone.
    return [stored](PosApi &api) {
        finish(api.saveLedger(stored, 5, 3, "Customer", "Asha Traders", "98450 12345", "4 MG Road", "29AAACA1111A1Z5",
                              "AAACA1111A", "560001", "Bengaluru", 1500.0, true));
    };
}

// Builds the expected body by joining text. The caller's suffix must continue straight after
// "location" and supply the closing brace, as in "stateId":19,...,"linkedReferencePartyId":null}.
QByteArray ledgerBody(const char *stateAndLink)
{
    return QByteArray(R"({"companyId":5,"type":"Customer","name":"Asha Traders","groupId":3,"mobile":"98450 12345",)"
                      R"("address":"4 MG Road","gst":"29AAACA1111A1Z5","pan":"AAACA1111A","pincode":"560001",)"
                      R"("location":"Bengaluru",)")
        + QByteArray(stateAndLink);
}

} // namespace

class TestApiLedgers : public QObject
{
    Q_OBJECT

private slots:
    void requests_data()
    {
        addRequestColumns();
        // The session is used only by partyStatement. The other ledger calls take the company id
        // directly.
        const Session s = sessionFor(5, 7);

        // The query keys follow the order companyId, type, search, groupId, page, pageSize. An
        // empty search is sent as a bare "search" key.
        QTest::newRow("ledgers, all groups, empty search")
            << ApiCall([](PosApi &a) { finish(a.ledgers(5, "Creditor", "", 0, 2, 50)); }) << QByteArray("{}")
            << QByteArray("GET") << "/api/pos/ledgers"
            << "companyId=5&type=Creditor&search&groupId=0&page=2&pageSize=50" << QByteArray();
        // The "&" in the search is encoded as %26 and spaces as "+", so "Ravi & Sons" becomes
        // Ravi+%26+Sons and cannot split the query.
        QTest::newRow("ledgers, search encoded")
            << ApiCall([](PosApi &a) { finish(a.ledgers(5, "Customer", "Ravi & Sons", 4, 1, 30)); }) << QByteArray("{}")
            << QByteArray("GET") << "/api/pos/ledgers"
            << "companyId=5&type=Customer&search=Ravi+%26+Sons&groupId=4&page=1&pageSize=30" << QByteArray();

        // A new ledger goes in the state every ledger starts in, linked to no reference party.
        QTest::newRow("saveLedger new") << saveLedgerCall(std::nullopt) << QByteArray() << QByteArray("POST")
                                        << "/api/pos/ledgers"
                                        << ""
                                        << ledgerBody(R"("stateId":19,"openingBalance":1500.0,"billByBill":true,)"
                                                      R"("linkedReferencePartyId":null})");
        // An edit keeps what the server holds for the fields the form does not show.
        QTest::newRow("saveLedger edit keeps state and reference")
            << saveLedgerCall(storedLedger(R"({"id":12,"stateId":7,"linkedReferencePartyId":44})")) << QByteArray("{}")
            << QByteArray("PUT") << "/api/pos/ledgers/12"
            << ""
            << ledgerBody(R"("stateId":7,"openingBalance":1500.0,"billByBill":true,"linkedReferencePartyId":44})");
        // A stored ledger with only an id reads stateId as 19 and no link, as ledgerPartyDefaults
        // shows. Its body therefore matches the new-ledger body, and only the method and path
        // differ.
        QTest::newRow("saveLedger edit of a ledger without them")
            << saveLedgerCall(storedLedger(R"({"id":12})")) << QByteArray() << QByteArray("PUT")
            << "/api/pos/ledgers/12"
            << ""
            << ledgerBody(R"("stateId":19,"openingBalance":1500.0,"billByBill":true,"linkedReferencePartyId":null})");

        // The ledger id goes into the path and the company into the query. No body is expected.
        QTest::newRow("deleteLedger") << ApiCall([](PosApi &a) { finish(a.deleteLedger(5, 12)); }) << QByteArray()
                                      << QByteArray("DELETE") << "/api/pos/ledgers/12"
                                      << "companyId=5" << QByteArray();
        // The canned reply is an empty list because ledgerGroups expects a list.
        QTest::newRow("ledgerGroups") << ApiCall([](PosApi &a) { finish(a.ledgerGroups(5, "Reference")); })
                                      << QByteArray("[]") << QByteArray("GET") << "/api/pos/ledger-groups"
                                      << "companyId=5&type=Reference" << QByteArray();
        // No id means POST to the collection, while id 8 means PUT to /8. Both send the same body,
        // and the reply carries an id because a group save must report what it saved.
        QTest::newRow("saveLedgerGroup new")
            << ApiCall([](PosApi &a) { finish(a.saveLedgerGroup(std::nullopt, 5, "Customer", "Retail")); })
            << QByteArray(R"({"id":8})") << QByteArray("POST") << "/api/pos/ledger-groups"
            << "" << QByteArray(R"({"companyId":5,"type":"Customer","name":"Retail"})");
        QTest::newRow("saveLedgerGroup edit")
            << ApiCall([](PosApi &a) { finish(a.saveLedgerGroup(8, 5, "Customer", "Retail")); })
            << QByteArray(R"({"id":8})") << QByteArray("PUT") << "/api/pos/ledger-groups/8"
            << "" << QByteArray(R"({"companyId":5,"type":"Customer","name":"Retail"})");
        // The plain statement sends only the company id, with no period or paging.
        QTest::newRow("ledgerStatement") << ApiCall([](PosApi &a) { finish(a.ledgerStatement(5, 12)); })
                                         << QByteArray("[]") << QByteArray("GET") << "/api/pos/ledgers/12/statement"
                                         << "companyId=5" << QByteArray();
        // No branch id: a party's statement spans the company.
        QTest::newRow("partyStatement")
            << ApiCall([s](PosApi &a) {
                   // The tab value "timeline" passes straight into the query as tab=timeline.
                   finish(a.partyStatement(s, 12, "2025-04-01", "2025-04-30", "timeline", "", 1, 30));
               })
            << QByteArray("{}") << QByteArray("GET") << "/api/pos/ledgers/12/statement-pro"
            << "companyId=5&from=2025-04-01&to=2025-04-30&tab=timeline&search&page=1&pageSize=30" << QByteArray();
    }
    void requests() { checkRequestRow(); }

    // Each canned reply is keyed by method and path, so the group list and the group save share a
    // path but not a method.
    void replies()
    {
        FakePosServer server;
        // A negative currentBalance is kept as is, and linkedReferencePartyId 44 arrives as a
        // present optional.
        server.onJson("GET", "/api/pos/ledgers",
                      Json::parse(R"({"items":[{"id":12,"name":"Asha Traders","type":"Customer","groupId":3,
                          "groupName":"Retail","openingBalance":1500.0,"currentBalance":-250.5,"billByBill":true,
                          "stateId":7,"linkedReferencePartyId":44}],"totalCount":41,"hasMore":true})"));
        // The second group has no "type" key and still parses, so a missing type is not an error.
        server.onJson("GET", "/api/pos/ledger-groups",
                      Json::parse(R"([{"id":3,"name":"Retail","type":"Customer"},{"id":4,"name":"Wholesale"}])"));
        // The saved group's id, 9, comes from this reply.
        server.onJson("POST", "/api/pos/ledger-groups", Json::parse(R"({"id":9,"name":"Retail","type":"Customer"})"));
        // The date carries no zone. It is compared below against a local QDateTime built from the
        // same date and time.
        server.onJson("GET", "/api/pos/ledgers/12/statement",
                      Json::parse(R"([{"date":"2025-04-02T10:15:00","type":"Sale","voucherNo":"S-4","debit":500,
                          "credit":0,"balance":2000.0,"narration":"","referenceId":31}])"));
        PosApi api(server.baseUrl());

        const LedgerListResponse page = syncWait(api.ledgers(5, "Customer", "", 0, 1, 30));
        QCOMPARE(page.totalCount, 41);
        QVERIFY(page.hasMore);
        QCOMPARE(page.items.size(), 1);
        const LedgerParty &p = page.items.first();
        QCOMPARE(p.id, 12);
        QCOMPARE(p.groupName, QStringLiteral("Retail"));
        QCOMPARE(p.currentBalance, -250.5);
        QVERIFY(p.billByBill);
        QCOMPARE(p.stateId, 7);
        QCOMPARE(p.linkedReferencePartyId, std::optional<qint64>(44));

        const QList<LedgerGroup> groups = syncWait(api.ledgerGroups(5, "Customer"));
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[1].id, 4);
        QCOMPARE(groups[1].name, QStringLiteral("Wholesale"));
        // saveLedgerGroup returns the record read from the reply, so its id is 9 from the server,
        // not the 8 used in the request rows.
        QCOMPARE(syncWait(api.saveLedgerGroup(std::nullopt, 5, "Customer", "Retail")).id, 9);

        const QList<LedgerStatementItem> lines = syncWait(api.ledgerStatement(5, 12));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].date.value(), QDateTime(QDate(2025, 4, 2), QTime(10, 15)));
        QCOMPARE(lines[0].voucherNo, QStringLiteral("S-4"));
        QCOMPARE(lines[0].debit, 500.0);
        QCOMPARE(lines[0].balance, 2000.0);
    }

    // The shape each operation expects, and the request layer's errors passing through.
    void replyFailures_data()
    {
        // The call is a column here because each operation expects a different reply shape.
        QTest::addColumn<ApiCall>("call");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        const Session s = sessionFor(5, 7);
        // Every call ends in finish, so a failed reply surfaces as an error that errorOf can
        // capture.
        const ApiCall groups = [](PosApi &a) { finish(a.ledgerGroups(5, "Customer")); };
        const ApiCall statement = [](PosApi &a) { finish(a.ledgerStatement(5, 12)); };
        const ApiCall list = [](PosApi &a) { finish(a.ledgers(5, "Customer", "", 0, 1, 30)); };
        const ApiCall party = [s](PosApi &a) { finish(a.partyStatement(s, 12, "", "", "bills", "", 1, 30)); };
        const ApiCall group = [](PosApi &a) { finish(a.saveLedgerGroup(std::nullopt, 5, "Customer", "X")); };
        const ApiCall save = saveLedgerCall(std::nullopt);

        // ledgerGroups expects a list, so an object is rejected and the message names both kinds.
        QTest::newRow("groups: object") << groups << QByteArray("{}") << 200
                                        << "The server's reply could not be read (expected list, got object).";
        QTest::newRow("groups: empty body")
            << groups << QByteArray() << 200 << "The server's reply could not be read (expected list, got nothing).";
        QTest::newRow("statement: element not an object")
            << statement << QByteArray("[1]") << 200
            << "The server's reply could not be read (expected an object in the list, got integer).";
        QTest::newRow("ledgers: array") << list << QByteArray("[]") << 200
                                        << "The server's reply could not be read (expected object, got list).";
        // A string element inside "items" is reported as "text".
        QTest::newRow("ledgers: item not an object")
            << list << QByteArray(R"({"items":["a"]})") << 200
            << "The server's reply could not be read (expected an object in the list, got text).";
        QTest::newRow("party: empty body")
            << party << QByteArray() << 200 << "The server's reply could not be read (expected object, got nothing).";
        // An empty 200 reply to a group save gives a different message from the parse errors,
        // because the saved record cannot be read from it.
        QTest::newRow("group save: empty body")
            << group << QByteArray() << 200 << "The server's reply does not say what it saved.";
        // On a 400, the server's "message" value is passed through word for word as the error
        // text.
        QTest::newRow("ledger save: server message")
            << save << QByteArray(R"({"message":"Ledger name already exists"})") << 400 << "Ledger name already exists";
        // A 401 maps to a fixed session-expired message whatever the body holds.
        QTest::newRow("ledgers: expired") << list << QByteArray() << 401 << "Session expired. Please log in again.";
    }
    void replyFailures()
    {
        QFETCH(ApiCall, call);
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, error);
        // errorOf runs the row's call against the canned reply and returns the error text it
        // raised.
        const QString got = errorOf(call, replyOf(reply, status));
        QCOMPARE(got, error);
    }

    // saveLedger and deleteLedger take any 2xx reply, empty or JSON, and read nothing from it.
    void writesAcceptAnyReply()
    {
        // The bodies tried are nothing, an empty object, an empty list and a bare JSON string. An
        // empty body is answered with 204 and the others with 200.
        for (const QByteArray &body : {QByteArray(), QByteArray("{}"), QByteArray("[]"), QByteArray("\"ok\"")}) {
            QString error;
            requestsOf(
                [&](PosApi &a) {
                    // Any AppError is caught and kept as text so the loop can assert it stayed
                    // empty. An error from saveLedger would also skip deleteLedger.
                    try {
                        saveLedgerCall(std::nullopt)(a);
                        finish(a.deleteLedger(5, 12));
                    } catch (const AppError &e) {
                        error = e.text();
                    }
                },
                replyOf(body, body.isEmpty() ? 204 : 200));
            QCOMPARE(error, QString());
        }
    }

    // A missing stateId defaults to 19, the same value the new-ledger body sends.
    void ledgerPartyDefaults()
    {
        const auto p = readRecord<LedgerParty>("{}");
        QCOMPARE(p.id, 0);
        QCOMPARE(p.groupId, 0);
        QCOMPARE(p.name, QString());
        QCOMPARE(p.type, QString());
        QCOMPARE(p.stateId, 19);
        QCOMPARE(p.openingBalance, 0.0);
        QVERIFY(!p.billByBill);
        QVERIFY(!p.linkedReferencePartyId);
        // A null stateId also falls back to 19, and a null groupId does not fail the read.
        QCOMPARE(readRecord<LedgerParty>(R"({"stateId":null,"groupId":null})").stateId, 19);
        QCOMPARE(readRecord<LedgerParty>(R"({"stateId":7})").stateId, 7);
        // Whole numbers: a real is cut toward zero; a flag is true only for JSON true.
        QCOMPARE(readRecord<LedgerParty>(R"({"id":12.9,"groupId":-2.9})").groupId, -2);
        // A flag given as text or as the number 1 is read as false without failing, unlike the
        // wrong-kind fields in readFailures_data.
        QVERIFY(!readRecord<LedgerParty>(R"({"billByBill":"true"})").billByBill);
        QVERIFY(!readRecord<LedgerParty>(R"({"billByBill":1})").billByBill);

        // A hasMore given as text is ignored, leaving it false.
        const auto page = readRecord<LedgerListResponse>(R"({"hasMore":"true"})");
        QVERIFY(page.items.isEmpty());
        QCOMPARE(page.totalCount, 0);
        QVERIFY(!page.hasMore);

        const auto statement = readRecord<PartyStatementResponse>("{}");
        QCOMPARE(statement.partyName, QString());
        QCOMPARE(statement.closingBalance, 0.0);
        QVERIFY(statement.items.isEmpty());
        QCOMPARE(statement.totalCount, 0);
        QVERIFY(!statement.hasMore);

        // Taken before reading, so a date defaulted at read time can be checked against it.
        const DateTime before = DateTime::now();
        const auto row = readRecord<PartyStatementRow>("{}");
        QCOMPARE(row.referenceId, 0);
        QCOMPARE(row.dueAmount, 0.0);
        // A missing row date becomes the time of the read.
        QVERIFY(row.date >= before && row.date <= DateTime::now());
        // Unlike DueSummaryItem, whose unreadable dates are left absent, an unreadable statement
        // date falls back to the current time.
        QVERIFY(readRecord<LedgerStatementItem>(R"({"date":"not a date"})").date >= before);
    }

    // Kept fields and the keys read only to be dropped fail alike on a value of the wrong kind.
    void readFailures_data()
    {
        // Each row's error text is produced while the table is built, and readFailures checks only
        // its prefix.
        QTest::addColumn<QString>("error");
        QTest::newRow("party id as text") << readError<LedgerParty>(R"({"id":"12"})");
        QTest::newRow("party name as number") << readError<LedgerParty>(R"({"name":5})");
        QTest::newRow("party stateId as text") << readError<LedgerParty>(R"({"stateId":"19"})");
        QTest::newRow("party opening balance as text") << readError<LedgerParty>(R"({"openingBalance":"1500"})");
        QTest::newRow("party linked reference as flag") << readError<LedgerParty>(R"({"linkedReferencePartyId":true})");
        QTest::newRow("list total as text") << readError<LedgerListResponse>(R"({"totalCount":"3"})");
        QTest::newRow("list items as object") << readError<LedgerListResponse>(R"({"items":{}})");
        QTest::newRow("group type as number") << readError<LedgerGroup>(R"({"type":1})");
        QTest::newRow("statement line reference as text") << readError<LedgerStatementItem>(R"({"referenceId":"31"})");
        QTest::newRow("statement line date as number") << readError<LedgerStatementItem>(R"({"date":20250401})");
        QTest::newRow("row voucher type as number") << readError<PartyStatementRow>(R"({"voucherType":2})");
        QTest::newRow("row due as text") << readError<PartyStatementRow>(R"({"dueAmount":"0"})");
        QTest::newRow("statement partyId as text") << readError<PartyStatementResponse>(R"({"partyId":"12"})");
        QTest::newRow("statement from as number") << readError<PartyStatementResponse>(R"({"from":1})");
        QTest::newRow("statement gst as number") << readError<PartyStatementResponse>(R"({"gst":29})");
        QTest::newRow("statement openBillDue as text") << readError<PartyStatementResponse>(R"({"openBillDue":"0"})");
        // A list where a row object is expected fails the whole statement read.
        QTest::newRow("statement row not an object") << readError<PartyStatementResponse>(R"({"items":[[]]})");
    }
    void readFailures()
    {
        QFETCH(QString, error);
        // The full text is passed to QVERIFY2 so that a mismatch shows which message came back.
        QVERIFY2(error.startsWith(QStringLiteral("The server's reply could not be read (")), qPrintable(error));
    }

    // A statement row counts as a payment only for the exact lower-case "payment". This is the
    // reverse of DueVoucherItem, which needs "Payment". Other capitalisations, padding and empty
    // text are all rejected.
    void statementRowIsPayment_data()
    {
        QTest::addColumn<QString>("rowType");
        QTest::addColumn<bool>("isPayment");
        QTest::newRow("payment") << "payment" << true;
        QTest::newRow("Payment") << "Payment" << false;
        QTest::newRow("PAYMENT") << "PAYMENT" << false;
        QTest::newRow("receipt") << "receipt" << false;
        QTest::newRow("bill") << "bill" << false;
        QTest::newRow("padded") << " payment" << false;
        QTest::newRow("empty") << "" << false;
    }
    void statementRowIsPayment()
    {
        QFETCH(QString, rowType);
        QFETCH(bool, isPayment);
        // A one-key object is parsed through fromJson directly, so only rowType affects isPayment.
        Json row = Json::object();
        row["rowType"] = rowType.toStdString();
        QCOMPARE(PartyStatementRow::fromJson(row).isPayment(), isPayment);
    }
};

QTEST_GUILESS_MAIN(TestApiLedgers)
#include "tst_api_ledgers.moc"
