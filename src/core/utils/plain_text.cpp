/*
 * Escapes a tooltip's text when Qt would otherwise read it as markup.
 */
#include "core/utils/plain_text.h"

#include <QTextDocument>

QString plainToolTip(const QString &text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}
