import QtQuick
import Quenzit

// A compact icon button on a round secondary-container surface (the filled-tonal look).
CommonMinIconButtonTheme {
    id: root

    property string iconName
    readonly property alias button: button
    signal clicked()

    Rectangle {
        anchors.centerIn: button
        width: Math.max(button.width, button.height)
        height: width
        radius: width / 2
        color: Theme.secondaryContainer
    }
    CommonIconButton {
        id: button
        objectName: root.objectName.length > 0 ? root.objectName + "Inner" : ""
        iconName: root.iconName
        iconColor: Theme.onSecondaryContainer
        topPadding: 4
        bottomPadding: 4
        onClicked: root.clicked()
    }
}
