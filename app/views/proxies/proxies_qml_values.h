#pragma once

#include "enum/group_type.h"
#include "models/kernel/proxy.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// The proxies page's values as QML hands them over.

// A group type by value name or by kernel text.
std::optional<GroupType> proxiesGroupTypeOf(const QString& text);
// A text, or none for anything that is not one.
std::optional<std::string> proxiesOptionalText(const QVariant& value);
// [{ name, type }] as proxies.
std::vector<Proxy> proxiesFromList(const QVariantList& list);

} // namespace quenzit
