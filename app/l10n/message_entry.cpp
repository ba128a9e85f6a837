/*
 * Turns a catalogue entry and its arguments into the finished text. apply() branches on the kind
 * of entry; argument and plural messages both end in formatMessage(), the plural one after
 * choosePluralForm() has picked its pattern.
 */
#include "l10n/message_entry.h"

namespace quenzit {

QString formatMessage(QStringView pattern, QStringView argument)
{
    QString result;
    result.reserve(pattern.size() + argument.size());
    qsizetype from = 0;
    // Positions refer to the pattern, not to the result. For "{0} of {0}" with "5", the matches
    // are at 0 and 7, the search resumes at 3 and 10, and the result is "5 of 5".
    for (qsizetype at = pattern.indexOf(kMessagePlaceholder); at >= 0;
         at = pattern.indexOf(kMessagePlaceholder, from)) {
        result += pattern.mid(from, at - from);
        result += argument;
        from = at + kMessagePlaceholder.size();
    }
    result += pattern.mid(from);
    return result;
}

QString argumentText(const MessageArgument& argument)
{
    if (const auto* text = std::get_if<QString>(&argument))
        return *text;
    return QString::number(std::get<qint64>(argument));
}

std::optional<QString> MessageEntry::apply(const MessageArguments& arguments, const QString& localeName) const
{
    switch (kind) {
    case Kind::fixed:
        return text;
    case Kind::argument:
        return formatMessage(text, arguments.empty() ? QString() : argumentText(arguments.front()));
    case Kind::plural: {
        if (arguments.empty())
            return std::nullopt;
        const auto* count = std::get_if<qint64>(&arguments.front());
        if (!count)
            return std::nullopt;
        return formatMessage(choosePluralForm(*count, forms, localeName), QString::number(*count));
    }
    }
    return std::nullopt;
}

} // namespace quenzit
