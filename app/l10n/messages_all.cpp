/*
 * Connects the embedded catalogue data to the catalogue service. initializeMessages() checks a
 * locale name against the fixed list of names, then registers it with findGeneratedMessagesFor()
 * as the finder, which ends in findExactCatalogue(). That function builds a table from its
 * embedded bytes on demand and keeps it in a static map, so the service can hold bare pointers to
 * it.
 */
#include "l10n/messages_all.h"

#include "l10n/embedded_catalogues.h"
#include "l10n/locale_names.h"
#include "l10n/message_catalogue_service.h"

#include <QDebug>

#include <map>
#include <optional>

namespace quenzit {

namespace {

std::optional<MessageLookup> buildCatalogue(const QString& localeName)
{
    const auto bytes = embeddedCatalogue(localeName);
    if (!bytes)
        return std::nullopt;
    QString error;
    auto catalogue = MessageLookup::fromJson(bytes->toByteArray(), &error);
    if (!catalogue) {
        qWarning("[APP] message catalogue %s is unreadable: %s", qPrintable(localeName), qPrintable(error));
        return std::nullopt;
    }
    // The name inside the data must equal the name it was asked for, so one language's texts
    // cannot be served under another's name.
    if (catalogue->localeName() != localeName) {
        qWarning("[APP] message catalogue %s names itself %s", qPrintable(localeName),
            qPrintable(catalogue->localeName()));
        return std::nullopt;
    }
    return catalogue;
}

std::optional<QString> noneOnFailure(const QString&)
{
    return std::nullopt;
}

} // namespace

const QStringList& catalogueLocaleNames()
{
    static const QStringList names {
        QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("ru"), QStringLiteral("zh_CN")};
    return names;
}

const MessageLookup* findExactCatalogue(const QString& localeName)
{
    // Each language's table is built once, at the first lookup that needs it.
    static std::map<QString, std::optional<MessageLookup>> built;
    if (!catalogueLocaleNames().contains(localeName))
        return nullptr;
    auto it = built.find(localeName);
    // A failed build is stored too, as an empty optional, so an unreadable catalogue is parsed and
    // warned about once and then keeps answering null.
    if (it == built.end())
        it = built.emplace(localeName, buildCatalogue(localeName)).first;
    // The address stays valid as further languages are added, because std::map does not move its
    // elements on insertion.
    return it->second ? &*it->second : nullptr;
}

bool messagesExistFor(const QString& localeName)
{
    // Asking builds the catalogue if needed, so a listed name whose data cannot be read counts as
    // not existing.
    return findExactCatalogue(localeName) != nullptr;
}

const MessageLookup* findGeneratedMessagesFor(const QString& localeName)
{
    const auto actual = verifiedLocale(localeName, messagesExistFor, noneOnFailure);
    return actual ? findExactCatalogue(*actual) : nullptr;
}

bool initializeMessages(const QString& localeName)
{
    // This check consults the list of names alone; the table itself is built when addLocale()
    // calls the finder.
    const auto verified = verifiedLocale(
        localeName, [](const QString& name) { return catalogueLocaleNames().contains(name); }, noneOnFailure);
    if (!verified)
        return false;
    // The catalogues are compiled in, so there is nothing to load before registering.
    auto& service = MessageCatalogueService::instance();
    service.ensureRegistry();
    service.addLocale(*verified, findGeneratedMessagesFor);
    return true;
}

} // namespace quenzit
