#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace quenzit::helper {

// The body of a start request: the executable to verify and start, and its one argument.
struct StartParams {
    std::string path;
    std::string arg;

    bool operator==(const StartParams&) const = default;
};

struct StartParamsError {
    std::string description; // what is wrong, e.g. a missing or repeated key
    std::size_t line = 0; // 1-based
    std::size_t column = 0; // 1-based, in bytes

    // "<description> at line <line> column <column>"
    std::string text() const;
};

// Reads exactly one JSON value: an object with the string keys "path" and "arg" (other keys are
// ignored, a repeated key is an error) or an array of exactly two strings, path then arg. Nothing
// but white space may follow the value.
std::variant<StartParams, StartParamsError> parseStartParams(std::string_view body);

} // namespace quenzit::helper
