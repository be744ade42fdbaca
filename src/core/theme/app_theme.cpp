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
QFrame[themeRole="topbar"] QToolButton { color: @mutedInk; background: transparent; border: none; padding: 6px; }
QToolBar { background: @surface; border: none; spacing: 4px; }
QToolBar QToolButton { color: @mutedInk; }
QLabel[themeRole="title"] { color: @ink; font-size: 16px; font-weight: 600; font-family: @families; }

QFrame[themeRole="card"] { background: @surface; border: 1px solid @border; border-radius: 12px; }
QFrame[themeRole="tile"] { background: @surface; border: 1px solid @border; border-radius: 16px; }
QFrame[themeRole="band"] { background: @surfaceMuted; border: 1px solid @border; border-radius: 12px; }
QFrame[themeRole="hero"] { background: @accent; border: none; border-radius: 16px; }
QFrame[themeRole="hero"] QLabel, QLabel[themeRole="heroInk"] { color: @accentInk; background: transparent; }
QFrame[themeRole="heroStat"] { background: @heroWash; border: none; border-radius: 12px; }
QLabel[themeRole="heroCaption"] { color: @accentInk; background: transparent; font-size: 12px; }
QLabel[themeRole="heading"] { color: @ink; font-size: 16px; font-weight: 700; }
QLabel[themeRole="caption"] { color: @mutedInk; font-size: 12px; font-weight: 600; }
QLabel[themeRole="overline"] { color: @mutedInk; font-size: 11px; font-weight: 700; letter-spacing: 1px; }
QLabel[themeRole="muted"] { color: @mutedInk; }
QLabel[themeRole="note"] { color: @mutedInk; font-size: 12px; }
QLabel[themeRole="body"] { color: @ink; font-size: 14px; }
QLabel[themeRole="strong"] { color: @ink; font-size: 14px; font-weight: 700; }
QLabel[themeRole="figure"] { color: @ink; font-size: 17px; font-weight: 800; }
QLabel[themeRole="badge"] { color: @mutedInk; background: @fill; border-radius: 8px; padding: 2px 8px; font-size: 12px; font-weight: 700; }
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
QLabel[themeRole="fieldLabel"] { color: @mutedInk; font-size: 13px; }
QLabel[themeRole="fieldError"] { color: @error; font-size: 12px; }

QPushButton {
    background: @accent; color: @accentInk; border: none; border-radius: 10px;
    min-width: 64px; min-height: 48px; padding: 0 20px; font-size: 14px; font-weight: 600;
}
QPushButton:hover { background: @accentPressed; }
QPushButton:pressed { background: @accentSoftInk; }
QPushButton:disabled { background: @border; color: @mutedInk; }
QPushButton[themeRole="outlined"] { background: @surface; color: @accent; border: 1px solid @accent; }
QPushButton[themeRole="outlined"]:hover, QPushButton[themeRole="text"]:hover { background: @accentSoft; }
QPushButton[themeRole="outlined"]:disabled { color: @mutedInk; border-color: @border; background: @surface; }
QPushButton[themeRole="text"] {
    background: transparent; color: @accent; border: none; min-height: 36px; padding: 0 12px;
    font-size: 13px; font-weight: 500;
}
QPushButton[themeRole="text"]:disabled { color: @mutedInk; background: transparent; }
/* The full-width button that commits a form: taller than a button in a row. */
QPushButton[themeRole="commit"] {
    min-height: 52px; border-radius: 14px; font-size: 15px; font-weight: 700;
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 @accent, stop:1 @accentPressed);
}
QPushButton[themeRole="commit"]:disabled { background: @border; color: @mutedInk; }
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
    background: @surface; color: @mutedInk; border: 1px solid @border; border-radius: 14px; padding: 6px 14px; font-weight: 600;
}
QPushButton[themeRole="chip"]:checked, QToolButton[themeRole="chip"]:checked {
    background: @accentSoft; color: @accentSoftInk; border: 1px solid @accent;
}
QPushButton[themeRole="chip"]:hover, QToolButton[themeRole="chip"]:hover { border: 1px solid @accent; }
QPushButton[themeRole="icon"], QToolButton[themeRole="icon"] {
    background: transparent; color: @mutedInk; border: none; border-radius: 8px; padding: 4px;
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
QHeaderView::section { background: @fill; color: @mutedInk; border: none; border-bottom: 1px solid @border; padding: 6px 8px; }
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
QTabBar::tab { color: @mutedInk; padding: 10px 16px; border: none; background: transparent; }
QTabBar::tab:selected { color: @accent; border-bottom: 2px solid @accent; }

/* Big figures typed into a field read as the figure they become. */
QLineEdit[themeRole="figure"] { font-size: 17px; font-weight: 800; }

/* Tones: the property "tone" colours a widget in one of the theme's hues whatever its role.
   A label takes the hue as its ink; a frame the soft wash of the hue; a filled button the hue
   itself, an outlined or text button the hue as its ink and outline; a checked chip the wash. */
QLabel[tone="accent"] { color: @accent; }
QLabel[tone="success"] { color: @success; }
QLabel[tone="warning"] { color: @warning; }
QLabel[tone="danger"] { color: @danger; }
QLabel[tone="violet"] { color: @violet; }
QLabel[tone="highlight"] { color: @highlightInk; }
QLabel[tone="muted"] { color: @mutedInk; }
QFrame[tone="accent"] { background: @accentSoft; }
QFrame[tone="success"] { background: @successSoft; }
QFrame[tone="warning"] { background: @warningSoft; }
QFrame[tone="danger"] { background: @dangerSoft; }
QFrame[tone="violet"] { background: @violetSoft; }
QFrame[tone="highlight"] { background: @highlightSoft; }
QFrame[tone="muted"] { background: @fill; }
QFrame[themeRole="card"][tone="accent"], QFrame[themeRole="band"][tone="accent"] { border-color: @accentLine; }
QFrame[themeRole="card"][tone="success"], QFrame[themeRole="band"][tone="success"] { border-color: @success; }
QFrame[themeRole="card"][tone="warning"], QFrame[themeRole="band"][tone="warning"] { border-color: @warning; }
QFrame[themeRole="card"][tone="danger"], QFrame[themeRole="band"][tone="danger"] { border-color: @danger; }
QFrame[themeRole="card"][tone="violet"], QFrame[themeRole="band"][tone="violet"] { border-color: @violet; }
QFrame[themeRole="card"][tone="highlight"], QFrame[themeRole="band"][tone="highlight"] { border-color: @highlight; }
QFrame[themeRole="hero"][tone="deep"] { background: @accentDeep; }
QFrame[themeRole="hero"][tone="success"] { background: @success; }
QFrame[themeRole="hero"][tone="warning"] { background: @warning; }
QFrame[themeRole="hero"][tone="danger"] { background: @danger; }
QFrame[themeRole="hero"][tone="violet"] { background: @violet; }
/* A label is a frame too: its tone is its ink alone, unless it is a badge (a word on the wash). */
QLabel[tone] { background: transparent; }
QLabel[themeRole="badge"][tone="accent"] { background: @accentSoft; color: @accentSoftInk; }
QLabel[themeRole="badge"][tone="success"] { background: @successSoft; }
QLabel[themeRole="badge"][tone="warning"] { background: @warningSoft; }
QLabel[themeRole="badge"][tone="danger"] { background: @dangerSoft; }
QLabel[themeRole="badge"][tone="violet"] { background: @violetSoft; }
QLabel[themeRole="badge"][tone="highlight"] { background: @highlightSoft; }
QPushButton[tone="accent"] { background: @accent; color: @accentInk; }
QPushButton[tone="success"] { background: @success; color: @accentInk; }
QPushButton[tone="warning"] { background: @warning; color: @accentInk; }
QPushButton[tone="danger"] { background: @danger; color: @accentInk; }
QPushButton[tone="violet"] { background: @violet; color: @accentInk; }
QPushButton[tone="highlight"] { background: @highlightInk; color: @accentInk; }
QPushButton[themeRole="outlined"][tone="success"], QPushButton[themeRole="text"][tone="success"] { color: @success; border-color: @success; }
QPushButton[themeRole="outlined"][tone="warning"], QPushButton[themeRole="text"][tone="warning"] { color: @warning; border-color: @warning; }
QPushButton[themeRole="outlined"][tone="danger"], QPushButton[themeRole="text"][tone="danger"] { color: @danger; border-color: @danger; }
QPushButton[themeRole="outlined"][tone="violet"], QPushButton[themeRole="text"][tone="violet"] { color: @violet; border-color: @violet; }
QPushButton[themeRole="outlined"][tone="highlight"], QPushButton[themeRole="text"][tone="highlight"] { color: @highlightInk; border-color: @highlightInk; }
QPushButton[themeRole="outlined"][tone], QPushButton[themeRole="text"][tone] { background: transparent; }
QPushButton[themeRole="outlined"][tone]:hover, QPushButton[themeRole="text"][tone]:hover { background: @fill; }
QPushButton[themeRole="outlined"][tone]:disabled, QPushButton[themeRole="text"][tone]:disabled { color: @mutedInk; border-color: @border; }
QPushButton[tone]:disabled { background: @border; color: @mutedInk; }
QPushButton[themeRole="chip"][tone="success"]:checked, QToolButton[themeRole="chip"][tone="success"]:checked { background: @successSoft; color: @success; border-color: @success; }
QPushButton[themeRole="chip"][tone="warning"]:checked, QToolButton[themeRole="chip"][tone="warning"]:checked { background: @warningSoft; color: @warning; border-color: @warning; }
QPushButton[themeRole="chip"][tone="danger"]:checked, QToolButton[themeRole="chip"][tone="danger"]:checked { background: @dangerSoft; color: @danger; border-color: @danger; }
QPushButton[themeRole="chip"][tone="violet"]:checked, QToolButton[themeRole="chip"][tone="violet"]:checked { background: @violetSoft; color: @violet; border-color: @violet; }
QPushButton[themeRole="chip"][tone="highlight"]:checked, QToolButton[themeRole="chip"][tone="highlight"]:checked { background: @highlightSoft; color: @highlightInk; border-color: @highlight; }

/* The selected state: the one row, tile or card of a set that is chosen now. */
QFrame[selected="true"], QPushButton[selected="true"], QToolButton[selected="true"] {
    background: @accentSoft; color: @accentSoftInk; border: 1px solid @accent; }
QLabel[selected="true"] { color: @accentSoftInk; background: transparent; border: none; }

/* The corner scale: "small" for marks and fields inside a card, "medium" for cards and
   buttons, "large" for tiles, hero bands and sheets, "round" for a pill. */
QFrame[radius="small"], QLabel[radius="small"], QPushButton[radius="small"], QToolButton[radius="small"], QLineEdit[radius="small"] { border-radius: 8px; }
QFrame[radius="medium"], QLabel[radius="medium"], QPushButton[radius="medium"], QToolButton[radius="medium"], QLineEdit[radius="medium"] { border-radius: 12px; }
QFrame[radius="large"], QLabel[radius="large"], QPushButton[radius="large"], QToolButton[radius="large"], QLineEdit[radius="large"] { border-radius: 16px; }

/* --- sale and settings --- */

/* --- finance and accounting --- */

/* --- reports and ledgers --- */

/* --- home, stock, sign-in and bills --- */

/* --- shared widgets --- */
AppBar { background: @surface; border: none; border-bottom: 1px solid @border; }
AppBar[tone] { border-bottom: none; }
AppBar[tone="accent"] { background: @accentPressed; }
AppBar[tone="success"] { background: @success; }
AppBar[tone="danger"] { background: @danger; }
AppBar[tone="deep"] { background: @accentDeep; }
AppBar[tone] QLabel#appBarTitle { color: @accentInk; }
AppBar QToolButton { border: none; border-radius: 20px; background: transparent; }
AppBar QToolButton:hover { background: @fill; }
AppBar[tone] QToolButton:hover { background: @accentWash; }
/* An outlined or text button in the muted hue: the quiet choice beside a filled one. */
QPushButton[themeRole="outlined"][tone="muted"], QPushButton[themeRole="text"][tone="muted"] { color: @mutedInk; border-color: @mutedInk; }
/* A button on a snackbar reads in the accent's light line on the dark bar. */
QFrame[themeRole="snackbar"] QPushButton { background: transparent; color: @accentLine; border: none; padding: 4px 8px; }
/* A running bar in the accent runs over the accent's faint line. */
QProgressBar[tone="accent"] { background: @accentLine; }
/* The name under a small tile: ink, smaller than a note. */
QLabel[themeRole="small"] { color: @ink; font-size: 11px; font-weight: 500; }
/* A word on the full highlight over a tile's corner ("NEW"), ringed so it stands off the tile. */
QLabel[themeRole="flag"] { background: @highlight; color: @surface; border: 1px solid @surface; border-radius: 7px;
    padding: 0 4px; font-size: 11px; font-weight: 900; }
/* A report's export pill paints itself in its bar's colours; the theme gives its height and padding. */
ExportMenuButton { min-height: 32px; padding: 0 10px 0 14px; }
ExportMenuButton, ExportMenuButton:hover, ExportMenuButton:pressed, ExportMenuButton:disabled { background: transparent; }
)");
    QList<QPair<QString, QString>> vars{
        {QStringLiteral("@surfaceMuted"), hex(AppColors::surfaceMuted)},
        {QStringLiteral("@surface"), hex(AppColors::surface)},
        {QStringLiteral("@canvas"), hex(AppColors::canvas)},
        {QStringLiteral("@fill"), hex(AppColors::fieldFill)},
        {QStringLiteral("@ink"), hex(AppColors::ink)},
        {QStringLiteral("@mutedInk"), hex(AppColors::mutedInk)},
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
        {QStringLiteral("@accentWash"), AppColors::css(AppColors::accentWash)},
        {QStringLiteral("@accentDeep"), hex(AppColors::accentDeep)},
        {QStringLiteral("@accentLine"), hex(AppColors::accentLine)},
        {QStringLiteral("@successSoft"), hex(AppColors::successSoft)},
        {QStringLiteral("@warningSoft"), hex(AppColors::warningSoft)},
        {QStringLiteral("@violetSoft"), hex(AppColors::violetSoft)},
        {QStringLiteral("@violet"), hex(AppColors::violet)},
        {QStringLiteral("@highlightSoft"), hex(AppColors::highlightSoft)},
        {QStringLiteral("@highlightInk"), AppColors::readableOn(AppColors::color(AppColors::highlight)).name()},
        {QStringLiteral("@highlight"), hex(AppColors::highlight)},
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
