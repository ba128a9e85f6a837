#pragma once

#include "common/json/json_reader.h"

#include <cstddef>

namespace quenzit {

// Makes room for `extra` more keys in a mapping. An ordered mapping copies its entries, values
// and all, whenever its storage grows; this grows it once and moves the values, so adding keys to
// a large configuration never copies its proxies and rules.
void reserveKeys(Json& mapping, std::size_t extra);

// Leaves the value null, freeing what it held from the leaves up. The library's own teardown
// first moves the members of every list and mapping onto a stack of its own, which for a
// configuration of 10,000 proxies costs more than the frees themselves. Nesting deeper than a
// configuration's is left to the library. The chunks are merged as they are freed (BulkFreeScope).
void releaseJson(Json& value);

} // namespace quenzit
