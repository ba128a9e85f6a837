import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// An outlined control of the account screens: an optional icon, or a spinner while busy.
AbstractButton {
    id: root

    property string iconName
    property bool busy: false

    implicitHeight: 42
    implicitWidth: row.implicitWidth + 32
    opacity: enabled ? 1 : 0.5
    hoverEnabled: true

    background: Rectangle {
        radius: 12
        color: root.hovered ? AppColors.surfaceLow : "transparent"
        border.width: 1
        border.color: AppColors.border
    }
    contentItem: Item {
        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 8
            // In the label's colour: the style's own indicator vanishes on the dark theme.
            AuthSpinner {
                visible: root.busy
                side: 18
                color: AppColors.textPrimary
            }
            CommonIcon {
                visible: !root.busy && root.iconName.length > 0
                name: root.iconName
                size: 18
                color: AppColors.textPrimary
            }
            Text {
                text: root.text
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSize(14)
                font.weight: Font.Medium
                color: AppColors.textPrimary
            }
        }
    }
}
