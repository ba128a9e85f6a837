/*
 * Checks the texts made from one connection record: its title, its source line and its list of
 * labelled details. Each test starts from a fresh sampleTracker(), changes the fields it is about
 * and compares the finished text. The detail tests go through labelsOf() for order and valueOf()
 * for content, so a missing entry can be told from one with an empty value.
 */
#include "manager/connections/tracker_texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace quenzit {
namespace {

using ::testing::ElementsAre;

TrackerInfo sampleTracker()
{
    TrackerInfo info;
    info.id = "c1";
    // 1536 / 1024 = 1.5, hence "1.5KB" in the expected texts; the download of 2 * 1024 * 1024
    // bytes gives "2MB", with no decimal part.
    info.upload = 1536;
    info.download = 2 * 1024 * 1024;
    // Fixed in UTC, and the expected creation time has the same 05:06:07, so the text must not
    // shift with the machine's time zone.
    info.start = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::UTC);
    info.metadata.network = "tcp";
    info.metadata.host = "example.org";
    info.metadata.destinationIP = "93.184.216.34";
    info.metadata.destinationPort = "443";
    info.metadata.sourceIP = "192.168.1.2";
    info.metadata.sourcePort = "50000";
    info.metadata.process = "browser";
    info.metadata.uid = 1000;
    info.chains = {"Japan", "Proxy"};
    info.rule = "Match";
    return info;
}

TEST(TrackerTexts, TitleJoinsHostAndAddressOnlyWhenBothExist)
{
    TrackerInfo info = sampleTracker();
    EXPECT_EQ(desc(info), "tcp://example.org/93.184.216.34:443");
    // Without a host the slash goes too, and the address follows the scheme directly.
    info.metadata.host.clear();
    EXPECT_EQ(desc(info), "tcp://93.184.216.34:443");
}

TEST(TrackerTexts, SourceTextLeavesOutAnEmptyProcessAndTheZeroUid)
{
    TrackerInfo info = sampleTracker();
    EXPECT_EQ(trackerSourceText("Just now", info), "Just now · browser(1000) · 1.5KB ↑ 2MB ↓");
    // A zero uid drops the parentheses as well as the number. Clearing the process next removes
    // the whole middle part with its separator, so no empty section is left between two dots.
    info.metadata.uid = 0;
    EXPECT_EQ(trackerSourceText("Just now", info), "Just now · browser · 1.5KB ↑ 2MB ↓");
    info.metadata.process.clear();
    EXPECT_EQ(trackerSourceText("5 minutes ago", info), "5 minutes ago · 1.5KB ↑ 2MB ↓");
}

std::vector<std::string> labelsOf(const std::vector<TrackerDetailEntry>& entries)
{
    std::vector<std::string> labels;
    for (const TrackerDetailEntry& entry : entries)
        labels.push_back(entry.labelKey);
    return labels;
}

// Returns the first entry with the key. The marker for a missing key is not an empty string,
// because an entry may be present with an empty value, as the case without chains expects.
std::string valueOf(const std::vector<TrackerDetailEntry>& entries, const std::string& key)
{
    for (const TrackerDetailEntry& entry : entries)
        if (entry.labelKey == key)
            return entry.value;
    return "<absent>";
}

TEST(TrackerTexts, DetailListsEveryKnownEntryInOrder)
{
    TrackerInfo info = sampleTracker();
    info.rulePayload = "example.org";
    info.rule = "DomainSuffix";
    info.metadata.destinationGeoIP = {"US", "CA"};
    info.metadata.destinationIPASN = "AS15133";
    info.metadata.dnsMode = DnsMode::fakeIp;
    info.metadata.specialProxy = "p";
    info.metadata.specialRules = "r";
    info.metadata.remoteDestination = "10.0.0.1";
    const auto entries = trackerDetailEntries(info);
    // ElementsAre checks length and order together, so an added, missing or moved entry fails
    // here.
    EXPECT_THAT(labelsOf(entries),
        ElementsAre("creationTime", "process", "networkType", "rule", "host", "source", "destination",
            "upload", "download", "destinationGeoIP", "destinationIPASN", "dnsMode", "specialProxy",
            "specialRules", "remoteDestination", "proxyChains"));
    EXPECT_EQ(valueOf(entries, "creationTime"), "2025-03-04 05:06:07");
    EXPECT_EQ(valueOf(entries, "process"), "browser(1000)");
    EXPECT_EQ(valueOf(entries, "rule"), "DomainSuffix(example.org)");
    EXPECT_EQ(valueOf(entries, "source"), "192.168.1.2:50000");
    EXPECT_EQ(valueOf(entries, "upload"), "1.5KB");
    EXPECT_EQ(valueOf(entries, "destinationGeoIP"), "US CA");
    EXPECT_EQ(valueOf(entries, "dnsMode"), "fakeIp");
    // The chains entry comes last and is marked through its own field, not only by its label.
    EXPECT_TRUE(entries.back().chains);
}

TEST(TrackerTexts, DetailLeavesOutWhatTheRecordLacks)
{
    struct Case {
        const char* name;
        std::function<void(TrackerInfo&)> change;
        const char* key;
        const char* value; // "<absent>" when the entry is left out
    };
    // Each case changes a new sample and looks at one key. The two with an empty change rely on
    // what sampleTracker() leaves unset: the rule payload and the DNS mode.
    const Case cases[] = {
        {"empty host", [](TrackerInfo& i) { i.metadata.host.clear(); }, "host", "<absent>"},
        {"no process",
            [](TrackerInfo& i) {
                // The process text is built from both fields, so both are cleared to make the
                // entry disappear; the next case clears the uid alone and keeps "browser".
                i.metadata.process.clear();
                i.metadata.uid = 0;
            },
            "process", "<absent>"},
        {"uid 0", [](TrackerInfo& i) { i.metadata.uid = 0; }, "process", "browser"},
        {"ip without port", [](TrackerInfo& i) { i.metadata.sourcePort.clear(); }, "source", "192.168.1.2"},
        {"no source ip", [](TrackerInfo& i) { i.metadata.sourceIP.clear(); }, "source", "<absent>"},
        {"no destination ip", [](TrackerInfo& i) { i.metadata.destinationIP.clear(); }, "destination",
            "<absent>"},
        {"rule without payload", [](TrackerInfo&) {}, "rule", "Match"},
        {"unknown dns mode", [](TrackerInfo&) {}, "dnsMode", "<absent>"},
        {"no chains", [](TrackerInfo& i) { i.chains.clear(); }, "proxyChains", ""},
    };
    for (const Case& c : cases) {
        TrackerInfo info = sampleTracker();
        c.change(info);
        EXPECT_EQ(valueOf(trackerDetailEntries(info), c.key), c.value) << c.name;
    }
}

} // namespace
} // namespace quenzit
