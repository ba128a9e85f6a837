/*
 * Reads a subscription's traffic figures and expiry from a header text, from a map with
 * capitalised keys or from JSON, and writes them as JSON. The header is split at semicolons and
 * each part at its equals sign, and parseInteger turns the value into a 64-bit number. Reading and
 * writing JSON loop over the same pair of tables, so both use the same names.
 */
#include "models/subscription_info.h"

#include <charconv>
#include <limits>
#include <map>
#include <string>

namespace quenzit {

namespace {

// Unlike std::isspace, this test does not vary with the locale and accepts negative char values.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The result is a view into the caller's text, so it is valid only as long as that text.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// An integer as servers write it: decimal, or hexadecimal after "0x", with an optional sign and
// surrounding blanks. Anything else, or a value beyond 64 bits, is no value.
std::optional<std::int64_t> parseInteger(std::string_view text)
{
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // Something must follow the prefix. A bare "0x" stays decimal and is rejected below, where
    // parsing stops at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Blank text and a lone sign end here.
    if (text.empty())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    // Parsing stops at the first character that does not fit, so the check of the end pointer is
    // what rejects "12abc". For an unsigned type no sign is accepted, so "--5" fails too.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (base == 10) {
        constexpr auto maxPositive = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        // The negative range reaches one further: 9223372036854775808 is accepted only with a
        // minus sign.
        if (magnitude > maxPositive + (negative ? 1 : 0))
            return std::nullopt;
    }
    // Hexadecimal values use all 64 bits, as two's complement.
    const auto value = static_cast<std::int64_t>(negative ? ~magnitude + 1 : magnitude);
    // The negation was done on the unsigned value, where wrapping is defined, so even the lowest
    // 64-bit number comes out right. "0xffffffffffffffff" gives -1.
    return value;
}

} // namespace

SubscriptionInfo SubscriptionInfo::formHString(std::optional<std::string_view> header)
{
    SubscriptionInfo info;
    if (!header)
        return info;
    // The keys are views into the header text, which must stay in place until this function
    // returns.
    std::map<std::string_view, std::optional<std::int64_t>> values;
    std::string_view rest = *header;
    while (true) {
        const auto semicolon = rest.find(';');
        const std::string_view part = trimmed(rest.substr(0, semicolon));
        const auto equals = part.find('=');
        // Servers leave a trailing ";" or stray words; such parts carry no value and are skipped.
        if (equals != std::string_view::npos) {
            const std::string_view value = part.substr(equals + 1);
            // The value ends at a second equals sign, so "total=5=6" gives 5. A repeated key
            // overwrites the earlier one, even when its own number cannot be read.
            values[part.substr(0, equals)] = parseInteger(value.substr(0, value.find('=')));
        }
        // Without a semicolon the part above took the whole rest, so it was the last one.
        if (semicolon == std::string_view::npos)
            break;
        rest.remove_prefix(semicolon + 1);
    }
    const auto valueOf = [&values](std::string_view key) {
        const auto found = values.find(key);
        // A missing key and an unreadable number both end up as 0.
        return found == values.end() ? 0 : found->second.value_or(0);
    };
    info.upload = valueOf("upload");
    info.download = valueOf("download");
    info.total = valueOf("total");
    info.expire = valueOf("expire");
    return info;
}

} // namespace quenzit

namespace quenzit {

namespace {

// Entry i here belongs to entry i of the member pointers below. Both tables must keep the same
// order and length, or values land under the wrong name.
constexpr std::string_view keyNames[] = {"upload", "download", "total", "expire"};

std::int64_t SubscriptionInfo::*const fields[] = {&SubscriptionInfo::upload, &SubscriptionInfo::download,
    &SubscriptionInfo::total, &SubscriptionInfo::expire};

} // namespace

// Null gives no value at all, which a caller can tell apart from a subscription whose figures are
// all zero.
std::optional<SubscriptionInfo> subscriptionInfoFormCore(const Json& map)
{
    if (map.is_null())
        return std::nullopt;
    const JsonReader reader(map);
    SubscriptionInfo info;
    info.upload = reader.integer("Upload", 0);
    info.download = reader.integer("Download", 0);
    info.total = reader.integer("Total", 0);
    info.expire = reader.integer("Expire", 0);
    return info;
}

SubscriptionInfo SubscriptionInfo::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    SubscriptionInfo info;
    for (std::size_t i = 0; i < std::size(keyNames); ++i)
        info.*fields[i] = reader.integer(keyNames[i], 0);
    return info;
}

Json toJson(const SubscriptionInfo& info)
{
    Json json = Json::object();
    for (std::size_t i = 0; i < std::size(keyNames); ++i)
        json[std::string(keyNames[i])] = info.*fields[i];
    return json;
}

} // namespace quenzit
