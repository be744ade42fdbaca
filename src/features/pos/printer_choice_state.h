#pragma once

#include "core/state/form_save_state.h"
#include "core/api/pos_api.h"
#include "core/printing/printer_config.h"
#include "core/platform/bluetooth_printer_link.h"

#include <QCoroTask>
#include <QPointer>
#include <memory>
#include <optional>

// What the billing screen prints on: the print mode, the paper and the paired Bluetooth printer.
struct PrinterChoice
{
    PrintMode mode = PrintMode::bluetooth;
    PaperSize paperSize = PaperSize::mm80;
    std::optional<BluetoothPrinterDevice> device;

    bool operator==(const PrinterChoice &) const = default;
};

// The choice brought back from the company's saved printer, or none when it leaves the current
// one as it is (nothing saved, or the saved Bluetooth printer is not paired here). A PDF printer
// keeps its page size; a Bluetooth printer prints on a roll, so a page size becomes 80 mm. The
// device list is asked for only while `alive` still exists.
QCoro::Task<std::optional<PrinterChoice>> restoreSavedPrinterChoice(PosApi api, qint64 companyId,
                                                                    std::shared_ptr<BluetoothPrinterLink> link,
                                                                    QPointer<QObject> alive);

// Stores a printer choice as the company's saved printer, keeping the printer's other settings as
// they are stored, its thermal connection included unless `bluetoothChosen` (a Bluetooth printer
// was picked for this choice, which makes Bluetooth the connection). The copy on this computer is
// written first; saved() carries, besides the choice, the warning to show when the server's copy
// was not updated (empty when it was).
class PrinterChoiceSaveState : public FormSaveState
{
    Q_OBJECT
public:
    PrinterChoiceSaveState(PosApi api, qint64 companyId, QObject *parent = nullptr);
    QCoro::Task<> save(PrinterChoice choice, bool bluetoothChosen);
    PosApi api() const { return m_api; }

signals:
    void saved(const PrinterChoice &choice, const QString &warning);

private:
    PosApi m_api;
    qint64 m_companyId;
};
