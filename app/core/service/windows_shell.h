#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quenzit {

// The two calls the app makes of the Windows shell library.
class WindowsShell {
public:
    virtual ~WindowsShell() = default;

    // True when the app runs with administrator rights.
    virtual bool isUserAnAdmin() = 0;
    // Launches `program` with `parameters` through the elevation prompt, in a normal window, and
    // returns at once with the shell's result code (above 32: launched).
    virtual std::intptr_t runas(const QString& program, const QString& parameters) = 0;
};

#ifdef _WIN32
// "shell32.dll", opened by name: IsUserAnAdmin and ShellExecuteW with the verb "runas".
std::unique_ptr<WindowsShell> makeShell32();
#endif

// Stands in for the shell here: tests choose the elevation answer and the launch result, and see
// every launch. `onLaunch` runs for each launch the result accepts, as the elevated program would.
class StandInWindowsShell final : public WindowsShell {
public:
    bool elevated = false;
    std::intptr_t runasResult = 42;
    std::function<void(const QString& program, const QString& parameters)> onLaunch;
    std::vector<std::pair<QString, QString>> launches;
    int elevationQueries = 0;

    bool isUserAnAdmin() override
    {
        ++elevationQueries;
        return elevated;
    }
    std::intptr_t runas(const QString& program, const QString& parameters) override
    {
        launches.emplace_back(program, parameters);
        if (runasResult > 32 && onLaunch)
            onLaunch(program, parameters);
        return runasResult;
    }
};

} // namespace quenzit
