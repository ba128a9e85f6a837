import QtQuick
import Quenzit

// The list input page with three entries, one of them edited: the replay button shows.
Item {
    id: scene
    property var host: null
    ListInputPage {
        id: page
        anchors.fill: parent
        title: "Bypass domains"
        items: ["localhost", "*.lan", "192.168.0.0/16"]
        Component.onCompleted: editState.addOrEdit("*.local", null)
    }
}
