#include "yaml_json.h"

#include <charconv>
#include <string>

namespace quenzit::kernel {
namespace {

nlohmann::ordered_json plainScalar(const std::string& text)
{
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

} // namespace

nlohmann::ordered_json yamlToJson(const YAML::Node& node)
{
    switch (node.Type()) {
    case YAML::NodeType::Null:
    case YAML::NodeType::Undefined:
        return nullptr;
    case YAML::NodeType::Scalar:
        // A non-plain tag ("!") marks a quoted scalar, which is always text.
        if (node.Tag() == "!")
            return node.Scalar();
        return plainScalar(node.Scalar());
    case YAML::NodeType::Sequence: {
        auto list = nlohmann::ordered_json::array();
        for (const auto& item : node)
            list.push_back(yamlToJson(item));
        return list;
    }
    case YAML::NodeType::Map: {
        auto object = nlohmann::ordered_json::object();
        for (const auto& entry : node)
            object[entry.first.as<std::string>()] = yamlToJson(entry.second);
        return object;
    }
    }
    return nullptr;
}

} // namespace quenzit::kernel
