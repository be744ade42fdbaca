#include "core/platform/desktop/desktop_url_launcher.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/focus_ring.h"
#include "shared/widgets/home_style.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/item_focus.h"
#include "shared/widgets/module_section_card.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/responsive_shell.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/readable_colours.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/tap_frame.h"
#include "shared/widgets/text_field.h"
#include "shared/widgets/theme_role.h"
#include "support/accessibility_check.h"
#include "support/fake_platform.h"
#include "support/sync_wait.h"
#include "support/saved_notice_check.h"
#include "support/theme_checks.h"

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRawFont>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QListView>
#include <QStringListModel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QSet>
#include <QStyle>
#include <QGlyphRun>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

QAccessibleInterface *a11y(QObject *o)
{
    return QAccessible::queryAccessibleInterface(o);
}

QStringList actionsOf(QObject *o)
{
    QAccessibleActionInterface *actions = a11y(o)->actionInterface();
    return actions ? actions->actionNames() : QStringList();
}

void press(QObject *o)
{
    QAccessibleActionInterface *actions = a11y(o)->actionInterface();
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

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

    // An icon tile comes in three sizes, each with its own icon size: the icon sits centred in
    // its box, the tile's corner is a quarter of its side, or the tile is a disc when round.
    void iconTilesComeInThreeSizes_data()
    {
        QTest::addColumn<Icons::TileSize>("size");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("iconSide");
        QTest::newRow("small") << Icons::TileSize::Small << 32 << 16;
        QTest::newRow("medium") << Icons::TileSize::Medium << 38 << 20;
        QTest::newRow("large") << Icons::TileSize::Large << 44 << 22;
    }
    void iconTilesComeInThreeSizes()
    {
        QFETCH(Icons::TileSize, size);
        QFETCH(int, side);
        QFETCH(int, iconSide);
        const QColor ink = QColor::fromRgba(AppColors::danger);
        std::unique_ptr<QLabel> tile(HomeStyle::iconTile(QStringLiteral("receipt"), ink, size, 0.12, nullptr));
        QCOMPARE(tile->size(), QSize(side, side));
        const QImage square = tile->pixmap().toImage();
        QCOMPARE(square.size(), QSize(side, side));
        // The icon's ink lies inside the centred box of the icon's size.
        QRect inked;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (square.pixelColor(x, y).rgb() == ink.rgb())
                    inked |= QRect(x, y, 1, 1);
        QVERIFY(!inked.isEmpty());
        const int inset = (side - iconSide) / 2;
        QVERIFY2(QRect(inset, inset, iconSide, iconSide).adjusted(-1, -1, 1, 1).contains(inked),
                 qPrintable(QStringLiteral("ink at %1,%2 %3x%4")
                                .arg(inked.x())
                                .arg(inked.y())
                                .arg(inked.width())
                                .arg(inked.height())));
        // Near the corner the rounded square is filled, the disc is not.
        const int corner = side / 10;
        QCOMPARE(square.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(square.pixelColor(corner, corner).alpha(), 255);
        const QImage disc =
            Icons::tile(QStringLiteral("receipt"), size, ink, QColor::fromRgba(AppColors::dangerSoft), 1.0, true)
                .toImage();
        QCOMPARE(disc.size(), QSize(side, side));
        QCOMPARE(disc.pixelColor(corner, corner).alpha(), 0);
        QCOMPARE(disc.pixelColor(side / 2, 1).alpha(), 255);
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
        SnackBar::show(child, QStringLiteral("Boom"), SnackBar::Error, 200);
        QCOMPARE(window.findChildren<SnackBar *>().size(), 1);
        QCOMPARE(SnackBar::current(child)->style(), SnackBar::Error);
        QVERIFY(SnackBar::current(child)->geometry().bottom() < window.height());
        QTRY_VERIFY(!SnackBar::current(&window));
    }

    // A message never covers an enabled control of the page under it: the next click meant for
    // the button at the bottom of the window reaches the button. Where the whole window is
    // taken, it covers as little as it can.
    void snackBarsStayClearOfControls()
    {
        QWidget window;
        window.resize(800, 600);
        auto *save = new QPushButton(QStringLiteral("Save & Print"), &window);
        save->setGeometry(16, 600 - 64, 768, 48);
        auto *amount = new QLineEdit(&window);
        amount->setGeometry(16, 600 - 128, 768, 48);
        auto *off = new QPushButton(QStringLiteral("Print"), &window);
        off->setGeometry(16, 300, 768, 48);
        off->setEnabled(false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SnackBar *bar = SnackBar::show(save, QStringLiteral("Select party and enter amount."));
        QVERIFY(bar);
        QVERIFY(!bar->geometry().intersects(save->geometry()));
        QVERIFY(!bar->geometry().intersects(amount->geometry()));
        QVERIFY(bar->geometry().bottom() < window.height());
        const QPoint centre = save->geometry().center();
        QCOMPARE(window.childAt(centre), save);
    }

    // The notice of a saved file, over a report page of a 1366 x 768 window (filters and tiles
    // above a list of rows): its whole text, so the file's name with it, and its whole button
    // inside it, at the bottom of the window over the rows, clear of the filters and the tiles.
    void savedNoticeShowsItsWholeTextAndButton_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("short") << QStringLiteral("/tmp/Dues.csv");
        QTest::newRow("long, with spaces")
            << QStringLiteral("/data/accountant/Documents/BrookQVale Exports/2025-26/April/"
                              "Sale Report 01-04-2025 to 30-04-2025.pdf");
        QTest::newRow("long, without a space")
            << QStringLiteral("/data/accountant/Documents/brookqvale_exports/financial_year_2025_26/quarter_one/"
                              "SaleReport_01_04_2025_to_30_04_2025.csv");
    }
    void savedNoticeShowsItsWholeTextAndButton()
    {
        QFETCH(QString, path);
        ThemeChecks::InstalledTheme theme;
        QWidget window;
        window.resize(1366, 768);
        auto *page = new QWidget(&window);
        auto *col = new QVBoxLayout(page);
        QList<QWidget *> controls;
        auto *filters = new QHBoxLayout;
        for (const QString &name : {QStringLiteral("Today"), QStringLiteral("This Month"), QStringLiteral("Export")}) {
            auto *chip = new QPushButton(name, page);
            filters->addWidget(chip);
            controls << chip;
        }
        col->addLayout(filters);
        auto *tiles = new QHBoxLayout;
        for (const QString &name : {QStringLiteral("Total Sale"), QStringLiteral("Cash"), QStringLiteral("Online")}) {
            auto *tile = new TapFrame(page);
            tile->setObjectName(name);
            tile->setAccessibleName(name);
            tile->setMinimumHeight(90);
            tiles->addWidget(tile);
            controls << tile;
        }
        col->addLayout(tiles);
        // The rows show the pointing hand, as a report's rows do; they are no control of their own.
        auto *rows = new QListView(page);
        auto *model = new QStringListModel(QStringList(40, QStringLiteral("Ravi Traders   1,050.00")), rows);
        rows->setModel(model);
        rows->viewport()->setCursor(Qt::PointingHandCursor);
        col->addWidget(rows, 1);
        page->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        SnackBar *bar = SnackBar::showSaved(page, path, std::make_shared<FakeUrlLauncher>());
        QVERIFY(bar);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(bar->text(), QStringLiteral("Saved to %1").arg(QDir::toNativeSeparators(path)));
        checkSavedNoticeWhole(bar);
        if (QTest::currentTestFailed())
            return;
        auto *label = bar->findChild<QLabel *>(QStringLiteral("snackBarText"));
        auto *open = bar->findChild<QPushButton *>(QStringLiteral("Open folder"));
        // No line runs past the edge of the label: the path breaks at its folders.
        QTextLayout lines(label->text(), label->font());
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WordWrap);
        lines.setTextOption(wrap);
        const int room = label->contentsRect().width() - 2 * label->margin();
        QStringList shown;
        lines.beginLayout();
        for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
            line.setLineWidth(room);
            shown << label->text().mid(line.textStart(), line.textLength()).remove(QChar(0x200B));
            QVERIFY2(line.naturalTextWidth() <= room, qPrintable(shown.last()));
        }
        lines.endLayout();
        QVERIFY2(shown.join(QString()).endsWith(QFileInfo(path).fileName()), qPrintable(shown.join(u'|')));
        // At the bottom of the window, over the rows, clear of every control above them.
        QCOMPARE(bar->geometry().bottom(), window.height() - 16 - 1);
        for (QWidget *control : std::as_const(controls)) {
            const QRect drawn(control->mapTo(&window, QPoint()), control->size());
            QVERIFY2(!bar->geometry().intersects(drawn), qPrintable(control->objectName() + control->accessibleName()));
        }
        QVERIFY2(buttonContrast(open) >= 4.5, qPrintable(QString::number(buttonContrast(open))));
        bar->dismiss();
    }

    // "Open folder" opens the saved file's folder; where nothing opens it, it says so in words.
    void savedNoticeOpensTheFolder_data()
    {
        QTest::addColumn<bool>("launcher");
        QTest::addColumn<bool>("opens");
        QTest::newRow("opened") << true << true;
        QTest::newRow("nothing on this computer opens folders") << true << false;
        QTest::newRow("no launcher") << false << false;
    }
    void savedNoticeOpensTheFolder()
    {
        QFETCH(bool, launcher);
        QFETCH(bool, opens);
        QWidget window;
        window.resize(900, 600);
        auto *page = new QWidget(&window);
        page->setGeometry(window.rect());
        window.show();
        auto opener = std::make_shared<FakeUrlLauncher>();
        opener->canOpenFolders = opens;
        const QString path = QStringLiteral("/data/accountant/Documents/Dues.csv");
        SnackBar *bar = SnackBar::showSaved(page, path, launcher ? opener : nullptr);
        QVERIFY(bar);
        QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("Open folder")), Qt::LeftButton);
        SnackBar *now = SnackBar::current(&window);
        if (opens) {
            QCOMPARE(opener->openedFolders, QStringList{QStringLiteral("/data/accountant/Documents")});
            QVERIFY(!now);
            return;
        }
        QVERIFY(opener->openedFolders.isEmpty());
        QVERIFY(now);
        QCOMPARE(now->style(), SnackBar::Error);
        QCOMPARE(now->text(),
                 QStringLiteral("Could not open the folder. The file is in %1")
                     .arg(QDir::toNativeSeparators(QStringLiteral("/data/accountant/Documents"))));
        // It goes with its page, as the notice did.
        page->hide();
        QVERIFY(!SnackBar::current(&window));
    }

    // A sheet or dialog opened while a saved file's notice shows is the user's next stop: the
    // notice keeps off its whole panel, above it, beside it or out of sight, also as the panel
    // grows, and every button of the panel takes the click meant for it through the window. When
    // the panel goes, the notice is back at the bottom of the window while its time lasts.
    void aNoticeKeepsOffWhatOpensAfterIt_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("opens"); // "sheet", "tall sheet" (88 % of the window) or "dialog"
        QTest::addColumn<QString>("where"); // of the notice: "above", "beside", "below" or "hidden"
        QTest::newRow("a short sheet") << QSize(1366, 768) << "sheet"
                                       << "above";
        QTest::newRow("a tall sheet in a wide window") << QSize(1366, 600) << "tall sheet"
                                                       << "beside";
        QTest::newRow("a tall sheet in a narrow window") << QSize(760, 600) << "tall sheet"
                                                         << "hidden";
        QTest::newRow("a dialog") << QSize(1366, 768) << "dialog"
                                  << "below";
    }
    void aNoticeKeepsOffWhatOpensAfterIt()
    {
        QFETCH(QSize, window);
        QFETCH(QString, opens);
        QFETCH(QString, where);
        ThemeChecks::InstalledTheme theme;
        QWidget host;
        host.resize(window);
        auto *page = new QWidget(&host);
        page->setGeometry(host.rect());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QString path = QStringLiteral("/data/accountant/Documents/BrookQVale Exports/Dues 01-04-2025.csv");
        SnackBar *notice = SnackBar::showSaved(page, path, std::make_shared<FakeUrlLauncher>());
        QVERIFY(notice);
        const QRect atBottom = notice->geometry();

        // Buttons over the panel's whole width, from its top to its bottom.
        auto *content = new QWidget;
        auto *col = new QVBoxLayout(content);
        QList<QPushButton *> buttons;
        for (const QString &name : {QStringLiteral("Save Customer"), QStringLiteral("Share PDF"),
                                    QStringLiteral("Save PDF to Phone"), QStringLiteral("Close")}) {
            auto *button = new QPushButton(name, content);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            button->setMinimumHeight(40);
            col->addWidget(button);
            buttons << button;
        }
        // A part the panel shows later (an address typed in, a reply loaded): it grows.
        auto *more = new QWidget(content);
        more->setFixedHeight(200);
        more->hide();
        col->addWidget(more);
        WindowOverlay *overlay = nullptr;
        if (opens == u"dialog") {
            auto *dialog = new OverlayDialog(page, QStringLiteral("Edit Customer"));
            dialog->bodyLayout()->addWidget(content);
            overlay = dialog;
        } else {
            auto *sheet = new BottomSheet(page, content);
            if (opens == u"tall sheet")
                sheet->setHeightFactor(0.88);
            overlay = sheet;
        }
        QPointer<WindowOverlay> guard(overlay);
        overlay->present();
        QCoreApplication::sendPostedEvents();

        // As it opens, and once it has grown by a part shown in it.
        for (const bool grown : {false, true}) {
            if (grown) {
                more->show();
                QCoreApplication::sendPostedEvents();
                QTRY_VERIFY(more->isVisible() && more->height() == 200);
            }
            const QRect panel(overlay->panel()->mapTo(&host, QPoint()), overlay->panel()->size());
            SnackBar *shown = SnackBar::current(&host);
            if (where == u"hidden") {
                QVERIFY2(!shown, qPrintable(QStringLiteral("grown: %1").arg(grown)));
            } else {
                QCOMPARE(shown, notice);
                QVERIFY(!notice->geometry().intersects(panel));
                checkSavedNoticeWhole(notice);
                if (where == u"above")
                    QVERIFY(notice->geometry().bottom() < panel.top());
                else if (where == u"below")
                    QVERIFY(notice->geometry().top() > panel.bottom());
                else
                    QVERIFY(notice->geometry().right() < panel.left() || notice->geometry().left() > panel.right());
                // On top of the scrim, where it can be read.
                QWidget *top = host.childAt(notice->geometry().center());
                QVERIFY(top == notice || notice->isAncestorOf(top));
            }
            const QList<QAbstractButton *> free = checkPanelButtonsFree(&host, overlay->panel());
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(free.size(), buttons.size());
            for (QPushButton *button : std::as_const(buttons)) {
                QSignalSpy clicked(button, &QPushButton::clicked);
                clickThroughWindow(&host, button);
                QVERIFY2(clicked.size() == 1, qPrintable(button->text()));
            }
        }

        overlay->done();
        QTRY_VERIFY(!guard);
        QCOMPARE(SnackBar::current(&host), notice);
        QCOMPARE(notice->geometry(), atBottom);
        notice->dismiss();
    }

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // On a desktop that opens folders through xdg-open, "Open folder" believes its answer: one
    // that starts and then fails (no file manager for folders, one that failed) leaves the
    // notice's words in place of the file's folder, as does a folder that is no longer there.
    void savedNoticeHearsTheDesktopsFolderOpener_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("folderThere");
        QTest::newRow("opened") << 0 << true;
        QTest::newRow("no file manager for folders") << 3 << true;
        QTest::newRow("the file manager failed") << 4 << true;
        QTest::newRow("the folder is gone") << 0 << false;
    }
    void savedNoticeHearsTheDesktopsFolderOpener()
    {
        QFETCH(int, exitCode);
        QFETCH(bool, folderThere);
        QTemporaryDir bin;
        QTemporaryDir saved;
        const QString asked = bin.filePath(QStringLiteral("asked"));
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(
            QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n").arg(asked).arg(exitCode).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
        const auto restore = qScopeGuard([path] { qputenv("PATH", path); });

        QWidget window;
        window.resize(900, 600);
        auto *page = new QWidget(&window);
        page->setGeometry(window.rect());
        window.show();
        const QString folder = folderThere ? saved.path() : saved.filePath(QStringLiteral("gone"));
        SnackBar *bar =
            SnackBar::showSaved(page, folder + QStringLiteral("/Dues.csv"), std::make_shared<DesktopUrlLauncher>());
        QVERIFY(bar);
        QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("Open folder")), Qt::LeftButton);
        SnackBar *now = SnackBar::current(&window);
        if (exitCode == 0 && folderThere) {
            QVERIFY(!now);
        } else {
            QVERIFY(now);
            QCOMPARE(now->style(), SnackBar::Error);
            QCOMPARE(now->text(),
                     QStringLiteral("Could not open the folder. The file is in %1")
                         .arg(QDir::toNativeSeparators(folder)));
        }
        QFile told(asked);
        if (folderThere) {
            QVERIFY(told.open(QIODevice::ReadOnly));
            QCOMPARE(QUrl(QString::fromUtf8(told.readAll())).toLocalFile(), folder);
        } else {
            QVERIFY(!told.exists());
        }
        if (now)
            now->dismiss();
    }
#endif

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
        QTest::mouseClick(sheet->panel(), Qt::LeftButton); // inside: stays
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
            answer = co_await OverlayDialog::confirm(&window, QStringLiteral("Delete product?"),
                                                     QStringLiteral("It cannot be undone."), QStringLiteral("Delete"));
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
        QTest::mouseClick(OverlayDialog::current(&window), Qt::LeftButton, {}, QPoint(2, 2)); // the scrim
        QTRY_VERIFY(answer.has_value());
        QVERIFY(!*answer);
    }

    // A dialog opened from a sheet gives the keyboard back into the sheet when the control that
    // opened it has gone meanwhile (a list rebuilt under it), never to the page beneath: one Esc
    // then closes the sheet, and the focus is back on the page.
    void aDialogOverASheetReturnsIntoTheSheet()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *onPage = new QPushButton(QStringLiteral("Groups"), &window);
        onPage->show();
        onPage->setFocus();
        auto *content = new QWidget;
        auto *col = new QVBoxLayout(content);
        auto *add = new QPushButton(QStringLiteral("Add"), content);
        auto *edit = new QPushButton(QStringLiteral("Edit Retail"), content);
        col->addWidget(add);
        col->addWidget(edit);
        QPointer<BottomSheet> sheet = new BottomSheet(&window, content);
        sheet->present();
        edit->setFocus();
        QPointer<OverlayDialog> dialog = new OverlayDialog(&window, QStringLiteral("Edit Group"));
        dialog->addCloseButton(QStringLiteral("Save"));
        dialog->present();
        delete edit;

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!dialog || !dialog->isOpen());
        QVERIFY(sheet->isOpen());
        QWidget *focused = QApplication::focusWidget();
        QVERIFY2(focused && content->isAncestorOf(focused), "the focus is not back in the sheet");

        QTest::keyClick(focused, Qt::Key_Escape);
        QVERIFY(!sheet || !sheet->isOpen());
        QCOMPARE(QApplication::focusWidget(), onPage);
    }

    // A sheet hidden while open (a page laid over it) gives the focus up to what is in sight and
    // ignores Esc; shown again, it takes the focus back where it was.
    void aHiddenSheetGivesUpTheFocus()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *onPage = new QPushButton(QStringLiteral("Search"), &window);
        onPage->show();
        auto *content = new QWidget;
        auto *col = new QVBoxLayout(content);
        col->addWidget(new QPushButton(QStringLiteral("Close"), content));
        auto *statement = new QPushButton(QStringLiteral("Full Statement"), content);
        col->addWidget(statement);
        auto *sheet = new BottomSheet(&window, content);
        sheet->present();
        statement->setFocus();

        sheet->hide();
        QCOMPARE(QApplication::focusWidget(), onPage);
        QTest::keyClick(statement, Qt::Key_Escape); // a key that still reached it
        QVERIFY(sheet->isOpen());
        QCOMPARE(WindowOverlay::topmost(&window), nullptr);

        sheet->show();
        QCOMPARE(QApplication::focusWidget(), statement);
        QCOMPARE(WindowOverlay::topmost(&window), sheet);
        QTest::keyClick(statement, Qt::Key_Escape);
        QVERIFY(!sheet->isOpen());
        QCOMPARE(QApplication::focusWidget(), onPage);
    }

    // With a discard check that finds typed input, Esc asks before closing: "Keep editing" (or Esc
    // on the question) leaves the sheet and its text with the focus in the field, "Discard" closes.
    void aSheetWithTypedInputAsksBeforeEscClosesIt()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *field = new QLineEdit;
        field->setAccessibleName(QStringLiteral("Amount"));
        WindowOverlay::markFirstField(field);
        QPointer<BottomSheet> sheet = new BottomSheet(&window, field);
        sheet->setDiscardCheck([field] { return !field->text().isEmpty(); });
        sheet->present();
        QTest::keyClicks(field, QStringLiteral("50"));

        QTest::keyClick(field, Qt::Key_Escape);
        OverlayDialog *asked = OverlayDialog::current(&window);
        QVERIFY(asked);
        QCOMPARE(asked->titleLabel()->text(), QStringLiteral("Discard your changes?"));
        QVERIFY(sheet->isOpen());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!OverlayDialog::current(&window));
        QVERIFY(sheet && sheet->isOpen());
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->text(), QStringLiteral("50"));

        QTest::keyClick(field, Qt::Key_Escape); // right after the answer: asked again
        QVERIFY(OverlayDialog::current(&window));
        OverlayDialog::current(&window)->findChild<QPushButton *>(QStringLiteral("Discard"))->click();
        QTRY_VERIFY(!sheet || !sheet->isOpen());
    }

    // Under the theme the way back of a confirmation ("Keep editing") is a button as tall as the
    // confirmation beside it, with room around its text.
    void confirmationButtonsHaveRoom()
    {
        ThemeChecks::InstalledTheme theme;
        QWidget window;
        window.resize(1366, 768);
        window.show();
        auto asked = OverlayDialog::confirm(&window, QStringLiteral("Discard this bill?"),
                                            QStringLiteral("Its lines are not saved and will be lost."),
                                            QStringLiteral("Discard"), QStringLiteral("Keep editing"));
        OverlayDialog *d = OverlayDialog::current(&window);
        QVERIFY(d);
        QCoreApplication::processEvents();
        auto *keep = d->findChild<QPushButton *>(QStringLiteral("Keep editing"));
        auto *discard = d->findChild<QPushButton *>(QStringLiteral("Discard"));
        QVERIFY(keep && discard);
        QVERIFY2(keep->height() >= discard->height(),
                 qPrintable(QStringLiteral("%1 px tall beside %2").arg(keep->height()).arg(discard->height())));
        const int room = keep->width() - keep->fontMetrics().horizontalAdvance(keep->text());
        const int discardRoom = discard->width() - discard->fontMetrics().horizontalAdvance(discard->text());
        // As roomy as the confirmation, but for the outline drawn inside its edge.
        QVERIFY2(room + 4 >= discardRoom,
                 qPrintable(QStringLiteral("%1 px around the text, %2 beside it").arg(room).arg(discardRoom)));
        QVERIFY_LAID_OUT(d);
        keep->click();
        QCOMPARE(syncWait(std::move(asked)), false);
    }

    // A page that keeps the focus while it has no control draws no frame around the window; a
    // control given the focus from the keyboard still shows the ring.
    void noWindowFrameOnFocus_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void noWindowFrameOnFocus()
    {
        QFETCH(QSize, size);
        ThemeChecks::InstalledTheme theme;
        Accessibility::install();
        QWidget window;
        window.resize(size);
        auto *col = new QVBoxLayout(&window);
        col->setContentsMargins(0, 0, 0, 0);
        auto *page = new QWidget(&window);
        col->addWidget(page);
        auto *button = new QPushButton(QStringLiteral("Save"), page);
        button->move(40, 40);
        button->hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QImage plain = window.grab().toImage();
        // Handed the focus as a router hands it to a page with no control.
        for (QWidget *keeper : {page, &window}) {
            keeper->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
            QVERIFY(window.grab().toImage() == plain);
        }
        button->show();
        button->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(FocusRing::target(), button);
    }

    // A scroll area of widgets is no stop of Tab: the focus goes on to the control it holds. An
    // area of items read rather than pressed is one stop whose focus ring goes around its current
    // item, which the arrow keys, Home and End move along the row, bringing it into view.
    void scrollAreasShowTheFocusOnAnItem()
    {
        Accessibility::install();
        QWidget window;
        window.resize(300, 200);
        auto *col = new QVBoxLayout(&window);
        auto *plain = new QScrollArea(&window);
        auto *form = new QWidget;
        auto *inside = new QPushButton(QStringLiteral("Save"), form);
        plain->setWidget(form);
        col->addWidget(plain);
        auto *strip = new QScrollArea(&window);
        strip->setFixedHeight(80);
        auto *row = new QWidget;
        auto *tiles = new QHBoxLayout(row);
        QList<QWidget *> items;
        for (int i = 0; i < 6; ++i) {
            auto *tile = new QLabel(QStringLiteral("Tile %1").arg(i), row);
            tile->setFixedSize(120, 50);
            tiles->addWidget(tile);
            items << tile;
        }
        strip->setWidget(row);
        ItemFocus::install(strip, [items] { return items; });
        col->addWidget(strip);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QCOMPARE(plain->focusPolicy(), Qt::NoFocus);
        QCOMPARE(strip->focusPolicy(), Qt::StrongFocus);
        inside->setFocus(Qt::TabFocusReason);
        QTest::keyClick(inside, Qt::Key_Tab);
        QVERIFY(strip->hasFocus());
        const auto ringOn = [] {
            QWidget *ring = nullptr;
            for (QWidget *top : QApplication::allWidgets())
                if (top->objectName() == u"focusRing" && top->isVisible())
                    ring = top;
            return ring ? ring->parentWidget() : nullptr;
        };
        QCOMPARE(ringOn(), items.at(0));
        QTest::keyClick(strip, Qt::Key_Right);
        QCOMPARE(ringOn(), items.at(1));
        QTest::keyClick(strip, Qt::Key_End);
        QCOMPARE(ringOn(), items.last());
        const QRect last(items.last()->mapTo(strip->viewport(), QPoint(0, 0)), items.last()->size());
        QVERIFY(strip->viewport()->rect().contains(last));
        QTest::keyClick(strip, Qt::Key_Home);
        QCOMPARE(ringOn(), items.at(0));
        QCOMPARE(containerFocusProblems(&window), QStringList());
    }

    // An area of items closed while it has the focus, alone or with its window (a screen closing
    // under the user): on its way out it still sends events (the focus going, its viewport going),
    // which the focus filter must take without asking the half-destroyed area for anything. The
    // sanitizer run sees a call on it.
    void itemAreaClosesWithTheFocus_data()
    {
        QTest::addColumn<bool>("wholeWindow");
        QTest::newRow("the area") << false;
        QTest::newRow("its window") << true;
    }
    void itemAreaClosesWithTheFocus()
    {
        QFETCH(bool, wholeWindow);
        Accessibility::install();
        auto window = std::make_unique<QWidget>();
        window->resize(300, 120);
        auto *col = new QVBoxLayout(window.get());
        auto *strip = new QScrollArea(window.get());
        auto *row = new QWidget;
        auto *tiles = new QHBoxLayout(row);
        QList<QWidget *> items;
        for (int i = 0; i < 4; ++i) {
            auto *tile = new QLabel(QStringLiteral("Tile %1").arg(i), row);
            tile->setFixedSize(120, 50);
            tiles->addWidget(tile);
            items << tile;
        }
        strip->setWidget(row);
        ItemFocus::install(strip, [items] { return items; });
        col->addWidget(strip);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        strip->setFocus(Qt::TabFocusReason);
        QTest::keyClick(strip, Qt::Key_Right);
        QVERIFY(strip->hasFocus());
        QCOMPARE(ItemFocus::current(strip), items.at(1));

        QPointer<QScrollArea> area(strip);
        if (wholeWindow)
            window.reset();
        else
            delete strip;
        QVERIFY(!area);
        QCoreApplication::processEvents();
        QVERIFY(!FocusRing::target());
    }

    // A caller awaiting a dialog hears how it ended even when deferred deletions are swept right
    // after the end (QTest::qWait does that; so does a nested event loop): the wait is a queued call
    // to the dialog, which would be dropped with it.
    void endHeardDespiteAnEarlyDeletionSweep_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirm button") << "button" << true;
        QTest::newRow("scrim") << "scrim" << false;
        QTest::newRow("done") << "done" << false;
    }
    void endHeardDespiteAnEarlyDeletionSweep()
    {
        QFETCH(QString, ending);
        QFETCH(bool, confirmed);
        QWidget window;
        window.resize(800, 600);
        window.show();
        auto answer = std::make_shared<std::optional<bool>>();
        auto ask = [](QWidget *anchor, std::shared_ptr<std::optional<bool>> answer) -> QCoro::Task<> {
            *answer = co_await OverlayDialog::confirm(anchor, QStringLiteral("Delete product?"), QString(),
                                                      QStringLiteral("Delete"));
        };
        auto running = ask(&window, answer);
        QPointer<OverlayDialog> d = OverlayDialog::current(&window);
        QVERIFY(d);
        if (ending == u"button")
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("Delete")), Qt::LeftButton);
        else if (ending == u"scrim")
            QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(2, 2));
        else
            d->done(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(answer->has_value());
        QCOMPARE(**answer, confirmed);
        QTRY_VERIFY(!d);
    }

    // An overlay destroyed without finishing (its window closed under it) still ends its waiter,
    // with no result, from the event loop: a waiter left suspended would never free its frame.
    void destroyedOverlayEndsItsWaiter()
    {
        auto window = std::make_unique<QWidget>();
        window->resize(800, 600);
        window->show();
        auto ended = std::make_shared<std::optional<std::optional<int>>>();
        auto wait = [](WindowOverlay *overlay,
                       std::shared_ptr<std::optional<std::optional<int>>> ended) -> QCoro::Task<> {
            *ended = co_await WindowOverlay::waitForResult(overlay);
        };
        auto *sheet = new BottomSheet(window.get(), new QLabel(QStringLiteral("Filters")));
        sheet->present();
        auto waiting = wait(sheet, ended);
        auto answer = std::make_shared<std::optional<bool>>();
        auto ask = [](QWidget *anchor, std::shared_ptr<std::optional<bool>> answer) -> QCoro::Task<> {
            *answer = co_await OverlayDialog::confirm(anchor, QStringLiteral("Delete product?"), QString(),
                                                      QStringLiteral("Delete"));
        };
        auto asking = ask(window.get(), answer);
        // Ended by done() and destroyed before the queued end was heard: no result either.
        auto late = std::make_shared<std::optional<std::optional<int>>>();
        auto *dialog = new OverlayDialog(window.get(), QStringLiteral("Bill Date"));
        dialog->present();
        auto waitingLate = wait(dialog, late);
        dialog->done(1);

        window.reset();
        QVERIFY(!ended->has_value()); // not inside the destruction
        QTRY_VERIFY(ended->has_value() && answer->has_value() && late->has_value());
        QCOMPARE(**ended, std::nullopt);
        QCOMPARE(**late, std::nullopt);
        QVERIFY(!**answer);
    }

    void errorViewRetries()
    {
        ErrorView view(QStringLiteral("Request failed (500)"));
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
        QVERIFY(!b.isEnabled()); // it was disabled before
        b.setEnabled(true);
        b.setAccessibleDescription(QStringLiteral("saves the bill"));
        b.setBusy(true, QStringLiteral("Opening..."));
        QVERIFY(b.text().endsWith(QStringLiteral("Opening...")));
        // A screen reader hears that it is busy; the name stays so that it can still be found.
        QCOMPARE(a11y(&b)->text(QAccessible::Description), QStringLiteral("Opening..."));
        QCOMPARE(a11y(&b)->text(QAccessible::Name), QStringLiteral("Save"));
        b.setBusy(false);
        QVERIFY(b.isEnabled());
        QCOMPARE(b.text(), QStringLiteral("Save"));
        QCOMPARE(b.accessibleDescription(), QStringLiteral("saves the bill"));
        b.setBusy(true);
        QCOMPARE(b.accessibleDescription(), QStringLiteral("Busy"));
    }

    // "&" in a button's label is shown as written, never taken as a shortcut marker.
    void ampersandShowsAsWritten()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        BusyButton b(QStringLiteral("Approve & Send via WhatsApp"));
        QVERIFY(QKeySequence::mnemonic(b.text()).isEmpty());
        QCOMPARE(a11y(&b)->text(QAccessible::Name), QStringLiteral("Approve & Send via WhatsApp"));
        b.setLabel(QStringLiteral("Save & Print"));
        QVERIFY(QKeySequence::mnemonic(b.text()).isEmpty());
        b.setBusy(true, QStringLiteral("Save & Print…"));
        QVERIFY(QKeySequence::mnemonic(b.text()).isEmpty());

        auto *d = new OverlayDialog(&window, QStringLiteral("Approve Reset"));
        BusyButton *approve = d->addButton(QStringLiteral("Approve & Send"), OverlayDialog::Filled);
        QVERIFY(QKeySequence::mnemonic(approve->text()).isEmpty());
        QCOMPARE(approve->accessibleName(), QStringLiteral("Approve & Send"));
        d->done();
    }

    // A card or tile that reacts to a tap is a button to assistive technology: named by its
    // texts, pressed by the press action, and checked when it is a selected choice.
    void tapFramesAreControls()
    {
        TapFrame tile;
        auto *col = new QVBoxLayout(&tile);
        col->addWidget(new QLabel(QStringLiteral("New Sale"), &tile));
        col->addWidget(new QLabel(QStringLiteral("<b>F2</b>"), &tile));
        tile.show();
        // Without a tap action it is a plain group.
        QCOMPARE(a11y(&tile)->role(), QAccessible::Grouping);
        QVERIFY(!actionsOf(&tile).contains(QAccessibleActionInterface::pressAction()));
        QVERIFY(!(tile.focusPolicy() & Qt::TabFocus));

        int taps = 0;
        tile.setOnTap([&taps] { ++taps; });
        QCOMPARE(a11y(&tile)->role(), QAccessible::Button);
        QCOMPARE(a11y(&tile)->text(QAccessible::Name), QStringLiteral("New Sale F2"));
        QVERIFY(tile.focusPolicy() & Qt::TabFocus);
        press(&tile);
        QCOMPARE(taps, 1);
        tile.setAccessibleName(QStringLiteral("Start a sale"));
        QCOMPARE(a11y(&tile)->text(QAccessible::Name), QStringLiteral("Start a sale"));

        QVERIFY(!a11y(&tile)->state().checkable);
        tile.setAccessibleRole(QAccessible::RadioButton);
        tile.setChecked(true);
        QCOMPARE(a11y(&tile)->role(), QAccessible::RadioButton);
        QVERIFY(a11y(&tile)->state().checkable);
        QVERIFY(a11y(&tile)->state().checked);
        tile.setChecked(false);
        QVERIFY(!a11y(&tile)->state().checked);
    }

    // Keyboard users press what has the focus with Enter or Space, once per key.
    void enterAndSpacePress_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        for (const char *kind : {"push", "tool", "tile"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 enter").arg(QLatin1String(kind))))
                << QString::fromLatin1(kind) << int(Qt::Key_Return);
            QTest::newRow(qPrintable(QStringLiteral("%1 keypad enter").arg(QLatin1String(kind))))
                << QString::fromLatin1(kind) << int(Qt::Key_Enter);
            QTest::newRow(qPrintable(QStringLiteral("%1 space").arg(QLatin1String(kind))))
                << QString::fromLatin1(kind) << int(Qt::Key_Space);
        }
    }
    void enterAndSpacePress()
    {
        QFETCH(QString, kind);
        QFETCH(int, key);
        QWidget window;
        auto *col = new QVBoxLayout(&window);
        int presses = 0;
        QWidget *target = nullptr;
        if (kind == u"push") {
            auto *b = new QPushButton(QStringLiteral("Process to Sale"), &window);
            connect(b, &QPushButton::clicked, &window, [&presses] { ++presses; });
            target = b;
        } else if (kind == u"tool") {
            auto *b = new QToolButton(&window);
            b->setText(QStringLiteral("Remove line"));
            connect(b, &QToolButton::clicked, &window, [&presses] { ++presses; });
            target = b;
        } else {
            auto *t = new TapFrame(&window);
            t->setOnTap([&presses] { ++presses; });
            target = t;
        }
        target->setFocusPolicy(Qt::StrongFocus);
        col->addWidget(target);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(presses, 1);
    }

    // Icons inside a field: a decoration is a graphic, an action is a named button reachable with
    // Tab that the press action triggers.
    void fieldIconsAreGraphicsOrButtons()
    {
        TextField field(QStringLiteral("Password"), QStringLiteral("lock"));
        field.setPassword(true);
        field.show();
        QToolButton *eye = nullptr;
        QToolButton *lock = nullptr;
        for (QToolButton *b : field.input()->findChildren<QToolButton *>()) {
            if (b->defaultAction() == field.visibilityAction())
                eye = b;
            else
                lock = b;
        }
        QVERIFY(eye && lock);
        QCOMPARE(a11y(lock)->role(), QAccessible::Graphic);
        QVERIFY(actionsOf(lock).isEmpty());

        QCOMPARE(a11y(eye)->role(), QAccessible::Button);
        QCOMPARE(a11y(eye)->text(QAccessible::Name), QStringLiteral("Show password"));
        QVERIFY(eye->focusPolicy() & Qt::TabFocus);
        press(eye);
        QVERIFY(!field.isObscured());
        QCOMPARE(a11y(eye)->text(QAccessible::Name), QStringLiteral("Hide password"));
    }

    // A control below the fold comes into view when it takes the focus from the keyboard or is
    // pressed through assistive technology.
    void focusAndPressScrollIntoView_data()
    {
        QTest::addColumn<bool>("byPress");
        QTest::newRow("tab focus") << false;
        QTest::newRow("press action") << true;
    }
    void focusAndPressScrollIntoView()
    {
        QFETCH(bool, byPress);
        QScrollArea area;
        area.resize(300, 200);
        auto *content = new QWidget;
        auto *col = new QVBoxLayout(content);
        col->addWidget(new QLineEdit(content)); // takes the focus when the window opens
        col->addSpacing(1000);
        auto *tile = new TapFrame(content);
        tile->setFixedHeight(40);
        tile->setOnTap([] {});
        col->addWidget(tile);
        area.setWidget(content);
        area.setWidgetResizable(true);
        area.show();
        QVERIFY(QTest::qWaitForWindowActive(&area));
        QCOMPARE(area.verticalScrollBar()->value(), 0);
        if (byPress)
            press(tile);
        else
            tile->setFocus(Qt::TabFocusReason);
        const QRect shown(tile->mapTo(area.viewport(), QPoint(0, 0)), tile->size());
        QVERIFY2(area.viewport()->rect().contains(shown), qPrintable(QStringLiteral("at %1").arg(shown.y())));
    }

    // The emoji in the system's texts (greeting, pinned insight, sign-in badge) are drawn from a
    // font that has them, not as empty boxes: the colour emoji font is one of the dependencies.
    // A name in an Indian script shows its letters on screen, not boxes, on a machine without a
    // font for the script, before any PDF has been made: the theme registers the bundled faces
    // when it is put on the application, as the client does at start.
    void indianNamesHaveGlyphs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QFontDatabase::WritingSystem>("script");
        QTest::newRow("Devanagari") << QStringLiteral("राम ट्रेडर्स") << QFontDatabase::Devanagari;
        QTest::newRow("Bengali") << QStringLiteral("সুমন স্টোর") << QFontDatabase::Bengali;
        QTest::newRow("Gujarati") << QStringLiteral("પટેલ ટ્રેડર્સ") << QFontDatabase::Gujarati;
        QTest::newRow("Gurmukhi") << QStringLiteral("ਸਿੰਘ ਸਟੋਰ") << QFontDatabase::Gurmukhi;
        QTest::newRow("Kannada") << QStringLiteral("ಕನ್ನಡ ಅಂಗಡಿ") << QFontDatabase::Kannada;
        QTest::newRow("Malayalam") << QStringLiteral("മലയാളം സ്റ്റോർ") << QFontDatabase::Malayalam;
        QTest::newRow("Oriya") << QStringLiteral("ଓଡ଼ିଆ ଦୋକାନ") << QFontDatabase::Oriya;
        QTest::newRow("Tamil") << QStringLiteral("முருகன் ஸ்டோர்ஸ்") << QFontDatabase::Tamil;
        QTest::newRow("Telugu") << QStringLiteral("తెలుగు దుకాణం") << QFontDatabase::Telugu;
    }
    void indianNamesHaveGlyphs()
    {
        QFETCH(QString, name);
        QFETCH(QFontDatabase::WritingSystem, script);
        const QFont before = QApplication::font();
        const QPalette palette = QApplication::palette();
        AppTheme::light().install();
        QLabel label(name);
        label.show();
        bool covered = false;
        for (const QString &family : label.font().families())
            covered = covered || QFontDatabase::writingSystems(family).contains(script)
                || (QFontDatabase::hasFamily(family)
                    && QRawFont::fromFont(QFont(family), script).supportsCharacter(name.at(0)));
        QVERIFY2(covered,
                 qPrintable(label.font().families().join(u',') + QStringLiteral(" has no face for \"%1\"").arg(name)));
        QTextLayout layout(name, label.font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QVERIFY(!runs.isEmpty());
        // Every letter comes from a face that has it (a box comes from no face at all).
        for (const QGlyphRun &run : runs) {
            const QRawFont face = run.rawFont();
            QVERIFY2(face.isValid() && !face.familyName().isEmpty(),
                     qPrintable(QStringLiteral("boxes in \"%1\"").arg(name)));
            for (quint32 glyph : run.glyphIndexes())
                QVERIFY2(glyph != 0, qPrintable(QStringLiteral("a box in \"%1\"").arg(name)));
        }
        qApp->setStyleSheet(QString());
        QApplication::setFont(before);
        QApplication::setPalette(palette);
    }

    void emojiHaveGlyphs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("greeting") << QStringLiteral("Good Morning, ravi 👋");
        QTest::newRow("pin") << QStringLiteral("📌 Sales are up");
        QTest::newRow("badge") << QStringLiteral("🧠 AI-ERP");
    }
    void emojiHaveGlyphs()
    {
        QFETCH(QString, text);
        QTextLayout layout(text, QApplication::font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QVERIFY(!runs.isEmpty());
        for (const QGlyphRun &run : runs) {
            for (quint32 glyph : run.glyphIndexes())
                QVERIFY2(glyph != 0, qPrintable(QStringLiteral("no glyph in %1").arg(run.rawFont().familyName())));
        }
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

    void themeInstalls()
    {
        const AppTheme theme = AppTheme::light();
        QCOMPARE(theme.palette.color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(theme.palette.color(QPalette::Highlight), QColor::fromRgba(AppColors::primary));
        QVERIFY(!theme.styleSheet.contains(u'@')); // every colour placeholder was filled in
        theme.install();
        QCOMPARE(qApp->styleSheet(), theme.styleSheet);
        // The style sheet parses: a filled button takes the primary colour and the 48 px height.
        QPushButton button(QStringLiteral("Save"));
        button.ensurePolished();
        QVERIFY(button.minimumSizeHint().height() >= 48);
        qApp->setStyleSheet(QString());
    }

    // Every ink of the theme reads on the backgrounds it is paired with, and the sheet draws a role
    // in the colours of its tokens: a role left out or a token mistyped shows here.
    void themeTokensRead()
    {
        for (const AppColors::InkPair &pair : AppColors::inkPairs)
            QVERIFY2(AppColors::contrast(QColor::fromRgba(pair.ink), QColor::fromRgba(pair.background)) >= 4.5,
                     pair.name);
        const AppTheme theme = AppTheme::light();
        theme.install();
        QPushButton danger(QStringLiteral("Delete"));
        ThemeRole::setTone(&danger, ThemeRole::Tone::Danger);
        danger.resize(120, 48);
        QImage image = danger.grab().toImage();
        QCOMPARE(image.pixelColor(10, 24).rgb(), AppColors::danger);
        // A tile keeps the size its code gives it (the button minimum is for buttons).
        QPushButton tile;
        tile.setProperty("themeRole", QStringLiteral("tile"));
        tile.setFixedWidth(220);
        tile.setMinimumHeight(112);
        tile.ensurePolished();
        QCOMPARE(tile.minimumSize(), QSize(220, 112));
        qApp->setStyleSheet(QString());
    }

    // Words in a state's hue are body text in that tone: the tone's ink wins over the body's,
    // at the size and weight of plain text.
    void bodyTextTakesItsTone_data()
    {
        QTest::addColumn<Tone>("tone");
        QTest::addColumn<QRgb>("ink");
        QTest::newRow("muted") << Tone::Muted << AppColors::mutedInk;
        QTest::newRow("danger") << Tone::Danger << AppColors::danger;
        QTest::newRow("warning") << Tone::Warning << AppColors::warning;
        QTest::newRow("none") << Tone::None << AppColors::ink;
    }
    void bodyTextTakesItsTone()
    {
        QFETCH(Tone, tone);
        QFETCH(QRgb, ink);
        const AppTheme theme = AppTheme::light();
        theme.install();
        std::unique_ptr<QLabel> label(
            ThemeRole::label(QStringLiteral("No entry"), QStringLiteral("body"), tone, nullptr));
        label->ensurePolished();
        QCOMPARE(ThemeChecks::inkOf(label.get()).rgb(), ink);
        QCOMPARE(label->font().pixelSize(), TextSize::body);
        QCOMPARE(label->font().weight(), QFont::Normal);
        qApp->setStyleSheet(QString());
    }

    // A painter's font is a step of the type scale in the installed theme's faces, the bundled
    // ones included: a row painted with it finds the letters of a name in an Indian script.
    void paintedTextTakesTheThemesFaces()
    {
        const AppTheme theme = AppTheme::light();
        theme.install();
        const QFont font = AppTextStyles::font(TextSize::caption, QFont::Bold);
        QCOMPARE(font.pixelSize(), TextSize::caption);
        QCOMPARE(font.weight(), QFont::Bold);
        QCOMPARE(font.families(), theme.font.families());
        for (const QString &bundled : AppFonts::families())
            QVERIFY2(font.families().contains(bundled), qPrintable(bundled));
        qApp->setStyleSheet(QString());
    }

    // A tone colours what each kind of widget shows: a label's ink (never a wash behind it, though
    // a label is a frame), a frame's wash, a button's fill, a badge's ink on its wash; the selected
    // state and the corner scale reach the painted widget too.
    void tonesColourEachKind()
    {
        const AppTheme theme = AppTheme::light();
        theme.install();
        using ThemeRole::Tone;
        QLabel *label = ThemeRole::label(QStringLiteral("Overdue"), QStringLiteral("strong"), Tone::Danger, nullptr);
        std::unique_ptr<QLabel> labelOwner(label);
        QCOMPARE(ThemeChecks::inkOf(label).rgb(), AppColors::danger);
        label->resize(label->sizeHint());
        QVERIFY(!ThemeChecks::paints(label, AppColors::dangerSoft));

        QLabel badge(QStringLiteral("Paid"));
        ThemeRole::set(&badge, QStringLiteral("badge"));
        ThemeRole::setTone(&badge, Tone::Success);
        badge.resize(badge.sizeHint());
        QCOMPARE(ThemeChecks::inkOf(&badge).rgb(), AppColors::success);
        QVERIFY(ThemeChecks::paints(&badge, AppColors::successSoft));

        QFrame wash;
        wash.resize(40, 40);
        ThemeRole::setTone(&wash, Tone::Warning);
        QVERIFY(ThemeChecks::paints(&wash, AppColors::warningSoft));
        // A tone changed on a widget already drawn is drawn at once.
        ThemeRole::setTone(&wash, Tone::Violet);
        QVERIFY(ThemeChecks::paints(&wash, AppColors::violetSoft));
        ThemeRole::setTone(&wash, Tone::None);
        QVERIFY(!ThemeChecks::paints(&wash, AppColors::violetSoft));
        ThemeRole::setSelected(&wash, true);
        QVERIFY(ThemeChecks::paints(&wash, AppColors::accentSoft));

        QPushButton pay(QStringLiteral("Pay"));
        pay.resize(120, 48);
        ThemeRole::setTone(&pay, Tone::Success);
        QCOMPARE(pay.grab().toImage().pixelColor(10, 24).rgb(), AppColors::success);
        QPushButton outlined(QStringLiteral("Cancel bill"));
        ThemeRole::set(&outlined, QStringLiteral("outlined"));
        ThemeRole::setTone(&outlined, Tone::Danger);
        outlined.resize(160, 48);
        QCOMPARE(ThemeChecks::inkOf(&outlined).rgb(), AppColors::danger);
        QVERIFY(!ThemeChecks::paints(&outlined, AppColors::accent));

        // Round corners leave the corner pixel to what is behind.
        QWidget page;
        page.resize(80, 80);
        auto *card = new QFrame(&page);
        card->setGeometry(10, 10, 60, 60);
        ThemeRole::setTone(card, Tone::Accent);
        QCOMPARE(page.grab().toImage().pixelColor(10, 10).rgb(), AppColors::accentSoft);
        ThemeRole::setRadius(card, ThemeRole::Radius::Large);
        QVERIFY(page.grab().toImage().pixelColor(10, 10).rgb() != AppColors::accentSoft);
        QCOMPARE(page.grab().toImage().pixelColor(40, 40).rgb(), AppColors::accentSoft);
        qApp->setStyleSheet(QString());
    }

    // The focus blue is an icon's ink only: a painter draws Focus in that blue, while a widget given
    // it reads and washes as the accent, so that no text is ever drawn in the light blue.
    void focusToneInksIconsOnly()
    {
        QCOMPARE(AppColors::of(Tone::Focus).rgba(), AppColors::focus);
        QCOMPARE(AppColors::of(Tone::Accent).rgba(), AppColors::accent);
        const AppTheme theme = AppTheme::light();
        theme.install();
        QLabel label(QStringLiteral("Collection"));
        ThemeRole::setTone(&label, Tone::Focus);
        QCOMPARE(ThemeChecks::inkOf(&label).rgb(), AppColors::accent);
        QFrame wash;
        wash.resize(40, 40);
        ThemeRole::setTone(&wash, Tone::Focus);
        QVERIFY(ThemeChecks::paints(&wash, AppColors::accentSoft));
        qApp->setStyleSheet(QString());
    }

    // An overlay's panel lies on the surface, rounded over the scrim; a module tile's flag is a
    // word on the full highlight.
    // Every text role and tone of the sheet reads on each surface a label lies on: 4.5:1, or 3:1
    // for bold text of 18 px or more. A row is the frames around the label, outside in, each a
    // role with an optional tone ("hero:deep"); a label whose role brings a fill of its own is
    // read on that fill.
    void everyInkReadsOnItsSurface_data()
    {
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<bool>("band"); // a dark band, on which the band's own text roles lie
        const auto row = [](const char *name, QStringList frames, bool band = false) {
            QTest::newRow(name) << frames << band;
        };
        row("window", {});
        for (const char *light : {"canvas", "card", "band", "tile", "sheet", "field", "header", "footer", "bottombar",
                                  "callout", "card:accent", "band:success", ":accent", ":success", ":warning",
                                  ":danger", ":violet", ":highlight", ":muted"})
            row(light, {QString::fromLatin1(light)});
        for (const char *dark : {"hero", "hero:deep", "hero:success", "hero:danger", "hero:violet", "heroBand",
                                 "heroBand:deep", "banner", "snackbar", "snackbar:error", "snackbar:info", "picture"})
            row(dark, {QString::fromLatin1(dark)}, true);
        row("figure box on a deep hero", {QStringLiteral("hero:deep"), QStringLiteral("heroStat")}, true);
        row("acting figure box on a hero", {QStringLiteral("hero"), QStringLiteral("heroStat:accent")}, true);
        row("acting figure box on a deep hero", {QStringLiteral("hero:deep"), QStringLiteral("heroStat:accent")}, true);
        row("card on a hero", {QStringLiteral("hero"), QStringLiteral("card")});
    }
    void everyInkReadsOnItsSurface()
    {
        QFETCH(QStringList, frames);
        QFETCH(bool, band);
        ThemeChecks::InstalledTheme theme;
        QWidget window;
        QWidget *inside = &window;
        for (const QString &frame : frames) {
            auto *f = new QFrame(inside);
            const QStringList parts = frame.split(u':');
            ThemeRole::set(f, parts.at(0));
            if (parts.size() > 1)
                f->setProperty("tone", parts.at(1));
            (new QVBoxLayout(inside))->addWidget(f);
            inside->layout()->setContentsMargins(10, 10, 10, 10);
            inside = f;
        }
        auto *label = new QLabel(inside);
        label->setFixedSize(160, 40);
        (new QVBoxLayout(inside))->addWidget(label);
        inside->layout()->setContentsMargins(10, 10, 10, 10);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Every role the sheet gives a label, in every tone.
        QStringList roles{QString()};
        static const QRegularExpression labelRole(QStringLiteral(R"re(QLabel\[themeRole="(\w+)"\])re"));
        for (const auto &m : labelRole.globalMatch(qApp->styleSheet()))
            if (!roles.contains(m.captured(1)))
                roles << m.captured(1);
        const QStringList tones{QString(),
                                QStringLiteral("accent"),
                                QStringLiteral("success"),
                                QStringLiteral("warning"),
                                QStringLiteral("danger"),
                                QStringLiteral("violet"),
                                QStringLiteral("highlight"),
                                QStringLiteral("muted"),
                                QStringLiteral("deep")};
        // The band's own words lie on bands only; a mark that brings its own fill (a count, a
        // flag, an initial, a figure's tile) is read on that fill, on the light surfaces.
        static const QStringList bandOnly{QStringLiteral("heroInk"), QStringLiteral("heroCaption"),
                                          QStringLiteral("snackbarText")};
        static const QStringList ownFill{QStringLiteral("callout"), QStringLiteral("stat"),  QStringLiteral("notice"),
                                         QStringLiteral("counter"), QStringLiteral("count"), QStringLiteral("flag"),
                                         QStringLiteral("avatar")};
        QString hue; // the hue of the innermost frame, if it has one
        for (const QString &frame : frames) {
            const QString tone = frame.section(u':', 1);
            hue = frame == u"callout" || frame.startsWith(u"heroStat")                       ? QStringLiteral("accent")
                : tone == u"deep" || tone == u"muted" || tone == u"error" || tone == u"info" ? QString()
                                                                                             : tone;
        }
        QStringList faults;
        for (const QString &role : std::as_const(roles)) {
            if (band ? ownFill.contains(role) : bandOnly.contains(role))
                continue;
            // A badge lies on the light surfaces and on the accent bands, which give it their wash.
            if (band && role == u"badge"
                && (frames.size() > 1
                    || (!frames.first().startsWith(u"hero") && !frames.first().startsWith(u"banner"))))
                continue;
            // The roles named after a state are that state's hue.
            const bool hueRole = role == u"danger" || role == u"success" || role == u"warning";
            for (const QString &tone : tones) {
                // A hue's ink lies on the neutral surfaces and on its own hue; on another hue's
                // wash or band only the neutral inks do.
                const QString inkHue = tone.isEmpty() && hueRole ? role : tone;
                if (hue != inkHue && !inkHue.isEmpty() && !hue.isEmpty() && inkHue != u"muted" && inkHue != u"deep")
                    continue;
                ThemeRole::set(label, role);
                label->setProperty("tone", tone.isEmpty() ? QVariant() : QVariant(tone));
                label->style()->unpolish(label);
                label->style()->polish(label);
                const QColor ink = ThemeChecks::inkOf(label);
                const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
                // What lies under the text: the label's own fill or the frame's, inside its
                // rounded corners and outline.
                const QRect area(label->mapTo(&window, QPoint(0, 0)), label->size());
                const QRect under = area.adjusted(10, 10, -10, -10);
                double worst = 21;
                QRgb worstUnder = 0;
                for (int y = under.top(); y <= under.bottom(); ++y)
                    for (int x = under.left(); x <= under.right(); ++x) {
                        const double ratio = AppColors::contrast(ink, QColor::fromRgb(image.pixel(x, y)));
                        if (ratio < worst) {
                            worst = ratio;
                            worstUnder = image.pixel(x, y);
                        }
                    }
                const QFont font = label->font();
                const double needed = font.pixelSize() >= 18 && font.weight() >= QFont::Bold ? 3.0 : 4.5;
                if (worst < needed)
                    faults << QStringLiteral("%1 %2: %3 on %4 at %5:1")
                                  .arg(role.isEmpty() ? QStringLiteral("(no role)") : role,
                                       tone.isEmpty() ? QStringLiteral("(no tone)") : tone, ink.name(),
                                       QColor::fromRgb(worstUnder).name())
                                  .arg(worst, 0, 'f', 2);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n") + faults.join(u'\n')));
    }

    // Every role the sheet gives a push or tool button, in every tone, checked or not: its words
    // read on what the button shows under them (its own fill, or the surface it lies on). A tone
    // the sheet has no row for must not leave the words of one kind on the fill of another.
    void everyButtonRoleAndToneReads_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("role");
        const QString sheet = AppTheme::light().styleSheet;
        for (const char *kind : {"QPushButton", "QToolButton"}) {
            QStringList roles{QString()};
            const QRegularExpression role(QStringLiteral(R"re(\b%1\[themeRole="(\w+)"\])re").arg(QLatin1String(kind)));
            for (const auto &m : role.globalMatch(sheet))
                if (!roles.contains(m.captured(1)))
                    roles << m.captured(1);
            for (const QString &r : std::as_const(roles))
                QTest::addRow("%s %s", kind, r.isEmpty() ? "(no role)" : qPrintable(r))
                    << QString::fromLatin1(kind) << r;
        }
    }
    void everyButtonRoleAndToneReads()
    {
        QFETCH(QString, kind);
        QFETCH(QString, role);
        ThemeChecks::InstalledTheme theme;
        QWidget window;
        window.resize(320, 120);
        QAbstractButton *button = kind == u"QPushButton" ? static_cast<QAbstractButton *>(new QPushButton(&window))
                                                         : new QToolButton(&window);
        button->setText(QStringLiteral("Pay ₹60"));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(20, 20, 200, 56);
        if (!role.isEmpty())
            ThemeRole::set(button, role);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList faults;
        for (const char *tone :
             {"", "accent", "success", "warning", "danger", "violet", "highlight", "muted", "deep"}) {
            for (const bool checked : {false, true}) {
                button->setProperty("tone", *tone ? QVariant(QString::fromLatin1(tone)) : QVariant());
                button->setChecked(checked);
                button->style()->unpolish(button);
                button->style()->polish(button);
                button->update();
                for (const QString &p : textContrastProblems(&window))
                    faults
                        << QStringLiteral("%1, %2: ").arg(*tone ? tone : "(no tone)", checked ? "checked" : "unchecked")
                            + p;
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n") + faults.join(u'\n')));
    }

    // The sheet names no role that nothing sets, every role set in code has its rule, and no two
    // rules set one property for one selector (the later would win without a word).
    void sheetRolesMatchTheCode()
    {
        const QString sheet = AppTheme::light().styleSheet;
        QString body = sheet;
        body.remove(QRegularExpression(QStringLiteral(R"(/\*.*?\*/)"), QRegularExpression::DotMatchesEverythingOption));

        QSet<QString> ruled;
        QHash<QString, int> setBy; // "selector|property" -> rules that set it
        QStringList twice;
        static const QRegularExpression ruleRe(QStringLiteral(R"(([^{}]+)\{([^{}]*)\})"));
        static const QRegularExpression roleRe(QStringLiteral(R"re(themeRole="(\w+)")re"));
        for (const auto &rule : ruleRe.globalMatch(body)) {
            QStringList props;
            for (const QString &decl : rule.captured(2).split(u';'))
                if (decl.contains(u':'))
                    props << decl.section(u':', 0, 0).trimmed();
            for (QString selector : rule.captured(1).split(u',')) {
                selector = selector.simplified();
                for (const auto &role : roleRe.globalMatch(selector))
                    ruled.insert(role.captured(1));
                for (const QString &prop : std::as_const(props))
                    if (++setBy[selector + u'|' + prop] == 2)
                        twice << selector + QStringLiteral(" { ") + prop + QStringLiteral(" }");
            }
        }
        QVERIFY2(twice.isEmpty(), qPrintable(QStringLiteral("set by two rules: ") + twice.join(QStringLiteral(", "))));

        // The roles the code sets: the role argument of ThemeRole::set and ThemeRole::label, and of
        // a screen's own helper that passes a parameter named role on to them.
        QSet<QString> set;
        const auto roleWords = [](const QString &expr) {
            QStringList words;
            static const QRegularExpression literal(QStringLiteral(R"re(QStringLiteral\("([a-z][A-Za-z]*)"\))re"));
            for (const auto &m : literal.globalMatch(expr))
                words << m.captured(1);
            return words;
        };
        QDirIterator files(QStringLiteral(BROOKQVALE_TEST_DATA "/../../src"),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString code = QString::fromUtf8(file.readAll());
            // Calls of ThemeRole::set / ThemeRole::label and of the file's role-passing helpers,
            // with the index of the role among their arguments.
            QHash<QString, int> roleArg{{QStringLiteral("ThemeRole::set"), 1}, {QStringLiteral("ThemeRole::label"), 1}};
            static const QRegularExpression helper(
                QStringLiteral(R"(\b(\w+)\(([^()]*const QString &role\b[^()]*)\)\s*\{)"));
            static const QRegularExpression forwards(QStringLiteral(R"(ThemeRole::(set|label)\([^;]*\brole\b)"));
            for (const auto &m : helper.globalMatch(code)) {
                const qsizetype end = code.indexOf(QStringLiteral("\n}\n"), m.capturedEnd());
                if (!forwards.match(code.mid(m.capturedEnd(), end < 0 ? -1 : end - m.capturedEnd())).hasMatch())
                    continue;
                const QStringList params = m.captured(2).split(u',');
                for (int i = 0; i < params.size(); ++i)
                    if (params.at(i).contains(QRegularExpression(QStringLiteral(R"(&role\b)"))))
                        roleArg.insert(m.captured(1), i);
            }
            for (auto it = roleArg.cbegin(); it != roleArg.cend(); ++it) {
                const QRegularExpression call(
                    QStringLiteral(R"((?<![\w:])%1\()").arg(QRegularExpression::escape(it.key())));
                for (const auto &m : call.globalMatch(code)) {
                    // The arguments up to the closing parenthesis, split at the commas of this call.
                    QStringList args{QString()};
                    int depth = 0;
                    bool quoted = false;
                    for (qsizetype i = m.capturedEnd(); i < code.size(); ++i) {
                        const QChar c = code.at(i);
                        if (c == u'"' && code.at(i - 1) != u'\\')
                            quoted = !quoted;
                        if (!quoted && (c == u'(' || c == u'{'))
                            ++depth;
                        if (!quoted && (c == u')' || c == u'}') && depth-- == 0)
                            break;
                        if (!quoted && c == u',' && depth == 0)
                            args << QString();
                        else
                            args.last() += c;
                    }
                    if (args.size() > it.value())
                        for (const QString &word : roleWords(args.at(it.value())))
                            set.insert(word);
                }
            }
            static const QRegularExpression property(
                QStringLiteral(R"re(setProperty\("themeRole",\s*QStringLiteral\("(\w+)"\))re"));
            for (const auto &m : property.globalMatch(code))
                set.insert(m.captured(1));
        }
        QStringList unruled, unset;
        for (const QString &role : std::as_const(set))
            if (!ruled.contains(role))
                unruled << role;
        for (const QString &role : std::as_const(ruled))
            if (!set.contains(role))
                unset << role;
        unruled.sort();
        unset.sort();
        QVERIFY2(unruled.isEmpty(), qPrintable(QStringLiteral("set in code, drawn by no rule: ") + unruled.join(u' ')));
        QVERIFY2(unset.isEmpty(), qPrintable(QStringLiteral("in the sheet, set nowhere: ") + unset.join(u' ')));
    }

    void overlayPanelAndFlagDrawInTheTheme()
    {
        ThemeChecks::InstalledTheme theme;
        QWidget window;
        window.resize(600, 500);
        auto *dialog = new OverlayDialog(&window, QStringLiteral("Delete the bill?"));
        dialog->addText(QStringLiteral("It cannot be undone."));
        dialog->present();
        const QRect panel = dialog->panel()->geometry();
        const QImage shot = window.grab().toImage();
        QCOMPARE(shot.pixelColor(panel.center()).rgb(), AppColors::surface);
        QVERIFY(shot.pixelColor(panel.topLeft()).rgb() != AppColors::surface);

        const HomeMenuItem item{QStringLiteral("Setup"), QStringLiteral("print"), Tone::None, QStringLiteral("NEW"),
                                [] {}};
        ModuleSectionCard card(ModuleSection{QStringLiteral("Printing"),
                                             QStringLiteral("Printer and paper"),
                                             QStringLiteral("print"),
                                             AppColors::color(AppColors::accent),
                                             {item}});
        auto *flag = card.findChild<QLabel *>(QStringLiteral("chipBadge"));
        QVERIFY(ThemeChecks::paints(flag, AppColors::highlightInk));
        QCOMPARE(ThemeChecks::inkOf(flag).rgb(), AppColors::surface);
    }

    void responsiveCenter_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("childX");
        QTest::addColumn<int>("childWidth");
        QTest::newRow("wide") << 1000 << 300 + 28 << 400 - 56;
        QTest::newRow("exactly max") << 400 << 28 << 344;
        QTest::newRow("narrow keeps padding") << 320 << 28 << 264;
    }
    void responsiveCenter()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, childX);
        QFETCH(int, childWidth);
        auto *form = new QWidget;
        auto *layout = new QVBoxLayout(form);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new QLabel(QStringLiteral("Sign in")));
        layout->addWidget(new QLineEdit);
        ResponsiveCenter center(form);
        center.resize(windowWidth, 800);
        center.show();
        QVERIFY(QTest::qWaitForWindowExposed(&center));
        QCOMPARE(form->geometry().x(), childX);
        QCOMPARE(form->width(), childWidth);
        // A short form sits in the vertical middle.
        const int below = 800 - form->geometry().bottom() - 1;
        QVERIFY(qAbs(form->geometry().top() - below) <= 1);
    }
};

QTEST_MAIN(TestSharedWidgets)
#include "tst_shared_widgets.moc"
