#pragma once

#include "models/record/record_text.h"
#include "models/record/shared_function.h"

#include <string>

namespace quenzit {

// A page as the navigation hands it to a view: the QML component that draws it and the key
// under which a kept-alive page is found again.
struct PageView {
    std::string key;
    std::string source; // the component's URL within the QML module

    bool operator==(const PageView&) const = default;
};

inline std::string toString(const PageView& view)
{
    using namespace record_text;
    return recordText("PageView", field("key", view.key), field("source", view.source));
}

// Builds a navigation entry's page. Two entries holding the same builder object compare equal.
using PageBuilder = SharedFunction<PageView()>;

} // namespace quenzit
