#pragma once

#include "core/api/pos_api.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

// The set of enabled fields of one page and how it is read and written.
class FieldSettingsScreenState : public QObject
{
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<QStringList>()>;
    // Gives the server's refusal text, or an empty text (always empty for local-only sets).
    using Saver = std::function<QCoro::Task<QString>(QStringList)>;

    FieldSettingsScreenState(Loader loader, Saver saver, QObject *parent = nullptr);
    // The sale voucher fields, read from and written to the server (with the copy on this
    // computer); the customer form's fields, kept on this computer only.
    static FieldSettingsScreenState *saleVoucherFields(PosApi api, qint64 companyId);
    static FieldSettingsScreenState *customerFields();

    const QStringList &enabled() const { return m_enabled; }
    bool isLoaded() const { return m_loaded; }
    bool isOn(const QString &key) const { return m_enabled.contains(key); }

    QCoro::Task<> load();
    // Shows the new set at once, then writes the whole set. Each change writes its own set, one
    // after the other in the order of the changes, so the server cannot end with an older set.
    void toggle(const QString &key, bool on);

signals:
    void changed();
    // The set was kept on this computer but the server refused it.
    void serverNotUpdated(const QString &warning);

private:
    // The sets still to write, oldest first, shared with the writer so that changes made just
    // before the page closes are still written.
    struct WriteQueue
    {
        QList<QStringList> sets;
        bool writing = false;
    };
    static QCoro::Task<> drain(std::shared_ptr<WriteQueue> queue, Saver saver, QPointer<FieldSettingsScreenState> self);

    Loader m_loader;
    Saver m_saver;
    QStringList m_enabled;
    bool m_loaded = false;
    std::shared_ptr<WriteQueue> m_writes = std::make_shared<WriteQueue>();
};
