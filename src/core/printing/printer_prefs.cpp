/*
 * Loads and saves the printer settings, which live both in the local preference store and on the
 * server for each company. load reads the local keys into a RawPrinter and, when it has an api and
 * a company, lays the server's map over it and writes the result back locally. Only after that
 * does it turn the stored names into enum values, each with its own fallback. save writes locally
 * first and then sends the same values to the server, reporting a failure in its result instead of
 * throwing.
 */
#include "core/printing/printer_prefs.h"

#include "core/platform/preference_store.h"

#include <algorithm>

namespace {

const QString kMode = QStringLiteral("printer_mode");
const QString kMac = QStringLiteral("printer_mac");
const QString kName = QStringLiteral("printer_name");
const QString kPaper = QStringLiteral("printer_paper_size");
const QString kConnection = QStringLiteral("printer_connection");
const QString kIp = QStringLiteral("printer_network_ip");
const QString kPort = QStringLiteral("printer_network_port");
const QString kUsb = QStringLiteral("printer_usb_name");
const QString kAutoPrint = QStringLiteral("printer_auto_print");
const QString kCopies = QStringLiteral("printer_copies");
const QString kFooter = QStringLiteral("printer_footer");
const QString kTemplate = QStringLiteral("printer_template");
const QString kInvoiceFormat = QStringLiteral("printer_invoice_format");
const QString kShowShop = QStringLiteral("printer_show_shop_details");
const QString kShowGst = QStringLiteral("printer_show_gst_details");

// Keeps copies between 1 and 5 wherever they are stored or returned: 0 becomes 1, 9 becomes 5, and
// 3 stays 3.
int clampCopies(qint64 copies)
{
    return int(std::clamp<qint64>(copies, 1, 5));
}

// The stored values as texts and numbers; the named choices stay texts until the end, so that a
// server value the client does not know still replaces the local one like any other.
struct RawPrinter
{
    // The optional fields stay none when neither the store nor the server has a value. For the
    // mode this makes load return none; for the other choices load falls back to its defaults.
    std::optional<QString> mode;
    QString mac;
    std::optional<QString> paperSize;
    std::optional<QString> connection;
    QString networkIp;
    qint64 networkPort = 9100;
    QString usbName;
    std::optional<QString> autoPrint;
    qint64 copies = 1;
    QString footer = kDefaultReceiptFooter;
    std::optional<QString> receiptTemplate;
    std::optional<QString> invoiceFormat;
    bool showShop = true;
    bool showGst = true;
};

// Missing keys take the same defaults as RawPrinter's initializers, so a fresh install reads as
// port 9100, one copy, the default footer and both detail flags on.
RawPrinter readLocal(const PreferenceStore &store)
{
    RawPrinter r;
    r.mode = store.getString(kMode);
    r.mac = store.getString(kMac).value_or(QString());
    (void)store.getString(kName);
    r.paperSize = store.getString(kPaper);
    r.connection = store.getString(kConnection);
    r.networkIp = store.getString(kIp).value_or(QString());
    r.networkPort = store.getInt(kPort).value_or(9100);
    r.usbName = store.getString(kUsb).value_or(QString());
    r.autoPrint = store.getString(kAutoPrint);
    r.copies = store.getInt(kCopies).value_or(1);
    r.footer = store.getString(kFooter).value_or(kDefaultReceiptFooter);
    r.receiptTemplate = store.getString(kTemplate);
    r.invoiceFormat = store.getString(kInvoiceFormat);
    r.showShop = store.getBool(kShowShop).value_or(true);
    r.showGst = store.getBool(kShowGst).value_or(true);
    return r;
}

// Lays the server's values over the local ones key by key and writes the result back locally.
void mergeServer(RawPrinter &r, const QMap<QString, QString> &s, PreferenceStore &store)
{
    // An absent or empty server value is none, so a blank entry never clears a local choice or
    // footer.
    auto nonEmpty = [&s](const char *key) -> std::optional<QString> {
        const auto it = s.constFind(QLatin1String(key));
        if (it == s.constEnd() || it->isEmpty())
            return std::nullopt;
        return *it;
    };
    // Unlike nonEmpty, an empty string here is a real value, so the server can clear the IP and
    // the USB name.
    auto present = [&s](const char *key) -> std::optional<QString> {
        const auto it = s.constFind(QLatin1String(key));
        return it == s.constEnd() ? std::nullopt : std::optional<QString>(*it);
    };
    // Text that does not parse as a whole number is ignored and the local number stays.
    auto integer = [&s](const char *key) -> std::optional<qint64> {
        const auto it = s.constFind(QLatin1String(key));
        if (it == s.constEnd())
            return std::nullopt;
        bool ok = false;
        const qint64 v = it->toLongLong(&ok);
        return ok ? std::optional<qint64>(v) : std::nullopt;
    };
    // Only the exact texts "true" and "false" count; anything else, "1" or "True" included, leaves
    // the local flag.
    auto flag = [&s](const char *key) -> std::optional<bool> {
        const auto it = s.constFind(QLatin1String(key));
        if (it == s.constEnd())
            return std::nullopt;
        if (*it == u"true")
            return true;
        if (*it == u"false")
            return false;
        return std::nullopt;
    };

    if (auto v = nonEmpty("printMode"))
        r.mode = v;
    if (auto v = nonEmpty("paperSize"))
        r.paperSize = v;
    // Mode and paper are written back only when some value exists, so that an unset mode stays
    // unset and load still returns none.
    if (r.mode)
        store.setString(kMode, *r.mode);
    if (r.paperSize)
        store.setString(kPaper, *r.paperSize);

    if (auto v = nonEmpty("connectionType"))
        r.connection = v;
    if (auto v = present("networkIp"))
        r.networkIp = *v;
    if (auto v = integer("networkPort"))
        r.networkPort = *v;
    if (auto v = present("usbPrinterName"))
        r.usbName = *v;
    if (auto v = nonEmpty("autoPrint"))
        r.autoPrint = v;
    if (auto v = integer("copies"))
        r.copies = *v;
    if (auto v = nonEmpty("footerText"))
        r.footer = *v;
    if (auto v = nonEmpty("template"))
        r.receiptTemplate = v;
    if (auto v = nonEmpty("invoiceFormat"))
        r.invoiceFormat = v;
    if (auto v = flag("showShopDetails"))
        r.showShop = *v;
    if (auto v = flag("showGstDetails"))
        r.showGst = *v;

    if (r.connection)
        store.setString(kConnection, *r.connection);
    // These fields always hold a value, from the store, the server or a default, so they are
    // always written back.
    store.setString(kIp, r.networkIp);
    store.setInt(kPort, r.networkPort);
    store.setString(kUsb, r.usbName);
    if (r.autoPrint)
        store.setString(kAutoPrint, *r.autoPrint);
    // r.copies keeps the raw server number here; load clamps it again when it builds the
    // SavedPrinter.
    store.setInt(kCopies, clampCopies(r.copies));
    store.setString(kFooter, r.footer);
    if (r.receiptTemplate)
        store.setString(kTemplate, *r.receiptTemplate);
    if (r.invoiceFormat)
        store.setString(kInvoiceFormat, *r.invoiceFormat);
    store.setBool(kShowShop, r.showShop);
    store.setBool(kShowGst, r.showGst);
    // One sync for the whole merge, after every key is set.
    store.sync();
}

} // namespace

QCoro::Task<std::optional<SavedPrinter>> PrinterPrefs::load(std::optional<PosApi> api, qint64 companyId)
{
    RawPrinter r = readLocal(PreferenceStore::instance());

    // Company ids below 1 skip the server and use the local copy alone.
    if (api && companyId >= 1) {
        std::optional<QMap<QString, QString>> server;
        // Any exception is swallowed, so a failed fetch never stops the printer from loading.
        try {
            server = co_await api->getPrinterSettings(companyId);
        } catch (...) {
            // Unreachable server or a bad reply: the local copy stands.
        }
        if (server)
            mergeServer(r, *server, PreferenceStore::instance());
    }

    // With no mode locally or from the server, no printer counts as set up.
    if (!r.mode)
        co_return std::nullopt;
    SavedPrinter p;
    // A mode name this client does not know reads as the thermal printer, the first choice.
    p.mode = choiceFromName<PrintMode>(*r.mode, PrintMode::bluetooth);
    p.mac = r.mac;
    // An unknown or missing name falls back: 80 mm paper, a Bluetooth connection, preview after
    // each sale, the detailed GST template and the automatic invoice format.
    p.paperSize = choiceFromName<PaperSize>(r.paperSize.value_or(QString()), PaperSize::mm80);
    p.connection = choiceFromName<ThermalConnection>(r.connection.value_or(QString()), ThermalConnection::bluetooth);
    p.networkIp = r.networkIp;
    p.networkPort = r.networkPort;
    p.usbName = r.usbName;
    p.autoPrint = choiceFromName<AutoPrintMode>(r.autoPrint.value_or(QString()), AutoPrintMode::previewAfterSale);
    p.copies = clampCopies(r.copies);
    p.footerText = r.footer;
    p.receiptTemplate =
        choiceFromName<ReceiptTemplate>(r.receiptTemplate.value_or(QString()), ReceiptTemplate::detailedGst);
    p.invoiceFormat = choiceFromName<InvoiceFormat>(r.invoiceFormat.value_or(QString()), InvoiceFormat::auto_);
    p.showShopDetails = r.showShop;
    p.showGstDetails = r.showGst;
    co_return p;
}

QCoro::Task<SettingsSaveResult> PrinterPrefs::save(PosApi api, qint64 companyId, std::optional<QString> mac,
                                                   std::optional<QString> name, PaperSize paperSize, PrintMode mode,
                                                   PrinterSaveOptions o)
{
    PreferenceStore &store = PreferenceStore::instance();
    // Clamped once, so the store and the server get the same number: a request for 8 copies saves
    // 5 in both.
    const int copies = clampCopies(o.copies);
    store.setString(kMode, valueName(mode));
    store.setString(kPaper, valueName(paperSize));
    store.setString(kConnection, valueName(o.connection));
    store.setString(kIp, o.networkIp);
    store.setInt(kPort, o.networkPort);
    store.setString(kUsb, o.usbName);
    store.setString(kAutoPrint, valueName(o.autoPrint));
    store.setInt(kCopies, copies);
    store.setString(kFooter, o.footerText);
    store.setString(kTemplate, valueName(o.receiptTemplate));
    store.setString(kInvoiceFormat, valueName(o.invoiceFormat));
    store.setBool(kShowShop, o.showShopDetails);
    store.setBool(kShowGst, o.showGstDetails);
    // MAC and name are replaced only when given; otherwise the values saved before stay.
    if (mac)
        store.setString(kMac, *mac);
    if (name)
        store.setString(kName, *name);
    store.sync();

    SettingsSaveResult result;
    // Without a company the settings are saved only locally, and the result reports no error.
    if (companyId <= 0)
        co_return result;
    PrinterSettingsArgs args;
    args.companyId = companyId;
    args.printMode = valueName(mode);
    args.paperSize = valueName(paperSize);
    args.connectionType = valueName(o.connection);
    args.networkIp = o.networkIp;
    args.networkPort = o.networkPort;
    args.usbPrinterName = o.usbName;
    args.autoPrint = valueName(o.autoPrint);
    args.copies = copies;
    args.footerText = o.footerText;
    args.receiptTemplate = valueName(o.receiptTemplate);
    args.invoiceFormat = valueName(o.invoiceFormat);
    args.showShopDetails = o.showShopDetails;
    args.showGstDetails = o.showGstDetails;
    // A failure never propagates. A missing reply also marks the result unanswered, and every
    // other error only carries its text in serverError.
    try {
        co_await api.savePrinterSettings(args);
    } catch (const NoReplyError &e) {
        result.serverError = e.text();
        result.unanswered = true;
    } catch (const AppError &e) {
        result.serverError = e.text();
    } catch (const std::exception &e) {
        result.serverError = QString::fromUtf8(e.what());
    }
    co_return result;
}
