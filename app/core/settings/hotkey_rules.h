#pragma once

#include "models/config/hot_key_action.h"

#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

// A key event of the hardware keyboard; keys are physical key codes (0x70000 plus the USB HID
// usage, 0x12 for Fn; see key_labels.h).
enum class KeyEventKind { down, repeat, up };
struct KeyboardKeyEvent {
    std::uint32_t physicalKey = 0;
    KeyEventKind kind = KeyEventKind::down;

    bool operator==(const KeyboardKeyEvent&) const = default;
};

// The hardware keyboard as the hotkey recorder reads it: the physical keys held down now and a
// stream of key events. The view side implements it from the toolkit's key events.
class HardwareKeyboard {
public:
    using Handler = std::function<void(const KeyboardKeyEvent& event)>;

    virtual ~HardwareKeyboard() = default;
    virtual std::vector<std::uint32_t> heldKeys() const = 0;
    // A handle for removeHandler.
    virtual int addHandler(Handler handler) = 0;
    virtual void removeHandler(int handle) = 0;
};

// The binding being recorded after a key event: key-ups change nothing (none); a down or repeat
// makes the event's key the key, with the modifiers held beside it (hotKeyModifiers).
std::optional<HotKeyAction> recordHotKey(
    HotAction action, const KeyboardKeyEvent& event, std::span<const std::uint32_t> heldKeys);

// The label a modifier shows: that of its first physical key ("CTRL").
std::string_view modifierLabel(KeyboardModifier modifier);

// A row's subtitle: `noHotKey` without a key; else the labels of the modifiers, in the binding's
// order, and of the key, joined by "+" ("ALT+CTRL+K").
std::string hotKeySubtitle(const HotKeyAction& binding, std::string_view noHotKey);

// What Confirm does with the edited binding.
enum class HotKeyConfirm { store, conflict, incomplete };
// Incomplete without a key or without a modifier the system can register (Alt, Ctrl, Shift or
// Win): CapsLock and Fn alone would leave a bare key. Otherwise a conflict when any stored
// binding, the action's own included, has the same key and modifier set.
HotKeyConfirm confirmHotKey(const HotKeyAction& edited, const std::vector<HotKeyAction>& stored);

// The list with the action's first entry replaced by the binding, or the binding appended.
std::vector<HotKeyAction> updateOrAddHotKeyAction(
    std::vector<HotKeyAction> list, const HotKeyAction& binding);

// Bindings as screens hold them: {action, key (number or null), modifiers (names)}. Reading
// raises for a map that is no binding.
QVariant hotKeyActionToVariant(const HotKeyAction& binding);
HotKeyAction hotKeyActionFromVariant(const QVariant& value);
QVariantList hotKeyActionsToVariant(const std::vector<HotKeyAction>& list);
std::vector<HotKeyAction> hotKeyActionsFromVariant(const QVariant& value);

class HolderRegistry;
// Opens "hotKeyActionsProvider" to screens as a list they read and replace whole.
void registerHotKeyActions(HolderRegistry& registry);

// The text scale slider: 0.8 to 1.4; a stored scale outside stands at the nearer end.
inline constexpr double kTextScaleMin = 0.8;
inline constexpr double kTextScaleMax = 1.4;
double textScaleSliderValue(double scale);
// 100 times the scale rounded half away from zero, then "%" (1.125 reads "113%"). The theme
// screen shows it for the slider's value.
std::string textScalePercent(double scale);

} // namespace quenzit
