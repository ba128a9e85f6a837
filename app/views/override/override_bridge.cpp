/*
 * Translates between the QVariant values QML passes and the plain C++ types of the rule logic, and
 * leaves the decisions themselves to free functions. The bridge holds no state, so a dialog
 * carries its own data through the calls: draftFor() gives the starting map, emptyFields() checks
 * the edited map, and submit() turns it into a rule map or an invalid QVariant. Rule kinds travel
 * as enum names and are parsed again on the way in, so each method that takes a name also settles
 * what an unknown one means.
 */
#include "override_bridge.h"

#include "common/ids/snowflake.h"
#include "common/view/list_rows.h"
#include "core/override/rule_list_model.h"

#include <QFontMetricsF>

namespace quenzit {

namespace {

Argb overrideArgbOf(const QColor& color)
{
    return static_cast<Argb>(color.rgba());
}

QString overrideText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<RuleAction> overrideActionOf(const QString& name)
{
    return enumFromName<RuleAction>(name.toStdString());
}

// Gives nullopt for a null or undefined value, which is how draftFor() and submit() pass on that
// there is no existing rule. Any other value is read as a map, and ruleFromVariant() decides
// whether it makes a rule.
std::optional<Rule> overrideRuleOf(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) {
        return std::nullopt;
    }
    return ruleFromVariant(value.toMap());
}

// A key absent from the map reads as an empty string or false, so a partial map still gives a full
// draft.
RuleDraft overrideDraftOf(const QVariantMap& map)
{
    RuleDraft draft;
    // A missing or unknown kind name falls back to DOMAIN instead of failing the whole draft.
    draft.ruleAction
        = overrideActionOf(map.value(QStringLiteral("ruleAction")).toString()).value_or(RuleAction::DOMAIN);
    draft.content = map.value(QStringLiteral("content")).toString().toStdString();
    draft.target = map.value(QStringLiteral("target")).toString().toStdString();
    draft.noResolve = map.value(QStringLiteral("noResolve")).toBool();
    draft.src = map.value(QStringLiteral("src")).toBool();
    return draft;
}

} // namespace

QColor OverrideRulesBridge::statusColor(const QString& name, const QColor& primary, const QVariant& tertiary,
    const QColor& secondary, const QColor& error) const
{
    // Error is the starting value, so any name that matches none of the branches below is drawn in
    // the error colour.
    RuleStatusColor color = RuleStatusColor::error;
    if (name == QLatin1String("direct")) {
        color = RuleStatusColor::direct;
    } else if (name == QLatin1String("reject")) {
        color = RuleStatusColor::reject;
    } else if (name == QLatin1String("tertiary")) {
        color = RuleStatusColor::tertiary;
    }
    // The tertiary colour is optional: null or undefined from QML stays nullopt, so that
    // ruleStatusArgb() can tell a missing colour from a real one.
    std::optional<Argb> third;
    if (tertiary.isValid() && !tertiary.isNull()) {
        third = overrideArgbOf(tertiary.value<QColor>());
    }
    const Argb argb = ruleStatusArgb(
        color, overrideArgbOf(primary), third, overrideArgbOf(secondary), overrideArgbOf(error));
    return QColor::fromRgba(argb);
}

double OverrideRulesBridge::ruleItemHeight(const QFont& bodyLarge, const QFont& bodyMedium) const
{
    // The qualified name is needed because the method hides the free function of the same name.
    // The lambdas measure a font when the function calls them, and they borrow the two font
    // references.
    return quenzit::ruleItemHeight([&] { return QFontMetricsF(bodyLarge).height(); },
        [&] { return QFontMetricsF(bodyMedium).height(); });
}

QVariantList OverrideRulesBridge::addedRuleActions() const
{
    QVariantList list;
    for (RuleAction action : quenzit::addedRuleActions()) {
        list.append(QVariantMap {
            {QStringLiteral("name"), overrideText(enumName(action))},
            {QStringLiteral("text"), overrideText(enumText(action))},
        });
    }
    return list;
}

bool OverrideRulesBridge::hasParams(const QString& name) const
{
    const auto action = overrideActionOf(name);
    // An unknown kind name counts as taking no parameters.
    return action && quenzit::hasParams(*action);
}

QString OverrideRulesBridge::kindText(const QString& name) const
{
    const auto action = overrideActionOf(name);
    // An unknown kind is shown under the name it came with, so its row never loses its text.
    return action ? overrideText(enumText(*action)) : name;
}

QStringList OverrideRulesBridge::targetEntries() const
{
    QStringList list;
    for (const std::string& entry : ruleTargetEntries()) {
        list.append(QString::fromStdString(entry));
    }
    return list;
}

QVariantMap OverrideRulesBridge::draftFor(const QVariant& rule) const
{
    const RuleDraft draft = ruleDraftFor(overrideRuleOf(rule));
    return {
        {QStringLiteral("ruleAction"), overrideText(enumName(draft.ruleAction))},
        {QStringLiteral("content"), QString::fromStdString(draft.content)},
        {QStringLiteral("target"), QString::fromStdString(draft.target)},
        {QStringLiteral("noResolve"), draft.noResolve},
        {QStringLiteral("src"), draft.src},
    };
}

QStringList OverrideRulesBridge::emptyFields(const QVariantMap& draft) const
{
    QStringList list;
    for (const std::string& field : ruleDraftEmptyFields(overrideDraftOf(draft))) {
        list.append(QString::fromStdString(field));
    }
    return list;
}

QVariant OverrideRulesBridge::submit(const QVariantMap& draft, const QVariant& rule) const
{
    // The id source is passed as a callable, so an id is drawn from snowflake() when
    // submitRuleDraft() asks for one and not before.
    const std::optional<Rule> built
        = submitRuleDraft(overrideDraftOf(draft), overrideRuleOf(rule), [] { return snowflake().id(); });
    return built ? QVariant(ruleToVariant(*built)) : QVariant();
}

QVariantMap OverrideRulesBridge::invalidMessage(const QVariantMap& rule) const
{
    const std::optional<Rule> parsed = ruleFromVariant(rule);
    if (!parsed) {
        return {};
    }
    const RuleInvalidMessage message = quenzit::ruleInvalidMessage(*parsed);
    return {{QStringLiteral("key"), QString::fromStdString(message.key)},
        {QStringLiteral("argument"), QString::fromStdString(message.argument)}};
}

QString OverrideRulesBridge::position(int index, int count) const
{
    // This must come before the casts below: an index of -1 would become a huge std::size_t. With
    // index -1, or with a count of 0, the answer is "middle".
    if (index < 0 || count <= 0) {
        return QStringLiteral("middle");
    }
    return overrideText(
        enumName(positionInGroup(static_cast<std::size_t>(index), static_cast<std::size_t>(count))));
}

} // namespace quenzit
