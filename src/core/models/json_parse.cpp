#include "core/models/json_parse.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

using Member = std::pair<std::string, Json>;

// Builds the document bottom-up: the members of the open objects and the elements of the open
// arrays wait on two stacks shared by all levels, and each object or array is made once, at its
// end, at its final size. The stacks keep their memory from one value to the next, so a reply of
// thousands of records allocates only what its document keeps.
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
        m_frames.push_back(Frame{true, m_members.size()});
        return true;
    }
    bool key(std::string &k)
    {
        m_members.emplace_back(std::move(k), Json());
        return true;
    }
    bool end_object()
    {
        const std::size_t first = m_frames.back().first;
        m_frames.pop_back();
        const auto begin = m_members.begin() + std::ptrdiff_t(first);
        const auto end = m_members.end();
        Json object(Json::value_t::object);
        auto &map = object.get_ref<Json::object_t &>();
        map.reserve(std::size_t(end - begin));
        if (hasDuplicates(begin, end)) {
            for (auto it = begin; it != end; ++it)
                map[it->first] = std::move(it->second);
        } else {
            for (auto it = begin; it != end; ++it)
                map.std::vector<std::pair<const std::string, Json>>::emplace_back(std::move(it->first),
                                                                                  std::move(it->second));
        }
        m_members.erase(begin, end);
        return put(std::move(object));
    }
    bool start_array(std::size_t)
    {
        checkDepth();
        m_frames.push_back(Frame{false, m_elements.size()});
        return true;
    }
    bool end_array()
    {
        const std::size_t first = m_frames.back().first;
        m_frames.pop_back();
        const auto begin = m_elements.begin() + std::ptrdiff_t(first);
        Json array(Json::value_t::array);
        auto &elements = array.get_ref<Json::array_t &>();
        elements.reserve(std::size_t(m_elements.end() - begin));
        std::move(begin, m_elements.end(), std::back_inserter(elements));
        m_elements.erase(begin, m_elements.end());
        return put(std::move(array));
    }
    // The parser's own exception, of its own type, exactly as Json::parse reports it.
    template<class Exception>
    bool parse_error(std::size_t, const std::string &, const Exception &e)
    {
        throw e;
    }

    Json result;

private:
    struct Frame
    {
        bool isObject;
        std::size_t first; // the frame's first member or element on its stack
    };

    static bool hasDuplicates(std::vector<Member>::const_iterator begin, std::vector<Member>::const_iterator end)
    {
        const std::size_t n = std::size_t(end - begin);
        if (n <= 32) {
            for (auto i = begin; i != end; ++i) {
                for (auto j = begin; j != i; ++j) {
                    if (i->first == j->first)
                        return true;
                }
            }
            return false;
        }
        std::vector<std::string_view> keys;
        keys.reserve(n);
        for (auto it = begin; it != end; ++it)
            keys.emplace_back(it->first);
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
        if (m_frames.empty())
            result = std::move(v);
        else if (m_frames.back().isObject)
            m_members.back().second = std::move(v);
        else
            m_elements.push_back(std::move(v));
        return true;
    }

    std::vector<Frame> m_frames;
    std::vector<Member> m_members;
    std::vector<Json> m_elements;
};

} // namespace

Json parseJsonText(const std::string &text)
{
    OrderedBuilder builder;
    Json::sax_parse(text, &builder);
    return std::move(builder.result);
}
