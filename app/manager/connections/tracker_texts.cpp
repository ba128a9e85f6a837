/*
 * Builds the texts for one tracked connection: a short line for its row and labelled entries for
 * its detail sheet. The row texts nest, traffic inside the rest and the rest inside the full line,
 * so a change to an inner one shows in the outer ones. The detail list is filled in display order,
 * and nothing is kept between calls.
 */
#include "manager/connections/tracker_texts.h"

#include "common/text/number_utils.h"
#include "common/time/date_time_utils.h"
#include "enum/enum_table.h"
#include "models/kernel/traffic.h"

namespace quenzit {

namespace {

std::string trackerAddressWithPort(const std::string& ip, const std::string& port)
{
    return port.empty() ? ip : ip + ":" + port;
}

// Unlike progressText the detail keeps the name as the kernel sent it.
std::string trackerProcessDetail(const Metadata& metadata)
{
    // A uid of 0 adds nothing; process "app" with uid 1000 gives "app(1000)". The result is empty
    // only for an empty name with uid 0.
    if (metadata.uid == 0)
        return metadata.process;
    return metadata.process + "(" + std::to_string(metadata.uid) + ")";
}

} // namespace

std::string trackerTrafficText(const TrackerInfo& info)
{
    return desc(Traffic {static_cast<double>(info.upload), static_cast<double>(info.download)});
}

std::string trackerSourceRest(const TrackerInfo& info)
{
    const std::string process = progressText(info);
    // An empty process text takes its separator with it, so no stray one leads the line.
    return (process.empty() ? std::string() : process + " · ") + trackerTrafficText(info);
}

std::string trackerSourceText(const std::string& ageText, const TrackerInfo& info)
{
    return ageText + " · " + trackerSourceRest(info);
}

std::vector<TrackerDetailEntry> trackerDetailEntries(const TrackerInfo& info)
{
    const Metadata& m = info.metadata;
    std::vector<TrackerDetailEntry> entries;
    const auto add = [&entries](const char* key, std::string value) {
        entries.push_back({key, std::move(value), false});
    };
    const auto addNonEmpty = [&add](const char* key, const std::string& value) {
        if (!value.empty())
            add(key, value);
    };

    // At most 19 characters are kept; a shorter text passes whole, since a substr from 0 cannot be
    // out of range.
    add("creationTime", showFull(info.start).substr(0, 19));
    addNonEmpty("process", trackerProcessDetail(m));
    add("networkType", m.network);
    add("rule", info.rulePayload.empty() ? info.rule : info.rule + "(" + info.rulePayload + ")");
    addNonEmpty("host", m.host);
    if (!m.sourceIP.empty())
        add("source", trackerAddressWithPort(m.sourceIP, m.sourcePort));
    if (!m.destinationIP.empty())
        add("destination", trackerAddressWithPort(m.destinationIP, m.destinationPort));
    add("upload", traffic(static_cast<double>(info.upload)).show());
    add("download", traffic(static_cast<double>(info.download)).show());
    if (!m.destinationGeoIP.empty()) {
        std::string joined;
        // The separator goes in only once something is joined: parts "a" and "b" give "a b".
        for (const std::string& part : m.destinationGeoIP)
            joined += (joined.empty() ? "" : " ") + part;
        add("destinationGeoIP", joined);
    }
    addNonEmpty("destinationIPASN", m.destinationIPASN);
    if (m.dnsMode)
        add("dnsMode", std::string(enumName(*m.dnsMode)));
    addNonEmpty("specialProxy", m.specialProxy);
    addNonEmpty("specialRules", m.specialRules);
    addNonEmpty("remoteDestination", m.remoteDestination);
    // Pushed directly because add always sets the chains flag to false.
    entries.push_back({"proxyChains", {}, true});
    return entries;
}

} // namespace quenzit
