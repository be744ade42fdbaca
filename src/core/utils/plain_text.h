#pragma once

#include <QString>

// A tooltip that shows its text as written. Qt draws a tooltip as markup when its first line
// looks like a tag, so a name from the server such as "<b>Bold</b>" would be drawn bold (and
// "<img src=…>" would load a file); such a text is handed over escaped, the rest unchanged.
QString plainToolTip(const QString &text);
