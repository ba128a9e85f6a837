/*
 * Converts locales between text forms and a value of language, script and country. The parsers
 * read saved setting text, BCP 47 tags and the system's locale, and they store deprecated codes as
 * found; replacement happens when a current code or the name is asked for. The name form feeds
 * message loading, while the tag form keeps the stored codes and can be read back by the setting
 * parser. The system list goes through the BCP 47 parser and falls back to the primary locale.
 */
#include "l10n/locale_value.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

namespace quenzit {

namespace {

// Deprecated subtags and their preferred values, from the IANA Language Subtag Registry.
const QHash<QString, QString>& deprecatedLanguages()
{
    // Keys match by exact case, so a language code has to be in lower case to be replaced.
    static const QHash<QString, QString> table {
        {QStringLiteral("in"), QStringLiteral("id")},
        {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("ji"), QStringLiteral("yi")},
        {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},
        {QStringLiteral("aam"), QStringLiteral("aas")},
        {QStringLiteral("adp"), QStringLiteral("dz")},
        {QStringLiteral("aue"), QStringLiteral("ktz")},
        {QStringLiteral("ayx"), QStringLiteral("nun")},
        {QStringLiteral("bgm"), QStringLiteral("bcg")},
        {QStringLiteral("bjd"), QStringLiteral("drl")},
        {QStringLiteral("ccq"), QStringLiteral("rki")},
        {QStringLiteral("cjr"), QStringLiteral("mom")},
        {QStringLiteral("cka"), QStringLiteral("cmr")},
        {QStringLiteral("cmk"), QStringLiteral("xch")},
        {QStringLiteral("coy"), QStringLiteral("pij")},
        {QStringLiteral("cqu"), QStringLiteral("quh")},
        {QStringLiteral("drh"), QStringLiteral("khk")},
        {QStringLiteral("drw"), QStringLiteral("prs")},
        {QStringLiteral("gav"), QStringLiteral("dev")},
        {QStringLiteral("gfx"), QStringLiteral("vaj")},
        {QStringLiteral("ggn"), QStringLiteral("gvr")},
        {QStringLiteral("gti"), QStringLiteral("nyc")},
        {QStringLiteral("guv"), QStringLiteral("duz")},
        {QStringLiteral("hrr"), QStringLiteral("jal")},
        {QStringLiteral("ibi"), QStringLiteral("opa")},
        {QStringLiteral("ilw"), QStringLiteral("gal")},
        {QStringLiteral("jeg"), QStringLiteral("oyb")},
        {QStringLiteral("kgc"), QStringLiteral("tdf")},
        {QStringLiteral("kgh"), QStringLiteral("kml")},
        {QStringLiteral("koj"), QStringLiteral("kwv")},
        {QStringLiteral("krm"), QStringLiteral("bmf")},
        {QStringLiteral("ktr"), QStringLiteral("dtp")},
        {QStringLiteral("kvs"), QStringLiteral("gdj")},
        {QStringLiteral("kwq"), QStringLiteral("yam")},
        {QStringLiteral("kxe"), QStringLiteral("tvd")},
        {QStringLiteral("kzj"), QStringLiteral("dtp")},
        {QStringLiteral("kzt"), QStringLiteral("dtp")},
        {QStringLiteral("lii"), QStringLiteral("raq")},
        {QStringLiteral("lmm"), QStringLiteral("rmx")},
        {QStringLiteral("meg"), QStringLiteral("cir")},
        {QStringLiteral("mst"), QStringLiteral("mry")},
        {QStringLiteral("mwj"), QStringLiteral("vaj")},
        {QStringLiteral("myt"), QStringLiteral("mry")},
        {QStringLiteral("nad"), QStringLiteral("xny")},
        {QStringLiteral("ncp"), QStringLiteral("kdz")},
        {QStringLiteral("nnx"), QStringLiteral("ngv")},
        {QStringLiteral("nts"), QStringLiteral("pij")},
        {QStringLiteral("oun"), QStringLiteral("vaj")},
        {QStringLiteral("pcr"), QStringLiteral("adx")},
        {QStringLiteral("pmc"), QStringLiteral("huw")},
        {QStringLiteral("pmu"), QStringLiteral("phr")},
        {QStringLiteral("ppa"), QStringLiteral("bfy")},
        {QStringLiteral("ppr"), QStringLiteral("lcq")},
        {QStringLiteral("pry"), QStringLiteral("prt")},
        {QStringLiteral("puz"), QStringLiteral("pub")},
        {QStringLiteral("sca"), QStringLiteral("hle")},
        {QStringLiteral("skk"), QStringLiteral("oyb")},
        {QStringLiteral("tdu"), QStringLiteral("dtp")},
        {QStringLiteral("thc"), QStringLiteral("tpo")},
        {QStringLiteral("thx"), QStringLiteral("oyb")},
        {QStringLiteral("tie"), QStringLiteral("ras")},
        {QStringLiteral("tkk"), QStringLiteral("twm")},
        {QStringLiteral("tlw"), QStringLiteral("weo")},
        {QStringLiteral("tmp"), QStringLiteral("tyj")},
        {QStringLiteral("tne"), QStringLiteral("kak")},
        {QStringLiteral("tnf"), QStringLiteral("prs")},
        {QStringLiteral("tsf"), QStringLiteral("taj")},
        {QStringLiteral("uok"), QStringLiteral("ema")},
        {QStringLiteral("xba"), QStringLiteral("cax")},
        {QStringLiteral("xia"), QStringLiteral("acn")},
        {QStringLiteral("xkh"), QStringLiteral("waw")},
        {QStringLiteral("xsj"), QStringLiteral("suj")},
        {QStringLiteral("ybd"), QStringLiteral("rki")},
        {QStringLiteral("yma"), QStringLiteral("lrr")},
        {QStringLiteral("ymt"), QStringLiteral("mtm")},
        {QStringLiteral("yos"), QStringLiteral("zom")},
        {QStringLiteral("yuu"), QStringLiteral("yug")},
    };
    return table;
}

// Withdrawn region codes and their successors, keyed in upper case: BU becomes MM.
const QHash<QString, QString>& deprecatedRegions()
{
    static const QHash<QString, QString> table {
        {QStringLiteral("BU"), QStringLiteral("MM")},
        {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")},
        {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")},
        {QStringLiteral("ZR"), QStringLiteral("CD")},
    };
    return table;
}

} // namespace

QString LocaleValue::currentLanguageCode() const
{
    // The code is its own default in the lookup, so one without an entry comes back as it is: iw
    // gives he, en gives en. The stored field is not changed.
    return deprecatedLanguages().value(languageCode, languageCode);
}

std::optional<QString> LocaleValue::currentCountryCode() const
{
    // An absent country stays distinct from an empty one, which passes through the lookup and
    // comes back empty.
    if (!countryCode)
        return std::nullopt;
    return deprecatedRegions().value(*countryCode, *countryCode);
}

// Joins the current codes with underscores and skips an absent or empty script or country.
// Language zh, script Hans and country CN give zh_Hans_CN; iw with an empty country gives he.
QString LocaleValue::toName() const
{
    QString name = currentLanguageCode();
    if (scriptCode && !scriptCode->isEmpty())
        name += u'_' + *scriptCode;
    const auto country = currentCountryCode();
    if (country && !country->isEmpty())
        name += u'_' + *country;
    return name;
}

// Uses the codes as stored, without replacing deprecated ones, and leaves the script out: zh,
// Hans, CN gives zh_CN.
QString LocaleValue::toLanguageTag() const
{
    QString tag = languageCode;
    // Only presence is tested here, so en with an empty country gives "en_", which
    // localeFromSettingText splits into en and an empty country again.
    if (countryCode)
        tag += u'_' + *countryCode;
    return tag;
}

std::optional<LocaleValue> localeFromSettingText(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // Empty parts are kept, and the number of parts alone decides their meaning; the codes are
    // taken over with no check and no change of case.
    const QStringList parts = text->split(u'_');
    switch (parts.size()) {
    case 1:
        return LocaleValue {parts[0], std::nullopt, std::nullopt};
    case 2:
        // With two parts the second is the country, so a script is read only from the three-part
        // form.
        return LocaleValue {parts[0], std::nullopt, parts[1]};
    case 3:
        return LocaleValue {parts[0], parts[1], parts[2]};
    default:
        return std::nullopt;
    }
}

std::optional<LocaleValue> localeFromBcp47(const QString& tag)
{
    // The replacement works in place, hence the copy of the tag. Both separators are accepted, and
    // a tag with nothing but separators leaves no parts and gives none.
    const QStringList parts = QString(tag).replace(u'_', u'-').split(u'-', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    LocaleValue value {parts[0].toLower(), std::nullopt, std::nullopt};
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // In de-u-co-phonebk the loop ends at u; without this, co would pass the two-letter test
        // below and become the country CO.
        if (part.size() == 1)
            break; // an extension or private-use section: nothing after it is a subtag we read
        // A script counts only directly after the language. For zh-hans-cn, hans becomes the
        // script Hans, and cn then falls to the country branch as CN.
        if (i == 1 && part.size() == 4 && !value.scriptCode && !value.countryCode) {
            value.scriptCode = part.left(1).toUpper() + part.mid(1).toLower();
        } else if (!value.countryCode && (part.size() == 2 || (part.size() == 3 && part[0].isDigit()))) {
            // Accepts two-character regions and three-character ones that start with a digit, as
            // in es-419. The first match wins, and other subtags are passed over without rejecting
            // the tag.
            value.countryCode = part.toUpper();
        }
    }
    return value;
}

QList<LocaleValue> systemPreferredLocales()
{
    QList<LocaleValue> locales;
    for (const QString& tag : QLocale::system().uiLanguages()) {
        // Tags that differ only in subtags the parser drops, such as ca-ES and ca-ES-valencia,
        // yield the same parts; the first one keeps its place, so the system's order of preference
        // holds.
        if (auto value = localeFromBcp47(tag); value && !locales.contains(*value))
            locales.append(*value);
    }
    // Ensures callers get at least one locale even when the system reports no usable tag.
    if (locales.isEmpty())
        locales.append(systemPrimaryLocale());
    return locales;
}

LocaleValue systemPrimaryLocale()
{
    // The name form ("en_US", "C") carries no script, like the locale the view toolkit reports.
    const QString name = QLocale::system().name();
    const qsizetype separator = name.indexOf(u'_');
    // The name "C" takes this path and becomes the language; canonicalizedLocale later turns that
    // name into en_ISO when messages are loaded for it.
    if (separator < 0)
        return LocaleValue {name, std::nullopt, std::nullopt};
    return LocaleValue {name.left(separator), std::nullopt, name.mid(separator + 1)};
}

} // namespace quenzit
