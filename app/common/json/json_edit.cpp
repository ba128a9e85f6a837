/*
 * Grows and empties ordered JSON values in place, moving or clearing members where the library
 * would copy or restack them.
 */
#include "common/json/json_edit.h"

#include "common/system/heap_release.h"

namespace quenzit {

void reserveKeys(Json& mapping, std::size_t extra)
{
    auto& entries = mapping.get_ref<Json::object_t&>();
    // With 8 entries, capacity 10 and extra 2, nothing moves.
    if (entries.capacity() >= entries.size() + extra)
        return;
    Json::object_t grown;
    grown.reserve(entries.size() + extra);
    // The stored key is constant, so it is copied while the value moves.
    for (auto& [key, value] : entries)
        grown.emplace_back(key, std::move(value));
    entries.swap(grown);
}

namespace {

constexpr int kReleasedDepth = 64;

// Empties the lists and mappings below the value, deepest first, and then the value's own.
void releaseMembers(Json& value, int depth)
{
    // Containers at depths 0 to 63 are emptied here, which bounds the recursion; one at depth 64
    // goes with its parent's clear().
    if (depth == kReleasedDepth)
        return;
    if (value.is_array()) {
        auto& items = value.get_ref<Json::array_t&>();
        for (Json& item : items) {
            if (item.is_structured())
                releaseMembers(item, depth + 1);
        }
        items.clear();
    } else if (value.is_object()) {
        auto& members = value.get_ref<Json::object_t&>();
        for (auto& member : members) {
            if (member.second.is_structured())
                releaseMembers(member.second, depth + 1);
        }
        members.clear();
    }
}

} // namespace

void releaseJson(Json& value)
{
    const BulkFreeScope freeing;
    releaseMembers(value, 0);
    value = nullptr;
}

} // namespace quenzit
