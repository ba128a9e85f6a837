import QtQuick
import Quenzit

// The account gate's "loading" screen over a stand-in controller.
AccelSplashPage {
    anchors.fill: parent
    controller: QtObject {
        signal message(string text, string kind, int durationMs)
        readonly property string screenName: "loading"
        readonly property string statusText: "正在初始化..."
        readonly property string errorText: "无法加载应用配置，请检查网络连接"
        readonly property string latestVersion: "2.1.0"
        readonly property string releaseNotes: "修复了若干问题，提升了连接稳定性。"
        function start() {}
        function reload() {}
        function exportDiagnosticLog() {}
        function openDownload() {}
        function logout() {}
        function handleLoginSuccess() {}
    }
}
