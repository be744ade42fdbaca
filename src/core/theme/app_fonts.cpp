#include "core/theme/app_fonts.h"

#include "core/base/app_error.h"
#include "core/theme/bundled_font.h"

#include <QFontDatabase>
#include <QStringList>
#include <QtGlobal>

// The resources live in the static core library; referencing their initialiser keeps the
// linker from dropping them.
static void initAssetResources()
{
    Q_INIT_RESOURCE(assets);
}

namespace AppFonts {

namespace {

struct Faces
{
    QString family;
    QStringList fallbacks;
};

// The Indian scripts a shop's party and product names come in; DejaVu Sans has none of them.
const char *const kIndianScripts[] = {"Devanagari", "Bengali", "Gujarati", "Gurmukhi", "Kannada",
                                      "Malayalam",  "Oriya",   "Tamil",    "Telugu"};

Faces loadFaces()
{
    initAssetResources();
    const int regular = BundledFont::add(QStringLiteral(":/fonts/DejaVuSans.ttf"));
    const int bold = BundledFont::add(QStringLiteral(":/fonts/DejaVuSans-Bold.ttf"));
    if (regular < 0 || bold < 0)
        throw AppError(QStringLiteral("The PDF font could not be loaded."));
    const QStringList families = QFontDatabase::applicationFontFamilies(regular);
    if (families.isEmpty())
        throw AppError(QStringLiteral("The PDF font could not be loaded."));
    Faces faces{families.first(), {}};
    for (const char *script : kIndianScripts) {
        const QString stem = QStringLiteral(":/fonts/NotoSans") + QLatin1String(script);
        const int id = BundledFont::add(stem + QStringLiteral("-Regular.ttf"));
        BundledFont::add(stem + QStringLiteral("-Bold.ttf"));
        const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        // A missing face costs that script its letters, not the whole document.
        if (names.isEmpty())
            qWarning("The PDF face for %s could not be loaded", script);
        else
            faces.fallbacks << names.first();
    }
    return faces;
}

const Faces &faces()
{
    static const Faces loaded = loadFaces();
    return loaded;
}

} // namespace

QString family()
{
    return faces().family;
}

QStringList families()
{
    return QStringList{faces().family} + faces().fallbacks;
}

} // namespace AppFonts
