// Turns a YAML document into JSON the way the kernel reports a parsed configuration.
#pragma once

#include <nlohmann/json.hpp>
#include <yaml-cpp/yaml.h>

namespace quenzit::kernel {

// Plain scalars become numbers, Booleans or null where they read as such; quoted scalars stay
// text. Mapping keys keep their order.
nlohmann::ordered_json yamlToJson(const YAML::Node& node);

} // namespace quenzit::kernel
