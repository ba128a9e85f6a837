#pragma once

#include "state/subscription.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenzit {

// The list of Wi-Fi names on which proxying pauses, as the on-demand screen edits it. Entries are
// compared as typed (letter case and blanks included): the pause compares them exactly with the
// connected network's name. Every operation returns a new list; none edits in place.

// The longest name a network can carry.
inline constexpr int kSsidMaxLength = 32;

enum class SsidCheck { valid, empty, exists };

// The dialog's check of a typed name: empty, taken by an entry other than the one edited, or
// fine (blanks only included).
SsidCheck checkSsid(
    const std::string& text, const std::vector<std::string>& list, const std::optional<std::string>& edited);

// The list after the dialog returned `text` for `edited` (none: a new entry): the current entries
// without repeats (first occurrences kept), without the edited one, and `text` appended, so an
// edited entry moves to the end. None when nothing changes: `text` is the edited entry.
std::optional<std::vector<std::string>> addOrEditSsid(
    const std::vector<std::string>& list, const std::string& text, const std::optional<std::string>& edited);

// The list after a drag from `from` to the drop position `to`, counted before the removal.
std::vector<std::string> reorderSsids(const std::vector<std::string>& list, std::size_t from, std::size_t to);

// Every entry, or none when every entry is already selected.
std::set<std::string> selectAllSsids(
    const std::vector<std::string>& list, const std::set<std::string>& selection);

// The list without the selected entries.
std::vector<std::string> deleteSsids(
    const std::vector<std::string>& list, const std::set<std::string>& selection);

class ProviderContainer;

// The screen's editing over the state: the list of excludeSSIDsProvider and the selection in the
// member of itemsProvider keyed by a fresh id made per editor, so every opening of the screen
// starts with nothing selected and shares with no other. Both are followed live (`changed` runs
// after either changes) and written at once as whole new values; an unchanged value is not
// written, so nothing is saved for nothing. Letting the editor go releases the selection.
class OnDemandEditor {
public:
    OnDemandEditor(ProviderContainer& container, std::function<void()> changed);
    OnDemandEditor(const OnDemandEditor&) = delete;
    OnDemandEditor& operator=(const OnDemandEditor&) = delete;

    const std::string& selectionKey() const { return m_key; }
    const std::vector<std::string>& list() const { return m_list; }
    const std::set<std::string>& selection() const { return m_selection; }

    SsidCheck check(const std::string& text, const std::optional<std::string>& edited) const;
    // Stores the dialog's result; false when it changes nothing.
    bool addOrEdit(const std::string& text, const std::optional<std::string>& edited);
    void toggle(const std::string& entry);
    void selectAll();
    // Removes the selected entries at once, then empties the selection.
    void deleteSelected();
    void reorder(std::size_t from, std::size_t to);

private:
    void storeList(std::vector<std::string> next);
    void storeSelection(std::set<std::string> next);

    ProviderContainer& m_container;
    std::function<void()> m_changed;
    std::string m_key;
    std::vector<std::string> m_list;
    std::set<std::string> m_selection;
    Subscription m_listSubscription;
    Subscription m_selectionSubscription;
};

} // namespace quenzit
