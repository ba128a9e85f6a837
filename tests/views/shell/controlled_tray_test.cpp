// The runner's tray steered by the shell control: each step is carried out once, in order, and a
// chosen entry waits until the menu offers it, as a user's choice would.
#include "views/shell/controlled_tray.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using quenzit::ControlledTray;
using quenzit::RecordingTrayService;
using quenzit::TrayAction;
using quenzit::TrayMenuEntry;

class StepLog : public quenzit::TrayListener {
public:
    void onTrayIconMouseDown() override { steps.push_back("left"); }
    void onTrayIconRightMouseDown() override { steps.push_back("right"); }
    void onTrayMenuItemClick(const TrayMenuEntry& entry) override
    {
        steps.push_back(entry.action == TrayAction::toggleStart ? "toggleStart" : "other");
    }
    std::vector<std::string> steps;
};

// Runs the event loop for `polls` of the tray's polls.
void runPolls(int polls)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < polls * ControlledTray::kPollMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(ControlledTray, AChoiceWaitsForItsEntryAndEveryStepRunsOnceInOrder)
{
    RecordingTrayService service;
    StepLog log;
    service.setListener(&log);
    auto control = std::make_shared<quenzit::shell::ShellControlSource>(
        R"({"tray": [{"id": 1, "press": "right"}, {"id": 2, "choose": "toggleStart"},
                     {"id": 3, "press": "left"}, {"id": 4, "choose": "noSuchEntry"}]})");
    ControlledTray tray(service, control);

    runPolls(3);
    EXPECT_EQ(log.steps, (std::vector<std::string> {"right"}))
        << "no menu yet: the choice and what follows wait";

    service.setContextMenu({{TrayMenuEntry::Kind::separator, {}, false, true, TrayAction::toggleStart},
        {TrayMenuEntry::Kind::normal, "Start", false, true, TrayAction::toggleStart}});
    runPolls(3);
    // A name no entry answers to is passed over, as before.
    EXPECT_EQ(log.steps, (std::vector<std::string> {"right", "toggleStart", "left"}));
}

} // namespace
