#pragma once

// What the platform reports (the operating system's version, the installed packages, the
// brightness, the overlay style, the Wi-Fi and battery permissions) and whether the app's own
// start-up has finished. Start-up seeds most of them from the initial AppState.

#include "enum/runtime_enums.h"
#include "models/config/package.h"
#include "models/screens/system_ui_overlay_style.h"
#include "state/state.h"

#include <vector>

namespace quenzit {

class Init : public AutoDisposeNotifierMixin<bool> {
public:
    bool build() override { return false; }
};
inline const NotifierProvider<Init> initProvider {"initProvider", Lifetime::keepAlive};

// The operating system's major version.
class Version : public AutoDisposeNotifierMixin<int> {
public:
    int build() override { return 0; }
};
inline const NotifierProvider<Version> versionProvider {"versionProvider", Lifetime::keepAlive};

class Packages : public AutoDisposeNotifierMixin<Shared<std::vector<Package>>> {
public:
    Shared<std::vector<Package>> build() override { return {}; }
};
inline const NotifierProvider<Packages> packagesProvider {"packagesProvider", Lifetime::keepAlive};

class SystemBrightness : public AutoDisposeNotifierMixin<Brightness> {
public:
    Brightness build() override { return Brightness::dark; }
};
inline const NotifierProvider<SystemBrightness> systemBrightnessProvider {
    "systemBrightnessProvider", Lifetime::keepAlive};

class SystemUiOverlayStyleState : public AutoDisposeNotifierMixin<SystemUiOverlayStyle> {
public:
    SystemUiOverlayStyle build() override { return {}; }
};
inline const NotifierProvider<SystemUiOverlayStyleState> systemUiOverlayStyleStateProvider {
    "systemUiOverlayStyleStateProvider", Lifetime::keepAlive};

class BatteryOptimizationDisable : public AutoDisposeNotifierMixin<bool> {
public:
    bool build() override { return false; }
};
inline const NotifierProvider<BatteryOptimizationDisable> batteryOptimizationDisableProvider {
    "batteryOptimizationDisableProvider", Lifetime::keepAlive};

class LocationPermissions : public AutoDisposeNotifierMixin<WifiSsidPermission> {
public:
    WifiSsidPermission build() override { return WifiSsidPermission::denied; }
};
inline const NotifierProvider<LocationPermissions> locationPermissionsProvider {
    "locationPermissionsProvider", Lifetime::keepAlive};

} // namespace quenzit
