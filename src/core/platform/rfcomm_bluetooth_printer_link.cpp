#include "core/platform/rfcomm_bluetooth_printer_link.h"

#include "core/base/app_error.h"
#include "core/platform/signal_relay.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QBluetoothSocket>
#include <QBluetoothUuid>
#include <QCoroSignal>
#include <QDeadlineTimer>
#include <chrono>

using namespace std::chrono_literals;

namespace {

// Waits for the relay until the deadline passes; false on time-out.
QCoro::Task<bool> waitForRelay(SignalRelay *relay, const QDeadlineTimer &deadline)
{
    const qint64 left = deadline.remainingTime();
    if (left <= 0)
        co_return false;
    const auto fired = co_await qCoro(relay, &SignalRelay::fired, std::chrono::milliseconds(left));
    co_return fired.has_value();
}

bool haveAdapter() { return !QBluetoothLocalDevice::allDevices().isEmpty(); }

} // namespace

RfcommBluetoothPrinterLink::RfcommBluetoothPrinterLink() = default;

RfcommBluetoothPrinterLink::~RfcommBluetoothPrinterLink() { dropSocket(); }

void RfcommBluetoothPrinterLink::dropSocket()
{
    if (m_socket) {
        m_socket->abort();
        m_socket->deleteLater();
    }
    m_socket.clear();
    m_address.clear();
}

bool RfcommBluetoothPrinterLink::isConnected() const
{
    return m_socket && m_socket->state() == QBluetoothSocket::SocketState::ConnectedState;
}

QString RfcommBluetoothPrinterLink::connectedAddress() const { return isConnected() ? m_address : QString(); }

QCoro::Task<QList<BluetoothPrinterDevice>> RfcommBluetoothPrinterLink::pairedDevices()
{
    QList<BluetoothPrinterDevice> out;
    if (!haveAdapter())
        co_return out;
    QBluetoothLocalDevice local;
    if (!local.isValid() || local.hostMode() == QBluetoothLocalDevice::HostPoweredOff)
        co_return out;

    QBluetoothDeviceDiscoveryAgent agent;
    SignalRelay relay;
    relay.watch(&agent, &QBluetoothDeviceDiscoveryAgent::finished);
    relay.watch(&agent, &QBluetoothDeviceDiscoveryAgent::canceled);
    relay.watch(&agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred);
    agent.start(QBluetoothDeviceDiscoveryAgent::ClassicMethod);
    const QDeadlineTimer deadline(30s);
    while (agent.isActive() && agent.error() == QBluetoothDeviceDiscoveryAgent::NoError) {
        if (!co_await waitForRelay(&relay, deadline)) {
            agent.stop();
            break;
        }
    }
    if (agent.error() != QBluetoothDeviceDiscoveryAgent::NoError)
        throw AppError(agent.errorString());
    for (const QBluetoothDeviceInfo &info : agent.discoveredDevices()) {
        if (local.pairingStatus(info.address()) == QBluetoothLocalDevice::Unpaired)
            continue;
        const BluetoothPrinterDevice device{info.name(), info.address().toString()};
        if (!out.contains(device))
            out.append(device);
    }
    co_return out;
}

QCoro::Task<bool> RfcommBluetoothPrinterLink::connectTo(QString address)
{
    if (isConnected() && m_address.compare(address, Qt::CaseInsensitive) == 0)
        co_return true;
    dropSocket();
    const QBluetoothAddress target(address);
    if (target.isNull() || !haveAdapter())
        co_return false;

    auto *socket = new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol);
    m_socket = socket;
    QPointer<QBluetoothSocket> guard(socket);
    SignalRelay relay;
    relay.watch(socket, &QBluetoothSocket::stateChanged);
    relay.watch(socket, &QBluetoothSocket::errorOccurred);
    socket->connectToService(target, QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::SerialPort));
    const QDeadlineTimer deadline(20s);
    while (guard && guard->state() != QBluetoothSocket::SocketState::ConnectedState
           && guard->state() != QBluetoothSocket::SocketState::UnconnectedState
           && guard->error() == QBluetoothSocket::SocketError::NoSocketError) {
        if (!co_await waitForRelay(&relay, deadline))
            break;
    }
    if (!guard || guard != m_socket || guard->state() != QBluetoothSocket::SocketState::ConnectedState) {
        if (guard == m_socket)
            dropSocket();
        co_return false;
    }
    m_address = address;
    co_return true;
}

QCoro::Task<bool> RfcommBluetoothPrinterLink::write(QByteArray bytes)
{
    if (!isConnected())
        co_return false;
    QPointer<QBluetoothSocket> socket = m_socket;
    if (socket->write(bytes) != bytes.size())
        co_return false;
    SignalRelay relay;
    relay.watch(socket.data(), &QBluetoothSocket::bytesWritten);
    relay.watch(socket.data(), &QBluetoothSocket::stateChanged);
    relay.watch(socket.data(), &QBluetoothSocket::errorOccurred);
    const QDeadlineTimer deadline(30s);
    while (socket && socket->bytesToWrite() > 0 && socket->state() == QBluetoothSocket::SocketState::ConnectedState) {
        if (!co_await waitForRelay(&relay, deadline))
            co_return false;
    }
    co_return socket && socket->state() == QBluetoothSocket::SocketState::ConnectedState && socket->bytesToWrite() == 0;
}
