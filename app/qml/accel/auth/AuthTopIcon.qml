import QtQuick
import Quenzit

// The tile above an auth page's header: the icon in the contrasting colour on a 64 square.
Item {
    id: root
    property string iconName: "verified_user"

    implicitWidth: 64
    implicitHeight: 64
    Rectangle {
        anchors.centerIn: parent
        width: 64
        height: 64
        radius: 18
        color: AppColors.textPrimary
        CommonIcon {
            anchors.centerIn: parent
            name: root.iconName
            size: 28
            color: AppColors.onPrimaryAction
        }
    }
}
