import QtQuick
import Quenzit

// The icon tile heading the gate's error and update screens.
Rectangle {
    id: root
    property string icon
    property color tint: AppColors.textPrimary
    width: 64
    height: 64
    radius: 18
    color: AppColors.surfaceLow
    border.color: AppColors.border
    border.width: 1
    CommonIcon {
        anchors.centerIn: parent
        name: root.icon
        size: 30
        color: root.tint
    }
}
