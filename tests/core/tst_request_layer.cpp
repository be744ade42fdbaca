#include "core/api/pos_api.h"
#include "fake_pos_server.h"
#include "sync_wait.h"

#include <QtTest>

// The request layer is private to PosApi; the operations reach it through these round trips.
struct RequestProbe
{
    static QCoro::Task<std::optional<Json>> get(const PosApi &api, const QString &path, const QueryList &q = {})
    {
        return PosApiInternals::getJson(api, path, q);
    }
};

class TestRequestLayer : public QObject
{
    Q_OBJECT

private slots:
    void init() { PosApi::setAccessToken({}); }

    void roundTrip()
    {
        FakePosServer server;
        server.onJson("GET", "/api/pos/ping", Json{{"ok", true}});
        PosApi api(server.baseUrl() + "/");
        PosApi::setAccessToken("  tok  ");
        const auto v = syncWait(RequestProbe::get(api, "ping", {{"search", "a b&c"}, {"empty", ""}}));
        QVERIFY(v.has_value());
        QCOMPARE(server.last().query, QStringLiteral("search=a+b%26c&empty"));
        QCOMPARE(server.last().header("Authorization"), QByteArray("Bearer tok"));
    }
};

QTEST_GUILESS_MAIN(TestRequestLayer)
#include "tst_request_layer.moc"
