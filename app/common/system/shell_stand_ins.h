#pragma once

// The app's own stand-ins here for the desktop shell's platform pieces, steered and observed
// through the shell control (QUENZIT_SHELL_CONTROL). Not built for Windows.
#ifndef _WIN32

#include "common/system/connectivity.h"
#include "common/system/system_proxy_reader.h"
#include "common/system/user_registry.h"
#include "common/time/timer_source.h"

#include "shell_control.h"

#include <chrono>
#include <memory>
#include <optional>

namespace quenzit {

// The registry in memory; every call is logged and writes raise while the control says
// "registry": {"fail": true}.
class ControlledUserRegistry final : public UserRegistry {
public:
    explicit ControlledUserRegistry(std::shared_ptr<shell::ShellControlSource> control);

    void setString(const QString& key, const QString& name, const QString& value) override;
    std::optional<QString> string(const QString& key, const QString& name) override;
    std::optional<std::uint32_t> dword(const QString& key, const QString& name) override;
    void deleteValue(const QString& key, const QString& name) override;

    const MemoryUserRegistry& memory() const { return memory_; }

private:
    void write(const char* call, const QString& key, const QString& name, const QString& value);

    std::shared_ptr<shell::ShellControlSource> control_;
    MemoryUserRegistry memory_;
};

// The system proxy as the stand-in plug-in left it in its state file.
class StandInSystemProxyReader final : public SystemProxyReader {
public:
    explicit StandInSystemProxyReader(std::shared_ptr<shell::ShellControlSource> control);
    std::optional<SystemProxySetting> current() override;

private:
    std::shared_ptr<shell::ShellControlSource> control_;
};

// The control's "connectivity" list, looked at every 250 ms; reported at start and on change.
// Unknown names count as "other".
class ControlledConnectivity final : public ConnectivityService {
public:
    static constexpr std::chrono::milliseconds kPollInterval {250};

    ControlledConnectivity(std::shared_ptr<shell::ShellControlSource> control, TimerSource& timers);
    void start(Handler handler) override;
    void stop() override;

private:
    void check();

    std::shared_ptr<shell::ShellControlSource> control_;
    TimerSource& timers_;
    Handler handler_;
    std::unique_ptr<Timer> poll_;
    std::unique_ptr<Timer> first_;
    std::optional<ConnectivityReport> last_;
};

// The report the control's list names.
ConnectivityReport connectivityReportOf(const std::vector<std::string>& names);

} // namespace quenzit

#endif
