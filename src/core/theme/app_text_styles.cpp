#include "core/theme/app_text_styles.h"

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
