/*
 * Converts drop points to indexes and holds back store answers while a list's writes are out.
 */
#include "providers/database_lists.h"

namespace quenzit {

// From 1 to drop point 3 gives index 2: taking the entry out shifts those after it.
std::size_t movedIndex(std::size_t from, std::size_t to)
{
    return from < to ? to - 1 : to;
}

bool WritesInFlight::held(std::function<void()> show)
{
    if (m_count == 0) {
        return false;
    }
    m_show = std::move(show);
    return true;
}

void WritesInFlight::landed()
{
    if (m_count > 0 && --m_count == 0) {
        // Emptied before it runs, so an answer is shown once and `show` may set another aside.
        if (auto show = std::exchange(m_show, {})) {
            show();
        }
    }
}

} // namespace quenzit
