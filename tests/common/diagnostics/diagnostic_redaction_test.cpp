#include "common/diagnostics/diagnostic_redaction.h"

#include <gtest/gtest.h>

namespace quenzit {
namespace {

TEST(DiagnosticRedaction, MasksValuesByLength)
{
    EXPECT_EQ(DiagnosticRedaction::maskValue(""), "<empty>");
    EXPECT_EQ(DiagnosticRedaction::maskValue("12345678"), "***");
    EXPECT_EQ(DiagnosticRedaction::maskValue("123456789"), "1234***6789");
}

TEST(DiagnosticRedaction, MasksSecretsWhereverTheyAppear)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"login ok token=abcdefghijkl user=bob", "login ok token=abcd***ijkl user=bob"},
        {"url=/a?access_token=abcdefghijkl&page=2", "url=/a?access_token=abcd***ijkl&page=2"},
        {R"(body={"user":"bob","Password":"hunter2hunter2"})",
            R"(body={"user":"bob","Password":"hunt***ter2"})"},
        {R"(body={"data":{"refreshToken":"rrrrrrrrrrrrxyz1","n":1}})",
            R"(body={"data":{"refreshToken":"rrrr***xyz1","n":1}})"},
        {"{password: secret, user: bob}", "{password: ***, user: bob}"},
        {"headers Authorization: Bearer eyJhbGciOiJIUzI1NiJ9 status=200",
            "headers Authorization: Bear***NiJ9 status=200"},
        {"Cookie: sid=abcdef123456; theme=dark", "Cookie: sid=***dark"},
        {R"(headers {"cookie":"sid=abcdef123456; theme=dark"})", R"(headers {"cookie":"sid=***dark"})"},
        {"authState=loggedIn", "authState=***"},
        {R"(token="" next)", R"(token="<empty>" next)"},
        {"the auth check passed", "the auth check passed"},
        {"tokens are fine", "tokens are fine"},
        // JSON carried inside a quoted value, and line breaks around the colon.
        {R"(data="{\"password\":\"hunter2hunter2\"}")", R"(data="{\"password\":\"hunt***ter2\"}")"},
        {R"(data="{\\\"token\\\":\\\"abcdefghijkl\\\"}")", R"(data="{\\\"token\\\":\\\"abcd***ijkl\\\"}")"},
        {"{\n  \"password\":\n    \"hunter2hunter2\"\n}", "{\n  \"password\":\n    \"hunt***ter2\"\n}"},
        {"{\"password\"\n  : \"hunter2hunter2\"}", "{\"password\"\n  : \"hunt***ter2\"}"},
        {"password\n=hunter2hunter2", "password\n=hunt***ter2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DiagnosticRedaction::maskSecrets(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected))
            << c.input;
    }
}

TEST(DiagnosticRedaction, CutsLongBodiesAndKeepsShortOnes)
{
    const QString exact(400, u'x');
    EXPECT_EQ(DiagnosticRedaction::cutBody(exact), exact);
    const QString longBody(1000, u'y');
    EXPECT_EQ(DiagnosticRedaction::cutBody(longBody), QString(400, u'y') + "...(1000 chars)");
}

// A UTF-8 text is cut as its UTF-16 form is, counted in the same units, from its beginning only.
TEST(DiagnosticRedaction, CutsALongUtf8TextAsItsUtf16Form)
{
    const auto repeat = [](std::string_view piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    for (const std::string& text : {std::string(), repeat("x", 400), repeat("\xc3\xa9", 400),
             repeat("\xe2\x82\xac", 401), repeat("\xf0\x9f\x98\x80", 200), repeat("\xf0\x9f\x98\x80", 201),
             repeat("a\xe6\x97\xa5", 100000)}) {
        EXPECT_EQ(DiagnosticRedaction::cutUtf8Body(text),
            DiagnosticRedaction::cutBody(QString::fromStdString(text)).toStdString())
            << text.size() << " bytes";
    }
}

} // namespace
} // namespace quenzit
