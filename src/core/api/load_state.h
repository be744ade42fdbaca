#pragma once

#include <QObject>
#include <QString>
#include <optional>

// The part every small load shares: loading, the failure's text, and the newest load's reply as
// the only one applied (a Retry or a reload may overlap an earlier load that answers later).
class LoadState : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }

signals:
    void changed();

protected:
    // A new load: the serial to hand to isCurrent once its reply is in.
    quint64 begin();
    bool isCurrent(quint64 serial) const { return serial == m_serial; }
    // The load ends, with the text of its failure or none.
    void settle(std::optional<QString> error);
    // A load still out is dropped: its reply will not be applied.
    void abandon();

private:
    quint64 m_serial = 0;
    bool m_loading = false;
    std::optional<QString> m_error;
};
