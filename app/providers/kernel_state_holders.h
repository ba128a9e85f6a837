#pragma once

// What the kernel reported: its status, the proxy groups, the external providers and the measured
// delays, the counter that re-sorts the groups and whether TUN is in effect.

#include "enum/runtime_enums.h"
#include "models/kernel/delay.h"
#include "models/kernel/delay_map.h"
#include "models/kernel/external_provider.h"
#include "models/kernel/group.h"
#include "providers/counting_notifier.h"
#include "state/state.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

namespace quenzit {

class CoreStatusNotifier : public AutoDisposeNotifierMixin<CoreStatus> {
public:
    CoreStatus build() override { return CoreStatus::disconnected; }
};
inline const NotifierProvider<CoreStatusNotifier> coreStatusProvider {
    "coreStatusProvider", Lifetime::keepAlive};

class Groups : public AutoDisposeNotifierMixin<Shared<std::vector<Group>>> {
public:
    Shared<std::vector<Group>> build() override { return {}; }
};
inline const NotifierProvider<Groups> groupsProvider {"groupsProvider", Lifetime::keepAlive};

// Each change re-sorts the proxy groups.
class SortNum : public CountingNotifier { };
inline const NotifierProvider<SortNum> sortNumProvider {"sortNumProvider", Lifetime::keepAlive};

class Providers : public AutoDisposeNotifierMixin<Shared<std::vector<ExternalProvider>>> {
public:
    Shared<std::vector<ExternalProvider>> build() override { return {}; }
    // Replaces the entry of the same name; null or an unknown name changes nothing.
    void setProvider(const std::optional<ExternalProvider>& provider);
    // Stores the kernel's list; a failure reaches the caller and keeps the list.
    QCoro::Task<> syncProviders();
};
inline const NotifierProvider<Providers> providersProvider {"providersProvider", Lifetime::keepAlive};

class DelayDataSource : public AutoDisposeNotifierMixin<Shared<DelayMap>> {
public:
    Shared<DelayMap> build() override { return {}; }
    // Stores the delay under its test URL and proxy; the value already stored there (absent
    // counting as null) changes nothing.
    void setDelay(const Delay& delay);
};
inline const NotifierProvider<DelayDataSource> delayDataSourceProvider {
    "delayDataSourceProvider", Lifetime::keepAlive};

// Whether the running kernel has accepted a configuration: set once it takes one, cleared when
// a new kernel starts or the kernel goes away. A run becomes a connection only on one; whether it
// has (the listener started on it) is runPhaseProvider's.
class ConfigLoaded : public AutoDisposeNotifierMixin<bool> {
public:
    bool build() override { return false; }
};
inline const NotifierProvider<ConfigLoaded> configLoadedProvider {
    "configLoadedProvider", Lifetime::keepAlive};

// Whether TUN is in effect after the privilege check; lives within one apply.
class RealTunEnable : public AutoDisposeNotifierMixin<bool> {
public:
    bool build() override { return false; }
};
inline const NotifierProvider<RealTunEnable> realTunEnableProvider {
    "realTunEnableProvider", Lifetime::autoDispose};

} // namespace quenzit
