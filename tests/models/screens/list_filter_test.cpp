/*
 * Runs the list filters of the log and connection screens over small fixed records, with one table
 * of cases for each screen. A case sets keywords and query on the shared state, calls list() and
 * compares the payloads or ids that remain, in order. Keywords are exact and must all hold, while
 * the query is a substring search that ignores case; when both are given, an entry has to pass
 * both.
 */
#include "models/screens/logs_state.h"
#include "models/screens/tracker_infos_state.h"

#include <gtest/gtest.h>

namespace quenzit {
namespace {

std::vector<std::string> payloads(const std::vector<Log>& logs)
{
    std::vector<std::string> out;
    for (const Log& log : logs)
        out.push_back(log.payload);
    return out;
}

TEST(LogsFilterTest, KeywordsMatchLevelNamesExactlyAndTheSearchIsUntrimmed)
{
    LogsState state;
    // The rows are chosen to collide: the debug row carries INFO in its payload, so that search
    // finds it besides the info row, and only the DNS row has two blanks in succession.
    state.logs = {{LogLevel::info, "Started listener", "2025-01-01 08:00:00"},
        {LogLevel::error, "Dial failed", "2025-01-01 08:00:01"},
        {LogLevel::warning, "Slow  DNS answer", "2025-01-01 08:00:02"},
        {LogLevel::debug, "INFO in Text", "2025-01-01 08:00:03"}};
    struct Case {
        const char* name;
        std::vector<std::string> keywords;
        std::string query;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases {
        {"nothing asked", {}, "", {"Started listener", "Dial failed", "Slow  DNS answer", "INFO in Text"}},
        {"one level", {"error"}, "", {"Dial failed"}},
        {"two levels exclude each other", {"info", "error"}, "", {}},
        {"level names are case-sensitive", {"Info"}, "", {}},
        {"search by text or level name", {}, "INFO", {"Started listener", "INFO in Text"}},
        {"search by part of a level name", {}, "warn", {"Slow  DNS answer"}},
        {"blanks are searched as they are", {}, "  ", {"Slow  DNS answer"}},
        {"keyword and search together", {"debug"}, "text", {"INFO in Text"}},
    };
    for (const Case& c : cases) {
        // Both inputs are replaced in every round, so no case inherits a filter from the one
        // before.
        state.keywords = c.keywords;
        state.query = c.query;
        EXPECT_EQ(payloads(state.list()), c.expected) << c.name;
    }
}

// Builds a connection with just the fields the filter cases use; the others keep their defaults.
TrackerInfo connection(std::string id, std::string network, std::string host, std::string destination,
    std::string process, std::vector<std::string> chains)
{
    TrackerInfo info;
    info.id = std::move(id);
    info.metadata.network = std::move(network);
    info.metadata.host = std::move(host);
    info.metadata.destinationIP = std::move(destination);
    info.metadata.process = std::move(process);
    info.chains = std::move(chains);
    return info;
}

std::vector<std::string> ids(const std::vector<TrackerInfo>& infos)
{
    std::vector<std::string> out;
    for (const TrackerInfo& info : infos)
        out.push_back(info.id);
    return out;
}

TEST(ConnectionsFilterTest, TrimmedKeysForNamesAndAnUntrimmedKeyForTheAddress)
{
    TrackerInfosState state;
    state.trackerInfos = {
        connection("browser", "tcp", "example.com", "1.2.3.4", "chrome.exe", {"Proxy", "HK"}),
        connection("resolver", "udp", "", "8.8.8.8", "", {"DIRECT"}),
        connection("mirror", "tcp", "1.2.3.4.nip.example", "5.6.7.8", "curl.exe", {"DIRECT"}),
    };
    struct Case {
        const char* name;
        std::vector<std::string> keywords;
        std::string query;
        std::vector<std::string> expected;
    };
    // Three blanks trim to an empty key, which every name contains, so all rows remain. The chains
    // Proxy and HK are searched as one text, ProxyHK, which is why proxyhk finds browser.
    const std::vector<Case> cases {
        {"nothing asked", {}, "", {"browser", "resolver", "mirror"}},
        {"only blanks match everything", {}, "   ", {"browser", "resolver", "mirror"}},
        {"address found by destination or host", {}, "1.2.3.4", {"browser", "mirror"}},
        {"leading blank never matches the destination", {}, " 1.2.3.4", {"mirror"}},
        {"process in any case", {}, "CHROME", {"browser"}},
        {"chains joined without separator", {}, "proxyhk", {"browser"}},
        {"network", {}, "udp", {"resolver"}},
        {"keyword equal to the process", {"chrome.exe"}, "", {"browser"}},
        {"every keyword must hold", {"Proxy", "HK"}, "", {"browser"}},
        {"keywords exclude each other", {"Proxy", "DIRECT"}, "", {}},
        {"keywords compare exactly", {"direct"}, "", {}},
        {"keyword and search together", {"DIRECT"}, "8.8", {"resolver"}},
    };
    for (const Case& c : cases) {
        state.keywords = c.keywords;
        state.query = c.query;
        EXPECT_EQ(ids(state.list()), c.expected) << c.name;
    }
    EXPECT_EQ(state.trackerInfos.size(), 3u) << "filtering leaves the record as it is";
}

} // namespace
} // namespace quenzit
