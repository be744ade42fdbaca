/*
 * Declares the RFCOMM printer link over one Qt Bluetooth socket.
 */
#pragma once

#include "core/platform/bluetooth_printer_link.h"

#include <QPointer>
#include <memory>

class QBluetoothSocket;

// Bluetooth printers over RFCOMM (the serial port profile every ESC/POS printer speaks).
class RfcommBluetoothPrinterLink : public BluetoothPrinterLink
{
public:
    RfcommBluetoothPrinterLink();
    ~RfcommBluetoothPrinterLink() override;

    QCoro::Task<QList<BluetoothPrinterDevice>> pairedDevices() override;
    bool isConnected() const override;
    QString connectedAddress() const override;
    QCoro::Task<bool> connectTo(QString address) override;
    QCoro::Task<bool> write(QByteArray bytes) override;

private:
    void dropSocket();

    // A QPointer reads null once the socket is deleted. m_address names the printer it is
    // connected to and is empty otherwise.
    QPointer<QBluetoothSocket> m_socket;
    QString m_address;
};
