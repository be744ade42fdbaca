#pragma once

#include "core/api/pos_api.h"
#include "core/printing/printer_config.h"
#include "core/printing/receipt_bill.h"
#include "core/printing/receipt_printer.h"
#include "core/models/date_time.h"
#include "core/platform/platform.h"
#include "nav/route_args.h"
#include "core/printing/saved_printer_print.h"
#include "features/pos/printer_settings_screen_state.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class BusyButton;
class OverlayDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SettingsCard;
class SettingsSwitchRow;

// "Printer Setup": how this company's bills are printed (thermal printer over Bluetooth, network
// or USB, or a regular printer through PDF), the paper, the behaviour after a sale and the receipt
// options, with a sample print and preview. Opened from the POS settings hub.
class PrinterSettingsScreen : public QWidget
{
    Q_OBJECT
public:
    PrinterSettingsScreen(PosApi api, qint64 companyId, Platform platform, QWidget *parent = nullptr);

    PrinterSettingsScreenState *state() const { return m_state; }
    QPushButton *saveButton() const;
    QPushButton *printSampleButton() const { return m_printSample; }
    QPushButton *previewSampleButton() const { return m_previewSample; }
    // The pill, scan control, device row or text field with this label; null when not shown.
    QPushButton *pill(const QString &label) const;
    QLineEdit *field(const QString &label) const;
    // The banner's chips, in order: print mode, paper size, copies.
    QStringList bannerChips() const;

    // Pushes the bill preview of the sample bill and waits until it is closed.
    QCoro::Task<> previewSample();
    // Goes back (the back arrow, Escape), after asking when a change would be lost unsaved.
    QCoro::Task<> leave();

private:
    // A badge at a card's top right: an icon (none when empty) and a short text.
    struct SoftBadge
    {
        QWidget *frame = nullptr;
        QLabel *icon = nullptr;
        QLabel *text = nullptr;
    };
    // A choice pill and when it is the chosen one (and, for paper sizes, when it is offered).
    struct ChoicePill
    {
        QPointer<QPushButton> button;
        QString icon;
        std::function<bool()> selected;
        std::function<bool()> shown;
    };
    // One of the two print-mode rows of the workflow card.
    struct ModeRow
    {
        QPushButton *button = nullptr;
        QLabel *icon = nullptr;
        QLabel *check = nullptr;
        QString iconName;
        PrintMode mode = PrintMode::bluetooth;
    };
    // A paired printer's row of the device list.
    struct DeviceRow
    {
        QPushButton *button = nullptr;
        QLabel *icon = nullptr;
        QLabel *name = nullptr;
        QLabel *check = nullptr;
        BluetoothPrinterDevice device;
    };

    // The page is built once; a change of the state updates it in place, so that focus, typed
    // text and the scroll position stay. Only the cards of the thermal printer's connection come
    // and go with the print mode and connection.
    void buildPage();
    void refresh();
    void refreshBanner();
    void refreshButtons();
    void refreshPills();
    void refreshConnectionCards();
    void refreshDevices();
    QWidget *buildBanner(QWidget *parent);
    SoftBadge softBadge(const QString &icon, const QString &text, QWidget *parent) const;
    void setBadgeIcon(const SoftBadge &badge, const QString &icon) const;
    QPushButton *choicePill(const QString &label, const QString &icon, std::function<bool()> selected,
                            std::function<void()> onTap, QWidget *parent, std::function<bool()> shown = {});
    template<class T, class LabelOf, class IconOf, class Pick>
    void pillRow(SettingsCard *card, const QList<T> &values, std::function<T()> current, LabelOf labelOf, IconOf iconOf,
                 Pick pick, std::function<bool(T)> offered = {});
    QLineEdit *textField(QVBoxLayout *into, const QString &label, const QString &hint, const QString &icon,
                         const QString &value, std::function<void(const QString &)> onEdit, QWidget *parent);
    ModeRow modeRow(SettingsCard *card, const QString &title, const QString &subtitle, const QString &icon,
                    PrintMode mode);
    SettingsCard *buildConnectionCard();
    SettingsCard *buildDevicesCard();
    SettingsCard *buildNetworkCard();
    SettingsCard *buildUsbCard();
    void dropCard(SettingsCard *&card);
    static void setFieldText(QLineEdit *field, const QString &text);

    PrinterSettingsScreenState *m_state;
    QVBoxLayout *m_cards = nullptr;
    QWidget *m_cardsHost = nullptr;
    QList<QLabel *> m_chips;
    BusyButton *m_save = nullptr;
    QPushButton *m_printSample = nullptr;
    QPushButton *m_previewSample = nullptr;

    QList<ChoicePill> m_pills;
    SettingsCard *m_workflow = nullptr;
    SoftBadge m_modeBadge;
    QList<ModeRow> m_modeRows;
    SoftBadge m_paperBadge;
    SettingsSwitchRow *m_shopSwitch = nullptr;
    SettingsSwitchRow *m_gstSwitch = nullptr;
    QPushButton *m_fewerCopies = nullptr;
    QPushButton *m_moreCopies = nullptr;
    QLabel *m_copiesCount = nullptr;
    QLineEdit *m_footer = nullptr;

    // The thermal printer's cards, while shown: its connection, and the card of that connection.
    SettingsCard *m_connectionCard = nullptr;
    SoftBadge m_connectionBadge;
    SettingsCard *m_detailCard = nullptr;
    std::optional<ThermalConnection> m_detailFor;
    QPushButton *m_scan = nullptr;
    QWidget *m_scanRing = nullptr;
    QLabel *m_deviceHint = nullptr;
    QVBoxLayout *m_deviceRows = nullptr;
    QList<DeviceRow> m_devices;
    QLineEdit *m_ip = nullptr;
    QLineEdit *m_port = nullptr;
    QLineEdit *m_usb = nullptr;
    QPointer<OverlayDialog> m_leaveQuestion;
};
