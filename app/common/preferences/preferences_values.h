#pragma once

#include "common/json/json_reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quenzit {

// The typed values of a preferences store held as one JSON object: texts as JSON strings,
// integers as JSON integers. Shared by the stores so that they agree on what a key holds.
class PreferencesValues {
public:
    PreferencesValues() = default;
    // Keeps only the members of the object that are texts or integers.
    static PreferencesValues fromJson(const Json& object);

    std::optional<std::string> getString(std::string_view key) const;
    std::optional<std::int64_t> getInt(std::string_view key) const;
    void set(std::string_view key, Json value);
    void remove(std::string_view key);
    void clear() { values_ = Json::object(); }

    const Json& json() const { return values_; }

private:
    Json values_ = Json::object();
};

} // namespace quenzit
