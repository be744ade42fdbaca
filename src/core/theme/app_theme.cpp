#include "core/theme/app_theme.h"

#include "core/base/app_error.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/readable_colours.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

// The resources live in the static core library; referencing their initialiser keeps the
// linker from dropping them.
static void initAssetResources()
{
    Q_INIT_RESOURCE(assets);
}

namespace {

QString hex(QRgb c)
{
    return QColor::fromRgba(c).name();
}

// The sheet among the application's resources, its tokens not yet filled in.
QString loadSheet()
{
    initAssetResources();
    QFile file(QStringLiteral(":/theme.qss"));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("The style sheet could not be read");
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

QString buildStyleSheet()
{
    QString families;
    for (const QString &f : AppTheme::fontFamilies())
        families += (families.isEmpty() ? QString() : QStringLiteral(", ")) + u'"' + f + u'"';

    QString sheet = loadSheet();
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
        {QStringLiteral("@highlightInk"), hex(AppColors::highlightInk)},
        {QStringLiteral("@highlight"), hex(AppColors::highlight)},
        {QStringLiteral("@families"), families},
        // The corner scale.
        {QStringLiteral("@radius.bar"), QStringLiteral("2px")},
        {QStringLiteral("@radius.small"), QStringLiteral("8px")},
        {QStringLiteral("@radius.control"), QStringLiteral("10px")},
        {QStringLiteral("@radius.medium"), QStringLiteral("12px")},
        {QStringLiteral("@radius.pill"), QStringLiteral("14px")},
        {QStringLiteral("@radius.large"), QStringLiteral("16px")},
        {QStringLiteral("@radius.round"), QStringLiteral("20px")},
    };
    // The type scale.
    for (const auto &[name, pixels] : AppTextStyles::steps())
        vars.append({QStringLiteral("@size.") + name, QString::number(pixels) + QStringLiteral("px")});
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
    // A placeholder is read before anything is typed: the muted ink, which reads on a field's fill.
    p.setColor(QPalette::PlaceholderText, QColor::fromRgba(AppColors::mutedInk));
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

QColor blended(const QColor &color, double opacity, const QColor &ground)
{
    const auto mix = [opacity](int c, int g) { return int(std::lround(c * opacity + g * (1 - opacity))); };
    return QColor(mix(color.red(), ground.red()), mix(color.green(), ground.green()), mix(color.blue(), ground.blue()));
}

QColor readableOn(const QColor &ink, const QColor &background, double enough)
{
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
    theme.font.setPixelSize(TextSize::body);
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
