#include "common/json/json_decode.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <variant>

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

Json decode(std::string_view text)
{
    checkDepth(text);
    try {
        return Json::parse(text);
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
    Outcome outcome = co_await decoding;
    if (auto* message = std::get_if<std::string>(&outcome))
        throw JsonDecodeError(*message);
    co_return std::move(std::get<Json>(outcome));
}

} // namespace quenzit
