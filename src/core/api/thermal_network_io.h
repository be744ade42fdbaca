#pragma once

#include "core/api/receipt_builder.h"

#include <QCoroTask>
#include <QString>

// Sends a thermal stream to a network receipt printer (raw TCP, usually port 9100): connect,
// write everything, close our side and wait for the printer to close its own. It counts as printed
// only when every byte reached the printer and the connection ended in order: a connection that
// closes or resets with bytes unwritten or unread raises a TransportError "The printer closed the
// connection.", and a printer that takes no byte for the stall limit raises one that names the
// limit. A connect failure raises a TransportError with the socket's text. The socket is closed
// before any error is raised.
QCoro::Task<> sendThermalBytes(ThermalBytes bytes, QString host, int port);

// How long a network print may go without the printer taking a byte (30 s); shortened only by tests.
void setThermalStallLimitMs(int ms);
int thermalStallLimitMs();
