/*
 * Translates physical key codes into short display labels through one constant table. Lookups scan
 * that table from the front, and the count is simply its size. Nothing changes at run time, and
 * the returned views refer to string literals, so callers may hold them for the life of the
 * program.
 */
#include "common/text/key_labels.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quenzit {

namespace {

// Places a keyboard usage in the range that physical key codes use: hid(0x04) is 0x70004.
constexpr std::uint32_t hid(std::uint32_t usage)
{
    return 0x70000 + usage;
}

using Label = std::pair<std::uint32_t, std::string_view>;

// Codes must stay unique, because a lookup stops at the first match and would never reach a second
// entry. Gaps such as 0x32 and 0x46 to 0x49 have no label. The modifiers repeat theirs (0xE0 and
// 0xE4 are both "CTRL"), so a label cannot be turned back into one key. The last code lies outside
// the 0x70000 range and is therefore written without hid.
constexpr auto kKnownKeyLabels = std::to_array<Label>({
    {hid(0x04), "A"},
    {hid(0x05), "B"},
    {hid(0x06), "C"},
    {hid(0x07), "D"},
    {hid(0x08), "E"},
    {hid(0x09), "F"},
    {hid(0x0A), "G"},
    {hid(0x0B), "H"},
    {hid(0x0C), "I"},
    {hid(0x0D), "J"},
    {hid(0x0E), "K"},
    {hid(0x0F), "L"},
    {hid(0x10), "M"},
    {hid(0x11), "N"},
    {hid(0x12), "O"},
    {hid(0x13), "P"},
    {hid(0x14), "Q"},
    {hid(0x15), "R"},
    {hid(0x16), "S"},
    {hid(0x17), "T"},
    {hid(0x18), "U"},
    {hid(0x19), "V"},
    {hid(0x1A), "W"},
    {hid(0x1B), "X"},
    {hid(0x1C), "Y"},
    {hid(0x1D), "Z"},
    {hid(0x1E), "1"},
    {hid(0x1F), "2"},
    {hid(0x20), "3"},
    {hid(0x21), "4"},
    {hid(0x22), "5"},
    {hid(0x23), "6"},
    {hid(0x24), "7"},
    {hid(0x25), "8"},
    {hid(0x26), "9"},
    {hid(0x27), "0"},
    {hid(0x28), "ENTER"},
    {hid(0x29), "ESCAPE"},
    {hid(0x2A), "BACKSPACE"},
    {hid(0x2B), "TAB"},
    {hid(0x2C), "SPACE"},
    {hid(0x2D), "-"},
    {hid(0x2E), "="},
    {hid(0x2F), "["},
    {hid(0x30), "]"},
    {hid(0x31), "\\"},
    {hid(0x33), ";"},
    {hid(0x34), "\""},
    {hid(0x35), "`"},
    {hid(0x36), ","},
    {hid(0x37), "."},
    {hid(0x38), "/"},
    {hid(0x39), "CAPSLOCK"},
    {hid(0x3A), "F1"},
    {hid(0x3B), "F2"},
    {hid(0x3C), "F3"},
    {hid(0x3D), "F4"},
    {hid(0x3E), "F5"},
    {hid(0x3F), "F6"},
    {hid(0x40), "F7"},
    {hid(0x41), "F8"},
    {hid(0x42), "F9"},
    {hid(0x43), "F10"},
    {hid(0x44), "F11"},
    {hid(0x45), "F12"},
    {hid(0x4A), "HOME"},
    {hid(0x4B), "PAGEUP"},
    {hid(0x4C), "DELETE"},
    {hid(0x4D), "END"},
    {hid(0x4E), "PAGEDOWN"},
    {hid(0x4F), "→"},
    {hid(0x50), "←"},
    {hid(0x51), "↓"},
    {hid(0x52), "↑"},
    {hid(0xE0), "CTRL"},
    {hid(0xE1), "SHIFT"},
    {hid(0xE2), "ALT"},
    {hid(0xE3), "WIN"},
    {hid(0xE4), "CTRL"},
    {hid(0xE5), "SHIFT"},
    {hid(0xE6), "ALT"},
    {hid(0xE7), "WIN"},
    {0x12, "FN"},
});

// Breaks the build when an entry is added or dropped without this number being changed too.
static_assert(kKnownKeyLabels.size() == 83);

} // namespace

std::string_view keyLabel(std::uint32_t physicalKey)
{
    const auto found = std::find_if(kKnownKeyLabels.begin(), kKnownKeyLabels.end(),
        [&](const Label& entry) { return entry.first == physicalKey; });
    // No table entry reads "Unknown", so this result always means that the key was not found.
    return found == kKnownKeyLabels.end() ? std::string_view("Unknown") : found->second;
}

std::size_t knownKeyLabelCount()
{
    // Counts keys, not distinct labels: the four modifier names appear twice, so 83 keys share 79
    // labels.
    return kKnownKeyLabels.size();
}

} // namespace quenzit
