#pragma once

#include "common/json/json_reader.h"

#include <cstddef>

namespace quenzit {

// Makes room for `extra` more keys in a mapping. An ordered mapping copies its entries, values
// and all, whenever its storage grows; this grows it once and moves the values, so adding keys to
// a large configuration never copies its proxies and rules.
void reserveKeys(Json& mapping, std::size_t extra);

} // namespace quenzit
