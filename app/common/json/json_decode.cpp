#include "common/json/json_decode.h"

#include "common/time/future_result.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace quenzit {

bool isAtLeastUtf16Length(std::string_view utf8, std::size_t threshold)
{
    if (utf8.size() < threshold)
        return false; // never more UTF-16 units than UTF-8 bytes
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1; // a four-byte sequence is a surrogate pair
        if (units >= threshold)
            return true;
    }
    return false;
}

namespace {

// Throws when arrays and objects nest deeper than the limit. Brackets inside strings do not
// count; the text need not be valid, the parser judges that afterwards.
void checkDepth(std::string_view text)
{
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                throw JsonDecodeError("[json.exception.parse_error] parse error at byte "
                    + std::to_string(i + 1) + ": nesting deeper than " + std::to_string(kMaxJsonDepth)
                    + " levels");
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

// Builds the value from the parser's events. The library's own builder grows each object's list
// of members one entry at a time, and that list, of pairs with a constant key, is copied whole
// (every nested value deeply) at each growth: a connection record of twenty members took four
// times as long to build as to read. Here the members wait in a list of their own and move into
// an object sized once. A key given twice keeps its first place and its last value, as there.
class JsonBuilder {
public:
    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add(Json(value)); }
    // The parser's buffers are cleared before they are used again: their text can be taken.
    bool string(Json::string_t& value) { return add(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return add(Json::binary(std::move(value))); }
    bool start_object(std::size_t)
    {
        levels_.emplace_back().object = true;
        return true;
    }
    bool key(Json::string_t& key)
    {
        levels_.back().key = std::move(key);
        return true;
    }
    bool end_object()
    {
        Level level = std::move(levels_.back());
        levels_.pop_back();
        Json object(Json::value_t::object);
        auto& members = object.get_ref<Json::object_t&>();
        members.reserve(level.members.size());
        for (auto& [key, value] : level.members)
            members.emplace_back(std::move(key), std::move(value));
        return add(std::move(object));
    }
    bool start_array(std::size_t)
    {
        levels_.emplace_back();
        return true;
    }
    bool end_array()
    {
        Level level = std::move(levels_.back());
        levels_.pop_back();
        Json array(Json::value_t::array);
        array.get_ref<Json::array_t&>() = std::move(level.elements);
        return add(std::move(array));
    }
    template <typename Exception> bool parse_error(std::size_t, const std::string&, const Exception& error)
    {
        throw error;
    }

    Json take() { return std::move(root_); }

private:
    // Past this many members an object looks its keys up in an index instead of walking them.
    static constexpr std::size_t kIndexedMembers = 32;

    struct Level {
        bool object = false;
        std::string key;
        std::vector<std::pair<std::string, Json>> members;
        std::unordered_map<std::string, std::size_t> index; // of the members, once there are many
        std::vector<Json> elements;
    };

    bool add(Json value)
    {
        if (levels_.empty()) {
            root_ = std::move(value);
            return true;
        }
        Level& level = levels_.back();
        if (!level.object) {
            level.elements.push_back(std::move(value));
            return true;
        }
        if (std::optional<std::size_t> at = findMember(level)) {
            level.members[*at].second = std::move(value);
            return true;
        }
        if (!level.index.empty() || level.members.size() + 1 == kIndexedMembers) {
            if (level.index.empty()) {
                for (std::size_t i = 0; i < level.members.size(); ++i)
                    level.index.emplace(level.members[i].first, i);
            }
            level.index.emplace(level.key, level.members.size());
        }
        level.members.emplace_back(std::move(level.key), std::move(value));
        return true;
    }

    static std::optional<std::size_t> findMember(const Level& level)
    {
        if (!level.index.empty()) {
            const auto it = level.index.find(level.key);
            return it == level.index.end() ? std::nullopt : std::optional<std::size_t>(it->second);
        }
        for (std::size_t i = 0; i < level.members.size(); ++i) {
            if (level.members[i].first == level.key)
                return i;
        }
        return std::nullopt;
    }

    std::vector<Level> levels_;
    Json root_;
};

Json decode(std::string_view text)
{
    checkDepth(text);
    try {
        JsonBuilder builder;
        Json::sax_parse(text.begin(), text.end(), &builder);
        return builder.take();
    } catch (const Json::exception& error) {
        // parse_error for broken text, out_of_range for a number no double holds.
        throw JsonDecodeError(error.what());
    }
}

// The decoded value, or the decoder's message: errors cross the thread as data.
using Outcome = std::variant<Json, std::string>;

QFuture<Outcome> decodeOnWorker(std::string text)
{
    return QtConcurrent::run([text = std::move(text)]() -> Outcome {
        try {
            return decode(text);
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
    });
}

} // namespace

Json decodeJson(std::string_view text)
{
    return decode(text);
}

QCoro::Task<Json> decodeJsonTask(std::string text)
{
    if (!isAtLeastUtf16Length(text, kLargeJsonLength))
        co_return decodeJson(text);

    QFuture<Outcome> decoding = decodeOnWorker(std::move(text));
    // Taken, not copied: the value is as large as the text was.
    Outcome outcome = co_await takeFutureResult(std::move(decoding));
    if (auto* message = std::get_if<std::string>(&outcome))
        throw JsonDecodeError(*message);
    co_return std::move(std::get<Json>(outcome));
}

} // namespace quenzit
