/*
 * Holds the working entries and the selection of an editing page, with rows identified by idOf.
 * Changes to the selection pass through storeSelection, which writes to the supplied function or
 * to the local set. Edits leave the starting entries alone, so changed and reset can refer to
 * them.
 */
#include "common/view/input_page.h"

#include "common/collections/collection_utils.h"
#include "common/collections/move_reported.h"

#include <algorithm>

namespace quenzit {

// Members initialise in declaration order, so start_ must stay declared before entries_: it copies
// the list before the move empties it.
InputPageModel::InputPageModel(
    bool isMap, std::vector<InputEntry> entries, ReadSelection read, StoreSelection store)
    : isMap_(isMap)
    , start_(entries)
    , entries_(std::move(entries))
    , read_(std::move(read))
    , store_(std::move(store))
{ }

std::set<std::string> InputPageModel::selection() const
{
    // The read and store functions should be given together; with only one of them, writes go to a
    // different place than reads.
    return read_ ? read_() : localSelection_;
}

void InputPageModel::storeSelection(std::set<std::string> next)
{
    // Stored only when it differs, so watchers are told of real changes alone.
    if (next == selection())
        return;
    if (store_)
        store_(std::move(next));
    else
        localSelection_ = std::move(next);
}

bool InputPageModel::isTaken(const std::string& text, const std::optional<std::string>& editedId) const
{
    const auto found = std::find_if(
        entries_.begin(), entries_.end(), [&](const InputEntry& entry) { return idOf(entry) == text; });
    if (found == entries_.end())
        return false;
    // An entry being edited may keep its own id: editing "a" to "a" is not taken, while changing
    // "b" to an existing "a" is.
    return !(editedId && *editedId == text);
}

void InputPageModel::addOrEdit(InputEntry result, const std::optional<std::string>& editedId)
{
    // List rows carry no key, so a stray one must not make changed report a difference.
    if (!isMap_)
        result.key.clear();
    auto next = entries_;
    if (!editedId) {
        next.push_back(std::move(result));
    } else {
        const auto found = std::find_if(
            next.begin(), next.end(), [&](const InputEntry& entry) { return idOf(entry) == *editedId; });
        // An id that matches no row leaves the entries as they were. Duplicates are not checked
        // here; isTaken answers that.
        if (found == next.end())
            return;
        *found = std::move(result);
    }
    entries_ = std::move(next);
}

void InputPageModel::toggle(const std::string& id)
{
    auto next = selection();
    addOrRemove(next, id);
    storeSelection(std::move(next));
}

void InputPageModel::selectAll()
{
    std::set<std::string> all;
    for (const auto& entry : entries_)
        all.insert(idOf(entry));
    // The sets must match exactly to clear, so a partial selection is extended to all rows first.
    storeSelection(selection() == all ? std::set<std::string> {} : std::move(all));
}

void InputPageModel::deleteSelected()
{
    const auto selected = selection();
    std::vector<InputEntry> kept;
    for (const auto& entry : entries_) {
        // Rows are matched by id, so duplicates of a selected text go together.
        if (!selected.contains(idOf(entry)))
            kept.push_back(entry);
    }
    entries_ = std::move(kept);
    storeSelection({});
}

void InputPageModel::reorder(std::size_t from, std::size_t to)
{
    moveReported(entries_, from, to);
}

bool InputPageModel::back()
{
    if (!selection().empty()) {
        storeSelection({});
        return false;
    }
    return true;
}

} // namespace quenzit
