/*
 * Reads a JSON catalogue into a table of typed entries and serves them by key. fromJson() checks
 * the document and its locale name, then passes each remaining member to readEntry(), which
 * settles the entry's kind and leaves plural messages to readPluralForms(). The helpers report a
 * problem through a bool and an optional reason, and the first problem rejects the whole
 * catalogue, so a partly read table never reaches a caller.
 */
#include "l10n/message_lookup.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>

namespace quenzit {

namespace {

// Returns false in every case, so a bool reader can record the reason and leave in one statement.
// A null error pointer means the caller does not want the reason.
bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

bool readPluralForms(const QJsonObject& object, PluralForms& forms, QString* error, const QString& key)
{
    // An unknown category is an error rather than being skipped, so a misspelt form name shows up
    // when the catalogue is read.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return fail(
                error, QStringLiteral("plural form \"%1\" of \"%2\" is not a text").arg(it.key(), key));
        const QString text = it.value().toString();
        const QString& category = it.key();
        if (category == u"zero")
            forms.zero = text;
        else if (category == u"one")
            forms.one = text;
        else if (category == u"two")
            forms.two = text;
        else if (category == u"few")
            forms.few = text;
        else if (category == u"many")
            forms.many = text;
        else if (category == u"other")
            forms.other = text;
        else
            return fail(error, QStringLiteral("unknown plural category \"%1\" in \"%2\"").arg(category, key));
    }
    // choosePluralForm() falls back to the other form without testing for it, so its presence has
    // to be established here.
    if (!object.contains(u"other"))
        return fail(error, QStringLiteral("plural message \"%1\" has no other form").arg(key));
    return true;
}

bool readEntry(const QString& key, const QJsonValue& value, MessageEntry& entry, QString* error)
{
    if (value.isString()) {
        entry.kind = MessageEntry::Kind::fixed;
        entry.text = value.toString();
        return true;
    }
    // For a value that is not an object, toObject() gives an empty one, so the conversion may come
    // before the type test. Exactly one member is required, which rules out an entry that is both
    // an argument and a plural message.
    const QJsonObject object = value.toObject();
    if (!value.isObject() || object.size() != 1)
        return fail(error, QStringLiteral("entry \"%1\" is neither a text nor a message").arg(key));
    if (const QJsonValue pattern = object.value(u"argument"); pattern.isString()) {
        entry.kind = MessageEntry::Kind::argument;
        entry.text = pattern.toString();
        return true;
    }
    if (const QJsonValue forms = object.value(u"plural"); forms.isObject()) {
        entry.kind = MessageEntry::Kind::plural;
        // On failure the entry may already hold some of the forms; fromJson() drops it together
        // with the table.
        return readPluralForms(forms.toObject(), entry.forms, error, key);
    }
    return fail(error, QStringLiteral("entry \"%1\" is neither a text nor a message").arg(key));
}

} // namespace

MessageLookup::MessageLookup(QString localeName, QHash<QString, MessageEntry> messages)
    : m_localeName(std::move(localeName))
    , m_messages(std::move(messages))
{ }

std::optional<MessageLookup> MessageLookup::fromJson(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        fail(error, QStringLiteral("not a JSON object: %1").arg(parseError.errorString()));
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    const QJsonValue locale = root.value(u"@@locale");
    if (!locale.isString() || locale.toString().isEmpty()) {
        fail(error, QStringLiteral("the catalogue does not name its locale"));
        return std::nullopt;
    }
    QHash<QString, MessageEntry> messages;
    messages.reserve(root.size());
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key().startsWith(u"@@"))
            continue;
        MessageEntry entry;
        if (!readEntry(it.key(), it.value(), entry, error))
            return std::nullopt;
        messages.insert(it.key(), std::move(entry));
    }
    return MessageLookup(locale.toString(), std::move(messages));
}

// The pointer leads into this object's own table, so it must not be used after the catalogue is
// destroyed.
const MessageEntry* MessageLookup::entry(const QString& key) const
{
    const auto it = m_messages.constFind(key);
    return it == m_messages.constEnd() ? nullptr : &it.value();
}

QStringList MessageLookup::keys() const
{
    QStringList keys = m_messages.keys();
    // QHash returns its keys in no defined order; sorting makes the list the same from run to run.
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace quenzit
