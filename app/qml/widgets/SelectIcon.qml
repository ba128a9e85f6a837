import QtQuick
import Quenzit

// The tick laid over the corner of a selected item: a check of 16 with 4 around it on a round
// inverse-primary surface whose colour changes animate over 200 ms.
Rectangle {
    implicitWidth: 24
    implicitHeight: 24
    radius: width / 2
    color: Theme.inversePrimary
    Behavior on color { ColorAnimation { duration: 200 } }

    CommonIcon {
        anchors.centerIn: parent
        name: "check"
        size: 16
        color: Theme.onSurface
    }
}
