#pragma once

// A profile's configuration as the kernel parses it, for the override editors and the checks of
// what their entries point at.

#include "models/profile/clash_config.h"
#include "providers/state_services.h"

#include <cstdint>

namespace quenzit {

// Asks the kernel once per life of the member; the picture of before stays readable while it is
// asked again and after a refusal, which is the member's error with the kernel's message.
extern const AsyncProviderFamily<ClashConfig, std::int64_t> clashConfigProvider;

// The kernel's parse of the profile's file as a picture, with every proxy and group name mapped
// to its type (a group named like a proxy wins).
QCoro::Task<ClashConfig> readClashConfig(KernelProviderSource& kernel, std::int64_t profileId);

} // namespace quenzit
