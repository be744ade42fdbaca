#pragma once

#include <QString>

namespace BundledFont {

// QFontDatabase::addApplicationFont(path) for a font file among the application's resources
// (":/fonts/..."), registered from the resource's own bytes: Qt reads a resource path into a
// copy on the heap, which the font database keeps for the life of the process (some 5 MB for the
// bundled faces, the copy on top of the pages of the program it was read from). Stored
// uncompressed (rcc leaves font files so: they shrink too little for its threshold), the bytes
// stay in the program's image, and only the parts a font engine reads are brought in. A
// compressed or missing resource goes through addApplicationFont as before. Returns the font id,
// -1 when it could not be registered.
int add(const QString &resourcePath);

} // namespace BundledFont
