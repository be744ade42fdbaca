/*
 * A Qt Test suite that puts each of four editor sheets inside a BottomSheet and drives it with
 * keys and wheel turns, against a FakePosServer so that no real server is needed. Helpers in the
 * anonymous namespace build a fixed session, numbered lookup lists and cash or bank accounts.
 * makeForm turns a data row's form name into a new sheet. Each data-driven test fetches that name,
 * builds the form or opens it through its screen, then checks focus, dialogs, button clicks or
 * field values.
 */
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/ledger/ledger_screen.h"
#include "print_screens_support.h"
#include "shared/widgets/overlay_dialog.h"
#include "sync_wait.h"
#include "features/finance/bank_transfer_editor_sheet.h"
#include "features/finance/expense_income_editor_sheet.h"
#include "features/ledger/ledger_sheets.h"
#include "features/stock_item/stock_item_form_sheet.h"
#include "shared/widgets/bottom_sheet.h"
#include "wheel_turn.h"

#include <QAbstractSpinBox>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

// Scrolling a form with the mouse wheel passes over its drop-downs, spin boxes and date fields
// without changing them; only one that has the focus turns with the wheel. By keys, a form starts
// on its first field, Ctrl+Enter presses its save, and Esc asks before it throws typed input away.
namespace {

// Fixed admin session handed to every form and screen below; the tests never read these values
// back.
Session shop()
{
    Session s;
    s.userId = QStringLiteral("17");
    s.userName = QStringLiteral("Asha");
    s.companyId = 5;
    s.branchId = 2;
    s.role = QStringLiteral("admin");
    return s;
}

// Ids count up from 1 in list order, so items({"PCS", "BOX", "KG"}) gives PCS=1, BOX=2 and KG=3;
// an empty list gives an empty result.
QList<LookupItem> items(std::initializer_list<const char *> names)
{
    QList<LookupItem> out;
    qint64 id = 0;
    for (const char *name : names)
        out << LookupItem{++id, QString::fromUtf8(name)};
    return out;
}

// Every list holds at least two entries, so a drop-down filled from one of them can pass the
// count() > 1 filter in the wheel test.
StockItemLookups stockLookups()
{
    StockItemLookups l;
    l.units = items({"PCS", "BOX", "KG"});
    l.groups = items({"Grocery", "Stationery", "Dairy"});
    l.branches = items({"Main Road", "Market"});
    l.subUnits = {QStringLiteral("PCS"), QStringLiteral("STRIP")};
    l.stockTrackingTypes = {QStringLiteral("None"), QStringLiteral("Batch")};
    return l;
}

// Built through fromJson. With no bankId, "bankId" is JSON null and "bankName" is empty; with an
// id, the bank name repeats the account name. The balances are the same for every account.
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

// Returns a new widget with no parent, which the caller hands to a BottomSheet. Any name that
// matches none of the first three branches falls through to the bank transfer editor, which is how
// the "bank transfer" rows reach it.
QWidget *makeForm(const QString &form, const PosApi &api)
{
    if (form == u"stock item")
        return new StockItemFormSheet(api, shop(), stockLookups(), std::nullopt);
    if (form == u"ledger")
        return new LedgerFormSheet(api, shop(), QStringLiteral("Customer"),
                                   {LedgerGroup{1, QStringLiteral("Sundry Debtors")},
                                    LedgerGroup{2, QStringLiteral("Retail")},
                                    LedgerGroup{3, QStringLiteral("Wholesale")}},
                                   std::nullopt);
    if (form == u"expense or income") {
        ExpenseIncomeEditorSheet::Input input;
        input.banks = items({"HDFC Current", "SBI Savings", "Coop Bank"});
        auto *editor = new ExpenseIncomeEditorSheet(api, shop(), input);
        editor->chooseMode(QStringLiteral("Online")); // shows the bank choice too
        return editor;
    }
    BankTransferEditorSheet::Input input;
    input.accounts = {account("cash", std::nullopt, "Cash in Hand"), account("bank", 1, "Main Bank"),
                      account("bank", 2, "City Bank"), account("bank", 3, "Coop Bank")};
    input.entry = QStringLiteral("Contra"); // from and to banks
    return new BankTransferEditorSheet(api, shop(), input);
}

} // namespace

class TestFormWheel : public QObject
{
    Q_OBJECT

private slots:
    // firstField is the object name the focused widget must have. save is the object name of the
    // save button, and the hint label is found as that name plus " keys".
    void formsStartOnTheirFirstFieldAndSaveOnCtrlEnter_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("firstField");
        QTest::addColumn<QString>("save");
        QTest::newRow("stock item") << QStringLiteral("stock item") << QStringLiteral("Product name *")
                                    << QStringLiteral("Save Item");
        QTest::newRow("ledger") << QStringLiteral("ledger") << QStringLiteral("Customer name *")
                                << QStringLiteral("saveLedger");
        QTest::newRow("expense or income")
            << QStringLiteral("expense or income") << QStringLiteral("Amount") << QStringLiteral("Save Entry");
        QTest::newRow("bank transfer") << QStringLiteral("bank transfer") << QStringLiteral("Amount")
                                       << QStringLiteral("Save Entry");
    }
    void formsStartOnTheirFirstFieldAndSaveOnCtrlEnter()
    {
        QFETCH(QString, form);
        QFETCH(QString, firstField);
        QFETCH(QString, save);
        FakePosServer server;
        QWidget window;
        window.resize(1366, 768);
        window.show();
        window.activateWindow();
        // Focus only settles in an active window, so reading focusWidget before this wait could
        // give null.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget *content = makeForm(form, PosApi(server.baseUrl()));
        auto *sheet = new BottomSheet(&window, content);
        sheet->present();
        // Read at once, without QTRY, so present() must have moved the focus before it returns.
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QCOMPARE(focused->objectName(), firstField);
        auto *button = content->findChild<QAbstractButton *>(save);
        QVERIFY(button);
        // For example, the "stock item" row looks for a label named "Save Item keys", and that
        // label must be showing.
        auto *keys = content->findChild<QLabel *>(save + QStringLiteral(" keys"));
        QVERIFY(keys && keys->isVisible());
        QCOMPARE(keys->text(), QStringLiteral("Ctrl+Enter"));
        QSignalSpy pressed(button, &QAbstractButton::clicked);
        // The shortcut goes to the focused field, not to the button. Requiring exactly one click
        // means a second handler firing would fail the test.
        QTest::keyClick(focused, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(pressed.count(), 1);
        // Closes the sheet while the window and the server are still alive.
        sheet->done();
    }

    // Each editor, opened as its screen opens it: with something typed, Esc asks first, "Keep
    // editing" leaves the text and the focus where they were, and "Discard" closes; untouched, one
    // Esc closes at once.
    void escapeAsksBeforeTypedInputIsLost_data()
    {
        // Rows are named like "ledger, typed". The stock item form has no rows here.
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("typed");
        for (const char *form : {"ledger", "expense or income", "bank transfer"}) {
            QTest::addRow("%s, typed", form) << QString::fromLatin1(form) << true;
            QTest::addRow("%s, untouched", form) << QString::fromLatin1(form) << false;
        }
    }
    void escapeAsksBeforeTypedInputIsLost()
    {
        QFETCH(QString, form);
        QFETCH(bool, typed);
        FakePosServer server;
        // Canned replies for the ledger screen's requests: an empty first page of ledgers and a
        // single group.
        server.onJson("GET", "/api/pos/ledgers", Json{{"items", Json::array()}, {"totalCount", 0}, {"hasMore", false}});
        server.onJson("GET", "/api/pos/ledger-groups", Json::array({Json{{"id", 1}, {"name", "Retail"}}}));
        FakePlatform fake;
        printtest::PageHost host(1366, 768);
        host.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        const PosApi api(server.baseUrl());
        // Holds the task from the static open() of the two editors. The ledger path leaves it
        // empty, so the result checks below apply only to those editors.
        std::optional<QCoro::Task<bool>> opening;
        if (form == u"ledger") {
            auto *screen = host.push(new LedgerScreen(api, shop(), fake.platform(), QStringLiteral("Customer"),
                                                      [] { return QDateTime::currentDateTime(); }));
            screen->openForm(std::nullopt);
        } else if (form == u"expense or income") {
            ExpenseIncomeEditorSheet::Input input;
            input.banks = items({"HDFC Current"});
            opening = ExpenseIncomeEditorSheet::open(host.router, api, shop(), input);
        } else {
            BankTransferEditorSheet::Input input;
            input.accounts = {account("cash", std::nullopt, "Cash in Hand"), account("bank", 1, "Main Bank")};
            opening = BankTransferEditorSheet::open(host.router, api, shop(), input);
        }
        // QPointer turns null once the sheet is deleted, which is what the later
        // QTRY_VERIFY(!sheet) waits for.
        QPointer<BottomSheet> sheet = BottomSheet::current(&host.window);
        QVERIFY(sheet);
        auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(field && sheet->isAncestorOf(field));
        if (typed) {
            // Ctrl+A selects any text already in the field, so "12" replaces it instead of being
            // appended.
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, QStringLiteral("12"));
        }
        // Snapshot taken before Esc, so "Keep editing" can be shown to leave the text unchanged.
        const QString text = field->text();
        QTest::keyClick(field, Qt::Key_Escape);
        // Untouched path: no dialog may appear, the sheet must be destroyed, and an editor opened
        // through open() must report false.
        if (!typed) {
            QVERIFY(!OverlayDialog::current(&host.window));
            QTRY_VERIFY(!sheet);
            if (opening)
                QCOMPARE(syncWait(std::move(*opening)), false);
            return;
        }

        OverlayDialog *asked = OverlayDialog::current(&host.window);
        QVERIFY(asked);
        QCOMPARE(asked->titleLabel()->text(), QStringLiteral("Discard your changes?"));
        // The question sits over the sheet; the sheet itself must still be open.
        QVERIFY(sheet->isOpen());
        asked->findChild<QPushButton *>(QStringLiteral("Keep editing"))->click();
        QTRY_VERIFY(!OverlayDialog::current(&host.window));
        QVERIFY(sheet && sheet->isOpen());
        // Focus must come back to the same field, not just somewhere inside the sheet.
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->text(), text);

        // A second Esc must ask again, so "Keep editing" must not clear the record of typed input.
        QTest::keyClick(field, Qt::Key_Escape);
        asked = OverlayDialog::current(&host.window);
        QVERIFY(asked);
        asked->findChild<QPushButton *>(QStringLiteral("Discard"))->click();
        QTRY_VERIFY(!sheet);
        if (opening)
            QCOMPARE(syncWait(std::move(*opening)), false);
    }

    void wheelScrollsPastUnfocusedChoices_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("stock item") << QStringLiteral("stock item");
        QTest::newRow("ledger") << QStringLiteral("ledger");
        QTest::newRow("expense or income") << QStringLiteral("expense or income");
        QTest::newRow("bank transfer") << QStringLiteral("bank transfer");
    }
    void wheelScrollsPastUnfocusedChoices()
    {
        QFETCH(QString, form);
        FakePosServer server;
        QWidget window;
        // Low enough that every sheet scrolls.
        window.resize(480, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *content = makeForm(form, PosApi(server.baseUrl()));
        auto *sheet = new BottomSheet(&window, content);
        sheet->present();
        QTRY_VERIFY(content->isVisible());
        // Focus goes to the first line edit found, so that every drop-down and spin box is
        // unfocused while the wheel turns.
        QLineEdit *typing = content->findChild<QLineEdit *>();
        typing->setFocus();
        QTRY_VERIFY(typing->hasFocus());

        QList<QWidget *> choices;
        // Hidden boxes are skipped because a wheel event aimed at them is not a real user action.
        // Boxes with a single item are skipped because no turn could change them.
        for (QComboBox *box : content->findChildren<QComboBox *>()) {
            if (box->isVisible() && box->count() > 1)
                choices << box;
        }
        for (QAbstractSpinBox *box : content->findChildren<QAbstractSpinBox *>()) {
            if (box->isVisible())
                choices << box;
        }
        QVERIFY(!choices.isEmpty());
        // Takes the first QScrollArea in the sheet as the one that scrolls the form.
        QScrollBar *bar = sheet->findChild<QScrollArea *>()->verticalScrollBar();
        // Without a scroll range, the bar->value() > 0 check below could never pass.
        QVERIFY(bar->maximum() > 0);

        for (QWidget *choice : choices) {
            // A combo is read as index and text, for example "1|BOX". Any QAbstractSpinBox, date
            // edits included, is read by its text.
            const auto value = [choice] {
                if (auto *box = qobject_cast<QComboBox *>(choice))
                    return QString::number(box->currentIndex()) + u'|' + box->currentText();
                return qobject_cast<QAbstractSpinBox *>(choice)->text();
            };
            const QString before = value();
            // Reset to the top on each pass, so a rise from 0 shows this turn scrolled the form.
            bar->setValue(0);
            turnWheelOver(choice, -1);
            QCOMPARE(value(), before);
            QVERIFY2(!choice->hasFocus(), qPrintable(choice->objectName()));
            // The turn scrolled the form instead.
            QVERIFY2(bar->value() > 0, qPrintable(choice->objectName()));
            // Turning back the other way must leave the value unchanged as well.
            turnWheelOver(choice, 1);
            QCOMPARE(value(), before);
        }
        // No turn may have pulled the focus out of the text field.
        QVERIFY(typing->hasFocus());
        sheet->done();
    }

    // A drop-down the user has put the focus on still steps with the wheel.
    void focusedChoiceTurns()
    {
        FakePosServer server;
        QWidget window;
        // Taller than the window in the scrolling test; here the combo's own turn is what matters.
        window.resize(480, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *form = new StockItemFormSheet(PosApi(server.baseUrl()), shop(), stockLookups(), std::nullopt);
        auto *sheet = new BottomSheet(&window, form);
        sheet->present();
        QTRY_VERIFY(form->unitBox()->isVisible());
        form->unitBox()->setFocus();
        QTRY_VERIFY(form->unitBox()->hasFocus());
        const int before = form->unitBox()->currentIndex();
        // Picks the sign by whether an item follows the current one. With three units, index 0
        // gives 1 < 3, so -1; index 2 gives 3 < 3 false, so 1. Only a change of index is checked.
        turnWheelOver(form->unitBox(), before + 1 < form->unitBox()->count() ? -1 : 1);
        QVERIFY(form->unitBox()->currentIndex() != before);
        sheet->done();
    }
};

QTEST_MAIN(TestFormWheel)
#include "tst_form_wheel.moc"
