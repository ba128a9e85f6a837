/*
 * Answers WLAN calls from an in-memory table that is filled from the shell control whenever a
 * handle is opened. The other calls go straight to that table, so they see the interfaces as they
 * stood at the latest open. A change in the control therefore shows only after the next
 * openHandle.
 */
#include "controlled_wlan.h"

#include "shell_stand_ins.h"
#include "skerrin.h"

#include "quenzit/channel/plugin_registrar.h"

namespace quenzit::shell {

using namespace wifi_ssid;

ControlledWlan::ControlledWlan(std::shared_ptr<ShellControlSource> control)
    : control_(std::move(control))
{ }

WlanResult ControlledWlan::openHandle(uint32_t clientVersion, uint32_t* negotiatedVersion, WlanHandle* handle)
{
    const ShellControl& control = control_->current();
    // Results and rows are set before the table's own openHandle runs at the end, so that call
    // already works on the new values.
    table_.openResult = control.wlanOpenResult;
    table_.enumResult = control.wlanEnumResult;
    // Without this, rows from the previous open would stay and the list would grow with each
    // query.
    table_.interfaces.clear();
    for (const auto& entry : control.wlanInterfaces) {
        // inState is given only the state and SSID, so the entry's own query result is set on the
        // row afterwards.
        WlanTableInterface row = WlanTableInterface::inState(entry.state, entry.ssid);
        row.queryResult = entry.queryResult;
        table_.interfaces.push_back(row);
    }
    appendShellLog(control, {{"piece", "wlan"}, {"call", "open"}});
    return table_.openHandle(clientVersion, negotiatedVersion, handle);
}

WlanResult ControlledWlan::closeHandle(WlanHandle handle)
{
    return table_.closeHandle(handle);
}

WlanResult ControlledWlan::enumInterfaces(WlanHandle handle, void** interfaceList)
{
    return table_.enumInterfaces(handle, interfaceList);
}

size_t ControlledWlan::interfaceCount(const void* interfaceList) const
{
    return table_.interfaceCount(interfaceList);
}

WlanResult ControlledWlan::queryCurrentConnection(
    WlanHandle handle, const void* interfaceList, size_t index, void** connection)
{
    return table_.queryCurrentConnection(handle, interfaceList, index, connection);
}

WlanConnectionView ControlledWlan::connectionView(const void* connection) const
{
    return table_.connectionView(connection);
}

void ControlledWlan::freeMemory(void* memory)
{
    table_.freeMemory(memory);
}

void registerControlledSkerrin(QzRegistrar* registrar)
{
    quenzit::channel::PluginRegistrar cppRegistrar(registrar);
    Skerrin::RegisterWithRegistrar(
        cppRegistrar, std::make_unique<ControlledWlan>(std::make_shared<ShellControlSource>()));
}

} // namespace quenzit::shell
