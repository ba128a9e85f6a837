// Registering the hotkey bindings, their actions, and the Windows key table.
#include "app_shell_fixture.h"

#include "common/system/global_hot_keys.h"
#include "manager/hot_key_manager.h"

#include <QUuid>

#include <algorithm>

namespace quenzit::test {
namespace {

using M = KeyboardModifier;
// The table test at the end maps both 0x70004 and plain 0x04 to 'A', so these keys are in the form
// that carries extra high bits. They rise in value, which the sorted expectations below rely on.
constexpr std::int64_t kKeyA = 0x70004;
constexpr std::int64_t kKeyB = 0x70005;
constexpr std::int64_t kKeyC = 0x70006;

class HotKeys : public ShellFixture {
protected:
    void TearDown() override
    {
        // The manager was built on the fixture's state, so it has to go before the base class
        // tears that down.
        manager.reset();
        ShellFixture::TearDown();
    }
    void setBindings(std::vector<HotKeyAction> bindings)
    {
        // Each call wraps the bindings in a new shared list, so passing the same bindings twice
        // tests equality by content.
        state().notifier(hotKeyActionsProvider)->setState(quenzit::Shared(std::move(bindings)));
    }
    void mount(std::vector<HotKeyAction> bindings)
    {
        // The bindings are in place before the manager exists, so they are its starting list; each
        // later setBindings is a change it has to notice.
        createShellContainer();
        setBindings(std::move(bindings));
        manager = std::make_unique<HotKeyManager>(state(), service);
    }
    std::vector<std::int64_t> registeredKeys() const
    {
        std::vector<std::int64_t> keys;
        for (const auto& each : service.registered())
            keys.push_back(each.key);
        // Sorted so that expectations don't depend on the order in which the manager registers.
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    std::set<std::string> ids() const
    {
        std::set<std::string> result;
        for (const auto& each : service.registered())
            result.insert(each.id);
        return result;
    }

    // Declared ahead of the manager that is built on it, so it is destroyed after it.
    RecordingHotKeyService service;
    std::unique_ptr<HotKeyManager> manager;
};

// Three of the four bindings drop out: start has no modifier, view has no key, and mode has only
// caps lock and fn, which add no bits to the Windows modifier mask. That leaves proxy on kKeyC.
TEST_F(HotKeys, OnlyBindingsWithAKeyAndARealModifierAreRegistered)
{
    mount({
        {HotAction::start, kKeyA, {}},
        {HotAction::view, std::nullopt, {M::control}},
        {HotAction::mode, kKeyB, {M::capsLock, M::fn}},
        {HotAction::proxy, kKeyC, {M::control, M::shift}},
    });
    // Even the first list is preceded by an unregister call, so this count tells how many lists
    // have been taken up: 1 after mounting, then one more for each list that is applied.
    ASSERT_TRUE(settle([&] { return service.unregisterCalls() == 1; }));
    EXPECT_EQ(registeredKeys(), std::vector<std::int64_t> {kKeyC});
    // A malformed id parses to a null QUuid, whose version is not Random, so this checks the
    // format as well as the kind.
    EXPECT_EQ(
        QUuid::fromString(QString::fromStdString(service.registered().front().id)).version(), QUuid::Random);
    EXPECT_FALSE(service.press(kKeyA, {}));
}

TEST_F(HotKeys, ChangingOneReRegistersAllWithNewIdsAndRemovingTheLastClearsAll)
{
    mount({{HotAction::start, kKeyA, {M::alt}}, {HotAction::tun, kKeyB, {M::meta}}});
    ASSERT_TRUE(settle([&] { return service.registered().size() == 2; }));
    const auto before = ids();

    setBindings({{HotAction::start, kKeyA, {M::alt}}, {HotAction::tun, kKeyC, {M::meta}}});
    // The size alone would prove nothing, since two keys were already registered before the
    // change; the second unregister shows that the new list was taken up.
    ASSERT_TRUE(settle([&] { return service.unregisterCalls() == 2 && service.registered().size() == 2; }));
    EXPECT_EQ(registeredKeys(), (std::vector<std::int64_t> {kKeyA, kKeyC}));
    // Only the tun key changed, yet the id of the untouched start binding must be new as well.
    for (const auto& id : ids())
        EXPECT_FALSE(before.contains(id)) << "every registration gets a fresh id";

    setBindings({{HotAction::start, kKeyA, {M::alt}}, {HotAction::tun, kKeyC, {M::meta}}});
    setBindings({});
    ASSERT_TRUE(settle([&] { return service.unregisterCalls() == 3; }))
        << "an equal list changes nothing; the empty one unregisters";
    EXPECT_TRUE(service.registered().empty());
}

TEST_F(HotKeys, KeyDownRunsTheBindingsAction)
{
    // All three share one modifier, so only the key can tell the service which action to run.
    mount({{HotAction::view, kKeyA, {M::control}}, {HotAction::mode, kKeyB, {M::control}},
        {HotAction::proxy, kKeyC, {M::control}}});
    ASSERT_TRUE(settle([&] { return service.registered().size() == 3; }));

    // Starting from a visible window, the first press must hide it and the second show it again.
    // The window is waited for, while the mode and proxy checks below read their result straight
    // after the press.
    shell.visible = true;
    ASSERT_TRUE(service.press(kKeyA, {M::control}));
    ASSERT_TRUE(settle([&] { return !shell.visible; }));
    ASSERT_TRUE(service.press(kKeyA, {M::control}));
    ASSERT_TRUE(settle([&] { return shell.visible; }));
    EXPECT_EQ(shell.calls, (std::vector<std::string> {"hide", "show"}));

    // Four samples, the starting mode and one after each press, so the third press is seen to wrap
    // from direct back to rule.
    std::vector<Mode> modes {state().read(patchClashConfigProvider).mode};
    for (int i = 0; i < 3; ++i) {
        service.press(kKeyB, {M::control});
        modes.push_back(state().read(patchClashConfigProvider).mode);
    }
    EXPECT_EQ(modes, (std::vector<Mode> {Mode::rule, Mode::global, Mode::direct, Mode::rule}));

    const bool proxy = state().read(networkSettingProvider).systemProxy;
    service.press(kKeyC, {M::control});
    EXPECT_EQ(state().read(networkSettingProvider).systemProxy, !proxy);
}

TEST_F(HotKeys, LateAnswersNeverLeaveAnOlderListInForce)
{
    // Set before mounting, so that even the answers to the first list's calls are held back.
    service.holdAnswers(true);
    mount({{HotAction::start, kKeyA, {M::alt}}});
    setBindings({{HotAction::start, kKeyB, {M::alt}}});
    setBindings({{HotAction::start, kKeyC, {M::alt}}});
    // Answer everything as it comes, whatever order the calls were made in.
    ASSERT_TRUE(settle([&] {
        // An answer lets the manager make its next call, which is held in turn, so one release
        // would not be enough and every poll releases again.
        service.release();
        // The keys are sorted and kKeyC is the largest, so back() finds it even while an older key
        // is still registered. The exact comparison follows further down.
        return service.waiting() == 0 && service.unregisterCalls() >= 2 && !service.registered().empty()
            && registeredKeys().back() == kKeyC;
    }));
    // Gives anything still under way five more rounds to come through, so an older list registered
    // late would show up in the check below.
    for (int i = 0; i < 5; ++i) {
        service.release();
        settle([] { return true; });
    }
    EXPECT_EQ(registeredKeys(), std::vector<std::int64_t> {kKeyC});
    EXPECT_EQ(service.unregisterCalls(), 2) << "the middle list was overtaken before it began";
}

TEST_F(HotKeys, ARefusedCombinationKeepsTheOthersAndIsReported)
{
    service.refusedKeys = {kKeyB};
    mount({{HotAction::start, kKeyA, {M::alt}}, {HotAction::tun, kKeyB, {M::alt}}});
    // The refusal surfaces as an uncaught error in the fixture; kKeyA must stay registered in
    // spite of it.
    ASSERT_TRUE(settle([&] { return !uncaught.empty(); }));
    EXPECT_EQ(registeredKeys(), std::vector<std::int64_t> {kKeyA});
}

TEST(HotKeyTable, HidUsagesMapToWindowsVirtualKeys)
{
    struct Case {
        std::int64_t usage;
        std::optional<std::uint32_t> virtualKey;
    };
    // The digits run from '1' to '9' and end with '0', so 0x1E to 0x26 give '1' to '9' and 0x27
    // gives '0'. The function keys are consecutive on both sides: 0x3A + 11 = 0x45 and 0x70 + 11 =
    // 0x7B. A usage without a virtual key gives nullopt.
    const Case cases[] = {
        {0x04, 'A'},
        {0x1D, 'Z'},
        {0x1E, '1'},
        {0x26, '9'},
        {0x27, '0'},
        {0x3A, 0x70},
        {0x45, 0x7B},
        {0x28, 0x0D},
        {0x29, 0x1B},
        {0x2C, 0x20},
        {0x70004, 'A'},
        {0x00, std::nullopt},
        {0xE0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowsVirtualKey(c.usage), c.virtualKey) << std::hex << c.usage;
    for (std::int64_t usage = 0x04; usage <= 0x1D; ++usage)
        EXPECT_EQ(windowsVirtualKey(usage), std::uint32_t('A' + usage - 0x04));
    for (int f = 0; f < 12; ++f)
        EXPECT_EQ(windowsVirtualKey(0x3A + f), std::uint32_t(0x70 + f)) << "F" << f + 1;

    // The four real modifiers together fill 0x0F, with meta as 0x08. Caps lock and fn add nothing,
    // whether alone or beside another modifier.
    EXPECT_EQ(windowsHotKeyModifiers({M::alt, M::control, M::shift, M::meta}), 0x0Fu);
    EXPECT_EQ(windowsHotKeyModifiers({M::capsLock, M::fn}), 0u);
    EXPECT_EQ(windowsHotKeyModifiers({M::meta, M::fn}), 0x08u);
}

} // namespace
} // namespace quenzit::test
