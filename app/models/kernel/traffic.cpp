/*
 * Converts a pair of byte amounts to and from JSON and formats it for display and diagnostics.
 * Amounts are held as doubles, and writing turns whole ones back into integers.
 */
#include "models/kernel/traffic.h"

#include "models/record/record_text.h"

#include <ostream>

#include "common/text/number_utils.h"

#include <cmath>
#include <limits>

namespace quenzit {

namespace {

Json numberJson(double value)
{
    constexpr double integerLimit = 9007199254740992.0; // beyond 2^53 a double holds no exact integer
    // So 3.0 is written as 3 while 1.5 stays real. The limit also keeps the cast within the 64-bit
    // range, and NaN and infinities fail the test.
    if (std::trunc(value) == value && std::abs(value) <= integerLimit)
        return Json(static_cast<std::int64_t>(value));
    return Json(value);
}

} // namespace

Traffic Traffic::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    return Traffic {.up = reader.number("up", 0), .down = reader.number("down", 0)};
}

Json toJson(const Traffic& traffic)
{
    Json json = Json::object();
    json["up"] = numberJson(traffic.up);
    json["down"] = numberJson(traffic.down);
    return json;
}

std::string desc(const Traffic& traffic)
{
    // The qualified name is needed because the parameter hides the function called traffic.
    return quenzit::traffic(traffic.up).show() + " \u2191 " + quenzit::traffic(traffic.down).show()
        + " \u2193";
}

std::string toString(const Traffic& traffic)
{
    using namespace record_text;
    return recordText("Traffic", field("up", traffic.up), field("down", traffic.down));
}

std::ostream& operator<<(std::ostream& out, const Traffic& traffic)
{
    return out << toString(traffic);
}

} // namespace quenzit
