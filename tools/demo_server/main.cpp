#include "demo_server.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1"), QStringLiteral("port"),
                                  QStringLiteral("8080"));
    parser.addOption(portOption);
    QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("Write each request and its status to stderr"));
    parser.addOption(logOption);
    parser.process(app);

    DemoServer server;
    server.setLogRequests(parser.isSet(logOption));
    const quint16 port = server.listen(parser.value(portOption).toUShort());
    if (port == 0) {
        std::fprintf(stderr, "demo server: cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    std::printf("BrookQVale demo server on http://127.0.0.1:%u\n", port);
    // Flushed so that a process reading stdout through a pipe sees the address before the event
    // loop blocks.
    std::fflush(stdout);
    return app.exec();
}
