/*
 * Turns a requested locale name into one that a caller knows, by trying ever looser forms of it.
 * The helpers each produce one form and work on the text alone; knowledge of the registered names
 * comes in through the caller's functions.
 */
#include "l10n/locale_names.h"

#include <array>

namespace quenzit {

namespace {

// The separator stands third ("en_US") or fourth ("fil-PH"); -1 when there is none.
qsizetype separatorIndex(const QString& name)
{
    for (qsizetype index : {2, 3}) {
        // The size test comes first, so a short name is not indexed past its end.
        if (name.size() > index && (name[index] == u'-' || name[index] == u'_'))
            return index;
    }
    return -1;
}

} // namespace

QString canonicalizedLocale(const QString& name)
{
    if (name == u"C")
        return QStringLiteral("en_ISO");
    if (name.size() < 5)
        return name;
    const qsizetype separator = separatorIndex(name);
    if (separator < 0)
        return name;
    QString region = name.mid(separator + 1);
    // Only a short remainder is taken for a region: en-us becomes en_US, while zh-Hans becomes
    // zh_Hans with its case kept.
    if (region.size() <= 3)
        region = region.toUpper();
    return name.left(separator) + u'_' + region;
}

QString shortLocale(const QString& name)
{
    if (name == u"invalid")
        return QStringLiteral("in");
    if (name.size() < 2)
        return name;
    const qsizetype separator = separatorIndex(name);
    if (separator < 0)
        return name.size() > 3 ? name : name.toLower();
    return name.left(separator).toLower();
}

QString localeAlias(const QString& name)
{
    // Each pair stands in both directions because the loop compares the left column only.
    static const std::array<std::pair<const char16_t*, const char16_t*>, 8> pairs {{
        {u"iw", u"he"},
        {u"he", u"iw"},
        {u"fil", u"tl"},
        {u"tl", u"fil"},
        {u"id", u"in"},
        {u"in", u"id"},
        {u"no", u"nb"},
        {u"nb", u"no"},
    }};
    for (const auto& [from, to] : pairs) {
        if (name == QStringView(from))
            return QString::fromUtf16(to);
    }
    return name;
}

std::optional<QString> verifiedLocale(const QString& name, const std::function<bool(const QString&)>& isKnown,
    const std::function<std::optional<QString>(const QString&)>& onFailure)
{
    const QString canonical = canonicalizedLocale(name);
    const QString shortName = shortLocale(name);
    // Order is precedence: with only en known, en_US fails as name and canonical form and matches
    // as short form. Repeated candidates merely cost another isKnown call.
    const std::array<QString, 7> candidates {
        name,
        canonical,
        shortName,
        localeAlias(name),
        localeAlias(shortName),
        localeAlias(canonical),
        QStringLiteral("fallback"),
    };
    for (const QString& candidate : candidates) {
        if (isKnown(candidate))
            return candidate;
    }
    return onFailure(name);
}

} // namespace quenzit
