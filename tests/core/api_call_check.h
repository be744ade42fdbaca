#pragma once

// Shared by the endpoint tests: run one PosApi operation against the fake server and look at
// exactly what it sent; read a record from JSON text and see whether it fails.

#include "core/api/pos_api.h"
#include "fake_pos_server.h"
#include "sync_wait.h"

#include <QtTest>
#include <functional>

// One operation call of a data-driven request table.
using ApiCall = std::function<void(PosApi &)>;
Q_DECLARE_METATYPE(ApiCall)

template<typename T>
void finish(QCoro::Task<T> task)
{
    syncWait(std::move(task));
}

// Runs the call against a server that answers every request with the reply; gives the requests it got.
inline QList<StubRequest> requestsOf(const ApiCall &call, const StubReply &reply)
{
    FakePosServer server;
    for (const char *method : {"GET", "POST", "PUT", "DELETE"})
        server.on(method, QStringLiteral("/api/pos/*"), reply);
    PosApi api(server.baseUrl());
    call(api);
    return server.requests();
}

inline StubReply replyOf(const QByteArray &json, int status = 200)
{
    return StubReply{status, "application/json", json, 0};
}

// The text of the error the call raises against a server that gives the reply, or "" when it succeeds.
inline QString errorOf(const ApiCall &call, const StubReply &reply)
{
    QString error;
    requestsOf(
        [&](PosApi &a) {
            try {
                call(a);
            } catch (const AppError &e) {
                error = e.text();
            }
        },
        reply);
    return error;
}

// The columns and checks of a request table: method, path, raw query, raw body (empty: no body).
inline void addRequestColumns()
{
    QTest::addColumn<ApiCall>("call");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("body");
}

inline void checkRequestRow()
{
    QFETCH(ApiCall, call);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QByteArray, body);
    PosApi::setAccessToken(QStringLiteral("tok"));
    const QList<StubRequest> sent = requestsOf(call, replyOf(reply));
    PosApi::setAccessToken({});
    QCOMPARE(sent.size(), 1);
    const StubRequest &r = sent.first();
    QCOMPARE(r.method, method);
    QCOMPARE(r.path, path);
    QCOMPARE(r.query, query);
    QCOMPARE(r.body, body);
    QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok"));
    QCOMPARE(r.header("Content-Type"), body.isEmpty() ? QByteArray() : QByteArray("application/json"));
}

// The text of the error a record's reading raises, or "" when it reads.
template<class R>
QString readError(const char *jsonText)
{
    try {
        R::fromJson(Json::parse(jsonText));
    } catch (const AppError &e) {
        return e.text();
    }
    return {};
}

template<class R>
R readRecord(const char *jsonText)
{
    return R::fromJson(Json::parse(jsonText));
}

inline Session sessionFor(qint64 companyId, qint64 branchId)
{
    Session s;
    s.companyId = companyId;
    s.branchId = branchId;
    return s;
}
