#include "core/api/thermal_network_io.h"

#include "core/base/app_error.h"
#include "core/platform/signal_relay.h"

#include <QCoroSignal>
#include <QTcpSocket>

QCoro::Task<> sendThermalBytes(ThermalBytes bytes, QString host, int port)
{
    if (port < 1 || port > 65535)
        throw TransportError(QStringLiteral("The printer port must be between 1 and 65535."));
    const QByteArray wire = thermalWireBytes(bytes);
    QTcpSocket socket;
    SignalRelay relay;
    relay.watch(&socket, &QAbstractSocket::stateChanged);
    relay.watch(&socket, &QAbstractSocket::errorOccurred);
    relay.watch(&socket, &QAbstractSocket::bytesWritten);

    // No time-out of our own: the system's connect time-out applies.
    socket.connectToHost(host, quint16(port));
    while (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState)
        co_await qCoro(&relay, &SignalRelay::fired);
    if (socket.state() != QAbstractSocket::ConnectedState) {
        const QString reason = socket.errorString();
        socket.abort();
        throw TransportError(reason);
    }

    bool ok = socket.write(wire) == wire.size();
    if (ok) {
        socket.flush();
        while (socket.bytesToWrite() > 0 && socket.state() == QAbstractSocket::ConnectedState)
            co_await qCoro(&relay, &SignalRelay::fired);
        // A printer may hang up once it has everything; only data left unsent is a failure.
        ok = socket.bytesToWrite() == 0
            && (socket.error() == QAbstractSocket::UnknownSocketError
                || socket.error() == QAbstractSocket::RemoteHostClosedError);
    }
    if (!ok) {
        const QString reason = socket.errorString();
        socket.abort();
        throw TransportError(reason);
    }

    socket.disconnectFromHost();
    while (socket.state() != QAbstractSocket::UnconnectedState) {
        const auto fired = co_await qCoro(&relay, &SignalRelay::fired, std::chrono::seconds(30));
        if (!fired) {
            socket.abort();
            break;
        }
    }
}
