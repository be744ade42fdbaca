#include "core/theme/app_text_styles.h"

#include "core/theme/app_theme.h"

#include <QGuiApplication>

QString AppTextStyle::css() const
{
    QStringList quoted;
    for (const QString &family : font.families())
        quoted.append(u'"' + family + u'"');
    return QStringLiteral("color: %1; font-family: %2; font-size: %3px; font-weight: %4;")
        .arg(color.name(), quoted.join(QStringLiteral(", ")))
        .arg(font.pixelSize())
        .arg(font.weight());
}

const QStringList &AppTextStyles::fontFamilies()
{
    static const QStringList families{QStringLiteral("Roboto"), QStringLiteral("Noto Sans"),
                                      QStringLiteral("Nirmala UI"), QStringLiteral("Segoe UI Symbol"),
                                      QStringLiteral("Arial Unicode MS")};
    return families;
}

const AppTextStyle &AppTextStyles::base()
{
    static const AppTextStyle style = [] {
        AppTextStyle s;
        // The application's own families, the bundled faces closing the list, as its font has.
        s.font.setFamilies(AppTheme::fontFamilies());
        s.color = QColor::fromRgba(AppColors::ink);
        return s;
    }();
    return style;
}

const AppTextStyle &AppTextStyles::bodyMd()
{
    static const AppTextStyle style = [] {
        AppTextStyle s = base();
        s.font.setPixelSize(TextSize::bodyMd);
        s.font.setWeight(QFont::Normal);
        s.lineHeight = 1.5;
        return s;
    }();
    return style;
}

QFont AppTextStyles::font(int pixelSize, QFont::Weight weight)
{
    // The application's font once the theme is installed: its families close with the bundled
    // faces, so that a name in an Indian script finds its letters in a painted row too.
    QFont f = QGuiApplication::font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

const QList<std::pair<QString, int>> &AppTextStyles::steps()
{
    static const QList<std::pair<QString, int>> scale{
        {QStringLiteral("micro"), TextSize::micro},     {QStringLiteral("small"), TextSize::small},
        {QStringLiteral("caption"), TextSize::caption}, {QStringLiteral("bodyMd"), TextSize::bodyMd},
        {QStringLiteral("body"), TextSize::body},       {QStringLiteral("lead"), TextSize::lead},
        {QStringLiteral("title"), TextSize::title},     {QStringLiteral("figure"), TextSize::figure},
        {QStringLiteral("display"), TextSize::display}, {QStringLiteral("headline"), TextSize::headline},
        {QStringLiteral("splash"), TextSize::splash},
    };
    return scale;
}
