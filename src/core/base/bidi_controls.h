#pragma once

#include <QString>

// The invisible marks that reorder the text around them: the directional marks (U+061C, U+200E,
// U+200F), embeddings and overrides (U+202A-U+202E) and isolates (U+2066-U+2069). In a text from
// data they have no meaning of their own, but a right-to-left override turns the figures after it
// ("00.05" reads "50.00"), and a file name's extension with them.
bool isBidiControl(QChar c);

// The text without its bidi controls; the same text when it has none.
QString withoutBidiControls(const QString &text);
