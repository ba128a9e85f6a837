/*
 * Reads and writes connection records and builds their display texts. Reading delegates the nested
 * connection details to Metadata with an extended key path, so an error deep inside still names
 * its full location. The display helpers draw on those nested details and leave out the parts that
 * are empty.
 */
#include "models/kernel/tracker_info.h"

#include "models/record/record_text.h"

#include <ostream>

#include "models/record/record_json.h"

namespace quenzit {

namespace {

std::string trimmedBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text that is empty or all blanks ends here, so the search from the end below is sure to find
    // a character.
    if (first == std::string::npos)
        return {};
    // For " a b " the first kept index is 1 and the last is 3, so the length is 3 and the inner
    // blank survives.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

TrackerInfo TrackerInfo::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    // Byte counters fall back to 0, but speeds stay unset when absent, so no reported speed is
    // distinct from a speed of 0.
    return TrackerInfo {
        .id = reader.requiredText("id"),
        .upload = reader.integer("upload", 0),
        .download = reader.integer("download", 0),
        .start = readJsonDateTime(requiredJsonValue(reader, "start"), reader.keyPath("start")),
        .metadata = Metadata::fromJson(requiredJsonValue(reader, "metadata"), reader.keyPath("metadata")),
        .chains = readJsonTextList(requiredJsonValue(reader, "chains"), reader.keyPath("chains")),
        .rule = reader.requiredText("rule"),
        .rulePayload = reader.requiredText("rulePayload"),
        .downloadSpeed = reader.optionalInteger("downloadSpeed"),
        .uploadSpeed = reader.optionalInteger("uploadSpeed"),
    };
}

Json toJson(const TrackerInfo& info)
{
    Json json = Json::object();
    json["id"] = info.id;
    json["upload"] = info.upload;
    json["download"] = info.download;
    json["start"] = dateTimeJsonText(info.start);
    json["metadata"] = toJson(info.metadata);
    json["chains"] = info.chains;
    json["rule"] = info.rule;
    json["rulePayload"] = info.rulePayload;
    json["downloadSpeed"] = optionalJson(info.downloadSpeed);
    json["uploadSpeed"] = optionalJson(info.uploadSpeed);
    return json;
}

std::string progressText(const TrackerInfo& info)
{
    std::string text = info.metadata.process;
    // With an empty process name and uid 1000 the result is just "(1000)"; with uid 0 it is empty.
    if (info.metadata.uid != 0)
        text += "(" + std::to_string(info.metadata.uid) + ")";
    return trimmedBlanks(text);
}

std::string desc(const TrackerInfo& info)
{
    const Metadata& metadata = info.metadata;
    std::string text = metadata.network + "://";
    bool first = true;
    for (const std::string* part : {&metadata.host, &metadata.destinationIP}) {
        if (part->empty())
            continue;
        // The slash goes in only between two parts that are present, never in front of the first.
        if (!first)
            text += "/";
        text += *part;
        first = false;
    }
    // The colon is added even when the port is empty.
    return text + ":" + metadata.destinationPort;
}

std::string toString(const TrackerInfo& info)
{
    using namespace record_text;
    return recordText("TrackerInfo", field("id", info.id), field("upload", info.upload),
        field("download", info.download), field("start", info.start), field("metadata", info.metadata),
        field("chains", info.chains), field("rule", info.rule), field("rulePayload", info.rulePayload),
        field("downloadSpeed", info.downloadSpeed), field("uploadSpeed", info.uploadSpeed));
}

std::ostream& operator<<(std::ostream& out, const TrackerInfo& info)
{
    return out << toString(info);
}

} // namespace quenzit
