#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

// The colours the theme is made of, for screens that paint or tint something themselves. Screens
// take these named tokens (or a widget role of the style sheet, assets/theme.qss), never colours of their own.
namespace AppColors {
// Surfaces
inline constexpr QRgb surface = 0xFFFFFFFF; // cards, sheets, dialogs, the window
inline constexpr QRgb canvas = 0xFFF3F6FB; // the page behind cards
inline constexpr QRgb surfaceMuted = 0xFFF8FAFC; // quiet rows and tiles inside a card
inline constexpr QRgb fieldFill = 0xFFF1F5F9; // fields, table headers
// Ink
inline constexpr QRgb ink = 0xFF0F172A; // text
inline constexpr QRgb mutedInk = 0xFF475569; // secondary text, captions
// Disabled text, and the quiet icons of fields and rows: an icon in it reads 3:1 on every light
// surface and wash; words in it are never read alone.
inline constexpr QRgb hint = 0xFF64748B;
// Accent: the brand colour where text sits on it or it is the text on a surface.
inline constexpr QRgb accent = 0xFF0369A1;
inline constexpr QRgb accentPressed = 0xFF075985;
inline constexpr QRgb accentInk = 0xFFFFFFFF; // text on the accent
inline constexpr QRgb accentSoft = 0xFFE0F2FE; // chosen chips, selected rows
inline constexpr QRgb accentSoftInk = 0xFF0C4A6E; // text on the soft accent
// States
inline constexpr QRgb danger = 0xFFB91C1C;
inline constexpr QRgb dangerSoft = 0xFFFEF2F2;
inline constexpr QRgb success = 0xFF047857;
inline constexpr QRgb successSoft = 0xFFECFDF5;
inline constexpr QRgb warning = 0xFFA14A08; // deep enough to read on every light wash, its own and the others'
inline constexpr QRgb warningSoft = 0xFFFFFBEB;
// Lines
inline constexpr QRgb border = 0xFFE2E8F0;
// The focus ring and field focus outline, and the light blue of icons: 3:1 and more on every light
// surface and wash, too light for words.
inline constexpr QRgb focus = 0xFF0284C7;

// Quieter and deeper shades that cards, bands and charts need beside the main tokens.
inline constexpr QRgb accentDeep = 0xFF0B4F8A; // hero bands and figures in deep navy
inline constexpr QRgb accentFaint = 0xFFF0F9FF; // the faintest accent wash behind a row or band
inline constexpr QRgb accentLine = 0xFFBAE6FD; // outlines and rules in the accent's hue
inline constexpr QRgb borderStrong = 0xFFCBD5E1; // dividers that must show on the canvas
// An orange mark (badges, icons, a chart's second series): 3:1 and more on the light surfaces and
// washes, never text.
inline constexpr QRgb highlight = 0xFFD9480F;
inline constexpr QRgb highlightSoft = 0xFFFFEDD5;
inline constexpr QRgb violet = 0xFF7C3AED; // a third series or category colour
inline constexpr QRgb violetSoft = 0xFFF5F3FF;
inline constexpr QRgb shadow = 0x26000000; // drop shadows under sheets and cards
inline constexpr QRgb heroWash = 0x1AFFFFFF; // a light wash behind a figure on a hero band
inline constexpr QRgb scrim = 0x80000000; // the dimming behind a dialog or sheet
inline constexpr QRgb accentWash = 0x38FFFFFF; // a translucent white button on the accent or a deep band
inline constexpr QRgb whatsapp = 0xFF25D366; // the WhatsApp mark's own green, for its icon only

// The names the theme grew up with, kept for the screens that still use them.
inline constexpr QRgb primary = focus;
inline constexpr QRgb primaryDark = 0xFF0284C7;
inline constexpr QRgb primaryStrong = accent;
inline constexpr QRgb primaryStrongDark = accentPressed;
inline constexpr QRgb primaryContainer = accentSoft;
inline constexpr QRgb onPrimaryContainer = accentSoftInk;
inline constexpr QRgb secondary = 0xFFF97316;
inline constexpr QRgb error = 0xFFDC2626;
inline constexpr QRgb text = ink;
inline constexpr QRgb textMuted = mutedInk;

// A token as a QColor (painting) and as a style sheet colour (#rrggbb, or rgba() when translucent).
inline QColor color(QRgb token)
{
    return QColor::fromRgba(token);
}
inline QString css(QRgb token)
{
    const QColor c = QColor::fromRgba(token);
    return c.alpha() == 255
        ? c.name()
        : QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// An ink and the background it is drawn on: each such pair of the theme reads at 4.5:1 or more.
struct InkPair
{
    const char *name;
    QRgb ink;
    QRgb background;
};
inline constexpr InkPair inkPairs[] = {
    {"ink on surface", ink, surface},
    {"ink on canvas", ink, canvas},
    {"muted ink on surface", mutedInk, surface},
    {"muted ink on canvas", mutedInk, canvas},
    {"muted ink on field", mutedInk, fieldFill},
    {"accent on surface", accent, surface},
    {"accent on canvas", accent, canvas},
    {"accent ink on accent", accentInk, accent},
    {"accent ink on pressed accent", accentInk, accentPressed},
    {"soft accent ink on soft accent", accentSoftInk, accentSoft},
    {"danger on surface", danger, surface},
    {"danger on soft danger", danger, dangerSoft},
    {"surface on danger", surface, danger},
    {"success on surface", success, surface},
    {"success on soft success", success, successSoft},
    {"warning on surface", warning, surface},
    {"warning on soft warning", warning, warningSoft},
    {"warning on soft accent", warning, accentSoft},
    {"warning on soft highlight", warning, highlightSoft},
    {"surface on ink", surface, ink},
};
} // namespace AppColors

// The application's one light theme, made of a palette, a default font and a style sheet.
//
// The sheet is assets/theme.qss; the index at its top lists the tokens it is filled in with, the
// roles a screen may give a widget (kind by kind) and the properties a widget may carry beside
// its role (see ThemeRole in shared/widgets for setting them).
class AppTheme
{
public:
    QPalette palette;
    QFont font;
    QString styleSheet;

    // Builds the light theme. Registers the bundled fonts, so it needs a QGuiApplication.
    static AppTheme light();
    // The families every text of the theme tries in order, ending with the bundled faces of the
    // Indian scripts (registered here).
    static QStringList fontFamilies();

    // Puts the theme on the running application (palette, font and style sheet).
    void install() const;
};
