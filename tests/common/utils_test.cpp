/*
 * Checks the small helpers of Utils: identifiers, file names from download headers, copy labels,
 * time and locale texts, the choice of a local address, and random test strings. Most tests are
 * tables of input and expected output run through one loop, with the input printed on failure. The
 * fixture gives Utils a fake clock that no test advances, so texts derived from the time can be
 * compared exactly. Random output is checked only for length, alphabet and variety.
 */
#include "common/time/fake_clock.h"
#include "common/utils.h"

#include <gtest/gtest.h>

#include <QHostAddress>

#include <algorithm>
#include <set>

using quenzit::LocaleParts;
using quenzit::NetworkInterfaceInfo;
using quenzit::Utils;

namespace {

// True for an empty text as well, so the callers make sure of the length separately.
bool allOf(std::string_view text, std::string_view alphabet)
{
    return std::all_of(
        text.begin(), text.end(), [&](char c) { return alphabet.find(c) != std::string_view::npos; });
}

constexpr std::string_view kDecimal = "0123456789";
// Lower case only, so a UUID with capital hex digits would fail.
constexpr std::string_view kHex = "0123456789abcdef";

struct UtilsTest : ::testing::Test {
    quenzit::FakeClock clock;
    Utils utils {clock};
};

std::vector<QHostAddress> addresses(std::initializer_list<const char*> texts)
{
    std::vector<QHostAddress> out;
    for (const char* text : texts)
        out.emplace_back(QString::fromLatin1(text));
    return out;
}

} // namespace

TEST_F(UtilsTest, IdsAreTheMicrosecondClockThenEightLetters)
{
    const auto id = utils.id();
    // 16 digits of microseconds and 8 letters make 24. This stops the test before the substrings
    // below are taken from a text of the wrong length.
    ASSERT_EQ(id.size(), 24u) << id;
    EXPECT_TRUE(allOf(std::string_view(id).substr(0, 16), kDecimal)) << id;
    EXPECT_TRUE(allOf(std::string_view(id).substr(16), "abcdefghijklmnopqrstuvwxyz")) << id;
    // The fake clock stands still between the two readings, so the prefix can be compared exactly.
    EXPECT_EQ(id.substr(0, 16), std::to_string(clock.epochMicroseconds()));
    std::set<std::string> ids;
    for (int i = 0; i < 200; ++i)
        ids.insert(utils.id());
    EXPECT_GT(ids.size(), 190u); // the letters differ even within one microsecond
}

TEST_F(UtilsTest, UuidsAreVersion4WithTheVariantBits)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string uuid = utils.uuidV4();
        ASSERT_EQ(uuid.size(), 36u) << uuid;
        // The groups have 8, 4, 4, 4 and 12 digits, which puts the dashes at 8, 13, 18 and 23.
        for (std::size_t dash : {8u, 13u, 18u, 23u})
            ASSERT_EQ(uuid[dash], '-') << uuid;
        std::string digits = uuid;
        std::erase(digits, '-');
        ASSERT_TRUE(allOf(digits, kHex)) << uuid;
        ASSERT_EQ(uuid[14], '4') << uuid;
        // The variant is held in the top two bits of this digit, which must be 10. That leaves
        // binary 1000 to 1011, written 8, 9, a or b.
        ASSERT_NE(std::string_view("89ab").find(uuid[19]), std::string_view::npos) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST_F(UtilsTest, FileNameFromContentDisposition)
{
    struct Case {
        std::optional<std::string> header;
        std::optional<std::string> name;
    };
    // The extended filename* wins over a plain filename and is percent-decoded, so %2B becomes a
    // plus sign. Parameter names and the charset ignore case, and escaped quotes lose their
    // backslash. An extended value without its charset marker is passed over for the plain one,
    // and a header with no name gives no result.
    const std::vector<Case> cases = {
        {"attachment; filename*=UTF-8''%E6%88%91%E7%9A%84%20%E9%85%8D%E7%BD%AE.yaml", "我的 配置.yaml"},
        {"attachment; filename=\"plain.yaml\"; filename*=utf-8''fancy%2Byaml", "fancy+yaml"},
        {"attachment; filename=plain.yaml", "plain.yaml"},
        {"attachment; FileName=\"quoted \\\"name\\\".yaml\"", "quoted \"name\".yaml"},
        {"attachment; filename*=no-marker; filename=fallback.yaml", "fallback.yaml"},
        {"attachment", std::nullopt},
        {"inline; size=12", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // Makes a view into the string held by the case, which outlives the call; a missing header
        // stays missing instead of becoming an empty text.
        const auto header = c.header ? std::optional<std::string_view>(*c.header) : std::nullopt;
        EXPECT_EQ(utils.getFileNameForDisposition(header), c.name) << c.header.value_or("none");
    }
}

TEST_F(UtilsTest, DuplicateLabelsCountUp)
{
    // Only a number in brackets at the end is counted up; "a(x)" gets a new "(1)" instead. Leading
    // zeros disappear, so 007 becomes 8. The last number has twenty nines, more than 64 bits can
    // hold, so the result must not depend on a fixed-size integer.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"name", "name(1)"},
        {"name(9)", "name(10)"},
        {"name(123)", "name(124)"},
        {"(1)", "(2)"},
        {"a(99)", "a(100)"},
        {"a(100)", "a(101)"},
        {"a(x)", "a(x)(1)"},
        {"a(007)", "a(8)"},
        {"", "(1)"},
        {"a(99999999999999999999)", "a(100000000000000000000)"},
    };
    for (const auto& [label, next] : cases)
        EXPECT_EQ(utils.getOverwriteLabel(label), next) << label;
}

TEST_F(UtilsTest, TimeTexts)
{
    // 3723000ms is 3600 + 120 + 3 seconds, hence 01:02:03, and leftover milliseconds are cut off,
    // not rounded. Hours do not wrap at a day, but 100 hours is held at 99:59:59. Missing and
    // negative values both give zero.
    const std::vector<std::pair<std::optional<std::int64_t>, std::string>> cases = {
        {std::nullopt, "00:00:00"},
        {0, "00:00:00"},
        {3723000, "01:02:03"},
        {3723999, "01:02:03"},
        {359999999, "99:59:59"},
        {360000000, "99:59:59"},
        {86400000, "24:00:00"},
        {-5000, "00:00:00"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(utils.getTimeText(ms), text) << ms.value_or(-1);
    // 61000ms before the clock's present time is one minute and one second.
    EXPECT_EQ(utils.getTimeDifference(clock.epochMilliseconds() - 61000), "00:01:01");
    EXPECT_EQ(utils.getDateStringLast2(7), "07");
    EXPECT_EQ(utils.getDateStringLast2(42), "42");
    // Longer numbers keep their last two digits, while a single digit is padded with a zero.
    EXPECT_EQ(utils.getDateStringLast2(123), "23");
    EXPECT_EQ(utils.logFile(), "Quenzit_2025-01-01.log");
}

TEST_F(UtilsTest, LocaleTexts)
{
    EXPECT_EQ(utils.getLocaleForString(std::nullopt), std::nullopt);
    EXPECT_EQ(utils.getLocaleForString("en"), (LocaleParts {"en", "", ""}));
    // With two parts the second lands in the last field and the middle one stays empty; only three
    // parts fill it. Four parts are refused as a whole.
    EXPECT_EQ(utils.getLocaleForString("zh_CN"), (LocaleParts {"zh", "", "CN"}));
    EXPECT_EQ(utils.getLocaleForString("zh_Hans_CN"), (LocaleParts {"zh", "Hans", "CN"}));
    EXPECT_EQ(utils.getLocaleForString("a_b_c_d"), std::nullopt);
}

TEST_F(UtilsTest, LocalAddressPrefersWifiThenIpv4Interfaces)
{
    struct Case {
        std::vector<NetworkInterfaceInfo> interfaces;
        std::string address;
    };
    // WLAN wins although Ethernet comes first and has an IPv4 address, and within it IPv4 is taken
    // over the IPv6 address listed before it. Without Wi-Fi, an interface with IPv4 beats an
    // earlier one with only IPv6. A Wi-Fi entry with no addresses is passed over, and with no
    // address at all the result is empty.
    const std::vector<Case> cases = {
        {{}, ""},
        {{{"Ethernet", {}}}, ""},
        {{{"Ethernet", addresses({"fe80::1", "10.0.0.2"})}, {"WLAN", addresses({"fd00::5", "192.168.1.9"})}},
            "192.168.1.9"},
        {{{"tun6", addresses({"fd00::7"})}, {"Ethernet", addresses({"10.0.0.2"})}}, "10.0.0.2"},
        {{{"Wi-Fi", {}}, {"tun6", addresses({"fd00::7"})}}, "fd00::7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::pickLocalIpAddress(c.interfaces), c.address);
}

TEST_F(UtilsTest, RandomTestTextsHaveTheirLengthAndAlphabet)
{
    // Each call gives a different text, so the check is repeated to cover more lengths and
    // characters.
    for (int i = 0; i < 50; ++i) {
        const auto text = QString::fromStdString(utils.generateRandomString());
        ASSERT_GE(text.size(), 20);
        ASSERT_LE(text.size(), 200);
        for (const QChar c : text) {
            const bool ascii
                = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
            // Both allowed ranges lie below U+10000, where each character is a single QChar, so
            // the size checked above is also the number of characters.
            ASSERT_TRUE(ascii || (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5))
                << static_cast<int>(c.unicode());
        }
    }
}
