#pragma once

#include "core/printing/receipt_builder.h"

#include <QCoroTask>
#include <QString>

// Which socket code carries a network print. Both obey one rule. `system` works on a descriptor of
// its own (Linux); `qtSocket` writes through Qt's socket and is the one used elsewhere (Windows);
// there, asking for `system` gets it too. Tests run both here.
enum class ThermalSocketPath { system, qtSocket };

struct ThermalNetworkLimits
{
    // How long our bytes may make no progress towards the printer before the print fails. Bytes
    // the printer sends us (status answers, keep-alives) are not progress.
    int stallMs = 30000;
    // How long, once our side is closed, we wait for the printer to close its own.
    int closeMs = 5000;
};

// Sends a thermal stream to a network receipt printer (raw TCP, usually port 9100): connect,
// write everything, close our side and wait, within the close limit, for the printer to close
// its own. Whatever the printer sends meanwhile is read and dropped.
//
// It counts as printed only when every byte and our close reached the printer: the printer
// acknowledged all of them and did not reset the connection before it closed or the close limit ran
// out (a printer that keeps its side open has still taken the whole receipt). Our bytes moving on
// towards the printer restart the stall clock. Where the system keeps no count of acknowledged
// bytes, only the printer's close after ours confirms the receipt. Otherwise it raises a
// TransportError:
// - "The printer closed the connection." when it hung up or reset before that;
// - "The printer stopped taking the receipt: nothing moved for N s." when our bytes made no
//   progress for the stall limit;
// - where acknowledgements cannot be seen, "The printer did not confirm the receipt: ..." when it
//   kept its side open past the close limit;
// - the socket's own text when the connection cannot be made.
// The socket is closed before any error is raised, with a reset so nothing stays queued for it.
QCoro::Task<> sendThermalBytes(ThermalBytes bytes, QString host, int port);
QCoro::Task<> sendThermalBytes(ThermalBytes bytes, QString host, int port, ThermalSocketPath path,
                               ThermalNetworkLimits limits);

// The path this platform uses: `system` where the system counts acknowledged bytes, else `qtSocket`.
ThermalSocketPath defaultThermalSocketPath();

// The limits sendThermalBytes uses without explicit ones; changed only by tests.
void setThermalNetworkLimits(ThermalNetworkLimits limits);
