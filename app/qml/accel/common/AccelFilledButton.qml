import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// The main control of the account screens: filled in the primary text colour; a spinner replaces
// the text while busy; grey while disabled.
AbstractButton {
    id: root

    property bool busy: false
    property string iconName

    implicitHeight: 44
    implicitWidth: Math.max(96, row.implicitWidth + 36)
    hoverEnabled: true

    background: Rectangle {
        radius: 12
        color: root.enabled ? AppColors.primaryAction : AppColors.border
        opacity: root.hovered && root.enabled ? 0.9 : 1
    }
    contentItem: Item {
        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 8
            // Against the fill it turns: a busy control is mostly a disabled one, whose grey
            // swallows the label tone of the filled colour (white on pale grey, black on dark).
            AuthSpinner {
                visible: root.busy
                side: 20
                color: root.enabled ? AppColors.onPrimaryAction : AppColors.textPrimary
            }
            CommonIcon {
                visible: !root.busy && root.iconName.length > 0
                name: root.iconName
                size: 18
                color: AppColors.onPrimaryAction
            }
            Text {
                visible: !root.busy
                text: root.text
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSize(15)
                font.bold: true
                color: root.enabled ? AppColors.onPrimaryAction : AppColors.textSecondary
            }
        }
    }
}
