/*
 * Converts connection details between JSON and the typed record, and prints them for diagnostics.
 * Reading is lenient about missing keys: texts become empty, lists become empty and the uid
 * becomes 0, while the DNS mode stays unset. Writing puts out the full set of keys, so a record
 * read from a sparse object comes back with the defaults filled in.
 */
#include "models/kernel/metadata.h"

#include "models/record/record_text.h"

#include <ostream>

namespace quenzit {

Metadata Metadata::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    // Kept as a pointer so that absence can be told from a value; there is no default mode to fall
    // back on.
    const Json* dnsMode = reader.find("dnsMode");
    // Designated initialisers must keep the declaration order of the struct. A new field also
    // needs a line in toJson and toString, whereas the defaulted comparison picks it up by itself.
    return Metadata {
        .uid = reader.integer("uid", 0),
        .network = reader.text("network", {}),
        .sourceIP = reader.text("sourceIP", {}),
        .sourcePort = reader.text("sourcePort", {}),
        .destinationIP = reader.text("destinationIP", {}),
        .destinationPort = reader.text("destinationPort", {}),
        .host = reader.text("host", {}),
        .dnsMode = dnsMode ? std::optional(readJsonEnumText<DnsMode>(*dnsMode, reader.keyPath("dnsMode")))
                           : std::nullopt,
        .process = reader.text("process", {}),
        .processPath = reader.text("processPath", {}),
        .remoteDestination = reader.text("remoteDestination", {}),
        .sourceGeoIP = reader.textList("sourceGeoIP", {}),
        .destinationGeoIP = reader.textList("destinationGeoIP", {}),
        .destinationIPASN = reader.text("destinationIPASN", {}),
        .sourceIPASN = reader.text("sourceIPASN", {}),
        .specialRules = reader.text("specialRules", {}),
        .specialProxy = reader.text("specialProxy", {}),
    };
}

Json toJson(const Metadata& metadata)
{
    Json json = Json::object();
    json["uid"] = metadata.uid;
    json["network"] = metadata.network;
    json["sourceIP"] = metadata.sourceIP;
    json["sourcePort"] = metadata.sourcePort;
    json["destinationIP"] = metadata.destinationIP;
    json["destinationPort"] = metadata.destinationPort;
    json["host"] = metadata.host;
    // An unset mode is written as null, not left out. The null is wrapped in Json so that both
    // arms of the conditional have one type.
    json["dnsMode"] = metadata.dnsMode ? enumTextJson(*metadata.dnsMode) : Json(nullptr);
    json["process"] = metadata.process;
    json["processPath"] = metadata.processPath;
    json["remoteDestination"] = metadata.remoteDestination;
    // Text lists become JSON arrays, and an empty list is written as [] and not as null.
    json["sourceGeoIP"] = metadata.sourceGeoIP;
    json["destinationGeoIP"] = metadata.destinationGeoIP;
    json["destinationIPASN"] = metadata.destinationIPASN;
    json["sourceIPASN"] = metadata.sourceIPASN;
    json["specialRules"] = metadata.specialRules;
    json["specialProxy"] = metadata.specialProxy;
    return json;
}

std::string toString(const Metadata& metadata)
{
    using namespace record_text;
    // The mode is turned into text before it reaches field, with the word null standing for an
    // unset one.
    return recordText("Metadata", field("uid", metadata.uid), field("network", metadata.network),
        field("sourceIP", metadata.sourceIP), field("sourcePort", metadata.sourcePort),
        field("destinationIP", metadata.destinationIP), field("destinationPort", metadata.destinationPort),
        field("host", metadata.host),
        field("dnsMode", metadata.dnsMode ? enumPrint(*metadata.dnsMode) : std::string("null")),
        field("process", metadata.process), field("processPath", metadata.processPath),
        field("remoteDestination", metadata.remoteDestination), field("sourceGeoIP", metadata.sourceGeoIP),
        field("destinationGeoIP", metadata.destinationGeoIP),
        field("destinationIPASN", metadata.destinationIPASN), field("sourceIPASN", metadata.sourceIPASN),
        field("specialRules", metadata.specialRules), field("specialProxy", metadata.specialProxy));
}

std::ostream& operator<<(std::ostream& out, const Metadata& metadata)
{
    return out << toString(metadata);
}

} // namespace quenzit
