#pragma once

#include <QString>

namespace pdf {

// The family of the bundled sans-serif faces (regular and bold, with the rupee sign), registered
// from the application's resources on first use. Raises AppError when they cannot be loaded.
// Needs a QGuiApplication.
QString fontFamily();

} // namespace pdf
