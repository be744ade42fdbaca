#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_field.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TestSharedWidgets : public QObject
{
    Q_OBJECT

private slots:
    void iconsComeFromTheBundledFont()
    {
        QVERIFY(!Icons::family().isEmpty());
        // A ligature name draws as one glyph, not as four letters.
        const QFontMetrics fm(Icons::font(24));
        QVERIFY(fm.horizontalAdvance(QStringLiteral("home")) <= 26);
        const QImage home = Icons::pixmap(QStringLiteral("home"), 24, Qt::black).toImage();
        const QImage lock = Icons::pixmap(QStringLiteral("lock"), 24, Qt::black).toImage();
        QVERIFY(home != lock);
        int inked = 0;
        for (int y = 0; y < home.height(); ++y)
            for (int x = 0; x < home.width(); ++x)
                inked += qAlpha(home.pixel(x, y)) > 0;
        QVERIFY(inked > 40);
    }

    void snackBarsReplaceEachOther()
    {
        QWidget window;
        auto *child = new QWidget(&window);
        window.resize(600, 400);
        window.show();
        SnackBar::show(child, QStringLiteral("Saved"));
        QCOMPARE(SnackBar::current(&window)->text(), QStringLiteral("Saved"));
        QCOMPARE(SnackBar::current(&window)->style(), SnackBar::Normal);
        SnackBar::show(child, QStringLiteral("Exception: Boom"), SnackBar::Error, 200);
        QCOMPARE(window.findChildren<SnackBar *>().size(), 1);
        QCOMPARE(SnackBar::current(child)->style(), SnackBar::Error);
        QVERIFY(SnackBar::current(child)->geometry().bottom() < window.height());
        QTRY_VERIFY(!SnackBar::current(&window));
    }

    void bottomSheetCloses()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        auto *field = new QLineEdit;
        auto *sheet = new BottomSheet(&window, field);
        QSignalSpy closed(sheet, &WindowOverlay::closed);
        sheet->present();
        QCOMPARE(BottomSheet::current(&window), sheet);
        QVERIFY(sheet->panel()->geometry().bottom() == window.height() - 1);
        QVERIFY(sheet->panel()->width() <= 640);
        QTest::mouseClick(sheet->panel(), Qt::LeftButton);   // inside: stays
        QVERIFY(sheet->isOpen());
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!sheet->isOpen());
        QCOMPARE(closed.size(), 1);

        auto *kept = new BottomSheet(&window, new QLabel(QStringLiteral("busy")));
        kept->setDismissible(false);
        kept->present();
        QTest::mouseClick(kept, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(kept, Qt::Key_Escape);
        QVERIFY(kept->isOpen());
        kept->done();
        QVERIFY(!BottomSheet::current(&window));
    }

    void dialogs()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        std::optional<bool> answer;
        auto ask = [&]() -> QCoro::Task<> {
            answer = co_await OverlayDialog::confirm(&window, QStringLiteral("Delete product?"), QStringLiteral("It cannot be undone."),
                                                     QStringLiteral("Delete"));
        };
        auto running = ask();
        OverlayDialog *d = OverlayDialog::current(&window);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Delete product?"));
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("Delete")), Qt::LeftButton);
        QTRY_VERIFY(answer.has_value());
        QVERIFY(*answer);

        answer.reset();
        auto again = ask();
        QTest::mouseClick(OverlayDialog::current(&window), Qt::LeftButton, {}, QPoint(2, 2));   // the scrim
        QTRY_VERIFY(answer.has_value());
        QVERIFY(!*answer);
    }

    void errorViewRetries()
    {
        ErrorView view(QStringLiteral("Exception: Request failed (500)"));
        view.resize(400, 300);
        view.show();
        QSignalSpy retry(&view, &ErrorView::retry);
        QCOMPARE(view.retryButton()->accessibleName(), QStringLiteral("Retry"));
        QTest::mouseClick(view.retryButton(), Qt::LeftButton);
        QCOMPARE(retry.size(), 1);
    }

    void busyButtonKeepsItsName()
    {
        BusyButton b(QStringLiteral("Save"), QStringLiteral("check"));
        b.setEnabled(false);
        b.setBusy(true);
        QVERIFY(!b.isEnabled());
        QCOMPARE(b.accessibleName(), QStringLiteral("Save"));
        b.setBusy(false);
        QVERIFY(!b.isEnabled());   // it was disabled before
        b.setEnabled(true);
        b.setBusy(true, QStringLiteral("Opening..."));
        QVERIFY(b.text().endsWith(QStringLiteral("Opening...")));
        b.setBusy(false);
        QVERIFY(b.isEnabled());
        QCOMPARE(b.text(), QStringLiteral("Save"));
    }

    void textFieldsShowEveryMessage()
    {
        TextField a(QStringLiteral("Name")), b(QStringLiteral("Phone"));
        a.setCheck([](const QString &v) { return v.isEmpty() ? QStringLiteral("Required") : QString(); });
        b.setCheck([](const QString &v) { return v.size() < 10 ? QStringLiteral("Enter valid phone") : QString(); });
        QVERIFY(!TextField::validateAll({&a, &b}));
        QCOMPARE(a.error(), QStringLiteral("Required"));
        QCOMPARE(b.error(), QStringLiteral("Enter valid phone"));
        QCOMPARE(a.input()->accessibleName(), QStringLiteral("Name"));
        a.setText(QStringLiteral("x"));
        b.setText(QStringLiteral("9876543210"));
        QVERIFY(TextField::validateAll({&a, &b}));
        QCOMPARE(a.error(), QString());

        TextField p(QStringLiteral("Password"));
        p.setPassword(true);
        QVERIFY(p.isObscured());
        p.visibilityAction()->trigger();
        QVERIFY(!p.isObscured());
    }
};

QTEST_MAIN(TestSharedWidgets)
#include "tst_shared_widgets.moc"
