#include "core/theme/app_theme.h"

#include "core/base/app_error.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/readable_colours.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

QString hex(QRgb c)
{
    return QColor::fromRgba(c).name();
}

QString buildStyleSheet()
{
    QString families;
    for (const QString &f : AppTheme::fontFamilies())
        families += (families.isEmpty() ? QString() : QStringLiteral(", ")) + u'"' + f + u'"';

    QString sheet = QStringLiteral(R"(
QMainWindow, QDialog { background: @surface; }
QToolTip { background: @ink; color: @surface; border: none; padding: 4px 8px; }
QWidget[themeRole="canvas"] { background: @canvas; }
QScrollArea[themeRole="canvas"] > QWidget > QWidget { background: @canvas; }

QFrame[themeRole="topbar"] { background: @surface; color: @ink; border: none; }
QFrame[themeRole="topbar"][scrolledUnder="true"] { border-bottom: 1px solid @border; }
QFrame[themeRole="topbar"] QToolButton { color: @muted; background: transparent; border: none; padding: 6px; }
QToolBar { background: @surface; border: none; spacing: 4px; }
QToolBar QToolButton { color: @muted; }
QLabel[themeRole="title"] { color: @ink; font-size: 16px; font-weight: 600; font-family: @families; }

QFrame[themeRole="card"] { background: @surface; border: 1px solid @border; border-radius: 12px; }
QFrame[themeRole="tile"] { background: @surface; border: 1px solid @border; border-radius: 16px; }
QFrame[themeRole="band"] { background: @surfaceMuted; border: 1px solid @border; border-radius: 12px; }
QFrame[themeRole="hero"] { background: @accent; border: none; border-radius: 16px; }
QFrame[themeRole="hero"] QLabel, QLabel[themeRole="heroInk"] { color: @accentInk; background: transparent; }
QFrame[themeRole="heroStat"] { background: @heroWash; border: none; border-radius: 12px; }
QLabel[themeRole="heroCaption"] { color: @accentInk; background: transparent; font-size: 12px; }
QLabel[themeRole="heading"] { color: @ink; font-size: 16px; font-weight: 700; }
QLabel[themeRole="caption"] { color: @muted; font-size: 12px; font-weight: 600; }
QLabel[themeRole="overline"] { color: @muted; font-size: 11px; font-weight: 700; letter-spacing: 1px; }
QLabel[themeRole="muted"] { color: @muted; }
QLabel[themeRole="note"] { color: @muted; font-size: 12px; }
QLabel[themeRole="strong"] { color: @ink; font-size: 14px; font-weight: 700; }
QLabel[themeRole="figure"] { color: @ink; font-size: 17px; font-weight: 800; }
QLabel[themeRole="danger"] { color: @danger; }
QLabel[themeRole="success"] { color: @success; }
QLabel[themeRole="warning"] { color: @warning; }

QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QDateTimeEdit {
    background: @fill; color: @ink; border: 1px solid @border; border-radius: 10px;
    padding: 8px 12px; selection-background-color: @accent; selection-color: @accentInk;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QSpinBox:focus,
QDoubleSpinBox:focus, QDateEdit:focus, QDateTimeEdit:focus { border: 2px solid @focus; padding: 7px 11px; }
QLineEdit[error="true"], QPlainTextEdit[error="true"], QComboBox[error="true"] { border: 1px solid @error; }
QLineEdit[error="true"]:focus, QPlainTextEdit[error="true"]:focus, QComboBox[error="true"]:focus {
    border: 2px solid @error; padding: 7px 11px;
}
QLineEdit:disabled, QComboBox:disabled { color: @hint; }
QComboBox::drop-down { border: none; width: 28px; }
QComboBox QAbstractItemView { background: @surface; color: @ink; border: 1px solid @border;
    selection-background-color: @accentSoft; selection-color: @accentSoftInk; outline: none; }
QLabel[themeRole="fieldLabel"] { color: @muted; font-size: 13px; }
QLabel[themeRole="fieldError"] { color: @error; font-size: 12px; }

QPushButton {
    background: @accent; color: @accentInk; border: none; border-radius: 10px;
    min-width: 64px; min-height: 48px; padding: 0 20px; font-size: 14px; font-weight: 600;
}
QPushButton:hover { background: @accentPressed; }
QPushButton:pressed { background: @accentSoftInk; }
QPushButton:disabled { background: @border; color: @muted; }
QPushButton[themeRole="outlined"] { background: @surface; color: @accent; border: 1px solid @accent; }
QPushButton[themeRole="outlined"]:hover, QPushButton[themeRole="text"]:hover { background: @accentSoft; }
QPushButton[themeRole="outlined"]:disabled { color: @muted; border-color: @border; background: @surface; }
QPushButton[themeRole="text"] {
    background: transparent; color: @accent; border: none; min-height: 36px; padding: 0 12px;
    font-size: 13px; font-weight: 500;
}
QPushButton[themeRole="text"]:disabled { color: @muted; background: transparent; }
/* The full-width button that commits a form: taller than a button in a row. */
QPushButton[themeRole="commit"] {
    min-height: 52px; border-radius: 14px; font-size: 15px; font-weight: 700;
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 @accent, stop:1 @accentPressed);
}
QPushButton[themeRole="commit"]:disabled { background: @border; color: @muted; }
QPushButton[themeRole="danger"] { background: @danger; color: @surface; }
QPushButton[themeRole="danger"]:hover { background: @ink; }
QPushButton[themeRole="dangerText"] { background: @surface; color: @danger; border: 1px solid @danger; }
QPushButton[themeRole="dangerText"]:hover { background: @dangerSoft; }

/* Roles that are not buttons to the eye take the size their layout or code gives them: a
   minimum of -1px leaves the widget's own minimum as it is (0 would undo it). */
QPushButton[themeRole="tile"], QPushButton[themeRole="chip"], QPushButton[themeRole="icon"],
QPushButton[themeRole="row"] { min-width: -1px; min-height: -1px; }
QPushButton[themeRole="tile"] {
    background: @surface; color: @ink; border: 1px solid @border; border-radius: 16px; padding: 0; text-align: left;
}
QPushButton[themeRole="tile"]:hover, QPushButton[themeRole="tile"]:focus { border: 1px solid @accent; background: @surface; }
QPushButton[themeRole="tile"] QLabel { background: transparent; border: none; }
QPushButton[themeRole="row"] {
    background: @surfaceMuted; color: @ink; border: 1px solid transparent; border-radius: 12px; padding: 0; text-align: left;
}
QPushButton[themeRole="row"]:hover, QPushButton[themeRole="row"]:focus { border: 1px solid @accent; background: @surfaceMuted; }
QPushButton[themeRole="row"]:checked { background: @accentSoft; border: 1px solid @accent; }
QPushButton[themeRole="row"] QLabel { background: transparent; border: none; }
/* A chip's text keeps one weight checked or not: its width is measured once. */
QPushButton[themeRole="chip"], QToolButton[themeRole="chip"] {
    background: @surface; color: @muted; border: 1px solid @border; border-radius: 14px; padding: 6px 14px; font-weight: 600;
}
QPushButton[themeRole="chip"]:checked, QToolButton[themeRole="chip"]:checked {
    background: @accentSoft; color: @accentSoftInk; border: 1px solid @accent;
}
QPushButton[themeRole="chip"]:hover, QToolButton[themeRole="chip"]:hover { border: 1px solid @accent; }
QPushButton[themeRole="icon"], QToolButton[themeRole="icon"] {
    background: transparent; color: @muted; border: none; border-radius: 8px; padding: 4px;
}
QPushButton[themeRole="icon"]:hover, QToolButton[themeRole="icon"]:hover { background: @fill; }
/* A button that opens a menu shows what it opens through its own text or icon. */
QPushButton::menu-indicator, QToolButton[themeRole="icon"]::menu-indicator, QToolButton[themeRole="chip"]::menu-indicator {
    image: none; width: 0; }

QFrame[themeRole="snackbar"] { background: @ink; border: none; border-radius: 10px; }
QFrame[themeRole="snackbar"][tone="error"] { background: @danger; }
QFrame[themeRole="snackbar"][tone="info"] { background: @accent; }
QFrame[themeRole="snackbar"] QLabel, QLabel[themeRole="snackbarText"] { color: @surface; font-size: 13px; background: transparent; }

QProgressBar { background: @border; border: none; border-radius: 2px; max-height: 4px; text-align: center; }
QProgressBar::chunk { background: @focus; border-radius: 2px; }

QFrame[themeRole="divider"], QFrame[frameShape="4"] { background: @border; border: none; max-height: 1px; min-height: 1px; }
QFrame[frameShape="5"] { background: @border; border: none; max-width: 1px; min-width: 1px; }

QListView, QTreeView, QTableView { background: transparent; color: @ink; border: none; outline: none; }
QListView::item, QTreeView::item { padding: 4px 16px; }
QListView::item:selected, QTreeView::item:selected, QTableView::item:selected { background: @accentSoft; color: @accentSoftInk; }
QHeaderView::section { background: @fill; color: @muted; border: none; border-bottom: 1px solid @border; padding: 6px 8px; }
QTableView[themeRole="table"] { background: @surface; alternate-background-color: @surfaceMuted; gridline-color: @border; }

/* A calendar's days are a table too: they sit on the surface, never on whatever is under the
   picker, and the days out of range read as disabled. */
QCalendarWidget QWidget#qt_calendar_navigationbar { background: @accent; }
QCalendarWidget QToolButton { color: @accentInk; background: transparent; border: none; padding: 4px 8px;
    font-weight: 600; }
QCalendarWidget QToolButton:hover { background: @accentPressed; }
QCalendarWidget QToolButton::menu-indicator { image: none; width: 0; }
QCalendarWidget QSpinBox { background: @surface; color: @ink; padding: 2px 6px; border-radius: 6px; }
QCalendarWidget QAbstractItemView, QCalendarWidget QTableView {
    background: @surface; color: @ink; alternate-background-color: @surface;
    selection-background-color: @accent; selection-color: @accentInk; outline: none;
}
QCalendarWidget QAbstractItemView:disabled { color: @hint; }

QMenu { background: @surface; color: @ink; border: 1px solid @border; border-radius: 10px; padding: 4px 0; }
QMenu::item { padding: 8px 16px; }
QMenu::item:selected { background: @fill; }
QTabBar::tab { color: @muted; padding: 10px 16px; border: none; background: transparent; }
QTabBar::tab:selected { color: @accent; border-bottom: 2px solid @accent; }
)");
    QList<QPair<QString, QString>> vars{
        {QStringLiteral("@surfaceMuted"), hex(AppColors::surfaceMuted)},
        {QStringLiteral("@surface"), hex(AppColors::surface)},
        {QStringLiteral("@canvas"), hex(AppColors::canvas)},
        {QStringLiteral("@fill"), hex(AppColors::fieldFill)},
        {QStringLiteral("@ink"), hex(AppColors::ink)},
        {QStringLiteral("@muted"), hex(AppColors::mutedInk)},
        {QStringLiteral("@hint"), hex(AppColors::hint)},
        {QStringLiteral("@accentPressed"), hex(AppColors::accentPressed)},
        {QStringLiteral("@accentInk"), hex(AppColors::accentInk)},
        {QStringLiteral("@accentSoftInk"), hex(AppColors::accentSoftInk)},
        {QStringLiteral("@accentSoft"), hex(AppColors::accentSoft)},
        {QStringLiteral("@accent"), hex(AppColors::accent)},
        {QStringLiteral("@dangerSoft"), hex(AppColors::dangerSoft)},
        {QStringLiteral("@danger"), hex(AppColors::danger)},
        {QStringLiteral("@success"), hex(AppColors::success)},
        {QStringLiteral("@warning"), hex(AppColors::warning)},
        {QStringLiteral("@border"), hex(AppColors::border)},
        {QStringLiteral("@focus"), hex(AppColors::focus)},
        {QStringLiteral("@error"), hex(AppColors::error)},
        {QStringLiteral("@heroWash"), AppColors::css(AppColors::heroWash)},
        {QStringLiteral("@families"), families},
    };
    // Longer names first, so that "@accent" never eats the front of "@accentInk".
    std::stable_sort(vars.begin(), vars.end(),
                     [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    for (const auto &[name, value] : vars)
        sheet.replace(name, value);
    return sheet;
}

QPalette buildPalette()
{
    const QColor surface = QColor::fromRgba(AppColors::surface);
    const QColor text = QColor::fromRgba(AppColors::text);
    const QColor hint = QColor::fromRgba(AppColors::hint);
    const QColor border = QColor::fromRgba(AppColors::border);
    QPalette p;
    p.setColor(QPalette::Window, surface);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::AlternateBase, QColor::fromRgba(AppColors::surfaceMuted));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor::fromRgba(AppColors::error));
    p.setColor(QPalette::Highlight, QColor::fromRgba(AppColors::primary));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor::fromRgba(AppColors::primary));
    p.setColor(QPalette::PlaceholderText, hint);
    p.setColor(QPalette::ToolTipBase, text);
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Light, surface);
    p.setColor(QPalette::Midlight, QColor::fromRgba(AppColors::fieldFill));
    p.setColor(QPalette::Mid, border);
    p.setColor(QPalette::Dark, hint);
    p.setColor(QPalette::Shadow, border);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, hint);
    return p;
}

} // namespace

namespace AppColors {

double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double s) { return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor &ink, const QColor &background)
{
    constexpr double enough = 4.5;
    if (contrast(ink, background) >= enough)
        return ink;
    const bool darken = background.lightnessF() >= 0.5;
    float h = 0, s = 0, l = 0, a = 0;
    ink.getHslF(&h, &s, &l, &a);
    // Small steps keep the shade as close to the given one as the ratio allows.
    for (int step = 0; step < 200; ++step) {
        l = darken ? std::max(0.0f, l - 0.005f) : std::min(1.0f, l + 0.005f);
        const QColor shade = QColor::fromHslF(h, s, l, a);
        if (contrast(shade, background) >= enough || l <= 0.0f || l >= 1.0f)
            return shade;
    }
    return QColor::fromHslF(h, s, l, a);
}

} // namespace AppColors

QStringList AppTheme::fontFamilies()
{
    // The bundled faces (the sans with the rupee sign, then one Noto face per Indian script) close
    // the list, so that a name in any of those scripts finds its letters on a machine that has no
    // font for it, and reads on screen as it prints.
    QStringList families = AppTextStyles::fontFamilies();
    try {
        for (const QString &bundled : AppFonts::families())
            if (!families.contains(bundled))
                families << bundled;
    } catch (const AppError &e) {
        qWarning("%s", e.what());
    }
    return families;
}

AppTheme AppTheme::light()
{
    AppTheme theme;
    theme.palette = buildPalette();
    theme.font.setFamilies(fontFamilies());
    theme.font.setPixelSize(14);
    theme.styleSheet = buildStyleSheet();
    return theme;
}

void AppTheme::install() const
{
    QGuiApplication::setPalette(palette);
    QGuiApplication::setFont(font);
    // The style sheet belongs to QApplication, which this library does not link; it is set through
    // the application's declared property so that a GUI-only app still gets palette and font.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty("styleSheet", styleSheet);
}
