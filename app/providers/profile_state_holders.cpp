/*
 * Derives single profiles and the profile page's state from the shared profile list, and opens the
 * scopes in which the group and rule editors work. The holders of an edited item throw when they
 * build themselves. An editor is therefore opened by making a nested scope that overrides the
 * holder with a starting value, and only then registering the holder in that scope's own registry,
 * where the sheet's screens bind to it.
 */
#include "providers/profile_state_holders.h"

#include "common/json/json_decode.h"
#include "providers/derived_holders.h"
#include "providers/profiles_holders.h"
#include "providers/screen_holders.h"
#include "providers/settings_holders.h"

namespace quenzit {

namespace {

std::optional<Profile> profileWithId(
    const Shared<std::vector<Profile>>& profiles, std::optional<std::int64_t> id)
{
    // The match is copied out, so the result stays valid after the list it was found in has been
    // replaced.
    if (!id)
        return std::nullopt;
    const Profile* found = getProfile(*profiles, *id);
    return found ? std::optional<Profile>(*found) : std::nullopt;
}

// The item under edit as QML shows it, and back from the JSON text a screen stores: the text
// keeps 64-bit ids exact, which a QML number would not.
template <class Record>
void registerEditedItem(HolderRegistry& registry, const NotifierProvider<Record>& holder)
{
    using State = typename Record::State;
    // The parser gets only the text and not the held value, so a screen has to send the whole
    // item: nothing left out can be filled in from the current state.
    registry.addWritable(
        holder, [](const State& value) { return jsonToVariant(toJson(value)); },
        [](const QVariant& value) { return State::fromJson(decodeJson(value.toString().toStdString())); });
}

} // namespace

const Provider<std::optional<Profile>> currentProfileProvider {
    "currentProfileProvider", Lifetime::autoDispose, [](Ref& ref) {
        // The selector below captures the id by value, so a switch of profile must rebuild this
        // holder; that is why the id is watched and not just read.
        const std::optional<std::int64_t> id = ref.watch(currentProfileIdProvider);
        return ref.watch(select(profilesProvider,
            [id](const Shared<std::vector<Profile>>& profiles) { return profileWithId(profiles, id); }));
    }};

const ProviderFamily<std::optional<Profile>, std::optional<std::int64_t>> profileProvider {
    "profileProvider", Lifetime::autoDispose, [](Ref& ref, const std::optional<std::int64_t>& id) {
        return ref.watch(select(profilesProvider,
            [id](const Shared<std::vector<Profile>>& profiles) { return profileWithId(profiles, id); }));
    }};

const Provider<ProfilesState> profilesStateProvider {
    "profilesStateProvider", Lifetime::autoDispose, [](Ref& ref) {
        ProfilesState state;
        state.currentProfileId = ref.watch(currentProfileIdProvider);
        state.profiles = *ref.watch(profilesProvider);
        // Selecting the column count instead of the width spares a rebuild, and another copy of
        // the whole list, for each resize that leaves the count as it was.
        state.columns = ref.watch(
            select(contentWidthProvider, [](double width) { return ProfilesState::columnsFor(width); }));
        return state;
    }};

ProxyGroup ProxyGroupProvider::build()
{
    // The override from openProxyGroupEditor stands in for this build, so a read through the root
    // container ends here instead of yielding an empty group that could be saved.
    throw StateError("Initialization proxyGroupProvider error");
}

const NotifierProvider<ProxyGroupProvider> proxyGroupProvider {"proxyGroupProvider", Lifetime::autoDispose};

Rule RuleProvider::build()
{
    throw StateError("Initialization RuleProvider error");
}

const NotifierProvider<RuleProvider> ruleProvider {"ruleProvider", Lifetime::autoDispose};

// The registry is built over the container, so container_ has to stay declared before registry_:
// members are initialised in the order of their declaration.
EditorScope::EditorScope(ProviderContainer& root, std::vector<Override> overrides)
    : container_(std::make_unique<ProviderContainer>(root, std::move(overrides)))
    , registry_(std::make_unique<HolderRegistry>(*container_))
{ }

// The registry's bindings go before the scope whose holders they watch.
EditorScope::~EditorScope()
{
    registry_.reset();
    container_.reset();
}

ProxyGroup newProxyGroup()
{
    ProxyGroup group;
    // ProxyGroups::put takes a group as new when its id matches none in the list, so -1 leads to
    // an append as long as no listed group bears it.
    group.id = -1;
    group.name.clear();
    group.type = GroupType::Selector;
    return group;
}

std::unique_ptr<EditorScope> openProxyGroupEditor(ProviderContainer& root, std::optional<ProxyGroup> edited)
{
    auto scope = std::make_unique<EditorScope>(root,
        std::vector<Override> {proxyGroupProvider.overrideWithValue(edited ? *edited : newProxyGroup())});
    // The holder goes into the scope's registry, not the root's, because only this container
    // carries the override.
    registerEditedItem(scope->registry(), proxyGroupProvider);
    return scope;
}

std::unique_ptr<EditorScope> openRuleEditor(ProviderContainer& root, std::optional<Rule> edited)
{
    auto scope = std::make_unique<EditorScope>(
        root, std::vector<Override> {ruleProvider.overrideWithValue(edited ? *edited : Rule::init())});
    registerEditedItem(scope->registry(), ruleProvider);
    return scope;
}

} // namespace quenzit
