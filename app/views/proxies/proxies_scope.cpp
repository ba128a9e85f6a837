/*
 * Gives the proxies views one place to read state and send actions, backed either by the app's
 * global container or by a private one seeded from a preview description. setPreview picks the
 * mode, builds the private container if needed and calls follow(), which subscribes to the
 * container's holders and turns their changes into signals. Getters and actions look the container
 * up through container() at call time and cope with having none. Actions that would reach a
 * profile or the kernel are handed hook structs, and the preview's hooks record the request in
 * members or imitate a reply. Longer operations return a run number at once and signal that number
 * when they end.
 */
#include "proxies_scope.h"

#include "proxies_qml_values.h"

#include "common/files/app_path.h"
#include "common/json/json_decode.h"
#include "common/pickers/picker.h"
#include "common/time/run_detached.h"
#include "common/time/sleep.h"
#include "common/time/timer_source.h"
#include "core/actions/action_services.h"
#include "core/actions/profiles_action.h"
#include "core/actions/proxies_action.h"
#include "core/kernel/core_controller.h"
#include "core/proxies/delay_test.h"
#include "core/proxies/proxies_style_choice.h"
#include "core/proxies/proxy_card_logic.h"
#include "main/holder_exposure.h"
#include "models/config/config.h"
#include "models/runtime/app_state.h"
#include "providers/busy_holders.h"
#include "providers/global_state.h"
#include "providers/kernel_state_holders.h"
#include "providers/layout_holders.h"
#include "providers/profile_state_holders.h"
#include "providers/proxy_state_holders.h"
#include "providers/screen_holders.h"
#include "providers/seeds.h"
#include "providers/selection_holders.h"
#include "providers/settings_holders.h"
#include "providers/state_services.h"
#include "state/holder_registry.h"

#include <QJSValue>
#include <QJsonDocument>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cmath>
#include <map>
#include <set>

namespace quenzit {

namespace {

// Goes through text because the variant and Json share no direct conversion. QJsonDocument accepts
// maps, lists and the like; a bare number such as 5 gives an empty document, hence empty text, and
// comes back as a null Json.
Json proxiesVariantToJson(const QVariant& value)
{
    const QByteArray text = QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
    if (text.isEmpty())
        return Json();
    return decodeJson(text.toStdString());
}

// The task, then `done` once it has ended without a failure.
QCoro::Task<> proxiesThen(QCoro::Task<> task, std::function<void()> done)
{
    // The task and the callback are both taken by value, so they live in this coroutine's frame
    // and outlast the caller, which returns while the task is still suspended.
    co_await std::move(task);
    done();
}

} // namespace

ProxiesScope::ProxiesScope(QObject* parent)
    : QObject(parent)
{
    // m_live starts out true, so a new scope binds to the app's container, if there is one by now,
    // without waiting for a preview to be set.
    follow();
}

ProxiesScope::~ProxiesScope() = default;

void ProxiesScope::setPreview(const QVariant& preview)
{
    // A JavaScript object arrives wrapped; its plain form converts to JSON.
    m_preview = preview.canConvert<QJSValue>() ? preview.value<QJSValue>().toVariant() : preview;
    // Only an invalid or null variant selects the app's state. Any other value means a preview,
    // even one that does not hold an object.
    m_live = !preview.isValid() || preview.isNull();
    m_profileSubscription = {};
    // The registry was built over the container, so it has to go before the container does.
    m_previewServices.reset();
    m_previewHolders.reset();
    m_previewContainer.reset();
    if (!m_live) {
        try {
            buildPreview();
        } catch (const std::exception& error) {
            // A description with a wrongly typed value throws while it is being read. m_live stays
            // false, so the views see an empty scope instead of suddenly acting on the app's real
            // state. The services need no reset here because buildPreview assigns them in its last
            // statement.
            qWarning().noquote() << "ProxiesScope: the preview cannot be read:" << error.what();
            m_previewContainer.reset();
            m_previewHolders.reset();
        }
    }
    // Subscriptions move to the new container and the provider list is read again before `changed`
    // goes out, so a view reacting to that signal finds the scope already switched.
    follow();
    emit changed();
    emit profileKeyChanged();
}

// Works in two stages: values the container needs from birth are collected as overrides and moved
// into its constructor, then groups, delays and providers are written through its notifiers, as
// running code would do it.
void ProxiesScope::buildPreview()
{
    // A description that is not an object counts as an empty one, which gives a preview with no
    // profile, no groups and two columns.
    Json described = proxiesVariantToJson(m_preview);
    if (!described.is_object())
        described = Json::object();
    Config config;
    if (described.contains("style"))
        config.proxiesStyleProps = ProxiesStyleProps::fromJson(described["style"], "style");
    std::vector<Override> seeds = buildAppStateOverrides(AppState::initial(10, Brightness::light));
    for (Override& seed : buildConfigOverrides(config))
        seeds.push_back(std::move(seed));
    // Stays empty when the description has no profile object, and is still passed on as an
    // override, so the preview then states that there is no current profile. With one, the fixed
    // id makes profileKey() return "1".
    std::optional<Profile> profile;
    if (described.contains("profile") && described["profile"].is_object()) {
        Profile made;
        made.id = 1;
        const Json& given = described["profile"];
        if (given.contains("currentGroupName") && given["currentGroupName"].is_string())
            made.currentGroupName = given["currentGroupName"].get<std::string>();
        if (given.contains("selectedMap") && given["selectedMap"].is_object()) {
            // The checks around this cover only the outer type. A non-string proxy in the map, or
            // a non-string name in the unfold list, throws and ends the whole preview.
            for (const auto& [group, proxy] : given["selectedMap"].items())
                made.selectedMap.set(group, proxy.get<std::string>());
        }
        if (given.contains("unfoldSet") && given["unfoldSet"].is_array()) {
            for (const Json& name : given["unfoldSet"])
                made.unfoldSet.insert(name.get<std::string>());
        }
        profile = made;
    }
    seeds.push_back(currentProfileProvider.overrideWithValue(profile));
    // Without a boolean here no override is added, and the view mode follows from the seeded app
    // state.
    if (described.contains("mobile") && described["mobile"].is_boolean())
        seeds.push_back(isMobileViewProvider.overrideWithValue(described["mobile"].get<bool>()));
    // Two columns by default and never fewer than one: 3 stays 3, while 0 or -4 becomes 1.
    const int columns = described.value("columns", 2);
    seeds.push_back(proxiesColumnsProvider.overrideWithValue(std::max(1, columns)));
    m_previewContainer = std::make_unique<ProviderContainer>(std::move(seeds));
    ProviderContainer& container = *m_previewContainer;

    std::vector<Group> groups;
    if (described.contains("groups")) {
        for (const Json& group : described["groups"])
            groups.push_back(Group::fromJson(group, "groups"));
    }
    container.notifier(groupsProvider)->update([&](const auto&) {
        return Shared<std::vector<Group>>(groups);
    });
    if (described.contains("delays")) {
        for (const Json& delay : described["delays"])
            container.notifier(delayDataSourceProvider)->setDelay(Delay::fromJson(delay));
    }
    if (described.contains("providers")) {
        std::vector<ExternalProvider> providers;
        // Taken by value so that missing keys can be filled in without changing the description. A
        // provider with `vehicleType` "File" and no `vehicle-type` gets "File" for it; one with
        // neither gets "HTTP".
        for (Json provider : described["providers"]) {
            if (!provider.contains("update-at"))
                provider["update-at"] = "2024-05-01T08:00:00Z";
            if (!provider.contains("vehicle-type"))
                provider["vehicle-type"] = provider.value("vehicleType", "HTTP");
            providers.push_back(ExternalProvider::fromJson(provider));
        }
        container.notifier(providersProvider)->update([&](const auto&) {
            return Shared<std::vector<ExternalProvider>>(providers);
        });
        // Names listed under `updating` start with their flag raised. readProviders looks the flag
        // up through updatingKey(), so the key built here has to match that one or the row will
        // not show as updating.
        for (const Json& name : described.value("updating", Json::array()))
            container.notifier(isUpdatingProvider("provider_" + name.get<std::string>()))->update([](bool) {
                return true;
            });
    }
    m_previewHolders = std::make_unique<HolderRegistry>(container);
    registerScreenHolders(*m_previewHolders);

    // The stand-in measurement: the scripted reply (null: nothing measured) after the latency.
    const auto latency = std::chrono::milliseconds(described.value("latency", 300));
    // Shared because the measuring coroutine below looks replies up after its sleep, long after
    // this function and `described` are gone.
    auto replies = std::make_shared<std::map<std::string, Json>>();
    if (described.contains("replies")) {
        for (const auto& [name, value] : described["replies"].items())
            (*replies)[name] = value;
    }
    // Starts from a copy of the container's own services, so hooks that are not replaced below
    // keep working as they do in the app.
    auto services = std::make_shared<DelayTestServices>(*DelayTestServices::of(container));
    QPointer<ProxiesScope> self(this);
    // A measurement may finish after setPreview has replaced the container. The captured address
    // is compared with the current one before it is used, so a late result is dropped instead of
    // written through a dangling pointer.
    services->setDelay = [self, box = &container](const Delay& delay) {
        if (self && self->m_previewContainer.get() == box)
            box->notifier(delayDataSourceProvider)->setDelay(delay);
    };
    services->bumpSort = [] {};
    // The captures belong to the function object stored in the services, not to the coroutine
    // frame, so the services must stay alive until a started measurement has ended. Callers pass
    // them on as a shared pointer for that.
    services->getDelay = [self, latency, replies](std::string url, std::string name) -> QCoro::Task<Delay> {
        if (self) {
            ++self->m_delayRequests;
            // The request is counted before the wait, so `delayRequests` shows how many tests were
            // started, not how many have finished.
            emit self->storedChanged();
        }
        co_await sleepFor(qtTimerSource(), latency);
        // With a latency of 300, a proxy without a scripted reply measures 300, one scripted as
        // 120 measures 120 after the same wait, and one scripted as null gets a Delay without a
        // value.
        const auto reply = replies->find(name);
        if (reply == replies->end())
            co_return Delay {name, url, latency.count()};
        co_return Delay {name, url,
            reply->second.is_null() ? std::nullopt
                                    : std::optional<std::int64_t>(reply->second.get<std::int64_t>())};
    };
    // Assigned last, so a description that fails halfway leaves the services null and delay tests
    // have nothing to run on.
    m_previewServices = services;
}

QObject* ProxiesScope::holdersObject() const
{
    if (!m_live)
        return m_previewHolders.get();
    return exposedHolders();
}

// Null in two cases: a live scope before the global state has its container, and a preview whose
// description could not be read. The second does not fall back to the app's container. Callers
// must check the result, and should fetch it again rather than keep it, since setPreview can
// replace it.
ProviderContainer* ProxiesScope::container() const
{
    if (!m_live)
        return m_previewContainer.get();
    GlobalState& global = GlobalState::instance();
    return global.hasContainer() ? &global.container() : nullptr;
}

// "null" stands both for no container and for no current profile, so the text alone cannot tell
// them apart.
QString ProxiesScope::profileKey() const
{
    ProviderContainer* box = container();
    if (!box)
        return QStringLiteral("null");
    const std::optional<Profile> profile = box->read(currentProfileProvider);
    return profile ? QString::number(profile->id) : QStringLiteral("null");
}

QString ProxiesScope::currentGroupName() const
{
    ProviderContainer* box = container();
    if (!box)
        return {};
    const std::optional<Profile> profile = box->read(currentProfileProvider);
    return profile && profile->currentGroupName ? QString::fromStdString(*profile->currentGroupName)
                                                : QString();
}

// Handing out a shared pointer lets a running test keep its services when setPreview resets the
// member. The result is null exactly where no test can run.
std::shared_ptr<const DelayTestServices> ProxiesScope::delayServices()
{
    if (!m_live)
        return m_previewServices;
    ProviderContainer* box = container();
    return box ? DelayTestServices::of(*box) : nullptr;
}

// The decision itself is made by the free changeProxy function; the work here is to supply its
// hooks. The mode is read once while they are built, so one press is handled wholly as live or
// wholly as preview. A group type text that maps to no known type is ignored without a tip.
void ProxiesScope::changeProxy(
    const QString& groupName, const QString& groupType, const QString& proxyName, const QString& tipText)
{
    ProviderContainer* box = container();
    const std::optional<GroupType> type = proxiesGroupTypeOf(groupType);
    if (!box || !type)
        return;
    ProxyChoiceServices services;
    // Read from the container in both modes. Choices recorded in m_storedSelections are not
    // consulted, so a preview goes on comparing with what its container holds.
    services.storedChoice = [box](const std::string& group) { return box->read(proxyNameProvider(group)); };
    services.console = [](const std::string& line) { qDebug().noquote() << QString::fromStdString(line); };
    if (m_live) {
        services.updateCurrentSelectedMap = [box](const std::string& group, const std::string& proxy) {
            box->notifier(profilesActionProvider)->updateCurrentSelectedMap(group, proxy);
        };
        services.changeProxyDebounce = [box](const std::string& group, const std::string& proxy) {
            box->notifier(proxiesActionProvider)->changeProxyDebounce(group, proxy);
        };
        services.showNotSelectedTip = [tipText] { GlobalState::instance().showNotifier(tipText); };
    } else {
        // Inserting replaces an earlier entry for the same group, so `storedSelections` shows the
        // last choice for each group and not a history of presses.
        services.updateCurrentSelectedMap = [this](const std::string& group, const std::string& proxy) {
            m_storedSelections.insert(QString::fromStdString(group), QString::fromStdString(proxy));
            emit storedChanged();
        };
        services.changeProxyDebounce = [](const std::string&, const std::string&) {};
        services.showNotSelectedTip = [this, tipText] {
            m_lastNotifier = tipText;
            emit storedChanged();
        };
    }
    // The qualifier is needed: inside the class the plain name finds the member function, which
    // hides the free one. The same holds for the other qualified calls below.
    quenzit::changeProxy(services, groupName.toStdString(), *type, proxyName.toStdString());
}

void ProxiesScope::testProxy(const QString& proxyName, const QString& proxyType, const QVariant& testUrl)
{
    // Without services the press is dropped silently. No run number was handed out, so nobody is
    // waiting for an end signal, unlike in delayTest.
    auto services = delayServices();
    if (!services)
        return;
    runDetached(
        proxyDelayTest(services, Proxy {proxyName.toStdString(), proxyType.toStdString(), std::nullopt},
            proxiesOptionalText(testUrl)));
}

int ProxiesScope::delayTest(const QVariantList& proxies, const QVariant& testUrl)
{
    // The counter is shared with the provider operations, so a number is not used twice in one
    // scope even across the two end signals. The first run is 1.
    const int run = ++m_nextRun;
    auto services = delayServices();
    // Tests can outlive the scope when the page closes, so the callback checks a guarded pointer
    // before it emits.
    QPointer<ProxiesScope> self(this);
    auto done = [self, run] {
        if (self)
            emit self->delayTestEnded(run);
    };
    if (!services) {
        // Posted to the event loop so that the caller has received the run number before the
        // signal carrying it arrives. Emitting here would announce a run the caller does not know
        // yet.
        QTimer::singleShot(0, this, done);
        return run;
    }
    runDetached(proxiesThen(
        quenzit::delayTest(services, proxiesFromList(proxies), proxiesOptionalText(testUrl)), done));
    return run;
}

void ProxiesScope::updateCurrentUnfoldSet(const QStringList& names)
{
    // A preview keeps the list as given, with its order and any repeats; the live path goes
    // through a set, which sorts the names and drops duplicates.
    if (!m_live) {
        m_storedUnfoldSet = names;
        emit storedChanged();
        return;
    }
    std::set<std::string> unfold;
    for (const QString& name : names)
        unfold.insert(name.toStdString());
    if (ProviderContainer* box = container())
        box->notifier(proxiesActionProvider)->updateCurrentUnfoldSet(std::move(unfold));
}

void ProxiesScope::updateCurrentGroupName(const QString& name)
{
    if (!m_live) {
        // The comparison keeps a view that reports the same group again from raising
        // `storedChanged` once more.
        if (m_storedGroupName != name) {
            m_storedGroupName = name;
            emit storedChanged();
        }
        return;
    }
    if (ProviderContainer* box = container())
        box->notifier(proxiesActionProvider)->updateCurrentGroupName(name.toStdString());
}

// Must run after each change of container. The old subscriptions are dropped first, because their
// callbacks would otherwise keep reporting a container the scope no longer reads.
void ProxiesScope::follow()
{
    m_styleSubscription = {};
    m_providersSubscription = {};
    m_loadingSubscription = {};
    m_querySubscription = {};
    m_updatingSubscriptions.clear();
    ProviderContainer* box = container();
    if (!box) {
        // Without a container the cached list would still show the former providers, so it is
        // emptied. The style needs no such step, since style() falls back to default properties
        // when it is asked again.
        m_providers.clear();
        emit styleChanged();
        emit providersChanged();
        return;
    }
    m_styleSubscription
        = box->listen(proxiesStyleSettingProvider, [this](const auto*, const auto&) { emit styleChanged(); });
    m_providersSubscription
        = box->listen(providersProvider, [this](const auto*, const auto&) { readProviders(); });
    m_loadingSubscription = box->listen(
        loadingProvider(LoadingTag::proxies), [this](const auto*, const auto&) { emit loadingChanged(); });
    m_querySubscription = box->listen(
        queryProvider(QueryTag::proxies), [this](const auto*, const auto&) { emit queryChanged(); });
    // The new container may hold other values although nothing in it has just changed, so the
    // signals are sent by hand to make bindings read their getters again.
    emit loadingChanged();
    emit queryChanged();
    readProviders();
    emit styleChanged();
}

// Rebuilds the whole list along with one flag subscription per provider, because a change may add,
// remove or rename providers and the flag keys depend on them.
void ProxiesScope::readProviders()
{
    ProviderContainer* box = container();
    m_updatingSubscriptions.clear();
    m_providers.clear();
    if (box) {
        const auto held = box->read(providersProvider);
        for (const ExternalProvider& provider : held.get()) {
            const std::string key = updatingKey(provider);
            m_updatingSubscriptions.push_back(
                box->listen(isUpdatingProvider(key), [this](const auto*, const auto&) {
                    // Has to be queued: readProviders clears m_updatingSubscriptions, which holds
                    // the very subscription whose callback is running here. A direct call would
                    // destroy it from inside its own notification.
                    QMetaObject::invokeMethod(this, &ProxiesScope::readProviders, Qt::QueuedConnection);
                }));
            QVariantMap map = jsonToVariant(toJson(provider)).toMap();
            // The entries from here on are laid over the provider's JSON form, replacing keys of
            // the same name. The update time becomes milliseconds as a double, the number type QML
            // uses, so one second after the epoch is 1000; an invalid time gives an empty variant.
            map.insert(QStringLiteral("vehicleType"), QString::fromStdString(provider.vehicleType));
            map.insert(QStringLiteral("updateAt"),
                provider.updateAt.isValid() ? QVariant(double(provider.updateAt.toMSecsSinceEpoch()))
                                            : QVariant());
            const ProviderDescription description = providerDescription(provider);
            map.insert(QStringLiteral("described"), description.shown);
            map.insert(QStringLiteral("withCount"), description.withCount);
            // A snapshot only. When the flag flips, the subscription made above rebuilds the list,
            // which brings the new value to the views.
            map.insert(QStringLiteral("updating"), box->read(isUpdatingProvider(key)));
            m_providers.append(map);
        }
    }
    emit providersChanged();
}

bool ProxiesScope::loading() const
{
    ProviderContainer* box = container();
    return box && box->read(loadingProvider(LoadingTag::proxies));
}

QString ProxiesScope::query() const
{
    ProviderContainer* box = container();
    return box ? QString::fromStdString(box->read(queryProvider(QueryTag::proxies))) : QString();
}

void ProxiesScope::setQuery(const QString& text)
{
    // No signal is sent here. `queryChanged` comes back from the holder through the subscription
    // made in follow(), so edits made elsewhere reach the views the same way.
    if (ProviderContainer* box = container())
        box->notifier(queryProvider(QueryTag::proxies))->update([&](const std::string&) {
            return text.toStdString();
        });
}

QVariantMap ProxiesScope::style() const
{
    ProviderContainer* box = container();
    const ProxiesStyleProps props = box ? box->read(proxiesStyleSettingProvider) : ProxiesStyleProps {};
    auto name = [](auto value) {
        const std::string_view text = enumName(value);
        // The length is passed along because a string view does not promise a terminating zero.
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    };
    return {{QStringLiteral("type"), name(props.type)}, {QStringLiteral("sortType"), name(props.sortType)},
        {QStringLiteral("layout"), name(props.layout)}, {QStringLiteral("iconStyle"), name(props.iconStyle)},
        {QStringLiteral("cardType"), name(props.cardType)}};
}

void ProxiesScope::chooseStyle(const QString& field, const QString& value)
{
    ProviderContainer* box = container();
    if (!box)
        return;
    // An empty result means there is nothing to store, so the holder is left alone. In a preview
    // the change lands in the preview's own container, so the views restyle there as they do in
    // the app.
    const auto next = chooseProxiesStyle(
        box->read(proxiesStyleSettingProvider), field.toStdString(), value.toStdString());
    if (next)
        box->notifier(proxiesStyleSettingProvider)->update([&](const ProxiesStyleProps&) { return *next; });
}

// Returns a copy, so an operation started with it works on the provider as it was at the press,
// even if the list is replaced meanwhile. If names repeat, the first match wins.
std::optional<ExternalProvider> ProxiesScope::providerNamed(const QString& name) const
{
    ProviderContainer* box = container();
    if (!box)
        return std::nullopt;
    const auto held = box->read(providersProvider);
    for (const ExternalProvider& provider : held.get()) {
        if (provider.name == name.toStdString())
            return provider;
    }
    return std::nullopt;
}

// Builds the hooks for one operation. They hold the container as a plain pointer, so it has to
// outlive them. Without a container the hooks stay unset, which is why callers make sure of a
// container or a found provider first.
ProviderServices ProxiesScope::makeProviderServices()
{
    ProviderServices services;
    ProviderContainer* box = container();
    if (!box)
        return services;
    // Copied into the hooks so that a running operation keeps the mode it started in, even if
    // setPreview changes m_live before it ends.
    const bool preview = !m_live;
    services.updateProvider = [box, preview](ExternalProvider provider) -> QCoro::Task<std::string> {
        if (!preview) {
            // Named first: GCC 12 can destroy a temporary task twice inside co_await.
            auto action = box->notifier(proxiesActionProvider);
            auto updating = action->updateProvider(std::move(provider));
            co_return co_await std::move(updating);
        }
        // The preview's stand-in: the flag is up for a moment, then the update fails.
        const std::string key = updatingKey(provider);
        // Raising the flag under the provider's own key triggers the listener set in
        // readProviders, so the row shows as updating for the fixed 300 ms. The description's
        // `latency` applies to delay tests only.
        box->notifier(isUpdatingProvider(key))->update([](bool) { return true; });
        co_await sleepFor(qtTimerSource(), std::chrono::milliseconds(300));
        box->notifier(isUpdatingProvider(key))->update([](bool) { return false; });
        co_return std::string("the preview has no kernel");
    };
    services.updateGroupsDebounce = [box, preview] {
        if (!preview)
            box->notifier(proxiesActionProvider)->updateGroupsDebounce();
    };
    // The count is noted in both modes, before the messages are moved away: two messages give "2
    // failed". The dialog itself opens only in the live app.
    services.showAllUpdatingMessagesDialog = [this, preview](std::vector<UpdatingMessage> messages) {
        m_lastNotifier = QString::number(messages.size()) + QStringLiteral(" failed");
        emit storedChanged();
        if (!preview)
            runDetached(GlobalState::instance().showAllUpdatingMessagesDialog(std::move(messages)));
    };
    const StateServices state = box->read(stateServicesProvider);
    // A preview gets no picker, so pickFile answers with nothing, the same answer as when the user
    // closes the dialog without choosing.
    Picker* picker = preview ? nullptr : state.picker;
    services.pickFile = [picker]() -> QCoro::Task<std::optional<QByteArray>> {
        if (!picker)
            co_return std::nullopt;
        auto picking = picker->pickerFile(true);
        const std::optional<PickedFile> file = co_await std::move(picking);
        if (!file)
            co_return std::nullopt;
        co_return file->bytes;
    };
    services.sideLoad = [box](std::string content, std::string name) -> QCoro::Task<std::string> {
        // Content and name are parameters of the coroutine, so they stay valid in its frame for as
        // long as the side load is awaited.
        auto loading
            = actionController(box->read(actionServicesProvider)).sideLoadExternalProvider(content, name);
        co_return co_await std::move(loading);
    };
    services.getProvider = [box](std::string name) -> QCoro::Task<std::optional<ExternalProvider>> {
        auto reading = actionController(box->read(actionServicesProvider)).getExternalProvider(name);
        co_return co_await std::move(reading);
    };
    services.setProvider = [box](const ExternalProvider& provider) {
        // Writing to the holder is enough to refresh the views, because follow() listens to it and
        // reads the list again.
        box->notifier(providersProvider)->setProvider(provider);
    };
    if (state.appPath)
        services.homeDir = state.appPath->homeDirPath().toStdString();
    return services;
}

int ProxiesScope::updateAllProviders()
{
    const int run = ++m_nextRun;
    ProviderContainer* box = container();
    QPointer<ProxiesScope> self(this);
    auto done = [self, run] {
        if (self)
            emit self->providersEnded(run);
    };
    if (!box) {
        QTimer::singleShot(0, this, done);
        return run;
    }
    // Copied out of the holder, since updates change that list while the run is still going
    // through it.
    std::vector<ExternalProvider> all = box->read(providersProvider).get();
    // The wrapper turns the operation into a plain task that proxiesThen accepts and drops any
    // result. It captures nothing and takes everything as parameters: the lambda object is gone at
    // the end of this statement, while parameters live on in the coroutine frame.
    runDetached(proxiesThen(
        [](ProviderServices services, std::vector<ExternalProvider> providers) -> QCoro::Task<> {
            co_await quenzit::updateAllProviders(std::move(services), std::move(providers));
        }(makeProviderServices(), std::move(all)),
        done));
    return run;
}

namespace {
// Runs a provider operation through the guard: a failure is logged and shown.
QCoro::Task<> proxiesGuarded(QCoro::Task<> operation, bool silence, bool live)
{
    // A preview swallows failures and shows nothing, and the normal return lets proxiesThen go on
    // to its callback, so `providersEnded` still arrives.
    if (!live) {
        try {
            co_await std::move(operation);
        } catch (...) { }
        co_return;
    }
    GuardOptions options;
    options.silence = silence;
    // The operation is captured by reference, which holds because it is a parameter in this frame
    // and the frame stays suspended at the await below until the guard has finished.
    auto guarded = GlobalState::instance().safeRun(
        [&operation]() -> QCoro::Task<> { co_await std::move(operation); }, std::move(options));
    co_await std::move(guarded);
}
} // namespace

// Shared path for single-provider operations. The callable is only borrowed and is invoked before
// this returns, so it should be a plain function that passes its arguments on to a coroutine; a
// coroutine lambda with captures would lose them at its first suspension.
int ProxiesScope::providerRun(const QString& name, bool silence,
    const std::function<QCoro::Task<>(ProviderServices, ExternalProvider)>& operation)
{
    const int run = ++m_nextRun;
    const std::optional<ExternalProvider> provider = providerNamed(name);
    QPointer<ProxiesScope> self(this);
    auto done = [self, run] {
        if (self)
            emit self->providersEnded(run);
    };
    // The provider may have left the list since the view was drawn. The end signal still follows,
    // deferred as in delayTest, so a spinner waiting for this run can stop.
    if (!provider) {
        QTimer::singleShot(0, this, done);
        return run;
    }
    // QCoro tasks start when they are called, so the operation runs up to its first suspension
    // before the guard is entered. An exception thrown in that stretch is kept in the task and
    // surfaces when the guard awaits it.
    runDetached(
        proxiesThen(proxiesGuarded(operation(makeProviderServices(), *provider), silence, m_live), done));
    return run;
}

int ProxiesScope::updateProvider(const QString& name)
{
    // Not silent, in contrast to the side load below; the flag reaches the global guard unchanged
    // and has no effect in a preview.
    return providerRun(name, false, [](ProviderServices services, ExternalProvider provider) {
        return updateOneProvider(std::move(services), std::move(provider));
    });
}

int ProxiesScope::sideLoadProvider(const QString& name)
{
    return providerRun(name, true, [](ProviderServices services, ExternalProvider provider) {
        return quenzit::sideLoadProvider(std::move(services), std::move(provider));
    });
}

} // namespace quenzit
