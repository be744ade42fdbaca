#pragma once

#include "core/api/pos_api.h"
#include "core/services/settings_save_result.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One optional field of the sale voucher that the billing screen can offer.
struct SaleVoucherField
{
    QString key;
    QString label;
    QString description;
    QString icon; // Material icon name
    bool defaultOn = false;

    // "date", "reference", "pricelist", "voucher", "discount", in that order.
    static const QList<SaleVoucherField> &all();
};

// How the billing screen behaves beyond its fields.
struct PosExtraSettings
{
    bool autoFillCash = false; // the grand total goes into the cash amount by itself
    bool cashCustomerDetails = false; // name, phone and address are asked for the cash customer
    std::optional<qint64> defaultCustomerId;
    std::optional<QString> defaultCustomerName;

    // Absent values keep the current ones; clearDefaultCustomer drops the default customer
    // whatever else is given. Use with designated initialisers: s.copyWith({.autoFillCash = true}).
    struct Changes
    {
        std::optional<bool> autoFillCash;
        std::optional<bool> cashCustomerDetails;
        std::optional<qint64> defaultCustomerId;
        std::optional<QString> defaultCustomerName;
        bool clearDefaultCustomer = false;
    };
    PosExtraSettings copyWith(const Changes &changes) const;

    bool operator==(const PosExtraSettings &) const = default;
};

// The enabled sale voucher fields ("pos_sale_voucher_fields") and the extra settings
// ("pos_extra_settings"), with a copy per company on the server: loads ask the server first and
// fall back to the local copy; saves write locally first. Sets are lists without repeats, in order.
class SaleVoucherPrefs
{
public:
    SaleVoucherPrefs() = delete;

    static QCoro::Task<QStringList> load(PosApi api, qint64 companyId);
    static QCoro::Task<SettingsSaveResult> save(QStringList fields, PosApi api, qint64 companyId);
    static QCoro::Task<PosExtraSettings> loadExtra(PosApi api, qint64 companyId);
    // The default customer's name stays local; the server gets its id only.
    static QCoro::Task<SettingsSaveResult> saveExtra(PosExtraSettings settings, PosApi api, qint64 companyId);

private:
    static QStringList defaults();
    static QStringList loadLocal();
    static PosExtraSettings loadExtraLocal();
    // "1|0|42|Counter Sale": the flags, the id, the name; no escaping (the name may hold bars).
    static QString encodeExtra(const PosExtraSettings &settings);
    static PosExtraSettings decodeExtra(const QString &text);
};
