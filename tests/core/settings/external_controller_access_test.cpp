// What the basic configuration's controller row shows and copies while the switch is on.
#include "core/settings/external_controller_access.h"

#include "common/preferences/memory_preferences_store.h"
#include "common/system/clipboard_writer.h"
#include "core/actions/action_hooks.h"
#include "core/config/controller_secret.h"
#include "state/holder_binding.h"
#include "state/holder_registry.h"
#include "state/provider_container.h"

#include <gtest/gtest.h>

#include <memory>

namespace quenzit {
namespace {

std::unique_ptr<ProviderContainer> containerKeepingIn(ControllerSecret* secret)
{
    ActionHooks hooks;
    hooks.controllerSecret = secret;
    hooks.log = [](LogLevel, const std::string&) {};
    return std::make_unique<ProviderContainer>(std::vector<Override> {
        actionHooksProvider.overrideWithValue(std::make_shared<const ActionHooks>(std::move(hooks)))});
}

// The secret shown and copied is the one the generated configuration carries: the kept one, made
// and kept once when none is kept yet, the same every time the row shows again.
TEST(ExternalControllerAccess, ShowsAndCopiesTheSecretTheConfigurationCarries)
{
    MemoryPreferencesStore store;
    ControllerSecret secret(store);
    const auto container = containerKeepingIn(&secret);
    HolderRegistry registry(*container);
    registerExternalControllerSecret(registry);
    const std::unique_ptr<HolderBinding> binding(
        registry.bind(QStringLiteral("externalControllerSecretProvider")));
    ASSERT_TRUE(binding);
    const std::optional<std::string> kept = store.getString(ControllerSecret::kPreferencesKey);
    ASSERT_TRUE(kept.has_value());
    ASSERT_TRUE(isControllerSecret(*kept));
    EXPECT_EQ(binding->value().toString().toStdString(), *kept);
    EXPECT_EQ(ControllerSecret(store).get(), *kept) << "the generation reads what the row made";
    EXPECT_EQ(container->read(externalControllerSecretProvider), kept);
    EXPECT_EQ(store.writeCount(), 1) << "one secret, kept once";
    EXPECT_EQ(ExternalControllerAccess::address(), QStringLiteral("127.0.0.1:9090"));

    // Masked until asked for; the copy is the secret itself either way.
    RecordingClipboardWriter clipboard;
    ExternalControllerAccess access(kept, &clipboard);
    EXPECT_TRUE(access.hasSecret());
    EXPECT_FALSE(access.shownSecret().isEmpty());
    EXPECT_FALSE(access.shownSecret().contains(QString::fromStdString(kept->substr(0, 8))));
    ASSERT_TRUE(access.copySecret());
    access.setRevealed(true);
    EXPECT_EQ(access.shownSecret().toStdString(), *kept);
    access.setRevealed(false);
    EXPECT_NE(access.shownSecret().toStdString(), *kept);
    ASSERT_EQ(clipboard.texts.size(), 1u);
    EXPECT_EQ(clipboard.texts.front().toStdString(), *kept);
}

TEST(ExternalControllerAccess, WithoutAStoreOrAClipboardThereIsNothingToShowOrCopy)
{
    const auto withoutStore = containerKeepingIn(nullptr);
    EXPECT_EQ(withoutStore->read(externalControllerSecretProvider), std::nullopt);

    RecordingClipboardWriter clipboard;
    ExternalControllerAccess nothing(std::nullopt, &clipboard);
    nothing.setRevealed(true);
    EXPECT_FALSE(nothing.hasSecret());
    EXPECT_TRUE(nothing.shownSecret().isEmpty());
    EXPECT_FALSE(nothing.copySecret());
    EXPECT_TRUE(clipboard.texts.empty());
    EXPECT_FALSE(ExternalControllerAccess(std::string(64, 'a'), nullptr).copySecret());
}

} // namespace
} // namespace quenzit
