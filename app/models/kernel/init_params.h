/*
 * Declares the start-up argument pair, a home directory and an integer version, with its JSON
 * writer.
 */
#pragma once

#include "common/json/json_reader.h"

#include <cstdint>
#include <string>

namespace quenzit {

// Argument of "initClash".
struct InitParams {
    std::string homeDir;
    std::int64_t version = 0;

    bool operator==(const InitParams&) const = default;
};

Json toJson(const InitParams& params);

} // namespace quenzit
