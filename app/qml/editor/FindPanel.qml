import QtQuick
import QtQuick.Controls
import Quenzit

// The editor's find panel: a search field with the "Aa" (case) and ".*" (regular expression)
// toggles, the result ("2/7" or none), previous and next arrows and a close button. One row on
// wider views (60 high); on the mobile view the result and buttons above the field (112 high).
// Hidden, with no height, while the find controller is closed.
Rectangle {
    id: panel

    property FindController findController: null
    property bool isMobileView: false
    readonly property real panelHeight: isMobileView ? 112 : 60
    readonly property bool open: findController !== null && findController.active
    readonly property alias searchField: field

    height: open ? panelHeight : 0
    visible: open
    color: Theme.surface
    clip: true

    onOpenChanged: if (open) Qt.callLater(() => field.forceActiveFocus())

    function _next() {
        findController.next()
    }
    // Enter moves on when there is a result, and the field keeps the focus.
    function _enter() {
        if (findController && findController.hasResult)
            _next()
        field.forceActiveFocus()
    }
    function _previous() {
        findController.previous()
    }

    component Toggle: Rectangle {
        id: toggle
        property string label
        property bool on: false
        signal toggled()
        width: 28
        height: 28
        radius: 4
        color: on ? Theme.primary : "transparent"
        Text {
            anchors.centerIn: parent
            text: toggle.label
            font: Theme.labelLarge
            color: toggle.on ? Theme.onPrimary : Theme.onSurfaceVariant
        }
        MouseArea {
            anchors.fill: parent
            onClicked: toggle.toggled()
        }
    }

    Item {
        id: searchBox
        width: panel.isMobileView ? panel.width - 32 : Math.min(360, panel.width - 32 - buttons.width - result.width - 16)
        height: Theme.bodyMedium.pixelSize * 1.43 + 16
        x: 16
        y: panel.isMobileView ? 12 + 28 + 12 : (60 - 8 - height) / 2

        TextField {
            id: field
            objectName: "findField"
            anchors.left: parent.left
            anchors.right: toggles.left
            anchors.rightMargin: 8
            height: parent.height
            font: Theme.bodyMedium
            color: Theme.onSurface
            leftPadding: 8
            verticalAlignment: TextInput.AlignVCenter
            text: panel.findController ? panel.findController.searchText : ""
            onTextEdited: if (panel.findController) panel.findController.searchText = text
            Keys.onReturnPressed: panel._enter()
            Keys.onEnterPressed: panel._enter()
            background: RoundedBox {
                radius: 4
                color: "transparent"
                borderWidth: field.activeFocus ? 2 : 1
                borderColor: field.activeFocus ? Theme.primary : Theme.outline
            }
        }
        Row {
            id: toggles
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Toggle {
                objectName: "caseToggle"
                label: "Aa"
                on: panel.findController ? panel.findController.caseSensitive : false
                onToggled: panel.findController.caseSensitive = !panel.findController.caseSensitive
            }
            Toggle {
                objectName: "regexToggle"
                label: ".*"
                on: panel.findController ? panel.findController.regex : false
                onToggled: panel.findController.regex = !panel.findController.regex
            }
        }
    }

    Text {
        id: result
        objectName: "findResult"
        x: panel.isMobileView ? 16 : searchBox.x + searchBox.width + 16
        y: panel.isMobileView ? 12 + (28 - height) / 2 : searchBox.y + (searchBox.height - height) / 2
        text: panel.findController ? panel.findController.resultText : ""
        font: Theme.bodyMedium
        color: Theme.onSurfaceVariant
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: panel.isMobileView ? 12 + (28 - height) / 2 : searchBox.y + (searchBox.height - height) / 2
        spacing: 4
        CommonMinIconButtonTheme {
            Row {
                spacing: 4
                CommonIconButton {
                    objectName: "findPrevious"
                    iconName: "arrow_upward"
                    enabled: panel.findController !== null && panel.findController.hasResult
                    onClicked: panel._previous()
                }
                CommonIconButton {
                    objectName: "findNext"
                    iconName: "arrow_downward"
                    enabled: panel.findController !== null && panel.findController.hasResult
                    onClicked: panel._next()
                }
            }
        }
        RoundedBox {
            objectName: "findClose"
            width: 28
            height: 28
            radius: 14
            color: Theme.primary
            CommonIcon {
                anchors.centerIn: parent
                name: "close"
                size: 18
                color: Theme.onPrimary
            }
            MouseArea {
                anchors.fill: parent
                onClicked: panel.findController.close()
            }
        }
    }
}
