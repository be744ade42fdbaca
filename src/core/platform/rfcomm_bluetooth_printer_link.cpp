/*
 * Finds paired Bluetooth printers, connects to one over RFCOMM and sends it bytes, through one
 * socket at a time. Each coroutine starts an operation on a Qt Bluetooth object, then loops on a
 * SignalWaker, looking at the object's state after every wake-up until it settles or a deadline
 * passes. dropSocket clears the socket and address together, connectTo replaces them, and write
 * uses whichever socket is current.
 */
#include "core/platform/rfcomm_bluetooth_printer_link.h"

#include "core/base/app_error.h"
#include "core/platform/signal_waker.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QBluetoothSocket>
#include <QBluetoothUuid>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <algorithm>
#include <chrono>
#include <limits>

using namespace std::chrono_literals;

namespace {

// Waits for the next watched signal until the deadline passes; false once it has passed.
QCoro::Task<bool> waitUntil(SignalWaker *waker, QDeadlineTimer deadline)
{
    // The wait is clamped to int because next() takes int milliseconds; a wake-up by signal before
    // expiry gives true, a timeout gives false.
    const qint64 left = deadline.remainingTime();
    if (left <= 0)
        co_return false;
    co_await waker->next(int(std::min<qint64>(left, std::numeric_limits<int>::max())));
    co_return !deadline.hasExpired();
}

bool haveAdapter()
{
    return !QBluetoothLocalDevice::allDevices().isEmpty();
}

} // namespace

RfcommBluetoothPrinterLink::RfcommBluetoothPrinterLink() = default;

RfcommBluetoothPrinterLink::~RfcommBluetoothPrinterLink()
{
    dropSocket();
}

void RfcommBluetoothPrinterLink::dropSocket()
{
    if (m_socket) {
        m_socket->abort();
        // deleteLater defers the delete to the event loop; a suspended connectTo or write holding
        // a QPointer to this socket then sees null.
        m_socket->deleteLater();
    }
    m_socket.clear();
    m_address.clear();
}

bool RfcommBluetoothPrinterLink::isConnected() const
{
    return m_socket && m_socket->state() == QBluetoothSocket::SocketState::ConnectedState;
}

QString RfcommBluetoothPrinterLink::connectedAddress() const
{
    return isConnected() ? m_address : QString();
}

QCoro::Task<QList<BluetoothPrinterDevice>> RfcommBluetoothPrinterLink::pairedDevices()
{
    QList<BluetoothPrinterDevice> out;
    if (!haveAdapter())
        co_return out;
    QBluetoothLocalDevice local;
    // An adapter that is powered off gives an empty list, not an error.
    if (!local.isValid() || local.hostMode() == QBluetoothLocalDevice::HostPoweredOff)
        co_return out;

    QBluetoothDeviceDiscoveryAgent agent;
    SignalWaker waker;
    waker.watch(&agent, &QBluetoothDeviceDiscoveryAgent::finished);
    waker.watch(&agent, &QBluetoothDeviceDiscoveryAgent::canceled);
    waker.watch(&agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred);
    agent.start(QBluetoothDeviceDiscoveryAgent::ClassicMethod);
    const QDeadlineTimer deadline(30s);
    // When the 30 s deadline passes, discovery is stopped and the devices found so far are still
    // listed.
    while (agent.isActive() && agent.error() == QBluetoothDeviceDiscoveryAgent::NoError) {
        if (!co_await waitUntil(&waker, deadline)) {
            agent.stop();
            break;
        }
    }
    if (agent.error() != QBluetoothDeviceDiscoveryAgent::NoError)
        throw AppError(agent.errorString());
    for (const QBluetoothDeviceInfo &info : agent.discoveredDevices()) {
        // Discovery also reports unpaired devices nearby; only paired ones are kept, and an equal
        // entry is listed once.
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
    // The same address, in any letter case, reuses the live connection.
    if (isConnected() && m_address.compare(address, Qt::CaseInsensitive) == 0)
        co_return true;
    dropSocket();
    const QBluetoothAddress target(address);
    if (target.isNull() || !haveAdapter())
        co_return false;

    auto *socket = new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol);
    m_socket = socket;
    // The guard turns null if a later connectTo or dropSocket deletes this socket during a wait.
    QPointer<QBluetoothSocket> guard(socket);
    SignalWaker waker;
    waker.watch(socket, &QBluetoothSocket::stateChanged);
    waker.watch(socket, &QBluetoothSocket::errorOccurred);
    socket->connectToService(target, QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::SerialPort));
    const QDeadlineTimer deadline(20s);
    while (guard && guard->state() != QBluetoothSocket::SocketState::ConnectedState
           && guard->state() != QBluetoothSocket::SocketState::UnconnectedState
           && guard->error() == QBluetoothSocket::SocketError::NoSocketError) {
        if (!co_await waitUntil(&waker, deadline))
            break;
    }
    // A socket that vanished, was replaced by a later connectTo, or never connected means failure;
    // only a socket that is still current is dropped, so a newer connection stays.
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
    // A short write fails at once.
    if (socket->write(bytes) != bytes.size())
        co_return false;
    SignalWaker waker;
    waker.watch(socket.data(), &QBluetoothSocket::bytesWritten);
    waker.watch(socket.data(), &QBluetoothSocket::stateChanged);
    waker.watch(socket.data(), &QBluetoothSocket::errorOccurred);
    const QDeadlineTimer deadline(30s);
    // This waits for the send buffer to drain; on timeout it gives false while bytes may still be
    // queued.
    while (socket && socket->bytesToWrite() > 0 && socket->state() == QBluetoothSocket::SocketState::ConnectedState) {
        if (!co_await waitUntil(&waker, deadline))
            co_return false;
    }
    co_return socket && socket->state() == QBluetoothSocket::SocketState::ConnectedState && socket->bytesToWrite() == 0;
}
