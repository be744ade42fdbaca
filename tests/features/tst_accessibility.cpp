#include "../app/app_test_support.h"
#include "accessibility_check.h"
#include "app/app_routes.h"
#include "core/theme/app_theme.h"
#include "nav/router.h"
#include "fake_bluetooth_printer_link.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/auth/login_screen.h"
#include "features/bill_preview/bill_preview_screen.h"
#include "features/bill_preview/thermal_text_preview.h"
#include "features/finance/expense_income_editor_sheet.h"
#include "features/finance/finance_voucher_preview_screen.h"
#include "features/home/home_screen.h"
#include "features/home/home_cards.h"
#include "features/home_test_support.h"
#include "features/pos/branch_settings_screen.h"
#include "features/pos/pos_settings_screen.h"
#include "features/pos/printer_choice_dialog.h"
#include "features/pos_test_support.h"
#include "features/pos/printer_settings_screen.h"
#include "features/sale_report/sale_report_sheets.h"
#include "finance_voucher_fixtures.h"
#include "month_books.h"
#include "print_screens_support.h"
#include "receipt_fixtures.h"
#include "shared/reports/date_pickers.h"
#include "shared/reports/status_chip.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/focus_ring.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/loading_view.h"
#include "shared/widgets/window_overlay.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QTableView>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPdfView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

// Every built screen as a screen reader or an automated driver sees it: each control can be
// found by its name and pressed, and each text that changes says what it is.
namespace {

BillPreviewArgs billArgs()
{
    const ReceiptBill b = sampleBill();
    BillPreviewArgs a;
    a.bill.session = b.session;
    a.bill.billNo = QStringLiteral("S-101");
    a.bill.billDate = b.billDate;
    a.bill.items = b.items;
    a.bill.grandTotal = 200;
    a.bill.cashPaid = 200;
    a.bill.customerName = QStringLiteral("Asha Traders");
    return a;
}

Json branchJson(qint64 id, const char *name)
{
    return Json{{"id", id},
                {"companyId", 3},
                {"branchName", name},
                {"mobileNo", "98450 00001"},
                {"billHeading1", "Sharma Traders"},
                {"saleNumberPre", "S-"},
                {"saleNumberShow", 12}};
}

QAccessibleInterface *a11y(QObject *o)
{
    return QAccessible::queryAccessibleInterface(o);
}

// Built and laid out: a widget added to a shown page appears after the event loop has run.
bool shown(const QWidget *w)
{
    return w && w->isVisible();
}

// Presses Tab (from whatever has the focus) until the widget has it; false when it never comes.
bool tabTo(QWidget *target, int most = 60)
{
    for (int i = 0; i < most && target; ++i) {
        if (target->hasFocus())
            return true;
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return false;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return target && target->hasFocus();
}

void key(Qt::Key k)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, k);
}

void keys(const QString &text)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClicks(focus, text);
}

} // namespace

// A widget a listening screen reader asks for while it is built: once while its base class names
// it, once as itself; then it becomes a control.
class NamedWhileBuilt : public QWidget
{
    Q_OBJECT
public:
    explicit NamedWhileBuilt(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setAccessibleName(QStringLiteral("Tile"));
        QAccessible::queryAccessibleInterface(this);
    }
};

class ControlWhileBuilt : public NamedWhileBuilt
{
    Q_OBJECT
public:
    explicit ControlWhileBuilt(QWidget *parent = nullptr)
        : NamedWhileBuilt(parent)
    {
        QAccessible::queryAccessibleInterface(this);
        Accessibility::makeControl(this, {.press = [] {}});
    }
};

class TestAccessibility : public QObject
{
    Q_OBJECT

    FakePlatform m_platform;

private slots:
    // Every screen here is also checked for a visible mark of the keyboard focus on each control,
    // drawn in the application's theme as a user sees it.
    void initTestCase()
    {
        focusMarksChecked() = true;
        AppTheme::light().install();
    }
    void init() { printtest::freshPrefs(); }

    // No interface outlives its widget in Qt's cache: not one a screen reader was given while the
    // widget was built, before it became a control, and none of a body a screen replaced, whose
    // interfaces are gone as soon as it is retired.
    void noInterfaceOutlivesItsWidget()
    {
        QWidget window;
        auto *tile = new ControlWhileBuilt(&window);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(tile);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Tile"));
        delete tile;
        QCOMPARE(staleAccessibleInterfaces(), QStringList());

        auto *body = new QWidget(&window);
        auto *row = new QPushButton(QStringLiteral("Ravi Kumar"), new QWidget(body));
        auto *card = new ControlWhileBuilt(body);
        window.show();
        QList<QAccessible::Id> held;
        for (QWidget *w : QList<QWidget *>{body, row->parentWidget(), row, card})
            held << QAccessible::uniqueId(QAccessible::queryAccessibleInterface(w));
        QPointer<QWidget> gone(body);
        Accessibility::retire(body);
        QVERIFY(!body->isVisible());
        QVERIFY(!window.findChildren<QWidget *>().contains(body));
        for (const QAccessible::Id id : std::as_const(held))
            QVERIFY(!QAccessible::accessibleInterface(id));
        QTRY_VERIFY(!gone);
        QCOMPARE(staleAccessibleInterfaces(), QStringList());
    }

    // The checker finds each kind of problem, so that a screen passing it means something.
    void checkerFindsEachProblem()
    {
        QWidget window;
        auto *col = new QVBoxLayout(&window);
        auto *iconOnly = new QToolButton(&window);
        col->addWidget(iconOnly);
        auto *card = new QFrame(&window);
        card->setCursor(Qt::PointingHandCursor);
        col->addWidget(card);
        auto *step = new QToolButton(&window);
        step->setText(QStringLiteral("Increase quantity"));
        step->setFocusPolicy(Qt::NoFocus);
        col->addWidget(step);
        auto *approve = new QPushButton(QStringLiteral("Approve & Send"), &window);
        approve->setAccessibleName(QStringLiteral("Approve & Send"));
        col->addWidget(approve);
        auto *total = new QLabel(QStringLiteral("₹60.00"), &window);
        auto *sheetTotal = new QLabel(QStringLiteral("₹60.00"), &window);
        total->setAccessibleDescription(QStringLiteral("grand total"));
        sheetTotal->setAccessibleDescription(QStringLiteral("grand total"));
        col->addWidget(total);
        col->addWidget(sheetTotal);
        window.show();

        const QStringList problems = accessibilityProblems(&window);
        QCOMPARE(problems.size(), 5);
        QVERIFY(problems.at(0).startsWith(QStringLiteral("control without a name: QToolButton")));
        QVERIFY(problems.at(1).startsWith(QStringLiteral("clickable without a press action: QFrame")));
        QVERIFY(problems.at(2).startsWith(QStringLiteral("clickable outside the Tab order: QToolButton")));
        QVERIFY(problems.at(3).startsWith(QStringLiteral("\"&\" drawn as a shortcut marker: QPushButton")));
        QVERIFY(problems.at(4).startsWith(QStringLiteral("two texts described \"grand total\"")));

        // Mended, the window passes; hidden controls are not looked at.
        iconOnly->setAccessibleName(QStringLiteral("Scan barcode"));
        card->hide();
        step->setFocusPolicy(Qt::TabFocus);
        sheetTotal->setAccessibleDescription(QStringLiteral("payment total"));
        approve->setText(QStringLiteral("Approve && Send"));
        QVERIFY_ACCESSIBLE(&window);

        // Light blue text on white is found; navy is read.
        auto *statement = new QPushButton(QStringLiteral("Full Statement"), &window);
        statement->setAccessibleName(QStringLiteral("Full Statement"));
        statement->setStyleSheet(QStringLiteral("QPushButton { border: none; background: white; color: #19A7FF; }"));
        col->addWidget(statement);
        QTRY_VERIFY(statement->isVisible());
        const QStringList unreadable = contrastProblems(&window);
        QCOMPARE(unreadable.size(), 1);
        QVERIFY(unreadable.first().contains(QStringLiteral("\"Full Statement\"")));
        statement->setStyleSheet(QStringLiteral("QPushButton { border: none; background: white; color: #0B4F8A; }"));
        QVERIFY_READABLE(statement);
        QCOMPARE(contrastRatio(qRgb(255, 255, 255), qRgb(0, 0, 0)), 21.0);
    }

    // Contrast is measured as the user sees the window: a button scrolled out of view is measured
    // once it shows, an inactive button is exempt, an icon inside a field is no button.
    void contrastMeasuresWhatIsSeen()
    {
        Accessibility::install();
        QWidget window;
        window.resize(400, 300);
        auto *col = new QVBoxLayout(&window);
        auto *area = new QScrollArea(&window);
        auto *content = new QWidget;
        auto *inner = new QVBoxLayout(content);
        auto *above = new QWidget(content);
        above->setFixedHeight(900);
        inner->addWidget(above);
        auto *below = new QPushButton(QStringLiteral("Save"), content);
        below->setStyleSheet(QStringLiteral("QPushButton { border: none; background: white; color: #0F172A; }"));
        inner->addWidget(below);
        area->setWidget(content);
        area->setWidgetResizable(true);
        col->addWidget(area);
        auto *inactive = new QPushButton(QStringLiteral("Scan"), &window);
        // Its dark outline is no ink: the pale text is what is read.
        inactive->setStyleSheet(QStringLiteral(
            "QPushButton { border: 2px solid #0F172A; border-radius: 0; background: white; color: #94A3B8; }"));
        inactive->setEnabled(false);
        col->addWidget(inactive);
        auto *field = new QLineEdit(&window);
        field->addAction(Icons::icon(QStringLiteral("search"), QColor(0x94, 0xA3, 0xB8), 20),
                         QLineEdit::LeadingPosition);
        col->addWidget(field);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY_READABLE(&window);

        // The same pale ink on a button a user can press is found.
        inactive->setEnabled(true);
        const QStringList problems = contrastProblems(&window);
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems.first().contains(QStringLiteral("\"Scan\"")));

        // Text in a field is read too: pale text in a field is found, the same field in ink is not.
        inactive->setEnabled(false);
        field->setAccessibleName(QStringLiteral("Party"));
        field->setText(QStringLiteral("Asha Traders"));
        field->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: white; color: #CBD5E1; }"));
        const QStringList pale = contrastProblems(&window);
        QCOMPARE(pale.size(), 1);
        QVERIFY(pale.first().contains(QStringLiteral("\"Party\"")));
        field->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: white; color: #0F172A; }"));
        QVERIFY_READABLE(&window);
    }

    // Text is read as it is drawn, whatever draws it: light blue words on the accent band are
    // found, in a label and painted by a widget alike; the same words in the band's own ink pass,
    // as do a disabled control's words and a field's placeholder.
    void textContrastReadsWhatIsDrawn()
    {
        class Painted : public QWidget
        {
        public:
            QColor ink;
            void paintEvent(QPaintEvent *) override
            {
                QPainter p(this);
                p.setPen(ink);
                p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Closing balance"));
            }
        };
        QWidget window;
        window.setStyleSheet(QStringLiteral("QWidget#band { background: #0369A1; }"));
        auto *col = new QVBoxLayout(&window);
        auto *band = new QWidget(&window);
        band->setObjectName(QStringLiteral("band"));
        band->setAttribute(Qt::WA_StyledBackground);
        auto *bcol = new QVBoxLayout(band);
        auto *expected = new QLabel(QStringLiteral("Expected"), band);
        expected->setStyleSheet(QStringLiteral("color: #0EA5E9;"));
        bcol->addWidget(expected);
        auto *painted = new Painted;
        painted->ink = QColor(0x0E, 0xA5, 0xE9);
        painted->setMinimumSize(200, 30);
        bcol->addWidget(painted);
        col->addWidget(band);
        auto *off = new QPushButton(QStringLiteral("Scan"), &window);
        off->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #CBD5E1; border: none; }"));
        off->setEnabled(false);
        col->addWidget(off);
        auto *field = new QLineEdit(&window);
        field->setPlaceholderText(QStringLiteral("Search items"));
        col->addWidget(field);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QStringList problems = textContrastProblems(&window);
        QCOMPARE(problems.size(), 2);
        QVERIFY(problems.at(0).contains(QStringLiteral("\"Expected\"")));
        QVERIFY(problems.at(1).contains(QStringLiteral("\"Closing balance\"")));
        expected->setStyleSheet(QStringLiteral("color: white;"));
        painted->ink = Qt::white;
        painted->update();
        QVERIFY_TEXT_READABLE(&window);
    }

    // Icons are read as they are drawn, at 3:1 on what lies under them: the sky blue icon beside a
    // filled button's words (which alone would pass the button), an orange icon a widget paints on
    // white. In inks that read they pass; a picture of many colours (a logo) is no icon.
    void contrastReadsIcons()
    {
        class Painted : public QWidget
        {
        public:
            QColor ink;
            void paintEvent(QPaintEvent *) override
            {
                QPainter p(this);
                p.drawPixmap(8, 8, Icons::pixmap(QStringLiteral("tune"), 22, ink));
            }
        };
        const QColor sky(0x0E, 0xA5, 0xE9), orange(0xF9, 0x73, 0x16);
        QWidget window;
        window.resize(400, 300);
        auto *col = new QVBoxLayout(&window);
        auto *day = new QPushButton(Icons::icon(QStringLiteral("calendar_today"), sky, 18),
                                    QStringLiteral("17 Mar 2026"), &window);
        day->setAccessibleName(QStringLiteral("Day"));
        col->addWidget(day);
        auto *painted = new Painted;
        painted->ink = orange;
        painted->setMinimumSize(40, 40);
        col->addWidget(painted);
        QImage logo(32, 32, QImage::Format_ARGB32);
        logo.fill(Qt::transparent);
        {
            QPainter p(&logo);
            p.fillRect(0, 0, 16, 16, QColor(0xFF, 0xEB, 0x3B));
            p.fillRect(16, 0, 16, 16, QColor(0x4C, 0xAF, 0x50));
            p.fillRect(0, 16, 16, 16, QColor(0x03, 0xA9, 0xF4));
            p.fillRect(16, 16, 16, 16, QColor(0xFF, 0xFF, 0xFF));
        }
        auto *picture = new QLabel(&window);
        picture->setPixmap(QPixmap::fromImage(logo));
        col->addWidget(picture);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QStringList buttons = contrastProblems(&window);
        QCOMPARE(buttons.size(), 1);
        QVERIFY2(buttons.first().startsWith(QStringLiteral("icon in "))
                     && buttons.first().contains(QStringLiteral("\"Day\"")),
                 qPrintable(buttons.first()));
        const QString drawn = textContrastProblems(&window).join(u'\n');
        QVERIFY2(drawn.contains(QStringLiteral("icon in #f97316 on #ffffff")), qPrintable(drawn));
        QVERIFY2(drawn.contains(QStringLiteral("named \"Day\"")), qPrintable(drawn));
        QCOMPARE(drawn.count(QStringLiteral("icon in")), 2);

        day->setIcon(Icons::icon(QStringLiteral("calendar_today"), AppColors::color(AppColors::accentInk), 18));
        painted->ink = AppColors::color(AppColors::accent);
        painted->update();
        QVERIFY_READABLE(&window);
        QVERIFY_TEXT_READABLE(&window);
    }

    // Words on a card with a shadow are measured like any others: a pale caption on a shadowed
    // card is found, the muted ink passes.
    void textContrastLooksUnderShadows()
    {
        QWidget window;
        window.resize(400, 200);
        auto *card = new QFrame(&window);
        card->setGeometry(20, 20, 300, 120);
        auto *shadow = new QGraphicsDropShadowEffect(card);
        shadow->setBlurRadius(12);
        card->setGraphicsEffect(shadow);
        auto *caption = new QLabel(QStringLiteral("Receipt · R-1 · Cash"), card);
        caption->setGeometry(12, 12, 260, 24);
        caption->setStyleSheet(QStringLiteral("color: #7DD3FC;"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString problems = textContrastProblems(&window).join(u'\n');
        QVERIFY2(problems.contains(QStringLiteral("text \"Receipt · R-1 · Cash\"")), qPrintable(problems));
        QVERIFY(shadow->isEnabled());

        caption->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(AppColors::mutedInk)));
        QVERIFY_TEXT_READABLE(&window);
    }

    // The layout check finds clipped text, overlapping controls and controls outside the window,
    // and lets text that has its room pass.
    void layoutCheckerFindsEachProblem()
    {
        QWidget window;
        window.resize(400, 300);
        auto *roomy = new QPushButton(QStringLiteral("Print Sample"), &window);
        roomy->setGeometry(10, 10, 200, 48);
        auto *label = new QLabel(QStringLiteral("Thermal Receipt Printer"), &window);
        label->setGeometry(10, 70, 300, 24);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(layoutProblems(&window), QStringList());

        label->setGeometry(10, 70, 40, 24); // "Ther"
        roomy->setGeometry(10, 10, 200, 12); // squashed to a strip
        auto *covering = new QPushButton(QStringLiteral("+ New Item"), &window);
        covering->setGeometry(150, 20, 120, 48); // over the first button
        covering->show();
        auto *outside = new QPushButton(QStringLiteral("Save"), &window);
        outside->setGeometry(350, 280, 100, 48);
        outside->show();
        auto *elided = new QLabel(QStringLiteral("Sharma Tra…"), &window);
        elided->setGeometry(10, 200, 200, 24);
        elided->show();
        const QString problems = layoutProblems(&window).join(u'\n');
        QVERIFY2(problems.contains(QStringLiteral("text clipped"))
                     && problems.contains(QStringLiteral("Thermal Receipt Printer")),
                 qPrintable(problems));
        QVERIFY2(problems.contains(QStringLiteral("named \"Print Sample\"")), qPrintable(problems));
        QVERIFY2(problems.contains(QStringLiteral("overlap")) && problems.contains(QStringLiteral("+ New Item")),
                 qPrintable(problems));
        QVERIFY2(problems.contains(QStringLiteral("outside its window"))
                     && problems.contains(QStringLiteral("\"Save\"")),
                 qPrintable(problems));
        QVERIFY2(problems.contains(QStringLiteral("elided without a tooltip")), qPrintable(problems));
        elided->setToolTip(QStringLiteral("Sharma Traders"));
        QVERIFY(!layoutProblems(&window).join(u'\n').contains(QStringLiteral("elided")));
    }

    // Rows a delegate paints with QPainter itself are measured as drawn: a text cut by the
    // rectangle it is drawn in is found, as is one elided without its whole text in the row's
    // accessible text or tooltip; elided with the whole there, the row passes.
    void layoutCheckerMeasuresDirectlyPaintedRows()
    {
        class Direct : public QStyledItemDelegate
        {
        public:
            bool elide = false;
            void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
            {
                const QRect box(option.rect.left() + 4, option.rect.top(), 60, option.rect.height());
                const QString text = index.data(Qt::UserRole).toString();
                p->drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                            elide ? option.fontMetrics.elidedText(text, Qt::ElideRight, box.width()) : text);
            }
        };
        QWidget window;
        window.resize(400, 300);
        auto *col = new QVBoxLayout(&window);
        QStandardItemModel model;
        auto *row = new QStandardItem(QStringLiteral("Voucher 1"));
        row->setData(QStringLiteral("Against bill of 28 Nov, balance by cheque"), Qt::UserRole);
        model.appendRow(row);
        auto *list = new QListView(&window);
        list->setAccessibleName(QStringLiteral("Vouchers"));
        Direct delegate;
        list->setItemDelegate(&delegate);
        list->setModel(&model);
        col->addWidget(list);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QString problems = layoutProblems(&window).join(u'\n');
        QVERIFY2(problems.contains(QStringLiteral("text clipped (\"Against bill of 28 Nov")), qPrintable(problems));
        delegate.elide = true;
        problems = layoutProblems(&window).join(u'\n');
        QVERIFY2(problems.contains(QStringLiteral("text elided")) && !problems.contains(QStringLiteral("clipped")),
                 qPrintable(problems));
        row->setToolTip(row->data(Qt::UserRole).toString());
        QCOMPARE(layoutProblems(&window), QStringList());
    }

    // Widgets that paint their own words are measured as they draw them: a chip running past the
    // bar it lies in, a field whose text runs past its edge, a painted text elided with its whole
    // told nowhere. Given their room (or the whole text in a tooltip), they pass.
    void layoutCheckerMeasuresPaintedTexts()
    {
        class Elided : public QWidget
        {
        public:
            void paintEvent(QPaintEvent *) override
            {
                QPainter p(this);
                p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                           fontMetrics().elidedText(QStringLiteral("Sharma Traders Private Limited"), Qt::ElideRight,
                                                    width()));
            }
        };
        QWidget window;
        window.resize(600, 300);
        auto *bar = new QWidget(&window);
        bar->setGeometry(10, 10, 50, 40);
        auto *chip = new StatusChip(QStringLiteral("Cash & Bank"), AppColors::color(AppColors::accentDeep), {}, bar);
        chip->resize(chip->sizeHint());
        auto *field = new QLineEdit(QStringLiteral("Return against S-90"), &window);
        field->setAccessibleName(QStringLiteral("Ref / Narration"));
        field->setGeometry(10, 50, 90, 36);
        auto *elided = new Elided;
        elided->setParent(&window);
        elided->setGeometry(10, 100, 90, 24);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QString problems = layoutProblems(&window).join(u'\n');
        QVERIFY2(problems.contains(QStringLiteral("text clipped (\"Cash & Bank\"")), qPrintable(problems));
        QVERIFY2(problems.contains(QStringLiteral("text clipped (\"Return against S-90\"")), qPrintable(problems));
        QVERIFY2(problems.contains(QStringLiteral("text elided (\"Sharma")), qPrintable(problems));
        bar->resize(300, 40);
        field->resize(300, 36);
        elided->setToolTip(QStringLiteral("Sharma Traders Private Limited"));
        QCOMPARE(layoutProblems(&window), QStringList());
    }

    void signIn()
    {
        FakePosServer server;
        LoginScreen screen(
            server.baseUrl(), [](Session, QString) -> QCoro::Task<> { co_return; },
            std::make_shared<FakeUrlLauncher>());
        screen.resize(1000, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY_ACCESSIBLE(&screen);
        QVERIFY_READABLE(&screen);
        QVERIFY_TEXT_READABLE(&screen);
        QVERIFY_LAID_OUT(&screen);
    }

    void home_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("desktop") << 1200;
        QTest::newRow("tablet") << 800;
        QTest::newRow("narrow") << 480;
    }
    void home()
    {
        QFETCH(int, width);
        FakePosServer server;
        server.onJson("GET", "/api/pos/dashboard", Json{{"todayTotal", 1200.0}, {"todayCount", 3}});
        server.onJson("GET", "/api/pos/pending-reset-count", Json{{"count", 2}});
        RecordingHomeCallbacks rec;
        MemoryPreferenceStore store;
        HomeScreen screen(PosApi(server.baseUrl()), homeTestSession({}, QStringLiteral("Admin")), rec.callbacks(),
                          m_platform.platform(), nullptr, &store);
        screen.resize(width, 900);
        screen.show();
        QTRY_VERIFY(!screen.state()->isLoading());
        QTRY_COMPARE(screen.state()->pendingResetCount(), 2);
        QTRY_VERIFY(shown(screen.findChild<TapFrame *>(QStringLiteral("New Sale"))));
        QVERIFY_ACCESSIBLE(&screen);
        QVERIFY_READABLE(&screen);
        // Read at the width asked for as well as at the shop sizes: a phone-wide window lays the
        // shortcuts out on their own tiles.
        const QStringList faint = textContrastProblems(&screen);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(u'\n')));
        QVERIFY_TEXT_READABLE(&screen);
        QVERIFY_LAID_OUT(&screen);

        // The places of the rail or bar are page tabs; the current one says so.
        for (const char *place : {"Home", "Sale", "Stock", "Report", "More"}) {
            auto *tab = screen.findChild<QToolButton *>(QString::fromLatin1(place));
            QVERIFY2(tab, place);
            QCOMPARE(a11y(tab)->role(), QAccessible::PageTab);
            QCOMPARE(a11y(tab)->text(QAccessible::Name), QString::fromLatin1(place));
            QCOMPARE(a11y(tab)->state().selected, QByteArray(place) == "Home");
        }
        // The bell's count is heard, not only drawn.
        auto *bell = screen.findChild<QToolButton *>(QStringLiteral("Reset Requests"));
        QVERIFY(bell);
        QCOMPARE(a11y(bell)->text(QAccessible::Description), QStringLiteral("2 pending reset requests"));

        // Shortcut tiles are buttons named by their title, pressed without a mouse.
        auto *newSale = screen.findChild<TapFrame *>(QStringLiteral("New Sale"));
        QVERIFY(newSale);
        QCOMPARE(a11y(newSale)->role(), QAccessible::Button);
        a11y(newSale)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(rec.last(), QStringLiteral("/pos"));

        // The sheets and dialogs it opens: the More places, the feature search, the shortcut
        // manager, the user menu, the branches, the voice search and the sign-out question.
        for (const auto &open : {&HomeScreen::showMoreSheet, &HomeScreen::openSearch, &HomeScreen::showShortcutManager,
                                 &HomeScreen::showUserMenu, &HomeScreen::openBranchSwitcher,
                                 &HomeScreen::openVoiceSearch, &HomeScreen::askToSignOut}) {
            (screen.*open)();
            const auto openOverlays = [&screen] {
                QList<WindowOverlay *> out;
                for (WindowOverlay *o : screen.window()->findChildren<WindowOverlay *>())
                    if (o->isOpen())
                        out << o;
                return out;
            };
            QCOMPARE(openOverlays().size(), 1);
            QVERIFY_ACCESSIBLE(&screen); // the whole window, the overlay with it
            QVERIFY_READABLE(&screen);
            const QStringList faintOver = textContrastProblems(&screen);
            QVERIFY2(faintOver.isEmpty(), qPrintable(faintOver.join(u'\n')));
            QVERIFY_LAID_OUT(&screen);
            openOverlays().first()->done();
            QTRY_VERIFY(openOverlays().isEmpty());
        }

        // The Report place.
        screen.onNavTap(3);
        QTRY_VERIFY(a11y(screen.findChild<QToolButton *>(QStringLiteral("Report")))->state().selected);
        QVERIFY_ACCESSIBLE(&screen);
        QVERIFY_READABLE(&screen);
        const QStringList faintReport = textContrastProblems(&screen);
        QVERIFY2(faintReport.isEmpty(), qPrintable(faintReport.join(u'\n')));
        QVERIFY_LAID_OUT(&screen);
    }

    // A tile below the fold comes into view when it takes the focus from the keyboard.
    void homeTilesScrollIntoView()
    {
        FakePosServer server;
        server.onJson("GET", "/api/pos/dashboard", Json{{"todayTotal", 1200.0}, {"todayCount", 3}});
        RecordingHomeCallbacks rec;
        MemoryPreferenceStore store;
        HomeScreen screen(PosApi(server.baseUrl()), homeTestSession({}, QStringLiteral("Admin")), rec.callbacks(),
                          m_platform.platform(), nullptr, &store);
        screen.resize(480, 640);
        screen.show();
        QTRY_VERIFY(!screen.state()->isLoading());
        QTRY_VERIFY(shown(screen.findChild<TapFrame *>(QStringLiteral("New Sale"))));
        const auto inView = [](QWidget *w) {
            auto *area = qobject_cast<QScrollArea *>(w->parentWidget());
            for (QWidget *p = w->parentWidget(); p && !area; p = p->parentWidget())
                area = qobject_cast<QScrollArea *>(p);
            const QRect r(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
            return area->viewport()->rect().contains(r);
        };
        TapFrame *lowest = nullptr;
        for (TapFrame *t : screen.findChildren<TapFrame *>()) {
            if (t->isVisible() && t->isTappable()
                && (!lowest || t->mapTo(&screen, QPoint()).y() > lowest->mapTo(&screen, QPoint()).y()))
                lowest = t;
        }
        QVERIFY(lowest);
        QVERIFY(!inView(lowest));
        lowest->setFocus(Qt::TabFocusReason);
        QVERIFY(inView(lowest));
    }

    void billingWithPaymentSheet()
    {
        postest::PosFixture f;
        f.openReady();
        f.search();
        f.tapProduct(11);
        QTRY_COMPARE(f.state()->cart().size(), 1);
        QVERIFY_ACCESSIBLE(f.screen);
        QVERIFY_READABLE(f.screen);
        QVERIFY_LAID_OUT(f.screen);
        f.tapProduct(12);
        QTRY_COMPARE(f.state()->cart().size(), 2);
        QVERIFY_ACCESSIBLE(f.screen);
        QVERIFY_READABLE(f.screen);
        QVERIFY_TEXT_READABLE(f.screen);
        QVERIFY_LAID_OUT(f.screen);
        // The texts of a line are told apart from the other lines'.
        CartLineCard *second = f.cart()->cardAt(1);
        QVERIFY(second);
        QCOMPARE(a11y(second->nameLabel())->text(QAccessible::Description), QStringLiteral("line 2 product"));
        QCOMPARE(a11y(second->nameLabel())->text(QAccessible::Name), QStringLiteral("Soap Bar"));
        QCOMPARE(a11y(second->amountLabel())->text(QAccessible::Description), QStringLiteral("line 2 amount"));

        PaymentSheet *sheet = f.openPayment();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        QVERIFY_ACCESSIBLE(f.screen);
        QVERIFY_READABLE(f.screen);
        QVERIFY_LAID_OUT(f.screen);
        postest::PosFixture::type(sheet->cashField(), QStringLiteral("500"));
        auto *change = sheet->changeLabel();
        QVERIFY(change);
        QTRY_VERIFY(change->isVisible());
        QCOMPARE(a11y(change)->text(QAccessible::Description), QStringLiteral("change amount"));
        QVERIFY_ACCESSIBLE(f.screen);
        QVERIFY_READABLE(f.screen);
        QVERIFY_LAID_OUT(f.screen);
        postest::PosFixture::type(sheet->cashField(), QStringLiteral("10"));
        auto *due = sheet->dueLabel();
        QTRY_VERIFY(due->isVisible());
        QCOMPARE(a11y(due)->text(QAccessible::Description), QStringLiteral("due amount"));
        QVERIFY_ACCESSIBLE(f.screen);
        QVERIFY_READABLE(f.screen);
        QVERIFY_LAID_OUT(f.screen);
    }

    // The sheets the billing screen opens over itself: the customer search and the quick add of
    // a product.
    void billingSheets_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::newRow("customer search") << QStringLiteral("customerField");
        QTest::newRow("quick add product") << QStringLiteral("addNewProduct");
    }
    void billingSheets()
    {
        QFETCH(QString, opener);
        postest::PosFixture f;
        f.openReady();
        auto *w = f.screen->findChild<QWidget *>(opener);
        QVERIFY(w);
        QTRY_VERIFY(w->isVisible());
        a11y(w)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(BottomSheet::current(f.screen));
        QVERIFY_ACCESSIBLE(BottomSheet::current(f.screen));
        QVERIFY_READABLE(BottomSheet::current(f.screen));
        QVERIFY_LAID_OUT(BottomSheet::current(f.screen));
        BottomSheet::current(f.screen)->done();
    }

    // Billing from the keyboard alone: search, add, change a line, remove a line, pay and save.
    void keyboardOnlyBilling()
    {
        postest::PosFixture f;
        f.openReady();
        QTRY_VERIFY(f.products()->searchField()->hasFocus());

        // Search and add two products from the results.
        keys(QStringLiteral("Milk"));
        key(Qt::Key_Return);
        QTRY_VERIFY(!f.state()->searching() && f.state()->products().size() >= 1);
        key(Qt::Key_Down);
        QVERIFY(f.products()->list()->hasFocus());
        key(Qt::Key_Return);
        QTRY_COMPARE(f.state()->cart().size(), 1);
        // Up from the first result goes back to the search; the fake server lists every product
        // for any search, the soap second.
        key(Qt::Key_Up);
        QVERIFY(f.products()->searchField()->hasFocus());
        QTest::keyClick(f.products()->searchField(), Qt::Key_A, Qt::ControlModifier);
        keys(QStringLiteral("Soap"));
        key(Qt::Key_Return);
        QTRY_VERIFY(!f.state()->searching() && f.state()->products().size() >= 2);
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QTRY_COMPARE(f.state()->cart().size(), 2);
        QCOMPARE(f.state()->cart().at(1).product().id, 12);

        // Change the first line: type its quantity, then step it up.
        CartLineCard *milk = f.cart()->cardAt(0);
        QVERIFY(milk);
        QVERIFY(tabTo(milk->qtyField()));
        QTRY_COMPARE(milk->qtyField()->selectedText(), milk->qtyField()->text());
        keys(QStringLiteral("3"));
        QCOMPARE(f.state()->cart().at(0).quantity(), 3.0);
        QVERIFY(tabTo(milk->plusButton()));
        key(Qt::Key_Return);
        QCOMPARE(f.state()->cart().at(0).quantity(), 4.0);
        QCOMPARE(milk->qtyField()->text(), QStringLiteral("4"));

        // Remove the second line.
        CartLineCard *soap = f.cart()->cardAt(1);
        QVERIFY(soap);
        QVERIFY(tabTo(soap->deleteButton()));
        key(Qt::Key_Space);
        QTRY_COMPARE(f.state()->cart().size(), 1);
        QCOMPARE(f.state()->cart().at(0).product().id, 11);

        // Pay: Enter on the process button opens the sheet; cash is typed; Enter saves.
        QVERIFY(tabTo(f.screen->processButton()));
        key(Qt::Key_Return);
        QTRY_VERIFY(f.screen->paymentSheet());
        PaymentSheet *sheet = f.screen->paymentSheet();
        QVERIFY(tabTo(sheet->cashField()));
        keys(QStringLiteral("240"));
        QVERIFY(tabTo(sheet->saveButton()));
        key(Qt::Key_Return);
        QVERIFY(f.server.waitForRequests(postest::salesPath));
        const Json body = FakePosServer::bodyJson(f.server.lastTo(postest::salesPath));
        QCOMPARE(body["cashAmount"].get<double>(), 240.0);
        QCOMPARE(body["items"].size(), 1u);
        QCOMPARE(body["items"][0]["productId"].get<qint64>(), 11);
        QCOMPARE(body["items"][0]["quantity"].get<double>(), 4.0);
    }

    // The discount chips answer a screen reader's check action as they answer a tap: the kind of
    // discount follows the chip that is checked, and the chosen chip acted on again stays chosen.
    void discountChipsAnswerTheCheckAction()
    {
        postest::PosFixture f;
        f.openReady();
        f.search();
        f.tapProduct(12); // ₹118
        PaymentSheet *sheet = f.openPayment();
        QVERIFY(sheet->isPercent());
        const auto check = [](QWidget *chip) {
            QAccessibleActionInterface *actions = a11y(chip)->actionInterface();
            QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
            actions->doAction(QAccessibleActionInterface::toggleAction());
        };
        check(sheet->flatChip());
        QVERIFY(!sheet->isPercent());
        QVERIFY(sheet->flatChip()->isChecked() && !sheet->percentChip()->isChecked());
        postest::PosFixture::type(sheet->discountField(), QStringLiteral("10"));
        QCOMPARE(sheet->discountAmountLabel()->text(), QStringLiteral("– ₹10.00"));
        check(sheet->flatChip());
        QVERIFY(!sheet->isPercent());
        QVERIFY(sheet->flatChip()->isChecked() && !sheet->percentChip()->isChecked());
        QCOMPARE(sheet->discountField()->text(), QString());
        check(sheet->percentChip());
        QVERIFY(sheet->isPercent());
        QVERIFY(sheet->percentChip()->isChecked() && !sheet->flatChip()->isChecked());
        postest::PosFixture::type(sheet->discountField(), QStringLiteral("10"));
        QCOMPARE(sheet->discountAmountLabel()->text(), QStringLiteral("– ₹11.80"));
    }

    // A step of the quantity through assistive technology while the field has the focus shows at
    // once, and leaving the field keeps it.
    void stepWhileTypingShowsAtOnce()
    {
        postest::PosFixture f;
        f.openReady();
        f.search();
        f.tapProduct(11);
        QTRY_COMPARE(f.state()->cart().size(), 1);
        CartLineCard *line = f.cart()->cardAt(0);
        line->qtyField()->setFocus();
        QTRY_VERIFY(line->qtyField()->hasFocus());
        a11y(line->plusButton())->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(line->qtyField()->text(), QStringLiteral("2"));
        // A change from elsewhere (the same product added again) shows at once too.
        f.tapProduct(11);
        QTRY_COMPARE(f.state()->cart().at(0).quantity(), 3.0);
        QCOMPARE(line->qtyField()->text(), QStringLiteral("3"));
        f.products()->searchField()->setFocus();
        QTRY_VERIFY(!line->qtyField()->hasFocus());
        QCOMPARE(f.state()->cart().at(0).quantity(), 3.0);
    }

    void billPreview_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("thermal") << int(PrintMode::bluetooth);
        QTest::newRow("pdf") << int(PrintMode::pdf);
    }
    void billPreview()
    {
        QFETCH(int, mode);
        printtest::savePrinter(PrintMode(mode) == PrintMode::pdf ? PaperSize::a4 : PaperSize::mm80, PrintMode(mode));
        printtest::PageHost host;
        auto *screen = host.push(new BillPreviewScreen(billArgs(), m_platform.platform()));
        QTRY_VERIFY(screen->thermalPreview() || screen->pdfView());
        QVERIFY_ACCESSIBLE(screen);
        QVERIFY_READABLE(screen);
        QVERIFY_TEXT_READABLE(screen);
        QVERIFY_LAID_OUT(screen);
        if (ThermalTextPreview *thermal = screen->thermalPreview()) {
            // The receipt is read as text, line by line.
            QAccessibleInterface *iface = a11y(thermal);
            QAccessibleTextInterface *text = iface->textInterface();
            QVERIFY(text);
            const QString all = text->text(0, text->characterCount());
            QCOMPARE(all, thermal->text());
            QVERIFY(all.contains(QStringLiteral("S-101")));
            QCOMPARE(iface->text(QAccessible::Value), all);
            int start = -1, end = -1;
            const QString first = text->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
            QCOMPARE(first.trimmed(), thermal->data().lines.first().text().trimmed());
        } else {
            const QString description = a11y(screen->pdfView())->text(QAccessible::Description);
            QCOMPARE(description, QStringLiteral("Bill S-101, Asha Traders, Grand Total ₹200.00, 1 page"));
        }
    }

    // Sheets whose chips are built from the books' own texts: an "&" in a category is shown as
    // written, never drawn as a shortcut marker.
    void sheetsWithChipsFromData()
    {
        FakePosServer server;
        QWidget window;
        window.resize(1100, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ExpenseIncomeEditorSheet::Input input;
        input.banks = {LookupItem{4, QStringLiteral("HDFC Current")}};
        input.categories = {QStringLiteral("Tea & Snacks"), QStringLiteral("Rent"), QStringLiteral("R&D")};
        auto opening = ExpenseIncomeEditorSheet::open(&window, PosApi(server.baseUrl()), postest::session(), input);
        QTRY_VERIFY(BottomSheet::current(&window));
        auto *editor = BottomSheet::current(&window)->content()->findChild<ExpenseIncomeEditorSheet *>();
        QVERIFY(editor);
        QTRY_VERIFY(editor->saveButton()->isVisible());
        QCOMPARE(editor->categoryChips().size(), 3);
        QCOMPARE(a11y(editor->categoryChips().first())->text(QAccessible::Name), QStringLiteral("Tea & Snacks"));
        QVERIFY_ACCESSIBLE(editor);
        QVERIFY_READABLE(editor);
        QVERIFY_LAID_OUT(editor);
        editor->categoryChips().first()->click();
        QCOMPARE(editor->categoryField()->text(), QStringLiteral("Tea & Snacks"));
        BottomSheet::current(&window)->done();
    }

    // A sheet of choices opens with the focus on its current or first choice, drawn there and not
    // as a frame around what the sheet holds.
    void sheetsOpenOnAChoice_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("opensOn");
        QTest::newRow("More Options") << QStringLiteral("more") << QStringLiteral("Sale Return");
        QTest::newRow("Switch Branch") << QStringLiteral("branches") << QStringLiteral("Main");
        QTest::newRow("export options") << QStringLiteral("export") << QStringLiteral("PDF Report");
    }
    void sheetsOpenOnAChoice()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, opensOn);
        FakePosServer server;
        server.onJson("GET", "/api/pos/dashboard", Json{{"todayTotal", 1200.0}, {"todayCount", 3}});
        RecordingHomeCallbacks rec;
        MemoryPreferenceStore store;
        HomeScreen screen(PosApi(server.baseUrl()), homeTestSession({}, QStringLiteral("Admin")), rec.callbacks(),
                          m_platform.platform(), nullptr, &store);
        screen.resize(1100, 800);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTRY_VERIFY(!screen.state()->isLoading());
        if (sheet == u"more")
            screen.showMoreSheet();
        else if (sheet == u"branches")
            screen.openBranchSwitcher();
        else
            execExportOptions(&screen, QStringLiteral("Export"), QStringLiteral("exportOptions"),
                              {{QStringLiteral("PDF Report"), QStringLiteral("picture_as_pdf"), {}},
                               {QStringLiteral("Excel"), QStringLiteral("table_view"), {}}});
        BottomSheet *open = BottomSheet::current(&screen);
        QVERIFY(open);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QCOMPARE(focus->objectName(), opensOn);
        QVERIFY(open->content()->isAncestorOf(focus));
        QCOMPARE(FocusRing::target(), focus);
        const QStringList framed = containerFocusProblems(&screen);
        QVERIFY2(framed.isEmpty(), qPrintable(framed.join(u'\n')));
        open->done();
        QTRY_VERIFY(!BottomSheet::current(&screen));
    }

    // The voucher preview's page shows the focus on the card or button it is on, not as a frame
    // around the page.
    void voucherPreview()
    {
        FakePosServer server;
        QWidget window;
        window.resize(1100, 800);
        auto *col = new QVBoxLayout(&window);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(new FinanceVoucherPreviewScreen(financeVoucher(), PosApi(server.baseUrl()),
                                                       m_platform.platform(), {}, &window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY_ACCESSIBLE(&window);
    }

    // Every date picker: the days a user can pick read on the calendar (4.5:1 and more), and the
    // picker is laid out whole at each window size.
    void datePickers_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::newRow("single day") << QStringLiteral("single");
        QTest::newRow("custom period") << QStringLiteral("range");
        QTest::newRow("bill date") << QStringLiteral("bill");
    }
    void datePickers()
    {
        QFETCH(QString, picker);
        std::optional<postest::PosFixture> pos;
        QWidget window;
        QWidget *anchor = &window;
        if (picker == u"bill") {
            pos.emplace();
            pos->openReady();
            anchor = pos->screen;
            QTRY_VERIFY(pos->cart()->dateChip()->isVisible());
            pos->cart()->dateChip()->click();
        } else {
            window.resize(1100, 800);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const QDate first(2026, 1, 1), last(2026, 3, 31);
            if (picker == u"single")
                (new DatePickerDialog(&window, first, last, QDate(2026, 3, 17)))->present();
            else
                (new DateRangePickerDialog(&window, first, last, DateRange{QDate(2026, 3, 1), QDate(2026, 3, 17)}))
                    ->present();
        }
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = anchor->window()->findChild<QCalendarWidget *>()) && calendar->isVisible());
        auto *days = calendar->findChild<QTableView *>();
        QVERIFY(days);
        QTRY_VERIFY(!calendar->graphicsEffect() && !calendar->window()->findChild<QGraphicsOpacityEffect *>());
        // The 10th of the month shown: in range, not the chosen day.
        QModelIndex tenth;
        for (int r = 0; r < days->model()->rowCount() && !tenth.isValid(); ++r)
            for (int c = 0; c < days->model()->columnCount(); ++c) {
                const QModelIndex i = days->model()->index(r, c);
                if (i.data().toString() == u"10" && (i.flags() & Qt::ItemIsEnabled) && !tenth.isValid())
                    tenth = i;
            }
        QVERIFY(tenth.isValid());
        QWidget *top = days->window();
        const QRect cell = days->visualRect(tenth);
        const double ratio = inkContrast(top, QRect(days->viewport()->mapTo(top, cell.topLeft()), cell.size()));
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("a day reads at %1:1").arg(ratio, 0, 'f', 2)));
        QVERIFY_LAID_OUT(anchor);
        QVERIFY_READABLE(anchor);
    }

    // Escape leaves a pushed page as its back arrow does, and closes a sheet over it first.
    void escapeGoesBack()
    {
        printtest::PageHost host;
        auto *base = host.push(new QPushButton(QStringLiteral("Home")));
        auto *preview = host.push(new BillPreviewScreen(billArgs(), m_platform.platform()));
        QTRY_VERIFY(preview->thermalPreview() || preview->pdfView());
        QWidget *back = AppBar::backControlOf(preview);
        QVERIFY(back);

        // A sheet over the page: Escape from its field closes the sheet, the page stays.
        auto *field = new QLineEdit;
        field->setAccessibleName(QStringLiteral("Search"));
        auto *sheet = new BottomSheet(preview, field);
        sheet->present();
        QTRY_VERIFY(field->isVisible());
        QTest::keyClick(field, Qt::Key_Escape);
        QTRY_VERIFY(!BottomSheet::current(preview));
        QCOMPARE(host.top(), preview);

        // Escape from a control of the page goes back.
        QTest::keyClick(back, Qt::Key_Escape);
        QTRY_COMPARE(host.top(), static_cast<QWidget *>(base));
        // At the bottom of the stack Escape goes nowhere.
        QTest::keyClick(base, Qt::Key_Escape);
        QCOMPARE(host.top(), static_cast<QWidget *>(base));
    }

    // The billing screen's printer choice: every tile, chip and device row is a radio button that
    // says whether it is the chosen one, and pressing one moves the check.
    void printerChoiceStates()
    {
        FakePosServer server;
        auto link = std::make_shared<FakeBluetoothPrinterLink>();
        link->devices = {BluetoothPrinterDevice{QStringLiteral("Counter BT"), QStringLiteral("AA:BB:CC:00:11:22")}};
        QWidget window;
        window.resize(900, 800);
        window.show();
        auto *d = new PrinterChoiceDialog(&window, PrinterChoice{}, PosApi(server.baseUrl()), 3, link);
        d->present();
        QTRY_COMPARE(d->deviceRows().size(), 1);
        QVERIFY_ACCESSIBLE(d);
        QVERIFY_READABLE(d);
        QVERIFY_LAID_OUT(d);

        const auto checked = [](QWidget *w) { return a11y(w)->state().checked; };
        const auto press = [](QWidget *w) {
            a11y(w)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        };
        QWidget *bluetooth = d->modeOption(PrintMode::bluetooth);
        QWidget *pdf = d->modeOption(PrintMode::pdf);
        QCOMPARE(a11y(bluetooth)->role(), QAccessible::RadioButton);
        QVERIFY(checked(bluetooth) && !checked(pdf));
        QCOMPARE(a11y(d->paperChip(PaperSize::mm80))->role(), QAccessible::RadioButton);
        QVERIFY(checked(d->paperChip(PaperSize::mm80)) && !checked(d->paperChip(PaperSize::mm58)));
        QWidget *device = d->deviceRows().first();
        QCOMPARE(a11y(device)->text(QAccessible::Name), QStringLiteral("Counter BT"));
        QVERIFY(!checked(device));
        press(device);
        QVERIFY(checked(device));
        press(d->paperChip(PaperSize::mm58));
        QVERIFY(checked(d->paperChip(PaperSize::mm58)) && !checked(d->paperChip(PaperSize::mm80)));
        press(pdf);
        QVERIFY(checked(pdf) && !checked(bluetooth));
        QCOMPARE(d->choice().mode, PrintMode::pdf);
        d->done();
    }

    // Pages opened through the route table as the application opens them. A new screen is one
    // more row here. A page where typing is expected opens with the focus in that field.
    void appPages_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("listed"); // shows its rows in a list (whose current row shows the focus)
        QTest::addColumn<QString>("opensIn"); // the field that has the focus once the page has loaded
        QTest::newRow("change password") << QStringLiteral("/change-password") << false
                                         << QStringLiteral("Temporary Password");
        QTest::newRow("reset requests") << QStringLiteral("/reset-requests") << false << QString();
        QTest::newRow("stock summary") << QStringLiteral("/stock-summary") << true
                                       << QStringLiteral("Search item name / barcode / SKU");
        QTest::newRow("ledgers") << QStringLiteral("/ledgers") << true << QStringLiteral("Search");
        QTest::newRow("daily closing") << QStringLiteral("/daily-closing") << false
                                       << QStringLiteral("Physical Cash Count");
        // The statements of the accounting reports show their lines in scroll areas of their own.
        for (const char *route :
             {"/gst-report", "/accounting-reports", "/accounting-reports?tab=trial", "/accounting-reports?tab=profit",
              "/accounting-reports?tab=balance", "/finance", "/dues", "/cash-bank", "/expense-income", "/stock-items",
              "/bank-statement", "/sale-report", "/purchase-report"})
            QTest::newRow(route) << QString::fromLatin1(route) << false << QString();
        QTest::newRow("payment report") << QStringLiteral("/finance/report") << true << QString();
    }
    void appPages()
    {
        QFETCH(QString, location);
        QFETCH(bool, listed);
        QFETCH(QString, opensIn);
        FakePosServer server;
        // A month of books for the reports and books (the replies below stand for the pages that
        // need their own).
        monthbooks::serve(server);
        server.onJson("GET", "/api/pos/password-reset-requests",
                      Json::array({Json{{"id", 1},
                                        {"requesterName", "Ravi & Sons"},
                                        {"requesterEmail", "ravi@vale.example"},
                                        {"requesterPhone", "98765 43210"},
                                        {"targetRole", "User"}}}));
        const auto stockItem = [](qint64 id, const char *name) {
            return Json{{"itemId", id},       {"itemName", name},         {"category", "Grocery"},
                        {"unit", "Pcs"},      {"currentStock", 10.0},     {"purchaseValue", 400.0},
                        {"saleValue", 500.0}, {"stockStatus", "In Stock"}};
        };
        server.onJson("GET", "/api/pos/stock/summary",
                      Json{{"items", Json::array({stockItem(41, "Atta & Rice"), stockItem(42, "Marie Biscuits")})},
                           {"totalItems", 2},
                           {"totalSaleValue", 1000.0},
                           {"totalPurchaseValue", 800.0}});
        const auto party = [](qint64 id, const char *name) {
            return Json{{"id", id},     {"name", name},          {"type", "Customer"},
                        {"groupId", 3}, {"groupName", "Retail"}, {"currentBalance", 250.0}};
        };
        server.onJson("GET", "/api/pos/ledgers",
                      Json{{"items", Json::array({party(11, "Asha & Co"), party(12, "Ravi Traders")})},
                           {"totalCount", 2},
                           {"hasMore", false}});
        server.onJson("GET", "/api/pos/ledger-groups", Json::array({Json{{"id", 3}, {"name", "Retail"}}}));
        server.onJson("GET", "/api/pos/accounting/overview", Json{{"cashBanks", Json::array()}});

        apptest::Root root;
        QWidget window;
        auto *router = new Router(&window);
        window.resize(1100, 800);
        router->resize(1100, 800);
        root.state->setRouter(router);
        registerAppRoutes(*router, *root.state);
        router->start(QStringLiteral("/splash"));
        root.signedIn(apptest::admin(), server.baseUrl());
        window.show();
        router->go(location);
        QWidget *page = router->currentPage();
        QVERIFY(page);
        // Settled: no first-load ring left on the page.
        QTRY_VERIFY([page] {
            for (LoadingView *v : page->findChildren<LoadingView *>())
                if (v->isVisible())
                    return false;
            return true;
        }());
        if (listed) {
            QTRY_VERIFY([page] {
                for (QAbstractItemView *v : page->findChildren<QAbstractItemView *>())
                    if (v->isVisible() && v->model() && v->model()->rowCount() > 0)
                        return true;
                return false;
            }());
        }
        if (!opensIn.isEmpty()) {
            const auto focused = [] { return QApplication::focusWidget(); };
            QTRY_COMPARE(focused() ? focused()->objectName() : QString(), opensIn);
            QVERIFY(page->isAncestorOf(focused()));
        }
        QVERIFY_ACCESSIBLE(page);
        QVERIFY_READABLE(page);
        QVERIFY_TEXT_READABLE(page);
        QVERIFY_LAID_OUT(page);
    }

    // The settings hub, and each settings page its tiles open (pressed as assistive technology
    // presses them).
    void posSettings_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::newRow("hub") << QString();
        QTest::newRow("customer form fields") << QStringLiteral("Form Fields");
        QTest::newRow("sale voucher fields") << QStringLiteral("Sale Voucher Fields");
        QTest::newRow("sale behaviour") << QStringLiteral("Sale Behaviour");
    }
    void posSettings()
    {
        QFETCH(QString, tile);
        FakePosServer server;
        server.onJson("GET", "/api/pos/pos-settings", Json{{"date", true}, {"narration", true}});
        server.onJson("GET", "/api/pos/printer-settings", Json::object());
        server.onJson("GET", "/api/pos/lookups", postest::lookups());
        printtest::PageHost host;
        auto *hub =
            host.push(new PosSettingsScreen(PosApi(server.baseUrl()), 3, postest::session(QStringLiteral("Admin")), {},
                                            m_platform.platform()));
        QTRY_VERIFY(shown(hub->findChild<TapFrame *>(QStringLiteral("Branch Settings"))));
        if (!tile.isEmpty()) {
            TapFrame *opener = nullptr;
            for (TapFrame *t : hub->findChildren<TapFrame *>(tile))
                opener = t->isTappable() ? t : opener;
            QVERIFY(opener);
            a11y(opener)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QTRY_VERIFY(host.top() != hub);
            QTRY_VERIFY([&host] {
                for (LoadingView *v : host.top()->findChildren<LoadingView *>())
                    if (v->isVisible())
                        return false;
                return true;
            }());
        }
        QVERIFY_ACCESSIBLE(host.top());
        QVERIFY_READABLE(host.top());
        QVERIFY_TEXT_READABLE(host.top());
        QVERIFY_LAID_OUT(host.top());
    }

    void printerSetup()
    {
        FakePosServer server;
        server.onJson("GET", "/api/pos/printer-settings", Json::object());
        printtest::PageHost host;
        auto *screen = host.push(new PrinterSettingsScreen(PosApi(server.baseUrl()), 1, m_platform.platform()));
        QTRY_VERIFY(screen->state()->isLoaded());
        QVERIFY_ACCESSIBLE(screen);
        QVERIFY_READABLE(screen);
        QVERIFY_TEXT_READABLE(screen);
        QVERIFY_LAID_OUT(screen);
    }

    void branchSettings()
    {
        FakePosServer server;
        server.onJson("GET", "/api/pos/branches", Json::array({branchJson(1, "Main"), branchJson(2, "North")}));
        server.onJson("GET", "/api/pos/lookups", postest::lookups());
        printtest::PageHost host;
        auto *screen = host.push(
            new BranchSettingsScreen(PosApi(server.baseUrl()), postest::session(QStringLiteral("Admin")), {}));
        QTRY_VERIFY(!screen->state()->isLoading());
        QTRY_VERIFY(shown(screen->findChild<QWidget *>(QStringLiteral("branch-1"))));
        QVERIFY_ACCESSIBLE(screen);
        QVERIFY_READABLE(screen);
        QVERIFY_TEXT_READABLE(screen);
        QVERIFY_LAID_OUT(screen);
        // The editor of a branch.
        auto *edit = screen->findChild<QPushButton *>(QStringLiteral("Edit"));
        QVERIFY(edit);
        edit->click();
        QTRY_VERIFY(qobject_cast<BranchEditScreen *>(host.top()));
        QVERIFY_ACCESSIBLE(host.top());
        QVERIFY_READABLE(host.top());
        QVERIFY_TEXT_READABLE(host.top());
        QVERIFY_LAID_OUT(host.top());
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
