#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace quenzit {

// Name forms used to match a requested locale name against a set of known names.
// "en-us" -> "en_US", "zh_tw" -> "zh_TW"; short names and longer subtags stay as they are.
QString canonicalizedLocale(const QString& name);
// "zh_TW" -> "zh", "EN" -> "en".
QString shortLocale(const QString& name);
// The other member of the pairs iw/he, fil/tl, id/in, no/nb; anything else unchanged.
QString localeAlias(const QString& name);

// Tries the name, its canonical form, short form, alias, alias of the short form, alias of the
// canonical form and finally "fallback"; the first one `isKnown` accepts is the result.
// When none is known, `onFailure` decides (it may answer none).
std::optional<QString> verifiedLocale(const QString& name, const std::function<bool(const QString&)>& isKnown,
    const std::function<std::optional<QString>(const QString&)>& onFailure);

} // namespace quenzit
