#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

// The persistent key-value store for texts, integers, flags and text lists. Keys are used exactly
// as given ("session", "baseUrl", "printer_copies" ...). The access token never goes here.
class PreferenceStore
{
public:
    virtual ~PreferenceStore() = default;

    virtual bool contains(const QString &key) const = 0;
    virtual QVariant value(const QString &key) const = 0; // invalid when absent
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void remove(const QString &key) = 0;
    virtual void sync() {}

    // Typed reads; none when the key is absent or holds something of another kind.
    std::optional<QString> getString(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;

    void setString(const QString &key, const QString &v) { setValue(key, v); }
    void setInt(const QString &key, qint64 v) { setValue(key, v); }
    void setBool(const QString &key, bool v) { setValue(key, v); }
    void setStringList(const QString &key, const QStringList &v) { setValue(key, v); }

    // The process-wide store the app uses (QSettings in the user's configuration folder), unless
    // replaced (tests install a store on a temporary file).
    static PreferenceStore &instance();
    static void setInstance(std::shared_ptr<PreferenceStore> store);
};

// QSettings in INI format, at the given file or at the app's standard place.
class SettingsPreferenceStore : public PreferenceStore
{
public:
    SettingsPreferenceStore();
    explicit SettingsPreferenceStore(const QString &iniFile);

    bool contains(const QString &key) const override { return m_settings.contains(key); }
    QVariant value(const QString &key) const override { return m_settings.value(key); }
    void setValue(const QString &key, const QVariant &value) override { m_settings.setValue(key, value); }
    void remove(const QString &key) override { m_settings.remove(key); }
    void sync() override { m_settings.sync(); }

private:
    QSettings m_settings;
};

// Kept in memory only; for tests.
class MemoryPreferenceStore : public PreferenceStore
{
public:
    bool contains(const QString &key) const override { return m_values.contains(key); }
    QVariant value(const QString &key) const override { return m_values.value(key); }
    void setValue(const QString &key, const QVariant &value) override { m_values.insert(key, value); }
    void remove(const QString &key) override { m_values.remove(key); }
    // Everything stored, for tests that check what was (not) written.
    const QVariantMap &values() const { return m_values; }

private:
    QVariantMap m_values;
};
