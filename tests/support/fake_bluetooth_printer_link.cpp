#include "fake_bluetooth_printer_link.h"

#include "core/base/app_error.h"

QCoro::Task<QList<BluetoothPrinterDevice>> FakeBluetoothPrinterLink::pairedDevices()
{
    ++listRequests;
    if (!failWith.isEmpty())
        throw AppError(failWith);
    // A copy: co_return of a member would move it out (QCoro 0.8 binds lvalues to its U&& overload).
    co_return QList<BluetoothPrinterDevice>(devices);
}

QCoro::Task<bool> FakeBluetoothPrinterLink::connectTo(QString address)
{
    connectRequests.append(address);
    if (!failWith.isEmpty())
        throw AppError(failWith);
    m_connected = connectResult ? address : QString();
    co_return connectResult;
}

QCoro::Task<bool> FakeBluetoothPrinterLink::write(QByteArray bytes)
{
    if (!failWith.isEmpty())
        throw AppError(failWith);
    if (writeResult)
        writes.append(bytes);
    co_return writeResult;
}
