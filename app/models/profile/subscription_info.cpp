#include "models/profile/subscription_info.h"

#include "common/text/integer_text.h"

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
            values[part.substr(0, equals)] = parseIntegerText(value.substr(0, value.find('=')));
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
