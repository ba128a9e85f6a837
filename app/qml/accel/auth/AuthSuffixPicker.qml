import QtQuick
import QtQuick.Controls
import Quenzit

// The domain picker of a registration limited to some domains: shows the picked "@" + suffix and
// offers one entry per domain, in the service's order.
Rectangle {
    id: root

    property QtObject controller

    function openMenu() { menu.open() }

    objectName: "suffixPicker"

    implicitWidth: row.implicitWidth + 20
    implicitHeight: 34
    radius: 10
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.border

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 2
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.controller && root.controller.selectedSuffix.length > 0 ? "@" + root.controller.selectedSuffix : ""
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSize(13)
            color: AppColors.textPrimary
        }
        CommonIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow_drop_down"
            size: 20
            color: AppColors.textSecondary
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: menu.opened ? menu.close() : menu.open()
    }

    // The entries open below the picker, over the page.
    Popup {
        id: menu
        objectName: "suffixMenu"
        y: root.height + 6
        x: root.width - width
        width: Math.max(root.width, entries.implicitWidth + 8)
        padding: 4
        background: Rectangle {
            radius: 10
            color: AppColors.surface
            border.width: 1
            border.color: AppColors.border
        }
        contentItem: Column {
            id: entries
            Repeater {
                model: root.controller ? root.controller.suffixes : []
                Rectangle {
                    required property string modelData
                    width: Math.max(menu.width - 8, entryText.implicitWidth + 24)
                    height: 36
                    radius: 8
                    color: root.controller.selectedSuffix === modelData ? AppColors.surfaceLow : "transparent"
                    Text {
                        id: entryText
                        anchors.verticalCenter: parent.verticalCenter
                        x: 12
                        text: "@" + parent.modelData
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textSize(13)
                        color: AppColors.textPrimary
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            root.controller.selectedSuffix = parent.modelData
                            menu.close()
                        }
                    }
                }
            }
        }
    }
}
