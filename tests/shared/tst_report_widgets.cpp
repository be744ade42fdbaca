#include "core/base/app_error.h"
#include "fake_platform.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_exporter.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_sheet.h"
#include "shared/reports/status_chip.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/snack_bar.h"
#include "sync_wait.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Rows of 50 pixels with a 30 x 20 button drawn at their right end.
class NumberRows : public ReportRowDelegate<int>
{
public:
    using ReportRowDelegate::ReportRowDelegate;

protected:
    int rowHeight(const int &, int) const override { return 50; }
    void paintRow(QPainter *p, const QRect &rect, const int &row, const ReportRowState &) const override
    {
        p->drawText(rect, QString::number(row));
    }
    QList<ReportRowPart> rowParts(const int &, const QRect &rect) const override
    {
        return {{QStringLiteral("button"), QRect(rect.right() - 40, rect.top() + 10, 30, 20)}};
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
    NumberRows *delegate = new NumberRows(&view);

    List()
    {
        view.setRowModel(&model, delegate);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);   // one width: one height per row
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
        QTRY_COMPARE(l.bar()->maximum(), 20 * 62 + 24 - l.view.viewport()->height());   // rows of 50 + 2 x 6 margin
        l.bar()->setValue(400);
        const int measured = l.delegate->measureCount();
        QCOMPARE(measured, 20);

        l.model.append(numbers(20, 20));
        QTRY_COMPARE(l.bar()->maximum(), 40 * 62 + 24 - l.view.viewport()->height());
        QCOMPARE(resets.size(), 0);
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted[1][1].toInt(), 20);
        QCOMPARE(inserted[1][2].toInt(), 39);
        QCOMPARE(l.bar()->value(), 400);                    // the user stays where they were
        QCOMPARE(l.delegate->measureCount(), measured + 20);   // old rows are not measured again
        QCOMPARE(l.model.index(3, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Row 3"));

        l.model.clear();
        QCOMPARE(resets.size(), 0);
        QCOMPARE(l.model.rowCount(), 0);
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
        QTest::qWait(20);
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
        QTest::qWait(30);
        QCOMPARE(nearEnd.size(), 1);
        l.bar()->setValue(l.bar()->maximum());
        QCOMPARE(nearEnd.size(), 2);
    }

    void rowsThatDoNotFillTheViewSayTheEndIsNear()
    {
        List l;
        QSignalSpy nearEnd(&l.view, &ReportListView::nearEnd);
        l.model.append(numbers(0, 2));
        QTRY_COMPARE(nearEnd.size(), 1);
        QTest::qWait(30);
        QCOMPARE(nearEnd.size(), 1);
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
            QWheelEvent e(at, l.view.viewport()->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(l.view.viewport(), &e);
        };
        l.bar()->setValue(100);
        wheelUp();   // scrolls up towards the top
        QCOMPARE(refresh.size(), 1);
        l.bar()->setValue(0);
        wheelUp();
        QCOMPARE(refresh.size(), 1);   // one notch past the top is not yet a pull
        wheelUp();
        QCOMPARE(refresh.size(), 2);
    }

    void exporterHandsOverOrReports()
    {
        QWidget window;
        window.resize(600, 400);
        window.show();
        FakePlatform fakes;
        ReportExporter full(&window, fakes.pdfPrint, fakes.share, ReportExporter::ErrorText::Full);
        ReportExporter cut(&window, fakes.pdfPrint, fakes.share, ReportExporter::ErrorText::WithoutException);
        ExportMenuButton menu(QStringLiteral("Report"), Qt::white, Qt::blue, &window);
        menu.addEntry(QStringLiteral("PDF Report"), QStringLiteral("pdf"));

        using O = ReportExporter::Outcome;
        QCOMPARE(syncWait(full.sharePdf(ReportExporter::ready("%PDF-1.4"), ReportExporter::fileName("Statement-A & B Traders.", "pdf"), &menu)), O::Done);
        QCOMPARE(fakes.share->shared.size(), 1);
        QCOMPARE(fakes.share->shared[0].file.fileName, QStringLiteral("Statement-A-B-Traders-.pdf"));
        QCOMPARE(fakes.share->shared[0].file.mimeType, QStringLiteral("application/pdf"));
        QCOMPARE(fakes.share->shared[0].subject, QString());
        QVERIFY(!menu.isBusy());
        QCOMPARE(syncWait(full.shareCsv(ReportExporter::ready("a,b\n"), QStringLiteral("x.csv"))), O::Done);
        QCOMPARE(fakes.share->shared[1].file.mimeType, QStringLiteral("text/csv"));
        QCOMPARE(syncWait(full.printPdf(ReportExporter::ready("%PDF-1.4"), QStringLiteral("Stock Summary"))), O::Done);
        QCOMPARE(fakes.pdfPrint->jobs[0].name, QStringLiteral("Stock Summary"));

        // A cancelled dialog: nothing is shown.
        fakes.share->dismiss = true;
        QCOMPARE(syncWait(full.sharePdf(ReportExporter::ready("%PDF"), QStringLiteral("a.pdf"))), O::Cancelled);
        fakes.pdfPrint->cancel = true;
        QCOMPARE(syncWait(full.printPdf(ReportExporter::ready("%PDF"), QStringLiteral("a"))), O::Cancelled);
        QCOMPARE(snackText(&window), QString());

        // Failures, in the service or while building: a red snack bar, whole or cut.
        fakes.share->failWith = QStringLiteral("Exception: Disk full");
        QCOMPARE(syncWait(full.sharePdf(ReportExporter::ready("%PDF"), QStringLiteral("a.pdf"), &menu)), O::Failed);
        QCOMPARE(snackText(&window), QStringLiteral("Exception: Disk full"));
        QCOMPARE(SnackBar::current(&window)->style(), SnackBar::Error);
        QVERIFY(!menu.isBusy());
        QVERIFY(menu.isEnabled());
        QCOMPARE(syncWait(cut.sharePdf(ReportExporter::ready("%PDF"), QStringLiteral("a.pdf"))), O::Failed);
        QCOMPARE(snackText(&window), QStringLiteral("Disk full"));
        auto failingBuild = []() -> QCoro::Task<QByteArray> {
            throw RequestError(QStringLiteral("Page 2 failed"));
            co_return QByteArray();
        };
        QCOMPARE(syncWait(cut.printPdf(failingBuild, QStringLiteral("a"))), O::Failed);
        QCOMPARE(snackText(&window), QStringLiteral("Page 2 failed"));
        QCOMPARE(fakes.pdfPrint->jobs.size(), 1);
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

    void stateViewTexts()
    {
        ErrorView error(QStringLiteral("Exception: down"));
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
};

QTEST_MAIN(TestReportWidgets)
#include "tst_report_widgets.moc"
