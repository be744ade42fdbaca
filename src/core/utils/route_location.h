#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// A location: a path with an optional query ("/pos?voucherType=purchase"). Query values are
// decoded as query components ("+" is a blank, "%41" is "A").
struct RouteLocation
{
    QString text; // the location as it was given
    QString path; // without the query
    QList<QPair<QString, QString>> queryItems; // in the order written

    // The first value of the key; none when the key is absent.
    std::optional<QString> query(const QString &key) const;
    QString query(const QString &key, const QString &fallback) const { return query(key).value_or(fallback); }

    static RouteLocation parse(const QString &text);
};

// A location matched against a route pattern ("/sale/:id"): its path parameters by name.
struct RouteMatch
{
    RouteLocation location;
    QString pattern;
    QHash<QString, QString> params;

    QString param(const QString &name) const { return params.value(name); }
    std::optional<QString> query(const QString &key) const { return location.query(key); }
    QString query(const QString &key, const QString &fallback) const { return location.query(key, fallback); }

    // Matches a path ("/sale/12") against a pattern ("/sale/:id"); each ":name" stands for one
    // non-empty path segment.
    static std::optional<RouteMatch> match(const QString &pattern, const RouteLocation &location);
};
