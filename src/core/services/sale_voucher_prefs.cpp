/*
 * Keeps two groups of sale settings: the enabled sale-voucher fields and the extra cash-sale
 * settings. Each group is stored in the local preference store and, for a company id above 0, on
 * the server. Loading asks the server first, writes a good answer over the local copy, and falls
 * back to the local copy on any exception. Saving writes the local copy first, then sends to the
 * server and reports a failure in SettingsSaveResult instead of throwing. Locally the extra
 * settings are one "|"-separated text made by encodeExtra and read back by decodeExtra.
 */
#include "core/services/sale_voucher_prefs.h"

#include "core/api/unanswered_save.h"
#include "core/platform/preference_store.h"

namespace {

const QString kFields = QStringLiteral("pos_sale_voucher_fields");
const QString kExtra = QStringLiteral("pos_extra_settings");

// The list is taken by value, so the caller's list is left alone; the first of each repeat stays,
// in its place.
QStringList unique(QStringList list)
{
    list.removeDuplicates();
    return list;
}

} // namespace

const QList<SaleVoucherField> &SaleVoucherField::all()
{
    // Every field is off by default, so defaults() gives an empty list and a first run shows none
    // of them.
    static const QList<SaleVoucherField> fields{
        {QStringLiteral("date"), QStringLiteral("Bill Date"), QStringLiteral("Custom date picker for each bill"),
         QStringLiteral("calendar_today"), false},
        {QStringLiteral("reference"), QStringLiteral("Reference / Narration"),
         QStringLiteral("Ref no or note on the bill"), QStringLiteral("notes"), false},
        {QStringLiteral("pricelist"), QStringLiteral("Price List"), QStringLiteral("Select price list per bill"),
         QStringLiteral("price_change"), false},
        {QStringLiteral("voucher"), QStringLiteral("Voucher Group"), QStringLiteral("Select voucher group per bill"),
         QStringLiteral("folder_open"), false},
        {QStringLiteral("discount"), QStringLiteral("Discount"), QStringLiteral("Percentage or flat amount discount"),
         QStringLiteral("local_offer"), false},
    };
    return fields;
}

// Members left unset in Changes keep the current value. clearDefaultCustomer is applied last, so
// it wins over an id or a name given in the same call.
PosExtraSettings PosExtraSettings::copyWith(const Changes &c) const
{
    PosExtraSettings s = *this;
    if (c.autoFillCash)
        s.autoFillCash = *c.autoFillCash;
    if (c.cashCustomerDetails)
        s.cashCustomerDetails = *c.cashCustomerDetails;
    if (c.defaultCustomerId)
        s.defaultCustomerId = c.defaultCustomerId;
    if (c.defaultCustomerName)
        s.defaultCustomerName = c.defaultCustomerName;
    if (c.clearDefaultCustomer) {
        s.defaultCustomerId.reset();
        s.defaultCustomerName.reset();
    }
    return s;
}

QStringList SaleVoucherPrefs::defaults()
{
    QStringList out;
    for (const SaleVoucherField &f : SaleVoucherField::all()) {
        if (f.defaultOn)
            out.append(f.key);
    }
    return out;
}

QStringList SaleVoucherPrefs::loadLocal()
{
    PreferenceStore &store = PreferenceStore::instance();
    if (!store.contains(kFields))
        return defaults();
    QStringList fields = store.getStringList(kFields).value_or(QStringList());
    fields.removeAll(QString()); // an empty list may read back as one empty text
    return unique(fields);
}

QCoro::Task<QStringList> SaleVoucherPrefs::load(PosApi api, qint64 companyId)
{
    // A company id of 0 or less never reaches the server and reads only the local copy.
    if (companyId > 0) {
        std::optional<QStringList> server;
        try {
            // Any exception from the request leaves server unset, so control falls through to the
            // local copy.
            server = unique(co_await api.getPosSettings(companyId));
        } catch (...) {
            // The local copy stands in for an unreachable server.
        }
        if (server) {
            PreferenceStore &store = PreferenceStore::instance();
            // The server's list replaces the local one, so a later load without a server shows
            // what the server last said.
            store.setStringList(kFields, *server);
            store.sync();
            co_return *server;
        }
    }
    co_return loadLocal();
}

QCoro::Task<SettingsSaveResult> SaleVoucherPrefs::save(QStringList fields, PosApi api, qint64 companyId)
{
    fields = unique(fields);
    PreferenceStore &store = PreferenceStore::instance();
    // The local copy is written before the server is asked, so the choice stays on this machine
    // even when the server refuses it; the result tells the caller.
    store.setStringList(kFields, fields);
    store.sync();
    SettingsSaveResult result;
    // Without a company only the local copy is saved, and the result is returned as
    // default-constructed.
    if (companyId <= 0)
        co_return result;
    std::exception_ptr error;
    try {
        co_await api.savePosSettings(companyId, fields);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        result.serverError = errorText(error);
        result.unanswered = isUnanswered(error);
    }
    co_return result;
}

QString SaleVoucherPrefs::encodeExtra(const PosExtraSettings &s)
{
    // Layout "flag|flag|id|name": flags true and false, id 42 and name "A|B Stores" give
    // "1|0|42|A|B Stores". The name comes last so that a "|" inside it survives.
    return QStringList{s.autoFillCash ? QStringLiteral("1") : QStringLiteral("0"),
                       s.cashCustomerDetails ? QStringLiteral("1") : QStringLiteral("0"),
                       s.defaultCustomerId ? QString::number(*s.defaultCustomerId) : QString(),
                       s.defaultCustomerName.value_or(QString())}
        .join(u'|');
}

PosExtraSettings SaleVoucherPrefs::decodeExtra(const QString &text)
{
    // An empty text gives one empty part: both flags false, with no id and no name.
    const QStringList parts = text.split(u'|');
    PosExtraSettings s;
    s.autoFillCash = parts.value(0) == u"1";
    s.cashCustomerDetails = parts.size() >= 2 && parts.at(1) == u"1";
    if (parts.size() >= 3 && !parts.at(2).isEmpty()) {
        bool ok = false;
        // An id part that is not an integer is dropped, leaving the id unset.
        const qint64 id = parts.at(2).toLongLong(&ok);
        if (ok)
            s.defaultCustomerId = id;
    }
    if (parts.size() >= 4) {
        // Everything after the third separator is joined again, so "1|0|42|A|B" reads back the
        // name "A|B".
        const QString name = parts.mid(3).join(u'|');
        if (!name.isEmpty())
            s.defaultCustomerName = name;
    }
    return s;
}

PosExtraSettings SaleVoucherPrefs::loadExtraLocal()
{
    const auto stored = PreferenceStore::instance().getString(kExtra);
    return stored ? decodeExtra(*stored) : PosExtraSettings{};
}

QCoro::Task<PosExtraSettings> SaleVoucherPrefs::loadExtra(PosApi api, qint64 companyId)
{
    if (companyId > 0) {
        std::optional<PosExtraSettings> server;
        try {
            const Json raw = co_await api.getPosExtraSettings(companyId);
            JsonReader in(raw);
            // Only a JSON true counts; a missing key, the string "true" or the number 1 all read
            // as false.
            auto isTrue = [&in](const char *key) {
                const Json *v = in.value(key);
                return v && v->is_boolean() && v->get<bool>();
            };
            PosExtraSettings s;
            s.autoFillCash = isTrue("auto_fill_cash");
            s.cashCustomerDetails = isTrue("cash_customer_details");
            // The id is kept only when the text form of the value parses as an integer.
            if (const Json *id = in.value("default_customer_id")) {
                bool ok = false;
                const qint64 v = jsonread::textForm(*id).toLongLong(&ok);
                if (ok)
                    s.defaultCustomerId = v;
            }
            // A present name is kept even when its text is empty; after the local round trip
            // through encodeExtra and decodeExtra, an empty name reads back as unset.
            if (const Json *name = in.value("default_customer_name"))
                s.defaultCustomerName = jsonread::textForm(*name);
            server = s;
        } catch (...) {
            // The local copy stands in for an unreachable server or an unreadable reply.
        }
        if (server) {
            PreferenceStore &store = PreferenceStore::instance();
            // The server's answer is stored in the local encoded form, so loadExtraLocal returns
            // it when the server cannot be reached next time.
            store.setString(kExtra, encodeExtra(*server));
            store.sync();
            co_return *server;
        }
    }
    co_return loadExtraLocal();
}

QCoro::Task<SettingsSaveResult> SaleVoucherPrefs::saveExtra(PosExtraSettings settings, PosApi api, qint64 companyId)
{
    PreferenceStore &store = PreferenceStore::instance();
    store.setString(kExtra, encodeExtra(settings));
    store.sync();
    SettingsSaveResult result;
    if (companyId <= 0)
        co_return result;
    std::exception_ptr error;
    try {
        // Only the two flags and the id are sent. The name is kept only in the local copy, which a
        // later successful loadExtra replaces with what the server returns.
        co_await api.savePosExtraSettings(companyId, settings.autoFillCash, settings.cashCustomerDetails,
                                          settings.defaultCustomerId);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        result.serverError = errorText(error);
        result.unanswered = isUnanswered(error);
    }
    co_return result;
}
