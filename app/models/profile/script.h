#pragma once

#include "common/json/json_reader.h"
#include "common/time/clock.h"

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// A user override script. Its body is not in the record: it is the file named by the id in the
// scripts directory (ScriptFiles).
struct Script {
    std::int64_t id = 0;
    std::string label;
    QDateTime lastUpdateTime; // of the last save of the body

    bool operator==(const Script&) const = default;

    static Script create(std::string label, const Clock& clock = systemClock());

    // All three keys are required.
    static Script fromJson(const Json& json, const std::string& path = {});
};

Json toJson(const Script& script);

// The first script with the id, or nullptr when the id is absent or matches none.
const Script* getScript(const std::vector<Script>& scripts, std::optional<std::int64_t> id);

} // namespace quenzit
