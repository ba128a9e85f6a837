/*
 * Reads and writes the application-behaviour section with two levels of tolerance. safeFromJson
 * wraps the strict fromJson and swaps the whole section for defaults when a read error is raised.
 * Inside fromJson, the dashboard card list has its own tolerant reader, so an unknown card resets
 * only the cards and leaves the other settings alone. toJson writes the same keys back, with enums
 * stored by name.
 */
#include "models/config/app_setting_props.h"

namespace quenzit {

const std::vector<DashboardWidget>& defaultDashboardWidgets()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for callers.
    static const std::vector<DashboardWidget> widgets {
        DashboardWidget::systemProxyButton,
        DashboardWidget::tunButton,
        DashboardWidget::outboundMode,
        DashboardWidget::networkDetection,
        DashboardWidget::trafficUsage,
    };
    return widgets;
}

std::vector<DashboardWidget> dashboardWidgetsSafeFormJson(const Json& list)
{
    if (!list.is_array())
        return defaultDashboardWidgets();
    std::vector<DashboardWidget> widgets;
    widgets.reserve(list.size());
    for (const Json& element : list) {
        std::optional<DashboardWidget> widget;
        // An element that is not a string leaves widget empty, so it is handled below exactly like
        // an unknown name.
        if (element.is_string())
            widget = enumFromName<DashboardWidget>(element.get<std::string>());
        // One bad element discards the cards already collected: ["tunButton", "foo"] gives the
        // five default cards, not tunButton alone.
        if (!widget)
            return defaultDashboardWidgets();
        widgets.push_back(*widget);
    }
    return widgets;
}

AppSettingProps AppSettingProps::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    const AppSettingProps defaults;
    AppSettingProps props;
    props.locale = reader.optionalText("locale");
    if (const Json* widgets = reader.find("dashboardWidgets")) {
        // The kind is checked before the tolerant reader sees the value. A stored 5 therefore
        // raises here, and through safeFromJson resets the whole section, while a list with an
        // unknown name resets only the cards.
        requireJsonList(*widgets, reader.keyPath("dashboardWidgets"));
        props.dashboardWidgets = dashboardWidgetsSafeFormJson(*widgets);
    }
    props.onlyStatisticsProxy = reader.boolean("onlyStatisticsProxy", defaults.onlyStatisticsProxy);
    props.autoLaunch = reader.boolean("autoLaunch", defaults.autoLaunch);
    props.silentLaunch = reader.boolean("silentLaunch", defaults.silentLaunch);
    props.autoRun = reader.boolean("autoRun", defaults.autoRun);
    props.openLogs = reader.boolean("openLogs", defaults.openLogs);
    props.closeConnections = reader.boolean("closeConnections", defaults.closeConnections);
    props.testUrl = reader.text("testUrl", defaults.testUrl);
    props.isAnimateToPage = reader.boolean("isAnimateToPage", defaults.isAnimateToPage);
    props.autoCheckUpdate = reader.boolean("autoCheckUpdate", defaults.autoCheckUpdate);
    props.showLabel = reader.boolean("showLabel", defaults.showLabel);
    props.disclaimerAccepted = reader.boolean("disclaimerAccepted", defaults.disclaimerAccepted);
    props.crashlyticsTip = reader.boolean("crashlyticsTip", defaults.crashlyticsTip);
    props.crashlytics = reader.boolean("crashlytics", defaults.crashlytics);
    props.minimizeOnExit = reader.boolean("minimizeOnExit", defaults.minimizeOnExit);
    props.hidden = reader.boolean("hidden", defaults.hidden);
    props.developerMode = reader.boolean("developerMode", defaults.developerMode);
    props.restoreStrategy = reader.enumByName("restoreStrategy", defaults.restoreStrategy);
    props.showTrayTitle = reader.boolean("showTrayTitle", defaults.showTrayTitle);
    return props;
}

AppSettingProps AppSettingProps::safeFromJson(const Json& json)
{
    if (json.is_null())
        return AppSettingProps {};
    try {
        return fromJson(json);
    } catch (const JsonReadError&) {
        // Nothing read before the fault survives: if a late key such as showTrayTitle is faulty, a
        // valid locale is dropped with the rest. Exceptions of other types pass through to the
        // caller.
        return AppSettingProps {};
    }
}

Json toJson(const AppSettingProps& props)
{
    Json json = Json::object();
    json["locale"] = optionalJson(props.locale);
    Json widgets = Json::array();
    // The cards are written in their current order, which is the order the reader restores.
    for (DashboardWidget widget : props.dashboardWidgets)
        widgets.push_back(enumNameJson(widget));
    json["dashboardWidgets"] = std::move(widgets);
    json["onlyStatisticsProxy"] = props.onlyStatisticsProxy;
    json["autoLaunch"] = props.autoLaunch;
    json["silentLaunch"] = props.silentLaunch;
    json["autoRun"] = props.autoRun;
    json["openLogs"] = props.openLogs;
    json["closeConnections"] = props.closeConnections;
    json["testUrl"] = props.testUrl;
    json["isAnimateToPage"] = props.isAnimateToPage;
    json["autoCheckUpdate"] = props.autoCheckUpdate;
    json["showLabel"] = props.showLabel;
    json["disclaimerAccepted"] = props.disclaimerAccepted;
    json["crashlyticsTip"] = props.crashlyticsTip;
    json["crashlytics"] = props.crashlytics;
    json["minimizeOnExit"] = props.minimizeOnExit;
    json["hidden"] = props.hidden;
    json["developerMode"] = props.developerMode;
    json["restoreStrategy"] = enumNameJson(props.restoreStrategy);
    json["showTrayTitle"] = props.showTrayTitle;
    return json;
}

} // namespace quenzit
