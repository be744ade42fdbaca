#include "core/pdf/pdf_fonts.h"

#include "core/base/app_error.h"

#include <QFontDatabase>
#include <QStringList>

// The resources live in the static core library; referencing their initialiser keeps the
// linker from dropping them.
static void initAssetResources() { Q_INIT_RESOURCE(assets); }

namespace pdf {

QString fontFamily()
{
    static QString family;
    if (!family.isEmpty())
        return family;
    initAssetResources();
    const int regular = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSans.ttf"));
    const int bold = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSans-Bold.ttf"));
    if (regular < 0 || bold < 0)
        throw AppError(QStringLiteral("The PDF font could not be loaded."));
    const QStringList families = QFontDatabase::applicationFontFamilies(regular);
    if (families.isEmpty())
        throw AppError(QStringLiteral("The PDF font could not be loaded."));
    family = families.first();
    return family;
}

} // namespace pdf
