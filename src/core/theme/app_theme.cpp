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
QLabel[themeRole="fieldError"] { color: @danger; font-size: 12px; }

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
/* A card marked on its leading edge (a line of a cart among other cards). */
QFrame[themeRole="card"][edge="highlight"] { border-left: 3px solid @highlight; }
/* A frame drawn as a field, holding the field's parts (an icon, a bare line edit, a button). */
QFrame[themeRole="field"] { background: @fill; border: 1px solid @border; border-radius: 10px; }
/* A row of a list under another: a rule above it. */
QFrame[themeRole="ruled"] { border: none; border-top: 1px solid @border; }
/* Bare: no fill or outline of its own; what it sits in draws the box (a line edit's look is below). */
QScrollArea[themeRole="bare"], QScrollArea[themeRole="bare"] > QWidget, QScrollArea[themeRole="bare"] > QWidget > QWidget {
    background: transparent; }
/* Small fields on a card: "compact" for a short text, "count" for a number stepped up and down. */
QLineEdit[themeRole="compact"] { background: @surface; border-radius: 8px; padding: 0 4px; font-size: 13px; }
QLineEdit[themeRole="compact"]:focus { padding: 0 3px; }
QLineEdit[themeRole="count"] { background: @surface; border-radius: 8px; padding: 0 2px; font-size: 14px; font-weight: 700; }
QLineEdit[themeRole="count"]:focus { padding: 0 1px; }
/* A line of information on the accent's soft wash. */
QLabel[themeRole="callout"] { background: @accentSoft; color: @accentSoftInk; border-radius: 8px; padding: 8px; font-size: 12px; }
/* One of a few choices side by side, its text centred. */
QPushButton[themeRole="option"] {
    background: @surfaceMuted; color: @ink; border: 1px solid @border; border-radius: 12px; font-size: 14px; font-weight: 600; }
QPushButton[themeRole="option"]:hover, QPushButton[themeRole="option"]:focus { background: @accentSoft; border-color: @focus; }
/* A small action beside a caption. */
QToolButton[themeRole="pill"] {
    background: @accentSoft; color: @accent; border: none; border-radius: 9px; padding: 1px 8px; font-size: 11px; font-weight: 600; }
/* An icon button with a tone sits on the hue's wash; "deep" is a deeper disc on an accent band. */
QToolButton[themeRole="icon"][tone="muted"] { background: @fill; }
QToolButton[themeRole="icon"][tone="muted"]:hover { background: @border; }
QToolButton[themeRole="icon"][tone="deep"] { background: @accentPressed; }
QToolButton[themeRole="icon"][tone="deep"]:hover { background: @accentSoftInk; }
QPushButton[themeRole="icon"][tone="accent"] { background: @accentSoft; }
QPushButton[themeRole="icon"][tone="accent"]:hover { background: @accentLine; }
QPushButton[themeRole="icon"][tone="accent"]:disabled { background: @fill; }
/* A badge in the deeper shade that reads on an accent band. */
QLabel[themeRole="badge"][tone="deep"] { background: @accentPressed; color: @accentInk; }
/* One line of a short list of results, pressed as a whole; its tone gives the hover's wash. */
QPushButton[themeRole="listItem"] {
    min-width: -1px; min-height: -1px; text-align: left; padding: 8px; border: none; border-radius: 8px;
    color: @ink; background: transparent; font-weight: 400; }
QPushButton[themeRole="listItem"]:hover { background: @accentSoft; }
QPushButton[themeRole="listItem"][tone="violet"]:hover { background: @violetSoft; }

/* --- finance and accounting --- */
/* A chip among many on one short line (quick dates, a period): the accent's faint wash, no
   outline, tight padding, so a row of them fits a laptop's width beside the filters. */
QPushButton[themeRole="denseChip"] { background: @accentFaint; color: @accentDeep; border: none; border-radius: 14px;
    padding: 6px 12px; font-weight: 700; min-width: -1px; min-height: -1px; }
QPushButton[themeRole="denseChip"]:hover { background: @accentSoft; }
QLineEdit[themeRole="dense"] { border-radius: 12px; padding: 7px; }
QLineEdit[themeRole="dense"]:focus { padding: 6px; }
/* A band across the top of a page, edge to edge: the deep accent running into the accent (the
   accent ink reads on both ends), square unless given a corner. */
QFrame[themeRole="banner"] {
    background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 @accentDeep, stop:1 @accent); border: none; }
QFrame[themeRole="banner"] QLabel { color: @accentInk; background: transparent; }
/* An icon button on a hero or banner lights up in the translucent wash, never the field fill. */
QFrame[themeRole="hero"] QPushButton[themeRole="icon"]:hover, QFrame[themeRole="banner"] QPushButton[themeRole="icon"]:hover {
    background: @accentWash; }
/* On a hero band a toned label reads in the soft shade of its hue (a hue's own ink would not
   read on the band), and a badge sits on the band's light wash. */
QFrame[themeRole="hero"] QLabel[tone="accent"], QFrame[themeRole="heroBand"] QLabel[tone="accent"], QFrame[themeRole="banner"] QLabel[tone="accent"] { color: @accentFaint; }
QFrame[themeRole="hero"] QLabel[tone="success"], QFrame[themeRole="heroBand"] QLabel[tone="success"], QFrame[themeRole="banner"] QLabel[tone="success"] { color: @successSoft; }
QFrame[themeRole="hero"] QLabel[tone="warning"], QFrame[themeRole="heroBand"] QLabel[tone="warning"], QFrame[themeRole="banner"] QLabel[tone="warning"] { color: @warningSoft; }
QFrame[themeRole="hero"] QLabel[tone="danger"], QFrame[themeRole="heroBand"] QLabel[tone="danger"], QFrame[themeRole="banner"] QLabel[tone="danger"] { color: @dangerSoft; }
QFrame[themeRole="hero"] QLabel[tone="highlight"], QFrame[themeRole="heroBand"] QLabel[tone="highlight"], QFrame[themeRole="banner"] QLabel[tone="highlight"] { color: @highlightSoft; }
QFrame[themeRole="hero"] QLabel[themeRole="badge"], QFrame[themeRole="heroBand"] QLabel[themeRole="badge"],
QFrame[themeRole="banner"] QLabel[themeRole="badge"] {
    color: @accentInk; background: @heroWash; }
/* A small figure on a quiet tile (its name above its amount); a tone gives its ink and the wash
   of its hue. */
QLabel[themeRole="stat"] { background: @surfaceMuted; border-radius: 10px; padding: 6px 8px; font-weight: 700; }
QLabel[themeRole="stat"][tone="accent"] { background: @accentSoft; }
QLabel[themeRole="stat"][tone="success"] { background: @successSoft; }
QLabel[themeRole="stat"][tone="warning"] { background: @warningSoft; }
QLabel[themeRole="stat"][tone="danger"] { background: @dangerSoft; }
QLabel[themeRole="stat"][tone="violet"] { background: @violetSoft; }
QLabel[themeRole="stat"][tone="highlight"] { background: @highlightSoft; }
/* A pressed tile in a tone lies on the soft wash of its hue (a filled button takes the hue itself). */
QPushButton[themeRole="tile"][tone="accent"] { background: @accentSoft; color: @ink; }
QPushButton[themeRole="tile"][tone="success"] { background: @successSoft; color: @ink; }
QPushButton[themeRole="tile"][tone="warning"] { background: @warningSoft; color: @ink; }
QPushButton[themeRole="tile"][tone="danger"] { background: @dangerSoft; color: @ink; }
QPushButton[themeRole="tile"][tone="violet"] { background: @violetSoft; color: @ink; }
QPushButton[themeRole="tile"][tone="highlight"] { background: @highlightSoft; color: @ink; }
/* A button that reads as a field (a date to pick): the field's fill and outline, its text on the left. */
QPushButton[themeRole="field"] {
    background: @fill; color: @ink; border: 1px solid @border; border-radius: 10px; padding: 8px 12px;
    text-align: left; font-weight: 500; min-width: -1px; min-height: 40px; }
QPushButton[themeRole="field"]:hover { background: @fill; border-color: @accent; }
QPushButton[themeRole="field"]:focus { border: 2px solid @focus; padding: 7px 11px; }
/* The bar of actions under a page: the surface with a rule above it. */
QWidget[themeRole="bottombar"] { background: @surface; border: none; border-top: 1px solid @border; }

/* --- reports and ledgers --- */
/* A hue that only a report's labels need: the deep accent as ink. */
QLabel[tone="deep"] { color: @accentDeep; }
/* A hero band flush with the top bar and the window's sides: square above, round below. */
QFrame[themeRole="heroBand"] { background: @accent; border: none; border-bottom-left-radius: 16px; border-bottom-right-radius: 16px; }
QFrame[themeRole="heroBand"][tone="deep"] { background: @accentDeep; }
QFrame[themeRole="heroBand"] QLabel { color: @accentInk; background: transparent; }
/* On a hero band an icon button is a light wash under its white icon, and a pressed tile is a
   light wash whose outline shows where the pointer or the focus is. */
QFrame[themeRole="hero"] QToolButton[themeRole="icon"] { background: @heroWash; border-radius: 16px; }
QFrame[themeRole="hero"] QToolButton[themeRole="icon"]:hover { background: @accentWash; }
QFrame[themeRole="hero"] QPushButton[themeRole="tile"], QFrame[themeRole="heroBand"] QPushButton[themeRole="tile"] {
    background: @accentWash; border: 1px solid transparent; }
QFrame[themeRole="hero"] QPushButton[themeRole="tile"]:hover, QFrame[themeRole="hero"] QPushButton[themeRole="tile"]:focus,
QFrame[themeRole="heroBand"] QPushButton[themeRole="tile"]:hover, QFrame[themeRole="heroBand"] QPushButton[themeRole="tile"]:focus {
    background: @accentWash; border: 1px solid @accentInk; }
/* A tab of a list of tabs down a side: quiet on the field colour until chosen, then on the
   surface in bold ink. */
QPushButton[themeRole="sideTab"] {
    min-width: -1px; min-height: -1px; background: @fill; color: @mutedInk; border: none; border-radius: 0;
    padding: 0 12px; text-align: left; font-weight: 400; }
QPushButton[themeRole="sideTab"]:hover { background: @border; }
QPushButton[themeRole="sideTab"]:checked { background: @surface; color: @ink; font-weight: 700; }
/* A message set apart on its tone's wash, such as a form's error above its fields. */
QLabel[themeRole="notice"] { color: @ink; background: @fill; border-radius: 10px; padding: 10px; }
QLabel[themeRole="notice"][tone="danger"] { color: @danger; background: @dangerSoft; }

/* --- home, stock, sign-in and bills --- */
/* stock and sign-in */
/* The largest text of a page: the one title a form or a welcome opens with, or a big total (in
   ink, or its tone's hue). */
QLabel[themeRole="display"] { font-size: 24px; font-weight: 700; }
/* A count over an icon (items picked, unread): white on a small filled danger disc. */
QLabel[themeRole="counter"] { background: @danger; color: @accentInk; border-radius: 8px; padding: 0 4px; font-size: 10px; font-weight: 700; }
/* A note set off by a bar at its leading edge on the soft accent wash. */
QFrame[themeRole="callout"] { background: @accentSoft; border: none; border-left: 4px solid @focus; border-radius: 8px; }
/* A welcome page washed from the soft accent into the surface; what it scrolls lies on the wash. */
QScrollArea[themeRole="wash"] { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 @accentSoft, stop:0.6 @surface, stop:1 @surface); }
QScrollArea[themeRole="wash"] > QWidget#qt_scrollarea_viewport > QWidget { background: transparent; }
QPushButton[themeRole="text"][tone]:disabled { background: transparent; }
/* A table in the card role (drawn as a card, a view being a frame) heads its columns on a quiet band. */
QTableView[themeRole="card"] QHeaderView::section { background: @surfaceMuted; padding: 8px 10px; font-weight: 600; }
/* A chip in a tone stays a quiet outline until it is checked (a tone alone would fill it). */
QPushButton[themeRole="chip"][tone]:!checked, QToolButton[themeRole="chip"][tone]:!checked { background: @surface; color: @mutedInk; }
/* A quick action among equals sharing one row: outlined in the accent's line, narrow enough to fit. */
QPushButton[themeRole="action"] {
    background: @surface; color: @accentDeep; border: 1px solid @accentLine; border-radius: 12px;
    padding: 0 6px; min-width: -1px; min-height: -1px; font-weight: 600; }
QPushButton[themeRole="action"]:hover { background: @accentSoft; }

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
AppBar[tone] QPushButton[themeRole="icon"]:hover { background: @accentWash; }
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
/* home and bills */
/* A card laid on a hero band reads in the accent, the band's own hue. */
QFrame[themeRole="hero"] QFrame[themeRole="card"] QLabel { color: @accent; }
/* A figure box on a hero band in the accent tone is one that acts: outlined in the brighter wash
   (a brighter fill would pale the band's ink under its words). */
QFrame[themeRole="heroStat"][tone="accent"] { background: @heroWash; border: 1px solid @accentWash; }
/* Tool buttons drawn as the push buttons are: "filled" in the accent, "text" a word in the accent. */
QToolButton[themeRole="filled"] { background: @accent; color: @accentInk; border: none; border-radius: 10px;
    padding: 6px 12px; font-weight: 600; }
QToolButton[themeRole="filled"]:hover { background: @accentPressed; }
QToolButton[themeRole="text"] { background: transparent; color: @accent; border: none; border-radius: 8px;
    padding: 4px 6px; font-size: 12px; font-weight: 600; }
QToolButton[themeRole="text"]:hover { background: @accentSoft; }
/* The edges of a window's frame: a bar along its top, a rail at its side, a bar along its foot. */
QFrame[themeRole="header"] { background: @surface; border: none; border-bottom: 1px solid @border; }
QFrame[themeRole="rail"] { background: @surface; border: none; border-right: 1px solid @border; }
QFrame[themeRole="footer"], QWidget[themeRole="footer"] { background: @surface; border: none; border-top: 1px solid @border; }
/* A place of a navigation bar or rail: a small word under its icon, on the soft accent when current. */
QToolButton[themeRole="nav"] { background: transparent; color: @mutedInk; border: none; border-radius: 12px;
    padding: 6px 4px; font-size: 11px; font-weight: 500; }
QToolButton[themeRole="nav"][selected="true"] { background: @accentSoft; color: @accentSoftInk; border: none; font-weight: 700; }
/* A count laid on an icon (unread, pending). */
QLabel[themeRole="count"] { background: @danger; color: @accentInk; border-radius: 8px; padding: 0;
    font-size: 9px; font-weight: 700; }
/* A camera's picture and what is laid over it: white words, round buttons on a light wash, and
   push buttons outlined in white. */
QWidget[themeRole="picture"] { background: @ink; }
QWidget[themeRole="picture"] QLabel { color: @accentInk; }
QWidget[themeRole="picture"] QToolButton { background: @accentWash; border: none; border-radius: 20px; padding: 6px; }
QWidget[themeRole="picture"] QPushButton { background: transparent; color: @accentInk; border: 1px solid @accentInk; }
/* A panel rising from the window's foot (its top corners rounded; the radius property rounds all four). */
QFrame[themeRole="sheet"] { background: @surface; border: none; border-top-left-radius: 16px; border-top-right-radius: 16px; }
/* A field inside a box that something else draws (a search bar, a field frame beside a prefix or
   an icon): no box of its own, focused or not. */
QLineEdit[themeRole="bare"], QLineEdit[themeRole="bare"]:focus { background: transparent; border: none; padding: 6px 0;
    font-size: 15px; }
/* A list of rows divided by rules, the row under the pointer or chosen on the field's wash. */
QListView[themeRole="rows"] { background: @surface; border: none; }
QListView[themeRole="rows"]::item { border-bottom: 1px solid @border; }
QListView[themeRole="rows"]::item:selected, QListView[themeRole="rows"]::item:hover { background: @fill; color: @ink; }
/* A person's initial on the soft accent (its corner from the radius property). */
QLabel[themeRole="avatar"] { background: @accentSoft; color: @accentSoftInk; font-size: 16px; font-weight: 700; }
/* A link: words in the accent that act, with no box of their own. */
QPushButton[themeRole="link"] { background: transparent; color: @accent; border: none; padding: 0; min-width: -1px;
    min-height: -1px; text-align: left; font-size: 13px; font-weight: 400; }
QPushButton[themeRole="link"]:hover { background: transparent; text-decoration: underline; }
/* An icon button in a tone sits on the tone's wash. */
QToolButton[themeRole="icon"][tone="accent"] { background: @accentSoft; }
QToolButton[themeRole="icon"][tone="success"] { background: @successSoft; }
QToolButton[themeRole="icon"][tone="warning"] { background: @warningSoft; }
QToolButton[themeRole="icon"][tone="danger"] { background: @dangerSoft; }
QToolButton[themeRole="icon"][tone="violet"] { background: @violetSoft; }
QToolButton[themeRole="icon"][tone]:hover { background: @fill; }
/* A bar's button that opens a menu shows it through its own icon; an arrow would crowd the round. */
AppBar QToolButton::menu-indicator { image: none; width: 0; }
/* A sunken ground a page lies on (a receipt's paper in its preview). */
QScrollArea[themeRole="well"] { background: @border; border: none; }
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
        {QStringLiteral("@accentFaint"), hex(AppColors::accentFaint)},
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
