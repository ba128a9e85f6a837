#pragma once

#include "common/system/user_registry.h"

#include <QString>

#include <memory>
#include <optional>

namespace quenzit {

// The current user's system proxy as the operating system holds it.
struct SystemProxySetting {
    bool enabled = false;
    // "127.0.0.1:7890", or per protocol "http=127.0.0.1:7890;https=127.0.0.1:7890".
    QString server;

    bool operator==(const SystemProxySetting&) const = default;
};

class SystemProxyReader {
public:
    virtual ~SystemProxyReader() = default;
    // None when it cannot be read.
    virtual std::optional<SystemProxySetting> current() = 0;
};

// True when every entry of the server text names this machine's loopback ("127.0.0.1" or
// "localhost") at the port, so the proxy still points where this app pointed it.
bool pointsAtLocalPort(const QString& server, int port);

// The user's Internet Settings: "ProxyEnable" and "ProxyServer".
class RegistrySystemProxyReader final : public SystemProxyReader {
public:
    static constexpr const char* kInternetSettingsKey
        = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

    explicit RegistrySystemProxyReader(UserRegistry& registry)
        : registry_(registry)
    { }
    std::optional<SystemProxySetting> current() override;

private:
    UserRegistry& registry_;
};

// The app's reader: the Internet Settings on Windows; here the stand-in plug-in's state file.
SystemProxyReader& systemProxyReader();

} // namespace quenzit
