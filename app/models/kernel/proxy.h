#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "common/json/json_reader.h"

#include <optional>
#include <string>

namespace quenzit {

// One proxy as a name and a type; an entry that is itself a group also names the member it uses.
// Read from a configuration's proxy list and from the kernel's group reports.
struct Proxy {
    std::string name;
    std::string type; // as the kernel spells it
    std::optional<std::string> now;

    bool operator==(const Proxy&) const = default;

    // "name" and "type" are required.
    static Proxy fromJson(const Json& json, const std::string& path = {});
};

Json toJson(const Proxy& proxy);

// Lets a proxy key a family of state holders.
std::size_t qHash(const Proxy& proxy, std::size_t seed = 0);

// The printed form for diagnostics: the record's name and every field in declaration order.
std::string toString(const Proxy& proxy);
std::ostream& operator<<(std::ostream& out, const Proxy& proxy);

} // namespace quenzit
