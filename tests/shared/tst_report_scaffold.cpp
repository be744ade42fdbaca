/*
 * Tests the report scaffold, a page that holds an app bar, a header that scrolls away, a tab bar
 * and a list, which an empty view can replace. The Screen fixture builds a shown 400 x 600
 * scaffold with a 200-pixel header, two tabs and 40 rows, and gives it wheel helpers. Each test
 * that needs a full page builds its own Screen, so no scroll or state carries from one test to the
 * next. The tests cover the header leaving before the list scrolls, each way of asking for a
 * reload, the return to the top on a model reload, the band layout choosing between one row and a
 * stack, and the exports offered in the app bar.
 */
#include "core/reports/report_list_model.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_band.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_scaffold.h"
#include "shared/reports/report_scroll_page.h"
#include "shared/reports/report_state_stack.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/error_view.h"
#include "number_rows.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

namespace {

// A report screen of 40 rows under a 200-pixel header with a button in it, and a tab bar.
struct Screen
{
    // Each int row is shown through this text function, so row 3 reads "Row 3".
    ReportListModel<int> model{[](const int &n) { return QStringLiteral("Row %1").arg(n); }};
    // Members are initialised in declaration order, so the model and the scaffold exist before the
    // constructor body hands the scaffold its parts.
    ReportScaffold scaffold{new QLabel(QStringLiteral("Loading"))};
    QWidget *header = new QWidget;
    QPushButton *headerButton = new QPushButton(QStringLiteral("Period"), header);
    QTabBar *tabs = new QTabBar;
    ReportListView *list = new ReportListView;
    QLabel *empty = new QLabel(QStringLiteral("Nothing here"));

    Screen()
    {
        scaffold.setAppBar(new AppBar(QStringLiteral("Report")));
        // This fixed height is the 200 that the tests read back as maxHeaderOffset and as the tab
        // bar's starting top.
        header->setFixedHeight(200);
        scaffold.setHeader(header);
        tabs->addTab(QStringLiteral("One"));
        tabs->addTab(QStringLiteral("Two"));
        scaffold.setTabBar(tabs);
        list->setRowModel(&model, new NumberRows(list));
        scaffold.setList(list);
        scaffold.setEmptyView(empty);
        QList<int> rows;
        for (int i = 0; i < 40; ++i)
            rows << i;
        // Forty rows are more than the page shows once the header is gone, so the list itself can
        // still scroll.
        model.append(rows);
        // The call passes no error text. The retry case passes a text, which makes this return
        // false and bring up the error view.
        scaffold.showState(false, std::nullopt);
        scaffold.resize(400, 600);
        scaffold.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scaffold));
    }
    ReportScrollPage *page() const { return scaffold.page(); }
    QScrollBar *bar() const { return list->verticalScrollBar(); }
    // Maps the widget's origin into the page's coordinates. A result of 0 means the widget sits at
    // the page's top.
    int topInPage(const QWidget *w) const { return w->mapTo(page(), QPoint(0, 0)).y(); }

    void wheel(int notches)
    {
        // The wheel is aimed at the viewport's centre, so the list sees it and not the header.
        const QPoint at = list->viewport()->rect().center();
        // 120 is one wheel notch. A negative count scrolls the content down, which takes the
        // header away. A positive count pulls towards the top.
        QWheelEvent e(at, list->viewport()->mapToGlobal(at), {}, QPoint(0, 120 * notches), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
        // sendEvent delivers at once, so the scroll has happened by the time wheel returns.
        QCoreApplication::sendEvent(list->viewport(), &e);
    }
    void scrollHeaderAway()
    {
        // The 20-notch bound keeps the loop finite if the header stops moving short of its
        // maximum.
        for (int i = 0; i < 20 && page()->headerOffset() < page()->maxHeaderOffset(); ++i)
            wheel(-1);
    }
};

} // namespace

// Registers the type so that ReportExports can be a QTest data column.
Q_DECLARE_METATYPE(ReportExports)

class TestReportScaffold : public QObject
{
    Q_OBJECT

private slots:
    // The wheel over the list takes the header away first; the tab bar then stays at the top of
    // the page above the list, and the list has the rest of the page.
    void headerScrollsAwayTabBarStays()
    {
        Screen s;
        QCOMPARE(s.page()->maxHeaderOffset(), 200);
        QCOMPARE(s.topInPage(s.tabs), 200);
        // The list starts directly under the tab bar, which starts directly under the header.
        QCOMPARE(s.topInPage(s.list), 200 + s.tabs->height());

        s.scrollHeaderAway();
        QCOMPARE(s.page()->headerOffset(), 200);
        // A bottom above 0 would mean part of the header is still on the page.
        QVERIFY(s.header->geometry().bottom() < 0);
        QCOMPARE(s.topInPage(s.tabs), 0);
        QVERIFY(s.tabs->isVisible());
        QCOMPARE(s.bar()->value(), 0); // the list itself has not moved yet
        // With the header gone, the list gets the whole page except the pinned tab bar.
        QCOMPARE(s.list->height(), s.page()->height() - s.tabs->height());

        // Further notches scroll the list; the tab bar does not move.
        s.wheel(-2);
        QVERIFY(s.bar()->value() > 0);
        QCOMPARE(s.topInPage(s.tabs), 0);

        // No rows: the empty view takes the list's place under the pinned tab bar.
        s.scaffold.setEmpty(true);
        QVERIFY(s.empty->isVisible());
        QVERIFY(!s.list->isVisible());
        QCOMPARE(s.topInPage(s.tabs), 0);
        s.scaffold.setEmpty(false);
        QVERIFY(s.list->isVisible());
    }

    // Each row is a function that asks for a reload one way. The test counts the scaffold's
    // reloadRequested signals.
    void everyWayToReload_data()
    {
        QTest::addColumn<std::function<void(Screen &)>>("ask");
        QTest::newRow("F5 with a header control focused") << std::function<void(Screen &)>([](Screen &s) {
            s.headerButton->setFocus();
            QTest::keyClick(s.headerButton, Qt::Key_F5);
        });
        QTest::newRow("F5 on the list") << std::function<void(Screen &)>([](Screen &s) {
            s.list->setFocus();
            QTest::keyClick(s.list, Qt::Key_F5);
        });
        QTest::newRow("Retry after a failed load") << std::function<void(Screen &)>([](Screen &s) {
            // This QVERIFY returns only from the lambda, so a failure here still lets the test go
            // on to count signals.
            QVERIFY(!s.scaffold.showState(false, QStringLiteral("The server did not answer")));
            ErrorView *error = s.scaffold.stateStack()->errorView();
            // QTRY waits because the error view may appear only after events are processed.
            QTRY_VERIFY(error->isVisible());
            QCOMPARE(error->text(), QStringLiteral("The server did not answer"));
            QCOMPARE(error->retryButton()->text(), QStringLiteral("Retry"));
            QTest::mouseClick(error->retryButton(), Qt::LeftButton);
        });
        // The list is at its top, and the second notch past it is what counts as a pull.
        QTest::newRow("list pulled past its top") << std::function<void(Screen &)>([](Screen &s) {
            s.wheel(1);
            s.wheel(1);
        });
    }
    void everyWayToReload()
    {
        QFETCH(std::function<void(Screen &)>, ask);
        Screen s;
        // The window must be active for the F5 key clicks to reach the focused widget.
        QApplication::setActiveWindow(&s.scaffold);
        QVERIFY(QTest::qWaitForWindowActive(&s.scaffold));
        QSignalSpy reload(&s.scaffold, &ReportScaffold::reloadRequested);
        ask(s);
        // Exactly one signal, so no path asks twice for a single request.
        QCOMPARE(reload.size(), 1);
    }

    // A reload the rows' model announces shows the header again with the list at its top, before
    // its first page arrives.
    void reloadStartsAtTheTop()
    {
        Screen s;
        s.scrollHeaderAway();
        // The list is also scrolled to its end, so the reload has two offsets to undo.
        s.bar()->setValue(s.bar()->maximum());
        QCOMPARE(s.page()->headerOffset(), 200);

        // The reload is announced before any rows are replaced, and the checks below run with no
        // page loaded.
        s.model.announceReload();
        QCOMPARE(s.page()->headerOffset(), 0);
        QCOMPARE(s.bar()->value(), 0);
        QCOMPARE(s.topInPage(s.tabs), 200);
    }

    // A header's band: hero, figures and a filter button side by side on a window wide enough,
    // stacked as on a phone below it, or when the row would squeeze an item under its minimum.
    void bandStandsInOneRowOnADesktopWindow_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("heroLeast"); // the hero's minimum width
        QTest::addColumn<bool>("oneRow");
        QTest::newRow("desktop window") << 1200 << 0 << true;
        // The threshold is inclusive: at wideFrom the band is one row, and one pixel less stacks
        // it.
        QTest::newRow("at the threshold") << ReportBandLayout::wideFrom << 0 << true;
        QTest::newRow("narrow window") << ReportBandLayout::wideFrom - 1 << 0 << false;
        // At 1200 the window is wide enough, but a 1100-pixel hero leaves the other items too
        // little room, so the band stacks anyway.
        QTest::newRow("too little room for the hero") << 1200 << 1100 << false;
    }
    void bandStandsInOneRowOnADesktopWindow()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, heroLeast);
        QFETCH(bool, oneRow);
        QWidget window;
        auto *header = new QWidget(&window);
        auto *band = new ReportBandLayout(header, 1, 10);
        auto *hero = new QPushButton(QStringLiteral("Hero"), header);
        hero->setMinimumWidth(heroLeast);
        auto *figures = new QPushButton(QStringLiteral("Figures"), header);
        auto *filter = new QPushButton(QStringLiteral("Filter"), header);
        band->addWidget(hero, 2);
        band->addWidget(figures, 3);
        band->addWidget(filter, 0);
        window.resize(windowWidth, 600);
        // The header takes its height from heightForWidth, so a stacked band makes the header
        // taller.
        header->setGeometry(0, 0, windowWidth, header->heightForWidth(windowWidth));
        band->activate();

        QCOMPARE(band->isWide(), oneRow);
        if (oneRow) {
            QCOMPARE(header->height(), hero->height());
            for (QWidget *w : {hero, figures, filter})
                QCOMPARE(w->y(), 0);
            QCOMPARE(filter->width(), filter->sizeHint().width());
            QCOMPARE(filter->geometry().right(), windowWidth - 1);
            QVERIFY(hero->geometry().right() < figures->x() && figures->geometry().right() < filter->x());
            // Widths in a 2:3 ratio make hero*3 equal figures*2. For example, 400 and 600 give
            // 1200 - 1200 = 0. The tolerance of 6 allows for rounding.
            QVERIFY(qAbs(hero->width() * 3 - figures->width() * 2) <= 6); // shares of 2 and 3
        } else {
            QVERIFY(hero->geometry().bottom() < figures->y() && figures->geometry().bottom() < filter->y());
            for (QWidget *w : {hero, figures, filter})
                QCOMPARE(w->width(), windowWidth);
            // The header ends at the filter's bottom edge, leaving no spare height below the
            // stack.
            QCOMPARE(header->height(), filter->geometry().bottom() + 1);
        }
    }

    // Tiles two by two on a narrow window and four in a row on a wide one; a band of many parts
    // in its wide rows, and in the order they were added when narrow.
    void bandGridAndWideRows()
    {
        QWidget window;
        auto *header = new QWidget(&window);
        auto *column = new QVBoxLayout(header);
        column->setContentsMargins(0, 0, 0, 0);
        // No parent widget is given because both bands are added to the column layout.
        auto *tiles = new ReportBandLayout(nullptr, 2, 8);
        auto *parts = new ReportBandLayout(nullptr, 1, 8);
        column->addLayout(tiles);
        column->addLayout(parts);
        QList<QPushButton *> tile;
        for (int i = 0; i < 4; ++i)
            tile << new QPushButton(QStringLiteral("Tile %1").arg(i), header);
        for (QPushButton *t : tile)
            tiles->addWidget(t);
        auto *summary = new QPushButton(QStringLiteral("Summary"), header);
        auto *filters = new QPushButton(QStringLiteral("Filters"), header);
        auto *breakdown = new QPushButton(QStringLiteral("Breakdown"), header);
        parts->addWidget(summary, 1, 0);
        parts->addWidget(filters, 1, 1);
        // The filters entry differs from summary and breakdown only in its last argument. At 1200
        // it is the part that takes a row of its own, at the full width.
        parts->addWidget(breakdown, 1, 0);

        // Invalidating before activating makes the column lay out again at the new width, not keep
        // its earlier geometry.
        const auto layOut = [&](int width) {
            window.resize(width, 600);
            header->setGeometry(0, 0, width, header->heightForWidth(width));
            column->invalidate();
            column->activate();
        };
        layOut(900);
        QCOMPARE(tile[0]->y(), tile[1]->y());
        QVERIFY(tile[1]->x() > tile[0]->x());
        QCOMPARE(tile[2]->y(), tile[3]->y());
        QVERIFY(tile[2]->y() > tile[0]->y());
        QCOMPARE(tile[2]->x(), tile[0]->x());
        QVERIFY(summary->y() < filters->y() && filters->y() < breakdown->y());

        layOut(1200);
        for (QPushButton *t : tile)
            QCOMPARE(t->y(), tile[0]->y());
        QVERIFY(tile[0]->x() < tile[1]->x() && tile[1]->x() < tile[2]->x() && tile[2]->x() < tile[3]->x());
        QCOMPARE(summary->y(), breakdown->y());
        QVERIFY(breakdown->x() > summary->x());
        QVERIFY(filters->y() > summary->geometry().bottom());
        QCOMPARE(filters->width(), 1200);
    }

    // The exports a screen declares are offered in one order at the end of the app bar, each
    // entry named by its text; an entry without a text is not offered, and a chosen one asks the
    // screen for its kind.
    void offeredExports_data()
    {
        QTest::addColumn<ReportExports>("exports");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("kinds");
        // The standard set offers three entries, and its csv entry has the kind "csv".
        QTest::newRow("standard") << ReportExports::standard(Qt::black, Qt::white)
                                  << QStringList{"Print", "PDF / Share", "Excel CSV"}
                                  << QStringList{"print", "pdf", "csv"};
        // csvValue changes the kind that the csv entry reports, here to "excel", while its text
        // stays "Excel".
        QTest::newRow("all four, own csv kind")
            << ReportExports{.label = QStringLiteral("Share"),
                             .print = QStringLiteral("Print"),
                             .pdf = QStringLiteral("PDF"),
                             .csv = QStringLiteral("Excel"),
                             .csvValue = QStringLiteral("excel"),
                             .share = QStringLiteral("Share")}
            << QStringList{"Print", "PDF", "Excel", "Share"} << QStringList{"print", "pdf", "excel", "share"};
        // Fields left out stay empty, and an entry with no text is not offered, so this menu has
        // two entries.
        QTest::newRow("no print") << ReportExports{.pdf = QStringLiteral("PDF Report"),
                                                   .csv = QStringLiteral("Excel / CSV")}
                                  << QStringList{"PDF Report", "Excel / CSV"} << QStringList{"pdf", "csv"};
    }
    void offeredExports()
    {
        QFETCH(ReportExports, exports);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, kinds);
        Screen s;
        QSignalSpy asked(&s.scaffold, &ReportScaffold::exportRequested);
        // The scaffold keeps the button it returns, and exportMenu hands back that same button.
        ExportMenuButton *menu = s.scaffold.offerExports(exports);
        QCOMPARE(s.scaffold.exportMenu(), menu);
        QVERIFY(s.scaffold.appBar()->isAncestorOf(menu));
        // The label names the button and is its tooltip. In the "no print" row both are empty.
        QCOMPARE(menu->objectName(), exports.label);
        QCOMPARE(menu->toolTip(), exports.label);
        QCOMPARE(menu->values(), kinds);
        QStringList shown;
        for (QAction *a : menu->menu()->actions()) {
            shown << a->text();
            QCOMPARE(a->objectName(), a->text());
        }
        QCOMPARE(shown, texts);
        // Triggering each kind in turn should give one exportRequested signal per kind, in the
        // same order.
        for (const QString &kind : kinds)
            menu->entry(kind)->trigger();
        QCOMPARE(asked.size(), kinds.size());
        for (int i = 0; i < kinds.size(); ++i)
            QCOMPARE(asked.at(i).at(0).toString(), kinds.at(i));
    }
};

QTEST_MAIN(TestReportScaffold)
#include "tst_report_scaffold.moc"
