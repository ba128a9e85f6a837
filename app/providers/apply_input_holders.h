#pragma once

// What the kernel is fed from: the override data of a profile for the configuration generation,
// the settings that change in the running kernel without a new configuration, a profile's
// overwrite type, and the trigger of a proxy-group refresh.

#include "enum/settings_enums.h"
#include "models/kernel/update_params.h"
#include "models/profile/setup_state.h"
#include "models/record/value_tuple.h"
#include "state/state.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>

namespace quenzit {

// The profile's override data, read from the database once per build by its overwrite type
// (added rules, custom rules and groups, or its script), with the current DNS settings; without
// an id nothing is read. A failed read is the holder's error.
extern const AsyncProviderFamily<SetupState, std::optional<std::int64_t>> setupStateProvider;
// The settings the running kernel takes live; ports other than the mixed one, DNS and the
// route mode are not among them.
extern const Provider<UpdateParams> updateParamsProvider;
// The profile's overwrite type; standard for no id or an unknown one.
extern const ProviderFamily<OverwriteType, std::optional<std::int64_t>> overwriteTypeProvider;
// (the proxies page is shown, the sort counter, the sort type): each change asks for a group
// refresh.
extern const Provider<VM3<bool, int, ProxiesSortType>> needUpdateGroupsProvider;

// Computes the setup state of a profile afresh and waits for it; a failed read is raised here.
QCoro::Task<SetupState> readSetupState(ProviderContainer& container, std::optional<std::int64_t> profileId);

} // namespace quenzit
