#pragma once

#include "common/system/clipboard_writer.h"
#include "core/shell/tray.h"
#include "state/provider_container.h"

#include <functional>

namespace quenzit {

// Keeps the tray in step with the tray state and carries out what the user does on it: a left
// press shows the window, a right press opens the menu, a chosen entry runs its action and then
// resumes rendering. Lives as long as the application root.
class TrayManager final : public TrayListener {
public:
    struct Collaborators {
        ProviderContainer& container;
        TrayService& service;
        ClipboardWriter& clipboard;
        // Resumes rendering at once and schedules the next pause (Render.active).
        std::function<void()> renderActive;
    };

    explicit TrayManager(Collaborators collaborators);
    ~TrayManager() override;
    TrayManager(const TrayManager&) = delete;
    TrayManager& operator=(const TrayManager&) = delete;

    void onTrayIconMouseDown() override;
    void onTrayIconRightMouseDown() override;
    void onTrayMenuItemClick(const TrayMenuEntry& entry) override;

private:
    void run(TrayAction action);

    Collaborators c_;
    Subscription subscription_;
};

} // namespace quenzit
