#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// A text look: font, colour and line height (a multiple of the font size).
struct AppTextStyle
{
    QFont font;
    QColor color;
    qreal lineHeight = 1.0;

    // The same look as style-sheet declarations, for widgets styled by sheet.
    QString css() const;
};

// The type scale: every text of the application, drawn by the style sheet or by a painter, is one
// of these sizes in pixels. The sheet names them "@size.<step>".
namespace TextSize {
inline constexpr int micro = 10; // a word in a pill or on a small badge
inline constexpr int small = 11; // overlines, a tile's name, a navigation word, a time under a date
inline constexpr int caption = 12; // captions, notes, badges
inline constexpr int bodyMd = 13; // the body text style, field labels, text buttons
inline constexpr int body = 14; // body text and buttons
inline constexpr int lead = 15; // a row's name, a bare field, the commit button
inline constexpr int title = 16; // headings and top bar titles
inline constexpr int figure = 17; // figures
inline constexpr int display = 24; // the one title a page opens with, a big total
inline constexpr int headline = 34; // the sign-in page's headline beside its form
inline constexpr int splash = 40; // the splash screen's mark
} // namespace TextSize

class AppTextStyles
{
public:
    AppTextStyles() = delete;

    // The families every text tries in order, so that Indian scripts and the rupee sign find a
    // glyph on machines without Roboto.
    static const QStringList &fontFamilies();
    // Text colour 0xFF0F172A in the app's font families (those above, then the bundled faces).
    static const AppTextStyle &base();
    // The base style at 13 px, normal weight, line height 1.5.
    static const AppTextStyle &bodyMd();
    // A font of the scale for a painter: the theme's families at one of the TextSize steps.
    static QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);
    // The steps by name, as the style sheet spells them ("caption" and 12, ...).
    static const QList<std::pair<QString, int>> &steps();
};
