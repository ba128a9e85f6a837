#include "providers/database_lists.h"

namespace quenzit {

std::size_t movedIndex(std::size_t from, std::size_t to)
{
    return from < to ? to - 1 : to;
}

} // namespace quenzit
