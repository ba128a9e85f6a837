#pragma once

// What screens search for and select: a search text per scope, the entries ticked in a list
// editor, one chosen value.

#include "enum/runtime_enums.h"
#include "state/state.h"

#include <QVariant>

#include <set>
#include <string>

namespace quenzit {

// The search text of one search scope.
class Query : public FamilyNotifier<std::string, QueryTag> {
public:
    std::string build() override { return {}; }
};
inline const NotifierFamily<Query, QueryTag> queryProvider {"queryProvider", Lifetime::autoDispose};

// The entries selected in one multi-select list editor, by their text (ids as decimal text).
class Items : public FamilyNotifier<Shared<std::set<std::string>>, std::string> {
public:
    Shared<std::set<std::string>> build() override { return {}; }
};
inline const NotifierFamily<Items, std::string> itemsProvider {"itemsProvider", Lifetime::autoDispose};

// One selected value of any kind; null at first.
class Item : public FamilyNotifier<QVariant, std::string> {
public:
    QVariant build() override { return {}; }
};
inline const NotifierFamily<Item, std::string> itemProvider {"itemProvider", Lifetime::autoDispose};

} // namespace quenzit
