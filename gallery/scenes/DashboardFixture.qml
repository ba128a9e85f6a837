import QtQuick
import Quenzit

// A dashboard state of fixed values for the gallery: writes change the fixture only.
QtObject {
    property var storedWidgets: ["outboundModeV2", "systemProxyButton", "tunButton", "outboundMode", "networkDetection", "trafficUsage"]
    property real contentWidth: 1000
    property string coreStatus: "disconnected"
    property bool hasProfiles: true
    property bool isStart: false
    property bool suspended: false
    property var runTime: null
    property bool initialised: true
    property string mode: "rule"
    property bool tunEnable: false
    property bool systemProxy: true
    property var traffic: ({ up: 0, down: 0 })
    property var detection: ({ isLoading: false, ipInfo: null })

    function changeMode(value) { mode = value }
    function confirmRestart(key) {}
    function showTip(title, message) {}
    function setTunEnable(value) { tunEnable = value }
    function setSystemProxy(value) { systemProxy = value }
    function saveWidgets(names) { storedWidgets = names }
}
