/*
 * Lets the user choose how receipts print (Bluetooth thermal or PDF/regular printer), which paired
 * Bluetooth device, and which paper size, then stores the choice through PrinterChoiceSaveState.
 * m_choice is the working choice: every mode option, device row and paper chip changes it and
 * calls refresh, which redraws all controls from it and decides whether Save is allowed. The
 * paired devices are asked for once, from the constructor, and shown by setDevices if the dialog
 * is still open when they arrive. choose() presents the dialog and resolves with the saved choice,
 * or with nothing when it closes without a save.
 */
#include "features/pos/printer_choice_dialog.h"

#include "core/base/app_error.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/progress_ring.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/theme_role.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>

namespace {

// One of several choices, pressed like a radio button; the "chosen" property says whether it is
// the one chosen now.
Accessibility::Control choiceControl(QWidget *w, std::function<void()> press)
{
    // The accessibility control reads the "chosen" property each time it is asked, so whoever
    // marks a choice must keep that property current and send the state-changed notice.
    Accessibility::Control c;
    c.press = std::move(press);
    c.role = [] { return QAccessible::RadioButton; };
    c.checked = [w] { return std::optional<bool>(w->property("chosen").toBool()); };
    return c;
}

// A row that acts on a click or Space/Enter, without a button's look.
class TapRow : public QFrame
{
public:
    // The accessibility press runs the same callback as a click or key, so all three act alike.
    TapRow(std::function<void()> onTap, QWidget *parent)
        : QFrame(parent),
          m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        Accessibility::makeControl(this, choiceControl(this, [this] { m_onTap(); }));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a left-button release inside the row counts; a press dragged off the row is
        // dropped.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Other keys go on to QFrame so focus movement and the like still work.
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            m_onTap();
        else
            QFrame::keyPressEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

QString shownName(const BluetoothPrinterDevice &device)
{
    // Rows, accessible names and the chosen line fall back to the address for a device with no
    // name.
    return device.name.isEmpty() ? device.address : device.name;
}

} // namespace

// ---- PrintModeOption ----

PrintModeOption::PrintModeOption(const QString &iconName, const QString &title, const QString &subtitle,
                                 QWidget *parent)
    : QFrame(parent),
      m_iconName(iconName),
      m_titleText(title)
{
    // The title also serves as object name and accessible name.
    setObjectName(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    ThemeRole::set(this, QStringLiteral("band"));
    ThemeRole::setRadius(this, ThemeRole::Radius::Small);
    Accessibility::makeControl(this, choiceControl(this, [this] { emit clicked(); }));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    m_icon = new PlainLabel(this);
    row->addWidget(m_icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new PlainLabel(title, this);
    ThemeRole::set(m_title, QStringLiteral("strong"));
    auto *sub = new PlainLabel(subtitle, this);
    ThemeRole::set(sub, QStringLiteral("note"));
    sub->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    m_check = new PlainLabel(this);
    m_check->setPixmap(
        Icons::pixmap(QStringLiteral("check_circle"), 20, AppColors::color(AppColors::focus), devicePixelRatioF()));
    row->addWidget(m_check);
    // Runs once at the end so the icon is drawn in its unselected colour and the check mark starts
    // hidden.
    setSelected(false);
}

void PrintModeOption::setSelected(bool selected)
{
    // Assistive tools are told only when the state really flips, since refresh calls this on every
    // change.
    const bool changed = m_selected != selected;
    m_selected = selected;
    setProperty("chosen", selected);
    if (changed)
        Accessibility::notifyStateChanged(this);
    const QColor iconColor = selected ? AppColors::color(AppColors::focus) : AppColors::color(AppColors::hint);
    m_icon->setPixmap(Icons::pixmap(m_iconName, 20, iconColor, devicePixelRatioF()));
    ThemeRole::setTone(m_title, selected ? ThemeRole::Tone::Accent : ThemeRole::Tone::None);
    m_check->setVisible(selected);
    ThemeRole::setSelected(this, selected);
}

void PrintModeOption::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void PrintModeOption::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit clicked();
    else
        QFrame::keyPressEvent(event);
}

// ---- PrinterChoiceDialog ----

QString PrinterChoiceDialog::paperLabel(PaperSize size)
{
    // Each enumerator has its label; the empty string after the switch is returned only for a
    // value outside them.
    switch (size) {
    case PaperSize::mm58:
        return QStringLiteral("58mm");
    case PaperSize::mm80:
        return QStringLiteral("80mm");
    case PaperSize::mm112:
        return QStringLiteral("112mm");
    case PaperSize::a5:
        return QStringLiteral("A5");
    case PaperSize::a4:
        return QStringLiteral("A4");
    case PaperSize::letter:
        return QStringLiteral("Letter");
    case PaperSize::legal:
        return QStringLiteral("Legal");
    }
    return {};
}

PrinterChoiceDialog::PrinterChoiceDialog(QWidget *anchor, const PrinterChoice &initial, PosApi api, qint64 companyId,
                                         std::shared_ptr<BluetoothPrinterLink> link)
    : OverlayDialog(anchor, QStringLiteral("Printer Settings"), QStringLiteral("print")),
      m_choice(initial),
      m_state(new PrinterChoiceSaveState(std::move(api), companyId, this)),
      m_link(std::move(link))
{
    setObjectName(QStringLiteral("printerChoiceDialog"));
    setMaxWidth(320 + 48);

    // The dialog body scrolls vertically only; horizontal scrolling is always off so long texts
    // wrap.
    auto *scroll = new QScrollArea(panel());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ThemeRole::set(scroll, QStringLiteral("bare"));
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    content->setObjectName(QStringLiteral("printerChoiceContent"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    col->addWidget(ThemeRole::label(QStringLiteral("Print Mode"), QStringLiteral("caption"), content));
    m_bluetoothOption = new PrintModeOption(QStringLiteral("bluetooth"), QStringLiteral("Bluetooth Thermal"),
                                            QStringLiteral("Fast receipt via paired BT printer"), content);
    m_pdfOption = new PrintModeOption(QStringLiteral("print"), QStringLiteral("PDF / Regular Printer"),
                                      QStringLiteral("WiFi, USB or Cloud printer"), content);
    col->addWidget(m_bluetoothOption);
    col->addWidget(m_pdfOption);
    connect(m_bluetoothOption, &PrintModeOption::clicked, this, [this] { setMode(PrintMode::bluetooth); });
    connect(m_pdfOption, &PrintModeOption::clicked, this, [this] { setMode(PrintMode::pdf); });

    m_deviceSection = new QWidget(content);
    auto *deviceCol = new QVBoxLayout(m_deviceSection);
    deviceCol->setContentsMargins(0, 6, 0, 0);
    deviceCol->setSpacing(6);
    auto *deviceHead = new QHBoxLayout;
    deviceHead->addWidget(
        ThemeRole::label(QStringLiteral("Bluetooth Devices"), QStringLiteral("caption"), m_deviceSection));
    // The spinner and the scanning text are shown only while the device list is empty (see
    // refresh).
    m_deviceSpinner = new ProgressRing(14, AppColors::color(AppColors::focus), m_deviceSection);
    deviceHead->addWidget(m_deviceSpinner);
    deviceHead->addStretch(1);
    deviceCol->addLayout(deviceHead);
    m_scanning =
        new PlainLabel(QStringLiteral("Scanning paired devices…\nMake sure Bluetooth is ON and printer is paired."),
                       m_deviceSection);
    m_scanning->setObjectName(QStringLiteral("scanningText"));
    ThemeRole::set(m_scanning, QStringLiteral("note"));
    m_scanning->setWordWrap(true);
    deviceCol->addWidget(m_scanning);
    m_deviceList = new QVBoxLayout;
    m_deviceList->setSpacing(0);
    deviceCol->addLayout(m_deviceList);
    col->addWidget(m_deviceSection);

    col->addSpacing(6);
    col->addWidget(ThemeRole::label(QStringLiteral("Paper Size"), QStringLiteral("caption"), content));
    auto *chipArea = new QWidget(content);
    auto *flow = new FlowLayout(chipArea, 8, 8);
    // One chip per paper size; each chip's object and accessible names are its label, and
    // paperChip finds it by size.
    for (PaperSize size : choiceValues<PaperSize>()) {
        auto *chip = new QPushButton(paperLabel(size), chipArea);
        chip->setObjectName(paperLabel(size));
        chip->setAccessibleName(paperLabel(size));
        chip->setCursor(Qt::PointingHandCursor);
        ThemeRole::set(chip, QStringLiteral("chip"));
        // The accessibility press clicks the chip, so it goes through the same clicked handler as
        // a mouse.
        Accessibility::makeControl(chip, choiceControl(chip, [chip] { chip->click(); }));
        // A paper size changes only the paper; the mode stays as it is. In Bluetooth mode only
        // roll sizes are visible to pick.
        connect(chip, &QPushButton::clicked, this, [this, size] {
            m_choice.paperSize = size;
            refresh();
        });
        flow->addWidget(chip);
        m_paperChips.append({size, chip});
    }
    col->addWidget(chipArea);

    m_chosenLine = new PlainLabel(content);
    m_chosenLine->setObjectName(QStringLiteral("chosenDevice"));
    ThemeRole::set(m_chosenLine, QStringLiteral("callout"));
    col->addWidget(m_chosenLine);
    col->addStretch(1);

    scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget switched it on
    bodyLayout()->addWidget(scroll);

    BusyButton *cancel = addCloseButton(QStringLiteral("Cancel"), 0);
    m_save = addButton(QStringLiteral("Save"), Filled);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    // While the choice is on its way to the server the dialog holds: Cancel, Esc and a click
    // beside it wait for the answer, which closes it as saved or leaves it with the error.
    setSaveRunningCheck([state = QPointer<PrinterChoiceSaveState>(m_state)] { return state && state->isSaving(); });
    // On each state change Save shows busy and Cancel is disabled while saving; refresh then runs
    // so that, once saving ends, Save's enabled state is worked out again from the choice.
    connect(m_state, &FormSaveState::changed, this, [this, cancel] {
        m_save->setBusy(m_state->isSaving());
        cancel->setEnabled(!m_state->isSaving());
        refresh();
    });
    // A failed save leaves the dialog open with the choice as it was, so the user can try again or
    // cancel.
    connect(m_state, &FormSaveState::failed, this,
            [this](const QString &text) { SnackBar::show(this, text, SnackBar::Error); });
    // saved is emitted before done(1), so choose() has the result before the dialog's wait ends.
    // The warning goes to the parent widget, taken before done(1), rather than to the closing
    // dialog.
    connect(m_state, &PrinterChoiceSaveState::saved, this, [this](const PrinterChoice &choice, const QString &warning) {
        // Stored on this computer either way; a server that did not take it is said, not hidden.
        QWidget *host = parentWidget();
        emit saved(choice);
        done(1);
        if (!warning.isEmpty() && host)
            SnackBar::show(host, warning, SnackBar::Error);
    });

    // Marks the dialog finished so a device list arriving afterwards is dropped by loadDevices.
    connect(this, &WindowOverlay::finished, this, [this] { m_closed = true; });
    refresh();
    // A coroutine started without being awaited: the constructor returns once it first suspends on
    // the device request.
    loadDevices();
}

QCoro::Task<std::optional<PrinterChoice>> PrinterChoiceDialog::choose(QWidget *anchor, PrinterChoice initial,
                                                                      PosApi api, qint64 companyId,
                                                                      std::shared_ptr<BluetoothPrinterLink> link)
{
    // The result lives in a shared pointer held by the saved connection, so it is filled when
    // saved fires and read here after the wait.
    auto *dialog = new PrinterChoiceDialog(anchor, initial, std::move(api), companyId, std::move(link));
    auto result = std::make_shared<std::optional<PrinterChoice>>();
    connect(dialog, &PrinterChoiceDialog::saved, dialog, [result](const PrinterChoice &c) { *result = c; });
    dialog->present();
    // A false result (cancel, Esc or a click outside) gives nothing; otherwise the choice stored
    // by the saved handler is returned.
    if (!co_await WindowOverlay::waitForResult(dialog))
        co_return std::nullopt;
    co_return *result;
}

PrintModeOption *PrinterChoiceDialog::modeOption(PrintMode mode) const
{
    // Any mode other than Bluetooth maps to the PDF option.
    return mode == PrintMode::bluetooth ? m_bluetoothOption : m_pdfOption;
}

QPushButton *PrinterChoiceDialog::paperChip(PaperSize size) const
{
    for (const auto &[s, chip] : m_paperChips) {
        if (s == size)
            return chip->isVisibleTo(this) ? chip : nullptr;
    }
    return nullptr;
}

QWidget *PrinterChoiceDialog::deviceRow(const QString &address) const
{
    for (QWidget *row : m_deviceRows) {
        // Rows are matched by the device address stored on them in setDevices.
        if (row->property("address").toString() == address)
            return row;
    }
    return nullptr;
}

QCoro::Task<> PrinterChoiceDialog::loadDevices()
{
    // Without a link the list stays empty, and the spinner with its scanning text keeps showing.
    if (!m_link)
        co_return;
    QPointer<PrinterChoiceDialog> self(this);
    QList<BluetoothPrinterDevice> devices;
    try {
        // Only AppError is caught here; any other exception leaves the coroutine.
        devices = co_await m_link->pairedDevices();
    } catch (const AppError &) {
        // Listing failed: the dialog keeps telling the user to check Bluetooth.
        co_return;
    }
    // The list is asked for while the dialog is being built, before it is presented.
    if (!self || self->m_closed)
        co_return;
    self->setDevices(devices);
}

void PrinterChoiceDialog::setDevices(const QList<BluetoothPrinterDevice> &devices)
{
    // The rows are rebuilt from scratch on each call; the old ones are deleted later and leave the
    // list at once.
    m_devices = devices;
    for (QWidget *row : std::as_const(m_deviceRows))
        row->deleteLater();
    m_deviceRows.clear();
    for (int i = 0; i < m_devices.size(); ++i) {
        // The device is copied into the row's callback, so a tap keeps choosing that device even
        // after m_devices is replaced.
        const BluetoothPrinterDevice device = m_devices.at(i);
        auto *row = new TapRow(
            [this, device] {
                m_choice.device = device;
                // Records that the device was tapped in this dialog, not merely carried over from
                // the initial choice; save passes it on only in Bluetooth mode.
                m_devicePicked = true;
                refresh();
            },
            m_deviceSection);
        row->setObjectName(QStringLiteral("deviceRow"));
        row->setAccessibleName(shownName(device));
        row->setProperty("address", device.address);
        // Every row after the first takes the ruled look, which separates it from the one above.
        if (i > 0)
            ThemeRole::set(row, QStringLiteral("ruled"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(4, 8, 4, 8);
        line->setSpacing(10);
        auto *icon = new PlainLabel(row);
        icon->setObjectName(QStringLiteral("deviceIcon"));
        line->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto *name = new PlainLabel(shownName(device), row);
        name->setObjectName(QStringLiteral("deviceName"));
        ThemeRole::set(name, QStringLiteral("strong"));
        auto *address = new PlainLabel(device.address, row);
        ThemeRole::set(address, QStringLiteral("note"));
        texts->addWidget(name);
        texts->addWidget(address);
        line->addLayout(texts, 1);
        auto *check = new PlainLabel(row);
        check->setObjectName(QStringLiteral("deviceCheck"));
        check->setPixmap(
            Icons::pixmap(QStringLiteral("check"), 18, AppColors::color(AppColors::focus), devicePixelRatioF()));
        line->addWidget(check);
        m_deviceList->addWidget(row);
        m_deviceRows.append(row);
    }
    refresh();
}

void PrinterChoiceDialog::setMode(PrintMode mode)
{
    m_choice.mode = mode;
    // Bluetooth offers only roll paper, so a sheet size is replaced: A4 chosen under PDF becomes
    // 80mm on switching to Bluetooth. Switching back to PDF keeps the roll size.
    if (mode == PrintMode::bluetooth && !isRollPaper(m_choice.paperSize))
        m_choice.paperSize = PaperSize::mm80;
    refresh();
}

void PrinterChoiceDialog::refresh()
{
    const bool bluetooth = m_choice.mode == PrintMode::bluetooth;
    m_bluetoothOption->setSelected(bluetooth);
    m_pdfOption->setSelected(!bluetooth);

    m_deviceSection->setVisible(bluetooth);
    const bool listEmpty = m_devices.isEmpty();
    m_deviceSpinner->setVisible(listEmpty);
    m_scanning->setVisible(listEmpty);
    for (QWidget *row : std::as_const(m_deviceRows)) {
        // Matching by address marks the device of the initial choice as soon as its row appears,
        // without a tap.
        const bool chosen = m_choice.device && m_choice.device->address == row->property("address").toString();
        if (auto *icon = row->findChild<QLabel *>(QStringLiteral("deviceIcon")))
            icon->setPixmap(
                Icons::pixmap(QStringLiteral("bluetooth"), 20,
                              chosen ? AppColors::color(AppColors::focus) : AppColors::color(AppColors::hint),
                              devicePixelRatioF()));
        if (auto *check = row->findChild<QLabel *>(QStringLiteral("deviceCheck")))
            check->setVisible(chosen);
        row->setProperty("chosen", chosen);
    }

    for (const auto &[size, chip] : std::as_const(m_paperChips)) {
        chip->setVisible(!bluetooth || isRollPaper(size));
        const bool chosen = size == m_choice.paperSize;
        // Notifies only the chips whose chosen state flips, not every chip on every refresh.
        if (chip->property("chosen").toBool() != chosen)
            Accessibility::notifyStateChanged(chip);
        chip->setProperty("chosen", chosen);
        ThemeRole::setSelected(chip, chosen);
    }

    const bool showChosen = bluetooth && m_choice.device.has_value();
    m_chosenLine->setVisible(showChosen);
    if (showChosen)
        m_chosenLine->setText(QStringLiteral("\u25CF ") + shownName(*m_choice.device));

    // Bluetooth needs a device before Save is enabled; PDF can always be saved. During a save
    // Save's state is left to the busy handling so it cannot be pressed again.
    const bool canSave = !bluetooth || m_choice.device.has_value();
    if (!m_state->isSaving())
        m_save->setEnabled(canSave);
}

QCoro::Task<> PrinterChoiceDialog::save()
{
    // The second argument is true only when the mode is Bluetooth and a device row was tapped in
    // this dialog.
    co_await m_state->save(m_choice, m_choice.mode == PrintMode::bluetooth && m_devicePicked);
}
