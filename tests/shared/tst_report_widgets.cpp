#include "core/base/app_error.h"
#include "core/theme/app_theme.h"
#include "fake_platform.h"
#include "core/theme/readable_colours.h"
#include "shared/reports/date_pickers.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/refresh_bar.h"
#include "shared/reports/report_exporter.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_paint.h"
#include "core/reports/report_row_filter.h"
#include "shared/reports/report_table_header.h"
#include "shared/reports/report_sheet.h"
#include "shared/reports/status_chip.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/snack_bar.h"
#include "number_rows.h"
#include "sync_wait.h"
#include "support/theme_checks.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QAccessible>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <memory>
#include <numeric>

namespace {

// Runs what the list queued for itself (its end check after a layout runs from the event loop's
// next turn): after this nothing of the list's own is still to come.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// Number rows with a 30 x 20 button drawn at their right end.
class ButtonRows : public NumberRows
{
public:
    using NumberRows::NumberRows;

protected:
    QList<ReportRowPart> rowParts(const int &, const QRect &rect) const override
    {
        return {{QStringLiteral("button"), QRect(rect.right() - 40, rect.top() + 10, 30, 20)}};
    }
};

// Rows that need two lines below a width and one line from it on: as a card whose text wraps
// when the scroll bar takes its part of the width.
class WrappingRows : public ReportRowDelegate<int>
{
public:
    using ReportRowDelegate::ReportRowDelegate;
    int oneLineFrom = 0;

protected:
    int rowHeight(const int &, int width) const override { return width >= oneLineFrom ? 30 : 60; }
    void paintRow(QPainter *p, const QRect &rect, const int &row, const ReportRowState &) const override
    {
        p->drawText(rect, QString::number(row));
    }
};

// Counts how often a widget is shown or hidden.
class VisibilityCounter : public QObject
{
public:
    int changes = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            ++changes;
        return false;
    }
};

QList<int> numbers(int first, int count)
{
    QList<int> out;
    for (int i = first; i < first + count; ++i)
        out << i;
    return out;
}

struct List
{
    ReportListModel<int> model{[](const int &n) { return QStringLiteral("Row %1").arg(n); }};
    ReportListView view;
    ButtonRows *delegate = new ButtonRows(&view);

    List()
    {
        view.setRowModel(&model, delegate);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // one width: one height per row
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
    QScrollBar *bar() const { return view.verticalScrollBar(); }
};

QString snackText(QWidget *w)
{
    SnackBar *bar = SnackBar::current(w);
    return bar ? bar->text() : QString();
}

// A report line with a wide table of three columns, one of them only in the files.
struct Line
{
    QString party;
    double amount = 0;
};

const ReportColumns<Line> &lineColumns()
{
    static const ReportColumns<Line> columns{
        {.title = QStringLiteral("Party & Co"),
         .text = [](const Line &l) { return l.party; },
         .width = TableWidth::shared(1)},
        {.title = QStringLiteral("Note"),
         .text = [](const Line &) { return QStringLiteral("-"); },
         .in = ReportTarget::Csv},
        {.title = QStringLiteral("Amount"),
         .text = [](const Line &l) { return QString::number(l.amount, 'f', 2); },
         .align = Qt::AlignRight,
         .width = TableWidth::fixed(120),
         .color = [](const Line &l) { return l.amount < 0 ? QColor(Qt::red) : QColor(Qt::darkBlue); },
         .emphasised = true},
    };
    return columns;
}

// Rows as tall as their number plus 40, so a row read from the wrong place shows in its height.
class TallRows : public ReportRowDelegate<int>
{
public:
    using ReportRowDelegate::ReportRowDelegate;

protected:
    int rowHeight(const int &row, int) const override { return 40 + row; }
};

// The largest difference of any channel of any pixel between two images of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            worst = std::max({worst, std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                              std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
        }
    }
    return worst;
}

} // namespace

class TestReportWidgets : public QObject
{
    Q_OBJECT

private slots:
    void pagesAppendWithoutReset()
    {
        List l;
        QSignalSpy resets(&l.model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&l.model, &QAbstractItemModel::rowsInserted);
        l.model.append(numbers(0, 20));
        QTRY_COMPARE(l.bar()->maximum(), 20 * 62 + 24 - l.view.viewport()->height()); // rows of 50 + 2 x 6 margin
        l.bar()->setValue(400);
        const int measured = l.delegate->measureCount();
        QCOMPARE(measured, 20);

        l.model.append(numbers(20, 20));
        QTRY_COMPARE(l.bar()->maximum(), 40 * 62 + 24 - l.view.viewport()->height());
        QCOMPARE(resets.size(), 0);
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted[1][1].toInt(), 20);
        QCOMPARE(inserted[1][2].toInt(), 39);
        QCOMPARE(l.bar()->value(), 400); // the user stays where they were
        QCOMPARE(l.delegate->measureCount(), measured + 20); // old rows are not measured again
        QCOMPARE(l.model.index(3, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Row 3"));

        l.model.clear();
        QCOMPARE(resets.size(), 0);
        QCOMPARE(l.model.rowCount(), 0);
    }

    // Heights are kept per width and row: a list laid out at a few widths in turn (a window made
    // wider and back) measures a row once a width, and one more width drops only the heights of
    // the width used least lately. A page appended measures its own rows only.
    void heightsKeptPerWidth()
    {
        List l;
        l.model.append(numbers(0, 30));
        settle();
        for (const int width : {400, 420, 440, 460, 480}) {
            l.view.resize(width, 300);
            l.view.doItemsLayout();
        }
        const int measured = l.delegate->measureCount();
        QCOMPARE(measured, 5 * 30);
        for (const int width : {480, 460, 440, 420, 460, 480}) {
            l.view.resize(width, 300);
            l.view.doItemsLayout();
        }
        QCOMPARE(l.delegate->measureCount(), measured);
        l.view.resize(400, 300); // the least lately used width went: measured afresh
        l.view.doItemsLayout();
        QCOMPARE(l.delegate->measureCount(), measured + 30);

        for (int page = 0; page < 12; ++page) {
            l.model.append(numbers(30 + page * 20, 20));
            l.view.doItemsLayout();
        }
        QCOMPARE(l.delegate->measureCount(), measured + 30 + 12 * 20);
        QCOMPARE(l.view.sizeHintForRow(200), 50 + 12);
    }

    // The wide table's model: column 0 is the row as the list reads it, the declared table columns
    // follow with their titles in headerData; each cell gives its text, alignment, colour and
    // weight, and RowRole the row itself.
    void declaredColumnsModel()
    {
        ReportListModel<Line> model([](const Line &l) { return l.party + QStringLiteral(" row"); });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setColumns(lineColumns());
        model.append({{QStringLiteral("Om"), 12.5}, {QStringLiteral("Sai"), -3}});
        model.append({{QStringLiteral("Ram"), 0}});
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Party & Co"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Amount"));
        QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(model.index(1).data().toString(), QStringLiteral("Sai row"));
        QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("-3.00"));
        QCOMPARE(model.index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(model.index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkBlue));
        QVERIFY(model.index(0, 2).data(ReportListModelBase::EmphasisRole).toBool());
        QVERIFY(!model.index(0, 1).data(Qt::ForegroundRole).isValid());
        QCOMPARE(model.index(2, 1).data(ReportListModelBase::RowRole).value<ReportRowRef>().row, &model.at(2));
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    // A filter over loaded rows is a proxy: the delegate reads each row through it (a row read
    // from the source's position would have the wrong height), pages appended to the source show
    // when they pass, and changing the filter neither resets nor copies the rows.
    void filteredRowsThroughAProxy()
    {
        ReportListModel<int> model([](const int &n) { return QStringLiteral("Row %1").arg(n); });
        ReportRowFilter<int> even(&model);
        QAbstractItemModelTester tester(&even, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ReportListView view;
        view.setRowModel(&even, new TallRows(&view));
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        model.append(numbers(0, 6));
        even.setAccepts([](const int &n) { return n % 2 == 0; });
        QCOMPARE(even.rowCount(), 3);
        QCOMPARE(even.at(1), 2);
        QTRY_COMPARE(view.partRect(1, {}).height(), 40 + 2);
        QCOMPARE(view.partRect(2, {}).height(), 40 + 4);

        model.append(numbers(6, 3));
        QCOMPARE(even.rowCount(), 5);
        QCOMPARE(even.at(4), 8);
        QTRY_COMPARE(view.partRect(4, {}).height(), 40 + 8);

        // Letting every row through again puts rows back between others: heights follow them.
        even.setAccepts({});
        QCOMPARE(even.rowCount(), 9);
        QTRY_COMPARE(view.partRect(1, {}).height(), 40 + 1);
        QCOMPARE(model.rowCount(), 9);
    }

    // The header above a wide table is a QHeaderView over the report's model: the declared titles,
    // the row column hidden, sections as wide as the cells below them.
    void tableHeaderShowsTheDeclaredColumns()
    {
        ReportListModel<Line> model([](const Line &l) { return l.party; });
        model.setColumns(lineColumns());
        ReportTableHeader header(&model, [](int width) { return lineColumns().tableWidths(width); },
                                 {.fill = QColor(0xE8, 0xF4, 0xFF),
                                  .ink = QColor(0x0B, 0x4F, 0x8A),
                                  .margins = QMargins(12, 0, 12, 0)});
        header.resize(524, 32);
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        QHeaderView *view = header.view();
        QCOMPARE(view->count(), 3);
        QVERIFY(view->isSectionHidden(0));
        QCOMPARE(view->width(), 500);
        QTRY_COMPARE(view->sectionSize(1), 380);
        QCOMPARE(view->sectionSize(2), 120);
        QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Party & Co"));
        header.resize(724, 32);
        QTRY_COMPARE(view->sectionSize(1), 580);
    }

    void nearEndOncePerScroll_data()
    {
        QTest::addColumn<int>("distance");
        QTest::newRow("sale report") << 200;
        QTest::newRow("ledgers") << 520;
    }
    void nearEndOncePerScroll()
    {
        QFETCH(int, distance);
        List l;
        l.view.setNearEndDistance(distance);
        l.model.append(numbers(0, 40));
        QTRY_VERIFY(l.bar()->maximum() > 0);
        settle();
        QSignalSpy nearEnd(&l.view, &ReportListView::nearEnd);
        l.bar()->setValue(l.bar()->maximum() - distance - 50);
        QCOMPARE(nearEnd.size(), 0);
        l.bar()->setValue(l.bar()->maximum() - distance);
        QCOMPARE(nearEnd.size(), 1);
        QCOMPARE(l.view.remainingScroll(), distance);
        // No scroll, no signal: the footer coming and going is not a reason to ask again.
        l.view.setLoadingMore(true);
        QVERIFY(l.view.loadingMoreIndicator()->isVisible());
        l.view.setLoadingMore(false);
        settle();
        QCOMPARE(nearEnd.size(), 1);
        l.bar()->setValue(l.bar()->maximum());
        QCOMPARE(nearEnd.size(), 2);
    }

    // A page that comes while the list waits at its end takes the loading footer away as its rows
    // arrive: the list is then as long as before plus the page, and asks for nothing more until
    // it is scrolled again.
    void pageArrivingAtTheEndAsksForNoFurtherPage()
    {
        List l;
        l.view.setNearEndDistance(200);
        l.model.append(numbers(0, 40));
        QTRY_VERIFY(l.bar()->maximum() > 0);
        QSignalSpy nearEnd(&l.view, &ReportListView::nearEnd);
        l.view.setLoadingMore(true);
        l.bar()->setValue(l.bar()->maximum());
        QCOMPARE(nearEnd.size(), 1);
        const int end = l.bar()->value();
        // As the screen applies a further page: its rows, then the footer gone, in one go.
        l.model.append(numbers(40, 20));
        l.view.setLoadingMore(false);
        QTRY_VERIFY(l.bar()->maximum() > end + 500);
        QCoreApplication::processEvents();
        QCOMPARE(nearEnd.size(), 1);
        QCOMPARE(l.bar()->value(), end);
    }

    // Rows that wrap when the scroll bar narrows the view: at every height around the one where
    // the rows stop needing the bar, the list settles (nothing more comes and goes) and the rows
    // keep the width they had, so their heights cannot feed back into the bar.
    void listSettlesAtTheScrollBarThreshold()
    {
        ReportListModel<int> model{[](const int &n) { return QString::number(n); }};
        ReportListView view;
        auto *rows = new WrappingRows(&view);
        view.setRowModel(&model, rows);
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // One line at the full width, two once the bar takes its part.
        const int barWidth = view.verticalScrollBar()->sizeHint().width();
        rows->oneLineFrom = 400 - 24 - barWidth / 2;
        model.append(numbers(0, 10));
        const int shortContent = 10 * (30 + 12) + 24;
        const int tallContent = 10 * (60 + 12) + 24;

        VisibilityCounter counter;
        view.verticalScrollBar()->parentWidget()->installEventFilter(&counter);
        view.verticalScrollBar()->installEventFilter(&counter);
        // Each round runs the layout the view would run after its resize timer, then what that
        // layout set off (bounded: a list that never settles keeps posting work).
        auto rounds = [&](int count) {
            for (int i = 0; i < count; ++i) {
                view.doItemsLayout();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
        };
        const int width = view.viewport()->width();
        int lastScrolling = -1;
        for (int height = shortContent - 40; height <= tallContent + 40; height += 8) {
            view.resize(400, height);
            rounds(3);
            counter.changes = 0;
            rounds(6);
            QVERIFY2(counter.changes == 0,
                     qPrintable(QStringLiteral("the bar came and went %1 times at height %2")
                                    .arg(counter.changes)
                                    .arg(height)));
            QCOMPARE(view.viewport()->width(), width);
            if (view.verticalScrollBar()->maximum() > 0)
                lastScrolling = height;
        }
        // The rows need scrolling up to the height that holds them all, and none from there on.
        QVERIFY(lastScrolling >= tallContent - 8 && lastScrolling < tallContent);
        QCOMPARE(view.verticalScrollBar()->maximum(), 0);
    }

    // A reload takes the list back to its top before its first page comes, so that page is not
    // "near the end" by itself.
    void reloadGoesBackToTheTop()
    {
        List l;
        l.model.append(numbers(0, 40));
        QTRY_VERIFY(l.bar()->maximum() > 0);
        l.bar()->setValue(l.bar()->maximum());
        QSignalSpy restarted(&l.view, &ReportListView::restarted);
        l.model.announceReload();
        QCOMPARE(restarted.size(), 1);
        QCOMPARE(l.bar()->value(), 0);
    }

    void rowsThatDoNotFillTheViewSayTheEndIsNear()
    {
        List l;
        QSignalSpy nearEnd(&l.view, &ReportListView::nearEnd);
        l.model.append(numbers(0, 2));
        QTRY_COMPARE(nearEnd.size(), 1);
        settle();
        QCOMPARE(nearEnd.size(), 1);
    }

    // Rows that just came are measured against the list's end once the view has laid them out. A
    // filter over the loaded rows set before that measure hides rows: the measure then asks for
    // nothing, as it would had the filter come after it (only the user's scroll asks for more).
    void filterSetBeforeTheMeasureAsksForNothing()
    {
        ReportListModel<int> model{[](const int &n) { return QString::number(n); }};
        ReportRowFilter<int> few(&model);
        ReportListView view;
        view.setRowModel(&few, new TallRows(&view));
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy nearEnd(&view, &ReportListView::nearEnd);
        model.append(numbers(0, 40));
        view.doItemsLayout(); // the rows laid out, their measure still to come
        few.setAccepts([](const int &n) { return n < 2; });
        QCOMPARE(few.rowCount(), 2);
        settle();
        QCOMPARE(nearEnd.size(), 0);
        // Let through again, the 40 rows are far from the end.
        few.setAccepts({});
        settle();
        QCOMPARE(nearEnd.size(), 0);
    }

    void clicksHitRowsAndTheirParts()
    {
        List l;
        l.model.append(numbers(0, 10));
        QTRY_VERIFY(l.view.partRect(1, {}).isValid());
        QSignalSpy activated(&l.view, &ReportListView::rowActivated);
        const QRect button = l.view.partRect(1, QStringLiteral("button"));
        QCOMPARE(button.size(), QSize(30, 20));
        QVERIFY(l.view.partRect(1, {}).contains(button));

        QTest::mouseClick(l.view.viewport(), Qt::LeftButton, {}, button.center());
        QTest::mouseClick(l.view.viewport(), Qt::LeftButton, {}, l.view.partRect(2, {}).topLeft() + QPoint(10, 10));
        QCOMPARE(activated.size(), 2);
        QCOMPARE(activated[0], (QVariantList{1, QStringLiteral("button")}));
        QCOMPARE(activated[1], (QVariantList{2, QString()}));

        // Pressed on the button, released on the row: nothing.
        QTest::mousePress(l.view.viewport(), Qt::LeftButton, {}, button.center());
        QTest::mouseRelease(l.view.viewport(), Qt::LeftButton, {}, button.center() - QPoint(100, 0));
        QCOMPARE(activated.size(), 2);
    }

    void refreshByF5AndPastTheTop()
    {
        List l;
        l.model.append(numbers(0, 40));
        QTRY_VERIFY(l.bar()->maximum() > 0);
        QSignalSpy refresh(&l.view, &ReportListView::refreshRequested);
        l.view.setFocus();
        QTest::keyClick(&l.view, Qt::Key_F5);
        QCOMPARE(refresh.size(), 1);

        auto wheelUp = [&] {
            const QPointF at(50, 50);
            QWheelEvent e(at, l.view.viewport()->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(l.view.viewport(), &e);
        };
        l.bar()->setValue(100);
        wheelUp(); // scrolls up towards the top
        QCOMPARE(refresh.size(), 1);
        l.bar()->setValue(0);
        wheelUp();
        QCOMPARE(refresh.size(), 1); // one notch past the top is not yet a pull
        wheelUp();
        QCOMPARE(refresh.size(), 2);
    }

    void exporterHandsOverOrReports()
    {
        QWidget window;
        window.resize(600, 400);
        window.show();
        FakePlatform fakes;
        ReportExporter full(&window, fakes.pdfPrint, fakes.share);
        ExportMenuButton menu(QStringLiteral("Report"), Qt::white, Qt::blue, &window);
        menu.addEntry(QStringLiteral("PDF Report"), QStringLiteral("pdf"));

        using O = ReportExporter::Outcome;
        QCOMPARE(syncWait(full.sharePdf(ReportExporter::ready(QByteArray("%PDF-1.4")),
                                        ReportExporter::fileName("Statement-A & B Traders.", "pdf"), &menu)),
                 O::Done);
        QCOMPARE(fakes.share->shared.size(), 1);
        QCOMPARE(fakes.share->shared[0].file.fileName, QStringLiteral("Statement-A-B-Traders-.pdf"));
        QCOMPARE(fakes.share->shared[0].file.mimeType, QStringLiteral("application/pdf"));
        QCOMPARE(fakes.share->shared[0].subject, QString());
        QVERIFY(!menu.isBusy());
        QCOMPARE(syncWait(full.shareCsv(ReportExporter::ready(QByteArray("a,b\n")), QStringLiteral("x.csv"))), O::Done);
        QCOMPARE(fakes.share->shared[1].file.mimeType, QStringLiteral("text/csv"));
        QCOMPARE(syncWait(
                     full.printPdf(ReportExporter::ready(QByteArray("%PDF-1.4")), QStringLiteral("Stock Summary"))),
                 O::Done);
        QCOMPARE(fakes.pdfPrint->jobs[0].name, QStringLiteral("Stock Summary"));

        // A cancelled dialog: nothing is shown.
        fakes.share->dismiss = true;
        QCOMPARE(syncWait(full.sharePdf(ReportExporter::ready(QByteArray("%PDF")), QStringLiteral("a.pdf"))),
                 O::Cancelled);
        fakes.pdfPrint->cancel = true;
        QCOMPARE(syncWait(full.printPdf(ReportExporter::ready(QByteArray("%PDF")), QStringLiteral("a"))), O::Cancelled);
        QCOMPARE(snackText(&window), QString());

        // Failures, in the service or while building: a red snack bar saying the export stopped
        // and no file was written, with the error's text.
        fakes.share->failWith = QStringLiteral("Disk full");
        QCOMPARE(syncWait(full.sharePdf(ReportExporter::ready(QByteArray("%PDF")), QStringLiteral("a.pdf"), &menu)),
                 O::Failed);
        QCOMPARE(snackText(&window), QStringLiteral("Export stopped, no file was written: Disk full"));
        QCOMPARE(SnackBar::current(&window)->style(), SnackBar::Error);
        QVERIFY(!menu.isBusy());
        QVERIFY(menu.isEnabled());
        auto failingBuild = []() -> QCoro::Task<QByteArray> {
            throw RequestError(QStringLiteral("Page 2 failed"));
            co_return QByteArray();
        };
        QCOMPARE(syncWait(full.printPdf(failingBuild, QStringLiteral("a"))), O::Failed);
        QCOMPARE(snackText(&window), QStringLiteral("Export stopped, no file was written: Page 2 failed"));
        QCOMPARE(fakes.pdfPrint->jobs.size(), 1);

        // A build that made no document at all is a failure, never an empty file handed over.
        fakes.share->failWith.clear();
        fakes.share->dismiss = false;
        auto emptyBuild = []() -> QCoro::Task<QByteArray> { co_return QByteArray(); };
        QCOMPARE(syncWait(full.sharePdf(emptyBuild, QStringLiteral("a.pdf"))), O::Failed);
        QCOMPARE(fakes.share->shared.size(), 2);
        QCOMPARE(SnackBar::current(&window)->style(), SnackBar::Error);
    }

    // A menu's kind picks the document, the way it leaves and its name; only that document is built.
    void exporterRunsTheKindAsked_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shared"); // the mime type shared; none: printed
        QTest::addColumn<QString>("name");
        QTest::newRow("csv") << "csv"
                             << "text/csv"
                             << "Book.csv";
        QTest::newRow("print") << "print" << QString() << "Book.pdf";
        QTest::newRow("pdf") << "pdf"
                             << "application/pdf"
                             << "Book.pdf";
    }
    void exporterRunsTheKindAsked()
    {
        QFETCH(QString, kind);
        QFETCH(QString, shared);
        QFETCH(QString, name);
        QWidget window;
        FakePlatform fakes;
        ReportExporter exporter(&window, fakes.pdfPrint, fakes.share);
        QStringList built;
        auto build = [&built](QString what, QByteArray bytes) -> ReportExporter::Build {
            return [&built, what, bytes]() -> QCoro::Task<QByteArray> {
                built << what;
                co_return bytes;
            };
        };
        QCOMPARE(syncWait(exporter.run(kind, build(QStringLiteral("csv"), "a,b\n"), QStringLiteral("Book.csv"),
                                       build(QStringLiteral("pdf"), "%PDF-1.4"), QStringLiteral("Book.pdf"))),
                 ReportExporter::Outcome::Done);
        QCOMPARE(built, QStringList{kind == u"csv" ? QStringLiteral("csv") : QStringLiteral("pdf")});
        if (shared.isEmpty()) {
            QCOMPARE(fakes.share->shared.size(), 0);
            QCOMPARE(fakes.pdfPrint->jobs.size(), 1);
            QCOMPARE(fakes.pdfPrint->jobs[0].name, name);
        } else {
            QCOMPARE(fakes.pdfPrint->jobs.size(), 0);
            QCOMPARE(fakes.share->shared.size(), 1);
            QCOMPARE(fakes.share->shared[0].file.mimeType, shared);
            QCOMPARE(fakes.share->shared[0].file.fileName, name);
        }
    }

    // Every shared file is offered under a name a disk takes, whoever built the name.
    void exporterOffersNamesADiskTakes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("offered");
        QTest::newRow("300 characters") << "BankBook-" + QString(300, u'x') + ".csv"
                                        << "BankBook-" + QString(107, u'x') + ".csv";
        QTest::newRow("right-to-left override") << QString::fromUtf8("Dues\u202Evsc.exe.csv") << "Duesvsc.exe.csv";
        QTest::newRow("device name") << "PRN.csv"
                                     << "PRN_.csv";
    }
    void exporterOffersNamesADiskTakes()
    {
        QFETCH(QString, name);
        QFETCH(QString, offered);
        QWidget window;
        FakePlatform fakes;
        ReportExporter exporter(&window, fakes.pdfPrint, fakes.share);
        QCOMPARE(syncWait(exporter.shareCsv(ReportExporter::ready(QByteArray("a,b\n")), name)),
                 ReportExporter::Outcome::Done);
        QCOMPARE(fakes.share->shared.size(), 1);
        QCOMPARE(fakes.share->shared[0].file.fileName, offered);
    }

    void exportMenu()
    {
        QWidget window;
        ExportMenuButton menu(QStringLiteral("GST"), Qt::white, QColor(0xF9, 0x73, 0x16), &window);
        menu.addEntry(QStringLiteral("Open GST Workspace"), QStringLiteral("open"));
        menu.addEntry(QStringLiteral("GST PDF Report"), QStringLiteral("pdf"));
        menu.setEntryEnabled(QStringLiteral("pdf"), false);
        QCOMPARE(menu.objectName(), QStringLiteral("GST"));
        QCOMPARE(menu.accessibleName(), QStringLiteral("GST"));
        QCOMPARE(menu.values(), (QStringList{"open", "pdf"}));
        QVERIFY(!menu.entry(QStringLiteral("pdf"))->isEnabled());
        QSignalSpy triggered(&menu, &ExportMenuButton::triggered);
        menu.entry(QStringLiteral("open"))->trigger();
        QCOMPARE(triggered.size(), 1);
        QCOMPARE(triggered[0][0].toString(), QStringLiteral("open"));

        menu.setBusy(true, menu.accessibleName());
        QVERIFY(!menu.isEnabled());
        QCOMPARE(menu.accessibleName(), QStringLiteral("GST"));
        menu.setBusy(false);
        QVERIFY(menu.isEnabled());
    }

    void sheetsAndTheirParts()
    {
        QWidget window;
        window.resize(700, 800);
        window.show();
        auto *sheet = new ReportSheet(QStringLiteral("Report Filters"));
        sheet->addActions();
        auto *a = new OptionRow(QStringLiteral("Sale"), QStringLiteral("receipt_long"));
        sheet->bodyLayout()->addWidget(a);
        QCOMPARE(sheet->resetButton()->accessibleName(), QStringLiteral("Reset"));
        QCOMPARE(sheet->applyButton()->objectName(), QStringLiteral("Apply"));
        QCOMPARE(sheet->closeButton()->accessibleName(), QStringLiteral("Close"));
        // A click does not toggle an option: its owner selects it.
        a->click();
        QVERIFY(!a->isSelected());
        a->setSelected(true);
        a->click();
        QVERIFY(a->isSelected());
        QCOMPARE(a->accessibleName(), QStringLiteral("Sale"));
        // A screen reader's check action is the tap it stands for: the owner hears it and
        // decides the mark, which the action does not change by itself.
        QSignalSpy chosen(a, &QAbstractButton::clicked);
        a->setSelected(false);
        QCOMPARE(chosen.size(), 0);
        QAccessible::queryAccessibleInterface(a)->actionInterface()->doAction(
            QAccessibleActionInterface::toggleAction());
        QCOMPARE(chosen.size(), 1);
        QVERIFY(!a->isSelected());

        // A sheet of fixed height keeps it, even holding text that wraps.
        auto *note = new QLabel(QStringLiteral("Search works with bill number, customer name and mobile number."));
        note->setWordWrap(true);
        sheet->bodyLayout()->addWidget(note);
        sheet->setFixedHeight(300);

        int result = 42;
        auto run = [&]() -> QCoro::Task<> { result = co_await sheet->exec(&window); };
        auto task = run();
        QVERIFY(BottomSheet::current(&window));
        QCOMPARE(BottomSheet::current(&window)->panel()->height(), 300 + 22);
        sheet->closeButton()->click();
        QTRY_COMPARE(result, -1);
    }

    // Under a discard check the close button asks before what it guards is lost, as Escape does;
    // with nothing to lose it closes at once. Either way the waiter hears -1.
    void closeButtonAsksUnderADiscardCheck_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("something typed") << true;
        QTest::newRow("untouched") << false;
    }
    void closeButtonAsksUnderADiscardCheck()
    {
        QFETCH(bool, changed);
        QWidget window;
        window.resize(700, 800);
        window.show();
        auto *sheet = new ReportSheet(QStringLiteral("New Entry"));
        sheet->setDiscardCheck([changed] { return changed; });
        int result = 42;
        auto run = [&]() -> QCoro::Task<> { result = co_await sheet->exec(&window); };
        auto task = run();
        QPointer<BottomSheet> shown = BottomSheet::current(&window);
        QVERIFY(shown);
        sheet->closeButton()->click();
        if (changed) {
            OverlayDialog *asked = OverlayDialog::current(&window);
            QVERIFY(asked);
            QCOMPARE(asked->titleLabel()->text(), QStringLiteral("Discard your changes?"));
            QVERIFY(shown->isOpen());
            QCOMPARE(result, 42);
            asked->findChild<QPushButton *>(QStringLiteral("Discard"))->click();
        } else {
            QVERIFY(!OverlayDialog::current(&window));
        }
        QTRY_COMPARE(result, -1);
    }

    // The kit's parts take their look from the theme: a sheet's Reset is a quiet outlined button
    // and Apply fills in its tone, the export pill paints its screen's colours at the theme's
    // height, the refresh bar runs over the accent's faint line.
    void partsDrawInTheTheme()
    {
        ThemeChecks::InstalledTheme theme;
        ReportSheet sheet(QStringLiteral("Report Filters"));
        sheet.addActions();
        QCOMPARE(ThemeChecks::inkOf(sheet.resetButton()).rgb(), AppColors::mutedInk);
        QVERIFY(ThemeChecks::paints(sheet.applyButton(), QColor(AppColors::highlightInk).rgb()));

        QWidget bar;
        ExportMenuButton pill(QStringLiteral("Export"), AppColors::color(AppColors::accentDeep),
                              AppColors::color(AppColors::accentSoft), &bar);
        pill.ensurePolished();
        QCOMPARE(pill.sizeHint().height(), 32);
        pill.resize(pill.sizeHint());
        QVERIFY(ThemeChecks::paints(&pill, AppColors::accentSoft));
        QVERIFY(!ThemeChecks::paints(&pill, AppColors::accent));

        std::unique_ptr<QProgressBar> refresh(makeRefreshBar(nullptr));
        refresh->resize(200, 3);
        QVERIFY(ThemeChecks::paints(refresh.get(), AppColors::accentLine));
    }

    // A report sheet whose window goes while it is open ends its waiter as closed.
    void sheetDestroyedWithItsWindowEndsItsWaiter()
    {
        auto window = std::make_unique<QWidget>();
        window->resize(700, 800);
        window->show();
        auto *sheet = new ReportSheet(QStringLiteral("PDF Options"));
        auto result = std::make_shared<int>(42);
        auto run = [](ReportSheet *sheet, QWidget *anchor, std::shared_ptr<int> result) -> QCoro::Task<> {
            *result = co_await sheet->exec(anchor);
        };
        auto task = run(sheet, window.get(), result);
        QVERIFY(BottomSheet::current(window.get()));
        window.reset();
        QTRY_COMPARE(*result, -1);
    }

    void stateViewTexts()
    {
        ErrorView error(QStringLiteral("down"));
        QCOMPARE(error.retryButton()->text(), QStringLiteral("Retry"));
        error.setActionText(QStringLiteral("Reload"));
        QCOMPARE(error.retryButton()->text(), QStringLiteral("Reload"));
        QCOMPARE(error.retryButton()->objectName(), QStringLiteral("Reload"));
        QCOMPARE(error.retryButton()->accessibleName(), QStringLiteral("Reload"));

        StatusChip chip(QStringLiteral("Due Bills"));
        chip.setRole(QStringLiteral("filter"));
        chip.setText(QStringLiteral("Paid Bills"));
        QCOMPARE(chip.accessibleName(), QStringLiteral("Paid Bills"));
        QCOMPARE(chip.accessibleDescription(), QStringLiteral("filter"));
        QVERIFY(chip.sizeHint().width() > QFontMetrics(chip.font()).horizontalAdvance(QStringLiteral("Paid")));
    }
    // Cards and pills come from images made once per look and size; they must look as the
    // shapes drawn straight onto the row did, on any background, at any pixel ratio, and a
    // painter they cannot serve (scaled) gets the shapes drawn straight.
    void framesLookAsDrawnStraight_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("card") << "card" << QSize(600, 118) << 1.0 << 1.0;
        QTest::newRow("current card") << "current card" << QSize(600, 96) << 1.0 << 1.0;
        QTest::newRow("card at 2x") << "card" << QSize(420, 100) << 2.0 << 1.0;
        QTest::newRow("card on a scaled painter") << "card" << QSize(300, 80) << 1.0 << 1.5;
        QTest::newRow("card as small as its corners") << "card" << QSize(33, 33) << 1.0 << 1.0;
        QTest::newRow("pill") << "pill" << QSize(140, 24) << 1.0 << 1.0;
        QTest::newRow("pill at 2x") << "pill" << QSize(96, 24) << 2.0 << 1.0;
        QTest::newRow("tall tile") << "pill" << QSize(40, 90) << 1.0 << 1.0;
        QTest::newRow("card with its shadow below") << "shadow" << QSize(500, 110) << 1.0 << 1.0;
    }
    void framesLookAsDrawnStraight()
    {
        QFETCH(QString, shape);
        QFETCH(QSize, size);
        QFETCH(qreal, ratio);
        QFETCH(qreal, scale);
        const QColor border = AppColors::color(AppColors::border);
        const QColor pill = ReportPaint::tinted(AppColors::color(AppColors::focus), 0.10);
        const QRect rect(QPoint(7, 5), size);
        auto shadowed = [border](QPainter *p, const QRect &frame) {
            const QRect card = frame.adjusted(0, 0, 0, -2);
            p->setPen(Qt::NoPen);
            p->setBrush(ReportPaint::tinted(AppColors::color(AppColors::ink), 14 / 255.0));
            p->drawRoundedRect(QRectF(card).translated(0, 2), 14, 14);
            p->setBrush(AppColors::color(AppColors::surface));
            p->setPen(QPen(border, 1));
            p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        };
        auto render = [&](bool straight) {
            QImage image((size + QSize(14, 12)) * scale * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(AppColors::color(AppColors::surfaceMuted));
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            ReportRowState state;
            state.selected = shape == u"current card";
            if (shape == u"shadow") {
                // The frame takes in the shadow 2 px below the card.
                if (straight)
                    shadowed(&p, rect.adjusted(0, 0, 0, 2));
                else
                    ReportPaint::drawFrame(&p, rect.adjusted(0, 0, 0, 2), QStringLiteral("test shadow"), 18, shadowed);
            } else if (shape == u"pill") {
                p.setPen(Qt::NoPen);
                p.setBrush(pill);
                if (straight)
                    p.drawRoundedRect(rect, 12, 12);
                else
                    ReportPaint::fillRounded(&p, rect, 12);
            } else if (straight) {
                p.setPen(QPen(state.selected ? AppColors::color(AppColors::borderStrong) : border, 1));
                p.setBrush(AppColors::color(AppColors::surface));
                p.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
            } else {
                ReportPaint::drawCard(&p, rect, state);
            }
            return image;
        };
        const QImage straight = render(true);
        // Twice: once as the image is made, once from the cache.
        // Within two levels of 255: a translucent shadow blended into the image and the image onto
        // the row rounds twice.
        for (int round = 0; round < 2; ++round) {
            const int difference = largestDifference(render(false), straight);
            QVERIFY2(difference <= 2, qPrintable(QStringLiteral("%1 differs by %2").arg(shape).arg(difference)));
        }
    }

    // Texts drawn from the laid-out cache land on the same pixels as QPainter's own, however
    // they are placed, and the same text drawn again (from the cache) too.
    void cachedTextsDrawAsThePainterDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");

        const int left = Qt::AlignLeft | Qt::AlignVCenter;
        const int right = Qt::AlignRight | Qt::AlignVCenter;
        QTest::newRow("left, centred in height")
            << "Customer 12 Traders" << left << QRect(10, 6, 220, 20) << 15 << true;
        QTest::newRow("right") << "\u20B91,23,456.78" << right << QRect(10, 6, 220, 18) << 13 << true;
        QTest::newRow("centred") << "PURCHASE RETURN" << int(Qt::AlignCenter) << QRect(30, 4, 130, 18) << 10 << true;
        QTest::newRow("top, odd height") << "09:30 AM" << int(Qt::AlignTop | Qt::AlignRight) << QRect(5, 3, 90, 17)
                                         << 11 << false;
        QTest::newRow("bottom, centred across")
            << "GST" << int(Qt::AlignBottom | Qt::AlignHCenter) << QRect(5, 2, 61, 25) << 12 << false;
        QTest::newRow("trailing spaces") << "Taxable  " << left << QRect(12, 5, 100, 24) << 12 << false;
        QTest::newRow("wider than its box: clipped")
            << "Shree Balaji General Stores and Sons" << left << QRect(8, 5, 90, 20) << 14 << true;
        QTest::newRow("taller font than its box") << "Due" << left << QRect(8, 8, 60, 10) << 15 << true;
        QTest::newRow("not clipped when asked")
            << "Shree Balaji General Stores" << int(left | Qt::TextDontClip) << QRect(8, 5, 70, 20) << 13 << false;
        QTest::newRow("Indian script") << "\u0930\u093E\u092E \u091F\u094D\u0930\u0947\u0921\u0930\u094D\u0938" << right
                                       << QRect(10, 6, 200, 24) << 14 << false;
        QTest::newRow("two lines go to the painter")
            << "Cash\nBank" << int(Qt::AlignLeft | Qt::AlignTop) << QRect(4, 2, 100, 40) << 12 << false;
        QTest::newRow("wrapping goes to the painter")
            << "Paid in cash at the counter" << int(Qt::AlignLeft | Qt::TextWordWrap) << QRect(4, 2, 80, 40) << 12
            << false;
        QTest::newRow("empty") << "" << left << QRect(4, 2, 80, 20) << 12 << false;
        // The cache is bounded by the memory of its texts: one that costs more than all of it is
        // laid out and drawn all the same.
        QTest::newRow("dearer than the whole cache")
            << QString(50000, u'8') << left << QRect(4, 2, 200, 20) << 12 << false;
    }
    void cachedTextsDrawAsThePainterDoes()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(QRect, rect);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        const QFont font = ReportPaint::font(pixelSize, bold);
        auto render = [&](bool cached) {
            QImage image(240, 48, QImage::Format_ARGB32_Premultiplied);
            image.fill(AppColors::color(AppColors::surface));
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setFont(font);
            p.setPen(AppColors::color(AppColors::ink));
            if (cached)
                ReportPaint::drawText(&p, rect, flags, text);
            else
                p.drawText(rect, flags, text);
            return image;
        };
        const QImage straight = render(false);
        for (int round = 0; round < 2; ++round)
            QCOMPARE(largestDifference(render(true), straight), 0);
        if (!text.contains(u'\n')) {
            // The box a text needs: its exact advance rounded up, never down.
            QCOMPARE(ReportPaint::advance(font, text), int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))));
            QCOMPARE(ReportPaint::exactAdvance(font, text), QFontMetricsF(font).horizontalAdvance(text));
        }
        for (const int width : {0, 30, rect.width(), 1000})
            QCOMPARE(ReportPaint::elided(font, text, Qt::ElideRight, width),
                     QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
    }

    // A list on a page of one solid colour paints that colour itself, opaque, so that scrolling
    // repaints nothing under it, and looks the same as the page showing through it.
    void listPaintsThePageColourBehindIt()
    {
        QWidget page;
        page.setObjectName(QStringLiteral("page"));
        page.setAttribute(Qt::WA_StyledBackground);
        page.setStyleSheet(QStringLiteral("QWidget#page { background: %1; }").arg(AppColors::css(AppColors::canvas)));
        auto *column = new QVBoxLayout(&page);
        auto *host = new QWidget(&page); // a container that paints nothing
        auto *inner = new QVBoxLayout(host);
        inner->setContentsMargins(0, 0, 0, 0);
        auto *list = new ReportListView(host);
        list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
        list->viewport()->setAutoFillBackground(false);
        inner->addWidget(list);
        column->addWidget(host);
        ReportListModel<int> model([](const int &n) { return QString::number(n); });
        QList<int> numbers(40);
        std::iota(numbers.begin(), numbers.end(), 1);
        model.append(numbers);
        list->setRowModel(&model, new NumberRows(list));
        page.resize(400, 300);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        QCOMPARE(list->backdrop(), AppColors::color(AppColors::canvas));
        QVERIFY(list->viewport()->testAttribute(Qt::WA_OpaquePaintEvent));
        list->verticalScrollBar()->setValue(37);
        const QImage opaque = page.grab().toImage();

        list->setOpaqueBackdrop(false);
        QVERIFY(!list->backdrop().isValid());
        QVERIFY(!list->viewport()->testAttribute(Qt::WA_OpaquePaintEvent));
        QCOMPARE(largestDifference(page.grab().toImage(), opaque), 0);

        // A page that is not one solid colour shows through.
        list->setOpaqueBackdrop(true);
        page.setStyleSheet(
            QStringLiteral(
                "QWidget#page { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 %1, stop: 1 %2); }")
                .arg(AppColors::css(AppColors::canvas), AppColors::css(AppColors::surface)));
        settle();
        list->viewport()->repaint();
        QVERIFY(!list->backdrop().isValid());
        QVERIFY(!list->viewport()->testAttribute(Qt::WA_OpaquePaintEvent));
    }

    // A box as wide as advance() says holds its text whole, whatever fraction of a pixel the text
    // runs past a whole number: elided() leaves it as it is, and drawText() draws it unclipped.
    void aBoxSizedByAdvanceHoldsItsText()
    {
        int fractions = 0;
        for (const int size : {11, 12, 13, 14, 15}) {
            for (const bool bold : {false, true}) {
                const QFont font = ReportPaint::font(size, bold);
                for (const QString &text : {QStringLiteral("Approve & Send via WhatsApp"), QStringLiteral("Admin"),
                                            QStringLiteral("5m ago"), QStringLiteral("₹ 12,34,567.89"),
                                            QStringLiteral("Meena Stores"), QStringLiteral("01 Apr 2025")}) {
                    const int box = ReportPaint::advance(font, text);
                    const qreal exact = ReportPaint::exactAdvance(font, text);
                    QVERIFY2(box >= exact, qPrintable(text));
                    QVERIFY(box < exact + 1);
                    fractions += exact - std::floor(exact) > 0 && exact - std::floor(exact) < 0.5;
                    QCOMPARE(ReportPaint::elided(font, text, Qt::ElideRight, box), text);
                }
            }
        }
        QVERIFY(fractions > 0); // the texts that were cut before
    }

    // The date picker's month bar shows the theme's arrows in the bar's ink, not Qt's green ones.
    void calendarArrowsInTheBarsInk()
    {
        ThemeChecks::InstalledTheme theme;
        QWidget window;
        window.resize(1366, 768);
        window.show();
        auto picked = DatePickerDialog::pick(&window, QDate(2020, 1, 1), QDate(2030, 1, 1), QDate(2025, 4, 10),
                                             PickerColors::books());
        auto *dialog = qobject_cast<DatePickerDialog *>(OverlayDialog::current(&window));
        QVERIFY(dialog);
        QCoreApplication::processEvents();
        for (const char *name : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"}) {
            auto *arrow = dialog->findChild<QToolButton *>(QString::fromLatin1(name));
            QVERIFY2(arrow && arrow->isVisible(), name);
            const QImage image = arrow->icon().pixmap(20).toImage().convertToFormat(QImage::Format_ARGB32);
            QVERIFY(!image.isNull());
            int ink = 0, green = 0;
            const QColor want = AppColors::color(AppColors::accentInk);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.alpha() < 200)
                        continue;
                    ink += c.rgb() == want.rgb();
                    green += c.green() > c.red() + 40 && c.green() > c.blue() + 40;
                }
            }
            QVERIFY2(ink > 0 && green == 0,
                     qPrintable(QStringLiteral("%1: %2 ink, %3 green").arg(name).arg(ink).arg(green)));
        }
        dialog->done(0);
        QCOMPARE(syncWait(std::move(picked)), std::nullopt);
    }

    void wrapLinesKeepsToItsLinesAndCutsTheLast_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("cut"); // the last line ends with an ellipsis

        const QString longText = QStringLiteral("Paid in cash at the counter for the March bills of the north branch");
        QTest::newRow("empty") << QString() << 200 << 2 << 0 << false;
        QTest::newRow("no width") << longText << 0 << 2 << 0 << false;
        QTest::newRow("fits") << QStringLiteral("Rent") << 200 << 2 << 1 << false;
        QTest::newRow("two of many") << longText << 120 << 2 << 2 << true;
        QTest::newRow("one of many") << longText << 120 << 1 << 1 << true;
        QTest::newRow("all it needs") << longText << 120 << 20 << -1 << false;
    }
    void wrapLinesKeepsToItsLinesAndCutsTheLast()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, maxLines);
        QFETCH(int, lines);
        QFETCH(bool, cut);
        QFont font;
        font.setPixelSize(12);
        const QStringList wrapped = ReportPaint::wrapLines(text, font, width, maxLines);
        if (lines >= 0)
            QCOMPARE(wrapped.size(), lines);
        else
            QVERIFY(wrapped.size() > 2 && wrapped.size() < maxLines);
        for (const QString &line : wrapped)
            QVERIFY(QFontMetrics(font).horizontalAdvance(line) <= width);
        if (!wrapped.isEmpty())
            QCOMPARE(wrapped.last().endsWith(QChar(0x2026)), cut);
        if (!cut && !wrapped.isEmpty())
            QCOMPARE(wrapped.join(QLatin1Char(' ')), text);
    }
};

QTEST_MAIN(TestReportWidgets)
#include "tst_report_widgets.moc"
