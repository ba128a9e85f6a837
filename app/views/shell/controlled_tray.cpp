#ifndef _WIN32

#include "controlled_tray.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace quenzit {

namespace {

constexpr std::array<std::pair<std::string_view, TrayAction>, 10> kControlledTrayActions {{
    {"show", TrayAction::show},
    {"toggleStart", TrayAction::toggleStart},
    {"rule", TrayAction::ruleMode},
    {"global", TrayAction::globalMode},
    {"direct", TrayAction::directMode},
    {"tun", TrayAction::tun},
    {"systemProxy", TrayAction::systemProxy},
    {"autoLaunch", TrayAction::autoLaunch},
    {"copyEnvVar", TrayAction::copyEnvVar},
    {"exit", TrayAction::exit},
}};

} // namespace

ControlledTray::ControlledTray(
    RecordingTrayService& service, std::shared_ptr<shell::ShellControlSource> control, QObject* parent)
    : QObject(parent)
    , service_(service)
    , control_(std::move(control))
{
    service_.onChange = [this] { logDrawing(); };
    connect(&timer_, &QTimer::timeout, this, &ControlledTray::poll);
    timer_.start(kPollMs);
}

void ControlledTray::logDrawing()
{
    nlohmann::json menu = nlohmann::json::array();
    for (const TrayMenuEntry& entry : service_.menu()) {
        if (entry.kind == TrayMenuEntry::Kind::separator)
            menu.push_back("-");
        else
            menu.push_back((entry.checked ? "[x] " : "") + entry.label.toStdString());
    }
    appendShellLog(control_->current(),
        {{"piece", "tray"}, {"visible", service_.visible()}, {"icon", service_.icon().toStdString()},
            {"toolTip", service_.toolTip().toStdString()}, {"menu", menu}});
}

void ControlledTray::poll()
{
    // A copy: a step may end the process or change the control.
    const std::vector<shell::TrayCommand> steps = control_->current().tray;
    for (const shell::TrayCommand& step : steps) {
        if (step.id <= lastStep_)
            continue;
        // Taken before it runs: a step may end the process or spin the event loop.
        const std::int64_t previous = lastStep_;
        lastStep_ = step.id;
        if (!step.choose.empty()) {
            const auto known = std::find_if(kControlledTrayActions.begin(), kControlledTrayActions.end(),
                [&](const auto& named) { return named.first == step.choose; });
            // A user can only choose what the menu shows: an entry the menu does not offer yet
            // (it is drawn after start-up) waits for a later poll, and the steps after it too.
            if (known != kControlledTrayActions.end() && !service_.choose(known->second)) {
                lastStep_ = previous;
                return;
            }
        }
        if (step.press == "left")
            service_.pressLeft();
        else if (step.press == "right")
            service_.pressRight();
    }
}

} // namespace quenzit

#endif
