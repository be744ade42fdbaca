/*
 * Splits a location into its path and its decoded query pairs, and matches a path against a
 * pattern of literal segments and ":name" parameters. parse drops any "#" fragment first, then
 * cuts at the first "?", so a "?" inside the fragment never starts a query. match compares segment
 * counts before anything else, then walks the segments side by side, collecting parameters as it
 * goes and giving up at the first literal that differs.
 */
#include "core/utils/route_location.h"

#include <QByteArray>
#include <QStringList>

namespace {

QString decodeComponent(QString raw)
{
    // The "+" turns into a blank before percent-decoding, so an encoded plus still reads as one:
    // "a+b%2B" becomes "a b+".
    raw.replace(u'+', u' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw.toUtf8()));
}

} // namespace

std::optional<QString> RouteLocation::query(const QString &key) const
{
    // A key written twice yields its first value, since the pairs keep their written order.
    for (const auto &[k, v] : queryItems) {
        if (k == key)
            return v;
    }
    return std::nullopt;
}

RouteLocation RouteLocation::parse(const QString &text)
{
    RouteLocation loc;
    loc.text = text;
    QString rest = text;
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0)
        rest.truncate(hash);
    const qsizetype q = rest.indexOf(u'?');
    loc.path = q >= 0 ? rest.left(q) : rest;
    // An empty path, as in "?x=1" or "", reads as the root "/".
    if (loc.path.isEmpty())
        loc.path = QStringLiteral("/");
    if (q >= 0) {
        const QString query = rest.mid(q + 1);
        for (const QString &pair : query.split(u'&', Qt::SkipEmptyParts)) {
            const qsizetype eq = pair.indexOf(u'=');
            if (eq < 0)
                loc.queryItems.append({decodeComponent(pair), QString()});
            else
                loc.queryItems.append({decodeComponent(pair.left(eq)), decodeComponent(pair.mid(eq + 1))});
        }
    }
    return loc;
}

std::optional<RouteMatch> RouteMatch::match(const QString &pattern, const RouteLocation &location)
{
    const QStringList want = pattern.split(u'/', Qt::SkipEmptyParts);
    const QStringList have = location.path.split(u'/', Qt::SkipEmptyParts);
    if (want.size() != have.size())
        return std::nullopt;
    RouteMatch m;
    m.location = location;
    m.pattern = pattern;
    for (qsizetype i = 0; i < want.size(); ++i) {
        // Path parameters are percent-decoded but keep "+" as written, unlike query values.
        if (want[i].startsWith(u':'))
            m.params.insert(want[i].mid(1), QString::fromUtf8(QByteArray::fromPercentEncoding(have[i].toUtf8())));
        else if (want[i] != have[i])
            return std::nullopt;
    }
    return m;
}
