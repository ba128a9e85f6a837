#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenzit {

// One entry of an input page: a text of the list page (in `value`, `key` empty) or a pair of the
// map page.
struct InputEntry {
    std::string key;
    std::string value;
    bool operator==(const InputEntry&) const = default;
};

// The editing state behind the list and map input pages. The page edits copies: the entries it
// was opened with stay as the starting entries, and every change replaces the current list. A
// row is known by its text (list page) or its key (map page). The selection is read and stored
// through the given functions, so that it can live in the app state; by default it lives here.
class InputPageModel {
public:
    using ReadSelection = std::function<std::set<std::string>()>;
    using StoreSelection = std::function<void(std::set<std::string>)>;

    InputPageModel(
        bool isMap, std::vector<InputEntry> entries, ReadSelection read = {}, StoreSelection store = {});

    bool isMap() const { return isMap_; }
    const std::vector<InputEntry>& entries() const { return entries_; }
    const std::vector<InputEntry>& startEntries() const { return start_; }
    std::set<std::string> selection() const;
    const std::string& idOf(const InputEntry& entry) const { return isMap_ ? entry.key : entry.value; }

    // The current entries differ from the starting ones (in order, texts or pairs).
    bool changed() const { return entries_ != start_; }
    // Whether `text` (a list text, or a map key) is taken by another entry than the one edited.
    bool isTaken(const std::string& text, const std::optional<std::string>& editedId) const;
    // Appends `result`, or replaces the first entry whose id is `editedId`.
    void addOrEdit(InputEntry result, const std::optional<std::string>& editedId);
    void toggle(const std::string& id);
    // Selects every row; when every row already was, none.
    void selectAll();
    void deleteSelected();
    // The list's report of a drag: the old index and the new one counted before the removal.
    void reorder(std::size_t from, std::size_t to);
    void reset() { entries_ = start_; }
    // Back: a selection is cleared first (false, the page stays); otherwise true, the page closes
    // with the current entries.
    bool back();

private:
    void storeSelection(std::set<std::string> next);

    bool isMap_;
    std::vector<InputEntry> start_;
    std::vector<InputEntry> entries_;
    std::set<std::string> localSelection_;
    ReadSelection read_;
    StoreSelection store_;
};

} // namespace quenzit
