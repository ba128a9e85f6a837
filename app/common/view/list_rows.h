#pragma once

#include "enum/runtime_enums.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenzit {

// The place of the entry at `index` among the entries of `list` that are not hidden: a single
// visible entry is startAndEnd, a hidden one middle. Only hidden entries that are still in the
// list count: a selection or filter set kept from before the list changed may hold others, which
// would otherwise shift every corner.
ItemPosition calculateVisualPosition(
    std::size_t index, const std::vector<std::string>& list, const std::set<std::string>& hidden);

// The position of row `index` of `count` rows that all show: startAndEnd, start, end or middle.
ItemPosition positionInGroup(std::size_t index, std::size_t count);

// What a field of the add dialog shows under itself: the caller's own message when it gives one,
// else "empty" for an empty text, else nothing.
enum class FieldCheck { valid, callerError, empty };
FieldCheck checkAddField(const std::string& text, bool callerRejected);

// Whether the input dialog offers Reset instead of Cancel, decided when it builds: only when a
// reset value exists and the field holds something else.
bool inputDialogOffersReset(const std::string& fieldText, const std::optional<std::string>& resetValue);

} // namespace quenzit
