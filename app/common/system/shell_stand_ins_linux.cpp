/*
 * Provides the registry, the system proxy reader and the connectivity service wherever the build
 * is not for Windows, all steered by one shared shell control. Each piece asks the control for its
 * current state at the moment of use instead of keeping a copy. Registry writes are logged and may
 * be refused before they reach the in-memory registry, while reads go straight to memory and leave
 * no log entry. Connectivity is polled by timer, and its handler hears only of changes.
 */
#ifndef _WIN32

#include "common/system/shell_stand_ins.h"

#include <array>

namespace quenzit {
namespace {

// Built on first use and shared by the three factories at the end, so one control steers them all.
std::shared_ptr<shell::ShellControlSource> processControl()
{
    static const auto control = std::make_shared<shell::ShellControlSource>();
    return control;
}

} // namespace

ControlledUserRegistry::ControlledUserRegistry(std::shared_ptr<shell::ShellControlSource> control)
    : control_(std::move(control))
{ }

void ControlledUserRegistry::write(
    const char* call, const QString& key, const QString& name, const QString& value)
{
    const shell::ShellControl& control = control_->current();
    nlohmann::json entry {
        {"piece", "registry"}, {"call", call}, {"key", key.toStdString()}, {"name", name.toStdString()}};
    // Compared as a string_view because comparing two char pointers would compare addresses, not
    // text. A deletion is logged without a value.
    if (call == std::string_view("setString"))
        entry["value"] = value.toStdString();
    // The refused call is logged before the throw, so the log also shows attempts that changed
    // nothing.
    if (control.registryFails) {
        entry["refused"] = true;
        shell::appendShellLog(control, entry);
        throw RegistryError(("HKCU\\" + key + ": the stand-in registry was told to refuse").toStdString());
    }
    shell::appendShellLog(control, entry);
}

void ControlledUserRegistry::setString(const QString& key, const QString& name, const QString& value)
{
    // Must come before the memory write: when it throws, the stored value stays as it was.
    write("setString", key, name, value);
    memory_.setString(key, name, value);
}

std::optional<QString> ControlledUserRegistry::string(const QString& key, const QString& name)
{
    return memory_.string(key, name);
}

std::optional<std::uint32_t> ControlledUserRegistry::dword(const QString& key, const QString& name)
{
    return memory_.dword(key, name);
}

void ControlledUserRegistry::deleteValue(const QString& key, const QString& name)
{
    write("deleteValue", key, name, {});
    memory_.deleteValue(key, name);
}

StandInSystemProxyReader::StandInSystemProxyReader(std::shared_ptr<shell::ShellControlSource> control)
    : control_(std::move(control))
{ }

std::optional<SystemProxySetting> StandInSystemProxyReader::current()
{
    const auto state = shell::readSystemProxyState(shell::systemProxyStatePath(control_->current()));
    // No state counts as a proxy that is switched off, not as one that cannot be read, so this
    // reader itself never answers none.
    if (!state)
        return SystemProxySetting {};
    return SystemProxySetting {state->enabled, QString::fromStdString(state->server)};
}

// Flags fold duplicates and fix the order to that of the enum, which lets check() compare two
// reports directly. Two unknown names give a single "other", and an empty list gives just "none".
ConnectivityReport connectivityReportOf(const std::vector<std::string>& names)
{
    std::array<bool, enumCount<ConnectivityResult>()> present {};
    for (const auto& name : names)
        present[enumIndex(enumFromName<ConnectivityResult>(name).value_or(ConnectivityResult::other))] = true;
    ConnectivityReport report;
    for (ConnectivityResult kind : enumValues<ConnectivityResult>()) {
        // "none" is dropped here and added back only when nothing else was found, so it never
        // stands beside a real connection.
        if (present[enumIndex(kind)] && kind != ConnectivityResult::none)
            report.push_back(kind);
    }
    if (report.empty())
        report.push_back(ConnectivityResult::none);
    return report;
}

ControlledConnectivity::ControlledConnectivity(
    std::shared_ptr<shell::ShellControlSource> control, TimerSource& timers)
    : control_(std::move(control))
    , timers_(timers)
{ }

void ControlledConnectivity::start(Handler handler)
{
    // Clears the old timers and the last report, so a restart never leaves two polls running.
    stop();
    handler_ = std::move(handler);
    first_ = timers_.startSingleShot(std::chrono::milliseconds(0), [this] { check(); });
    poll_ = timers_.startPeriodic(kPollInterval, [this] { check(); });
}

void ControlledConnectivity::stop()
{
    poll_.reset();
    first_.reset();
    handler_ = nullptr;
    // Forgotten so that the first check after a new start reports even an unchanged state.
    last_.reset();
}

void ControlledConnectivity::check()
{
    ConnectivityReport report = connectivityReportOf(control_->current().connectivity);
    if (last_ && *last_ == report)
        return;
    last_ = report;
    if (handler_)
        handler_(report);
}

UserRegistry& userRegistry()
{
    static ControlledUserRegistry registry(processControl());
    return registry;
}

SystemProxyReader& systemProxyReader()
{
    static StandInSystemProxyReader reader(processControl());
    return reader;
}

std::unique_ptr<ConnectivityService> makeConnectivityService()
{
    return std::make_unique<ControlledConnectivity>(processControl(), qtTimerSource());
}

} // namespace quenzit

#endif
