#pragma once

#include "l10n/plural_rules.h"

#include <QString>

#include <variant>
#include <vector>

namespace quenzit {

// The single argument of a message: a text to insert or a count to choose a plural form by.
using MessageArgument = std::variant<QString, qint64>;
using MessageArguments = std::vector<MessageArgument>;

// Where the argument goes in a message pattern.
inline constexpr QStringView kMessagePlaceholder = u"{0}";

// Replaces every placeholder of `pattern` with `argument` in one pass, so an argument that
// itself contains the placeholder is inserted as it stands.
QString formatMessage(QStringView pattern, QStringView argument);

// One catalogue entry: a fixed text, a message with one text argument, or a plural message.
struct MessageEntry {
    enum class Kind { fixed, argument, plural };

    Kind kind = Kind::fixed;
    QString text; // the fixed text, or the pattern of an argument message
    PluralForms forms; // the patterns of a plural message

    bool operator==(const MessageEntry&) const = default;

    // The entry's text for the given arguments; plural forms follow the rule of `localeName`.
    // A fixed text ignores the arguments. A missing text argument inserts the empty text;
    // a plural message without a count has no text (none).
    std::optional<QString> apply(const MessageArguments& arguments, const QString& localeName) const;
};

QString argumentText(const MessageArgument& argument);

} // namespace quenzit
