/*
 * Converts proxy groups to and from JSON, finds them by name, and works out which member a group
 * is using. Reading settles the group type first and then builds the record, handing each member
 * to the Proxy reader. The selection helper combines the kernel's reported choice with the one
 * stored by the caller.
 */
#include "models/kernel/group.h"

#include "models/record/record_text.h"

#include <ostream>

namespace quenzit {

Group Group::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    const Json* type = reader.find("type");
    if (!type)
        throw JsonReadError(reader.keyPath("type"), "missing");
    const std::string typeText = readJsonText(*type, reader.keyPath("type"));
    GroupType groupType;
    // The parser's own exception knows nothing of the JSON location, so it is turned into a read
    // error that carries the key path and the rejected text.
    try {
        groupType = parseGroupType(typeText);
    } catch (const UnknownGroupTypeError&) {
        throw JsonReadError(reader.keyPath("type"), "\"" + typeText + "\" is no GroupType");
    }
    const Json* hidden = reader.find("hidden");
    // Designated initialisers must follow the declaration order of the fields, and they are
    // evaluated in that order.
    return Group {
        .type = groupType,
        .all = reader.list<Proxy>("all",
            [](const Json& element, const std::string& elementPath) {
                return Proxy::fromJson(element, elementPath);
            }),
        .now = reader.optionalText("now"),
        .hidden = hidden ? std::optional(readJsonBool(*hidden, reader.keyPath("hidden"))) : std::nullopt,
        .testUrl = reader.optionalText("testUrl"),
        .icon = reader.text("icon", {}),
        .name = reader.requiredText("name"),
    };
}

Json toJson(const Group& group)
{
    Json all = Json::array();
    for (const Proxy& proxy : group.all)
        all.push_back(toJson(proxy));
    Json json = Json::object();
    json["type"] = enumTextJson(group.type);
    json["all"] = std::move(all);
    json["now"] = optionalJson(group.now);
    json["hidden"] = optionalJson(group.hidden);
    json["testUrl"] = optionalJson(group.testUrl);
    json["icon"] = group.icon;
    json["name"] = group.name;
    return json;
}

std::string getCurrentSelectedName(const Group& group, std::string_view selected)
{
    // An absent choice and an empty one are treated alike from here on.
    const std::string now = group.now.value_or(std::string());
    // With now "B" and selected "A", a computed group gives "B" and any other gives "A". Each side
    // falls back to the other when its preferred name is empty.
    if (isComputedSelected(group.type))
        return now.empty() ? std::string(selected) : now;
    return selected.empty() ? now : std::string(selected);
}

// The pointer refers into the caller's vector, so it is valid only until that vector reallocates
// or is destroyed.
const Group* getGroup(const std::vector<Group>& groups, std::string_view name)
{
    for (const Group& group : groups) {
        if (group.name == name)
            return &group;
    }
    return nullptr;
}

std::string toString(const Group& group)
{
    using namespace record_text;
    return recordText("Group", field("type", enumPrint(group.type)), field("all", group.all),
        field("now", group.now), field("hidden", group.hidden), field("testUrl", group.testUrl),
        field("icon", group.icon), field("name", group.name));
}

std::ostream& operator<<(std::ostream& out, const Group& group)
{
    return out << toString(group);
}

} // namespace quenzit
