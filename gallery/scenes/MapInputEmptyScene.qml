import QtQuick
import Quenzit

// The map input page opened on an empty map: the picture centred, "No data" below it.
Item {
    id: scene
    property var host: null
    MapInputPage {
        anchors.fill: parent
        title: "Hosts"
        items: []
    }
}
