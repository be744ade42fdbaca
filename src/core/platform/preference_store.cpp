/*
 * Typed reads over the abstract value() lookup, plus the process-wide store. That store is created
 * lazily as a settings store unless setInstance installs another first. Each getter turns an
 * absent or mismatched value into none rather than a default.
 */
#include "core/platform/preference_store.h"

#include <QStandardPaths>

namespace {
std::shared_ptr<PreferenceStore> &current()
{
    // A function-local static, so the slot is built on first use; setInstance(nullptr) makes the
    // next instance() build a fresh settings store.
    static std::shared_ptr<PreferenceStore> store;
    return store;
}
} // namespace

// QSettings hands back strings after a reload, so every typed read converts and checks.
std::optional<QString> PreferenceStore::getString(const QString &key) const
{
    const QVariant v = value(key);
    // A list is refused because toString gives no single text for it.
    if (!v.isValid() || v.typeId() == QMetaType::QStringList || v.typeId() == QMetaType::QVariantList)
        return std::nullopt;
    return v.toString();
}

std::optional<qint64> PreferenceStore::getInt(const QString &key) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    // A reloaded text such as "42" converts; "abc" fails the check and gives none.
    const qint64 n = v.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<bool> PreferenceStore::getBool(const QString &key) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // After a reload a flag comes back as the text "true" or "false"; any other text, "1"
    // included, gives none.
    const QString s = v.toString();
    if (s == u"true")
        return true;
    if (s == u"false")
        return false;
    return std::nullopt;
}

std::optional<QStringList> PreferenceStore::getStringList(const QString &key) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::QString) // a one-element list reads back as a plain text
        return QStringList{v.toString()};
    return v.toStringList();
}

PreferenceStore &PreferenceStore::instance()
{
    if (!current())
        current() = std::make_shared<SettingsPreferenceStore>();
    return *current();
}

void PreferenceStore::setInstance(std::shared_ptr<PreferenceStore> store)
{
    current() = std::move(store);
}

SettingsPreferenceStore::SettingsPreferenceStore()
    : m_settings(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                     + QStringLiteral("/preferences.ini"),
                 QSettings::IniFormat)
{}

SettingsPreferenceStore::SettingsPreferenceStore(const QString &iniFile)
    : m_settings(iniFile, QSettings::IniFormat)
{}
