import QtQuick
import Quenzit

// What the dashboard, its cards and the start button read from the holders, and what they write
// through the dashboard's actions. Tests and the gallery hand the page an object of the same
// shape instead.
QtObject {
    readonly property var _dashboard: Holders.bind("dashboardStateProvider")
    readonly property var _coreStatus: Holders.bind("coreStatusProvider")
    readonly property var _profiles: Holders.bind("profilesProvider")
    readonly property var _isStart: Holders.bind("isStartProvider")
    readonly property var _suspend: Holders.bind("suspendProvider")
    readonly property var _runTime: Holders.bind("runTimeProvider")
    readonly property var _init: Holders.bind("initProvider")
    readonly property var _patch: Holders.bind("patchClashConfigProvider")
    readonly property var _network: Holders.bind("networkSettingProvider")
    readonly property var _traffic: Holders.bind("totalTrafficProvider")
    readonly property var _detection: Holders.bind("networkDetectionProvider")

    readonly property var storedWidgets: _dashboard && _dashboard.value ? _dashboard.value.dashboardWidgets : []
    readonly property real contentWidth: _dashboard && _dashboard.value ? _dashboard.value.contentWidth : 0
    readonly property string coreStatus: _coreStatus && _coreStatus.value ? _coreStatus.value : "disconnected"
    readonly property bool hasProfiles: _profiles && _profiles.value ? _profiles.value.length > 0 : false
    readonly property bool isStart: _isStart ? _isStart.value === true : false
    readonly property bool suspended: _suspend ? _suspend.value === true : false
    readonly property var runTime: _runTime ? _runTime.value : null
    readonly property bool initialised: _init ? _init.value === true : false
    readonly property string mode: _patch && _patch.value ? _patch.value.mode : "rule"
    readonly property bool tunEnable: _patch && _patch.value && _patch.value.tun ? _patch.value.tun.enable === true : false
    readonly property bool systemProxy: _network && _network.value ? _network.value.systemProxy === true : false
    readonly property var traffic: _traffic && _traffic.value ? _traffic.value : ({ up: 0, down: 0 })
    readonly property var detection: _detection && _detection.value ? _detection.value : ({ isLoading: true, ipInfo: null })

    // Run by the app's state container (in C++): the start button needs nothing here.
    readonly property bool appDriven: true

    function changeMode(mode) { DashboardActions.changeMode(mode) }
    function confirmRestart(messageKey) { DashboardActions.confirmRestart(messageKey) }
    function showTip(titleKey, messageKey) { DashboardActions.showTip(titleKey, messageKey) }
    function setTunEnable(enable) { DashboardActions.setTunEnable(enable) }
    function setSystemProxy(enable) { DashboardActions.setSystemProxy(enable) }
    function saveWidgets(names) { DashboardActions.saveWidgets(names) }
}
