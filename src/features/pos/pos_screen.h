#pragma once

#include "nav/route_args.h"
#include "core/api/pos_api.h"
#include "core/platform/bluetooth_printer_link.h"
#include "core/platform/platform.h"
#include "features/pos/pos_screen_state.h"

#include <QPointer>
#include <QWidget>
#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

class BottomSheet;
class CartPane;
class PaymentSheet;
class ProductSearchPane;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolButton;
class QFrame;

// The devices and desktop services the billing screen prints and shares through.
struct PosScreenServices
{
    Platform platform;
    // The process's one Bluetooth printer connection (may be null where there is none).
    std::shared_ptr<BluetoothPrinterLink> bluetooth;
    // The signed-in session as it stands now (may be empty): branch settings saved while the
    // screen is open change its heading lines, which receipts print at once.
    std::function<std::optional<Session>()> currentSession;
};

// The billing screen: sales, sale returns, purchases and purchase returns, new or against a
// stored voucher, and the edit of a stored voucher. Its data lives in state().
//
// Layout: at 900 logical pixels and wider the product pane and the cart column sit side by side;
// narrower, a "Products" / "Cart" tab bar switches between them (the same widgets, so nothing
// typed is lost).
//
// The parts around the cart (customer field, printer choice, print preview and settings actions,
// quick add) plug in through buildAroundTheCart() and the hooks below, which are defined in
// pos_screen_parts.cpp.
class PosScreen : public QWidget
{
    Q_OBJECT
public:
    using BranchSettingsSaved = std::function<void(const BranchSettings &)>;

    PosScreen(PosApi api, Session session, std::function<void()> onLogout, std::function<void()> onBack,
              routeargs::PosArgs args, BranchSettingsSaved onBranchSettingsSaved, PosScreenServices services,
              QWidget *parent = nullptr);
    ~PosScreen() override;

    PosScreenState *state() const { return m_state; }
    // The session whose heading lines a bill prints now: the current one when it is still this
    // screen's company and branch, else the one the screen opened with.
    Session printSession() const;
    const PosScreenServices &services() const { return m_services; }
    const BranchSettingsSaved &onBranchSettingsSaved() const { return m_onBranchSettingsSaved; }

    // ---- places for the parts around the cart ----
    // The right end of the app bar: actions go here, in the order they are added.
    QHBoxLayout *appBarActions() const { return m_appBarActions; }
    // The head of the cart pane's header row (the customer field takes the remaining width).
    QHBoxLayout *customerSlot() const;

    // ---- product entry ----
    // A tap on a product: the unit picker for a product with a sub-unit, else one main unit.
    void addProduct(const PosProduct &product);
    void showUnitPicker(const PosProduct &product);
    // Shows why the cart refused a line, if it did.
    void refuseInCart(const QString &refusal);

    // ---- payment and save ----
    void showPaymentSheet();
    PaymentSheet *paymentSheet() const;
    // The save of the payment sheet. True when the voucher was stored; false when nothing was
    // stored (empty cart, edit reason cancelled, screen gone). Raises the error to show in the sheet.
    QCoro::Task<bool> submit();
    // The "Invoice Edit Reason" dialog: the trimmed reason, or none when cancelled.
    QCoro::Task<std::optional<QString>> askEditReason();

    // ---- hooks of the parts around the cart (pos_screen_parts.cpp) ----
    // Called once from the constructor once the layout exists.
    void buildAroundTheCart();
    // Restores the printer choice from the saved printer (start-up, after the settings close).
    QCoro::Task<> loadSavedPrinter();
    // The "Printer Settings" dialog (the payment sheet's printer button).
    QCoro::Task<> selectPrinter();
    // The quick add-product sheet (the product pane's "Add New Product" button).
    void showAddProductSheet();

    // ---- what the screen shows (for tests and the parts) ----
    ProductSearchPane *productPane() const { return m_productPane; }
    CartPane *cartPane() const { return m_cartPane; }
    QPushButton *processButton() const { return m_processButton; }
    bool isWideLayout() const { return m_wide; }
    void focusSearch();

    // The back control and Escape: a bill with lines asks before it is thrown away.
    QCoro::Task<> leave();

signals:
    // The bill preview or a placeholder was opened after a save (tests wait on it).
    void previewOpened(QWidget *page);
    void saved(const SavedBill &bill);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Tab walks the screen as it reads: app bar, product pane, cart header, cart lines in
    // cart order, then the bottom bar (lines come and go, so no fixed chain would hold).
    bool focusNextPrevChild(bool next) override;

private:
    void buildUi();
    void applyLayout();
    void refreshHeader();
    void refreshBottomBar();
    // The colour the mode's icons are drawn in (the badge, the print preview action).
    static QColor modeMark(Tone tone);
    void refreshTabs();
    void onCartChanged();
    void onTabChanged(int index);
    void openBillPreview(const ReceiptBill &bill);
    // What printing a stored voucher came to: a failure or nothing printed in a snack, the preview.
    void showPrintOutcome(const SavedBillPrint &outcome);
    QCoro::Task<> start();
    QList<QWidget *> tabChain() const;

    PosScreenState *m_state;
    PosScreenServices m_services;
    std::function<void()> m_onLogout;
    std::function<void()> m_onBack;
    BranchSettingsSaved m_onBranchSettingsSaved;

    QWidget *m_appBar = nullptr;
    QToolButton *m_backButton = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_company = nullptr;
    QLabel *m_modePill = nullptr;
    QLabel *m_subtitle = nullptr;
    QHBoxLayout *m_appBarActions = nullptr;
    QTabBar *m_tabs = nullptr;
    QFrame *m_divider = nullptr;
    ProductSearchPane *m_productPane = nullptr;
    QWidget *m_cartColumn = nullptr;
    CartPane *m_cartPane = nullptr;
    QLabel *m_totalLabel = nullptr;
    QPushButton *m_processButton = nullptr;
    QWidget *m_bottomBar = nullptr;
    QPointer<BottomSheet> m_sheet;
    QPointer<PaymentSheet> m_paymentSheet;
    bool m_wide = true;
    bool m_started = false;
    bool m_askingToLeave = false;
    // The edited bill as it loaded (formFingerprint), to tell whether leaving loses anything.
    QString m_loadedForm;
    // After a save the next bill starts in the search, also once the bill preview over the
    // screen has closed.
    bool m_searchWhenShown = false;
};
