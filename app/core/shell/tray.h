#pragma once

#include "models/runtime/tray_state.h"

#include <QString>

#include <functional>
#include <vector>

namespace quenzit {

class AppLocalizations;

// What a tray menu entry does when chosen; the tray manager carries it out.
enum class TrayAction {
    none,
    show,
    toggleStart,
    ruleMode,
    globalMode,
    directMode,
    tun,
    systemProxy,
    autoLaunch,
    copyEnvVar,
    exit
};

struct TrayMenuEntry {
    enum class Kind { normal, checkbox, separator };
    Kind kind = Kind::normal;
    QString label;
    bool checked = false;
    bool enabled = true;
    TrayAction action = TrayAction::none;

    bool operator==(const TrayMenuEntry&) const = default;
};

// The menu for a tray state, top to bottom: show, start or stop, the three modes (the current one
// ticked), TUN and system proxy only while the proxy runs, launch at login, copy, exit. Labels
// come from `messages`.
std::vector<TrayMenuEntry> trayMenu(const TrayState& state, const AppLocalizations& messages);
// The icon resource: stopped, running, or running with TUN.
QString trayIconPath(const TrayState& state);
// The proxy environment line the copy entry puts on the clipboard.
QString trayEnvVarText(int port);

class TrayListener {
public:
    virtual ~TrayListener() = default;
    virtual void onTrayIconMouseDown() = 0;
    virtual void onTrayIconRightMouseDown() = 0;
    virtual void onTrayMenuItemClick(const TrayMenuEntry& entry) = 0;
};

// The platform's tray icon with its context menu. Nothing is shown until an icon is set.
class TrayService {
public:
    virtual ~TrayService() = default;
    virtual void setIcon(const QString& path) = 0;
    virtual void setToolTip(const QString& text) = 0;
    virtual void setContextMenu(std::vector<TrayMenuEntry> menu) = 0;
    virtual void popUpContextMenu() = 0;
    // Removes the icon.
    virtual void destroy() = 0;
    // One listener at a time; nullptr removes it.
    virtual void setListener(TrayListener* listener) = 0;
};

// A tray without a system tray (offscreen, a bare X server): keeps what was drawn, and lets
// tests, or the shell control in the runner, press the icon and choose entries.
class RecordingTrayService final : public TrayService {
public:
    void setIcon(const QString& path) override;
    void setToolTip(const QString& text) override;
    void setContextMenu(std::vector<TrayMenuEntry> menu) override;
    void popUpContextMenu() override;
    void destroy() override;
    void setListener(TrayListener* listener) override { listener_ = listener; }

    // The user's side.
    void pressLeft();
    void pressRight();
    // Chooses the first entry with this action; false when the menu has none.
    bool choose(TrayAction action);

    const QString& icon() const { return icon_; }
    const QString& toolTip() const { return toolTip_; }
    const std::vector<TrayMenuEntry>& menu() const { return menu_; }
    bool visible() const { return !icon_.isEmpty(); }
    int menuOpenings() const { return menuOpenings_; }
    // Called after each change of what is drawn.
    std::function<void()> onChange;

private:
    void changed();

    QString icon_;
    QString toolTip_;
    std::vector<TrayMenuEntry> menu_;
    int menuOpenings_ = 0;
    TrayListener* listener_ = nullptr;
};

// Draws the tray from a tray state, and removes it. Only the exit removes it, and the steps of the
// exit after that (the kernel stopping) still change the tray state: once removed, the icon stays
// gone, as drawing it again for the last moments of the process could leave a ghost icon behind.
class Tray {
public:
    static constexpr const char* kToolTip = "Quenzit";

    explicit Tray(TrayService& service);
    void update(const TrayState& state);
    void destroy();

private:
    TrayService& service_;
    bool removed_ = false;
};

} // namespace quenzit
