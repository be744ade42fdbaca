#pragma once

#include "core/platform/bluetooth_printer_link.h"

#include <QList>
#include <QStringList>

// The paired receipt printer most print tests use.
inline const BluetoothPrinterDevice kPairedPrinter{QStringLiteral("RPP02N"), QStringLiteral("AA:BB:CC:DD:EE:01")};

// Records every connect and write. The answers are scripted: connectResult / writeResult false
// make the connector answer with failure; failWith makes every call raise an AppError.
class FakeBluetoothPrinterLink : public BluetoothPrinterLink
{
public:
    QCoro::Task<QList<BluetoothPrinterDevice>> pairedDevices() override;
    bool isConnected() const override { return !m_connected.isEmpty(); }
    QString connectedAddress() const override { return m_connected; }
    QCoro::Task<bool> connectTo(QString address) override;
    QCoro::Task<bool> write(QByteArray bytes) override;

    // Starts out connected to address, as if an earlier print had connected it.
    void setConnected(const QString &address) { m_connected = address; }

    QList<BluetoothPrinterDevice> devices;
    bool connectResult = true;
    bool writeResult = true;
    QString failWith;

    QStringList connectRequests;
    QList<QByteArray> writes; // each write's bytes
    int listRequests = 0;

private:
    QString m_connected;
};
