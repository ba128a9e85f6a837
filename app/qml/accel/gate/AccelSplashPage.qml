import QtQuick
import QtQuick.Controls
import Quenzit

// The account gate: loading, the configuration error, the forced update, the signed-in content
// or the sign-in page, the first that applies. Items below it find it with AccelSplash.of.
Item {
    id: root
    objectName: "accelSplashPage"

    readonly property bool accelSplashPage: true
    // What shows once the user is signed in.
    property Component child: null
    // The navigator the sign-in page pushes registration and recovery on.
    property var navigator: null
    // The gate's logic; one made on the installed account module unless given.
    property QtObject controller: AccelGateController {}
    // "loading", "error", "forcedUpdate", "child" or "signIn".
    readonly property string screen: controller.screenName
    readonly property Item shown: loader.item
    readonly property alias messageBar: messageBar

    function logout() {
        controller.logout()
    }
    function showMessage(text, kind, durationMs) {
        messageBar.show(text, durationMs, kind)
    }

    Rectangle {
        anchors.fill: parent
        color: AppColors.pageBg
    }
    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: {
            switch (root.screen) {
            case "loading": return loadingScreen
            case "error": return errorScreen
            case "forcedUpdate": return updateScreen
            case "child": return root.child
            default: return loginScreen
            }
        }
    }
    AccelMessageBar {
        id: messageBar
        objectName: "gateMessageBar"
    }
    Connections {
        target: root.controller
        function onMessage(text, kind, durationMs) { root.showMessage(text, kind, durationMs) }
    }
    Component.onCompleted: controller.start()

    Component {
        id: loadingScreen
        Item {
            objectName: "gateLoading"
            Column {
                anchors.centerIn: parent
                spacing: 16
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 64
                    height: 64
                    source: "qrc:/qt/qml/Quenzit/qml/assets/images/icon.png"
                    sourceSize.width: 128
                    sourceSize.height: 128
                }
                AuthSpinner {
                    anchors.horizontalCenter: parent.horizontalCenter
                    side: 20
                    color: AppColors.textPrimary
                }
                Text {
                    objectName: "gateStatus"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.controller.statusText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSize(13)
                    color: AppColors.textSecondary
                }
            }
        }
    }

    Component {
        id: errorScreen
        Item {
            objectName: "gateError"
            Column {
                anchors.centerIn: parent
                width: Math.min(440, parent.width - 48)
                spacing: 16
                AccelGateTile {
                    anchors.horizontalCenter: parent.horizontalCenter
                    icon: "error_outline"
                    tint: AppColors.danger
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "加载失败"
                    font.pixelSize: Theme.textSize(20)
                    font.bold: true
                    color: AppColors.textPrimary
                }
                Text {
                    objectName: "gateErrorText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: root.controller.errorText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSize(14)
                    color: AppColors.textSecondary
                }
                AccelGateButton {
                    objectName: "reloadButton"
                    width: parent.width
                    filled: true
                    icon: "refresh"
                    label: "重新加载"
                    onTapped: root.controller.reload()
                }
                AccelGateButton {
                    objectName: "exportButton"
                    width: parent.width
                    icon: "upload"
                    label: "导出诊断日志"
                    onTapped: root.controller.exportDiagnosticLog()
                }
            }
        }
    }

    Component {
        id: updateScreen
        Item {
            objectName: "gateUpdate"
            Column {
                anchors.centerIn: parent
                width: Math.min(440, parent.width - 48)
                spacing: 16
                AccelGateTile {
                    anchors.horizontalCenter: parent.horizontalCenter
                    icon: "system_update"
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "发现新版本"
                    font.pixelSize: Theme.textSize(20)
                    font.bold: true
                    color: AppColors.textPrimary
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "当前版本过低，请更新后继续使用"
                    font.pixelSize: Theme.textSize(14)
                    color: AppColors.textSecondary
                }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: versionText.implicitWidth + 32
                    height: versionText.implicitHeight + 16
                    radius: 10
                    color: AppColors.surfaceLow
                    border.color: AppColors.border
                    Text {
                        id: versionText
                        objectName: "gateLatestVersion"
                        anchors.centerIn: parent
                        text: "最新版本: v" + root.controller.latestVersion
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textSize(13)
                        font.weight: Font.DemiBold
                        color: AppColors.textPrimary
                    }
                }
                Text {
                    objectName: "gateNotes"
                    visible: root.controller.releaseNotes.length > 0
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: root.controller.releaseNotes
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSize(13)
                    color: AppColors.featureText
                }
                AccelGateButton {
                    objectName: "updateButton"
                    width: parent.width
                    filled: true
                    icon: "arrow_forward"
                    iconAfter: true
                    label: "立即更新"
                    onTapped: root.controller.openDownload()
                }
            }
        }
    }

    Component {
        id: loginScreen
        LoginPage {
            navigator: root.navigator
            loginSuccessHandler: () => root.controller.handleLoginSuccess()
        }
    }
}
