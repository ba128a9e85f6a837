#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace quenzit {

struct DiagnosticPackageInfo {
    QString appName;
    QString packageName;
    QString version;
    QString buildNumber;
};

struct DiagnosticPlatformInfo {
    QString osVersion;
    QString locale;
    QString timezoneName;
    int timezoneOffsetMinutes = 0;
    QString executableName;
    QString localHostname;
};

struct DiagnosticDeviceInfo {
    QString productName;
    QString displayVersion;
    QString buildNumber;
    QString computerName;
    int cpuCount = 0;
    std::int64_t memoryMB = 0;
};

struct DiagnosticNetworkInfo {
    QStringList connectionKinds; // wifi, ethernet, mobile, vpn, none ...
    bool hasVpn = false;
    bool hasWifi = false;
    bool hasMobile = false;
};

struct DiagnosticRuntimeInfo {
    QString versionKey; // the key after "runtime."
    QString version;
    int numberOfProcessors = 0;
};

struct DiagnosticAccountInfo {
    QString apiBaseUrl;
    bool configLoaded = false;
    bool loggedIn = false;
};

// The facts an export's header reports about the build, the machine and the account. The device
// and network readings may throw; the report then carries the error in their place.
class DiagnosticFacts {
public:
    virtual ~DiagnosticFacts() = default;

    virtual DiagnosticPackageInfo package() const = 0;
    virtual DiagnosticPlatformInfo platform() const = 0;
    virtual DiagnosticDeviceInfo device() const = 0;
    virtual DiagnosticNetworkInfo network() const = 0;
    virtual DiagnosticRuntimeInfo runtime() const = 0;
    virtual DiagnosticAccountInfo account() const = 0;
};

} // namespace quenzit
