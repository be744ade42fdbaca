#pragma once

#include "core/api/pos_api.h"
#include "core/models/lookup_models.h"
#include "core/models/session.h"
#include "core/services/sale_voucher_prefs.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

// The sale behaviour page's settings: default customer, cash auto-fill and cash customer details.
class SaleBehaviourScreenState : public QObject
{
    Q_OBJECT
public:
    SaleBehaviourScreenState(PosApi api, qint64 companyId, Session session, QObject *parent = nullptr);

    const PosExtraSettings &settings() const { return m_settings; }
    bool isLoaded() const { return m_loaded; }
    bool isSaving() const { return m_saving; }
    bool isSearching() const { return m_searching; }
    bool useDefaultCustomer() const { return m_useDefaultCustomer; }
    const QList<LookupItem> &results() const { return m_results; }
    QString searchText() const { return m_searchText; }

    QCoro::Task<> load();
    void setUseDefaultCustomer(bool on);
    // Searches from the second character on; only the reply of the newest search is applied.
    void setSearchText(const QString &text);
    void chooseCustomer(const LookupItem &customer);
    // The chip's close mark: no default customer, the switch and the search text stay.
    void clearDefaultCustomer();
    void setAutoFillCash(bool on);
    void setCashCustomerDetails(bool on);
    // Stores the settings; saved() gives the message to show.
    QCoro::Task<> save();

signals:
    void changed();
    // After a save: the text and whether it is a warning.
    void saved(const QString &message, bool warning);
    // The search text was cleared by the state (a choice or the switch going off).
    void searchTextCleared();

private:
    QCoro::Task<> searchCustomers(QString text);
    void dropPendingSearches();

    PosApi m_api;
    qint64 m_companyId;
    Session m_session;
    PosExtraSettings m_settings;
    bool m_loaded = false;
    bool m_saving = false;
    bool m_searching = false;
    bool m_useDefaultCustomer = false;
    QList<LookupItem> m_results;
    QString m_searchText;
    int m_searchSerial = 0; // the newest search; replies of older ones are dropped
};
