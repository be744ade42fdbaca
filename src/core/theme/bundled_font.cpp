#include "core/theme/bundled_font.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QResource>

namespace BundledFont {

int add(const QString &resourcePath)
{
    const QResource resource(resourcePath);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression || resource.size() <= 0)
        return QFontDatabase::addApplicationFont(resourcePath);
    // The resource's data lives as long as the program, as the font database needs it to.
    return QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
}

} // namespace BundledFont
