#pragma once

#include <optional>
#include <string>

#include "common/json/json_reader.h"

namespace quenzit {

struct WindowSize {
    double width = 0;
    double height = 0;

    bool operator==(const WindowSize&) const = default;
};

// Main window geometry. A null position means none was saved.
struct WindowProps {
    double width = 0;
    double height = 0;
    std::optional<double> top;
    std::optional<double> left;

    bool operator==(const WindowProps&) const = default;

    // Null gives the default; faults inside an object raise.
    static WindowProps fromJson(const Json& json, const std::string& path = {});
};

Json toJson(const WindowProps& window);

// The size to open the window with: the stored one, or 1024 by 768 while either side is unset.
WindowSize windowSize(const WindowProps& window);

} // namespace quenzit
