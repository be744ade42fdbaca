/*
 * Turns an offered name into one a disk accepts: tabs and line breaks become dashes, other
 * controls and bidi marks go, path and wildcard characters become dashes, dots and blanks leave
 * both ends, the name is cut to the length and byte limits keeping a short extension, a device
 * name gets an underscore, and an empty result is "file".
 */
#include "core/base/file_name.h"

#include "core/base/bidi_controls.h"

#include <QStringList>

namespace {

// Most bytes of one name on the common file systems (ext4, NTFS as UTF-16 is longer).
constexpr qsizetype kMaxNameBytes = 255;

bool isRefused(char16_t u)
{
    return u == u'/' || u == u'\\' || u == u':' || u == u'*' || u == u'?' || u == u'"' || u == u'<' || u == u'>'
        || u == u'|';
}

void trimEnds(QString &s)
{
    // Trailing dots and blanks go first, then leading ones: "..report. " becomes "report".
    while (!s.isEmpty() && (s.endsWith(u'.') || s.endsWith(u' ')))
        s.chop(1);
    while (!s.isEmpty() && (s.startsWith(u'.') || s.startsWith(u' ')))
        s.remove(0, 1);
}

bool isReservedDevice(QStringView base)
{
    static const QStringList names = [] {
        QStringList out{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL")};
        for (int i = 1; i <= 9; ++i)
            out << QStringLiteral("COM%1").arg(i) << QStringLiteral("LPT%1").arg(i);
        return out;
    }();
    // Windows ignores blanks before the extension: "nul .txt" is the device too.
    while (base.endsWith(u' '))
        base.chop(1);
    for (const QString &n : names) {
        if (base.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The extension worth keeping when the name is cut: a short suffix of letters and digits.
qsizetype extensionStart(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // No dot, only a leading dot, or more than ten characters after the dot means no extension:
    // "report.pdf" keeps ".pdf", while ".bashrc" is all stem.
    if (dot <= 0 || name.size() - dot > 11)
        return name.size();
    for (qsizetype i = dot + 1; i < name.size(); ++i) {
        const QChar c = name[i];
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80))
            return name.size();
    }
    return dot;
}

QString cut(const QString &name)
{
    const qsizetype extAt = extensionStart(name);
    const QString extension = name.mid(extAt);
    QString stem = name.left(extAt);
    const auto fits = [&] {
        return stem.size() + extension.size() <= maxFileNameLength
            && (stem + extension).toUtf8().size() <= kMaxNameBytes;
    };
    if (fits())
        return name;
    // The stem is cut by UTF-16 units to the length limit first, then one unit at a time until the
    // UTF-8 bytes fit as well.
    stem.truncate(std::max<qsizetype>(0, maxFileNameLength - extension.size()));
    while (!fits())
        stem.chop(1);
    // Never half a character made of two code units.
    if (!stem.isEmpty() && stem.back().isHighSurrogate())
        stem.chop(1);
    while (!stem.isEmpty() && (stem.endsWith(u'.') || stem.endsWith(u' ')))
        stem.chop(1);
    return stem + extension;
}

} // namespace

QString fileNameForDisk(const QString &offered)
{
    QString out;
    out.reserve(offered.size());
    for (const QChar c : offered) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\t')
            out.append(u'-');
        else if (u < 0x20 || (u >= 0x7F && u < 0xA0) || isBidiControl(c))
            continue;
        else
            out.append(isRefused(u) ? QChar(u'-') : c);
    }
    // Trimmed before the cut so the limits measure what is kept, and again after it, since a name
    // cut to its extension alone (".pdf") would start with a dot.
    trimEnds(out);
    out = cut(out);
    trimEnds(out);
    if (out.isEmpty())
        return QStringLiteral("file");
    const qsizetype firstDot = out.indexOf(u'.');
    // The base is the text before the first dot: "CON.txt" becomes "CON_.txt" and "lpt1" becomes
    // "lpt1_".
    if (isReservedDevice(QStringView(out).left(firstDot < 0 ? out.size() : firstDot)))
        out.insert(firstDot < 0 ? out.size() : firstDot, u'_');
    // Cut again because the inserted underscore may push the name one past the limits.
    return cut(out);
}
