/*
 * Drives the sale report screen against a fake POS server and a fake platform. Each test builds a
 * Fixture and queues or sets JSON answers for the report path. It then opens the screen with a
 * fixed clock, and clicks its header sheets, scrolls its list or presses keys. It checks the
 * queries the server received, the state object's rows and flags, and the widgets shown. The
 * paging tests rely on the list asking for the next page once its end comes in sight, and on the
 * state dropping a late page after a reload. The row tests use the row delegate's static helpers,
 * its size hints, its painting and the model's accessible text.
 */
#include "core/theme/app_theme.h"
#include "core/theme/readable_colours.h"
#include <QImage>
#include "client_idle.h"
#include "nav/route_args.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/sale_report/sale_report_row.h"
#include "features/sale_report/sale_report_screen.h"
#include "shared/reports/date_pickers.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_sheet.h"
#include "shared/reports/status_chip.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/empty_view.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_field.h"
#include "report_fixtures.h"
#include "theme_checks.h"
#include "saved_notice_check.h"
#include "painted_rows.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QUrlQuery>
#include <QtTest>

namespace {

using reportfixtures::sale::voucher;
using reportfixtures::sale::vouchers;

// Every report request goes to this path. The fake server's counters and last-request lookup are
// keyed by it, so the request counts in these tests count only report calls.
const QString kReport = QStringLiteral("/api/pos/sales/report");
// 17 April 2025, mid-morning: "This Month" runs from 1 April to 17 April.
const QDateTime kNow(QDate(2025, 4, 17), QTime(10, 30));

// Builds one report page as the server sends it: the items, fixed taxable and GST totals, the
// given sale total, the total count shown as the transaction count, the hasMore flag that lets the
// list ask for another page, and the parties offered in the filter sheet. Parties default to an
// empty array, which the empty-party test shows does not wipe an earlier list.
Json page(const Json &items, bool hasMore, qint64 totalCount, const Json &parties = Json::array(),
          double totalSale = 59000.0)
{
    // Only the sale total is a parameter among the figures, so the empty report can pass zero and
    // read ₹0.00 in the header.
    return Json{{"items", items},           {"totalSale", totalSale}, {"totalTaxable", 50000.0}, {"totalGst", 9000.0},
                {"totalCount", totalCount}, {"hasMore", hasMore},     {"parties", parties}};
}

Json parties()
{
    // Two parties with ids 9 and 11. The filter tests choose the first by its name and then expect
    // partyId=9 in the query.
    return Json::array({Json{{"id", 9}, {"name", "Shree Traders"}}, Json{{"id", 11}, {"name", "Meena Stores"}}});
}

// Reads one query parameter fully decoded, so a test can check a single value without matching the
// whole query string and its parameter order.
QString queryValue(const StubRequest &r, const QString &key)
{
    return QUrlQuery(r.query).queryItemValue(key, QUrl::FullyDecoded);
}

// The company and branch ids set here are the ones the first query in firstRequestAndHeader starts
// with, companyId=5&branchId=2.
Session reportSession()
{
    Session s;
    s.companyId = 5;
    s.branchId = 2;
    s.companyName = QStringLiteral("Vale Traders");
    s.accessToken = QStringLiteral("token");
    return s;
}

// Owns one fake server, one fake platform and the screen under test. It also records what the
// screen's two callbacks hand out: the opened voucher ids and the GST drill-down requests. Members
// are destroyed in reverse order of declaration, so the screen goes before the platform and server
// it was built on.
struct Fixture
{
    FakePosServer server;
    FakePlatform platform;
    // Appended to by the open-sale callback, in the order the rows are opened.
    QList<qint64> openedSales;
    QList<GstReportRequest> openedGst;
    // Held by pointer so a test can build the screen itself with other callbacks, as
    // menusDisabledWhileLoading does.
    std::unique_ptr<SaleReportScreen> screen;

    // Builds the screen with the given report kind and title, callbacks that append to the two
    // lists, and a clock fixed at kNow, so the period dates in every query are the same on any
    // day. It then shows the screen and waits until the first load has finished. Each test that
    // calls it therefore starts with its first answer already applied.
    void open(const QString &kind = QStringLiteral("all"), const QString &title = QStringLiteral("Sale Report"))
    {
        screen = std::make_unique<SaleReportScreen>(
            PosApi(server.baseUrl()), reportSession(), platform.platform(), title, kind,
            [this](qint64 id) { openedSales << id; }, [this](const GstReportRequest &r) { openedGst << r; },
            [] { return kNow; });
        // Sized before showing so the list first lays out at a known width. Tests that need
        // another window resize after open returns.
        screen->resize(900, 800);
        screen->show();
        // Waits on the loading flag rather than on the request count. The rows, totals and body
        // page are then in place when open returns, also when the answer was an error.
        QTRY_VERIFY(!screen->state()->report()->isLoading());
    }
    SaleReportScreenState *state() const { return screen->state(); }
    // The last request the fake server took on the report path. Its query string carries the
    // period, filters and page number.
    StubRequest lastReport() const { return server.lastTo(kReport); }
    int reports() const { return server.countTo(kReport); }
    // The page now showing in the report body's stacked layout: loading, error or the report
    // itself. The report page has no object name, which the tests compare with an empty QString.
    QWidget *body() const
    {
        return static_cast<QStackedLayout *>(screen->findChild<QWidget *>(QStringLiteral("reportBody"))->layout())
            ->currentWidget();
    }

    QString totalCaption() const { return screen->findChild<QLabel *>(QStringLiteral("totalCaption"))->text(); }
    // Collects the filter chips' texts in the order findChildren returns them; the tests compare
    // that order with the choices made.
    QStringList chips() const
    {
        QStringList out;
        for (auto *chip : screen->findChild<QWidget *>(QStringLiteral("filterChips"))->findChildren<StatusChip *>())
            out << chip->text();
        return out;
    }
    // Moving the bar to its maximum is what brings the list's end in sight, which makes it ask for
    // the next page when the last one said there was more.
    void scrollToEnd() const
    {
        QScrollBar *bar = screen->list()->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
    // Runs the list's pending layout (after which it checks, on the next turn of the event loop,
    // whether its end is in sight) and then a turn queued behind that check.
    void settleList() const
    {
        // Runs the layout now instead of leaving it for a later turn of the event loop.
        screen->list()->doItemsLayout();
        bool turned = false;
        // Zero-delay timers fire in the order they were queued, so when QTRY_VERIFY sees the flag
        // set, the list's own end check has already run.
        QTimer::singleShot(0, screen.get(), [&turned] { turned = true; });
        QTRY_VERIFY(turned);
    }
    // Opens a sheet of the header and returns its content.
    ReportSheet *openSheet(const QString &button) const
    {
        // The header buttons are found by object name, which for these buttons is their label,
        // Filters or Period.
        QTest::mouseClick(screen->findChild<QPushButton *>(button), Qt::LeftButton);
        // The sheet is the one now open over the screen; the result is null when the click opened
        // none, and callers verify that.
        BottomSheet *sheet = BottomSheet::current(screen.get());
        return sheet ? qobject_cast<ReportSheet *>(sheet->content()) : nullptr;
    }
    DateRangePickerDialog *rangePicker() const
    {
        DateRangePickerDialog *picker = nullptr;
        // The caller checks what came: a picker that never opened is null.
        (void)QTest::qWaitFor(
            [&] { return (picker = qobject_cast<DateRangePickerDialog *>(OverlayDialog::current(screen.get()))); },
            kTestWaitMs);
        return picker;
    }
    // Finds any button of the sheet by object name and clicks it in code. A missing button fails
    // the test with its name, but QVERIFY2 only returns from this helper, so the calling test runs
    // on.
    void clickIn(QWidget *sheet, const QString &name) const
    {
        auto *button = sheet->findChild<QAbstractButton *>(name);
        QVERIFY2(button, qPrintable(name));
        button->click();
    }
};

} // namespace

// Each slot is one Qt Test case. A slot ending in _data feeds rows to the slot of the same name,
// which runs once per row with a fresh Fixture.
class TestSaleReport : public QObject
{
    Q_OBJECT

private slots:
    // Checks the whole first query: parameter order, page 1, page size 20, and the period
    // defaulting to This Month from the month's first day to the fixed clock's day. Then it checks
    // the header: the default chips, three transactions and the sale total with the rupee sign,
    // separator and two decimals.
    void firstRequestAndHeader()
    {
        Fixture t;
        t.server.onJson("GET", kReport, page(vouchers(3), false, 3, parties()));
        t.open();
        QCOMPARE(t.reports(), 1);
        // With no search chosen, the search key is sent bare, with no equals sign and no value.
        QCOMPARE(t.lastReport().query,
                 QStringLiteral("companyId=5&branchId=2&from=2025-04-01&to=2025-04-17&txnType=all&dueStatus=all"
                                "&search&page=1&pageSize=20"));
        QCOMPARE(t.screen->findChild<QLabel *>(QStringLiteral("periodLabel"))->text(), QStringLiteral("This Month"));
        QCOMPARE(t.screen->findChild<QLabel *>(QStringLiteral("periodDates"))->text(),
                 QStringLiteral("01/04/2025 TO 17/04/2025"));
        QCOMPARE(t.chips(), (QStringList{QStringLiteral("All Vouchers"), QStringLiteral("All Party")}));
        QCOMPARE(t.screen->findChild<QLabel *>(QStringLiteral("txnCount"))->text(), QStringLiteral("3"));
        QCOMPARE(t.totalCaption(), QStringLiteral("Total Sale"));
        QCOMPARE(t.screen->findChild<QLabel *>(QStringLiteral("totalValue"))->text(), QStringLiteral("₹59,000.00"));
        QCOMPARE(t.state()->report()->rows().size(), 3);
        QCOMPARE(t.body()->objectName(), QString()); // the report, not a state view
        // hasMore was false, so no further page is being fetched after the first load.
        QVERIFY(!t.screen->list()->isLoadingMore());
    }

    // The voucher list paints the page's colour itself (scrolling repaints nothing under it), and
    // the screen looks the same as with the page showing through the list.
    void voucherListPaintsThePageBehindIt()
    {
        Fixture t;
        t.server.onJson("GET", kReport, page(vouchers(12), false, 12, parties()));
        t.open();
        QTRY_COMPARE(t.state()->report()->rows().size(), 12);
        ReportListView *list = t.screen->list();
        // The backdrop is the colour the list paints. WA_OpaquePaintEvent tells Qt the viewport
        // covers every pixel itself, so nothing is painted beneath it first.
        QVERIFY(list->backdrop().isValid());
        QVERIFY(list->viewport()->testAttribute(Qt::WA_OpaquePaintEvent));
        // Scrolled part way so the comparison also covers rows moved under the viewport.
        list->verticalScrollBar()->setValue(70);
        const QImage opaque = t.screen->grab().toImage();
        // With the opaque backdrop off the page shows through the list. Identical grabs prove that
        // the painted colour matches the page exactly.
        list->setOpaqueBackdrop(false);
        const QImage seeThrough = t.screen->grab().toImage();
        QCOMPARE(opaque.size(), seeThrough.size());
        QVERIFY(opaque == seeThrough);
    }

    // Where an export was saved is told on the report, on a 1366 x 768 laptop: the whole notice,
    // its words and its "Open folder" inside it, at the bottom of the window over the rows, clear
    // of the filters, the totals and the menus.
    void savedNoticeStandsClearOfTheReport()
    {
        ThemeChecks::InstalledTheme theme;
        Fixture f;
        // Thirty rows with more to come fill the list past the window's height, so the notice lies
        // over rows.
        f.server.onJson("GET", kReport, page(vouchers(30), true, 60, parties()));
        f.open();
        f.screen->resize(1366, 768);
        // Waits for the resize to reach the list before anything is measured.
        QTRY_COMPARE(f.screen->list()->width(), f.screen->width());
        // Flushes posted layout events so geometries are final before the notice is placed and
        // again before it is measured.
        QCoreApplication::sendPostedEvents();
        // A long path with spaces makes the notice's text as wide as a real export's, which the
        // whole-notice check has to hold.
        const QString path = QStringLiteral("/data/accountant/Documents/Sale Report 01-04-2025 to 17-04-2025.pdf");
        SnackBar *bar = SnackBar::showSaved(f.screen.get(), path, f.platform.urlLauncher);
        QVERIFY(bar);
        QCoreApplication::sendPostedEvents();
        checkSavedNoticeWhole(bar);
        // The checkSavedNoticeWhole helper cannot end this test by itself. Returning here keeps
        // the geometry checks from adding failures about a notice that is already wrong.
        if (QTest::currentTestFailed())
            return;
        // The notice ends 16 pixels above the window's bottom edge. QRect::bottom is one less than
        // top plus height, hence the extra 1: with the 768-high window that is pixel row 751.
        QCOMPARE(bar->geometry().bottom(), f.screen->height() - 16 - 1);
        QStringList covered;
        // Only widgets a user can reach with Tab count here: visible, enabled, with tab focus, and
        // neither the notice nor inside it. Scroll areas and their direct children are skipped,
        // since the notice is meant to lie over the rows.
        for (QWidget *w : f.screen->findChildren<QWidget *>()) {
            const bool scrolls =
                qobject_cast<QAbstractScrollArea *>(w) || qobject_cast<QAbstractScrollArea *>(w->parentWidget());
            if (bar->isAncestorOf(w) || w == bar || scrolls || !w->isVisible() || !w->isEnabled()
                || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            // The widget's rectangle in screen coordinates is clipped by each ancestor up to the
            // screen, so a widget partly cut off by its parent counts only for the part that is
            // actually shown.
            QRect drawn(w->mapTo(f.screen.get(), QPoint()), w->size());
            for (QWidget *p = w->parentWidget(); p && p != f.screen.get(); p = p->parentWidget())
                drawn &= QRect(p->mapTo(f.screen.get(), QPoint()), p->size());
            // Each overlap is recorded by object and accessible name, so the failure message says
            // which controls the notice covers.
            if (drawn.isValid() && drawn.intersects(bar->geometry()))
                covered << w->objectName() + u'/' + w->accessibleName();
        }
        QVERIFY2(covered.isEmpty(), qPrintable(covered.join(u", ")));
        bar->dismiss();
    }

    // A screen opened with kind purchase asks for purchase vouchers and uses the purchase title,
    // colour and caption, with Purchase preselected in the sheet. Choosing All Vouchers and
    // applying switches the query, the app bar fill and the caption to the sale report's.
    void purchaseRouteUntilAllVouchers()
    {
        const ThemeChecks::InstalledTheme theme;
        Fixture t;
        t.server.onJson("GET", kReport, page(vouchers(2), false, 2));
        t.open(QStringLiteral("purchase"), QStringLiteral("Purchase Report"));
        QCOMPARE(queryValue(t.lastReport(), QStringLiteral("txnType")), QStringLiteral("purchase"));
        auto *bar = t.screen->findChild<AppBar *>();
        QCOMPARE(bar->title(), QStringLiteral("Purchase Report"));
        QCOMPARE(ThemeChecks::fillOf(bar).rgb(), AppColors::success);
        QCOMPARE(t.totalCaption(), QStringLiteral("Total Purchase"));
        QCOMPARE(t.chips().first(), QStringLiteral("Purchase"));

        ReportSheet *sheet = t.openSheet(QStringLiteral("Filters"));
        QVERIFY(sheet);
        QVERIFY(sheet->findChild<OptionRow *>(QStringLiteral("Purchase"))->isSelected());
        t.clickIn(sheet, QStringLiteral("All Vouchers"));
        t.clickIn(sheet, QStringLiteral("Apply"));
        // Apply reloads, so the request count goes from one to two.
        QTRY_COMPARE(t.reports(), 2);
        QTRY_VERIFY(!t.state()->report()->isLoading());
        QCOMPARE(queryValue(t.lastReport(), QStringLiteral("txnType")), QStringLiteral("all"));
        // The fill follows the applied voucher type, not the kind the screen was opened with.
        QCOMPARE(ThemeChecks::fillOf(bar).rgb(), AppColors::accentPressed);
        QCOMPARE(t.totalCaption(), QStringLiteral("Total Sale"));
        // The total of all vouchers reads in the highlight's readable ink.
        auto *total = t.screen->findChild<QLabel *>(QStringLiteral("totalValue"));
        QCOMPARE(total->property("tone").toString(), QStringLiteral("highlight"));
        QCOMPARE(ThemeChecks::inkOf(total).rgb(), QColor(AppColors::highlightInk).rgb());
    }

    // Page 1 says there are 25 vouchers and more to come. Page 2 is answered slowly, so the list
    // is still loading more while the test scrolls again.
    void nearTheEndAsksForPage2Once()
    {
        Fixture t;
        t.server.enqueueJson("GET", kReport, page(vouchers(20), true, 25));
        t.server.enqueueJson("GET", kReport, page(vouchers(5, QStringLiteral("S-"), 21), false, 25), 200, 300);
        t.open();
        QCOMPARE(t.reports(), 1);
        t.scrollToEnd();
        // Scrolling to the end is all it takes to send page 2.
        QVERIFY(t.server.waitForRequests(kReport, 2));
        QCOMPARE(queryValue(t.lastReport(), QStringLiteral("page")), QStringLiteral("2"));
        QVERIFY(t.screen->list()->isLoadingMore());
        // More scrolling while page 2 runs asks for nothing more.
        t.screen->list()->verticalScrollBar()->setValue(t.screen->list()->verticalScrollBar()->maximum() - 10);
        t.scrollToEnd();
        QTRY_COMPARE(t.state()->report()->rows().size(), 25);
        QVERIFY(!t.screen->list()->isLoadingMore());
        // The state's page number is the next page to ask for: 3 after pages 1 and 2 have arrived.
        QCOMPARE(t.state()->page(), 3);
        // The server said there is no more: the end of the list asks for nothing.
        t.scrollToEnd();
        // Lets any request the last scroll might have started reach the server before the count is
        // read.
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.reports(), 2);
        // Page 2's bills carry the prefix S- and count on from 21, so its five rows end at S-25,
        // at the end of the list after page 1.
        QCOMPARE(t.state()->report()->rows().last().billNo, QStringLiteral("S-25"));
    }

    // Scrolled to the end of two pages, the user reloads: the list is back at its top before the
    // new page 1 comes, and nothing but page 1 is asked for.
    void reloadFromTheEndStartsAtTheTop_data()
    {
        // Each row names one way to reload: choosing another period, applying filters, or retrying
        // after a failed reload.
        QTest::addColumn<QString>("how");
        QTest::newRow("period") << "period";
        QTest::newRow("filter") << "filter";
        QTest::newRow("retry") << "retry";
    }
    void reloadFromTheEndStartsAtTheTop()
    {
        QFETCH(QString, how);
        Fixture t;
        // Answers come in queue order: page 1 and page 2 of the old report, a failing reload for
        // the retry row only, then the new page 1 after a short delay. That delay lets the test
        // see the list at its top before the new rows arrive.
        t.server.enqueueJson("GET", kReport, page(vouchers(20), true, 40));
        t.server.enqueueJson("GET", kReport, page(vouchers(20, QStringLiteral("S-"), 21), false, 40));
        if (how == u"retry")
            t.server.enqueueJson("GET", kReport, Json{{"message", "Busy"}}, 500);
        t.server.enqueueJson("GET", kReport, page(vouchers(20, QStringLiteral("NEW-")), true, 60), 200, 150);
        t.open();
        t.scrollToEnd();
        QVERIFY(t.server.waitForRequests(kReport, 2));
        // Forty rows means both old pages are in.
        QTRY_COMPARE(t.state()->report()->rows().size(), 40);
        // Scrolled to the end again, now that page 2 has made the list longer.
        t.scrollToEnd();
        QVERIFY(t.screen->list()->verticalScrollBar()->value() > 0);

        if (how == u"period") {
            t.clickIn(t.openSheet(QStringLiteral("Period")), QStringLiteral("Last Month"));
        } else if (how == u"filter") {
            ReportSheet *sheet = t.openSheet(QStringLiteral("Filters"));
            t.clickIn(sheet, QStringLiteral("Sale"));
            t.clickIn(sheet, QStringLiteral("Apply"));
        } else {
            // F5 reloads. The queued 500 answer turns the body into the error view, and its Retry
            // loads page 1 again.
            QTest::keyClick(t.screen->list(), Qt::Key_F5);
            QTRY_VERIFY(qobject_cast<ErrorView *>(t.body()));
            QTest::mouseClick(qobject_cast<ErrorView *>(t.body())->retryButton(), Qt::LeftButton);
        }
        // The new page 1 is the third request, or the fourth when a failed reload came before the
        // retry.
        const int reloadRequest = how == u"retry" ? 4 : 3;
        QTRY_VERIFY(t.state()->report()->isLoading()); // the sheets hand their choice over on the next turn
        // The scroll position is already back at zero while the reload is pending, before its
        // answer arrives.
        QCOMPARE(t.screen->list()->verticalScrollBar()->value(), 0);
        QVERIFY(t.server.waitForRequests(kReport, reloadRequest));
        QCOMPARE(queryValue(t.lastReport(), QStringLiteral("page")), QStringLiteral("1"));
        // The new page replaces the old rows instead of being appended: twenty rows, starting at
        // NEW-1.
        QTRY_COMPARE(t.state()->report()->rows().size(), 20);
        QCOMPARE(t.state()->report()->rows().first().billNo, QStringLiteral("NEW-1"));
        // The list lays out the new rows and runs its end check. At the top it must not ask for
        // page 2, so the count stays at the reload request.
        t.settleList();
        QCOMPARE(t.screen->list()->verticalScrollBar()->value(), 0);
        QCOMPARE(t.reports(), reloadRequest);
        QVERIFY(!t.state()->report()->isLoadingMore());
    }

    // With hasMore false, scrolling to the end twice sends nothing beyond the first page, even
    // though the list holds a full page of twenty.
    void noFurtherPageWithoutHasMore()
    {
        Fixture t;
        t.server.onJson("GET", kReport, page(vouchers(20), false, 20));
        t.open();
        t.scrollToEnd();
        QVERIFY(waitForClientIdle());
        t.scrollToEnd();
        QCOMPARE(t.reports(), 1);
        QVERIFY(!t.screen->list()->isLoadingMore());
    }

    // A failed page 2 keeps the twenty rows, records no error and leaves the report page showing.
    // The next scroll near the end asks for page 2 again, and the third queued answer supplies it.
    void failedFurtherPageIsSilentAndAskedAgain()
    {
        Fixture t;
        t.server.enqueueJson("GET", kReport, page(vouchers(20), true, 40));
        t.server.enqueueJson("GET", kReport, Json{{"message", "Busy"}}, 500);
        t.server.enqueueJson("GET", kReport, page(vouchers(20, QStringLiteral("S-"), 21), false, 40));
        t.open();
        t.scrollToEnd();
        QVERIFY(t.server.waitForRequests(kReport, 2));
        QTRY_VERIFY(!t.state()->report()->isLoadingMore());
        QCOMPARE(t.state()->report()->rows().size(), 20);
        // error() is an optional; nullopt means the failed further page set no error for the
        // report.
        QCOMPARE(t.state()->report()->error(), std::nullopt);
        QCOMPARE(t.body()->objectName(), QString());
        // The next scroll near the end asks for the same page.
        t.screen->list()->verticalScrollBar()->setValue(t.screen->list()->verticalScrollBar()->maximum() - 5);
        QVERIFY(t.server.waitForRequests(kReport, 3));
        QCOMPARE(queryValue(t.lastReport(), QStringLiteral("page")), QStringLiteral("2"));
        QTRY_COMPARE(t.state()->report()->rows().size(), 40);
    }

    // Page 2 is answered slowly with OLD- rows and hasMore true. A reload sent while it is pending
    // must win, so the late page is thrown away when it lands.
    void reloadDuringSlowPage2DropsIt()
    {
        Fixture t;
        t.server.enqueueJson("GET", kReport, page(vouchers(20), true, 40));
        t.server.enqueueJson("GET", kReport, page(vouchers(20, QStringLiteral("OLD-"), 21), true, 60), 200, 600);
        t.server.enqueueJson("GET", kReport, page(vouchers(3, QStringLiteral("NEW-")), false, 3));
        t.open();
        t.scrollToEnd();
        QVERIFY(t.server.waitForRequests(kReport, 2));
        QVERIFY(t.state()->report()->isLoadingMore());
        t.screen->list()->setFocus();
        QTest::keyClick(t.screen->list(), Qt::Key_F5); // pull-to-refresh
        QVERIFY(t.server.waitForRequests(kReport, 3));
        QCOMPARE(queryValue(t.lastReport(), QStringLiteral("page")), QStringLiteral("1"));
        QTRY_VERIFY(!t.state()->report()->isLoading());
        QVERIFY(waitForClientIdle()); // the late page 2 has come and gone
        QCOMPARE(t.state()->report()->rows().size(), 3);
        for (const SaleReportItem &row : t.state()->report()->rows())
            QVERIFY(row.billNo.startsWith(QStringLiteral("NEW-")));
        // hasMore comes from the new page, which said there was no more, not from the dropped
        // page, which said there was.
        QVERIFY(!t.state()->report()->hasMore());
        QVERIFY(!t.state()->report()->isLoadingMore());
        // After the new page 1 the next page would be 2, and the total is the new page's count of
        // three.
        QCOMPARE(t.state()->page(), 2);
        QCOMPARE(t.state()->totalCount(), 3);
    }

    // The second load answers with an empty party array. The two parties from the first load stay
    // in the state and in the sheet's Party options, with All Party still selected.
    void emptyPartyListKeepsTheEarlierOne()
    {
        Fixture t;
        t.server.enqueueJson("GET", kReport, page(vouchers(2), false, 2, parties()));
        t.server.enqueueJson("GET", kReport, page(vouchers(1), false, 1, Json::array()));
        t.open();
        // load() reloads with the current filters and takes the second queued answer.
        t.state()->load();
        QTRY_COMPARE(t.reports(), 2);
        QTRY_VERIFY(!t.state()->report()->isLoading());
        QCOMPARE(t.state()->parties().size(), 2);
        ReportSheet *sheet = t.openSheet(QStringLiteral("Filters"));
        t.clickIn(sheet, QStringLiteral("Party"));
        QVERIFY(sheet->findChild<OptionRow *>(QStringLiteral("All Party"))->isSelected());
        QVERIFY(sheet->findChild<OptionRow *>(QStringLiteral("Shree Traders")));
        QVERIFY(sheet->findChild<OptionRow *>(QStringLiteral("Meena Stores")));
        sheet->closeButton()->click();
    }

    // The server's message becomes the error text, and Retry resends exactly the failed query.
    void failedFirstPageAndRetry()
    {
        Fixture t;
        // A standing answer for every report request; it is swapped below before Retry is clicked.
        t.server.onJson("GET", kReport, Json{{"message", "Server down"}}, 500);
        t.open();
        auto *error = qobject_cast<ErrorView *>(t.body());
        QVERIFY(error);
        QCOMPARE(error->text(), QStringLiteral("Server down"));
        QCOMPARE(error->retryButton()->text(), QStringLiteral("Retry"));
        // The menus stay usable; the app bar stays.
        QVERIFY(t.screen->findChild<ExportMenuButton *>(QStringLiteral("GST"))->isEnabled());
        // Kept to prove that the retry sends the very same query.
        const QString firstQuery = t.lastReport().query;

        t.server.onJson("GET", kReport, page(vouchers(1), false, 1));
        QTest::mouseClick(error->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(t.reports(), 2);
        QCOMPARE(t.lastReport().query, firstQuery);
        QTRY_VERIFY(!t.state()->report()->isLoading());
        QCOMPARE(t.state()->report()->rows().size(), 1);
        QCOMPARE(t.body()->objectName(), QString());
    }

    // The screen is built here instead of with open(), which would wait for loading to end. The
    // answer is delayed so the loading page and disabled export menus can be seen. Empty callbacks
    // are passed because no row is opened.
    void menusDisabledWhileLoading()
    {
        Fixture t;
        t.server.onJson("GET", kReport, page(vouchers(1), false, 1), 200, 400);
        t.screen =
            std::make_unique<SaleReportScreen>(PosApi(t.server.baseUrl()), reportSession(), t.platform.platform(),
                                               QStringLiteral("Sale Report"), QStringLiteral("all"), OpenSale{},
                                               OpenGstReport{}, [] { return kNow; });
        t.screen->show();
        // The loading page is the body page named loadingView.
        QCOMPARE(t.body()->objectName(), QStringLiteral("loadingView"));
        QVERIFY(!t.screen->findChild<ExportMenuButton *>(QStringLiteral("Report"))->isEnabled());
        QVERIFY(!t.screen->findChild<ExportMenuButton *>(QStringLiteral("GST"))->isEnabled());
        QTRY_VERIFY(!t.state()->report()->isLoading());
        QVERIFY(t.screen->findChild<ExportMenuButton *>(QStringLiteral("Report"))->isEnabled());
    }

    // An empty page with a zero total keeps the report page. The header reads 0 and ₹0.00, and the
    // empty view shows in place of the hidden list.
    void noVouchersShowsTotalsAndEmptyView()
    {
        Fixture t;
        t.server.onJson("GET", kReport, page(Json::array(), false, 0, Json::array(), 0.0));
        t.open();
        QCOMPARE(t.body()->objectName(), QString());
        QCOMPARE(t.screen->findChild<QLabel *>(QStringLiteral("txnCount"))->text(), QStringLiteral("0"));
        QCOMPARE(t.screen->findChild<QLabel *>(QStringLiteral("totalValue"))->text(), QStringLiteral("₹0.00"));
        auto *empty = t.screen->findChild<EmptyView *>();
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("No transactions found"));
        QVERIFY(!t.screen->list()->isVisible());
        // The header stays: the period can still be changed.
        QVERIFY(t.screen->findChild<QPushButton *>(QStringLiteral("Period"))->isVisible());
    }

    // Each row is a period option's label and the from and to it must send, relative to the fixed
    // clock. Last Financial Year runs from April of the year before last to March of the current
    // year.
    void periods_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("today") << "Today"
                               << "2025-04-17"
                               << "2025-04-17";
        // Picking the period already in force still sends a new request, since the test waits for
        // a second one.
        QTest::newRow("this month again") << "This Month"
                                          << "2025-04-01"
                                          << "2025-04-17";
        QTest::newRow("last financial year") << "Last Financial Year"
                                             << "2024-04-01"
                                             << "2025-03-31";
    }
    // The period sheet opens with This Month selected among thirteen options. Clicking one reloads
    // straight away, with no Apply, and the header label takes the option's text.
    void periods()
    {
        QFETCH(QString, label);
        QFETCH(QString, from);
        QFETCH(QString, to);
        Fixture t;
        t.server.onJson("GET", kReport, page(vouchers(1), false, 1));
        t.open();
        ReportSheet *sheet = t.openSheet(QStringLiteral("Period"));
        QVERIFY(sheet);
        QVERIFY(sheet->findChild<OptionRow *>(QStringLiteral("This Month"))->isSelected());
        QCOMPARE(sheet->findChildren<OptionRow *>().size(), 13);
        t.clickIn(sheet, label);
        QTRY_COMPARE(t.reports(), 2);
        QCOMPARE(queryValue(t.lastReport(), QStringLiteral("from")), from);
        QCOMPARE(queryValue(t.lastReport(), QStringLiteral("to")), to);
        QTRY_VERIFY(!t.state()->report()->isLoading());
        QCOMPARE(t.screen->findChild<QLabel *>(QStringLiteral("periodLabel"))->text(), label);
    }

    // Custom opens a range picker preset to the period in force, whose calendars stop at the fixed
    // clock's day. Cancel sends nothing; Save sends the chosen first and last days and makes the
    // period custom.
    void customRange()
    {
        Fixture t;
        t.server.onJson("GET", kReport, page(vouchers(1), false, 1));
        t.open();
        // Cancelled: nothing is sent and the period stays.
        t.clickIn(t.openSheet(QStringLiteral("Period")), QStringLiteral("Custom"));
        auto *picker = t.rangePicker();
        QVERIFY(picker);
        QCOMPARE(picker->range(), (DateRange{QDate(2025, 4, 1), QDate(2025, 4, 17)}));
        QCOMPARE(picker->startCalendar()->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(picker->startCalendar()->maximumDate(), QDate(2025, 4, 17));
        picker->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.reports(), 1);
        QCOMPARE(t.state()->period(), ReportPeriod::thisMonth);

        // Chosen: the range is sent.
        t.clickIn(t.openSheet(QStringLiteral("Period")), QStringLiteral("Custom"));
        picker = t.rangePicker();
        QVERIFY(picker);
        // The range is set on the picker directly and saved with its Save button.
        picker->setRange({QDate(2025, 3, 3), QDate(2025, 3, 9)});
        picker->saveButton()->click();
        QTRY_COMPARE(t.reports(), 2);
        QCOMPARE(queryValue(t.lastReport(), QStringLiteral("from")), QStringLiteral("2025-03-03"));
        QCOMPARE(queryValue(t.lastReport(), QStringLiteral("to")), QStringLiteral("2025-03-09"));
        QCOMPARE(t.state()->period(), ReportPeriod::custom);
    }

    // Closing the period sheet with its close button sends no request.
    void closedPeriodSheetChangesNothing()
    {
        Fixture t;
        t.server.onJson("GET", kReport, page(vouchers(1), false, 1));
        t.open();
        t.openSheet(QStringLiteral("Period"))->closeButton()->click();
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.reports(), 1);
    }

    // A click in a row's body opens that voucher through the open-sale callback. A click on the
    // second row's drill-down part sends a GST request instead, scoped to purchase, on the
    // invoices tab for the report's period, searching for its bill number.
    void rowsOpenTheSaleAndDrillIntoGst()
    {
        Fixture t;
        t.server.onJson("GET", kReport,
                        page(Json::array({voucher(41, QStringLiteral("S-1")),
                                          voucher(42, QStringLiteral("P-2"), QStringLiteral("purchase"))}),
                             false, 2));
        t.open();
        ReportListView *list = t.screen->list();
        // partRect with no part is the whole first row; 20 pixels in from its corner is inside it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->partRect(0, {}).topLeft() + QPoint(20, 20));
        QCOMPARE(t.openedSales, (QList<qint64>{41}));

        const QRect drill = list->partRect(1, SaleReportRowDelegate::drilldownPart);
        QVERIFY(drill.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, drill.center());
        QCOMPARE(t.openedSales.size(), 1); // the pill does not open the voucher
        QCOMPARE(t.openedGst.size(), 1);
        // In both calls below the tab passed in does not appear in the location: the drill-down
        // gives invoices and the GST menu gives summary.
        QCOMPARE(navigation::gstReportLocation(t.openedGst[0], QStringLiteral("summary")),
                 QStringLiteral("/gst-report?scope=purchase&tab=invoices&from=2025-04-01&to=2025-04-17&search=P-2"));

        // The GST menu's workspace keeps the filter's scope, with no search.
        auto *gst = t.screen->findChild<ExportMenuButton *>(QStringLiteral("GST"));
        QCOMPARE(gst->values(), (QStringList{"open", "ca", "pdf", "csv"}));
        gst->entry(QStringLiteral("open"))->trigger();
        // The scope is sale because the filter is All Vouchers, which gstScopeForTxnType maps to
        // sale.
        QCOMPARE(navigation::gstReportLocation(t.openedGst.last(), QStringLiteral("x")),
                 QStringLiteral("/gst-report?scope=sale&tab=summary&from=2025-04-01&to=2025-04-17"));

        // The keyboard opens the current row.
        list->setFocus();
        // Return on the current row, the second here, opens its voucher id, 42.
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(t.openedSales.last(), 42);
    }

    // Each row gives a voucher type and balance, with the badge, colour, icon and due flag its row
    // must show. Only a positive balance is due: zero and -10 are not. Type names match exactly,
    // so upper-case SALE and cancelled keep the plain sale look with no badge.
    void rowKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("due");
        QTest::newRow("sale with due") << "sale" << 250.0 << "" << AppColors::color(AppColors::focus) << "receipt_long"
                                       << true;
        QTest::newRow("sale paid") << "sale" << 0.0 << "" << AppColors::color(AppColors::focus) << "receipt_long"
                                   << false;
        QTest::newRow("overpaid") << "sale" << -10.0 << "" << AppColors::color(AppColors::focus) << "receipt_long"
                                  << false;
        QTest::newRow("purchase") << "purchase" << 5.0 << "PURCHASE" << AppColors::color(AppColors::success)
                                  << "shopping_bag" << true;
        QTest::newRow("purchase return") << "purchasereturn" << 0.0 << "PURCHASE RETURN"
                                         << AppColors::color(AppColors::danger) << "assignment_return" << false;
        QTest::newRow("sale return") << "salereturn" << 0.0 << "RETURN" << AppColors::color(AppColors::highlight)
                                     << "assignment_return" << false;
        QTest::newRow("credit note") << "creditnote" << 0.0 << "CR NOTE" << AppColors::color(AppColors::danger)
                                     << "assignment_return" << false;
        QTest::newRow("cancelled") << "cancelled" << 0.0 << "" << AppColors::color(AppColors::focus) << "receipt_long"
                                   << false;
        QTest::newRow("unknown kind") << "SALE" << 0.0 << "" << AppColors::color(AppColors::focus) << "receipt_long"
                                      << false;
    }
    // Reads the helpers straight from the loaded row. It also checks the model's accessible text:
    // bill number and party first, the date as day, short month, two-digit year and 12-hour time,
    // and Voucher Due only when due.
    void rowKinds()
    {
        QFETCH(QString, kind);
        QFETCH(double, balance);
        QFETCH(QString, badge);
        QFETCH(QColor, color);
        QFETCH(QString, icon);
        QFETCH(bool, due);
        Fixture t;
        t.server.onJson("GET", kReport,
                        page(Json::array({voucher(1, QStringLiteral("B-7"), kind, balance)}), false, 1));
        t.open();
        const SaleReportItem &row = t.state()->report()->rows().first();
        QCOMPARE(SaleReportRowDelegate::kindBadge(row), badge);
        QCOMPARE(SaleReportRowDelegate::kindColor(row), color);
        QCOMPARE(SaleReportRowDelegate::kindIcon(row), icon);
        const QString text = t.state()->report()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString();
        QCOMPARE(text.contains(QStringLiteral("Voucher Due")), due);
        QVERIFY(text.startsWith(QStringLiteral("B-7, Ravi Traders")));
        QVERIFY(text.contains(QStringLiteral("16 Apr, 25 02:07 PM")));
        // A row with a due line is taller than the same row without one.
        if (due) {
            // The row is copied with a zero balance, and the model is cleared and refilled with
            // it. Both size hints are then taken for index 0 with the same option, so only the due
            // line differs.
            SaleReportItem paid = row;
            paid.balance = 0;
            QStyleOptionViewItem option;
            option.widget = t.screen->list();
            auto *model = t.state()->report()->model();
            const int withDue = t.screen->list()->rowDelegate()->sizeHint(option, model->index(0, 0)).height();
            model->clear();
            model->append({paid});
            QVERIFY(t.screen->list()->rowDelegate()->sizeHint(option, model->index(0, 0)).height() < withDue);
        }
    }

    // A bill number of up to sixteen characters (the most a GST invoice number has) stands whole
    // on its row, with its series prefix, on a laptop's window and on the narrowest window the
    // client allows; every figure, date and word of the row stands whole too, and only the party's
    // name gives way.
    void billNumbersStandWhole_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1366 x 768") << QSize(1366, 768);
        QTest::newRow("900 x 800") << QSize(900, 800);
        QTest::newRow("narrowest, 360 x 560") << QSize(360, 560);
    }
    // Four vouchers mix sixteen-character bills with a short one, alternate a short and a very
    // long party name, and set every figure to 999999999.99. cutRowTexts reports any text drawn
    // cut off, except those the lambda allows to give way: party names starting with R or Sri.
    // Every bill must also be among the texts drawn whole.
    void billNumbersStandWhole()
    {
        QFETCH(QSize, window);
        ThemeChecks::InstalledTheme theme;
        const QStringList bills{QStringLiteral("HLT/2026-27/0001"), QStringLiteral("INV/25-26/000123"),
                                QStringLiteral("WWWW/WW-WW/WWWWW"), QStringLiteral("S-7")};
        const QStringList kinds{QStringLiteral("sale"), QStringLiteral("purchasereturn"), QStringLiteral("creditnote"),
                                QStringLiteral("sale")};
        Json items = Json::array();
        for (int i = 0; i < bills.size(); ++i) {
            Json v = voucher(200 + i, bills[i], kinds[i], 999999999.99,
                             i % 2 ? QStringLiteral("Sri Venkateshwara Lakshmi Narasimha Wholesale Traders")
                                   : QStringLiteral("Ravi"));
            // The chained assignment sets taxable, GST and amount to the same widest value.
            v["taxable"] = v["gstTotal"] = v["amount"] = 999999999.99;
            items.push_back(v);
        }
        Fixture t;
        t.server.onJson("GET", kReport, page(items, false, bills.size()));
        t.open();
        // Resized after open, so the first load ran at the fixture's size and the checks run at
        // the window under test.
        t.screen->resize(window);
        // Confirms the screen took the width, 360 included, before any row is measured.
        QCOMPARE(t.screen->width(), window.width());
        QTRY_COMPARE(t.screen->list()->width(), t.screen->width());
        QCoreApplication::sendPostedEvents();
        QStringList problems;
        QStringList whole;
        for (int row = 0; row < bills.size(); ++row) {
            problems << cutRowTexts(
                t.screen->list(), row,
                [](const QString &text) { return text.startsWith(u'R') || text.startsWith(QStringLiteral("Sri")); },
                &whole);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        for (const QString &bill : bills)
            QVERIFY2(whole.contains(bill), qPrintable(bill + QStringLiteral(" not drawn whole")));
    }

    // Rows keep their laid-out texts from one paint to the next; a voucher that changed under the
    // same id (a reload after an edit) is painted with its new figures, and the old one again
    // with its own.
    void paintedRowFollowsItsVoucher()
    {
        // Each call builds its own model, keyed by bill number, and its own delegate, and paints
        // one row into a fresh 640 x 150 white image.
        auto paint = [](const SaleReportItem &row) {
            ReportListModel<SaleReportItem> model([](const SaleReportItem &r) { return r.billNo; });
            model.append({row});
            SaleReportRowDelegate delegate;
            QImage image(640, 150, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter p(&image);
            QStyleOptionViewItem option;
            option.rect = image.rect();
            delegate.paint(&p, option, model.index(0, 0));
            return image;
        };
        // Both items share id and bill number and differ only in amount, so only the painted
        // figures can tell them apart.
        SaleReportItem before;
        before.saleId = 41;
        before.billNo = QStringLiteral("S-41");
        before.customerName = QStringLiteral("Ravi Traders");
        before.date = DateTime(QDateTime(QDate(2025, 4, 16), QTime(14, 7)));
        before.amount = 1180;
        SaleReportItem edited = before;
        edited.amount = 2360;
        const QImage first = paint(before);
        // The edited voucher must look different, and painting the original again must give back
        // the first image pixel for pixel.
        QVERIFY(paint(edited) != first);
        QCOMPARE(paint(before), first);
    }

    // Party, payment status and search chosen in the sheet go out only on Apply. partyId is
    // appended after pageSize, dueStatus becomes due, and the search is trimmed of spaces. The
    // chips then show the applied choices in order.
    void filtersSendWhatWasApplied()
    {
        Fixture t;
        t.server.onJson("GET", kReport, page(vouchers(1), false, 1, parties()));
        t.open();

        ReportSheet *sheet = t.openSheet(QStringLiteral("Filters"));
        t.clickIn(sheet, QStringLiteral("Party"));
        t.clickIn(sheet, QStringLiteral("Shree Traders"));
        t.clickIn(sheet, QStringLiteral("Payment"));
        t.clickIn(sheet, QStringLiteral("Due Bills Only"));
        // Clicking Search puts focus in the search field, which is found by its object name; its
        // placeholder is a different text.
        t.clickIn(sheet, QStringLiteral("Search"));
        auto *search = sheet->findChild<QLineEdit *>(QStringLiteral("Bill no / party / mobile"));
        QVERIFY(search->hasFocus());
        QCOMPARE(search->placeholderText(), QStringLiteral("Search..."));
        search->setText(QStringLiteral(" S-1 "));
        t.clickIn(sheet, QStringLiteral("Apply"));
        QTRY_COMPARE(t.reports(), 2);
        QCOMPARE(t.lastReport().query,
                 QStringLiteral("companyId=5&branchId=2&from=2025-04-01&to=2025-04-17&txnType=all&dueStatus=due"
                                "&search=S-1&page=1&pageSize=20&partyId=9"));
        QTRY_VERIFY(!t.state()->report()->isLoading());
        QCOMPARE(t.chips(), (QStringList{"All Vouchers", "Shree Traders", "Due Bills", "S-1"}));

        // "Reset" then the close button: nothing reaches the report.
        sheet = t.openSheet(QStringLiteral("Filters"));
        // Reset clears the sheet's choices only. Closing without Apply keeps the applied filters,
        // still party 9, and sends nothing.
        t.clickIn(sheet, QStringLiteral("Reset"));
        QVERIFY(sheet->findChild<OptionRow *>(QStringLiteral("All Party"))->isSelected());
        QCOMPARE(sheet->findChild<QLineEdit *>(QStringLiteral("Bill no / party / mobile"))->text(), QString());
        sheet->closeButton()->click();
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.reports(), 2);
        QCOMPARE(t.state()->filters().partyId, std::optional<qint64>(9));

        // Blanks alone search for nothing; "Paid Bills" shows as its chip.
        sheet = t.openSheet(QStringLiteral("Filters"));
        t.clickIn(sheet, QStringLiteral("Paid Bills Only"));
        // Spaces alone trim to nothing, so search goes out empty and no search chip shows.
        sheet->findChild<QLineEdit *>(QStringLiteral("Bill no / party / mobile"))->setText(QStringLiteral("   "));
        t.clickIn(sheet, QStringLiteral("Apply"));
        QTRY_COMPARE(t.reports(), 3);
        QCOMPARE(queryValue(t.lastReport(), QStringLiteral("search")), QString());
        QCOMPARE(queryValue(t.lastReport(), QStringLiteral("dueStatus")), QStringLiteral("paid"));
        QTRY_VERIFY(!t.state()->report()->isLoading());
        QCOMPARE(t.chips(), (QStringList{"All Vouchers", "Shree Traders", "Paid Bills"}));
    }

    // On a screen opened for purchases, Reset selects All Vouchers rather than the opening kind,
    // and applying sends txnType=all.
    void resetOnThePurchaseReportMeansAll()
    {
        Fixture t;
        t.server.onJson("GET", kReport, page(vouchers(1), false, 1));
        t.open(QStringLiteral("purchase"), QStringLiteral("Purchase Report"));
        ReportSheet *sheet = t.openSheet(QStringLiteral("Filters"));
        t.clickIn(sheet, QStringLiteral("Reset"));
        QVERIFY(sheet->findChild<OptionRow *>(QStringLiteral("All Vouchers"))->isSelected());
        t.clickIn(sheet, QStringLiteral("Apply"));
        QTRY_COMPARE(t.reports(), 2);
        QCOMPARE(queryValue(t.lastReport(), QStringLiteral("txnType")), QStringLiteral("all"));
        // Applying unchanged filters still reloads.
        t.clickIn(t.openSheet(QStringLiteral("Filters")), QStringLiteral("Apply"));
        QTRY_COMPARE(t.reports(), 3);
    }

    // Filters with a party missing from the server's list are applied in code. The sheet then
    // shows none of the listed party options selected, and Apply keeps that party's id and name
    // and sends them again.
    void chosenPartyOutsideTheListIsKept()
    {
        Fixture t;
        t.server.onJson("GET", kReport, page(vouchers(1), false, 1, parties()));
        t.open();
        SaleReportFilters f;
        f.partyId = 77;
        f.partyName = QStringLiteral("Gone Party");
        t.state()->applyFilters(f);
        QTRY_VERIFY(!t.state()->report()->isLoading());
        ReportSheet *sheet = t.openSheet(QStringLiteral("Filters"));
        for (auto *row : sheet->findChildren<OptionRow *>()) {
            if (row->text() == u"All Party" || row->text() == u"Shree Traders" || row->text() == u"Meena Stores")
                QVERIFY2(!row->isSelected(), qPrintable(row->text()));
        }
        t.clickIn(sheet, QStringLiteral("Apply"));
        // Three requests: the first load, the one from applyFilters, and the one from Apply.
        QTRY_COMPARE(t.reports(), 3);
        QCOMPARE(queryValue(t.lastReport(), QStringLiteral("partyId")), QStringLiteral("77"));
        QCOMPARE(t.state()->filters().partyName, QStringLiteral("Gone Party"));
    }

    // Each row maps a voucher type to its GST scope and filter label. Purchase and purchase return
    // go to the purchase scope, all other rows here to sale. The upper-case row still gets the
    // purchase scope, while its label falls back to All Vouchers.
    void scopeOfTxnTypes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("label");
        QTest::newRow("all") << "all"
                             << "sale"
                             << "All Vouchers";
        QTest::newRow("sale") << "sale"
                              << "sale"
                              << "Sale";
        QTest::newRow("purchase") << "purchase"
                                  << "purchase"
                                  << "Purchase";
        QTest::newRow("purchase return") << "purchasereturn"
                                         << "purchase"
                                         << "Purchase Return";
        QTest::newRow("upper case") << "PURCHASE"
                                    << "purchase"
                                    << "All Vouchers";
        QTest::newRow("sale return") << "salereturn"
                                     << "sale"
                                     << "Sale Return";
        QTest::newRow("credit note") << "creditnote"
                                     << "sale"
                                     << "Credit Note";
        QTest::newRow("cancelled") << "cancelled"
                                   << "sale"
                                   << "Sale [Cancelled]";
    }
    // Calls the two static helpers directly, with no screen or server.
    void scopeOfTxnTypes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, scope);
        QFETCH(QString, label);
        QCOMPARE(SaleReportScreenState::gstScopeForTxnType(kind), scope);
        QCOMPARE(SaleReportScreenState::txnTypeLabel(kind), label);
    }
};

// Creates the application object the widget tests need and runs each slot in turn.
QTEST_MAIN(TestSaleReport)
#include "tst_sale_report.moc"
