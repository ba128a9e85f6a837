#pragma once

#include "enum/runtime_enums.h"

#include <QString>

#include <vector>

namespace quenzit {

// A block the editor can fold: the header line stays visible, lines after it up to `lastLine`
// (inclusive, 0-based) hide.
struct FoldRegion {
    int firstLine = 0;
    int lastLine = 0;

    bool operator==(const FoldRegion&) const = default;
};

// The foldable blocks of a text, ordered by their first line. YAML folds by indentation (a key
// whose list items sit at its own indentation folds them too); JavaScript and JSON fold brackets
// that open and close on different lines, ignoring brackets inside strings and comments.
std::vector<FoldRegion> foldRegions(const QString& text, Language language);

} // namespace quenzit
