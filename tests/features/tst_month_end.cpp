#include "../app/app_test_support.h"
#include "accessibility_check.h"
#include "app/app_routes.h"
#include "app/brookqvale_app.h"
#include "client_idle.h"
#include "core/platform/desktop/desktop_pdf_print_service.h"
#include "core/theme/app_theme.h"
#include "fake_pos_server.h"
#include "month_books.h"
#include "sync_wait.h"
#include "nav/router.h"
#include "shared/widgets/loading_view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPushButton>
#include <QtTest>

// Month end on a laptop: every screen with a month of real-sized books, in the window the
// application opens on a 1366 x 768 laptop and on a 1920 x 1080 screen (each less a 40-pixel
// task bar), shows each text whole.
namespace {

QSize windowOn(const QSize &screen)
{
    return BrookQValeApp::fittedSize(std::nullopt, QRect(QPoint(0, 0), screen - QSize(0, 40)));
}

// A field is one line of text: stretched far past its own height it reads as a box, not a field.
QStringList stretchedFields(QWidget *page)
{
    QStringList problems;
    for (QLineEdit *field : page->findChildren<QLineEdit *>())
        if (field->isVisible() && field->height() > field->sizeHint().height() * 2)
            problems << QStringLiteral("field %1 px high for a line of %2: %3")
                            .arg(field->height())
                            .arg(field->sizeHint().height())
                            .arg(field->accessibleName());
    return problems;
}

// A one-page A4 PDF, as a report export hands to the print service.
QByteArray onePagePdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("Day Book"));
    }
    return buffer.data();
}

QPrintDialog *printDialogShown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QPrintDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

class TestMonthEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTheme::light().install(); }

    // Every report and book screen, opened through the route table as the application opens it,
    // with a month's books: no text cut, no chip elided without its whole text in its tooltip, no
    // field stretched into a box or showing its placeholder cut, nothing overlapping.
    void everyTextWhole_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("press"); // a button pressed first, as the user would
        QTest::addColumn<QSize>("screen");
        const QList<std::pair<const char *, const char *>> screens{
            {"/accounting-reports", "Last month"},
            {"/accounting-reports?tab=trial", ""},
            {"/accounting-reports?tab=profit", ""},
            {"/accounting-reports?tab=balance", ""},
            {"/finance", ""},
            {"/dues", ""},
            {"/expense-income", ""},
            {"/daily-closing", ""},
            {"/cash-bank", ""},
            {"/finance/report", ""},
            {"/profit-loss/item", ""},
            {"/profit-loss/bill", ""},
            {"/sale-report", ""},
            {"/gst-report", ""},
            {"/stock-summary", ""},
            {"/ledgers", ""},
        };
        for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)})
            for (const auto &[location, press] : screens)
                QTest::addRow("%s%s%s at %dx%d", location, *press ? " then " : "", press, screen.width(),
                              screen.height())
                    << QString::fromLatin1(location) << QString::fromLatin1(press) << screen;
    }
    void everyTextWhole()
    {
        QFETCH(QString, location);
        QFETCH(QString, press);
        QFETCH(QSize, screen);
        FakePosServer server;
        monthbooks::serve(server);
        apptest::Root root;
        QWidget window;
        auto *router = new Router(&window);
        window.resize(windowOn(screen));
        router->resize(window.size());
        root.state->setRouter(router);
        registerAppRoutes(*router, *root.state);
        router->start(QStringLiteral("/splash"));
        root.signedIn(apptest::admin(), server.baseUrl());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        router->go(location);
        QWidget *page = router->currentPage();
        QVERIFY(page);
        const auto settled = [page] {
            for (LoadingView *v : page->findChildren<LoadingView *>())
                if (v->isVisible())
                    return false;
            return true;
        };
        QTRY_VERIFY(settled());
        if (!press.isEmpty()) {
            auto *button = page->findChild<QPushButton *>(press);
            QVERIFY(button);
            button->click();
            QTRY_VERIFY(settled());
        }
        QTRY_VERIFY(waitForClientIdle());
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
        const QStringList problems = layoutProblems(page) + stretchedFields(page) + placeholderProblems(page);
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("\n") + problems.join(u'\n')));
    }

    // Qt's own print dialog, opened by the client's print service over the themed client, keeps
    // its texts whole: the client's roomy look is for the client's own widgets.
    void printDialogTextsWhole()
    {
        QWidget window;
        window.resize(windowOn(QSize(1366, 768)));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        DesktopPdfPrintService service;
        auto printing = service.printPdf(FileContent(onePagePdf()), QStringLiteral("Day Book"));
        QPrintDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = printDialogShown()));
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The output file's field holds a path of this machine's (its home folder), as long as the
        // folder is deep: the field scrolls it as any path, and it is no text of the client's.
        QStringList problems = layoutProblems(dialog);
        problems.removeIf([](const QString &p) { return p.contains(QStringLiteral("QLineEdit \"filename\"")); });
        dialog->reject();
        QVERIFY(!syncWait(std::move(printing)));
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("\n") + problems.join(u'\n')));
    }
};

QTEST_MAIN(TestMonthEnd)
#include "tst_month_end.moc"
