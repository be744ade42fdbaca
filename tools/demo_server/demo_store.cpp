// The seeded company that every area shares: company, branch, users and issued tokens.
// Each area's file seeds its own keys when it registers its routes.
#include "demo_server.h"

#include <QDateTime>
#include <QUuid>

namespace {

DemoRoutes seed([](DemoServer &server) {
    DemoJson &d = server.store().data;
    d["company"] = {{"id", 1}, {"name", "Vale Traders"}, {"gstNumber", "29ABCDE1234F1Z5"}};
    d["branches"] = DemoJson::array({DemoJson{{"id", 1},
                                              {"name", "Main Branch"},
                                              {"mobile", "9876543210"},
                                              {"billHeading1", "Vale Traders"},
                                              {"billHeading2", "12 Market Road, Bengaluru"},
                                              {"billHeading3", "Ph: 98765 43210"},
                                              {"billHeading4", ""},
                                              {"billHeading5", ""}}});
    d["users"] = DemoJson::array({DemoJson{{"id", 1},
                                           {"name", "Demo Owner"},
                                           {"email", "demo@brookqvale.example"},
                                           {"password", "demo1234"},
                                           // Spelled as the server spells roles; branch editing checks the exact text.
                                           {"role", "SuperAdmin"}}});
    d["tokens"] = DemoJson::object();
});

} // namespace

bool demoAuthorized(const StubRequest &r)
{
    // Only tokens this server issued at sign-in, and only until they expire.
    const QByteArray auth = r.header("Authorization");
    if (!auth.startsWith("Bearer ") || !DemoServer::current())
        return false;
    const auto &tokens = DemoServer::current()->store().data["tokens"];
    const auto it = tokens.find(auth.mid(7).toStdString());
    if (it == tokens.end() || !it->is_object())
        return false;
    const QDateTime expires =
        QDateTime::fromString(QString::fromStdString(it->value("expires", std::string())), Qt::ISODateWithMs);
    return expires.isValid() && expires > QDateTime::currentDateTimeUtc();
}
