#pragma once

// The vocabulary of kernel messages: request methods, event types and reply codes.

#include <cstdint>
#include <optional>

#include "enum/enum_table.h"

namespace quenzit {

// The wire text of each method is its name. Some are only ever received, never sent.
QUENZIT_ENUM(ActionMethod, message, initClash, getIsInit, forceGc, shutdown, validateConfig, updateConfig,
    getConfig, getProxies, changeProxy, getTraffic, getTotalTraffic, resetTraffic, asyncTestDelay,
    getConnections, closeConnections, resetConnections, closeConnection, getExternalProviders,
    getExternalProvider, updateGeoData, updateExternalProvider, sideLoadExternalProvider, startLog, stopLog,
    startListener, stopListener, getCountryCode, getMemory, crash, setupConfig, deleteFile, setState,
    startTun, stopTun, getRunTime, updateDns, getAndroidVpnOptions, getCurrentProfileName);

QUENZIT_ENUM(CoreEventType, log, delay, request, loaded, crash);

// Written as the numbers 0 and -1, never as names.
QUENZIT_ENUM(ResultType, success, error);

constexpr int resultTypeCode(ResultType type)
{
    return type == ResultType::success ? 0 : -1;
}

constexpr std::optional<ResultType> resultTypeFromCode(std::int64_t code)
{
    if (code == 0)
        return ResultType::success;
    if (code == -1)
        return ResultType::error;
    return std::nullopt;
}

} // namespace quenzit
