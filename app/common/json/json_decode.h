#pragma once

#include "common/json/json_reader.h"

#include <QCoro/QCoroTask>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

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

// Decodes a JSON text. A large text is decoded on a worker thread (the text moved in, the value
// moved back) and the coroutine resumes on the calling thread, which must run a Qt event loop; a
// shorter one is decoded at once. Raises JsonDecodeError on the calling thread.
QCoro::Task<Json> commonToJSON(std::string text);

// Decodes on the calling thread. Every failure, a number out of range included, is a
// JsonDecodeError.
Json decodeJson(std::string_view text);

} // namespace quenzit
