#include "models/profile/rule.h"

#include "common/ids/indexing.h"
#include "common/ids/snowflake.h"
#include "models/record/record_json.h"

#include <vector>

namespace quenzit {

namespace {

constexpr std::string_view srcWord = "src";
constexpr std::string_view noResolveWord = "no-resolve";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmedView(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string trimmed(std::string_view text)
{
    return std::string(trimmedView(text));
}

// Blanks around a parameter word do not hide it: the line as written back has none, and the
// written line must read as the same rule.
bool isParameterWord(std::string_view part)
{
    const auto word = trimmedView(part);
    return word == srcWord || word == noResolveWord;
}

std::vector<std::string_view> splitAtCommas(std::string_view text)
{
    std::vector<std::string_view> parts;
    while (true) {
        const auto comma = text.find(',');
        parts.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos)
            return parts;
        text.remove_prefix(comma + 1);
    }
}

} // namespace

RuleTextError::RuleTextError(std::string_view text)
    : std::invalid_argument("A rule needs a kind and a target: \"" + std::string(text) + "\"")
{ }

Rule Rule::parse(std::string_view text, std::optional<std::int64_t> id)
{
    Rule rule = init();
    rule.id = snowflake().buildId(id);
    if (text.empty())
        return rule;

    // Positional parts are the non-empty parts that are not parameter words. The kind is the first,
    // the target (or sub-rule) the last. Everything from the second to the last but one is the
    // payload, taken as written, so a payload holding "," itself survives a round trip.
    const std::vector<std::string_view> raw = splitAtCommas(text);
    std::vector<std::size_t> positional;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (!raw[i].empty() && !isParameterWord(raw[i]))
            positional.push_back(i);
    }
    if (positional.size() < 2)
        throw RuleTextError(text);

    const std::size_t kindIndex = positional.front();
    const std::size_t targetIndex = positional.back();
    // With only a kind and a target, the target doubles as the payload (MATCH aside). A payload
    // of several parts starts and ends with parts that hold more than blanks: written back, a
    // blank edge part would be an empty one, which does not count.
    std::size_t payloadFirst = positional.size() == 2 ? targetIndex : positional[1];
    std::size_t payloadLast = positional.size() == 2 ? targetIndex : positional[positional.size() - 2];
    if (positional.size() > 3) {
        const auto blank = [&raw](std::size_t i) { return trimmedView(raw[i]).empty(); };
        std::size_t first = 1;
        std::size_t last = positional.size() - 2;
        while (first < last && blank(positional[first]))
            ++first;
        while (last > first && blank(positional[last]))
            --last;
        payloadFirst = positional[first];
        payloadLast = positional[last];
    }
    const auto payloadBegin = raw[payloadFirst].data() - text.data();
    const auto payloadEnd = raw[payloadLast].data() + raw[payloadLast].size() - text.data();
    std::string payload = trimmed(text.substr(payloadBegin, payloadEnd - payloadBegin));

    // Parameter words count wherever they stand, except inside a payload of several parts.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (positional.size() > 2 && i >= payloadFirst && i <= payloadLast)
            continue;
        const auto word = trimmedView(raw[i]);
        rule.src = rule.src || word == srcWord;
        rule.noResolve = rule.noResolve || word == noResolveWord;
    }

    rule.ruleAction = ruleActionFromRuleText(trimmed(raw[kindIndex]));
    std::string target = trimmed(raw[targetIndex]);
    rule.ruleTarget.reset();
    if (rule.ruleAction == RuleAction::SUB_RULE)
        rule.subRule = std::move(target);
    else
        rule.ruleTarget = std::move(target);
    // A MATCH rule matches everything: it has a target and nothing else, so a rename of that
    // target has one place to reach.
    if (rule.ruleAction == RuleAction::RULE_SET)
        rule.ruleProvider = std::move(payload);
    else if (rule.ruleAction != RuleAction::MATCH)
        rule.content = std::move(payload);
    return rule;
}

Rule Rule::init()
{
    Rule rule;
    rule.ruleTarget = "DIRECT";
    return rule;
}

Rule Rule::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    Rule rule;
    rule.id = reader.integer("id", -1);
    rule.ruleAction = reader.enumByName<RuleAction>("ruleAction", RuleAction::DOMAIN);
    rule.content = reader.optionalText("content");
    rule.ruleTarget = reader.optionalText("ruleTarget");
    rule.ruleProvider = reader.optionalText("ruleProvider");
    rule.subRule = reader.optionalText("subRule");
    rule.noResolve = optionalJsonBool(reader, "noResolve").value_or(false);
    rule.src = optionalJsonBool(reader, "src").value_or(false);
    rule.order = reader.optionalText("order");
    return rule;
}

Json toJson(const Rule& rule)
{
    Json json = Json::object();
    json["id"] = rule.id;
    json["ruleAction"] = enumNameJson(rule.ruleAction);
    json["content"] = optionalJson(rule.content);
    json["ruleTarget"] = optionalJson(rule.ruleTarget);
    json["ruleProvider"] = optionalJson(rule.ruleProvider);
    json["subRule"] = optionalJson(rule.subRule);
    json["noResolve"] = rule.noResolve;
    json["src"] = rule.src;
    json["order"] = optionalJson(rule.order);
    return json;
}

bool hasTarget(const Rule& rule)
{
    const auto& target = rule.ruleAction == RuleAction::SUB_RULE ? rule.subRule : rule.ruleTarget;
    return target && !trimmedView(*target).empty();
}

std::string rawValue(const Rule& rule)
{
    const auto& payload = rule.ruleAction == RuleAction::RULE_SET ? rule.ruleProvider : rule.content;
    const auto& target = rule.ruleAction == RuleAction::SUB_RULE ? rule.subRule : rule.ruleTarget;
    std::string line(enumText(rule.ruleAction));
    // Written with an empty last part, the payload's own last part (or the payload doubling as
    // the target) would be read as the target: another rule. The kind alone is refused instead.
    if (!hasTarget(rule))
        return line;
    line += ',';
    // A content a MATCH rule may still carry (stored before it had none) is never written.
    if (rule.ruleAction != RuleAction::MATCH) {
        line += payload.value_or(std::string());
        line += ',';
    }
    line += target.value_or(std::string());
    if (hasParams(rule.ruleAction)) {
        if (rule.src)
            line += ",src";
        if (rule.noResolve)
            line += ",no-resolve";
    }
    return line;
}

Rule autoOrder(const Rule& rule, std::optional<std::string_view> upperKey)
{
    if (rule.order && !rule.order->empty())
        return rule;
    Rule placed = rule;
    placed.order = indexing().generateKeyBetween(std::nullopt, upperKey);
    return placed;
}

} // namespace quenzit
