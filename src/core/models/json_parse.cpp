#include "core/models/json_parse.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

using ObjectMembers = std::vector<std::pair<std::string, Json>>;

// Builds the document bottom-up: an object's members are gathered in a plain vector and moved
// into the ordered map once, when the object ends.
class OrderedBuilder
{
public:
    bool null() { return put(Json(nullptr)); }
    bool boolean(bool v) { return put(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return put(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return put(Json(v)); }
    bool number_float(Json::number_float_t v, const std::string &) { return put(Json(v)); }
    bool string(std::string &v) { return put(Json(std::move(v))); }
    bool binary(Json::binary_t &v) { return put(Json::binary(std::move(v))); }

    bool start_object(std::size_t)
    {
        checkDepth();
        m_frames.push_back(Frame{true, {}, {}, {}});
        return true;
    }
    bool key(std::string &k)
    {
        m_frames.back().pendingKey = std::move(k);
        return true;
    }
    bool end_object()
    {
        Frame frame = std::move(m_frames.back());
        m_frames.pop_back();
        Json object(Json::value_t::object);
        auto &map = object.get_ref<Json::object_t &>();
        map.reserve(frame.members.size());
        if (hasDuplicates(frame.members)) {
            for (auto &[k, v] : frame.members)
                map[k] = std::move(v);
        } else {
            for (auto &[k, v] : frame.members)
                map.std::vector<std::pair<const std::string, Json>>::emplace_back(std::move(k), std::move(v));
        }
        return put(std::move(object));
    }
    bool start_array(std::size_t)
    {
        checkDepth();
        m_frames.push_back(Frame{false, {}, {}, Json(Json::value_t::array)});
        return true;
    }
    bool end_array()
    {
        Json array = std::move(m_frames.back().array);
        m_frames.pop_back();
        return put(std::move(array));
    }
    // The parser's own exception, of its own type, exactly as Json::parse reports it.
    template <class Exception>
    bool parse_error(std::size_t, const std::string &, const Exception &e)
    {
        throw e;
    }

    Json result;

private:
    struct Frame
    {
        bool isObject;
        std::string pendingKey;
        ObjectMembers members;
        Json array;
    };

    static bool hasDuplicates(const ObjectMembers &members)
    {
        const std::size_t n = members.size();
        if (n <= 32) {
            for (std::size_t i = 1; i < n; ++i) {
                for (std::size_t j = 0; j < i; ++j) {
                    if (members[i].first == members[j].first)
                        return true;
                }
            }
            return false;
        }
        std::vector<std::string_view> keys;
        keys.reserve(n);
        for (const auto &m : members)
            keys.emplace_back(m.first);
        std::sort(keys.begin(), keys.end());
        return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
    }

    void checkDepth() const
    {
        if (m_frames.size() >= maxJsonDepth)
            throw FormatError(QStringLiteral("The JSON text is nested more than %1 levels deep.").arg(maxJsonDepth));
    }

    bool put(Json &&v)
    {
        if (m_frames.empty()) {
            result = std::move(v);
        } else if (m_frames.back().isObject) {
            Frame &f = m_frames.back();
            f.members.emplace_back(std::move(f.pendingKey), std::move(v));
        } else {
            m_frames.back().array.get_ref<Json::array_t &>().push_back(std::move(v));
        }
        return true;
    }

    std::vector<Frame> m_frames;
};

} // namespace

Json parseJsonText(const std::string &text)
{
    OrderedBuilder builder;
    Json::sax_parse(text, &builder);
    return std::move(builder.result);
}
