#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

// A paired Bluetooth receipt printer as the connector lists it.
struct BluetoothPrinterDevice
{
    QString name;
    QString address; // hardware address, "AA:BB:CC:DD:EE:FF"

    bool operator==(const BluetoothPrinterDevice &) const = default;
};

// The connection to Bluetooth thermal printers. The app keeps one for the whole process, so a
// printer connected for one bill stays connected for the next.
class BluetoothPrinterLink
{
public:
    virtual ~BluetoothPrinterLink() = default;

    // The paired printers; listing may take several seconds. Empty when the machine has no
    // Bluetooth adapter. A failure raises an AppError.
    virtual QCoro::Task<QList<BluetoothPrinterDevice>> pairedDevices() = 0;
    virtual bool isConnected() const = 0;
    // The address of the live connection; empty when there is none.
    virtual QString connectedAddress() const = 0;
    // Connects to the printer (dropping a connection to another); false when it cannot be reached.
    virtual QCoro::Task<bool> connectTo(QString address) = 0;
    // Sends the bytes over the live connection; false when they could not all be written.
    virtual QCoro::Task<bool> write(QByteArray bytes) = 0;
};
