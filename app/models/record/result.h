#pragma once

#include "enum/action_method.h"
#include "models/record/record_text.h"

#include <optional>
#include <string>
#include <utility>

namespace quenzit {

// The outcome of an operation: data on success, a message on error.
template <typename T> struct Result {
    std::optional<T> data;
    ResultType type = ResultType::success;
    std::string message;

    static Result success(T value) { return Result {std::move(value), ResultType::success, {}}; }
    static Result error(std::string text)
    {
        return Result {std::nullopt, ResultType::error, std::move(text)};
    }

    bool isSuccess() const { return type == ResultType::success; }
    bool operator==(const Result&) const = default;
};

// The printed form for log lines, e.g. "Result(data: IpInfo(ip: 1.2.3.4, countryCode: DE), type:
// success, message: )".
template <typename T> std::string toString(const Result<T>& result)
{
    using namespace record_text;
    return recordText(
        "Result", field("data", result.data), field("type", result.type), field("message", result.message));
}

} // namespace quenzit
