import QtQuick
import Quenzit

// Builds its content anew whenever the brightness changes, so that every account view reads the
// palette again; the state of every view inside is lost with it (the gate starts over).
Item {
    id: root

    property Component content: null
    readonly property Item item: loader.item
    readonly property bool dark: AppColors.isDark

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: root.content
    }
    onDarkChanged: {
        loader.sourceComponent = null
        loader.sourceComponent = Qt.binding(() => root.content)
    }
}
