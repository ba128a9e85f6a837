// Recording, labelling, confirming and storing hotkeys; the physical keys of toolkit events; the
// text scale's slider and percentage.
#include "core/settings/hotkey_rules.h"

#include "core/settings/physical_keys.h"
#include "models/config/text_scale.h"

#include <Qt>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenzit {
namespace {

// Keys are identified by USB HID usages: the keyboard page 0x07 sits above the lower 16 bits and
// the usage within them, so 0x70004 is usage 0x04, the letter A. Left and right modifiers have
// separate codes.
constexpr std::uint32_t kA = 0x70004;
constexpr std::uint32_t kK = 0x7000E;
constexpr std::uint32_t kW = 0x7001A;
constexpr std::uint32_t kInsert = 0x70049;
constexpr std::uint32_t kLeftCtrl = 0x700E0;
constexpr std::uint32_t kLeftShift = 0x700E1;
constexpr std::uint32_t kLeftAlt = 0x700E2;
constexpr std::uint32_t kRightCtrl = 0x700E4;
constexpr std::uint32_t kRightAlt = 0x700E6;
constexpr std::uint32_t kCapsLock = 0x70039;

using Mods = std::set<KeyboardModifier>;
using M = KeyboardModifier;

// An empty key stands for an action with no hotkey set. The modifiers are a set, so the order in
// which a test lists them makes no difference.
HotKeyAction bindingOf(HotAction action, std::optional<std::int64_t> key, Mods modifiers)
{
    HotKeyAction binding;
    binding.action = action;
    binding.key = key;
    binding.modifiers = std::move(modifiers);
    return binding;
}

// Each row goes through the whole path of a recording: event to binding, binding to subtitle, and
// binding to the answer given on confirming.
TEST(HotKeyRecording, EventsMakeBindingsAndSubtitles)
{
    struct Case {
        const char* name;
        // The pressed key is itself among the held keys, and it must not count as its own
        // modifier. Ctrl alone therefore gives key Ctrl with no modifiers, while Ctrl followed by
        // Shift gives key Shift with the modifier control.
        std::vector<std::uint32_t> held;
        std::uint32_t key;
        KeyEventKind kind;
        std::optional<Mods> modifiers; // none: the event changes nothing
        // Modifiers come first in a fixed order, whatever the order they were pressed in: Ctrl,
        // Alt and K read "ALT+CTRL+K".
        std::string subtitle;
        // Storing needs a key and at least one modifier other than caps lock or fn. Caps lock with
        // A is incomplete; adding Ctrl makes it storable, with caps lock still part of the
        // binding.
        HotKeyConfirm confirm;
    };
    const std::vector<Case> cases {
        {"ctrl and alt held, K", {kLeftCtrl, kLeftAlt, kK}, kK, KeyEventKind::down, Mods {M::alt, M::control},
            "ALT+CTRL+K", HotKeyConfirm::store},
        {"a held modifier alone", {kLeftCtrl}, kLeftCtrl, KeyEventKind::down, Mods {}, "CTRL",
            HotKeyConfirm::incomplete},
        {"ctrl held, then shift", {kLeftCtrl, kLeftShift}, kLeftShift, KeyEventKind::down, Mods {M::control},
            "CTRL+SHIFT", HotKeyConfirm::store},
        {"right keys read like left", {kRightCtrl, kRightAlt, kA}, kA, KeyEventKind::repeat,
            Mods {M::alt, M::control}, "ALT+CTRL+A", HotKeyConfirm::store},
        {"key up", {kLeftCtrl}, kK, KeyEventKind::up, std::nullopt, "", HotKeyConfirm::store},
        {"an unlabelled key", {kLeftShift, kInsert}, kInsert, KeyEventKind::down, Mods {M::shift},
            "SHIFT+Unknown", HotKeyConfirm::store},
        {"capslock is no registrable modifier", {kCapsLock, kA}, kA, KeyEventKind::down, Mods {M::capsLock},
            "CAPSLOCK+A", HotKeyConfirm::incomplete},
        {"capslock beside ctrl", {kCapsLock, kLeftCtrl, kA}, kA, KeyEventKind::down,
            Mods {M::capsLock, M::control}, "CAPSLOCK+CTRL+A", HotKeyConfirm::store},
        {"fn alone", {kFnKeyCode, kA}, kA, KeyEventKind::down, Mods {M::fn}, "FN+A",
            HotKeyConfirm::incomplete},
    };
    for (const Case& c : cases) {
        const std::optional<HotKeyAction> recorded = recordHotKey(HotAction::view, {c.key, c.kind}, c.held);
        // Stops on a mismatch, because the checks below read both optionals.
        ASSERT_EQ(recorded.has_value(), c.modifiers.has_value()) << c.name;
        // A key release records nothing, so the subtitle and confirm values in its row are never
        // compared.
        if (!recorded)
            continue;
        EXPECT_EQ(*recorded, bindingOf(HotAction::view, c.key, *c.modifiers)) << c.name;
        EXPECT_EQ(hotKeySubtitle(*recorded, "No HotKey"), c.subtitle) << c.name;
        // The stored list is empty here, so no answer can be a conflict; those have a test of
        // their own.
        EXPECT_EQ(confirmHotKey(*recorded, {}), c.confirm) << c.name;
    }
    // Without a key the subtitle is the caller's placeholder.
    EXPECT_EQ(hotKeySubtitle(bindingOf(HotAction::tun, std::nullopt, {}), "No HotKey"), "No HotKey");
}

TEST(HotKeyConfirming, ConflictsWithAnyStoredBindingItsOwnIncluded)
{
    const HotKeyAction ctrlW = bindingOf(HotAction::start, kW, {M::control});
    const std::vector<HotKeyAction> stored {ctrlW, bindingOf(HotAction::view, kK, {M::alt, M::shift})};

    // Another action's combination, in any modifier order.
    EXPECT_EQ(
        confirmHotKey(bindingOf(HotAction::mode, kK, {M::shift, M::alt}), stored), HotKeyConfirm::conflict);
    // The action's own unchanged binding.
    EXPECT_EQ(confirmHotKey(ctrlW, stored), HotKeyConfirm::conflict);
    // The modifiers must match as a whole: Alt+K is free although Alt+Shift+K is taken.
    EXPECT_EQ(confirmHotKey(bindingOf(HotAction::mode, kK, {M::alt}), stored), HotKeyConfirm::store);
    // A binding without a key is reported as incomplete, even with a modifier chosen.
    EXPECT_EQ(
        confirmHotKey(bindingOf(HotAction::mode, std::nullopt, {M::alt}), stored), HotKeyConfirm::incomplete);
}

TEST(HotKeyStoring, ReplacesTheActionsFirstEntryOrAppends)
{
    const HotKeyAction a = bindingOf(HotAction::start, kA, {M::control});
    const HotKeyAction k = bindingOf(HotAction::view, kK, {M::alt});
    // Belongs to the same action as the first binding but has another key, so a replacement can be
    // told from the entry it replaces.
    const HotKeyAction twice = bindingOf(HotAction::start, kW, {M::alt});
    const HotKeyAction empty = bindingOf(HotAction::tun, std::nullopt, {});

    // Only the first entry of the action is replaced, and it keeps its place; a later duplicate
    // stays as it was.
    EXPECT_EQ(updateOrAddHotKeyAction({a, k, a}, twice), (std::vector<HotKeyAction> {twice, k, a}));
    // An action not yet in the list goes to the end, even when its binding has no key.
    EXPECT_EQ(updateOrAddHotKeyAction({a, k}, empty), (std::vector<HotKeyAction> {a, k, empty}));
    EXPECT_EQ(updateOrAddHotKeyAction({}, k), std::vector<HotKeyAction> {k});
}

TEST(HotKeyVariants, RoundTripAndRefuseWhatIsNoBinding)
{
    // The second binding has neither key nor modifiers, so the round trip also covers an unset
    // hotkey.
    const std::vector<HotKeyAction> list {
        bindingOf(HotAction::proxy, kK, {M::alt, M::control}), bindingOf(HotAction::tun, std::nullopt, {})};
    EXPECT_EQ(hotKeyActionsFromVariant(hotKeyActionsToVariant(list)), list);
    // Input that cannot be read as a binding throws; it is not turned into some default action.
    EXPECT_THROW(hotKeyActionFromVariant(QVariantMap {{"action", "nope"}}), std::exception);
    EXPECT_THROW(hotKeyActionsFromVariant(QVariant(QStringLiteral("x"))), std::exception);
}

// An X11 keycode is the Linux input code plus 8, so 38 means code 30, the A key, and anything
// below 8 has no key and gives 0. Windows codes carry 0x100 for extended keys, which tells right
// Ctrl, 0x11D, from the left one.
TEST(PhysicalKeys, ScanCodesFirstThenTheToolkitKey)
{
    struct Case {
        const char* name;
        std::uint32_t got;
        std::uint32_t want;
    };
    // Toolkit keys do not say which side a modifier is on, so they map to the left key. A native
    // code of 0, as synthesized events carry, falls back to the toolkit key.
    const std::vector<Case> cases {
        {"x11 A", physicalKeyFromX11Keycode(38), kA},
        {"x11 right ctrl", physicalKeyFromX11Keycode(105), kRightCtrl},
        {"x11 left alt", physicalKeyFromX11Keycode(64), kLeftAlt},
        {"x11 below 8", physicalKeyFromX11Keycode(3), 0},
        {"windows A", physicalKeyFromWindowsScanCode(0x1E), kA},
        {"windows right ctrl", physicalKeyFromWindowsScanCode(0x11D), kRightCtrl},
        {"windows insert", physicalKeyFromWindowsScanCode(0x152), kInsert},
        {"qt K", physicalKeyFromQtKey(Qt::Key_K), kK},
        {"qt F12", physicalKeyFromQtKey(Qt::Key_F12), 0x70045},
        {"qt 0", physicalKeyFromQtKey(Qt::Key_0), 0x70027},
        {"qt control", physicalKeyFromQtKey(Qt::Key_Control), kLeftCtrl},
        {"synthesized event", physicalKeyOf(0, Qt::Key_Shift), kLeftShift},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
    // A key without a HID usage still gets a code of its own, which reads "Unknown".
    const std::uint32_t media = physicalKeyFromQtKey(Qt::Key_MediaPlay);
    // Two such keys need different codes, or their bindings would look like the same combination
    // and conflict.
    EXPECT_NE(media, 0U);
    EXPECT_NE(media, physicalKeyFromQtKey(Qt::Key_MediaNext));
    EXPECT_EQ(hotKeySubtitle(bindingOf(HotAction::start, media, {M::control}), ""), "CTRL+Unknown");
}

TEST(TextScale, SliderPositionPercentageAndEffectiveScale)
{
    // A stored scale outside the slider's range stands at the nearer end and reads as it.
    struct Case {
        double scale;
        double slider;
        std::string shown;
    };
    // The slider runs from 0.8 to 1.4, and halves round up: 1.125 reads "113%". The last row is
    // the delicate one: 1.005 * 100 in doubles falls just below 100.5, so plainly rounding that
    // product would give "101%" minus one.
    const std::vector<Case> cases {
        {0.8, 0.8, "80%"},
        {1.0, 1.0, "100%"},
        {1.125, 1.125, "113%"},
        {1.4, 1.4, "140%"},
        {1.6, 1.4, "140%"},
        {0.5, 0.8, "80%"},
        {1.005, 1.005, "101%"},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(textScaleSliderValue(c.scale), c.slider) << c.scale;
        EXPECT_EQ(textScalePercent(textScaleSliderValue(c.scale)), c.shown) << c.scale;
    }
    // The pair holds the switch and the stored scale, and the last argument is the platform's
    // scale. A stored 1.6 is limited to 1.4 here too, so the text is as large as the slider says.
    EXPECT_DOUBLE_EQ(effectiveTextScaleFactor({true, 1.4}, 1.0), 1.4);
    EXPECT_DOUBLE_EQ(effectiveTextScaleFactor({true, 1.6}, 1.0), 1.4);
    // Switched on at 1.0 the stored scale counts, not the platform's.
    EXPECT_DOUBLE_EQ(effectiveTextScaleFactor({true, 1.0}, 1.25), 1.0);
    // Switched off, the stored 1.2 is ignored and the platform's 1.25 applies unchanged.
    EXPECT_DOUBLE_EQ(effectiveTextScaleFactor({false, 1.2}, 1.25), 1.25);
}

} // namespace
} // namespace quenzit
