/*
 * Checks the text typed into settings fields and builds the list and subtitle for the user-agent
 * row. A check returns a message when the text is refused and none when it passes, so an empty
 * optional means success. parseWholeNumber reads numbers for both the interval and the port
 * checks. submitPorts runs validatePortField over the whole set of texts and converts them to
 * numbers once no message came back. Nothing is stored between calls: results follow from the
 * arguments and the constants.
 */
#include "core/settings/general_rules.h"

#include "common/text/text_utils.h"

#include <algorithm>
#include <charconv>

namespace quenzit {

namespace {

constexpr std::array<std::string_view, 2> kFixedUserAgents {"clash-verge/v2.4.2", "ClashforWindows/0.19.23"};

// A fixed set of ASCII blanks, so trimming does not vary with the locale as std::isspace can.
bool isBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string defaultUserAgentText(const std::vector<UserAgentOption>& remote, std::string_view defaultText)
{
    return remote.empty() ? std::string(defaultText) : remote.front().label;
}

std::string_view trimSettingBlanks(std::string_view text)
{
    while (!text.empty() && isBlankChar(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlankChar(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::optional<std::int64_t> parseWholeNumber(std::string_view text)
{
    text = trimSettingBlanks(text);
    // std::from_chars takes a leading minus but no plus, so the plus is dropped here. The inner
    // test is needed because "+-5" would otherwise be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    // Parsing stops at the first character that is no digit: "80a" gives 80 with end at the 'a',
    // so end must be compared with the end of the text. A value beyond 64 bits comes back through
    // error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc {} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<FieldMessage> validateKeepAliveInterval(std::string_view text)
{
    // Tested before trimming, so text of blanks alone gets numberTip and not emptyTip.
    if (text.empty()) {
        return FieldMessage {"emptyTip", "interval"};
    }
    if (!parseWholeNumber(text)) {
        return FieldMessage {"numberTip", "interval"};
    }
    return std::nullopt;
}

std::optional<FieldMessage> validateTestUrl(std::string_view text)
{
    if (text.empty()) {
        return FieldMessage {"emptyTip", "testUrl"};
    }
    // Blanks around an address do not make it another address; the text is still stored as typed.
    if (!isUrl(trimSettingBlanks(text))) {
        return FieldMessage {"urlTip", "testUrl"};
    }
    return std::nullopt;
}

std::optional<EnumSwitch> enumSwitchFor(std::string_view field)
{
    if (field == "findProcessMode") {
        return EnumSwitch {"always", "off"};
    }
    if (field == "geodataLoader") {
        return EnumSwitch {"memconservative", "standard"};
    }
    if (field == "externalController") {
        return EnumSwitch {"open", "close"};
    }
    return std::nullopt;
}

std::vector<UserAgentChoice> userAgentChoices(
    const std::vector<UserAgentOption>& remote, std::string_view defaultText)
{
    std::vector<UserAgentChoice> choices;
    choices.push_back(
        {std::nullopt, std::string(kUserAgentDefaultPrefix) + defaultUserAgentText(remote, defaultText)});
    auto offer = [&](std::string_view value) {
        // The search starts after the first choice, whose value is none and must not be
        // dereferenced. That entry is pushed before offer is used, so begin() + 1 is valid.
        const bool offered = std::any_of(choices.begin() + 1, choices.end(),
            [&](const UserAgentChoice& choice) { return *choice.value == value; });
        if (!offered) {
            choices.push_back({std::string(value), userAgentLabelIn(remote, value)});
        }
    };
    for (const UserAgentOption& option : remote) {
        offer(option.value);
    }
    // A fixed value that the remote list already holds keeps its remote place: with
    // "clash-verge/v2.4.2" among the remote values, this loop adds just the other one.
    for (std::string_view value : kFixedUserAgents) {
        offer(value);
    }
    return choices;
}

std::string userAgentSubtitle(const std::vector<UserAgentOption>& remote,
    const std::optional<std::string>& value, std::string_view defaultText)
{
    // The test is for presence, so a stored empty string still goes through the label lookup and
    // does not fall back to the default.
    return value ? userAgentLabelIn(remote, *value) : defaultUserAgentText(remote, defaultText);
}

std::optional<FieldMessage> validatePortField(const PortTexts& texts, std::size_t index)
{
    // at() throws std::out_of_range for a bad index, which also guards the unchecked texts[index]
    // below.
    const std::string label(kPortLabels.at(index));
    const std::string& text = texts[index];
    if (text.empty()) {
        return FieldMessage {"emptyTip", label};
    }
    const std::optional<std::int64_t> number = parseWholeNumber(text);
    if (!number) {
        return FieldMessage {"numberTip", label};
    }
    // Every field but the first may hold 0, and it leaves before the range and conflict tests. In
    // the first field 0 goes on and gets portTip, as it is below kMinPort.
    const bool further = index != 0;
    if (further && *number == 0) {
        return std::nullopt;
    }
    if (*number < kMinPort || *number > kMaxPort) {
        return FieldMessage {"portTip", label};
    }
    for (std::size_t other = 0; other < kPortFieldCount; ++other) {
        // Optionals are compared, so another field with unreadable text never matches. Both sides
        // of a clash report it: 7890 in fields 0 and 2 gives portConflictTip for each.
        if (other != index && parseWholeNumber(texts[other]) == number) {
            return FieldMessage {"portConflictTip", {}};
        }
    }
    return std::nullopt;
}

PortSubmit submitPorts(const PortTexts& texts, bool expanded)
{
    PortSubmit result;
    bool failed = false;
    // The loop goes on after a failure so that each failing field gets its own message in one
    // pass.
    for (std::size_t index = 0; index < kPortFieldCount; ++index) {
        result.messages[index] = validatePortField(texts, index);
        if (result.messages[index]) {
            failed = true;
            result.expand = result.expand || (index != 0 && !expanded);
        }
    }
    if (!failed) {
        PortNumbers ports {};
        for (std::size_t index = 0; index < kPortFieldCount; ++index) {
            // Each text was parsed successfully during validation, so the optional holds a number
            // here.
            ports[index] = *parseWholeNumber(texts[index]);
        }
        result.ports = ports;
    }
    return result;
}

} // namespace quenzit
