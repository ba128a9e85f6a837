/*
 * Converts a proxy entry to and from JSON, prints it, and hashes it for use as a Qt hash key. The
 * hash covers the same three fields as the defaulted equality, so equal proxies hash alike.
 */
#include "models/kernel/proxy.h"

#include <QHash>
#include <QString>

#include "models/record/record_text.h"

#include <ostream>

namespace quenzit {

Proxy Proxy::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    return Proxy {
        .name = reader.requiredText("name"),
        .type = reader.requiredText("type"),
        .now = reader.optionalText("now"),
    };
}

Json toJson(const Proxy& proxy)
{
    Json json = Json::object();
    json["name"] = proxy.name;
    json["type"] = proxy.type;
    json["now"] = optionalJson(proxy.now);
    return json;
}

std::string toString(const Proxy& proxy)
{
    using namespace record_text;
    return recordText("Proxy", field("name", proxy.name), field("type", proxy.type), field("now", proxy.now));
}

std::ostream& operator<<(std::ostream& out, const Proxy& proxy)
{
    return out << toString(proxy);
}

std::size_t qHash(const Proxy& proxy, std::size_t seed)
{
    // An absent member and an empty one would give equal strings here, yet they compare unequal;
    // hashing has_value as well tells them apart.
    return qHashMulti(seed, QString::fromStdString(proxy.name), QString::fromStdString(proxy.type),
        proxy.now ? QString::fromStdString(*proxy.now) : QString(), proxy.now.has_value());
}

} // namespace quenzit
