#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

// A text look: font, colour and line height (a multiple of the font size).
struct AppTextStyle
{
    QFont font;
    QColor color;
    qreal lineHeight = 1.0;

    // The same look as style-sheet declarations, for widgets styled by sheet.
    QString css() const;
};

class AppTextStyles
{
public:
    AppTextStyles() = delete;

    // The families every text tries in order, so that Indian scripts and the rupee sign find a
    // glyph on machines without Roboto.
    static const QStringList &fontFamilies();
};
