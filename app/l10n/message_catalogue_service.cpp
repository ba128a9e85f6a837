/*
 * Answers message lookups from the registered catalogues. A lookup takes the current locale name,
 * finds its catalogue through the one-entry cache, fetches the key's entry and applies it to the
 * arguments; a miss at any of these steps gives back the caller's default text. ensureRegistry()
 * must have run before the catalogues are consulted at all, and addLocale() fills the table they
 * are found in. The table holds plain pointers, so a catalogue has to outlive its registration.
 */
#include "l10n/message_catalogue_service.h"

#include "l10n/locale_names.h"

namespace quenzit {

MessageCatalogueService& MessageCatalogueService::instance()
{
    static MessageCatalogueService service;
    return service;
}

QString MessageCatalogueService::currentLocaleName()
{
    if (!m_currentLocaleName)
        m_currentLocaleName = QStringLiteral("en_US");
    return *m_currentLocaleName;
}

void MessageCatalogueService::setCurrentLocaleName(const QString& name)
{
    m_currentLocaleName = name;
}

void MessageCatalogueService::ensureRegistry()
{
    m_hasRegistry = true;
}

void MessageCatalogueService::addLocale(const QString& verifiedName, const Finder& finder)
{
    if (m_catalogues.contains(verifiedName))
        return;
    const QString canonical = canonicalizedLocale(verifiedName);
    const MessageLookup* catalogue = finder(canonical);
    if (!catalogue)
        return;
    m_catalogues.insert(verifiedName, catalogue);
    m_catalogues.insert(canonical, catalogue);
    if (m_cachedName == verifiedName) {
        m_cachedName.reset();
        m_cachedCatalogue = nullptr;
    }
}

const MessageLookup* MessageCatalogueService::catalogueFor(const QString& localeName)
{
    if (m_cachedName == localeName)
        return m_cachedCatalogue;
    // The second callback hands the name back unchanged, so a name that matches no catalogue ends
    // as an ordinary miss in the table, with null as the result.
    const auto verified = verifiedLocale(
        localeName, [this](const QString& name) { return m_catalogues.contains(name); },
        [](const QString& name) -> std::optional<QString> { return name; });
    m_cachedName = localeName;
    m_cachedCatalogue = m_catalogues.value(verified.value_or(localeName), nullptr);
    return m_cachedCatalogue;
}

std::optional<QString> MessageCatalogueService::lookup(const std::optional<QString>& defaultText,
    const std::optional<QString>& key, const MessageArguments& arguments)
{
    const QString localeName = currentLocaleName();
    if (!m_hasRegistry)
        return defaultText;
    const MessageLookup* catalogue = catalogueFor(localeName);
    if (!catalogue)
        return defaultText;
    const QString effectiveKey = key && !key->isEmpty() ? *key : defaultText.value_or(QString());
    const MessageEntry* entry = catalogue->entry(effectiveKey);
    if (!entry)
        return defaultText;
    // The plural rule follows the current locale name, not the catalogue's own. An entry that
    // yields no text, such as a plural message without a count, falls through to the default.
    if (auto text = entry->apply(arguments, localeName))
        return text;
    return defaultText;
}

void MessageCatalogueService::reset()
{
    *this = MessageCatalogueService();
}

} // namespace quenzit
