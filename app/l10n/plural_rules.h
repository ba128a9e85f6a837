#pragma once

#include <QString>

#include <optional>

namespace quenzit {

enum class PluralCategory { zero, one, two, few, many, other };

// The forms a plural message offers; `other` is always given.
struct PluralForms {
    std::optional<QString> zero;
    std::optional<QString> one;
    std::optional<QString> two;
    std::optional<QString> few;
    std::optional<QString> many;
    QString other;

    bool operator==(const PluralForms&) const = default;
};

// CLDR category of a whole number under the plural rule of a locale name. English, Russian,
// Japanese and Chinese are written out here; other names are matched like catalogue names
// (canonical, short and alias forms) and answered by ICU's rules where the build has ICU.
// A name without any rule gets the default rule, which always answers `other`.
PluralCategory pluralCategory(const QString& localeName, qint64 count);

// Picks a form: an explicit 0, 1 or 2 form for exactly that count first, then the form of the
// locale's category, stepping down to `other` where a category has no form of its own.
const QString& choosePluralForm(qint64 count, const PluralForms& forms, const QString& localeName);

} // namespace quenzit
