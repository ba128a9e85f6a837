#ifndef _WIN32

#include "controlled_tray.h"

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
        lastStep_ = step.id;
        if (step.press == "left")
            service_.pressLeft();
        else if (step.press == "right")
            service_.pressRight();
        for (const auto& [name, action] : kControlledTrayActions) {
            if (step.choose == name)
                service_.choose(action);
        }
    }
}

} // namespace quenzit

#endif
