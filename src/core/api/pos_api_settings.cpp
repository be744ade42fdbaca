/*
 * Reads and writes company settings. Printer settings and POS switches are read from paths that
 * carry the company in the address text, and branches are read through a query list. Printer
 * settings come back as a flat map from key to text. POS settings come back either as the keys set
 * to true or as the whole object. The save calls post a body built here, and saveBranch chooses
 * between creating and updating by the branch id.
 */
#include "core/api/pos_api.h"
#include "core/api/unanswered_save.h"

namespace {

// The settings reads write the company into the address text itself.
QString settingsPath(const char *resource, qint64 companyId)
{
    // For example, "printer-settings" with company 7 gives "printer-settings?companyId=7".
    return QStringLiteral("%1?companyId=%2").arg(QLatin1String(resource)).arg(companyId);
}

} // namespace

QCoro::Task<QMap<QString, QString>> PosApi::getPrinterSettings(qint64 companyId) const
{
    // The path already carries its query, so no query list is passed.
    const auto reply = co_await getJson(writtenAddress(settingsPath("printer-settings", companyId)));
    const Json &object = jsonread::expectObject(reply);
    QMap<QString, QString> out;
    for (const auto &[key, value] : object.items())
        out.insert(QString::fromStdString(key), value.is_null() ? QString() : jsonread::textForm(value));
    co_return out;
}

QCoro::Task<> PosApi::savePrinterSettings(const PrinterSettingsArgs &s) const
{
    Json body = Json::object();
    body["companyId"] = s.companyId;
    body["printMode"] = jsonwrite::text(s.printMode);
    body["paperSize"] = jsonwrite::text(s.paperSize);
    body["connectionType"] = jsonwrite::text(s.connectionType);
    body["networkIp"] = jsonwrite::text(s.networkIp);
    body["networkPort"] = s.networkPort;
    body["usbPrinterName"] = jsonwrite::text(s.usbPrinterName);
    body["autoPrint"] = jsonwrite::text(s.autoPrint);
    body["copies"] = s.copies;
    body["footerText"] = jsonwrite::text(s.footerText);
    // The receipt template is sent under the key "template".
    body["template"] = jsonwrite::text(s.receiptTemplate);
    body["invoiceFormat"] = jsonwrite::text(s.invoiceFormat);
    body["showShopDetails"] = s.showShopDetails;
    body["showGstDetails"] = s.showGstDetails;
    co_await postJson(QStringLiteral("printer-settings"), body);
}

QCoro::Task<QStringList> PosApi::getPosSettings(qint64 companyId) const
{
    // Reads the same address as getPosExtraSettings; the two differ only in how the object is
    // read.
    const auto reply = co_await getJson(writtenAddress(settingsPath("pos-settings", companyId)));
    const Json &object = jsonread::expectObject(reply);
    QStringList on;
    for (const auto &[key, value] : object.items()) {
        // Only JSON true switches a field on; 1, "true" and null do not.
        if (value.is_boolean() && value.get<bool>())
            on.append(QString::fromStdString(key));
    }
    co_return on;
}

QCoro::Task<Json> PosApi::getPosExtraSettings(qint64 companyId) const
{
    const auto reply = co_await getJson(writtenAddress(settingsPath("pos-settings", companyId)));
    co_return jsonread::expectObject(reply);
}

QCoro::Task<> PosApi::savePosSettings(qint64 companyId, const QStringList &fields) const
{
    Json list = Json::array();
    for (const QString &f : fields)
        list.push_back(jsonwrite::text(f));
    Json body = Json::object();
    body["companyId"] = companyId;
    body["fields"] = std::move(list);
    co_await postJson(QStringLiteral("pos-settings"), body);
}

QCoro::Task<> PosApi::savePosExtraSettings(qint64 companyId, bool autoFillCash, bool cashCustomerDetails,
                                           std::optional<qint64> defaultCustomerId) const
{
    // Only the switches that are on are named, so a false flag adds nothing to the list. This
    // posts to the same "pos-settings" path as savePosSettings and adds a "values" object next to
    // the same "fields" key.
    Json fields = Json::array();
    if (autoFillCash)
        fields.push_back("auto_fill_cash");
    if (cashCustomerDetails)
        fields.push_back("cash_customer_details");
    Json values = Json::object();
    // The server keeps the default customer as text.
    values["default_customer_id"] = defaultCustomerId ? Json(std::to_string(*defaultCustomerId)) : Json(nullptr);
    Json body = Json::object();
    body["companyId"] = companyId;
    body["fields"] = std::move(fields);
    body["values"] = std::move(values);
    co_await postJson(QStringLiteral("pos-settings"), body);
}

QCoro::Task<QList<BranchSettings>> PosApi::branches(qint64 companyId) const
{
    // Built apart from the co_await: GCC 12 miscompiles string literals in a braced list there.
    const QueryList query{{QStringLiteral("companyId"), QString::number(companyId)}};
    const auto reply = co_await getJson(QStringLiteral("branches"), query);
    // The reply must be an array, and each element is read as one BranchSettings.
    co_return JsonReader::listOf<BranchSettings>(&jsonread::expectArray(reply));
}

QCoro::Task<BranchSettings> PosApi::saveBranch(BranchSettings branch) const
{
    const Json body = branch.toSaveJson();
    // Two plain statements: GCC 12 loses the reply of a co_await inside a conditional expression.
    std::optional<Json> reply;
    // An id below 1 (0 or negative) marks a branch that is not stored yet, so it is posted to
    // "branches". Any other id is put to its own path, such as "branches/3".
    if (branch.id < 1)
        reply = co_await postJson(QStringLiteral("branches"), body);
    else
        reply = co_await putJson(QStringLiteral("branches/%1").arg(branch.id), body);
    // The stored branch is read from whichever of the two replies arrived.
    co_return savedRecordReply<BranchSettings>(reply);
}
