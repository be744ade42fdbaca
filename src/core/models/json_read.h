#pragma once

#include "core/base/app_error.h"
#include "core/base/money.h"
#include "core/models/date_time.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <cstdint>
#include <optional>

// Integers and reals stay apart and key order is kept: the wire format relies on both.
using Json = nlohmann::ordered_json;

// The reading conventions every server record uses. Each takes the JSON value of one key, or
// nullptr when the key is missing; a missing key and a null value read alike.
namespace jsonread {

QString text(const Json *v, const QString &fallback = {});
// A figure: an amount, a quantity, a rate. One beyond what Money counts to the paisa (about ₹90
// lakh crore, no shop's amount nor quantity) is refused here, as a number too large to read, so
// that no screen is handed a figure it cannot add up or compare.
double number(const Json *v);
// Whether number() takes the figure: it lies within what Money counts to the paisa.
bool fitsMoney(double d);
qint64 whole(const Json *v);
std::optional<qint64> optionalWhole(const Json *v);
qint64 strictWhole(const Json *v, bool required = false, const char *key = "");
DateTime date(const Json *v);
std::optional<DateTime> optionalDate(const Json *v);
bool flag(const Json *v);
bool strictFlag(const Json *v);
QStringList textList(const Json *v);
// The default text form of any JSON value: a string unchanged, 1 as "1", 5.0 as "5.0", null as "null".
QString textForm(const Json &v);
// What the user reads of a reply that holds a number too large to read: one beyond what the JSON
// reader takes (1e400) or a figure beyond what Money counts.
QString numberTooLargeText();
// The name of a JSON value's type, for error texts.
QString typeName(const Json &v);
// whole()'s reading of a real (truncated toward zero, clamped, NaN as 0) and of an unsigned
// integer (clamped), for readers that see the numbers without a Json around them.
qint64 wholeOfReal(double d);
qint64 wholeOfUnsigned(std::uint64_t u);

// The reply must be an object (a record) or an array (a list); anything else is a type error.
const Json &expectObject(const Json &v);
const Json &expectArray(const Json &v);
const Json &expectObject(const std::optional<Json> &v);
const Json &expectArray(const std::optional<Json> &v);

} // namespace jsonread

// Reads the fields of one JSON object by name:
//     JsonReader in(json);
//     r.id = in.strictWhole("id");
//     r.name = in.text("name");
//     r.lines = in.list<SaleDetailItem>("items");
// Constructing it on anything but an object is a type error, so a record never reads a list or a text.
class JsonReader
{
public:
    explicit JsonReader(const Json &object);

    // The key's value, or nullptr when it is missing or null.
    const Json *value(const char *key) const;
    bool has(const char *key) const { return value(key) != nullptr; }

    QString text(const char *key, const QString &fallback = {}) const { return jsonread::text(value(key), fallback); }
    double number(const char *key) const { return jsonread::number(value(key)); }
    qint64 whole(const char *key) const { return jsonread::whole(value(key)); }
    std::optional<qint64> optionalWhole(const char *key) const { return jsonread::optionalWhole(value(key)); }
    qint64 strictWhole(const char *key, bool required = false) const
    {
        return jsonread::strictWhole(value(key), required, key);
    }
    DateTime date(const char *key) const { return jsonread::date(value(key)); }
    std::optional<DateTime> optionalDate(const char *key) const { return jsonread::optionalDate(value(key)); }
    bool flag(const char *key) const { return jsonread::flag(value(key)); }
    bool strictFlag(const char *key) const { return jsonread::strictFlag(value(key)); }
    QStringList textList(const char *key) const { return jsonread::textList(value(key)); }

    template<class R>
    QList<R> list(const char *key) const
    {
        return listOf<R>(value(key));
    }

    // A list of records from a bare value (a reply that is itself an array, or a nested key).
    template<class R>
    static QList<R> listOf(const Json *v)
    {
        QList<R> out;
        if (!v || v->is_null())
            return out;
        if (!v->is_array())
            throw TypeError(QStringLiteral("expected a list, got %1").arg(jsonread::typeName(*v)));
        out.reserve(qsizetype(v->size()));
        for (const Json &element : *v) {
            if (!element.is_object())
                throw TypeError(
                    QStringLiteral("expected an object in the list, got %1").arg(jsonread::typeName(element)));
            out.append(R::fromJson(element));
        }
        return out;
    }

private:
    const Json &m_object;
    // Where the next key search starts: records read their keys in about the order the server
    // writes them, so a search that resumes after the last hit finds most keys at once.
    mutable std::size_t m_cursor = 0;
};

// Values for request bodies, written the way the server reads them.
namespace jsonwrite {
inline Json text(const QString &s)
{
    return s.toStdString();
}
inline Json date(const DateTime &d)
{
    return d.toIso().toStdString();
}
inline Json optionalText(const std::optional<QString> &s)
{
    return s ? text(*s) : Json(nullptr);
}
inline Json optionalWhole(const std::optional<qint64> &v)
{
    return v ? Json(*v) : Json(nullptr);
}
inline Json optionalDate(const std::optional<DateTime> &d)
{
    return d ? date(*d) : Json(nullptr);
}
// An amount of money as a body sends it: to the paisa, as its field shows it (never 0.001 where
// ₹0.00 shows). Beyond what Money counts it throws AmountRangeError, so nothing is sent.
inline Json amount(double rupees)
{
    return Money::fromRupees(rupees).rupees();
}
} // namespace jsonwrite
