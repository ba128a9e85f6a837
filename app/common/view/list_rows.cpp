/*
 * Works out which rows round their corners as first, last or sole visible entry, and makes two
 * small dialog decisions, all from the arguments alone with no state kept.
 */
#include "common/view/list_rows.h"

namespace quenzit {

ItemPosition calculateVisualPosition(
    std::size_t index, const std::vector<std::string>& list, const std::set<std::string>& hidden)
{
    if (index >= list.size() || hidden.contains(list[index]))
        return ItemPosition::middle;
    std::size_t hiddenInList = 0;
    std::size_t hiddenBefore = 0;
    // Walks positions rather than using hidden.size(), so a repeated hidden name counts at each
    // place it stands.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (hidden.contains(list[i])) {
            ++hiddenInList;
            if (i < index)
                ++hiddenBefore;
        }
    }
    const std::size_t visible = list.size() - hiddenInList;
    if (visible == 0)
        return ItemPosition::middle;
    if (visible == 1)
        return ItemPosition::startAndEnd;
    // Subtracting hiddenBefore gives the rank among visible entries. With a, b, c and a hidden, b
    // has rank 1 - 1 = 0 of 2 and is start, c has rank 1 and is end.
    if (index - hiddenBefore == visible - 1)
        return ItemPosition::end;
    if (index == hiddenBefore)
        return ItemPosition::start;
    return ItemPosition::middle;
}

ItemPosition positionInGroup(std::size_t index, std::size_t count)
{
    if (count == 1)
        return ItemPosition::startAndEnd;
    if (index + 1 == count)
        return ItemPosition::end;
    if (index == 0)
        return ItemPosition::start;
    return ItemPosition::middle;
}

FieldCheck checkAddField(const std::string& text, bool callerRejected)
{
    if (callerRejected)
        return FieldCheck::callerError;
    return text.empty() ? FieldCheck::empty : FieldCheck::valid;
}

bool inputDialogOffersReset(const std::string& fieldText, const std::optional<std::string>& resetValue)
{
    return resetValue && *resetValue != fieldText;
}

} // namespace quenzit
