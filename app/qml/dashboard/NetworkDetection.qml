import QtQuick
import Quenzit

// The result of the last IP check: the flag and the address, a spinner while a check runs, or a
// red "Timeout". Checks are started elsewhere; the card only shows them.
CommonCard {
    id: root

    property var dashState: null
    readonly property var detection: dashState ? dashState.detection : ({ isLoading: true, ipInfo: null })
    readonly property var ipInfo: detection && detection.ipInfo ? detection.ipInfo : null
    readonly property bool loading: detection ? detection.isLoading === true : true
    // "info", "loading" or "timeout".
    readonly property string resultKind: ipInfo ? "info" : (loading ? "loading" : "timeout")
    readonly property string flagText: ipInfo ? DashboardRules.countryFlag(ipInfo.countryCode || "") : ""
    readonly property real _inset: Theme.mAp(16)

    implicitHeight: DashboardRules.widgetHeight(1, Theme.textScaleFactor)
    tapAction: () => {}

    TextMetrics { id: titleLine; font: Theme.titleMedium; text: "Mg" }
    TextMetrics { id: bodyLine; font: Theme.bodyMedium; text: "Mg" }

    Item {
        id: header
        x: root._inset
        y: root._inset
        width: root.width - 2 * root._inset
        height: titleLine.height + 16

        Item {
            id: lead
            width: Math.max(flag.implicitWidth, 24)
            height: parent.height
            Text {
                id: flag
                objectName: "detectionFlag"
                visible: root.ipInfo !== null
                anchors.verticalCenter: parent.verticalCenter
                text: root.flagText
                font.family: Theme.emojiFamily
                font.pixelSize: Theme.titleMedium.pixelSize
                color: Theme.opacity80(Theme.onSurface)
            }
            CommonIcon {
                visible: root.ipInfo === null
                anchors.verticalCenter: parent.verticalCenter
                name: "network_check"
                color: Theme.onSurfaceVariant
            }
        }
        TooltipText {
            anchors.left: lead.right
            anchors.leftMargin: 8
            anchors.right: infoButton.left
            anchors.rightMargin: 2
            anchors.verticalCenter: parent.verticalCenter
            text: L10n.tr.text("networkDetection")
            font: Theme.titleSmall
            color: Theme.onSurfaceVariant
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        CommonMinIconButtonTheme {
            id: infoButton
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
            CommonIconButton {
                objectName: "detectionInfo"
                iconName: "info_outline"
                iconSize: Theme.ap(16)
                onClicked: root.dashState && root.dashState.showTip("tip", "detectionTip")
            }
        }
    }

    FadeThroughBox {
        objectName: "detectionResult"
        x: root._inset
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root._inset
        width: root.width - 2 * root._inset
        height: bodyLine.height + 2
        childKey: root.resultKind
        child: root.resultKind === "info" ? addressText : (root.resultKind === "loading" ? spinner : timeout)
    }

    Component {
        id: addressText
        TooltipText {
            objectName: "detectionAddress"
            text: root.ipInfo ? root.ipInfo.ip : ""
            font: Theme.adjustSize(Theme.bodyMedium, 1)
            color: Theme.opacity80(Theme.onSurface)
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
    Component {
        id: spinner
        Item {
            objectName: "detectionSpinner"
            width: bodyLine.height + 2
            height: width
            CommonCircleLoading { anchors.fill: parent; anchors.margins: 2 }
        }
    }
    Component {
        id: timeout
        Text {
            objectName: "detectionTimeout"
            text: "Timeout"
            font: Theme.adjustSize(Theme.bodyMedium, 1)
            color: "red"
        }
    }
}
