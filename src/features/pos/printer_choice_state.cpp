#include "features/pos/printer_choice_state.h"

#include "core/printing/printer_prefs.h"

#include <memory>

PrinterChoiceSaveState::PrinterChoiceSaveState(PosApi api, qint64 companyId, QObject *parent)
    : FormSaveState(parent),
      m_api(std::move(api)),
      m_companyId(companyId)
{}

QCoro::Task<> PrinterChoiceSaveState::save(PrinterChoice choice)
{
    auto result = std::make_shared<SettingsSaveResult>();
    auto send = [api = m_api, companyId = m_companyId, choice, result]() -> QCoro::Task<> {
        std::optional<QString> mac;
        std::optional<QString> name;
        if (choice.device) {
            mac = choice.device->address;
            name = choice.device->name;
        }
        // Everything but the choice made here stays as it is stored now.
        auto load = PrinterPrefs::load(api, companyId);
        const std::optional<SavedPrinter> stored = co_await std::move(load);
        PrinterSaveOptions options;
        if (stored) {
            options.networkIp = stored->networkIp;
            options.networkPort = stored->networkPort;
            options.usbName = stored->usbName;
            options.autoPrint = stored->autoPrint;
            options.copies = stored->copies;
            options.footerText = stored->footerText;
            options.receiptTemplate = stored->receiptTemplate;
            options.invoiceFormat = stored->invoiceFormat;
            options.showShopDetails = stored->showShopDetails;
            options.showGstDetails = stored->showGstDetails;
        }
        options.connection = ThermalConnection::bluetooth;
        auto store = PrinterPrefs::save(api, companyId, mac, name, choice.paperSize, choice.mode, options);
        *result = co_await std::move(store);
    };
    if (!co_await run(std::move(send), QString()))
        co_return;
    PrinterChoice out = choice;
    if (out.mode == PrintMode::pdf)
        out.device.reset();
    finish();
    emit saved(out, result->serverUpdated() ? QString() : result->warningText());
}
