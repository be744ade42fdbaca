#pragma once

#include "core/api/pos_api.h"
#include "core/services/sale_voucher_prefs.h"
#include "core/models/lookup_models.h"
#include "core/models/session.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
class ProgressRing;
class SettingsCard;
class SettingsSwitchRow;

// ---- the two field pages: which optional fields the billing screen and the add-customer form show

// The set of enabled fields of one page and how it is read and written.
class FieldSettingsState : public QObject
{
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<QStringList>()>;
    // Gives the server's refusal text, or an empty text (always empty for local-only sets).
    using Saver = std::function<QCoro::Task<QString>(QStringList)>;

    FieldSettingsState(Loader loader, Saver saver, QObject *parent = nullptr);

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
    static QCoro::Task<> drain(std::shared_ptr<WriteQueue> queue, Saver saver, QPointer<FieldSettingsState> self);

    Loader m_loader;
    Saver m_saver;
    QStringList m_enabled;
    bool m_loaded = false;
    std::shared_ptr<WriteQueue> m_writes = std::make_shared<WriteQueue>();
};

// A page of field switches: the sale voucher fields or the customer form fields.
class FieldSettingsScreen : public QWidget
{
    Q_OBJECT
public:
    struct Row
    {
        QString key;
        QString label;
        QString description; // empty: no second line
        QString icon;
    };
    struct Page
    {
        QString title;
        QString icon;
        QColor accent;
        QString cardTitle;
        QString note;
        QList<Row> rows;
    };

    FieldSettingsScreen(Page page, FieldSettingsState *state, QWidget *parent = nullptr);

    FieldSettingsState *state() const { return m_state; }
    // The row of a field; null until loaded.
    SettingsSwitchRow *row(const QString &key) const;

private:
    void build();
    void refresh();

    Page m_page;
    FieldSettingsState *m_state;
    QStackedLayout *m_stack;
    QWidget *m_body = nullptr;
};

// "Sale Voucher Fields": the optional fields of the billing screen's cart, kept on this computer
// and on the server.
class SaleVoucherFieldsScreen : public FieldSettingsScreen
{
    Q_OBJECT
public:
    SaleVoucherFieldsScreen(PosApi api, qint64 companyId, QWidget *parent = nullptr);
};

// "Customer Form Fields": the optional fields of the quick add-customer form, on this computer only.
class CustomerFieldsScreen : public FieldSettingsScreen
{
    Q_OBJECT
public:
    explicit CustomerFieldsScreen(QWidget *parent = nullptr);
};

// ---- the sale behaviour page: default customer, cash auto-fill and cash customer details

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

class SaleBehaviourScreen : public QWidget
{
    Q_OBJECT
public:
    SaleBehaviourScreen(PosApi api, qint64 companyId, Session session, QWidget *parent = nullptr);

    SaleBehaviourScreenState *state() const { return m_state; }
    QLineEdit *searchField() const { return m_search; }
    QPushButton *saveButton() const { return m_save; }
    // The result rows shown (at most five), as buttons named after the customers.
    QList<QPushButton *> resultButtons() const;

private:
    void build();
    void refresh();

    SaleBehaviourScreenState *m_state;
    QStackedLayout *m_stack;
    SettingsSwitchRow *m_defaultRow = nullptr;
    QWidget *m_defaultBox = nullptr;
    QWidget *m_chip = nullptr;
    class QLabel *m_chipName = nullptr;
    QLineEdit *m_search = nullptr;
    ProgressRing *m_searchRing = nullptr;
    QWidget *m_resultsBox = nullptr;
    QVBoxLayout *m_resultsLayout = nullptr;
    QList<QPointer<QPushButton>> m_resultButtons;
    SettingsSwitchRow *m_autoFillRow = nullptr;
    SettingsSwitchRow *m_cashDetailsRow = nullptr;
    QWidget *m_cashNote = nullptr;
    QPushButton *m_save = nullptr;
};
