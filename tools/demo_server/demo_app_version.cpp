// The version check the client makes after its home screen appears. It answers with the version
// the client itself was built as, so a demo run shows no update dialog.
#include "demo_server.h"

namespace {

DemoRoutes reg([](DemoServer &s) {
    s.route("GET", "/api/AppVersion", [](DemoCall &, DemoStore &) {
        return demoJson({{"version", "1.0.0"},
                         {"buildNumber", 1},
                         {"forceUpdate", false},
                         {"releaseNotes", ""},
                         {"windowsUrl", ""},
                         {"desktopUrl", ""},
                         {"downloadPageUrl", "https://brookqvale.example/download"}});
    });
});

} // namespace
