/*
 * Plays a WLAN system from the interfaces a test has filled in, with sets of live handles, lists
 * and connection records as the ledger. Handing something out inserts it into its set and giving
 * it back erases it; a close or free of something not found there counts as a misuse. Scripted
 * failures return before anything is allocated, so they leave nothing to free.
 */
#include "wlan_table.h"

#include <algorithm>

namespace wifi_ssid {

namespace {
constexpr WlanResult kInvalidHandle = 6;
constexpr WlanResult kInvalidParameter = 87;
} // namespace

WlanTableInterface WlanTableInterface::connected(std::string_view ssid)
{
    return inState(kWlanStateConnected, ssid);
}

WlanTableInterface WlanTableInterface::inState(uint32_t state, std::string_view ssid)
{
    WlanTableInterface entry;
    entry.state = state;
    // Longer text is cut to the field: 40 bytes give a length of 32.
    entry.ssidLength = static_cast<uint32_t>(std::min(ssid.size(), kWlanMaxSsidLength));
    std::copy_n(ssid.begin(), entry.ssidLength, entry.ssid.begin());
    return entry;
}

WlanTableInterface WlanTableInterface::failing(WlanResult queryResult)
{
    WlanTableInterface entry;
    entry.queryResult = queryResult;
    return entry;
}

WlanTable::~WlanTable()
{
    for (const auto* list : lists_)
        delete list;
    for (const auto* connection : connections_)
        delete connection;
}

WlanResult WlanTable::openHandle(uint32_t clientVersion, uint32_t* negotiatedVersion, WlanHandle* handle)
{
    // Recorded before the checks, so a refused open also shows which version was asked for.
    lastClientVersion_ = clientVersion;
    if (!negotiatedVersion || !handle)
        return kInvalidParameter;
    if (openResult != kWlanSuccess)
        return openResult;
    *negotiatedVersion = clientVersion;
    *handle = reinterpret_cast<WlanHandle>(nextHandle_++);
    // Numbers start at 1 and are not reused, so a handle is not null and a closed one stays
    // unknown.
    handles_.insert(*handle);
    ++handlesOpened_;
    return kWlanSuccess;
}

WlanResult WlanTable::closeHandle(WlanHandle handle)
{
    if (handles_.erase(handle) == 0) {
        ++misuses_;
        return kInvalidHandle;
    }
    return kWlanSuccess;
}

bool WlanTable::knownHandle(WlanHandle handle)
{
    if (handles_.count(handle))
        return true;
    ++misuses_;
    return false;
}

WlanResult WlanTable::enumInterfaces(WlanHandle handle, void** interfaceList)
{
    if (!interfaceList)
        return kInvalidParameter;
    if (!knownHandle(handle))
        return kInvalidHandle;
    if (enumResult != kWlanSuccess)
        return enumResult;
    // The list keeps the count of this moment, while a query checks its index against the table as
    // it is then.
    auto* list = new List {interfaces.size()};
    lists_.insert(list);
    ++buffersHandedOut_;
    *interfaceList = list;
    return kWlanSuccess;
}

size_t WlanTable::interfaceCount(const void* interfaceList) const
{
    const auto* list = static_cast<const List*>(interfaceList);
    return lists_.count(list) ? list->count : 0;
}

WlanResult WlanTable::queryCurrentConnection(
    WlanHandle handle, const void* interfaceList, size_t index, void** connection)
{
    if (!connection || !lists_.count(static_cast<const List*>(interfaceList)) || index >= interfaces.size())
        return kInvalidParameter;
    if (!knownHandle(handle))
        return kInvalidHandle;
    // Queries refused above are not logged; those whose entry fails below are.
    queried_.push_back(index);
    const auto& entry = interfaces[index];
    if (entry.queryResult != kWlanSuccess)
        return entry.queryResult;
    if (!entry.returnsData) {
        *connection = nullptr;
        return kWlanSuccess;
    }
    auto* data = new Connection {entry.state, entry.ssidLength, entry.ssid};
    connections_.insert(data);
    ++buffersHandedOut_;
    *connection = data;
    return kWlanSuccess;
}

WlanConnectionView WlanTable::connectionView(const void* connection) const
{
    const auto* data = static_cast<const Connection*>(connection);
    // The address is looked up before it is read, so a freed or null record yields the zero view
    // with a null ssid.
    if (!connections_.count(data))
        return {};
    return {data->state, data->ssidLength, data->ssid.data()};
}

void WlanTable::freeMemory(void* memory)
{
    // Null is in neither set, so freeing it counts as a misuse too.
    if (auto it = lists_.find(static_cast<const List*>(memory)); it != lists_.end()) {
        delete *it;
        lists_.erase(it);
    } else if (auto found = connections_.find(static_cast<const Connection*>(memory));
               found != connections_.end()) {
        delete *found;
        connections_.erase(found);
    } else {
        ++misuses_;
    }
}

} // namespace wifi_ssid
