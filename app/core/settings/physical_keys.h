#pragma once

#include <cstdint>

namespace quenzit {

// The physical key (0x70000 plus the USB HID usage; see key_labels.h) of a toolkit key event.
// Platform scan codes name the key where it sits, whatever the layout; synthesized events carry
// none and are read from their key. Keys neither way knows get a code of their own above the
// HID range, so they can still be recorded (and read "Unknown").

// An X11 keycode (the evdev code plus 8); 0 when unknown.
std::uint32_t physicalKeyFromX11Keycode(std::uint32_t keycode);
// A Windows set-1 scan code, 0x100 marking the extended keys (0x11D right Ctrl); 0 when unknown.
std::uint32_t physicalKeyFromWindowsScanCode(std::uint32_t scanCode);
// A toolkit key (Qt::Key); 0 for no key.
std::uint32_t physicalKeyFromQtKey(int qtKey);

// The event's physical key on this platform: from the native scan code when there is one that
// maps, else from the toolkit key.
std::uint32_t physicalKeyOf(std::uint32_t nativeScanCode, int qtKey);

} // namespace quenzit
