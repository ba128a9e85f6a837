#pragma once

#include "common/view/common_theme.h"
#include "common/view/measure.h"
#include "providers/startup_platform.h"
#include "providers/state_services.h"
#include "state/state.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// The app's name, version and build number as the platform reports them.
struct PackageInfo {
    std::string appName;
    std::string packageName;
    std::string version;
    std::string buildNumber;

    bool operator==(const PackageInfo&) const = default;
};

// The app's own user agent: "Quenzit/v<version> clash-verge Platform/windows".
std::string packageUserAgent(const PackageInfo& info);

// The one process-wide object of the interface side: the state container and the few values
// that live outside it. Members that are set once raise StateError on a second assignment.
class GlobalState {
public:
    using RemoteUserAgentSource = std::function<std::optional<std::string>()>;
    using LogLine = std::function<void(const std::string& line)>;

    // Without a log, lines go to the app log.
    explicit GlobalState(LogLine log = {});
    GlobalState(const GlobalState&) = delete;
    GlobalState& operator=(const GlobalState&) = delete;

    // The running app's, created at first use and never torn down.
    static GlobalState& instance();

    // The navigator of the app's single window; dialogs and status messages take their place
    // from it.
    QPointer<QObject> navigatorKey;

private:
    std::optional<std::string> m_coreSHA256;
    std::optional<PackageInfo> m_packageInfo;

public:
    // Set by the theme manager on each build.
    std::optional<Measure> measure;
    std::optional<CommonTheme> theme;
    Argb accentColor = PlatformColors::kDefaultAccentColor;

private:
    std::unique_ptr<ProviderContainer> m_container;

public:
    // The initial connect state applies only while this is set.
    bool needInitialStatus = true;
    std::optional<CorePalette> corePalette;
    // MD5 of the kernel configuration last sent.
    std::optional<std::string> lastConfigDigest;
    // Set once the first-frame start-up has finished.
    bool isAttached = false;

    // The expected SHA-256 of the kernel executable (64 lower-case hexadecimal characters).
    const std::string& coreSHA256() const;
    void setCoreSHA256(std::string digest);

    const PackageInfo& packageInfo() const;
    bool hasPackageInfo() const { return m_packageInfo.has_value(); }
    void setPackageInfo(PackageInfo info);

    ProviderContainer& container() const;
    bool hasContainer() const { return m_container != nullptr; }
    // The one container: the runtime seeds, then the settings seeds, then the services and the
    // platform colours read by initDynamicColor.
    ProviderContainer& createContainer(std::vector<Override> runtimeSeeds,
        std::vector<Override> settingsSeeds, StateServices services, ProviderContainer::Post post = {});

    // Reads the platform's palette and accent colour; any failure leaves no palette and the
    // default accent colour.
    void initDynamicColor(StartupPlatform& platform);
    PlatformColors platformColors() const { return {corePalette, accentColor}; }

    // The account module's default user agent, when it has a remote configuration.
    void setRemoteUserAgentSource(RemoteUserAgentSource source) { m_remoteUserAgent = std::move(source); }

    // The effective user agent: the manual one of the settings, else the remote default, else
    // the app's own; the first that is not blank, trimmed. Every call logs how it was chosen.
    std::string ua() const;

private:
    LogLine m_log;
    RemoteUserAgentSource m_remoteUserAgent;
};

} // namespace quenzit
