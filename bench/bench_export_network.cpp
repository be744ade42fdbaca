// A whole-period export of the sale report (20 pages of 20 vouchers) over a network with a
// 40 ms round trip, over HTTP and over HTTPS, with up to 4 pages under way against one page at a
// time. Every request still opens its own connection, so each page costs its connection's round
// trips (two over HTTP, three or more over HTTPS) before its reply: what the export saves is
// waiting for those one page after another.
//
// The network is a relay on 127.0.0.1 that holds every chunk of bytes, each way, for half the
// round trip before passing it on, and a connection's first bytes a round trip more (the set-up
// of the connection itself). HTTPS ends at a second relay behind it, with a certificate made
// for this run (openssl) that the client trusts for this run only.

#include "bench_support.h"

#include "core/api/pos_api.h"
#include "core/reports/fetch_all_pages.h"
#include "features/sale_report/sale_report_screen_state.h"

#include "fake_pos_server.h"
#include "request_case.h"
#include "sync_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <memory>
#include <optional>

namespace {

constexpr int kPages = 20;
constexpr int kPerPage = 20;
constexpr int kOneWayMs = 20; // a 40 ms round trip

// Passes what `from` receives on to `to`, each chunk after delayMs (at once for 0), and closes
// `to` once `from` closed and everything before the close went on. The first chunk waits
// setupMs more: the round trip that opening the connection takes on a real network, which the
// relay's own connection on 127.0.0.1 does not.
void pipe(QTcpSocket *from, QTcpSocket *to, int delayMs, int setupMs = 0)
{
    struct Clock
    {
        QElapsedTimer started;
        qint64 lastDue = 0;
        int extraMs = 0;
    };
    auto clock = std::make_shared<Clock>();
    clock->started.start();
    clock->extraMs = setupMs;
    QPointer<QTcpSocket> target(to);
    auto pass = [target, delayMs, clock](std::function<void()> step) {
        if (delayMs <= 0 && clock->extraMs <= 0) {
            step();
            return;
        }
        // Never before an earlier chunk: bytes keep their order.
        const qint64 now = clock->started.elapsed();
        const qint64 due = std::max(now + delayMs + clock->extraMs, clock->lastDue);
        clock->extraMs = 0;
        clock->lastDue = due;
        QTimer::singleShot(int(due - now), Qt::PreciseTimer, target.data(), std::move(step));
    };
    QObject::connect(from, &QIODevice::readyRead, to, [from, target, pass] {
        const QByteArray bytes = from->readAll();
        if (!bytes.isEmpty())
            pass([target, bytes] {
                if (target)
                    target->write(bytes);
            });
    });
    QObject::connect(from, &QAbstractSocket::disconnected, to, [target, pass] {
        pass([target] {
            if (target)
                target->disconnectFromHost();
        });
    });
}

// Listens on 127.0.0.1 and joins every connection to a new one to the upstream port.
class Relay : public QObject
{
public:
    // A plain relay that delays (the network), or one that ends TLS with config and passes the
    // plain bytes on at once.
    Relay(quint16 upstream, int delayMs, std::optional<QSslConfiguration> tls = std::nullopt)
        : m_upstream(upstream),
          m_delayMs(delayMs)
    {
        if (tls) {
            auto *server = new QSslServer(this);
            server->setSslConfiguration(*tls);
            m_server = server;
        } else {
            m_server = new QTcpServer(this);
        }
        benchsupport::check(m_server->listen(QHostAddress::LocalHost), "the relay listens");
        QObject::connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] { accept(); });
    }
    quint16 port() const { return m_server->serverPort(); }

private:
    void accept()
    {
        while (QTcpSocket *down = m_server->nextPendingConnection()) {
            auto *up = new QTcpSocket(down);
            pipe(down, up, m_delayMs, 2 * m_delayMs);
            pipe(up, down, m_delayMs);
            QObject::connect(down, &QAbstractSocket::disconnected, down, &QObject::deleteLater);
            up->connectToHost(QHostAddress::LocalHost, m_upstream);
            // Bytes that came with the connection, before the pipe was there.
            if (down->bytesAvailable() > 0)
                QMetaObject::invokeMethod(down, &QIODevice::readyRead, Qt::QueuedConnection);
        }
    }

    QTcpServer *m_server = nullptr;
    quint16 m_upstream;
    int m_delayMs;
};

// A certificate for 127.0.0.1 and its key, made for this run; none without openssl.
std::optional<QSslConfiguration> serverTls(const QTemporaryDir &dir)
{
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        return std::nullopt;
    QFile certFile(cert), keyFile(key);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QSslCertificate certificate(certFile.readAll(), QSsl::Pem);
    const QSslKey privateKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem);
    if (certificate.isNull() || privateKey.isNull())
        return std::nullopt;
    QSslConfiguration server = QSslConfiguration::defaultConfiguration();
    server.setLocalCertificate(certificate);
    server.setPrivateKey(privateKey);
    server.setPeerVerifyMode(QSslSocket::VerifyNone);
    // The client trusts this certificate, and only for this run.
    QSslConfiguration client = QSslConfiguration::defaultConfiguration();
    client.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(client);
    return server;
}

Json page(int number)
{
    Json items = Json::array();
    for (int i = 0; i < kPerPage; ++i) {
        const int v = (number - 1) * kPerPage + i;
        Json lines = Json::array();
        for (int l = 0; l < 3; ++l)
            lines.push_back({{"productName", "Tea 250g pack " + std::to_string(v * 3 + l)},
                             {"hsn", "0902"},
                             {"unit", "PCS"},
                             {"quantity", 2},
                             {"rate", 50.0},
                             {"discountPercent", 0},
                             {"taxable", 100.0},
                             {"gstRate", 18},
                             {"cgstRate", 9},
                             {"cgstAmount", 9.0},
                             {"sgstRate", 9},
                             {"sgstAmount", 9.0},
                             {"igstRate", 0},
                             {"igstAmount", 0.0},
                             {"total", 118.0}});
        items.push_back({{"saleId", v + 1},
                         {"billNo", "S-" + std::to_string(1000 + v)},
                         {"date", "2026-04-01T10:15:00.000"},
                         {"customerName", "Rao & Sons " + std::to_string(v)},
                         {"customerPhone", "98450" + std::to_string(10000 + v)},
                         {"customerAddress", "12 MG Road, Bengaluru"},
                         {"customerGst", "29AAACR5055K1Z5"},
                         {"taxable", 300.0},
                         {"cgstAmount", 27.0},
                         {"sgstAmount", 27.0},
                         {"igstAmount", 0.0},
                         {"gstTotal", 54.0},
                         {"amount", 354.0},
                         {"balance", 0.0},
                         {"voucherType", "sale"},
                         {"items", lines}});
    }
    return {{"items", items},          {"totalSale", 141600.0},           {"totalTaxable", 120000.0},
            {"totalGst", 21600.0},     {"totalCount", kPages * kPerPage}, {"hasMore", number < kPages},
            {"parties", Json::array()}};
}

struct Network
{
    QTemporaryDir dir;
    FakePosServer server;
    std::unique_ptr<Relay> plain;
    std::unique_ptr<Relay> tlsEnd;
    std::unique_ptr<Relay> secure;

    Network()
    {
        QList<QByteArray> pages;
        for (int p = 1; p <= kPages; ++p)
            pages << QByteArray::fromStdString(page(p).dump());
        server.onHandler("GET", QStringLiteral("/api/pos/sales/report"), [pages](const StubRequest &r) {
            const int p = QUrlQuery(r.query).queryItemValue(QStringLiteral("page")).toInt();
            return StubReply{200, "application/json", pages.value(p - 1, R"({"items":[]})"), 0};
        });
        plain = std::make_unique<Relay>(server.port(), kOneWayMs);
        if (QSslSocket::supportsSsl()) {
            if (const auto tls = serverTls(dir)) {
                tlsEnd = std::make_unique<Relay>(server.port(), 0, tls);
                secure = std::make_unique<Relay>(tlsEnd->port(), kOneWayMs);
            }
        }
    }
};

Network &network()
{
    static Network n;
    return n;
}

// The export's fetch of the whole period, as the report runs it.
QList<SaleReportItem> wholePeriod(const QString &baseUrl)
{
    SaleReportSnapshot loaded;
    loaded.hasMore = true;
    loaded.totalCount = kPages * kPerPage;
    const SaleReportQuery query{QDate(2026, 4, 1), QDate(2026, 4, 30), {}};
    return syncWait(SaleReportScreenState::wholePeriod(PosApi(baseUrl), shop(), query, loaded), 120000).rows;
}

void checkExport(const QList<SaleReportItem> &rows)
{
    benchsupport::check(rows.size() == kPages * kPerPage, "every voucher of the period");
    for (int i = 0; i < rows.size(); ++i)
        benchsupport::check(rows[i].saleId == i + 1 && rows[i].items.size() == 3, "vouchers in page order");
}

void runExport(benchmark::State &state, bool https, int inFlight)
{
    Network &n = network();
    if (https && !n.secure) {
        state.SkipWithError("no TLS here (Qt's TLS backend or openssl missing)");
        return;
    }
    const QString baseUrl = QStringLiteral("%1://127.0.0.1:%2")
                                .arg(https ? QStringLiteral("https") : QStringLiteral("http"))
                                .arg((https ? n.secure : n.plain)->port());
    setPagesInFlight(inFlight);
    checkExport(wholePeriod(baseUrl));
    n.server.clearRequests();
    for (auto _ : state)
        benchmark::DoNotOptimize(wholePeriod(baseUrl));
    benchsupport::check(n.server.countTo(QStringLiteral("/api/pos/sales/report")) == kPages * int(state.iterations()),
                        "each page asked for once an export");
    setPagesInFlight(4);
}

void BM_ExportHttpOneAtATime(benchmark::State &state)
{
    runExport(state, false, 1);
}
void BM_ExportHttp4UnderWay(benchmark::State &state)
{
    runExport(state, false, 4);
}
void BM_ExportHttpsOneAtATime(benchmark::State &state)
{
    runExport(state, true, 1);
}
void BM_ExportHttps4UnderWay(benchmark::State &state)
{
    runExport(state, true, 4);
}

} // namespace

BENCHMARK(BM_ExportHttpOneAtATime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExportHttp4UnderWay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExportHttpsOneAtATime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExportHttps4UnderWay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The wait a user has for the export is the time it takes, not the processor's share of it
    // (the relays and the server run in this process too).
    return benchsupport::runBenchmarks(argc, argv,
                                       {{"BM_ExportHttp4UnderWay", "BM_ExportHttpOneAtATime", 1 / 3.0, true},
                                        {"BM_ExportHttps4UnderWay", "BM_ExportHttpsOneAtATime", 1 / 2.4, true}});
}
