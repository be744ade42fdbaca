#include "core/models/sale_report_models.h"

#include "core/models/date_time_utf8.h"
#include "core/models/json_parse.h"

#include <QMutex>
#include <QSet>

#include <cstdint>
#include <iterator>

SaleReportLineItem SaleReportLineItem::fromJson(const Json &json)
{
    JsonReader in(json);
    SaleReportLineItem r;
    r.productName = in.text("productName");
    r.hsn = in.text("hsn");
    r.unit = in.text("unit");
    r.quantity = in.number("quantity");
    r.rate = in.number("rate");
    r.discountPercent = in.number("discountPercent");
    r.taxable = in.number("taxable");
    r.gstRate = in.number("gstRate");
    r.cgstRate = in.number("cgstRate");
    r.cgstAmount = in.number("cgstAmount");
    r.sgstRate = in.number("sgstRate");
    r.sgstAmount = in.number("sgstAmount");
    r.igstRate = in.number("igstRate");
    r.igstAmount = in.number("igstAmount");
    r.total = in.number("total");
    in.number("gstAmount"); // not kept, but it must still be a number
    return r;
}

SaleReportItem SaleReportItem::fromJson(const Json &json)
{
    JsonReader in(json);
    SaleReportItem r;
    r.saleId = in.whole("saleId");
    r.billNo = in.text("billNo");
    r.date = in.date("date");
    r.customerName = in.text("customerName");
    r.customerPhone = in.text("customerPhone");
    r.customerAddress = in.text("customerAddress");
    r.customerGst = in.text("customerGst");
    r.taxable = in.number("taxable");
    r.cgstAmount = in.number("cgstAmount");
    r.sgstAmount = in.number("sgstAmount");
    r.igstAmount = in.number("igstAmount");
    r.gstTotal = in.number("gstTotal");
    r.amount = in.number("amount");
    r.balance = in.number("balance");
    r.voucherType = in.text("voucherType", QStringLiteral("sale"));
    r.items = in.list<SaleReportLineItem>("items");
    return r;
}

SaleReportResponse SaleReportResponse::fromJson(const Json &json)
{
    JsonReader in(json);
    SaleReportResponse r;
    // A page of thousands of vouchers converts each local time it repeats (a day's dates, dates
    // without a time) once.
    const SameZoneScope sameZone;
    r.items = in.list<SaleReportItem>("items");
    r.totalSale = in.number("totalSale");
    r.totalTaxable = in.number("totalTaxable");
    r.totalGst = in.number("totalGst");
    r.totalCount = in.whole("totalCount");
    r.hasMore = in.flag("hasMore");
    r.parties = in.list<LookupItem>("parties");
    in.number("totalDue"); // not kept, but it must still be a number
    return r;
}

namespace {

// How the value of a known key is read: each kind reads a value exactly as the JsonReader call
// named beside it does in the fromJson functions above, or refuses it where that call would throw.
enum class Kind : quint8 {
    Text, // in.text(key)
    SaleText, // in.text(key, "sale")
    Number, // in.number(key)
    Checked, // in.number(key), the value not kept
    Whole, // in.whole(key)
    RequiredId, // in.strictWhole(key, true)
    Date, // in.date(key)
    Flag, // in.flag(key)
    List, // in.list<...>(key)
};

template<class R>
struct Field
{
    std::string_view name;
    Kind kind;
    QString R::*text = nullptr;
    double R::*real = nullptr;
    qint64 R::*whole = nullptr;
    bool pooled = false; // a text that recurs over the books: kept in the pool (pooledText)
};

using LineField = Field<SaleReportLineItem>;
constexpr LineField lineFields[] = {
    {"productName", Kind::Text, &SaleReportLineItem::productName, nullptr, nullptr, true},
    {"hsn", Kind::Text, &SaleReportLineItem::hsn, nullptr, nullptr, true},
    {"unit", Kind::Text, &SaleReportLineItem::unit, nullptr, nullptr, true},
    {"quantity", Kind::Number, nullptr, &SaleReportLineItem::quantity},
    {"rate", Kind::Number, nullptr, &SaleReportLineItem::rate},
    {"discountPercent", Kind::Number, nullptr, &SaleReportLineItem::discountPercent},
    {"taxable", Kind::Number, nullptr, &SaleReportLineItem::taxable},
    {"gstRate", Kind::Number, nullptr, &SaleReportLineItem::gstRate},
    {"cgstRate", Kind::Number, nullptr, &SaleReportLineItem::cgstRate},
    {"cgstAmount", Kind::Number, nullptr, &SaleReportLineItem::cgstAmount},
    {"sgstRate", Kind::Number, nullptr, &SaleReportLineItem::sgstRate},
    {"sgstAmount", Kind::Number, nullptr, &SaleReportLineItem::sgstAmount},
    {"igstRate", Kind::Number, nullptr, &SaleReportLineItem::igstRate},
    {"igstAmount", Kind::Number, nullptr, &SaleReportLineItem::igstAmount},
    {"gstAmount", Kind::Checked},
    {"total", Kind::Number, nullptr, &SaleReportLineItem::total},
};

using VoucherField = Field<SaleReportItem>;
constexpr VoucherField voucherFields[] = {
    {"saleId", Kind::Whole, nullptr, nullptr, &SaleReportItem::saleId},
    {"billNo", Kind::Text, &SaleReportItem::billNo},
    {"date", Kind::Date},
    {"customerName", Kind::Text, &SaleReportItem::customerName},
    {"customerPhone", Kind::Text, &SaleReportItem::customerPhone},
    {"customerAddress", Kind::Text, &SaleReportItem::customerAddress},
    {"customerGst", Kind::Text, &SaleReportItem::customerGst},
    {"taxable", Kind::Number, nullptr, &SaleReportItem::taxable},
    {"cgstAmount", Kind::Number, nullptr, &SaleReportItem::cgstAmount},
    {"sgstAmount", Kind::Number, nullptr, &SaleReportItem::sgstAmount},
    {"igstAmount", Kind::Number, nullptr, &SaleReportItem::igstAmount},
    {"gstTotal", Kind::Number, nullptr, &SaleReportItem::gstTotal},
    {"amount", Kind::Number, nullptr, &SaleReportItem::amount},
    {"balance", Kind::Number, nullptr, &SaleReportItem::balance},
    {"voucherType", Kind::SaleText, &SaleReportItem::voucherType, nullptr, nullptr, true},
    {"items", Kind::List},
};

using PartyField = Field<LookupItem>;
constexpr PartyField partyFields[] = {
    {"id", Kind::RequiredId, nullptr, nullptr, &LookupItem::id},
    {"name", Kind::Text, &LookupItem::name},
    {"mobile", Kind::Text, &LookupItem::mobile},
    {"address", Kind::Text, &LookupItem::address},
    {"gst", Kind::Text, &LookupItem::gst},
    {"location", Kind::Text, &LookupItem::location},
};

using PageField = Field<SaleReportResponse>;
constexpr PageField pageFields[] = {
    {"items", Kind::List},
    {"totalSale", Kind::Number, nullptr, &SaleReportResponse::totalSale},
    {"totalTaxable", Kind::Number, nullptr, &SaleReportResponse::totalTaxable},
    {"totalGst", Kind::Number, nullptr, &SaleReportResponse::totalGst},
    {"totalDue", Kind::Checked},
    {"totalCount", Kind::Whole, nullptr, nullptr, &SaleReportResponse::totalCount},
    {"hasMore", Kind::Flag},
    {"parties", Kind::List},
};

// One scalar of the text as the parser hands it over.
struct Scalar
{
    enum Type : quint8 { Null, Boolean, Integer, Unsigned, Real, String };
    Type type = Null;
    bool flag = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedValue = 0;
    double real = 0.0;
    const std::string *string = nullptr;
};

// Texts that recur over a shop's whole books (its products, HSN codes and units, the kinds of
// voucher): one string each, however many vouchers of however many pages hold them. A year of
// vouchers would otherwise hold a copy of each on every line. Bounded: past kPoolTexts different
// texts, or for a long one, a text keeps its own copy.
QString pooledText(QString text)
{
    constexpr qsizetype kPoolTexts = 8192;
    constexpr qsizetype kLongest = 80;
    if (text.size() > kLongest)
        return text;
    static QMutex mutex;
    static QSet<QString> pool;
    const QMutexLocker lock(&mutex);
    const auto it = pool.constFind(text);
    if (it != pool.cend())
        return *it;
    if (pool.size() < kPoolTexts)
        pool.insert(text);
    return text;
}

// The text last read for one field, and its QString: a page repeats most of its short texts
// (units, HSN codes, kinds, a party's address on each of its vouchers), and a repeat shares the
// string read before instead of allocating its own.
class TextSlot
{
public:
    const QString &read(const std::string &bytes, bool pooled)
    {
        if (!m_filled || bytes != m_bytes) {
            m_bytes.assign(bytes);
            m_value = pooled ? pooledText(QString::fromStdString(bytes)) : QString::fromStdString(bytes);
            m_filled = true;
        }
        return m_value;
    }

private:
    std::string m_bytes;
    QString m_value;
    bool m_filled = false;
};

bool numberOf(const Scalar &v, double *out)
{
    switch (v.type) {
    case Scalar::Null:
        *out = 0.0;
        return true;
    case Scalar::Integer:
        *out = double(v.integer);
        break;
    case Scalar::Unsigned:
        *out = double(v.unsignedValue);
        break;
    case Scalar::Real:
        *out = v.real;
        break;
    default:
        return false;
    }
    // A figure number() refuses: the long way tells the user.
    return jsonread::fitsMoney(*out);
}

// Reads one scalar into the record; false where fromJson would throw.
template<class R>
bool readScalar(R &record, const Field<R> &field, const Scalar &v, TextSlot &slot)
{
    switch (field.kind) {
    case Kind::Text:
    case Kind::SaleText:
        if (v.type == Scalar::Null) {
            record.*field.text = field.kind == Kind::SaleText ? QStringLiteral("sale") : QString();
            return true;
        }
        if (v.type != Scalar::String)
            return false;
        record.*field.text = slot.read(*v.string, field.pooled);
        return true;
    case Kind::Number:
        return numberOf(v, &(record.*field.real));
    case Kind::Checked: {
        double ignored = 0.0;
        return numberOf(v, &ignored);
    }
    case Kind::Whole:
        switch (v.type) {
        case Scalar::Null:
            record.*field.whole = 0;
            return true;
        case Scalar::Integer:
            record.*field.whole = v.integer;
            return true;
        case Scalar::Unsigned:
            record.*field.whole = jsonread::wholeOfUnsigned(v.unsignedValue);
            return true;
        case Scalar::Real:
            record.*field.whole = jsonread::wholeOfReal(v.real);
            return true;
        default:
            return false;
        }
    case Kind::RequiredId:
        // A null id is noted as missing by the caller.
        if (v.type == Scalar::Integer)
            record.*field.whole = v.integer;
        else if (v.type == Scalar::Unsigned)
            record.*field.whole = jsonread::wholeOfUnsigned(v.unsignedValue);
        return v.type == Scalar::Integer || v.type == Scalar::Unsigned || v.type == Scalar::Null;
    case Kind::Date:
    case Kind::Flag:
    case Kind::List:
        break; // read by the caller, which knows the member
    }
    return false;
}

template<class R, std::size_t N>
int fieldIndex(const Field<R> (&fields)[N], std::string_view key, int *cursor)
{
    // Keys come in about the order of the table, so the search starts after the last hit.
    for (std::size_t i = 0; i < N; ++i) {
        std::size_t at = std::size_t(*cursor) + i;
        if (at >= N)
            at -= N;
        if (fields[at].name == key) {
            *cursor = at + 1 < N ? int(at + 1) : 0;
            return int(at);
        }
    }
    return -1;
}

// The handler nlohmann's SAX parser calls for each token of a sale report page. It keeps only
// where it is (the page, a voucher, a line, a party, or a value it skips) and writes each value
// into its record as it comes. Any callback returning false stops the parse: the caller then
// reads the text the long way, whose errors the user sees.
class PageReader
{
public:
    SaleReportResponse page;

    bool null() { return scalar(Scalar{}); }
    bool boolean(bool b)
    {
        Scalar v{Scalar::Boolean};
        v.flag = b;
        return scalar(v);
    }
    bool number_integer(Json::number_integer_t i)
    {
        Scalar v{Scalar::Integer};
        v.integer = i;
        return scalar(v);
    }
    bool number_unsigned(Json::number_unsigned_t u)
    {
        Scalar v{Scalar::Unsigned};
        v.unsignedValue = u;
        return scalar(v);
    }
    bool number_float(Json::number_float_t d, const std::string &)
    {
        Scalar v{Scalar::Real};
        v.real = d;
        return scalar(v);
    }
    bool string(std::string &s)
    {
        Scalar v{Scalar::String};
        v.string = &s;
        return scalar(v);
    }
    bool binary(Json::binary_t &) { return false; }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool key(std::string &k);
    bool end_object();
    bool end_array();
    template<class Exception>
    bool parse_error(std::size_t, const std::string &, const Exception &)
    {
        return false;
    }

    bool complete() const { return m_where == Where::Done; }

private:
    enum class Where : quint8 { Start, Page, Vouchers, Voucher, Lines, Line, Parties, Party, Skip, Done };

    bool scalar(const Scalar &v);
    bool open(bool object);
    bool close();
    Kind fieldKind() const;
    void skip()
    {
        m_skipReturn = m_where;
        m_skipDepth = m_depth;
        m_where = Where::Skip;
    }

    Where m_where = Where::Start;
    Where m_skipReturn = Where::Start;
    int m_field = -1; // the current key's place in its object's table; -1 for a key no record reads
    std::size_t m_depth = 0; // arrays and objects open
    std::size_t m_skipDepth = 0; // the depth inside the value being skipped
    // Where each table's next key search starts.
    int m_pageCursor = 0, m_voucherCursor = 0, m_lineCursor = 0, m_partyCursor = 0;
    bool m_dateSeen = false;
    bool m_idSeen = false;
    SaleReportItem *m_voucher = nullptr;
    SaleReportLineItem *m_line = nullptr;
    LookupItem *m_party = nullptr;
    TextSlot m_pageText[std::size(pageFields)];
    TextSlot m_lineText[std::size(lineFields)];
    TextSlot m_voucherText[std::size(voucherFields)];
    TextSlot m_partyText[std::size(partyFields)];
};

Kind PageReader::fieldKind() const
{
    switch (m_where) {
    case Where::Page:
        return pageFields[m_field].kind;
    case Where::Voucher:
        return voucherFields[m_field].kind;
    case Where::Line:
        return lineFields[m_field].kind;
    case Where::Party:
        return partyFields[m_field].kind;
    default:
        return Kind::Text;
    }
}

bool PageReader::key(std::string &k)
{
    switch (m_where) {
    case Where::Page:
        m_field = fieldIndex(pageFields, k, &m_pageCursor);
        break;
    case Where::Voucher:
        m_field = fieldIndex(voucherFields, k, &m_voucherCursor);
        break;
    case Where::Line:
        m_field = fieldIndex(lineFields, k, &m_lineCursor);
        break;
    case Where::Party:
        m_field = fieldIndex(partyFields, k, &m_partyCursor);
        break;
    default:
        break;
    }
    return true;
}

bool PageReader::scalar(const Scalar &v)
{
    switch (m_where) {
    case Where::Skip:
        return true;
    case Where::Page:
        if (m_field < 0)
            return true;
        switch (pageFields[m_field].kind) {
        case Kind::Flag:
            page.hasMore = v.type == Scalar::Boolean && v.flag;
            return true;
        case Kind::List:
            if (v.type != Scalar::Null)
                return false;
            if (pageFields[m_field].name == "items")
                page.items.clear();
            else
                page.parties.clear();
            return true;
        default:
            return readScalar(page, pageFields[m_field], v, m_pageText[m_field]);
        }
    case Where::Voucher:
        if (m_field < 0)
            return true;
        switch (voucherFields[m_field].kind) {
        case Kind::Date:
            if (v.type == Scalar::String) {
                const std::optional<DateTime> d = v.string->empty() ? std::nullopt : parseIsoUtf8(*v.string);
                m_voucher->date = d ? *d : DateTime::now();
            } else if (v.type == Scalar::Null) {
                m_voucher->date = DateTime::now();
            } else {
                return false;
            }
            m_dateSeen = true;
            return true;
        case Kind::List:
            if (v.type != Scalar::Null)
                return false;
            m_voucher->items.clear();
            return true;
        default:
            return readScalar(*m_voucher, voucherFields[m_field], v, m_voucherText[m_field]);
        }
    case Where::Line:
        return m_field < 0 || readScalar(*m_line, lineFields[m_field], v, m_lineText[m_field]);
    case Where::Party:
        if (m_field < 0)
            return true;
        if (partyFields[m_field].kind == Kind::RequiredId)
            m_idSeen = v.type != Scalar::Null;
        return readScalar(*m_party, partyFields[m_field], v, m_partyText[m_field]);
    default:
        // A page that is not an object, or a list element that is not a record.
        return false;
    }
}

bool PageReader::open(bool object)
{
    // The document reader's limit, so that a text it refuses for its depth is refused here too.
    if (m_depth >= maxJsonDepth)
        return false;
    ++m_depth;
    switch (m_where) {
    case Where::Start:
        if (!object)
            return false;
        m_where = Where::Page;
        return true;
    case Where::Skip:
        return true;
    case Where::Page:
    case Where::Voucher:
    case Where::Line:
    case Where::Party: {
        if (m_field < 0) {
            skip();
            return true;
        }
        const Kind kind = fieldKind();
        if (kind == Kind::Flag) {
            page.hasMore = false;
            skip();
            return true;
        }
        if (kind != Kind::List || object)
            return false;
        if (m_where == Where::Voucher) {
            m_voucher->items.clear();
            m_where = Where::Lines;
        } else if (pageFields[m_field].name == "items") {
            page.items.clear();
            m_where = Where::Vouchers;
        } else {
            page.parties.clear();
            m_where = Where::Parties;
        }
        return true;
    }
    case Where::Vouchers:
        if (!object)
            return false;
        m_voucher = &page.items.emplace_back();
        m_dateSeen = false;
        m_where = Where::Voucher;
        return true;
    case Where::Lines:
        if (!object)
            return false;
        m_line = &m_voucher->items.emplace_back();
        m_where = Where::Line;
        return true;
    case Where::Parties:
        if (!object)
            return false;
        m_party = &page.parties.emplace_back();
        m_idSeen = false;
        m_where = Where::Party;
        return true;
    case Where::Done:
        break;
    }
    return false;
}

bool PageReader::end_object()
{
    return close();
}

bool PageReader::end_array()
{
    return close();
}

bool PageReader::close()
{
    const std::size_t depth = m_depth--;
    switch (m_where) {
    case Where::Skip:
        if (depth == m_skipDepth)
            m_where = m_skipReturn;
        return true;
    case Where::Page:
        m_where = Where::Done;
        return true;
    case Where::Vouchers:
    case Where::Parties:
        m_where = Where::Page;
        return true;
    case Where::Voucher:
        // fromJson reads a missing date as now.
        if (!m_dateSeen)
            m_voucher->date = DateTime::now();
        m_where = Where::Vouchers;
        return true;
    case Where::Lines:
        // The lines grew one at a time, which leaves room for as many again (a voucher of three
        // lines holds the room of eight): a year of vouchers keeps only what its lines take.
        m_voucher->items.squeeze();
        m_where = Where::Voucher;
        return true;
    case Where::Line:
        m_where = Where::Lines;
        return true;
    case Where::Party:
        m_where = Where::Parties;
        return m_idSeen;
    default:
        return false;
    }
}

} // namespace

std::optional<SaleReportResponse> SaleReportResponse::fromJsonText(std::string_view text)
{
    const SameZoneScope sameZone;
    PageReader reader;
    if (!Json::sax_parse(text.data(), text.data() + text.size(), &reader) || !reader.complete())
        return std::nullopt;
    return std::move(reader.page);
}
