/*
 * Turns a tray state into an icon path and a menu, and draws them through a TrayService.
 * Tray::update replaces icon, tooltip and menu as a whole on each call until Tray::destroy, after
 * which it does nothing. RecordingTrayService stores what it is given, and its press and choose
 * methods pass the user's side on to the listener.
 */
#include "core/shell/tray.h"

#include "l10n/current_app_localizations.h"

namespace quenzit {

namespace {

TrayMenuEntry trayNormalEntry(QString label, TrayAction action)
{
    // The values follow the field order of TrayMenuEntry: kind, label, checked, enabled, action.
    // The two booleans in the middle could be swapped without a compile error.
    return {TrayMenuEntry::Kind::normal, std::move(label), false, true, action};
}

TrayMenuEntry trayCheckEntry(QString label, bool checked, TrayAction action)
{
    return {TrayMenuEntry::Kind::checkbox, std::move(label), checked, true, action};
}

TrayMenuEntry traySeparator()
{
    return {TrayMenuEntry::Kind::separator, {}, false, true, TrayAction::none};
}

} // namespace

std::vector<TrayMenuEntry> trayMenu(const TrayState& state, const AppLocalizations& messages)
{
    std::vector<TrayMenuEntry> menu;
    menu.push_back(trayNormalEntry(messages.show(), TrayAction::show));
    // A checkbox that is never ticked: the label alone says what choosing it does.
    menu.push_back(
        trayCheckEntry(state.isStart ? messages.stop() : messages.start(), false, TrayAction::toggleStart));
    menu.push_back(traySeparator());
    menu.push_back(trayCheckEntry(messages.rule(), state.mode == Mode::rule, TrayAction::ruleMode));
    menu.push_back(trayCheckEntry(
        messages.lookupByName(QStringLiteral("global")), state.mode == Mode::global, TrayAction::globalMode));
    menu.push_back(trayCheckEntry(
        messages.lookupByName(QStringLiteral("direct")), state.mode == Mode::direct, TrayAction::directMode));
    menu.push_back(traySeparator());
    // These two switches and their separator make 14 entries while started, against 11 while
    // stopped.
    if (state.isStart) {
        menu.push_back(trayCheckEntry(messages.tun(), state.tunEnable, TrayAction::tun));
        menu.push_back(trayCheckEntry(messages.systemProxy(), state.systemProxy, TrayAction::systemProxy));
        menu.push_back(traySeparator());
    }
    menu.push_back(trayCheckEntry(messages.autoLaunch(), state.autoLaunch, TrayAction::autoLaunch));
    menu.push_back(trayNormalEntry(messages.copyEnvVar(), TrayAction::copyEnvVar));
    menu.push_back(traySeparator());
    menu.push_back(trayNormalEntry(messages.exit(), TrayAction::exit));
    return menu;
}

QString trayIconPath(const TrayState& state)
{
    // The stopped icon until the start is a connection: a start still applying the profile
    // already offers "Stop", but nothing runs yet.
    const char* name = !state.connected ? "status_1" : state.tunEnable ? "status_3" : "status_2";
    return QStringLiteral(":/qt/qml/Quenzit/qml/assets/images/icon/%1.png").arg(QLatin1String(name));
}

QString trayEnvVarText(int port)
{
    return QStringLiteral("set $env:all_proxy=http://127.0.0.1:%1").arg(port);
}

void RecordingTrayService::setIcon(const QString& path)
{
    icon_ = path;
    changed();
}

void RecordingTrayService::setToolTip(const QString& text)
{
    toolTip_ = text;
    changed();
}

void RecordingTrayService::setContextMenu(std::vector<TrayMenuEntry> menu)
{
    menu_ = std::move(menu);
    changed();
}

void RecordingTrayService::popUpContextMenu()
{
    // Only counted: what is drawn stays the same, so onChange is not called.
    ++menuOpenings_;
}

void RecordingTrayService::destroy()
{
    // Emptying the icon path makes visible() answer false. The listener and the count of openings
    // are kept.
    icon_.clear();
    toolTip_.clear();
    menu_.clear();
    changed();
}

void RecordingTrayService::pressLeft()
{
    if (listener_)
        listener_->onTrayIconMouseDown();
}

void RecordingTrayService::pressRight()
{
    if (listener_)
        listener_->onTrayIconRightMouseDown();
}

bool RecordingTrayService::choose(TrayAction action)
{
    for (const TrayMenuEntry& entry : menu_) {
        // Separators carry TrayAction::none, so without the kind check a choice of none would
        // match one.
        if (entry.action == action && entry.kind != TrayMenuEntry::Kind::separator) {
            // A copy: the action may redraw the menu underneath.
            const TrayMenuEntry chosen = entry;
            if (listener_)
                listener_->onTrayMenuItemClick(chosen);
            // Leaves the loop at once, since the listener may have replaced menu_ and made the
            // iteration invalid. The answer is true even without a listener.
            return true;
        }
    }
    return false;
}

void RecordingTrayService::changed()
{
    if (onChange)
        onChange();
}

Tray::Tray(TrayService& service)
    : service_(service)
{ }

void Tray::update(const TrayState& state)
{
    if (removed_)
        return;
    // With a RecordingTrayService each of the three setters calls onChange, so an observer first
    // sees the new icon with the old menu.
    service_.setIcon(trayIconPath(state));
    service_.setToolTip(QString::fromLatin1(kToolTip));
    // Labels of the language in force now; a language change changes the tray state and redraws.
    service_.setContextMenu(trayMenu(state, currentAppLocalizations()));
}

void Tray::destroy()
{
    // Set before the service call, so that a redraw set off by the removal is already ignored.
    removed_ = true;
    service_.destroy();
}

} // namespace quenzit
