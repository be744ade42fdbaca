#pragma once

#include "core/api/receipt_builder.h"

#include <QCoroTask>
#include <QString>

// Sends a thermal stream to a network receipt printer (raw TCP, usually port 9100): connect,
// write everything, flush, close. A connect or write failure raises a TransportError with the
// socket's text; the socket is closed before a write failure is raised.
QCoro::Task<> sendThermalBytes(ThermalBytes bytes, QString host, int port);
