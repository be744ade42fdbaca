/*
 * Implements the reading conventions every server record uses and the JsonReader that finds a
 * record's keys by name. Each reader takes a pointer to one key's value, reads a null pointer or a
 * JSON null as its empty value (0, "", false, none or an empty list), throws TypeError when the
 * value is of another JSON type, and number() also throws FormatError for a figure beyond what
 * Money counts. JsonReader::value supplies those pointers, searching the object's key vector from
 * where its last hit ended.
 */
#include "core/models/json_read.h"

#include "core/models/date_time_utf8.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace jsonread {

namespace {

[[noreturn]] void wrongType(const char *expected, const Json &v)
{
    // The message names the wanted type and typeName's word for the one found, for example
    // "expected text, got list".
    throw TypeError(QStringLiteral("expected %1, got %2").arg(QLatin1String(expected), typeName(v)));
}

bool absent(const Json *v)
{
    return !v || v->is_null();
}

} // namespace

qint64 wholeOfReal(double d)
{
    // NaN cannot be truncated to an integer, so it reads as 0.
    if (std::isnan(d))
        return 0;
    // Clamped just short of 2^63 (about 9.22e18), so the cast below never overflows: 9.3e18 gives
    // the maximum, -3.7 gives -3.
    if (d >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(d));
}

qint64 wholeOfUnsigned(std::uint64_t u)
{
    // An unsigned value above the largest qint64 is clamped to it rather than wrapping to a
    // negative number.
    return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
}

namespace {

qint64 integerValue(const Json &v)
{
    if (v.is_number_unsigned())
        return wholeOfUnsigned(v.get<std::uint64_t>());
    return v.get<std::int64_t>();
}

} // namespace

QString typeName(const Json &v)
{
    switch (v.type()) {
    case Json::value_t::null:
        return QStringLiteral("null");
    case Json::value_t::object:
        return QStringLiteral("object");
    case Json::value_t::array:
        return QStringLiteral("list");
    case Json::value_t::string:
        return QStringLiteral("text");
    case Json::value_t::boolean:
        return QStringLiteral("flag");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return QStringLiteral("integer");
    case Json::value_t::number_float:
        return QStringLiteral("real");
    default:
        return QStringLiteral("value");
    }
}

QString textForm(const Json &v)
{
    if (v.is_string())
        return QString::fromStdString(v.get_ref<const std::string &>());
    return QString::fromStdString(v.dump());
}

QString text(const Json *v, const QString &fallback)
{
    if (absent(v))
        return fallback;
    // Stricter than textForm: a number or flag in a text field throws instead of being turned into
    // text.
    if (!v->is_string())
        wrongType("text", *v);
    return QString::fromStdString(v->get_ref<const std::string &>());
}

QString numberTooLargeText()
{
    return QStringLiteral("The server's reply holds a number too large to read.");
}

bool fitsMoney(double d)
{
    // Below this every figure fits; at and above it Money itself says, as it would round it.
    constexpr double kSurelyFits = 9.0e13;
    // Below this bound the cost of building a Money is skipped; larger values ask
    // Money::fromRupees, and only its AmountRangeError means the figure does not fit.
    if (std::fabs(d) < kSurelyFits)
        return true;
    try {
        (void)Money::fromRupees(d);
        return true;
    } catch (const AmountRangeError &) {
        return false;
    }
}

double number(const Json *v)
{
    if (absent(v))
        return 0.0;
    if (!v->is_number())
        wrongType("number", *v);
    // Integers are read as doubles too, so 5 and 5.0 both give 5.0.
    const double d = v->get<double>();
    if (!fitsMoney(d))
        throw FormatError(numberTooLargeText());
    return d;
}

qint64 whole(const Json *v)
{
    if (absent(v))
        return 0;
    // Unlike strictWhole, a real is accepted and truncated (12.9 gives 12); a text such as "12"
    // still throws.
    if (v->is_number_float())
        return wholeOfReal(v->get<double>());
    if (!v->is_number())
        wrongType("whole number", *v);
    return integerValue(*v);
}

std::optional<qint64> optionalWhole(const Json *v)
{
    if (absent(v))
        return std::nullopt;
    return whole(v);
}

qint64 strictWhole(const Json *v, bool required, const char *key)
{
    if (absent(v)) {
        if (required)
            throw TypeError(QStringLiteral("required whole number \"%1\" is missing").arg(QLatin1String(key)));
        return 0;
    }
    // Only an integer passes: 12.0 throws TypeError here although whole() would read it as 12.
    if (!v->is_number_integer())
        wrongType("integer", *v);
    return integerValue(*v);
}

DateTime date(const Json *v)
{
    if (auto d = optionalDate(v))
        return *d;
    // The current time stands in for a missing, null, empty or unreadable date, so the result is
    // never left invalid.
    return DateTime::now();
}

std::optional<DateTime> optionalDate(const Json *v)
{
    if (absent(v))
        return std::nullopt;
    if (!v->is_string())
        wrongType("date text", *v);
    const auto &s = v->get_ref<const std::string &>();
    // An empty text reads as no date rather than a type error.
    if (s.empty())
        return std::nullopt;
    // Read from the reply's bytes: a date is ASCII, and a QString for each of thousands of dates
    // costs as much as reading it.
    return parseIsoUtf8(s);
}

bool flag(const Json *v)
{
    // Never throws: a text "true", a 1 or any other non-flag reads as false, where strictFlag
    // throws.
    return v && v->is_boolean() && v->get<bool>();
}

bool strictFlag(const Json *v)
{
    if (absent(v))
        return false;
    if (!v->is_boolean())
        wrongType("flag", *v);
    return v->get<bool>();
}

QStringList textList(const Json *v)
{
    QStringList out;
    if (absent(v))
        return out;
    if (!v->is_array())
        wrongType("list", *v);
    out.reserve(qsizetype(v->size()));
    // Every element goes through textForm, so a mixed list ["a", 1, null] gives "a", "1" and
    // "null".
    for (const Json &e : *v)
        out.append(textForm(e));
    return out;
}

const Json &expectObject(const Json &v)
{
    if (!v.is_object())
        wrongType("object", v);
    return v;
}

const Json &expectArray(const Json &v)
{
    if (!v.is_array())
        wrongType("list", v);
    return v;
}

const Json &expectObject(const std::optional<Json> &v)
{
    // An absent reply is a type error of its own, told apart from a reply of the wrong type.
    if (!v)
        throw TypeError(QStringLiteral("expected object, got nothing"));
    return expectObject(*v);
}

const Json &expectArray(const std::optional<Json> &v)
{
    if (!v)
        throw TypeError(QStringLiteral("expected list, got nothing"));
    return expectArray(*v);
}

} // namespace jsonread

JsonReader::JsonReader(const Json &object)
    : m_object(object)
{
    // Checking here lets value() take the object's key vector without checking again. The reader
    // holds a reference, so the Json must outlive it.
    jsonread::expectObject(object);
}

const Json *JsonReader::value(const char *key) const
{
    // The object keeps its keys in a vector; a plain find would start from the front every time,
    // which costs a whole scan per field on the large report replies.
    const auto &fields = m_object.get_ref<const Json::object_t &>();
    const std::size_t count = fields.size();
    const std::size_t length = std::strlen(key);
    // One circular pass from the cursor: with keys a, b, c and the cursor at 2, a search for "a"
    // tries c, wraps to index 0 and hits. Sizes are compared before bytes, and nothing is
    // allocated.
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = m_cursor + i;
        if (at >= count)
            at -= count;
        const auto &[name, v] = *(fields.begin() + std::ptrdiff_t(at));
        if (name.size() == length && std::memcmp(name.data(), key, length) == 0) {
            // After a hit on the last key the cursor wraps back to 0; after the hit on "a" above
            // it moves to 1.
            m_cursor = at + 1 < count ? at + 1 : 0;
            return v.is_null() ? nullptr : &v;
        }
    }
    // A key missing after a full pass leaves the cursor where it was, so the next search starts
    // from the same place.
    return nullptr;
}
