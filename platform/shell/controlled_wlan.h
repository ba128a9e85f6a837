// The Wi-Fi plug-in's WLAN layer for the runner here: the stand-in table, refilled from the shell
// control before every query, so a test can connect and disconnect "Wi-Fi" while the app runs.
#pragma once

#include "shell_control.h"
#include "wlan_table.h"

#include <memory>

namespace quenzit::shell {

class ControlledWlan final : public wifi_ssid::WlanApi {
public:
    explicit ControlledWlan(std::shared_ptr<ShellControlSource> control);

    // Each query starts by opening a handle: the table takes the control's interfaces then.
    wifi_ssid::WlanResult openHandle(
        uint32_t clientVersion, uint32_t* negotiatedVersion, wifi_ssid::WlanHandle* handle) override;
    wifi_ssid::WlanResult closeHandle(wifi_ssid::WlanHandle handle) override;
    wifi_ssid::WlanResult enumInterfaces(wifi_ssid::WlanHandle handle, void** interfaceList) override;
    size_t interfaceCount(const void* interfaceList) const override;
    wifi_ssid::WlanResult queryCurrentConnection(
        wifi_ssid::WlanHandle handle, const void* interfaceList, size_t index, void** connection) override;
    wifi_ssid::WlanConnectionView connectionView(const void* connection) const override;
    void freeMemory(void* memory) override;

    const wifi_ssid::WlanTable& table() const { return table_; }

private:
    std::shared_ptr<ShellControlSource> control_;
    wifi_ssid::WlanTable table_;
};

} // namespace quenzit::shell
