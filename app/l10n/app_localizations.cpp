// The hand-written half of AppLocalizations; the accessors are generated from the English
// catalogue (see generate_catalogue.cmake).
#include "l10n/app_localizations.h"

#include "l10n/current_app_localizations.h"
#include "l10n/locale_names.h"
#include "l10n/localization_calls.h"
#include "l10n/message_catalogue_service.h"
#include "l10n/messages_all.h"

#include <QDebug>

namespace quenzit {

namespace {

std::shared_ptr<const AppLocalizations>& latestInstance()
{
    static std::shared_ptr<const AppLocalizations> latest;
    return latest;
}

std::shared_ptr<const AppLocalizations>& firstReadInstance()
{
    static std::shared_ptr<const AppLocalizations> current;
    return current;
}

} // namespace

std::shared_ptr<const AppLocalizations> AppLocalizations::load(const LocaleValue& locale)
{
    // An empty country stands for "no country", and then the script is dropped as well.
    const QString name = locale.countryCode && locale.countryCode->isEmpty() ? locale.currentLanguageCode()
                                                                             : locale.toName();
    const QString canonical = canonicalizedLocale(name);
    initializeMessages(canonical);
    // The current name is the requested one, not the registered one: a load of en_US keeps
    // "en_US" current and finds English through the short form.
    MessageCatalogueService::instance().setCurrentLocaleName(canonical);
    auto instance = std::make_shared<const AppLocalizations>();
    latestInstance() = instance;
    return instance;
}

QString AppLocalizations::lookupByName(const QString& key) const
{
    return MessageCatalogueService::instance().lookup(key, std::nullopt, {}).value_or(key);
}

std::optional<QString> AppLocalizations::text(const QString& key) const
{
    const auto it = englishDefaults().constFind(key);
    if (it == englishDefaults().constEnd() || it->kind != MessageEntry::Kind::fixed)
        return std::nullopt;
    return l10n_detail::fixedText(key, it->text);
}

std::optional<QString> AppLocalizations::format(const QString& key, const QString& argument) const
{
    const auto it = englishDefaults().constFind(key);
    if (it == englishDefaults().constEnd() || it->kind != MessageEntry::Kind::argument)
        return std::nullopt;
    return l10n_detail::argumentText(key, it->text, argument);
}

std::optional<QString> AppLocalizations::plural(const QString& key, qint64 count) const
{
    const auto it = englishDefaults().constFind(key);
    if (it == englishDefaults().constEnd() || it->kind != MessageEntry::Kind::plural)
        return std::nullopt;
    return l10n_detail::pluralText(key, it->forms, count);
}

std::shared_ptr<const AppLocalizations> latestAppLocalizations()
{
    return latestInstance();
}

const AppLocalizations& currentAppLocalizations()
{
    auto& current = firstReadInstance();
    if (!current) {
        current = latestInstance();
        if (!current)
            qFatal("currentAppLocalizations read before the first AppLocalizations::load");
    }
    return *current;
}

void resetLocalizationState()
{
    MessageCatalogueService::instance().reset();
    latestInstance().reset();
    firstReadInstance().reset();
}

} // namespace quenzit
