/*
 * Turns key codes from X11, Windows and Qt into one common number per physical key by searching
 * constant tables. The combined lookup tries the platform's native scan code first and falls back
 * to the Qt key when that yields 0. The X11 and Windows paths share the main scan code table and
 * add one table each for the keys that differ, while the Qt path computes letters, digits and F1
 * to F12 from ranges before it searches a table. No state is kept, so calls may come in any order.
 */
#include "core/settings/physical_keys.h"

#include <Qt>

#include <array>
#include <utility>

namespace quenzit {

namespace {

// Results start at 0x70000, which leaves 0 free to mean "no key" in the lookups below. Usage 0x04
// becomes 0x70004.
constexpr std::uint32_t physicalHid(std::uint32_t usage)
{
    return 0x70000 + usage;
}

// Set-1 scan codes, which the evdev codes follow for these keys: scan code, HID usage.
constexpr auto kScanCodeUsages = std::to_array<std::pair<std::uint32_t, std::uint32_t>>({
    {0x01, 0x29},
    {0x02, 0x1E},
    {0x03, 0x1F},
    {0x04, 0x20},
    {0x05, 0x21},
    {0x06, 0x22},
    {0x07, 0x23},
    {0x08, 0x24},
    {0x09, 0x25},
    {0x0A, 0x26},
    {0x0B, 0x27},
    {0x0C, 0x2D},
    {0x0D, 0x2E},
    {0x0E, 0x2A},
    {0x0F, 0x2B},
    {0x10, 0x14},
    {0x11, 0x1A},
    {0x12, 0x08},
    {0x13, 0x15},
    {0x14, 0x17},
    {0x15, 0x1C},
    {0x16, 0x18},
    {0x17, 0x0C},
    {0x18, 0x12},
    {0x19, 0x13},
    {0x1A, 0x2F},
    {0x1B, 0x30},
    {0x1C, 0x28},
    {0x1D, 0xE0},
    {0x1E, 0x04},
    {0x1F, 0x16},
    {0x20, 0x07},
    {0x21, 0x09},
    {0x22, 0x0A},
    {0x23, 0x0B},
    {0x24, 0x0D},
    {0x25, 0x0E},
    {0x26, 0x0F},
    {0x27, 0x33},
    {0x28, 0x34},
    {0x29, 0x35},
    {0x2A, 0xE1},
    {0x2B, 0x31},
    {0x2C, 0x1D},
    {0x2D, 0x1B},
    {0x2E, 0x06},
    {0x2F, 0x19},
    {0x30, 0x05},
    {0x31, 0x11},
    {0x32, 0x10},
    {0x33, 0x36},
    {0x34, 0x37},
    {0x35, 0x38},
    {0x36, 0xE5},
    {0x38, 0xE2},
    {0x39, 0x2C},
    {0x3A, 0x39},
    {0x3B, 0x3A},
    {0x3C, 0x3B},
    {0x3D, 0x3C},
    {0x3E, 0x3D},
    {0x3F, 0x3E},
    {0x40, 0x3F},
    {0x41, 0x40},
    {0x42, 0x41},
    {0x43, 0x42},
    {0x44, 0x43},
    {0x57, 0x44},
    {0x58, 0x45},
});

// Keys that differ: evdev code, HID usage.
constexpr auto kEvdevExtraUsages = std::to_array<std::pair<std::uint32_t, std::uint32_t>>({
    {97, 0xE4},
    {100, 0xE6},
    {102, 0x4A},
    {103, 0x52},
    {104, 0x4B},
    {105, 0x50},
    {106, 0x4F},
    {107, 0x4D},
    {108, 0x51},
    {109, 0x4E},
    {110, 0x49},
    {111, 0x4C},
    {125, 0xE3},
    {126, 0xE7},
});

// Extended Windows scan codes (without the 0x100 mark): scan code, HID usage.
constexpr auto kWindowsExtendedUsages = std::to_array<std::pair<std::uint32_t, std::uint32_t>>({
    {0x1C, 0x58},
    {0x1D, 0xE4},
    {0x38, 0xE6},
    {0x47, 0x4A},
    {0x48, 0x52},
    {0x49, 0x4B},
    {0x4B, 0x50},
    {0x4D, 0x4F},
    {0x4F, 0x4D},
    {0x50, 0x51},
    {0x51, 0x4E},
    {0x52, 0x49},
    {0x53, 0x4C},
    {0x5B, 0xE3},
    {0x5C, 0xE7},
});

template <std::size_t N>
std::uint32_t physicalLookup(
    const std::array<std::pair<std::uint32_t, std::uint32_t>, N>& table, std::uint32_t code)
{
    // A linear scan that stops at the first match, so a code listed twice in a table would take
    // its earlier entry.
    for (const auto& [from, usage] : table) {
        if (from == code)
            return physicalHid(usage);
    }
    return 0;
}

// Toolkit keys that map one to one: key, HID usage.
constexpr auto kQtKeyUsages = std::to_array<std::pair<int, std::uint32_t>>({
    {Qt::Key_Return, 0x28},
    {Qt::Key_Enter, 0x28},
    {Qt::Key_Escape, 0x29},
    {Qt::Key_Backspace, 0x2A},
    {Qt::Key_Tab, 0x2B},
    {Qt::Key_Backtab, 0x2B},
    {Qt::Key_Space, 0x2C},
    {Qt::Key_Minus, 0x2D},
    {Qt::Key_Equal, 0x2E},
    {Qt::Key_BracketLeft, 0x2F},
    {Qt::Key_BracketRight, 0x30},
    {Qt::Key_Backslash, 0x31},
    {Qt::Key_Semicolon, 0x33},
    {Qt::Key_Apostrophe, 0x34},
    {Qt::Key_QuoteLeft, 0x35},
    {Qt::Key_Comma, 0x36},
    {Qt::Key_Period, 0x37},
    {Qt::Key_Slash, 0x38},
    {Qt::Key_CapsLock, 0x39},
    {Qt::Key_Insert, 0x49},
    {Qt::Key_Home, 0x4A},
    {Qt::Key_PageUp, 0x4B},
    {Qt::Key_Delete, 0x4C},
    {Qt::Key_End, 0x4D},
    {Qt::Key_PageDown, 0x4E},
    {Qt::Key_Right, 0x4F},
    {Qt::Key_Left, 0x50},
    {Qt::Key_Down, 0x51},
    {Qt::Key_Up, 0x52},
    {Qt::Key_Control, 0xE0},
    {Qt::Key_Shift, 0xE1},
    {Qt::Key_Alt, 0xE2},
    {Qt::Key_Meta, 0xE3},
    {Qt::Key_Super_L, 0xE3},
    {Qt::Key_Super_R, 0xE7},
    {Qt::Key_AltGr, 0xE6},
});

// Codes for keys outside the HID table, above its range.
constexpr std::uint32_t kUnmappedKeyBase = 0x1000000;

} // namespace

std::uint32_t physicalKeyFromX11Keycode(std::uint32_t keycode)
{
    if (keycode < 8)
        return 0;
    // X11 keycodes sit 8 above the evdev codes, and the check above keeps this unsigned
    // subtraction from wrapping round. Keycode 38 gives 30, which is 0x1E in the table, so the
    // result is 0x70004.
    const std::uint32_t evdev = keycode - 8;
    if (const std::uint32_t key = physicalLookup(kScanCodeUsages, evdev))
        return key;
    // The codes of the two tables do not overlap (the first ends at 0x58, which is 88, and this
    // one starts at 97), so the order of the searches does not affect the result.
    return physicalLookup(kEvdevExtraUsages, evdev);
}

std::uint32_t physicalKeyFromWindowsScanCode(std::uint32_t scanCode)
{
    // The mark has to be tested before it is masked off, because the low byte alone is ambiguous:
    // 0x1D is left Ctrl (0x700E0) and 0x11D is right Ctrl (0x700E4).
    if (scanCode & 0x100)
        return physicalLookup(kWindowsExtendedUsages, scanCode & 0xFF);
    return physicalLookup(kScanCodeUsages, scanCode & 0xFF);
}

std::uint32_t physicalKeyFromQtKey(int qtKey)
{
    if (qtKey == 0 || qtKey == Qt::Key_unknown)
        return 0;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return physicalHid(0x04 + static_cast<std::uint32_t>(qtKey - Qt::Key_A));
    // HID numbers the digits 1 to 9 and then 0, while Qt puts 0 before 1. The range therefore
    // covers 1 to 9 (0x1E to 0x26) and 0 is handled separately as 0x27.
    if (qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9)
        return physicalHid(0x1E + static_cast<std::uint32_t>(qtKey - Qt::Key_1));
    if (qtKey == Qt::Key_0)
        return physicalHid(0x27);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return physicalHid(0x3A + static_cast<std::uint32_t>(qtKey - Qt::Key_F1));
    // Several Qt keys may share one usage, as Return and Enter or Tab and Backtab do. Control,
    // Shift and Alt do not tell the side here, so they come out as the left-hand keys.
    for (const auto& [key, usage] : kQtKeyUsages) {
        if (key == qtKey)
            return physicalHid(usage);
    }
    // Keeping 24 bits holds the result between 0x1000000 and 0x1FFFFFF, clear of the HID codes.
    // F13, just past the computed range, ends up here.
    return kUnmappedKeyBase + (static_cast<std::uint32_t>(qtKey) & 0xFFFFFF);
}

std::uint32_t physicalKeyOf(std::uint32_t nativeScanCode, int qtKey)
{
    std::uint32_t fromScanCode = 0;
    if (nativeScanCode != 0) {
#ifdef _WIN32
        fromScanCode = physicalKeyFromWindowsScanCode(nativeScanCode);
#else
        fromScanCode = physicalKeyFromX11Keycode(nativeScanCode);
#endif
    }
    // A scan code missing from the tables counts the same as none at all. When it does map, qtKey
    // is ignored: keycode 38 off Windows stays 0x70004 even if the layout makes that key type Q.
    return fromScanCode != 0 ? fromScanCode : physicalKeyFromQtKey(qtKey);
}

} // namespace quenzit
