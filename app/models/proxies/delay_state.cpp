/*
 * Orders delay keys by class first and by value within the class, and prints them for diagnostics.
 */
#include "models/proxies/delay_state.h"

#include "models/record/record_text.h"

#include <ostream>

namespace quenzit {

namespace {

// The class keeps 0 and negative delays behind measured ones: 50, 0 and -1 give 0, 1 and 2.
int delayClass(int delay)
{
    if (delay > 0)
        return 0;
    return delay == 0 ? 1 : 2;
}

} // namespace

int compareTo(const DelayState& a, const DelayState& b)
{
    const int classA = delayClass(a.delay);
    const int classB = delayClass(b.delay);
    if (classA != classB)
        return classA < classB ? -1 : 1;
    // Failed entries also compare by value, so -2 sorts before -1.
    if (a.delay != b.delay)
        return a.delay < b.delay ? -1 : 1;
    if (a.group != b.group)
        return a.group ? -1 : 1;
    return 0;
}

std::string toString(const DelayState& state)
{
    using namespace record_text;
    return recordText("DelayState", field("delay", state.delay), field("group", state.group));
}

std::ostream& operator<<(std::ostream& out, const DelayState& state)
{
    return out << toString(state);
}

} // namespace quenzit
