#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/json/json_reader.h"
#include "enum/dashboard_widget.h"
#include "enum/settings_enums.h"

namespace quenzit {

// The default delay-test URL: a public connectivity-check endpoint.
inline constexpr const char* kDefaultTestUrl = "https://www.gstatic.com/generate_204";

// The dashboard cards shown when none are stored, in display order.
const std::vector<DashboardWidget>& defaultDashboardWidgets();

// Reads a stored card list: null, or any element that names no card, gives the default list
// whole; an empty list stays empty.
std::vector<DashboardWidget> dashboardWidgetsSafeFormJson(const Json& list);

// Application behaviour.
struct AppSettingProps {
    // Locale text such as "zh_Hans_CN"; null follows the operating system.
    std::optional<std::string> locale;
    std::vector<DashboardWidget> dashboardWidgets = defaultDashboardWidgets();
    bool onlyStatisticsProxy = false;
    bool autoLaunch = false;
    bool silentLaunch = false;
    bool autoRun = false;
    bool openLogs = false;
    bool closeConnections = true;
    std::string testUrl = kDefaultTestUrl;
    bool isAnimateToPage = true;
    bool autoCheckUpdate = true;
    bool showLabel = false;
    bool disclaimerAccepted = false;
    bool crashlyticsTip = false;
    bool crashlytics = false;
    bool minimizeOnExit = true;
    bool hidden = false;
    bool developerMode = false;
    RestoreStrategy restoreStrategy = RestoreStrategy::compatible;
    bool showTrayTitle = true;

    bool operator==(const AppSettingProps&) const = default;

    // Strict.
    static AppSettingProps fromJson(const Json& json, const std::string& path = {});
    // Null or any fault gives the default section whole.
    static AppSettingProps safeFromJson(const Json& json);
};

Json toJson(const AppSettingProps& props);

} // namespace quenzit
