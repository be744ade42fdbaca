#pragma once

// Data-driven checks that one PosApi operation sends exactly the expected request.
//
//     void requests_data() { addRequestColumns(); QTest::newRow("x") << ApiCall(...) << "GET" << ...; }
//     void requests() { verifyRequest(); }
//
// Each row: the call, the method, the path, the query text as sent, the exact body text (empty
// for none) and the body the fake server answers with (JSON, or empty for an empty reply).

#include "core/api/pos_api.h"
#include "fake_pos_server.h"
#include "sync_wait.h"

#include <QtTest>
#include <functional>

// Awaits one operation (syncWait) and drops its result: what matters is what reached the server.
using ApiCall = std::function<void(const PosApi &)>;
Q_DECLARE_METATYPE(ApiCall)

inline void addRequestColumns()
{
    QTest::addColumn<ApiCall>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("reply");
}

inline void verifyRequest()
{
    QFETCH(ApiCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, reply);

    FakePosServer server;
    server.on(method, path, StubReply{200, reply.isEmpty() ? QByteArray() : QByteArray("application/json"), reply, 0});
    PosApi::setAccessToken(QStringLiteral("tok-1"));
    const PosApi api(server.baseUrl());
    try {
        call(api);
    } catch (const AppError &e) {
        QFAIL(qPrintable(QStringLiteral("the operation failed: ") + e.text()));
    }
    PosApi::setAccessToken({});

    QCOMPARE(server.requests().size(), 1);
    const StubRequest sent = server.last();
    QCOMPARE(sent.method, method);
    QCOMPARE(sent.path, path);
    QCOMPARE(sent.query, query);
    QCOMPARE(sent.body, body);
    QCOMPARE(sent.header("Authorization"), QByteArray("Bearer tok-1"));
    QCOMPARE(sent.header("Content-Type"), body.isEmpty() ? QByteArray() : QByteArray("application/json"));
}

// The shop the request tests act for: company 5, branch 2, signed in as Asha.
inline Session shop()
{
    Session s;
    s.companyId = 5;
    s.branchId = 2;
    s.userName = QStringLiteral("Asha");
    return s;
}

// A fixed local time for the dates a request carries.
inline DateTime tenFifteen()
{
    return DateTime(QDateTime(QDate(2026, 4, 1), QTime(10, 15), Qt::LocalTime));
}

// A column of reading tables: readError<R> for the record a row reads.
using Reader = std::function<QString(const Json &)>;
Q_DECLARE_METATYPE(Reader)

// The text of the error a reader raises, or "" when the reading succeeds.
template<typename R>
QString readError(const Json &json)
{
    try {
        (void)R::fromJson(json);
    } catch (const AppError &e) {
        return e.text();
    }
    return {};
}
