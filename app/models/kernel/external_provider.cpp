/*
 * Converts provider records between JSON and the typed form, and derives the key that marks a
 * provider as updating. Reading goes key by key through one reader, so a failure names the path of
 * the offending key.
 */
#include "models/kernel/external_provider.h"

#include "models/record/record_json.h"

namespace quenzit {

ExternalProvider ExternalProvider::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    ExternalProvider provider;
    provider.name = reader.requiredText("name");
    provider.type = reader.requiredText("type");
    provider.path = reader.optionalText("path");
    // Looked up by hand so that a missing count is an error instead of silently becoming 0.
    const Json* count = reader.find("count");
    if (!count)
        throw JsonReadError(reader.keyPath("count"), "missing");
    provider.count = readJsonInteger(*count, reader.keyPath("count"));
    if (const Json* info = reader.find("subscription-info")) {
        // The shape is checked here, before the conversion, because that call receives no path to
        // report.
        requireJsonObject(*info, reader.keyPath("subscription-info"));
        provider.subscriptionInfo = subscriptionInfoFormCore(*info);
    }
    provider.vehicleType = reader.requiredText("vehicle-type");
    const Json* updateAt = reader.find("update-at");
    if (!updateAt)
        throw JsonReadError(reader.keyPath("update-at"), "missing");
    provider.updateAt = readJsonDateTime(*updateAt, reader.keyPath("update-at"));
    return provider;
}

Json toJson(const ExternalProvider& provider)
{
    Json json = Json::object();
    json["name"] = provider.name;
    json["type"] = provider.type;
    json["path"] = optionalJson(provider.path);
    json["count"] = provider.count;
    // The key is written even without a subscription, as null, so the written object has the same
    // keys either way.
    if (provider.subscriptionInfo)
        json["subscription-info"] = toJson(*provider.subscriptionInfo);
    else
        json["subscription-info"] = nullptr;
    json["vehicle-type"] = provider.vehicleType;
    json["update-at"] = dateTimeJsonText(provider.updateAt);
    return json;
}

std::string updatingKey(const ExternalProvider& provider)
{
    return "provider_" + provider.name;
}

} // namespace quenzit
