/*
 * Joins a fixed pipe prefix and a number; the static initializer draws that number on first use,
 * so later calls return the same string.
 */
#include "core/kernel/pipe_name.h"

#include <random>

namespace quenzit {

std::string pipeNameFor(int number)
{
    return "\\\\.\\pipe\\VorlaneCore_" + std::to_string(number);
}

const std::string& windowsPipeName()
{
    static const std::string name = [] {
        std::random_device entropy;
        std::uniform_int_distribution<int> draw(0, 9999);
        return pipeNameFor(draw(entropy));
    }();
    return name;
}

} // namespace quenzit
