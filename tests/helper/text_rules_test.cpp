// The pure rules of the helper: reading a start request, the pipe-name rule, the media-type rule,
// the Windows command line and the service control answers.
#include "service/hub/pipe_name.h"
#include "service/hub/route_table.h"
#include "service/hub/start_params.h"
#include "service/hub/windows_command_line.h"
#include "service/windows/control_codes.h"

#include <gtest/gtest.h>

namespace quenzit::helper {
namespace {

TEST(StartParamsReading, AcceptsTheObjectAndTheTwoStringArray)
{
    struct Case {
        std::string body;
        StartParams expected;
    };
    const Case cases[] = {
        {R"({"path":"C:\\k\\core.exe","arg":"\\\\.\\pipe\\VorlaneCore_12"})",
            {"C:\\k\\core.exe", "\\\\.\\pipe\\VorlaneCore_12"}},
        {R"(  {"arg":"a b","path":"p","extra":[1,{"path":2}],"more":null} )", {"p", "a b"}},
        {R"(["p","a"])", {"p", "a"}},
        {"{\"path\":\"\\u00e9\",\"arg\":\"x\\u0000y\"}\n", {"\xC3\xA9", std::string("x\0y", 3)}},
    };
    for (const auto& c : cases) {
        const auto parsed = parseStartParams(c.body);
        ASSERT_TRUE(std::holds_alternative<StartParams>(parsed))
            << c.body << " -> " << std::get<StartParamsError>(parsed).text();
        EXPECT_EQ(std::get<StartParams>(parsed), c.expected) << c.body;
    }
}

TEST(StartParamsReading, RefusesBadBodiesWithTheFaultAndItsPlace)
{
    struct Case {
        std::string body;
        std::string fault; // a piece of the description
        std::size_t line;
    };
    const Case cases[] = {
        {R"({"path":"p"})", "missing key \"arg\"", 1},
        {R"({"arg":"a"})", "missing key \"path\"", 1},
        {"{\n\"path\":\"p\",\n\"path\":\"q\",\"arg\":\"a\"}", "duplicate key \"path\"", 3},
        {R"({"path":"p","arg":"a"} x)", "expected end of input", 1},
        {"", "unexpected end of input", 1},
        {"5", "invalid type: found integer, expected struct StartParams", 1},
        {R"("text")", "invalid type: found string, expected struct StartParams", 1},
        {R"({"path":5,"arg":"a"})", "invalid type for \"path\"", 1},
        {R"({"path":"p","arg":["a"]})", "invalid type for \"arg\"", 1},
        {R"(["p"])", "invalid length 1", 1},
        {R"(["p","a","b"])", "invalid length 3", 1},
        {R"(["p",2])", "invalid type for element 2", 1},
        {"{\"path\":\"\xFF\",\"arg\":\"a\"}", "ill-formed UTF-8", 1},
    };
    for (const auto& c : cases) {
        const auto parsed = parseStartParams(c.body);
        ASSERT_TRUE(std::holds_alternative<StartParamsError>(parsed)) << c.body;
        const auto& error = std::get<StartParamsError>(parsed);
        EXPECT_NE(error.description.find(c.fault), std::string::npos)
            << c.body << " -> " << error.description;
        EXPECT_EQ(error.line, c.line) << c.body;
        // Holds for the empty body too, where no character has been read.
        EXPECT_GE(error.column, 1u);
        EXPECT_EQ(error.text(),
            error.description + " at line " + std::to_string(error.line) + " column "
                + std::to_string(error.column));
    }
}

TEST(StartParamsReading, PlacesAFaultOnItsLineAndColumn)
{
    // On the third line the key starts at column 3, the colon is at 8 and "tru" fills columns 10
    // to 12. The range 10 to 13 lets the parser point at any letter of the bad word or at the
    // character that ends it.
    const auto parsed = parseStartParams("{\n  \"path\": \"p\",\n  \"arg\": tru }");
    ASSERT_TRUE(std::holds_alternative<StartParamsError>(parsed));
    const auto& error = std::get<StartParamsError>(parsed);
    EXPECT_EQ(error.line, 3u);
    EXPECT_GE(error.column, 10u);
    EXPECT_LE(error.column, 13u);
}

TEST(PipeNameRule, AcceptsOnlyTheClientsPipeNames)
{
    // The number runs from 0 to 9999 without leading zeros, the prefix is case-sensitive and
    // nothing may follow. The last case gives its length, 23, to include the zero byte; without it
    // the text would end after the 1 and be a valid name.
    const std::pair<std::string, bool> cases[] = {
        {"\\\\.\\pipe\\VorlaneCore_0", true},
        {"\\\\.\\pipe\\VorlaneCore_7", true},
        {"\\\\.\\pipe\\VorlaneCore_9999", true},
        {"\\\\.\\pipe\\VorlaneCore_10000", false},
        {"\\\\.\\pipe\\VorlaneCore_007", false},
        {"\\\\.\\pipe\\VorlaneCore_", false},
        {"\\\\.\\pipe\\VorlaneCore_-1", false},
        {"\\\\.\\pipe\\VorlaneCore_12 --config x", false},
        {"\\\\.\\pipe\\vorlanecore_12", false},
        {"\\\\.\\pipe\\Other_12", false},
        {"", false},
        {std::string("\\\\.\\pipe\\VorlaneCore_1\0", 23), false},
    };
    for (const auto& [arg, ok] : cases)
        EXPECT_EQ(isKernelPipeName(arg), ok) << arg;
}

TEST(ContentTypeRule, AcceptsJsonInAnyCaseWithParameters)
{
    // The type must match as a whole, so "jsonx" and "json-patch" fail, while case and surrounding
    // spaces do not matter. Parameters are checked as well: one without a value, a control byte or
    // a byte outside ASCII refuses the whole header.
    const std::pair<std::string, bool> cases[] = {
        {"application/json", true},
        {"APPLICATION/JSON; charset=UTF-8", true},
        {"Application/Json;charset=\"utf-8\"", true},
        {"  application/json  ", true},
        {"text/plain", false},
        {"application/json-patch", false},
        {"application/jsonx", false},
        {"application", false},
        {"application/", false},
        {"application/json; charset", false},
        {"application/json\x01", false},
        {"application/json; a=\xC3\xA9", false},
        {"", false},
    };
    for (const auto& [value, ok] : cases)
        EXPECT_EQ(isJsonContentType(value), ok) << value;
}

TEST(WindowsCommandLine, QuotesAndEscapesSoTheArgumentParsesBackWhole)
{
    const std::string program = "C:\\Program Files\\Q\\quenzitCore.exe";
    // The argument is quoted only when it is empty or holds a space or tab. Backslashes are
    // doubled only before a quote: one backslash and a quote become three backslashes and a quote,
    // two become five. A trailing backslash stays single in "dir\" but is doubled in "my dir\",
    // where the closing quote follows it.
    const std::pair<std::string, std::string> cases[] = {
        {"\\\\.\\pipe\\VorlaneCore_42", "\\\\.\\pipe\\VorlaneCore_42"},
        {"", "\"\""},
        {"a b", "\"a b\""},
        {"a\tb", "\"a\tb\""},
        {"say\"hi\"", "say\\\"hi\\\""},
        {"a\\\"b", "a\\\\\\\"b"},
        {"dir\\", "dir\\"},
        {"my dir\\", "\"my dir\\\\\""},
        {"a \\\\\"b", "\"a \\\\\\\\\\\"b\""},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
    };
    for (const auto& [arg, expectedTail] : cases) {
        const auto line = buildWindowsCommandLine(program, arg);
        ASSERT_TRUE(line.has_value()) << arg;
        // The program path is quoted in each case; here it contains a space, and unquoted it would
        // be split there.
        EXPECT_EQ(*line, "\"" + program + "\" " + expectedTail) << arg;
    }
    // A Windows command line ends at its first zero byte, so the program would receive only "a".
    // No line is built rather than a shortened one.
    EXPECT_FALSE(buildWindowsCommandLine(program, std::string("a\0b", 3)).has_value());
}

TEST(ServiceControls, OnlyStopEndsTheProcessAndInterrogateSucceeds)
{
    using A = ControlAnswer::Action;
    // Code 1 is stop and 4 is interrogate. Every other code in the table, the shutdown code 5, the
    // user-defined range from 128 and values outside the defined ones included, gets 120, the
    // Windows error for a call that is not implemented.
    const std::pair<std::uint32_t, ControlAnswer> cases[] = {
        {1, {A::EndProcess, 0}},
        {4, {A::Reply, 0}},
        {2, {A::Reply, 120}},
        {3, {A::Reply, 120}},
        {5, {A::Reply, 120}},
        {6, {A::Reply, 120}},
        {7, {A::Reply, 120}},
        {10, {A::Reply, 120}},
        {11, {A::Reply, 120}},
        {13, {A::Reply, 120}},
        {14, {A::Reply, 120}},
        {15, {A::Reply, 120}},
        {16, {A::Reply, 120}},
        {32, {A::Reply, 120}},
        {128, {A::Reply, 120}},
        {255, {A::Reply, 120}},
        {0, {A::Reply, 120}},
        {0xFFFFFFFF, {A::Reply, 120}},
    };
    for (const auto& [code, answer] : cases)
        EXPECT_EQ(answerControl(code), answer) << code;

    // A default report must already describe a running service: type 0x10 is a service in its own
    // process, state 4 is running, and the accepted-controls value 1 allows stop alone, in line
    // with the answers above.
    const ServiceStatusReport report;
    EXPECT_EQ(report.serviceType, 0x10u);
    EXPECT_EQ(report.currentState, 4u);
    EXPECT_EQ(report.controlsAccepted, 1u);
}

} // namespace
} // namespace quenzit::helper
