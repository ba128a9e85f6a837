import QtQuick
import Quenzit

// The header card of one group in the list style: the group's icon by the icon style, its name,
// its type and selected proxy, and at the right end (unfolded) locate and delay test, then the
// fold button. Pressing the card folds or unfolds the group. The delay test ignores presses while
// its run lasts.
CommonCard {
    id: header

    property ProxiesScope scope: null
    // The group's heading { name, type, icon, testUrl }; its members come from the controller.
    property var group: null
    property ProxiesListController controller: null
    property bool isExpand: false
    property string iconStyle: "standard"
    property var onToggle: null
    property var onLocate: null
    property real headerHeight: 70

    readonly property string groupName: group ? group.name : ""
    readonly property string groupType: group ? ({ "select": "Selector", "url-test": "URLTest", "fallback": "Fallback",
        "load-balance": "LoadBalance", "relay": "Relay" })[group.type] || group.type : ""
    property bool testing: false
    readonly property var _selected: scope && scope.holders ? scope.holders.bindMember("selectedProxyNameProvider", groupName) : null
    readonly property string selectedName: _selected && _selected.value ? String(_selected.value).trim() : ""

    type: "filled"
    radius: 18 * Theme.textScaleFactor
    height: headerHeight
    tapAction: () => { if (header.onToggle) header.onToggle(header.groupName) }

    function delayTest() {
        if (testing || !scope)
            return
        testing = true
        const run = scope.delayTest(listProxies(), group ? group.testUrl : null)
        const ended = endedRun => {
            if (endedRun !== run)
                return
            scope.delayTestEnded.disconnect(ended)
            header.testing = false
        }
        scope.delayTestEnded.connect(ended)
    }
    function listProxies() {
        return controller && group ? controller.groupProxies(group.name) : []
    }

    Item {
        width: header.width
        height: header.height

        Rectangle {
            id: iconBox
            objectName: "groupIcon"
            visible: header.iconStyle !== "none"
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            height: parent.height - 24
            width: height
            radius: 12
            color: header.iconStyle === "standard" ? Theme.secondaryContainer : "transparent"
            CommonTargetIcon {
                anchors.centerIn: parent
                width: header.iconStyle === "standard" ? parent.height - 12 * Theme.textScaleFactor : parent.height - 8 * Theme.textScaleFactor
                height: width
                src: header.group ? header.group.icon : ""
            }
        }
        Column {
            anchors.left: iconBox.visible ? iconBox.right : parent.left
            anchors.leftMargin: 16
            anchors.right: buttons.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            EmojiText {
                width: parent.width
                text: header.groupName
                font: Theme.titleMedium
                color: header.foregroundColor
                maxLines: 1
                clip: true
            }
            Text {
                width: parent.width
                text: header.groupType + (header.selectedName.length > 0 ? " · " + header.selectedName : "")
                font: Theme.labelMedium
                color: Theme.withAlpha(header.foregroundColor, 179)
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
        }
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            CommonMinIconButtonTheme {
                visible: header.isExpand
                CommonIconButton {
                    objectName: "locateButton"
                    iconName: "adjust"
                    iconSize: 19
                    onClicked: if (header.onLocate) header.onLocate(header.groupName)
                }
            }
            CommonMinIconButtonTheme {
                visible: header.isExpand
                CommonIconButton {
                    objectName: "groupDelayTest"
                    iconName: "network_ping"
                    iconSize: 20
                    onClicked: header.delayTest()
                }
            }
            Item { width: 6; height: 1 }
            CommonIconButton {
                id: foldButton
                objectName: "foldButton"
                iconName: "expand_more"
                contentItem: CommonExpandIcon {
                    objectName: "foldIcon"
                    expand: header.isExpand
                    size: foldButton.iconSize
                    color: foldButton.iconColor
                }
                onClicked: if (header.onToggle) header.onToggle(header.groupName)
            }
        }
    }
}
