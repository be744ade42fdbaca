/*
 * Drives the point-of-sale client's typed-input sheets and pages against a fake HTTP server and
 * checks four things: leaving asks first, a create of unknown outcome is not stored twice, an
 * unanswered save is never called lost, and a save in progress holds its form. Each test starts
 * from init's fresh page host with one blank page pushed, and serve() answers the reads the forms
 * make as they open. open() builds a form the way its screen does and returns its sheet or page,
 * field and close control. openAndSave() types "500", fills what the save also needs through
 * readyToSave() and presses save. Route handlers outlive a test, so each test's handlers share
 * their counters through shared pointers rather than capturing its locals.
 */
#include "client_idle.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/auth/login_screen.h"
#include "features/finance/bank_transfer_editor_sheet.h"
#include "features/finance/expense_income_editor_sheet.h"
#include "features/finance/finance_entry_screen.h"
#include "features/finance/finance_voucher_preview_screen.h"
#include "finance_voucher_fixtures.h"
#include "features/ledger/ledger_screen.h"
#include "features/ledger/ledger_sheets.h"
#include "features/pos/branch_settings_screen.h"
#include "features/pos/payment_sheet.h"
#include "features/pos/pos_screen.h"
#include "features/pos/printer_settings_screen.h"
#include "features/pos/quick_add_sheets.h"
#include "features/sale_report/sale_report_screen.h"
#include "features/sale_report/sale_report_sheets.h"
#include "features/stock_item/stock_item_form_sheet.h"
#include "core/platform/preference_store.h"
#include "print_screens_support.h"
#include "sheet_ways_out.h"
#include "shared/reports/report_sheet.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/progress_ring.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_field.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <memory>

// Every form and entry page that takes typed input, left each way it can be left with something
// typed: Esc, its close control, a click beside a sheet, the way back from a page. Each asks
// "Discard your changes?" first; "Keep editing" keeps the form and the text, "Discard" leaves.
// A form added to the application joins this table, so that none can throw typed work away.
namespace {

// The session every screen is built with; its company 5 and branch 2 match the one branch serve()
// lists for /api/pos/branches, and the company id 5 passed to the quick-add sheets and printer
// settings.
Session shop()
{
    Session s;
    s.userId = QStringLiteral("17");
    s.userName = QStringLiteral("Asha");
    s.companyId = 5;
    s.companyName = QStringLiteral("Shree Balaji Stores");
    s.branchId = 2;
    s.branchName = QStringLiteral("Main Branch");
    s.role = QStringLiteral("Admin");
    return s;
}

// Ids are numbered from 1 in the order given, so items({"PCS"}) gives one item with id 1; an empty
// list gives an empty result.
QList<LookupItem> items(std::initializer_list<const char *> names)
{
    QList<LookupItem> out;
    qint64 id = 0;
    for (const char *name : names)
        out << LookupItem{++id, QString::fromUtf8(name)};
    return out;
}

// A cash account passes std::nullopt and gets a null bankId and an empty bankName; a bank account
// gets its name as both its bank name and its account name.
CashBankAccountSummary account(const char *scope, std::optional<qint64> bankId, const char *name)
{
    return CashBankAccountSummary::fromJson(Json{{"scope", scope},
                                                 {"bankId", bankId ? Json(*bankId) : Json(nullptr)},
                                                 {"bankName", bankId ? name : ""},
                                                 {"accountName", name},
                                                 {"openingBalance", 1000.0},
                                                 {"periodIn", 0.0},
                                                 {"periodOut", 0.0},
                                                 {"closingBalance", 5000.0},
                                                 {"transactionCount", 1}});
}

// A customer or bank lookup entry with only the id and name filled; the other fields are empty
// strings.
Json party(qint64 id, const char *name)
{
    return {{"id", id}, {"name", name}, {"mobile", ""}, {"address", ""}, {"gst", ""}, {"location", ""}};
}

// The one product served under /api/pos/products, which the billing test also adds to the cart so
// that its payment sheet can open.
Json milk()
{
    return Json{{"id", 11},      {"name", "Milk 1L"}, {"barcode", "8901001"},
                {"rate", 60.0},  {"gstRate", 0.0},    {"hsn", "0401"},
                {"stock", 20.0}, {"unit", "PCS"},     {"purchaseRate", 48.0},
                {"subUnit", ""}, {"qtyPerUnit", 0.0}};
}

// What the forms read as they open, answered.
void serve(FakePosServer &server)
{
    // The billing screen waits for a non-empty customer list before its cart is used, so the
    // lookups carry two customers.
    const Json lookups{{"customers", Json::array({party(14, "Ravi Kumar"), party(16, "Cash")})},
                       {"priceLists", Json::array()},
                       {"units", Json::array({Json{{"id", 1}, {"name", "PCS"}}})},
                       {"groups", Json::array({Json{{"id", 4}, {"name", "Grocery"}}})},
                       {"banks", Json::array({party(3, "HDFC Bank")})}};
    // These answers are registered first, and the tests then add their own POST and PUT routes
    // alongside them.
    server.onJson("GET", "/api/pos/lookups", lookups);
    server.onJson("GET", "/api/pos/cash-bank/book",
                  Json{{"cashClosing", 8000.0},
                       {"accounts", Json::array({Json{{"scope", "cash"}, {"closingBalance", 8000.0}}})},
                       {"items", Json::array()}});
    server.onJson("GET", "/api/pos/ledgers", Json{{"items", Json::array()}, {"totalCount", 0}, {"hasMore", false}});
    // The single "Retail" group gives the ledger form a group to offer; listOf() keeps it first in
    // the group list too.
    server.onJson("GET", "/api/pos/ledger-groups", Json::array({Json{{"id", 1}, {"name", "Retail"}}}));
    // The branch whose "Edit" button opens the branch edit page; listOf() repeats it for "branch
    // add", so the list still shows it after a create.
    server.onJson("GET", "/api/pos/branches",
                  Json::array(
                      {Json{{"id", 2}, {"companyId", 5}, {"branchName", "North"}, {"voucherColor", "#000000"}}}));
    server.onJson("GET", "/api/pos/printer-settings", Json::object());
    server.onJson("GET", "/api/pos/pos-settings", Json{{"discount", true}});
    server.onJson("GET", "/api/pos/products", Json::array({milk()}));
    server.onJson("GET", "/api/pos/sales/report",
                  Json{{"items", Json::array()},
                       {"totalSale", 0.0},
                       {"totalTaxable", 0.0},
                       {"totalGst", 0.0},
                       {"totalCount", 0},
                       {"hasMore", false},
                       {"parties", Json::array()}});
}

// The ways out of a sheet and of a page.
const QStringList kSheetWays{QStringLiteral("Esc"), QStringLiteral("close"), QStringLiteral("beside")};
// A page has no click beside it; "back" reaches the last branch of leave(), which presses the
// page's app-bar back control.
const QStringList kPageWays{QStringLiteral("Esc"), QStringLiteral("back")};

// Every form: whether it is a page, and whether a sheet has a close control.
struct FormKind
{
    const char *name;
    bool page;
    // When false, the "close" row for that form is skipped when the leave test builds its rows.
    bool closeControl;
};
// A page gives two rows (Esc, back), a sheet with a close control three, and a sheet without one
// two.
const FormKind kForms[] = {
    {"quick-add customer", false, true},
    {"quick-add product", false, true},
    {"quick-add group", false, false},
    {"ledger group name", false, false},
    {"ledger", false, false},
    {"product", false, false},
    {"expense or income", false, true},
    {"bank entry", false, true},
    {"share with CA", false, true},
    {"receipt", true, false},
    {"payment", true, false},
    {"voucher edit", false, false},
    {"branch edit", true, false},
    {"printer setup", true, false},
    {"password reset request", false, false},
    {"billing payment", false, false},
};

// The forms whose save the tests below hold or leave unanswered, and what the save button says
// while its save runs (empty: the button shows the ring alone, as the group dialog's "Create" does).
struct SavingForm
{
    const char *name;
    // Compared with the save button's trimmed text while its save is held.
    const char *busyWords;
};
// Only these forms are driven by the unanswered-save and held-save tests; forms not listed here
// are not run by them.
const SavingForm kSavingForms[] = {
    {"quick-add customer", "Saving…"}, {"quick-add product", "Saving…"},    {"quick-add group", ""},
    {"product", "Saving..."},          {"expense or income", "Save Entry"}, {"bank entry", "Saving..."},
    {"receipt", "Save Receipt"},       {"branch edit", "Saving..."},        {"printer setup", "Saving…"},
    {"voucher edit", "Saving..."},
};

// The forms that create a record: where the create goes and the list the stored record shows in.
struct CreatingForm
{
    const char *name;
    // Matched exactly against the POST path; any other POST under /api/pos gets a 404.
    const char *create;
    // The GET route answered from the records the test's server has stored, shaped by listOf().
    const char *list;
};
// "branch add" and "income" are opened only here; each row runs under four outcomes of the first
// create in aCreateIsStoredOnce.
const CreatingForm kCreatingForms[] = {
    {"quick-add customer", "/api/pos/customers", "/api/pos/customers/search"},
    {"quick-add product", "/api/pos/products", "/api/pos/products"},
    {"branch add", "/api/pos/branches", "/api/pos/branches"},
    {"expense or income", "/api/pos/expense-income", "/api/pos/expense-income"},
    {"income", "/api/pos/expense-income", "/api/pos/expense-income"},
    {"bank entry", "/api/pos/cash-bank/bank-transfers", "/api/pos/cash-bank/book"},
    {"product", "/api/pos/stock-items", "/api/pos/stock-items"},
    {"receipt", "/api/pos/payments", "/api/pos/payments/report"},
    {"payment", "/api/pos/payments", "/api/pos/payments/report"},
    {"ledger", "/api/pos/ledgers", "/api/pos/ledgers"},
    {"ledger group name", "/api/pos/ledger-groups", "/api/pos/ledger-groups"},
};

// The form's list as the server answers it, holding the records stored (each a create's body with
// the id the server gave it).
Json listOf(const QString &form, const Json &stored)
{
    // Quick-add lists are the bare array of stored records, for example one item with id 900 after
    // a single stored create.
    if (form.startsWith(u"quick-add"))
        return stored;
    // The served "Retail" group (id 1) stays first, and created groups follow it.
    if (form == u"ledger group name") {
        Json out = Json::array({Json{{"id", 1}, {"name", "Retail"}}});
        for (const Json &g : stored)
            out.push_back(g);
        return out;
    }
    // The existing "North" branch stays first, so the branch list keeps the row it had before the
    // create.
    if (form == u"branch add") {
        Json out =
            Json::array({Json{{"id", 2}, {"companyId", 5}, {"branchName", "North"}, {"voucherColor", "#000000"}}});
        for (const Json &b : stored)
            out.push_back(b);
        return out;
    }
    // The other forms read a paged envelope whose rows are built from the stored creates.
    Json rows = Json::array();
    for (const Json &r : stored) {
        // A stored transfer becomes a book row: its id becomes rowId, its type becomes
        // transactionType and its amount becomes amountIn.
        if (form == u"bank entry") {
            rows.push_back(Json{{"rowId", r["id"]},
                                {"sourceType", "bank"},
                                {"accountScope", "bank"},
                                {"date", r["date"]},
                                {"transactionType", r["type"]},
                                {"bankId", r["bankId"]},
                                {"amountIn", r["amount"]},
                                {"narration", r["narration"]}});
        } else if (form == u"receipt" || form == u"payment") {
            // transactionType comes from the form name, and signedAmount repeats the amount, so a
            // stored receipt of 500 lists as a Receipt row with 500 in both fields.
            rows.push_back(Json{{"id", r["id"]},
                                {"date", r["date"]},
                                {"partyId", r["partyId"]},
                                {"partyType", r["partyType"]},
                                {"transactionType", form == u"receipt" ? "Receipt" : "Payment"},
                                {"mode", r["mode"]},
                                {"amount", r["amount"]},
                                {"signedAmount", r["amount"]},
                                {"narration", r["narration"]}});
        } else {
            // Expense, income, product and ledger lists hold each record exactly as stored.
            rows.push_back(r);
        }
    }
    // totalCount is the row count and hasMore is false, so one page holds every record;
    // cashClosing keeps the book's answer complete when this answers /api/pos/cash-bank/book.
    return Json{{"items", rows}, {"totalCount", rows.size()}, {"hasMore", false}, {"cashClosing", 8000.0}};
}

// Words that tell a user the input is not stored: never shown once a save may have stored it.
const QStringList kLossWords{QStringLiteral("not saved"), QStringLiteral("will be lost"),
                             QStringLiteral("not updated")};

} // namespace

class TestFormLeave : public QObject
{
    Q_OBJECT

    // One open form: the sheet (none for a page) or the page, its typed field and its close control.
    struct OpenForm
    {
        // Null for a page; for the group dialog it holds the dialog itself, which is an overlay
        // and not a bottom sheet.
        QPointer<WindowOverlay> sheet;
        QPointer<QWidget> page;
        QPointer<QLineEdit> field;
        // Set only where the form has a close control; "close" rows are run only for those forms.
        QPointer<QAbstractButton> close;
    };

    // Records every request it gets; tests count them or check their methods.
    FakePosServer m_server;
    FakePlatform m_fake;
    // Rebuilt in init and destroyed in cleanup, so no page or sheet carries from one test into the
    // next.
    std::unique_ptr<printtest::PageHost> m_host;
    // Pushed first in init, so every page a test pushes has a page beneath it.
    QPointer<QWidget> m_below;

    // A fresh client for each call, pointing at the fake server.
    PosApi api() const { return PosApi(m_server.baseUrl()); }

    // Opens the form as its screen opens it, and gives its field and close control.
    OpenForm open(const QString &form)
    {
        // A form name no branch knows returns an empty OpenForm, which the callers report as a
        // form that did not open.
        OpenForm out;
        Router *router = m_host->router;
        QWidget *window = &m_host->window;
        // Re-read on each call, because opening a form changes which sheet is current.
        const auto topSheet = [&] { return BottomSheet::current(window); };
        // Null when there is no sheet or its content is not a ReportSheet.
        const auto reportClose = [&](BottomSheet *sheet) -> QAbstractButton * {
            auto *report = sheet ? qobject_cast<ReportSheet *>(sheet->content()) : nullptr;
            return report ? report->closeButton() : nullptr;
        };
        if (form == u"quick-add customer") {
            (void)AddCustomerSheet::open(router, api(), 5);
            auto *sheet = qobject_cast<AddCustomerSheet *>(topSheet()->content());
            out.sheet = topSheet();
            out.field = sheet->input(QStringLiteral("name"));
            // Found by object name; stays null if the sheet has none.
            out.close = sheet->findChild<QToolButton *>(QStringLiteral("Close"));
        } else if (form == u"quick-add product") {
            (void)AddProductSheet::open(router, api(), 5, items({"PCS"}), items({"Grocery"}), QString(), {});
            auto *sheet = qobject_cast<AddProductSheet *>(topSheet()->content());
            out.sheet = topSheet();
            out.field = sheet->nameInput();
            out.close = sheet->findChild<QToolButton *>(QStringLiteral("Close"));
        } else if (form == u"quick-add group") {
            (void)NewGroupDialog::ask(router, api(), 5);
            // The group dialog is an overlay dialog, so it is read from OverlayDialog::current
            // rather than from the bottom sheet.
            auto *dialog = qobject_cast<NewGroupDialog *>(OverlayDialog::current(window));
            out.sheet = dialog;
            out.field = dialog ? dialog->nameInput() : nullptr;
        } else if (form == u"ledger group name" || form == u"ledger") {
            // The ledger forms are sheets over this screen, which stays the top page.
            auto *screen = m_host->push(new LedgerScreen(api(), shop(), m_fake.platform(), QStringLiteral("Customer"),
                                                         [] { return QDateTime::currentDateTime(); }));
            if (form == u"ledger") {
                // The form offers the groups the screen has read; a new ledger goes to the first.
                [&] { QTRY_VERIFY(!screen->state()->groups().isEmpty()); }();
                // No ledger is passed, so the form opens for a new one.
                screen->openForm(std::nullopt);
                out.field = screen->formSheet()->nameField();
            } else {
                // The group manager opens first, and its Add opens the name sheet on top of it,
                // which is what topSheet() then returns.
                screen->manageGroups();
                screen->groupSheet()->addButton()->click();
                auto *name = qobject_cast<LedgerMiniSheet *>(topSheet()->content());
                out.field = name ? name->field() : nullptr;
            }
            out.sheet = topSheet();
        } else if (form == u"product") {
            StockItemLookups lookups;
            lookups.units = items({"PCS"});
            lookups.groups = items({"Grocery"});
            lookups.branches = items({"Main Road"});
            (void)StockItemFormSheet::open(router, api(), shop(), lookups, std::nullopt);
            out.sheet = topSheet();
            out.field = qobject_cast<StockItemFormSheet *>(topSheet()->content())->nameInput();
        } else if (form == u"expense or income" || form == u"income") {
            ExpenseIncomeEditorSheet::Input input;
            input.banks = items({"HDFC Current"});
            // Only the "income" rows set this; the leave table uses the plain expense-or-income
            // form.
            if (form == u"income")
                input.forcedType = QStringLiteral("Income");
            (void)ExpenseIncomeEditorSheet::open(router, api(), shop(), input);
            out.sheet = topSheet();
            out.field = topSheet()->content()->findChild<ExpenseIncomeEditorSheet *>()->amountField();
            out.close = reportClose(topSheet());
        } else if (form == u"bank entry") {
            BankTransferEditorSheet::Input input;
            // One cash account with no bank id and one bank account with bank id 1.
            input.accounts = {account("cash", std::nullopt, "Cash in Hand"), account("bank", 1, "Main Bank")};
            (void)BankTransferEditorSheet::open(router, api(), shop(), input);
            out.sheet = topSheet();
            out.field = topSheet()->content()->findChild<BankTransferEditorSheet *>()->amountField();
            out.close = reportClose(topSheet());
        } else if (form == u"share with CA") {
            auto *screen =
                m_host->push(new SaleReportScreen(api(), shop(), m_fake.platform(), QStringLiteral("Sale Report"),
                                                  QStringLiteral("all"), OpenSale{}, OpenGstReport{}));
            // The share form is asked for only after the report has loaded.
            [&] { QTRY_VERIFY(!screen->state()->report()->isLoading()); }();
            (void)screen->showShareWithCA();
            [&] { QTRY_VERIFY(topSheet() && topSheet()->content()->findChild<ShareWithCaForm *>()); }();
            // The failure is already recorded when no sheet appeared, so an empty OpenForm goes
            // back and the caller stops there.
            if (!topSheet())
                return out;
            out.sheet = topSheet();
            out.field = topSheet()->content()->findChild<ShareWithCaForm *>()->emailField();
            out.close = reportClose(topSheet());
        } else if (form == u"receipt" || form == u"payment") {
            // The form name ("receipt" or "payment") is also the kind of entry the screen takes.
            auto *screen = m_host->push(new FinanceEntryScreen(api(), shop(), form, m_fake.platform()));
            [&] { QTRY_VERIFY(!screen->state()->isLoading()); }();
            out.page = screen;
            out.field = screen->amountField();
        } else if (form == u"voucher edit") {
            // The voucher comes from the shared fixtures; its edit sheet's first TextField is the
            // field typed in.
            auto *screen =
                m_host->push(new FinanceVoucherPreviewScreen(financeVoucher(), api(), m_fake.platform(), {}));
            (void)screen->edit();
            out.sheet = topSheet();
            auto *amount = topSheet() ? topSheet()->content()->findChild<TextField *>() : nullptr;
            out.field = amount ? amount->input() : nullptr;
        } else if (form == u"branch edit" || form == u"branch add") {
            // Its state loads the branch served above, which gives the row with the "Edit" button.
            auto *screen = m_host->push(new BranchSettingsScreen(api(), shop(), {}));
            [&] { QTRY_VERIFY(!screen->state()->isLoading()); }();
            auto *edit =
                form == u"branch add" ? screen->addButton() : screen->findChild<QPushButton *>(QStringLiteral("Edit"));
            // With no button to press, an empty OpenForm goes back.
            if (!edit)
                return out;
            edit->click();
            // The editor is pushed as a page, so the test waits until it is the router's current
            // page.
            [&] { QTRY_VERIFY(qobject_cast<BranchEditScreen *>(router->currentPage())); }();
            auto *editor = qobject_cast<BranchEditScreen *>(router->currentPage());
            out.page = editor;
            out.field = editor ? qobject_cast<QLineEdit *>(editor->input(QStringLiteral("branchName"))) : nullptr;
        } else if (form == u"printer setup") {
            auto *screen = m_host->push(new PrinterSettingsScreen(api(), 5, m_fake.platform()));
            [&] { QTRY_VERIFY(screen->state()->isLoaded()); }();
            out.page = screen;
            out.field = screen->field(QStringLiteral("Receipt footer text"));
        } else if (form == u"password reset request") {
            // The login screen takes only the server URL; "Forgot password?" opens the reset
            // request sheet.
            auto *screen = m_host->push(new LoginScreen(m_server.baseUrl(), {}, nullptr));
            screen->findChild<QPushButton *>(QStringLiteral("Forgot password?"))->click();
            out.sheet = topSheet();
            out.field = topSheet() ? topSheet()->findChild<QLineEdit *>(QStringLiteral("WhatsApp Number")) : nullptr;
        } else if (form == u"billing payment") {
            // The screen waits for customers and an idle search, and a product is put in the cart
            // so that Process opens the payment sheet.
            auto *screen = m_host->push(new PosScreen(api(), shop(), {}, {}, {}, {},
                                                      PosScreenServices{m_fake.platform(), m_fake.bluetooth, {}}));
            [&] { QTRY_VERIFY(!screen->state()->customers().isEmpty() && !screen->state()->searching()); }();
            (void)screen->state()->addToCart(PosProduct::fromJson(milk()));
            screen->processButton()->click();
            out.sheet = topSheet();
            out.field = screen->paymentSheet() ? screen->paymentSheet()->discountField() : nullptr;
        }
        return out;
    }

    // Leaves the form one way.
    void leave(const OpenForm &f, const QString &way)
    {
        // Esc goes to the typed field, so the key reaches the form that has focus.
        if (way == u"Esc") {
            QTest::keyClick(f.field, Qt::Key_Escape);
        } else if (way == u"close") {
            QTest::mouseClick(f.close, Qt::LeftButton, {}, f.close->rect().center());
        } else if (way == u"beside") {
            // Clicks the overlay at (3, 3), its top-left corner, which the tests use as a point
            // beside the sheet.
            QTest::mouseClick(f.sheet, Qt::LeftButton, {}, QPoint(3, 3));
        } else {
            // Any other way is "back"; the verify fails the test if the page has no back control.
            QAbstractButton *back = AppBar::backControlOf(f.page);
            QVERIFY(back);
            back->click();
        }
    }

    // A page is open while it is the host's top page; a sheet is open while its pointer is live
    // and the sheet reports open, so a deleted sheet counts as closed.
    bool isOpen(const OpenForm &f) const { return f.page ? m_host->top() == f.page : f.sheet && f.sheet->isOpen(); }

    // Gives what the form's save needs besides the typed field, and gives its save button.
    QAbstractButton *readyToSave(const QString &form, const OpenForm &f)
    {
        // A form name not handled here returns null, which openAndSave reports as "no save
        // button".
        if (form == u"quick-add customer")
            return qobject_cast<AddCustomerSheet *>(BottomSheet::current(&m_host->window)->content())->saveButton();
        if (form == u"quick-add product") {
            auto *sheet = qobject_cast<AddProductSheet *>(BottomSheet::current(&m_host->window)->content());
            // The quick-add product form also needs a rate before it saves, so 120 is typed.
            QTest::keyClicks(sheet->rateInput(), QStringLiteral("120"));
            return sheet->saveButton();
        }
        if (form == u"quick-add group")
            return qobject_cast<NewGroupDialog *>(f.sheet.data())->createButton();
        if (form == u"product") {
            auto *sheet = qobject_cast<StockItemFormSheet *>(BottomSheet::current(&m_host->window)->content());
            QTest::keyClicks(sheet->saleRateInput(), QStringLiteral("120"));
            return sheet->saveButton();
        }
        if (form == u"expense or income" || form == u"income")
            return f.sheet->findChild<ExpenseIncomeEditorSheet *>()->saveButton();
        if (form == u"bank entry")
            return f.sheet->findChild<BankTransferEditorSheet *>()->saveButton();
        if (form == u"receipt" || form == u"payment") {
            auto *screen = qobject_cast<FinanceEntryScreen *>(f.page.data());
            (void)screen->state()->selectParty(screen->state()->parties().first());
            [&] { QTRY_VERIFY(!screen->state()->isLoadingParty()); }();
            return screen->saveButton();
        }
        if (form == u"branch edit" || form == u"branch add")
            return qobject_cast<BranchEditScreen *>(f.page.data())->saveButton();
        if (form == u"ledger")
            return qobject_cast<LedgerScreen *>(m_host->top())->formSheet()->saveButton();
        if (form == u"ledger group name")
            return qobject_cast<LedgerMiniSheet *>(BottomSheet::current(&m_host->window)->content())->saveButton();
        if (form == u"printer setup")
            return qobject_cast<PrinterSettingsScreen *>(f.page.data())->saveButton();
        if (form == u"voucher edit")
            return f.sheet->findChild<QPushButton *>(QStringLiteral("Save Changes"));
        return nullptr;
    }

    // The first text shown in the window (a snack bar, a form's error line) holding the words.
    QString shownWith(const QString &words) const
    {
        // Only visible labels count, matched case-sensitively; an empty result means nothing
        // shown, which callers test with isEmpty().
        for (const QLabel *label : m_host->window.findChildren<QLabel *>()) {
            if (label->isVisible() && label->text().contains(words))
                return label->text();
        }
        return {};
    }

    // Every text shown in the window that says the input is not stored.
    QStringList lossWordsShown() const
    {
        QStringList shown;
        // Matching ignores case, and a label holding two of the phrases is listed twice; an empty
        // list means no loss wording is visible.
        for (const QLabel *label : m_host->window.findChildren<QLabel *>()) {
            if (!label->isVisible())
                continue;
            for (const QString &words : kLossWords) {
                if (label->text().contains(words, Qt::CaseInsensitive))
                    shown << label->text();
            }
        }
        return shown;
    }

    // After a first save, the form ready for the next press of save. The ledger group's name sheet
    // closes as its name goes out: the group list's Add opens the next one, and the same name is
    // typed again. Every other form stays open.
    void readyToSaveAgain(const QString &form, OpenForm &f, QAbstractButton *&save)
    {
        if (form != u"ledger group name")
            return;
        // Nulled first, so a failed verify below returns early and leaves the caller with a null
        // button, which its QVERIFY(save) then reports.
        save = nullptr;
        LedgerGroupManagerSheet *groups = qobject_cast<LedgerScreen *>(m_host->top())->groupSheet();
        // Waits for the group list to finish reloading before checking that the first name sheet
        // has closed.
        QTRY_VERIFY(!groups->isBusy());
        QVERIFY(!isOpen(f));
        groups->addButton()->click();
        auto *name = qobject_cast<LedgerMiniSheet *>(BottomSheet::current(&m_host->window)->content());
        QVERIFY(name);
        // The same "500" openAndSave typed, so the second press sends the same group name.
        QTest::keyClicks(name->field(), QStringLiteral("500"));
        // The caller's OpenForm follows the new sheet, so isOpen() and leave() check the sheet now
        // showing.
        f.sheet = BottomSheet::current(&m_host->window);
        f.field = name->field();
        save = name->saveButton();
    }

    // Opens the form, types into its field and presses its save; the write goes out.
    OpenForm openAndSave(const QString &form, QAbstractButton **saveButton = nullptr)
    {
        OpenForm f = open(form);
        // The lambda keeps a failed verify from leaving openAndSave without a value; the null
        // field check below then returns.
        [&] {
            QVERIFY2(f.sheet || f.page, "the form did not open");
            QVERIFY2(f.field, "no field to type in");
        }();
        if (!f.field)
            return f;
        f.field->setFocus();
        // Selecting first makes typing replace any prefilled text: a field showing "0" becomes
        // "500", not "0500".
        f.field->selectAll();
        QTest::keyClicks(f.field, QStringLiteral("500"));
        QAbstractButton *save = readyToSave(form, f);
        if (saveButton)
            *saveButton = save;
        [&] {
            QVERIFY2(save, "no save button");
            // Requests before the press are skipped, so only what the press sends counts; any
            // non-GET request after that point is taken as the save going out.
            const qsizetype writes = m_server.requests().size();
            QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
            QTRY_VERIFY2(std::any_of(m_server.requests().cbegin() + writes, m_server.requests().cend(),
                                     [](const StubRequest &r) { return r.method != "GET"; }),
                         "nothing was sent");
        }();
        return f;
    }

private slots:
    // Preferences are kept in memory for the whole run.
    void initTestCase() { PreferenceStore::setInstance(std::make_shared<MemoryPreferenceStore>()); }
    void init()
    {
        // Clearing the log here means the GET-only check in the leave test sees only this test's
        // requests.
        PosApi::setAccessToken(QStringLiteral("token"));
        m_server.clearRequests();
        m_host = std::make_unique<printtest::PageHost>(1366, 768);
        m_below = m_host->push(new QWidget);
    }
    void cleanup()
    {
        // Timeouts go back to their defaults ({}), because the unanswered-save test shortens them.
        m_host.reset();
        PosApi::setTimeouts({});
    }

    void everyFormAsksBeforeTypedInputIsLost_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("way");
        for (const FormKind &kind : kForms) {
            for (const QString &way : kind.page ? kPageWays : kSheetWays) {
                if (way == u"close" && !kind.closeControl)
                    continue;
                // Rows are named "form, way", for example "ledger, Esc".
                QTest::addRow("%s, %s", kind.name, qPrintable(way)) << QString::fromLatin1(kind.name) << way;
            }
        }
    }
    void everyFormAsksBeforeTypedInputIsLost()
    {
        QFETCH(QString, form);
        QFETCH(QString, way);
        serve(m_server);
        const OpenForm f = open(form);
        QVERIFY2(f.sheet || f.page, "the form did not open");
        QVERIFY2(f.field, "no field to type in");
        // A "close" row needs the close control that open() found.
        QVERIFY(way != u"close" || f.close);
        QVERIFY(isOpen(f));
        f.field->setFocus();
        f.field->selectAll();
        QTest::keyClicks(f.field, QStringLiteral("500"));
        // Kept so the test can compare it after "Keep editing"; "500" only has to be contained,
        // because the field may format what was typed.
        const QString typed = f.field->text();
        QVERIFY(typed.contains(QStringLiteral("500")));

        leave(f, way);
        OverlayDialog *asked = OverlayDialog::current(&m_host->window);
        // The question must be a dialog of its own; the group form is itself an overlay dialog, so
        // it cannot count as the question.
        QVERIFY2(asked && asked != f.sheet.data(), "nothing asked");
        QCOMPARE(asked->titleLabel()->text(), QStringLiteral("Discard your changes?"));
        QVERIFY(isOpen(f));
        asked->findChild<QPushButton *>(QStringLiteral("Keep editing"))->click();
        // After "Keep editing", either no overlay is current or only the form's own dialog is.
        QTRY_VERIFY(OverlayDialog::current(&m_host->window) == f.sheet.data()
                    || !OverlayDialog::current(&m_host->window));
        QVERIFY(isOpen(f));
        QCOMPARE(f.field->text(), typed);

        // Asked again, "Discard" leaves, and nothing was sent.
        leave(f, way);
        asked = OverlayDialog::current(&m_host->window);
        QVERIFY(asked && asked != f.sheet.data());
        asked->findChild<QPushButton *>(QStringLiteral("Discard"))->click();
        if (f.page)
            QTRY_VERIFY(m_host->top() != f.page);
        else
            QTRY_VERIFY(!f.sheet || !f.sheet->isOpen());
        // Once the client is idle, every recorded request must be a GET: leaving with "Discard"
        // sent no write.
        QVERIFY(waitForClientIdle());
        for (const StubRequest &r : m_server.requests())
            QCOMPARE(r.method, QByteArray("GET"));
    }

    // A form that creates a record stores it once. The create's reply lost after the server
    // stored it: the next press of Save finds it in the form's list, sends nothing and closes on
    // it. A create the server refused, or lost before storing it, is sent again by the next press
    // and stored then.
    void aCreateIsStoredOnce_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("first"); // what became of the first create
        for (const CreatingForm &kind : kCreatingForms) {
            for (const char *first : {"stored, reply lost", "refused (400)", "refused (500)", "reply lost, not stored"})
                QTest::addRow("%s, %s", kind.name, first)
                    << QString::fromLatin1(kind.name) << QString::fromLatin1(kind.create)
                    << QString::fromLatin1(kind.list) << QString::fromLatin1(first);
        }
    }
    void aCreateIsStoredOnce()
    {
        QFETCH(QString, form);
        QFETCH(QString, create);
        QFETCH(QString, list);
        QFETCH(QString, first);
        serve(m_server);
        // The server's records; the routes outlive this test (the next one scripts its own over
        // the POST route), so they share these rather than refer to its locals.
        struct Books
        {
            Json stored = Json::array();
            int creates = 0;
        };
        auto books = std::make_shared<Books>();
        // Other POST paths get a 404; the counter rises for every create to the form's path, so a
        // second create is also counted.
        m_server.onHandler("POST", QStringLiteral("/api/pos/*"), [books, create, first](const StubRequest &r) {
            if (r.path != create)
                return jsonReply(Json{{"message", "No route"}}, 404);
            // A refused first create stores nothing and answers 500 or 400 with a message.
            if (++books->creates == 1 && first.startsWith(u"refused"))
                return jsonReply(Json{{"message", "Try again later"}}, first.contains(u"500") ? 500 : 400);
            // Here the first create is neither stored nor answered.
            if (books->creates == 1 && first == u"reply lost, not stored")
                return lostReply(502);
            Json record = FakePosServer::bodyJson(r);
            // Ids run from 900 in store order, so the first stored record is 900 and the next 901.
            record["id"] = 900 + int(books->stored.size());
            books->stored.push_back(record);
            // A stored first create loses its reply; later creates get the record back.
            return books->creates == 1 ? lostReply(0) : jsonReply(record);
        });
        m_server.onHandler("GET", list,
                           [books, form](const StubRequest &) { return jsonReply(listOf(form, books->stored)); });

        QAbstractButton *save = nullptr;
        OpenForm f = openAndSave(form, &save);
        QVERIFY(save);
        // Only the ledger group name form needs a fresh sheet; it also retypes the name.
        readyToSaveAgain(form, f, save);
        QVERIFY(save);
        QTRY_VERIFY(save->isEnabled());
        QVERIFY(isOpen(f));
        // Exactly one create went out before the second press.
        QCOMPARE(books->creates, 1);
        QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
        // Whatever became of the first create, the second press closes the form.
        QTRY_VERIFY(!isOpen(f));
        QVERIFY(waitForClientIdle());
        QCOMPARE(int(books->stored.size()), 1);
        // A create stored with its reply lost is found in the list, so one send is expected; each
        // of the other outcomes needs a second send.
        QCOMPARE(books->creates, first.startsWith(u"stored") ? 1 : 2);
    }

    // A create of unknown outcome, and then the form's list cannot be read: nothing shows whether
    // the record is stored, so the next press of Save sends nothing and the form keeps saying that
    // it may have been saved.
    void aCreateIsNotSentAgainUnseen_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("list");
        for (const CreatingForm &kind : kCreatingForms)
            QTest::newRow(kind.name) << QString::fromLatin1(kind.name) << QString::fromLatin1(kind.create)
                                     << QString::fromLatin1(kind.list);
    }
    void aCreateIsNotSentAgainUnseen()
    {
        QFETCH(QString, form);
        QFETCH(QString, create);
        QFETCH(QString, list);
        serve(m_server);
        auto creates = std::make_shared<int>(0);
        m_server.onHandler("POST", QStringLiteral("/api/pos/*"), [creates, create](const StubRequest &r) {
            if (r.path != create)
                return jsonReply(Json{{"message", "No route"}}, 404);
            ++*creates;
            // No create is stored, and none gets a reply.
            return lostReply(0);
        });
        m_server.onHandler("GET", list, [creates, form](const StubRequest &) {
            // The list reads fine until a create has gone out, and after that it answers 500, so
            // the form cannot learn whether its record exists.
            return *creates == 0 ? jsonReply(listOf(form, Json::array()))
                                 : jsonReply(Json{{"message", "Try again later"}}, 500);
        });

        QAbstractButton *save = nullptr;
        OpenForm f = openAndSave(form, &save);
        readyToSaveAgain(form, f, save);
        QVERIFY(save);
        QTRY_VERIFY(save->isEnabled());
        QCOMPARE(*creates, 1);
        // Held as a QPointer, so a button deleted by the press reads as null rather than dangling.
        const QPointer<QAbstractButton> pressed = save;
        QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
        QVERIFY(waitForClientIdle());
        // Every form but the ledger group name must come back enabled and open; the ledger group
        // name is checked only for its send count and its message.
        if (form != u"ledger group name") {
            QTRY_VERIFY(pressed && pressed->isEnabled());
            QVERIFY(isOpen(f));
        }
        QCOMPARE(*creates, 1);
        QVERIFY(!shownWith(QStringLiteral("may have been saved")).isEmpty());
    }

    // A form whose save the server leaves unanswered past the request limit may have stored what
    // it sent. Neither the form nor the question asked as it is left says the input is not saved,
    // will be lost or that the server was not updated: the question says what may be stored and
    // where to look. Leaving then takes one "Leave".
    void aSaveWithNoAnswerIsNeverCalledLost_data()
    {
        QTest::addColumn<QString>("form");
        for (const SavingForm &kind : kSavingForms)
            QTest::newRow(kind.name) << QString::fromLatin1(kind.name);
    }
    void aSaveWithNoAnswerIsNeverCalledLost()
    {
        QFETCH(QString, form);
        serve(m_server);
        // The answer comes after 3000 ms, while the client gives up after 300 ms per save and 300
        // ms in total, so the client gives up on every save well before any answer comes.
        const StubReply tooLate = jsonReply(Json{{"message", "stored"}}, 200, 3000);
        // POST and PUT alike, so forms that create and forms that update both go unanswered.
        m_server.on("POST", QStringLiteral("/api/pos/*"), tooLate);
        m_server.on("PUT", QStringLiteral("/api/pos/*"), tooLate);
        PosApi::Timeouts limits;
        limits.saveMs = 300;
        limits.saveTotalMs = 300;
        PosApi::setTimeouts(limits);

        const OpenForm f = openAndSave(form);
        QTRY_VERIFY(!shownWith(QStringLiteral("did not answer")).isEmpty());
        const QString told = shownWith(QStringLiteral("did not answer"));
        // The message the client shows on giving up must also say the input "may have" been
        // stored.
        QVERIFY2(told.contains(QStringLiteral("may have")), qPrintable(told));
        QVERIFY(isOpen(f));
        QCOMPARE(lossWordsShown(), QStringList());

        QTest::keyClick(f.field, Qt::Key_Escape);
        // A question other than the form's own dialog is optional, but if one is asked it must
        // name where to check and leave on a single "Leave".
        if (OverlayDialog *asked = OverlayDialog::current(&m_host->window); asked && asked != f.sheet.data()) {
            QCOMPARE(asked->titleLabel()->text(), QStringLiteral("Leave this form?"));
            QCOMPARE(lossWordsShown(), QStringList());
            const QList<QLabel *> said = asked->findChildren<QLabel *>();
            QVERIFY(std::any_of(said.cbegin(), said.cend(), [](const QLabel *l) {
                return l->text().contains(QStringLiteral("may have been saved: check"));
            }));
            asked->findChild<QPushButton *>(QStringLiteral("Leave"))->click();
        }
        if (f.page)
            QTRY_VERIFY(m_host->top() != f.page);
        else
            QTRY_VERIFY(!f.sheet || !f.sheet->isOpen());
        // Checked again after leaving, so the screen underneath does not call the input lost
        // either.
        QCOMPARE(lossWordsShown(), QStringList());
        QVERIFY(waitForClientIdle());
    }

    // A form held while its save runs says so: its save button keeps words beside the ring, and
    // a way out it refuses says once, over the form, that it closes (or can be left) when the
    // server answers. It asks nothing and stays; the server's answer ends the hold.
    void aFormHeldByItsSaveSaysSo_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("busyWords");
        for (const SavingForm &kind : kSavingForms)
            QTest::newRow(kind.name) << QString::fromLatin1(kind.name) << QString::fromUtf8(kind.busyWords);
    }
    void aFormHeldByItsSaveSaysSo()
    {
        QFETCH(QString, form);
        QFETCH(QString, busyWords);
        serve(m_server);
        // A refusal that arrives late, so the save is still running while the test tries to leave.
        const StubReply lateRefusal = jsonReply(Json{{"message", "Try again later"}}, 409, kLateReplyMs);
        m_server.on("POST", QStringLiteral("/api/pos/*"), lateRefusal);
        m_server.on("PUT", QStringLiteral("/api/pos/*"), lateRefusal);
        QAbstractButton *save = nullptr;
        const OpenForm f = openAndSave(form, &save);
        QVERIFY(save);

        QVERIFY(!save->isEnabled());
        // Save buttons that are BusyButtons must also show their ring.
        if (auto *busy = qobject_cast<BusyButton *>(save))
            QVERIFY(busy->ring()->isVisible());
        QCOMPARE(save->text().trimmed(), busyWords);

        // Printer setup is a page and is left rather than closed, so its wording differs.
        const QString held = form == u"printer setup"
            ? QStringLiteral("Still saving: the page can be left when the server answers.")
            : QStringLiteral("Still saving: the form closes when the server answers.");
        QTest::keyClick(f.field, Qt::Key_Escape);
        // The refused Esc is answered with a snack bar over the form, not with a question.
        SnackBar *told = SnackBar::current(&m_host->window);
        QVERIFY(told);
        QCOMPARE(told->text(), held);
        QVERIFY(isOpen(f));
        // Either no overlay dialog is current or only the form's own dialog is, so no question was
        // asked.
        QVERIFY(!OverlayDialog::current(&m_host->window) || OverlayDialog::current(&m_host->window) == f.sheet.data());
        // Once: a second refused way out adds nothing.
        QTest::keyClick(f.field, Qt::Key_Escape);
        // The same snack bar is still current, so the second refusal did not add another.
        QCOMPARE(SnackBar::current(&m_host->window), told);
        QVERIFY(isOpen(f));

        // The late refusal's message ends the hold: the button comes back enabled and the form
        // stays open for another try.
        QTRY_VERIFY(!shownWith(QStringLiteral("Try again later")).isEmpty());
        QTRY_VERIFY(save->isEnabled());
        QVERIFY(isOpen(f));
        QVERIFY(waitForClientIdle());
    }
};

// Builds the QApplication and runs the private slots in order, each wrapped in init and cleanup.
QTEST_MAIN(TestFormLeave)
#include "tst_form_leave.moc"
