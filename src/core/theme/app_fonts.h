#pragma once

#include <QString>
#include <QStringList>

namespace AppFonts {

// The family of the bundled sans-serif faces (regular and bold, with the rupee sign), registered
// from the application's resources on first use. Raises AppError when they cannot be loaded.
// Needs a QGuiApplication.
QString family();

// That family first, then the bundled Noto Sans faces of the Indian scripts: a character the
// first lacks is taken from the next that has it, so a name prints the same in every PDF on every
// system. Registers them as family() does.
QStringList families();

} // namespace AppFonts
