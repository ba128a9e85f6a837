#include "common/json/json_edit.h"

namespace quenzit {

void reserveKeys(Json& mapping, std::size_t extra)
{
    auto& entries = mapping.get_ref<Json::object_t&>();
    if (entries.capacity() >= entries.size() + extra)
        return;
    Json::object_t grown;
    grown.reserve(entries.size() + extra);
    for (auto& [key, value] : entries)
        grown.emplace_back(key, std::move(value));
    entries.swap(grown);
}

} // namespace quenzit
