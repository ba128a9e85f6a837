#pragma once

// The current profile and any profile by id, the profile page's state, and the two holders
// through which the custom proxy-group and custom rule editors share the item under edit.

#include "models/profile/profile.h"
#include "models/profile/proxy_group.h"
#include "models/profile/rule.h"
#include "models/screens/profiles_state.h"
#include "state/holder_registry.h"
#include "state/state.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace quenzit {

// The profile whose id is the current profile id; null without one or for an unknown id. Tells
// only when that profile's value changes or another one becomes current.
extern const Provider<std::optional<Profile>> currentProfileProvider;
// The profile with that id; null for no id or an unknown one.
extern const ProviderFamily<std::optional<Profile>, std::optional<std::int64_t>> profileProvider;
// The profile list page: every profile in stored order, the current id and the column count.
extern const Provider<ProfilesState> profilesStateProvider;

// The group under edit. Only an editor scope supplies it; building it anywhere else fails.
class ProxyGroupProvider : public AutoDisposeNotifierMixin<ProxyGroup> {
public:
    ProxyGroup build() override;
};
extern const NotifierProvider<ProxyGroupProvider> proxyGroupProvider;

// The rule under edit. Only an editor scope supplies it; building it anywhere else fails.
class RuleProvider : public AutoDisposeNotifierMixin<Rule> {
public:
    Rule build() override;
};
extern const NotifierProvider<RuleProvider> ruleProvider;

// A nested holder scope over the root container for one editor sheet, with its own registry
// for the sheet's screens. The value it supplies ends with it.
class EditorScope {
public:
    EditorScope(ProviderContainer& root, std::vector<Override> overrides);
    ~EditorScope();
    EditorScope(const EditorScope&) = delete;
    EditorScope& operator=(const EditorScope&) = delete;

    ProviderContainer& container() { return *container_; }
    HolderRegistry& registry() { return *registry_; }

private:
    std::unique_ptr<ProviderContainer> container_;
    std::unique_ptr<HolderRegistry> registry_;
};

// The adding default: id -1, an empty name, type Selector, everything else at its default.
ProxyGroup newProxyGroup();

// Opens the custom proxy-group editor's scope with the group being edited, or the adding
// default when there is none. Its registry offers "proxyGroupProvider" (writable, as the group's
// JSON form).
std::unique_ptr<EditorScope> openProxyGroupEditor(ProviderContainer& root, std::optional<ProxyGroup> edited);
// The same for the custom rule editor, with Rule::init() for adding; "ruleProvider".
std::unique_ptr<EditorScope> openRuleEditor(ProviderContainer& root, std::optional<Rule> edited);

} // namespace quenzit
