import QtQuick
import Quenzit

// The bottom message bar of the account screens: one text at a time, for 4 s unless told,
// green for success, red for errors, neutral otherwise.
Item {
    id: root

    property string text
    property string kind: "info"
    // An optional action beside the text ("去购买"); it stays tappable while the bar is up.
    property string actionText
    signal action()
    readonly property bool showing: _shown

    property bool _shown: false

    function show(text, durationMs, kind, actionText) {
        root.actionText = actionText || ""
        root.text = text
        root.kind = kind || "info"
        timer.interval = durationMs > 0 ? durationMs : 4000
        _shown = true
        timer.restart()
    }
    function hide() {
        _shown = false
        timer.stop()
    }

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    height: bar.height + 32
    visible: opacity > 0
    opacity: _shown ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 150 } }

    Timer {
        id: timer
        onTriggered: root._shown = false
    }

    Rectangle {
        id: bar
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(root.width - 32, label.implicitWidth + 48 + (actionButton.visible ? actionButton.width + 12 : 0))
        height: label.implicitHeight + 28
        radius: 12
        color: root.kind === "success" ? AppColors.success
            : root.kind === "error" ? AppColors.danger : AppColors.textPrimary
        Text {
            id: label
            objectName: "messageBarText"
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 24 + (actionButton.visible ? actionButton.width + 12 : 0)
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: root.kind === "info" ? AppColors.onPrimaryAction : "#FFFFFF"
            font.pixelSize: Theme.textSize(14)
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            id: actionButton
            objectName: "messageBarAction"
            visible: root.actionText.length > 0
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: root.actionText
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSize(14)
            font.bold: true
            color: root.kind === "info" ? AppColors.onPrimaryAction : "#FFFFFF"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                onClicked: {
                    root.hide()
                    root.action()
                }
            }
        }
    }
}
