#pragma once

#include "common/json/json_reader.h"

#include <QCoro/QCoroTask>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace quenzit {

// The text is not valid JSON; the message is the decoder's.
class JsonDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Arrays and objects nested deeper than this are refused before any value is built: a real
// document never comes close, and building or copying a very deep value exhausts the stack.
inline constexpr std::size_t kMaxJsonDepth = 512;

// Texts of this many characters (UTF-16 code units) or more are decoded on a worker thread.
inline constexpr std::size_t kLargeJsonLength = 51200;

// True when the UTF-8 text holds at least `threshold` UTF-16 code units; stops counting there.
bool isAtLeastUtf16Length(std::string_view utf8, std::size_t threshold);

// Decodes a JSON text of any kind. A large text is decoded on a worker thread (the text moved in,
// the value moved back) and the coroutine resumes on the calling thread, which must run a Qt event
// loop; a shorter one is decoded at once. Raises JsonDecodeError on the calling thread.
QCoro::Task<Json> decodeJsonTask(std::string text);

// Decodes on the calling thread. Every failure, a number out of range included, is a
// JsonDecodeError.
Json decodeJson(std::string_view text);

// A decoded value as the type a caller asks for: Json for any value, Json::object_t or
// Json::array_t for an object or a list, or a value the shared readers take (bool,
// std::int64_t, double, std::string, a list of texts, a map of texts). A value of another kind
// raises JsonReadError naming `path`.
template <typename T> T jsonAs(Json value, std::string_view path)
{
    if constexpr (std::is_same_v<T, Json>) {
        return value;
    } else if constexpr (std::is_same_v<T, Json::object_t>) {
        requireJsonObject(value, path);
        return std::move(value.get_ref<Json::object_t&>());
    } else if constexpr (std::is_same_v<T, Json::array_t>) {
        requireJsonList(value, path);
        return std::move(value.get_ref<Json::array_t&>());
    } else if constexpr (std::is_same_v<T, bool>) {
        return readJsonBool(value, path);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return readJsonInteger(value, path);
    } else if constexpr (std::is_same_v<T, double>) {
        return readJsonNumber(value, path);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return readJsonText(value, path);
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        return readJsonTextList(value, path);
    } else if constexpr (std::is_same_v<T, OrderedTextMap>) {
        return readJsonTextMap(value, path);
    } else {
        static_assert(sizeof(T) == 0, "no JSON reading for this type");
    }
}

// Decodes a JSON text (large ones on a worker, as decodeJsonTask) as the type asked for: raises
// JsonDecodeError when the text is no JSON and JsonReadError when the value is of another kind.
template <typename T = Json> QCoro::Task<T> commonToJSON(std::string text, std::string path = {})
{
    auto decoding = decodeJsonTask(std::move(text));
    Json value = co_await std::move(decoding);
    co_return jsonAs<T>(std::move(value), path);
}

} // namespace quenzit
