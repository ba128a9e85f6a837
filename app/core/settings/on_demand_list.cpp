/*
 * Edits the list of network names and the selection over it. The free functions compute a new list
 * or selection from their arguments, and OnDemandEditor applies them to its local copies and
 * writes the results to the holders. Those copies are refreshed by the two subscriptions and not
 * by the store methods, so a change travels from the editor to the holder and back through the
 * listener, which then calls the changed callback.
 */
#include "core/settings/on_demand_list.h"

#include "common/collections/collection_utils.h"
#include "common/utils.h"
#include "providers/selection_holders.h"
#include "providers/settings_holders.h"

#include <algorithm>

namespace quenzit {

SsidCheck checkSsid(
    const std::string& text, const std::vector<std::string>& list, const std::optional<std::string>& edited)
{
    if (text.empty()) {
        return SsidCheck::empty;
    }
    // Comparing with an absent edited is always unequal, so for a new entry any listed name counts
    // as taken. With "Home" and "Work" listed and "Home" edited, "Home" is valid and "Work"
    // exists.
    if (text != edited && std::find(list.begin(), list.end(), text) != list.end()) {
        return SsidCheck::exists;
    }
    return SsidCheck::valid;
}

std::optional<std::vector<std::string>> addOrEditSsid(
    const std::vector<std::string>& list, const std::string& text, const std::optional<std::string>& edited)
{
    if (text == edited) {
        return std::nullopt;
    }
    std::vector<std::string> next;
    std::set<std::string> seen;
    for (const std::string& entry : list) {
        // The edited entry is skipped before it reaches seen, and all its occurrences go. From A,
        // B, A, C with B edited to D the loop keeps A, C, and D is then appended.
        if (entry != edited && seen.insert(entry).second) {
            next.push_back(entry);
        }
    }
    // The dialog refuses a listed name; a caller that skips it still gets no repeat.
    if (!seen.contains(text)) {
        next.push_back(text);
    }
    return next;
}

std::vector<std::string> reorderSsids(const std::vector<std::string>& list, std::size_t from, std::size_t to)
{
    return movedItem(list, from, to);
}

std::set<std::string> selectAllSsids(
    const std::vector<std::string>& list, const std::set<std::string>& selection)
{
    // Building a set drops repeats, so a list with duplicates can still equal a full selection. A
    // selection that also holds a name no longer listed is not equal, so it is replaced by the
    // listed names.
    std::set<std::string> all(list.begin(), list.end());
    return selection == all ? std::set<std::string> {} : all;
}

std::vector<std::string> deleteSsids(
    const std::vector<std::string>& list, const std::set<std::string>& selection)
{
    std::vector<std::string> kept;
    // Order is kept, every repeat of a selected name goes, and selected names absent from the list
    // have no effect.
    std::copy_if(list.begin(), list.end(), std::back_inserter(kept),
        [&](const std::string& entry) { return !selection.contains(entry); });
    return kept;
}

// The handlers capture this, which is why the editor cannot be copied. The subscriptions are
// declared last in the class and so are destroyed first, while the members their handlers use
// still exist.
OnDemandEditor::OnDemandEditor(ProviderContainer& container, std::function<void()> changed)
    : m_container(container)
    , m_changed(std::move(changed))
    , m_key(utils().id())
{
    m_listSubscription = container.listen(
        excludeSSIDsProvider,
        [this](const auto*, const Shared<std::vector<std::string>>& list) {
            m_list = list.get();
            if (m_changed) {
                m_changed();
            }
        },
        true);
    m_selectionSubscription = container.listen(
        itemsProvider(m_key),
        [this](const auto*, const Shared<std::set<std::string>>& selection) {
            m_selection = selection.get();
            if (m_changed) {
                m_changed();
            }
        },
        true);
}

SsidCheck OnDemandEditor::check(const std::string& text, const std::optional<std::string>& edited) const
{
    return checkSsid(text, m_list, edited);
}

bool OnDemandEditor::addOrEdit(const std::string& text, const std::optional<std::string>& edited)
{
    auto next = addOrEditSsid(m_list, text, edited);
    if (!next) {
        return false;
    }
    storeList(std::move(*next));
    return true;
}

void OnDemandEditor::toggle(const std::string& entry)
{
    std::set<std::string> next = m_selection;
    // erase returns how many entries it removed, so zero means the name was not selected and has
    // to be added.
    if (!next.erase(entry)) {
        next.insert(entry);
    }
    storeSelection(std::move(next));
}

void OnDemandEditor::selectAll()
{
    storeSelection(selectAllSsids(m_list, m_selection));
}

void OnDemandEditor::deleteSelected()
{
    // The list goes first because deleteSsids reads m_selection. If the selection were cleared
    // before, its listener could already have emptied m_selection and nothing would be removed.
    storeList(deleteSsids(m_list, m_selection));
    storeSelection({});
}

void OnDemandEditor::reorder(std::size_t from, std::size_t to)
{
    storeList(reorderSsids(m_list, from, to));
}

void OnDemandEditor::storeList(std::vector<std::string> next)
{
    // The holder compares lists by identity: an equal new list would still count as a change and
    // save the settings again.
    if (next == m_list) {
        return;
    }
    // The holder's own value is ignored: the new list was computed from m_list and replaces it
    // whole.
    m_container.notifier(excludeSSIDsProvider)->update([&](const auto&) { return Shared(std::move(next)); });
}

void OnDemandEditor::storeSelection(std::set<std::string> next)
{
    // Skips the write when nothing differs, for example when deleteSelected runs with nothing
    // selected.
    if (next == m_selection) {
        return;
    }
    m_container.notifier(itemsProvider(m_key))->setState(Shared(std::move(next)));
}

} // namespace quenzit
