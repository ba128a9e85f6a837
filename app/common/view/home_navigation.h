#pragma once

#include "enum/runtime_enums.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

// The fixed label text of a page in the bottom bar and the account side bar.
std::string pageLabelText(PageLabel label);
// The same for a label given by its value name; an unknown name gets the text of any other label.
std::string pageLabelText(std::string_view labelName);

// Where the home shell's page view shows a label: the FIRST entry carrying it, -1 when none does
// (the page view then stays where it is). Labels come as values or as their names.
template <class Label> int homePageIndexOf(const std::vector<Label>& entries, const Label& label)
{
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (entries[index] == label)
            return static_cast<int>(index);
    }
    return -1;
}

// Which bar or side-bar destination is selected: the LAST entry carrying the label, 0 when none
// does.
template <class Label> int homeBarIndexOf(const std::vector<Label>& entries, const Label& label)
{
    for (auto index = static_cast<int>(entries.size()) - 1; index >= 0; --index) {
        if (entries[static_cast<std::size_t>(index)] == label)
            return index;
    }
    return 0;
}

} // namespace quenzit
