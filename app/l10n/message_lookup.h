#pragma once

#include "l10n/message_entry.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenzit {

// The catalogue of one language: its locale name and a table from message key to entry.
class MessageLookup {
public:
    MessageLookup(QString localeName, QHash<QString, MessageEntry> messages);

    // Reads a catalogue file: a JSON object whose "@@locale" names the language and whose other
    // members map each key to a text, {"argument": pattern} or {"plural": {category: pattern}}.
    // Members starting with "@@" are metadata. Gives none and a reason for anything else.
    static std::optional<MessageLookup> fromJson(const QByteArray& json, QString* error = nullptr);

    const QString& localeName() const { return m_localeName; }
    const QHash<QString, MessageEntry>& messages() const { return m_messages; }
    // The entry under the key, or null.
    const MessageEntry* entry(const QString& key) const;
    // Keys in ascending order of code unit.
    QStringList keys() const;

private:
    QString m_localeName;
    QHash<QString, MessageEntry> m_messages;
};

} // namespace quenzit
