#include "l10n/localization_calls.h"

#include "l10n/message_catalogue_service.h"

namespace quenzit::l10n_detail {

QString fixedText(const QString& key, const QString& english)
{
    return MessageCatalogueService::instance().lookup(english, key, {}).value_or(english);
}

QString argumentText(const QString& key, const QString& englishPattern, const QString& argument)
{
    const QString english = formatMessage(englishPattern, argument);
    return MessageCatalogueService::instance().lookup(english, key, {argument}).value_or(english);
}

QString pluralText(const QString& key, const PluralForms& englishForms, qint64 count)
{
    if (auto text = MessageCatalogueService::instance().lookup(std::nullopt, key, {count}))
        return *text;
    // No catalogue in force: the English forms are chosen by the English rule. The rule of the
    // current locale name would be wrong here, e.g. Russian would pick "1 minute ago" for 21.
    return formatMessage(choosePluralForm(count, englishForms, QStringLiteral("en")), QString::number(count));
}

} // namespace quenzit::l10n_detail
