#pragma once

#include "features/pos/field_settings_screen_state.h"
#include "features/pos/sale_behaviour_screen_state.h"
#include "core/services/sale_voucher_prefs.h"
#include "core/models/lookup_models.h"
#include "core/models/session.h"
#include "core/theme/tone.h"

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
        Tone tone; // the page's icon, switches and note
        QString cardTitle;
        QString note;
        QList<Row> rows;
    };

    FieldSettingsScreen(Page page, FieldSettingsScreenState *state, QWidget *parent = nullptr);

    FieldSettingsScreenState *state() const { return m_state; }
    // The row of a field; null until loaded.
    SettingsSwitchRow *row(const QString &key) const;

private:
    void build();
    void refresh();

    Page m_page;
    FieldSettingsScreenState *m_state;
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
