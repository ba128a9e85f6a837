// Turns a YAML document into JSON the way the kernel reports a parsed configuration.
#pragma once

#include <nlohmann/json.hpp>
#include <yaml-cpp/yaml.h>

#include <stdexcept>

namespace quenzit::kernel {

// A document the kernel's YAML reader refuses although the YAML parser took it (a merge key
// whose value is no mapping and no list of mappings).
class YamlShapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Plain scalars become numbers, Booleans or null where they read as such; quoted scalars and
// scalars tagged "!!str" stay text. Mapping keys keep their order. A plain "<<" key merges the
// mapping (or the list of mappings) it names into its own mapping: the mapping's own keys win,
// and of a list, an earlier mapping wins over a later one. Throws YamlShapeError.
nlohmann::ordered_json yamlToJson(const YAML::Node& node);

} // namespace quenzit::kernel
