#pragma once

// The tab view's controller logic: one tab per shown group, rebuilt only when the list of shown
// group names changes (a change of the current group, which the tabs cause themselves, or of a
// selection, leaves the tab bar and its scroll position alone). The selected tab's group is
// stored as the profile's current group after the frame that shows it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// The shown group names in order and the current profile's current group name.
struct TabNames {
    std::vector<std::string> names;
    std::optional<std::string> current;

    bool operator==(const TabNames&) const = default;
};

class ProxiesTabLogic {
public:
    struct Hooks {
        // Runs the work after the next frame.
        std::function<void(std::function<void()>)> afterFrame;
        // Stores the group as the current profile's current group.
        std::function<void(const std::string&)> updateCurrentGroupName;
        // The tabs were rebuilt (or removed): the view makes a new bar.
        std::function<void()> rebuilt;
    };

    explicit ProxiesTabLogic(Hooks hooks);

    // A new value of the shown names and current group.
    void deliver(const TabNames& value);
    // The user selected a tab (pressed, swiped or chosen in the picker).
    void select(int index);

    bool hasTabs() const { return m_length > 0; }
    int length() const { return m_length; }
    int currentIndex() const { return m_index; }
    const std::vector<std::string>& names() const { return m_names; }
    // How often the tabs were rebuilt.
    int generation() const { return m_generation; }

private:
    void rebuild(int length, int index);
    void storeAfterFrame(int index);

    Hooks m_hooks;
    std::optional<TabNames> m_previous;
    std::vector<std::string> m_names;
    std::optional<std::string> m_current;
    int m_length = 0;
    int m_index = 0;
    int m_generation = 0;
};

} // namespace quenzit
