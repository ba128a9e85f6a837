#pragma once

#include "l10n/message_entry.h"
#include "l10n/message_lookup.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace quenzit {

// The process-wide state behind every lookup: the current locale name and the registry of
// loaded catalogues. Until the first catalogue is registered, lookups answer the caller's
// default text; afterwards they go through the registry with a one-entry cache.
// Runs on the UI thread only; no locks.
class MessageCatalogueService {
public:
    using Finder = std::function<const MessageLookup*(const QString&)>;

    static MessageCatalogueService& instance();

    // The current locale name; reading it while unset stores and answers "en_US".
    QString currentLocaleName();
    void setCurrentLocaleName(const QString& name);

    // True once a catalogue registry has replaced the answer-with-default placeholder.
    bool hasRegistry() const { return m_hasRegistry; }
    void ensureRegistry();
    // Registers the catalogue of an already verified name (stored under the name and its
    // canonical form); a name the registry holds already is left alone.
    void addLocale(const QString& verifiedName, const Finder& finder);
    bool holds(const QString& name) const { return m_catalogues.contains(name); }

    // The text for a key in the current language: the key's entry applied to the arguments, or
    // the default text when there is no catalogue or no entry. An empty or absent key uses the
    // default text as the key. None only when the default was none and nothing was found.
    std::optional<QString> lookup(const std::optional<QString>& defaultText,
        const std::optional<QString>& key, const MessageArguments& arguments);

    // Back to the state of a fresh process (tests start every case from here).
    void reset();

private:
    const MessageLookup* catalogueFor(const QString& localeName);

    std::optional<QString> m_currentLocaleName;
    bool m_hasRegistry = false;
    QHash<QString, const MessageLookup*> m_catalogues;
    std::optional<QString> m_cachedName;
    const MessageLookup* m_cachedCatalogue = nullptr;
};

} // namespace quenzit
