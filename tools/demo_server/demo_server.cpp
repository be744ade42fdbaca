#include "demo_server.h"

#include <QDateTime>
#include <cstdio>

qint64 DemoCall::argInt(const QString &key, qint64 fallback) const
{
    bool ok = false;
    const qint64 v = arg(key).toLongLong(&ok);
    return ok ? v : fallback;
}

qint64 DemoStore::nextId(const char *counter)
{
    auto &c = data["counters"][counter];
    if (!c.is_number_integer())
        c = 1000;
    c = c.get<qint64>() + 1;
    return c.get<qint64>();
}

DemoRoutes::DemoRoutes(Registrar r)
{
    all().append(std::move(r));
}

QList<DemoRoutes::Registrar> &DemoRoutes::all()
{
    static QList<Registrar> list;
    return list;
}

StubReply demoJson(const DemoJson &body, int status)
{
    return StubReply{status, "application/json; charset=utf-8", QByteArray::fromStdString(body.dump()), 0};
}

StubReply demoError(int status, const QString &message)
{
    return demoJson(DemoJson{{"message", message.toStdString()}}, status);
}

QString demoNowIso()
{
    return QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
}

namespace {
DemoServer *g_current = nullptr;
}

DemoServer *DemoServer::current()
{
    return g_current;
}

DemoServer::DemoServer()
{
    g_current = this;
    m_http.setHandler([this](const StubRequest &r) { return dispatch(r); });
    for (const auto &reg : DemoRoutes::all())
        reg(*this);
}

void DemoServer::route(const QByteArray &method, const QString &pattern, Handler handler)
{
    m_routes.append(Route{method, pattern.split(u'/', Qt::SkipEmptyParts), std::move(handler)});
}

StubReply DemoServer::dispatch(const StubRequest &r)
{
    StubReply reply = answer(r);
    if (m_log) {
        const QString target = r.query.isEmpty() ? r.path : r.path + u'?' + r.query;
        std::fprintf(stderr, "%s %s -> %d\n", r.method.constData(), qPrintable(target), reply.status);
        if (reply.status >= 400)
            std::fprintf(stderr, "    %s\n", reply.body.left(300).constData());
        std::fflush(stderr);
    }
    return reply;
}

StubReply DemoServer::answer(const StubRequest &r)
{
    const QStringList parts = r.path.split(u'/', Qt::SkipEmptyParts);
    for (const Route &route : m_routes) {
        if (route.method != r.method || route.parts.size() != parts.size())
            continue;
        QHash<QString, QString> params;
        bool match = true;
        for (qsizetype i = 0; i < parts.size() && match; ++i) {
            if (route.parts[i].startsWith(u':'))
                params.insert(route.parts[i].mid(1), QUrl::fromPercentEncoding(parts[i].toUtf8()));
            else
                match = route.parts[i] == parts[i];
        }
        if (!match)
            continue;
        DemoCall call{r, QUrlQuery(), DemoJson(), params};
        // "+" stands for a blank in the client's queries.
        QString q = r.query;
        q.replace(u'+', QStringLiteral("%20"));
        call.query = QUrlQuery(q);
        if (!r.body.isEmpty()) {
            try {
                call.body = DemoJson::parse(r.body.toStdString());
            } catch (const std::exception &) {
                return demoError(400, QStringLiteral("Body is not JSON"));
            }
        }
        try {
            return route.handler(call, m_store);
        } catch (const std::exception &e) {
            return demoError(400, QString::fromUtf8(e.what()));
        }
    }
    return demoError(404, QStringLiteral("No such endpoint: %1 %2").arg(QString::fromLatin1(r.method), r.path));
}
