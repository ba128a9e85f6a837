#include "common/text/number_utils.h"

#include "enum/runtime_enums.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace quenzit {

TrafficShow traffic(double bytes)
{
    constexpr std::array units
        = {TrafficUnit::B, TrafficUnit::KB, TrafficUnit::MB, TrafficUnit::GB, TrafficUnit::TB};
    std::size_t unit = 0;
    while (bytes >= 1024 && unit + 1 < units.size()) {
        bytes /= 1024;
        ++unit;
    }
    return {fixed(bytes), std::string(enumName(units[unit]))};
}

std::string fixed(double number)
{
    // printf rounds an exact tie to even; the display rule rounds it away from zero. Exact ties
    // at one decimal are quarters (x.25, x.75), where 4x is an integer.
    const double quarter = number * 4;
    if (std::isfinite(number) && quarter == std::floor(quarter) && std::fmod(quarter, 2) != 0)
        number += number > 0 ? 0.01 : -0.01;
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.1f", number);
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    if (text == "-0")
        text = "0";
    return text;
}

} // namespace quenzit
