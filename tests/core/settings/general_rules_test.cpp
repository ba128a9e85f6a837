// The decisions of the basic configuration screen and the port dialog.
#include "core/settings/general_rules.h"

#include <gtest/gtest.h>

namespace quenzit {
namespace {

using Message = std::optional<FieldMessage>;

// The result is either nothing, for accepted text, or a message key paired with the field's label.
// Zero and negative numbers pass, so the only bounds are those of a signed 64-bit integer. Empty
// text gets its own message, apart from text that is no whole number such as "1.5".
TEST(GeneralRules, KeepAliveIntervalTakesAnyWholeNumberAndNamesInterval)
{
    struct Case {
        const char* text;
        Message expected;
    };
    const Case cases[] = {
        {"30", std::nullopt},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"", FieldMessage {"emptyTip", "interval"}},
        {"abc", FieldMessage {"numberTip", "interval"}},
        {"1.5", FieldMessage {"numberTip", "interval"}},
        // Beyond 64 bits: refused, never wrapped into some other number.
        {"9223372036854775808", FieldMessage {"numberTip", "interval"}},
        {"-9223372036854775809", FieldMessage {"numberTip", "interval"}},
    };
    // The checks do not stop at the first mismatch, so the text streamed after each one tells
    // which rows failed.
    for (const Case& c : cases) {
        EXPECT_EQ(validateKeepAliveInterval(c.text), c.expected) << c.text;
    }
    // The parser drops surrounding blanks, takes one leading sign and reads in base ten whatever
    // zeros lead: " +07890 " gives 7890. The port conflict rows further down rely on the same
    // reading.
    EXPECT_EQ(parseWholeNumber("-5"), -5);
    EXPECT_EQ(parseWholeNumber(" +07890 "), 7890);
    // The largest value that fits; the table above holds the next one up, 9223372036854775808,
    // which is refused.
    EXPECT_EQ(parseWholeNumber("9223372036854775807"), INT64_MAX);
    // A second sign is refused, and a sign without digits gives no value rather than 0.
    EXPECT_EQ(parseWholeNumber("+-1"), std::nullopt);
    EXPECT_EQ(parseWholeNumber("+"), std::nullopt);
}

TEST(GeneralRules, TestUrlNeedsAKnownSchemeAndAHost)
{
    struct Case {
        const char* text;
        Message expected;
    };
    const Case cases[] = {
        {"https://www.example.com/generate_204", std::nullopt},
        {"ftp://files.example.com/x", std::nullopt},
        {"https://example.com/ ", std::nullopt},
        {"", FieldMessage {"emptyTip", "testUrl"}},
        {"http://", FieldMessage {"urlTip", "testUrl"}},
        {"gopher://example.com", FieldMessage {"urlTip", "testUrl"}},
        {"example.com", FieldMessage {"urlTip", "testUrl"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(validateTestUrl(c.text), c.expected) << c.text;
    }
}

// These settings hold one of several names but are shown as a switch, so each needs the name to
// store for on and the one for off.
TEST(GeneralRules, EnumerationSwitchesMapOnAndOff)
{
    EXPECT_EQ(enumSwitchFor("findProcessMode")->on, "always");
    EXPECT_EQ(enumSwitchFor("findProcessMode")->off, "off");
    EXPECT_EQ(enumSwitchFor("geodataLoader")->on, "memconservative");
    EXPECT_EQ(enumSwitchFor("geodataLoader")->off, "standard");
    EXPECT_EQ(enumSwitchFor("externalController")->on, "open");
    EXPECT_EQ(enumSwitchFor("externalController")->off, "close");
    // A setting without such a pair gives an empty result, so callers must test it before reading
    // on or off.
    EXPECT_FALSE(enumSwitchFor("allowLan"));
}

// Keeps only the values, so that order and duplicates can be compared in one step and the texts
// checked separately. The default choice stays in the list as an empty optional.
std::vector<std::optional<std::string>> valuesOf(const std::vector<UserAgentChoice>& choices)
{
    std::vector<std::optional<std::string>> values;
    for (const auto& choice : choices)
        values.push_back(choice.value);
    return values;
}

TEST(GeneralRules, UserAgentChoicesOfferEachValueOnceAtItsFirstPlace)
{
    // "mobile/1.0" comes twice under different titles. The first entry wins with its title
    // "Mobile", and "Again" appears nowhere.
    const std::vector<UserAgentOption> remote {
        {"Mobile", "mobile/1.0"}, {"Verge", "clash-verge/v2.4.2"}, {"Again", "mobile/1.0"}};
    const auto choices = userAgentChoices(remote, "Default");
    using V = std::optional<std::string>;
    // The empty value for the default leads, the remote values follow in their own order, and a
    // value the remote list lacks is added at the end.
    EXPECT_EQ(valuesOf(choices),
        (std::vector<V> {std::nullopt, "mobile/1.0", "clash-verge/v2.4.2", "ClashforWindows/0.19.23"}));
    // The default choice names the first remote option, here "Mobile", because that is what an
    // unset value stands for. The last choice has no remote title, so its value serves as its
    // text.
    EXPECT_EQ(choices[0].text, "默认：Mobile");
    EXPECT_EQ(choices[1].text, "Mobile");
    EXPECT_EQ(choices[2].text, "Verge");
    EXPECT_EQ(choices[3].text, "ClashforWindows/0.19.23");

    // The subtitle resolves a value the same way as the choices do, but an unset value reads as
    // the bare title without the prefix.
    EXPECT_EQ(userAgentSubtitle(remote, std::nullopt, "Default"), "Mobile");
    EXPECT_EQ(userAgentSubtitle(remote, "clash-verge/v2.4.2", "Default"), "Verge");
    EXPECT_EQ(userAgentSubtitle(remote, "ClashforWindows/0.19.23", "Default"), "ClashforWindows/0.19.23");
}

TEST(GeneralRules, UserAgentWithoutRemoteConfigurationReadsDefault)
{
    const auto choices = userAgentChoices({}, "Default");
    // Stops the test here if the list is shorter, since the lines below index into it.
    ASSERT_EQ(choices.size(), 3U);
    EXPECT_EQ(choices[0].text, "默认：Default");
    EXPECT_FALSE(choices[0].value);
    // With no remote option to name, the text passed in by the caller stands for the unset value.
    EXPECT_EQ(userAgentSubtitle({}, std::nullopt, "Default"), "Default");
}

// All five texts go in together with the index of the field to judge, because a conflict depends
// on the others. The indexes stand for mixedPort, port, socksPort, redirPort and tproxyPort, in
// that order.
TEST(PortRules, EachFieldFollowsItsRulesInOrder)
{
    struct Case {
        const char* name;
        PortTexts texts;
        std::size_t index;
        Message expected;
    };
    // A conflict message carries no field label, unlike the other messages, which name the field
    // they belong to.
    const FieldMessage conflict {"portConflictTip", ""};
    // Ports from 1024 to 49151 pass. Zero passes too, except for the mixed port, and several zeros
    // do not conflict with each other. Conflicts compare numbers, not text: "07890" and "+7890"
    // both clash with "7890".
    const Case cases[] = {
        {"mixed lower bound", {"1024", "0", "0", "0", "0"}, 0, std::nullopt},
        {"mixed upper bound", {"49151", "0", "0", "0", "0"}, 0, std::nullopt},
        {"mixed below", {"1023", "0", "0", "0", "0"}, 0, FieldMessage {"portTip", "mixedPort"}},
        {"mixed above", {"49152", "0", "0", "0", "0"}, 0, FieldMessage {"portTip", "mixedPort"}},
        {"mixed zero", {"0", "0", "0", "0", "0"}, 0, FieldMessage {"portTip", "mixedPort"}},
        {"mixed empty", {"", "0", "0", "0", "0"}, 0, FieldMessage {"emptyTip", "mixedPort"}},
        {"mixed letters", {"78a0", "0", "0", "0", "0"}, 0, FieldMessage {"numberTip", "mixedPort"}},
        {"further zero", {"7890", "0", "0", "0", "0"}, 2, std::nullopt},
        {"further lower bound", {"7890", "1024", "0", "0", "0"}, 1, std::nullopt},
        {"further upper bound", {"7890", "0", "0", "0", "49151"}, 4, std::nullopt},
        {"further below", {"7890", "0", "1023", "0", "0"}, 2, FieldMessage {"portTip", "socksPort"}},
        {"further above", {"7890", "0", "0", "49152", "0"}, 3, FieldMessage {"portTip", "redirPort"}},
        {"further empty", {"7890", "0", "0", "0", ""}, 4, FieldMessage {"emptyTip", "tproxyPort"}},
        {"further letters", {"7890", "x", "0", "0", "0"}, 1, FieldMessage {"numberTip", "port"}},
        {"conflict on the further", {"7890", "7890", "0", "0", "0"}, 1, conflict},
        {"conflict on the mixed", {"7890", "7890", "0", "0", "0"}, 0, conflict},
        {"hidden field conflicts too", {"7890", "0", "0", "0", "7890"}, 0, conflict},
        {"leading zero conflicts", {"7890", "07890", "0", "0", "0"}, 0, conflict},
        {"plus sign conflicts", {"7890", "0", "+7890", "0", "0"}, 2, conflict},
        {"further ports conflict", {"7890", "8000", "8000", "0", "0"}, 1, conflict},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(validatePortField(c.texts, c.index), c.expected) << c.name;
    }
}

// The numbers are handed back only when all five fields pass; a single failure leaves them empty,
// so nothing partial can be written.
TEST(PortRules, SubmitChecksAllFiveAndWritesOnlyWhenAllPass)
{
    struct Case {
        const char* name;
        PortTexts texts;
        bool expanded;
        std::optional<PortNumbers> ports;
        // Asks the dialog to unfold the further fields. It is set only when they are folded and
        // one of them fails: "x" at index 3 unfolds them, while "80" in the mixed field, which is
        // visible anyway, does not.
        bool expand;
        std::vector<std::size_t> failing;
    };
    const Case cases[] = {
        {"defaults", {"7890", "0", "0", "0", "0"}, false, PortNumbers {7890, 0, 0, 0, 0}, false, {}},
        {"all set", {" 7891", "8080", "1080", "0", "7895"}, true, PortNumbers {7891, 8080, 1080, 0, 7895},
            false, {}},
        {"visible conflict marks both", {"7890", "7890", "0", "0", "0"}, true, std::nullopt, false, {0, 1}},
        {"hidden failure expands", {"7890", "0", "0", "x", "0"}, false, std::nullopt, true, {3}},
        {"mixed failure while hidden stays hidden", {"80", "0", "0", "0", "0"}, false, std::nullopt, false,
            {0}},
    };
    for (const Case& c : cases) {
        const PortSubmit result = submitPorts(c.texts, c.expanded);
        EXPECT_EQ(result.ports, c.ports) << c.name;
        EXPECT_EQ(result.expand, c.expand) << c.name;
        // Gathers the indexes that carry a message, in rising order, to match the table. Which
        // message each field gets is settled by the field test above.
        std::vector<std::size_t> failing;
        for (std::size_t i = 0; i < kPortFieldCount; ++i) {
            if (result.messages[i])
                failing.push_back(i);
        }
        EXPECT_EQ(failing, c.failing) << c.name;
    }
}

} // namespace
} // namespace quenzit
