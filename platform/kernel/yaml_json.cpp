#include "yaml_json.h"

#include "quenzit/text/utf8.h"

#include <charconv>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quenzit::kernel {
namespace {

constexpr const char* kStrTag = "tag:yaml.org,2002:str";
constexpr const char* kMergeTag = "tag:yaml.org,2002:merge";

// yaml-cpp writes the escapes "\N" and "\_" of a double-quoted scalar as the single bytes 0x85
// and 0xA0, which no UTF-8 text holds; the kernel reads them as U+0085 and U+00A0. Any other byte
// that is not UTF-8 becomes U+FFFD, as the kernel's reader makes it, so a reply never carries what
// a JSON writer refuses.
std::string scalarText(std::string_view raw)
{
    std::string text;
    text.reserve(raw.size());
    for (std::size_t at = 0; at < raw.size();) {
        const Utf8Sequence sequence = utf8SequenceAt(raw, at);
        const auto c = static_cast<unsigned char>(raw[at]);
        if (sequence.wellFormed) {
            text.append(raw.substr(at, sequence.length));
        } else if (sequence.length == 1 && (c == 0x85 || c == 0xA0)) {
            text += static_cast<char>(0xC2);
            text += static_cast<char>(c);
        } else {
            text += "\xEF\xBF\xBD";
        }
        at += sequence.length;
    }
    return text;
}

nlohmann::ordered_json plainScalar(const std::string& raw)
{
    const std::string text = scalarText(raw);
    if (text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL")
        return nullptr;
    if (text == "true" || text == "True" || text == "TRUE")
        return true;
    if (text == "false" || text == "False" || text == "FALSE")
        return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    int64_t integer = 0;
    if (auto [ptr, ec] = std::from_chars(begin, end, integer); ec == std::errc() && ptr == end)
        return integer;
    if (text.find_first_of(".eE") != std::string::npos) {
        double real = 0;
        if (auto [ptr, ec] = std::from_chars(begin, end, real); ec == std::errc() && ptr == end)
            return real;
    }
    return text;
}

// Only a plain (or explicitly tagged) "<<" merges; a quoted one is an ordinary key, which is how
// a writer keeps a literal "<<" key.
bool isMergeKey(const YAML::Node& key)
{
    return key.IsScalar() && key.Scalar() == "<<" && (key.Tag() == "?" || key.Tag() == kMergeTag);
}

// The mappings a merge key names, in the order they take precedence.
std::vector<nlohmann::ordered_json> mergeSources(const YAML::Node& value)
{
    const auto mapping = [](const YAML::Node& node) {
        if (!node.IsMap())
            throw YamlShapeError("map merge requires map or sequence of maps as the value");
        return yamlToJson(node);
    };
    std::vector<nlohmann::ordered_json> sources;
    if (value.IsSequence()) {
        for (const auto& item : value)
            sources.push_back(mapping(item));
    } else {
        sources.push_back(mapping(value));
    }
    return sources;
}

nlohmann::ordered_json mappingToJson(const YAML::Node& node)
{
    std::set<std::string> own;
    for (const auto& entry : node) {
        if (!isMergeKey(entry.first))
            own.insert(scalarText(entry.first.as<std::string>()));
    }
    // Merged keys take the place of their merge key; the mapping's own keys keep theirs.
    auto object = nlohmann::ordered_json::object();
    for (const auto& entry : node) {
        if (!isMergeKey(entry.first)) {
            object[scalarText(entry.first.as<std::string>())] = yamlToJson(entry.second);
            continue;
        }
        for (const auto& source : mergeSources(entry.second)) {
            for (const auto& [key, value] : source.items()) {
                if (!own.contains(key) && !object.contains(key))
                    object[key] = value;
            }
        }
    }
    return object;
}

} // namespace

nlohmann::ordered_json yamlToJson(const YAML::Node& node)
{
    switch (node.Type()) {
    case YAML::NodeType::Null:
        // "!!str" with nothing after it is the empty text.
        return node.Tag() == kStrTag ? nlohmann::ordered_json("") : nlohmann::ordered_json(nullptr);
    case YAML::NodeType::Undefined:
        return nullptr;
    case YAML::NodeType::Scalar:
        // A non-plain tag ("!") marks a quoted scalar, which is always text, like an explicit
        // "!!str" on a plain one.
        if (node.Tag() == "!" || node.Tag() == kStrTag)
            return scalarText(node.Scalar());
        return plainScalar(node.Scalar());
    case YAML::NodeType::Sequence: {
        auto list = nlohmann::ordered_json::array();
        for (const auto& item : node)
            list.push_back(yamlToJson(item));
        return list;
    }
    case YAML::NodeType::Map:
        return mappingToJson(node);
    }
    return nullptr;
}

} // namespace quenzit::kernel
