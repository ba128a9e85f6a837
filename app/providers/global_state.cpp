#include "providers/global_state.h"

#include "common/log/common_print.h"
#include "common/text/text_utils.h"
#include "providers/settings_holders.h"

namespace quenzit {

namespace {

std::string inQuotes(const std::optional<std::string>& value)
{
    return '"' + value.value_or("<null>") + '"';
}

} // namespace

std::string packageUserAgent(const PackageInfo& info)
{
    return "Quenzit/v" + info.version + " clash-verge Platform/windows";
}

GlobalState::GlobalState(LogLine log)
    : m_log(std::move(log))
{
    if (!m_log) {
        m_log = [](const std::string& line) { commonPrint().log(line); };
    }
}

GlobalState& GlobalState::instance()
{
    static auto* state = new GlobalState;
    return *state;
}

const std::string& GlobalState::coreSHA256() const
{
    if (!m_coreSHA256) {
        throw StateError("the kernel digest is not set yet");
    }
    return *m_coreSHA256;
}

void GlobalState::setCoreSHA256(std::string digest)
{
    if (m_coreSHA256) {
        throw StateError("the kernel digest is set only once");
    }
    m_coreSHA256 = std::move(digest);
}

const PackageInfo& GlobalState::packageInfo() const
{
    if (!m_packageInfo) {
        throw StateError("the package information is not read yet");
    }
    return *m_packageInfo;
}

void GlobalState::setPackageInfo(PackageInfo info)
{
    if (m_packageInfo) {
        throw StateError("the package information is set only once");
    }
    m_packageInfo = std::move(info);
}

ProviderContainer& GlobalState::container() const
{
    if (!m_container) {
        throw StateError("the state container is not created yet");
    }
    return *m_container;
}

ProviderContainer& GlobalState::createContainer(std::vector<Override> runtimeSeeds,
    std::vector<Override> settingsSeeds, StateServices services, ProviderContainer::Post post)
{
    if (m_container) {
        throw StateError("the state container is created only once");
    }
    std::vector<Override> seeds = std::move(runtimeSeeds);
    seeds.insert(seeds.end(), std::make_move_iterator(settingsSeeds.begin()),
        std::make_move_iterator(settingsSeeds.end()));
    seeds.push_back(stateServicesProvider.overrideWithValue(services));
    seeds.push_back(platformColorsProvider.overrideWithValue(platformColors()));
    m_container = std::make_unique<ProviderContainer>(std::move(seeds), std::move(post));
    return *m_container;
}

void GlobalState::initDynamicColor(StartupPlatform& platform)
{
    try {
        corePalette = platform.corePalette();
        accentColor = platform.accentColor().value_or(PlatformColors::kDefaultAccentColor);
    } catch (...) {
        corePalette.reset();
        accentColor = PlatformColors::kDefaultAccentColor;
    }
}

std::string GlobalState::ua() const
{
    std::optional<std::string> manual;
    if (m_container) {
        manual = m_container->read(patchClashConfigProvider).globalUa;
    }
    const std::optional<std::string> remote = m_remoteUserAgent ? m_remoteUserAgent() : std::nullopt;
    const std::string appDefault = m_packageInfo ? packageUserAgent(*m_packageInfo) : packageUserAgent({});
    const std::string effective = takeFirstValid(manual, {remote, appDefault});
    m_log("[UA] effective=" + inQuotes(effective) + " manual=" + inQuotes(manual)
        + " ossDefault=" + inQuotes(remote) + " appDefault=" + inQuotes(appDefault));
    return effective;
}

} // namespace quenzit
