#include "core/theme/app_theme.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/readable_colours.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

QString hex(QRgb c) { return QColor::fromRgba(c).name(); }

QString buildStyleSheet()
{
    QString families;
    for (const QString &f : AppTextStyles::fontFamilies())
        families += (families.isEmpty() ? QString() : QStringLiteral(", ")) + u'"' + f + u'"';

    QString sheet = QStringLiteral(R"(
QMainWindow, QDialog { background: @surface; }
QToolTip { background: @text; color: white; border: none; padding: 4px 8px; }

QFrame[themeRole="topbar"] { background: @surface; color: @text; border: none; }
QFrame[themeRole="topbar"][scrolledUnder="true"] { border-bottom: 1px solid @border; }
QFrame[themeRole="topbar"] QToolButton { color: @muted; background: transparent; border: none; padding: 6px; }
QToolBar { background: @surface; border: none; spacing: 4px; }
QToolBar QToolButton { color: @muted; }
QLabel[themeRole="title"] { color: @text; font-size: 16px; font-weight: 600; font-family: @families; }

QFrame[themeRole="card"] { background: @surface; border: 1px solid @border; border-radius: 12px; }

QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QDateTimeEdit {
    background: @fill; color: @text; border: 1px solid @border; border-radius: 10px;
    padding: 14px 16px; selection-background-color: @primary; selection-color: white;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QSpinBox:focus,
QDoubleSpinBox:focus, QDateEdit:focus, QDateTimeEdit:focus { border: 2px solid @primary; padding: 13px 15px; }
QLineEdit[error="true"], QPlainTextEdit[error="true"], QComboBox[error="true"] { border: 1px solid @error; }
QLineEdit[error="true"]:focus, QPlainTextEdit[error="true"]:focus, QComboBox[error="true"]:focus {
    border: 2px solid @error; padding: 13px 15px;
}
QLineEdit:disabled, QComboBox:disabled { color: @hint; }
QComboBox::drop-down { border: none; width: 28px; }
QComboBox QAbstractItemView { background: @surface; color: @text; border: 1px solid @border;
    selection-background-color: @container; selection-color: @text; outline: none; }
QLabel[themeRole="fieldLabel"] { color: @muted; font-size: 13px; }
QLabel[themeRole="fieldError"] { color: @error; font-size: 12px; }

QPushButton {
    background: @strong; color: white; border: none; border-radius: 10px;
    min-width: 64px; min-height: 48px; padding: 0 20px; font-size: 14px; font-weight: 600;
}
QPushButton:hover { background: @strongDark; }
QPushButton:pressed { background: @onContainer; }
QPushButton:disabled { background: @border; color: @hint; }
QPushButton[themeRole="outlined"] { background: transparent; color: @strong; border: 1px solid @strong; }
QPushButton[themeRole="outlined"]:hover, QPushButton[themeRole="text"]:hover { background: @container; }
QPushButton[themeRole="outlined"]:disabled { color: @hint; border-color: @border; background: transparent; }
QPushButton[themeRole="text"] {
    background: transparent; color: @strong; border: none; min-height: 36px; padding: 0 12px;
    font-size: 13px; font-weight: 500;
}
QPushButton[themeRole="text"]:disabled { color: @hint; background: transparent; }

QFrame[themeRole="snackbar"] { background: @text; border: none; border-radius: 10px; }
QFrame[themeRole="snackbar"] QLabel, QLabel[themeRole="snackbarText"] { color: white; font-size: 13px; }

QProgressBar { background: @border; border: none; border-radius: 2px; max-height: 4px; text-align: center; }
QProgressBar::chunk { background: @primary; border-radius: 2px; }

QFrame[themeRole="divider"], QFrame[frameShape="4"] { background: @border; border: none; max-height: 1px; min-height: 1px; }
QFrame[frameShape="5"] { background: @border; border: none; max-width: 1px; min-width: 1px; }

QListView, QTreeView, QTableView { background: transparent; color: @text; border: none; outline: none; }
QListView::item, QTreeView::item { padding: 4px 16px; }
QListView::item:selected, QTreeView::item:selected, QTableView::item:selected { background: @container; color: @text; }
QHeaderView::section { background: @fill; color: @muted; border: none; border-bottom: 1px solid @border; padding: 6px 8px; }

QMenu { background: @surface; color: @text; border: 1px solid @border; border-radius: 10px; padding: 4px 0; }
QMenu::item { padding: 8px 16px; }
QMenu::item:selected { background: @fill; }
QTabBar::tab { color: @muted; padding: 10px 16px; border: none; background: transparent; }
QTabBar::tab:selected { color: @primary; border-bottom: 2px solid @primary; }
)");
    const QList<QPair<QString, QString>> vars{
        {QStringLiteral("@primaryDark"), hex(AppColors::primaryDark)},
        {QStringLiteral("@strongDark"), hex(AppColors::primaryStrongDark)},
        {QStringLiteral("@strong"), hex(AppColors::primaryStrong)},
        {QStringLiteral("@primary"), hex(AppColors::primary)},
        {QStringLiteral("@onContainer"), hex(AppColors::onPrimaryContainer)},
        {QStringLiteral("@container"), hex(AppColors::primaryContainer)},
        {QStringLiteral("@surface"), hex(AppColors::surface)},
        {QStringLiteral("@text"), hex(AppColors::text)},
        {QStringLiteral("@muted"), hex(AppColors::textMuted)},
        {QStringLiteral("@hint"), hex(AppColors::hint)},
        {QStringLiteral("@border"), hex(AppColors::border)},
        {QStringLiteral("@fill"), hex(AppColors::fieldFill)},
        {QStringLiteral("@error"), hex(AppColors::error)},
        {QStringLiteral("@families"), families},
    };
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
    p.setColor(QPalette::AlternateBase, QColor::fromRgba(0xFFF8FAFC));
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

AppTheme AppTheme::light()
{
    AppTheme theme;
    theme.palette = buildPalette();
    theme.font.setFamilies(AppTextStyles::fontFamilies());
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
