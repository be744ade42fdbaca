#pragma once

#include "core/api/pos_api.h"
#include "core/printing/printer_config.h"
#include "core/printing/printer_prefs.h"
#include "core/printing/saved_printer_print.h"
#include "core/platform/bluetooth_printer_link.h"
#include "features/pos/printer_choice_state.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCoroTask>
#include <QPointer>
#include <memory>
#include <optional>

class BusyButton;
class ProgressRing;
class QLabel;
class QPushButton;
class QVBoxLayout;

// One selectable print mode of the dialog: icon, title over subtitle, a check mark when chosen.
class PrintModeOption : public QFrame
{
    Q_OBJECT
public:
    PrintModeOption(const QString &iconName, const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString title() const { return m_titleText; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_iconName;
    QString m_titleText;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_check;
    bool m_selected = false;
};

// The "Printer Settings" dialog of the billing screen. Its state is a copy of the screen's choice
// made at opening; "Save" stores the choice as the saved printer (keeping the printer's other
// settings as they are stored) and hands it back, "Cancel" changes nothing.
class PrinterChoiceDialog : public OverlayDialog
{
    Q_OBJECT
public:
    PrinterChoiceDialog(QWidget *anchor, const PrinterChoice &initial, PosApi api, qint64 companyId,
                        std::shared_ptr<BluetoothPrinterLink> link);

    // Opens the dialog and waits: the saved choice, or none when it was closed without saving.
    static QCoro::Task<std::optional<PrinterChoice>> choose(QWidget *anchor, PrinterChoice initial, PosApi api,
                                                            qint64 companyId,
                                                            std::shared_ptr<BluetoothPrinterLink> link);

    PrinterChoice choice() const { return m_choice; }
    PrintModeOption *modeOption(PrintMode mode) const;
    // The chip of a paper size, or null when the mode does not offer it.
    QPushButton *paperChip(PaperSize size) const;
    QList<QWidget *> deviceRows() const { return m_deviceRows; }
    QWidget *deviceRow(const QString &address) const;
    BusyButton *saveButton() const { return m_save; }
    QLabel *scanningText() const { return m_scanning; }
    QLabel *chosenDeviceLine() const { return m_chosenLine; }
    PrinterChoiceSaveState *state() const { return m_state; }

    // A paper size as the printer screens name it: "58mm", "80mm", "A4", "Letter" ...
    static QString paperLabel(PaperSize size);

signals:
    void saved(const PrinterChoice &choice);

private:
    QCoro::Task<> loadDevices();
    QCoro::Task<> save();
    void setMode(PrintMode mode);
    void setDevices(const QList<BluetoothPrinterDevice> &devices);
    void refresh();

    PrinterChoice m_choice;
    PrinterChoiceSaveState *m_state;
    std::shared_ptr<BluetoothPrinterLink> m_link;
    QList<BluetoothPrinterDevice> m_devices;
    bool m_closed = false;
    bool m_devicePicked = false; // a device row was pressed in this dialog

    PrintModeOption *m_bluetoothOption;
    PrintModeOption *m_pdfOption;
    QWidget *m_deviceSection;
    ProgressRing *m_deviceSpinner;
    QLabel *m_scanning;
    QVBoxLayout *m_deviceList;
    QList<QWidget *> m_deviceRows;
    QList<QPair<PaperSize, QPushButton *>> m_paperChips;
    QLabel *m_chosenLine;
    BusyButton *m_save;
};
