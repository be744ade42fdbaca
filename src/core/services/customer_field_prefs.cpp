/*
 * Keeps the enabled add-customer fields in the local preference store under one key. When the key
 * is missing, the entries that CustomerField::all marks as on are used. load drops empty and
 * repeated entries from what was stored, and save writes a de-duplicated list and syncs the store
 * at once.
 */
#include "core/services/customer_field_prefs.h"

#include "core/platform/preference_store.h"

namespace {
const QString kFields = QStringLiteral("pos_customer_fields");
}

const QList<CustomerField> &CustomerField::all()
{
    static const QList<CustomerField> fields{
        {QStringLiteral("mobile"), QStringLiteral("Mobile Number"), QStringLiteral("phone"), true},
        {QStringLiteral("address"), QStringLiteral("Address"), QStringLiteral("home"), true},
        {QStringLiteral("gst"), QStringLiteral("GST No"), QStringLiteral("receipt"), false},
        {QStringLiteral("pan"), QStringLiteral("PAN No"), QStringLiteral("badge"), false},
        {QStringLiteral("location"), QStringLiteral("Location / City"), QStringLiteral("location_on"), false},
        {QStringLiteral("pincode"), QStringLiteral("Pin Code"), QStringLiteral("local_post_office"), false},
    };
    return fields;
}

QStringList CustomerFieldPrefs::defaults()
{
    QStringList out;
    for (const CustomerField &f : CustomerField::all()) {
        if (f.defaultOn)
            out.append(f.key);
    }
    return out;
}

QStringList CustomerFieldPrefs::load()
{
    PreferenceStore &store = PreferenceStore::instance();
    // The test is for a missing key rather than an empty list, so a saved empty choice never turns
    // back into the defaults.
    if (!store.contains(kFields))
        return defaults();
    // A failed read gives an empty list here, not the defaults.
    QStringList fields = store.getStringList(kFields).value_or(QStringList());
    fields.removeAll(QString()); // an empty list may read back as one empty text
    // Stored keys are not checked against CustomerField::all, so an unknown key is passed on as it
    // is.
    fields.removeDuplicates();
    return fields;
}

void CustomerFieldPrefs::save(const QStringList &fields)
{
    QStringList unique = fields;
    unique.removeDuplicates();
    PreferenceStore &store = PreferenceStore::instance();
    store.setStringList(kFields, unique);
    store.sync();
}
