#include "models/profile/subscription_info.h"

#include "common/text/integer_text.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <string>

namespace quenzit {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isQuotaDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal number written with a point or an exponent ("1.0738518196224E+14", as panels write
// large quotas), read exactly from its digits: its value when that is a whole number within 64
// bits, else none.
std::optional<std::int64_t> wholeDecimalQuota(std::string_view text)
{
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::string digits;
    std::size_t at = 0;
    for (; at < text.size() && isQuotaDigit(text[at]); ++at)
        digits.push_back(text[at]);
    std::int64_t shift = 0; // the power of ten the digits are multiplied by
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && isQuotaDigit(text[at]); ++at) {
            digits.push_back(text[at]);
            --shift;
        }
    }
    if (digits.empty())
        return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            negativeExponent = text[at] == '-';
            ++at;
        }
        if (at == text.size() || !isQuotaDigit(text[at]))
            return std::nullopt;
        // Beyond this bound any value with a digit other than 0 is out of range or a fraction.
        constexpr std::int64_t kExponentBound = 100000;
        std::int64_t exponent = 0;
        for (; at < text.size() && isQuotaDigit(text[at]); ++at)
            exponent = std::min(exponent * 10 + (text[at] - '0'), kExponentBound);
        shift += negativeExponent ? -exponent : exponent;
    }
    if (at != text.size())
        return std::nullopt;

    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty())
        return 0;
    if (shift < 0) {
        // The digits behind the point must all be zeros.
        const auto fraction = static_cast<std::size_t>(-shift);
        if (fraction >= digits.size()
            || digits.find_first_not_of('0', digits.size() - fraction) != std::string::npos)
            return std::nullopt;
        digits.resize(digits.size() - fraction);
    } else {
        constexpr std::size_t kMostDigits = std::numeric_limits<std::int64_t>::digits10 + 1;
        if (static_cast<std::uint64_t>(shift) > kMostDigits)
            return std::nullopt;
        digits.append(static_cast<std::size_t>(shift), '0');
    }
    return parseIntegerText(negative ? "-" + digits : digits);
}

// One value of the quota as a server writes it: an integer (decimal, or hexadecimal after 0x), or
// a decimal number whose value is whole; a fraction or anything else is no value.
std::optional<std::int64_t> quotaFromText(std::string_view text)
{
    if (std::optional<std::int64_t> integer = parseIntegerText(text))
        return integer;
    return wholeDecimalQuota(text);
}

} // namespace

SubscriptionInfo SubscriptionInfo::formHString(std::optional<std::string_view> header)
{
    SubscriptionInfo info;
    if (!header)
        return info;
    std::map<std::string_view, std::optional<std::int64_t>> values;
    std::string_view rest = *header;
    while (true) {
        const auto semicolon = rest.find(';');
        const std::string_view part = trimmed(rest.substr(0, semicolon));
        const auto equals = part.find('=');
        // Servers leave a trailing ";" or stray words; such parts carry no value and are skipped.
        if (equals != std::string_view::npos) {
            const std::string_view value = part.substr(equals + 1);
            values[part.substr(0, equals)] = quotaFromText(value.substr(0, value.find('=')));
        }
        if (semicolon == std::string_view::npos)
            break;
        rest.remove_prefix(semicolon + 1);
    }
    const auto valueOf = [&values](std::string_view key) {
        const auto found = values.find(key);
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

constexpr std::string_view keyNames[] = {"upload", "download", "total", "expire"};

std::int64_t SubscriptionInfo::*const fields[] = {&SubscriptionInfo::upload, &SubscriptionInfo::download,
    &SubscriptionInfo::total, &SubscriptionInfo::expire};

} // namespace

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
