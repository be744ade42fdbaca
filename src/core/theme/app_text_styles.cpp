#include "core/theme/app_text_styles.h"

#include "core/theme/app_theme.h"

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
        s.font.setFamilies(fontFamilies());
        s.color = QColor::fromRgba(AppColors::ink);
        return s;
    }();
    return style;
}

const AppTextStyle &AppTextStyles::bodyMd()
{
    static const AppTextStyle style = [] {
        AppTextStyle s = base();
        s.font.setPixelSize(13);
        s.font.setWeight(QFont::Normal);
        s.lineHeight = 1.5;
        return s;
    }();
    return style;
}
