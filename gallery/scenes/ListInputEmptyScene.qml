import QtQuick
import Quenzit

// The list input page opened on an empty list: the picture centred, "No data" below it.
Item {
    id: scene
    property var host: null
    ListInputPage {
        anchors.fill: parent
        title: "Bypass domains"
        items: []
    }
}
