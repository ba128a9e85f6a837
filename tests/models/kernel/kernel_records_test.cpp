/*
 * Checks the records built from kernel reports and IP lookups, and the short texts made from them.
 * JSON literals go through the fromJson readers, and the tests then look at defaults, refusals,
 * the written form and a round trip back to an equal record. Other tests cover pure functions over
 * these records: the selected name of a group, delay ordering, descriptions and printed forms.
 * Time enters through a fake clock, so results do not depend on when the tests run.
 */
#include "common/time/fake_clock.h"
#include "models/kernel/group.h"
#include "models/kernel/tracker_info.h"
#include "models/kernel/traffic.h"
#include "models/network/ip_info.h"
#include "models/proxies/delay_state.h"
#include "models/record/result.h"
#include "models/screens/file_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace quenzit {
namespace {

Json parse(const char* text)
{
    return Json::parse(text);
}

TEST(GroupRecord, ReadsTheReportAndWritesTheKernelText)
{
    // The report spells the type "LoadBalance" and carries a null icon and an unknown key. The
    // reader must accept all three, because the unknown key is simply dropped and does not come
    // back in the written form.
    const Group group = Group::fromJson(parse(R"({
        "type": "LoadBalance", "name": "Auto", "now": "B", "hidden": false, "testUrl": "http://t",
        "icon": null, "extra": 1,
        "all": [{"name": "A", "type": "Shadowsocks"}, {"name": "B", "type": "URLTest", "now": "A"}]})"));

    EXPECT_EQ(group.type, GroupType::LoadBalance);
    // A null icon becomes an empty string, while a missing now, as in member A below, stays an
    // empty optional.
    EXPECT_EQ(group.icon, "");
    ASSERT_EQ(group.all.size(), 2u);
    EXPECT_EQ(group.all[1], (Proxy {"B", "URLTest", "A"}));
    EXPECT_EQ(group.all[0].now, std::nullopt);

    const Json written = toJson(group);
    // Writing uses the hyphenated spelling, not the one that was read. The round trip at the end
    // therefore needs the reader to accept both "LoadBalance" and "load-balance".
    EXPECT_EQ(written["type"], "load-balance");
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string> {"type", "all", "now", "hidden", "testUrl", "icon", "name"}));
    EXPECT_EQ(Group::fromJson(written), group);
}

TEST(GroupRecord, MissingMembersAreEmptyButTypeAndNameAreRequired)
{
    const Group bare = Group::fromJson(parse(R"({"type": "url-test", "name": "G"})"));
    EXPECT_TRUE(bare.all.empty());
    EXPECT_EQ(bare.now, std::nullopt);
    EXPECT_EQ(bare.hidden, std::nullopt);

    // Near misses are refused too: "load_balance" with an underscore is neither of the accepted
    // spellings. In the last row one member without a type fails the whole group instead of being
    // skipped.
    for (const char* bad :
        {R"({"name": "G"})", R"({"type": "Select", "name": 3})", R"({"type": "load_balance", "name": "G"})",
            R"({"type": "select"})", R"({"type": "select", "name": "G", "all": [{"name": "A"}]})"}) {
        EXPECT_THROW(Group::fromJson(parse(bad)), JsonReadError) << bad;
    }
}

TEST(GroupRecord, CurrentSelectedNameFollowsTheKernelOnlyForSelfChoosingGroups)
{
    const auto group = [](GroupType type, std::optional<std::string> now) {
        Group group;
        group.type = type;
        group.now = std::move(now);
        group.name = "G";
        return group;
    };
    // For URLTest and Fallback the kernel's now wins over the name passed in, unless it is empty
    // or unset; then the passed name is returned.
    EXPECT_EQ(getCurrentSelectedName(group(GroupType::URLTest, "B"), "A"), "B");
    EXPECT_EQ(getCurrentSelectedName(group(GroupType::URLTest, ""), "A"), "A");
    EXPECT_EQ(getCurrentSelectedName(group(GroupType::Fallback, std::nullopt), "A"), "A");
    // A Selector works the other way round: the passed name wins, and the kernel's now is a
    // fallback for when that name is empty. With neither, the result is an empty string.
    EXPECT_EQ(getCurrentSelectedName(group(GroupType::Selector, "B"), "A"), "A");
    EXPECT_EQ(getCurrentSelectedName(group(GroupType::Selector, "B"), ""), "B");
    EXPECT_EQ(getCurrentSelectedName(group(GroupType::Selector, std::nullopt), ""), "");

    const std::vector<Group> groups {group(GroupType::Relay, "x"), group(GroupType::Selector, "y")};
    // The lookup returns a pointer into the vector passed in, so it is valid no longer than that
    // vector's elements. Names match by exact case, and a miss gives nullptr.
    EXPECT_EQ(getGroup(groups, "G"), &groups[0]); // the first of two with that name
    EXPECT_EQ(getGroup(groups, "g"), nullptr);
}

TEST(DelayOrder, MeasuredThenUntestedThenFailedWithGroupsFirstAtEqualDelays)
{
    struct Entry {
        std::string name;
        DelayState state;
    };
    // The input order is chosen so that stable sorting alone cannot give the expected result: "80"
    // stands before "group80" and "-1" before "-5", and both pairs must swap.
    std::vector<Entry> entries {{"120", {120, false}}, {"0", {0, false}}, {"-1", {-1, false}},
        {"80", {80, false}}, {"group80", {80, true}}, {"-5", {-5, false}}, {"30", {30, false}}};
    std::stable_sort(entries.begin(), entries.end(),
        [](const Entry& a, const Entry& b) { return compareTo(a.state, b.state) < 0; });
    std::vector<std::string> order;
    for (const Entry& entry : entries)
        order.push_back(entry.name);
    // Positive delays come first in ascending order, then 0, then the negative ones, also
    // ascending, so -5 precedes -1. At 80 the group goes ahead of the plain proxy.
    EXPECT_EQ(order, (std::vector<std::string> {"30", "group80", "80", "120", "0", "-5", "-1"}));
    EXPECT_EQ(compareTo({80, true}, {80, true}), 0);
}

// Shared by the tracker tests, which parse their own copy each time. It mixes a fractional count,
// a null host, a start time with nanoseconds and an offset, and leaves out keys such as download,
// to exercise the defaults.
const char* const kConnectionJson = R"({
    "id": "c1", "upload": 10.9, "start": "2024-05-01T12:00:00.123456789+08:00", "chains": ["P", "G"],
    "rule": "DOMAIN-SUFFIX", "rulePayload": "example.com", "uploadSpeed": 3,
    "metadata": {"uid": 1000, "network": "tcp", "destinationIP": "1.2.3.4", "destinationPort": "443",
                 "host": null, "dnsMode": "fake-ip", "process": "app.exe", "sourceGeoIP": ["CN"]}})";

TEST(TrackerInfoRecord, ReadsAConnectionWithDefaultsForWhatIsMissing)
{
    const TrackerInfo info = TrackerInfo::fromJson(parse(kConnectionJson));
    // The fraction of 10.9 is dropped. A missing total reads as 0, but a missing speed stays
    // unset, which keeps "not reported" apart from "zero".
    EXPECT_EQ(info.upload, 10);
    EXPECT_EQ(info.download, 0);
    EXPECT_EQ(info.downloadSpeed, std::nullopt);
    EXPECT_EQ(info.uploadSpeed, 3);
    // Noon at +08:00 is 04:00 UTC, which is 1714536000 seconds since the epoch. The nanoseconds
    // .123456789 are cut to 123 milliseconds.
    EXPECT_EQ(info.start.toMSecsSinceEpoch(), 1714536000123);
    EXPECT_EQ(info.metadata.dnsMode, DnsMode::fakeIp);
    EXPECT_EQ(info.metadata.host, "");
    EXPECT_EQ(info.metadata.sourceGeoIP, (std::vector<std::string> {"CN"}));
    EXPECT_EQ(progressText(info), "app.exe(1000)");
    // The null host was read as empty, so the address stands alone with no slash before it.
    EXPECT_EQ(desc(info), "tcp://1.2.3.4:443");

    const Json written = toJson(info);
    EXPECT_EQ(written["metadata"]["dnsMode"], "fake-ip");
    // The input metadata has 8 keys, yet 17 are written: fields that were absent go out with their
    // defaults.
    EXPECT_EQ(written["metadata"].size(), 17u);
    EXPECT_EQ(TrackerInfo::fromJson(written), info);
}

TEST(TrackerInfoRecord, RequiredPartsAndWrongKindsFailTheRead)
{
    // Each entry breaks one thing in an otherwise readable connection. A null rulePayload is
    // refused although a null host is accepted, "fakeIp" is the enumerator's name and not the JSON
    // spelling "fake-ip", and the port must be text rather than a number.
    const std::vector<std::function<void(Json&)>> spoilers {
        [](Json& j) { j.erase("metadata"); },
        [](Json& j) { j.erase("start"); },
        [](Json& j) { j["start"] = "yesterday"; },
        [](Json& j) { j.erase("chains"); },
        [](Json& j) { j["rulePayload"] = nullptr; },
        [](Json& j) { j["metadata"]["dnsMode"] = "fakeIp"; },
        [](Json& j) { j["metadata"]["destinationPort"] = 443; },
        [](Json& j) { j["metadata"]["sourceGeoIP"] = Json::array({1}); },
    };
    for (std::size_t i = 0; i < spoilers.size(); ++i) {
        // Parsed anew for each case, so the damage done by one spoiler cannot cause the throw
        // expected of the next.
        Json json = parse(kConnectionJson);
        spoilers[i](json);
        EXPECT_THROW(TrackerInfo::fromJson(json), JsonReadError) << "case " << i;
    }
}

TEST(TrackerInfoRecord, ShortTexts)
{
    TrackerInfo info;
    info.metadata.network = "udp";
    info.metadata.host = "example.com";
    info.metadata.destinationIP = "5.6.7.8";
    info.metadata.destinationPort = "53";
    // With both a host and an address known, the two are joined by a slash before the port.
    EXPECT_EQ(desc(info), "udp://example.com/5.6.7.8:53");
    EXPECT_EQ(progressText(info), "");
    info.metadata.uid = 1000;
    // The uid is shown in brackets even with no process name; with neither, the text above is
    // empty.
    EXPECT_EQ(progressText(info), "(1000)");
}

TEST(TrafficRecord, KeepsIntegersAndRealsAndReadsNullAsZero)
{
    const Traffic traffic = Traffic::fromJson(parse(R"({"up": 1536, "down": null})"));
    EXPECT_EQ(traffic, (Traffic {1536, 0}));
    // Whole numbers must stay integers in the output: 1536, not 1536.0. The next check mixes a
    // real and an integer in one record to show that each side keeps its own kind.
    EXPECT_EQ(toJson(traffic).dump(), R"({"up":1536,"down":0})");
    EXPECT_EQ(toJson(Traffic {0.5, 2}).dump(), R"({"up":0.5,"down":2})");
    EXPECT_THROW(Traffic::fromJson(parse(R"({"up": "1"})")), JsonReadError);
}

TEST(ShownTexts, TrafficAndFileDescriptions)
{
    // Units step by 1024: 1536 / 1024 is 1.5KB, and 1048576 is 1024 * 1024, so 1MB. Trailing zeros
    // are not shown.
    EXPECT_EQ(desc(Traffic {1536, 1048576}), "1.5KB \u2191 1MB \u2193");
    EXPECT_EQ(desc(Traffic {}), "0B \u2191 0B \u2193");

    const FakeClock clock;
    // The file's time lies two days of 86400000 ms before the fake clock's default start, which
    // yields the count 2 below.
    const FileInfo file {
        2048, QDateTime::fromMSecsSinceEpoch(FakeClock::kDefaultStartEpochMs - 2 * 86400000LL)};
    // Stands in for the translated wording by joining the key and the count, so the test sees
    // exactly what getDesc hands over.
    const auto words = [](const TimeAgo& ago) { return ago.key + ":" + std::to_string(ago.count); };
    EXPECT_EQ(getDesc(file, words, clock), "2KB  \u00B7  daysAgo:2");
}

TEST(PrintedForms, NameTheRecordAndEveryFieldInOrder)
{
    EXPECT_EQ(toString(Traffic {1.5, 2}), "Traffic(up: 1.5, down: 2)");
    EXPECT_EQ(toString(DelayState {-1, true}), "DelayState(delay: -1, group: true)");
    Group group;
    group.type = GroupType::URLTest;
    group.all = {{"A", "Shadowsocks", std::nullopt}};
    group.hidden = false;
    group.name = "Auto";
    // Unset optionals print as null, while an empty string prints as nothing, hence the bare space
    // and comma after "icon:".
    EXPECT_EQ(toString(group),
        "Group(type: GroupType.URLTest, all: [Proxy(name: A, type: Shadowsocks, now: null)], "
        "now: null, hidden: false, testUrl: null, icon: , name: Auto)");
    // The outcome of the IP check as its log line shows it.
    EXPECT_EQ(toString(Result<IpInfo>::success(IpInfo {"1.2.3.4", "DE"})),
        "Result(data: IpInfo(ip: 1.2.3.4, countryCode: DE), type: success, message: )");
    EXPECT_EQ(toString(Result<IpInfo>::error("no service answered")),
        "Result(data: null, type: error, message: no service answered)");
}

TEST(IpInfoParsers, EachShapeReadsItsOwnKeysAndRejectsTheRest)
{
    using Parser = IpInfo (*)(const Json&);
    // The last column holds a text its own row's parser must refuse, which is not always a null
    // country. The rows use, in turn, a null country, another shape's key, a numeric country and a
    // numeric ip.
    const struct {
        Parser parse;
        const char* good;
        const char* nullCountry;
    } shapes[] = {
        {&IpInfo::fromIpCountryCodeJson, R"({"ip": "1.1.1.1", "country_code": "AU"})",
            R"({"ip": "1.1.1.1", "country_code": null})"},
        {&IpInfo::fromIpCcJson, R"({"ip": "1.1.1.1", "cc": "AU"})",
            R"({"ip": "1.1.1.1", "country_code": "AU"})"},
        {&IpInfo::fromQueryCountryCodeJson, R"({"query": "1.1.1.1", "countryCode": "AU"})",
            R"({"query": "1.1.1.1", "countryCode": 61})"},
        {&IpInfo::fromIpCountryJson, R"({"ip": "1.1.1.1", "country": "AU"})",
            R"({"ip": 1, "country": "AU"})"},
    };
    for (const auto& shape : shapes) {
        EXPECT_EQ(shape.parse(parse(shape.good)), (IpInfo {"1.1.1.1", "AU"})) << shape.good;
        // A plain EXPECT_THROW would check the type but not the message, so the exception is
        // caught by hand. ADD_FAILURE is reached when the parser returns instead of throwing.
        try {
            shape.parse(parse(shape.nullCountry));
            ADD_FAILURE() << shape.nullCountry;
        } catch (const IpInfoFormatError& error) {
            EXPECT_STREQ(error.what(), "invalid json");
        }
    }
    // A missing ip and an array at the top level end in the same error type as a wrong country.
    EXPECT_THROW(IpInfo::fromIpCountryCodeJson(parse(R"({"country_code": "AU"})")), IpInfoFormatError);
    EXPECT_THROW(IpInfo::fromIpCountryCodeJson(parse(R"(["1.1.1.1"])")), IpInfoFormatError);
}

} // namespace
} // namespace quenzit
