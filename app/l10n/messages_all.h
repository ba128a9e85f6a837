#pragma once

#include "l10n/message_lookup.h"

#include <QString>
#include <QStringList>

namespace quenzit {

// The locale names that have a catalogue, in the order the application offers them.
const QStringList& catalogueLocaleNames();

// The catalogue for exactly this name ("en", "ja", "ru", "zh_CN"; case-sensitive), built at its
// first use and kept for the life of the process; null for every other name.
const MessageLookup* findExactCatalogue(const QString& localeName);
bool messagesExistFor(const QString& localeName);
// The catalogue for a name after checking it exists; null when no form of the name is known.
const MessageLookup* findGeneratedMessagesFor(const QString& localeName);

// Verifies the name against the catalogue names (canonical, short and alias forms) and
// registers the catalogue found. False, with nothing changed, when no catalogue matches.
bool initializeMessages(const QString& localeName);

} // namespace quenzit
